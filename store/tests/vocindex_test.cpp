// The user-dictionary word index over files written by the test writer: lookups, inserts and
// removes, the segment and block cuts, untouched blocks written back unchanged, the group limit,
// the placement of words the letter maps rule out, and a randomized run against a reference.
#include "store/vocindex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/charclass/charclass.h"
#include "store/packing.h"
#include "store/vocabulary.h"
#include "store/writers/lexwriter.h"
#include "store/writers/memfile.h"
#include "store/writers/random.h"
#include "store/writers/vocwriter.h"

using namespace velt::test;

namespace {

std::string WordOf(const _VELT_Article& a) {
    return std::string(a.word, strnlen(a.word, sizeof a.word));
}

// A word and its first class number: what the tests tell articles apart by.
using Entry = std::pair<std::string, int16_t>;

class VocIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        live_ = VeltLiveReferences();
        lang_ = VocTestLanguage::Make(1033);
        storage_ = MemoryStorage::Make();
        chars_ = lang_->chars;
    }
    void TearDown() override {
        SWordIndexNode::Free(root_);
        ReleaseAndClear(&voc_);
        ReleaseAndClear(&storage_);
        ReleaseAndClear(&lang_);
        EXPECT_EQ(VeltLiveReferences(), live_);
    }

    VocWriter Writer() {
        VocWriter writer(lang_->packer, "VOCW", 1033);
        writer.alphabet = lang_->Alphabet();
        return writer;
    }

    // Opens the image as the dictionary and starts a fresh index over it; an empty image is a
    // new dictionary without a file.
    void Open(const Bytes& image) {
        SWordIndexNode::Free(root_);
        ReleaseAndClear(&voc_);
        root_ = SWordIndexNode::MakeRoot();
        ASSERT_NE(root_, nullptr);
        if (image.empty()) return;
        storage_->Put("VOCW", image);
        ASSERT_EQ(CreateVoc(nullptr, &voc_, lang_, storage_, "VOCW", 0, 0), VELT_OK);
    }

    // The word operations as a modifier runs them.
    tagVELTErrorCode Place(const _VELT_Article& a, tagWordPath* path) {
        int32_t exact = 0;
        tagVELTErrorCode r = root_->Locate(voc_, &a, path, &exact);
        if (r == VELT_OK) r = root_->LoadPath(lang_->unpacker, path, voc_);
        return r;
    }
    tagVELTErrorCode Add(const _VELT_Article& a, bool checked = true) {
        tagWordPath path;
        tagVELTErrorCode r = Place(a, &path);
        if (r != VELT_OK) return r;
        r = root_->FindArticle(&a, chars_, &path);
        if (r != VELT_E_NO_INFORMATION) return r;
        if (checked) {
            r = root_->CheckGroupRoom(&a, chars_, lang_->unpacker, voc_, 5, &path, 0);
            if (r != VELT_OK) return r;
        }
        return root_->InsertArticle(&a, &path);
    }
    tagVELTErrorCode Remove(const _VELT_Article& a) {
        tagWordPath path;
        tagVELTErrorCode r = Place(a, &path);
        if (r != VELT_OK) return r;
        r = root_->FindArticle(&a, chars_, &path);
        if (r != VELT_E_ENTRY_REFUSED) return r;
        return root_->RemoveArticle(&path);
    }
    bool Has(const _VELT_Article& a) {
        tagWordPath path;
        if (Place(a, &path) != VELT_OK) return false;
        return root_->FindArticle(&a, chars_, &path) == VELT_E_ENTRY_REFUSED;
    }

    // Prepare and WriteBlocks, then the key table and descriptor around the blocks as the file
    // writer lays them out. blocks receives each written block.
    tagVELTErrorCode Save(Bytes* image, std::vector<Bytes>* blocks = nullptr) {
        tagVELTErrorCode r = root_->Prepare(chars_, lang_->unpacker, voc_, 5);
        if (r != VELT_OK) return r;
        MemoryFile* file = MemoryFile::Make(Bytes(512, 0));
        uint32_t position = 512;
        r = root_->WriteBlocks(lang_->packer, lang_->unpacker, voc_, file, &position);
        Bytes out = file->bytes;
        file->Release();
        if (r != VELT_OK) return r;
        EXPECT_EQ(position, out.size());
        out.resize(position);
        out[33] = 2;
        const uint32_t tableAt = position;
        size_t longest = 5;
        uint32_t offset = 512;
        std::vector<uint32_t> offsets;
        uint32_t words = 0;
        for (const tagBlockRecord& record : root_->records) {
            char key[6] = {};
            chars_->CopyTextN(record.word, key, 5);
            out.insert(out.end(), key, key + 5);
            offsets.push_back(offset);
            if (blocks)
                blocks->emplace_back(out.begin() + offset,
                                     out.begin() + offset + record.blockLength);
            offset += record.blockLength;
            longest = std::max<size_t>(longest, record.blockLength);
        }
        offsets.push_back(offset);
        out.insert(out.end(), 5, 0xF2);
        for (uint32_t o : offsets) {
            out.resize(out.size() + 4);
            PutU32(out, out.size() - 4, o);
        }
        out[kVocTagAt] = 'V';
        out[kVocTagAt + 1] = '5';
        PutU32(out, kVocDescriptorAt, words);
        PutU32(out, 490, 512);
        PutU32(out, 494, tableAt);
        PutU16(out, kVocLangIdAt, 1033);
        PutU32(out, kVocRecordAt, tableAt);
        PutU16(out, 504, static_cast<uint16_t>(root_->records.size() + 1));
        out[507] = 5;
        PutU16(out, 508, static_cast<uint16_t>(longest));
        ResumVocKeyTable(out);
        EXPECT_EQ(root_->FreeChildren(), VELT_OK);
        root_->ClearBlockRecords();
        *image = std::move(out);
        return VELT_OK;
    }

    // Every article of the opened file, block by block, through the index itself.
    std::vector<_VELT_Article> Contents() {
        std::vector<_VELT_Article> all;
        SWordIndexNode* root = SWordIndexNode::MakeRoot();
        EXPECT_EQ(root->Build(lang_->unpacker, voc_), VELT_OK);
        for (size_t b = 0; b < root->nodes.size(); ++b) {
            tagWordPath path;
            path.index[1] = static_cast<int16_t>(b);
            path.index[2] = 0;
            EXPECT_EQ(root->LoadPath(lang_->unpacker, &path, voc_), VELT_OK);
            for (size_t q = 0; q < root->nodes[b]->nodes.size(); ++q) {
                path.index[2] = static_cast<int16_t>(q);
                EXPECT_EQ(root->LoadPath(lang_->unpacker, &path, voc_), VELT_OK);
                for (const _VELT_Article& a : root->nodes[b]->nodes[q]->articles)
                    all.push_back(a);
            }
        }
        SWordIndexNode::Free(root);
        return all;
    }

    // The file holds exactly the reference, in ascending order, and each entry is found.
    void ExpectContents(const std::set<Entry>& reference, const char* what) {
        const std::vector<_VELT_Article> all = Contents();
        std::set<Entry> read;
        for (size_t i = 0; i < all.size(); ++i) {
            read.insert({WordOf(all[i]), all[i].classes[0]});
            if (i > 0) {
                EXPECT_LE(chars_->CompareText(all[i - 1].word, all[i].word), 0)
                    << what << ": order at " << WordOf(all[i]);
            }
        }
        EXPECT_EQ(all.size(), reference.size()) << what;
        EXPECT_EQ(read, reference) << what;
        for (const Entry& e : reference)
            EXPECT_TRUE(Has(MakeArticle(e.first, {e.second}))) << what << ": " << e.first;
    }

    // Segment sizes in distinct words of each block.
    std::vector<std::vector<size_t>> Shape() {
        std::vector<std::vector<size_t>> shape;
        for (SWordIndexNode* block : root_->nodes) {
            shape.emplace_back();
            for (SWordIndexNode* segment : block->nodes) {
                std::set<std::string> words;
                for (const _VELT_Article& a : segment->articles)
                    words.insert(WordOf(a));
                shape.back().push_back(words.size());
            }
        }
        return shape;
    }

    size_t live_ = 0;
    VocTestLanguage* lang_ = nullptr;
    MemoryStorage* storage_ = nullptr;
    CVELT_IChar* chars_ = nullptr;
    CVELT_Voc* voc_ = nullptr;
    SWordIndexNode* root_ = nullptr;
};

