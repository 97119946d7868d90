/*
 * Checks two kinds of file object through the CVELT_IFile interface: a window onto part of a
 * parent file, and a file of the operating system opened through a storage object. The window
 * tests and the CopyTo tests run over MemoryFile, whose recorded reads, writes and position show
 * what was asked of it. FileObjects compares the count of live references before and after each
 * test, so a reference left unreleased fails the test that leaked it. OsFiles adds a scratch
 * directory and a storage on top, and it has to nest its set-up and tear-down inside that count.
 */
#include "store/container/file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "store/container/exstorage.h"
#include "store/writers/lexwriter.h"
#include "store/writers/memfile.h"
#include "store/writers/scratch.h"

namespace {

using velt::test::Bytes;
using velt::test::MemoryFile;

// Byte i is i * 7 + 3 cut to 8 bits, so neighbouring bytes differ and a read from a slightly wrong
// offset shows up. Byte 40 is 283 - 256 = 27. The pattern repeats every 256 bytes, so a shift by
// exactly that much would go unnoticed.
Bytes Sequence(size_t n) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

// Every test leaves no object alive behind it.
class FileObjects : public ::testing::Test {
protected:
    // The count is taken as a baseline rather than expected to be zero, so references that were
    // alive before the test do not matter.
    void SetUp() override { baseline_ = VeltLiveReferences(); }
    void TearDown() override { EXPECT_EQ(VeltLiveReferences(), baseline_); }

