/*
 * Runs the container reader over real files: images are built in memory, damaged where a test
 * needs it, saved to a scratch directory and opened through the storage interface. ReadAll turns a
 * section into one string, its content or a bracketed failure code, so a single comparison covers
 * both outcomes. LexDirectory finds and patches directory fields inside an image, which lets a
 * test aim its damage at one field. Live references are counted around each test, so whatever a
 * test opens it must also release.
 */
#include "store/container/storage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "store/container/exstorage.h"
#include "store/writers/lexwriter.h"
#include "store/writers/scratch.h"

namespace {

using velt::test::Bytes;
using velt::test::LexDirectory;
using velt::test::LexHeadedSection;
using velt::test::LexWriter;

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// TearDown runs after the test body and compares the reference counts, so a body has to release
// its storages, files and nested containers itself. A forgotten Release fails the test even when
// its other checks hold.
class Container : public ::testing::Test {
protected:
    void SetUp() override { baseline_ = VeltLiveReferences(); }
    void TearDown() override { EXPECT_EQ(VeltLiveReferences(), baseline_); }

    // Writes the image and opens it; the storage (or none) goes to `out`.
    tagVELTErrorCode Open(const Bytes& image, CVELT_IStorage** out) {
        // The counter gives each image its own file (dict1.lex, dict2.lex), so a second Open
        // within a test does not overwrite the file behind an earlier storage.
        const std::string path = dir_.file("dict" + std::to_string(++files_) + ".lex");
        EXPECT_TRUE(velt::test::SaveBytes(path, image));
        return OpenFileStorage(path.c_str(), out, 0x28000);
    }

    // The whole content of a section, or "<code>" when it cannot be opened or read.
    static std::string ReadAll(CVELT_IStorage* storage, const char* name) {
        CVELT_IFile* file = nullptr;
        const tagVELTErrorCode opened = storage->OpenFile(name, &file, 0x28000, nullptr);
        if (opened != VELT_OK) return "<" + std::to_string(opened) + ">";
        std::string content(file->GetSize(), '\0');
        // This text stands until a read delivers the full size. An empty section passes as well:
        // size 0, position 0 and 0 bytes read agree, and the result is an empty string.
        std::string result = "<read>";
        if (file->Seek(0, 0) == 0 &&
            file->Read(content.data(), static_cast<int32_t>(content.size())) ==
                static_cast<int32_t>(content.size()))
            result = content;
        file->Release();
        return result;
    }

