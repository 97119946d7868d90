// The hooks the eight languages share.
#include "engines/teach/teachrules.h"

#include <cstring>
#include <new>

#include "base/langid.h"
#include "store/texttable.h"

namespace {

// A word of the exclusion list or the checks reads at most this many bytes.
constexpr size_t kWordSize = 64;

// Bytes of a run of terminated words ended by an empty word, the empty word included.
size_t ListBytes(const char* list) {
    // Each step lands on the start of the next word. For "ab", "c" and the closing empty word, at
    // goes 0, 3, 5 and the answer is 6; a list with no words gives 1.
    size_t at = 0;
    while (list[at] != 0)
        at += std::strlen(list + at) + 1;
    return at + 1;
}

// Letters in the word's per-letter classes (the pattern's classes end with the word).
int PatternLetters(const tagCasePattern& pattern) {
    // The bound covers a pattern that fills the whole array and so has no zero class to end it.
    int letters = 0;
    while (letters < static_cast<int>(sizeof pattern.classes) && pattern.classes[letters] != 0)
        ++letters;
    return letters;
}

constexpr uint8_t kCapitalMark = 2;

bool SameCapital(const tagCasePattern& a, int i, const tagCasePattern& b, int j) {
    // Only the capital bit is compared, so letters whose classes differ in other bits still count
    // as equal.
    return (a.classes[i] & kCapitalMark) == (b.classes[j] & kCapitalMark);
}

// Whether two mixed-case patterns mark the same letters capital, reading from both ends over
// the shorter length.
bool SameMixedCase(const tagCasePattern& article, const tagCasePattern& word) {
    // For example, article capitals at 0 and 3 of four letters match word capitals at 0 and 4 of
    // five: the forward run stops at 3, then the last letters agree and equal reaches 4. The
    // longer pattern's middle letter goes uncompared. If either pattern has no letters the answer
    // is true.
    const int lengthA = PatternLetters(article);
    const int lengthW = PatternLetters(word);
    const int shorter = lengthA < lengthW ? lengthA : lengthW;
    int equal = 0;
    while (equal < shorter && SameCapital(article, equal, word, equal))
        ++equal;
    // Goes on from the forward count, so the two runs together need to cover just the shorter
    // length.
    for (int back = 1; equal < shorter; ++back, ++equal) {
        if (!SameCapital(article, lengthA - back, word, lengthW - back)) break;
    }
    return equal >= shorter;
}

} // namespace

// The index is tested against the article's own count and against the array's size, so a count
// larger than the array cannot lead to a read past its end.
int16_t TeachClassAt(const _VELT_Article& article, int index) {
    if (index < 0 || index >= article.classCount || index >= VELT_ARTICLE_MAX_CLASSES) return 0;
    return article.classes[index];
}

CTeach_ICustom::CTeach_ICustom(CVELT_IUnknown* outer, const _TeachCustomInfo& info,
                               const TeachTables& tables)
    : CVELT_IUnknown(outer), _TeachCustomInfo(info),
      codePage_(GetAnsiCodePageOfLangId(info.langId)) {
    // The base record has just copied the caller's pointer. Clearing it first means the field
    // holds either this object's own copy or none; when the allocation fails, IsExcludedWord
    // simply finds nothing.
    exclusions = nullptr;
    if (info.exclusions) {
        const size_t bytes = ListBytes(info.exclusions);
        exclusionCopy_ = new (std::nothrow) char[bytes];
        if (exclusionCopy_) {
            std::memcpy(exclusionCopy_, info.exclusions, bytes);
            exclusions = exclusionCopy_;
        }
    }
    CVELT_IText* text = nullptr;
    if (CreateText(nullptr, &text, tables.columns, info.termLangId, tables.labels,
                   tables.labelRows) != VELT_OK)
        return; // no label table: the rules go without a tree
    // A tree that cannot be made leaves tree_ none, which GetTree reports.
    (void)CreateTeachTree(nullptr, &tree_, text, tables.nodes);
    text->Release(); // the tree holds its own reference
}

