// What the Word layer's tests share: a stand-in made current for the test, objects made over it,
// and a description of the records a command should carry.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testsupport/wordstand/wordstand.h"
#include "word/layer/wbasica.h"

namespace wordtest {

// One record as it should reach Word. Text is the 8-bit text the caller passed; under UTF-16
// options it is compared converted through `codePage`.
struct Rec {
    uint16_t flags;
    uint16_t field;
    int64_t value;
    const char* text;
    uint16_t bufferSize = 0;
};

inline Rec S(int64_t v) {
    return {wordarg::Short, 0, v, nullptr};
}
inline Rec L(int64_t v) {
    return {wordarg::Long, 0, v, nullptr};
}
inline Rec T(const char* text) {
    return {wordarg::String, 0, 0, text};
}
inline Rec FS(uint16_t field, int64_t v) {
    return {wordarg::Short | wordarg::InFlag, field, v, nullptr};
}
inline Rec FT(uint16_t field, const char* text) {
    return {wordarg::String | wordarg::InFlag, field, 0, text};
}
inline Rec FO(uint16_t field) {
    return {wordarg::Short | wordarg::OutFlag, field, 0, nullptr};
}

struct Result {
    uint16_t flags = 0;
    uint16_t bufferSize = 0;
    bool wanted = false;
};
inline constexpr Result kNone{};
inline constexpr Result R16{wordarg::Short, 0, true};
inline constexpr Result R32{wordarg::Long, 0, true};
inline Result RS(uint16_t size) {
    return {wordarg::String, size, true};
}

// Checks one logged call against its expected command, options, records and result record.
inline void ExpectCall(const wordstand::LoggedCall& call, uint16_t command, uint16_t options,
                       const std::vector<Rec>& records, Result result, uint32_t codePage = 1251) {
    EXPECT_EQ(call.command, command);
    EXPECT_EQ(call.options, options);
    ASSERT_EQ(call.count, static_cast<int16_t>(records.size()));
    EXPECT_EQ(call.hasResult, result.wanted);
    if (result.wanted) {
        EXPECT_EQ(call.resultFlags, result.flags);
        EXPECT_EQ(call.resultBufferSize, result.bufferSize);
    }
    const bool wide = (options & wordoptions::WideStrings) != 0;
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        const Rec& want = records[i];
        const wordstand::LoggedArg& got = call.args[i];
        EXPECT_EQ(got.flags, want.flags);
        EXPECT_EQ(got.field, want.field);
        EXPECT_EQ(got.bufferSize, want.bufferSize);
        if (want.text) {
            if (wide) {
                EXPECT_EQ(got.wide, wordstand::FromBytes(want.text, codePage));
                EXPECT_TRUE(got.text.empty());
            } else {
                EXPECT_EQ(got.text, want.text);
                EXPECT_TRUE(got.wide.empty());
            }
        } else {
            EXPECT_EQ(got.value, want.value);
        }
    }
}

// A stand made current, and the two kinds of object over it.
class WordTest : public ::testing::Test {
protected:
    wordstand::WordStand stand;
    wordstand::WordStand::Scope scope{stand};

    CVELT_IWordBasic* Make(bool wide) {
        CVELT_IWordBasic* object = nullptr;
        const tagVELTErrorCode made =
            wide ? CreateWBasicA(nullptr, &object) : CreateWordBasic(nullptr, &object);
        EXPECT_EQ(made, VELT_OK);
        objects_.push_back(object);
        stand.log.clear();
        return object;
    }
    ~WordTest() override {
        for (CVELT_IWordBasic* object : objects_)
            if (object) object->Release();
    }

private:
    std::vector<CVELT_IWordBasic*> objects_;
};

inline std::vector<uint16_t> Commands(const wordstand::WordStand& stand) {
    std::vector<uint16_t> commands;
    for (const auto& call : stand.log)
        commands.push_back(call.command);
    return commands;
}

} // namespace wordtest
