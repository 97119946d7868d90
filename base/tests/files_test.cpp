/*
 * Exercises the file layer against real files: how mode flags become a system open, handle reads,
 * writes and seeks, sharing between two opens, path limits, whole-file operations, temporary
 * names, path text helpers and the mapping from system errors to VELT codes. Tests that touch the
 * disk work in a ScratchDir of their own, set files up and read them back through standard
 * streams, and use the layer's calls for the step under test. Failures travel through a shared
 * last error, so it has to be read or saved right after the call that set it. Handle and Opened do
 * that saving, and Handle also closes at the end of its block, which is what releases a file for
 * the next step. Many tests are tables whose rows run through one loop, with SCOPED_TRACE naming
 * the row that failed.
 */
#include "base/files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/faultseam.h"
#include "base/platform.h"
#include "store/writers/scratch.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using velt::test::ScratchDir;
namespace fs = std::filesystem;

// Closes the stream on return, so the file is not held when a test then opens it under sharing
// rules. Binary mode keeps the bytes exact on Windows, and the path is taken as UTF-8.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(fs::u8path(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Gives an empty string for an empty file and also for one that cannot be opened, because the
// iterator of an unopened stream is at its end at once. A test that expects emptiness has to check
// separately that the file exists.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(fs::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The result of one call: whether it succeeded and the last error it left.
struct Outcome {
    bool ok;
    uint32_t error;
};

// The argument, normally the open call itself, is evaluated before the body, so the last error
// read here is the one that call left. The handle is not closed, so this suits opens that are
// expected to be refused.
Outcome Opened(FileHandle handle) {
    const uint32_t error = VeltGetLastError();
    return {IsValidFileHandle(handle), error};
}

// An open handle that closes itself.
class Handle {
public:
    // Reads the last error as soon as the open has returned, before a gtest check or another file
    // call can change it. After a successful open the saved value has no meaning for the tests.
    explicit Handle(FileHandle handle) : handle_(handle), error_(VeltGetLastError()) {}
    // Closing at the end of the block is what ends the file's sharing claim, so tests put a Handle
    // in braces when the next step needs the file free. A refused open left nothing to close.
    ~Handle() {
        if (IsValidFileHandle(handle_)) CloseFileHandle(handle_);
    }
    // A copy would hold the same handle and close it a second time.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    FileHandle get() const { return handle_; }
    bool ok() const { return IsValidFileHandle(handle_); }
    uint32_t error() const { return error_; }

private:
    FileHandle handle_;
    // Stays as it was at construction. Code that wants to map it later has to put it back with
    // VeltSetLastError first.
    uint32_t error_;
};

// ---------------------------------------------------------------------------------------------
// Mode flags to the system's open.

struct ModeCase {
    uint32_t mode;
    uint32_t access;
    uint32_t share;
    uint32_t creation;
};

// Checks the translation alone, without touching the disk. In the rows the low two bits choose the
// access: 0 reads, 1 writes, 2 does both, 3 asks for neither. 0x10000 takes away shared reading
// and 0x20000 shared writing. So 0x38002 reads and writes with nothing shared, while 0x28000 is a
// reader that shares reading and deletion.
TEST(FileModes, TranslateToSystemOpen) {
    using namespace fileopen;
    // In the creation bits 0x400 alone changes nothing, but together with 0x100 it asks for a new
    // file: 0x500 and 0x700 both give CreateNew, and 0x600 acts like 0x200. The expected values
    // are full masks, so an extra share bit fails a row just as a lost one does.
    const ModeCase cases[] = {
        // The modes the core uses.
        {0x28000, GenericRead, ShareRead | ShareDelete, OpenExisting},
        {0x8001, GenericWrite, ShareRead, OpenExisting},
        {0x8002, GenericRead | GenericWrite, ShareRead, OpenExisting},
        {0x8002 | 0x300, GenericRead | GenericWrite, ShareRead, CreateAlways},
        {0x38002, GenericRead | GenericWrite, 0, OpenExisting},
        {0x4008002, GenericRead | GenericWrite, ShareRead, OpenExisting},
        // Access bits.
        {0x0, GenericRead, ShareRead | ShareWrite | ShareDelete, OpenExisting},
        {0x3, 0, ShareRead | ShareWrite | ShareDelete, OpenExisting},
        // Sharing bits: a reader shares as asked and lets the file be replaced, a writer never
        // shares writing.
        {0x10000, GenericRead, ShareWrite | ShareDelete, OpenExisting},
        {0x20000, GenericRead, ShareRead | ShareDelete, OpenExisting},
        {0x30000, GenericRead, ShareDelete, OpenExisting},
        {0x10001, GenericWrite, 0, OpenExisting},
        {0x30003, 0, ShareDelete, OpenExisting},
        // Creation bits 0x700.
        {0x100, GenericRead, ShareRead | ShareWrite | ShareDelete, OpenAlways},
        {0x200, GenericRead, ShareRead | ShareWrite | ShareDelete, TruncateExisting},
        {0x300, GenericRead, ShareRead | ShareWrite | ShareDelete, CreateAlways},
        {0x400, GenericRead, ShareRead | ShareWrite | ShareDelete, OpenExisting},
        {0x500, GenericRead, ShareRead | ShareWrite | ShareDelete, CreateNew},
        {0x600, GenericRead, ShareRead | ShareWrite | ShareDelete, TruncateExisting},
        {0x700, GenericRead, ShareRead | ShareWrite | ShareDelete, CreateNew},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode);
        const FileOpenRequest request = TranslateFileMode(c.mode);
        EXPECT_EQ(request.access, c.access);
        EXPECT_EQ(request.share, c.share);
        EXPECT_EQ(request.creation, c.creation);
        // The attributes do not depend on the mode: every row expects the same value.
        EXPECT_EQ(request.attributes, AttributeNormal);
    }
}

// What the creation bits do to an existing file (with content) and to a missing one.
struct CreationCase {
    uint32_t mode;
    bool opensExisting;
    // Also true for rows where the open is refused, since a refused open must not touch the file.
    bool keepsContent;
    bool opensMissing;
    uint32_t errorExisting; // when it does not open an existing file
};

// Runs each mode once against a file with content and once against a missing one. Nothing is
// written through the handles, so a change in content can come from the open alone. For 0x8002 |
// 0x200 the existing file ends up empty and the missing one stays missing; with 0x300 in place of
// 0x200 the missing one is created.
TEST(FileModes, CreationOnDisk) {
    const CreationCase cases[] = {
        {0x28000, true, true, false, 0},
        {0x8002, true, true, false, 0},
        {0x8002 | 0x100, true, true, true, 0},
        {0x8002 | 0x200, true, false, false, 0},
        {0x8002 | 0x300, true, false, true, 0},
        {0x8002 | 0x400, true, true, false, 0},
        {0x8002 | 0x500, false, true, true, winerr::FileExists},
        {0x8002 | 0x700, false, true, true, winerr::FileExists},
    };
    for (const CreationCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode);
        // A new folder for each row, so a file created or emptied by one mode cannot affect the
        // next.
        ScratchDir dir;
        const std::string existing = dir.file("existing.voc");
        const std::string missing = dir.file("missing.voc");
        WriteBytes(existing, "content");
        {
            Handle handle(OpenFileHandleA(existing.c_str(), c.mode));
            EXPECT_EQ(handle.ok(), c.opensExisting);
            if (!c.opensExisting) {
                EXPECT_EQ(handle.error(), c.errorExisting);
            }
        }
        EXPECT_EQ(ReadBytes(existing), c.keepsContent ? "content" : "");
        {
            Handle handle(OpenFileHandleA(missing.c_str(), c.mode));
            EXPECT_EQ(handle.ok(), c.opensMissing);
            if (!c.opensMissing) {
                EXPECT_EQ(handle.error(), winerr::FileNotFound);
            }
        }
        // A refused open must not leave an empty file behind, so the file exists afterwards
        // exactly when the open succeeded.
        EXPECT_EQ(IsExistingFile(missing.c_str()), c.opensMissing);
    }
}

// The create functions make a missing file and empty an existing one. The first block goes through
// the UTF-16 version and leaves 6 bytes; the second goes through the 8-bit version on the same
// file and finds size 0, which also shows that both forms of the path name one file.
TEST(FileModes, CreateFileHandleCreatesOrTruncates) {
    ScratchDir dir;
    const std::string path = dir.file("user.voc");
    const std::u16string widePath = fs::u8path(path).u16string();
    {
        Handle created(CreateFileHandleW(widePath.c_str(), filemode::OpenReadWrite));
        ASSERT_TRUE(created.ok());
        EXPECT_EQ(WriteFileHandle(created.get(), "abcdef", 6), 6);
    }
    EXPECT_EQ(ReadBytes(path), "abcdef");
    {
        Handle again(CreateFileHandleA(path.c_str(), filemode::OpenReadWrite));
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(GetFileSizeOfHandle(again.get()), 0u);
    }
}

