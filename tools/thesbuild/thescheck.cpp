// velt_thescheck: the self-check of a built thesaurus, as synonymer's engine reads it.
//   velt_thescheck --thes THRUNORM.LEX --mythes TH_RU_RU_V2.DAT
// Opens the file through CThesaurus and looks every headword of the source and every other
// one-word title up in mode 0: each must answer 0 with at least one item. Prints
// "thrunorm.lex: N headwords and L listed words (every one found), A articles, W index words,
// T titles", or names the first words that failed and answers 1.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "dictionaries/articles/lexsearcher.h"
#include "engines/thesaurus/thesaurus.h"
#include "base/component.h"
#include "store/vocabulary.h"
#include "store/vocfactory.h"
#include "tools/thesbuild/mythes.h"

namespace {

// The headword without a trailing note «знать (гл.)».
std::string WithoutNote(const std::string& text) {
    // Only a bracket at the very end counts as a note. For «знать (гл.)» the cut leaves the word
    // with the space after it, which then goes through NormaliseCp1251.
    if (text.empty() || text.back() != ')') return text;
    const size_t open = text.rfind('(');
    return open == std::string::npos ? text
                                     : velt::thesbuild::NormaliseCp1251(text.substr(0, open));
}

// Articles of the DOCS records, walked by their layout.
int64_t CountArticles(const uint8_t* docs, uint32_t size) {
    // A record is a 4-byte line count and its lines. A line is 6 bytes, the last two giving the
    // length of the text that follows, then a 2-byte label count, the labels (4 bytes, with a
    // length in the last two, and their text) and 18 closing bytes. A line with 5 bytes of text
    // and no labels thus takes 6 + 5 + 2 + 18 = 31. The offset is 64-bit, so adding lengths cannot
    // wrap it past the size checks.
    int64_t articles = 0;
    uint64_t at = 0;
    auto u16 = [&](uint64_t p) { return static_cast<uint32_t>(docs[p] | (docs[p + 1] << 8)); };
    while (at + 4 <= size) {
        uint32_t lines = 0;
        std::memcpy(&lines, docs + at, 4);
        at += 4;
        for (uint32_t l = 0; l < lines; ++l) {
            if (at + 6 > size) return articles;
            at += 6 + u16(at + 4);
            if (at + 2 > size) return articles;
            const uint32_t labels = u16(at);
            at += 2;
            for (uint32_t k = 0; k < labels; ++k) {
                if (at + 4 > size) return articles;
                at += 4 + u16(at + 2);
            }
            at += 18;
        }
        // The 18 closing bytes of the last line are not checked inside the loop. A record that
        // runs over the end is not counted, and the walk stops with the articles before it.
        if (at > size) return articles;
        ++articles;
    }
    return articles;
}

int64_t CountIndexWords(const char* path) {
    ThesaurusComponents parts;
    int64_t words = 0;
    CVELT_IEnumVoc* enumerator = nullptr;
    // If the file does not open or gives no enumerator, the answer is 0 and not an error.
    if (parts.Open(path, 1049) &&
        parts.voc->Enumerate(0, &enumerator, VELT_ENUM_REQUEST_ARTICLES) == VELT_OK && enumerator) {
        for (;;) {
            // The item is set up afresh on each pass with room for one article; the total adds
            // item.count, not one per pass.
            _VELT_Article article = {};
            tagWordResult item = {};
            item.slots = 1;
            item.buffer = &article;
            uint64_t size = VELT_ENUM_ITEM_SIZE;
            if (enumerator->Next(&item, &size) != VELT_OK) break;
            words += static_cast<int64_t>(item.count);
        }
    }
    // The enumerator came from parts.voc, so it is let go before the components are.
    ReleaseAndClear(&enumerator);
    parts.Release();
    return words;
}

} // namespace

