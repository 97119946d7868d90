// What the rules of phase 3 share: a word of the sentence as they read it (its description, its
// readings and its whole source text lowered), the Russian words they compare in code page 866
// written as UTF-8 in the code, the finding they record, and the grammar object's services they
// call (gaps, conditions, categories, the phrase analysis). Internal to the phase.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "base/cyrillic.h"
#include "engines/grammar/gram_context.h"
#include "engines/grammar/gram_sentence_records.h"
#include "engines/grammar/gram_wordaccess.h"

namespace velt::gram::context {

// A short Russian text in code page 866, converted from UTF-8 when compiled.
struct Ru {
    char text[40] = {};
    uint8_t length = 0;
    constexpr operator std::string_view() const { return {text, length}; }
};
consteval Ru R(const char* utf8) {
    Ru out;
    for (size_t i = 0; utf8[i] != '\0';) {
        const auto b = static_cast<uint8_t>(utf8[i]);
        uint32_t c = b;
        if (b >= 0xC0) {
            c = ((b & 0x1Fu) << 6) | (static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu);
            i += 2;
        } else {
            ++i;
        }
        uint8_t x = static_cast<uint8_t>(c);
        if (c >= velt::cyr::utf16::kCapitalA && c <= velt::cyr::utf16::kCapitalYa)
            x = static_cast<uint8_t>(0x80 + (c - velt::cyr::utf16::kCapitalA));
        else if (c >= velt::cyr::utf16::kSmallA && c <= velt::cyr::utf16::kSmallPe)
            x = static_cast<uint8_t>(0xA0 + (c - velt::cyr::utf16::kSmallA));
        else if (c >= velt::cyr::utf16::kSmallEr && c <= velt::cyr::utf16::kSmallYa)
            x = static_cast<uint8_t>(0xE0 + (c - velt::cyr::utf16::kSmallEr));
        else if (c == velt::cyr::utf16::kCapitalYo)
            x = 0x85; // the working text holds "Е" for "Ё"
        else if (c == velt::cyr::utf16::kSmallYo)
            x = 0xA5;
        else if (c > 0x7F)
            throw "not a letter of code page 866";
        out.text[out.length++] = static_cast<char>(x);
    }
    return out;
}

// "текст"_ru: the text in code page 866, an object of static storage (views of it stay valid).
template <size_t N> struct Utf8Literal {
    char text[N] = {};
    constexpr Utf8Literal(const char (&t)[N]) {
        for (size_t i = 0; i < N; ++i)
            text[i] = t[i];
    }
};
template <Utf8Literal L> inline constexpr Ru kRussian = R(L.text);
template <Utf8Literal L> constexpr const Ru& operator""_ru() {
    return kRussian<L>;
}

inline constexpr int kReadingRoom = 2 * kWordLookUpReadings;

// One word as the rules read it.
struct Word {
    uint16_t index = 0;
    WordDescription d{};
    WordReading r[kReadingRoom] = {};
    char low[61] = {}; // the whole source text lowered

