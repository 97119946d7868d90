// Fuzz target of a whole language object over a damaged dictionary container: the invented
// dictionary (morphology, endings, trigram model, vocabulary) is written with the input's damage
// and opened by a language object with the real factories; when it opens, words are checked,
// analysed into readings, suggested for and their forms written, always into buffers of exactly
// the size the call is given, on the heap, so that the sanitizer catches any byte read or written
// outside them. A damaged container may be refused or give other answers; it may not crash, leak
// a component or report more than the caller's room.
//
// Input: byte 0 picks the words tried (bits 1-7) and whether the check bytes are summed again
// after the damage (bit 0 clear), so that most damage reaches the readers of the sections rather
// than their checks; then records of three bytes, each a damage: the byte at offset
// (b0 | b1 << 8) modulo the container's size is XORed with b2 (or set to b2 when b2 is 0).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "morph/analysis.h"
#include "morph/article.h"
#include "morph/check.h"
#include "base/component.h"
#include "morph/langobject.h"
#include "morph/morftables.h"
#include "morph/suggest.h"
#include "store/vocabulary.h"
#include "testsupport/dictfixture.h"
#include "store/writers/lexwriter.h"

using namespace velt::test;

namespace {

// Words of the invented dictionary, misspellings of them and text that is no word.
const std::string kWords[] = {"walk",        "walked",
                              "walkd",       "Wlak",
                              "greenish",    "wheel",
                              "whel",        "etc",
                              "etc.",        "chen",
                              "Chen",        "caf\xBD",
                              "cafe",        "ohm",
                              "WATCH",       "formulae",
                              "bakes",       "x",
                              "1234",        "a-b",
                              "green,wheel", std::string(63, 'b')};

// A heap buffer of exactly n elements, so that one element more is outside it.
template <class T> std::unique_ptr<T[]> Exact(size_t n) {
    return std::unique_ptr<T[]>(new T[n]());
}

void Exercise(InventedDictionary& dict, CVELT_ICheck* check, const char* word) {
    const tagVocListEntry list[] = {{dict.Vocabulary(), 0, 1}};
    uint32_t verdict = 0;
    (void)check->CheckWord(list, 1, word, 0, &verdict); // any answer: the file may be damaged
    (void)check->CheckByArticles(list, 1, word, 0, &verdict);

    // Readings into room for two, then for as many as it asked for.
    for (uint64_t room : {uint64_t{2}, uint64_t{0}}) {
        uint64_t count = room;
        auto readings = Exact<tagAnalysisItem>(room ? room : 1);
        tagVELTErrorCode r = check->AnalyseWord(list, 1, word, 0, readings.get(), &count);
        if (r == VELT_E_BUFFER_TOO_SMALL && count > 0 && count < 4096) {
            readings = Exact<tagAnalysisItem>(count);
            room = count;
            r = check->AnalyseWord(list, 1, word, 0, readings.get(), &count);
        }
        if (r != VELT_OK) continue;
        FUZZ_CHECK(count <= room);
        CVELT_IMorf* morf = dict.Morf();
        for (uint64_t i = 0; i < count; ++i) {
            _VELT_Article article = readings[i].article;
            for (int32_t size : {64, 4, 1}) {
                auto text = Exact<char>(static_cast<size_t>(size));
                if (morf->GetFormText(&article, article.formNumber, text.get(), size) == VELT_OK)
                    FUZZ_CHECK(strnlen(text.get(), static_cast<size_t>(size)) <
                               static_cast<size_t>(size));
            }
            tagVELT_Forms forms;
            (void)morf->GetForms(&article, &forms);
        }
    }

    // Suggestions, each into room for its text and into too little room.
    CVELT_IEnum* suggestions = nullptr;
    if (check->EnumSuggestions(list, 1, word, 0, &suggestions) != VELT_OK || !suggestions) {
        ReleaseAndClear(&suggestions);
        return;
    }
    for (int n = 0; n < 40; ++n) {
        auto small = Exact<char>(3);
        tagSuggestionItem item = {3, 0, small.get(), 0, 0, 0, 0};
        uint64_t size = sizeof item;
        tagVELTErrorCode r = suggestions->Next(&item, &size);
        if (r == VELT_E_BUFFER_TOO_SMALL) {
            FUZZ_CHECK(item.needed > 3 && item.needed <= 64);
            auto text = Exact<char>(item.needed);
            item = {item.needed, 0, text.get(), 0, 0, 0, 0};
            size = sizeof item;
            r = suggestions->Next(&item, &size);
            if (r == VELT_OK) FUZZ_CHECK(std::strlen(text.get()) + 1 == item.needed);
        } else if (r == VELT_OK) {
            FUZZ_CHECK(std::strlen(small.get()) < 3);
        }
        if (r != VELT_OK) break;
    }
    ReleaseAndClear(&suggestions);
}

// The check bytes of the sections and of the directory summed again over the damaged bytes, where
// the directory still describes sections inside the image.
void Resum(Bytes& image) {
    if (image.size() < kLexDirectoryAt + 1) return;
    LexDirectory directory(image);
    const unsigned count = directory.Count();
    if (count == 0 || count > 32 || directory.CheckPos() >= image.size()) return;
    for (unsigned i = 0; i < count; ++i) {
        const uint32_t from = directory.Offset(i), to = directory.Offset(i + 1);
        if (from >= to || to > image.size() || to - from < 66) return;
    }
    for (unsigned i = 0; i < count; ++i) {
        const size_t from = directory.SectionPos(i), last = from + directory.SectionSize(i) - 1;
        uint32_t sum = 0;
        for (size_t b = from; b < last; ++b)
            sum += image[b];
        image[last] = static_cast<uint8_t>(sum);
    }
    directory.Resum();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("langobject_fuzz", data, size);
    const int32_t live = VeltLiveReferences();
    // One scratch folder for every run: the dictionary is written anew each time.
    static InventedDictionary* shared = new InventedDictionary(); // lives to the end
    {
        InventedDictionary& dict = *shared;
        DictOptions options;
        options.generated = 60; // a few blocks, quick to write
        options.damage = [data, size](Bytes& image) {
            for (size_t i = 1; i + 2 < size; i += 3) {
                const size_t at = (data[i] | (data[i + 1] << 8)) % image.size();
                image[at] = data[i + 2] ? static_cast<uint8_t>(image[at] ^ data[i + 2]) : 0;
            }
            if (size == 0 || !(data[0] & 1)) Resum(image);
        };
        if (dict.Open(options) == VELT_OK) {
            CVELT_ICheck* check = nullptr;
            if (CreateCheck(nullptr, &check, dict.Language()) == VELT_OK && check) {
                const size_t pick = size ? data[0] >> 1 : 0;
                const size_t count = sizeof kWords / sizeof kWords[0];
                for (size_t i = 0; i < 6; ++i)
                    Exercise(dict, check, kWords[(pick + i * 5) % count].c_str());
            }
            ReleaseAndClear(&check);
        }
        dict.Close();
    }
    FUZZ_CHECK(VeltLiveReferences() == live);
    return 0;
}
