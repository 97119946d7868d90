/*
 * Answers a Portuguese split from the base, with a verb form parted by a pronoun merged into one,
 * and then answers it again from a saved copy. Two values steer the run: saved_.variant tells
 * which set of alternatives applies and counter_ which of them is current. MakeVariant builds that
 * alternative, NextVariant steps on, and FreeBuffer ends the run so that the next call returns to
 * the base. The copy is saved before MergeMesoclisis changes the items, so the unmerged split can
 * still be answered.
 */
#include "morph/lang/enumwfprt.h"

#include <cstring>

#include "morph/analysis.h"
#include "store/charclass/charclass.h"
#include "morph/lang/morfprt.h"

// Accented letters in the West European internal code.
#define PRT_A_ACUTE "\xB1"
#define PRT_E_ACUTE "\xBD"
#define PRT_E_CIRCUMFLEX "\xC1"
#define PRT_I_ACUTE "\xC3"
#define PRT_O_CIRCUMFLEX "\xD1"
#define PRT_A_TILDE "\xE3"

// The position is the counter_ value tested by the switch in MakeVariant, so the order here and
// the cases there must change together. Entries 1 to 3 are added to the stem; 0 and 4 to 9 replace
// its last letter.
const char* const kPrtRestorations[VELT_PRT_LO_ALTERNATIVES] = {"ns", "s",  "r",  "z",  "ar",
                                                                "ir", "er", "or", "az", "ez"};

namespace {

constexpr size_t kText = 64;

tagAnalysisItem* ItemAt(tagAnalysisItem* items, uint64_t count, int32_t index) {
    return index >= 1 && static_cast<uint64_t>(index) <= count ? &items[index - 1] : nullptr;
}

// Bytes are compared as they are, so the stem has to be in lower case already.
bool EndsWith(const char* text, const char* tail) {
    const size_t n = std::strlen(text), m = std::strlen(tail);
    return n >= m && std::memcmp(text + n - m, tail, m) == 0;
}

// The plain letter of the last letter of a stem before "-lo-" and its kin; 0 when it has none.
char PlainBeforeJoiner(uint8_t c) {
    switch (c) {
    case 0xB1:
        return 'a'; // á
    case 0xC1:
        return 'e'; // ê
    case 0xD1:
        return 'o'; // ô
    // Plain i counts as well as í, because parti-lo-ei carries no accent there. Plain a, e and o
    // give 0, and the merge is then given up.
    case 'i':
    case 0xC3:
        return 'i'; // í
    default:
        return 0;
    }
}

} // namespace

int SetItemWord(tagAnalysisItem* item, const char* text) {
    if (!item || !text) return 0;
    const size_t n = strnlen(text, kText);
    // Too long a text is refused before the item is touched, so its old word and length stay.
    if (n >= kText) return 0;
    std::memset(item->article.word, 0, sizeof item->article.word);
    std::memcpy(item->article.word, text, n);
    item->article.wordLength = static_cast<uint8_t>(n);
    return 1;
}

char PrtEndingCode(const char* text) {
    // The accented letters stay separate literals because a hex escape takes in every hex digit
    // after it: written together, "\xC3" and "amos" would lose the a to the escape.
    static const char* const kEndings[] = {
        "ei",  "" PRT_A_ACUTE "s", PRT_A_ACUTE,       "emos", "eis", PRT_A_TILDE "o", "ia",
        "ias", PRT_I_ACUTE "amos", PRT_I_ACUTE "eis", "iam"};
    if (!text) return 0;
    // The code is the character at the same position in the second string, so both must keep the
    // same order: "emos" is at 3 and gives '0'.
    for (size_t i = 0; i < sizeof kEndings / sizeof *kEndings; ++i)
        if (std::strcmp(text, kEndings[i]) == 0) return "-./01234567"[i];
    return 0;
}

// Variant 2 has one alternative, so it never advances; variant 3 steps counter_ from 0 up to 9;
// variant 1 has none.
int CVELT_EnumWFPrt::NextVariant() {
    const int32_t alternatives = saved_.variant == VELT_PRT_VARIANT_NOS  ? 1
                                 : saved_.variant == VELT_PRT_VARIANT_LO ? VELT_PRT_LO_ALTERNATIVES
                                                                         : 0;
    if (!HasVariant() || counter_ + 1 >= alternatives) return 0;
    ++counter_;
    return 1;
}

