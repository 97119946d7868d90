// The factory, the engine object's options and contexts, the dictionaries and the queries, over
// the invented English-row dictionary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

#include "base/langid.h"
#include "engines/morphology/morphlib.h"
#include "store/charclass/charclass.h"
#include "morph/check.h"
#include "morph/morftables.h"
#include "morph/suggest.h"
#include "store/vocmanager.h"
#include "testsupport/dictfixture.h"
#include "store/writers/lexwriter.h"
#include "store/writers/scratch.h"
#include "testsupport/spelldict.h"
#include "store/writers/vocwriter.h"

namespace {

using velt::test::ScratchDir;

// Each char becomes one UTF-16 unit by its numeric value, with no code page involved, so this is
// right for ASCII text only. A test that needs another letter adds it as a u"" literal, as the
// alpha path below does.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Owns the single reference the factory hands out and gives it back when the scope ends. Tests
// rely on this: an engine local to a test body is gone before the fixture's TearDown counts the
// live references.
struct EngineHolder {
    // The interface pointer is cast down to the implementation class so that tests can call
    // methods beyond the interface. When creation fails, the pointer stays null and result tells
    // why.
    explicit EngineHolder(uint16_t langId, uint16_t ui = 1033) {
        CVELT_IMorphLib* made = nullptr;
        result = CreateMorphInstance(nullptr, VELT_IID_MORPHLIB, &made, langId, ui);
        engine = static_cast<CVELT_MorphLib*>(made);
    }
    ~EngineHolder() {
        // A refused language or interface leaves no engine, so there may be nothing to release.
        if (engine) engine->Release();
    }
    // The pointer is passed on unchecked; a test whose creation could fail must look at result
    // first.
    CVELT_MorphLib* operator->() const { return engine; }
    tagVELTErrorCode result;
    CVELT_MorphLib* engine = nullptr;
};

// Fills a descriptor and opens one dictionary. The defaults ask for an existing file, with 0 for
// both language and type. The descriptor points into path, which has to live until the call
// returns.
tagVELTErrorCode Open(CVELT_MorphLib* engine, const std::u16string& path, uint32_t kind,
                      void** handle = nullptr, uint16_t langId = 0, uint32_t type = 0,
                      bool create = false, tagMorphLexResult* out = nullptr) {
    tagMorphLexDesc desc = {path.c_str(), static_cast<uint8_t>(create), kind, type, langId};
    tagMorphLexResult result = {};
    const tagVELTErrorCode code = engine->OpenDictionary(&desc, &result);
    // Handle and result are copied out whatever the code is, so a failed open overwrites the
    // caller's earlier handle too.
    if (handle) *handle = result.handle;
    if (out) *out = result;
    return code;
}

// Splits the string block at its 0 units. The block is a row of terminated strings plus one
// closing 0: "walk", 0, "walk", 0, 0 has 11 units and gives two strings. It depends on that
// closing unit; without it the last string's own terminator would be taken for it and the string
// lost.
std::vector<std::u16string> Strings(const mrb_t& out) {
    std::vector<std::u16string> strings;
    std::u16string current;
    // Written as i + 1 < length because the length is unsigned: length - 1 would wrap to a huge
    // number for an empty block.
    for (uint64_t i = 0; i + 1 < out.stringLength; ++i) {
        if (out.strings[i] == 0) {
            strings.push_back(current);
            current.clear();
        } else {
            current += out.strings[i];
        }
    }
    return strings;
}

// Empty does not mean zero lengths: the strings still hold their closing 0 unit and the pairs
// their closing (0, 0), so both lengths are 1 while the result count is 0.
bool IsEmptyResult(const mrb_t& out) {
    return out.resultCount == 0 && out.stringLength == 1 && out.strings[0] == 0 &&
           out.pairCount == 1 && out.pairs[0].code == 0 && out.pairs[0].value == 0;
}

// Runs one query. The vectors are taken by value so that callers can write brace lists, and they
// stay alive until Query has returned, which the raw pointers in request and input need. Without
// handles the query names no dictionary, and a null context is allowed.
tagVELTErrorCode Ask(CVELT_MorphLib* engine, uint32_t kind, const std::string& word, mrb_t* out,
                     std::vector<tagMorphRequestItem> items = {}, std::vector<void*> handles = {},
                     void* context = nullptr) {
    const std::u16string text = Wide(word);
    const tagMorphRequest request = {kind, items.data(), items.size()};
    const tagMorphInput input = {text.c_str(), text.size(), 0, 0, handles.data(), handles.size()};
    return engine->Query(context, &request, &input, out);
}

// Pins the order of the table as well as its content: when all rows are kept, the first one is
// expected to be 1033.
TEST(MorphFactory, LanguageRowsAreChosenByTheRule) {
    int rows = 0;
    const SMorphLanguageRow* table = MorphLanguageTable(&rows);
    ASSERT_EQ(rows, 8);
    const uint16_t order[8] = {1033, 1036, 1031, 1049, 1034, 1058, 1040, 1046};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(table[i].langId, order[i]);
    // Rows are matched by primary language, the low ten bits of a LANGID. 2057 is 0x0809 and 1033
    // is 0x0409; both have primary language 9, so 2057 keeps the row of 1033. 1045 is 0x0415, and
    // no row has primary language 0x15, so its count is 0. The values 0, 0xFFFF and 0x0400 keep
    // all eight rows.
    const struct {
        uint16_t requested;
        int count;
        uint16_t kept;
    } cases[] = {{2057, 1, 1033}, {3081, 1, 1033},   {2073, 1, 1049},  {2070, 1, 1046},
                 {3082, 1, 1034}, {2055, 1, 1031},   {1058, 1, 1058},  {1045, 0, 0},
                 {0, 8, 1033},    {0xFFFF, 8, 1033}, {0x0400, 8, 1033}};
    for (const auto& c : cases) {
        SMorphLanguageRow chosen[8];
        EXPECT_EQ(ChooseLanguageRows(c.requested, table, rows, chosen), c.count) << c.requested;
        // With a count of 0 no row was chosen, so there is nothing in chosen to compare.
        if (c.count) {
            EXPECT_EQ(chosen[0].langId, c.kept) << c.requested;
        }
    }
    // A neutral row is the last resort, a primary-language row comes before it.
    const SMorphLanguageRow mixed[3] = {{0x0400, nullptr}, {2057, nullptr}, {0, nullptr}};
    SMorphLanguageRow chosen[3];
    // 1033 has no row of its own here. 2057 shares its primary language and wins, although the
    // neutral row 0x0400 stands before it.
    ASSERT_EQ(ChooseLanguageRows(1033, mixed, 3, chosen), 1);
    EXPECT_EQ(chosen[0].langId, 2057);
    // Nothing in the table shares the primary language of 1049, so a neutral row is taken: the one
    // for 0, not the 0x0400 that comes first.
    ASSERT_EQ(ChooseLanguageRows(1049, mixed, 3, chosen), 1);
    EXPECT_EQ(chosen[0].langId, 0);
}

TEST(MorphFactory, InterfaceIdLanguageAndStoredValues) {
    // The output starts as a bogus non-null pointer, so the test sees that the factory clears it
    // on failure and does not merely leave it alone.
    CVELT_IMorphLib* out = reinterpret_cast<CVELT_IMorphLib*>(0x1234);
    // 1049 has a row, so only the interface id can be the reason here. The next call uses an id
    // that is accepted and a language without a row, which separates the two errors.
    EXPECT_EQ(CreateMorphInstance(nullptr, 604, &out, 1049, 1049), VELT_E_NO_INTERFACE);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<CVELT_IMorphLib*>(0x1234);
    EXPECT_EQ(CreateMorphInstance(nullptr, 603, &out, 1045, 1049), VELT_E_LANGUAGE);
    EXPECT_EQ(out, nullptr);

    // The row found for 2055 is the one of 1031, but the engine keeps the language that was asked
    // for: dictionary language, code page and interface language all follow 2055.
    EngineHolder swiss(2055, 2055);
    ASSERT_EQ(swiss.result, VELT_OK);
    EXPECT_EQ(swiss->DictionaryLangId(), 2055);
    EXPECT_EQ(swiss->CodePage(), GetAnsiCodePageOfLangId(2055));
    EXPECT_EQ(swiss->UiLangId(), 2055);
    EXPECT_EQ(swiss->LanguageEntryCount(), 2); // row 1031 and the end entry
    // Exactly one reference belongs to the caller. One more would leak when the holder releases
    // its own.
    EXPECT_EQ(swiss->RefCount(), 1);

    // Two values are changed on the way in: the dictionary language 0xFFFF is stored as 0, meaning
    // not yet settled, and the interface language 1058 falls back to 1033.
    EngineHolder any(0xFFFF, 1058);
    ASSERT_EQ(any.result, VELT_OK);
    EXPECT_EQ(any->DictionaryLangId(), 0);
    EXPECT_EQ(any->UiLangId(), 1033);
    ASSERT_EQ(any->LanguageEntryCount(), 9);
    // The end entry after the eight rows has language 0 and no language creator, yet it does have
    // a manager creator. That is what lets an engine have a manager before it has a language.
    EXPECT_EQ(any->LanguageEntries()[8].langId, 0);
    EXPECT_EQ(any->LanguageEntries()[8].creator, nullptr);
    EXPECT_NE(any->LanguageEntries()[8].managerCreator, nullptr);
}

// SetOption answers VELT_OK even where it stores something other than what it was given, so each
// case is read back through GetOption.
TEST(MorphEngine, Options) {
    EngineHolder engine(1049, 1058);
    ASSERT_EQ(engine.result, VELT_OK);
    // Starts at 7 so that the 0 written for an unsupported option is visible.
    int32_t value = 7;
    EXPECT_EQ(engine->GetOption(5, &value), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(engine->GetOption(0, nullptr), VELT_E_NO_OUTPUT);
    EXPECT_EQ(engine->Reserved(nullptr), VELT_E_NOT_SUPPORTED);
    // The cases run in order on one engine. Under type 2, 1036 comes right after 1049 was accepted
    // and still reads back 1033, so an unsupported language falls back to 1033 and does not keep
    // the previous value. Type 3 keeps the low 16 bits: 0x10419 becomes 0x0419. Type 1 reads back
    // -1 after being set to 5.
    const struct {
        int32_t type;
        int32_t set;
        int32_t expected;
    } cases[] = {{2, 1058, 1033},      {2, 2055, 2055},     {2, 1049, 1049}, {2, 1036, 1033},
                 {3, 0x10419, 0x0419}, {0, 0x4000, 0x4000}, {1, 5, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(engine->SetOption(c.type, c.set), VELT_OK);
        ASSERT_EQ(engine->GetOption(c.type, &value), VELT_OK) << c.type;
        EXPECT_EQ(value, c.expected) << c.type << " " << c.set;
    }
}

// Fixes the order in which a query is refused: a bad context first, then an unknown kind, then the
// missing main dictionary. The engine has no dictionary open here, so each earlier check shows by
// its own code.
TEST(MorphEngine, ContextHandlesAreLookedUp) {
    EngineHolder engine(1033);
    ASSERT_EQ(engine.result, VELT_OK);
    mrb_t out;
    // No main dictionary: 2 after the context and kind checks, with the empty result.
    EXPECT_EQ(Ask(engine.engine, 2, "walk", &out), VELT_E_NOT_AVAILABLE);
    EXPECT_TRUE(IsEmptyResult(out));
    // There is no dictionary for this kind either, but the answer is not VELT_E_NOT_AVAILABLE: the
    // kind is checked first.
    EXPECT_EQ(Ask(engine.engine, 1, "walk", &out), VELT_E_NOT_SUPPORTED);
    EXPECT_TRUE(IsEmptyResult(out));
    const tagMorphDialogRequest dialog = {1, nullptr, {0, 0}, nullptr, nullptr, nullptr};
    const tagMorphInput input = {u"walk", 4, 0, 0, nullptr, 0};
    EXPECT_EQ(engine->ShowParadigm(nullptr, &dialog, &input, &out), VELT_E_NOT_AVAILABLE);
    // The dialog follows the same order: its kind is refused before the missing dictionary is
    // noticed.
    const tagMorphDialogRequest other = {2, nullptr, {0, 0}, nullptr, nullptr, nullptr};
    EXPECT_EQ(engine->ShowParadigm(nullptr, &other, &input, &out), VELT_E_NOT_SUPPORTED);

    void* context = nullptr;
    ASSERT_EQ(engine->CreateContext(&context), VELT_OK);
    ASSERT_NE(context, nullptr);
    // A live context passes its check, so the query gets as far as the missing dictionary.
    EXPECT_EQ(Ask(engine.engine, 2, "walk", &out, {}, {}, context), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(engine->ReleaseContext(context), VELT_OK);
    int local = 0;
    // One pointer was a context and has been released, the other never was one. Both have to be
    // refused by their address alone, because nothing valid can be read through them as a context.
    for (void* bad : {context, static_cast<void*>(&local)}) {
        EXPECT_EQ(engine->ReleaseContext(bad), VELT_E_BAD_ARGUMENT);
        EXPECT_EQ(Ask(engine.engine, 2, "walk", &out, {}, {}, bad), VELT_E_BAD_ARGUMENT);
        EXPECT_TRUE(IsEmptyResult(out));
        EXPECT_EQ(engine->ShowParadigm(bad, &dialog, &input, &out), VELT_E_BAD_ARGUMENT);
    }
    // Null is refused here although Query and ShowParadigm accept it as "no context": there is
    // nothing to release.
    EXPECT_EQ(engine->ReleaseContext(nullptr), VELT_E_BAD_ARGUMENT);
}

// Gives each test a scratch directory with one English main dictionary and checks that the test
// leaks no reference. The count is taken before the test and again after it, so engines and other
// counted objects must be released before the base TearDown runs.
class MorphDictionaries : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before anything else, so that whatever the test creates later is part of the
        // comparison.
        start_ = VeltLiveReferences();
        main_ = scratch_.file("main.lex");
        ASSERT_TRUE(velt::test::WriteSpellerDictionary(main_));
    }
    // Locals of the test body are already destroyed at this point, but members of a derived
    // fixture are not; such a fixture has to release them before it calls this.
    void TearDown() override { EXPECT_EQ(VeltLiveReferences(), start_); }

    std::u16string Path(const std::string& name) const { return Wide(scratch_.file(name)); }

    ScratchDir scratch_;
    std::string main_;
    int32_t start_ = 0;
};

TEST_F(MorphDictionaries, TheLanguageComesFromTheHeaderOrTheDescriptor) {
    {
        // The engine is bound to 1049 and the file's header says 1033, so the open is refused and
        // the engine still has no main dictionary.
        EngineHolder russian(1049);
        EXPECT_EQ(Open(russian.engine, Wide(main_), 1), VELT_E_NOT_AVAILABLE);
        EXPECT_FALSE(russian->HasMainDictionary());
    }
    // This engine has no language of its own and the descriptor gives none either, so the 1033
    // seen below can only come from the file's header.
    EngineHolder any(0);
    tagMorphLexResult result = {};
    void* handle = nullptr;
    ASSERT_EQ(Open(any.engine, Wide(main_), 1, &handle, 0, 0, false, &result), VELT_OK);
    EXPECT_EQ(result.langId, 1033);
    EXPECT_EQ(result.type, 1u);
    EXPECT_EQ(any->DictionaryLangId(), 1033);
    EXPECT_TRUE(any->HasChecker());
    // Closing the last main dictionary undoes what opening it settled: the checker goes and the
    // language returns to 0. The handle is dead after the first close, and a second close reports
    // it as unknown.
    EXPECT_EQ(any->CloseDictionary(handle, 0), VELT_OK);
    EXPECT_EQ(any->CloseDictionary(handle, 0), VELT_E_UNKNOWN_HANDLE);
    EXPECT_FALSE(any->HasChecker());
    EXPECT_EQ(any->DictionaryLangId(), 0);

    // Here the engine stands for 2057 while the descriptor names 1033; the dictionary opens all
    // the same.
    EngineHolder english(2057);
    ASSERT_EQ(Open(english.engine, Wide(main_), 1, &handle, 1033), VELT_OK);
    // The last Release with the dictionary open closes it (TearDown counts the references).
}

TEST_F(MorphDictionaries, PathsThatNameAnotherFileAreRefused) {
    EngineHolder engine(1033);
    // Opening or creating a user dictionary needs a manager, and without a main dictionary only
    // Initialize makes one. Without this line the opens below would be refused for that reason and
    // not for their paths.
    ASSERT_EQ(engine->Initialize(), VELT_OK);
    // The store works with char paths, and Greek alpha has no place in the Western code page of
    // 1033. A narrowed path could carry a substitute character and so name a different file, which
    // the create flag would then bring into being.
    const std::u16string alpha = Path("user") + u"\u03B1.dic";
    EXPECT_EQ(Open(engine.engine, alpha, 2, nullptr, 1033, 2, true), VELT_E_BAD_ARGUMENT);
    EXPECT_TRUE(std::filesystem::is_empty(scratch_.path().string() + "/") ||
                !std::filesystem::exists(scratch_.file("user?.dic")));
    // Covers whatever substitute the conversion might have picked, not just a question mark:
    // nothing may have been created beside main.lex.
    for (const auto& entry : std::filesystem::directory_iterator(scratch_.path()))
        EXPECT_EQ(entry.path().filename().string(), "main.lex");
    const std::u16string longPath = Path(std::string(300, 'a'));
    EXPECT_EQ(Open(engine.engine, longPath, 2, nullptr, 1033, 2, true), VELT_E_TOO_LONG);
    // No such file exists, yet the answer concerns the length. The limit is tested before the file
    // is looked for, and it holds for both kinds of dictionary.
    EXPECT_EQ(Open(engine.engine, longPath, 1), VELT_E_TOO_LONG);
    EXPECT_EQ(Open(engine.engine, Wide(main_), 7), VELT_E_BAD_ARGUMENT);
    tagMorphLexDesc desc = {nullptr, 0, 1, 0, 0};
    tagMorphLexResult result = {};
    EXPECT_EQ(engine->OpenDictionary(&desc, &result), VELT_E_BAD_ARGUMENT);
    // The result was zeroed just above, so the 0xFFFF is written by the engine itself: a refused
    // open reports no language.
    EXPECT_EQ(result.langId, 0xFFFF);
}

// The first main dictionary settles the language of an engine created with 0. Later ones must
// agree with it and then share its language object.
TEST_F(MorphDictionaries, FurtherMainFilesAreCheckedAgainstTheLanguage) {
    // This file needs little more than a header with a different language, because the language
    // check is expected to refuse it before its content matters.
    velt::test::LexWriter german;
    german.SetLangId(1031).Add("VOCW", velt::test::Bytes(16, 0));
    ASSERT_TRUE(german.Save(scratch_.file("german.lex")));
    velt::test::LexWriter bare;
    bare.SetLangId(0).Add("VOCW", velt::test::Bytes(16, 0));
    ASSERT_TRUE(bare.Save(scratch_.file("bare.lex")));
    const std::string second = scratch_.file("second.lex");
    ASSERT_TRUE(velt::test::WriteSpellerDictionary(second));

    EngineHolder engine(0);
    void* first = nullptr;
    ASSERT_EQ(Open(engine.engine, Wide(main_), 1, &first), VELT_OK);
    // Kept to show that the second main dictionary joins the existing language object and does not
    // replace it.
    CVELT_Object* language = engine->LanguageObject();
    EXPECT_EQ(Open(engine.engine, Path("german.lex"), 1), VELT_E_LANGUAGE);
    void* shared = nullptr;
    ASSERT_EQ(Open(engine.engine, Wide(second), 1, &shared), VELT_OK);
    EXPECT_EQ(engine->LanguageObject(), language);
    // A header without LANGID passes the check; this one then fails on its vocabulary.
    EXPECT_NE(Open(engine.engine, Path("bare.lex"), 1), VELT_E_LANGUAGE);
    CVELT_Proof::CVocList list;
    // Both files are written by the same function and give two vocabularies each, hence 4.
    void* handles[2] = {first, shared};
    EXPECT_TRUE(engine->CollectVocabularies(&list, handles, 2));
    EXPECT_EQ(list.Count(), 4u);
    // Still 4 and not 8: collecting refills the list and does not add to it. It also shows that
    // the two refused files left no vocabulary behind.
    EXPECT_TRUE(engine->CollectAllVocabularies(&list));
    EXPECT_EQ(list.Count(), 4u);
}

TEST_F(MorphDictionaries, AFailedFirstOpenLeavesNothingBehind) {
    // A dictionary its own fixture can open but the engine cannot take as a main dictionary. The
    // fixture holds references while it is open, which is why a second base count is taken after
    // Open.
    velt::test::InventedDictionary noCommon;
    ASSERT_EQ(noCommon.Open(), VELT_OK);
    const int32_t withFixture = VeltLiveReferences();
    {
        EngineHolder engine(1033);
        // Counted with the engine already made, so that the comparison after the failed open
        // covers just what that open created.
        const int32_t fresh = VeltLiveReferences();
        EXPECT_NE(Open(engine.engine, Wide(noCommon.Path()), 1), VELT_OK);
        EXPECT_FALSE(engine->HasMainDictionary());
        EXPECT_EQ(engine->LanguageObject(), nullptr);
        EXPECT_FALSE(engine->HasChecker());
        EXPECT_EQ(engine->Manager(), nullptr);
        EXPECT_EQ(VeltLiveReferences(), fresh);
        // With a manager before, a manager without language is there after.
        ASSERT_EQ(engine->Initialize(), VELT_OK);
        const int32_t initialised = VeltLiveReferences();
        EXPECT_NE(Open(engine.engine, Wide(noCommon.Path()), 1), VELT_OK);
        EXPECT_NE(engine->Manager(), nullptr);
        EXPECT_EQ(VeltLiveReferences(), initialised);
        void* handle = nullptr;
        // The same engine must still be usable after two failed opens: a good file opens, and
        // "walk" has its two readings, noun and verb.
        ASSERT_EQ(Open(engine.engine, Wide(main_), 1, &handle), VELT_OK);
        mrb_t out;
        EXPECT_EQ(Ask(engine.engine, 2, "walk", &out, {{1, 1, 0}}, {handle}), VELT_OK);
        EXPECT_EQ(out.resultCount, 2u);
    }
    EXPECT_EQ(VeltLiveReferences(), withFixture);
    // Closed by hand so that the fixture's references are gone when TearDown compares the count.
    noCommon.Close();
}

TEST_F(MorphDictionaries, UserDictionariesAreCreatedAndJoinTheMainOne) {
    {
        // The first engine lives in its own block. Both files must be on disk once it is released,
        // and the second engine then has only those files to learn from.
        EngineHolder maker(1033);
        EXPECT_EQ(Open(maker.engine, Path("words.txt"), 2, nullptr, 1033, 3, true),
                  VELT_E_NOT_AVAILABLE); // no manager before Initialize
        ASSERT_EQ(maker->Initialize(), VELT_OK);
        EXPECT_EQ(Open(maker.engine, Path("missing.dic"), 2, nullptr, 1033, 2, false),
                  VELT_E_NOT_FOUND);
        tagMorphLexResult result = {};
        ASSERT_EQ(Open(maker.engine, Path("words.txt"), 2, nullptr, 1033, 3, true, &result),
                  VELT_OK);
        EXPECT_EQ(result.type, 3u);
        ASSERT_EQ(Open(maker.engine, Wide(main_), 1), VELT_OK);
        // Type 2 is given but no language; the main dictionary is open by now.
        ASSERT_EQ(Open(maker.engine, Path("user.dic"), 2, nullptr, 0, 2, true, &result), VELT_OK);
        EXPECT_EQ(result.type, 2u);
        EXPECT_EQ(result.langId, 1033); // the engine's for a new file without LANGID
    }
    EXPECT_TRUE(std::filesystem::exists(scratch_.file("user.dic")));
    EXPECT_TRUE(std::filesystem::exists(scratch_.file("words.txt")));

    // Opened again without the create flag, before any main dictionary: detached until one
    // opens, and the types come from the files.
    EngineHolder engine(1033);
    ASSERT_EQ(engine->Initialize(), VELT_OK);
    tagMorphLexResult result = {};
    void* user = nullptr;
    void* list = nullptr;
    ASSERT_EQ(Open(engine.engine, Path("user.dic"), 2, &user, 0, 0, false, &result), VELT_OK);
    EXPECT_EQ(result.type, 2u);
    EXPECT_EQ(result.langId, 1033);
    ASSERT_EQ(Open(engine.engine, Path("words.txt"), 2, &list, 0, 0, false, &result), VELT_OK);
    EXPECT_EQ(result.type, 3u);
    CVELT_Proof::CVocList vocs;
    // The handles stay valid while their dictionaries are detached. Collecting them succeeds and
    // gives nothing, so a count of 0 is not an error here.
    void* users[2] = {user, list};
    EXPECT_TRUE(engine->CollectVocabularies(&vocs, users, 2));
    EXPECT_EQ(vocs.Count(), 0u);
    // Opening the main dictionary gives the manager a language and attaches both user
    // dictionaries. The handles handed out earlier keep working.
    ASSERT_EQ(Open(engine.engine, Wide(main_), 1), VELT_OK);
    EXPECT_TRUE(engine->CollectVocabularies(&vocs, users, 2));
    EXPECT_EQ(vocs.Count(), 2u);
    int unknown = 0;
    // An unknown handle makes the call return false, but the known one beside it is still
    // collected, so the list holds one entry and not two.
    void* withBad[2] = {user, &unknown};
    EXPECT_FALSE(engine->CollectVocabularies(&vocs, withBad, 2));
    EXPECT_EQ(vocs.Count(), 1u);
    EXPECT_EQ(engine->CloseDictionary(user, 0), VELT_OK);
    EXPECT_EQ(engine->CloseDictionary(user, 0), VELT_E_UNKNOWN_HANDLE);
}

// A host may call Initialize once the main dictionary is open (or twice): the manager it then
// makes must know the main dictionary's language, or no user dictionary could be made or read.
TEST_F(MorphDictionaries, InitializeWithTheMainDictionaryOpenKeepsItsLanguage) {
    // Runs both orders of the calls. Each pass has its own user dictionary name, so the second
    // really creates a file and does not find the one from the first.
    for (const bool initialisedBefore : {false, true}) {
        SCOPED_TRACE(initialisedBefore ? "Initialize before and after" : "Initialize after");
        const std::string name = initialisedBefore ? "twice.dic" : "after.dic";
        // Created without a language, so that the main dictionary is the only place the language
        // can come from.
        EngineHolder engine(0);
        if (initialisedBefore) {
            ASSERT_EQ(engine->Initialize(), VELT_OK);
        }
        void* main = nullptr;
        ASSERT_EQ(Open(engine.engine, Wide(main_), 1, &main), VELT_OK);
        ASSERT_EQ(engine->Initialize(), VELT_OK);
        tagMorphLexResult result = {};
        void* user = nullptr;
        // The descriptor's language is 0. The 1033 in the result therefore shows that the manager
        // made by the last Initialize was told the main dictionary's language.
        ASSERT_EQ(Open(engine.engine, Path(name), 2, &user, 0, 2, true, &result), VELT_OK);
        EXPECT_EQ(result.type, 2u);
        EXPECT_EQ(result.langId, 1033);
        // It joins the queries: its vocabulary is open, not detached.
        CVELT_Proof::CVocList vocs;
        void* handles[2] = {main, user};
        EXPECT_TRUE(engine->CollectVocabularies(&vocs, handles, 2));
        // Two vocabularies from the main dictionary and one from the user dictionary. The new user
        // dictionary is empty, so the query below still finds only the two readings.
        EXPECT_EQ(vocs.Count(), 3u);
        mrb_t out;
        EXPECT_EQ(Ask(engine.engine, 2, "walk", &out, {{1, 1, 0}}, {main, user}), VELT_OK);
        EXPECT_EQ(out.resultCount, 2u);
        // Initialized again, the open user dictionary comes back through the new manager.
        ASSERT_EQ(engine->Initialize(), VELT_OK);
        EXPECT_TRUE(engine->CollectVocabularies(&vocs, &user, 1));
        EXPECT_EQ(vocs.Count(), 1u);
    }
}

// The manager is made again when a main dictionary opens or the engine is initialised: a user
// dictionary the old manager opened is read again through the new one (the old one is gone).
TEST_F(MorphDictionaries, UserDictionariesSurviveANewManager) {
    EngineHolder engine(0);
    ASSERT_EQ(engine->Initialize(), VELT_OK);
    void* main = nullptr;
    ASSERT_EQ(Open(engine.engine, Wide(main_), 1, &main), VELT_OK);
    void* user = nullptr;
    ASSERT_EQ(Open(engine.engine, Path("user.dic"), 2, &user, 0, 2, true), VELT_OK);
    CVELT_Proof::CVocList vocs;
    EXPECT_TRUE(engine->CollectVocabularies(&vocs, &user, 1));
    EXPECT_EQ(vocs.Count(), 1u);
    vocs.Clear();

    // Closing and reopening the main dictionary changes the main handle, so it is stored again,
    // while the user handle must stay the same and still yield its vocabulary.
    EXPECT_EQ(engine->CloseDictionary(main, 0), VELT_OK);
    ASSERT_EQ(Open(engine.engine, Wide(main_), 1, &main), VELT_OK);
    EXPECT_TRUE(engine->CollectVocabularies(&vocs, &user, 1));
    EXPECT_EQ(vocs.Count(), 1u);
    vocs.Clear();

    // Without a main dictionary the new manager has no language: the user dictionary waits
    // detached until the next main dictionary.
    EXPECT_EQ(engine->CloseDictionary(main, 0), VELT_OK);
    // There is no main dictionary at this moment and the engine itself has language 0, so this is
    // the case in which the new manager cannot open the user dictionary.
    ASSERT_EQ(engine->Initialize(), VELT_OK);
    EXPECT_TRUE(engine->CollectVocabularies(&vocs, &user, 1));
    EXPECT_EQ(vocs.Count(), 0u);
    ASSERT_EQ(Open(engine.engine, Wide(main_), 1, &main), VELT_OK);
    EXPECT_TRUE(engine->CollectVocabularies(&vocs, &user, 1));
    EXPECT_EQ(vocs.Count(), 1u);
}

// Adds an English engine with the main dictionary open. The base SetUp runs first so that the
// reference count is taken before the engine exists; TearDown goes the other way round.
class MorphQueries : public MorphDictionaries {
protected:
    void SetUp() override {
        MorphDictionaries::SetUp();
        engine_ = std::make_unique<EngineHolder>(1033);
        ASSERT_EQ(Open(engine_->engine, Wide(main_), 1, &handle_), VELT_OK);
    }
    void TearDown() override {
        // The engine must go before the base class counts the references. As a member it would
        // otherwise live until the fixture is destroyed, after the count.
        engine_.reset();
        MorphDictionaries::TearDown();
    }
    CVELT_MorphLib* engine() const { return engine_->engine; }

    std::unique_ptr<EngineHolder> engine_;
    void* handle_ = nullptr;
};

TEST_F(MorphQueries, AnalysisGivesReadingsWithTheirPairs) {
    mrb_t out;
    // No item asks for anything, but the reading is still counted and still has its string, which
    // is then empty.
    ASSERT_EQ(Ask(engine(), 2, "walked", &out, {}, {handle_}), VELT_OK);
    EXPECT_EQ(out.resultCount, 1u); // only the verb has "ed"
    EXPECT_EQ(Strings(out), std::vector<std::u16string>{u""});

    // The first item asks for the normal form and fills the strings; the other two fill the pairs.
    // Each reading's pairs follow the order of the items, so code 2, asked for by the second item,
    // comes before code 1. With the (0, 0) that ends each reading this is 2 * 3 pairs, and one
    // closing pair makes 7.
    ASSERT_EQ(Ask(engine(), 2, "walk", &out, {{1, 1, 0}, {1, 3, 0}, {1, 2, 0}}, {handle_}),
              VELT_OK);
    ASSERT_EQ(out.resultCount, 2u);
    EXPECT_EQ(Strings(out), (std::vector<std::u16string>{u"walk", u"walk"}));
    ASSERT_EQ(out.pairCount, 7u);
    for (int reading = 0; reading < 2; ++reading) {
        const tagMorphPair* run = out.pairs + reading * 3;
        EXPECT_EQ(run[0].code, 2);
        EXPECT_EQ(run[1].code, 1);
        EXPECT_EQ(run[2].code, 0);
    }
    EXPECT_EQ(out.pairs[6].code, 0);
    // The article codes are the morphology's.
    _VELT_Article walk = {};
    // A noun "walk" built by hand, with the group the dictionary uses for nouns, so that the
    // morphology can compute the code the query should have returned.
    std::strcpy(walk.word, "walk");
    walk.wordLength = 4;
    walk.classCount = 1;
    walk.classes[0] = velt::test::kDictNoun;
    walk.groupIndex = velt::test::kDictNounGroup;
    const uint32_t code = engine()->Morphology()->GetArticleCode(&walk);
    // Indices 1 and 4 are the code 1 pairs of the two readings. Either may match, as the test does
    // not rely on the noun coming first.
    EXPECT_TRUE(static_cast<uint32_t>(out.pairs[1].value) == code ||
                static_cast<uint32_t>(out.pairs[4].value) == code);

    // Without handles nothing is searched, unless every dictionary is asked for.
    ASSERT_EQ(Ask(engine(), 2, "walk", &out), VELT_OK);
    EXPECT_EQ(out.resultCount, 0u);
    ASSERT_EQ(engine()->SetOption(0, kMorphOptionAllDictionaries), VELT_OK);
    ASSERT_EQ(Ask(engine(), 2, "walk", &out), VELT_OK);
    EXPECT_EQ(out.resultCount, 2u);
}

TEST_F(MorphQueries, KindHundredListsTheFormsOfEveryReading) {
    mrb_t out;
    // For this kind the result count is the number of forms, while the pairs are still grouped by
    // reading. Strings and pairs therefore cannot be matched by index as they can for kind 2.
    ASSERT_EQ(Ask(engine(), 100, "walk", &out, {{1, 3, 0}}, {handle_}), VELT_OK);
    const std::vector<std::u16string> forms = Strings(out);
    // The noun's three forms, then the verb's five.
    EXPECT_EQ(out.resultCount, forms.size());
    EXPECT_EQ(forms.size(), 8u);
    EXPECT_EQ(out.pairCount, 5u); // kind 2's pairs: (2, n) (0, 0) twice, then (0, 0)
}

TEST_F(MorphQueries, SuggestionsComeInTheEnumeratorsOrder) {
    mrb_t out;
    ASSERT_EQ(Ask(engine(), 3, "wlak", &out, {}, {handle_}), VELT_OK);
    const std::vector<std::u16string> suggestions = Strings(out);
    EXPECT_EQ(out.resultCount, suggestions.size());
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), u"walk"), suggestions.end());
    // Suggestions bring no pairs of their own; only the closing one is there.
    EXPECT_EQ(out.pairCount, 1u);
    ASSERT_EQ(Ask(engine(), 3, "wlak", &out), VELT_OK);
    EXPECT_TRUE(IsEmptyResult(out)); // no dictionary, no suggestion
}

