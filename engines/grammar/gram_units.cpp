/*
 * Decides what kind of unit the next written word is by looking it up in the dictionary, whole
 * first, then by prefix or by hyphenated part. ReadNextSyntacticUnit drives this: ReadWordUnit
 * supplies the word, LookUpWordText tries its spellings, and LookUpWordForms sifts the
 * dictionary's readings by class, form and capitals and stores those that pass. Results travel up
 * as a byte whose bit 0x80 means known and whose other values give the refusal, until
 * UnitClassOfLookUp or the caller makes a unit class of it. The levels also speak through the
 * shared GramSentenceContext: look-up mode, capitals, hyphen position and part index are set
 * before a look-up and put back after it, so the order of those steps matters.
 */
#include "engines/grammar/gram_units.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "engines/grammar/gram_features.h"
#include "engines/grammar/gram_sentence.h"
#include "morph/analysis.h"
#include "morph/lang/addinfo.h"
#include "morph/lang/morfrus.h"
#include "morph/lang/vocrus.h"
#include "morph/morftables.h"
#include "store/vocabulary.h"

namespace velt::gram {
namespace {

// Stands for a hyphen in the lowered word text. The byte is the capital Ч of code page 866, which
// Cyrillic text in lower case cannot contain, so the two do not collide there.
constexpr uint8_t kHyphenMark = 0x97;
// Room for the readings of one dictionary request; the sifting loop stops at this count whatever
// number the result reports.
constexpr size_t kUnitLookUpItems = 20;
// The case bits of a reading's flags: 1 << the case kind of its dictionary form (no capital,
// capital initial, capitals throughout, mixed), set when the written word's case differs.
constexpr uint32_t kCaseKindFlags = 0x0F;
// The capitalisation verdict of a reading that wants a capital initial, written without one.
constexpr uint8_t kProperNameRefusal = 1u << 1;

// The particles after a hyphen, by group: "нибудь", "либо"; "ка", "тка", "тко"; "то", "де", "с";
// "таки" (code page 866).
const char* const kParticles[] = {"\xAD\xA8\xA1\xE3\xA4\xEC",
                                  "\xAB\xA8\xA1\xAE",
                                  "\xAA\xA0",
                                  "\xE2\xAA\xA0",
                                  "\xE2\xAA\xAE",
                                  "\xE2\xAE",
                                  "\xA4\xA5",
                                  "\xE1",
                                  "\xE2\xA0\xAA\xA8"};

bool InRange(int c, int low, int high) {
    return c >= low && c <= high;
}

// The paradigm group of the reading's first class number, as the dictionary in use lays them.
int16_t GroupOf(CVELT_IMorf* morf, const tagAnalysisItem& item) {
    // An article without class numbers, or one whose class the morphology cannot place, falls back
    // to the group index stored in it.
    if (item.article.classCount < 1) return item.article.groupIndex;
    if (morf) {
        const int16_t group = morf->FindGroup(item.article.classes[0]);
        if (group >= 0) return group;
    }
    return item.article.groupIndex;
}

// The paradigm of the class has the form when its ending there is not "-" (the morphology reads
// an ending by the group and the class's row in it).
bool HasForm(CVELT_IMorf* morf, int16_t classNumber, int form) {
    if (!morf) return false;
    const int16_t group = morf->FindGroup(classNumber);
    if (group < 0) return false;
    const char* ending = nullptr;
    // The row counts from the group's first class: class 523 in a group that starts at 520 is row
    // 3.
    const int32_t row = classNumber - morf->GetGroupFirstClass(group);
    const int32_t length = morf->GetEnding(group, row, form, &ending, nullptr);
    // An empty ending is a real form, so "-" is looked for only when there is at least one
    // character; a negative length or a null ending means there is no such form.
    return length >= 0 && ending && !(length > 0 && ending[0] == '-');
}

// The marks the Russian morphology gives a form its rules read (the item's feature mask): the
// rule itself, the reflexive suffix, the folk short forms in "у" and "е", the joint imperative.
uint32_t RuleMarks(const tagAnalysisItem& item) {
    return item.readingBits & (VELT_RUS_MATCH_RULE | VELT_RUS_REFLEXIVE | VELT_RUS_FOLK_U |
                               VELT_RUS_FOLK_E | VELT_RUS_JOINT_IMPERATIVE);
}

// Copies at most size - 1 bytes and terminates the result. The size must be at least 1, because
// size - 1 becomes an unsigned length.
void CopyCut(char* out, int32_t size, const char* text) {
    const size_t n = strnlen(text, static_cast<size_t>(size - 1));
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// The article's normal form: its first form that exists, composed on its own (the morphology's
// whole form list would cost an allocation per form, and this runs for every stored reading).
tagVELTErrorCode NormalFormOf(CVELT_IMorf* morf, const _VELT_Article& source, char* out,
                              int32_t size) {
    // Emptied first, so that a failure leaves an empty string rather than old bytes.
    out[0] = '\0';
    char first[kReadingFormText] = {};
    bool haveFirst = false;
    for (int32_t form = 0; form < 256; ++form) {
        // GetFormText takes the article through a non-const pointer, so each form starts from a
        // fresh copy of the source.
        _VELT_Article article = source;
        char text[kReadingFormText];
        // The first form number that is refused ends the walk; 256 is a ceiling, not the expected
        // number of forms.
        if (morf->GetFormText(&article, form, text, sizeof text) != VELT_OK) break;
        if (text[0] != '-') {
            CopyCut(out, size, text);
            return VELT_OK;
        }
        // Remembers form 0's text in case every form reads "-": the result is then that text and
        // not an error. The error is left for an article of which not even the first form can be
        // composed.
        if (!haveFirst) {
            std::memcpy(first, text, sizeof first);
            haveFirst = true;
        }
    }
    if (!haveFirst) return VELT_E_NOT_AVAILABLE;
    CopyCut(out, size, first);
    return VELT_OK;
}

// The caller owns the reference it gets and must release it, which MorfRef does. The pointer
// passes through CVELT_IUnknown so that the cast down to the derived interface can adjust the
// address if it has to.
CVELT_IMorf* QueryMorf(CVELT_IGrammarDic* dic) {
    void* out = nullptr;
    if (dic->QueryInterface(VELT_CID_MORF, &out) != VELT_OK) return nullptr;
    return static_cast<CVELT_IMorf*>(static_cast<CVELT_IUnknown*>(out));
}

// Holds one reference to the morphology for the length of a scope. The pointer is null when the
// dictionary does not offer the interface, so users test it; copying is forbidden because two
// owners would release the same reference twice.
struct MorfRef {
    CVELT_IMorf* morf;
    explicit MorfRef(CVELT_IGrammarDic* dic) : morf(QueryMorf(dic)) {}
    ~MorfRef() {
        if (morf) morf->Release();
    }
    MorfRef(const MorfRef&) = delete;
    MorfRef& operator=(const MorfRef&) = delete;
};

// The dictionary's additional information, asked only when dic is given.
struct AddInfoRef {
    // Stays null when no dictionary is given or the query fails; HasAdditionalInfoRecord takes a
    // null here as "no record".
    CVELT_IAddInfo* info = nullptr;
    explicit AddInfoRef(CVELT_IGrammarDic* dic) {
        void* out = nullptr;
        if (dic && dic->QueryInterface(VELT_CID_ADDINFO, &out) == VELT_OK && out)
            info = static_cast<CVELT_IAddInfo*>(static_cast<CVELT_IUnknown*>(out));
    }
    ~AddInfoRef() {
        if (info) info->Release();
    }
    AddInfoRef(const AddInfoRef&) = delete;
    AddInfoRef& operator=(const AddInfoRef&) = delete;
};

// Letters count from 0 without hyphens, eight to a byte from the lowest bit: letter 10 is bit 2 of
// byte 1. The mask covers 32 letters, and a letter beyond them reads as lower case.
bool UpperAt(const GramSentenceContext& context, size_t letter) {
    if (letter >= 32) return false;
    return (context.upperMask[letter / 8] >> (letter % 8) & 1u) != 0;
}

} // namespace

// Fills the context's capital mask and capital kind while it copies. With a null destination only
// these two are recomputed, which Recapitalise relies on; otherwise the destination needs length +
// 1 bytes. A hyphen takes a byte of the copy but no letter number, while any other byte, a digit
// too, counts as a letter.
void CopyWordLowered(GramSentenceContext* context, char* destination, const char* source,
                     size_t length) {
    std::memset(context->upperMask, 0, sizeof context->upperMask);
    size_t letters = 0;
    size_t upper = 0;
    bool firstUpper = false;
    for (size_t i = 0; i < length; ++i) {
        uint8_t c = static_cast<uint8_t>(source[i]);
        if (c == '-') { // raw text: 0x97 here is the capital Ч, not the mark
            if (destination) destination[i] = static_cast<char>(kHyphenMark);
            continue;
        }
        const bool isUpper = IsUpperCyrillic(c) || (c >= 'A' && c <= 'Z');
        if (isUpper) {
            if (letters < 32)
                context->upperMask[letters / 8] |= static_cast<uint8_t>(1u << (letters % 8));
            ++upper;
            if (letters == 0) firstUpper = true;
        }
        // Latin capitals are counted as capitals above but stay as written in the copy; only
        // Cyrillic ones are lowered.
        if (IsUpperCyrillic(c)) c = ToLowerCyrillic(c);
        if (destination) destination[i] = static_cast<char>(c);
        ++letters;
    }
    if (destination) destination[length] = 0;
    // Kind 0 has no capital, 1 a capital initial alone, 2 capitals throughout and 3 any other
    // mixture. Capitals throughout need two letters, so the single letter "Я" has upper = 1 and
    // letters = 1 and falls to kind 1; "МГУ" is kind 2 and "МосКва" kind 3.
    if (upper == 0)
        context->capitalKind = 0;
    else if (upper == letters && letters >= 2)
        context->capitalKind = 2;
    else if (upper == 1 && firstUpper)
        context->capitalKind = 1;
    else
        context->capitalKind = 3;
}

// The row is how the word is written, the column what the reading demands. "Москва" (kind 1) meets
// requirement 1 while "москва" (kind 0) does not, and a word in capitals throughout meets all
// four. A mixed word is refused for requirements 0 and 1 and needs a letter by letter test for 2
// and 3.
CapitalTest CapitalisationCell(uint8_t capitalKind, uint8_t requirement) {
    static const CapitalTest kTable[4][4] = {
        {CapitalTest::kAccept, CapitalTest::kReject, CapitalTest::kReject, CapitalTest::kReject},
        {CapitalTest::kAccept, CapitalTest::kAccept, CapitalTest::kReject, CapitalTest::kReject},
        {CapitalTest::kAccept, CapitalTest::kAccept, CapitalTest::kAccept, CapitalTest::kAccept},
        {CapitalTest::kReject, CapitalTest::kReject, CapitalTest::kLetterTest,
         CapitalTest::kMaskTest},
    };
    // Either index outside 0 to 3 refuses the reading instead of reading past the table.
    if (capitalKind > 3 || requirement > 3) return CapitalTest::kReject;
    return kTable[capitalKind][requirement];
}

// The demand is packed into a class number behind the first one, at a place that depends on the
// group. It is 0 when the article carries too few class numbers or belongs to another group. The
// mask is nonzero only for requirement 3 of group 0.
uint8_t CapitalisationRequirement(const tagAnalysisItem& item, uint32_t* mask) {
    const _VELT_Article& a = item.article;
    *mask = 0;
    if (a.groupIndex == 0 && a.classCount >= 5) {
        // Bits 3 and 4 hold the demand: a value of 0x18 gives 3, and 0x08 gives 1.
        const uint8_t requirement = static_cast<uint8_t>(a.classes[4] >> 3 & 3);
        // Two 16-bit class numbers form the 32-bit letter mask, the low half first. Both pass
        // through uint16_t because a negative int16_t would otherwise extend its sign over the
        // other half.
        if (requirement == 3 && a.classCount >= 7)
            *mask = static_cast<uint16_t>(a.classes[5]) |
                    static_cast<uint32_t>(static_cast<uint16_t>(a.classes[6])) << 16;
        return requirement;
    }
    if (a.groupIndex == 1 && a.classCount >= 4 && (a.classes[3] & 0x0D) != 0)
        return static_cast<uint8_t>(a.classes[3] >> 2 & 3);
    if (a.groupIndex == kAbbreviationGroup && a.classCount >= 2)
        return static_cast<uint8_t>(a.classes[1] & 3);
    return 0;
}

// Returns 128 for a reading that fits, else the single bit 1 << requirement, so that the caller
// can OR the refusals of several readings into one byte. A refused requirement 1 gives 2, which is
// kProperNameRefusal.
uint8_t CheckReadingCapitalisation(const GramSentenceContext& context, const tagAnalysisItem& item,
                                   size_t itemLength, size_t formLength) {
    uint32_t mask = 0;
    const uint8_t requirement = CapitalisationRequirement(item, &mask);
    const CapitalTest test = CapitalisationCell(context.capitalKind, requirement);
    // The last character of an abbreviation's normal form is left out of the letter tests.
    if (item.article.groupIndex == kAbbreviationGroup && formLength > 0) --formLength;
    bool accepted = false;
    switch (test) {
    case CapitalTest::kAccept:
        accepted = true;
        break;
    case CapitalTest::kReject:
        break;
    case CapitalTest::kLetterTest:
        // The letters the item's text covers must be capitals and the rest of the normal form
        // lower case: with itemLength 3 and formLength 5, letters 0 to 2 are capitals and 3 and 4
        // are not.
        accepted = true;
        for (size_t i = 0; i < formLength && accepted; ++i)
            accepted = UpperAt(context, i) == (i < itemLength);
        break;
    case CapitalTest::kMaskTest:
        // The first letter fails only when the mask wants a capital and none is written; a capital
        // there that the mask does not ask for is accepted. From the second letter on the writing
        // must equal the mask: with mask binary 101 "АбВ" passes and "абВ" does not.
        accepted = !((mask & 1u) && !UpperAt(context, 0));
        for (size_t i = 1; i < formLength && accepted; ++i) {
            const bool want = i < itemLength && (mask >> i & 1u);
            accepted = UpperAt(context, i) == want;
        }
        break;
    }
    return accepted ? 128 : static_cast<uint8_t>(1u << requirement);
}

// The low four bits of the mode choose the rule, and the bits 0x40 and 0x80 narrow its result
// further. The caller computes hasForm17 for mode 7 and for bit 0x80 and passes false otherwise,
// so a new rule that reads it must extend that condition too.
bool PassesClassFilter(uint8_t lookUpMode, bool afterLatin, const int16_t* classes, int classCount,
                       int16_t group, bool hasForm17) {
    if (classCount < 1) return false;
    const int c = classes[0];
    const int second = classCount >= 2 ? classes[1] : -1;
    const auto inGroups = [&](int from, int to) { return group >= from && group <= to; };
    const bool belowGroup2 = inGroups(0, 1);
    const bool toGroup17 = inGroups(0, 17);
    // After a Latin prefix the mode plays no part at all: the group alone decides.
    if (afterLatin) return inGroups(0, 1) || inGroups(16, 17);
    bool pass = true;
    switch (lookUpMode & 0x0F) {
    case 0:
        // Class 518 is refused for a word in the plain mode but admitted for the parts of a
        // hyphenated word in modes 5 and 6.
        pass = c != 518;
        break;
    case 1:
        pass = ((c == 521 || c == 522) && second == 0) || (c == 525 && second == 2) ||
               (c == 540 && (second == 15 || second == 16));
        break;
    case 2:
        pass = inGroups(16, 17);
        break;
    case 3:
        pass = belowGroup2 || InRange(c, 502, 511) || c == 514 || c == 516 || c == 517 ||
               (c >= 519 && toGroup17);
        break;
    case 4:
        pass = InRange(c, 502, 511) || (c >= 600 && toGroup17);
        break;
    case 5:
    case 6:
        pass = belowGroup2 || c == 500 || c == 508 || c == 510 || c == 512 || c == 516 ||
               c == 518 || InRange(c, 520, 547) || InRange(c, 550, 573) || (c >= 580 && toGroup17);
        break;
    case 7:
        pass = inGroups(1, 1) && hasForm17;
        break;
    default:
        pass = false;
        break;
    }
    // The rest of a word after "пол" must pass the mode's own rule first and then this one, so the
    // bit can only take readings away.
    if (pass && (lookUpMode & 0x40))
        pass = c <= 199 || (inGroups(1, 1) && classCount >= 4 && (classes[3] & 1) != 0);
    // The rest after "по" must be of group 1 and have form 17, the single form FormSetOf leaves
    // for this bit.
    if (pass && (lookUpMode & 0x80)) pass = inGroups(1, 1) && hasForm17;
    return pass;
}

// The known bit is tested first because a known word may still carry refusal bits of other
// readings: 0x82 is class 1. Without it 0 (nothing found) gives 2, the refusals 1 to 6 give 3 to
// 8, and 7 to 15 give 9. So a lone proper name refusal, 2, becomes class 4. The values 16 and 17
// are the hyphen verdicts of LookUpWordText.
int16_t UnitClassOfLookUp(uint8_t lookUp) {
    if (lookUp & 0x80) return 1;
    if (lookUp < 7) return static_cast<int16_t>(lookUp + 2);
    if (lookUp < 16) return 9;
    if (lookUp == 16) return 13;
    if (lookUp == 17) return 14;
    return 9;
}

// A capital in the wrong place matters only for a word otherwise known, and the solid spelling
// only for one that is not, so at most one of the two changes the class.
int16_t CombineUnitClass(int16_t unitClass, bool capitalInside, bool particleSolid) {
    if (unitClass == 1 && capitalInside) return 9;
    if (unitClass != 1 && particleSolid) return 15;
    return unitClass;
}

// Both bounds are inclusive and a single code stands as a pair of equal bounds: 626 is inside
// {625, 630}, while 631 is in no pair. Every pair is tried, so the table's order is free.
bool IsModelCodeMarked(int32_t c) {
    static const int16_t kRanges[][2] = {
        {600, 600}, {603, 603}, {606, 606}, {609, 610}, {619, 619}, {625, 630}, {658, 669},
        {675, 675}, {704, 704}, {708, 717}, {727, 728}, {738, 738}, {760, 763}, {765, 766},
        {769, 771}, {777, 777}, {779, 780}, {785, 787}, {793, 794}, {796, 796}};
    for (const auto& range : kRanges)
        if (c >= range[0] && c <= range[1]) return true;
    return false;
}

// The index is more than a yes or no: ReadNextSyntacticUnit derives the look-up mode from it and
// FormSetOf singles out 3 and 4, so the order of kParticles must stay in step with both. Lengths
// are compared first, so "тот" does not match "то", and the text needs no terminator.
int FindParticle(const char* text, size_t length) {
    for (int i = 0; i < static_cast<int>(sizeof kParticles / sizeof kParticles[0]); ++i) {
        if (std::strlen(kParticles[i]) == length && std::memcmp(kParticles[i], text, length) == 0)
            return i;
    }
    return -1;
}

namespace {

constexpr int kItemFormRoom = 30; // the feature setters take at most 30 forms

// The forms the written word is of this item: the morphology's matches, or the item's own form
// when it matched none; a group of one form gives form 0.
int ItemForms(CVELT_IMorf* morf, const tagAnalysisItem& item, const char* word, int16_t group,
              uint8_t* forms) {
    if (morf && group >= 0 && morf->GetFormCount(group) == 1) {
        forms[0] = 0;
        return 1;
    }
    int count = 0;
    if (morf) {
        // The zeroed query keeps its last byte 0, so a word cut by strncpy is still terminated.
        tagMatchQuery query{};
        std::strncpy(query.word, word, sizeof query.word - 1);
        std::memcpy(query.normalized, query.word, sizeof query.normalized);
        tagMatchRecord records[VELT_MATCH_ITEM_ROOM];
        // Passed in as the capacity of the record array and read afterwards as the number of
        // records to walk.
        int32_t room = VELT_MATCH_ITEM_ROOM;
        tagAnalysisItem copy = item;
        // Only forms 0 to 23 are kept, the range that the form set masks cover. A failed match is
        // no error: the item's own form number is tried below.
        if (morf->MatchItemForm(&copy, &query, 0, 0, records, &room) == VELT_OK)
            for (int32_t i = 0; i < room && count < kItemFormRoom; ++i)
                if (records[i].form >= 0 && records[i].form < 24)
                    forms[count++] = static_cast<uint8_t>(records[i].form);
    }
    if (count == 0 && item.article.formNumber >= 0 && item.article.formNumber < 24)
        forms[count++] = static_cast<uint8_t>(item.article.formNumber);
    // The count may be 0, when nothing matched and the item's own number is outside the range;
    // callers have to allow for that.
    return count;
}

// The forms a reading may be in (form sets): after "по" only the comparative, after "пол" the
// genitive, in an intensified repetition anything but the comparative, a particle of group 2
// ("ка", "тка", "тко") the imperative-like verb forms; kNoFormSet keeps every form.
constexpr uint32_t kNoFormSet = 0xFFFFFF;
// Bit f stands for form f, so forms 1 and 4 give 0x12.
uint32_t Forms(std::initializer_list<int> forms) {
    uint32_t set = 0;
    for (int f : forms)
        set |= 1u << f;
    return set;
}

// The whole normal form must be equal, so a verb of this list with a prefix does not count.
bool IsMotionVerb(const char* normal) {
    // "идти", "ехать", "бежать", "лететь", "плыть", "лезть", "ползти" (code page 866)
    static const char* const kVerbs[] = {"\xA8\xA4\xE2\xA8",         "\xA5\xE5\xA0\xE2\xEC",
                                         "\xA1\xA5\xA6\xA0\xE2\xEC", "\xAB\xA5\xE2\xA5\xE2\xEC",
                                         "\xAF\xAB\xEB\xE2\xEC",     "\xAB\xA5\xA7\xE2\xEC",
                                         "\xAF\xAE\xAB\xA7\xE2\xA8"};
    for (const char* verb : kVerbs)
        if (std::strcmp(verb, normal) == 0) return true;
    return false;
}

// Gives the forms a reading may keep as a bit mask; 0 means that the reading cannot stand at all.
// itemFlags holds the marks from RuleMarks, not the item's flags field. The prefix bits are tested
// first because they are added on top of a mode that is already set.
uint32_t FormSetOf(uint8_t mode, int particle, int16_t group, uint32_t itemFlags, const char* text,
                   size_t length, const char* normal) {
    if (mode & 0x80) return Forms({17});
    if (mode & 0x40) return group == 0 ? Forms({1}) : group == 1 ? Forms({2, 7}) : kNoFormSet;
    if ((mode & 0x0F) == 7) return kNoFormSet & ~Forms({17});
    if ((mode & 0x0F) == 2 && (group == 16 || group == 17)) {
        // Before "тка" and "тко" the text must end in "и" (0xA8); the empty set makes the caller
        // drop the reading.
        if ((particle == 3 || particle == 4) && (length == 0 || text[length - 1] != '\xA8'))
            return 0;
        if (group == 17) return Forms({1, 4, 15, 16});
        return IsMotionVerb(normal) ? Forms({4, 18, 19}) : Forms({18, 19});
    }
    if (group == 16 && (itemFlags & 0x40000)) return Forms({0, 3, 6, 7, 10, 11, 12, 13, 14});
    return kNoFormSet;
}

} // namespace

// Passes no buffer and asks only for the size, which is then ignored: the success of the call is
// the answer. A negative key means that the article has no record.
bool HasAdditionalInfoRecord(CVELT_IAddInfo* addInfo, int32_t key, int32_t kind) {
    if (!addInfo || key < 0) return false;
    uint64_t size = 0;
    return addInfo->Lookup(key, kind, nullptr, &size) == VELT_OK;
}

// Adds the feature entries of one reading of a part to the context, in the layout its group needs,
// for CheckCompoundAgreement to compare. Returns 0 or VELT_E_OUT_OF_MEMORY, which also reports bad
// arguments; on failure LookUpWordForms gives up the word.
int32_t BuildCompoundPartEntries(GramSentenceContext* context, CVELT_IMorf* morf,
                                 const tagAnalysisItem& item, int16_t group, const uint8_t* forms,
                                 int count, SentenceReading* reading, CVELT_IAddInfo* addInfo) {
    if (!context || count < 0 || count > kItemFormRoom || (count > 0 && !forms))
        return VELT_E_OUT_OF_MEMORY;
    const _VELT_Article& a = item.article;
    tagArticleInfo info{-1, 0, 0, 0};
    bool noInfo = true;
    if (morf) {
        _VELT_Article article = a;
        noInfo = morf->GetArticleInfo(&article, &info) != VELT_OK;
        // Set back to the defaults so that nothing a failed call may have written is read below.
        if (noInfo) info = {-1, 0, 0, 0};
    }
    // A first part of form 0 whose record marks it invariable ("NEIZM-", record type 3) agrees
    // in its normal form with any case of the second part. Article information with index 0, or
    // none, counts as empty.
    const bool extraInformation =
        (noInfo || info.category == 0) && count > 0 && forms[0] == 0 &&
        (context->lookUpMode & 0x0F) == 5 && context->partIndex == 0 &&
        HasAdditionalInfoRecord(addInfo, a.addInfoIndex, VELT_AIK_INVARIABLE);
    const uint8_t articleFlags = static_cast<uint8_t>(info.flags);
    const auto add = [&](uint8_t kind, int length) {
        return AddFeatureEntry(context, kind, length, reading);
    };
    // Narrows any failure of a feature setter to the one error code this method returns.
    const auto made = [](int32_t setter) { return setter == 0 ? 0 : VELT_E_OUT_OF_MEMORY; };
    switch (group) {
    case 0: {
        // A word of the single form 5 or 11 leaves the word's first entry where it is.
        const uint8_t lock = context->entrySwapLock;
        if (count == 1 && (forms[0] == 5 || forms[0] == 11)) context->entrySwapLock = 1;
        const int index = add(0, kEntryLong);
        // Put back before the failure test, so that an early return does not leave the lock set
        // for later entries.
        context->entrySwapLock = lock;
        if (index < 0) return VELT_E_OUT_OF_MEMORY;
        if (extraInformation) FeatureEntry(context, index)[10] |= 0x20;
        return made(
            SetNounFeatures(context, index, articleFlags, a.classes, a.classCount, forms, count));
    }
    case 1:
    case 11: {
        // A form the rules read (a folk short form): its comparison byte, in "е" the second one.
        if (group == 1 && (RuleMarks(item) & VELT_RUS_MATCH_RULE)) {
            // BuildCompoundPartEntries cannot compute the comparison byte itself; LookUpWordForms
            // has to put it into the reading before the call. The form in "е" sends it as the
            // second argument with 0 first, other forms the reverse.
            const uint8_t comparison = reading ? reading->comparison : 0;
            const bool inE = (RuleMarks(item) & VELT_RUS_FOLK_E) != 0;
            return AddComparisonEntry(context, inE ? 0 : comparison, inE ? comparison : 0, reading);
        }
        // An article with this flag gets an entry of kind 0 filled from its adjective forms. Group
        // 1 stops there; group 11 in mode 5 goes on to a second entry of its own kind.
        if (info.flags & 0x80) {
            const int index = add(0, kEntryLong);
            if (index < 0) return VELT_E_OUT_OF_MEMORY;
            if (SetAdjectiveFeatures(context, index, articleFlags, forms, count) != 0)
                return VELT_E_OUT_OF_MEMORY;
            if (group == 1 || (context->lookUpMode & 0x0F) != 5) return 0;
        } else if (count > 0 && forms[0] >= 13 && forms[0] <= 17) {
            // AddPronounFormEntry reports through goOn whether the usual entry should still follow
            // the one it deals with.
            bool goOn = true;
            if (AddPronounFormEntry(context, context->lookUpMode & 0x0F, forms[0],
                                    context->compoundMarks[context->partIndex ? 1 : 0] != 0,
                                    reading, &goOn) != 0)
                return VELT_E_OUT_OF_MEMORY;
            if (!goOn) return 0;
        }
        uint8_t kind = static_cast<uint8_t>(group);
        // 65 is kind 1 with bit 0x40, the bit that groups 14 to 17 also add to their kinds below.
        if (group == 1 && a.classCount > 3 && (a.classes[3] & 0x80)) kind = 65;
        const int index = add(kind, kEntryLong);
        if (index < 0) return VELT_E_OUT_OF_MEMORY;
        return made(SetFormFeatures(context, index, forms, count));
    }
    case 2: {
        const int index = add(2, kEntryLong);
        if (index < 0) return VELT_E_OUT_OF_MEMORY;
        // No preposition governs the nominative; ru.lex gives every preposition all six cases.
        uint8_t governed[kItemFormRoom];
        int kept = 0;
        for (int i = 0; i < count; ++i)
            if (forms[i] != 0) governed[kept++] = forms[i];
        // A preposition whose only form is 0 keeps it rather than getting an empty set: forms 0,
        // 1, 3 become 1, 3, but 0 alone stays.
        if (kept == 0) return made(SetCaseFeatures(context, index, forms, count));
        return made(SetCaseFeatures(context, index, governed, kept));
    }
    case 12: {
        const int index = add(12, kEntryLong);
        if (index < 0) return VELT_E_OUT_OF_MEMORY;
        if (SetPronounFeatures(context, index, static_cast<uint16_t>(info.flags), forms, count))
            return VELT_E_OUT_OF_MEMORY;
        if (info.further & 0x200) FeatureEntry(context, index)[10] |= 1;
        return 0;
    }
    case 13: {
        // Here the noun-like entry comes in addition to the group's own, which is added in either
        // case.
        if (info.flags & 0x80) {
            const int index = add(0, kEntryLong);
            if (index < 0) return VELT_E_OUT_OF_MEMORY;
            if (SetAdjectiveFeatures(context, index, articleFlags, forms, count) != 0)
                return VELT_E_OUT_OF_MEMORY;
            FeatureEntry(context, index)[10] |= 0x40;
        }
        const int index = add(13, kEntryLong);
        if (index < 0) return VELT_E_OUT_OF_MEMORY;
        return made(SetFormFeatures(context, index, forms, count));
    }
    case 14:
    case 15: {
        const uint8_t attribute =
            morf && a.classCount > 0 ? morf->GetClassAttribute(a.classes[0]) : 0;
        uint8_t kind = static_cast<uint8_t>(group);
        // With no form known, the lowest attribute bit is carried by the kind instead: 14 becomes
        // 78 and 15 becomes 79.
        if ((attribute & 1) && count == 0) kind = static_cast<uint8_t>(kind | 0x40);
        const int index = add(kind, kEntryLong);
        if (index < 0) return VELT_E_OUT_OF_MEMORY;
        return made(SetAttributeFeatures(context, index, attribute, forms, count));
    }
    case 16:
    case 17: {
        uint8_t kind = static_cast<uint8_t>(group);
        if (item.flags & 0x400) kind = static_cast<uint8_t>(kind | 0x40);
        const int index = add(kind, kEntryForms);
        if (index < 0) return VELT_E_OUT_OF_MEMORY;
        return made(SetFormNumberBits(context, index, forms, count));
    }
    default: {
        // The remaining groups get a short entry that carries no forms, so the kind is all that
        // tells them apart; class 518 therefore has one of its own.
        const uint8_t kind =
            a.classCount > 0 && a.classes[0] == 518 ? 22 : static_cast<uint8_t>(group);
        return add(kind, kEntryShort) < 0 ? VELT_E_OUT_OF_MEMORY : 0;
    }
    }
}

namespace {

// The reading flag of a verb reading that a participle's codes complete: one bit for each of the
// verb's participle forms (imperfective 7, 8, 14, 15; perfective 11, 12), the passive ones 0x02,
// 0x08 and 0x20. ru.lex's verb articles carry a single class number, so the participle form the
// piece stands for is its form number.
uint16_t ParticipleBit(int16_t group, int16_t form) {
    if (group != 16 && group != 17) return 0;
    switch (form) {
    case 7:
        return 0x01;
    case 8:
        return 0x02;
    case 14:
        return 0x04;
    case 15:
        return 0x08;
    case 11:
        return 0x10;
    case 12:
        return 0x20;
    default:
        return 0;
    }
}

} // namespace

// Sifts each dictionary reading in a fixed order: class filter, link to the reading before, form
// set, capitals. Those that pass are stored in context->lookUp if a buffer is attached. The offset
// tells where the text begins in the word and is kept with the reading. Returns 0x80 plus any
// refusal bits for a known word, else the refusal bits alone, and 0 when the length is not 1 to
// 31, the offset is 32 or more, or the request fails.
uint8_t LookUpWordForms(CVELT_IGrammarDic* dic, const char* text, size_t length, size_t offset) {
    GramSentenceContext* context = nullptr;
    GramWorkspace* workspace = nullptr;
    if (!GetAnalysisContexts(dic, &context, &workspace)) return 0;
    if (length < 1 || length > 31 || offset >= 32) return 0;
    char word[32];
    // The request carries a plain hyphen, while the word text holds the mark byte.
    for (size_t i = 0; i < length; ++i)
        word[i] = static_cast<uint8_t>(text[i]) == kHyphenMark ? '-' : text[i];
    word[length] = 0;
    tagAnalysisItem items[kUnitLookUpItems];
    tagWordRequest request{VELT_REQUEST_WORD, 1, 0, word};
    tagWordResult result{};
    result.kind = VELT_RESULT_READINGS;
    result.slots = kUnitLookUpItems;
    result.bufferSize = kUnitLookUpItems;
    result.buffer = items;
    const uint8_t mode = context->lookUpMode;
    if (dic->LookUpWord(&request, &result, (mode & 0x0F) == 5 ? 2 : 0, 1) != 0) return 0;
    // May hold null. The group then comes from the article and the normal form from its stored
    // word.
    MorfRef ref(dic);
    // The records of additional information mark invariable first parts of two-word words.
    const bool fullAnalysis = context->analysisMode == 7 || context->analysisMode == 17;
    AddInfoRef addInfo(fullAnalysis && (mode & 0x0F) == 5 ? dic : nullptr);
    context->wordKind = 0;
    uint8_t outcome = 0;
    uint32_t accumulated = 0;
    bool previousAsksMore = false;
    uint16_t previousParticipleBit = 0;
    WordLookUpBuffer* buffer = context->lookUp;
    // In a two-part word, readings that start past offset 0 go to the second list, so that they do
    // not mix with those found at the word's start.
    const bool secondList = (mode & 0x0F) == 5 && context->hyphenPosition != 0 && offset > 0;
    // The list may already hold readings from an earlier look-up of the same word, so the second
    // pass compares with this count and not with zero.
    const uint8_t keptBefore = !buffer ? 0 : secondList ? buffer->secondCount : buffer->count;
    // The particle after the hyphen of a particle word ("тка" and "тко" want a form in "и").
    int particle = -1;
    if ((mode & 0x0F) == 2 && context->hyphenPosition > 0) {
        // Measured from the text itself because ReadNextSyntacticUnit has shortened
        // context->wordLength to the first part by now, and the particle lies beyond it.
        const size_t whole = strnlen(context->wordText, kWordTextMax);
        if (whole > context->hyphenPosition + 1u)
            particle = FindParticle(context->wordText + context->hyphenPosition + 1,
                                    whole - context->hyphenPosition - 1);
    }
    // A proper noun written in lower case ("москва") is not found, but the phrase analysis still
    // wants it as the noun it is: when every reading was refused for that and none is kept, a
    // second pass keeps those readings without making the word known.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            const uint8_t kept = !buffer ? 0 : secondList ? buffer->secondCount : buffer->count;
            if (!buffer || kept != keptBefore || accumulated != 0 ||
                !(outcome & kProperNameRefusal))
                break;
            // A link left over from the first pass must not join the first item of the second.
            previousAsksMore = false;
        }
        for (uint64_t i = 0; i < result.count && i < kUnitLookUpItems; ++i) {
            const tagAnalysisItem& item = items[i];
            const _VELT_Article& a = item.article;
            const int16_t group = GroupOf(ref.morf, item);
            const bool form17 = (mode & 0x0F) == 7 || (mode & 0x80)
                                    ? (a.classCount > 0 && HasForm(ref.morf, a.classes[0], 17))
                                    : false;
            if (!PassesClassFilter(mode, context->partLookUp != 0, a.classes, a.classCount, group,
                                   form17))
                continue;
            // Counts every reading that passes the class filter, even if its form or capitals are
            // refused later; an abbreviation sets bit 1, any other group bit 2.
            context->wordKind |= group == kAbbreviationGroup ? 1 : 2;
            const bool continuation = (item.flags & 0x100) != 0;
            // A continuation belongs to the item just before it. The form and capital refusals
            // below clear previousAsksMore, because otherwise its codes would be attached to
            // list[count - 1], which is then some other reading.
            if (continuation && !previousAsksMore) continue;
            const bool asksMore = (item.flags & 0x200) != 0;
            const size_t itemLength = std::strlen(item.text);
            // The normal form (the morphology builds the article's forms for it) only where it is
            // read: a stored reading, or the capitalisation tests of a mixed-case word.
            char normal[kReadingFormText] = {};
            if (buffer || context->capitalKind == 3) {
                _VELT_Article article = a;
                if (!ref.morf || NormalFormOf(ref.morf, article, normal, sizeof normal) != VELT_OK)
                    std::memcpy(normal, a.word, std::min<size_t>(a.wordLength, sizeof normal - 1));
            }
            // The written word's forms of the item, those of the form set kept; a reading left
            // with none is not one.
            if ((mode & 0x0F) == 2 && group == 16 && !normal[0] && ref.morf) {
                // FormSetOf compares this normal form with the verbs of motion, so it is needed
                // even when no reading is to be stored.
                _VELT_Article article = a;
                if (NormalFormOf(ref.morf, article, normal, sizeof normal) != VELT_OK)
                    normal[0] = 0;
            }
            uint8_t forms[kItemFormRoom];
            int formCount = 0;
            const uint32_t formSet =
                FormSetOf(mode, particle, group, RuleMarks(item), text, length, normal);
            if (buffer || formSet != kNoFormSet || (fullAnalysis && (mode & 0x0F) == 5)) {
                uint8_t matched[kItemFormRoom];
                const int count = ItemForms(ref.morf, item, word, group, matched);
                for (int k = 0; k < count; ++k)
                    if (formSet >> matched[k] & 1u) forms[formCount++] = matched[k];
                // An empty result refuses the reading only if a set was demanded. In a "пол"
                // look-up a group 0 reading matched in forms 0 and 1 keeps form 1, and one matched
                // in form 0 alone is dropped; with kNoFormSet a reading without matched forms
                // stays.
                if (formCount == 0 && formSet != kNoFormSet) {
                    previousAsksMore = false;
                    continue;
                }
            }
            const uint8_t verdict =
                CheckReadingCapitalisation(*context, item, itemLength, std::strlen(normal));
            // An accepted reading puts 128 into the outcome as well, which is why bit 0x80 is
            // cleared at the end before the real verdict is set.
            if (pass == 0) outcome |= verdict;
            // The first pass keeps the readings that fit, the second just those refused for a
            // missing capital initial.
            if (pass == 0 ? verdict != 128 : verdict != kProperNameRefusal) {
                previousAsksMore = false;
                continue;
            }
            // The vocabulary compares the lowered word with the reading's own case, so it refuses a
            // proper noun ("Москве" read as "москве") for its case alone; the test above has judged
            // the case as written, and such a reading fits.
            const bool refusedForCase = !(item.flags & VELT_ITEM_FLAG_FIT) &&
                                        (item.flags & kCaseKindFlags) != 0 &&
                                        !(item.flags & VELT_ITEM_FLAG_HYPHEN_JOINED);
            // Only the first pass adds to this, so what the second pass keeps cannot turn the word
            // into a known one. A reading refused for its case alone is counted as if both bits
            // needed for "known" were set.
            if (pass == 0)
                accumulated |= refusedForCase ? item.flags | 0x20 | VELT_ITEM_FLAG_FIT : item.flags;
            // The quantity and pronoun words of a two-word word ("такой-сякой", "один-одинешенек")
            // mark their part.
            if (fullAnalysis && (mode & 0x0F) == 5 &&
                (group == 0 || group == 1 || group == 11 || group == 14)) {
                // The normal form above is composed only for a stored reading or a mixed-case
                // word, so it can be empty here and is then composed for this test.
                char lemma[kReadingFormText] = {};
                _VELT_Article article = a;
                if (normal[0])
                    std::memcpy(lemma, normal, sizeof lemma);
                else if (!ref.morf ||
                         NormalFormOf(ref.morf, article, lemma, sizeof lemma) != VELT_OK)
                    std::memcpy(lemma, a.word, std::min<size_t>(a.wordLength, sizeof lemma - 1));
                (void)IsLemmaInWordList(context, 1, lemma, std::strlen(lemma), group);
            }
            // A folk short form of an adjective ("по белу свету"): its comparison byte.
            const uint8_t comparison = group == 1 && (RuleMarks(item) & VELT_RUS_MATCH_RULE)
                                           ? CheckShortOrComparative(ref.morf, word, length, a)
                                           : 0;
            // A word of two words: its parts' feature entries, for the agreement of the parts.
            SentenceReading entries{};
            // Must be set before the entries are built, because the entry of a folk short form is
            // made from it.
            entries.comparison = comparison;
            // A verb piece that still waits for its participle codes gets no entries; the item
            // that completes it does. A failure here ends the look-up as if nothing were found.
            if (fullAnalysis && (mode & 0x0F) == 5 && !asksMore &&
                BuildCompoundPartEntries(context, ref.morf, item, group, forms, formCount, &entries,
                                         addInfo.info) != 0)
                return 0;
            // A repeated word keeps the readings of its first half only.
            const bool repeatedHalf = (mode & 0x0F) == 6 && offset > 0;
            if (buffer && !repeatedHalf) {
                uint8_t& count = secondList ? buffer->secondCount : buffer->count;
                SentenceReading* list = secondList ? buffer->secondReadings : buffer->readings;
                if (continuation && count > 0) {
                    // The participle's own codes complete its verb's reading; the bit of the
                    // verb's participle form says which participle it is.
                    SentenceReading& completed = list[count - 1];
                    completed.flags |= previousParticipleBit;
                    // Its forms are then the participle's: the rules read them with its codes.
                    if (previousParticipleBit && formCount > 0) {
                        // Replaced and not added to, as the verb's own forms no longer apply. Form
                        // k is bit 0x80 >> (k % 8) of byte k / 8: form 8 is 0x80 of byte 1 and
                        // form 14 is 0x02 of it.
                        std::memset(completed.formSet, 0, sizeof completed.formSet);
                        for (int k = 0; k < formCount; ++k)
                            completed.formSet[forms[k] / 8] |=
                                static_cast<uint8_t>(0x80u >> (forms[k] % 8));
                    }
                    ReadingFormBlock& block = completed.second;
                    block.group = group;
                    block.partOffset = static_cast<uint8_t>(offset);
                    block.formLength = static_cast<uint8_t>(std::strlen(normal));
                    // At most ten class numbers are copied; further ones are dropped.
                    block.classCount = static_cast<uint8_t>(std::min<int>(a.classCount, 10));
                    for (int k = 0; k < block.classCount; ++k)
                        block.classes[k] = a.classes[k];
                } else if (count < kWordLookUpReadings) {
                    SentenceReading& r = list[count];
                    // The slot may hold an earlier word's reading, and flags and forms are added
                    // by OR below, so it has to be cleared first.
                    r = SentenceReading{};
                    r.form.group = group;
                    r.form.partOffset = static_cast<uint8_t>(offset);
                    r.form.formLength = static_cast<uint8_t>(std::strlen(normal));
                    r.form.classCount = static_cast<uint8_t>(std::min<int>(a.classCount, 10));
                    for (int k = 0; k < r.form.classCount; ++k)
                        r.form.classes[k] = a.classes[k];
                    const uint32_t marks = RuleMarks(item);
                    // The other marks are looked at only together with the rule mark; without it
                    // they leave no flags.
                    if (marks & VELT_RUS_MATCH_RULE) {
                        if (marks & VELT_RUS_REFLEXIVE) r.flags |= 0x40;
                        if (marks & VELT_RUS_FOLK_U) r.flags |= 0x80;
                        if (marks & VELT_RUS_JOINT_IMPERATIVE) r.flags |= 0x100;
                        if (marks & VELT_RUS_FOLK_E) r.flags |= 0x200;
                    }
                    for (int k = 0; k < formCount; ++k)
                        r.formSet[forms[k] / 8] |= static_cast<uint8_t>(0x80u >> (forms[k] % 8));
                    r.comparison = comparison;
                    r.addInfoKey = static_cast<uint32_t>(a.addInfoIndex);
                    std::memcpy(r.entryMask, entries.entryMask, sizeof r.entryMask);
                    // The normal form rides beside the reading for the word access service.
                    std::memcpy(context->lookUpForms[secondList ? 1 : 0][count], normal,
                                sizeof normal);
                    // Raised last, since the normal form above is stored under the same index as
                    // the reading. Once the list is full, further readings are no longer stored
                    // but still count towards the word being known.
                    ++count;
                }
                // The low half records the mode the readings were found in; the high half is left
                // as it was.
                buffer->flags = static_cast<uint8_t>((buffer->flags & 0xF0) | (mode & 0x0F));
            }
            previousAsksMore = asksMore;
            // Zero unless this item asks for more, so an old participle bit cannot reach a later
            // continuation.
            previousParticipleBit = asksMore ? ParticipleBit(group, a.formNumber) : 0;
        }
    }
    // Both bits must have been seen among the readings accepted in the first pass.
    const bool found = (accumulated & 0x20) && (accumulated & VELT_ITEM_FLAG_FIT);
    outcome = static_cast<uint8_t>(outcome & 0x7F);
    return found ? static_cast<uint8_t>(outcome | 0x80) : outcome;
}

