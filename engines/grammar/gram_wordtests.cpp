/*
 * Answers questions about single words of the analysed sentence: their category, lemma, letter
 * case, article and part in a compound verb form. Typically a function copies the word and its
 * readings out of the workspace, narrows the readings to one part of the word by the selector, and
 * writes its verdict through a pointer while the return value carries an error code. Article
 * matching parses a text spec, rebuilds the stored word of a reading and compares the two. The
 * grammar model check first uses that matching to look to the right for the other half of a
 * compound verb, then puts its condition to the readings. The unit analysis differs in that it
 * borrows the shared sentence context and has to put it back.
 */
#include "engines/grammar/gram_wordtests.h"

#include <algorithm>
#include <cstring>

#include "engines/grammar/gram_features.h"
#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_tables.h"
#include "engines/grammar/gram_units.h"
#include "morph/article.h"
#include "morph/langobject.h"
#include "morph/morftables.h"

namespace velt::gram {
namespace {

// The readings of both parts of a hyphenated word share one array, so it needs twice the room of
// one look-up. The loops over readings stop at this bound as well as at the reading count.
constexpr int kReadingRoom = 2 * kWordLookUpReadings;
constexpr size_t kWordTextRoom = 61;

// Null stands both for a null grammar and for a context that could not be fetched, so callers need
// a single test.
GramWorkspace* WorkspaceOf(CVELT_Grammar* grammar) {
    void* out = nullptr;
    if (!grammar || grammar->GetContext(1, &out) != 0) return nullptr;
    return static_cast<GramWorkspace*>(out);
}

// The morphology component of a grammar object, released when it goes.
class MorfRef {
public:
    // On failure morf_ stays null, so users must test get(). The void pointer goes back through
    // CVELT_IUnknown first, which lets the cast to CVELT_IMorf adjust the address if the bases
    // call for it.
    explicit MorfRef(CVELT_Grammar* grammar) {
        void* out = nullptr;
        if (grammar && grammar->QueryInterface(VELT_CID_MORF, &out) == VELT_OK)
            morf_ = static_cast<CVELT_IMorf*>(static_cast<CVELT_IUnknown*>(out));
    }
    ~MorfRef() {
        if (morf_) morf_->Release();
    }
    // A copy would release the same interface a second time.
    MorfRef(const MorfRef&) = delete;
    MorfRef& operator=(const MorfRef&) = delete;
    CVELT_IMorf* get() const { return morf_; }

private:
    CVELT_IMorf* morf_ = nullptr;
};

// Decides one numbered test for one reading. The caller is expected to have passed the number
// through IsKnownTest, because an unknown number gives false here just like a test that fails.
bool Holds(const WordReading& r, int test) {
    const auto form = [&](int f) {
        for (int i = 0; i < r.formCount; ++i)
            if (r.forms[i] == f) return true;
        return false;
    };
    // True as soon as one form lies outside the set. A reading without forms gives false.
    const auto formOutside = [&](std::initializer_list<int> set) {
        for (int i = 0; i < r.formCount; ++i)
            if (std::find(set.begin(), set.end(), r.forms[i]) == set.end()) return true;
        return false;
    };
    const int16_t c = r.category;
    // Absent class numbers read as 0. That keeps class1 out of the range 502 to 507 and makes
    // class4 count as a multiple of 4.
    const int32_t class1 = r.codes.classCount >= 1 ? r.codes.classes[0] : 0;
    const int32_t class4 = r.codes.classCount >= 4 ? r.codes.classes[3] : 0;
    const bool c0 = r.comparison == 0;
    switch (test) {
    case 1:
        // Tests 1 and 5 part category 1 by the remainder of the fourth class number: 8 leaves 0
        // and can pass here if the low six flag bits are clear, while 6 leaves 2 and passes test
        // 5.
        return c == 1 && (r.flags & 0x3F) == 0 && class4 % 4 == 0;
    case 2:
        return ((c >= 4 && c <= 6) && class1 >= 502 && class1 <= 507) || (c == 1 && form(15));
    case 4:
        // The forms accepted here lie inside the sets that test 520 passes over, so a reading with
        // no other forms passes this test and fails 520.
        return c0 && ((c == 16 && (form(16) || form(17) || form(9))) ||
                      (c == 17 && (form(13) || form(14))));
    case 5:
        return c == 0 || (c == 1 && class4 % 4 != 0);
    case 7:
        return c == 14 || c == 13 || c == 15;
    case 8:
        return c == 14;
    case 9:
        return c == 13;
    case 10:
        return c == 15;
    case 11:
        return c == 1 && (r.flags & 0x3F) != 0;
    // Tests 12 and 13 share out the six bits of test 11: 0x15 takes bits 0, 2 and 4, and 0x2A
    // takes bits 1, 3 and 5. A reading with flags 0x03 passes both.
    case 12:
        return c == 1 && (r.flags & 0x15) != 0;
    case 13:
        return c == 1 && (r.flags & 0x2A) != 0;
    case 14:
        return c == 2;
    case 15:
        return c == 12 || c == 11;
    case 16:
        return c == 12;
    case 17:
        return c == 11;
    case 520:
        if (!c0) return false;
        // One form outside the set is enough: forms 7 and 18 pass through the 18, forms 7 and 8
        // fail. Category 17 works the same way below with the range 11 to 14.
        if (c == 16) return formOutside({7, 8, 9, 14, 15, 16, 17});
        if (c == 17) {
            for (int i = 0; i < r.formCount; ++i)
                if (r.forms[i] < 11 || r.forms[i] > 14) return true;
        }
        return false;
    default:
        return false; // 19 never holds
    }
}

// Must be kept in step with the cases of Holds. Numbers 3, 6 and 18 have no case there and are
// refused; 19 is accepted, so asking for it yields a plain no instead of an error.
bool IsKnownTest(int test) {
    return (test >= 1 && test <= 19 && test != 3 && test != 6 && test != 18) || test == 520;
}

// The morphology's answers for the condition table.
class MorfQueries : public ConditionQueries {
public:
    explicit MorfQueries(CVELT_IMorf* morf) : morf_(morf) {}
    // Gives -1 when there is no answer. The top bit of the flags is masked off so that a real
    // answer cannot come out negative and be taken for that.
    int32_t ArticleFlags(const WordReading& reading) override {
        _VELT_Article article;
        tagArticleInfo info = {};
        if (!morf_ || !UnpackCodeRecord(&reading.codes, &article) ||
            morf_->GetArticleInfo(&article, &info) != VELT_OK)
            return -1;
        return static_cast<int32_t>(info.flags & 0x7FFFFFFF);
    }
    // The ending row is the first class number's place within its paradigm group: the group is
    // the table the morphology reads, so a relative adjective (деревянный) has "-" there.
    int32_t HasForm17(const WordReading& reading) override {
        // Here -1 means that the question could not be put, while 0 means that the form has no
        // ending in the table or has "-" there.
        if (!morf_ || reading.codes.classCount < 1) return -1;
        const int16_t group = morf_->FindGroup(reading.codes.classes[0]);
        if (group < 0) return -1;
        const char* ending = nullptr;
        // Rows count from the first class of the group: if a group began at class 501, class 505
        // would be row 4.
        const int32_t row = reading.codes.classes[0] - morf_->GetGroupFirstClass(group);
        if (morf_->GetEnding(group, row, 17, &ending, nullptr) < 0 || !ending) return 0;
        return ending[0] != '-' ? 1 : 0;
    }

private:
    // Borrowed without a reference, so the MorfRef it came from has to outlive this object.
    CVELT_IMorf* morf_;
};

} // namespace

// The stored word of a reading's article within the word: the part text less the alternation
// and the ending of one of the reading's forms, followed by the alternation of the article's base
// form (its "*" the letters the form's own "*" stand on: сна, "*", gives the stored сон, "о*"),
// kept only when that form of the article built on it gives the part text back. The reading's
// form length is its normal form's, not its stem's.
bool ReadingStem(CVELT_IMorf* morf, const char* part, size_t partLength, const WordReading& reading,
                 PackedFormRecord* record) {
    if (!morf || partLength == 0 || partLength > 30 || reading.codes.classCount == 0) return false;
    // Forms are tried in order and the first that survives the rebuilding below wins. The record
    // is written only at that point, so a false return leaves the caller's contents as they were.
    for (int k = 0; k < reading.formCount; ++k) {
        _VELT_Article article = {};
        std::memcpy(article.word, part, partLength);
        article.wordLength = static_cast<uint8_t>(partLength);
        article.groupIndex = reading.category;
        article.classCount = std::min<uint8_t>(reading.codes.classCount, 10);
        for (int c = 0; c < article.classCount; ++c)
            article.classes[c] = reading.codes.classes[c];
        uint8_t lengths[4] = {};
        // The part is read as stem, alternation (lengths[1]) and ending (lengths[2]), and at least
        // one letter must be left for the stem. A form with a nonzero lengths[0] is passed over.
        if (morf->GetFormPartLengths(&article, reading.forms[k], lengths) != VELT_OK ||
            lengths[0] != 0 || size_t{lengths[1]} + lengths[2] >= partLength)
            continue;
        // For сна with a one-letter alternation and the ending а this is 3 - 1 - 1 = 1, which
        // leaves с as the stem.
        const size_t stem = partLength - lengths[1] - lengths[2];
        // The second class number picks the alternation row and the third the base form. Either
        // one counts as 0 when the article has fewer numbers.
        const int32_t row = article.classCount > 1 ? article.classes[1] : 0;
        const int32_t baseForm = article.classCount > 2 ? article.classes[2] : 0;
        const char* own = nullptr;
        const char* base = nullptr;
        const int32_t ownLength =
            morf->GetStemAlternation(reading.category, row, reading.forms[k], &own);
        const int32_t baseLength = morf->GetStemAlternation(reading.category, row, baseForm, &base);
        // The alternation text must agree with the length used to cut the stem, and the rebuilt
        // word must fit the record, or the copies below would run past their buffers.
        if (ownLength != lengths[1] || baseLength < 0 || !base || (ownLength > 0 && !own) ||
            stem + static_cast<size_t>(baseLength) > sizeof record->text)
            continue;
        char word[sizeof record->text] = {};
        std::memcpy(word, part, stem);
        // Moves forward only, so the first "*" of the base alternation takes the letter under the
        // form's first "*", the second takes the next, and so on. With с as the stem, "о*" first
        // adds о as it stands, then н from position 1 of сна, giving сон.
        int32_t star = 0;
        bool starsPair = true;
        for (int32_t i = 0; i < baseLength && starsPair; ++i) {
            char letter = base[i];
            if (letter == '*') {
                while (star < ownLength && own[star] != '*')
                    ++star;
                // A base alternation with more stars than the form's own has no letter to take,
                // and the form is given up.
                starsPair = star < ownLength;
                if (starsPair) letter = part[stem + static_cast<size_t>(star++)];
            }
            word[stem + static_cast<size_t>(i)] = letter;
        }
        if (!starsPair) continue;
        const size_t stored = stem + static_cast<size_t>(baseLength);
        // The part text may be longer than the stored word, so its letters are cleared before the
        // new word goes in.
        std::memset(article.word, 0, sizeof article.word);
        std::memcpy(article.word, word, stored);
        article.wordLength = static_cast<uint8_t>(stored);
        char built[64] = {};
        // The rebuilt word is still a guess up to here. It counts only if the morphology, given
        // that word and the same form, produces the part text letter for letter.
        if (morf->GetFormText(&article, reading.forms[k], built, sizeof built) != VELT_OK ||
            strnlen(built, sizeof built) != partLength || std::memcmp(built, part, partLength) != 0)
            continue;
        record->textLength = static_cast<uint8_t>(stored);
        std::memset(record->text, 0, sizeof record->text);
        std::memcpy(record->text, word, stored);
        return true;
    }
    return false;
}

// Reads a stem, a "$" and decimal numbers parted by blanks or "$": "дом$101 0 2" gives the stem
// дом and the numbers 101, 0 and 2. On failure the result may be partly filled and must not be
// used.
int32_t ParseArticleSpec(const char* text, ArticleSpec* out) {
    if (!text || !out) return kGramFailure;
    *out = ArticleSpec{};
    // Searching no further than 31 characters, and not past the end of the text, limits the stem
    // to 30 letters.
    const char* dollar = static_cast<const char*>(std::memchr(text, '$', strnlen(text, 31)));
    if (!dollar || dollar - text > 30) return kGramFailure;
    out->stemLength = static_cast<uint8_t>(dollar - text);
    std::memcpy(out->stem, text, out->stemLength);
    const char* p = dollar;
    while (*p) {
        // One separator goes per round. In a run of them the next round finds an empty number,
        // which is skipped and not stored as 0.
        if (*p == '$' || *p == ' ') ++p; // one separator
        const char* start = p;
        while (*p && *p != ' ' && *p != '$')
            ++p;
        const size_t n = static_cast<size_t>(p - start);
        if (n == 0) continue;
        // Four digits keep the value at 9999 or below, which fits the 16-bit number it is stored
        // in. A longer number or a sixteenth one fails the whole spec.
        if (n > 4 || out->count >= 15) return kGramFailure;
        int value = 0;
        for (const char* d = start; d < p; ++d) {
            if (*d < '0' || *d > '9') return kGramFailure;
            value = value * 10 + (*d - '0');
        }
        out->numbers[out->count++] = static_cast<int16_t>(value);
    }
    return 0;
}

// The stem, the count of numbers and the numbers themselves must agree. The spec is not a pattern:
// one that gives just the first numbers of a longer record does not match.
bool ArticleSpecMatches(const PackedFormRecord& record, const ArticleSpec& wanted) {
    if (record.textLength != wanted.stemLength ||
        std::memcmp(record.text, wanted.stem, wanted.stemLength) != 0)
        return false;
    // A spec such as "дом$" parses without error but has no numbers, and it is here that it fails
    // to match.
    if (wanted.count == 0 || record.classCount == 0 || wanted.numbers[0] != record.classes[0])
        return false;
    int recordCount = record.classCount;
    int specCount = wanted.count;
    // In paradigm group 1 a fourth number without its low four bits counts as none.
    if (record.group == 1) {
        // Cutting the count to 3 drops the fourth number and whatever follows it. In group 1 a
        // fourth number of 32 has its low four bits clear and is dropped, while 33 is kept and
        // compared.
        if (recordCount > 3 && (record.classes[3] & 0xF) == 0) recordCount = 3;
        if (specCount > 3 && (wanted.numbers[3] & 0xF) == 0) specCount = 3;
    }
    if (recordCount != specCount) return false;
    for (int i = 0; i < specCount; ++i)
        if (wanted.numbers[i] != record.classes[i]) return false;
    return true;
}

// The contexts are fetched before the text is looked at, so a dictionary without them is an error
// even for a null text, which otherwise counts as blank.
int32_t TextHasNonBlank(CVELT_IGrammarDic* dic, const char* text, uint16_t length, uint8_t* out) {
    if (out) *out = 0;
    GramSentenceContext* context = nullptr;
    GramWorkspace* workspace = nullptr;
    if (!dic || !GetAnalysisContexts(dic, &context, &workspace)) return kGramFailure;
    if (!out || !text) return 0;
    // A class table set in the context takes precedence over the common one.
    const uint8_t* classes = context->charClass ? context->charClass : GramCharClass;
    for (uint16_t i = 0; i < length; ++i) {
        // The cast keeps letters above 0x7F from becoming negative indexes where char is signed.
        const uint8_t kind = classes[static_cast<uint8_t>(text[i])];
        // Characters of class kCharOther count as blank here, along with spaces and line feeds.
        if (kind != kCharOther && kind != kCharSpace && kind != kCharLineFeed) {
            *out = 1;
            break;
        }
    }
    return 0;
}

// One reading that passes is enough, so an ambiguous word can answer yes to several tests that
// exclude each other within one reading.
int32_t WordHasCategory(const GramWorkspace* workspace, uint16_t index, int selector, int test,
                        uint8_t* out) {
    if (!out) return kGramInvalid;
    *out = 0;
    WordDescription word{};
    WordReading readings[kReadingRoom] = {};
    const int32_t fetched = GetSentenceWord(workspace, index, &word, readings);
    if (fetched != 0) return fetched;
    int first = 0, end = 0;
    if (!ReadingRange(word, selector, &first, &end)) return kGramFailure;
    // Checked after the word and the selector, so for a word that cannot be fetched the caller
    // gets that error and not the one for the number.
    if (!IsKnownTest(test)) return kGramCodeOutOfRange;
    for (int r = first; r < end && r < kReadingRoom; ++r) {
        if (Holds(readings[r], test)) {
            *out = 1;
            break;
        }
    }
    return 0;
}

// Goes by the readings and not by the text: a word counts as two parts when its second part has
// readings, whether or not a hyphen is found.
int32_t GetWordPartCount(const GramWorkspace* workspace, uint16_t index, uint16_t* out) {
    if (!workspace || !out) return kGramInvalid;
    WordDescription word{};
    WordReading readings[kReadingRoom] = {};
    const int32_t fetched = GetSentenceWord(workspace, index, &word, readings);
    if (fetched != 0) return fetched;
    *out = word.secondReadingCount != 0 ? 2 : 1;
    return 0;
}

int32_t WordTextEquals(const GramWorkspace* workspace, const GramSentenceContext* context,
                       const char* text, uint16_t index, int selector, uint8_t* out) {
    if (!workspace || !context || !text || !out) return kGramInvalid;
    *out = 0;
    // A place outside the sentence is an ordinary no, not an error, and so is asking for the
    // second part of a word that has one.
    if (index >= workspace->wordCount || index >= kSentenceWordLimit) return 0;
    const SentenceWord& word = workspace->words[index];
    if (selector == 2 && word.secondReadingCount == 0) return 0;
    char buffer[kWordTextRoom] = {};
    const size_t length = CopyWordText(*context, buffer, sizeof buffer, word);
    std::string_view part(buffer, length);
    if (word.secondReadingCount != 0 && (selector == 1 || selector == 2)) {
        // Splits at the first hyphen: of "a-b-c" selector 1 takes "a" and selector 2 takes "b-c".
        // Without a hyphen the whole word is compared.
        const size_t hyphen = part.find('-');
        if (hyphen != std::string_view::npos)
            part = selector == 1 ? part.substr(0, hyphen) : part.substr(hyphen + 1);
    }
    // An empty part equals nothing, not even an empty text.
    const size_t wanted = std::strlen(text);
    *out = !part.empty() && part.size() == wanted && std::memcmp(part.data(), text, wanted) == 0;
    return 0;
}

// The kind is set only when ok comes back as 1. A word that cannot be fetched or is of another
// kind returns 0 with ok at 0, so callers must look at ok and not at the return value.
int32_t GetWordCaseKind(const GramWorkspace* workspace, uint16_t index, uint8_t* kind,
                        uint8_t* ok) {
    if (!kind || !ok) return kGramInvalid;
    *ok = 0;
    WordDescription word{};
    WordReading readings[kReadingRoom] = {};
    if (GetSentenceWord(workspace, index, &word, readings) != 0 || word.kind != 1) return 0;
    *ok = 1;
    const int length = std::min<int>(word.length, kWordTextMax);
    int same = 0, hyphens = 0;
    for (int i = 0; i < length; ++i) {
        // Counts the positions that lowering left unchanged, which is how the case is judged
        // without a table of capitals.
        if (word.lowered[i] == word.source[i])
            ++same;
        else if (word.lowered[i] == '-')
            ++hyphens;
    }
    // A zero length satisfies this test too and gives kind 0.
    if (same + hyphens == length)
        *kind = 0;
    else if (same == 1 && length > 0 && word.lowered[0] != word.source[0])
        *kind = 1;
    else if (same == 0)
        *kind = 2;
    else
        *kind = 3;
    return 0;
}

// Category 2 is the preposition. A word without readings or one that cannot be fetched gives
// false, so false does not prove that the word is a preposition.
bool HasOtherThanPrepositionReading(const GramWorkspace* workspace, uint16_t index) {
    WordDescription word{};
    WordReading readings[kReadingRoom] = {};
    if (GetSentenceWord(workspace, index, &word, readings) != 0) return false;
    const int count = std::min(word.readingCount + word.secondReadingCount, kReadingRoom);
    for (int r = 0; r < count; ++r)
        if (readings[r].category != 2) return true;
    return false;
}

namespace {

// Two letters or more, all capitals of code page 866.
bool WrittenInCapitals(const WordDescription& word) {
    if (word.length < 2) return false;
    for (int i = 0; i < word.length; ++i) {
        // Taken as unsigned because the capitals А to Я lie at 0x80 to 0x9F, which a signed char
        // would hold as negative numbers. A digit or a hyphen in the word makes the answer no.
        const auto c = static_cast<uint8_t>(word.source[i]);
        if (!(c >= 0x80 && c <= 0x9F)) return false;
    }
    return true;
}

} // namespace

bool IsCapitalsOfAnotherWord(const GramWorkspace* workspace, uint16_t index) {
    WordDescription word{};
    WordReading readings[kReadingRoom] = {};
    if (GetSentenceWord(workspace, index, &word, readings) != 0 || !WrittenInCapitals(word))
        return false;
    // Any reading besides the preposition settles the matter without looking at the next word.
    if (HasOtherThanPrepositionReading(workspace, index)) return true;
    // A heading in capitals has its preposition in capitals too; one word in capitals among
    // words in lower case is an abbreviation.
    WordDescription next{};
    // The last word of the sentence has no neighbour to compare with and is not taken for an
    // abbreviation. The readings array is overwritten here, since the readings of the first word
    // are no longer needed.
    if (GetSentenceWord(workspace, static_cast<uint16_t>(index + 1), &next, readings) != 0)
        return false;
    // A next word of one letter counts as not in capitals, because WrittenInCapitals wants at
    // least two.
    return !WrittenInCapitals(next);
}

// Looks for the name among the "QF " strings of the additional information, where a reading's
// block is a row of zero-terminated strings in the workspace pool. The comparison is exact,
// including letter case.
int32_t WordHasLemma(const GramWorkspace* workspace, uint16_t index, int selector, const char* name,
                     uint8_t* out) {
    if (!out) return kGramInvalid;
    *out = 0;
    if (!name || !*name) return kGramFailure;
    WordDescription word{};
    WordReading readings[kReadingRoom] = {};
    const int32_t fetched = GetSentenceWord(workspace, index, &word, readings);
    if (fetched != 0) return fetched;
    int first = 0, end = 0;
    if (!ReadingRange(word, selector, &first, &end)) return kGramFailure;
    const size_t nameLength = std::strlen(name);
    const char* pool = workspace->addInfoText;
    for (int r = first; r < end && r < kReadingRoom; ++r) {
        const int32_t offset = readings[r].addInfoOffset;
        const int32_t length = readings[r].addInfoLength;
        // A reading without a block, or whose block does not lie wholly inside the pool, is
        // skipped and the remaining readings are still tried.
        if (length <= 0 || !pool || offset < 0 ||
            static_cast<size_t>(offset) + static_cast<size_t>(length) > workspace->addInfoSize)
            continue;
        const char* info = pool + offset;
        int32_t position = 0;
        while (position < length) {
            // The next string tagged "QF ".
            const char* s = info + position;
            const size_t room = static_cast<size_t>(length - position);
            // Bounded by what is left of the block, so a last string without its closing zero is
            // not read beyond it.
            const size_t n = strnlen(s, room);
            if (n < 3 || std::memcmp(s, "QF ", 3) != 0) {
                position += static_cast<int32_t>(n) + 1;
                continue;
            }
            const size_t tag = n - 3;
            // A tag with no name after it ends the search with an error, even if a later string or
            // reading would have matched.
            if (tag == 0) return kGramFailure;
            if (tag == nameLength && std::memcmp(s + 3, name, tag) == 0) {
                *out = 1;
                return 0;
            }
            // The step covers the three characters of the tag, the name and the closing zero: "QF
            // abc" has a name of 3 and moves on by 7.
            position += static_cast<int32_t>(tag) + 4;
        }
    }
    return 0;
}

// The result is 0 when the word is not listed, 1 when it is, and 2 when in addition some line of
// the list begins the text after it. A missing list is an error, a null word a plain 0.
int32_t FindInAbbreviationList(const GramWorkspace* workspace, const char* word, size_t length,
                               const char* next, size_t nextLength, uint8_t* out) {
    if (!out) return kGramInvalid;
    *out = 0;
    if (!workspace || !workspace->abbreviations || workspace->abbreviationSize < 2)
        return kGramInvalid;
    const char* block = workspace->abbreviations.get();
    const size_t size = workspace->abbreviationSize;
    // Calls fn(line, length) for each line until the closing carriage returns; fn true stops.
    const auto walk = [&](auto&& fn) {
        size_t pos = 0;
        // The list ends at two carriage returns in a row; a single one belongs to its line. Lines
        // are parted by zero bytes, and a list without the closing pair stops at the end of the
        // block.
        while (pos + 1 < size && !(block[pos] == '\r' && block[pos + 1] == '\r')) {
            if (block[pos] == '\0') {
                ++pos;
                continue;
            }
            size_t n = 0;
            while (pos + n < size && block[pos + n] != '\0' &&
                   !(block[pos + n] == '\r' && pos + n + 1 < size && block[pos + n + 1] == '\r'))
                ++n;
            if (fn(block + pos, n)) return;
            // Leaves the position on the zero or on the closing pair, and the next round skips the
            // one or stops at the other.
            pos += n;
        }
    };
    if (!word) return 0;
    walk([&](const char* line, size_t n) {
        // The word must equal a whole line.
        if (n == length && std::memcmp(line, word, n) == 0) {
            *out = 1;
            return true;
        }
        return false;
    });
    if (*out == 1 && next) {
        walk([&](const char* line, size_t n) {
            // Here the line need only be the beginning of the following text: a line of 2 letters
            // is compared with the first 2 of a next text of 5. The walk starts again from the
            // top, so the order of the two lines does not matter.
            if (n <= nextLength && std::memcmp(line, next, n) == 0) {
                *out = 2;
                return true;
            }
            return false;
        });
    }
    return 0;
}

// Runs the unit reader over a foreign text by lending it the sentence context for one call. The
// reader's result goes to unitClass, and the return value speaks only of the arguments and the
// contexts.
int32_t AnalyseTextAsUnit(CVELT_IGrammarDic* dic, const char* text, int16_t* unitClass) {
    GramSentenceContext* context = nullptr;
    GramWorkspace* workspace = nullptr;
    if (!dic || !GetAnalysisContexts(dic, &context, &workspace) || !text || !unitClass)
        return kGramFailure;
    // These five fields belong to the sentence being analysed and are kept for restoring after the
    // call.
    const int32_t mode = context->analysisMode;
    WordLookUpBuffer* lookUp = context->lookUp;
    char* working = context->text;
    const uint16_t sentenceStart = context->sentenceStart;
    const uint16_t length = context->textLength;
    // The unit reader reads a writable working text.
    char copy[kGramChunkSize + 1] = {};
    // Longer text is cut at kGramChunkSize. The extra byte of the zeroed copy keeps it terminated.
    const size_t n = strnlen(text, kGramChunkSize);
    std::memcpy(copy, text, n);
    context->analysisMode = 17;
    context->lookUp = nullptr;
    context->text = copy;
    context->sentenceStart = 0;
    context->textLength = static_cast<uint16_t>(n);
    context->unitStart = 0;
    context->lookUpMode = 0;
    *unitClass = ReadNextSyntacticUnit(dic);
    // The context points into the local copy until this is undone, so a return added between the
    // switch and this point would leave it with a dangling text. unitStart and lookUpMode are not
    // saved: callers find them at 0.
    context->analysisMode = mode;
    context->lookUp = lookUp;
    context->text = working;
    context->sentenceStart = sentenceStart;
    context->textLength = length;
    context->unitStart = 0;
    context->lookUpMode = 0;
    return 0;
}

// Takes its own reference to the grammar. The wanted text and the result pointer are merely
// borrowed and must stay valid until Run has finished.
CServiceCheckArticle::CServiceCheckArticle(CVELT_Grammar* grammar, const char* wanted,
                                           uint16_t index, int selector, uint8_t* out)
    : grammar_(grammar), wanted_(wanted), index_(index), selector_(selector), out_(out) {
    if (grammar_) grammar_->AddRef();
}

CServiceCheckArticle::~CServiceCheckArticle() {
    if (grammar_) grammar_->Release();
}

// A yes needs one reading in the selected part whose article fits the spec. A word beyond the
// sentence or a part without readings is a no, while an unreadable spec is an error.
int32_t CServiceCheckArticle::Run() {
    if (!out_) return kGramInvalid;
    *out_ = 0;
    const GramWorkspace* workspace = WorkspaceOf(grammar_);
    if (!workspace) return kGramInvalid;
    if (index_ >= workspace->wordCount) return 0;
    WordDescription word{};
    WordReading readings[kReadingRoom] = {};
    const int32_t fetched = GetSentenceWord(workspace, index_, &word, readings);
    if (fetched != 0) return fetched;
    int first = 0, end = 0;
    if (!ReadingRange(word, selector_, &first, &end)) return kGramFailure;
    if (first >= end) return 0;
    ArticleSpec parsed;
    if (ParseArticleSpec(wanted_, &parsed) != 0) return kGramFailure;
    MorfRef morf(grammar_);
    for (int r = first; r < end && r < kReadingRoom; ++r) {
        const WordReading& reading = readings[r];
        PackedFormRecord record = {};
        const int textLength = reading.codes.formLength;
        // A longer text leaves the record without class numbers, and ArticleSpecMatches turns such
        // a record down.
        if (textLength <= 30) {
            record.group = reading.category;
            record.textLength = static_cast<uint8_t>(textLength);
            // The offset and the count are both cut to the word buffer, so the copy cannot read
            // past it.
            const size_t from = std::min<size_t>(reading.codes.partOffset, sizeof word.lowered);
            const size_t n = std::min<size_t>(textLength, sizeof word.lowered - from);
            std::memcpy(record.text, word.lowered + from, n);
            record.classCount = std::min<uint8_t>(reading.codes.classCount, 10);
            for (int k = 0; k < record.classCount; ++k)
                record.classes[k] = reading.codes.classes[k];
            // The result may be ignored: if no stored word is found, the record keeps the letters
            // copied above and is compared with those.
            const size_t partLength = strnlen(word.lowered + from, sizeof word.lowered - from);
            (void)ReadingStem(morf.get(), word.lowered + from, partLength, reading, &record);
        }
        _VELT_Article article;
        _VELT_Article base;
        if (morf.get() && UnpackFormRecord(&record, &article) &&
            morf.get()->ToBaseArticle(&article, &base) == VELT_OK) {
            // Brings the record to the base article, which is what the spec is compared with. The
            // third number goes along because it names the base form; the others stay the
            // reading's own. If the base cannot be had, the record is compared as it stands.
            record.textLength = static_cast<uint8_t>(std::min<int>(base.wordLength, 30));
            std::memcpy(record.text, base.word, record.textLength);
            if (record.classCount >= 3 && base.classCount >= 3) record.classes[2] = base.classes[2];
        }
        if (ArticleSpecMatches(record, parsed)) {
            *out_ = 1;
            return 0;
        }
    }
    return 0;
}

int32_t MatchWordArticle(CVELT_Grammar* grammar, const char* wanted, uint16_t index, int selector,
                         uint8_t* out) {
    return CServiceCheckArticle(grammar, wanted, index, selector, out).Run();
}

// Walks right from the word to the other half of a compound verb form: mode 1 wants a category 16
// reading with form 0, mode 2 the auxiliary of kAuxiliarySpec. Finding nothing is no error and
// returns 0 with found at 0. From word 3, over a passable word 4 to a partner at 5, the distance
// is 2.
int32_t FindNextHeadWord(CVELT_Grammar* grammar, uint16_t index, int selector, int16_t* distance,
                         uint16_t searchEnd, uint8_t* found, int mode) {
    if (!grammar || !distance || !found) return kGramFailure;
    *found = 0;
    *distance = 0;
    const GramWorkspace* workspace = WorkspaceOf(grammar);
    if (!workspace) return kGramInvalid;
    CVELT_IGrammarDic* dic = static_cast<CVELT_GrammarDic*>(grammar);
    // False with a zero code means that something other than blanks stands in the gap, false with
    // another code that the text could not be had. Callers return the code as it is, which serves
    // both cases.
    const auto gapIsClear = [&](uint16_t i, int32_t* code) {
        const char* gap = nullptr;
        uint16_t length = 0;
        *code = GetTextAfterWord(dic, i, &gap, &length);
        if (*code != 0) return false;
        uint8_t nonBlank = 0;
        *code = TextHasNonBlank(dic, gap, length, &nonBlank);
        return *code == 0 && !nonBlank;
    };
    int32_t code = 0;
    if (!gapIsClear(index, &code)) return code;
    // The end is exclusive and never beyond the sentence, whatever the caller asks for.
    const uint16_t end = std::min<uint16_t>(searchEnd, workspace->wordCount);
    for (uint16_t i = static_cast<uint16_t>(index + 1); i < end; ++i) {
        WordDescription word{};
        WordReading readings[kReadingRoom] = {};
        code = GetSentenceWord(workspace, i, &word, readings);
        if (code != 0) return code;
        const int count = std::min(word.readingCount + word.secondReadingCount, kReadingRoom);
        bool partner = false;
        bool passable = false;
        bool auxiliaryReading = false;
        for (int r = 0; r < count; ++r) {
            const WordReading& reading = readings[r];
            if (mode == 1 && reading.category == 16 &&
                std::find(reading.forms, reading.forms + reading.formCount, 0) !=
                    reading.forms + reading.formCount)
                partner = true;
            if (reading.category == 17) auxiliaryReading = true;
            if (reading.category >= 3 && reading.category <= 10) passable = true;
        }
        // The article comparison fetches and rebuilds the word again, so it is made only for words
        // with a category 17 reading.
        if (mode == 2 && auxiliaryReading) {
            uint8_t matches = 0;
            code = MatchWordArticle(grammar, kAuxiliarySpec, i, selector, &matches);
            if (code != 0) return code;
            partner = matches != 0;
        }
        // Tested before passability, so a word that could be either ends the search as the
        // partner.
        if (partner) {
            *found = 1;
            *distance = static_cast<int16_t>(i - index);
            return 0;
        }
        // One reading of category 3 to 10 lets the search go on past the word. Anything else
        // between the halves ends it without a find.
        if (!passable) return 0;
        if (!gapIsClear(i, &code)) return code;
    }
    return 0;
}

// Unlike CServiceCheckArticle it takes no reference, so the caller must keep the grammar alive
// through Run. The filter works both ways: it is read when filterFlag is not 0 and may be written
// when it is 0.
CServiceCheckGrMod::CServiceCheckGrMod(CVELT_Grammar* grammar, uint16_t index, int selector,
                                       int16_t* distance, uint16_t searchEnd, uint16_t code,
                                       uint16_t* filter, uint8_t filterFlag, uint8_t* out)
    : grammar_(grammar), index_(index), selector_(selector), distance_(distance),
      searchEnd_(searchEnd), code_(code), filter_(filter), filterFlag_(filterFlag), out_(out) {}

// Works in two passes over the readings: the first looks for the other half of a compound form,
// the second puts the condition to the readings with what the first has found.
int32_t CServiceCheckGrMod::Run() {
    const GramWorkspace* workspace = WorkspaceOf(grammar_);
    MorfRef morf(grammar_);
    if (!workspace || !morf.get() || !out_ || !distance_ || !filter_) return kGramInvalid;
    *out_ = 0;
    *distance_ = 0;
    WordDescription word{};
    WordReading readings[kReadingRoom] = {};
    int32_t code = GetSentenceWord(workspace, index_, &word, readings);
    if (code != 0) return code;
    int first = 0, end = 0;
    if (!ReadingRange(word, selector_, &first, &end)) return kGramFailure;
    // With a zero flag each reading takes part, otherwise just those of the category given in the
    // filter.
    const auto takesPart = [&](const WordReading& r) {
        return filterFlag_ == 0 || r.category == static_cast<int16_t>(*filter_);
    };
    // The search for a compound verb form around the word.
    ConstructionState construction;
    // The answer concerns the word and not one reading, so it is worked out once even if several
    // readings are of category 17.
    bool auxiliaryChecked = false;
    bool isAuxiliary = false;
    for (int r = first; r < end && r < kReadingRoom; ++r) {
        const WordReading& reading = readings[r];
        if (!takesPart(reading)) continue;
        uint8_t found = 0;
        int16_t distance = 0;
        if (reading.category == 16) {
            for (int f = 0; f < reading.formCount; ++f) {
                if (reading.forms[f] != 0) continue;
                // Side 2 says that this word is the category 16 half and the auxiliary is sought
                // to its right; side 1 below is the reverse.
                construction.side = 2;
                code =
                    FindNextHeadWord(grammar_, index_, selector_, &distance, searchEnd_, &found, 2);
                if (code != 0) return code;
                *distance_ = distance;
                construction.found = construction.found || found;
            }
        } else if (reading.category == 17) {
            if (!auxiliaryChecked) {
                uint8_t matches = 0;
                code = MatchWordArticle(grammar_, kAuxiliarySpec, index_, selector_, &matches);
                if (code != 0) return code;
                auxiliaryChecked = true;
                isAuxiliary = matches != 0;
            }
            // Another word of category 17 forms no compound, and no search is made for it.
            if (!isAuxiliary) continue;
            construction.side = 1;
            code = FindNextHeadWord(grammar_, index_, selector_, &distance, searchEnd_, &found, 1);
            if (code != 0) return code;
            *distance_ = distance;
            construction.found = construction.found || found;
        }
    }
    // A person of a compound form is the auxiliary's.
    if ((code_ == 573 || code_ == 574 || code_ == 575) && construction.found &&
        construction.side == 2) {
        // Overwrites the word and its readings with the auxiliary's: from word 3 with a distance
        // of 2, word 5 is read. The range must then be worked out anew, because first and end
        // still belong to the old word.
        code =
            GetSentenceWord(workspace, static_cast<uint16_t>(index_ + *distance_), &word, readings);
        if (code != 0) return code;
        if (!ReadingRange(word, selector_, &first, &end)) return kGramFailure;
    }
    MorfQueries queries(morf.get());
    for (int r = first; r < end && r < kReadingRoom; ++r) {
        const WordReading& reading = readings[r];
        if (!takesPart(reading)) continue;
        // The first reading that meets the condition decides, and with it the category reported in
        // the filter.
        if (!ReadingMeetsCondition(code_, reading, construction, &queries)) continue;
        *out_ = 1;
        if (filterFlag_ == 0) {
            // With a partner at a distance, an auxiliary of category 17 is reported as 16, so the
            // caller gets the category of the other half of the compound. Without a match the
            // filter keeps its old value.
            const int16_t category =
                *distance_ != 0 && reading.category == 17 ? 16 : reading.category;
            *filter_ = static_cast<uint16_t>(category);
        }
        break;
    }
    return 0;
}

int32_t RunGrammarModelCheck(CVELT_Grammar* grammar, uint16_t index, int selector,
                             int16_t* distance, uint16_t searchEnd, uint16_t code, uint16_t* filter,
                             uint8_t filterFlag, uint8_t* out) {
    return CServiceCheckGrMod(grammar, index, selector, distance, searchEnd, code, filter,
                              filterFlag, out)
        .Run();
}

// Puts the condition to one reading chosen by its place, with an empty construction: no search for
// a compound form is made, so conditions that depend on one see none.
int32_t RunReadingCondition(CVELT_Grammar* grammar, uint16_t index, int reading, uint16_t code,
                            uint8_t* out) {
    const GramWorkspace* workspace = WorkspaceOf(grammar);
    MorfRef morf(grammar);
    if (!workspace || !morf.get() || !out) return kGramInvalid;
    *out = 0;
    WordDescription word{};
    WordReading readings[kReadingRoom] = {};
    const int32_t code1 = GetSentenceWord(workspace, index, &word, readings);
    if (code1 != 0) return code1;
    // The place counts over both parts of the word: with 3 readings in the first part and 2 in the
    // second, 0 to 4 are accepted.
    if (reading < 0 || reading >= word.readingCount + word.secondReadingCount ||
        reading >= kReadingRoom)
        return kGramFailure;
    MorfQueries queries(morf.get());
    *out = ReadingMeetsCondition(code, readings[reading], ConstructionState{}, &queries) ? 1 : 0;
    return 0;
}

} // namespace velt::gram
