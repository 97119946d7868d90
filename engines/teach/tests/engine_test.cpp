// The teach engine without a dictionary: its creation, teach codes, version record, the slots
// that do nothing, its interface ids, the user-dictionary slots and references, the requests it
// refuses and the dialog operations through a recording runner.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engines/teach/teachobject.h"
#include "store/writers/scratch.h"

namespace {

// Owns one engine reference for the length of a test, so the engine is released even when an
// ASSERT leaves the test early. A null pointer, which a failed creation leaves, is skipped. Don't
// copy a holder: both copies would release the same reference.
struct EngineHolder {
    CVELT_ITeach* engine = nullptr;
    ~EngineHolder() {
        if (engine) engine->Release();
    }
    // The tests use this to reach getters they don't call through the interface. The cast has no
    // run-time check, so it holds only while the engine really is a CVELT_Teach.
    CVELT_Teach* object() const { return static_cast<CVELT_Teach*>(engine); }
};

TEST(TeachEngineCreation, LanguagesAndInitRecord) {
    struct Case {
        uint16_t langId, uiLangId;
        uint32_t recordSize; // 0: no record
        tagVELTErrorCode result;
        uint16_t storedLangId, storedUi, storedTerm;
    };
    // A bare primary id gets sublanguage 1, which sits above the low ten bits: 25 is 0x19 and
    // becomes 0x0419, 9 becomes 0x0409. Ids that already carry a sublanguage are stored as given,
    // and 0 stays 0.
    const Case cases[] = {
        {0x0413, 0, 0, VELT_E_NO_INTERFACE, 0, 0, 0}, // Dutch has no rules
        {25, 9, 0, VELT_OK, 0x0419, 0x0409, 0},       // bare primaries get the sublanguage
        {0x0422, 0x0419, 0, VELT_OK, 0x0422, 0x0419, 0}, {0, 0, 0, VELT_OK, 0, 0, 0},
        {0x0419, 0, 10, VELT_OK, 0x0419, 0, 0x0409}, // the term LANGID at byte 8
        {0x0419, 0, 9, VELT_OK, 0x0419, 0, 0},       // a record too short for it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langId);
        // The record starts with its own size in four bytes, and the term LANGID takes bytes 8 and
        // 9. A size of 10 just covers it and 9 does not. The LANGID is written in both cases, so
        // only the stated size decides whether it is read.
        uint8_t record[16] = {};
        std::memcpy(record, &c.recordSize, 4);
        const uint16_t term = 0x0409;
        std::memcpy(record + 8, &term, 2);
        EngineHolder held;
        // A non-null marker: the null check after a refused creation can pass only if the call
        // itself wrote null.
        held.engine = reinterpret_cast<CVELT_ITeach*>(1);
        const tagVELTErrorCode result = CreateTeachEngine(
            nullptr, &held.engine, c.langId, c.uiLangId, c.recordSize ? record : nullptr);
        EXPECT_EQ(result, c.result);
        if (result != VELT_OK) {
            EXPECT_EQ(held.engine, nullptr);
            continue;
        }
        ASSERT_NE(held.engine, nullptr);
        EXPECT_EQ(held.object()->DictionaryLanguage(), c.storedLangId);
        EXPECT_EQ(held.object()->InterfaceLanguage(), c.storedUi);
        EXPECT_EQ(held.object()->TermLanguage(), c.storedTerm);
    }
}

TEST(TeachEngineCreation, EveryRuleLanguageOfTheBuiltInTable) {
    const uint16_t languages[] = {9, 12, 7, 16, 22, 25, 10, 34};
    for (uint16_t language : languages) {
        EngineHolder held;
        EXPECT_EQ(CreateTeachEngine(nullptr, &held.engine, language, 0, nullptr), VELT_OK)
            << language;
    }
    // Language 25 was accepted in the loop above, so this refusal comes from the null output
    // pointer alone.
    EXPECT_EQ(CreateTeachEngine(nullptr, nullptr, 25, 0, nullptr), VELT_E_BAD_ARGUMENT);
}

// The teach code depends on both inputs. VELT_E_NOT_FOUND gives 17 for OpenMdr and 18 for OpenUdr,
// but 2 for CloseUdr and AddUdr; VELT_E_STOPPED gives 15 for AddDlg and 2 for the other two
// dialogs.
TEST(TeachCodes, CoreCodesMapPerOperation) {
    struct Case {
        tagVELTErrorCode code;
        uint32_t operation;
        uint16_t teach;
    };
    const Case cases[] = {
        {VELT_OK, teachop::OpenMdr, 0},           {VELT_E_NOT_FOUND, teachop::OpenMdr, 17},
        {VELT_E_NOT_FOUND, teachop::OpenUdr, 18}, {VELT_E_STOPPED, teachop::AddDlg, 15},
        {VELT_E_STOPPED, teachop::DelDlg, 2}, // a cancelled delete is a failure
        {VELT_E_STOPPED, teachop::HomonimDlg, 2}, {VELT_E_NOT_FOUND, teachop::CloseUdr, 2},
        {VELT_E_NOT_FOUND, teachop::AddUdr, 2},   {VELT_E_LANGUAGE, teachop::OpenMdr, 2},
        {VELT_E_OUT_OF_MEMORY, teachop::Init, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapTeachCode(c.code, c.operation), c.teach) << c.code << " " << c.operation;
}

TEST(TeachEngine, VersionRecordAndTheSlotsThatDoNothing) {
    EngineHolder held;
    ASSERT_EQ(CreateTeachEngine(nullptr, &held.engine, 0x0419, 0, nullptr), VELT_OK);
    uint16_t version[5] = {};
    EXPECT_EQ(held.engine->GetVersion(version), VELT_OK);
    const uint16_t expected[5] = {0x0100, 17, 1024, 256, 128};
    // The caller provides five 16-bit words, ten bytes, and the whole record is compared at once.
    // A changed width or order of the fields fails here.
    EXPECT_EQ(std::memcmp(version, expected, sizeof version), 0);
    // Zero is also the teach code for VELT_OK, so a caller can't tell from the answer that these
    // slots did nothing.
    EXPECT_EQ(held.engine->SetOptions(0x1234), 0);
    EXPECT_EQ(held.engine->GetOptions(0x1234), 0);
    EXPECT_EQ(held.engine->OptionsDlg(1, 2, 3), 0);
    EXPECT_EQ(held.engine->GetParadigmStruct(), 0);
    EXPECT_EQ(held.engine->GetPartsOfSpeechStruct(), 0);
    // The return value is the flags just set, and the getter on the next line confirms they were
    // stored.
    EXPECT_EQ(held.engine->SetDialogFlags(0x30), 0x30u);
    EXPECT_EQ(held.object()->DialogFlags(), 0x30u);
    // Without a word set there is nothing to filter or describe.
    tagTeachWordQuery query = {};
    tagTeachFilterResult filter = {};
    tagTeachWordInfo info = {};
    EXPECT_EQ(held.engine->Filtrate(&query, &filter, 0), kTeachFailed);
    EXPECT_EQ(held.engine->GetWordInfo(1025, &query, &info), kTeachFailed);
}

TEST(TeachEngine, InterfaceIdsBeforeAnyDictionary) {
    EngineHolder held;
    ASSERT_EQ(CreateTeachEngine(nullptr, &held.engine, 0x0419, 0, nullptr), VELT_OK);
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(held.engine->QueryInterface(1, &out), VELT_OK);
    EXPECT_EQ(out, static_cast<void*>(held.engine));
    // A successful query hands out a reference of its own. It is given back here, while the holder
    // still keeps the one from creation.
    static_cast<CVELT_IUnknown*>(out)->Release();
    // For the font ids VELT_OK does not promise an object, so a caller must test the pointer as
    // well as the code.
    for (VELT_IID fontId : {VELT_IID_TEACH_WORD_FONT, VELT_IID_TEACH_UI_FONT}) {
        out = reinterpret_cast<void*>(1);
        EXPECT_EQ(held.engine->QueryInterface(fontId, &out), VELT_OK);
        EXPECT_EQ(out, nullptr); // no settings read yet: no font
    }
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(held.engine->QueryInterface(27, &out), VELT_E_NO_INTERFACE);
    EXPECT_EQ(out, nullptr);
}

TEST(TeachEngine, SpecialCharactersGiveTheScannerRecord) {
    EngineHolder held;
    ASSERT_EQ(CreateTeachEngine(nullptr, &held.engine, 0x0419, 0, nullptr), VELT_OK);
    // The ten input bytes become a twelve-byte record. Bytes 1 and 7 (values 2 and 8) are dropped
    // to zero, the other bytes up to 6 keep their places, and the last pair 0x34, 0x12 moves from
    // offset 8 to offset 10 in the same order.
    const uint8_t special[10] = {1, 2, 0xAD, 4, 5, 0x96, 7, 8, 0x34, 0x12};
    EXPECT_EQ(held.engine->Init(0, special), 0);
    const uint8_t expected[12] = {1, 0, 0xAD, 4, 5, 0x96, 7, 0, 0, 0, 0x34, 0x12};
    EXPECT_EQ(std::memcmp(held.object()->CoreSpecialChars(), expected, 12), 0);
    EXPECT_EQ(held.engine->Terminate(0), 0);
}

// ---- slots ----

velt::tagVocDescriptor Described(const char* path) {
    // The descriptor only borrows the path, so the caller's string must live until AttachSlot has
    // made its copy. The size must be set, since it tells the reader how much of the record
    // counts.
    velt::tagVocDescriptor d = {};
    d.size = sizeof d;
    d.path = path;
    d.type = velt::kVocTypeWordList;
    return d;
}

TEST(TeachSlots, IdsFreeSlotsAndReplacement) {
    CDicSlotTable table;
    ASSERT_EQ(table.Allocate(kTeachUserSlots), 1);
    // The strings are all built before a c_str() is taken. Growing the vector later could move
    // them and leave the descriptor with a dangling path.
    std::vector<std::string> paths;
    for (int i = 0; i < 11; ++i)
        paths.push_back("/dict/u" + std::to_string(i));
    velt::tagVocDescriptor d = Described(paths[0].c_str());
    // Id 0 asks for the first free slot. The answer is the id, counted from 1, so 0 is free to
    // mean failure.
    EXPECT_EQ(table.AttachSlot(0, nullptr, nullptr, &d, kTeachSlotUserBase), 1u);
    for (int i = 1; i < 10; ++i) {
        d = Described(paths[i].c_str());
        EXPECT_EQ(table.AttachSlot(0, nullptr, nullptr, &d, kTeachSlotUserBase),
                  static_cast<uint32_t>(i + 1));
    }
    // An eleventh finds no free slot.
    d = Described(paths[10].c_str());
    EXPECT_EQ(table.AttachSlot(0, nullptr, nullptr, &d, kTeachSlotUserBase), 0u);
    // Id 3 given again: the old dictionary goes, the new one takes its id.
    EXPECT_EQ(table.AttachSlot(3, nullptr, nullptr, &d, kTeachSlotUserBase), 3u);
    EXPECT_STREQ(table.GetDescriptor(3)->path, paths[10].c_str());
    // The slot owns its texts.
    EXPECT_NE(table.GetDescriptor(3)->path, paths[10].c_str());
    // The caller passed only the user base; the table added the plain-text bit itself.
    EXPECT_EQ(table.UsedSlot(3)->flags, kTeachSlotUserBase | kTeachSlotPlainText);
    EXPECT_EQ(table.AttachSlot(11, nullptr, nullptr, &d, kTeachSlotUserBase), 0u);
    EXPECT_EQ(table.DetachSlot(2), 1);
    EXPECT_EQ(table.UsedSlot(2), nullptr);
    EXPECT_EQ(table.DetachSlot(0), 0);
    EXPECT_EQ(table.DetachSlot(11), 0);
    // Without a descriptor or an object there is nothing to attach.
    EXPECT_EQ(table.AttachSlot(0, nullptr, nullptr, nullptr, kTeachSlotUserBase), 0u);

    TeachSlotCopy copy;
    EXPECT_EQ(table.CopySlot(3, &copy), 1);
    EXPECT_STREQ(copy.slot.descriptor.path, paths[10].c_str());
    // The copy's path points into its own buffer and not into the table, so the copy does not
    // depend on the slot staying attached.
    EXPECT_EQ(copy.slot.descriptor.path, copy.path);
    // A failed copy also wipes what the earlier one left, so no stale id or path of slot 3
    // remains.
    EXPECT_EQ(table.CopySlot(2, &copy), 0);
    EXPECT_EQ(copy.slot.id, 0u);
    EXPECT_EQ(copy.slot.descriptor.path, nullptr);
    table.DetachAllSlots();
    EXPECT_EQ(table.UsedSlot(1), nullptr);
    EXPECT_EQ(table.Allocate(0), 1);
    EXPECT_EQ(table.FindSlot(0), nullptr);
}

class TeachUserReferences : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CreateTeachEngine(nullptr, &held.engine, 0x0419, 0, nullptr), VELT_OK);
        const uint8_t special[10] = {};
        ASSERT_EQ(held.engine->Init(0, special), 0);
        // OpenUdr answers kTeachUserNotFound for a missing file, so one must exist. Empty is
        // enough, because without a main dictionary the reference is only recorded.
        std::ofstream(dir.file("user.dic")) << "";
    }
    // The second form of an OpenUdr reference: ":" and three zero bytes, four reserved bytes, then
    // the descriptor pointer at byte 8. The zero after the colon also makes it a valid string ":".
    struct ColonRecord {
        char colon[4] = {':', 0, 0, 0};
        uint32_t reserved = 0;
        const velt::tagVocDescriptor* descriptor = nullptr;
    };
    // 4 + 4 + 8 bytes: the layout counts on 64-bit pointers.
    static_assert(sizeof(ColonRecord) == 16);

    // Members are destroyed in reverse order, so the engine is released before the scratch
    // directory goes. Keep this one first.
    velt::test::ScratchDir dir;
    EngineHolder held;
};