CTeach_ICustom::~CTeach_ICustom() {
    ReleaseAndClear(&morphology_);
    ReleaseAndClear(&chars_);
    ReleaseAndClear(&tree_);
    // The inherited exclusions field points into this same block, so it is freed once, through the
    // copy's pointer.
    delete[] exclusionCopy_;
}

tagVELTErrorCode CTeach_ICustom::GetTree(CTeach_ITree** out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = AddRefed(tree_);
    return tree_ ? VELT_OK : VELT_E_NO_INTERFACE;
}

tagVELTErrorCode CTeach_ICustom::SetMorphology(CVELT_IMorf* morphology, CVELT_IChar* chars) {
    // The new references are taken before the old ones are released, so passing in the objects
    // already held cannot destroy them in between.
    CVELT_IMorf* keptMorphology = AddRefed(morphology);
    CVELT_IChar* keptChars = AddRefed(chars);
    ReleaseAndClear(&morphology_);
    ReleaseAndClear(&chars_);
    morphology_ = keptMorphology;
    chars_ = keptChars;
    return VELT_OK;
}

uint16_t CTeach_ICustom::GetTermLanguage() {
    return termLangId;
}

uint32_t CTeach_ICustom::GetCodePage() {
    return codePage_;
}

tagVELTErrorCode CTeach_ICustom::GetCompoundSplits(const char*, CVELT_ICheck*,
                                                   const tagVocListEntry*, uint64_t,
                                                   uint32_t* heads, uint32_t* tails) {
    if (heads) *heads = 0;
    if (tails) *tails = 0xFFFFFFFFu;
    return VELT_OK;
}

uint32_t CTeach_ICustom::IsArticleAcceptable(_VELT_Article*) {
    return 1;
}

uint32_t CTeach_ICustom::BuildCandidateArticle(const tagClsAltTriple* selection,
                                               _VELT_Article* article, uint32_t* pass) {
    // Without a SetMorphology call that supplied a morphology, every candidate is refused, because
    // the group flags below come from it.
    if (!selection || !article || !pass || !morphology_) return 0;
    constexpr uint16_t kNoEndings = 2;
    article->groupIndex = selection->group;
    article->classes[0] = static_cast<int16_t>(selection->classNumber);
    article->classCount = 1;
    // A group with the flag set keeps the single class number. For others, class number 5 with
    // variant 2 gives classes 5, 2, 0 and a count of 3.
    if ((morphology_->GetGroupFlags(selection->group) & kNoEndings) == 0) {
        article->classCount = 3;
        article->classes[1] = selection->variant;
        article->classes[2] = 0;
    }
    *pass = 0;
    return 1;
}

uint32_t CTeach_ICustom::BuildCyrillicCandidate(const tagClsAltTriple* selection,
                                                _VELT_Article* article, uint32_t* pass,
                                                const int32_t* forms, int count) {
    if (!pass) return 0;
    // Read before the base step, which resets pass to 0 and would lose which pass the caller is
    // on.
    const uint32_t asked = *pass;
    // The qualified name bypasses virtual dispatch, so an override that calls this helper is not
    // entered again.
    if (CTeach_ICustom::BuildCandidateArticle(selection, article, pass) == 0) return 0;
    // Only the nouns of group 1 come in two passes: without and with short forms.
    if (selection->group != 1) return 1;
    // The first pass hands back the plain candidate and asks for a second call, which tests the
    // endings.
    if (asked == 0) {
        *pass = 1;
        return 1;
    }
    if (asked != 1) return 1;
    *pass = 0;
    // GetEnding is given the class as a row within its group: class number 105 in a group starting
    // at 100 is row 5.
    const int32_t row = selection->classNumber - morphology_->GetGroupFirstClass(selection->group);
    for (int i = 0; i < count; ++i) {
        const char* ending = nullptr;
        const int32_t length =
            morphology_->GetEnding(selection->group, row, forms[i], &ending, nullptr);
        // One listed form with a real ending rejects the second candidate; a missing ending or one
        // starting with '-' lets the loop go on. Pass is already 0 here, so a rejection does not
        // ask for another call.
        if (length >= 0 && ending && ending[0] != '-') return 0;
    }
    // The second candidate is written as a noun of both lives, with no gender bit set.
    const tagArticleInfo info = {kTeachPosNoun, kTeachInfoAnimate | kTeachInfoInanimate, 0, 0};
    return morphology_->SetArticleInfo(article, &info) == VELT_OK ? 1 : 0;
}