TEST_F(MorphQueries, TheParadigmDialogIsNotYetHereAndSaysSo) {
    mrb_t out;
    const tagMorphDialogRequest dialog = {1, nullptr, {0, 0}, nullptr, nullptr, nullptr};
    const tagMorphInput input = {u"walk", 4, 0, 0, &handle_, 1};
    // With a main dictionary open the request passes the checks that stopped it in the context
    // test, and the answer changes from VELT_E_NOT_AVAILABLE to VELT_E_NOT_SUPPORTED.
    EXPECT_EQ(engine()->ShowParadigm(nullptr, &dialog, &input, &out), VELT_E_NOT_SUPPORTED);
    EXPECT_TRUE(IsEmptyResult(out));
}

TEST_F(MorphQueries, ReadingFormsAreListedFromTheContext) {
    // Readings gathered before a failure stay in the context and are listed.
    CVELT_MorphLib::SContext context;
    mrb_t out;
    ASSERT_EQ(ResetResult(&out), VELT_OK);
    // A context without readings lists nothing, and the block keeps just its closing 0 unit.
    ASSERT_EQ(engine()->ListReadingForms(&context, &out), VELT_OK);
    EXPECT_EQ(out.resultCount, 0u);
    EXPECT_EQ(out.stringLength, 1u);
    // An article is a flat array whose items refer to each other by 1-based position. The header's
    // class 2 is items[1], an entry, and that entry's class 3 is items[2], the word itself.
    std::vector<tagAnalysisItem> article(3);
    article[0].article.classCount = 1;
    article[0].article.classes[0] = 2;
    article[1].article.classes[0] = 3;
    std::strcpy(article[2].article.word, "walk");
    article[2].article.wordLength = 4;
    article[2].article.classCount = 1;
    article[2].article.classes[0] = velt::test::kDictVerb;
    article[2].article.groupIndex = velt::test::kDictVerbGroup;
    std::strcpy(article[2].text, "walk");
    bool skip = false;
    SParsedRequest request;
    ASSERT_EQ(engine()->ProcessArticle(&context, request, article.data(), 3, &skip), VELT_OK);
    ASSERT_EQ(engine()->ListReadingForms(&context, &out), VELT_OK);
    // The verb's five forms in the morphology's order. "walked" stands there twice because equal
    // forms of one reading are not merged.
    EXPECT_EQ(Strings(out),
              (std::vector<std::u16string>{u"walk", u"walks", u"walked", u"walking", u"walked"}));
    EXPECT_EQ(out.resultCount, 5u);
}

