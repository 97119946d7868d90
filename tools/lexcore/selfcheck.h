// Opens a written dictionary through its language object (with its real factories) and compares
// what the morphology builds with what the converter meant to store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "morph/analysis.h"
#include "morph/article.h"
#include "tools/lexcore/allocator.h"

class CVELT_Object;
class CVELT_IMorf;
class CVELT_ICheck;
class CVELT_IVoc;

namespace velt::lexcore {

struct LanguageSpec;

class OpenedLex {
public:
    OpenedLex() = default;
    ~OpenedLex();
    OpenedLex(const OpenedLex&) = delete;
    OpenedLex& operator=(const OpenedLex&) = delete;

    // The morphology, inflection, packers, trigram model, class alternatives, the main and
    // common vocabularies and the inverse one; false with a message naming the failing step.
    bool Open(const LanguageSpec& language, const std::string& path, std::string* error);
    CVELT_Object* Language() const { return language_; }
    CVELT_IMorf* Morf() const { return morf_; }

private:
    CVELT_Object* language_ = nullptr;
    CVELT_IMorf* morf_ = nullptr;
};

// GetForms of every article of the group against its intended forms; the differences (at most
// `report` of them described in *lines) are counted.
uint64_t CompareForms(CVELT_IMorf* morf, int group, const Allocator& allocator, size_t report,
                      std::vector<std::string>* lines);

// Every article of the inverse vocabulary (component 14) read back in order against the
// articles meant for it; the differences are counted.
uint64_t CompareInverse(const OpenedLex& lex, const std::vector<_VELT_Article>& expected,
                        size_t report, std::vector<std::string>* lines);

// The speller's check over the main vocabulary (CheckByArticles, so with the language's rules
// over the word's parts): true when the text (internal code, in the case it is written) is correct.
class WordChecker {
public:
    // preload: a vocabulary of its own over the main section with every block in memory.
    explicit WordChecker(const OpenedLex& lex, bool preload = false);
    ~WordChecker();
    WordChecker(const WordChecker&) = delete;
    WordChecker& operator=(const WordChecker&) = delete;

    bool Ready() const { return check_ && voc_; }
    bool Accepts(const std::string& text);
    // One CheckWord of the text as written: the verdict flags (0 on a failure).
    uint32_t Check(const std::string& text);
    // The readings of a word as written (its articles with their matched forms).
    std::vector<_VELT_Article> Articles(const std::string& text);
    // The same readings whole (a participle's one names its verb's as its parent).
    std::vector<tagAnalysisItem> Readings(const std::string& text);
    // The first suggestions for a word, best first.
    std::vector<std::string> Suggest(const std::string& text, size_t count);

private:
    CVELT_ICheck* check_ = nullptr;
    CVELT_IVoc* voc_ = nullptr;
};

// The Russian internal code back to UTF-8, for messages.
std::string InternalToUtf8(const std::string& text);

} // namespace velt::lexcore