// Distinct words of n letters from a counter, ascending in plain byte order (the neutral and
// Western classes compare lower-case ASCII letters that way).
std::string Counted(const std::string& stem, size_t i, size_t digits = 3) {
    std::string tail;
    for (size_t d = 0; d < digits; ++d) {
        tail.insert(tail.begin(), static_cast<char>('a' + i % 26));
        i /= 26;
    }
    return stem + tail;
}

// "aaaaa", a counter and a tail of 50 letters that differs from the neighbours' at once, so the
// packing can share little more than the first eight letters.
std::string LongWord(size_t i) {
    std::string word = Counted("aaaaa", i);
    for (size_t k = 0; k < 50; ++k)
        word += static_cast<char>('a' + (i * 7 + k * 13 + (i / 26) * 5) % 26);
    return word;
}

TEST_F(VocIndexTest, InsertFindRemoveOverWrittenFile) {
    VocWriter writer = Writer();
    std::set<Entry> reference;
    for (size_t i = 0; i < 120; i += 2) {
        writer.AddWord(Counted("b", i), {1});
        reference.insert({Counted("b", i), 1});
    }
    writer.wordsPerSegment = 6;
    writer.segmentsPerBlock = 3;
    Open(writer.BuildFile());
    ASSERT_GT(voc_->GetKeyCount(), 2);

    // Present and absent words, before and after every key, and a second article of a word.
    EXPECT_TRUE(Has(MakeArticle(Counted("b", 10), {1})));
    EXPECT_FALSE(Has(MakeArticle(Counted("b", 11), {1})));
    EXPECT_FALSE(Has(MakeArticle(Counted("b", 10), {2})));
    const std::vector<Entry> added = {
        {"a", 1}, {Counted("b", 11), 1}, {Counted("b", 10), 2}, {Counted("b", 119), 3}, {"zz", 1}};
    for (const Entry& e : added) {
        EXPECT_EQ(Add(MakeArticle(e.first, {e.second})), VELT_OK) << e.first;
        reference.insert(e);
    }
    EXPECT_EQ(Add(MakeArticle("a", {1})), VELT_E_ENTRY_REFUSED);
    for (const Entry& e : added)
        EXPECT_TRUE(Has(MakeArticle(e.first, {e.second}))) << e.first;

    for (size_t i : {0u, 20u, 118u}) {
        EXPECT_EQ(Remove(MakeArticle(Counted("b", i), {1})), VELT_OK);
        reference.erase({Counted("b", i), 1});
        EXPECT_FALSE(Has(MakeArticle(Counted("b", i), {1})));
    }
    EXPECT_EQ(Remove(MakeArticle(Counted("b", 0), {1})), VELT_E_NO_INFORMATION);
    // A position past the last article.
    tagWordPath path;
    ASSERT_EQ(Place(MakeArticle("a", {1}), &path), VELT_OK);
    path.index[3] = 999;
    EXPECT_EQ(root_->RemoveArticle(&path), VELT_E_NO_INFORMATION);

    Bytes image;
    ASSERT_EQ(Save(&image), VELT_OK);
    Open(image);
    ExpectContents(reference, "after save");
}