TEST_F(MorphQueries, AnArticleInTwoDictionariesIsOneReading) {
    const std::string second = scratch_.file("second.lex");
    // A second file with the same content, so every article of the first has a twin: without
    // merging, "walk" would have four readings.
    ASSERT_TRUE(velt::test::WriteSpellerDictionary(second));
    void* other = nullptr;
    ASSERT_EQ(Open(engine(), Wide(second), 1, &other), VELT_OK);
    mrb_t out;
    ASSERT_EQ(Ask(engine(), 2, "walk", &out, {{1, 1, 0}}, {handle_, other}), VELT_OK);
    EXPECT_EQ(out.resultCount, 2u);
    // Asked alone, the second dictionary gives both readings, so the 2 above does come from
    // merging and not from an empty file.
    ASSERT_EQ(Ask(engine(), 2, "walk", &out, {{1, 1, 0}}, {other}), VELT_OK);
    EXPECT_EQ(out.resultCount, 2u);
    // Closed, its handle is skipped.
    ASSERT_EQ(engine()->CloseDictionary(other, 0), VELT_OK);
    // A closed handle does not make the query fail. It contributes no dictionary, and the result
    // is empty.
    ASSERT_EQ(Ask(engine(), 2, "walk", &out, {{1, 1, 0}}, {other}), VELT_OK);
    EXPECT_EQ(out.resultCount, 0u);
}