// FileExists, left by an exclusive create, has no VELT code of its own, unlike AlreadyExists,
// which a refused move leaves.
TEST(FileModes, ExclusiveCreateOfExistingFileMapsToTheDefault) {
    ScratchDir dir;
    const std::string path = dir.file("a.txt");
    WriteBytes(path, "x");
    const Outcome outcome = Opened(OpenFileHandleA(path.c_str(), 0x8002 | 0x500));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, winerr::FileExists);
    // Two different defaults both come back, so the answer is the caller's and not a fixed code.
    // The second call also shows that mapping does not use up the last error.
    EXPECT_EQ(MapLastErrorToCode(VELT_E_NOT_FOUND), VELT_E_NOT_FOUND);
    EXPECT_EQ(MapLastErrorToCode(VELT_E_NOT_AVAILABLE), VELT_E_NOT_AVAILABLE);
}

// ---------------------------------------------------------------------------------------------
// Handles.

TEST(FileHandles, ReadWriteSeekAndSize) {
    // The last argument of a seek is the origin: 0 for the start, 1 for the current position, 2
    // for the end. A seek of 0 from the current position therefore just reports where the handle
    // stands.
    ScratchDir dir;
    const std::string path = dir.file("data.bin");
    Handle file(CreateFileHandleA(path.c_str(), filemode::OpenReadWrite));
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(WriteFileHandle(file.get(), "0123456789", 10), 10);
    EXPECT_EQ(SeekFileHandle(file.get(), 0, 1), 10u);

    EXPECT_EQ(SeekFileHandle(file.get(), 4, 0), 4u);
    EXPECT_EQ(GetFileSizeOfHandle(file.get()), 10u);
    EXPECT_EQ(SeekFileHandle(file.get(), 0, 1), 4u) << "the size leaves the position alone";

    // The zeroed buffer supplies the terminator that EXPECT_STREQ needs after the three bytes
    // read. They come from position 4 and leave the handle at 7.
    char buffer[16] = {};
    EXPECT_EQ(ReadFileHandle(file.get(), buffer, 3), 3);
    EXPECT_STREQ(buffer, "456");
    EXPECT_EQ(SeekFileHandle(file.get(), -2, 2), 8u);
    // Only two bytes remain from position 8, and a short read counts as success. The next read
    // gets 0, so the end of the file can be told apart from a failure, which is -1.
    EXPECT_EQ(ReadFileHandle(file.get(), buffer, 16), 2);
    EXPECT_EQ(ReadFileHandle(file.get(), buffer, 16), 0) << "at the end";
    // Counts back from position 10, where the short read stopped, and so lands on 7.
    EXPECT_EQ(SeekFileHandle(file.get(), -3, 1), 7u);
    EXPECT_EQ(ReadFileHandle(file.get(), buffer, 0), 0);
}

TEST(FileHandles, FailuresAnswerMinusOne) {
    ScratchDir dir;
    const std::string path = dir.file("data.bin");
    WriteBytes(path, "abc");
    Handle reader(OpenFileHandleA(path.c_str(), filemode::OpenRead));
    ASSERT_TRUE(reader.ok());
    char buffer[4];

    // A position before the start is refused with an error of its own, while an origin outside 0
    // to 2, tried below, is an invalid parameter. In both cases the answer is kFileFailure, not a
    // position.
    EXPECT_EQ(SeekFileHandle(reader.get(), -1, 0), kFileFailure);
    EXPECT_EQ(VeltGetLastError(), winerr::NegativeSeek);
    EXPECT_EQ(SeekFileHandle(reader.get(), 0, 1), 0u) << "a refused seek does not move";
    EXPECT_EQ(SeekFileHandle(reader.get(), 0, 3), kFileFailure);
    EXPECT_EQ(VeltGetLastError(), winerr::InvalidParameter);
    EXPECT_EQ(ReadFileHandle(reader.get(), buffer, -1), -1);
    EXPECT_EQ(VeltGetLastError(), winerr::InvalidParameter);
    EXPECT_EQ(WriteFileHandle(reader.get(), "x", 1), -1) << "no write access";
    EXPECT_EQ(VeltGetLastError(), winerr::AccessDenied);
    EXPECT_EQ(SetEndOfFileHandle(reader.get()), -1);

    // Both the invalid value and null have to be turned away by each call. The cast gives the two
    // list elements one type, which the loop over a braced list needs.
    for (FileHandle bad : {InvalidFileHandle(), static_cast<FileHandle>(nullptr)}) {
        EXPECT_EQ(ReadFileHandle(bad, buffer, 1), -1);
        EXPECT_EQ(VeltGetLastError(), winerr::InvalidHandle);
        EXPECT_EQ(WriteFileHandle(bad, buffer, 1), -1);
        EXPECT_EQ(SeekFileHandle(bad, 0, 0), kFileFailure);
        EXPECT_EQ(GetFileSizeOfHandle(bad), kFileFailure);
        EXPECT_EQ(SetEndOfFileHandle(bad), -1);
        EXPECT_EQ(CloseFileHandle(bad), -1);
        EXPECT_EQ(VeltGetLastError(), winerr::InvalidHandle);
    }
}

// An existing file opens at position 0 with its content kept, so "ab" overwrites the first two
// bytes and the end set at position 2 drops the other eight.
TEST(FileHandles, WriterCannotReadAndCutsWithSetEnd) {
    ScratchDir dir;
    const std::string path = dir.file("data.bin");
    WriteBytes(path, "0123456789");
    {
        Handle writer(OpenFileHandleA(path.c_str(), filemode::OpenWrite));
        ASSERT_TRUE(writer.ok());
        char buffer[4];
        EXPECT_EQ(ReadFileHandle(writer.get(), buffer, 4), -1);
        EXPECT_EQ(VeltGetLastError(), winerr::AccessDenied);
        EXPECT_EQ(WriteFileHandle(writer.get(), "ab", 2), 2);
        EXPECT_EQ(SetEndOfFileHandle(writer.get()), 0);
        EXPECT_EQ(GetFileSizeOfHandle(writer.get()), 2u);
        // Past the end, the end moves out.
        EXPECT_EQ(SeekFileHandle(writer.get(), 5, 0), 5u);
        // The seek to 5 does not by itself lengthen the file; setting the end there does. The
        // three bytes between the old end at 2 and the new one read as zero.
        EXPECT_EQ(SetEndOfFileHandle(writer.get()), 0);
    }
    // The length is given because the string would otherwise stop at the first zero byte and
    // compare two bytes instead of five.
    EXPECT_EQ(ReadBytes(path), std::string("ab\0\0\0", 5));
}

// Positions and sizes are reported in 32 bits, with 0xFFFFFFFF kept for failure. The test walks up
// to that edge, crosses it by one byte, and checks that the handle can still be brought back.
TEST(FileHandles, PositionsAndSizesBeyond32BitsAreRefused) {
    ScratchDir dir;
    const std::string path = dir.file("big.bin");
    Handle file(CreateFileHandleA(path.c_str(), filemode::OpenReadWrite));
    ASSERT_TRUE(file.ok());
    // 0xFFFFFFFE is the last position that fits (0xFFFFFFFF is the failure value).
    ASSERT_EQ(SeekFileHandle(file.get(), 0x7FFFFFFF, 0), 0x7FFFFFFFu);
    // Two steps of 0x7FFFFFFF add up to 0xFFFFFFFE. One more byte would give 0xFFFFFFFF, which a
    // caller could not tell from a failure, so the next seek is refused and the position stays.
    ASSERT_EQ(SeekFileHandle(file.get(), 0x7FFFFFFF, 1), 0xFFFFFFFEu);
    EXPECT_EQ(SeekFileHandle(file.get(), 1, 1), kFileFailure);
    EXPECT_EQ(VeltGetLastError(), winerr::FileTooLarge);
    // FileTooLarge is not among the mapped errors, so this is the caller's own default coming
    // back.
    EXPECT_EQ(MapLastErrorToCode(VELT_E_READ_WRITE), VELT_E_READ_WRITE);
    EXPECT_EQ(SeekFileHandle(file.get(), 0, 1), 0xFFFFFFFEu) << "left where it was";

    ASSERT_EQ(SetEndOfFileHandle(file.get()), 0); // sparse
    EXPECT_EQ(GetFileSizeOfHandle(file.get()), 0xFFFFFFFEu);
    // The write itself is allowed. It fills byte 0xFFFFFFFE, which brings both the size and the
    // position to 0xFFFFFFFF, so from here asking for either of them fails.
    ASSERT_EQ(WriteFileHandle(file.get(), "x", 1), 1);
    EXPECT_EQ(GetFileSizeOfHandle(file.get()), kFileFailure);
    EXPECT_EQ(VeltGetLastError(), winerr::FileTooLarge);
    EXPECT_EQ(SeekFileHandle(file.get(), 0, 2), kFileFailure);
    EXPECT_EQ(SeekFileHandle(file.get(), 0, 1), kFileFailure) << "0xFFFFFFFF does not fit";
    // A seek to a position that can be reported still works, so a handle past the edge is not
    // lost.
    EXPECT_EQ(SeekFileHandle(file.get(), 0, 0), 0u);
    // The status keeps the low 32 bits of the size.
    FileStatRecord status;
    // Unlike the size query on a handle, the status call succeeds here. A size of 0xFFFFFFFF kept
    // in a signed 32-bit field reads as -1, so that value is a real size and the return value is
    // what tells of failure.
    ASSERT_EQ(GetFileStatA(path.c_str(), &status), 0);
    EXPECT_EQ(status.size, -1);
}