int CVELT_EnumWFPrt::MakeVariant(char* stem, size_t stemSize, char* pattern, size_t patternSize,
                                 int32_t trailing) {
    if (!stem || stemSize == 0 || !stem[0] || !pattern || patternSize == 0) return 0;
    const size_t n = strnlen(stem, stemSize);
    if (n >= stemSize) return 0;
    const size_t room = stemSize < kText ? stemSize : kText;
    const char* entry =
        trailing >= 1 && trailing <= VELT_PRT_TRAILING_COUNT ? kPrtTrailingList[trailing - 1] : "";
    // The pattern: "%s", the "%" mark, the letters put back and the pronoun.
    const auto mark = [&](const char* letters) {
        const size_t a = std::strlen(letters), b = std::strlen(entry);
        // Counts the three characters of "%s%", the letters and the pronoun, and keeps a byte for
        // the terminator, which the last copy brings along.
        if (3 + a + b >= patternSize) return false;
        std::memcpy(pattern, "%s%", 3);
        std::memcpy(pattern + 3, letters, a);
        std::memcpy(pattern + 3 + a, entry, b + 1);
        return true;
    };
    if (saved_.variant == VELT_PRT_VARIANT_NOS) {
        // The pattern is tried last, so it is written only for a stem that qualifies. From vamo
        // come vamos and "%s%s" followed by the pronoun.
        if (counter_ != 0 || !EndsWith(stem, "mo") || n + 2 >= room || !mark("s")) return 0;
        std::memcpy(stem + n, "s", 2);
        return 1;
    }
    if (saved_.variant != VELT_PRT_VARIANT_LO || counter_ < 0 ||
        counter_ >= VELT_PRT_LO_ALTERNATIVES)
        return 0;
    const char* letters = kPrtRestorations[counter_];
    const size_t added = std::strlen(letters);
    // Length is settled before any writing because strcat does not check it.
    if (n + added + (counter_ <= 3 ? 1 : 0) >= room) return 0;
    const auto ends = [&](const char* tail) { return EndsWith(stem, tail); };
    // Either the letters are appended or the stem's last letter is replaced by them.
    bool replace = false;
    // Each case tests whether its letters suit the stem's ending. One stem can pass several: amá
    // gives amar in case 4 and amaz in case 8, as separate answers.
    switch (counter_) {
    case 0:
        // The m is dropped for "ns": tem becomes tens.
        if (!ends("m")) return 0;
        stem[n - 1] = '\0';
        std::strcat(stem, letters);
        pattern[0] = '\0'; // the stem alone, no mark
        return 1;
    case 1:
        if (!(ends("a") || ends("e") || ends("i") || ends("o") || ends(PRT_A_ACUTE) ||
              ends(PRT_E_CIRCUMFLEX) || (n >= 2 && (ends("pu") || ends("p" PRT_O_CIRCUMFLEX)))))
            return 0;
        break;
    case 2:
        // The bare pô keeps its accent and becomes pôr; longer stems lose it in case 7, where
        // compô becomes compor.
        if (!(std::strcmp(stem, "p" PRT_O_CIRCUMFLEX) == 0 || ends("i"))) return 0;
        break;
    case 3:
        if (!(ends("i") || ends("u"))) return 0;
        break;
    case 4:
    case 8:
        if (!ends(PRT_A_ACUTE)) return 0;
        replace = true;
        break;
    case 5:
        if (!ends(PRT_I_ACUTE)) return 0;
        replace = true;
        break;
    case 6:
        if (!(ends(PRT_E_ACUTE) || ends(PRT_E_CIRCUMFLEX))) return 0;
        replace = true;
        break;
    case 7:
        if (!(n > 2 && ends("p" PRT_O_CIRCUMFLEX))) return 0;
        replace = true;
        break;
    case 9:
        if (!ends(PRT_E_CIRCUMFLEX)) return 0;
        replace = true;
        break;
    default:
        return 0;
    }
    // The pattern must fit before the stem is cut, so that a 0 leaves both unchanged.
    if (!mark(letters)) return 0;
    if (replace) stem[n - 1] = '\0';
    std::strcat(stem, letters);
    return 1;
}