// The main dictionary's "walk" noun written into a user dictionary through the store's
// modifier: the same article in both is one reading.
TEST_F(MorphQueries, AnArticleInTheMainAndAUserDictionaryIsOneReading) {
    void* user = nullptr;
    ASSERT_EQ(Open(engine(), Path("user.dic"), 2, &user, 1033, 2, true), VELT_OK);
    // Opened with the create flag only to make the file, then closed so that the modifier below
    // can write to it while the engine does not have it open.
    ASSERT_EQ(engine()->CloseDictionary(user, 0), VELT_OK);
    const std::string userPath = scratch_.file("user.dic");
    const tagVocSpec vocSpec = {VELT_VOC_KIND_USER, VELT_STORAGE_WORKING, userPath.c_str(),
                                nullptr};
    CVELT_IVoc* modifier = nullptr;
    ASSERT_EQ(engine()->Manager()->CreateModifier(&vocSpec, &modifier), VELT_OK);
    const _VELT_Article noun = velt::test::MakeArticle("walk", {velt::test::kDictNoun});
    const tagWordRequest request = {1, 0, 1, &noun};
    EXPECT_EQ(modifier->AddWords(&request, 0), VELT_OK);
    // The query reads the dictionary from the file, so the new word must be saved before the
    // modifier is released and the file opened again.
    EXPECT_EQ(modifier->Save(nullptr), VELT_OK);
    modifier->Release();
    ASSERT_EQ(Open(engine(), Path("user.dic"), 2, &user), VELT_OK);

    mrb_t out;
    ASSERT_EQ(Ask(engine(), 2, "walk", &out, {{1, 1, 0}}, {user}), VELT_OK);
    EXPECT_EQ(out.resultCount, 1u); // the user dictionary holds the noun only
    ASSERT_EQ(Ask(engine(), 2, "walk", &out, {{1, 1, 0}}, {handle_, user}), VELT_OK);
    EXPECT_EQ(out.resultCount, 2u); // the noun once, the verb
    // The handles in the other order: which dictionary comes first must not change the number of
    // readings.
    ASSERT_EQ(Ask(engine(), 2, "walk", &out, {{1, 1, 0}}, {user, handle_}), VELT_OK);
    EXPECT_EQ(out.resultCount, 2u);
}