namespace {

// Recomputes the capitalisation over part of the current word (letters from the word's start,
// hyphens not counted).
void Recapitalise(GramSentenceContext* context, size_t from, size_t length) {
    // The word text is already lowered, so the capitals have to come from the spelling as written;
    // without it the present values stay.
    if (!context->wordStart) return;
    CopyWordLowered(context, nullptr, context->wordStart + from, length);
}

// A copy of the capital kind and mask. Restoring is an explicit call and not a destructor's work,
// because ReadNextSyntacticUnit goes back to the same copy twice.
struct SavedCapitals {
    uint8_t kind;
    uint8_t mask[4];
    explicit SavedCapitals(const GramSentenceContext& c) : kind(c.capitalKind) {
        std::memcpy(mask, c.upperMask, sizeof mask);
    }
    void Restore(GramSentenceContext* c) const {
        c->capitalKind = kind;
        std::memcpy(c->upperMask, mask, sizeof mask);
    }
};

bool StartsWith(const char* text, size_t length, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return length >= n && std::memcmp(text, prefix, n) == 0;
}

const char kPol[] = "\xAF\xAE\xAB"; // "пол"

// The entry's bitmap becomes every combination of the plural (the third dimension, number, 1).
void SetEveryPluralCombination(GramSentenceContext* context, int index) {
    uint8_t* entry = FeatureEntry(context, index);
    // Only the 11-byte entries hold a bitmap.
    const uint8_t kind = entry ? EntryBaseKind(entry[0]) : 0xFF;
    // A missing entry reads as kind 0xFF and returns here too, before anything is written.
    if (kind > 2 && (kind < 11 || kind > 15)) return;
    std::memset(entry + 1, 0, kFeatureBitmapBytes);
    // Blocks of six combinations alternate between singular and plural: 6 to 11 are set, 12 to 17
    // stay clear, 18 to 23 are set. Combination 6 is bit 0x02 of the bitmap's first byte.
    for (int k = 0; k < kFeatureCombinations; ++k)
        if (k / 6 % 2 == 1) entry[1 + k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8));
}
const char kPo[] = "\xAF\xAE"; // "по"

} // namespace

