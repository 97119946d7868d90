// The host teach object over a recording teach engine: the order in which it opens the host's
// dictionaries, the records it hands over, the dialog flags, the result mapping, the chosen
// dictionary written back and the words it refuses before opening anything.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engines/teach/teachhost.h"

namespace {

// Records what the host object asks of it; OpenUdr hands out ids 1, 2, ... up to `slots`,
// none for a descriptor in `refused`.
class RecordingEngine : public CVELT_ITeach {
public:
    RecordingEngine() : CVELT_ITeach(nullptr) {}

    tagVELTErrorCode GetVersion(uint16_t*) override { return VELT_OK; }
    uint16_t Init(uint64_t, const uint8_t special[10]) override {
        log.push_back("Init");
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(special[i], 0);
        return 0;
    }
    uint16_t Terminate(uint64_t) override {
        log.push_back("Terminate");
        return 0;
    }
    uint16_t OpenMdr(const char* path, uint16_t* langId, uint32_t* id) override {
        log.push_back(std::string("OpenMdr ") + (path ? path : ""));
        *id = openMdrAnswer == 0 ? 1 : 0;
        *langId = 0x0419;
        return openMdrAnswer;
    }
    uint16_t CloseMdr(uint32_t id) override {
        log.push_back("CloseMdr " + std::to_string(id));
        return 0;
    }
    uint16_t OpenUdr(const void* reference, uint32_t* id, uint32_t) override {
        const auto* bytes = static_cast<const uint8_t*>(reference);
        EXPECT_EQ(std::memcmp(bytes, ":\0\0\0", 4), 0);
        const velt::tagVocDescriptor* given = nullptr;
        std::memcpy(&given, bytes + 8, sizeof given);
        opened.push_back(given);
        for (const auto* bad : refused)
            if (bad == given) return 2;
        if (next > slots) return 2;
        *id = next++;
        return 0;
    }
    uint16_t CloseUdr(uint32_t id) override {
        closed.push_back(id);
        return 0;
    }
    uint16_t SetOptions(uint64_t) override { return 0; }
    uint16_t GetOptions(uint64_t) override { return 0; }
    uint16_t OptionsDlg(uint64_t, uint64_t, uint64_t) override { return 0; }
    uint16_t Check(uint32_t, const tagTeachWordRequest*, tagTeachWordInfo*) override { return 0; }
    uint16_t HomonimDlg(const tagTeachWordRequest*, void*, uint32_t) override { return 2; }
    uint16_t AddDlg(const tagTeachWordRequest* request, tagTeachWordInfo* result, uint64_t,
                    void* owner, uint32_t flags) override {
        return Dialog("AddDlg", request, result, owner, flags);
    }
    uint16_t DelDlg(const tagTeachWordRequest* request, tagTeachWordInfo* result, uint64_t,
                    void* owner, uint32_t flags) override {
        return Dialog("DelDlg", request, result, owner, flags);
    }
    uint16_t AddUdr(uint32_t, const tagTeachWordQuery*) override { return 0; }
    uint16_t DelUdr(uint32_t, const tagTeachWordQuery*) override { return 0; }
    uint16_t MatchArticleClass(const tagTeachWordRequest*, const uint32_t*) override { return 2; }
    uint16_t ExplainWord(uint32_t, const tagTeachWordRequest*, uint16_t*, uint32_t) override {
        return 0;
    }
    uint16_t Filtrate(const tagTeachWordQuery*, tagTeachFilterResult*, uint64_t) override {
        return 0;
    }
    uint16_t GetWordInfo(uint32_t, const tagTeachWordQuery*, tagTeachWordInfo*) override {
        return 0;
    }
    uint16_t GetParadigmStruct() override { return 0; }
    uint16_t GetPartsOfSpeechStruct() override { return 0; }
    uint32_t SetDialogFlags(uint32_t flags) override { return flags; }