TEST_F(MorphQueries, PeriodsAndLongWords) {
    mrb_t out;
    ASSERT_EQ(Ask(engine(), 2, "etc.", &out, {{1, 1, 0}}, {handle_}), VELT_OK);
    EXPECT_EQ(out.resultCount, 1u);
    // A word of 70 letters is no error. The query succeeds and finds nothing.
    ASSERT_EQ(Ask(engine(), 2, std::string(70, 'w'), &out, {{1, 1, 0}}, {handle_}), VELT_OK);
    EXPECT_EQ(out.resultCount, 0u);
}

// Hand-built article buffers through the processing of one article.
class MorphArticles : public MorphQueries {
protected:
    // Makes one finished part of a compound. The word length is set from the word itself, and the
    // text is a second copy of the same word.
    static tagAnalysisItem Part(const char* word, int16_t cls, int16_t group) {
        tagAnalysisItem item = {};
        std::strcpy(item.article.word, word);
        item.article.wordLength = static_cast<uint8_t>(std::strlen(word));
        item.article.classCount = 1;
        item.article.classes[0] = cls;
        item.article.groupIndex = group;
        std::strcpy(item.text, word);
        return item;
    }
    // Header, entry 1, part 1, entry 2, part 2.
    static std::vector<tagAnalysisItem> Compound(const char* whole, tagAnalysisItem first,
                                                 tagAnalysisItem second) {
        // Positions are 1-based: the header names 2 and 4, which are items[1] and items[3], and
        // these entries name 3 and 5, the parts in items[2] and items[4].
        std::vector<tagAnalysisItem> items(5);
        items[0].article.classCount = 2;
        items[0].article.classes[0] = 2;
        items[0].article.classes[1] = 4;
        std::strcpy(items[0].text, whole);
        items[1].article.classes[0] = 3;
        items[2] = first;
        items[3].article.classes[0] = 5;
        items[4] = second;
        return items;
    }
    // Runs the articles one after another through a single context and a single skip flag, as
    // parts of one query. Readings equal to earlier ones are therefore dropped across articles,
    // and a skip mark in one article acts on the following ones. Returns how many readings are
    // left.
    int Readings(std::vector<std::vector<tagAnalysisItem>> articles) {
        CVELT_MorphLib::SContext context;
        SParsedRequest request;
        bool skip = false;
        for (auto& items : articles)
            EXPECT_EQ(
                engine()->ProcessArticle(&context, request, items.data(), items.size(), &skip),
                VELT_OK);
        return context.readings.GetCount();
    }
};