// ---------------------------------------------------------------------------------------------
// Sharing: a second writer is refused; readers that share reading and writing get in.

struct SharingCase {
    uint32_t first;
    uint32_t second;
    bool secondOpens;
};

// Two opens can stand together when each one shares the access the other asks for, so the order of
// a pair does not change the answer in the mirrored rows. OpenRead refuses a read-write open in
// either order because it does not share writing, while Binary shares both and gets along with it.
TEST(FileSharing, SecondOpenAgainstTheFirst) {
    const SharingCase cases[] = {
        {filemode::OpenReadWrite, filemode::OpenReadWrite, false},
        {filemode::OpenWrite, filemode::OpenWrite, false},
        {filemode::OpenWrite, filemode::OpenReadWrite, false},
        {filemode::OpenReadWrite, filemode::Binary, true}, // reader sharing read and write
        {filemode::Binary, filemode::OpenReadWrite, true},
        {filemode::OpenRead, filemode::OpenRead, true},
        {filemode::OpenRead, filemode::OpenReadWrite, false}, // the reader shares reading only
        {filemode::OpenReadWrite, filemode::OpenRead, false}, // ... and so cannot join a writer
        {filemode::OpenPrivate, filemode::Binary, false},
        {filemode::Binary, filemode::OpenPrivate, false},
        {filemode::OpenTemporary, filemode::OpenReadWrite, false},
    };
    for (const SharingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.first << " then 0x" << c.second);
        // Declared before the handles, so it is destroyed after both of them have closed.
        ScratchDir dir;
        const std::string path = dir.file("shared.voc");
        WriteBytes(path, "x");
        Handle first(OpenFileHandleA(path.c_str(), c.first));
        ASSERT_TRUE(first.ok());
        Handle second(OpenFileHandleA(path.c_str(), c.second));
        EXPECT_EQ(second.ok(), c.secondOpens);
        if (!c.secondOpens) {
            EXPECT_EQ(second.error(), winerr::SharingViolation);
            // Puts the saved error back, because the checks above may have changed the last error.
            // The default passed in is a different code, so the answer must come from the mapping
            // of a sharing violation.
            VeltSetLastError(second.error());
            EXPECT_EQ(MapLastErrorToCode(VELT_E_NOT_FOUND), VELT_E_ACCESS_DENIED);
        }
    }
}

// Create would normally empty the file. The sharing check has to come before that, so a refused
// second writer must leave the whole text in place while the first handle is still open.
TEST(FileSharing, RefusedWriterLeavesTheContent) {
    ScratchDir dir;
    const std::string path = dir.file("shared.voc");
    WriteBytes(path, "content");
    const std::u16string widePath = fs::u8path(path).u16string();
    Handle first(OpenFileHandleA(path.c_str(), filemode::OpenReadWrite));
    ASSERT_TRUE(first.ok());
    const Outcome second = Opened(CreateFileHandleW(widePath.c_str(), filemode::OpenReadWrite));
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.error, winerr::SharingViolation);
    EXPECT_EQ(ReadBytes(path), "content");
}

// Status and existence queries are not subject to the writer's sharing, but deleting and moving
// are. Both refusals have to come while the handle is open; the steps after the block show that
// the handle was their cause.
TEST(FileSharing, OpenFileCanBeAskedAboutButNotDeletedOrMoved) {
    ScratchDir dir;
    const std::string path = dir.file("open.voc");
    WriteBytes(path, "12345");
    {
        Handle writer(OpenFileHandleA(path.c_str(), filemode::OpenReadWrite));
        ASSERT_TRUE(writer.ok());
        FileStatRecord status;
        EXPECT_EQ(GetFileStatA(path.c_str(), &status), 0);
        EXPECT_EQ(status.size, 5);
        EXPECT_TRUE(IsExistingFile(path.c_str()));
        EXPECT_EQ(DeleteFilePath(path.c_str()), -1);
        EXPECT_EQ(VeltGetLastError(), winerr::SharingViolation);
        EXPECT_EQ(MoveFilePath(path.c_str(), dir.file("moved.voc").c_str()), -1);
        EXPECT_EQ(VeltGetLastError(), winerr::SharingViolation);
    }
    // Closed, the second writer gets in, and the file can go.
    {
        Handle writer(OpenFileHandleA(path.c_str(), filemode::OpenReadWrite));
        EXPECT_TRUE(writer.ok());
    }
    EXPECT_EQ(DeleteFilePath(path.c_str()), 0);
    EXPECT_FALSE(IsExistingFile(path.c_str()));
}

// ---------------------------------------------------------------------------------------------
// Path length: 8-bit paths are refused when they do not fit 260 bytes, UTF-16 paths that go to
// the wide functions are not limited.

std::string PathOfLength(const ScratchDir& dir, size_t length) {
    // Builds a path of exactly the given number of bytes, not counting the terminator. The length
    // must be at least that of the folder with its separator, because the subtraction below is
    // unsigned and would wrap round.
    std::string path = dir.file("");
    // Adds a separator when the folder text lacks one, so the padding becomes a file name inside
    // the folder and does not lengthen the folder's own name.
    if (path.back() != '/' && path.back() != '\\') path.push_back('/');
    path.append(length - path.size(), 'a');
    return path;
}

// The limit of 260 bytes includes the terminator, so 259 bytes of text are the most that fit. A
// path of 260 has to be refused by each of the 8-bit calls, and by the move for either of its two
// names.
TEST(FilePathLength, EightBitPathOf260IsRefused) {
    ScratchDir dir;
    const std::string tooLong = PathOfLength(dir, 260);
    const std::string other = dir.file("b.txt");
    WriteBytes(other, "x");
    FileStatRecord status;
    char name[kMaxPath];
    struct Call {
        const char* what;
        bool failed;
    };
    // The calls run while this table is being built; the loop below just reports their results.
    // The last error is overwritten from one entry to the next, which is why some calls are
    // repeated afterwards to check it.
    const Call calls[] = {
        {"open", !IsValidFileHandle(OpenFileHandleA(tooLong.c_str(), filemode::OpenRead))},
        {"create", !IsValidFileHandle(CreateFileHandleA(tooLong.c_str(), filemode::OpenWrite))},
        {"delete", DeleteFilePath(tooLong.c_str()) == -1},
        {"move from", MoveFilePath(tooLong.c_str(), other.c_str()) == -1},
        {"move to", MoveFilePath(other.c_str(), tooLong.c_str()) == -1},
        {"status", GetFileStatA(tooLong.c_str(), &status) == -1},
        {"exists", !IsExistingFile(tooLong.c_str())},
        {"temp", MakeTempFileName(name, PathOfLength(dir, 250).c_str(), "stg") == nullptr},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.what);
        EXPECT_TRUE(call.failed);
    }
    // Each refusal leaves 206, which maps to 53.
    EXPECT_FALSE(IsValidFileHandle(OpenFileHandleA(tooLong.c_str(), filemode::OpenRead)));
    EXPECT_EQ(VeltGetLastError(), winerr::FilenameExcedRange);
    EXPECT_EQ(MapLastErrorToCode(VELT_E_NOT_FOUND), VELT_E_TOO_LONG);
    EXPECT_EQ(DeleteFilePath(tooLong.c_str()), -1);
    EXPECT_EQ(VeltGetLastError(), winerr::FilenameExcedRange);
    // The 250-byte folder would fit by itself, but the name to be added does not. The separator,
    // "stg" and ".tmp" already make 258 bytes, which leaves room for a single digit.
    EXPECT_EQ(MakeTempFileName(name, PathOfLength(dir, 250).c_str(), "stg"), nullptr);
    EXPECT_EQ(VeltGetLastError(), winerr::FilenameExcedRange);
    EXPECT_STREQ(name, "");
    EXPECT_TRUE(IsExistingFile(other.c_str())) << "nothing was moved";
    // 259 bytes fit: the file is just missing.
    EXPECT_FALSE(IsValidFileHandle(OpenFileHandleA(PathOfLength(dir, 259).c_str(), 0)));
    // One byte less passes the length check, so the error is now the system's answer about the
    // file and not a refusal of the path.
    EXPECT_EQ(VeltGetLastError(), winerr::FileNotFound);
}

