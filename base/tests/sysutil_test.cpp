// The trace, locale texts, dates and file tests; the system's answers under Wine where the
// native build has none.
#include "base/sysutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "store/writers/scratch.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The sinks are plain functions without a context argument, so what they receive goes into
// globals. Each text variable keeps only the latest output.
std::string g_narrow;
std::u16string g_wide;
// Shared by both sinks, so one number shows whether anything was written on either side.
int g_outputs = 0;

void RecordNarrow(const char* text) {
    g_narrow = text;
    ++g_outputs;
}
void RecordWide(const char16_t* text) {
    g_wide = text;
    ++g_outputs;
}

// Replaces the process-wide trace sinks with the recorders for one test. SetTraceSinks returns the
// set it replaces, which TearDown puts back so that later tests do not write into these globals.
class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_narrow.clear();
        g_wide.clear();
        g_outputs = 0;
        previous_ = SetTraceSinks({RecordNarrow, RecordWide});
    }
    void TearDown() override { (void)SetTraceSinks(previous_); }

private:
    TraceSinks previous_ = {};
};

TEST_F(TraceTest, TraceIfWritesTheExactTextOnlyForACondition0) {
    // The condition works like an error code turned round: 0 writes, and any other value, here 1
    // and -1, stays silent.
    TraceIf(1, "never %d", 1);
    TraceIfW(-1, u"never");
    EXPECT_EQ(g_outputs, 0);
    TraceIf(0, "[%s] Block %ld %s.", "Teach", 12L, "Freed");
    EXPECT_EQ(g_narrow, "[Teach] Block 12 Freed."); // no line end added
    TraceIfW(0, u"%d words", 3);
    EXPECT_EQ(g_wide, u"3 words");
    Trace("%s", "plain");
    EXPECT_EQ(g_narrow, "plain");
    TraceW(u"wide");
    EXPECT_EQ(g_wide, u"wide");
    EXPECT_EQ(g_outputs, 4);
}

// The limit applies to the finished text, whether the length comes from an argument, as in the
// narrow call, or from the format itself, as in the wide one.
TEST_F(TraceTest, ATextBeyond511CharactersIsCut) {
    const std::string long600(600, 'x');
    Trace("%s", long600.c_str());
    EXPECT_EQ(g_narrow, std::string(511, 'x'));
    std::u16string wideFormat(600, u'y');
    TraceW(wideFormat.c_str());
    EXPECT_EQ(g_wide, std::u16string(511, u'y'));
}

TEST(SystemTime, ConversionsBothWaysAndYearsBefore1900GiveTheEpoch) {
    // The third field is the weekday, 4 for Thursday, and the day of the month comes after it. A
    // std::tm counts years from 1900 and months from 0, so 2026 becomes 126 and month 12 becomes
    // 11.
    const VeltSystemTime system = {2026, 12, 4, 17, 15, 30, 45, 123};
    std::tm time = {};
    SystemTimeToTm(&time, &system);
    EXPECT_EQ(time.tm_year, 126);
    EXPECT_EQ(time.tm_mon, 11);
    EXPECT_EQ(time.tm_mday, 17);
    EXPECT_EQ(time.tm_wday, 4);
    EXPECT_EQ(time.tm_hour, 15);
    EXPECT_EQ(time.tm_min, 30);
    EXPECT_EQ(time.tm_sec, 45);
    // A negative value leaves it to the C library to find out whether daylight saving time
    // applies.
    EXPECT_EQ(time.tm_isdst, -1);
    VeltSystemTime back = {};
    TmToSystemTime(&back, &time);
    EXPECT_EQ(back.year, 2026);
    EXPECT_EQ(back.month, 12);
    EXPECT_EQ(back.day, 17);
    // A std::tm has no field for milliseconds, so the 123 is lost on the way.
    EXPECT_EQ(back.milliseconds, 0);

    // The expected fields are computed and not written out, because time 0 in local time is still
    // 31 December 1969 west of Greenwich.
    std::tm epoch = {};
    TimeToLocalTm(&epoch, 0);
    std::tm negative = {};
    TimeToLocalTm(&negative, -5000); // counts as 0
    const VeltSystemTime old = {1899, 12, 0, 31, 23, 59, 59, 0};
    std::tm fromOld = {};
    SystemTimeToTm(&fromOld, &old);
    for (const std::tm* t : {&fromOld, &negative}) {
        EXPECT_EQ(t->tm_year, epoch.tm_year);
        EXPECT_EQ(t->tm_mday, epoch.tm_mday);
        EXPECT_EQ(t->tm_hour, epoch.tm_hour);
        EXPECT_EQ(t->tm_min, epoch.tm_min);
    }
}