uint16_t CTeach_ICustom::GetDefaultClass() {
    return defaultClass;
}

uint32_t CTeach_ICustom::GetCheckFlags() {
    return checkFlags;
}

uint32_t CTeach_ICustom::ReadingPreference(const char*) {
    return kTeachPreferNone;
}

uint32_t CTeach_ICustom::IsUnlikelyForNewWord(const tagTeachWordItem&) {
    return 0;
}

uint32_t CTeach_ICustom::IsRareFormOfNewWord(const tagTeachWordItem&, const char*) {
    return 0;
}

uint32_t CTeach_ICustom::RankAmongEquals(const tagTeachWordItem&) {
    return 0;
}

uint32_t CTeach_ICustom::IsExcludedWord(const char* word) {
    if (!exclusions || !word) return 0;
    const size_t length = strnlen(word, kWordSize);
    // A word that fills the limit has no room for its terminator in the buffer, so it is reported
    // as not excluded without looking at the list.
    if (length >= kWordSize) return 0;
    char lower[kWordSize];
    std::memcpy(lower, word, length + 1);
    // The comparison below is exact, so list entries must be in lower case to match. Without a
    // character component the word is compared as it was typed.
    if (chars_) chars_->ToLower(lower);
    for (const char* entry = exclusions; *entry; entry += std::strlen(entry) + 1) {
        if (std::strcmp(entry, lower) == 0) return 1;
    }
    return 0;
}

uint32_t CTeach_ICustom::ApplyWordStem(_VELT_Article* article, const tagTeachWordAnalysis* analysis,
                                       uint16_t cut, uint32_t* exact) {
    return ApplyStemAndCase(article, analysis, cut, exact);
}

uint32_t CTeach_ICustom::ApplyStemAndCase(_VELT_Article* article,
                                          const tagTeachWordAnalysis* analysis, uint16_t cut,
                                          uint32_t* exact) {
    if (!article || !analysis || !morphology_) return 0;
    uint32_t isExact = 0;
    uint32_t result = 1;
    const uint32_t word = analysis->caseKind;
    tagCasePattern pattern = {};
    // The article's own pattern is read before its stem is overwritten further down.
    if (morphology_->GetArticleCasePattern(article, &pattern) != VELT_OK) return 0;
    const uint32_t own = static_cast<uint32_t>(pattern.kind);
    isExact = word == own ? 1 : 0;
    // The article's case kind decides whose pattern survives. A word in a kind the article can
    // also appear in, such as a lower-case article typed with a capital initial, leaves result at
    // 1 though isExact is 0.
    switch (own) {
    case 0:
        // An article in lower case keeps its pattern for words of kinds 0, 1 and 2; just mixed
        // case forces the word's own.
        if (word == 3) {
            pattern = analysis->casePattern;
            result = 0;
        }
        break;
    case 1:
        // A capitalised article still accepts a word in all capitals, but a lower-case or mixed
        // word replaces its pattern.
        if (word == 0 || word == 3) {
            pattern = analysis->casePattern;
            result = 0;
        }
        break;
    case 2:
        if (word == 0 || word == 1 || word == 3) result = 0;
        // Equal kinds are not enough here: an all-capitals article whose pattern is shorter than
        // the word's is not exact. The word's pattern is then taken in every case, even when
        // result stays 1.
        if (isExact && pattern.length < analysis->casePattern.length) isExact = 0;
        pattern = analysis->casePattern;
        break;
    case 3:
        if (!isExact) {
            result = 0;
        } else {
            // Two mixed words agree in kind, so result stays 1, while exact depends on where the
            // capitals stand.
            isExact = SameMixedCase(pattern, analysis->casePattern) ? 1 : 0;
        }
        pattern = analysis->casePattern;
        break;
    default:
        break;
    }
    // The limit of 63 bytes leaves room for the terminator written at the end of the stem.
    const size_t wordLength = strnlen(analysis->lowerWord, sizeof analysis->lowerWord - 1);
    // A seven-byte word with a cut of 2 keeps five bytes; a cut as long as the word or longer
    // gives an empty stem instead of wrapping below zero.
    const size_t kept = cut < wordLength ? wordLength - cut : 0;
    std::memcpy(article->word, analysis->lowerWord, kept);
    article->word[kept] = 0;
    article->wordLength = static_cast<uint8_t>(kept);
    if (morphology_->SetArticleCasePattern(article, &pattern) == VELT_OK && result != 0) result = 1;
    if (exact) *exact = isExact;
    return result;
}