TEST_F(MorphArticles, CompoundsMergeOnlyWhenTheyFit) {
    using namespace velt::test;
    const tagAnalysisItem ohm = Part("ohm", kDictPlain, kDictPlainGroup); // group flag 2
    const tagAnalysisItem green = Part("green", kDictNoun, kDictNounGroup);
    const tagAnalysisItem walk = Part("walk", kDictNoun, kDictNounGroup);
    // Three readings: each part alone, then the merged word. "green" in the next case has a group
    // without the flag, so only its two parts remain.
    EXPECT_EQ(Readings({Compound("ohmwalk", ohm, walk)}), 3);
    EXPECT_EQ(Readings({Compound("greenwalk", green, walk)}), 2);
    // The last part's normal form longer than the whole: no merged reading.
    EXPECT_EQ(Readings({Compound("oh", ohm, walk)}), 2);
    // The merged word would pass 63 bytes: no merged reading, nothing cut.
    tagAnalysisItem longWord = walk;
    std::memset(longWord.article.word, 'k', 20);
    longWord.article.word[20] = 0;
    // The last part is shorter than the whole here, so the case above does not apply and the
    // length limit alone prevents the merge. The temporary string lives until the end of the
    // statement, long enough for Compound to copy it.
    EXPECT_EQ(Readings({Compound(std::string(60, 'o').c_str(), ohm, longWord)}), 2);
    // A linked item stands for the part.
    std::vector<tagAnalysisItem> linked = Compound("ohmwalk", ohm, walk);
    // Position 3 is items[2], the first part, so "walk" is replaced by "ohm".
    linked[4].parent = 3;
    EXPECT_EQ(Readings({linked}), 2); // ohm twice counts once, and ohm + ohm merges
}

TEST_F(MorphArticles, TheSkipMarkDropsLaterCompounds) {
    using namespace velt::test;
    const tagAnalysisItem ohm = Part("ohm", kDictPlain, kDictPlainGroup);
    const tagAnalysisItem walk = Part("walk", kDictNoun, kDictNounGroup);
    std::vector<tagAnalysisItem> marked(3);
    marked[0].article.classCount = 1;
    marked[0].article.classes[0] = 2;
    marked[0].flags = 0x4000;
    marked[1].article.classes[0] = 3;
    marked[2] = Part("green", kDictNoun, kDictNounGroup);
    // The same article without the mark, placed after the compound to show that a single word
    // still gets through once the mark was seen.
    std::vector<tagAnalysisItem> single = marked;
    single[0].flags = 0;
    // One reading remains, "green"; the three that "ohmwalk" gives on its own are missing.
    EXPECT_EQ(Readings({marked, Compound("ohmwalk", ohm, walk), single}), 1);
    // The mark does not reach back: the three readings gathered earlier stay, and the marked
    // article adds none.
    EXPECT_EQ(Readings({Compound("ohmwalk", ohm, walk), marked}), 3);
    // Positions outside the buffer yield nothing.
    std::vector<tagAnalysisItem> broken = Compound("ohmwalk", ohm, walk);
    // Position 9 lies beyond the five items, so the second entry is dropped. "ohm" remains alone,
    // with nothing to merge with.
    broken[0].article.classes[1] = 9;
    EXPECT_EQ(Readings({broken}), 1);
}

