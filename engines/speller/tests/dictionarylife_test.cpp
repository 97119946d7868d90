// User dictionaries held across the changes of the speller's dictionary manager: the main
// dictionary closed and opened again, a second Init, a main open that fails. A dictionary the
// manager made lives inside it, so each of these must leave the held dictionaries working.
#include "engines/speller/tests/spellfixture.h"
#include "morph/article.h"
#include "store/vocmanager.h"
#include "store/writers/vocwriter.h"

namespace velt::test {
namespace {

struct HeldCase {
    const char* name;
    uint32_t startFlags; // the kind of user dictionary the speller makes
    bool morphological;
};

class HeldDictionaries : public ClassicSpeller, public ::testing::WithParamInterface<HeldCase> {
protected:
    void SetUp() override {
        ClassicSpeller::SetUp();
        ASSERT_EQ(SpellTerminate(speller, 1), 0);
        speller = 0;
        SpellStartRecord start = {};
        start.size = sizeof start;
        start.flags = GetParam().startFlags;
        ASSERT_EQ(SpellVeltInit(&speller, &kHostChars, 0x0409, 0, &start), 0);
        ASSERT_EQ(OpenMain(), 0);
        uint32_t readOnly = 0;
        ASSERT_EQ(SpellOpenUdr(speller, user.c_str(), 1, kUdrKindUser, &udr, &readOnly), 0);
        const tagDicSlot* slot = Object()->UserSlot(udr);
        ASSERT_NE(slot, nullptr);
        ASSERT_EQ((slot->flags & slotflag::Morphological) != 0, GetParam().morphological);
        ASSERT_NO_FATAL_FAILURE(Teach("wombat"));
    }

    // Puts a word into the user dictionary's file and opens the slot again from it.
    void Teach(const std::string& word) {
        if (!GetParam().morphological) {
            ASSERT_EQ(SpellAddUdr(speller, udr, word.c_str()), 0);
            return;
        }
        const tagVocSpec vocSpec = {VELT_VOC_KIND_USER, VELT_STORAGE_WORKING, user.c_str(),
                                    nullptr};
        CVELT_IVoc* modifier = nullptr;
        tagVELTErrorCode result = Object()->Manager()->CreateModifier(&vocSpec, &modifier);
        const _VELT_Article article = MakeArticle(word);
        const tagWordRequest request = {1, 0, 1, &article};
        if (result == VELT_OK) result = modifier->AddWords(&request, 0);
        if (result == VELT_OK) result = modifier->Save(nullptr);
        if (modifier) modifier->Release();
        ASSERT_EQ(result, VELT_OK);
        // Read again from the file, as the speller does after its teach dialog wrote it.
        ASSERT_EQ(SpellCloseUdr(speller, udr, 0), 0);
        uint32_t readOnly = 0;
        ASSERT_EQ(SpellOpenUdr(speller, user.c_str(), 0, kUdrKindUser, &udr, &readOnly), 0);
    }

    // The verify status of one word with the user dictionary listed.
    uint16_t Status(const std::string& word) {
        ClassicCall call;
        call.users = {udr};
        call.text = word;
        EXPECT_EQ(call.Run(speller, 1), 0);
        return call.result.status;
    }

    // The suggestions for a word, the user dictionary listed and asked.
    std::vector<std::string> Suggestions(const std::string& word) {
        EXPECT_EQ(SpellOptions(speller, spellopt::SuggestFromUser), 0);
        ClassicCall call;
        call.users = {udr};
        call.text = word;
        EXPECT_EQ(call.Run(speller, 3), 0);
        return call.Strings();
    }
    bool Suggests(const std::string& word, const std::string& suggestion) {
        const auto all = Suggestions(word);
        return std::find(all.begin(), all.end(), suggestion) != all.end();
    }

    std::string user = scratch.file("user.udr");
    uint64_t udr = 0;
};

const HeldCase kHeldCases[] = {
    {"Morphological", kStartMorphologicalUdr, true},
    {"WordList", 0, false},
};

INSTANTIATE_TEST_SUITE_P(Kinds, HeldDictionaries, ::testing::ValuesIn(kHeldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(HeldDictionaries, ServeAfterTheMainDictionaryClosesAndOpensAgain) {
    ASSERT_EQ(Status("wombat"), 0);
    ASSERT_TRUE(Suggests("wombatt", "wombat"));
    // A word list keeps a word it holds only in memory.
    if (!GetParam().morphological) {
        ASSERT_NO_FATAL_FAILURE(AddLine(udr, "numbat"));
    }
    ASSERT_EQ(SpellCloseMdr(speller, &mdr), 0);
    ASSERT_NE(Object()->UserSlot(udr), nullptr);
    ASSERT_EQ(OpenMain(), 0);
    EXPECT_EQ(Status("wombat"), 0);
    if (!GetParam().morphological) {
        EXPECT_EQ(Status("numbat"), 0);
    }
    EXPECT_NE(Status("wombatt"), 0);
    EXPECT_TRUE(Suggests("wombatt", "wombat"));
    // Still the same file: a word put in now is read through the new manager.
    ASSERT_NO_FATAL_FAILURE(Teach("quokka"));
    EXPECT_EQ(Status("quokka"), 0);
    EXPECT_EQ(Status("wombat"), 0);
}

TEST_P(HeldDictionaries, CloseAndTerminateAfterTheMainDictionaryClosed) {
    ASSERT_EQ(SpellCloseMdr(speller, &mdr), 0);
    uint32_t count = 0;
    EXPECT_EQ(SpellGetSizeUdr(speller, udr, &count), 0);
    EXPECT_EQ(SpellCloseUdr(speller, udr, 0), 0);
    EXPECT_EQ(SpellTerminate(speller, 0), 0);
    speller = 0;
}

TEST_P(HeldDictionaries, ServeAfterASecondInit) {
    ASSERT_EQ(Object()->Init(&kHostChars), 0);
    EXPECT_EQ(Status("wombat"), 0);
    EXPECT_NE(Status("wombatt"), 0);
    EXPECT_TRUE(Suggests("wombatt", "wombat"));
}

TEST_P(HeldDictionaries, ServeAfterAMainOpenThatFails) {
    ASSERT_EQ(SpellCloseMdr(speller, &mdr), 0);
    // A file that names the language but holds no morphology.
    const std::string broken = scratch.file("broken.lex");
    {
        std::ofstream file(broken, std::ios::binary);
        std::ifstream whole(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(whole)), {});
        file << bytes.substr(0, bytes.size() / 3);
    }
    SpellMdrRecord failed = {};
    EXPECT_NE(SpellOpenMdr(speller, broken.c_str(), nullptr, 0, 0, 0, &failed), 0);
    ASSERT_EQ(OpenMain(), 0);
    EXPECT_EQ(Status("wombat"), 0);
    EXPECT_TRUE(Suggests("wombatt", "wombat"));
}

} // namespace
} // namespace velt::test