    // The dialog's script: its answer and the dictionary it reports chosen (0 none).
    uint16_t dialogAnswer = 0;
    uint32_t chosenId = 0;
    uint16_t openMdrAnswer = 0;
    uint32_t slots = 10;
    std::vector<const velt::tagVocDescriptor*> refused;

    std::vector<std::string> log;
    std::vector<const velt::tagVocDescriptor*> opened;
    std::vector<uint32_t> closed;
    uint32_t dialogFlags = 0;
    uint16_t userCount = 0, mainCount = 0;
    std::vector<uint32_t> userIds;
    std::string word;
    uint64_t ownerWindow = 0;

private:
    uint16_t Dialog(const char* name, const tagTeachWordRequest* request, tagTeachWordInfo* result,
                    void* owner, uint32_t flags) {
        log.push_back(name);
        dialogFlags = flags;
        userCount = request->userCount;
        mainCount = request->mainCount;
        userIds.assign(request->userIds, request->userIds + request->userCount);
        word.assign(request->text, request->textLength);
        EXPECT_EQ(request->wordStart, 0);
        EXPECT_EQ(request->wordLength, request->textLength);
        std::memcpy(&ownerWindow, owner, sizeof ownerWindow);
        EXPECT_EQ(result->capacity, sizeof(_VELT_Article));
        if (chosenId) {
            EXPECT_GE(result->idCapacity, 1);
            result->ids[0] = chosenId;
            result->idCount = 1;
        }
        if (dialogAnswer == 0) {
            _VELT_Article article = {};
            std::strcpy(article.word, "word");
            article.wordLength = 4;
            std::memcpy(result->buffer, &article, sizeof article);
            result->length = sizeof article;
        }
        return dialogAnswer;
    }
    uint32_t next = 1;
};

class HostTeach : public ::testing::Test {
protected:
    void SetUp() override {
        fake_ = new VeltObject<RecordingEngine>();
        ASSERT_EQ(WrapTeachEngine(nullptr, &host_, fake_, 0x0419, 0), VELT_OK);
        ASSERT_NE(host_, nullptr);
        for (size_t i = 0; i < descriptors_.size(); ++i) {
            descriptors_[i].size = sizeof descriptors_[i];
            pointers_[i] = &descriptors_[i];
        }
    }
    void TearDown() override {
        if (host_) host_->Release();
        if (fake_) fake_->Release();
    }
    tagTeachDicList List(uint16_t count, uint16_t current) {
        return {count, current, pointers_.data()};
    }
    const velt::tagVocDescriptor* D(size_t i) const { return &descriptors_[i]; }

