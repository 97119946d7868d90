/*
 * Looks one word form up in the grammar dictionary and turns its readings into weighted lemma
 * candidates. AnalyseAlone lends the dictionary's sentence context to a single-word analysis that
 * fills a list of readings. FindLemmaCandidates then rebuilds a form record from a reading, asks
 * the morphology for the normal form and folds equal results together. The candidates point into
 * the caller's buffer, where their texts lie one after another. The readings and the tag pool are
 * function statics, so two calls must not run at the same time.
 */
#include "word/summary/lemmafinder.h"

#include <cstring>

#include "base/componentids.h"
#include "engines/grammar/gram_addinfo.h"
#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_units.h"
#include "engines/grammar/gram_wordaccess.h"
#include "engines/grammar/gram_wordtests.h"
#include "morph/morftables.h"
#include "word/summary/summarysection.h"

using velt::gram::CVELT_GrammarDic;
using velt::gram::GramSentenceContext;
using velt::gram::GramWorkspace;
using velt::gram::PackedFormRecord;
using velt::gram::SentenceReading;
using velt::gram::WordLookUpBuffer;

namespace {

constexpr size_t kAddInfoPoolSize = 3001;
constexpr size_t kLongestWord = 32;
constexpr int32_t kNormalFormSize = 33;
// Indexes 0 to 23; a code above 22 counts as 23.
constexpr char kClassLetters[] = "nj-----------???vv?j?-j-";

// The row 0xE0 to 0xEF sits 0x50 above its capitals, not 0x20: 0xE0 becomes 0x90. The pair 0xF1
// and 0xF0 lies outside both rows and needs its own test.
uint8_t ToUpper866(uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
    if (c >= 0xA0 && c <= 0xAF) return static_cast<uint8_t>(c - 0x20);
    if (c >= 0xE0 && c <= 0xEF) return static_cast<uint8_t>(c - 0x50);
    if (c == 0xF1) return 0xF0;
    return c;
}

// The morphology of the dictionary, released when it goes.
class MorfOf {
public:
    explicit MorfOf(CVELT_GrammarDic* dic) {
        void* out = nullptr;
        if (dic->QueryInterface(VELT_CID_MORF, &out) == VELT_OK && out != nullptr) {
            // A void pointer carries no type, so the cast names CVELT_IUnknown first and lets the
            // compiler adjust from base to derived.
            morf_ = static_cast<CVELT_IMorf*>(static_cast<CVELT_IUnknown*>(out));
        }
    }
    ~MorfOf() {
        if (morf_ != nullptr) morf_->Release();
    }
    // A copy would release the same reference twice.
    MorfOf(const MorfOf&) = delete;
    MorfOf& operator=(const MorfOf&) = delete;
    CVELT_IMorf* get() const { return morf_; }

private:
    CVELT_IMorf* morf_ = nullptr;
};

// The word's readings from the unit reader in single-word mode; the sentence context is given
// back as it was. False when the word cannot be analysed.
bool AnalyseAlone(CVELT_GrammarDic* dic, GramSentenceContext* context, const char* word,
                  size_t length, WordLookUpBuffer* readings) {
    // The context is shared through the dictionary, so each field changed below is saved first.
    const int32_t mode = context->analysisMode;
    WordLookUpBuffer* lookUp = context->lookUp;
    char* working = context->text;
    const uint16_t sentenceStart = context->sentenceStart;
    const uint16_t textLength = context->textLength;
    const uint16_t unitStart = context->unitStart;
    const uint8_t lookUpMode = context->lookUpMode;
    // The unit reader wants a writable text; the blank ends the word.
    char copy[kLongestWord + 2] = {};
    std::memcpy(copy, word, length);
    copy[length] = ' ';
    context->analysisMode = 17;
    context->lookUp = readings;
    // This points the shared context at a local array, so the old pointer must be back before the
    // function returns. Keep early exits out of the stretch up to the restore.
    context->text = copy;
    context->sentenceStart = 0;
    context->textLength = static_cast<uint16_t>(length + 1);
    context->unitStart = 0;
    context->lookUpMode = 0;
    const int16_t unitClass = velt::gram::ReadNextSyntacticUnit(dic);
    context->analysisMode = mode;
    context->lookUp = lookUp;
    context->text = working;
    context->sentenceStart = sentenceStart;
    context->textLength = textLength;
    context->unitStart = unitStart;
    context->lookUpMode = lookUpMode;
    return unitClass >= 0;
}

} // namespace

char LemmaClassLetter(int32_t classCode, int32_t fourthCode) {
    int32_t index = classCode;
    if (index > 22 || index < 0 || (index & 0x8000) != 0) index = 23;
    // Class 1 moves to class 0 when either low bit of the fourth code is set: (1, 2) gives 'n',
    // while (1, 4) stays 'j'.
    if (index == 1 && (fourthCode & 0x03) != 0) index = 0;
    return kClassLetters[index];
}