// The folder and file names have 200 and 104 characters, each within the 255 that common file
// systems allow, so it is the whole path that is long. The same path is then tried with the wide
// functions switched off.
TEST(FilePathLength, LongUtf16PathGoesThroughTheWideFunctions) {
    ScratchDir dir;
    const fs::path folder = dir.path() / std::string(200, 'd');
    ASSERT_TRUE(fs::create_directory(folder));
    const fs::path file = folder / (std::string(100, 'f') + ".voc");
    const std::u16string widePath = file.u16string();
    // Makes sure the path is really beyond the 8-bit limit, since otherwise the steps below would
    // prove nothing.
    ASSERT_GT(widePath.size(), 300u);
    {
        Handle created(CreateFileHandleW(widePath.c_str(), filemode::OpenReadWrite));
        ASSERT_TRUE(created.ok()) << created.error();
        EXPECT_EQ(WriteFileHandle(created.get(), "long", 4), 4);
    }
    {
        Handle opened(OpenFileHandleW(widePath.c_str(), filemode::OpenRead));
        ASSERT_TRUE(opened.ok());
        char buffer[8] = {};
        EXPECT_EQ(ReadFileHandle(opened.get(), buffer, 8), 4);
        EXPECT_STREQ(buffer, "long");
    }
    FileStatRecord status;
    EXPECT_EQ(GetFileStatW(widePath.c_str(), &status), 0);
    EXPECT_EQ(status.size, 4);

    // Without wide functions the path goes through a 260-byte ANSI buffer and is refused.
    PlatformFlags ansiOnly;
    // The flags choose the function family for this one call, so the ANSI route can be tested on a
    // system where the wide functions work.
    ansiOnly.ansiUsable = true;
    ansiOnly.wideUsable = false;
    EXPECT_EQ(Opened(OpenFileHandleOnFamilies(widePath.c_str(), 0, ansiOnly)).error,
              winerr::FilenameExcedRange);
    EXPECT_EQ(GetFileStatOnFamilies(widePath.c_str(), &status, ansiOnly), -1);
    EXPECT_EQ(VeltGetLastError(), winerr::FilenameExcedRange);
    EXPECT_EQ(MapLastErrorToCode(VELT_E_NOT_FOUND), VELT_E_TOO_LONG);
}

// With a short path the ANSI route gives the same results as the wide one. With neither family
// usable the call has nowhere to go, and the open reports CallNotImplemented.
TEST(FilePathLength, Utf16OnEachFunctionFamily) {
    ScratchDir dir;
    const std::string path = dir.file("short.voc");
    WriteBytes(path, "abc");
    const std::u16string widePath = fs::u8path(path).u16string();
    PlatformFlags ansiOnly;
    ansiOnly.ansiUsable = true;
    ansiOnly.wideUsable = false;
    PlatformFlags neither;
    neither.ansiUsable = false;
    neither.wideUsable = false;
    FileStatRecord status;
    {
        Handle viaAnsi(OpenFileHandleOnFamilies(widePath.c_str(), filemode::OpenRead, ansiOnly));
        EXPECT_TRUE(viaAnsi.ok());
    }
    EXPECT_EQ(GetFileStatOnFamilies(widePath.c_str(), &status, ansiOnly), 0);
    EXPECT_EQ(status.size, 3);
    EXPECT_EQ(Opened(OpenFileHandleOnFamilies(widePath.c_str(), 0, neither)).error,
              winerr::CallNotImplemented);
    EXPECT_EQ(GetFileStatOnFamilies(widePath.c_str(), &status, neither), -1);
    // A character the ANSI code page lacks (here a lone surrogate) is refused, not replaced by
    // another name.
    const std::u16string unmapped = fs::u8path(dir.file("")).u16string() + u"\xD800.voc";
    // Mode 0x8302 creates a missing file, so if the surrogate were swapped for a substitute
    // character the open would succeed under a wrong name. The error shows that the conversion
    // stopped it first.
    EXPECT_EQ(Opened(OpenFileHandleOnFamilies(unmapped.c_str(), 0x8302, ansiOnly)).error,
              winerr::NoUnicodeTranslation);
}

// ---------------------------------------------------------------------------------------------
// Whole files by path.

TEST(FilePaths, StatusRecord) {
    ScratchDir dir;
    const std::string path = dir.file("status.voc");
    WriteBytes(path, std::string(1234, 'z'));
    const auto now = std::chrono::system_clock::now();
    // Windows file times count 100-nanosecond ticks from 1601, while the system clock counts from
    // 1970. The sum adds the 11644473600 seconds between the two starts and multiplies by
    // 10,000,000 ticks a second.
    const uint64_t nowFileTime =
        static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count() +
            11644473600) *
        10000000u;

    FileStatRecord status;
    ASSERT_EQ(GetFileStatA(path.c_str(), &status), 0);
    EXPECT_EQ(status.size, 1234);
    EXPECT_EQ(status.mode, kFileStatWritable);
    // The link count is expected to be 1, and the device, index and owner fields 0.
    EXPECT_EQ(status.linkCount, 1);
    EXPECT_EQ(status.device, 0u);
    EXPECT_EQ(status.fileIndex, 0);
    EXPECT_EQ(status.owner, 0);
    EXPECT_EQ(status.deviceNumber, 0u);
    // Full 64-bit UTC file times, about now.
    const uint64_t hour = 36000000000ull;
    // An hour is 3600 seconds of 10,000,000 ticks. The wide margin absorbs coarse file system
    // clocks but still catches a wrong epoch, wrong units or local time in zones more than an hour
    // from UTC.
    for (uint64_t time : {status.writeTime, status.accessTime, status.creationTime}) {
        EXPECT_GT(time, nowFileTime - hour);
        EXPECT_LT(time, nowFileTime + hour);
    }

    FileStatRecord wide;
    ASSERT_EQ(GetFileStatW(fs::u8path(path).u16string().c_str(), &wide), 0);
    EXPECT_EQ(wide.size, 1234);
    EXPECT_EQ(wide.writeTime, status.writeTime);

    // Write permission is removed for owner, group and others, so the file is read-only whichever
    // of them a backend looks at.
    fs::permissions(fs::u8path(path),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ASSERT_EQ(GetFileStatA(path.c_str(), &status), 0);
    EXPECT_EQ(status.mode, 0) << "read-only";
#ifndef _WIN32
    // Windows refuses a writer too, but Wine running as root does not, so only the native
    // emulation is checked.
    {
        Handle writer(OpenFileHandleA(path.c_str(), filemode::OpenReadWrite));
        EXPECT_FALSE(writer.ok());
        EXPECT_EQ(writer.error(), winerr::AccessDenied);
    }
#endif
    // Windows refuses to delete a read-only file. POSIX allows it when the folder is writable, so
    // there the refusal has to come from the file layer itself.
    EXPECT_EQ(DeleteFilePath(path.c_str()), -1);
    EXPECT_EQ(VeltGetLastError(), winerr::AccessDenied);
    // Gives the write permission back, without which Windows would not let the file be removed.
    fs::permissions(fs::u8path(path), fs::perms::owner_write, fs::perm_options::add);

    // A value that no file here has, so that the clearing of the record by the failed call can be
    // seen.
    status.size = 99;
    EXPECT_EQ(GetFileStatA(dir.file("missing").c_str(), &status), -1);
    EXPECT_EQ(VeltGetLastError(), winerr::FileNotFound);
    EXPECT_EQ(status.size, 0) << "cleared on failure";
    EXPECT_EQ(GetFileStatA(dir.file("").c_str(), &status), -1) << "a folder";
    EXPECT_EQ(GetFileStatA(path.c_str(), nullptr), -1);
}