// Looks up what follows a prefix, with the capitals judged for that rest alone, and then gives the
// context its former capitals back.
uint8_t LookUpWordPart(CVELT_IGrammarDic* dic, const char* text, size_t length, size_t offset) {
    GramSentenceContext* context = nullptr;
    GramWorkspace* workspace = nullptr;
    if (!GetAnalysisContexts(dic, &context, &workspace)) return 0;
    const SavedCapitals saved(*context);
    // The capital of "Побольше" belongs to the prefix, so "больше" is judged as lower case. A
    // mixed spelling is measured again over the rest; the kinds without capitals and with capitals
    // throughout hold for any part.
    if (context->capitalKind == 1)
        context->capitalKind = 0;
    else if (context->capitalKind == 3)
        Recapitalise(context, offset, length);
    uint8_t result = LookUpWordForms(dic, text, length, offset);
    // Which capital rule was broken does not matter for a rest, so the refusals 1 to 15 become 9;
    // 0 and results with bit 0x80 pass unchanged.
    if (result >= 1 && result <= 15) result = 9;
    // Clears the prefix bits the caller set, so that the next prefix is tried with the plain mode;
    // the low bits stay.
    context->lookUpMode = static_cast<uint8_t>(context->lookUpMode & ~0xC0);
    saved.Restore(context);
    return result;
}

