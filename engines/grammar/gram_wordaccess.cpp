/*
 * Copies one analysed word and its readings out of the sentence workspace into flat structures
 * that callers own, and converts code records to and from dictionary articles. Word requests pass
 * through one bounds-checked fetch, whose two wrappers differ only in which code record a
 * completed reading delivers. The word-information query builds on the own-codes variant and adds
 * the normal forms, converted between code pages. The text-gap query reads the workspace directly,
 * so the sentence must already be analysed into it.
 */
#include "engines/grammar/gram_wordaccess.h"

#include <algorithm>
#include <cstring>

#include "engines/grammar/gram_seams.h"
#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_tables.h"

namespace velt::gram {

// Only stores the pointers, so the workspace and both output buffers must outlive the call to
// Fetch.
CServiceGetWord::CServiceGetWord(const GramWorkspace* workspace, uint16_t index,
                                 WordDescription* description, WordReading* readings, bool ownCodes)
    : workspace_(workspace), index_(index), description_(description), readings_(readings),
      ownCodes_(ownCodes) {}

// Every check comes before the first write, so a failed fetch leaves the description and readings
// as they were. On success only the bytes in use are copied into the text fields. A caller that
// wants them NUL-terminated must zero the description first, as FillWordInfo does.
int32_t CServiceGetWord::Fetch() {
    if (!workspace_ || !description_ || index_ >= workspace_->wordCount ||
        index_ >= kSentenceWordLimit)
        return kGramFailure;
    const SentenceWord& word = workspace_->words[index_];
    // The second group of readings directly follows the first: with counts 2 and 1, entries 0 and
    // 1 belong to the first group and entry 2 to the second.
    const int count = word.readingCount + word.secondReadingCount;
    // A word without readings passes even when the readings buffer is null; otherwise the whole
    // run must lie inside the reading table.
    if (count > 0 && (!workspace_->readings || !readings_ || word.firstReading < 0 ||
                      word.firstReading + count > kSentenceReadingLimit))
        return kGramFailure;
    WordDescription& d = *description_;
    d.length = static_cast<uint8_t>(std::min<int>(word.workingLength, 60));
    if (workspace_->text) std::memcpy(d.source, workspace_->text + word.workingPosition, d.length);
    // The lowered text is cut to 30 bytes while the length may go up to 60, so d.length must not
    // be used as the bound for reading it.
    std::memcpy(d.lowered, word.text, std::min<size_t>(d.length, 30));
    d.kind = static_cast<int16_t>(word.kind);
    d.unitClass = word.unitClass;
    d.lookUpFlags = word.lookUpFlags;
    d.readingCount = word.readingCount;
    d.secondReadingCount = word.secondReadingCount;
    d.runFlags = word.runFlags;
    for (int r = 0; r < count; ++r) {
        const SentenceReading& s = workspace_->readings[word.firstReading + r];
        WordReading& out = readings_[r];
        out.flags = s.flags;
        // Any of the six low flag bits selects the second block, unless the caller asked for own
        // codes. The flags, comparison byte and form set come from the reading itself in both
        // cases.
        const FormCodeRecord& codes = (s.flags & 0x3F) != 0 && !ownCodes_ ? s.second : s.form;
        // Clearing first keeps class numbers of an earlier fetch out of the slots past classCount.
        out.codes = FormCodeRecord{};
        out.codes.group = codes.group;
        out.category = codes.group;
        out.codes.partOffset = codes.partOffset;
        out.codes.formLength = codes.formLength;
        out.codes.classCount = std::min<uint8_t>(codes.classCount, 10);
        for (int k = 0; k < out.codes.classCount; ++k)
            out.codes.classes[k] = codes.classes[k];
        out.comparison = s.comparison;
        out.exclusion = s.exclusion;
        out.formCount = 0;
        // The form set is a bit string with the highest bit first: form 0 is 0x80 of byte 0, and
        // form 10 is 0x20 of byte 1. The list therefore comes out in ascending order.
        for (int n = 0; n < 20; ++n)
            if (s.formSet[n / 8] & (0x80 >> (n % 8)))
                out.forms[out.formCount++] = static_cast<uint8_t>(n);
        // The additional-information step puts the text's offset and length in place of the key.
        out.addInfoOffset = static_cast<int16_t>(s.addInfoKey & 0xFFFF);
        out.addInfoLength = s.addInfoPlace;
    }
    return 0;
}

int32_t GetSentenceWord(const GramWorkspace* workspace, uint16_t index,
                        WordDescription* description, WordReading* readings) {
    return CServiceGetWord(workspace, index, description, readings, false).Fetch();
}

int32_t GetSentenceWordOwnCodes(const GramWorkspace* workspace, uint16_t index,
                                WordDescription* description, WordReading* readings) {
    return CServiceGetWord(workspace, index, description, readings, true).Fetch();
}

int UnpackFormRecord(const PackedFormRecord* packed, _VELT_Article* article) {
    if (!packed || !article) return 0;
    // Cleared before the range check, so a record that is rejected leaves an empty article, not
    // stale data.
    std::memset(article, 0, sizeof *article);
    if (packed->textLength >= 32 || packed->classCount > 10) return 0;
    std::memcpy(article->word, packed->text, std::min<size_t>(packed->textLength, 31));
    article->wordLength = packed->textLength;
    article->classCount = packed->classCount;
    for (int i = 0; i < packed->classCount; ++i)
        article->classes[i] = packed->classes[i];
    article->groupIndex = packed->group;
    return 1;
}

// A code record carries no text here, so the article's word and word length stay zero; formLength
// is only checked.
int UnpackCodeRecord(const FormCodeRecord* codes, _VELT_Article* article) {
    if (!codes || !article) return 0;
    std::memset(article, 0, sizeof *article);
    if (codes->formLength >= 32 || codes->classCount > 10) return 0;
    article->classCount = codes->classCount;
    for (int i = 0; i < codes->classCount; ++i)
        article->classes[i] = codes->classes[i];
    article->groupIndex = codes->group;
    return 1;
}

int PackFormRecord(const _VELT_Article* article, PackedFormRecord* packed) {
    if (!article || !packed) return 0;
    std::memset(packed, 0, sizeof *packed);
    // The article's class count is signed, so negative values are refused before the count is
    // narrowed to a byte.
    if (article->wordLength >= 32 || article->classCount < 0 || article->classCount > 10) return 0;
    packed->textLength = article->wordLength;
    std::memcpy(packed->text, article->word, std::min<size_t>(article->wordLength, 31));
    packed->classCount = static_cast<uint8_t>(article->classCount);
    for (int i = 0; i < article->classCount; ++i)
        packed->classes[i] = article->classes[i];
    packed->group = article->groupIndex;
    return 1;
}

int32_t GetTextAfterWord(CVELT_IGrammarDic* dic, uint16_t index, const char** out,
                         uint16_t* length) {
    if (!dic) return kGramFailure;
    GramSentenceContext* context = nullptr;
    GramWorkspace* workspace = nullptr;
    if (!GetAnalysisContexts(dic, &context, &workspace) || !out || !length)
        return VELT_E_OUT_OF_MEMORY;
    *out = nullptr;
    *length = 0;
    if (index >= workspace->wordCount || !workspace->text) return kGramCodeOutOfRange;
    const SentenceWord& word = workspace->words[index];
    const size_t start = static_cast<size_t>(word.workingPosition) + word.workingLength;
    *out = workspace->text + start;
    // The gap runs to the next word, or to the sentence end after the last word. A word at 10 of
    // length 4 followed by one at 15 gives start 14 and length 1.
    const size_t end = index + 1 < workspace->wordCount
                           ? workspace->words[index + 1].workingPosition
                           : context->sentenceEnd;
    // Tested before the subtraction, which is unsigned and would wrap to a huge length.
    if (end < start) {
        *length = 1;
        return kGramCodeOutOfRange;
    }
    *length = static_cast<uint16_t>(end - start);
    return 0;
}

// The output is cleared only after the fetch succeeds, so on failure it keeps its former contents.
int32_t FillWordInfo(CVELT_IGrammarDic* dic, uint16_t index, GramWordInfo* out) {
    GramSentenceContext* context = nullptr;
    GramWorkspace* workspace = nullptr;
    if (!GetAnalysisContexts(dic, &context, &workspace)) return kGramBadIndex;
    WordDescription description{};
    WordReading readings[2 * kWordLookUpReadings] = {};
    if (GetSentenceWordOwnCodes(workspace, index, &description, readings) != 0)
        return kGramBadIndex;
    const SentenceWord& word = workspace->words[index];
    std::memset(out, 0, sizeof *out);
    out->index = index;
    // Position and length come from the source fields, unlike GetTextAfterWord, which works with
    // positions in the working text.
    out->start = static_cast<uint16_t>(word.sourcePosition);
    out->length = word.sourceLength;
    out->firstCount = description.readingCount;
    out->secondCount = description.secondReadingCount;
    const int count = description.readingCount + description.secondReadingCount;
    out->state = count > 0 ? 1 : word.kind == 0 ? 0 : 2;
    // At most kWordInfoReadings entries are filled, but firstCount and secondCount keep the full
    // numbers, so a reader must cap its own loop.
    for (int i = 0; i < count && i < kWordInfoReadings; ++i) {
        GramWordInfoReading& r = out->readings[i];
        r.code = readings[i].codes.classCount > 0 ? readings[i].codes.classes[0] : 0;
        char form[kReadingFormText];
        // The normal forms lie in a table parallel to the readings, so the same firstReading + i
        // index serves both.
        std::memcpy(form, workspace->readingForms[word.firstReading + i], sizeof form);
        form[kWordInfoFormBytes - 1] = 0; // cut to 63 bytes
        ConvertCp866ToCp1251(form, r.form, static_cast<int16_t>(kWordInfoFormBytes));
        r.form[kWordInfoFormBytes - 1] = 0;
        // The code above is the reading's own, so this flag is how the caller learns that one of
        // the low six bits was set.
        r.flag = (readings[i].flags & 0x3F) != 0 ? 1 : 0;
    }
    out->unitClass = static_cast<uint16_t>(description.unitClass);
    return 0;
}

int32_t LoadResourceText(const void* module, uint16_t language, uint32_t id, char* buffer,
                         int size) {
    if (!buffer || size <= 0) return 0;
    // Set before the load, whose result is ignored, so a missing string shows up only as an empty
    // text.
    buffer[0] = '\0';
    (void)LoadGramLanguageString(module, language, id, buffer, size);
    buffer[size - 1] = '\0';
    return 0;
}

} // namespace velt::gram
