// The REFS headword record and the DOCS line and article records: writer-to-reader round trips
// of the exact lengths, every cut and every out-of-range field rejected, the 16-bit length
// refused rather than wrapped; the article priority and the antonym pair.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/headwordrecord.h"
#include "dictionaries/articles/lineparser.h"
#include "dictionaries/articles/tests/testtext.h"
#include "store/writers/memfile.h"

namespace {

using articles_test::Cp1251;
using namespace articles;

// Encodes into a buffer with eight bytes to spare and trims it to the returned length, so the
// sizes tested come from Encode and not from the buffer. A negative length, meaning failure,
// becomes an empty vector.
std::vector<uint8_t> Encode(const CAdditionalInformation& record) {
    std::vector<uint8_t> bytes(static_cast<size_t>(record.GetRecordSize()) + 8);
    const int32_t length = record.Encode(bytes.data(), static_cast<int64_t>(bytes.size()));
    bytes.resize(length < 0 ? 0 : static_cast<size_t>(length));
    return bytes;
}

// Fills a record so that a lost field shows in the round trip. The name takes 5 bytes, which the
// size and offset sums below rely on. The references must differ from each other, because
// AddReference skips a value already present: three of them are 0, the link flag with 40, and 200.
void FillHeadword(CAdditionalInformation* record, int references) {
    record->SetName("slovo");
    record->form = 3;
    record->wordsInPhrase = 2;
    record->positionInPhrase = 1;
    record->capitalisation = 2;
    for (int i = 0; i < 16; ++i)
        record->info[i] = static_cast<uint8_t>(i + 1);
    record->priority = 2.5f;
    record->language = 1049;
    record->firstLetter = 's';
    record->lineIndex = 4;
    for (int i = 0; i < references; ++i)
        record->AddReference(i == 1 ? static_cast<int32_t>(kReferenceLink | 40) : 100 * i);
}

// Writes a 32-bit value low byte first, the order of the count fields the tests damage. The four
// bytes must already exist, as nothing is resized.
void Put32(std::vector<uint8_t>* bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(HeadwordRecord, RoundTripsAtTheExactLength) {
    for (const int references : {0, 1, 3}) {
        SCOPED_TRACE(references);
        CAdditionalInformation record;
        FillHeadword(&record, references);
        const std::vector<uint8_t> bytes = Encode(record);
        // 38 fixed bytes, 5 for the name and 4 for each reference: 43, 47 and 55 bytes for the
        // three runs.
        ASSERT_EQ(bytes.size(), 38u + 5 + 4u * references);
        // The first two bytes hold the length of the whole record, themselves included, low byte
        // first.
        EXPECT_EQ(bytes[0] | bytes[1] << 8, static_cast<int>(bytes.size()));
        CAdditionalInformation read;
        ASSERT_TRUE(read.ReadRecord(bytes.data(), static_cast<int64_t>(bytes.size())));
        EXPECT_TRUE(read.IsIdentical(record));
        EXPECT_TRUE(read.IsEqual(record));
        EXPECT_EQ(read.lineIndex, 4);
        // Encoding again catches what one comparison may miss, since IsEqual leaves out the
        // references and IsIdentical the line index.
        EXPECT_EQ(Encode(read), bytes);
    }
}

TEST(HeadwordRecord, EveryCutAndEveryBadCountIsRejected) {
    CAdditionalInformation record;
    FillHeadword(&record, 2);
    const std::vector<uint8_t> bytes = Encode(record);
    // Starts at 0, so empty input is covered, and stops one byte short of the full record.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        CAdditionalInformation read;
        EXPECT_FALSE(read.ReadRecord(bytes.data(), static_cast<int64_t>(cut))) << cut;
        // -1 is the value of a new record. Finding it after a failed read shows that the form is
        // not stored before the record has been accepted.
        EXPECT_EQ(read.form, -1) << cut; // untouched
    }
    // The reference count lies after 33 fixed bytes and the five bytes of the name.
    const size_t countAt = 33 + 5;
    // The record holds two references. -1 is negative, 1000000 and 3 would run past the end, and 1
    // would leave four bytes over, so a count must fit the length exactly, not merely stay inside
    // it.
    for (const int32_t count : {-1, 1000000, 3, 1}) {
        SCOPED_TRACE(count);
        std::vector<uint8_t> bad = bytes;
        Put32(&bad, countAt, static_cast<uint32_t>(count));
        CAdditionalInformation read;
        EXPECT_FALSE(read.ReadRecord(bad.data(), static_cast<int64_t>(bad.size())));
    }
    // A length field that does not match the content.
    std::vector<uint8_t> bad = bytes;
    // The content is intact, but the stated length is now one more than the bytes supplied.
    bad[0] = static_cast<uint8_t>(bad[0] + 1);
    CAdditionalInformation read;
    EXPECT_FALSE(read.ReadRecord(bad.data(), static_cast<int64_t>(bad.size())));
    // A headword with a NUL inside: it could not be written back as it was read.
    std::vector<uint8_t> nul = bytes;
    // Byte 4 is the name's length and byte 5 its first letter; the check makes sure the zero
    // written next falls inside the name.
    ASSERT_GT(nul[4], 1);
    nul[5] = 0;
    EXPECT_FALSE(read.ReadRecord(nul.data(), static_cast<int64_t>(nul.size())));
}

TEST(HeadwordRecord, ARecordPast65535BytesIsRefusedNotWrapped) {
    CAdditionalInformation record, one;
    record.SetName("w"); // 39 bytes and 4 per reference
    one.AddReference(7);
    // Merging is used because AddReference would keep the value 7 just once, while MergeReferences
    // appends it on each pass. (65535 - 39) / 4 is 16374 with nothing left over, so the record
    // ends at exactly 65535 bytes, the largest length 16 bits can hold.
    for (int i = 0; i < (65535 - 39) / 4; ++i)
        record.MergeReferences(one);
    EXPECT_EQ(record.GetRecordSize(), 65535 - (65535 - 39) % 4);
    velt::test::MemoryFile* file = velt::test::MemoryFile::Make();
    EXPECT_TRUE(record.WriteRecord(file));
    // -5 is not in the list yet, so it is really added and the size becomes 65539. Cut to 16 bits
    // that would be written as 3.
    record.AddReference(-5);
    EXPECT_GT(record.GetRecordSize(), 65535);
    // Taken before the refused write, to prove that not even a part of the record reaches the
    // file.
    const size_t before = file->bytes.size();
    EXPECT_FALSE(record.WriteRecord(file));
    EXPECT_EQ(file->bytes.size(), before);
    // The first record reads back from the file.
    file->position = 0;
    CAdditionalInformation read;
    EXPECT_TRUE(read.ReadRecordFromFile(file));
    EXPECT_EQ(read.GetReferenceCount(), (65535 - 39) / 4);
    // The first read took the whole record, so the position is at the end and there is nothing
    // more to read.
    EXPECT_FALSE(read.ReadRecordFromFile(file)); // the end
    file->Release();
}

TEST(HeadwordRecord, ReferencesMergeAddOnceAndClone) {
    CAdditionalInformation a, b;
    a.AddReference(1);
    a.AddReference(2);
    // A repeat of the first value, which is why the count stays at 2.
    a.AddReference(1);
    EXPECT_EQ(a.GetReferenceCount(), 2);
    b.AddReference(2);
    b.AddReference(3);
    // Merging appends the other list in order and keeps duplicates, so 2 appears twice.
    EXPECT_TRUE(a.MergeReferences(b));
    EXPECT_EQ(std::vector<int32_t>(a.GetReferences(), a.GetReferences() + a.GetReferenceCount()),
              (std::vector<int32_t>{1, 2, 2, 3}));
    EXPECT_TRUE(a.IsEqual(b)); // references left out
    EXPECT_FALSE(a.IsIdentical(b));
    CAdditionalInformation* copy = a.Clone();
    EXPECT_TRUE(copy->IsIdentical(a));
    copy->lineIndex = 9;
    EXPECT_TRUE(copy->IsIdentical(a)); // the line index left out
    EXPECT_FALSE(copy->IsEqual(a));
    delete copy;
    // The two records are equal apart from their references, and equal records answer true both
    // ways. The comparisons therefore mean "not greater" and "not less", which is not the strict
    // order std::sort requires.
    EXPECT_TRUE(a.IsLess(b) && a.IsGreater(b));
}

// Builds the line used for the exact-length test; the caller deletes it. The text is 10 bytes and
// the labels 5 and 2 bytes in the code page.
CDocumentLine* TwoLabelLine() {
    CDocumentLine* line = new CDocumentLine(1049);
    line->lineType = kLineLanguage2;
    std::memcpy(line->text, "0123456789", 11);
    line->AddLabel(Cp1251("разг.").c_str(), 0);
    // Here the second argument is the label's position, unlike CMorphWord's AddLabel, where it is
    // a length.
    line->AddLabel("P3", 1);
    line->mainWordCount = 2;
    // Marks the first and last of the 16 bytes, so a copy that is shifted or too short shows up.
    line->info[0] = 0x11;
    line->info[15] = 0xFF;
    return line;
}

TEST(DocsRecords, ALineRoundTripsAtItsExactLength) {
    CDocumentLine* line = TwoLabelLine();
    uint8_t buffer[256];
    // 10 bytes of text, 8 of fixed fields around it, 4 + 5 and 4 + 2 for the labels, and 18 at the
    // end: 51.
    ASSERT_EQ(line->WriteRecord(buffer, sizeof buffer), 10 + 8 + 9 + 6 + 18);
    // Built with language 0, so the 1049 expected below must come from the record.
    CDocumentLine read(0);
    ASSERT_EQ(read.ReadRecord(buffer, 51), 51);
    EXPECT_STREQ(read.text, "0123456789");
    EXPECT_EQ(read.language, 1049);
    EXPECT_EQ(read.lineType, kLineLanguage2);
    ASSERT_EQ(read.GetLabelCount(), 2);
    EXPECT_EQ(read.GetLabel(0), Cp1251("разг."));
    EXPECT_EQ(read.GetLabelPosition(1), 1);
    EXPECT_EQ(read.mainWordCount, 2);
    EXPECT_EQ(std::memcmp(read.info, line->info, 16), 0);
    // Too small a buffer, at every size.
    for (int32_t size = 0; size < 51; ++size)
        EXPECT_EQ(line->WriteRecord(buffer, size), -1) << size;
    // Reading reports the bytes used, so failure is 0 here, while the writer reports -1.
    for (int64_t cut = 0; cut < 51; ++cut)
        EXPECT_EQ(read.ReadRecord(buffer, cut), 0) << cut;
    CDocumentLine* copy = line->Clone();
    EXPECT_STREQ(copy->GetLabel(1), "P3");
    // The original has 0x11 here: Clone copies the labels but not these bytes, and it marks the
    // copy as matched.
    EXPECT_EQ(copy->info[0], 0);
    EXPECT_EQ(copy->matchMark, kMatchedLine);
    delete copy;
    delete line;
}

TEST(DocsRecords, OutOfRangeFieldsAreRejected) {
    // The smallest accepted line: 6 bytes of header, an empty text, a label count of 0 and the
    // closing 18.
    std::vector<uint8_t> base(6 + 2 + 18, 0);
    base[0] = kDocsLineMarker;
    CDocumentLine line(0);
    EXPECT_EQ(line.ReadRecord(base.data(), static_cast<int64_t>(base.size())), 26);
    std::vector<uint8_t> bad = base;
    bad[0] = 0xAB;
    EXPECT_EQ(line.ReadRecord(bad.data(), static_cast<int64_t>(bad.size())), 0);
    // Text length 8192 (with the bytes there): rejected.
    std::vector<uint8_t> text(6 + 8192 + 20, 0);
    // Bytes 4 and 5 are the text length, low byte first, so 0x00 0x20 is 8192. The buffer is big
    // enough for it, which leaves the limit as the reason for the refusal.
    text[0] = kDocsLineMarker;
    text[4] = 0x00;
    text[5] = 0x20;
    EXPECT_EQ(line.ReadRecord(text.data(), static_cast<int64_t>(text.size())), 0);
    text[4] = 0xFF;
    text[5] = 0x1F; // 8191 accepted
    // One less than the buffer holds: the result follows the length fields, not the bytes
    // available.
    EXPECT_EQ(line.ReadRecord(text.data(), static_cast<int64_t>(text.size())), 6 + 8191 + 20);
    // Label length 256: rejected; 255 accepted.
    std::vector<uint8_t> label(6 + 2 + 4 + 256 + 18, 0);
    label[0] = kDocsLineMarker;
    // With an empty text the label count comes at byte 6, and the four bytes of the first label
    // start at 8. Their last two are its length, so 0x00 0x01 is 256.
    label[6] = 1;
    label[10] = 0x00;
    label[11] = 0x01;
    EXPECT_EQ(line.ReadRecord(label.data(), static_cast<int64_t>(label.size())), 0);
    label[10] = 0xFF;
    label[11] = 0x00;
    EXPECT_EQ(line.ReadRecord(label.data(), static_cast<int64_t>(label.size())),
              6 + 2 + 4 + 255 + 18);
}

TEST(DocsRecords, ArticlesRoundTripThroughAFileAndRejectMoreThan100Lines) {
    CDocumentArticle article(nullptr, nullptr);
    ASSERT_TRUE(article.AddLine(nullptr));
    ASSERT_TRUE(article.AddLine(nullptr));
    std::memcpy(article.GetLine(1)->text, "two", 4);
    article.GetLine(1)->AddLabel("P5", 0);
    // The file starts with three foreign bytes so that the article's offset is not 0, and a wrong
    // offset cannot pass by chance.
    velt::test::MemoryFile* file = velt::test::MemoryFile::Make({1, 2, 3});
    file->position = 3;
    EXPECT_EQ(article.WriteToDocs(file), 3);
    EXPECT_EQ(article.GetDocsOffset(), 3);
    // Drops the three bytes in front, since ReadFromDocs expects the article to start at the first
    // byte.
    const std::vector<uint8_t> bytes(file->bytes.begin() + 3, file->bytes.end());
    CDocumentArticle read(nullptr, nullptr);
    ASSERT_TRUE(read.ReadFromDocs(bytes.data(), static_cast<int64_t>(bytes.size())));
    ASSERT_EQ(read.GetLineCount(), 2);
    EXPECT_STREQ(read.GetLine(1)->text, "two");
    EXPECT_EQ(read.GetPriority(), 5);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        CDocumentArticle damaged(nullptr, nullptr);
        EXPECT_FALSE(damaged.ReadFromDocs(bytes.data(), static_cast<int64_t>(cut))) << cut;
    }
    for (const uint32_t count : {101u, 0xFFFFFFFFu}) {
        std::vector<uint8_t> many = bytes;
        // The line count is the article's first four bytes. 101 is just past the limit, and
        // 0xFFFFFFFF would be -1 if taken as signed.
        Put32(&many, 0, count);
        CDocumentArticle damaged(nullptr, nullptr);
        EXPECT_FALSE(damaged.ReadFromDocs(many.data(), static_cast<int64_t>(many.size())));
    }
    file->Release();
}