// Tries the text as it stands, then without "пол", then without "по", and returns the first
// success, else the first refusal that is not 0. The text ends at context->wordLength, so a caller
// looks up the first part of a word by shortening that length.
uint8_t LookUpWordText(CVELT_IGrammarDic* dic, size_t offset) {
    GramSentenceContext* context = nullptr;
    GramWorkspace* workspace = nullptr;
    if (!GetAnalysisContexts(dic, &context, &workspace)) return 0;
    const size_t length = static_cast<size_t>(context->wordLength);
    if (offset >= length || length > kWordTextMax) return 0;
    const char* text = context->wordText + offset;
    const size_t n = length - offset;
    const uint8_t whole = LookUpWordForms(dic, text, n, offset);
    if (whole & 0x80) return whole;
    uint8_t firstNonZero = whole;
    // The prefix "пол", solid or with a hyphen.
    if (n > 3 && StartsWith(text, n, kPol)) {
        // The hyphen is met here as the mark byte, and the prefix then covers four characters
        // instead of three.
        const size_t prefix = static_cast<uint8_t>(text[3]) == 0x97 ? 4 : 3;
        if (prefix < n) {
            context->lookUpMode = static_cast<uint8_t>(context->lookUpMode | 0x40);
            uint8_t rest = LookUpWordPart(dic, text + prefix, n - prefix, offset + prefix);
            if (rest & 0x80) {
                const uint8_t first = static_cast<uint8_t>(text[prefix]);
                // The capital that calls for a hyphen, as in "пол-Москвы", is visible only in the
                // spelling as written; the word text has lost it.
                const uint8_t written =
                    context->wordStart ? static_cast<uint8_t>(context->wordStart[offset + prefix])
                                       : first;
                // л and the vowels want the hyphen, the other consonants the solid writing.
                static const char kHyphenLetters[] = "\xAB\xAE\xA0\xED\xEB\xE3\xEF\xA5\xA8\xEE";
                const bool wantsHyphen =
                    std::memchr(kHyphenLetters, first, 10) != nullptr || IsUpperCyrillic(written);
                // The rest is known but the hyphen is wrong: 17 says it is missing, 16 that it is
                // superfluous. "поляблока" gives 17 (class 14), "пол-часа" gives 16 (class 13),
                // and "полчаса" keeps its success.
                if (wantsHyphen && prefix == 3)
                    rest = 17;
                else if (!wantsHyphen && prefix == 4)
                    rest = 16;
                // A capital in the second or third letter of the prefix itself, as in "пОлчаса",
                // is a capital in the wrong place, which the look-up of the rest could not see.
                if (context->capitalKind == 3 && context->wordStart &&
                    (IsUpperCyrillic(static_cast<uint8_t>(context->wordStart[offset + 1])) ||
                     IsUpperCyrillic(static_cast<uint8_t>(context->wordStart[offset + 2]))))
                    rest = 9;
            }
            // A part of a two-word word in "пол" ("полчаса") agrees as a plural in any case.
            if ((rest & 0x80) && (context->analysisMode == 7 || context->analysisMode == 17) &&
                (context->lookUpMode & 0x0F) == 5 && context->entryCount > context->firstEntry)
                SetEveryPluralCombination(context, context->entryCount - 1);
            if (rest & 0x80) return rest;
            if (!firstNonZero) firstNonZero = rest;
        }
    }
    // The prefix "по" of comparatives ("побольше", "поширей").
    const uint8_t lastLetter = static_cast<uint8_t>(text[n - 1]);
    // A rest is tried only when the word ends in "е" (0xA5) or "й" (0xA9), the endings of these
    // comparatives.
    if (n > 2 && StartsWith(text, n, kPo) && (lastLetter == 0xA5 || lastLetter == 0xA9)) {
        context->lookUpMode = static_cast<uint8_t>(context->lookUpMode | 0x80);
        uint8_t rest = LookUpWordPart(dic, text + 2, n - 2, offset + 2);
        // A mixed spelling is not accepted for this prefix, whatever the capitals of the rest say.
        if ((rest & 0x80) && context->capitalKind == 3) rest = 9;
        if (rest & 0x80) return rest;
        if (!firstNonZero) firstNonZero = rest;
    }
    return firstNonZero;
}

