#include "engines/grammar/gram_wordaccess.h"

#include <algorithm>
#include <cstring>

#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_tables.h"

namespace velt::gram {

bool GetSentenceWord(CVELT_IGrammarDic* dic, GramWorkBuffer& work, uint16_t index,
                     SentenceWordView* view) {
    GramSentenceContext* context = nullptr;
    GramWorkspace* workspace = nullptr;
    if (!GetAnalysisContexts(dic, &context, &workspace)) return false;
    if (index >= workspace->wordCount || index >= kSentenceWordLimit) return false;
    const SentenceWord& word = workspace->words[index];
    const int count = word.readingCount + word.secondReadingCount;
    SentenceReading* readings = SentenceReadings(&work);
    if (count > 0 && (!readings || word.firstReading < 0 ||
                      word.firstReading + count > kSentenceReadingLimit))
        return false;
    view->word = &word;
    view->readings = readings ? readings + std::max<int16_t>(word.firstReading, 0) : nullptr;
    view->forms = workspace->readingForms + std::max<int16_t>(word.firstReading, 0);
    return true;
}

int32_t FillWordInfo(CVELT_IGrammarDic* dic, GramWorkBuffer& work, uint16_t index,
                     GramWordInfo* out) {
    SentenceWordView view{};
    if (!GetSentenceWord(dic, work, index, &view)) return kGramBadIndex;
    std::memset(out, 0, sizeof *out);
    const SentenceWord& word = *view.word;
    out->index = index;
    out->start = static_cast<uint16_t>(word.sourcePosition);
    out->length = word.sourceLength;
    out->firstCount = word.readingCount;
    out->secondCount = word.secondReadingCount;
    const int count = word.readingCount + word.secondReadingCount;
    out->state = count > 0 ? 1 : word.kind == 0 ? 0 : 2;
    for (int i = 0; i < count && i < kWordInfoReadings; ++i) {
        const SentenceReading& reading = view.readings[i];
        GramWordInfoReading& r = out->readings[i];
        r.code = reading.form.classCount > 0 ? reading.form.classes[0] : 0;
        char form[kReadingFormText];
        std::memcpy(form, view.forms[i], sizeof form);
        form[kWordInfoFormBytes - 1] = 0; // cut to 63 bytes
        ConvertCp866ToCp1251(form, r.form, static_cast<int16_t>(kWordInfoFormBytes));
        r.form[kWordInfoFormBytes - 1] = 0;
        r.flag = (reading.flags & 0x3F) != 0 ? 1 : 0;
    }
    out->unitClass = static_cast<uint16_t>(word.unitClass);
    return 0;
}

} // namespace velt::gram