TEST(LongDate, AnUnknownLanguageGivesTheCLibrarysLongDateOfToday) {
    char date[128];
    std::tm now = {};
    GetLocalTimeTm(&now);
    char expected[128];
#ifdef _WIN32
    // In the Microsoft C library the # flag turns %x into the long form of the date.
    ASSERT_GT(std::strftime(expected, sizeof expected, "%#x", &now), 0u);
#else
    ASSERT_GT(std::strftime(expected, sizeof expected, "%x", &now), 0u);
#endif
    // The null time stands for the current local time. The returned length leaves out the
    // terminator.
    const int32_t length = FormatLongDate(0x7FFF, nullptr, date, sizeof date);
    EXPECT_EQ(length, static_cast<int32_t>(std::strlen(expected)));
    EXPECT_STREQ(date, expected);
}

TEST(LongDate, AFieldOutOfRangeEmptiesTheBuffer) {
    // The weekday stays 0, Sunday, although 17 December 2026 is a Thursday. The date is still
    // accepted below, so the weekday is checked for its range and not against the date.
    std::tm good = {};
    good.tm_year = 126;
    good.tm_mon = 11;
    good.tm_mday = 17;
    struct Case {
        const char* what;
        // A pointer to member lets each row spoil exactly one field of the valid date. Year 8100
        // means 10000 and -1901 means the year -1; second 60, which std::tm allows for a leap
        // second, is refused.
        int std::tm::*field;
        int value;
    } const cases[] = {
        {"month 12", &std::tm::tm_mon, 12},       {"day 0", &std::tm::tm_mday, 0},
        {"hour 24", &std::tm::tm_hour, 24},       {"minute -1", &std::tm::tm_min, -1},
        {"second 60", &std::tm::tm_sec, 60},      {"year 8100", &std::tm::tm_year, 8100},
        {"year -1901", &std::tm::tm_year, -1901}, {"weekday 7", &std::tm::tm_wday, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::tm bad = good;
        bad.*c.field = c.value;
        // Old text in the buffer shows that a refusal clears it and does not just return 0.
        char date[64] = "untouched";
        EXPECT_EQ(FormatLongDate(1033, &bad, date, sizeof date), 0);
        EXPECT_EQ(date[0], 0);
    }
    char date[64];
    // The unchanged date must succeed, which proves that the refusals above came from the one
    // changed field.
    EXPECT_GT(FormatLongDate(1033, &good, date, sizeof date), 0);
#ifdef _WIN32
    EXPECT_NE(std::string(date).find("2026"), std::string::npos);
#endif
}

TEST(ExistingFileW, FoldersNoneEmptyAndNamesTheCodePageLacks) {
    velt::test::ScratchDir scratch;
    const std::u16string folder = scratch.path().u16string();
    const std::u16string cyrillic = folder + u"/\u0441\u043B\u043E\u0432\u0430.txt";
    const std::u16string greek = folder + u"/\u03B1\u03B2.txt";
    for (const std::u16string* path : {&cyrillic, &greek}) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before it is looked up.
        std::ofstream(std::filesystem::path(*path)) << "x";
        ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(*path)));
    }
    EXPECT_EQ(IsExistingFileW(nullptr), 0);
    EXPECT_EQ(IsExistingFileW(u""), 0);
    EXPECT_EQ(IsExistingFileW(folder.c_str()), 0); // a folder
    EXPECT_EQ(IsExistingFileW(cyrillic.c_str()), 1);
    EXPECT_EQ(IsExistingFileW(greek.c_str()), 1);
    EXPECT_EQ(IsExistingFileW((folder + u"/missing.txt").c_str()), 0);