TEST_F(VocIndexTest, WrongPathsAreRefused) {
    Open({});
    const _VELT_Article a = MakeArticle("word");
    tagWordPath path;
    path.index[1] = 0;
    path.index[2] = 0;
    // Nothing loaded yet.
    EXPECT_EQ(root_->FindArticle(&a, chars_, &path), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(root_->InsertArticle(&a, &path), VELT_E_NOT_AVAILABLE);
    ASSERT_EQ(root_->LoadPath(lang_->unpacker, &path, voc_), VELT_OK);
    path.index[2] = 1;
    EXPECT_EQ(root_->FindArticle(&a, chars_, &path), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(root_->LoadPath(lang_->unpacker, &path, voc_), VELT_E_BAD_ARGUMENT);
    path.index[1] = 1;
    path.index[2] = 0;
    EXPECT_EQ(root_->LoadPath(lang_->unpacker, &path, voc_), VELT_E_BAD_ARGUMENT);
}

// A new dictionary collects every word in block 0, segment 0; the write cuts it.
TEST_F(VocIndexTest, SegmentCuts) {
    struct Case {
        size_t words;
        bool wide;
        std::vector<size_t> segments;
    };
    const std::vector<Case> cases = {
        {16, false, {16}}, {17, false, {8, 8, 1}}, {17, true, {16, 1}}, {25, false, {8, 8, 8, 1}}};
    for (const Case& c : cases) {
        Open({});
        for (size_t i = 0; i < c.words; ++i) {
            ASSERT_EQ(Add(MakeArticle(Counted("m", i), {1})), VELT_OK);
            // Further articles of one word count once and stay with it.
            if (i % 4 == 0) {
                ASSERT_EQ(Add(MakeArticle(Counted("m", i), {7})), VELT_OK);
            }
        }
        size_t position = 0;
        ASSERT_EQ(root_->PrepareBlock(&position, chars_, lang_->unpacker, voc_, 5, c.wide),
                  VELT_OK);
        const auto shape = Shape();
        ASSERT_EQ(shape.size(), 1u) << c.words;
        EXPECT_EQ(shape[0], c.segments) << c.words << (c.wide ? " wide" : "");
        for (SWordIndexNode* segment : root_->nodes[0]->nodes) {
            for (const _VELT_Article& a : segment->articles) {
                if (a.classes[0] != 7) continue;
                const auto same = [&](const _VELT_Article& b) { return WordOf(a) == WordOf(b); };
                EXPECT_EQ(std::count_if(segment->articles.begin(), segment->articles.end(), same),
                          2);
            }
        }
    }
}

// 33 segments redistribute the block by key prefix: at most 128 words a block, the rest joining
// the last block once fewer than 128 remain, a larger group kept whole.
TEST_F(VocIndexTest, BlockCuts) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, size_t>> groups; // prefix stem, distinct words
        std::vector<size_t> blockWords;
    };
    const std::vector<Case> cases = {
        {"264 distinct prefixes", {{"", 264}}, {128, 136}},
        {"a group of 200 stays whole", {{"ccccc", 200}, {"", 130}}, {200, 130}},
        {"the last few join", {{"ccccc", 200}, {"", 70}}, {270}},
        {"32 segments stay", {{"", 256}}, {256}},
    };
    for (const Case& c : cases) {
        Open({});
        std::set<Entry> reference;
        for (const auto& [stem, count] : c.groups)
            for (size_t i = 0; i < count; ++i) {
                // Without a stem the words differ in their first five bytes.
                const std::string word = stem.empty() ? Counted("d", i, 4) : Counted(stem, i);
                ASSERT_EQ(Add(MakeArticle(word, {1})), VELT_OK) << word;
                reference.insert({word, 1});
            }
        ASSERT_EQ(root_->Prepare(chars_, lang_->unpacker, voc_, 5), VELT_OK);
        const auto shape = Shape();
        std::vector<size_t> blockWords;
        for (const auto& block : shape) {
            size_t total = 0;
            for (size_t w : block) {
                EXPECT_LE(w, 16u) << c.what;
                total += w;
            }
            blockWords.push_back(total);
        }
        EXPECT_EQ(blockWords, c.blockWords) << c.what;
        Bytes image;
        ASSERT_EQ(Save(&image), VELT_OK) << c.what;
        Open(image);
        EXPECT_EQ(voc_->GetKeyCount(), static_cast<int16_t>(c.blockWords.size())) << c.what;
        ExpectContents(reference, c.what);
    }
}