    int length() const { return d.length; }
    int readings() const { return d.readingCount; }
    bool hasReadings() const { return d.readingCount != 0; }
    bool run(uint16_t flag) const { return (static_cast<uint16_t>(d.runFlags) & flag) != 0; }
    std::string_view source() const { return {d.source, d.length}; }
    std::string_view lower() const { return {low, d.length}; }
    uint8_t first() const { return static_cast<uint8_t>(d.source[0]); }
    bool is(std::string_view text) const { return lower() == text; }
    bool begins(std::string_view text) const { return lower().starts_with(text); }
    bool ends(std::string_view text) const { return lower().ends_with(text); }
    // The lower-case last letter, 0 for an empty word.
    uint8_t lastLetter() const { return d.length ? static_cast<uint8_t>(low[d.length - 1]) : 0; }
    bool anyReading(int16_t category) const {
        for (int i = 0; i < readings(); ++i)
            if (r[i].category == category) return true;
        return false;
    }
};
inline int FirstForm(const WordReading& r) {
    return r.formCount ? r.forms[0] : -1;
}
inline bool HasForm(const WordReading& r, int form) {
    for (int i = 0; i < r.formCount; ++i)
        if (r.forms[i] == form) return true;
    return false;
}
inline bool ParticipleFlags(const WordReading& r) {
    return (r.flags & 0x3F) != 0;
}
// A gerund of the dictionary: a verb reading whose first form is a gerund's («видя», «прочитав»).
inline bool IsGerundLike(const WordReading& r) {
    const int form = FirstForm(r);
    return (r.category == 16 && r.flags == 0 && (form == 9 || form == 16 || form == 17)) ||
           (r.category == 17 && r.flags == 0 && (form == 13 || form == 14));
}

// The words of the sentence fetched once for one call of the phase function: every rule reads
// them again and again, and nothing changes them during a call. A fetch outside a call (a
// describer, a rule called alone) goes to the workspace.
class WordCache {
public:
    explicit WordCache(const GramWorkspace* workspace);
    ~WordCache();
    WordCache(const WordCache&) = delete;
    WordCache& operator=(const WordCache&) = delete;
    // The cached word, or none when this call's cache is not for the workspace.
    static const Word* Find(const GramWorkspace* workspace, uint16_t index);

private:
    const GramWorkspace* workspace_;
    WordCache* outer_;
};

// The phase's view of the grammar object for one call.
class Sentence {
public:
    explicit Sentence(CVELT_Grammar* grammar);
    bool ok() const { return workspace_ != nullptr; }
    CVELT_Grammar* grammar() const { return grammar_; }
    const GramWorkspace* workspace() const { return workspace_; }
    // False for an index past the words (nothing fetched).
    bool Fetch(uint16_t index, Word* word, bool ownCodes = false) const;
    // The gap after a word; empty when there is none.
    std::string_view Gap(uint16_t index) const;
    // The text between the sentence start and word 0.
    std::string_view Lead() const;
    bool Category(uint16_t index, int test) const; // WordHasCategory, selector 0
    bool Tag(uint16_t index, const char* tag) const;
    // A condition on the word's readings of one category (-1: any reading).
    bool Condition(uint16_t index, uint16_t code, int16_t category = -1) const;
    // A condition on the one reading of the word.
    bool ReadingCondition(uint16_t index, int reading, uint16_t code) const;
    bool Known(std::string_view text) const; // the unit reader gives class 1
    // The stem length of a reading within the word's lower-case text: the code record holds the
    // normal form's length, so the morphology finds the stem, and the record's length serves
    // where it cannot (no morphology, a word past 30 bytes, a form it does not build back).
    size_t StemLength(const Word& word, int reading) const;
    bool Accepts(uint16_t first, uint16_t last, uint16_t wordCount) const;

private:
    CVELT_Grammar* grammar_;
    GramWorkspace* workspace_ = nullptr;
    GramSentenceContext* context_ = nullptr;
};

inline int Record(GramHit* hit, uint16_t hitClass, uint16_t rule, uint16_t subKind, uint16_t first,
                  uint16_t last) {
    hit->hitClass = hitClass;
    hit->rule = rule;
    hit->subKind = subKind;
    hit->firstWord = first;
    hit->lastWord = last;
    return 1;
}
inline int RecordSentence(GramHit* hit, uint16_t rule, uint16_t subKind, uint16_t wordCount) {
    return Record(hit, 2, rule, subKind, wordCount, wordCount);
}

inline bool OneOf(std::string_view text, std::initializer_list<std::string_view> list) {
    for (std::string_view item : list)
        if (text == item) return true;
    return false;
}
inline bool BeginsWithOneOf(std::string_view text, std::initializer_list<std::string_view> list) {
    for (std::string_view p : list)
        if (text.starts_with(p)) return true;
    return false;
}

// The arguments of a variant, one after another with their terminators; false for one that
// does not fit the argument buffer.
class Arguments {
public:
    explicit Arguments(GramErrorDescription* d) : d_(d) {}
    bool Add(std::string_view text);

private:
    GramErrorDescription* d_;
    size_t at_ = 0;
};

// The twenty consonants rules 5 and 9 test at a word's end.
bool IsTestedConsonant(uint8_t lowerLetter);

// A text built by a describer: at most 199 bytes; false once something did not fit.
class Builder {
public:
    Builder(char* out, size_t size) : out_(out), size_(size) {
        if (out_ && size_) out_[0] = '\0';
    }
    Builder& Add(std::string_view text);
    Builder& Add(char c) { return Add(std::string_view(&c, 1)); }
    bool ok() const { return ok_ && out_ != nullptr; }
    size_t size() const { return at_; }
    char* data() { return out_; }

private:
    char* out_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

// The describers' parts of the rules of their own (rules 5 and 9 to 16): 0, or 6.
int32_t DescribeWordRule(const Sentence& s, const GramHit& hit, uint16_t wordCount,
                         GramErrorDescription* d);

} // namespace velt::gram::context
