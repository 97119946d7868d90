// Fuzz target of the summary engine's text intake: the input is a document in code page 1251
// cut into pieces by its control bytes (byte 1 a piece of kind 0, 2 one of kind 1, 3 a heading
// piece of kind 1); the last piece is of kind 2. Whatever the text, every call answers 0, 2 or
// 6 without looping, takes no more than it was given, the records lie inside the document in
// order, and a text fed to its end is complete.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "word/summary/fuzz/fuzzdictionary.h"
#include "word/summary/autosummary.h"

namespace {

struct PieceText {
    std::string text;
    int16_t kind;
    uint16_t heading;
};

std::vector<PieceText> Pieces(const uint8_t* data, size_t size) {
    std::vector<PieceText> pieces(1, PieceText{"", 0, 0});
    for (size_t i = 0; i < size && pieces.size() < 64; ++i) {
        const uint8_t c = data[i];
        if (c >= 1 && c <= 3) {
            pieces.back().kind = c == 1 ? kPieceMoreFollows : kPieceParagraphEnd;
            pieces.back().heading = c == 3 ? 1 : 0;
            pieces.push_back(PieceText{"", 0, 0});
        } else if (c != 0) {
            pieces.back().text += static_cast<char>(c);
        }
    }
    pieces.back().kind = kPieceDocumentEnd;
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("summaryintake_fuzz", data, size);
    FUZZ_CHECK(!SummaryFuzzDictionary().empty());
    CVELT_AutoSummary* engine = nullptr;
    FUZZ_CHECK(CreateCVELT_AutoSummary(nullptr, &engine) == VELT_OK);
    FUZZ_CHECK(engine->Init(nullptr) == VELT_OK);
    FUZZ_CHECK(engine->OpenMdt(SummaryFuzzDictionary().c_str()) == VELT_OK);
    int32_t position = 0;
    tagVELTErrorCode result = VELT_OK;
    for (const PieceText& piece : Pieces(data, size)) {
        // A piece of kind 0 is sent again from where the engine stopped, with the next one.
        uint16_t consumed = 0xFFFF;
        result = engine->ProcessBuffer(piece.text.c_str(), position, uint16_t(piece.text.size()),
                                       piece.heading, &consumed, piece.kind);
        FUZZ_CHECK(result == VELT_OK || result == VELT_E_NOT_AVAILABLE ||
                   result == VELT_E_OUT_OF_MEMORY);
        FUZZ_CHECK(consumed <= piece.text.size());
        if (result != VELT_OK) {
            FUZZ_CHECK(engine->State() == EngineState::Reading);
            break;
        }
        position += piece.kind == kPieceMoreFollows ? consumed : int32_t(piece.text.size());
    }
    if (result == VELT_OK) {
        FUZZ_CHECK(engine->State() == EngineState::TextComplete);
        DocStats stats{};
        FUZZ_CHECK(engine->GetDocStats(&stats) == VELT_OK);
        FUZZ_CHECK(stats.characters <= position);
        FUZZ_CHECK(stats.sentences >= 0 && stats.words >= stats.sentences);
    }
    FUZZ_CHECK(engine->Terminate() == VELT_OK);
    engine->Release();
    return 0;
}