// Joins the verb stem and the ending that stand on either side of a pronoun. Joiners 2 to 5 follow
// a stem that lost its r, so the accent goes and the r returns: dá and ei give darei. From 6 on
// the stem is complete and the ending follows directly: dar and ei give darei. With another joiner
// or an unknown ending the split keeps its two segments.
void CVELT_EnumWFPrt::MergeMesoclisis(tagAnalysisItem* items, uint64_t* count) {
    tagAnalysisItem& whole = items[0];
    if (whole.article.classCount != 2) return;
    tagAnalysisItem* S1 = ItemAt(items, *count, whole.article.classes[0] & 0xFF);
    tagAnalysisItem* S2 = ItemAt(items, *count, whole.article.classes[1] & 0xFF);
    if (!S1 || !S2) return;
    tagAnalysisItem* A = ItemAt(items, *count, S1->article.classes[0] & 0xFF);
    tagAnalysisItem* B = ItemAt(items, *count, S2->article.classes[0] & 0xFF);
    if (!A || !B) return;
    const auto lower = [this](char* text) {
        if (charClass_) charClass_->ToLower(text);
    };
    A->text[kText - 1] = B->text[kText - 1] = '\0';
    const int32_t d = whole.pieceNumbers[0];
    char code = 0;
    if (d >= 2 && d <= 5) {
        const size_t a = std::strlen(A->text);
        const char plain = a ? PlainBeforeJoiner(static_cast<uint8_t>(A->text[a - 1])) : 0;
        if (!plain) return;
        A->text[a - 1] = plain;
        lower(A->text);
        lower(B->text);
        const size_t b = std::strlen(B->text);
        code = PrtEndingCode(B->text);
        // The 2 stands for the r and the terminator.
        if (a + b + 2 >= kText || !code) return;
        std::strcat(A->text, "r");
        std::strcat(A->text, B->text);
    } else if (d >= 6 && d <= VELT_PRT_INNER_COUNT) {
        lower(A->text);
        lower(B->text);
        const size_t a = std::strlen(A->text), b = std::strlen(B->text);
        code = PrtEndingCode(B->text);
        // The stem is joined before the ending is looked at.
        if (a + b + 1 < kText) std::strcat(A->text, B->text);
        if (!code) return;
    } else {
        return;
    }
    // One verb form: the second segment's two items go, the pronoun stays in the word pattern.
    *count -= 2;
    whole.article.classCount = static_cast<int16_t>((*count - 1) / 2);
    // The joiner number stays in pieceNumbers[0], so the merged item tells both the pronoun and
    // the ending.
    whole.pieceNumbers[1] = static_cast<uint8_t>(code);
    SetItemWord(&whole, "%s");
    whole.categories = VELT_PART_SEPARATOR;
}

tagVELTErrorCode CVELT_EnumWFPrt::Reset() {
    FreeBuffer();
    return CVELT_EnumWF::Reset();
}

tagVELTErrorCode CVELT_EnumWFPrt::Next(void* items, uint64_t* count) {
    if (!count) return VELT_E_BAD_ARGUMENT;
    auto* out = static_cast<tagAnalysisItem*>(items);
    if (!HasVariant()) {
        const tagVELTErrorCode result = CVELT_EnumWF::Next(items, count);
        if (result != VELT_OK) return result;
        const tagVELTErrorCode saved = SaveEnumItems(&saved_, out, *count);
        // Without the saved copy there is nothing to answer again: no run starts.
        if (saved != VELT_OK) return saved;
        SetVariant(VELT_PRT_VARIANT_SAVED);
        MergeMesoclisis(out, count);
        return VELT_OK;
    }
    const tagVELTErrorCode restored = RestoreEnumItems(&saved_, out, count);
    if (restored != VELT_OK) return restored;
    tagAnalysisItem& whole = out[0];
    // A split without exactly one segment has no alternatives: it is answered once more from the
    // unmerged copy and the run ends.
    if (whole.article.classCount != 1) {
        FreeBuffer();
        return VELT_OK;
    }
    tagAnalysisItem* S = ItemAt(out, *count, whole.article.classes[0] & 0xFF);
    tagAnalysisItem* T = S ? ItemAt(out, *count, S->article.classes[0] & 0xFF) : nullptr;
    if (!S || !T || !(S->categories & VELT_PART_CLOSER)) {
        FreeBuffer();
        return VELT_OK;
    }
    const int32_t f = S->pieceNumbers[1];
    if (f == 3) {
        // Done only on the first pass, because SetVariant puts counter_ back to 0 and a second
        // call would repeat the first alternative without end.
        if (saved_.variant == VELT_PRT_VARIANT_SAVED) SetVariant(VELT_PRT_VARIANT_NOS);
    } else if (f >= 5 && f <= 8) {
        if (saved_.variant == VELT_PRT_VARIANT_SAVED) SetVariant(VELT_PRT_VARIANT_LO);
    } else {
        ResetVariant();
    }
    if (!HasVariant()) {
        FreeBuffer();
        return VELT_OK;
    }
    char stem[kText];
    std::memcpy(stem, T->text, kText);
    stem[kText - 1] = '\0';
    if (charClass_) charClass_->ToLower(stem);
    char pattern[kText] = {};
    // Stem and pattern are built in local buffers, so an alternative that does not apply leaves
    // the restored split as it was, and it is answered like that.
    if (MakeVariant(stem, kText, pattern, kText, f) == 1) {
        std::memcpy(T->text, stem, kText);
        SetItemWord(S, pattern);
    }
    // For "-lo" and its kin this gives ten answers, one for each call, before the copy is freed.
    if (!NextVariant()) FreeBuffer();
    return VELT_OK;
}

tagVELTErrorCode CreateEnumWFPrt(CVELT_IUnknown* outer, CVELT_IEnum** out, CVELT_IChar* charClass,
                                 const char* word, uint32_t flags, const char* const* inner,
                                 const char* const* leading, const char* const* trailing) {
    return CreateEnumWFOf<CVELT_EnumWFPrt>(outer, out, charClass, word, flags, inner, leading,
                                           trailing);
}
