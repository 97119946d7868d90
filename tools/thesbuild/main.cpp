// velt_thesbuild: the Russian thesaurus thrunorm.lex from the MyThes text of mythes-ru over
// ru.lex's morphology.
//   velt_thesbuild --mythes TH_RU_RU_V2.DAT --lex RU.LEX --out THRUNORM.LEX [--notation FILE]
// --notation keeps the article notation written for the builder. The file is written beside
// the target and renamed into place only when every step and content check has passed.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dictionaries/articles/formgenerator.h"
#include "tools/thesbuild/converter.h"
#include "tools/thesbuild/mythes.h"

using namespace velt::thesbuild;

namespace {

// Exit status 2 marks a wrong command line; Fail returns 1 for a build that could not be finished.
int Usage() {
    std::fprintf(
        stderr,
        "usage: velt_thesbuild --mythes DAT --lex RU.LEX --out THRUNORM.LEX [--notation FILE]\n");
    return 2;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "velt_thesbuild: %s\n", why.c_str());
    return 1;
}

} // namespace

// Everything up to the content check works in memory, so a source that cannot be read or converted
// leaves the disk untouched. From there on files are written in the work folder, and the target
// changes only at the rename.
int main(int argc, char** argv) {
    std::string source, lex, out, notationPath;
    // Each step takes an option and its value, so an option repeated later replaces the earlier
    // value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--mythes")
            source = argv[i + 1];
        else if (option == "--lex")
            lex = argv[i + 1];
        else if (option == "--out")
            out = argv[i + 1];
        else if (option == "--notation")
            notationPath = argv[i + 1];
        else
            return Usage();
    }
    // The program name plus whole pairs make argc odd. With "--mythes a --lex" argc is 4: the loop
    // stops before the lone --lex, and the even count is refused here.
    if (source.empty() || lex.empty() || out.empty() || argc % 2 == 0) return Usage();

    std::ifstream file(source, std::ios::binary);
    if (!file) return Fail(source + " cannot be read");
    const std::string utf8((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    MyThesText text;
    std::string error;
    if (!ReadMyThes(utf8, &text, &error))
        return Fail(source + ": not a MyThes text it can read: " + error);

    // The writer keeps a pointer to this generator, so the generator has to be open before Write
    // and outlive the writer.
    CVeltBasedFormGenerator generator(lex.c_str(), 1049);
    if (!generator.Open()) return Fail("the morphology of " + lex + " does not open");
    NotationWriter writer(&generator);
    std::string notation;
    // Write reports a word it cannot handle by throwing, unlike the other steps, which return
    // false and fill error.
    try {
        notation = writer.Write(text);
    } catch (const CArticleException& e) {
        return Fail(std::string("a word of the source: ") + e.GetText());
    }
    const NotationStats& stats = writer.Stats();
    std::printf("%s: %zu entries, %lld meaning lines (%lld damaged labels read by their prefix, "
                "%lld unknown left out, %lld items with other characters left out)\n",
                source.c_str(), text.entries.size(), static_cast<long long>(text.meaningLines),
                static_cast<long long>(text.damagedLabels),
                static_cast<long long>(text.unknownLabels),
                static_cast<long long>(text.droppedItems));
    std::printf(
        "articles: %lld synsets (%lld repeated ones left out), %lld antonym pairs, %lld "
        "related pairs; %lld words analysed by ru.lex, %lld written as invariable, %lld "
        "notes as labels; %lld damaged items mended, %lld word pieces left out\n",
        static_cast<long long>(stats.synsets), static_cast<long long>(stats.repeatedSynsets),
        static_cast<long long>(stats.antonymPairs), static_cast<long long>(stats.relatedPairs),
        static_cast<long long>(stats.classedWords), static_cast<long long>(stats.unknownWords),
        static_cast<long long>(stats.labels), static_cast<long long>(stats.mendedFragments),
        static_cast<long long>(stats.droppedFragments));
    // Checked after the counts are printed, so a refused source still shows the figures that
    // explain the refusal.
    if (!ContentHolds(text, stats, NotationKind::Thesaurus, &error))
        return Fail(source + ": " + error);

    namespace fs = std::filesystem;
    // For an --out of dir/a.lex this is dir/a.lex.work, next to the target.
    const fs::path work =
        fs::path(out).parent_path() / (fs::path(out).filename().string() + ".work");
    std::error_code ignored;
    // Files left by an interrupted run must not be taken for this run's sections; a folder that
    // does not exist is no error here.
    fs::remove_all(work, ignored);
    fs::create_directories(work);
    // Without --notation the articles go into the work folder and disappear with it at the end.
    const std::string notationFile =
        notationPath.empty() ? (work / "articles.txt").string() : notationPath;
    {
        // The block closes the stream, so the whole notation is on disk before the builder opens
        // it by name.
        std::ofstream written(notationFile, std::ios::binary);
        written << notation;
        if (!written.good()) return Fail(notationFile + " cannot be written");
    }
    // This step fills the work folder with the four files that AssembleThesaurus then reads, so
    // the two cannot change places.
    if (!BuildSubDictionary(notationFile, lex, work.string(), &error)) return Fail(error);
    Bytes image;
    if (!AssembleThesaurus(lex, work.string(), &image, &error)) return Fail(error);
    const std::string temporary = out + ".new";
    {
        std::ofstream written(temporary, std::ios::binary);
        written.write(reinterpret_cast<const char*>(image.data()),
                      static_cast<std::streamsize>(image.size()));
        if (!written.good()) return Fail(temporary + " cannot be written");
    }
    // The finished image takes the target's name in one step; until then an older target stays as
    // it was.
    fs::rename(temporary, out);
    // Reached only on success; after a failure the folder stays for inspection until the next run
    // clears it.
    fs::remove_all(work, ignored);
    std::printf("%s: %zu bytes\n", out.c_str(), image.size());
    return 0;
}