    RecordingEngine* fake_ = nullptr;
    CSYS_ITeach* host_ = nullptr;
    std::array<velt::tagVocDescriptor, 12> descriptors_ = {};
    std::array<const velt::tagVocDescriptor*, 12> pointers_ = {};
};

TEST_F(HostTeach, TheCurrentDictionaryOpensFirstAndTheChosenOneIsWrittenBack) {
    tagTeachDicList list = List(4, 2);
    fake_->chosenId = 3; // the third opened: list entry 1
    int owner = 0;
    ASSERT_EQ(host_->AddDlg(&list, "word", &owner, 0), VELT_OK);
    EXPECT_EQ(fake_->opened, (std::vector<const velt::tagVocDescriptor*>{D(2), D(0), D(1), D(3)}));
    EXPECT_EQ(fake_->userIds, (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(fake_->closed, (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(fake_->dialogFlags, kHostAddDialogFlags);
    EXPECT_EQ(fake_->word, "word");
    EXPECT_EQ(fake_->ownerWindow, reinterpret_cast<uintptr_t>(&owner));
    EXPECT_EQ(list.current, 1);
}

TEST_F(HostTeach, ListsTheDictionariesOfWhichItOpensSome) {
    struct Case {
        uint16_t count, current;
        uint32_t chosen;
        size_t refusedIndex; // 99: none refused
        std::vector<size_t> opened;
        uint16_t userCount;
        uint16_t currentAfter;
    };
    const Case cases[] = {
        // current beyond the list: list order, current unchanged without a choice
        {3, 3, 0, 99, {0, 1, 2}, 3, 3},
        {3, 7, 2, 99, {0, 1, 2}, 3, 1},
        // a dictionary the engine cannot open is left out; the ids stay dense
        {3, 0, 2, 0, {0, 1, 2}, 2, 2},
        // an empty list: the dialog runs without a user dictionary
        {0, 0, 0, 99, {}, 0, 0},
        // more than ten: the engine stops giving ids, and no more are asked for
        {12, 0, 10, 99, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10, 9},
        // a chosen id this call did not open leaves current alone
        {2, 1, 7, 99, {1, 0}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.current << " " << c.chosen);
        TearDown();
        SetUp();
        if (c.refusedIndex != 99) fake_->refused.push_back(D(c.refusedIndex));
        fake_->chosenId = c.chosen;
        tagTeachDicList list = List(c.count, c.current);
        ASSERT_EQ(host_->AddDlg(&list, "w", nullptr, 0), VELT_OK);
        std::vector<const velt::tagVocDescriptor*> expected;
        for (size_t i : c.opened)
            expected.push_back(D(i));
        EXPECT_EQ(fake_->opened, expected);
        EXPECT_EQ(fake_->userCount, c.userCount);
        EXPECT_EQ(fake_->closed.size(), c.userCount);
        EXPECT_EQ(list.current, c.currentAfter);
    }
    // No list at all is the empty list.
    TearDown();
    SetUp();
    ASSERT_EQ(host_->DelDlg(nullptr, "w", nullptr, 0), VELT_OK);
    EXPECT_EQ(fake_->userCount, 0);
    EXPECT_TRUE(fake_->opened.empty());
}

TEST_F(HostTeach, HostFlagsAddToTheDialogFlags) {
    struct Case {
        bool adding;
        uint32_t host, dialog;
    };
    const Case cases[] = {
        {true, 0, 0x02120000u},
        {true, 1, 0x12120000u},
        {true, 3, 0x32120000u},
        {true, 4, 0x02120000u},
        {false, 3, 0x32020000u},
        {false, 2, 0x22020000u},
        {false, 0xFFFFFFFCu, 0x02020000u},
    };
    for (const Case& c : cases) {
        tagTeachDicList list = List(1, 0);
        ASSERT_EQ(c.adding ? host_->AddDlg(&list, "w", nullptr, c.host)
                           : host_->DelDlg(&list, "w", nullptr, c.host),
                  VELT_OK);
        EXPECT_EQ(fake_->dialogFlags, c.dialog) << c.host;
    }
}

TEST_F(HostTeach, ResultsAreKeptOnlyForASuccessfulDialog) {
    uint64_t count = 9;
    EXPECT_EQ(host_->GetAddResult(nullptr, &count), VELT_OK);
    EXPECT_EQ(count, 0u);
    // A cancelled dialog is 72 and leaves no result.
    fake_->dialogAnswer = kTeachCancelled;
    tagTeachDicList list = List(1, 0);
    EXPECT_EQ(host_->AddDlg(&list, "w", nullptr, 0), VELT_E_STOPPED);
    count = 9;
    EXPECT_EQ(host_->GetAddResult(nullptr, &count), VELT_OK);
    EXPECT_EQ(count, 0u);
    // Other codes pass unchanged.
    fake_->dialogAnswer = 2;
    EXPECT_EQ(host_->DelDlg(&list, "w", nullptr, 0), VELT_E_NOT_AVAILABLE);
    // A successful add keeps its article: with no dictionary open there is no morphology to
    // expand it, which the getter reports; the delete result stays empty.
    fake_->dialogAnswer = 0;
    EXPECT_EQ(host_->AddDlg(&list, "w", nullptr, 0), VELT_OK);
    count = 9;
    EXPECT_EQ(host_->GetAddResult(nullptr, &count), VELT_E_NOT_AVAILABLE);
    count = 9;
    EXPECT_EQ(host_->GetDelResult(nullptr, &count), VELT_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(host_->GetAddResult(nullptr, nullptr), VELT_E_BAD_ARGUMENT);
}

TEST_F(HostTeach, WordsRefusedBeforeAnythingIsOpened) {
    tagTeachDicList list = List(2, 0);
    EXPECT_EQ(host_->AddDlg(&list, nullptr, nullptr, 0), VELT_E_BAD_ARGUMENT);
    const std::string longest(65535, 'a'), tooLong(65536, 'a');
    EXPECT_EQ(host_->DelDlg(&list, tooLong.c_str(), nullptr, 0), VELT_E_TOO_LONG);
    EXPECT_TRUE(fake_->opened.empty());
    EXPECT_TRUE(fake_->log.empty());
    EXPECT_EQ(host_->AddDlg(&list, longest.c_str(), nullptr, 0), VELT_OK);
    EXPECT_EQ(fake_->word.size(), 65535u);
}

// A word of 64 letters is longer than the engine takes: the host object hands it on whole
// (it does not cut it to 63 bytes), the engine's 2 comes back as 2, nothing is stored and the
// dictionaries it opened are closed again.
TEST_F(HostTeach, AWordOfSixtyFourLettersAnswersTheEnginesTwo) {
    const std::string word(64, '\xE0');
    fake_->dialogAnswer = kTeachFailed;
    fake_->chosenId = 0;
    tagTeachDicList list = List(2, 1);
    EXPECT_EQ(host_->AddDlg(&list, word.c_str(), nullptr, 0), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(static_cast<int>(VELT_E_NOT_AVAILABLE), 2);
    EXPECT_EQ(fake_->word, word);
    EXPECT_EQ(fake_->closed, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(list.current, 1);
    uint64_t count = 9;
    EXPECT_EQ(host_->GetAddResult(nullptr, &count), VELT_OK);
    EXPECT_EQ(count, 0u);
}

TEST_F(HostTeach, LifecycleCallsAndTheMainDictionary) {
    EXPECT_EQ(host_->Init(), VELT_OK);
    fake_->openMdrAnswer = kTeachMainNotFound;
    EXPECT_EQ(host_->Open("/absent.lex"), static_cast<tagVELTErrorCode>(kTeachMainNotFound));
    // Close after the failed Open still asks the engine, with id 0.
    EXPECT_EQ(host_->Close(), VELT_OK);
    EXPECT_EQ(host_->Term(), VELT_OK);
    EXPECT_EQ(fake_->log,
              (std::vector<std::string>{"Init", "OpenMdr /absent.lex", "CloseMdr 0", "Terminate"}));
    tagTeachDicList list = List(0, 0);
    ASSERT_EQ(host_->AddDlg(&list, "w", nullptr, 0), VELT_OK);
    EXPECT_EQ(fake_->mainCount, 0);
    // Id 103 is the object; others go to the engine (which answers 74 to this one).
    void* out = nullptr;
    EXPECT_EQ(host_->QueryInterface(VELT_IID_SYS_TEACH, &out), VELT_OK);
    EXPECT_EQ(out, static_cast<void*>(host_));
    static_cast<CVELT_IUnknown*>(out)->Release();
    EXPECT_EQ(host_->QueryInterface(27, &out), VELT_E_NO_INTERFACE);
    EXPECT_EQ(out, nullptr);
    CSYS_ITeach* none = reinterpret_cast<CSYS_ITeach*>(1);
    EXPECT_EQ(WrapTeachEngine(nullptr, &none, nullptr, 0x0419, 0), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(none, nullptr);
}

} // namespace