TEST_F(VocIndexTest, UntouchedBlocksAreWrittenBackUnchanged) {
    VocWriter writer = Writer();
    // Segments of 18 words: a block that were rebuilt would come out cut into 8-word segments.
    writer.wordsPerSegment = 18;
    writer.segmentsPerBlock = 2;
    std::set<Entry> reference;
    for (size_t i = 0; i < 400; i += 2) {
        writer.AddWord(Counted("k", i), {static_cast<int16_t>(1 + i)});
        reference.insert({Counted("k", i), static_cast<int16_t>(1 + i)});
    }
    const VocPlan plan = writer.Plan();
    ASSERT_GE(plan.blocks.size(), 4u);
    Open(writer.BuildFile());
    // One word into block 2 and one removed from block 3.
    const size_t into = plan.segmentStarts[2][1];
    const std::string inserted = WordOf(writer.Articles()[into]) + "a";
    ASSERT_EQ(Add(MakeArticle(inserted, {5})), VELT_OK);
    reference.insert({inserted, 5});
    const _VELT_Article gone = writer.Articles()[plan.segmentStarts[3][0]];
    ASSERT_EQ(Remove(gone), VELT_OK);
    reference.erase({WordOf(gone), gone.classes[0]});

    Bytes image;
    std::vector<Bytes> blocks;
    ASSERT_EQ(Save(&image, &blocks), VELT_OK);
    ASSERT_EQ(blocks.size(), plan.blocks.size());
    for (size_t b = 0; b < blocks.size(); ++b) {
        if (b == 2 || b == 3)
            EXPECT_NE(blocks[b], plan.blocks[b]) << b;
        else
            EXPECT_EQ(blocks[b], plan.blocks[b]) << b;
    }
    Open(image);
    ExpectContents(reference, "after save");
}