TEST_F(TeachUserReferences, PathsAndColonRecordsBeforeAMainDictionary) {
    const std::string path = dir.file("user.dic");
    uint32_t id = 0;
    // Recorded only: no main dictionary yet.
    EXPECT_EQ(held.engine->OpenUdr(path.c_str(), &id, 0), 0);
    EXPECT_EQ(id, 1u);
    const tagTeachDicSlot* slot = held.object()->UserSlots().UsedSlot(1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->object, nullptr);
    EXPECT_STREQ(slot->descriptor.path, path.c_str());

    // A descriptor whose size says 24 bytes: the type and flags beyond it count as zero.
    velt::tagVocDescriptor d = {};
    d.size = 24;
    d.path = path.c_str();
    d.type = 77;
    d.flags = 0xFF;
    ColonRecord record;
    record.descriptor = &d;
    // A nonzero id on entry names the slot to fill, so slots 2 to 4 stay free.
    id = 5;
    EXPECT_EQ(held.engine->OpenUdr(&record, &id, 0), 0);
    EXPECT_EQ(id, 5u);
    slot = held.object()->UserSlots().UsedSlot(5);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->descriptor.flags, 0u);
    EXPECT_NE(slot->descriptor.type, 77u);

    // A size ending inside the path pointer takes no half pointer: the path is not taken.
    velt::tagVocDescriptor cut = {};
    // The pointer takes bytes 8 to 15, so a size of 12 covers only half of it.
    cut.size = 12;
    cut.path = path.c_str();
    record.descriptor = &cut;
    id = 0;
    EXPECT_EQ(held.engine->OpenUdr(&record, &id, 0), kTeachFailed);
    EXPECT_EQ(id, 0u);
    // A descriptor without a path is refused.
    velt::tagVocDescriptor noPath = {};
    noPath.size = sizeof noPath;
    record.descriptor = &noPath;
    id = 0;
    EXPECT_EQ(held.engine->OpenUdr(&record, &id, 0), kTeachFailed);
    // A ":" record without a descriptor is read as the path ":".
    record.descriptor = nullptr;
    EXPECT_EQ(held.engine->OpenUdr(&record, &id, 0), kTeachUserNotFound);
    EXPECT_EQ(id, 0u);

    EXPECT_EQ(held.engine->CloseUdr(5), 0);
    EXPECT_EQ(held.object()->UserSlots().UsedSlot(5), nullptr);
    // A free slot closes again; an id beyond the table names no slot.
    EXPECT_EQ(held.engine->CloseUdr(5), 0);
    EXPECT_EQ(held.engine->CloseUdr(11), kTeachFailed);
    EXPECT_EQ(held.engine->CloseUdr(0), kTeachFailed);
}