// Returns the unit class of the next word, or the value of ReadWordUnit when that is below 1 and
// there is nothing to look up. A word is split only when the whole of it was not found, so a
// hyphenated word the dictionary holds itself stays in one piece.
int16_t ReadNextSyntacticUnit(CVELT_IGrammarDic* dic) {
    GramSentenceContext* context = nullptr;
    GramWorkspace* workspace = nullptr;
    if (!GetAnalysisContexts(dic, &context, &workspace)) return 0;
    context->firstEntry = context->entryCount;
    // The entry count and the pool position before the word; the entries built for its parts are
    // dropped back to this point later.
    const int16_t wordFirstEntry = context->entryCount;
    const int16_t wordPoolUsed = context->poolUsed;
    context->wordKind = 0;
    context->partIndex = 0;
    context->compoundMarks[0] = context->compoundMarks[1] = 0;
    const int16_t shape = ReadWordUnit(context);
    if (shape < 1) return shape;
    int16_t unitClass = UnitClassOfLookUp(LookUpWordText(dic, 0));
    const size_t hyphen = context->hyphenPosition;
    const size_t length = static_cast<size_t>(std::min<int16_t>(context->wordLength, kWordTextMax));
    bool capitalInside = false;
    bool particleSolid = false;
    // A hyphenated word that the dictionary knows written solid.
    if (unitClass == 2 && hyphen > 0 && hyphen < length) {
        // Joins the two sides of the hyphen: with the hyphen at 3 and a length of 8, bytes 0 to 2
        // and 4 to 7 give 7 characters. The capital mask skips hyphens, so it fits the solid text
        // as it is.
        char solid[kWordTextMax + 1];
        std::memcpy(solid, context->wordText, hyphen);
        std::memcpy(solid + hyphen, context->wordText + hyphen + 1, length - hyphen - 1);
        WordLookUpBuffer* attached = context->lookUp;
        // The buffer is detached because this is just a trial, whose readings must not enter the
        // word's list.
        context->lookUp = nullptr;
        const uint8_t found = LookUpWordForms(dic, solid, length - 1, 0);
        context->lookUp = attached;
        if (found & 0x80) {
            // Without a particle the solid spelling settles the matter at once, and the early
            // return has to reset the mode and kind itself. With a particle the word may still be
            // right as written, so the finding waits for CombineUnitClass.
            if (FindParticle(context->wordText + hyphen + 1, length - hyphen - 1) < 0) {
                context->lookUpMode = 0;
                context->wordKind = 0;
                return 15;
            }
            particleSolid = true;
        }
    }
    // A hyphenated word read part by part, unless the first part begins "полу".
    static const char kPolu[] = "\xAF\xAE\xAB\xE3";
    // Compares as many letters as the first part has, so "п", "по", "пол" and "полу" all match and
    // such words are not split. The bound of 4 keeps the comparison inside the literal.
    const bool poluPart = hyphen <= 4 && std::memcmp(context->wordText, kPolu, hyphen) == 0;
    if (unitClass == 2 && hyphen > 0 && hyphen + 1 < length && !poluPart) {
        const char* second = context->wordText + hyphen + 1;
        const size_t secondLength = length - hyphen - 1;
        const int particle = FindParticle(second, secondLength);
        uint8_t mode = 5;
        if (particle >= 0) {
            // Follows the order of kParticles: "кто-то" has the particle "то", index 5, and gets
            // mode 3.
            mode = particle <= 1 ? 1 : particle <= 4 ? 2 : particle <= 7 ? 3 : 4;
            if (context->capitalKind == 3 && context->wordStart)
                for (size_t i = hyphen + 1; i < length; ++i)
                    if (IsUpperCyrillic(static_cast<uint8_t>(context->wordStart[i])))
                        capitalInside = true;
        } else if (length == 2 * hyphen + 1 &&
                   std::memcmp(context->wordText, second, hyphen) == 0) {
            // The same text on both sides of the hyphen: "еле-еле" has the hyphen at 3 and the
            // length 2 * 3 + 1 = 7.
            mode = 6;
        } else if (length == 2 * hyphen + 4 && std::memcmp(second, "\xAF\xE0\xA5", 3) == 0 &&
                   std::memcmp(second + 3, context->wordText, hyphen) == 0) {
            // The first part repeated after "пре": "белый-пребелый" has the hyphen at 5 and the
            // length 2 * 5 + 4 = 14.
            mode = 7;
            if (context->capitalKind == 3) capitalInside = true;
        }
        context->lookUpMode = mode;
        const SavedCapitals saved(*context);
        const int16_t savedLength = context->wordLength;
        const int32_t savedMode = context->analysisMode;
        // Makes LookUpWordText stop at the hyphen. The capitals are measured over the same
        // stretch, since the second part must not influence the first.
        context->wordLength = static_cast<int16_t>(hyphen);
        Recapitalise(context, 0, hyphen);
        // This value turns on the feature entries in LookUpWordForms, which the agreement test
        // needs.
        if (mode == 5) context->analysisMode = 17;
        const uint8_t d = LookUpWordText(dic, 0);
        // A refusal for capitals still means that the part exists, so the class stays 1 to let the
        // second part be looked up; capitalInside turns it into 9 at the end if that part is known
        // too.
        if (d >= 1 && d <= 15) {
            unitClass = 1;
            capitalInside = true;
        } else if (d == 16) {
            unitClass = 13;
        } else if (d == 17) {
            unitClass = 14;
        } else {
            unitClass = (d & 0x80) ? 1 : 2;
        }
        context->wordLength = savedLength;
        // Only two-part and repeated words need their second part looked up; in the other modes
        // the pattern has already identified it.
        if ((mode == 5 || mode == 6) && unitClass == 1) {
            context->wordKind = 0;
            // Back to the capitals of the whole word first. A sole capital initial belongs to the
            // first part, so the second is then judged as lower case; a mixed spelling is measured
            // over the second part.
            saved.Restore(context);
            if (context->capitalKind == 1)
                context->capitalKind = 0;
            else if (context->capitalKind == 3)
                Recapitalise(context, hyphen + 1, secondLength);
            // From here on the entries belong to the second part, which lets the agreement test
            // tell the two parts apart.
            context->firstEntry = context->entryCount;
            context->partIndex = 1;
            const uint8_t e = LookUpWordText(dic, hyphen + 1);
            if (e >= 1 && e <= 15) {
                unitClass = 1;
                capitalInside = true;
            } else {
                unitClass = (e & 0x80) ? 1 : 2;
            }
            // Both parts known as written: whether they agree decides the class.
            if (mode == 5 && unitClass == 1 && !capitalInside) {
                // Has to run while the entries of both parts are still there; they are dropped a
                // few steps below.
                const int32_t agreed = CheckCompoundAgreement(context, wordFirstEntry);
                if (agreed == 12) unitClass = 12;
            }
            context->partIndex = 0;
        }
        saved.Restore(context);
        if (mode == 5) {
            context->analysisMode = savedMode;
            // The parts' entries served the agreement only.
            context->entryCount = wordFirstEntry;
            // Giving the pool space back along with the entries lets the next word use it again.
            context->poolUsed = wordPoolUsed;
            context->firstEntry = wordFirstEntry;
        }
    }
    unitClass = CombineUnitClass(unitClass, capitalInside, particleSolid);
    context->lookUpMode = 0;
    if (unitClass != 1) context->wordKind = 0;
    return unitClass;
}

