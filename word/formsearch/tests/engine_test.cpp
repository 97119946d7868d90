// The engine over the invented dictionary: its interface, dictionaries, readings and the
// replacement forms.
#include <gtest/gtest.h>

#include <algorithm>

#include "store/charclass/charclass.h"
#include "morph/morftables.h"
#include "word/formsearch/tests/support/formtest.h"

namespace {

using formtest::Cp;
using formtest::EngineTest;

// The rows list the context first, while the call takes the code first. The same code can mean
// different things by context: 59 gives 20 in contexts 3 and 4 but 21 in 5, and 7 gives 4 in 3 and
// 4 but 9997 in 5. Code 0 stays 0 even in context 6, where code 6 has no row.
TEST(FindReplaceTranslation, EveryRowAndTheCodesWithoutOne) {
    const struct {
        int32_t context, code, result;
    } rows[] = {
        {1, 6, 2},    {2, 6, 2},    {3, 6, 2},    {3, 52, 4},    {3, 55, 4},    {3, 7, 4},
        {3, 59, 20},  {4, 6, 2},    {4, 52, 4},   {4, 55, 4},    {4, 7, 4},     {4, 57, 4},
        {4, 59, 20},  {5, 6, 2},    {5, 52, 6},   {5, 55, 6},    {5, 8, 6},     {5, 59, 21},
        {5, 73, 22},  {1, 0, 0},    {6, 0, 0},    {1, 52, 9997}, {3, 57, 9997}, {4, 73, 9997},
        {5, 7, 9997}, {6, 6, 9997}, {7, 6, 9997},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TranslateEngineError(row.code, row.context), row.result)
            << "context " << row.context << " code " << row.code;
}

// Ids 5, 19 and 27 answer "no interface" until Open has created what they stand on, while 0 and 74
// are bad arguments in both states. Callers can thus tell "not yet" from "not at all".
TEST_F(EngineTest, QueryInterfaceAnswersItsObjectsOnceTheyExist) {
    Make();
    const struct {
        VELT_IID id;
        tagVELTErrorCode before, after;
    } rows[] = {{1, VELT_OK, VELT_OK},
                {2, VELT_OK, VELT_OK},
                {5, VELT_E_NO_INTERFACE, VELT_OK},
                {19, VELT_E_NO_INTERFACE, VELT_OK},
                {27, VELT_E_NO_INTERFACE, VELT_OK},
                {0, VELT_E_BAD_ARGUMENT, VELT_E_BAD_ARGUMENT},
                {74, VELT_E_BAD_ARGUMENT, VELT_E_BAD_ARGUMENT}};
    // Both rounds use the same engine: the first asks it as made, the second after a dictionary
    // was registered and opened.
    for (bool opened : {false, true}) {
        if (opened) {
            registered_.dictionaries = {{fixture_, "Normal", 1, 1}};
            ASSERT_EQ(engine_->Open(), 0);
        }
        for (const auto& row : rows) {
            // Starts as a non-null value so that the check below proves a failed query clears the
            // pointer. A caller that tests the pointer instead of the code depends on that.
            void* out = reinterpret_cast<void*>(1);
            EXPECT_EQ(engine_->QueryInterface(row.id, &out), opened ? row.after : row.before)
                << row.id << (opened ? " opened" : " made");
            // A successful query hands over a reference of its own, which has to be given back
            // here or the engine would outlive the test.
            if (out) static_cast<CVELT_IUnknown*>(out)->Release();
            if ((opened ? row.after : row.before) != VELT_OK) {
                EXPECT_EQ(out, nullptr);
            }
        }
    }
}

TEST_F(EngineTest, HostCallbacksAndModesRefuseBadValues) {
    Opened();
    ASSERT_EQ(engine_->UseCallbackAccess(), 0);
    EXPECT_EQ(engine_->SetHostCallback(0, nullptr), 24);
    EXPECT_EQ(engine_->SetHostCallback(3, nullptr), 24);
    // Number 1 takes the operation callback and 2 the find callback. Both travel as void*, so the
    // compiler would not notice them swapped, although their signatures differ.
    EXPECT_EQ(engine_->SetHostCallback(1, reinterpret_cast<void*>(&formtest::TextHost::Operation)),
              0);
    EXPECT_EQ(engine_->SetHostCallback(2, reinterpret_cast<void*>(&formtest::TextHost::Find)), 0);
    EXPECT_EQ(engine_->SetMode(2), 24);
    EXPECT_EQ(engine_->SetMode(-1), 24);
    // The refused values 2 and -1 leave the mode at 0.
    EXPECT_EQ(engine_->GetMode(), 0);
    // The window's layout record checked next holds a single 1, so the mode set here reached it
    // and the two refused ones did not.
    EXPECT_EQ(engine_->SetMode(1), 0);
    EXPECT_EQ(engine_->GetMode(), 1);
    // The dialog follows the mode and is shown on request.
    EXPECT_EQ(windows_.layouts, std::vector<int32_t>({1}));
    EXPECT_EQ(engine_->ShowDialog(), 0);
    EXPECT_EQ(windows_.shown, 1);
}

TEST_F(EngineTest, OpenWithoutRegistryOrDialogGivesTwo) {
    Make();
    // The registered dictionaries are reached through a global pointer. It has to be put back
    // before the window is made to refuse, or the second 2 would have the same cause as the first.
    formtest::g_registered = nullptr;
    EXPECT_EQ(engine_->Open(), 2);
    formtest::g_registered = &registered_;
    windows_.refuse = true;
    EXPECT_EQ(engine_->Open(), 2);
    windows_.refuse = false;
    // The same engine opens after two failures, so a failed Open must leave nothing behind that
    // blocks the next. The count of 1 shows that the refused window was not counted as made.
    EXPECT_EQ(engine_->Open(), 0);
    EXPECT_EQ(windows_.made, 1);
}

TEST_F(EngineTest, ASecondOpenAddsNothing) {
    // The second dictionary is another save of the same fixture under its own name, so both hold
    // the same words. A word found in both must still give one reading.
    const std::string second = formtest::SaveFormFixture(dir_, "second.lex");
    registered_.dictionaries = {{fixture_, "Normal", 1, 1}, {second, "Extra", 1, 1}};
    Make();
    ASSERT_EQ(engine_->Open(), 0);
    ASSERT_EQ(engine_->Open(), 0);
    // "Normal" (flagged) by pass 1 alone, the other once: two slots after two opens.
    EXPECT_NE(engine_->MainSlots().GetDictionary(1), nullptr);
    EXPECT_NE(engine_->MainSlots().GetDictionary(2), nullptr);
    EXPECT_EQ(engine_->MainSlots().GetDictionary(3), nullptr);
    EXPECT_EQ(Readings("кота").size(), 1u); // not once per copy
    EXPECT_EQ(windows_.made, 1);
    // Closed, the engine starts over.
    EXPECT_EQ(engine_->Close(), 0);
    // Close drops the character object along with the dictionaries, so a pointer taken from
    // GetChars must not be used across it.
    EXPECT_EQ(engine_->GetChars(), nullptr);
    ASSERT_EQ(engine_->Open(), 0);
    EXPECT_EQ(Readings("кота").size(), 1u);
    // The reopened engine again has an empty third slot, so the slots of the first run were given
    // up and not added to.
    EXPECT_EQ(engine_->MainSlots().GetDictionary(3), nullptr);
}

// The live reference count is taken before anything is created and must return to the same number,
// which catches an object left behind by either way of ending.
TEST_F(EngineTest, AnEngineOpenedClosedAndReleasedIsFreed) {
    // As DLL_CreateInstance hands it out: one reference, no access manager.
    const int32_t before = VeltLiveReferences();
    registered_.dictionaries = {{fixture_, "Normal", 1, 1}};
    CVELT_FindReplace* engine = nullptr;
    ASSERT_EQ(CreateFindReplace(nullptr, &engine, 0, 0, 0, formtest::MakeListSource,
                                formtest::MakeLoggedWindow),
              VELT_OK);
    ASSERT_EQ(engine->Open(), 0);
    EXPECT_EQ(engine->RefCount(), 1); // the dialog keeps a plain pointer
    EXPECT_EQ(engine->Close(), 0);
    // Release answering 0 means this was the last reference, so the pointer is dead from here
    // until CreateFindReplace fills it again.
    EXPECT_EQ(engine->Release(), 0u);
    EXPECT_EQ(VeltLiveReferences(), before);
    EXPECT_EQ(windows_.deleted, 1);
    // Released while open, the destructor closes.
    ASSERT_EQ(CreateFindReplace(nullptr, &engine, 0, 0, 0, formtest::MakeListSource,
                                formtest::MakeLoggedWindow),
              VELT_OK);
    ASSERT_EQ(engine->Open(), 0);
    // No Close comes first this time: the destructor has to take down the window and the
    // dictionaries, and the reference count below must still balance.
    EXPECT_EQ(engine->Release(), 0u);
    EXPECT_EQ(VeltLiveReferences(), before);
    // Counted over both halves of the test: one window destroyed by the explicit Close, one by the
    // destructor.
    EXPECT_EQ(windows_.destroyed, 2);
}

TEST_F(EngineTest, MainDictionaries) {
    Make();
    tagDictionaryRef ref = {};
    // A header naming Ukrainian while Russian is asked for.
    const std::string ukrainian = formtest::SaveFormFixture(dir_, "uk.lex", 1058);
    // A wrong language and a missing file give the same 4, so the code alone does not tell a
    // caller which it was.
    EXPECT_EQ(engine_->OpenDictionary(ukrainian.c_str(), 1049, &ref), 4);
    // A refused dictionary must not leave its character object behind, since the first one
    // accepted decides which object the engine keeps.
    EXPECT_EQ(engine_->GetChars(), nullptr);
    EXPECT_EQ(engine_->OpenDictionary(dir_.file("none.lex").c_str(), 1049, &ref), 4);
    ASSERT_EQ(engine_->OpenDictionary(fixture_.c_str(), 1049, &ref), 0);
    EXPECT_EQ(ref.number, 1);
    EXPECT_EQ(ref.langId, 1049);
    // Held to show below that later dictionaries do not replace these two objects; code that keeps
    // the pointers relies on it.
    CVELT_IChar* chars = engine_->GetChars();
    CVELT_IMorf* morf = engine_->GetMorf();
    // The same file may be opened again and gets a slot of its own each time, numbered from 2 up
    // to the last one, 10.
    for (uint16_t n = 2; n <= 10; ++n) {
        ASSERT_EQ(engine_->OpenDictionary(fixture_.c_str(), 1049, &ref), 0);
        EXPECT_EQ(ref.number, n);
    }
    // Later dictionaries only add slots; the eleventh finds none.
    EXPECT_EQ(engine_->GetChars(), chars);
    EXPECT_EQ(engine_->GetMorf(), morf);
    EXPECT_EQ(engine_->OpenDictionary(fixture_.c_str(), 1049, &ref), 12);
    // The reference still held number 10 from the loop, so the 0 shows that a failed open resets
    // it.
    EXPECT_EQ(ref.number, 0);
}

TEST_F(EngineTest, AUserDictionaryBeforeAnyMainOneIsAttachedWithIt) {
    Make();
    const std::string list = dir_.file("words.txt");
    // Binary mode keeps the CR LF pair as written; text mode on Windows would add a second CR.
    FILE* file = std::fopen(list.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string words = Cp("кошка\r\n");
    std::fwrite(words.data(), 1, words.size(), file);
    // Closing flushes the word to disk, which must happen before the engine opens the list.
    std::fclose(file);
    int16_t slot = -1;
    uint32_t flags = 0;
    // The refusal also sets the slot from -1 to 0, so 0 stands for no slot.
    EXPECT_EQ(engine_->OpenUserDictionary(list.c_str(), -3, &slot, &flags, nullptr), 9997);
    EXPECT_EQ(slot, 0);
    ASSERT_EQ(engine_->OpenUserDictionary(list.c_str(), -2, &slot, &flags, nullptr), 0);
    EXPECT_EQ(slot, 1);
    // The slot number is already given out, but the slot has no dictionary yet. A caller must
    // therefore not take a valid number as proof that the words can be found.
    EXPECT_EQ(engine_->UserSlots().GetDictionary(1), nullptr);
    tagDictionaryRef ref = {};
    ASSERT_EQ(engine_->OpenDictionary(fixture_.c_str(), 1049, &ref), 0);
    // Opening the main dictionary fills the slot that was waiting, without a second
    // OpenUserDictionary call.
    EXPECT_NE(engine_->UserSlots().GetDictionary(1), nullptr);
    EXPECT_EQ(Readings("кошка").size(), 1u);
}

TEST_F(EngineTest, WordLimitsAndTheCaseRetry) {
    Opened();
    // 63 bytes pass the limit (and have no reading), 64 are refused by every form operation.
    for (size_t length : {63u, 64u, 100u}) {
        // One byte repeated, so the length under test is the length in bytes, which is what the
        // limit counts.
        const std::string word(length, '\xE0');
        tagWordSpan span = {word.c_str(), static_cast<uint16_t>(word.size()), 0,
                            static_cast<uint16_t>(word.size()), 0};
        tagAnalysisItem items[kFindReadingRoom];
        tagListBuffer list = {0, kFindReadingRoom, 0, items};
        // Goes in as the room in items, counted in readings and not in bytes, unlike the text list
        // below, whose capacity is its size in bytes.
        uint16_t count = kFindReadingRoom;
        char text[256];
        tagListBuffer texts = {0, sizeof text, 0, text};
        const int32_t expected = length < 64 ? 0 : 24;
        EXPECT_EQ(engine_->AnalyseWord(&span, &list), expected) << length;
        EXPECT_EQ(engine_->BuildFormList(&span, items, &count), expected) << length;
        EXPECT_EQ(engine_->ListWordForms(&span, &texts), expected) << length;
    }
    // «Кот» with match case: the dictionary writes кот, so 25 and then the analysis without it.
    const std::string word = Cp("Кот");
    tagWordSpan span = {word.c_str(), 3, 0, 3, kSpanMatchCase};
    tagAnalysisItem items[kFindReadingRoom];
    uint16_t count = kFindReadingRoom;
    // BuildFormList takes match case literally and reports 25. The retry belongs to the analysis
    // above it, which is why Readings answers 0 for the same word just below.
    EXPECT_EQ(engine_->BuildFormList(&span, items, &count), 25);
    int32_t result = -1;
    EXPECT_EQ(Readings("Кот", kSpanMatchCase, &result).size(), 1u);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Readings("кот", kSpanMatchCase, &result).size(), 1u);
    EXPECT_EQ(result, 0);
}

TEST_F(EngineTest, AFormOfThePreviousWordLeavesTheListUnchanged) {
    Opened();
    // These readings play the part of the previous word in the calls that follow.
    std::vector<tagAnalysisItem> held = Readings("кот");
    ASSERT_EQ(held.size(), 1u);
    // Hands AnalyseWord a list that already holds the previous readings, with count set to their
    // number and the array widened to full room. The copy keeps held intact between calls.
    const auto again = [&](const std::string& utf8) {
        const std::string word = Cp(utf8);
        tagWordSpan span = {word.c_str(), static_cast<uint16_t>(word.size()), 0,
                            static_cast<uint16_t>(word.size()), 0};
        std::vector<tagAnalysisItem> items = held;
        items.resize(kFindReadingRoom);
        tagListBuffer list = {static_cast<uint16_t>(held.size()), kFindReadingRoom, 0,
                              items.data()};
        const int32_t result = engine_->AnalyseWord(&span, &list);
        return std::make_pair(result, list.count);
    };
    // котами is a form of кот, so the answer is 9996 and the held reading stays. слону is a new
    // word and also ends with a count of 1, so it is the result code, not the count, that tells
    // the two apart.
    EXPECT_EQ(again("котами"), std::make_pair(9996, uint16_t{1}));
    EXPECT_EQ(again("слону"), std::make_pair(0, uint16_t{1}));
    // The verb's readings hold its participles beside it; a participle alone is a word of its
    // own, not a form of the verb.
    held = Readings("читать");
    // More than one reading is needed here, or the unchanged count checked next would not show
    // that the whole set survived.
    ASSERT_GT(held.size(), 1u);
    EXPECT_EQ(again("читал"), std::make_pair(9996, static_cast<uint16_t>(held.size())));
    EXPECT_EQ(again("читающий").first, 0);
}

TEST_F(EngineTest, SpecialFormsOfVerbsAreReadingsOfTheirOwn) {
    Opened();
    const struct {
        const char* verb;
        std::vector<uint8_t> forms;
    } rows[] = {{"читать", {7, 8, 14, 15}}, {"прочитать", {11, 12}}};
    // The numbers are the parent values of the marked readings: four for читать and two for
    // прочитать.
    for (const auto& row : rows) {
        const std::vector<tagAnalysisItem> items = Readings(row.verb);
        std::vector<uint8_t> special;
        for (const tagAnalysisItem& item : items)
            if (item.flags & kSpecialFormReading) special.push_back(item.parent);
        // Sorted so that the comparison does not depend on the order in which the engine adds
        // these readings.
        std::sort(special.begin(), special.end());
        EXPECT_EQ(special, row.forms) << row.verb;
        // The verb itself comes first, unmarked.
        ASSERT_FALSE(items.empty());
        EXPECT_FALSE(items[0].flags & kSpecialFormReading);
    }
}

TEST_F(EngineTest, PartsOfSpeechAgreeOnlyWithTheSameSpecialMark) {
    Opened();
    const std::vector<tagAnalysisItem> cat = Readings("кот");
    const std::vector<tagAnalysisItem> elephant = Readings("слон");
    const std::vector<tagAnalysisItem> white = Readings("белый");
    // A copy of the слон readings that differs in the special mark alone. The 11 it gives against
    // кот, where the unmarked ones give 0, must therefore come from that mark.
    std::vector<tagAnalysisItem> marked = elephant;
    marked[0].flags |= kSpecialFormReading;
    EXPECT_EQ(engine_->CheckPartsOfSpeech(cat.data(), 1, elephant.data(), 1), 0);
    EXPECT_EQ(engine_->CheckPartsOfSpeech(cat.data(), 1, white.data(), 1), 11);
    EXPECT_EQ(engine_->CheckPartsOfSpeech(cat.data(), 1, marked.data(), 1), 11);
    // An empty side gives 50, a code apart from the 11 for readings that disagree.
    EXPECT_EQ(engine_->CheckPartsOfSpeech(cat.data(), 0, elephant.data(), 1), 50);
}

TEST_F(EngineTest, ReplacementFormsCarryTheHitsFeaturesAndCase) {
    Opened();
    std::vector<tagAnalysisItem> cat = Readings("кот");
    std::vector<tagAnalysisItem> table = Readings("стол");
    std::vector<tagAnalysisItem> white = Readings("белый");
    const auto forms = [&](const std::string& hit, std::vector<tagAnalysisItem>& with,
                           int32_t* result) {
        // The spans below carry readings and no text, so the hit has to be set first; its features
        // and its case both shape the result.
        engine_->SetLastHit(Cp(hit).c_str());
        // Here a span's data points to analysis items and its length counts them, while in the
        // analysis calls the same fields describe text in bytes.
        const tagWordSpan search = {cat.data(), static_cast<uint16_t>(cat.size()), 0, 0, 0};
        const tagWordSpan replacement = {with.data(), static_cast<uint16_t>(with.size()), 0, 0, 0};
        // Left without a buffer, because the forms are read from the engine's own form array and
        // not from this list.
        tagListBuffer out = {};
        *result = engine_->BuildReplacementForms(&search, &replacement, &out);
        std::vector<std::string> texts;
        for (int32_t i = 0; i < engine_->FormArrayCount(); ++i) {
            char text[64];
            // The form array is in the internal code, so each form is converted before it can be
            // compared with readable text.
            engine_->GetChars()->FromInternalText(engine_->FormArrayAt(i), text, sizeof text);
            texts.push_back(formtest::Utf8(text));
        }
        return texts;
    };
    int32_t result = -1;
    // кота is genitive and accusative: стола and стол, in the hit's case.
    EXPECT_EQ(forms("кота", table, &result), std::vector<std::string>({"стол", "стола"}));
    EXPECT_EQ(result, 0);
    // The hit is one form with a leading capital, so one replacement comes out, in the same
    // grammatical form and with the same capital.
    EXPECT_EQ(forms("Котами", table, &result), std::vector<std::string>({"Столами"}));
    EXPECT_EQ(forms("КОТУ", table, &result), std::vector<std::string>({"СТОЛУ"}));
    // An adjective cannot stand in for the noun: the result is the 11 of the part of speech check,
    // and no form of an earlier call remains in the array.
    EXPECT_TRUE(forms("кота", white, &result).empty());
    EXPECT_EQ(result, 11);
}

TEST_F(EngineTest, HitCasePerKind) {
    Opened();
    const std::vector<tagAnalysisItem> table = Readings("стол");
    // Lower case, a leading capital and full capitals carry over from the hit. The mixed кОТА is
    // no such pattern and leaves the form as it is, and a capital the form has of its own survives
    // a lower case hit.
    const struct {
        const char* hit;
        const char* form;
        const char* expected;
    } rows[] = {{"кота", "стола", "стола"},
                {"Кота", "стола", "Стола"},
                {"КОТА", "стола", "СТОЛА"},
                {"кОТА", "стола", "стола"},
                {"кота", "Стола", "Стола"}};
    CVELT_IChar* chars = engine_->GetChars();
    for (const auto& row : rows) {
        std::string hit = Internal(row.hit), form = Internal(row.form);
        tagCasePattern pattern = {};
        // MatchHitCase works out a pattern and ApplyCasePattern then writes it into the form in
        // place, which is why form is a fresh string for each row.
        ASSERT_EQ(engine_->MatchHitCase(hit.c_str(), &table[0], form.c_str(), &pattern), 0);
        ASSERT_EQ(chars->ApplyCasePattern(form.data(), &pattern), VELT_OK);
        EXPECT_EQ(velt::test::RusUtf8(form), row.expected) << row.hit << " " << row.form;
    }
    tagCasePattern pattern = {};
    // A hit without a letter, or with no text, has no case to take over and is refused with 24.
    EXPECT_EQ(engine_->MatchHitCase("-", &table[0], "x", &pattern), 24);
    EXPECT_EQ(engine_->MatchHitCase("", &table[0], "x", &pattern), 24);
}

TEST_F(EngineTest, ListWordFormsHoldsTheFormsOfEveryReading) {
    Opened();
    const std::string word = Cp("кота");
    tagWordSpan span = {word.c_str(), 4, 0, 4, 0};
    char text[400];
    tagListBuffer list = {0, sizeof text, 0, text};
    ASSERT_EQ(engine_->ListWordForms(&span, &list), 0);
    std::vector<std::string> forms;
    // The forms stand one after another, each with its terminator, and used counts those
    // terminators too, so the step is the length plus 1.
    for (size_t at = 0; at < list.used; at += std::strlen(text + at) + 1)
        forms.push_back(formtest::Utf8(text + at));
    EXPECT_EQ(forms, std::vector<std::string>({"кот", "кота", "котам", "котами", "котах", "коте",
                                               "котов", "котом", "коту", "коты"}));
    EXPECT_EQ(list.count, forms.size());
    // All ten forms come from a single reading.
    EXPECT_EQ(engine_->GetSearchReadingCount(), 1);
    // A buffer too small for all takes those that fit.
    tagListBuffer small = {0, 12, 0, text};
    // кот takes 4 bytes with its terminator and кота 5, which makes 9. котам would need 6 more, 15
    // in all against a room of 12, so the list ends there. The call still answers 0, so a short
    // list has to be noticed from the count.
    ASSERT_EQ(engine_->ListWordForms(&span, &small), 0);
    EXPECT_EQ(small.count, 2);
    EXPECT_EQ(small.used, 9);
}

} // namespace