TEST_F(TeachUserReferences, RefusedReferences) {
    uint32_t id = 7;
    EXPECT_EQ(held.engine->OpenUdr(dir.file("absent.dic").c_str(), &id, 0), kTeachUserNotFound);
    // A refused open overwrites the id with 0, so the 7 passed in does not survive.
    EXPECT_EQ(id, 0u);
    // A path that does not fit is refused, never cut (a cut path names another file).
    const std::string longPath = dir.file(std::string(300, 'a'));
    id = 0;
    EXPECT_EQ(held.engine->OpenUdr(longPath.c_str(), &id, 0), kTeachFailed);
    EXPECT_EQ(held.object()->UserSlots().UsedSlot(1), nullptr);
    uint16_t langId = 0x0419;
    uint32_t mainId = 9;
    EXPECT_EQ(held.engine->OpenMdr(longPath.c_str(), &langId, &mainId), kTeachFailed);
    EXPECT_EQ(mainId, 0u);
    EXPECT_EQ(held.engine->OpenUdr(nullptr, &id, 0), kTeachFailed);
    // The user table holds ten.
    const std::string path = dir.file("user.dic");
    for (uint32_t i = 1; i <= 10; ++i) {
        // Without the reset, the id from the previous round would ask to replace that slot instead
        // of taking a new one. The same path may fill all ten slots, and ids starting at 1 show
        // that the refusals above used none.
        id = 0;
        ASSERT_EQ(held.engine->OpenUdr(path.c_str(), &id, 0), 0);
        EXPECT_EQ(id, i);
    }
    id = 0;
    EXPECT_EQ(held.engine->OpenUdr(path.c_str(), &id, 0), kTeachFailed);
    EXPECT_EQ(id, 0u);
}