// Looks up the Cyrillic rest of a word such as "web-сайта" and returns the byte of
// LookUpWordForms, or 0 when there is no Latin prefix, no rest, or too long a word. Mode, length,
// hyphen position and capitals are put back afterwards; the rewritten word text stays.
uint8_t LookUpAfterLatinPrefix(CVELT_IGrammarDic* dic) {
    GramSentenceContext* context = nullptr;
    GramWorkspace* workspace = nullptr;
    if (!GetAnalysisContexts(dic, &context, &workspace) || !context->wordStart) return 0;
    const uint8_t savedHyphen = context->hyphenPosition;
    const uint8_t savedMode = context->lookUpMode;
    const uint8_t savedKind = context->wordKind;
    const int16_t savedLength = context->wordLength;
    const SavedCapitals saved(*context);
    const uint8_t* word = reinterpret_cast<const uint8_t*>(context->wordStart);
    const size_t length = static_cast<size_t>(std::max<int16_t>(context->wordLength, 0));
    size_t latin = 0;
    // A hyphen between Latin letters belongs to the prefix, but one before the rest does not: in
    // "a-b-лучи" the prefix is 3 long and the rest begins at 4.
    while (latin < length && (GramCharClass[word[latin]] == kCharLatin ||
                              (word[latin] == '-' && latin + 1 < length &&
                               GramCharClass[word[latin + 1]] == kCharLatin)))
        ++latin;
    size_t from = latin;
    if (from < length && word[from] == '-') ++from;
    uint8_t result = 0;
    if (latin > 0 && from < length && length <= kWordTextMax) {
        // Makes PassesClassFilter use its rule for words after a Latin prefix; it must be cleared
        // right after the look-up, or later words would be filtered the same way.
        context->partLookUp = 1;
        // The word text: the Latin letters as they stand, the rest lowered.
        std::memcpy(context->wordText, word, from);
        // Measures the capitals over the rest alone, so that a Latin prefix in capitals does not
        // make the whole word mixed.
        CopyWordLowered(context, context->wordText + from,
                        reinterpret_cast<const char*>(word + from), length - from);
        context->hyphenPosition = 0;
        for (size_t i = from; i < length; ++i)
            if (word[i] == '-') {
                // Counted from the start of the rest and not of the word.
                context->hyphenPosition = static_cast<uint8_t>(i - from);
                break;
            }
        context->wordLength = static_cast<int16_t>(length);
        result = LookUpWordForms(dic, context->wordText + from, length - from, from);
        context->partLookUp = 0;
        // The record's word text keeps its Latin prefix; "-" as the reader stores it.
        for (size_t i = 0; i < from; ++i)
            if (context->wordText[i] == '-') context->wordText[i] = static_cast<char>(kHyphenMark);
    }
    context->hyphenPosition = savedHyphen;
    context->lookUpMode = savedMode;
    // The kind found for the rest is kept only on success; otherwise the word keeps the kind it
    // had before.
    context->wordKind = result & 0x80 ? context->wordKind : savedKind;
    context->wordLength = savedLength;
    saved.Restore(context);
    return result;
}

} // namespace velt::gram
