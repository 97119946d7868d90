/*
 * Judges hyphenated words whose two parts have separate readings, and builds a corrected spelling.
 * CheckCompoundFirstPart tries the first part in its normal form and yields a reading number, a
 * hyphen position and a case kind, which BuildCompoundCorrection takes to write the new word.
 * CheckNumeralCompound works on its own and looks for a second part such as два or другой.
 * Readings come from the caller's array but normal forms from the grammar's workspace, so word,
 * index and readings must describe the same word. Dictionary trials overwrite the shared sentence
 * context, which is saved before them and restored afterwards.
 */
#include "engines/grammar/gram_compound.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engines/grammar/gram_features.h"
#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_units.h"
#include "engines/grammar/gram_wordtests.h"
#include "morph/article.h"
#include "store/charclass/charclass.h"
#include "morph/langobject.h"
#include "morph/morftables.h"

namespace velt::gram {
namespace {

constexpr int kWordRoom = 2 * kWordLookUpReadings;
constexpr size_t kRebuiltRoom = 64;
constexpr int32_t kIndexPastWords = 50;

// The morphology or the character class of a grammar object, released when it goes.
template <typename T> class ComponentRef {
public:
    // A failed query leaves the pointer null, so users must test get() before calling through it.
    ComponentRef(CVELT_Grammar* grammar, VELT_IID id) {
        void* out = nullptr;
        if (grammar && grammar->QueryInterface(id, &out) == VELT_OK)
            object_ = static_cast<T*>(static_cast<CVELT_IUnknown*>(out));
    }
    ~ComponentRef() {
        if (object_) object_->Release();
    }
    // A copy would release the same object a second time.
    ComponentRef(const ComponentRef&) = delete;
    ComponentRef& operator=(const ComponentRef&) = delete;
    T* get() const { return object_; }

private:
    T* object_ = nullptr;
};

// In code page 866 the lower-case letters lie in two runs, а to п at A0 to AF and р to я at E0 to
// EF.
bool IsLowerCyrillic(uint8_t c) {
    return (c >= 0xA0 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF);
}

// The low four bits must be exactly 5; higher flag bits do not matter, so 0x85 passes as well as
// 0x05.
bool IsTwoPartWord(const WordDescription& word) {
    return word.kind == 1 && word.unitClass == 1 && (word.lookUpFlags & 0x0F) == 5;
}

// The first part's readings come first in the array and the second part's follow directly, so
// loops over the second part run from readingCount up to this count.
int Count(const WordDescription& word) {
    return std::min(word.readingCount + word.secondReadingCount, kWordRoom);
}

// The normal form of reading r of word index, as the look-up stored it beside the reading.
std::string NormalForm(const GramWorkspace& ws, uint16_t index, int r) {
    if (index >= ws.wordCount || index >= kSentenceWordLimit) return {};
    // r counts from the word's own first reading, while the stored forms are numbered through the
    // whole sentence. Anything out of range gives an empty string, which callers must expect.
    const int at = ws.words[index].firstReading + r;
    if (at < 0 || at >= kSentenceReadingLimit) return {};
    return std::string(ws.readingForms[at], strnlen(ws.readingForms[at], kReadingFormText));
}

// The first n letters upper-cased for the case kind (lower-case Cyrillic letters only).
void Capitalise(std::string* text, int caseKind) {
    const size_t n = caseKind == kCompoundCaseAll       ? text->size()
                     : caseKind == kCompoundCaseInitial ? std::min<size_t>(1, text->size())
                                                        : 0;
    for (size_t k = 0; k < n; ++k) {
        const auto c = static_cast<uint8_t>((*text)[k]);
        if (IsLowerCyrillic(c)) (*text)[k] = static_cast<char>(ToUpperCyrillic(c));
    }
}

// The paradigm's ending of form f for a reading: its text, or none when the group or row is
// unknown.
const char* EndingOf(CVELT_IMorf* morf, const WordReading& r, int form) {
    if (r.codes.classCount == 0 || r.codes.group < 0) return nullptr;
    // Classes are numbered across groups but GetEnding wants the row within the group: class 120
    // in a group starting at 100 is row 20.
    const int16_t first = morf->GetGroupFirstClass(r.codes.group);
    const char* text = nullptr;
    if (morf->GetEnding(r.codes.group, r.codes.classes[0] - first, form, &text, nullptr) < 0)
        return nullptr;
    return text;
}

// An article lacks the form whose ending is written "-".
bool LacksForm(CVELT_IMorf* morf, const WordReading& r, int form) {
    // An unknown ending is not counted as a missing form here, so a reading without paradigm data
    // passes.
    const char* ending = EndingOf(morf, r, form);
    return ending && ending[0] == '-';
}

// The reading's record unpacked, its normal form as the article's text.
bool Unpack(const WordReading& r, const std::string& normal, _VELT_Article* article) {
    if (UnpackCodeRecord(&r.codes, article) == 0) return false;
    // Cut to 63 letters, so that the terminator lands at index 63 at the latest.
    const size_t n = std::min<size_t>(normal.size(), kRebuiltRoom - 1);
    for (size_t k = 0; k < n; ++k)
        article->word[k] = static_cast<char>(ToLowerCyrillic(static_cast<uint8_t>(normal[k])));
    article->word[n] = 0;
    article->wordLength = static_cast<uint8_t>(n);
    return true;
}

// What the rebuilt-word look-up overwrites in the sentence context.
struct CurrentWordState {
    uint8_t hyphenPosition, wordKind, capitalKind, lookUpMode;
    uint8_t upperMask[4];
    int16_t wordLength;
    const char* wordStart;
    WordLookUpBuffer* lookUp;
    char wordText[kWordTextMax + 1];
    explicit CurrentWordState(const GramSentenceContext& c)
        : hyphenPosition(c.hyphenPosition), wordKind(c.wordKind), capitalKind(c.capitalKind),
          lookUpMode(c.lookUpMode), wordLength(c.wordLength), wordStart(c.wordStart),
          lookUp(c.lookUp) {
        std::memcpy(upperMask, c.upperMask, sizeof upperMask);
        std::memcpy(wordText, c.wordText, sizeof wordText);
    }
    // Whatever IsDictionaryWord comes to overwrite must be saved and restored here too. wordStart
    // matters most: during a trial it points into a rebuilt string that is destroyed at the end of
    // its loop pass.
    void Restore(GramSentenceContext* c) const {
        c->hyphenPosition = hyphenPosition;
        c->wordKind = wordKind;
        c->capitalKind = capitalKind;
        c->lookUpMode = lookUpMode;
        c->wordLength = wordLength;
        c->wordStart = wordStart;
        c->lookUp = lookUp;
        std::memcpy(c->upperMask, upperMask, sizeof upperMask);
        std::memcpy(c->wordText, wordText, sizeof wordText);
    }
};

// Whether the rebuilt word (code page 866, as written) is a dictionary word.
bool IsDictionaryWord(CVELT_Grammar* grammar, GramSentenceContext* context, const char* text,
                      size_t length, uint8_t hyphen) {
    if (length > static_cast<size_t>(kWordTextMax)) return false; // no word of ours is longer
    // This must precede the look-up. The function leaves the context changed, so its caller has to
    // restore it; a text that is too long returns before anything is touched.
    context->lookUp = nullptr; // the rebuilt word's readings are not the sentence's
    context->wordStart = text;
    context->wordLength = static_cast<int16_t>(length);
    CopyWordLowered(context, context->wordText, text, length);
    context->hyphenPosition = hyphen;
    context->lookUpMode = 0;
    context->wordKind = 0;
    return (LookUpWordText(static_cast<CVELT_GrammarDic*>(grammar), 0) & 0x80) != 0;
}

bool TextIs(const std::string& text, const char* utf8) {
    return text == Cp866(utf8);
}

} // namespace

// Works out how an article's normal form must be capitalised to match the text as written; the
// case kind goes to Capitalise. It stays 0 when an argument is missing, a component cannot be had
// or a pattern query fails.
int32_t CompareGrammaticalKinds(CVELT_Grammar* grammar, const char* text, _VELT_Article* article,
                                int* caseKind) {
    if (caseKind) *caseKind = 0;
    if (!grammar || !text || !article || !caseKind) return kGramInvalid;
    void* contexts = nullptr;
    if (grammar->GetContext(0, &contexts) != 0 || !contexts) return kGramInvalid;
    const ComponentRef<CVELT_IChar> chars(grammar, VELT_CID_CHAR);
    const ComponentRef<CVELT_IMorf> morf(grammar, VELT_CID_MORF);
    if (!chars.get() || !morf.get()) return kGramInvalid;
    tagCasePattern t = {};
    tagCasePattern a = {};
    if (chars.get()->GetCasePattern(text, &t) != VELT_OK) return kGramInvalid;
    if (morf.get()->GetArticleCasePattern(article, &a) != VELT_OK) return kGramInvalid;
    const bool firstLower = (t.classes[0] & VELT_CC_LOWER) != 0;
    // An article whose first character has no class at all counts as starting in lower case.
    const bool articleFirstLower = (a.classes[0] & VELT_CC_LOWER) != 0 || a.classes[0] == 0;
    switch (t.kind) {
    case 1:
        *caseKind = a.kind == 1 ? 0 : 1;
        break;
    case 2:
        *caseKind = 2;
        break;
    // Capitalising is asked for when the text does not start in lower case but the article does or
    // has pattern 0. An article that already carries its own capital needs nothing.
    case 3:
        *caseKind = !firstLower && (a.kind == 0 || (a.kind == 3 && articleFirstLower)) ? 1 : 0;
        break;
    default:
        *caseKind = 0;
        break;
    }
    return 0;
}

// Looks for a noun reading of the first part whose normal form, joined to the unchanged rest,
// makes a dictionary word. For "стола-книги" the second part starts at h = 6, so the first part is
// the 5 letters before the hyphen, the tail from index 5 is "-книги", and "стол-книги" is looked
// up. The reading number is counted from 1, and 0 together with return code 0 means that nothing
// was found.
int32_t CheckCompoundFirstPart(CVELT_Grammar* grammar, const WordDescription& word, uint16_t index,
                               const WordReading* readings, int* reading, int* hyphen,
                               int* caseKind) {
    if (reading) *reading = 0;
    if (hyphen) *hyphen = 0;
    if (caseKind) *caseKind = 0;
    if (!grammar || !readings || !reading || !hyphen || !caseKind) return kGramInvalid;
    GramSentenceContext* context = &grammar->Sentence();
    const GramWorkspace& ws = grammar->Workspace();
    if (index >= ws.wordCount) return kIndexPastWords;
    const ComponentRef<CVELT_IMorf> morf(grammar, VELT_CID_MORF);
    if (!morf.get()) return kGramInvalid;
    if (!IsTwoPartWord(word)) return 0;
    const CurrentWordState saved(*context);
    const int firstCount = std::min<int>(word.readingCount, kWordRoom);
    // Where the second part begins: its first plain noun reading says.
    int h = 0;
    for (int r = firstCount; r < Count(word) && h == 0; ++r)
        if (readings[r].exclusion == 0 && readings[r].category == 0)
            h = readings[r].codes.partOffset;
    // h = 1 would leave no letters before the hyphen. The upper bound keeps the copied first part
    // at 29 bytes, well inside its zero-filled buffer, so it stays terminated.
    if (h <= 1 || h >= 31 || h > word.length) return 0;
    uint8_t invariable = 0;
    (void)WordHasLemma(&ws, index, 1, "NEIZM-", &invariable);
    char first[kRebuiltRoom] = {};
    std::memcpy(first, word.source, static_cast<size_t>(h - 1));
    int32_t code = 0;
    int found = -1, foundCase = 0;
    // The first reading that succeeds wins, so the order of readings decides between several
    // candidates.
    for (int k = 0; k < firstCount && found < 0 && code == 0; ++k) {
        const WordReading& r = readings[k];
        if (r.exclusion != 0 || r.category != 0 || r.formCount == 0 || r.forms[0] == 0) continue;
        const std::string normal = NormalForm(ws, index, k);
        _VELT_Article article{};
        if (!Unpack(r, normal, &article)) {
            code = kGramInvalid;
            break;
        }
        int c = 0;
        if (CompareGrammaticalKinds(grammar, first, &article, &c) != 0) {
            code = kGramInvalid;
            break;
        }
        // With this flag set, the first reading that gets this far is accepted without a rebuilt
        // word or a dictionary look-up.
        if (invariable) {
            found = k;
            foundCase = c;
            break;
        }
        // Without a form 0 or a stored normal form there is nothing to rebuild from, so the next
        // reading gets its turn.
        if (LacksForm(morf.get(), r, 0) || normal.empty()) continue;
        std::string rebuilt = normal;
        Capitalise(&rebuilt, c);
        rebuilt.append(word.source + h - 1, word.length - (h - 1));
        if (rebuilt.size() >= kRebuiltRoom) {
            code = kGramInvalid;
            break;
        }
        if (IsDictionaryWord(grammar, context, rebuilt.c_str(), rebuilt.size(),
                             static_cast<uint8_t>(h))) {
            found = k;
            foundCase = c;
        }
    }
    // Runs before the error code is looked at. Errors in the loop use break for this reason; a
    // return there would leave the sentence context describing a rebuilt word.
    saved.Restore(context);
    if (code != 0) return code;
    if (found >= 0) {
        *reading = found + 1;
        *hyphen = h;
        *caseKind = foundCase;
    }
    return 0;
}

// Tells whether a word's second part is a form of два, другой or полтора while the first part has
// no plural. Both answers stay 0 when the second part is something else; poltora is set
// independently of noPlural.
int32_t CheckNumeralCompound(CVELT_Grammar* grammar, const WordDescription& word, uint16_t index,
                             const WordReading* readings, int* noPlural, int* poltora) {
    if (noPlural) *noPlural = 0;
    if (poltora) *poltora = 0;
    if (!grammar || !readings || !noPlural || !poltora) return kGramInvalid;
    void* contexts = nullptr;
    if (grammar->GetContext(0, &contexts) != 0 || !contexts) return kGramInvalid;
    const ComponentRef<CVELT_IMorf> morf(grammar, VELT_CID_MORF);
    if (!morf.get()) return kGramInvalid;
    if (!IsTwoPartWord(word)) return 0;
    const size_t textLength = strnlen(word.lowered, sizeof word.lowered);
    const std::string odin = Cp866("один-");
    // More than 4 bytes means that all five of the prefix are compared. Words starting with
    // "один-" are left out altogether, with both answers 0.
    if (textLength > 4 &&
        std::memcmp(word.lowered, odin.data(), std::min(textLength, odin.size())) == 0)
        return 0;
    const GramWorkspace& ws = grammar->Workspace();
    const int firstCount = std::min<int>(word.readingCount, kWordRoom);
    const std::string drug = Cp866("друг"), dv = Cp866("дв"), pol = Cp866("пол");
    int numerals = 0;
    for (int r = firstCount; r < Count(word); ++r) {
        const WordReading& s = readings[r];
        if (s.exclusion != 0) continue;
        const int offset = s.codes.partOffset;
        const int partLength = static_cast<int>(textLength) - offset;
        // In "день-другой" the text has 11 letters and the second part starts at 5, leaving 6,
        // which lies within the accepted 3 to 8.
        if (offset <= 0 || partLength < 3 || partLength > 8) continue;
        const char* part = word.lowered + offset;
        // The opening letters are a quick filter by category; the normal form compared below makes
        // the decision, so other words that merely begin alike are not counted.
        const bool named =
            (s.category == 11 && std::memcmp(part, drug.data(), 4) == 0) ||
            (s.category == 14 &&
             (std::memcmp(part, dv.data(), 2) == 0 ||
              ((partLength == 6 || partLength == 7) && std::memcmp(part, pol.data(), 3) == 0)));
        if (!named || LacksForm(morf.get(), s, 0)) continue;
        const std::string normal = NormalForm(ws, index, r);
        if (TextIs(normal, "два") || TextIs(normal, "две") || TextIs(normal, "другой")) {
            ++numerals;
        } else if (TextIs(normal, "полтора") || TextIs(normal, "полторы")) {
            ++numerals;
            *poltora = 1;
        }
    }
    if (numerals == 0) return 0;
    bool candidates = false, plural = false;
    for (int k = 0; k < firstCount; ++k) {
        const WordReading& r = readings[k];
        if (r.exclusion != 0 || (r.category != 0 && r.category != 1)) continue;
        candidates = true;
        const int from = r.category == 0 ? 6 : 9, to = r.category == 0 ? 11 : 12;
        const int forms = morf.get()->GetFormCount(r.codes.group);
        // One existing plural form in one reading is enough to stop. Unlike LacksForm, this treats
        // an unknown ending as absent; the form count keeps f inside the group's paradigm.
        for (int f = from; f <= to && f < forms && !plural; ++f) {
            const char* ending = EndingOf(morf.get(), r, f);
            plural = ending && ending[0] != '-';
        }
    }
    // Without a usable reading of category 0 or 1 nothing is known about the plural, so the answer
    // stays 0.
    if (candidates && !plural) *noPlural = 1;
    return 0;
}

// Writes the normal form of reading number, capitalised by caseKind, followed by the source from
// the hyphen on. number and hyphen are as CheckCompoundFirstPart gives them, so its 0 for "not
// found" is refused here. On failure out holds an empty string, provided it has any room.
int32_t BuildCompoundCorrection(CVELT_Grammar* grammar, const WordDescription& word, uint16_t index,
                                const WordReading* readings, int number, int hyphen, int caseKind,
                                char* out, size_t size) {
    if (out && size > 0) out[0] = 0;
    if (!grammar || !readings || !out || size == 0 || number < 1 || number > 10 || hyphen < 1 ||
        hyphen >= 32 || hyphen > word.length || number > Count(word))
        return kGramInvalid;
    _VELT_Article article{};
    const std::string normal = NormalForm(grammar->Workspace(), index, number - 1);
    // The unpacked article is not used further; unpacking serves as a check that the reading's
    // record is valid.
    if (normal.empty() || !Unpack(readings[number - 1], normal, &article)) return kGramInvalid;
    std::string corrected = normal;
    Capitalise(&corrected, caseKind >= 0 && caseKind <= 2 ? caseKind : 0);
    const size_t rest = word.length - static_cast<size_t>(hyphen - 1);
    // For "стол" plus "-книги" this asks for 4 + 6 + 2 = 12 bytes, though 11 are written with the
    // terminator. A smaller buffer is refused, never filled with a cut word.
    if (size < corrected.size() + rest + 2) return kGramInvalid;
    corrected.append(word.source + hyphen - 1, rest);
    std::memcpy(out, corrected.c_str(), corrected.size() + 1);
    return 0;
}

} // namespace velt::gram