// ---- A scripted word checker in front of the engine's own ----------------------------------

struct CheckScript {
    // What the last query handed the checker.
    std::string word;
    uint32_t flags = 0;
    // EnumArticles and EnumSuggestions answer this without asking the real checker (0: ask).
    tagVELTErrorCode refuse = VELT_OK;
    // Next passes this many calls to the real enumerator, then answers `failure` (-1: all).
    int passed = -1;
    tagVELTErrorCode failure = VELT_E_READ_WRITE;
    // The Next call (0-based) that takes its item from the real enumerator and answers 54.
    int tooSmallAt = -1;
    // Adds up over all queries of a test; nothing sets it back to 0.
    int skips = 0;
    // Suggestions fill the whole text buffer, without a terminator.
    bool fillText = false;
};

// Passes the real enumerator's items on and disturbs them as the script says. It owns the
// enumerator it wraps. One is made for each enumeration, so the call numbers start at 0 again with
// every query.
class ScriptedEnum : public CVELT_IEnum {
public:
    ScriptedEnum(CVELT_IEnum* inner, CheckScript* script, bool suggestions)
        : inner_(inner), script_(script), suggestions_(suggestions) {}
    tagVELTErrorCode Next(void* item, uint64_t* size) override {
        const int call = calls_++;
        // With passed at 1, call 0 reaches the real enumerator and call 1 fails; with 0 even the
        // first one fails. The real enumerator is not moved by a call that fails here.
        if (script_->passed >= 0 && call >= script_->passed) return script_->failure;
        const tagVELTErrorCode result = inner_->Next(item, size);
        if (result != VELT_OK) return result;
        // The real enumerator has already moved past this item, so the caller is told it did not
        // fit while the next call gives the following one.
        if (call == script_->tooSmallAt) return VELT_E_BUFFER_TOO_SMALL;
        if (suggestions_ && script_->fillText) {
            auto* suggestion = static_cast<tagSuggestionItem*>(item);
            // Fills every byte up to the capacity, so the reader finds no terminating 0 and has to
            // rely on its own limit.
            std::memset(suggestion->text, 'z', suggestion->capacity);
        }
        return VELT_OK;
    }
    tagVELTErrorCode Skip(uint64_t count) override {
        script_->skips += static_cast<int>(count);
        return VELT_OK; // the article or suggestion was taken by Next already
    }

protected:
    ~ScriptedEnum() { ReleaseAndClear(&inner_); }

private:
    CVELT_IEnum* inner_;
    CheckScript* script_;
    bool suggestions_;
    int calls_ = 0;
};

// Forwards every call to the engine's own checker. Only the two calls that return an enumerator go
// through Wrap; the rest are unchanged.
class ScriptedCheck : public CVELT_ICheck {
public:
    explicit ScriptedCheck(CheckScript* script) : script_(script) {}

    // Borrowed and never released here. SeamEngine sets it each time the engine asks for its
    // checker, so it must not be used before that.
    CVELT_ICheck* inner = nullptr; // the engine's own, for the running query

    tagVELTErrorCode CheckWord(const tagVocListEntry* list, uint64_t count, const char* word,
                               uint32_t flags, uint32_t* result) override {
        return inner->CheckWord(list, count, word, flags, result);
    }
    tagVELTErrorCode AnalyseWord(const tagVocListEntry* list, uint64_t count, const char* word,
                                 uint32_t flags, tagAnalysisItem* readings,
                                 uint64_t* readingCount) override {
        return inner->AnalyseWord(list, count, word, flags, readings, readingCount);
    }
    tagVELTErrorCode Reserved1(void** out) override { return inner->Reserved1(out); }
    tagVELTErrorCode CheckByArticles(const tagVocListEntry* list, uint64_t count, const char* word,
                                     uint32_t flags, uint32_t* result) override {
        return inner->CheckByArticles(list, count, word, flags, result);
    }
    tagVELTErrorCode EnumArticles(const tagVocListEntry* list, uint64_t count, const char* word,
                                  uint32_t flags, CVELT_IEnum** out) override {
        // The real call is an argument and so has finished before Wrap starts: Wrap finds the real
        // enumerator in *out and replaces it there.
        return Wrap(inner->EnumArticles(list, count, word, flags, out), word, flags, out, false);
    }
    tagVELTErrorCode Reserved2(void** out) override { return inner->Reserved2(out); }
    tagVELTErrorCode EnumSuggestions(const tagVocListEntry* list, uint64_t count, const char* word,
                                     uint32_t flags, CVELT_IEnum** out) override {
        return Wrap(inner->EnumSuggestions(list, count, word, flags, out), word, flags, out, true);
    }

protected:
    ~ScriptedCheck() = default;

private:
    // Records what the engine passed, even when the real checker refuses, and then decides what
    // the engine gets: the real error, the scripted refusal or the wrapped enumerator.
    tagVELTErrorCode Wrap(tagVELTErrorCode made, const char* word, uint32_t flags,
                          CVELT_IEnum** out, bool suggestions) {
        script_->word = word;
        script_->flags = flags;
        if (made != VELT_OK) return made;
        // The real enumerator exists by now. It is released and *out cleared, because the engine
        // gets an error and would not release it. Otherwise the new wrapper takes over this
        // reference.
        if (script_->refuse != VELT_OK) {
            ReleaseAndClear(out);
            return script_->refuse;
        }
        *out = new VeltObject<ScriptedEnum>(*out, script_, suggestions);
        return VELT_OK;
    }

    CheckScript* script_;
};

// An engine of the English row whose queries ask the scripted checker.
class SeamEngine : public CVELT_MorphLib {
public:
    using CVELT_MorphLib::CVELT_MorphLib;
    // A plain pointer without ownership: the fixture releases the object. While it is null the
    // engine behaves like its base class.
    ScriptedCheck* seam = nullptr;

protected:
    CVELT_ICheck* WordChecker() const override {
        CVELT_ICheck* real = CVELT_MorphLib::WordChecker();
        // Without a main dictionary there is no real checker, and the null must get through so
        // that the engine still sees that none is available.
        if (!seam || !real) return real;
        seam->inner = real;
        return seam;
    }
};

// Builds the engine by hand, since the factory would make the plain class without the seam, and
// puts the scripted checker in front once the main dictionary is open.
class MorphSeam : public MorphDictionaries {
protected:
    void SetUp() override {
        MorphDictionaries::SetUp();
        engine_ = new VeltObject<SeamEngine>();
        // One language row and the end entry, the same shape the factory gives an engine for a
        // single language. The count passed below includes the end entry.
        const CVELT_Proof::SLangEntry entries[2] = {{1033, CreateObjectEng, CreateCommonManager},
                                                    {0, nullptr, CreateCommonManager}};
        ASSERT_EQ(engine_->SetLanguageEntries(entries, 2), VELT_OK);
        engine_->SetDictionaryLangId(1033);
        ASSERT_EQ(Open(engine_, Wide(main_), 1, &handle_), VELT_OK);
        engine_->seam = new VeltObject<ScriptedCheck>(&script_);
    }
    void TearDown() override {
        if (engine_) {
            // The pointer is copied first because the engine may be gone after Release, and the
            // engine goes before the checker it points to. Both tests for null matter when SetUp
            // stopped early: the seam is its last step.
            ScriptedCheck* seam = engine_->seam;
            engine_->Release();
            if (seam) seam->Release();
        }
        MorphDictionaries::TearDown();
    }
    // Asks the main dictionary and by default requests the normal form, so a reading's string is
    // its text.
    tagVELTErrorCode Ask(uint32_t kind, const std::string& word, mrb_t* out,
                         std::vector<tagMorphRequestItem> items = {{1, 1, 0}}) {
        // The leading :: is needed, as this member hides the free function of the same name.
        return ::Ask(engine_, kind, word, out, std::move(items), {handle_});
    }
    std::string Internal(const std::string& text) const {
        // Room for 63 characters and the terminator, the longest word the cases below expect.
        char internal[64] = {};
        engine_->CharClass()->ToInternalText(text.c_str(), internal);
        return internal;
    }