tagVELTErrorCode CTeach_ICustom::ApplyNounFlags(tagTeachWordItem* item, tagArticleInfo* info) {
    if (!item || !info) return VELT_E_BAD_ARGUMENT;
    // Marks count just for nouns not at dictionary level; other items return success with the
    // article and info unchanged.
    if (item->alternativeMarks == 0 || item->level == kTeachLevelDictionary ||
        info->category != kTeachPosNoun)
        return VELT_OK;
    if (!morphology_) return VELT_E_NOT_AVAILABLE;
    // This clears the life bits along with the genders, and the marks restore genders alone. Marks
    // of 5, for instance, give masculine and neuter, 0x50.
    info->flags &= ~kTeachInfoGenderAndLife;
    if (item->alternativeMarks & 1) info->flags |= kTeachInfoMasculine;
    if (item->alternativeMarks & 2) info->flags |= kTeachInfoFeminine;
    if (item->alternativeMarks & 4) info->flags |= kTeachInfoNeuter;
    const tagVELTErrorCode written = morphology_->SetArticleInfo(&item->article, info);
    if (written != VELT_OK) return written;
    // Reads the information back so that the caller sees what the article now holds, not what was
    // asked for.
    return morphology_->GetArticleInfo(&item->article, info);
}

tagVELTErrorCode CTeach_ICustom::DescribeArticle(tagTeachWordItem* item, tagArticleInfo* info) {
    return DescribeCommon(item, info, false, nullptr);
}

tagVELTErrorCode CTeach_ICustom::DescribeCommon(tagTeachWordItem* item, tagArticleInfo* info,
                                                bool ownVerbs, tagArticleInfo* used) {
    if (!item) return VELT_E_BAD_ARGUMENT;
    if (!morphology_) return VELT_E_NOT_AVAILABLE;
    tagArticleInfo local = {};
    // Later steps work on one record, whether or not the caller supplied one.
    tagArticleInfo& read = info ? *info : local;
    tagVELTErrorCode answer = morphology_->GetArticleInfo(&item->article, &read);
    if (answer != VELT_OK) return answer;
    // A virtual step that may rewrite both the article and read, so it has to run before flags is
    // taken from read.
    answer = ApplyNounFlags(item, &read);
    if (answer != VELT_OK) return answer;
    // For a new reading, the both-lives mark widens just the record in memory; the article itself
    // is not written here.
    const bool fromDictionary = IsFromDictionary(*item);
    if (!fromDictionary && (read.further & kTeachFurtherBothLives))
        read.flags |= kTeachInfoAnimate | kTeachInfoInanimate;
    const uint32_t flags = read.flags;
    switch (read.category) {
    case kTeachPosNoun: {
        item->wordClass = 0;
        item->subclass = 0;
        if (flags & kTeachInfoFromAdjective) item->subclass = 1;
        // Tested after the adjective origin, so a surname that also has that flag ends as class 1,
        // subclass 2.
        if (flags & kTeachInfoSurname) {
            item->wordClass = 1;
            item->subclass = 2;
        }
        // Flags are added to those the item already has and none are cleared, so bits from an
        // earlier description remain.
        if (flags & kTeachInfoMasculine) item->flagsA |= 0x1;
        if (flags & kTeachInfoFeminine) item->flagsA |= 0x2;
        if (flags & kTeachInfoNeuter) item->flagsA |= 0x4;
        if (flags & kTeachInfoAnimate) item->flagsA |= 0x10;
        if (flags & kTeachInfoInanimate) item->flagsA |= 0x20;
        // Adjective-like nouns repeat their gender bits in flags B: masculine animate gives 0x11
        // in flags A and adds 0x1 to flags B.
        if (item->subclass == 1) item->flagsB |= item->flagsA & 0x7;
        break;
    }
    case kTeachPosAdjective:
        item->wordClass = 2;
        item->subclass = 3;
        if (flags & kTeachInfoRelative) item->flagsA |= 0x400;
        if (flags & kTeachInfoQualitative) item->flagsA |= 0x800;
        break;
    case kTeachPosVerb:
        item->wordClass = 3;
        item->subclass = 4;
        if (flags & kTeachInfoPerfective) {
            item->subclass = 5;
        } else if (flags & kTeachInfoImperfective) {
            item->subclass = 6;
        }
        // Strong and weak are tested after the aspect and override it: a verb marked perfective
        // and weak ends as subclass 8.
        if (flags & kTeachInfoStrong) {
            item->subclass = 7;
        } else if (flags & kTeachInfoWeak) {
            item->subclass = 8;
        }
        // Just a dictionary verb marked reflexive gets 0x100; a new verb gets 0x200 even when its
        // flags say reflexive. SetArticleFlags reads 0x200 back as not reflexive.
        if (!ownVerbs)
            item->flagsA |= (!fromDictionary || !(flags & kTeachInfoReflexive)) ? 0x200 : 0x100;
        break;
    case kTeachPosFourth:
        item->wordClass = 4;
        item->subclass = 10;
        break;
    case kTeachPosInvariable:
    case kTeachPosInvariable2:
        item->wordClass = 5;
        item->subclass = 11;
        break;
    case kTeachPosAbbreviation:
        item->wordClass = 6;
        item->subclass = 11;
        break;
    default:
        // An unknown category still returns success, so callers must look at the class to notice
        // it.
        item->wordClass = kTeachClassNone;
        item->subclass = kTeachSubclassNone;
        break;
    }
    // Hands over the adjusted record, including changes from the noun step and the both-lives
    // rule, even when the caller passed no info.
    if (used) *used = read;
    return VELT_OK;
}