    // The caller owns the returned reference and must release it before TearDown compares the
    // counts. A failed creation is recorded but does not stop the test.
    CVELT_IFile* Window(CVELT_IFile* parent, int32_t offset, int32_t length) {
        CVELT_IFile* window = nullptr;
        EXPECT_EQ(CreateSectionFile(nullptr, &window, parent, offset, length), VELT_OK);
        return window;
    }

private:
    int32_t baseline_ = 0;
};

TEST_F(FileObjects, WindowSharesTheParentsPositionAndCutsReadsAtItsEnd) {
    MemoryFile* parent = MemoryFile::Make(Sequence(100));
    // The window covers the parent's bytes 20 to 59, and 60 is its end position.
    CVELT_IFile* window = Window(parent, 20, 40);
    uint8_t buffer[100];

    // A new window reads where the parent stands: here before the window.
    EXPECT_EQ(window->Read(buffer, 10), -1);

    // Window position 20 is parent position 20 + 20 = 40, which leaves 60 - 40 = 20 bytes for the
    // read of 100 below.
    ASSERT_EQ(window->Seek(20, 0), 20u);
    EXPECT_EQ(parent->position, 40u);
    EXPECT_EQ(window->Read(buffer, 100), 20);
    EXPECT_EQ(buffer[0], Sequence(100)[40]);
    EXPECT_EQ(parent->reads.back(), 20); // the count was cut before the parent was asked
    // A seek by 0 from the current position reports where the window stands. The end, 40, is a
    // valid position, and reading there gives 0 rather than -1.
    EXPECT_EQ(window->Seek(0, 1), 40u);
    EXPECT_EQ(window->Read(buffer, 100), 0);

    // A second window over the same parent sees the first one's moves.
    CVELT_IFile* other = Window(parent, 50, 30);
    // The parent stands at 60 after the first window's read, which is 60 - 50 = 10 in this window.
    EXPECT_EQ(other->Seek(0, 1), 10u);
    // This moves the parent to 20, before the second window's start at 50, so that window no
    // longer has a position to report.
    ASSERT_EQ(window->Seek(0, 0), 0u);
    EXPECT_EQ(other->Seek(0, 1), kFileFailure);

    EXPECT_EQ(window->GetSize(), 40u);
    ReleaseAndClear(&other);
    ReleaseAndClear(&window);
    parent->Release();
}

TEST_F(FileObjects, WindowSeeksInsideItsRangeOnly) {
    struct Case {
        int32_t offset;
        int16_t origin;
        uint32_t expected;
    };
    // Origin 0 counts from the window's start, 1 from the current position and 2 from the end.
    // Results from 0 to 40 inclusive are accepted: from position 10, an offset of 30 gives 40 and
    // passes, while 31 gives 41 and fails.
    const Case cases[] = {
        {0, 0, 0},
        {40, 0, 40},
        {41, 0, kFileFailure},
        {-1, 0, kFileFailure},
        {0, 2, 40},
        {-5, 2, 35},
        {1, 2, kFileFailure},
        {-41, 2, kFileFailure},
        {10, 1, 20},
        {-10, 1, 0},
        {-11, 1, kFileFailure},
        {30, 1, 40},
        {31, 1, kFileFailure},
    };
    MemoryFile* parent = MemoryFile::Make(Sequence(100));
    CVELT_IFile* window = Window(parent, 20, 40);
    for (const Case& c : cases) {
        // Every case starts again from 10, because a successful seek moves the position and the
        // origin 1 cases depend on it.
        ASSERT_EQ(window->Seek(10, 0), 10u);
        EXPECT_EQ(window->Seek(c.offset, c.origin), c.expected)
            << "offset " << c.offset << " origin " << c.origin;
    }
    ReleaseAndClear(&window);
    parent->Release();
}

TEST_F(FileObjects, EmptyAndBackwardWindows) {
    MemoryFile* parent = MemoryFile::Make(Sequence(100));
    uint8_t buffer[8];

    CVELT_IFile* empty = Window(parent, 30, 0);
    // Start and end are both parent position 30, so 0 is the one valid position and a read there
    // returns 0 bytes, not a failure.
    EXPECT_EQ(empty->Seek(0, 0), 0u);
    EXPECT_EQ(empty->Read(buffer, 8), 0);
    EXPECT_EQ(empty->GetSize(), 0u);

    // A window whose end lies before its start has no position inside it at all.
    CVELT_IFile* backward = Window(parent, 30, -10);
    // The end is at 30 - 10 = 20, before the start at 30, so even offset 0 lies past the end.
    EXPECT_EQ(backward->Seek(0, 0), kFileFailure);
    EXPECT_EQ(backward->Read(buffer, 8), -1);

    ReleaseAndClear(&empty);
    ReleaseAndClear(&backward);
    parent->Release();
}

TEST_F(FileObjects, WindowIsReadOnlyAndKeepsItsParentAlive) {
    MemoryFile* parent = MemoryFile::Make(Sequence(16));
    CVELT_IFile* window = Window(parent, 4, 8);
    // A copy, because it is compared after the write attempt and used again once the test has
    // given up its own reference to the parent.
    const Bytes before = parent->bytes;
    // The position is put inside the window first, so the -1 from Write cannot be blamed on a
    // position outside it.
    ASSERT_EQ(window->Seek(0, 0), 0u);
    EXPECT_EQ(window->Write("xyz", 3), -1);
    EXPECT_EQ(parent->bytes, before);
    EXPECT_TRUE(parent->writes.empty());

    FileInfoRecord record;
    EXPECT_EQ(window->GetFileInfo(&record), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(window->Reserved1(0), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(window->Reserved2(), VELT_E_NOT_SUPPORTED);

    parent->Release(); // the window's reference is the last one now
    uint8_t buffer[8];
    ASSERT_EQ(window->Seek(0, 0), 0u);
    EXPECT_EQ(window->Read(buffer, 8), 8);
    EXPECT_EQ(buffer[0], before[4]);
    ReleaseAndClear(&window);
}

TEST_F(FileObjects, CreateSectionFileNeedsAParent) {
    // Starts as a non-null junk value, so the null check below proves that the failing call
    // cleared the pointer.
    CVELT_IFile* window = reinterpret_cast<CVELT_IFile*>(1);
    EXPECT_EQ(CreateSectionFile(nullptr, &window, nullptr, 0, 10), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(window, nullptr);
}

TEST_F(FileObjects, CopyToReadsIn32768BytePieces) {
    struct Case {
        size_t size;
        std::vector<int32_t> writes;
    };
    // Copying ends after a piece shorter than 32768 bytes, and that piece is written even when
    // empty. A source of exactly 32768 bytes therefore takes a second, empty round, and 70000
    // splits into 32768 + 32768 + 4464.
    const Case cases[] = {
        {0, {0}},
        {100, {100}},
        {32768, {32768, 0}},
        {70000, {32768, 32768, 4464}},
    };
    for (const Case& c : cases) {
        MemoryFile* source = MemoryFile::Make(Sequence(c.size));
        MemoryFile* target = MemoryFile::Make(Bytes{9, 9, 9});
        source->position = 7; // the copy starts at the source's start whatever its position
        target->position = 3; // and writes at the target's position
        EXPECT_EQ(source->CopyTo(target), VELT_OK) << c.size;
        EXPECT_EQ(target->writes, c.writes) << c.size;
        EXPECT_EQ(source->reads.size(), c.writes.size()) << c.size;
        for (int32_t asked : source->reads)
            EXPECT_EQ(asked, 32768);
        // The target's three original bytes must survive in front of the copied data, since
        // writing began at position 3.
        Bytes expected{9, 9, 9};
        const Bytes data = Sequence(c.size);
        expected.insert(expected.end(), data.begin(), data.end());
        EXPECT_EQ(target->bytes, expected) << c.size;
        source->Release();
        target->Release();
    }
}

TEST_F(FileObjects, CopyToReportsReadAndWriteFailures) {
    MemoryFile* source = MemoryFile::Make(Sequence(70000));
    MemoryFile* target = MemoryFile::Make();
    // Reads are counted from 0 here: the first succeeds and the second fails, which leaves one
    // piece of 32768 bytes in the target.
    source->failReadFrom = 1;
    EXPECT_EQ(source->CopyTo(target), VELT_E_READ_WRITE);
    EXPECT_EQ(target->bytes.size(), 32768u); // what was written stays

    // Read failures are switched off and the target emptied, so the next result comes from the
    // write side alone: the first piece of 32768 bytes exceeds the limit of 1000.
    source->failReadFrom = -1;
    target->bytes.clear();
    target->position = 0;
    target->writeLimit = 1000;
    EXPECT_EQ(source->CopyTo(target), VELT_E_NOT_AVAILABLE);

    EXPECT_EQ(source->CopyTo(nullptr), VELT_E_BAD_ARGUMENT);
    source->Release();
    target->Release();
}

// ---------------------------------------------------------------------------------------------
// Operating-system files.

class OsFiles : public FileObjects {
protected:
    // The base class takes its baseline before the storage is created, and TearDown releases the
    // storage before the base class compares. In any other order the storage's own references
    // would upset the count.
    void SetUp() override {
        FileObjects::SetUp();
        ASSERT_EQ(CreateFolderStorage(nullptr, &storage_, 0x8002), VELT_OK);
    }
    void TearDown() override {
        ReleaseAndClear(&storage_);
        FileObjects::TearDown();
    }

    tagVELTErrorCode Open(const std::string& path, uint32_t mode, CVELT_IFile** out,
                          bool create = false, const char16_t* pathW = nullptr) {
        return CreateExFile(nullptr, out, storage_, path.c_str(), mode, create, pathW);
    }

    velt::test::ScratchDir dir_;
    CVELT_IStorage* storage_ = nullptr;
};

TEST_F(OsFiles, ReadsWritesSeeksAndSizesAFile) {
    const std::string path = dir_.file("plain.bin");
    CVELT_IFile* file = nullptr;
    ASSERT_EQ(Open(path, 0x8002, &file, true), VELT_OK);
    EXPECT_STREQ(file->Name(), path.c_str());
    EXPECT_EQ(file->Write("abcdefgh", 8), 8);
    EXPECT_EQ(file->GetSize(), 8u);
    // Three bytes back from the end of 8 is position 5, so the read of 8 below gets just "fgh".
    EXPECT_EQ(file->Seek(-3, 2), 5u);
    char buffer[8] = {};
    EXPECT_EQ(file->Read(buffer, 8), 3);
    EXPECT_EQ(std::string(buffer, 3), "fgh");
    EXPECT_EQ(file->Read(buffer, 8), 0);
    EXPECT_EQ(file->Seek(-1, 0), kFileFailure);
    ReleaseAndClear(&file);
    EXPECT_EQ(std::filesystem::file_size(path), 8u);
}

TEST_F(OsFiles, OpenFailuresGiveCodes) {
    CVELT_IFile* file = reinterpret_cast<CVELT_IFile*>(1);
    EXPECT_EQ(Open(dir_.file("missing.bin"), 0x28000, &file), VELT_E_NOT_FOUND);
    EXPECT_EQ(file, nullptr);

    // A path that does not fit the object's name field is refused, not cut.
    const std::string longPath = dir_.file(std::string(300, 'n'));
    EXPECT_EQ(Open(longPath, 0x8002, &file, true), VELT_E_TOO_LONG);
    const std::u16string longW(260, u'w');
    EXPECT_EQ(Open(dir_.file("a.bin"), 0x8002, &file, true, longW.c_str()), VELT_E_TOO_LONG);
    // The over-long UTF-16 path is refused before anything is created, even under the short path
    // given with it.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("a.bin")));

    EXPECT_EQ(
        CreateExFile(nullptr, &file, nullptr, dir_.file("a.bin").c_str(), 0x8002, true, nullptr),
        VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(file, nullptr);
}

TEST_F(OsFiles, UsesTheUtf16PathInPreference) {
    const std::filesystem::path wide = dir_.path() / u"wide-name.bin";
    CVELT_IFile* file = nullptr;
    ASSERT_EQ(Open(dir_.file("ignored.bin"), 0x8002, &file, true, wide.u16string().c_str()),
              VELT_OK);
    EXPECT_EQ(std::u16string(file->NameW()), wide.u16string());
    ReleaseAndClear(&file);
    EXPECT_TRUE(std::filesystem::exists(wide));
    EXPECT_FALSE(std::filesystem::exists(dir_.file("ignored.bin")));
}

TEST_F(OsFiles, ASecondWriterIsRefusedButReadersAreNot) {
    const std::string path = dir_.file("shared.bin");
    ASSERT_TRUE(velt::test::SaveBytes(path, Sequence(10)));

    // A reader does not stop a writer, whatever share bits it asked for.
    CVELT_IFile* reader = nullptr;
    CVELT_IFile* writer = nullptr;
    ASSERT_EQ(Open(path, 0x28000, &reader), VELT_OK);
    ASSERT_EQ(Open(path, 0x8001, &writer), VELT_OK);

    CVELT_IFile* second = reinterpret_cast<CVELT_IFile*>(1);
    EXPECT_EQ(Open(path, 0x8002, &second), VELT_E_ACCESS_DENIED);
    EXPECT_EQ(second, nullptr);
    // Asking for creation does not get round the refusal while the first writer is open.
    EXPECT_EQ(Open(path, 0x8002, &second, true), VELT_E_ACCESS_DENIED);

    CVELT_IFile* another = nullptr;
    EXPECT_EQ(Open(path, 0x28000, &another), VELT_OK);
    ReleaseAndClear(&another);

    ReleaseAndClear(&writer);
    // Succeeds once the writer is released, although the reader is still open.
    EXPECT_EQ(Open(path, 0x8002, &second), VELT_OK);
    ReleaseAndClear(&second);
    ReleaseAndClear(&reader);
}

TEST_F(OsFiles, DeleteOnCloseRemovesTheFileWithTheLastReference) {
    const std::string path = dir_.file("temp.bin");
    ASSERT_TRUE(velt::test::SaveBytes(path, Sequence(10)));
    CVELT_IFile* file = nullptr;
    // The mode is the 0x8002 used further down plus the bit 0x4000000, which asks for the
    // deletion.
    ASSERT_EQ(Open(path, 0x4008002, &file), VELT_OK);
    EXPECT_EQ(file->Write("x", 1), 1);
    // Dropping an extra reference must not delete the file; that waits for the last one.
    file->AddRef();
    file->Release();
    EXPECT_TRUE(std::filesystem::exists(path));
    ReleaseAndClear(&file);
    EXPECT_FALSE(std::filesystem::exists(path));

    // Without the bit the file stays.
    ASSERT_TRUE(velt::test::SaveBytes(path, Sequence(10)));
    ASSERT_EQ(Open(path, 0x8002, &file), VELT_OK);
    ReleaseAndClear(&file);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(OsFiles, ReportsItsStateOnDisk) {
    const std::string path = dir_.file("info.bin");
    CVELT_IFile* file = nullptr;
    ASSERT_EQ(Open(path, 0x8002, &file, true), VELT_OK);
    ASSERT_EQ(file->Write("0123456789", 10), 10);

    FileInfoRecord record;
    // Filled with a non-zero pattern, so the fields expected to be 0 below prove that the call
    // wrote them.
    std::memset(&record, 0x55, sizeof(record));
    ASSERT_EQ(file->GetFileInfo(&record), VELT_OK);
    EXPECT_STREQ(record.name, path.c_str());
    EXPECT_EQ(record.nameW[0], 0);
    EXPECT_EQ(record.size, 10u);
    EXPECT_EQ(record.offset, 0u);
    EXPECT_EQ(record.readOnly, 0u);
    EXPECT_GE(record.year, 2000);
    EXPECT_GE(record.month, 1);
    EXPECT_LE(record.month, 12);
    EXPECT_GE(record.day, 1);
    EXPECT_LE(record.day, 31);

    // The end can be set at the current position.
    ASSERT_EQ(file->Seek(4, 0), 4u);
    // The file is cut at position 4, so its size goes from 10 to 4.
    EXPECT_EQ(static_cast<CVELT_ExFile*>(file)->SetEndHere(), 0);
    EXPECT_EQ(file->GetSize(), 4u);
    ReleaseAndClear(&file);
}

} // namespace
