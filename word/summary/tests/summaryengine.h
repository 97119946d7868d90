// The summary engine's test fixture: an engine initialised and opened on the small grammar
// dictionary with a hand-made summary section, pieces fed in code page 1251, and the sentence
// file read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/writers/lexwriter.h"
#include "store/writers/scratch.h"
#include "testsupport/cp1251text.h"
#include "testsupport/gists_fixture.h"
#include "word/summary/autosummary.h"

namespace summarytest {

// The dictionary with the small cue set, or the section given, or none.
inline std::string SaveDictionary(const velt::test::ScratchDir& scratch, const std::string& name,
                                  const std::vector<uint8_t>* section) {
    velt::test::GramDictWriter writer = velt::gram::GrammarDictionary();
    if (section != nullptr) writer.Set(kGistsSectionName, *section);
    const std::string path = scratch.file(name);
    EXPECT_TRUE(velt::test::SaveBytes(path, writer.Build()));
    return path;
}

struct Piece {
    tagVELTErrorCode result;
    uint16_t consumed;
};

// The records of a sentence file.
inline std::vector<SentenceRecord> ReadSentenceFile(const std::string& path) {
    std::vector<SentenceRecord> records;
    // The engine may still hold it open for writing.
    FileHandle file = OpenFileHandleA(path.c_str(), filemode::Binary | filemode::Read);
    if (!IsValidFileHandle(file)) return records;
    uint8_t bytes[16];
    while (ReadFileHandle(file, bytes, 16) == 16) {
        SentenceRecord r{};
        r.number = int32_t(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24);
        r.start = int32_t(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t(bytes[7]) << 24);
        r.length = uint16_t(bytes[8] | bytes[9] << 8);
        r.words = uint16_t(bytes[10] | bytes[11] << 8);
        r.flags = uint16_t(bytes[12] | bytes[13] << 8);
        records.push_back(r);
    }
    EXPECT_EQ(CloseFileHandle(file), 0);
    return records;
}

class SummaryEngine : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<uint8_t> section = velt::test::EncodeCues(velt::test::SmallCueSet());
        path_ = SaveDictionary(scratch_, "summary.lex", &section);
        ASSERT_EQ(CreateCVELT_AutoSummary(nullptr, &engine_), VELT_OK);
        ASSERT_EQ(engine_->Init(nullptr), VELT_OK);
        ASSERT_EQ(engine_->OpenMdt(path_.c_str()), VELT_OK);
    }
    void TearDown() override {
        if (engine_ != nullptr) {
            EXPECT_EQ(engine_->Terminate(), VELT_OK);
            engine_->Release();
        }
    }
    // A piece of UTF-8 text, sent in code page 1251.
    Piece Feed(const std::string& utf8, int32_t position, int16_t kind, uint16_t heading = 0) {
        const std::string text = velt::test::Cp1251(utf8);
        Piece piece{};
        piece.result = engine_->ProcessBuffer(text.c_str(), position, uint16_t(text.size()),
                                              heading, &piece.consumed, kind);
        return piece;
    }
    std::vector<SentenceRecord> Records() const {
        const char* name = engine_->SentenceFileName();
        return name[0] ? ReadSentenceFile(name) : std::vector<SentenceRecord>{};
    }
    DocStats Stats() {
        DocStats stats{-1, -1, -1};
        EXPECT_EQ(engine_->GetDocStats(&stats), VELT_OK);
        return stats;
    }

    velt::test::ScratchDir scratch_;
    std::string path_;
    CVELT_AutoSummary* engine_ = nullptr;
};

} // namespace summarytest