TEST(FilePaths, ExistingFile) {
    ScratchDir dir;
    const std::string path = dir.file("here.voc");
    // An empty file still counts as existing, whatever its size. Folders, an empty path and null
    // do not.
    WriteBytes(path, "");
    EXPECT_TRUE(IsExistingFile(path.c_str()));
    EXPECT_FALSE(IsExistingFile(dir.file("absent.voc").c_str()));
    EXPECT_FALSE(IsExistingFile(dir.path().string().c_str())) << "a folder";
    EXPECT_FALSE(IsExistingFile(""));
    EXPECT_FALSE(IsExistingFile(nullptr));
}

TEST(FilePaths, MissingFolderAndFile) {
    ScratchDir dir;
    EXPECT_FALSE(IsValidFileHandle(OpenFileHandleA(dir.file("no/such.voc").c_str(), 0)));
    // A missing folder on the way gives PathNotFound, where a missing file in an existing folder
    // gives FileNotFound. Both map to VELT_E_NOT_FOUND. An empty path counts as the first kind.
    EXPECT_EQ(VeltGetLastError(), winerr::PathNotFound);
    EXPECT_EQ(MapLastErrorToCode(VELT_E_BAD_FILE), VELT_E_NOT_FOUND);
    EXPECT_FALSE(IsValidFileHandle(OpenFileHandleA("", 0)));
    EXPECT_EQ(VeltGetLastError(), winerr::PathNotFound);
    EXPECT_FALSE(IsValidFileHandle(OpenFileHandleA(nullptr, 0)));
    EXPECT_FALSE(IsValidFileHandle(OpenFileHandleW(nullptr, 0)));
    EXPECT_FALSE(IsValidFileHandle(OpenFileHandleW(u"", 0)));
    // A folder is not a file.
    EXPECT_EQ(Opened(OpenFileHandleA(dir.path().string().c_str(), filemode::OpenRead)).error,
              winerr::AccessDenied);
}

TEST(FilePaths, DeleteAndMove) {
    ScratchDir dir;
    const std::string a = dir.file("a.voc");
    const std::string b = dir.file("b.voc");
    const std::string c = dir.file("c.voc");
    WriteBytes(a, "A");
    WriteBytes(b, "B");

    // A move must not replace an existing file. Plain POSIX rename would do so silently, so that
    // build has to refuse by other means, and the content of b is read to confirm it.
    EXPECT_EQ(MoveFilePath(a.c_str(), b.c_str()), -1) << "the new name exists";
    EXPECT_EQ(VeltGetLastError(), winerr::AlreadyExists);
    EXPECT_EQ(MapLastErrorToCode(VELT_E_NOT_AVAILABLE), VELT_E_ALREADY_EXISTS);
    EXPECT_EQ(ReadBytes(b), "B");

    EXPECT_EQ(MoveFilePath(a.c_str(), c.c_str()), 0);
    EXPECT_FALSE(IsExistingFile(a.c_str()));
    EXPECT_EQ(ReadBytes(c), "A");
    // The old name is gone and the new one exists, so two errors are possible here. The missing
    // source is the one reported.
    EXPECT_EQ(MoveFilePath(a.c_str(), c.c_str()), -1);
    EXPECT_EQ(VeltGetLastError(), winerr::FileNotFound);

    EXPECT_EQ(DeleteFilePath(c.c_str()), 0);
    EXPECT_FALSE(IsExistingFile(c.c_str()));
    EXPECT_EQ(DeleteFilePath(c.c_str()), -1);
    EXPECT_EQ(VeltGetLastError(), winerr::FileNotFound);
    EXPECT_EQ(MapLastErrorToCode(VELT_E_NOT_AVAILABLE), VELT_E_NOT_FOUND);
    EXPECT_EQ(DeleteFilePath(nullptr), -1);
}

TEST(FilePaths, BackslashSeparatesInBothBuilds) {
    ScratchDir dir;
    char path[kMaxPath];
    // The helper joins folder and name with a backslash on every system. On POSIX a backslash is
    // an ordinary character in a name, so the open has to turn it into a slash, or the file would
    // not be found as sep.voc in the folder.
    ASSERT_TRUE(MakeFilePath(path, kMaxPath, dir.path().string().c_str(), "sep", "voc"));
    EXPECT_NE(std::strchr(path, '\\'), nullptr);
    Handle file(CreateFileHandleA(path, filemode::OpenReadWrite));
    ASSERT_TRUE(file.ok());
    EXPECT_TRUE(fs::exists(dir.path() / "sep.voc"));
}

// ---------------------------------------------------------------------------------------------
// Temporary names.

bool EndsWithTmp(const std::string& name) {
    // Shorter names would make the unsigned subtraction below wrap round.
    if (name.size() < 4) return false;
    std::string end = name.substr(name.size() - 4);
    // Lower-cases the ending so that ".TMP" is accepted as well. The cast to unsigned char is
    // needed because tolower is undefined for negative char values.
    for (char& ch : end)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return end == ".tmp";
}

TEST(FileTempNames, UniqueEmptyFilesWithThePrefix) {
    ScratchDir dir;
    std::string folder = dir.path().string();
    char first[kMaxPath];
    char second[kMaxPath];
    // The longer prefix is cut to "stg", so both calls ask for the same kind of name. The first
    // call has already created its file, which is why the second has to come up with another name.
    ASSERT_EQ(MakeTempFileName(first, folder.c_str(), "stgextra"), first);
    ASSERT_EQ(MakeTempFileName(second, folder.c_str(), "stg"), second);
    EXPECT_STRNE(first, second);
    for (const std::string& name : {std::string(first), std::string(second)}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(name.compare(0, folder.size(), folder), 0);
        const std::string leaf = name.substr(folder.size() + 1);
        EXPECT_TRUE(name[folder.size()] == '\\' || name[folder.size()] == '/');
        // Three prefix characters at most, then the system's hex number and ".tmp".
        ASSERT_TRUE(EndsWithTmp(leaf));
        EXPECT_EQ(leaf.compare(0, 3, "stg"), 0);
        // Seven characters are not part of the number: three of prefix and four of ".tmp". A leaf
        // such as stg1A2B.tmp has 11, which leaves the four digits 1A2B.
        const std::string number = leaf.substr(3, leaf.size() - 7);
        EXPECT_FALSE(number.empty());
        EXPECT_EQ(number.find_first_not_of("0123456789abcdefABCDEF"), std::string::npos);
        // Existence is checked first because ReadBytes gives an empty string for a missing file
        // too.
        EXPECT_TRUE(IsExistingFile(name.c_str()));
        EXPECT_EQ(ReadBytes(name), "");
    }
    // A folder given with its separator gets no second one.
    folder.push_back(folder.find('\\') != std::string::npos ? '\\' : '/');
    // The folder now ends in its own kind of separator. The character after it must already belong
    // to the file name, so nothing was doubled.
    ASSERT_EQ(MakeTempFileName(first, folder.c_str(), "stg"), first);
    EXPECT_EQ(std::string(first).find(folder), 0u);
    EXPECT_NE(first[folder.size()], '\\');
    EXPECT_NE(first[folder.size()], '/');
}

// Null and an empty string both mean the system's temporary folder.
TEST(FileTempNames, SystemFolderWhenNoneGiven) {
    for (const char* folder : {static_cast<const char*>(nullptr), ""}) {
        char name[kMaxPath];
        ASSERT_EQ(MakeTempFileName(name, folder, "stg"), name);
        EXPECT_TRUE(IsExistingFile(name));
        std::string system = fs::temp_directory_path().string();
        // The system may or may not end the folder with a separator. Dropping it lets the search
        // below start just past the one separator that must follow and find no other, which places
        // the file directly in that folder.
        if (system.back() == '\\' || system.back() == '/') system.pop_back();
        const std::string made = name;
        EXPECT_EQ(made.compare(0, system.size(), system), 0) << made << " in " << system;
        EXPECT_EQ(made.find_first_of("\\/", system.size() + 1), std::string::npos);
        // This file lies outside a scratch folder, so the test removes it itself.
        EXPECT_EQ(DeleteFilePath(name), 0);
    }
}

