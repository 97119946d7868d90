// The UTF-16 marshaller: the 4096-character pool and the system strings past it, the types it
// refuses, strings that fit nowhere, texts back one byte per UTF-16 unit, and the strings of a
// command begun again before it was sent.
#include <cstring>

#include "testsupport/faultseam.h"
#include "word/layer/tests/wordtest.h"

namespace {

using namespace wordtest;
using varianttype::Short;
using varianttype::String;

class MarshalTest : public WordTest {
protected:
    // The cast gives the tests the pool and argument records that the interface doesn't show. The
    // fixture keeps one pointer and releases it at the end, so a test should call this once.
    CWDispatch* Dispatch() {
        CVELT_IDispatch* made = nullptr;
        EXPECT_EQ(CreateWDispatch(nullptr, &made), VELT_OK);
        dispatch_ = static_cast<CWDispatch*>(made);
        return dispatch_;
    }
    ~MarshalTest() override {
        if (dispatch_) dispatch_->Release();
    }

private:
    CWDispatch* dispatch_ = nullptr;
};

TEST_F(MarshalTest, StringsOfExactly4096CharactersStayInThePool) {
    CWDispatch* d = Dispatch();
    ASSERT_EQ(d->PoolCapacity(), CWDispatch::kPoolCharacters);
    const std::string half(2047, 'a'); // 2048 characters with the terminator
    // Live system strings are compared with the count at this point, so strings that were there
    // before don't matter.
    const int64_t live = LiveBstrCount();
    d->BeginCommand(0, nullptr);
    d->AddStringArg(String, half.c_str(), nullptr, 1251);
    d->AddStringArg(String, half.c_str(), nullptr, 1251);
    // Two texts of 2047 characters and a terminator take 2 * 2048 = 4096, the whole pool. The last
    // character still fits, and no system string is made.
    EXPECT_EQ(d->PoolUsed(), 4096u);
    EXPECT_EQ(LiveBstrCount(), live);
    ASSERT_EQ(d->InvokeCommand(32804), 0);
    ExpectCall(stand.log.back(), 32804, wordoptions::Wide, {T(half.c_str()), T(half.c_str())},
               kNone);
}

TEST_F(MarshalTest, OneCharacterMoreGoesToASystemStringThatInvokeFrees) {
    CWDispatch* d = Dispatch();
    // The first text leaves 2048 places and the second needs 2049 with its terminator. It isn't
    // split: the pool stays at 2048 used and the whole text goes to a system string.
    const std::string first(2047, 'a'), second(2048, 'b');
    const int64_t live = LiveBstrCount();
    d->BeginCommand(0, nullptr);
    d->AddStringArg(String, first.c_str(), nullptr, 1251);
    d->AddStringArg(String, second.c_str(), nullptr, 1251);
    EXPECT_EQ(d->PoolUsed(), 2048u);
    EXPECT_FALSE(d->InPool(static_cast<char16_t*>(d->Args().args[1].value.pointer)));
    EXPECT_EQ(LiveBstrCount(), live + 1);
    ASSERT_EQ(d->InvokeCommand(32804), 0);
    EXPECT_EQ(LiveBstrCount(), live);
    // The log is read after the system string was freed, so the text here is the stand's own copy.
    EXPECT_EQ(stand.log.back().args[1].wide, std::u16string(2048, u'b'));
}

TEST_F(MarshalTest, ACommandBegunAgainFreesTheStringsItNeverSent) {
    CWDispatch* d = Dispatch();
    // 5000 characters are more than the whole pool, so this text gets a system string even when
    // the pool is empty.
    const std::string large(5000, 'c');
    const int64_t live = LiveBstrCount();
    d->BeginCommand(0, nullptr);
    d->AddStringArg(String, large.c_str(), nullptr, 1251);
    uint64_t size = 5000;
    char result[5000];
    // Two things cancel out in the count: the unsent text is freed and a result area of 5000 units
    // is made, which leaves one string more than at the start. The next BeginCommand frees that
    // one too.
    d->BeginStringResult(String, result, &size, 1251); // begins anew: the text above goes
    EXPECT_EQ(LiveBstrCount(), live + 1);              // the result area past the pool
    d->BeginCommand(0, nullptr);
    EXPECT_EQ(LiveBstrCount(), live);
    EXPECT_TRUE(stand.log.empty());
}

TEST_F(MarshalTest, ATypeOutsideTheListIsRefusedWithoutACall) {
    CWDispatch* d = Dispatch();
    constexpr uint16_t kUnsignedByte = 17;
    EXPECT_EQ(d->BeginCommand(kUnsignedByte, nullptr), -1);
    // The refusal is remembered and comes out at the call. AddArg below works the same way, so a
    // caller that checks nothing but the result of the invoke still learns of it.
    EXPECT_EQ(d->InvokeFunction(33135), worderror::NotSupported);
    d->BeginCommand(0, nullptr);
    d->AddArg(kUnsignedByte, 1);
    EXPECT_EQ(d->InvokeCommand(32804), worderror::NotSupported);
    EXPECT_TRUE(stand.log.empty());
    EXPECT_EQ(d->Reserved1(), worderror::NotSupported);
    EXPECT_EQ(d->Reserved2(), worderror::NotSupported);
    // 0x4003 is the by-reference bit 0x4000 with type 3, a long. The bit doesn't change the Word
    // type.
    EXPECT_EQ(MapVariantTypeToWordType(0x4003), wordarg::Long);
    EXPECT_EQ(MapVariantTypeToWordType(varianttype::Double), wordarg::Double);
}

TEST_F(MarshalTest, AStringThatFitsNowhereAnswers5014) {
    CWDispatch* d = Dispatch();
    const std::string large(5000, 'c');
    d->BeginCommand(0, nullptr);
    {
        velt::test::ArmedFaults faults(faultseam::Seam::Allocation, 1, true);
        d->AddStringArg(String, large.c_str(), nullptr, 1251);
    }
    // A good argument after the failed one must not hide the failure: the first error stays until
    // the invoke and the command isn't sent with a text missing.
    d->AddArg(Short, 1);
    EXPECT_EQ(d->InvokeCommand(32786), worderror::NoStringMemory);
    EXPECT_TRUE(stand.log.empty());
}

TEST_F(MarshalTest, AHelperWithoutItsPoolPutsEveryStringInASystemString) {
    CVELT_IDispatch* made = nullptr;
    {
        // The helper's first allocation after the object itself is its pool.
        velt::test::ArmedFaults faults(faultseam::Seam::Allocation, 2, false);
        ASSERT_EQ(CreateWDispatch(nullptr, &made), VELT_OK);
    }
    auto* d = static_cast<CWDispatch*>(made);
    // A helper without its pool is still a working one. With a capacity of 0 even "text", five
    // units with its terminator, has to go to a system string.
    EXPECT_EQ(d->PoolCapacity(), 0u);
    const int64_t live = LiveBstrCount();
    d->BeginCommand(0, nullptr);
    d->AddStringArg(String, "text", nullptr, 1251);
    EXPECT_EQ(LiveBstrCount(), live + 1);
    EXPECT_EQ(d->InvokeCommand(32804), 0);
    EXPECT_EQ(LiveBstrCount(), live);
    EXPECT_EQ(stand.log.back().args[0].wide, u"text");
    // This helper was made inside the armed block and not by Dispatch, so the fixture doesn't
    // release it.
    made->Release();
}

TEST_F(MarshalTest, ThirtyFifthArgumentKeepsTheCommandFromWord) {
    CWDispatch* d = Dispatch();
    d->BeginCommand(0, nullptr);
    for (int i = 0; i < 35; ++i)
        d->AddArg(Short, i);
    // There are 34 records. The 35th argument is not stored, and the command is refused as a whole
    // instead of going out one argument short.
    EXPECT_EQ(d->Args().count, 34);
    EXPECT_EQ(d->InvokeCommand(32804), worderror::NotSupported);
    EXPECT_TRUE(stand.log.empty());
}

TEST_F(MarshalTest, ByReferenceValuesComeBackFromTheirRecords) {
    CWDispatch* d = Dispatch();
    stand.dialogFields[{500, 9}] = 42;
    int16_t value = 3;
    d->BeginCommand(0, nullptr);
    // The record holds the value 3 itself, not the pointer. Word's 42 lands in the record and is
    // copied to the variable during the invoke, so the variable must live until then. Passed by
    // value, the argument is marked In instead.
    d->AddNamedArg(9, varianttype::ByRef | Short, &value);
    EXPECT_EQ(d->Args().args[0].flags, wordarg::Short | wordarg::OutFlag);
    EXPECT_EQ(d->Args().args[0].value.shortValue, 3);
    d->AddNamedArg(10, Short, 1);
    EXPECT_EQ(d->Args().args[1].flags, wordarg::Short | wordarg::InFlag);
    stand.Script(500, {0, 0, std::nullopt, {{9, 42}}});
    ASSERT_EQ(d->InvokeCommand(500), 0);
    EXPECT_EQ(value, 42);
}

TEST_F(MarshalTest, TextComesBackOneBytePerUtf16Unit) {
    // A surrogate pair, and a letter code page 1251 lacks, each as '?': q - p characters.
    stand.SetText(u"a\U0001F600b\u00E4c\r");
    CVELT_IWordBasic* word = Make(true);
    char text[16];
    std::memset(text, 0x7F, sizeof text);
    // The six units are a, the two halves of the pair, b, ä and c. One byte for each keeps offsets
    // in the text equal to positions in the document; a single '?' for the pair would shift
    // everything after it.
    ASSERT_EQ(word->GetText(text, 0, 6, sizeof text, 1251), 0);
    EXPECT_STREQ(text, "a??b?c");
    EXPECT_EQ(std::strlen(text), 6u);
    stand.SetText(u"При\r");
    ASSERT_EQ(word->GetText(text, 0, 3, sizeof text, 1251), 0);
    EXPECT_EQ(std::string(text), wordstand::ToBytes(u"При", 1251));
}

TEST_F(MarshalTest, NothingIsReadPastTheSizeSentToWord) {
    CWDispatch* d = Dispatch();
    // The writer fills the area to the size it was told and leaves no terminator, so the reading
    // has to stop by the size alone.
    stand.resultWriter = [](WordCommandArg* result, bool) {
        auto* area = static_cast<char16_t*>(result->value.pointer);
        for (uint16_t i = 0; i < result->bufferSize; ++i)
            area[i] = u'z'; // no terminator
    };
    char text[10];
    std::memset(text, 0x7F, sizeof text);
    // Of the 8 places one is kept for the terminator, which leaves seven z. The byte after them
    // keeps its 0x7F, so nothing is written past the size the caller gave.
    uint64_t size = 8;
    d->BeginStringResult(String, text, &size, 1251);
    d->AddArg(varianttype::Long, 0);
    d->AddArg(varianttype::Long, 100);
    ASSERT_EQ(d->InvokeFunction(33138), 0);
    EXPECT_STREQ(text, "zzzzzzz");
    EXPECT_EQ(size, 8u); // seven characters and the terminator
    EXPECT_EQ(text[8], 0x7F);
    EXPECT_EQ(stand.log.back().resultBufferSize, 8);
}

TEST_F(MarshalTest, WideResultsAndStringsKeepTheirUnits) {
    CWDispatch* d = Dispatch();
    stand.Doc().windowName = u"Документ";
    char16_t name[32];
    uint64_t size = 32;
    d->BeginWideStringResult(String, name, &size, 0);
    ASSERT_EQ(d->InvokeFunction(32827), 0);
    EXPECT_EQ(std::u16string(name), u"Документ");
    // The size went in as the room of 32 and comes back as what was used: eight letters and the
    // terminator. No code page is involved, so 0 is passed for it.
    EXPECT_EQ(size, 9u);
    d->BeginCommand(0, nullptr);
    d->AddWideStringArg(String, u"Статус", nullptr, 0);
    ASSERT_EQ(d->InvokeCommand(33194), 0);
    EXPECT_EQ(stand.statusText, u"Статус");
}

TEST_F(MarshalTest, TextsTheUserSeesGoThroughTheCodePageSetOnTheObject) {
    CVELT_IWordBasic* word = Make(true);
    (void)word->SetCodePage(1251); // the previous code page, 0
    const std::string status = wordstand::ToBytes(u"Реферат", 1251);
    ASSERT_EQ(word->SetStatusText(status.c_str()), 0);
    EXPECT_EQ(stand.statusText, u"Реферат");
    const std::string item = wordstand::ToBytes(u"Автореферат", 1251);
    // The menu and macro names are ASCII and read the same in 1251 and 1252. The item's text is
    // Cyrillic, so it comes out right only through the code page set above.
    ASSERT_EQ(word->AddMenuItem(3, "Tools", "VELTAutoSummary", item.c_str(), 1, 0), 0);
    EXPECT_EQ(stand.menus[u"Tools"].back().text, u"Автореферат");
}

} // namespace