#ifdef _WIN32
    // Through the ANSI functions (code page 1251 under the tests' locale): the Greek name
    // cannot be written in it and is never tested as another file.
    EXPECT_EQ(IsExistingFileWOn(cyrillic.c_str(), false, true), 1);
    EXPECT_EQ(IsExistingFileWOn(greek.c_str(), false, true), 0);
    EXPECT_EQ(IsExistingFileWOn(folder.c_str(), false, true), 0);
    // The name alone has 260 characters, and with the folder in front the path exceeds MAX_PATH.
    const std::u16string tooLong = (folder + u"/") + std::u16string(260, u'a');
    EXPECT_EQ(IsExistingFileWOn(tooLong.c_str(), false, true), 0);
    // With both flags off there is no function left to ask, so even the existing file counts as
    // absent.
    EXPECT_EQ(IsExistingFileWOn(cyrillic.c_str(), false, false), 0);
#endif
}

#ifdef _WIN32

TEST(ModuleFileNameAnsi, ANameThatFillsTheBufferIsNeverUsed) {
    char path[MAX_PATH + 1] = {};
    ASSERT_EQ(GetModuleFileNameAnsi(nullptr, path, sizeof path), 1);
    const uint32_t length = static_cast<uint32_t>(std::strlen(path));
    ASSERT_GT(length, 4u);
    char exact[MAX_PATH + 1];
    // Exactly enough room, the name and its terminator, is still a success.
    EXPECT_EQ(GetModuleFileNameAnsi(nullptr, exact, length + 1), 1);
    EXPECT_STREQ(exact, path);
    char cut[MAX_PATH + 1];
    // Filled so that the zero checked below can only come from the call.
    std::memset(cut, 'x', sizeof cut);
    // A cut path could name a different file, so it is reported as a failure with an empty text.
    EXPECT_EQ(GetModuleFileNameAnsi(nullptr, cut, length), 0); // one byte short
    EXPECT_EQ(cut[0], 0);
}

TEST(LocaleTexts, TheShortLanguageNameEndsBeforeItsParenthesis) {
    for (uint16_t langId : {1049, 1033}) {
        SCOPED_TRACE(langId);
        char16_t full[128] = {};
        ASSERT_GT(GetLocaleStringW(langId, 2, full, 128), 0);
        const std::u16string whole = full;
        const size_t paren = whole.find(u'(');
        ASSERT_NE(paren, std::u16string::npos);
        size_t end = paren;
        // Steps back over the spaces before the parenthesis. In "English (United States)" it
        // stands at index 8, and one step gives 7, the length of "English".
        while (end > 0 && whole[end - 1] == u' ')
            --end;
        char16_t name[128] = {};
        EXPECT_EQ(GetLocaleLanguageNameW(langId, 2, name, 128), static_cast<int64_t>(end));
        EXPECT_EQ(std::u16string(name), whole.substr(0, end));
    }
    char16_t english[128] = {};
    EXPECT_EQ(GetLocaleLanguageNameW(1033, 1, english, 128), 7);
    EXPECT_EQ(std::u16string(english), u"English");
}

TEST(LocaleTexts, AbbreviationsAndNames) {
    // Room for three letters and the terminator. The old content must be replaced completely.
    char abbreviation[4] = "xyz";
    EXPECT_EQ(GetLocaleAbbrevLangName(1049, abbreviation), 1);
    EXPECT_STREQ(abbreviation, "RUS");
    EXPECT_EQ(GetLocaleAbbrevLangName(1046, abbreviation), 1);
    // Only the language part is compared; the third letter tells the regional variant.
    EXPECT_EQ(std::string(abbreviation).substr(0, 2), "PT");
    char name[64];
    EXPECT_GT(GetLocaleLanguageString(1033, name, sizeof name), 0);
    // Types 2 and 6 give 0, while type 4 gives 1251, the Cyrillic code page, for the same
    // language.
    EXPECT_EQ(GetLocaleStringCodePage(1049, 2), 0u);
    EXPECT_EQ(GetLocaleStringCodePage(1049, 6), 0u);
    EXPECT_EQ(GetLocaleStringCodePage(1049, 4), 1251u);
    char16_t display[128] = {};
    EXPECT_GT(GetLanguageDisplayNameW(1049, 0, display, 128, 1049), 0);
    // The first letter is left out because it may be a capital or a small one. The two after it
    // are the same in both spellings.
    EXPECT_EQ(std::u16string(display).substr(1, 2), u"\u0443\u0441"); // русский, Русский
}

#endif

} // namespace
