// The linguistic regression corpus (tests/corpus, see its README): for every language folder the
// dictionary its fixture builds, the words that must be accepted and refused and the first
// suggestion each misspelling must get, through the real checker. A "todo: " line is a known gap:
// it must still fail, and fails the test once it passes, so that the mark comes off.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/codepages.h"
#include "base/langid.h"
#include "store/charclass/charclass.h"
#include "morph/check.h"
#include "base/component.h"
#include "morph/langobject.h"
#include "morph/suggest.h"
#include "morph/tests/corpus_files.h"
#include "testsupport/dictfixture.h"
#include "store/writers/ruslex.h"

namespace {

// One line of a list: its text, where it stands, and whether it is a known gap.
struct Line {
    std::string text;
    std::string place;
    bool todo = false;
};

std::vector<Line> Lines(const CorpusFile& file) {
    std::vector<Line> lines;
    std::istringstream in(std::string(file.bytes, file.size));
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        Line line{text, std::string(file.name) + ":" + std::to_string(number)};
        if (text.rfind("todo: ", 0) == 0) {
            line.todo = true;
            line.text = text.substr(6);
        }
        lines.push_back(line);
    }
    return lines;
}

// UTF-8 to UTF-16 (the corpus is written by hand, so a bad sequence fails the test).
std::u16string Utf16(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<uint8_t>(text[i]);
        const int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        EXPECT_GE(extra, 0) << "not UTF-8: " << text;
        if (extra < 0 || text.size() - i <= static_cast<size_t>(extra)) return out;
        uint32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        i += static_cast<size_t>(extra) + 1;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// A language of the corpus, with its dictionary open: it turns corpus text into the internal
// letter code and answers for words.
class CorpusLanguage {
public:
    virtual ~CorpusLanguage() = default;
    virtual CVELT_IChar* Chars() const = 0;
    virtual CVELT_IVoc* Vocabulary() const = 0;
    virtual CVELT_IUnknown* Language() const = 0;
};

class InventedLanguage : public CorpusLanguage {
public:
    InventedLanguage() { opened = dict_.Open() == VELT_OK; }
    CVELT_IChar* Chars() const override { return dict_.Chars(); }
    CVELT_IVoc* Vocabulary() const override { return dict_.Vocabulary(); }
    CVELT_IUnknown* Language() const override { return dict_.Language(); }
    bool opened = false;

private:
    velt::test::InventedDictionary dict_;
};

// The Russian dictionary ./build.sh dict converts (build/data/ru.lex), through the Russian
// language object; natively only, where the build gives its path.
class RuLexLanguage : public CorpusLanguage {
public:
    explicit RuLexLanguage(const char* path) {
        if (velt::test::OpenRusLex(path, &object_) != VELT_OK || !object_) return;
        void* out = nullptr;
        if (object_->QueryInterface(VELT_CID_CHAR, &out) == VELT_OK)
            chars_ = static_cast<CVELT_IChar*>(static_cast<CVELT_IUnknown*>(out));
        out = nullptr;
        if (object_->QueryInterface(VELT_CID_MAIN_VOC, &out) == VELT_OK)
            voc_ = static_cast<CVELT_IVoc*>(static_cast<CVELT_IUnknown*>(out));
        opened = chars_ && voc_;
    }
    ~RuLexLanguage() override {
        ReleaseAndClear(&voc_);
        ReleaseAndClear(&chars_);
        if (object_) {
            (void)object_->Close(); // a half-opened object may answer that nothing was open
            ReleaseAndClear(&object_);
        }
    }
    CVELT_IChar* Chars() const override { return chars_; }
    CVELT_IVoc* Vocabulary() const override { return voc_; }
    CVELT_IUnknown* Language() const override { return object_; }
    bool opened = false;

private:
    CVELT_Object* object_ = nullptr;
    CVELT_IChar* chars_ = nullptr;
    CVELT_IVoc* voc_ = nullptr;
};

// The path of a fixture built outside the tests, or none where it is not there.
const char* BuiltDictionary(const std::string& fixture) {
#ifdef VELT_RU_LEX
    if (fixture == "rulex" && std::filesystem::exists(VELT_RU_LEX)) return VELT_RU_LEX;
#endif
    (void)fixture;
    return nullptr;
}

// The fixtures a "dictionary" file may name.
std::unique_ptr<CorpusLanguage> MakeLanguage(const std::string& fixture) {
    if (fixture == "invented") {
        auto language = std::make_unique<InventedLanguage>();
        EXPECT_TRUE(language->opened);
        if (language->opened) return language;
    }
    if (const char* path = BuiltDictionary(fixture)) {
        auto language = std::make_unique<RuLexLanguage>(path);
        EXPECT_TRUE(language->opened) << path;
        if (language->opened) return language;
    }
    return nullptr;
}

class Checker {
public:
    explicit Checker(CorpusLanguage* language) : language_(language) {
        EXPECT_EQ(CreateCheck(nullptr, &check_, language->Language()), VELT_OK);
        codePage_ = GetAnsiCodePageOfLangId(language->Chars()->GetLangId());
    }
    ~Checker() { ReleaseAndClear(&check_); }
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    // The corpus text in the language's code page; empty when it cannot be written so.
    std::string External(const std::string& text) const {
        const std::u16string wide = Utf16(text);
        char external[256] = {};
        const int64_t n =
            UnicodeToAnsiN(external, wide.c_str(), sizeof external - 1, wide.size(), codePage_);
        if (n < 0 || static_cast<size_t>(n) >= sizeof external) return {};
        external[n] = 0;
        return external;
    }

    // The corpus text in the internal letter code; empty when it cannot be written so.
    std::string Internal(const std::string& text) const {
        const std::string external = External(text);
        if (external.empty()) return {};
        char internal[512] = {};
        language_->Chars()->ToInternalText(external.c_str(), internal);
        return internal;
    }

    // A suggestion as the speller hands it out: in the code page, with the letters the class
    // folds (ё) as they were typed.
    std::string HandedOut(const std::string& internal, const std::string& typed) const {
        char external[256] = {};
        language_->Chars()->FromInternalText(internal.c_str(), external,
                                             static_cast<int32_t>(sizeof external));
        KeepTypedLetters(language_->Chars(), typed.c_str(), external);
        return external;
    }

    // The speller's verdict: the main dictionary selected, the word's parts through the
    // language's enumerator and completion rules.
    bool Accepts(const std::string& word) const {
        const tagVocListEntry list[] = {
            {language_->Vocabulary(), VELT_VOCLIST_MAY_STOP | VELT_VOCLIST_SELECT, 1}};
        uint32_t verdict = 0;
        const tagVELTErrorCode r =
            check_->CheckByArticles(list, 1, word.c_str(), VELT_CHECK_STOP_FIRST, &verdict);
        EXPECT_EQ(r, VELT_OK) << word;
        return r == VELT_OK && (verdict & VELT_CHECK_CORRECT);
    }

    std::string FirstSuggestion(const std::string& word) const {
        const tagVocListEntry list[] = {{language_->Vocabulary(), 0, 1}};
        CVELT_IEnum* e = nullptr;
        if (check_->EnumSuggestions(list, 1, word.c_str(), 0, &e) != VELT_OK || !e) {
            ReleaseAndClear(&e);
            return {};
        }
        char text[64] = {};
        tagSuggestionItem item = {sizeof text, 0, text, 0, 0, 0, 0};
        uint64_t size = sizeof item;
        const tagVELTErrorCode r = e->Next(&item, &size);
        ReleaseAndClear(&e);
        return r == VELT_OK ? text : "";
    }

private:
    CorpusLanguage* language_;
    CVELT_ICheck* check_ = nullptr;
    uint32_t codePage_ = 0;
};

// One corpus case: passed is what the checker did; a known gap must not pass.
void Expect(const Line& line, bool passed, const std::string& detail, int* gaps) {
    if (line.todo) {
        EXPECT_FALSE(passed) << line.place << ": known gap \"" << line.text
                             << "\" passes now: take the todo mark off";
        if (!passed) ++*gaps;
    } else {
        EXPECT_TRUE(passed) << line.place << ": " << line.text << detail;
    }
}

TEST(LinguisticCorpus, EveryLanguageAcceptsRefusesAndSuggestsAsItsListsSay) {
    // The files by language folder.
    std::map<std::string, std::map<std::string, const CorpusFile*>> folders;
    for (const CorpusFile* f = kCorpusFiles; f->name; ++f) {
        const std::string name = f->name;
        const size_t slash = name.find('/');
        ASSERT_NE(slash, std::string::npos) << name;
        folders[name.substr(0, slash)][name.substr(slash + 1)] = f;
    }
    ASSERT_TRUE(folders.count("invented")) << "the invented language's folder is missing";

    for (const auto& [folder, files] : folders) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(files.count("dictionary")) << "no dictionary file";
        const std::vector<Line> dictionary = Lines(*files.at("dictionary"));
        ASSERT_EQ(dictionary.size(), 1u);
        ASSERT_EQ(dictionary[0].text.rfind("fixture ", 0), 0u) << dictionary[0].place;
        const std::string fixture = dictionary[0].text.substr(8);
        // A dictionary made by the build (./build.sh dict) may not have been made.
        if (fixture == "rulex" && !BuiltDictionary(fixture)) {
            std::printf("corpus %s: skipped, its dictionary is not built\n", folder.c_str());
            continue;
        }
        std::unique_ptr<CorpusLanguage> language = MakeLanguage(fixture);
        ASSERT_NE(language, nullptr) << dictionary[0].place << ": no such fixture";
        Checker checker(language.get());

        int cases = 0, gaps = 0;
        const std::string stem = folder + ".";
        for (const auto& [file, data] : files) {
            const std::string kind = file.rfind(stem, 0) == 0 ? file.substr(stem.size()) : "";
            if (file == "dictionary") continue;
            ASSERT_TRUE(kind == "good" || kind == "wrong" || kind == "sug")
                << file << ": not a list of this folder";
            for (const Line& line : Lines(*data)) {
                ++cases;
                if (kind == "sug") {
                    const size_t tab = line.text.find('\t');
                    ASSERT_NE(tab, std::string::npos) << line.place << ": no tab";
                    const std::string typed = checker.External(line.text.substr(0, tab));
                    const std::string expected = checker.External(line.text.substr(tab + 1));
                    const std::string got = checker.HandedOut(
                        checker.FirstSuggestion(checker.Internal(line.text.substr(0, tab))), typed);
                    Expect(line, got == expected, " first suggestion \"" + got + "\"", &gaps);
                    continue;
                }
                const std::string word = checker.Internal(line.text);
                ASSERT_FALSE(word.empty()) << line.place << ": not in the language's code page";
                const bool accepted = checker.Accepts(word);
                Expect(line, kind == "good" ? accepted : !accepted,
                       kind == "good" ? " is refused" : " is accepted", &gaps);
            }
        }
        EXPECT_GT(cases, 0);
        if (gaps) std::printf("corpus %s: %d cases, %d known gaps\n", folder.c_str(), cases, gaps);
    }
}

} // namespace
