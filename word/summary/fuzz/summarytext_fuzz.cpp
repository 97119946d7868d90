// Fuzz target of the Summary set's whole calling order over the test dictionary. The first ten
// bytes choose the later calls (key-word count, option and buffer size; the summary's size,
// unit and flags; the range read and the room given), the rest is a document in code page 1251
// cut into pieces by control bytes (1 kind 0, 2 kind 1, 3 a heading of kind 1, 4 kind 4 cut
// before an object, 5 a gap of 7 characters in the positions); an empty piece of kind 2 ends
// it. Whatever the bytes: every answer is one the set gives, the key-word list ends inside its
// buffer, and every record lies inside the document, in order, without overlap.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "word/summary/fuzz/fuzzdictionary.h"
#include "word/summary/summaryset.h"

namespace {

struct Piece {
    std::string text;
    uint16_t kind = 0;
    uint16_t heading = 0;
    int32_t gap = 0; // characters between the previous piece's end and this one
};

std::vector<Piece> Pieces(const uint8_t* data, size_t size) {
    std::vector<Piece> pieces(1);
    for (size_t i = 0; i < size && pieces.size() < 64; ++i) {
        const uint8_t c = data[i];
        if (c >= 1 && c <= 4) {
            pieces.back().kind = c == 1 ? 0 : c == 4 ? 4 : 1;
            pieces.back().heading = c == 3 ? 1 : 0;
            pieces.emplace_back();
        } else if (c == 5) {
            pieces.back().gap += 7;
        } else if (c != 0) {
            pieces.back().text += static_cast<char>(c);
        }
    }
    pieces.back().kind = 1;
    pieces.emplace_back();
    pieces.back().kind = 2;
    return pieces;
}

bool Answer(uint32_t code) {
    return code == 0 || code == VELT_E_NOT_AVAILABLE || code == VELT_E_OUT_OF_MEMORY;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("summarytext_fuzz", data, size);
    FUZZ_CHECK(!SummaryFuzzDictionary().empty());
    uint8_t choice[10] = {};
    const size_t head = size < sizeof choice ? size : sizeof choice;
    if (head > 0) std::memcpy(choice, data, head);
    uint32_t handle = 0;
    FUZZ_CHECK(summaryset::SummaryInit(&handle, nullptr) == 0 && handle != 0);
    FUZZ_CHECK(summaryset::SummaryOpenMdt(handle, SummaryFuzzDictionary().c_str()) == 0);

    int32_t position = 0;
    bool fed = true;
    for (const Piece& piece : Pieces(data + head, size - head)) {
        position += piece.gap;
        uint16_t consumed = 0xFFFF;
        const uint32_t code = summaryset::SummaryProcessBuffer(
            handle, piece.text.c_str(), position, uint16_t(piece.text.size()), piece.heading,
            &consumed, piece.kind);
        FUZZ_CHECK(Answer(code));
        FUZZ_CHECK(consumed <= piece.text.size());
        if (code != 0) {
            fed = false;
            break;
        }
        // A piece of kind 0 goes on from where the engine stopped.
        position += piece.kind == 0 ? consumed : int32_t(piece.text.size());
    }
    const int32_t documentEnd = position;

    summaryapi::Stats stats{};
    const uint32_t counted = summaryset::SummaryGetDocStats(handle, &stats);
    FUZZ_CHECK(counted == (fed ? 0u : uint32_t(VELT_E_NOT_AVAILABLE)));
    FUZZ_CHECK(stats.characters <= uint32_t(documentEnd));

    std::vector<char> list(size_t{choice[2]} + 1, '\x7F');
    const uint16_t listSize = choice[2];
    const uint32_t listed =
        summaryset::SummaryGetKeyWords(handle, choice[0], choice[1] & 1, list.data(), listSize);
    FUZZ_CHECK(Answer(listed));
    FUZZ_CHECK(list[listSize] == '\x7F'); // nothing written past the size
    if (listed == 0 && listSize > 0) {
        // Words ended by zeros, the list by one more, all inside the size.
        size_t at = 0;
        while (at < listSize && list[at] != '\0')
            at += strnlen(list.data() + at, listSize - at) + 1;
        FUZZ_CHECK(at < listSize && list[at] == '\0');
    }

    uint8_t level = 0xEE;
    const uint32_t summarySize = uint32_t(choice[3]) | uint32_t(choice[4]) << 8;
    const uint32_t built =
        summaryset::SummaryCreateSummary(handle, summarySize, choice[5] % 5, choice[6], &level);
    FUZZ_CHECK(Answer(built));
    FUZZ_CHECK(built != 0 || level <= 101);

    const uint8_t lowest = choice[7] % 102, highest = choice[8] % 102;
    const uint32_t room = uint32_t(choice[9] % 64) + 1; // bytes: under 8 reads nothing
    std::vector<summaryapi::Record> records(room / 8 + 1);
    int32_t previousEnd = -1;
    bool wrapped = false;
    for (int calls = 0; built == 0 && calls < 4096; ++calls) {
        uint32_t count = 0xFFFF;
        int32_t done = 7;
        const uint32_t code = summaryset::SummaryGetSummary(handle, lowest, highest, records.data(),
                                                            room, &count, &done);
        FUZZ_CHECK(Answer(code));
        if (code != 0) break;
        FUZZ_CHECK(count <= room / 8 && (done == 0 || done == 1));
        for (uint32_t i = 0; i < count; ++i) {
            const summaryapi::Record& r = records[i];
            FUZZ_CHECK(r.start >= 0 && r.start + int32_t(r.length) <= documentEnd);
            FUZZ_CHECK(r.start >= previousEnd && r.zero == 0);
            FUZZ_CHECK(r.grade >= lowest && r.grade <= highest);
            previousEnd = r.start + r.length;
        }
        if (done == 1) {
            if (wrapped) break;
            wrapped = true; // a second pass starts again from the first sentence
            previousEnd = -1;
        }
        if (room < 8 && calls > 0) break; // reads nothing: the walk needs no end
    }
    FUZZ_CHECK(summaryset::SummaryReleaseSummary(handle) == 0);
    FUZZ_CHECK(summaryset::SummaryCloseUdvelt(handle) == 0);
    FUZZ_CHECK(summaryset::SummaryCloseMdt(handle) == 0);
    FUZZ_CHECK(summaryset::SummaryTerminate(handle) == 0);
    FUZZ_CHECK(summaryset::SummaryTerminate(handle) == summaryapi::kNoHandle);
    return 0;
}