    velt::test::ScratchDir dir_;

private:
    int32_t baseline_ = 0;
    int files_ = 0;
};

TEST_F(Container, HandsOutItsSectionsByName) {
    LexWriter writer;
    writer.SetLangId(1049)
        .Add("MORF", LexHeadedSection("MORF", 3, 1049, Text("tables")))
        .Add("VOCW", Text("vocabulary"))
        .Add("ABCDEFGH", Text("eight"))
        .Add("VOCW", Text("second of the name"));
    const Bytes image = writer.Build();
    CVELT_IStorage* storage = nullptr;
    ASSERT_EQ(Open(image, &storage), VELT_OK);

    EXPECT_EQ(ReadAll(storage, "VOCW"), "vocabulary"); // the first of equal names
    EXPECT_EQ(ReadAll(storage, "ABCDEFGH"), "eight");
    // The section holds more than its text: 64 bytes of header, the 6 bytes of "tables" and 1
    // check byte make 71.
    EXPECT_EQ(ReadAll(storage, "MORF").size(), 64u + 6 + 1);
    EXPECT_EQ(ReadAll(storage, "ABCDEFGHI"), "<55>"); // 9 letters never match
    EXPECT_EQ(ReadAll(storage, "ABCDEFG"), "<55>");
    EXPECT_EQ(ReadAll(storage, "morf"), "<55>");
    EXPECT_EQ(ReadAll(storage, ""), "<55>");
    // A pointer that is neither null nor valid proves that the failing call itself stores null; it
    // must not be followed.
    CVELT_IFile* file = reinterpret_cast<CVELT_IFile*>(1);
    EXPECT_EQ(storage->OpenFile(nullptr, &file, 0, nullptr), VELT_E_NOT_FOUND);
    EXPECT_EQ(file, nullptr);

    // LexDirectory wants an image it may change, hence the cast. The image is declared const, so
    // this directory may only be read: SetOffset through it would be undefined behaviour.
    LexDirectory directory(const_cast<Bytes&>(image));
    FileInfoRecord record;
    // The filling gives the zero checks below their meaning: a zero year, month, day or first unit
    // of nameW must have been written by GetFileInfo.
    std::memset(&record, 0x55, sizeof(record));
    ASSERT_EQ(storage->GetFileInfo("ABCDEFGH", &record, nullptr), VELT_OK);
    EXPECT_STREQ(record.name, "ABCDEFGH");
    EXPECT_EQ(record.nameW[0], 0);
    EXPECT_EQ(record.size, 5u);
    EXPECT_EQ(record.offset, directory.Offset(2));
    EXPECT_EQ(record.readOnly, 1u);
    EXPECT_EQ(record.year, 0);
    EXPECT_EQ(record.month, 0);
    EXPECT_EQ(record.day, 0);
    EXPECT_EQ(storage->GetFileInfo("MORF", nullptr, nullptr), VELT_OK);
    EXPECT_EQ(storage->GetFileInfo("FLEX", &record, nullptr), VELT_E_NOT_FOUND);
    EXPECT_EQ(record.size, 0u); // cleared
    EXPECT_EQ(storage->GetFileInfo(nullptr, nullptr, nullptr), VELT_E_NOT_FOUND);
    storage->Release();
}

TEST_F(Container, ChangesNothingAndAnswersOnlyItsOwnId) {
    CVELT_IStorage* storage = nullptr;
    ASSERT_EQ(Open(LexWriter().Add("MORF", Text("x")).Build(), &storage), VELT_OK);
    CVELT_IFile* file = reinterpret_cast<CVELT_IFile*>(1);
    EXPECT_EQ(storage->CreateFile("NEW", &file, 0x8002, nullptr), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(storage->Reserved1(), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(storage->Reserved2(), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(storage->Reserved3(), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(storage->CopyTo("MORF", storage, "COPY", false), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(storage->CopyToW(u"MORF", storage, u"COPY", false), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(storage->DeleteFile("MORF"), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(storage->RenameFile("MORF", "FLEX"), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(ReadAll(storage, "MORF"), "x");

    void* out = nullptr;
    // Success hands out the same object with one more reference, which the next Release gives
    // back. The refused id adds none, so the final Release matches the one from Open.
    EXPECT_EQ(storage->QueryInterface(1, &out), VELT_OK);
    EXPECT_EQ(out, storage);
    storage->Release();
    EXPECT_EQ(storage->QueryInterface(3, &out), VELT_E_NO_INTERFACE);
    storage->Release();
}

TEST_F(Container, OpensWithoutSectionsAndWithAZeroHeader) {
    CVELT_IStorage* storage = nullptr;
    ASSERT_EQ(Open(LexWriter().SetZeroHeader().Build(), &storage), VELT_OK);
    EXPECT_EQ(static_cast<CVELT_Storage*>(storage)->Count(), 0);
    EXPECT_EQ(ReadAll(storage, "MORF"), "<55>");
    EXPECT_EQ(storage->GetFileInfo("MORF", nullptr, nullptr), VELT_E_NOT_FOUND);
    storage->Release();
}

TEST_F(Container, AnyChangedDirectoryByteIsRefused) {
    Bytes image =
        LexWriter().Add("MORF", Text("abc")).Add("FLEX", Text("defg")).Add("PACK", Bytes{}).Build();
    LexDirectory directory(image);
    // The count byte is left out because the position of the check byte depends on it, so changing
    // it is another kind of damage. The range includes the check byte, which must be refused when
    // changed too.
    for (size_t pos = directory.CountPos() + 1; pos <= directory.CheckPos(); ++pos) {
        for (uint8_t mask : {0x01, 0x80}) {
            Bytes damaged = image;
            velt::test::FlipByte(damaged, pos, mask);
            CVELT_IStorage* storage = reinterpret_cast<CVELT_IStorage*>(1);
            EXPECT_EQ(Open(damaged, &storage), VELT_E_BAD_FILE) << "byte " << pos;
            EXPECT_EQ(storage, nullptr);
        }
    }
}

TEST_F(Container, AShortDirectoryIsRefused) {
    const Bytes image = LexWriter().Add("MORF", Text("abc")).Add("FLEX", Text("defg")).Build();
    Bytes copy = image;
    LexDirectory directory(copy);
    // Cut before the count, inside the names, inside the offsets and before the check byte.
    for (size_t length : {size_t{0}, size_t{399}, size_t{400}, directory.NamePos(1) + 3,
                          directory.OffsetPos(2) + 1, directory.CheckPos()}) {
        CVELT_IStorage* storage = nullptr;
        EXPECT_EQ(Open(Bytes(image.begin(), image.begin() + length), &storage), VELT_E_BAD_FILE)
            << "length " << length;
    }
}

TEST_F(Container, OffsetsMustRiseAndStayInsideTheFile) {
    const Bytes image = LexWriter()
                            .Add("MORF", Text("abc"))
                            .Add("FLEX", Text("defg"))
                            .Add("PACK", Text("h"))
                            .Build();
    // Three sections have four offsets, the last being the end. With MORF at S they are S, S+3,
    // S+7 and S+8. Index 1 less 4 gives S-1, before the first start; index 3 less 2 gives S+6,
    // before the last start; index 3 plus 1 gives S+9, past the file. Index 0 plus 3 gives S+3 and
    // an empty MORF, and index 3 less 1 gives S+7 and an empty PACK, with one byte left over: both
    // are legal.
    struct Case {
        const char* what;
        unsigned index;
        int64_t delta;
        tagVELTErrorCode expected;
    };
    const Case cases[] = {
        {"second start before the first", 1, -4, VELT_E_BAD_FILE},
        {"end below the last start", 3, -2, VELT_E_BAD_FILE},
        {"end past the file", 3, 1, VELT_E_BAD_FILE},
        {"huge end", 3, 0x7FFFFFFF, VELT_E_BAD_FILE},
        {"first section empty", 0, 3, VELT_OK},
        {"end inside the file", 3, -1, VELT_OK},
    };
    for (const Case& c : cases) {
        Bytes damaged = image;
        LexDirectory directory(damaged);
        // The sum is made in 64 bits so that negative deltas work. The huge end lies above
        // 0x7FFFFFFF and would look negative in a signed 32-bit comparison. SetOffset also renews
        // the check byte, or the legal cases would be refused.
        directory.SetOffset(c.index, static_cast<uint32_t>(directory.Offset(c.index) + c.delta));
        CVELT_IStorage* storage = nullptr;
        EXPECT_EQ(Open(damaged, &storage), c.expected) << c.what;
        ReleaseAndClear(&storage);
    }

    // Zero-length sections are legal and read as empty.
    Bytes empty = LexWriter().Add("A", Bytes{}).Add("B", Bytes{}).Add("C", Text("c")).Build();
    CVELT_IStorage* storage = nullptr;
    ASSERT_EQ(Open(empty, &storage), VELT_OK);
    EXPECT_EQ(ReadAll(storage, "A"), "");
    EXPECT_EQ(ReadAll(storage, "C"), "c");
    storage->Release();
}

TEST_F(Container, Holds255Sections) {
    LexWriter writer;
    for (int i = 0; i < 255; ++i) {
        const std::string name = "S" + std::to_string(1000 + i);
        // Content differs in length and letter, so a section read at a neighbour's offset is
        // noticed: number 18 is one 's' followed by S1018.
        writer.Add(name, Text(std::string(i % 17, static_cast<char>('a' + i % 26)) + name));
    }
    const Bytes image = writer.Build();
    LexDirectory directory(const_cast<Bytes&>(image));
    ASSERT_EQ(directory.Count(), 255u);
    CVELT_IStorage* storage = nullptr;
    ASSERT_EQ(Open(image, &storage), VELT_OK);
    for (int i = 0; i < 255; i += 1) {
        const std::string name = "S" + std::to_string(1000 + i);
        EXPECT_EQ(ReadAll(storage, name.c_str()),
                  std::string(i % 17, static_cast<char>('a' + i % 26)) + name);
    }
    storage->Release();
}

TEST_F(Container, NestedContainersCountFromTheirSection) {
    LexWriter inner;
    inner.Add("DEEP", Text("bottom"));
    LexWriter nested;
    nested.Add("COMP", Text("composition")).AddContainer("INNER", inner);
    LexWriter outer;
    outer.Add("MORF", Text(std::string(1000, 'm')))
        .AddContainer("ADDINFO", nested)
        .Add("TAIL", Text("tail"));
    Bytes image = outer.Build();

    LexDirectory top(image);
    LexDirectory inside = top.Nested(static_cast<unsigned>(top.Find("ADDINFO")));
    ASSERT_LT(inside.Offset(0), top.Offset(1)); // the nested offsets are relative

    CVELT_IStorage* storage = nullptr;
    ASSERT_EQ(Open(image, &storage), VELT_OK);
    CVELT_IStorage* addInfo = nullptr;
    ASSERT_EQ(storage->OpenStorage("ADDINFO", &addInfo, 0x28000), VELT_OK);
    EXPECT_EQ(ReadAll(addInfo, "COMP"), "composition");
    CVELT_IStorage* deepest = nullptr;
    ASSERT_EQ(addInfo->OpenStorage("INNER", &deepest, 0x28000), VELT_OK);
    EXPECT_EQ(ReadAll(deepest, "DEEP"), "bottom");

    FileInfoRecord record;
    ASSERT_EQ(addInfo->GetFileInfo("COMP", &record, nullptr), VELT_OK);
    EXPECT_EQ(record.offset, inside.Offset(0));

    CVELT_IStorage* none = reinterpret_cast<CVELT_IStorage*>(1);
    // A wrong name and wrong content answer differently: ADDINF does not exist, while MORF is
    // found but its 1000 letters are no directory.
    EXPECT_EQ(storage->OpenStorage("ADDINF", &none, 0x28000), VELT_E_NOT_FOUND);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(storage->OpenStorage("MORF", &none, 0x28000), VELT_E_BAD_FILE);
    EXPECT_EQ(none, nullptr);
    ReleaseAndClear(&deepest);
    ReleaseAndClear(&addInfo);
    ReleaseAndClear(&storage);

    // A nested offset that leaves its section is damage, even when it stays inside the file.
    const uint32_t sectionSize = static_cast<uint32_t>(top.SectionSize(1));
    ASSERT_EQ(inside.Offset(inside.Count()), sectionSize);
    inside.SetOffset(inside.Count(), sectionSize + 1);
    // The extra byte reaches into TAIL, so it is still inside the file. The outer directory is
    // unchanged and the outer open succeeds; the damage shows only when ADDINFO is opened as a
    // storage, and TAIL stays readable.
    ASSERT_EQ(Open(image, &storage), VELT_OK);
    EXPECT_EQ(storage->OpenStorage("ADDINFO", &addInfo, 0x28000), VELT_E_BAD_FILE);
    EXPECT_EQ(ReadAll(storage, "TAIL"), "tail");
    ReleaseAndClear(&storage);
}

TEST_F(Container, SectionsOutliveTheStorage) {
    CVELT_IStorage* storage = nullptr;
    ASSERT_EQ(Open(LexWriter().Add("MORF", Text("morphology")).Build(), &storage), VELT_OK);
    CVELT_IFile* section = nullptr;
    ASSERT_EQ(storage->OpenFile("MORF", &section, 0x28000, nullptr), VELT_OK);
    ReleaseAndClear(&storage);
    char buffer[16] = {};
    ASSERT_EQ(section->Seek(0, 0), 0u);
    // 16 bytes are asked for and the section's 10 arrive; the zeros left in the buffer end the
    // string for the comparison.
    EXPECT_EQ(section->Read(buffer, 16), 10);
    EXPECT_STREQ(buffer, "morphology");
    section->Release();
}

TEST_F(Container, OpenFailures) {
    CVELT_IStorage* storage = reinterpret_cast<CVELT_IStorage*>(1);
    EXPECT_EQ(OpenFileStorage(dir_.file("missing.lex").c_str(), &storage, 0x28000),
              VELT_E_NOT_FOUND);
    EXPECT_EQ(storage, nullptr);
    EXPECT_EQ(OpenFileStorage(nullptr, &storage, 0x28000), VELT_E_NOT_FOUND);
    EXPECT_EQ(Open(Text("too short for a directory"), &storage), VELT_E_BAD_FILE);
    EXPECT_EQ(storage, nullptr);
}

TEST_F(Container, ReadStorageLangIdChecksTheHeader) {
    // LANGIDs match when their low 10 bits do. 2057 (0x809) and 1033 (0x409) share 9, so the file
    // is accepted and its own 2057 is returned; 1058 (0x422) and 1049 (0x419) differ in 0x22 and
    // 0x19. A header that names no language returns the requested one, and a refusal leaves 0.
    struct Case {
        const char* what;
        Bytes image;
        uint16_t requested;
        tagVELTErrorCode expected;
        uint16_t langId;
    };
    Bytes badSignature = LexWriter().SetLangId(1049).Build();
    badSignature[14] = 'X';
    Bytes zeroWithNoise = LexWriter().SetZeroHeader().Build();
    // Byte 95 is the last of the header. All zeros are accepted, so a single stray byte there must
    // be enough to have the file refused.
    zeroWithNoise[95] = 1;
    const Case cases[] = {
        {"zero header", LexWriter().SetZeroHeader().Build(), 1049, VELT_OK, 1049},
        {"other language", LexWriter().SetLangId(1058).Build(), 1049, VELT_E_LANGUAGE, 0},
        {"same primary language", LexWriter().SetLangId(2057).Build(), 1033, VELT_OK, 2057},
        {"nothing requested", LexWriter().SetLangId(1058).Build(), 0, VELT_OK, 1058},
        {"header names none", LexWriter().Build(), 1036, VELT_OK, 1036},
        {"wrong signature", badSignature, 1049, VELT_E_BAD_FILE, 0},
        {"zero header with a stray byte", zeroWithNoise, 1049, VELT_E_BAD_FILE, 0},
        {"short header", Bytes(95, 0), 1049, VELT_E_READ_WRITE, 0},
    };
    for (const Case& c : cases) {
        const std::string path = dir_.file("lang.lex");
        ASSERT_TRUE(velt::test::SaveBytes(path, c.image));
        uint16_t langId = 77;
        EXPECT_EQ(ReadStorageLangId(path.c_str(), c.requested, &langId), c.expected) << c.what;
        EXPECT_EQ(langId, c.langId) << c.what;
    }
    uint16_t langId = 77;
    EXPECT_EQ(ReadStorageLangId(dir_.file("none.lex").c_str(), 1049, &langId), VELT_E_NOT_FOUND);
    EXPECT_EQ(langId, 0);
}

} // namespace