TEST(DocsRecords, PriorityIsTheLastLinesPLabel) {
    CDocumentArticle article(nullptr, nullptr);
    // An article without lines has priority 99.
    EXPECT_EQ(article.GetPriority(), 99);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(article.AddLine(nullptr));
    article.GetLine(0)->AddLabel("P5", 0);
    article.GetLine(1)->AddLabel("Px", 0);
    article.GetLine(2)->AddLabel("A1", 0);
    article.GetLine(2)->AddLabel("P2", 0);
    article.GetLine(2)->AddLabel("P7", 0);
    // The last line decides, so P5 on the first line has no say. A1 is passed over, and of P2 and
    // P7 the one added first counts.
    EXPECT_EQ(article.GetPriority(), 2);
    // A set override wins over the labels, 40 against 2.
    article.priorityOverride = 40;
    EXPECT_EQ(article.GetPriority(), 40);
}

TEST(DocsRecords, AnAntonymPairIsAWordLineAndAMarkedWordTextLine) {
    // Builds an article with one line per type and puts the label on the last line; a null label
    // adds none.
    const auto make = [](std::vector<uint8_t> types, const char* label) {
        auto article = std::make_unique<CDocumentArticle>(nullptr, nullptr);
        for (const uint8_t type : types) {
            // EXPECT rather than ASSERT: a failed ASSERT returns without a value, which a lambda
            // returning an article does not allow.
            EXPECT_TRUE(article->AddLine(nullptr));
            article->GetLine(article->GetLineCount() - 1)->lineType = type;
        }
        if (label) article->GetLine(article->GetLineCount() - 1)->AddLabel(label, 0);
        return article;
    };
    const std::string opposite = Cp1251("[противоп.]");
    EXPECT_TRUE(make({kLineLanguage2, kLineWordText}, opposite.c_str())->IsAntonymPair());
    EXPECT_TRUE(make({kLineLanguage1, kLineWordText}, opposite.c_str())->IsAntonymPair());
    // Each refusal changes one thing in an accepted pair: the label, then the type of the first
    // line, then a third line added at the end.
    EXPECT_FALSE(make({kLineLanguage2, kLineWordText}, "other")->IsAntonymPair());
    EXPECT_FALSE(make({kLineText, kLineWordText}, opposite.c_str())->IsAntonymPair());
    EXPECT_FALSE(
        make({kLineLanguage2, kLineWordText, kLineWordText}, opposite.c_str())->IsAntonymPair());
}

} // namespace
