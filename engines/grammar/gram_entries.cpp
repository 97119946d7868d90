#include "engines/grammar/gram_entries.h"

#include <algorithm>
#include <cstring>

#include "engines/grammar/gram_features.h"
#include "engines/grammar/gram_fixed.h"
#include "engines/grammar/gram_units.h"
#include "engines/grammar/gram_wordaccess.h"
#include "engines/grammar/gram_wordtests.h"
#include "morph/analysis.h"
#include "morph/langobject.h"
#include "morph/morftables.h"

namespace velt::gram {
namespace {

constexpr uint8_t kKindWholeToken = 20;
constexpr uint8_t kKindUnknown = 23;

bool AddShort(GramSentenceContext* context, uint8_t kind) {
    return AddFeatureEntry(context, kind, kEntryShort, nullptr) >= 0;
}

CVELT_IMorf* MorfOf(CVELT_Grammar* grammar) {
    void* raw = nullptr;
    if (static_cast<CVELT_IGrammar2*>(grammar)->QueryInterface(VELT_CID_MORF, &raw) != VELT_OK)
        return nullptr;
    return static_cast<CVELT_IMorf*>(static_cast<CVELT_IUnknown*>(raw));
}

int32_t BuildWith(CVELT_Grammar* grammar, CVELT_IMorf* morf, int j, int r) {
    GramSentenceContext* context = &grammar->Sentence();
    const GramWorkspace& ws = grammar->Workspace();
    const SentenceWord& word = ws.words[j];
    const int at = word.firstReading + r;
    if (!ws.readings || at < 0 || at >= kSentenceReadingLimit) return 0;
    const SentenceReading& s = ws.readings[at];
    const ReadingFormBlock& codes = (s.flags & 0x3F) ? s.second : s.form;
    tagAnalysisItem item = {};
    if (UnpackCodeRecord(&codes, &item.article) == 0 && codes.classCount > 0) {
        // An article the morphology cannot rebuild still gets its plain entry.
        item.article.classCount = std::min<int16_t>(codes.classCount, 10);
        for (int k = 0; k < item.article.classCount; ++k) item.article.classes[k] = codes.classes[k];
    }
    item.flags = s.flags;
    uint8_t forms[20];
    int count = 0;
    for (int n = 0; n < 20; ++n)
        if (s.formSet[n / 8] & (0x80 >> (n % 8))) forms[count++] = static_cast<uint8_t>(n);
    // A relative word ("какой", "который", "каковой"): the search of its antecedent, which
    // flags one standing in the relative word's own clause.
    if (codes.group == 11 && count > 0 && j > 0 && (word.lookUpFlags & 0x0F) != 5 &&
        (word.lookUpFlags & 0x0F) != 1) {
        const char* normal = ws.readingForms[at];
        context->relativeWordResult = 0;
        const size_t length = strnlen(word.text, sizeof word.text);
        const bool toWord = (word.lookUpFlags & 0x0F) == 3 && word.workingLength >= 4 &&
                            length >= 3 && std::memcmp(word.text + length - 3, "-\xE2\xAE", 3) == 0;
        if (IsLemmaInWordList(context, 4, normal, strnlen(normal, kReadingFormText), codes.group) &&
            !toWord)
            (void)FindAgreeingAntecedent(context, forms, count, j, &ws);
    }
    const int before = context->entryCount;
    const int32_t code = BuildCompoundPartEntries(context, morf, item, codes.group, forms, count,
                                                  nullptr);
    if (code != 0) return kGramInvalid;
    // A preposition that takes the н-less pronoun.
    if (codes.group == 2 && (word.lookUpFlags & 0x0F) != 5) {
        uint8_t tagged = 0;
        if (WordHasLemma(&ws, static_cast<uint16_t>(j), 1, "PREPN", &tagged) == 0 && tagged)
            for (int e = context->firstEntry; e < context->entryCount; ++e) {
                uint8_t* entry = FeatureEntry(context, e);
                if (entry && EntryKind(entry[0]) == 2) entry[1 + kFeatureBitmapBytes] |= 0x01;
            }
    }
    (void)before;
    return 0;
}

} // namespace

void BuildReadingEntries(CVELT_Grammar* grammar, int j, int r) {
    if (!grammar) return;
    CVELT_IMorf* morf = MorfOf(grammar);
    (void)BuildWith(grammar, morf, j, r);
    if (morf) morf->Release();
}

int32_t BuildFeatureEntries(CVELT_Grammar* grammar) {
    if (!grammar) return kGramInvalid;
    GramSentenceContext* context = &grammar->Sentence();
    const GramWorkspace& ws = grammar->Workspace();
    context->entryCount = context->firstEntry = context->poolUsed = 0;
    context->agreementFlag = 0;
    context->agreeingWord = context->agreementLaterWord = -1;
    for (GramWordEntryRange& range : context->wordEntries) range = {0, 0, -1};
    CVELT_IMorf* morf = MorfOf(grammar);
    const int words = std::min<int>(ws.wordCount, kSentenceWordLimit);
    const uint8_t lock = context->entrySwapLock;
    uint8_t fixed[8];
    int32_t code = MarkFixedExpressions(grammar, fixed, sizeof fixed);
    for (int j = 0; j < words && code == 0; ++j) {
        const SentenceWord& word = ws.words[j];
        context->firstEntry = context->entryCount;
        const int first = context->entryCount;
        context->wordEntries[j].firstEntry = static_cast<int16_t>(first);
        const int readings = word.readingCount;
        bool ok = true;
        bool preposition = false;
        if (TestMaskBit(fixed, sizeof fixed, j, 0)) {
            // A word of a fixed expression: one neutral entry, not its readings'.
            ok = AddShort(context, kKindUnknown);
        } else if (word.kind == 2 || (word.unitClass != 1 && word.unitClass != -3 &&
                                      !(word.unitClass == 4 && readings > 0))) {
            // A whole token; a proper noun written in lower case (class 4) is read by its readings.
            ok = AddShort(context, kKindWholeToken);
        } else if (word.unitClass == -3) {
            ok = AddShort(context, kKindWholeToken);
            for (int r = 0; r < readings && ok; ++r) ok = BuildWith(grammar, morf, j, r) == 0;
        } else if (readings == 0) {
            ok = AddShort(context, kKindUnknown);
        } else {
            bool built = false;
            for (int r = 0; r < readings && ok; ++r) {
                const int at = word.firstReading + r;
                if (at >= 0 && at < kSentenceReadingLimit && ws.readings &&
                    (ws.readings[at].exclusion & 1) && (word.lookUpFlags & 0x0F) != 5)
                    continue;
                ok = BuildWith(grammar, morf, j, r) == 0;
                built = true;
                if (at >= 0 && at < kSentenceReadingLimit && ws.readings &&
                    ws.readings[at].form.group == 2)
                    preposition = true;
            }
            if (ok && (!built || context->entryCount == first)) ok = AddShort(context, kKindWholeToken);
        }
        if (ok && preposition) {
            context->wordEntries[j].firstEntry = static_cast<int16_t>(first);
            const int alone = CheckPrepositionWithoutNoun(context, &ws, j);
            if (alone == 1) ok = AddShort(context, kKindUnknown);
            if (alone == 2) ok = AddShort(context, kKindWholeToken);
        }
        if (!ok) code = kGramInvalid;
        context->wordEntries[j] = {static_cast<int16_t>(word.workingPosition),
                                   static_cast<int16_t>(word.workingLength),
                                   static_cast<int16_t>(first)};
    }
    context->entrySwapLock = lock;
    if (morf) morf->Release();
    context->wordCount = static_cast<int16_t>(words);
    return code;
}

} // namespace velt::gram
