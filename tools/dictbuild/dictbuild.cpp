/*
 * Builds an explanatory dictionary file and checks a finished one by looking up its own titles. A
 * build takes article notation, or makes it from a MyThes text, has the sections built in a work
 * folder beside the output, measures the longest article in DOCS, and nests the sections in a root
 * container that is renamed into place at the end. The check opens the file through the reader's
 * own classes and searches for each title the search can take. Failures come back as false; the
 * two public entry points add a text in error, while the small file and parsing helpers leave the
 * wording to their callers.
 */
#include "tools/dictbuild/dictbuild.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/articles/lexsearcher.h"
#include "dictionaries/lzo/lzo.h"
#include "dictionaries/server/dictprocessor.h"
#include "store/vocabulary.h"
#include "tools/thesbuild/mythes.h"

namespace velt::dictbuild {

namespace {

namespace fs = std::filesystem;

// An empty file is a success with an empty buffer; callers that need content must look at the
// size.
bool ReadWhole(const std::string& path, Bytes* out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    out->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

bool WriteWhole(const std::string& path, const void* data, size_t size) {
    std::ofstream file(path, std::ios::binary);
    // A stream that did not open fails this write as well, so one test at the end covers both.
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file.good();
}

bool PackSection(const Bytes& plain, Bytes* out) {
    // The packer is given no room to check against, so the buffer must have the worst-case size
    // first and is cut to the real length afterwards.
    out->resize(velt::lzo::PackedBound(plain.size()));
    size_t length = 0;
    if (!velt::lzo::Compress(plain.data(), plain.size(), out->data(), &length)) return false;
    out->resize(length);
    return true;
}

// An optional side section: none for no path; refused at 65,536 bytes, which the reader ignores.
bool ReadSide(const std::string& path, const char* what, Bytes* out, std::string* error) {
    // Empty stands for no section, and AssembleDictionary leaves it out.
    out->clear();
    if (path.empty()) return true;
    if (!ReadWhole(path, out)) {
        *error = path + " cannot be read";
    } else if (out->empty() ||
               out->size() >= static_cast<size_t>(CDictionaryProcessor::kSideSectionLimit)) {
        *error = std::string("the ") + what + " " + path + " has " + std::to_string(out->size()) +
                 " bytes; a reader takes 1 to 65535";
    }
    // Needs error to be empty on entry: a text left by an earlier step would turn a good read into
    // a failure.
    return error->empty();
}

// Low byte first: 0x34 0x12 gives 0x1234. There is no bounds check, so callers make sure that both
// bytes exist.
uint32_t U16(const Bytes& b, size_t at) {
    return static_cast<uint32_t>(b[at] | b[at + 1] << 8);
}

// The notation of the request: the source as it is, or the MyThes text converted into `path`.
bool WriteNotation(const BuildRequest& request, const std::string& path, std::string* report,
                   std::string* error) {
    std::ifstream file(request.mythes, std::ios::binary);
    if (!file) {
        *error = request.mythes + " cannot be read";
        return false;
    }
    const std::string utf8((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    thesbuild::MyThesText text;
    // The reader leaves its reason in error, and the next line puts the file's name in front of
    // it.
    if (!thesbuild::ReadMyThes(utf8, &text, error)) {
        *error = request.mythes + ": not a MyThes text it can read: " + *error;
        return false;
    }
    CVeltBasedFormGenerator generator(request.lex.c_str(), 1049);
    if (!generator.Open()) {
        *error = "the morphology of " + request.lex + " does not open";
        return false;
    }
    // The writer is given the generator's address, so the generator is declared first and outlives
    // it.
    thesbuild::NotationWriter writer(&generator, request.kind);
    std::string notation;
    // A word can end the conversion with an exception; it is turned into the false and text that
    // the callers expect.
    try {
        notation = writer.Write(text);
    } catch (const CArticleException& e) {
        *error = std::string("a word of the source: ") + e.GetText();
        return false;
    }
    const thesbuild::NotationStats& stats = writer.Stats();
    *report += request.mythes + ": " + std::to_string(text.entries.size()) + " entries; " +
               std::to_string(stats.synsets) + " synsets, " + std::to_string(stats.antonymPairs) +
               " antonym pairs; " + std::to_string(stats.classedWords) +
               " words analysed by ru.lex, " + std::to_string(stats.unknownWords) +
               " written as invariable\n";
    // Tested after the report is extended, so the counts reach the caller even when the content is
    // refused.
    if (!thesbuild::ContentHolds(text, stats, request.kind, error)) {
        *error = request.mythes + ": " + *error;
        return false;
    }
    if (!WriteWhole(path, notation.data(), notation.size())) {
        *error = path + " cannot be written";
        return false;
    }
    return true;
}

} // namespace

// An article is a 4-byte line count and its lines. A line is a 6-byte head with the text size at
// offset 4, the text, a 2-byte label count, labels of 4 bytes plus their own size, and 18 closing
// bytes. One line of 5 text bytes with one 3-byte label makes 4 + 6 + 5 + 2 + 7 + 18 = 42. Empty
// input succeeds with size 0.
bool LongestArticle(const Bytes& docs, int64_t* size, std::string* first) {
    *size = 0;
    first->clear();
    size_t at = 0;
    while (at < docs.size()) {
        const size_t start = at;
        // The position never passes the end at these tests, so the unsigned subtraction cannot
        // wrap.
        if (docs.size() - at < 4) return false;
        uint32_t lines = 0;
        std::memcpy(&lines, docs.data() + at, 4);
        at += 4;
        std::string head;
        for (uint32_t line = 0; line < lines; ++line) {
            if (docs.size() - at < 6 || docs[at] != kDocsLineMarker) return false;
            const size_t textSize = U16(docs, at + 4);
            at += 6;
            // The 2 extra bytes are the label count, read right after the text.
            if (docs.size() - at < textSize + 2) return false;
            // The first line's text names the article in the caller's message.
            if (line == 0)
                head.assign(docs.begin() + static_cast<long>(at),
                            docs.begin() + static_cast<long>(at + textSize));
            at += textSize;
            const uint32_t labels = U16(docs, at);
            at += 2;
            for (uint32_t l = 0; l < labels; ++l) {
                if (docs.size() - at < 4) return false;
                const size_t labelSize = U16(docs, at + 2);
                at += 4 + labelSize;
                // The label's size was added unchecked; this must come before the next
                // subtraction, which would wrap past the end.
                if (at > docs.size()) return false;
            }
            if (docs.size() - at < 18) return false;
            at += 18;
        }
        // Strictly greater, so the first of equally long articles is named.
        if (static_cast<int64_t>(at - start) > *size) {
            *size = static_cast<int64_t>(at - start);
            *first = head;
        }
    }
    return true;
}

bool AssembleDictionary(const std::string& ruLex, const std::string& folder, bool packed,
                        const Bytes& description, const Bytes& image, Bytes* out,
                        std::string* error) {
    // The root starts from the morphology file; the dictionary's own sections go into a second
    // container, added to it once complete.
    velt::test::LexWriter root;
    if (!thesbuild::StartDictionaryRoot(ruLex, &root, error)) return false;
    velt::test::LexWriter nested;
    nested.SetLangId(1049);
    for (const char* name : {"VOCW", "REFS", "DOCS", "TITLES"}) {
        Bytes section;
        if (!thesbuild::ReadBuiltSection(folder, name, &section, error)) return false;
        // VOCW stays plain in a packed file too.
        if (packed && std::strcmp(name, "VOCW") != 0) {
            // The reader unpacks a section into 32 MiB at most.
            if (section.size() > CDictionaryProcessor::kUnpackLimit) {
                *error = std::string(name) + " has " + std::to_string(section.size()) +
                         " bytes, more than a reader unpacks";
                return false;
            }
            Bytes block;
            if (!PackSection(section, &block)) {
                *error = std::string(name) + " cannot be packed";
                return false;
            }
            section.swap(block);
        }
        nested.Add(name, section);
    }
    // The side sections are stored as they were read, never packed.
    if (!image.empty()) nested.Add("IMAGE", image);
    if (!description.empty()) nested.Add("XMLDESCR", description);
    root.AddContainer("SYNDIC", nested);
    *out = root.Build();
    return true;
}

bool BuildDictionary(const BuildRequest& request, std::string* report, std::string* error) {
    error->clear(); // the builder's steps go on only while it stays empty
    Bytes description, image;
    if (!ReadSide(request.description, "description", &description, error) ||
        !ReadSide(request.image, "image", &image, error))
        return false;
    // For an output "a.lex" this is "a.lex.work" in the same folder.
    const fs::path work =
        fs::path(request.out).parent_path() / (fs::path(request.out).filename().string() + ".work");
    std::error_code ignored;
    // Leftovers of an interrupted run go first, so that their sections cannot be taken for this
    // build's.
    fs::remove_all(work, ignored);
    fs::create_directories(work, ignored);
    // Removes the work folder on every return below. The error_code form keeps the destructor from
    // throwing.
    struct Cleanup {
        fs::path folder;
        ~Cleanup() {
            std::error_code quiet;
            fs::remove_all(folder, quiet);
        }
    } cleanup{work};

    // A given notation wins; the MyThes text is read only when there is none.
    std::string notation = request.source;
    if (notation.empty()) {
        notation = (work / "articles.txt").string();
        if (!WriteNotation(request, notation, report, error)) return false;
    }
    if (!thesbuild::BuildSubDictionary(notation, request.lex, work.string(), error)) return false;
    // Read back before any packing, since the article sizes are measured on the plain bytes.
    Bytes docs;
    if (!ReadWhole((work / "DOCS").string(), &docs)) {
        *error = "the built DOCS cannot be read";
        return false;
    }
    int64_t longest = 0;
    std::string head;
    if (!LongestArticle(docs, &longest, &head)) {
        *error = "the built DOCS does not parse";
        return false;
    }
    // The limit concerns plain files alone, which is why the message offers the packed build.
    if (!request.packed && longest > CDictionaryProcessor::kPlainArticleRead) {
        *error = "the article «" + thesbuild::Cp1251ToUtf8(head) + "» has " +
                 std::to_string(longest) + " bytes; a plain file's reader takes " +
                 std::to_string(CDictionaryProcessor::kPlainArticleRead) + " (build it --packed)";
        return false;
    }
    Bytes file;
    if (!AssembleDictionary(request.lex, work.string(), request.packed, description, image, &file,
                            error))
        return false;
    // Written next to the target and renamed over it, so a failed write leaves an existing
    // dictionary as it was.
    const std::string temporary = request.out + ".new";
    if (!WriteWhole(temporary, file.data(), file.size())) {
        fs::remove(temporary, ignored);
        *error = temporary + " cannot be written";
        return false;
    }
    std::error_code renamed;
    fs::rename(temporary, request.out, renamed);
    if (renamed) {
        fs::remove(temporary, ignored);
        *error = request.out + " cannot be put in place";
        return false;
    }
    *report += request.out + ": " + std::to_string(file.size()) + " bytes" +
               (request.packed ? ", packed" : ", plain") + "\n";
    return true;
}

// The counts in result stay filled when titles are missed, so a caller can show them along with
// the error.
bool CheckDictionary(const std::string& path, CheckResult* result, std::string* error) {
    error->clear();
    *result = CheckResult();
    // Widening byte by byte is right for ASCII only; the test below refuses other paths before the
    // string is used.
    const std::u16string wide(path.begin(), path.end());
    if (path.size() >= static_cast<size_t>(CDictionaryProcessor::kTextRoom) ||
        std::any_of(path.begin(), path.end(), [](char c) { return c & 0x80; })) {
        *error = path + ": the check takes an ASCII path of at most 259 bytes";
        return false;
    }
    auto processor = std::make_unique<CDictionaryProcessor>(wide.c_str());
    if (!processor->Open()) {
        *error = path + " does not open as an explanatory dictionary";
        return false;
    }
    // A second opening, just for the index's word count. If it fails, indexWords keeps its initial
    // value and the check goes on.
    ThesaurusComponents parts;
    if (parts.Open(path.c_str(), 1049) && parts.voc) {
        tagVocStatInfo info = {};
        if (parts.voc->GetInfo(&info) == VELT_OK) result->indexWords = info.wordCount;
    }
    parts.Release();

    // Keyed by offset in DOCS, so titles that share an article count it once: three titles leading
    // to two offsets give 2.
    std::set<int64_t> articles;
    std::string missed;
    int64_t misses = 0;
    result->titles = processor->GetHeadwordCount();
    for (int32_t i = 0; i < processor->GetHeadwordCount(); ++i) {
        const char* title = processor->GetHeadword(i);
        // One byte the search would blank is enough to skip the title, which then counts as
        // filtered and not as missed. The capitals let through are those of code page 1251: 0xC0
        // to 0xDF, and 0xA8 outside that row.
        bool searchable = true;
        for (const char* p = title; *p; ++p) {
            // Capitals are lower-cased before the search blanks anything.
            const uint8_t c = static_cast<uint8_t>(*p);
            searchable = searchable && (CDictionaryProcessor::IsSearchByte(c) ||
                                        (c >= 0xC0 && c < 0xE0) || c == 0xA8);
        }
        if (!searchable) {
            ++result->filtered;
            continue;
        }
        CObjectCollection<CDocumentArticle> found;
        std::unique_ptr<CVeltBasedFormGenerator> generator;
        // A hit whose articles cannot be fetched is a miss too.
        if (processor->Search(title, 0) > 0 && processor->GetArticles(&found, &generator)) {
            for (int32_t k = 0; k < found.GetCount(); ++k)
                articles.insert(found.GetAt(k)->GetDocsOffset());
            continue;
        }
        // Every miss is counted but only ten are named: 12 misses list ten titles and then "...".
        if (++misses <= 10)
            missed += (missed.empty() ? "«" : ", «") + thesbuild::Cp1251ToUtf8(title) + "»";
    }
    result->articles = static_cast<int64_t>(articles.size());
    if (misses > 0) {
        *error = path + ": " + std::to_string(misses) + " of " + std::to_string(result->titles) +
                 " titles find no article: " + missed + (misses > 10 ? ", ..." : "");
        return false;
    }
    // Without titles the loop finds no miss, so an empty dictionary would pass if this were not
    // tested.
    if (result->titles == 0) {
        *error = path + " has no titles";
        return false;
    }
    return true;
}

} // namespace velt::dictbuild