uint32_t FindLemmaCandidates(void* context, const char* word, int32_t caseFlags, int32_t count,
                             LemmaCandidate* out, char* buffer, uint32_t size) {
    auto* dic = static_cast<CVELT_GrammarDic*>(context);
    if (dic == nullptr || word == nullptr || out == nullptr || buffer == nullptr) return 0;
    GramSentenceContext* sentence = nullptr;
    GramWorkspace* workspace = nullptr;
    if (!velt::gram::GetAnalysisContexts(dic, &sentence, &workspace)) return 0;
    MorfOf morf(dic);
    if (morf.get() == nullptr) return 0;
    const size_t length = std::strlen(word);
    uint32_t used = 0;
    const auto append = [&](const char* text, size_t n) -> const char* {
        // The test asks for one byte more than the text and its zero take: with a size of 10 and
        // nothing used, the longest text is 8 bytes. A refused text leaves `used` unchanged.
        if (used + n + 2 > size) return nullptr;
        char* at = buffer + used;
        std::memcpy(at, text, n);
        at[n] = '\0';
        used += static_cast<uint32_t>(n + 1);
        return at;
    };
    // Longer words are no dictionary's; their analysis would not fit the single-word text.
    if (length > kLongestWord) return 0;
    static WordLookUpBuffer readings;
    // Static storage still holds the last word's readings, so it is cleared before the analysis.
    readings = WordLookUpBuffer{};
    if (!AnalyseAlone(dic, sentence, word, length, &readings)) return 0;
    static uint8_t pool[kAddInfoPoolSize];
    const uint16_t readingCount = readings.count;
    if (velt::gram::FetchWordAddInfo(dic, pool, 0, sizeof pool, readingCount, readings.readings) !=
        0) {
        return 0;
    }
    if (readingCount == 0) {
        const char* text = append(word, length);
        if (text == nullptr) return 0;
        // A word without readings becomes its own candidate, with its case kept and 0 in place of
        // a class letter.
        out[0] = LemmaCandidate{text, count, 0};
        return 1;
    }
    char lowered[kLongestWord + 1] = {};
    for (size_t i = 0; i < length; ++i) {
        lowered[i] = static_cast<char>(ToLower866(static_cast<uint8_t>(word[i])));
    }
    uint32_t found = 0;
    bool tagged = false;
    for (uint16_t r = 0; r < readingCount && found < kMaxLemmaCandidates; ++r) {
        const SentenceReading& reading = readings.readings[r];
        // With a count of 3, an untagged reading weighs 3, STOP alone gives 0 and drops the
        // reading, BONUS alone gives 6, and both together give 3 again.
        int32_t weight = count;
        const int16_t infoLength = reading.addInfoPlace;
        if (infoLength > 0) {
            // The first tagged reading outweighs the untagged ones before it.
            if (!tagged) {
                // Resetting `used` lets later texts overwrite the discarded ones. This happens
                // before the tags are read, so a tagged reading that STOP drops still removes the
                // untagged ones.
                found = 0;
                used = 0;
                tagged = true;
            }
            const size_t offset = reading.addInfoKey & 0xFFFF;
            if (offset + size_t(infoLength) > sizeof pool) continue;
            const uint32_t markers =
                ReadQfMarkers(reinterpret_cast<const char*>(pool + offset), size_t(infoLength));
            if ((markers & kQfStop) != 0) weight -= count;
            if ((markers & kQfBonus) != 0) weight += count;
            if (weight < 0) weight = 0;
            if (weight == 0) continue;
        } else if (tagged) {
            continue;
        }
        const velt::gram::ReadingFormBlock& codes = reading.form;
        PackedFormRecord record{};
        record.group = codes.group;
        // Offset and length are both held inside the word: for a word of 5, offset 2 and form
        // length 6 leave 3 characters to copy.
        const size_t from = codes.partOffset < length ? codes.partOffset : length;
        record.textLength = static_cast<uint8_t>(codes.formLength < length - from ? codes.formLength
                                                                                  : length - from);
        std::memcpy(record.text, lowered + from, record.textLength);
        record.classCount = static_cast<uint8_t>(codes.classCount < 10 ? codes.classCount : 10);
        for (int k = 0; k < record.classCount; ++k) {
            record.classes[k] = codes.classes[k];
        }
        // The stem: the word less the ending of a form the reading builds back into it.
        velt::gram::WordReading forms{};
        forms.category = codes.group;
        forms.codes = codes;
        forms.codes.classCount = record.classCount;
        for (int n = 0; n < 20; ++n) {
            // The form set is read from the highest bit down: form 0 is 0x80 of byte 0, form 9 is
            // 0x40 of byte 1.
            if (reading.formSet[n / 8] & (0x80 >> (n % 8))) {
                forms.forms[forms.formCount++] = static_cast<uint8_t>(n);
            }
        }
        (void)velt::gram::ReadingStem(morf.get(), lowered + from, length - from, forms, &record);
        _VELT_Article article{};
        // A record that cannot be unpacked costs only its own reading. A missing normal form,
        // below, ends the loop but keeps the candidates found so far.
        if (!velt::gram::UnpackFormRecord(&record, &article)) continue;
        char normal[kNormalFormSize] = {};
        if (morf.get()->GetNormalForm(&article, normal, sizeof normal) != VELT_OK) break;
        const size_t n = strnlen(normal, sizeof normal - 1);
        if (n == 0 || (n == 1 && normal[0] == '-')) break;
        if (caseFlags == kCaseCapitalised) {
            normal[0] = static_cast<char>(ToUpper866(static_cast<uint8_t>(normal[0])));
        }
        // The fourth class code is used only when the record has one; otherwise 0 leaves class 1
        // an adjective.
        const char letter =
            LemmaClassLetter(codes.group, record.classCount >= 4 ? record.classes[3] : 0);
        if (letter == '-') continue;
        bool merged = false;
        for (uint32_t c = 0; c < found; ++c) {
            if (out[c].letter == letter && std::strcmp(out[c].text, normal) == 0) {
                // Equal lemmas share one entry with the halved sum: weights 4 and 8 give 6, and a
                // further 2 then gives 4, so the order of the readings matters.
                out[c].weight = (out[c].weight + weight) >> 1;
                merged = true;
                break;
            }
        }
        if (merged) continue;
        const char* text = append(normal, n);
        // A full buffer ends the search with the candidates already stored.
        if (text == nullptr) break;
        out[found++] = LemmaCandidate{text, weight, letter};
    }
    return found;
}