TEST(FileTempNames, FailureGivesNoneAndAnEmptyName) {
    ScratchDir dir;
    // The old text shows that a failed call really empties the buffer, so a caller that ignores
    // the null result does not go on with a stale name.
    char name[kMaxPath] = "old";
    EXPECT_EQ(MakeTempFileName(name, dir.file("missing").c_str(), "stg"), nullptr);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(VeltGetLastError(), winerr::InvalidDirectoryName);
    EXPECT_EQ(MapLastErrorToCode(VELT_E_BAD_FILE), VELT_E_READ_WRITE);
    EXPECT_EQ(MakeTempFileName(nullptr, nullptr, "stg"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Path helpers.

struct SplitCase {
    const char* path;
    const char* folder;
    const char* name;
    const char* extension;
};

// The folder ends after the last backslash, slash or colon, and the extension starts at the last
// dot behind it, so the dot in C:\a.b\name belongs to the folder. Separators and the dot stay in
// their parts: in each row folder, name and extension joined together give the path back.
TEST(FilePathHelpers, SplitFilePath) {
    const SplitCase cases[] = {
        {"C:\\Dic\\user.voc", "C:\\Dic\\", "user", ".voc"},
        {"C:user", "C:", "user", ""},
        {"\\user.voc", "\\", "user", ".voc"},
        {"C:\\a.b\\name", "C:\\a.b\\", "name", ""},
        {"C:\\Dic/sub\\x.tar.gz", "C:\\Dic/sub\\", "x.tar", ".gz"},
        {"dir/file.", "dir/", "file", "."},
        {"name", "", "name", ""},
        {".voc", "", "", ".voc"},
        {"C:\\Dic\\", "C:\\Dic\\", "", ""},
        {"", "", "", ""},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.path);
        // The buffers start with text so that a part the path lacks has to be written as empty,
        // not just left alone.
        char folder[kMaxPath] = "x";
        char name[kMaxPath] = "x";
        char extension[kMaxPath] = "x";
        EXPECT_TRUE(SplitFilePath(c.path, folder, kMaxPath, name, kMaxPath, extension, kMaxPath));
        EXPECT_STREQ(folder, c.folder);
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(extension, c.extension);
        // A null buffer of size 0 leaves that part out without making the call fail.
        EXPECT_TRUE(SplitFilePath(c.path, nullptr, 0, name, kMaxPath, nullptr, 0));
        EXPECT_STREQ(name, c.name);
    }
}

// The split succeeds or fails as a whole: the folder does not fit its 8 bytes here, so the name is
// emptied as well although it had room.
TEST(FilePathHelpers, SplitRefusesWhatDoesNotFit) {
    char folder[8] = "x";
    char name[kMaxPath] = "x";
    EXPECT_FALSE(SplitFilePath("C:\\Dictionaries\\user.voc", folder, sizeof folder, name, kMaxPath,
                               nullptr, 0));
    EXPECT_EQ(VeltGetLastError(), winerr::InsufficientBuffer);
    EXPECT_STREQ(folder, "");
    EXPECT_STREQ(name, "");
    EXPECT_TRUE(SplitFilePath("C:\\Dic\\u.v", folder, sizeof folder, name, kMaxPath, nullptr, 0))
        << "the folder C:\\Dic\\ and its terminator fill 8 bytes exactly";

    const std::string tooLong = "C:\\" + std::string(257, 'a');
    EXPECT_FALSE(SplitFilePath(tooLong.c_str(), nullptr, 0, name, kMaxPath, nullptr, 0));
    EXPECT_EQ(VeltGetLastError(), winerr::FilenameExcedRange);
    EXPECT_EQ(MapLastErrorToCode(VELT_E_NOT_FOUND), VELT_E_TOO_LONG);
    // Skipping the first character leaves 259 bytes, the most a path may have. The 260 bytes above
    // are refused even though the only part asked for, a name of 257, would have fitted its
    // buffer.
    EXPECT_TRUE(SplitFilePath(tooLong.c_str() + 1, nullptr, 0, name, kMaxPath, nullptr, 0));
    EXPECT_FALSE(SplitFilePath(nullptr, folder, sizeof folder, nullptr, 0, nullptr, 0));
}

struct MakeCase {
    const char* folder;
    const char* name;
    const char* extension;
    const char* result;
};

// A folder without a separator gets a backslash, even when no name follows, and an extension gets
// a dot unless it brings one. Null and empty parts add nothing: an empty extension leaves no
// trailing dot, and an empty or null folder leaves no leading separator.
TEST(FilePathHelpers, MakeFilePath) {
    const MakeCase cases[] = {
        {"C:\\Dic/", "a", "txt", "C:\\Dic/a.txt"},
        {"C:\\Dic", "a", "txt", "C:\\Dic\\a.txt"},
        {"C:\\Dic\\", "a", ".txt", "C:\\Dic\\a.txt"},
        {nullptr, "a", "txt", "a.txt"},
        {"", "a", nullptr, "a"},
        {"C:\\Dic", nullptr, nullptr, "C:\\Dic\\"},
        {"C:\\Dic", "a", "", "C:\\Dic\\a"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const MakeCase& c : cases) {
        SCOPED_TRACE(c.result);
        char buffer[kMaxPath] = "x";
        EXPECT_TRUE(MakeFilePath(buffer, kMaxPath, c.folder, c.name, c.extension));
        EXPECT_STREQ(buffer, c.result);
    }
}

TEST(FilePathHelpers, MakeFilePathRefusesWhatDoesNotFit) {
    char buffer[kMaxPath] = "x";
    const std::string folder(250, 'f');
    // 250 for the folder, 1 for the separator, 4 for the name, 1 for the dot and 3 for the
    // extension. One more letter in the name makes 260, which is refused.
    EXPECT_TRUE(MakeFilePath(buffer, kMaxPath, folder.c_str(), "name", "voc")); // 259 bytes
    EXPECT_EQ(std::strlen(buffer), 259u);
    EXPECT_FALSE(MakeFilePath(buffer, kMaxPath, folder.c_str(), "names", "voc"));
    // Here 260 bytes exceed both the path limit and the buffer, and the path limit is the error
    // reported. InsufficientBuffer is left for results that would be legal but do not fit the
    // caller's buffer.
    EXPECT_EQ(VeltGetLastError(), winerr::FilenameExcedRange);
    EXPECT_STREQ(buffer, "");
    // A buffer bigger than the limit does not raise it.
    char large[400];
    EXPECT_FALSE(MakeFilePath(large, sizeof large, folder.c_str(), "names", "voc"));
    char small[7];
    // "C:\a.b" has 6 characters and fills the 7 bytes with its terminator. One more letter in the
    // name needs 8 bytes, and the refused call empties the buffer.
    EXPECT_TRUE(MakeFilePath(small, sizeof small, "C:", "a", "b"));
    EXPECT_STREQ(small, "C:\\a.b");
    EXPECT_FALSE(MakeFilePath(small, sizeof small, "C:", "ab", "c"));
    EXPECT_EQ(VeltGetLastError(), winerr::InsufficientBuffer);
    EXPECT_STREQ(small, "");
    EXPECT_FALSE(MakeFilePath(nullptr, 10, "C:", "a", "b"));
}

// The path is edited in place and returned. Only a dot in the last component counts, the dot of
// the new extension is optional, and a null extension just removes the old one.
TEST(FilePathHelpers, ReplaceFileExtension) {
    struct Case {
        const char* path;
        const char* extension;
        const char* result;
    };
    const Case cases[] = {
        {"C:\\Dic\\user.voc", "bak", "C:\\Dic\\user.bak"},
        {"C:\\Dic\\user.voc", ".bak", "C:\\Dic\\user.bak"},
        {"C:\\a.b\\name", "voc", "C:\\a.b\\name.voc"},
        {"user.tar.gz", "bak", "user.tar.bak"},
        {"user.voc", nullptr, "user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char path[kMaxPath];
        // Copied for each row, since the table's texts are constants and the function writes into
        // its argument.
        std::strcpy(path, c.path);
        EXPECT_EQ(ReplaceFileExtension(path, kMaxPath, c.extension), path);
        EXPECT_STREQ(path, c.result);
    }
    EXPECT_EQ(ReplaceFileExtension(nullptr, kMaxPath, "bak"), nullptr);

    // A result that does not fit leaves the path as it was.
    char path[kMaxPath];
    // Without ".v" there are 256 characters. Adding ".voc" would give 260 and is refused, while
    // ".vo" gives 259 and fits. The length of the result must be checked before the old extension
    // is cut, or the refused call would not leave the path intact.
    const std::string longPath = std::string(256, 'p') + ".v"; // 258 bytes
    std::strcpy(path, longPath.c_str());
    EXPECT_EQ(ReplaceFileExtension(path, kMaxPath, "voc"), nullptr);
    EXPECT_EQ(VeltGetLastError(), winerr::FilenameExcedRange);
    EXPECT_EQ(path, longPath);
    EXPECT_EQ(ReplaceFileExtension(path, kMaxPath, "vo"), path);
    EXPECT_EQ(std::strlen(path), 259u);
}

// An empty path stays empty, because a lone separator would name the root of the drive. A trailing
// slash is accepted as it is and gets no backslash after it.
TEST(FilePathHelpers, AppendPathSeparator) {
    struct Case {
        const char* path;
        const char* result;
    };
    const Case cases[] = {
        {"C:\\Dic", "C:\\Dic\\"},
        {"C:\\Dic\\", "C:\\Dic\\"},
        {"C:/x/", "C:/x/"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char path[kMaxPath];
        std::strcpy(path, c.path);
        EXPECT_TRUE(AppendPathSeparator(path));
        EXPECT_STREQ(path, c.result);
    }
    // "abc" and its terminator already fill the 4 bytes. Unlike MakeFilePath, a refused call keeps
    // the text; with one byte more, as in the array below, the separator fits.
    char small[4] = "abc";
    EXPECT_FALSE(AppendPathSeparator(small, sizeof small));
    EXPECT_EQ(VeltGetLastError(), winerr::InsufficientBuffer);
    EXPECT_STREQ(small, "abc");
    char room[5] = "abc";
    EXPECT_TRUE(AppendPathSeparator(room, sizeof room));
    EXPECT_STREQ(room, "abc\\");
    EXPECT_FALSE(AppendPathSeparator(nullptr));
}

// ---------------------------------------------------------------------------------------------
// Error mapping.

TEST(FileErrors, MapLastErrorToCode) {
    // The rows use plain system error numbers, so the test does not depend on the names the file
    // layer gives them.
    struct Row {
        uint32_t error;
        tagVELTErrorCode code;
    };
    const Row rows[] = {
        {0, VELT_OK},
        {2, VELT_E_NOT_FOUND},
        {3, VELT_E_NOT_FOUND},
        {55, VELT_E_NOT_FOUND},
        {67, VELT_E_NOT_FOUND},
        {126, VELT_E_NOT_FOUND},
        {1203, VELT_E_NOT_FOUND},
        {1214, VELT_E_NOT_FOUND},
        {5, VELT_E_ACCESS_DENIED},
        {19, VELT_E_ACCESS_DENIED},
        {32, VELT_E_ACCESS_DENIED},
        {65, VELT_E_ACCESS_DENIED},
        {108, VELT_E_ACCESS_DENIED},
        {1224, VELT_E_ACCESS_DENIED},
        {8, VELT_E_OUT_OF_MEMORY},
        {14, VELT_E_OUT_OF_MEMORY},
        {84, VELT_E_OUT_OF_MEMORY},
        {1130, VELT_E_OUT_OF_MEMORY},
        {21, VELT_E_READ_WRITE},
        {23, VELT_E_READ_WRITE},
        {25, VELT_E_READ_WRITE},
        {27, VELT_E_READ_WRITE},
        {30, VELT_E_READ_WRITE},
        {132, VELT_E_READ_WRITE},
        {267, VELT_E_READ_WRITE},
        {1006, VELT_E_READ_WRITE},
        {1117, VELT_E_READ_WRITE},
        {1126, VELT_E_READ_WRITE},
        {1127, VELT_E_READ_WRITE},
        {1128, VELT_E_READ_WRITE},
        {38, VELT_E_END_OF_DATA},
        {183, VELT_E_ALREADY_EXISTS},
        {206, VELT_E_TOO_LONG},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        VeltSetLastError(row.error);
        // The default passed here appears in no row, so an error that fell through the mapping
        // would show. Error 0 gives VELT_OK and not the default.
        EXPECT_EQ(MapLastErrorToCode(VELT_E_BAD_ARGUMENT), row.code);
    }
    // Unlisted errors, neighbours of listed ones among them, give the caller's default.
    for (uint32_t error : {1u, 4u, 6u, 20u, 22u, 31u, 80u, 87u, 112u, 223u, 1131u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(error);
        VeltSetLastError(error);
        // Asking with two defaults shows that the caller's value is passed through.
        EXPECT_EQ(MapLastErrorToCode(VELT_E_NOT_AVAILABLE), VELT_E_NOT_AVAILABLE);
        EXPECT_EQ(MapLastErrorToCode(VELT_E_NOT_FOUND), VELT_E_NOT_FOUND);
    }
}

#ifndef _WIN32
// The POSIX backend's own memory (its path texts, its table of open files) may run out: the step
// then answers 8 (6 for the core), leaves the files as they were and throws nothing, as the Win32
// backend, which takes no memory of its own there, answers the system's error.
TEST(FileErrors, BackendOutOfMemoryAnswersEightAndLeavesNothingBehind) {
    ScratchDir dir;
    const std::string a = dir.file("a.voc");
    const std::string b = dir.file("b.voc");
    const std::string fresh = dir.file("new.voc");
    // Widens byte by byte, which is correct for ASCII and nothing else.
    const std::u16string a16(a.begin(), a.end()); // the scratch folder's path is ASCII
    const std::u16string b16(b.begin(), b.end());
    // Closes a handle that was opened against expectation, so that it does not hold the file in
    // the following rounds.
    auto refused = [](FileHandle handle) {
        if (!IsValidFileHandle(handle)) return true;
        (void)CloseFileHandle(handle); // the step was meant to fail
        return false;
    };
    auto files = [&] { return std::distance(fs::directory_iterator(dir.path()), {}); };
    struct Step {
        const char* what;
        // True means that the call reported failure and the files are as they were. A false result
        // covers both a success and a failure that left traces, and the loop below tells them
        // apart by whether a fault was really injected.
        std::function<bool()> failedCleanly; // the call failed and changed nothing
    };
    const std::vector<Step> steps = {
        {"open", [&] { return refused(OpenFileHandleA(a.c_str(), filemode::Read)); }},
        {"open UTF-16", [&] { return refused(OpenFileHandleW(a16.c_str(), filemode::Read)); }},
        {"create",
         [&] {
             return refused(CreateFileHandleA(fresh.c_str(), filemode::ReadWrite)) &&
                    !fs::exists(fresh);
         }},
        {"delete", [&] { return DeleteFilePath(a.c_str()) == -1 && fs::exists(a); }},
        {"move", [&] { return MoveFilePath(a.c_str(), b.c_str()) == -1 && ReadBytes(a) == "A"; }},
        {"replace",
         [&] { return ReplaceFilePath(a.c_str(), b.c_str()) == -1 && ReadBytes(b) == "B"; }},
        {"replace UTF-16",
         [&] { return ReplaceFilePathW(a16.c_str(), b16.c_str()) == -1 && ReadBytes(b) == "B"; }},
        {"exists", [&] { return !IsExistingFile(a.c_str()); }},
        {"temporary name",
         [&] {
             char name[kMaxPath];
             // Counted inside the step, so the comparison covers this call alone and not files
             // that earlier steps left in the folder.
             const long before = files();
             return !MakeTempFileName(name, dir.path().string().c_str(), "vt") && files() == before;
         }},
    };
    for (const Step& step : steps) {
        int64_t n = 1;
        // Makes the first allocation of the step fail, then the second, and so on, until a round
        // ends without a fault. A step with two allocations fails for n = 1 and 2, runs through
        // for n = 3 and leaves the loop there.
        for (;; ++n) {
            // Each round starts from the same files, whatever the one before did to them: a holds
            // "A", while b and the new file are absent.
            fs::remove(b);
            fs::remove(fresh);
            WriteBytes(a, "A");
            // The prefix test matches both replace steps, which need a target to overwrite. The
            // move needs b to be absent, since an existing target would be refused for another
            // reason.
            if (std::string(step.what).rfind("replace", 0) == 0) WriteBytes(b, "B");
            // Armed after the files have been prepared and disarmed before the results are judged,
            // so that the fault can hit the step and nothing around it.
            faultseam::Arm(faultseam::Seam::BackendMemory, n, false);
            VeltSetLastError(0);
            const bool failed = step.failedCleanly();
            // Read before disarming and before the checks, which might change it. It was set to 0
            // ahead of the step, so a value found here was not left by an earlier call.
            const uint32_t error = VeltGetLastError();
            faultseam::Disarm(faultseam::Seam::BackendMemory);
            // No fault was injected, so the step has fewer than n allocations and must have worked
            // normally. This is the way out of the loop.
            if (faultseam::Failures(faultseam::Seam::BackendMemory) == 0) {
                EXPECT_FALSE(failed) << step.what << ": without a fault the step works";
                break;
            }
            EXPECT_TRUE(failed) << step.what << ", allocation " << n;
            EXPECT_EQ(error, winerr::NotEnoughMemory) << step.what << ", allocation " << n;
            VeltSetLastError(error);
            EXPECT_EQ(MapLastErrorToCode(VELT_E_NOT_AVAILABLE), VELT_E_OUT_OF_MEMORY);
        }
        // If n is still 1, no allocation was ever hit and the step was not tested against running
        // out of memory at all.
        EXPECT_GT(n, 1) << step.what << " takes no memory of its own";
    }
}
#endif

// Maps the error directly after a failed open, without saving it, which is how a caller of the two
// functions would use them. The missing file and the second writer must lead to different codes.
TEST(FileErrors, AsLeftByFailedCalls) {
    ScratchDir dir;
    EXPECT_FALSE(IsValidFileHandle(OpenFileHandleA(dir.file("absent").c_str(), 0x28000)));
    EXPECT_EQ(MapLastErrorToCode(VELT_E_BAD_FILE), VELT_E_NOT_FOUND);
    const std::string path = dir.file("held");
    WriteBytes(path, "x");
    Handle writer(OpenFileHandleA(path.c_str(), filemode::OpenWrite));
    ASSERT_TRUE(writer.ok());
    EXPECT_FALSE(IsValidFileHandle(OpenFileHandleA(path.c_str(), filemode::OpenWrite)));
    EXPECT_EQ(MapLastErrorToCode(VELT_E_NOT_FOUND), VELT_E_ACCESS_DENIED);
}

#ifdef _WIN32
// ---------------------------------------------------------------------------------------------
// OEM names: with the system's file functions in the OEM code page, 8-bit names are converted
// from ANSI before each call and returned names back to ANSI.

class OemFileApis : public testing::Test {
protected:
    // The two code pages must differ for Cyrillic letters, or a name that was not converted would
    // still reach the right file. The switch to OEM comes last, so a skipped test has not changed
    // the mode.
    void SetUp() override {
        if (GetACP() != 1251 || GetOEMCP() != 866) {
            GTEST_SKIP() << "needs ANSI 1251 and OEM 866 (LC_ALL=ru_RU.UTF-8)";
        }
        // Wine keeps names in the Unix locale's character set; without the ru_RU.UTF-8 locale
        // installed it cannot hold Cyrillic names at all.
        const fs::path probe = dir_.path() / u"проба";
        // With an error code the failed creation is returned and not thrown, so it can lead to a
        // skip.
        std::error_code ec;
        if (!fs::create_directory(probe, ec)) {
            GTEST_SKIP() << "the system cannot hold Cyrillic file names here";
        }
        SetFileApisToOEM();
    }
    // The setting holds for the whole process. Without this, later tests would have their 8-bit
    // names read in the OEM code page.
    void TearDown() override { SetFileApisToANSI(); }

    ScratchDir dir_;
};

// "тест" in code page 1251.
constexpr char kTestAnsi[] = "\xF2\xE5\xF1\xF2";

// The file is created and checked under its UTF-16 name, which no code page affects, and reached
// through the layer under its ANSI bytes. In code page 866 those bytes stand for other characters,
// so without conversion the open would look for another file.
TEST_F(OemFileApis, EightBitNamesAreConvertedToOem) {
    const ScratchDir& dir = dir_;
    const fs::path wide = dir.path() / u"тест.voc";
    {
        std::ofstream out(wide, std::ios::binary);
        out << "oem";
    }
    const std::string ansi = dir.path().string() + "\\" + kTestAnsi + ".voc";
    {
        Handle file(OpenFileHandleA(ansi.c_str(), filemode::OpenRead));
        ASSERT_TRUE(file.ok()) << file.error();
        // Three bytes are the length of "oem", which shows that the handle belongs to the file
        // written above.
        EXPECT_EQ(GetFileSizeOfHandle(file.get()), 3u);
    }
    EXPECT_TRUE(IsExistingFile(ansi.c_str()));
    FileStatRecord status;
    EXPECT_EQ(GetFileStatA(ansi.c_str(), &status), 0);
    const std::string moved = dir.path().string() + "\\" + kTestAnsi + "2.voc";
    // Both names need converting. The old one must be found, and the new one must appear under the
    // right Cyrillic name, which is checked through the wide path.
    EXPECT_EQ(MoveFilePath(ansi.c_str(), moved.c_str()), 0);
    EXPECT_TRUE(fs::exists(dir.path() / u"тест2.voc"));
    EXPECT_EQ(DeleteFilePath(moved.c_str()), 0);
    EXPECT_FALSE(fs::exists(dir.path() / u"тест2.voc"));
}

TEST_F(OemFileApis, TemporaryNamesComeBackInAnsi) {
    const ScratchDir& dir = dir_;
    ASSERT_TRUE(fs::create_directory(dir.path() / u"тест"));
    const std::string folder = dir.path().string() + "\\" + kTestAnsi;
    char name[kMaxPath];
    ASSERT_EQ(MakeTempFileName(name, folder.c_str(), "stg"), name) << VeltGetLastError();
    // The system returns the name in OEM bytes. It can start with the ANSI folder text only after
    // being converted back, and the two calls below show that the layer accepts it again as an
    // argument.
    EXPECT_EQ(std::string(name).compare(0, folder.size(), folder), 0) << name;
    EXPECT_TRUE(IsExistingFile(name));
    EXPECT_EQ(DeleteFilePath(name), 0);
}
#endif

} // namespace

TEST(FilePathHelpers, ReplaceFileName) {
    struct Case {
        const char* path;
        // The size the function is told, which may differ from the real 400-element buffers, so
        // that the size check and the path limit can be tried separately.
        uint32_t size;
        const char* name;
        bool replaced;
        const char* result;
        uint32_t error;
    };
    // 3 + 250 + 1 bytes. A name of 5 brings the path to 259, the most allowed; a name of 6 makes
    // 260 and is refused although a size of 400 was given.
    const std::string longFolder = "C:\\" + std::string(250, 'f') + "\\"; // 254 bytes
    const std::string longResult = longFolder + "12345";
    // The folder part "C:\a\" has 5 characters. With a name of 5 and the terminator it fills a
    // size of 11 exactly, and a name of 6 needs 12. A path without a folder is refused as an
    // invalid parameter. In the refused rows the path stays as it was.
    const Case cases[] = {
        {"C:\\Office\\velt.dll", kMaxPath, "configurator.exe", true, "C:\\Office\\configurator.exe",
         0},
        {"C:/Office/velt.dll", kMaxPath, "a.exe", true, "C:/Office/a.exe", 0},
        {"C:\\Office\\", kMaxPath, "a.exe", true, "C:\\Office\\a.exe", 0},
        {"velt.dll", kMaxPath, "a.exe", false, "velt.dll", winerr::InvalidParameter},
        // No room: the caller's size, then the path limit, whatever the buffer.
        {"C:\\a\\b", 11, "123456", false, "C:\\a\\b", winerr::InsufficientBuffer},
        {"C:\\a\\b", 11, "12345", true, "C:\\a\\12345", 0},
        {longFolder.c_str(), 400, "123456", false, longFolder.c_str(), winerr::FilenameExcedRange},
        {longFolder.c_str(), 400, "12345", true, longResult.c_str(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " + " + c.name);
        char path[400];
        std::strcpy(path, c.path);
        // Widening one character at a time is enough because the table's texts are ASCII.
        std::u16string wide(c.path, c.path + std::strlen(c.path));
        char16_t widePath[400];
        std::copy(wide.begin(), wide.end(), widePath);
        // The copied range does not include a terminator, so it is added here.
        widePath[wide.size()] = u'\0';
        const std::string name8 = c.name;
        const std::u16string wideName(name8.begin(), name8.end());

        VeltSetLastError(0);
        EXPECT_EQ(ReplaceFileName(path, c.size, c.name), c.replaced);
        EXPECT_STREQ(path, c.result);
        if (!c.replaced) {
            EXPECT_EQ(VeltGetLastError(), c.error);
        }

        VeltSetLastError(0);
        // The wide version has to agree with the 8-bit one in result, text and error, with sizes
        // counted in characters and not in bytes.
        EXPECT_EQ(ReplaceFileNameW(widePath, c.size, wideName.c_str()), c.replaced);
        const std::string expected = c.result;
        EXPECT_EQ(std::u16string(widePath), std::u16string(expected.begin(), expected.end()));
        if (!c.replaced) {
            EXPECT_EQ(VeltGetLastError(), c.error);
        }
    }
    EXPECT_FALSE(ReplaceFileName(nullptr, kMaxPath, "a"));
    // All four bytes are text, so there is no terminator within the given size. The call has to
    // notice this from the size and refuse, not read on past the array.
    char unterminated[4] = {'a', '\\', 'b', 'c'};
    EXPECT_FALSE(ReplaceFileName(unterminated, sizeof unterminated, "x"));
}