TEST(TeachEngine, UserDictionaryWithoutInit) {
    EngineHolder held;
    ASSERT_EQ(CreateTeachEngine(nullptr, &held.engine, 0x0419, 0, nullptr), VELT_OK);
    uint32_t id = 4;
    EXPECT_EQ(held.engine->OpenUdr("/tmp/x.dic", &id, 0), kTeachFailed);
    EXPECT_EQ(id, 4u); // no manager: the id is left
}

TEST(TeachEngine, ChecksWithoutAnInfoOrAnOpenDictionary) {
    EngineHolder held;
    ASSERT_EQ(CreateTeachEngine(nullptr, &held.engine, 0x0419, 0, nullptr), VELT_OK);
    const char text[] = "word";
    tagTeachWordRequest request = {text, 4, 0, 4, 0, 0, nullptr, nullptr};
    EXPECT_EQ(held.engine->Check(0, &request, nullptr), kTeachFailed);
    char buffer[8] = "xyz";
    tagTeachWordInfo info = {};
    info.status = 9;
    info.buffer = buffer;
    info.capacity = sizeof buffer;
    // An unknown mode leaves the info alone.
    EXPECT_EQ(held.engine->Check(7, &request, &info), 0);
    EXPECT_EQ(info.status, 9u);
    EXPECT_STREQ(buffer, "xyz");
    // Mode 0 clears it first, then fails: no dictionary is open.
    EXPECT_EQ(held.engine->Check(0, &request, &info), kTeachFailed);
    EXPECT_EQ(info.status, 0u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(info.capacity, sizeof buffer);
}

TEST(TeachInfo, ClearingWritesTheOutputOnlyWithRoom) {
    char buffer[4] = "ab";
    uint32_t ids[2] = {3, 4};
    tagTeachWordInfo info = {1, 2, 3, 4, 5, 1, 0, buffer, 2, 2, 0, ids, 99, 0, 0, 0};
    ClearTeachWordInfo(&info);
    EXPECT_EQ(info.lemmaStart + info.lemmaLength + info.status + info.count + info.length, 0u);
    EXPECT_EQ(info.idCount, 0);
    EXPECT_EQ(info.result, 0u);
    EXPECT_STREQ(buffer, "ab"); // capacity 1: below the two bytes
    // Two bytes is the smallest capacity at which the text is emptied. The buffer and id pointers
    // survive clearing, so the caller can use the same info again.
    info.capacity = 2;
    ClearTeachWordInfo(&info);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(info.buffer, buffer);
    EXPECT_EQ(info.ids, ids);
    ClearTeachWordInfo(nullptr);
}

// ---- dialogs ----

std::vector<TeachDialogCall> g_calls;
// RunnerInstalled clears the recorded calls but not this value, so a test must set it before its
// first dialog.
tagVELTErrorCode g_dialogEnd = VELT_OK;

tagVELTErrorCode RecordingRunner(const TeachDialogCall& call) {
    g_calls.push_back(call);
    return g_dialogEnd;
}

// The runner is set without naming an engine, so it outlives the engines of one test. The
// destructor removes it, or a later test that expects no runner would still reach this one.
struct RunnerInstalled {
    RunnerInstalled() {
        g_calls.clear();
        SetTeachDialogRunner(RecordingRunner);
    }
    ~RunnerInstalled() { SetTeachDialogRunner(nullptr); }
};

TEST(TeachDialogs, WithoutARunnerTheyFailAndClearTheResult) {
    EngineHolder held;
    ASSERT_EQ(CreateTeachEngine(nullptr, &held.engine, 0x0419, 0, nullptr), VELT_OK);
    const char text[] = "word";
    tagTeachWordRequest request = {text, 4, 0, 4, 0, 0, nullptr, nullptr};
    tagTeachWordInfo result = {};
    result.status = 3;
    // The window handle is the first eight bytes of the owner record.
    uint64_t owner[4] = {0x1234};
    EXPECT_EQ(held.engine->AddDlg(&request, &result, 7, owner, 0), kTeachFailed);
    EXPECT_EQ(result.status, 0u);
    EXPECT_EQ(held.engine->DelDlg(&request, &result, 7, owner, 0), kTeachFailed);
    EXPECT_EQ(held.engine->HomonimDlg(&request, owner, 0), kTeachFailed);
}

TEST(TeachDialogs, TheRunnerGetsTheCallAndItsEndIsMapped) {
    RunnerInstalled installed;
    EngineHolder held;
    ASSERT_EQ(CreateTeachEngine(nullptr, &held.engine, 0x0419, 0, nullptr), VELT_OK);
    const char text[] = "word";
    tagTeachWordRequest request = {text, 4, 0, 4, 0, 0, nullptr, nullptr};
    tagTeachWordInfo result = {};
    uint64_t owner[4] = {0xABCD};
    g_dialogEnd = VELT_E_STOPPED;
    // The runner ends both dialogs with VELT_E_STOPPED, yet only the add reports a cancel; the
    // delete reports a failure, as in the code table above.
    EXPECT_EQ(held.engine->AddDlg(&request, &result, 77, owner, 0x10000), kTeachCancelled);
    EXPECT_EQ(held.engine->DelDlg(&request, &result, 77, owner, 0), kTeachFailed);
    g_dialogEnd = VELT_OK;
    EXPECT_EQ(held.engine->HomonimDlg(&request, nullptr, 5), 0);
    // This has to be an ASSERT: the lines below index three calls, and reading past a shorter
    // vector would be undefined.
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[0].operation, teachop::AddDlg);
    EXPECT_EQ(g_calls[0].engine, held.engine);
    EXPECT_EQ(g_calls[0].request, &request);
    EXPECT_EQ(g_calls[0].result, &result);
    EXPECT_EQ(g_calls[0].callerValue, 77u);
    EXPECT_EQ(g_calls[0].window, 0xABCDu);
    EXPECT_EQ(g_calls[0].flags, 0x10000u);
    EXPECT_EQ(g_calls[1].operation, teachop::DelDlg);
    // The homonym dialog has no result and no caller value; no owner record means window 0.
    EXPECT_EQ(g_calls[2].operation, teachop::HomonimDlg);
    EXPECT_EQ(g_calls[2].result, nullptr);
    EXPECT_EQ(g_calls[2].callerValue, 0u);
    EXPECT_EQ(g_calls[2].owner, nullptr);
    EXPECT_EQ(g_calls[2].window, 0u);
}

} // namespace