    SeamEngine* engine_ = nullptr;
    void* handle_ = nullptr;
    CheckScript script_;
};

TEST_F(MorphSeam, TheWordAndFlagsTheCheckerIsGiven) {
    const std::string long63(63, 'w');
    const struct {
        uint32_t kind;
        std::string input, word;
        uint32_t flags;
    } cases[] = {
        {2, "etc.", "etc", 0}, // the period goes, and with it flag 0x10
        {2, "etc", "etc", 0x10},
        {2, "etc..", "etc.", 0},           // only one period goes
        {2, long63 + "xyz", long63, 0x10}, // the first 63 characters
        {100, "etc.", "etc", 0},
        {3, "etc.", "etc.", 0x100}, // a suggestion keeps the period
        {3, long63 + "xyz.", long63, 0x100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        mrb_t out;
        // Cleared so that a query which never reaches the checker fails the comparison and does
        // not pass on the previous case's word.
        script_.word.clear();
        ASSERT_EQ(Ask(c.kind, c.input, &out), VELT_OK);
        EXPECT_EQ(script_.word, Internal(c.word));
        EXPECT_EQ(script_.flags, c.flags);
    }
    mrb_t out;
    ASSERT_EQ(Ask(2, "etc.", &out), VELT_OK);
    // The checker was asked for "etc" without its period, but the reading's normal form has it.
    EXPECT_EQ(Strings(out), std::vector<std::u16string>{u"etc."});
}

// What a failing enumerator leaves: kind 2 the empty result, kind 100 the forms of the readings
// gathered before the failure, kind 3 the suggestions so far without the closing 0 unit.
TEST_F(MorphSeam, AFailingEnumeratorLeavesWhatEachKindPromises) {
    // The reference results are taken while the script still lets everything through. The failing
    // runs below are compared with their beginnings.
    mrb_t out;
    ASSERT_EQ(Ask(100, "walk", &out), VELT_OK);
    const std::vector<std::u16string> forms = Strings(out); // the noun's three, the verb's five
    ASSERT_EQ(forms.size(), 8u);
    ASSERT_EQ(Ask(3, "chex", &out), VELT_OK);
    const std::vector<std::u16string> suggestions = Strings(out);
    // At least two are needed, or "stopped after the first" would look the same as a complete
    // list.
    ASSERT_GE(suggestions.size(), 2u);

    const std::vector<std::u16string> none;
    // The first article is the noun with three forms, so a failure at the second one must leave
    // exactly these.
    const std::vector<std::u16string> firstForms(forms.begin(), forms.begin() + 3);
    const std::u16string& best = suggestions[0];
    const struct {
        const char* what;
        uint32_t kind;
        const char* word;
        tagVELTErrorCode refuse;
        int passed;
        tagVELTErrorCode answer;
        std::vector<std::u16string> strings; // the strings before the closing 0 unit
        bool closed;                         // the closing 0 unit is there
    } cases[] = {
        {"analysis refused", 2, "walk", VELT_E_READ_WRITE, -1, VELT_E_READ_WRITE, none, true},
        {"analysis, first article", 2, "walk", VELT_OK, 0, VELT_E_READ_WRITE, none, true},
        {"analysis, second article", 2, "walk", VELT_OK, 1, VELT_E_READ_WRITE, none, true},
        {"forms, first article", 100, "walk", VELT_OK, 0, VELT_E_READ_WRITE, none, true},
        {"forms, second article", 100, "walk", VELT_OK, 1, VELT_E_READ_WRITE, firstForms, true},
        {"suggestions refused", 3, "chex", VELT_E_READ_WRITE, -1, VELT_E_READ_WRITE, none, true},
        {"suggestions, first", 3, "chex", VELT_OK, 0, VELT_E_READ_WRITE, none, false},
        {"suggestions, second", 3, "chex", VELT_OK, 1, VELT_E_READ_WRITE, {best}, false},
        {"no suggestion at all", 3, "chex", VELT_OK, 0, VELT_OK, none, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Refusal, count and failure code are all set anew in each round, so nothing is carried
        // over from the case before.
        script_.refuse = c.refuse;
        script_.passed = c.passed;
        // A run that ends normally ends with 60.
        script_.failure = c.answer == VELT_OK ? VELT_E_END_OF_DATA : c.answer;
        mrb_t result;
        EXPECT_EQ(Ask(c.kind, c.word, &result), c.answer);
        EXPECT_EQ(result.resultCount, c.strings.size());
        // Each string takes its length and a 0 unit, and a closed block one unit more. The empty
        // result is thus 1 unit long, while suggestions that fail at the first item leave 0 units.
        uint64_t units = c.closed ? 1 : 0;
        for (const auto& s : c.strings)
            units += s.size() + 1;
        ASSERT_EQ(result.stringLength, units);
        // Strings() cannot be used here because it counts on the closing unit, which some cases do
        // not have. Taking no more strings than expected keeps a closing 0 from being read as one
        // more empty string.
        std::vector<std::u16string> strings;
        std::u16string current;
        for (uint64_t i = 0; i < result.stringLength; ++i) {
            if (result.strings[i] != 0) {
                current += result.strings[i];
            } else if (strings.size() < c.strings.size()) {
                strings.push_back(current);
                current.clear();
            }
        }
        EXPECT_EQ(strings, c.strings);
        // The pairs: the empty result's single (0, 0), whatever the kind.
        ASSERT_EQ(result.pairCount, 1u);
        EXPECT_EQ(result.pairs[0].code, 0);
        if (c.closed) {
            EXPECT_EQ(result.strings[result.stringLength - 1], 0);
        }
    }
}

TEST_F(MorphSeam, AnArticleOrSuggestionThatDoesNotFitIsDroppedAndTheRestFollows) {
    mrb_t out;
    ASSERT_EQ(Ask(3, "chex", &out), VELT_OK);
    const std::vector<std::u16string> suggestions = Strings(out);
    ASSERT_GE(suggestions.size(), 2u);
    ASSERT_EQ(Ask(2, "walk", &out), VELT_OK);
    ASSERT_EQ(out.resultCount, 2u);

    // Hits the first item of each enumeration that follows. "walk" loses one of its two readings
    // and the suggestions lose their first, and the query succeeds both times.
    script_.tooSmallAt = 0;
    ASSERT_EQ(Ask(2, "walk", &out), VELT_OK);
    EXPECT_EQ(out.resultCount, 1u);
    EXPECT_EQ(script_.skips, 1);
    ASSERT_EQ(Ask(3, "chex", &out), VELT_OK);
    EXPECT_EQ(Strings(out),
              std::vector<std::u16string>(suggestions.begin() + 1, suggestions.end()));
    // One skip for each of the two queries.
    EXPECT_EQ(script_.skips, 2);
}

TEST_F(MorphSeam, ASuggestionFillingItsWholeBufferIsCutTo63Characters) {
    script_.fillText = true;
    mrb_t out;
    ASSERT_EQ(Ask(3, "chex", &out), VELT_OK);
    const std::vector<std::u16string> suggestions = Strings(out);
    // Without this check an empty list would pass the loop below unnoticed.
    ASSERT_FALSE(suggestions.empty());
    for (const auto& s : suggestions)
        EXPECT_EQ(s, std::u16string(63, u'z'));
}

} // namespace