tagVELTErrorCode CTeach_ICustom::SetArticleFlags(tagTeachWordItem* item, uint32_t nodeFlags,
                                                 _VELT_Article* article, tagArticleInfo* info) {
    if (!item || !article) return VELT_E_BAD_ARGUMENT;
    if (!morphology_) return VELT_E_NOT_AVAILABLE;
    tagArticleInfo local = {};
    tagArticleInfo& read = info ? *info : local;
    const tagVELTErrorCode got = morphology_->GetArticleInfo(article, &read);
    if (got != VELT_OK) return got;
    // The branch depends on the class and subclass already in the item, so the item must have been
    // described first. Surnames, class 1, keep their gender and life.
    if (item->wordClass == 0) {
        read.flags &= ~kTeachInfoGenderAndLife;
        // Subclass 0 takes gender from the node, while subclass 1 is left with none after the
        // clearing above. Node flags 0x21 on subclass 0 give masculine and inanimate, 0x18.
        if (item->subclass == 0) {
            if (nodeFlags & 0x1) read.flags |= kTeachInfoMasculine;
            if (nodeFlags & 0x2) read.flags |= kTeachInfoFeminine;
            if (nodeFlags & 0x4) read.flags |= kTeachInfoNeuter;
        }
        if (item->subclass == 0 || item->subclass == 1) {
            if (nodeFlags & 0x10) read.flags |= kTeachInfoAnimate;
            if (nodeFlags & 0x20) read.flags |= kTeachInfoInanimate;
        }
        // An adjective-like noun whose node names no life is written as both animate and
        // inanimate.
        if (item->subclass == 1 && (nodeFlags & 0x30) == 0)
            read.flags |= kTeachInfoAnimate | kTeachInfoInanimate;
    } else if (item->wordClass == 3) {
        if (nodeFlags & 0x200) {
            read.flags &= ~kTeachInfoReflexive;
        } else {
            read.flags |= kTeachInfoReflexive;
        }
    }
    // Classes without a branch above get their information written back as it was read.
    return morphology_->SetArticleInfo(article, &read);
}