int main(int argc, char** argv) {
    std::string thes, source;
    // Arguments are taken in pairs: an unknown name is skipped with its value, a last argument
    // without a partner is ignored, and a repeated option keeps its last value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--thes"))
            thes = argv[i + 1];
        else if (!std::strcmp(argv[i], "--mythes"))
            source = argv[i + 1];
    }
    if (thes.empty() || source.empty()) {
        std::fprintf(stderr, "usage: velt_thescheck --thes THRUNORM.LEX --mythes DAT\n");
        return 2;
    }
    std::ifstream file(source, std::ios::binary);
    const std::string utf8((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    velt::thesbuild::MyThesText text;
    std::string error;
    if (!velt::thesbuild::ReadMyThes(utf8, &text, &error)) {
        std::fprintf(stderr, "velt_thescheck: %s: %s\n", source.c_str(), error.c_str());
        return 1;
    }
    CThesaurus engine;
    if (!engine.Open(thes.c_str())) {
        std::fprintf(stderr, "velt_thescheck: %s does not open as a thesaurus\n", thes.c_str());
        return 1;
    }
    // A set, because headwords that differ only in their notes, such as «читать (гл.)» and «читать
    // (сущ.)», come down to one word and need one lookup.
    std::set<std::string> headwords;
    for (const auto& entry : text.entries) {
        const std::string word = WithoutNote(entry.headword);
        if (!word.empty()) headwords.insert(word);
    }
    std::set<std::string> listed;
    for (int32_t i = 0; i < engine.GetHeadwordCount(); ++i) {
        const std::string title = engine.GetHeadword(i);
        // Titles that are already headwords are left out, so the two sets never overlap and their
        // sizes can be added up in the messages.
        if (title.find(' ') == std::string::npos && !headwords.count(title)) listed.insert(title);
    }
    // The buffers are shared by all lookups. The result is told the size of this one in bytes, 2 *
    // 1061, and of the codes in elements, 128.
    std::vector<char16_t> buffer(1061);
    std::vector<uint32_t> codes(128);
    char16_t word16[64];
    int64_t failures = 0;
    auto check = [&](const std::string& word) {
        // Built anew for each word with its counts at 0, so the items of one lookup cannot make
        // the next one pass.
        ThesaurusResult result = {buffer.data(), codes.data(), word16, 2 * 1061, 128, 0, 0, 0, 0};
        char asked[CThesaurus::kWordRoom * 4] = {};
        // The array starts zeroed and its last byte is never written, so the copy stays terminated
        // even when a long word is cut.
        std::strncpy(asked, word.c_str(), sizeof asked - 1);
        int32_t code = -1;
        // An exception counts as a failed lookup of this word, and the check goes on with the
        // rest.
        try {
            code = engine.LookUp(asked, 0, &result, 0);
        } catch (...) {
            code = -1;
        }
        if (code != 0 || result.itemCount < 1) {
            // Only the first 20 failures are printed, but all are counted for the summary and the
            // exit code.
            if (failures < 20)
                std::fprintf(stderr,
                             "velt_thescheck: a lookup of \"%s\" answers %d with %d items\n",
                             velt::thesbuild::Cp1251ToUtf8(word).c_str(), code, result.itemCount);
            ++failures;
        }
    };
    for (const std::string& word : headwords)
        check(word);
    for (const std::string& word : listed)
        check(word);
    // Done before the result is judged, so both ways out below leave the cache cleared.
    ClearSynonymCache();
    if (failures > 0) {
        std::fprintf(stderr, "velt_thescheck: %lld of %zu words not found\n",
                     static_cast<long long>(failures), headwords.size() + listed.size());
        return 1;
    }
    std::printf(
        "%s: %zu headwords and %zu listed words (every one found), %lld articles, %lld index "
        "words, %d titles\n",
        std::filesystem::path(thes).filename().string().c_str(), headwords.size(), listed.size(),
        static_cast<long long>(CountArticles(engine.GetDocs(), engine.GetDocsSize())),
        static_cast<long long>(CountIndexWords(thes.c_str())), engine.GetHeadwordCount());
    return 0;
}