TEST_F(VocIndexTest, OversizedGroupsAreRefused) {
    struct Case {
        const char* what;
        std::string (*word)(size_t); // words sharing their first five bytes
        size_t accepted;
    };
    const std::vector<Case> cases = {
        {"1905 distinct words", [](size_t i) { return Counted("aaaaa", i); },
         static_cast<size_t>(VELT_INDEX_MAX_GROUP_WORDS)},
        {"long words fill the block first", LongWord, 0},
    };
    for (const Case& c : cases) {
        Open({});
        std::set<Entry> reference;
        size_t i = 0;
        tagVELTErrorCode r = VELT_OK;
        for (; i < 3000; ++i) {
            r = Add(MakeArticle(c.word(i), {1}));
            if (r != VELT_OK) break;
            reference.insert({c.word(i), 1});
        }
        EXPECT_EQ(r, VELT_E_BUFFER_TOO_SMALL) << c.what;
        if (c.accepted) {
            EXPECT_EQ(i, c.accepted) << c.what;
        }
        // Words of other groups still go in, and the dictionary stays writable, also when a
        // hundred long words would otherwise join the full group's block.
        for (size_t k = 0; k < 100; ++k) {
            const std::string other = "z" + LongWord(k * 3).substr(5);
            ASSERT_EQ(Add(MakeArticle(other, {1})), VELT_OK) << c.what;
            reference.insert({other, 1});
        }
        Bytes image;
        ASSERT_EQ(Save(&image), VELT_OK) << c.what;
        Open(image);
        ExpectContents(reference, c.what);
    }
}

// Without the group check the writer meets a block that cannot hold its group and refuses it
// instead of wrapping a length or a segment count.
TEST_F(VocIndexTest, WriterRefusesOversizedBlocks) {
    Open({});
    for (size_t i = 0; i < 700; ++i)
        ASSERT_EQ(Add(MakeArticle(LongWord(i), {1}), false), VELT_OK);
    Bytes image;
    EXPECT_EQ(Save(&image), VELT_E_BUFFER_TOO_SMALL);

    Open({});
    for (size_t i = 0; i < 2100; ++i)
        ASSERT_EQ(Add(MakeArticle(Counted("aaaaa", i), {1}), false), VELT_OK);
    EXPECT_EQ(Save(&image), VELT_E_BUFFER_TOO_SMALL);
}

