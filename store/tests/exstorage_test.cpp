/*
 * Checks storages that sit over a disk folder, an aggregated one and a private one that wraps a
 * single file, together with two free helpers for copying UTF-16 strings and making temporary
 * files. The usual path is to put a file on disk directly, act on it through a storage, and read
 * the disk again without the storage, so that a storage is not its own witness. The fixture tests
 * share two storages, one without a root and one rooted at a scratch folder. They also share a
 * count of live references, which must return to its starting value, so each test has to release
 * what it acquires before it ends. The last two tests need none of this and run without the
 * fixture.
 */
#include "store/container/exstorage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "base/localtime.h"
#include "store/writers/lexwriter.h"
#include "store/writers/memfile.h"
#include "store/writers/scratch.h"

namespace {

namespace fs = std::filesystem;
using velt::test::Bytes;

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Goes through LoadBytes and keeps the exact length, so stale bytes left after a shorter text
// would show up in a comparison.
std::string Content(const std::string& path) {
    const Bytes bytes = velt::test::LoadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

class FolderStorage : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the two storages exist, so the count compared in TearDown includes them and
        // a reference leaked by either one fails the test.
        baseline_ = VeltLiveReferences();
        ASSERT_EQ(CreateFolderStorage(nullptr, &plain_, 0x8002), VELT_OK);
        ASSERT_EQ(CreateFolderStorage(dir_.path().string().c_str(), &rooted_, 0x8002), VELT_OK);
    }
    void TearDown() override {
        ReleaseAndClear(&plain_);
        ReleaseAndClear(&rooted_);
        // Runs after both storages are released. A test that forgets one Release fails here even
        // if all its own checks passed.
        EXPECT_EQ(VeltLiveReferences(), baseline_);
    }

    // Writes straight to the scratch folder, past the storages. A failed ASSERT in a helper leaves
    // only the helper; the test itself goes on and fails at its next step.
    void Write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(velt::test::SaveBytes(dir_.file(name), Text(text)));
    }

    velt::test::ScratchDir dir_;
    CVELT_IStorage* plain_ = nullptr;  // no root: names are full paths
    CVELT_IStorage* rooted_ = nullptr; // rooted at the scratch folder

private:
    // Reference count before SetUp created anything; it need not be zero.
    int32_t baseline_ = 0;
};

// A separator is added only when the folder has neither kind at its end: "C:\Dic" gains a
// backslash, while "C:\Dic/" keeps its slash. Empty and null folders both give an empty root, so
// names are then used as full paths.
TEST_F(FolderStorage, RootEndsInASeparator) {
    struct Case {
        const char* folder;
        const char* root;
    };
    const Case cases[] = {
        {"C:\\Dic", "C:\\Dic\\"},
        {"C:\\Dic\\", "C:\\Dic\\"},
        {"C:\\Dic/", "C:\\Dic/"},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        CVELT_IStorage* storage = nullptr;
        ASSERT_EQ(CreateFolderStorage(c.folder, &storage, 0), VELT_OK);
        EXPECT_STREQ(static_cast<CVELT_ExStorage*>(storage)->Root(), c.root);
        storage->Release();
    }
    // A root that does not fit is refused rather than cut.
    CVELT_IStorage* storage = reinterpret_cast<CVELT_IStorage*>(1);
    // The added separator counts towards the limit: 259 characters plus one make 260 and are
    // refused, while 258 plus the separator they already carry make 259 and fit. The pointer
    // starts as a non-null marker, so the check for null proves that the failing call cleared it.
    EXPECT_EQ(CreateFolderStorage(std::string(259, 'r').c_str(), &storage, 0), VELT_E_TOO_LONG);
    EXPECT_EQ(storage, nullptr);
    ASSERT_EQ(CreateFolderStorage((std::string(258, 'r') + "\\").c_str(), &storage, 0), VELT_OK);
    storage->Release();
}

