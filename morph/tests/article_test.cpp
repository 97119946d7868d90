/*
 * Checks the conversion between article text such as "po~beg$12 7&3" and the _VELT_Article record,
 * then the slot list tagVELT_Forms and the bounded copy CopyStringN. ParseArticle fills the record
 * from text and FormatArticle writes it back without the form number, so the round-trip tests feed
 * the output of one into the other. Records and buffers are often filled with junk before a call,
 * which makes a field or terminator that was not written show up as a failure.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "morph/article.h"

namespace {

// Copies the first classCount entries so that a failed comparison prints whole lists. The count is
// used unchecked, so the record must hold one that lies within the classes array.
std::vector<int> ClassesOf(const _VELT_Article& a) {
    return std::vector<int>(a.classes, a.classes + a.classCount);
}

// Formats into a buffer of 256 bytes. The size goes in as the room and must come back as the text
// length plus one for the terminator, which is checked on each call, for damaged records too. The
// code goes to rc only when the caller passes one.
std::string Format(const _VELT_Article& a, tagVELTErrorCode* rc = nullptr) {
    char buf[256];
    uint64_t size = sizeof buf;
    const tagVELTErrorCode r = FormatArticle(&a, buf, &size);
    if (rc) *rc = r;
    EXPECT_EQ(size, std::strlen(buf) + 1);
    return buf;
}

TEST(ParseArticle, Table) {
    // The longest word and prefix that are accepted; one letter more of either is refused in the
    // Failures test.
    const std::string w63(63, 'w'), p31(31, 'p');
    // "$" opens the class numbers and "&" the form number. In the row with "\0324" the octal
    // escape ends after three digits, so the text holds the character 26 followed by the digit 4,
    // and that character separates numbers as a blank does. A form number of 255 is passed over:
    // "&255" alone leaves 0, while "&255 4" gives 4.
    const struct {
        std::string text;
        const char* word;
        int wordLength;
        const char* prefix;
        // 1 when the prefix was joined with "+" and stays part of the word: "po+beg" gives the
        // word "pobeg" of length 5. With "~" it is 0 and the word is "beg" alone.
        int kept;
        std::vector<int> classes;
        int form;
    } cases[] = {
        {"abc", "abc", 3, "", 0, {}, 0},
        {"abc$12 7  3&2", "abc", 3, "", 0, {12, 7, 3}, 2},
        {"abc$12,7", "abc", 3, "", 0, {12}, 0},
        {"abc$1\t2\r\n3\0324", "abc", 3, "", 0, {1, 2, 3, 4}, 0},
        {"abc&255", "abc", 3, "", 0, {}, 0},
        {"abc&3 5", "abc", 3, "", 0, {}, 5},
        {"abc&255 4", "abc", 3, "", 0, {}, 4},
        {"abc$5 x&3", "abc", 3, "", 0, {5}, 0}, // reading stops at the x
        {"abc$", "abc", 3, "", 0, {}, 0},
        {"abc$&7", "abc", 3, "", 0, {}, 7},
        {"a&b$1", "a&b", 3, "", 0, {1}, 0}, // the word part ends at the first "$"
        {"po~beg$4", "beg", 3, "po", 0, {4}, 0},
        {"po+beg$4", "pobeg", 5, "po", 1, {4}, 0},
        {"a+b+c", "ab+c", 4, "a", 1, {}, 0},
        {"a~b+c", "a~bc", 4, "a~b", 1, {}, 0}, // a "+" anywhere wins over "~"
        {"+abc", "abc", 3, "", 1, {}, 0},
        {w63, w63.c_str(), 63, "", 0, {}, 0},
        {w63 + "$1", w63.c_str(), 63, "", 0, {1}, 0},
        {p31 + "~x", "x", 1, p31.c_str(), 0, {}, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        _VELT_Article a;
        // The junk fill proves that the parser sets each field compared below, including those for
        // which the text has no number.
        std::memset(&a, 0x5A, sizeof a);
        ASSERT_EQ(ParseArticle(&a, k.text.c_str()), VELT_OK);
        EXPECT_STREQ(a.word, k.word);
        EXPECT_EQ(a.wordLength, k.wordLength);
        EXPECT_STREQ(a.prefix, k.prefix);
        EXPECT_EQ(a.prefixLength, std::strlen(k.prefix));
        EXPECT_EQ(a.prefixKept, k.kept);
        EXPECT_EQ(ClassesOf(a), k.classes);
        EXPECT_EQ(a.formNumber, k.form);
        // Nothing in the article text supplies these three, so they must come out as 0 over the
        // junk fill.
        EXPECT_EQ(a.groupIndex, 0);
        EXPECT_EQ(a.alignment, 0);
        EXPECT_EQ(a.addInfoIndex, 0);
    }
}

TEST(ParseArticle, Failures) {
    const std::string w64(64, 'w');
    // An article needs a word: a prefix with nothing behind it, as in "po~", is refused just like
    // an empty text. The length limits hold whether or not numbers follow.
    const struct {
        std::string text;
        tagVELTErrorCode rc;
    } cases[] = {
        {"", VELT_E_BAD_ARGUMENT},
        {"$5", VELT_E_BAD_ARGUMENT},
        {"&5", VELT_E_BAD_ARGUMENT},
        {"po~", VELT_E_BAD_ARGUMENT},
        {"+$3", VELT_E_BAD_ARGUMENT},
        {w64, VELT_E_TOO_LONG},
        {w64 + "$1", VELT_E_TOO_LONG},
        {std::string(32, 'p') + "~beg", VELT_E_TOO_LONG},
        {std::string(32, 'p') + "+beg", VELT_E_TOO_LONG},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        _VELT_Article a;
        EXPECT_EQ(ParseArticle(&a, k.text.c_str()), k.rc);
    }
    _VELT_Article a;
    EXPECT_EQ(ParseArticle(&a, nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(ParseArticle(nullptr, "abc"), VELT_E_BAD_ARGUMENT);

    // A long prefix is refused after the word and numbers were read.
    ASSERT_EQ(ParseArticle(&a, (std::string(40, 'p') + "~beg$9").c_str()), VELT_E_TOO_LONG);
    // The 44 is 40 letters, the "~" and "beg": the word part is stored unsplit and passes its own
    // limit of 63 before the prefix is measured. After a refusal the record is therefore partly
    // filled, with the prefix length still 0.
    EXPECT_EQ(a.wordLength, 44);
    EXPECT_EQ(ClassesOf(a), std::vector<int>{9});
    EXPECT_EQ(a.prefixLength, 0);
}

TEST(ParseArticle, SeventeenthClassNumberIsDropped) {
    // Builds "w$1 2 3 ... 20 &3". Sixteen numbers fit; 17 to 20 must be read past without being
    // stored, or the "&3" would not be found.
    std::string text = "w$";
    for (int i = 1; i <= 20; ++i)
        text += std::to_string(i) + " ";
    text += "&3";
    _VELT_Article a;
    ASSERT_EQ(ParseArticle(&a, text.c_str()), VELT_OK);
    EXPECT_EQ(a.classCount, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a.classes[i], i + 1);
    // The fields behind the class numbers are untouched and the form number still read.
    EXPECT_EQ(a.groupIndex, 0);
    EXPECT_EQ(a.formNumber, 3);
}

TEST(FormatArticle, RoundTrips) {
    // "x$0" shows that a class number 0 counts as a number and is written again. "a+b+c" is stored
    // as "ab+c" with prefix length 1, and the first "+" is put back after that one letter.
    const char* texts[] = {"abc",       "po~beg$4", "po+beg$4", "abc$12 7 3",
                           "a+b+c$1 2", "x$0",      "po+$1"};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        _VELT_Article a;
        ASSERT_EQ(ParseArticle(&a, t), VELT_OK);
        EXPECT_EQ(Format(a), t);
        _VELT_Article b;
        ASSERT_EQ(ParseArticle(&b, Format(a).c_str()), VELT_OK);
        // Compares all bytes of two records that started uninitialised, so it also relies on
        // ParseArticle giving unused class slots and any padding a fixed content.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    }
    // The form number is not written.
    _VELT_Article a;
    ASSERT_EQ(ParseArticle(&a, "abc$1&4"), VELT_OK);
    EXPECT_EQ(Format(a), "abc$1");
}

TEST(FormatArticle, NegativeNumbersAndSizes) {
    _VELT_Article a;
    ASSERT_EQ(ParseArticle(&a, "po~beg"), VELT_OK);
    // Set by hand to reach a negative number and the largest signed 16-bit value.
    a.classes[0] = -5;
    a.classes[1] = 32767;
    a.classCount = 2;
    EXPECT_EQ(Format(a), "po~beg$-5 32767");

    char buf[32];
    // "po~beg$-5 32767" has 15 characters, plus the terminator.
    uint64_t size = 16; // exactly the needed size
    ASSERT_EQ(FormatArticle(&a, buf, &size), VELT_OK);
    EXPECT_EQ(size, 16u);
    EXPECT_STREQ(buf, "po~beg$-5 32767");
    // One byte short: the text is not cut to fit. The call fails, reports the 16 bytes needed and
    // leaves an empty string, which the fill with "x" makes visible.
    size = 15;
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(FormatArticle(&a, buf, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(buf[0], 0);
    // A null buffer is accepted only together with size 0, as a question for the needed size; with
    // the size 4 below it is a bad argument.
    size = 0;
    EXPECT_EQ(FormatArticle(&a, nullptr, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 16u);
    size = 4;
    EXPECT_EQ(FormatArticle(&a, nullptr, &size), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(FormatArticle(nullptr, buf, &size), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(FormatArticle(&a, buf, nullptr), VELT_E_BAD_ARGUMENT);

    // Without class numbers the text part alone.
    ASSERT_EQ(ParseArticle(&a, "abc"), VELT_OK);
    size = 4;
    ASSERT_EQ(FormatArticle(&a, buf, &size), VELT_OK);
    EXPECT_STREQ(buf, "abc");
    size = 3;
    EXPECT_EQ(FormatArticle(&a, buf, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(buf[0], 0);
}

TEST(FormatArticle, LongPartsAreCutWhole) {
    _VELT_Article a;
    ASSERT_EQ(ParseArticle(&a, "w"), VELT_OK);
    a.classCount = 16;
    // Runs over the whole array of class slots, whatever classCount says.
    for (auto& c : a.classes)
        c = 30000;
    const std::string text = Format(a);
    // "$" and ten numbers of five digits with blanks fill 60 bytes; the eleventh does not fit.
    EXPECT_EQ(text, "w$30000 30000 30000 30000 30000 30000 30000 30000 30000 30000");
    _VELT_Article b;
    ASSERT_EQ(ParseArticle(&b, text.c_str()), VELT_OK);
    // Sixteen numbers went in and ten come back: the cut falls between numbers, so no shortened
    // number is read as a different one.
    EXPECT_EQ(b.classCount, 10);

    // A damaged count, a prefix length beyond the word and unterminated texts stay inside the
    // record.
    std::memset(&a, 'z', sizeof a);
    a.classCount = 40;
    a.prefixKept = 1;
    a.prefixLength = 200;
    for (auto& c : a.classes)
        c = 1;
    const std::string damaged = Format(a);
    EXPECT_EQ(damaged.substr(0, 33), std::string(32, 'z') + "+");
    EXPECT_EQ(damaged.find('$'), 33u); // the text part holds the prefix and nothing of the word
    // A negative count is treated as no class numbers, so not even the "$" is written.
    a.classCount = -3;
    EXPECT_EQ(Format(a).find('$'), std::string::npos);
}

// Follows firstForm through a list of four slots. It is the index of the first text that does not
// start with "-", searched from slot 0 up to the first unset slot, and 0 when none is found. A 0
// can therefore mean either slot 0 or no form at all.
TEST(FormsList, SlotsAndFirstForm) {
    tagVELT_Forms forms;
    EXPECT_EQ(forms.count, 0);
    EXPECT_EQ(forms.forms, nullptr);
    EXPECT_EQ(forms.SetForm(0, "x"), 0); // nothing allocated

    ASSERT_EQ(forms.Allocate(4), 1);
    EXPECT_EQ(forms.count, 4);
    // The loop includes index 4: the array has one slot more than the count, which stays null as
    // an end mark and which SetForm refuses to fill.
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(forms.forms[i], nullptr);

    // 63 letters is the longest form a slot takes; 64 are refused and the slot stays as it was.
    const std::string f63(63, 'f'), f64(64, 'f');
    EXPECT_EQ(forms.SetForm(3, f64.c_str()), 0);
    EXPECT_EQ(forms.forms[3], nullptr);
    EXPECT_EQ(forms.SetForm(3, f63.c_str()), 1);
    EXPECT_EQ(forms.SetForm(4, "x"), 0);
    EXPECT_EQ(forms.SetForm(-1, "x"), 0);
    EXPECT_EQ(forms.SetForm(0, nullptr), 0);

    // The first existing form is looked for only up to the first unset slot.
    EXPECT_EQ(forms.SetForm(2, "real"), 1);
    EXPECT_EQ(forms.firstForm, 0);
    EXPECT_EQ(forms.SetForm(0, VELT_MISSING_FORM), 1);
    EXPECT_EQ(forms.firstForm, 0);
    EXPECT_EQ(forms.SetForm(1, VELT_MISSING_FORM), 1);
    EXPECT_EQ(forms.firstForm, 2);
    EXPECT_STREQ(forms.forms[2], "real");
    EXPECT_EQ(forms.forms[4], nullptr);

    // Slots 0 to 2 are now marked missing, so the search moves on to the 63 letters in slot 3.
    EXPECT_EQ(forms.ReplaceForm(2, VELT_MISSING_FORM), 1);
    EXPECT_EQ(forms.firstForm, 3);
    EXPECT_EQ(forms.ReplaceForm(3, "-none"), 1); // a leading "-" marks a missing form
    EXPECT_EQ(forms.firstForm, 0);
    EXPECT_EQ(forms.ReplaceForm(3, f64.c_str()), 0);
    EXPECT_STREQ(forms.forms[3], "-none"); // a refused replacement keeps the old text

    EXPECT_EQ(forms.Clear(), 1);
    EXPECT_EQ(forms.count, 0);
    EXPECT_EQ(forms.firstForm, 0);
    EXPECT_EQ(forms.forms, nullptr);
}

TEST(FormsList, ReallocationAndDestructionFreeEverything) {
    // Run under LeakSanitizer natively: every text set here must be freed.
    tagVELT_Forms forms;
    ASSERT_EQ(forms.Allocate(3), 1);
    // Freeing that stopped at the first null slot would leak this text.
    forms.SetForm(2, "late"); // behind unset slots
    forms.SetForm(1, "b");
    forms.SetForm(1, "again"); // a set slot set once more
    ASSERT_EQ(forms.Allocate(2), 1);
    EXPECT_EQ(forms.count, 2);
    EXPECT_EQ(forms.forms[0], nullptr);
    forms.SetForm(0, "a");
    // A negative count fails, but the old list is gone all the same.
    EXPECT_EQ(forms.Allocate(-1), 0);
    EXPECT_EQ(forms.count, 0);
    EXPECT_EQ(forms.forms, nullptr);
    // A count of 0 still allocates the null end slot, so forms[0] may be read.
    ASSERT_EQ(forms.Allocate(0), 1);
    EXPECT_EQ(forms.forms[0], nullptr);
    auto* heap = new tagVELT_Forms;
    heap->Allocate(2);
    heap->SetForm(1, "x");
    delete heap;
}

TEST(CopyStringN, Codes) {
    // The size is the room in the destination with the terminator, the count the most characters
    // to take. "abcd" with size 4 and count 3 succeeds because only three characters were asked
    // for; with count 4 the same "abc" results, but the status reports the cut. The largest count
    // accepted is 2147483646.
    const struct {
        const char* source;
        size_t size, count;
        VELT_HRESULT status;
        const char* result;
    } cases[] = {
        {"abcdef", 4, 10, VELT_STRSAFE_E_INSUFFICIENT_BUFFER, "abc"},
        {"abcdef", 10, 3, VELT_S_OK, "abc"},
        {"abc", 4, 10, VELT_S_OK, "abc"},
        {"abcd", 4, 4, VELT_STRSAFE_E_INSUFFICIENT_BUFFER, "abc"},
        {"abcd", 4, 3, VELT_S_OK, "abc"},
        {"abc", 1, 10, VELT_STRSAFE_E_INSUFFICIENT_BUFFER, ""},
        {"", 1, 10, VELT_S_OK, ""},
        {"abc", 10, 0, VELT_S_OK, ""},
        {"abc", 10, 2147483646, VELT_S_OK, "abc"},
        {"abc", 10, 2147483647, VELT_STRSAFE_E_INVALID_PARAMETER, ""},
        {nullptr, 10, 3, VELT_STRSAFE_E_INVALID_PARAMETER, ""},
    };
    for (const auto& k : cases) {
        // A std::string must not be built from a null pointer, so the null source gets a
        // substitute name here.
        SCOPED_TRACE(std::string(k.source ? k.source : "(none)") + " " + std::to_string(k.size) +
                     " " + std::to_string(k.count));
        char dest[16];
        // Without the fill, a missing terminator could go unnoticed.
        std::memset(dest, 'x', sizeof dest);
        EXPECT_EQ(CopyStringN(dest, k.size, k.source, k.count), k.status);
        EXPECT_STREQ(dest, k.result);
    }
    // The cast is needed because the status type is signed, while the constants are written as
    // unsigned.
    EXPECT_EQ(static_cast<uint32_t>(VELT_STRSAFE_E_INSUFFICIENT_BUFFER), 0x8007007Au);
    EXPECT_EQ(static_cast<uint32_t>(VELT_STRSAFE_E_INVALID_PARAMETER), 0x80070057u);

    // A size of 0 or beyond the limit leaves the destination alone.
    for (size_t size : {size_t{0}, size_t{2147483648u}}) {
        char dest[4] = {'k', 'e', 'p', 0};
        EXPECT_EQ(CopyStringN(dest, size, "abc", 3), VELT_STRSAFE_E_INVALID_PARAMETER);
        EXPECT_STREQ(dest, "kep");
    }
    EXPECT_EQ(CopyStringN(nullptr, 4, "abc", 3), VELT_STRSAFE_E_INVALID_PARAMETER);
}

} // namespace