// A file with letter maps: a word the maps rule out of its block still goes where the order
// wants it, and is found there after the write.
TEST_F(VocIndexTest, WordsRuledOutByMapsKeepTheOrder) {
    VocWriter writer = Writer();
    writer.maps = true;
    writer.wordsPerSegment = 2;
    writer.segmentsPerBlock = 4;
    std::set<Entry> reference;
    for (const char* w : {"baba", "babe", "bada", "bade", "baga", "bage", "bala", "bale"}) {
        writer.AddWord(w, {1});
        reference.insert({w, 1});
    }
    Open(writer.BuildFile());
    ASSERT_EQ(voc_->GetKeyCount(), 1);
    // "bagz": 'z' at position 3 is in no word of the block, and the word sorts into segment 2.
    const _VELT_Article word = MakeArticle("bagz", {1});
    int16_t index = -1;
    int16_t segment = 0;
    int32_t exact = 0;
    ASSERT_EQ(voc_->FindKey(word.word, &index, &segment, &exact), VELT_OK);
    ASSERT_EQ(segment, -1) << "the maps should rule the word out";
    tagWordPath path;
    ASSERT_EQ(root_->Locate(voc_, &word, &path, &exact), VELT_OK);
    EXPECT_EQ(path.index[1], 0);
    EXPECT_EQ(path.index[2], 2);
    ASSERT_EQ(Add(word), VELT_OK);
    reference.insert({"bagz", 1});
    EXPECT_TRUE(Has(word));
    Bytes image;
    ASSERT_EQ(Save(&image), VELT_OK);
    Open(image);
    ExpectContents(reference, "after save");
}

TEST(WordIndexMaps, LetterPositionsFollowTheTextNotTheLengthField) {
    SWordIndexNode* root = SWordIndexNode::MakeRoot();
    ASSERT_NE(root, nullptr);
    SWordIndexNode* segment = nullptr;
    ASSERT_EQ(root->AddEmptyBlock(1, &segment), VELT_OK);
    // The packer stores "cab" whatever the length field says.
    _VELT_Article article = MakeArticle("cab");
    article.wordLength = 1;
    ASSERT_EQ(segment->MarkLetterPositions(&article, "abc", 3), VELT_OK);
    EXPECT_EQ(segment->longest, 3);
    // Rows a = 0, b = 1, c = 2: "c" first and "b" last, counted from either end.
    EXPECT_EQ(segment->startMap[2 * 64 + 0], 1);
    EXPECT_EQ(segment->startMap[1 * 64 + 2], 1);
    EXPECT_EQ(segment->endMap[1 * 64 + 0], 1);
    EXPECT_EQ(segment->endMap[2 * 64 + 2], 1);
    SWordIndexNode::Free(root);
}

TEST_F(VocIndexTest, RandomizedAgainstReference) {
    Random random(0x5EED1151);
    // Few letters, so many words share their first five bytes.
    auto invent = [&] {
        std::string word = random.OneIn(3) ? "stand" : "";
        const size_t letters = 1 + random.Below(7);
        for (size_t i = 0; i < letters; ++i)
            word += "abcde"[random.Below(5)];
        return word;
    };
    VocWriter writer = Writer();
    std::set<Entry> reference;
    std::set<std::string> seed;
    while (seed.size() < 300)
        seed.insert(invent());
    std::vector<std::string> sorted(seed.begin(), seed.end());
    for (const std::string& w : sorted) {
        writer.AddWord(w, {1});
        reference.insert({w, 1});
    }
    Open(writer.BuildFile());
    for (int round = 0; round < 4; ++round) {
        for (int step = 0; step < 1000; ++step) {
            const Entry e{invent(), static_cast<int16_t>(1 + random.Below(3))};
            const _VELT_Article a = MakeArticle(e.first, {e.second});
            if (random.Below(3) == 0 && !reference.empty()) {
                auto it = reference.begin();
                std::advance(it, static_cast<long>(random.Below(reference.size())));
                const _VELT_Article gone = MakeArticle(it->first, {it->second});
                ASSERT_EQ(Remove(gone), VELT_OK) << it->first;
                reference.erase(it);
            } else {
                const bool known = reference.count(e) != 0;
                ASSERT_EQ(Add(a), known ? VELT_E_ENTRY_REFUSED : VELT_OK) << e.first;
                reference.insert(e);
            }
            if (step % 97 == 0) {
                const _VELT_Article probe = MakeArticle(invent(), {1});
                EXPECT_EQ(Has(probe), reference.count({WordOf(probe), 1}) != 0);
            }
        }
        Bytes image;
        ASSERT_EQ(Save(&image), VELT_OK) << round;
        Open(image);
        ExpectContents(reference, "round");
    }
}

} // namespace