TEST_F(FolderStorage, OpensAndCreatesRootPlusName) {
    Write("old.txt", "old content");
    CVELT_IFile* file = nullptr;
    ASSERT_EQ(rooted_->OpenFile("old.txt", &file, 0x28000, nullptr), VELT_OK);
    char buffer[32] = {};
    // Asks for 32 bytes and gets the 11 that "old content" has: a read at the end of the file
    // returns the shorter count, not an error. The zeroed buffer plays no part in the count.
    EXPECT_EQ(file->Read(buffer, 32), 11);
    EXPECT_STREQ(file->Name(),
                 (static_cast<CVELT_ExStorage*>(rooted_)->Root() + std::string("old.txt")).c_str());
    ReleaseAndClear(&file);

    // CreateFile truncates and opens for reading and writing whatever the mode says.
    ASSERT_EQ(rooted_->CreateFile("old.txt", &file, 0x28000, nullptr), VELT_OK);
    EXPECT_EQ(file->GetSize(), 0u);
    EXPECT_EQ(file->Write("new", 3), 3);
    // The mode is reported just as it was passed, though the write above succeeded, so Mode() does
    // not tell whether a created file can be written.
    EXPECT_EQ(static_cast<CVELT_ExFile*>(file)->Mode(), 0x28000u);
    // The file is released before its content is read back, so the check sees what reached the
    // disk after closing.
    ReleaseAndClear(&file);
    EXPECT_EQ(Content(dir_.file("old.txt")), "new");

    // A non-null marker again: a failed open must overwrite the caller's pointer with null, so
    // that no stale pointer is released later.
    file = reinterpret_cast<CVELT_IFile*>(1);
    EXPECT_EQ(rooted_->OpenFile("", &file, 0x28000, nullptr), VELT_E_NOT_FOUND);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(rooted_->OpenFile(nullptr, &file, 0x28000, nullptr), VELT_E_NOT_FOUND);
    EXPECT_EQ(rooted_->OpenFile("missing.txt", &file, 0x28000, nullptr), VELT_E_NOT_FOUND);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(rooted_->OpenFile(std::string(260, 'n').c_str(), &file, 0x28000, nullptr),
              VELT_E_TOO_LONG);
    EXPECT_EQ(rooted_->CreateFile(std::string(260, 'n').c_str(), &file, 0x8002, nullptr),
              VELT_E_TOO_LONG);
    EXPECT_EQ(rooted_->OpenStorage("old.txt", nullptr, 0), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(rooted_->Reserved1(), VELT_E_NOT_SUPPORTED);
}

// An empty name asks CreateFile for a temporary file. The root plays no part: both storages must
// place it in the system's temporary folder.
TEST_F(FolderStorage, TemporaryFilesVanishOnRelease) {
    for (CVELT_IStorage* storage : {plain_, rooted_}) {
        CVELT_IFile* file = nullptr;
        ASSERT_EQ(storage->CreateFile("", &file, 0x8002, nullptr), VELT_OK);
        // Copied into a path of its own, because the name is still needed after the file object
        // has been released.
        const fs::path path = file->Name();
        EXPECT_EQ(path.filename().string().rfind("stg", 0), 0u) << path;
        // Appending an empty component gives both sides a trailing separator, so "/tmp" and
        // "/tmp/" compare equal.
        EXPECT_EQ((path.parent_path() / "").lexically_normal(),
                  (fs::temp_directory_path() / "").lexically_normal())
            << path;
        EXPECT_TRUE(static_cast<CVELT_ExFile*>(file)->Mode() & VELT_MODE_DELETE_ON_CLOSE);
        EXPECT_EQ(file->Write("scratch", 7), 7);
        EXPECT_TRUE(fs::exists(path));
        ReleaseAndClear(&file);
        EXPECT_FALSE(fs::exists(path));

        // Called directly, OpenFolderFile takes a null name as a request for a temporary file,
        // whereas the storage's OpenFile answers a null name with VELT_E_NOT_FOUND.
        ASSERT_EQ(
            OpenFolderFile(static_cast<CVELT_ExStorage*>(storage), nullptr, &file, 0x8002, nullptr),
            VELT_OK);
        const fs::path second = file->Name();
        EXPECT_TRUE(fs::exists(second));
        ReleaseAndClear(&file);
        EXPECT_FALSE(fs::exists(second));
    }
}

TEST_F(FolderStorage, DeleteAndRenameTakeThePathAsPassed) {
    Write("victim.txt", "x");
    // On a rooted storage a bare name is a path of its own, not one inside the root.
    EXPECT_EQ(rooted_->DeleteFile("victim.txt"), VELT_E_NOT_FOUND);
    EXPECT_TRUE(fs::exists(dir_.file("victim.txt")));
    EXPECT_EQ(rooted_->DeleteFile(dir_.file("victim.txt").c_str()), VELT_OK);
    EXPECT_FALSE(fs::exists(dir_.file("victim.txt")));
    // A null or empty name counts as nothing to delete and succeeds, unlike the name of a file
    // that is missing.
    EXPECT_EQ(plain_->DeleteFile(nullptr), VELT_OK);
    EXPECT_EQ(plain_->DeleteFile(""), VELT_OK);

    Write("a.txt", "a");
    Write("b.txt", "b");
    EXPECT_EQ(plain_->RenameFile(dir_.file("a.txt").c_str(), dir_.file("c.txt").c_str()), VELT_OK);
    EXPECT_EQ(Content(dir_.file("c.txt")), "a");
    // Rename does not replace: b.txt still exists, so the call is refused. CopyTo with a false
    // last argument does overwrite.
    EXPECT_EQ(plain_->RenameFile(dir_.file("c.txt").c_str(), dir_.file("b.txt").c_str()),
              VELT_E_ALREADY_EXISTS);
    EXPECT_EQ(plain_->RenameFile(dir_.file("gone.txt").c_str(), dir_.file("d.txt").c_str()),
              VELT_E_NOT_FOUND);
}

TEST_F(FolderStorage, CopyToReplacesTheTargetsContent) {
    Write("source.txt", "short");
    Write("longer.txt", "a much longer old content");

    // The last argument set to true means fail if the target exists, and the refusal must come
    // before the target is truncated, as the next check shows.
    EXPECT_EQ(rooted_->CopyTo("source.txt", rooted_, "longer.txt", true), VELT_E_ALREADY_EXISTS);
    EXPECT_EQ(Content(dir_.file("longer.txt")), "a much longer old content");

    // Five bytes replace 25. Without truncation the last 20 bytes of the old text would remain
    // after "short".
    EXPECT_EQ(rooted_->CopyTo("source.txt", rooted_, "longer.txt", false), VELT_OK);
    EXPECT_EQ(Content(dir_.file("longer.txt")), "short");

    EXPECT_EQ(rooted_->CopyTo("source.txt", rooted_, "new.txt", true), VELT_OK);
    EXPECT_EQ(Content(dir_.file("new.txt")), "short");

    // Onto itself: nothing is lost.
    EXPECT_EQ(rooted_->CopyTo("source.txt", rooted_, "source.txt", false), VELT_OK);
    EXPECT_EQ(Content(dir_.file("source.txt")), "short");

    // Into another storage, by its own root.
    velt::test::ScratchDir other;
    CVELT_IStorage* target = nullptr;
    ASSERT_EQ(CreateFolderStorage(other.path().string().c_str(), &target, 0), VELT_OK);
    EXPECT_EQ(rooted_->CopyTo("source.txt", target, "copy.txt", true), VELT_OK);
    EXPECT_EQ(Content(other.file("copy.txt")), "short");
    target->Release();

    // A missing source leaves no target behind.
    EXPECT_EQ(rooted_->CopyTo("missing.txt", rooted_, "never.txt", false), VELT_E_NOT_FOUND);
    EXPECT_FALSE(fs::exists(dir_.file("never.txt")));
    EXPECT_EQ(rooted_->CopyTo("source.txt", nullptr, "x.txt", false), VELT_E_BAD_ARGUMENT);
}

// Copies 100000 bytes over a target of 200000, so both the copying of a large file and the cutting
// of the longer old content are checked.
TEST_F(FolderStorage, CopyToOfALargeFileIsExact) {
    Bytes big(100000);
    // i * 31 alone repeats every 256 bytes; adding i >> 8 shifts each such block by one. Byte 0 is
    // 0 and byte 256 is 1, so a neighbouring block that is skipped, repeated or swapped makes the
    // comparison fail.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 31 + (i >> 8));
    ASSERT_TRUE(velt::test::SaveBytes(dir_.file("big.bin"), big));
    ASSERT_TRUE(velt::test::SaveBytes(dir_.file("target.bin"), Bytes(200000, 0xEE)));
    EXPECT_EQ(rooted_->CopyTo("big.bin", rooted_, "target.bin", false), VELT_OK);
    EXPECT_EQ(velt::test::LoadBytes(dir_.file("target.bin")), big);
}

TEST_F(FolderStorage, CopyToIntoAContainerIsRefusedByIt) {
    const std::string path = dir_.file("dict.lex");
    // The container holds one section, MORF, which gives the two copies below one name that exists
    // and one that does not.
    ASSERT_TRUE(velt::test::LexWriter().Add("MORF", Text("m")).Save(path));
    CVELT_IStorage* container = nullptr;
    ASSERT_EQ(OpenFileStorage(path.c_str(), &container, 0x28000), VELT_OK);
    Write("source.txt", "s");
    // The section does not exist and the container cannot create one, so CopyTo passes on the
    // refusal of the target storage.
    EXPECT_EQ(rooted_->CopyTo("source.txt", container, "NEW", false), VELT_E_NOT_SUPPORTED);
    // An existing section opens as a read-only window: the first write fails.
    EXPECT_EQ(rooted_->CopyTo("source.txt", container, "MORF", false), VELT_E_NOT_AVAILABLE);
    container->Release();
}

TEST_F(FolderStorage, CopyToWUsesTheUtf16Names) {
    Write("source.txt", "wide");
    const std::u16string source = (dir_.path() / "source.txt").u16string();
    const fs::path targetPath = dir_.path() / u"copy-w.txt";
    const std::u16string target = targetPath.u16string();

    // An empty or null name on either side makes CopyToW do nothing and still answer VELT_OK. A
    // caller cannot take that answer as proof that a target was written.
    EXPECT_EQ(plain_->CopyToW(source.c_str(), plain_, u"", false), VELT_OK);
    EXPECT_EQ(plain_->CopyToW(u"", plain_, target.c_str(), false), VELT_OK);
    EXPECT_EQ(plain_->CopyToW(nullptr, plain_, target.c_str(), false), VELT_OK);
    EXPECT_FALSE(fs::exists(targetPath));

    EXPECT_EQ(plain_->CopyToW(source.c_str(), plain_, target.c_str(), true), VELT_OK);
    EXPECT_EQ(velt::test::LoadBytes(targetPath.string()), Text("wide"));
    EXPECT_EQ(plain_->CopyToW(source.c_str(), plain_, target.c_str(), true), VELT_E_ALREADY_EXISTS);
}

TEST_F(FolderStorage, ASecondWriterThroughTheStorageGets68) {
    Write("user.voc", "words");
    CVELT_IFile* modifier = nullptr;
    // The file stays open for writing through the next calls. While it is held, a second open with
    // the same mode is denied, and so is a copy onto the file, but an open with 0x28000 succeeds.
    ASSERT_EQ(rooted_->OpenFile("user.voc", &modifier, 0x38002, nullptr), VELT_OK);
    CVELT_IFile* second = nullptr;
    EXPECT_EQ(rooted_->OpenFile("user.voc", &second, 0x38002, nullptr), VELT_E_ACCESS_DENIED);
    EXPECT_EQ(rooted_->CopyTo("user.voc", rooted_, "user.voc", false), VELT_E_ACCESS_DENIED);
    CVELT_IFile* reader = nullptr;
    EXPECT_EQ(rooted_->OpenFile("user.voc", &reader, 0x28000, nullptr), VELT_OK);
    ReleaseAndClear(&reader);
    ReleaseAndClear(&modifier);
    // The claim ends with the first writer's release, so the same open that was denied above now
    // succeeds.
    EXPECT_EQ(rooted_->OpenFile("user.voc", &second, 0x38002, nullptr), VELT_OK);
    ReleaseAndClear(&second);
}

TEST_F(FolderStorage, GetFileInfoReportsTheFileOnDisk) {
    Write("info.txt", "0123456789");
    VeltLocalDate before{};
    // The date is taken before and after the query, and either one is accepted, so the test does
    // not fail when midnight falls between the two.
    ASSERT_TRUE(VeltLocalDateOfUnixTime(VeltCurrentUnixTime(), &before));

    FileInfoRecord record;
    // Filled with a pattern so that a field the call leaves alone cannot pass for a zero it has
    // written.
    std::memset(&record, 0x55, sizeof(record));
    ASSERT_EQ(rooted_->GetFileInfo("info.txt", &record, nullptr), VELT_OK);
    VeltLocalDate after{};
    ASSERT_TRUE(VeltLocalDateOfUnixTime(VeltCurrentUnixTime(), &after));
    EXPECT_STREQ(
        record.name,
        (static_cast<CVELT_ExStorage*>(rooted_)->Root() + std::string("info.txt")).c_str());
    EXPECT_EQ(record.nameW[0], 0);
    EXPECT_EQ(record.size, 10u);
    EXPECT_EQ(record.offset, 0u);
    EXPECT_EQ(record.readOnly, 0u);
    const bool today =
        (record.year == before.year && record.month == before.month && record.day == before.day) ||
        (record.year == after.year && record.month == after.month && record.day == after.day);
    EXPECT_TRUE(today) << record.year << "-" << record.month << "-" << record.day;

    // The record is optional; without it the call only tells whether the file can be found.
    EXPECT_EQ(rooted_->GetFileInfo("info.txt", nullptr, nullptr), VELT_OK);
    EXPECT_EQ(rooted_->GetFileInfo("", &record, nullptr), VELT_E_NOT_FOUND);
    EXPECT_EQ(rooted_->GetFileInfo(std::string(260, 'n').c_str(), &record, nullptr),
              VELT_E_TOO_LONG);

    // A failure empties the names and leaves the rest.
    std::memset(&record, 0x55, sizeof(record));
    EXPECT_EQ(rooted_->GetFileInfo("missing.txt", &record, nullptr), VELT_E_NOT_FOUND);
    EXPECT_EQ(record.name[0], 0);
    EXPECT_EQ(record.nameW[0], 0);
    // Four untouched bytes of 0x55. After a failure the size is whatever the caller had there, so
    // the result code must be checked before the record is used.
    EXPECT_EQ(record.size, 0x55555555u);

    // The UTF-16 path is asked in preference and reported as given.
    const std::u16string wide = (dir_.path() / "info.txt").u16string();
    ASSERT_EQ(GetFileInfo("not-this-one.txt", &record, wide.c_str()), VELT_OK);
    EXPECT_STREQ(record.name, "not-this-one.txt");
    EXPECT_EQ(std::u16string(record.nameW), wide);
    EXPECT_EQ(record.size, 10u);
    EXPECT_EQ(GetFileInfo(nullptr, &record, nullptr), VELT_E_NOT_FOUND);
}

TEST_F(FolderStorage, GetFileInfoSeesTheReadOnlyAttribute) {
    Write("locked.txt", "x");
    // All three write permissions are removed, since the attribute is expected only when nobody
    // may write.
    fs::permissions(dir_.file("locked.txt"),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    FileInfoRecord record;
    ASSERT_EQ(GetFileInfo(dir_.file("locked.txt").c_str(), &record, nullptr), VELT_OK);
    EXPECT_EQ(record.readOnly, 1u);
    // Made writable again so that the scratch folder can be cleaned up; Windows does not delete a
    // read-only file.
    fs::permissions(dir_.file("locked.txt"), fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(FolderStorage, AnswersTheStorageIdsItself) {
    // Aggregated, and asked without the marker: ids 3 and 4 still come from the storage.
    CVELT_IStorage* outer = nullptr;
    ASSERT_EQ(CreateFolderStorage(nullptr, &outer, 0), VELT_OK);
    CVELT_IStorage* inner = nullptr;
    ASSERT_EQ(CreateExStorage(outer, &inner, nullptr, 0), VELT_OK);
    for (VELT_IID id : {VELT_IID{3}, VELT_IID{4}}) {
        void* out = nullptr;
        EXPECT_EQ(inner->QueryInterface(id, &out), VELT_OK);
        EXPECT_EQ(out, inner);
        // A successful QueryInterface hands out a new reference, which is given back on each turn;
        // the storage's own reference is released at the end.
        inner->Release();
    }
    void* out = nullptr;
    EXPECT_EQ(inner->QueryInterface(1, &out), VELT_OK); // goes to the outer object
    EXPECT_EQ(out, outer);
    // Gives back the reference that the query for id 1 took on the outer object. The creation
    // reference keeps the outer object alive until the inner storage is gone.
    outer->Release();
    EXPECT_EQ(plain_->QueryInterface(5, &out), VELT_E_NO_INTERFACE);
    EXPECT_EQ(out, nullptr);
    inner->Release();
    outer->Release();
}

TEST_F(FolderStorage, OpenPlainFileKeepsItsStorageAliveThroughTheFile) {
    Write("plain.txt", "p");
    const int32_t before = VeltLiveReferences();
    CVELT_IFile* file = nullptr;
    ASSERT_EQ(OpenPlainFile(dir_.file("plain.txt").c_str(), &file, 0x28000), VELT_OK);
    // OpenPlainFile creates a storage that the caller never sees. The file holds the only
    // reference to it, so releasing the file must bring the count down by two.
    EXPECT_EQ(VeltLiveReferences(), before + 2); // the file and its storage
    char c = 0;
    EXPECT_EQ(file->Read(&c, 1), 1);
    ReleaseAndClear(&file);
    EXPECT_EQ(VeltLiveReferences(), before);
    EXPECT_EQ(OpenPlainFile(dir_.file("none.txt").c_str(), &file, 0x28000), VELT_E_NOT_FOUND);
}

TEST_F(FolderStorage, PrivateStorageHandsOutItsOneFile) {
    CVELT_IStorage* storage = reinterpret_cast<CVELT_IStorage*>(1);
    EXPECT_EQ(CreatePrivateStorage(nullptr, &storage, nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(storage, nullptr);

    // The test keeps the raw pointer after giving up its reference, and only to compare addresses.
    // It stays valid because the storage still holds the file.
    velt::test::MemoryFile* memory = velt::test::MemoryFile::Make(Text("held"));
    ASSERT_EQ(CreatePrivateStorage(nullptr, &storage, memory), VELT_OK);
    memory->Release(); // the storage keeps it
    // The name is ignored, null included: each open gives the same object with one more reference,
    // which has to be released on each turn.
    for (const char* name : {"MORF", "anything", static_cast<const char*>(nullptr)}) {
        CVELT_IFile* file = nullptr;
        EXPECT_EQ(storage->OpenFile(name, &file, 0x28000, nullptr), VELT_OK);
        EXPECT_EQ(file, memory);
        ReleaseAndClear(&file);
    }
    FileInfoRecord record;
    // A memory file has no file on disk to describe, so the query is refused here, while the same
    // call succeeds below over a disk file.
    EXPECT_EQ(storage->GetFileInfo("x", &record, nullptr), VELT_E_NOT_SUPPORTED);
    CVELT_IFile* file = nullptr;
    EXPECT_EQ(storage->CreateFile("x", &file, 0, nullptr), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(storage->DeleteFile("x"), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(storage->CopyTo("x", storage, "y", false), VELT_E_NOT_SUPPORTED);
    storage->Release();

    // Over an operating-system file it reports that file.
    Write("disk.txt", "12345");
    ASSERT_EQ(OpenPlainFile(dir_.file("disk.txt").c_str(), &file, 0x28000), VELT_OK);
    ASSERT_EQ(CreatePrivateStorage(nullptr, &storage, file), VELT_OK);
    ReleaseAndClear(&file);
    // The test's own reference is already gone, so this also shows that the storage keeps the file
    // open.
    ASSERT_EQ(storage->GetFileInfo(nullptr, &record, nullptr), VELT_OK);
    EXPECT_EQ(record.size, 5u);
    storage->Release();
}

// The size counts characters including the terminator: four hold "abc" exactly, and "abcd" is cut
// to "abc" with VELT_COPY_TRUNCATED. A size of one leaves room for the terminator alone. Zero,
// 0x80000000 and a null buffer are invalid.
TEST(CopyStringW, CutsAndTerminates) {
    char16_t buffer[4];
    EXPECT_EQ(CopyStringW(buffer, 4, u"abc"), VELT_COPY_OK);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(CopyStringW(buffer, 4, u"abcd"), VELT_COPY_TRUNCATED);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(CopyStringW(buffer, 1, u"abcd"), VELT_COPY_TRUNCATED);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(CopyStringW(buffer, 0, u"a"), VELT_COPY_INVALID);
    EXPECT_EQ(CopyStringW(buffer, 0x80000000u, u"a"), VELT_COPY_INVALID);
    EXPECT_EQ(CopyStringW(nullptr, 4, u"a"), VELT_COPY_INVALID);
}

TEST(MakeTempPath, MakesAnEmptyFileWithThePrefix) {
    char path[260];
    // The file is created, not just named, which reserves the name. It is not deleted by itself,
    // so the test removes it at the end.
    ASSERT_NE(MakeTempPath(path, "stg"), nullptr);
    const fs::path made = path;
    EXPECT_EQ(made.filename().string().rfind("stg", 0), 0u);
    EXPECT_TRUE(fs::exists(made));
    EXPECT_EQ(fs::file_size(made), 0u);
    fs::remove(made);
}

} // namespace
