// Fuzz target of a damaged user dictionary. The target writes one good dictionary of several
// blocks; the input says how a copy of it is damaged and which writer changes it: the modifier,
// or the cache saved by replay or into a target file. After the changes and a save, the file
// holds exactly the reference set: the articles that were there and readable, plus those added,
// minus those removed, as the writer answered them. Readable are the segments the word index
// reads, and the blocks whose key alone is wrong (they read whole and in order, their old key
// sorts below their first word with the same byte sum, so the key table's check could not tell
// them apart, and they lie between the blocks around them): a save mends such a key and keeps
// every other damaged block as unreadable as it was. Every word that a lookup
// found before, or that was added, is found after the save. A failed save leaves the file as
// it was, a word the writer took is found at once, and no component is left behind. Any broken
// promise ends the run with a trap so that the fuzzer keeps the input.
//
// Input: byte 0 chooses the writer (bits 0-1) and the changes (bits 2-7 seed them); then records
// of three bytes, each a damage: the byte at offset (b0 | b1 << 8) modulo the file size is XORed
// with b2 (or set to b2 when b2 is 0, so that zeros come too).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "base/component.h"
#include "morph/langobject.h"
#include "store/container/exstorage.h"
#include "store/vocabulary.h"
#include "store/voccache.h"
#include "store/vocindex.h"
#include "store/vocmanager.h"
#include "store/writers/memfile.h"
#include "store/writers/scratch.h"
#include "testsupport/userdict.h"
#include "store/writers/vocwriter.h"

using namespace velt::test;

namespace {

using Texts = std::multiset<std::string>;

constexpr char kName[] = "user.voc";

// The dictionary, the manager and the language of every run; made once.
struct World {
    World() {
        if (CreateFolderStorage(dir.path().string().c_str(), &folder, 0) != VELT_OK) return;
        language = ManagerLanguage::Make(1033, folder, folder);
        if (!language || CreateVocManager(nullptr, &manager, language) != VELT_OK) return;
        // 240 words of classes 1 and 2 in blocks of 4 segments of 5 words: a dozen blocks.
        VocWriter writer(language->Inner()->packer, "VOCW", 1033);
        writer.wordsPerSegment = 5;
        writer.segmentsPerBlock = 4;
        for (int i = 0; i < 240; ++i) {
            const std::string word = Word(i);
            words.push_back(word);
            writer.AddWord(word, {static_cast<int16_t>(1 + i % 2)});
        }
        good = writer.BuildFile();
    }
    // Ascending words: "baa", "bab", ... "bjf".
    static std::string Word(int i) {
        std::string word = "b";
        word += static_cast<char>('a' + i / 26);
        word += static_cast<char>('a' + i % 26);
        return word;
    }
    std::filesystem::path Path() const { return dir.path() / kName; }

    ScratchDir dir;
    CVELT_IStorage* folder = nullptr;
    ManagerLanguage* language = nullptr;
    CVELT_IVocManager* manager = nullptr;
    std::vector<std::string> words;
    Bytes good;
};

World& TheWorld() {
    static World* world = new World(); // lives to the end of the process
    return *world;
}

// One block as the oracle reads it, independently of the word index's own rules.
struct BlockView {
    bool loads = false;    // the word index loads the block's segment list
    bool whole = false;    // every segment reads to its end
    bool ascending = true; // its words ascend
    bool hasFirst = false; // its first article reads
    std::string first;     // its first word
    std::string top;       // the greatest word of the segments that read whole
    std::string key;       // the key the file gives it (key-length bytes, to the first zero)
    uint8_t keySum = 0;    // the byte sum of the key's stored bytes
    std::vector<_VELT_Article> articles; // of the segments the index reads
};

std::string KeyOf(const std::string& word, size_t k) {
    return word.substr(0, std::min(k, word.size()));
}

// Keys compared as the key table compares them (byte order over the key length).
int KeyCompare(const std::string& a, const std::string& b, size_t k) {
    return KeyOf(a, k).compare(KeyOf(b, k));
}

std::string Word(const _VELT_Article& a) {
    return std::string(a.word, strnlen(a.word, sizeof a.word));
}

// What a file holds: the readable articles by their texts; "open" tells whether it opens at all.
// With mending, blocks whose key alone is wrong count as readable (a save mends them).
struct Contents {
    Texts texts;
    std::map<std::string, _VELT_Article> articles;
    Texts findable; // the texts a lookup finds
};

Contents Readable(World& world, const char* name, bool mend, bool* open) {
    Contents contents;
    CVELT_Voc* voc = nullptr;
    const tagVELTErrorCode opened =
        CreateVoc(nullptr, &voc, world.language->Inner(), world.folder, name, 0, 0);
    *open = opened == VELT_OK && voc;
    if (!*open) {
        ReleaseAndClear(&voc);
        return contents;
    }
    CVELT_IUnPack* unpacker = world.language->Inner()->unpacker;
    const size_t k = static_cast<size_t>(voc->keyLength);
    std::vector<BlockView> blocks;
    SWordIndexNode* root = SWordIndexNode::MakeRoot();
    FUZZ_CHECK(root);
    if (root->Build(unpacker, voc) == VELT_OK) {
        for (size_t b = 0; b < root->nodes.size(); ++b) {
            BlockView view;
            const char* key = reinterpret_cast<const char*>(voc->Key(static_cast<int32_t>(b)));
            if (key) {
                view.key.assign(key, strnlen(key, k));
                for (size_t i = 0; i < k; ++i)
                    view.keySum = static_cast<uint8_t>(view.keySum + static_cast<uint8_t>(key[i]));
            }
            const uint8_t* bytes = nullptr;
            uint16_t length = 0;
            if (voc->GetKeyData(static_cast<int16_t>(b), &bytes, &length) == VELT_OK && bytes &&
                length > 0) {
                const int32_t mode = voc->ValueMode();
                UnpackerModeScope scope(unpacker, mode);
                const int32_t segments = bytes[0] - 1;
                view.whole = segments >= 1;
                bool any = false;
                std::string last;
                for (int32_t q = 0; q < segments; ++q) {
                    uint32_t start = 0;
                    uint32_t span = 0;
                    uint16_t values = 0;
                    CSegIter iter(unpacker);
                    iter.SetMode(mode);
                    if (GetSegmentBounds(bytes, length, mode, q, &start, &span, &values) !=
                            VELT_OK ||
                        !iter.Begin(bytes, q, 0, length)) {
                        view.whole = false;
                        continue;
                    }
                    std::string greatest;
                    for (bool first = true;; first = false) {
                        _VELT_Article a = {};
                        const tagVELTErrorCode next = iter.Next(&a);
                        if (next == VELT_E_END_OF_DATA) break;
                        if (next != VELT_OK) {
                            view.whole = false;
                            greatest.clear();
                            break;
                        }
                        const std::string word = Word(a);
                        if (q == 0 && first) {
                            view.hasFirst = true;
                            view.first = word;
                        }
                        if (any && last > word) view.ascending = false;
                        any = true;
                        last = word;
                        greatest = std::max(greatest, word);
                    }
                    view.top = std::max(view.top, greatest);
                }
            }
            tagWordPath path;
            path.index[1] = static_cast<int16_t>(b);
            path.index[2] = 0;
            (void)root->LoadPath(unpacker, &path, voc); // a damaged block stays not loaded
            view.loads = !root->nodes[b]->notLoaded;
            for (size_t q = 0; view.loads && q < root->nodes[b]->nodes.size(); ++q) {
                path.index[2] = static_cast<int16_t>(q);
                if (root->LoadPath(unpacker, &path, voc) != VELT_OK) continue;
                for (const _VELT_Article& a : root->nodes[b]->nodes[q]->articles)
                    view.articles.push_back(a);
            }
            blocks.push_back(std::move(view));
        }
    }
    SWordIndexNode::Free(root);

    // A block whose key alone is wrong, judged by the file around it.
    auto keyAloneWrong = [&](size_t b) {
        const BlockView& v = blocks[b];
        if (v.loads || !v.whole || !v.ascending || !v.hasFirst || v.top.empty()) return false;
        if (KeyCompare(v.key, v.first, k) >= 0 || k != 5) return false;
        // The key table's check (a byte sum) must not tell the two keys apart.
        uint8_t firstSum = 0;
        for (char c : KeyOf(v.first, k))
            firstSum = static_cast<uint8_t>(firstSum + static_cast<uint8_t>(c));
        if (firstSum != v.keySum) return false;
        if (b > 0) {
            const BlockView& p = blocks[b - 1];
            if (KeyCompare(p.key, v.first, k) >= 0) return false;
            if (p.hasFirst && KeyCompare(p.first, v.first, k) >= 0) return false;
            if (!p.top.empty() && KeyCompare(p.top, v.first, k) >= 0) return false;
        }
        if (b + 1 < blocks.size()) {
            const BlockView& n = blocks[b + 1];
            if (KeyCompare(v.top, n.key, k) >= 0) return false;
            if (n.hasFirst && KeyCompare(v.top, n.first, k) >= 0) return false;
        }
        return true;
    };
    for (size_t b = 0; b < blocks.size(); ++b) {
        if (mend && keyAloneWrong(b)) {
            // The whole block, read as the index will read it once its key is mended.
            const uint8_t* bytes = nullptr;
            uint16_t length = 0;
            FUZZ_CHECK(voc->GetKeyData(static_cast<int16_t>(b), &bytes, &length) == VELT_OK);
            UnpackerModeScope scope(unpacker, voc->ValueMode());
            CSegIter iter(unpacker);
            iter.SetMode(voc->ValueMode());
            FUZZ_CHECK(iter.Begin(bytes, 0, 1, length));
            for (;;) {
                _VELT_Article a = {};
                if (iter.Next(&a) != VELT_OK) break;
                blocks[b].articles.push_back(a);
            }
        }
        for (const _VELT_Article& a : blocks[b].articles) {
            const std::string text = ArticleText(a);
            contents.texts.insert(text);
            contents.articles.emplace(text, a);
            if (voc->HasWord(&a) == VELT_OK) contents.findable.insert(text);
        }
    }
    voc->Release();
    return contents;
}

enum class Writer { Modifier, CacheReplay, CacheTarget };

// The writer over the file; none when it cannot be opened.
CVELT_IVoc* OpenWriter(World& world, Writer writer) {
    CVELT_IVoc* voc = nullptr;
    if (writer == Writer::Modifier) {
        const tagVocSpec vocSpec{VELT_VOC_KIND_USER, VELT_CID_DICTIONARY_STORAGE, kName, nullptr};
        if (world.manager->CreateModifier(&vocSpec, &voc) != VELT_OK) ReleaseAndClear(&voc);
    } else {
        const tagVocSpec vocSpec{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, kName, nullptr};
        if (world.manager->OpenVoc(&vocSpec, &voc, VELT_OPEN_CACHED) != VELT_OK)
            ReleaseAndClear(&voc);
    }
    return voc;
}

// A small fixed generator for the changes.
struct Random {
    uint32_t state;
    uint32_t Next() {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    }
    size_t Below(size_t n) { return n ? Next() % n : 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("userdict_fuzz", data, size);
    World& world = TheWorld();
    FUZZ_CHECK(world.manager && !world.good.empty());
    const int32_t live = VeltLiveReferences();

    // The damaged copy.
    Bytes damaged = world.good;
    for (size_t i = 1; i + 2 < size; i += 3) {
        const size_t at = (data[i] | (data[i + 1] << 8)) % damaged.size();
        damaged[at] = data[i + 2] ? static_cast<uint8_t>(damaged[at] ^ data[i + 2]) : 0;
    }
    WriteFileBytes(world.Path(), damaged);
    bool open = false;
    const Contents before = Readable(world, kName, true, &open);
    Texts reference = before.texts;
    // What a lookup must find after the save: what it found before and what was added.
    std::map<std::string, _VELT_Article> mustFind;
    for (const std::string& text : before.findable)
        mustFind.emplace(text, before.articles.at(text));

    const uint8_t choice = size > 0 ? data[0] : 0;
    const Writer writer = static_cast<Writer>((choice & 3) % 3);
    CVELT_IVoc* voc = OpenWriter(world, writer);
    if (!voc) {
        // Refused whole: nothing may have changed.
        FUZZ_CHECK(ReadFileBytes(world.Path()) == damaged);
        FUZZ_CHECK(VeltLiveReferences() == live);
        return 0;
    }

    // Adds of new words and removes of old ones, spread over the blocks.
    Random random{static_cast<uint32_t>(choice >> 2u)};
    for (int n = 0; n < 12; ++n) {
        const bool add = random.Below(2) == 0;
        _VELT_Article article;
        if (add) {
            article = MakeArticle(world.words[random.Below(world.words.size())] + "x", {1});
        } else {
            const size_t i = random.Below(world.words.size());
            article = MakeArticle(world.words[i], {static_cast<int16_t>(1 + i % 2)});
        }
        const std::string text = ArticleText(article);
        // A word a damage doubled may go once or twice: the reference cannot tell, so it is left.
        if (!add && reference.count(text) > 1) continue;
        const tagWordRequest request{1, 0, 1, &article};
        const tagVELTErrorCode answer =
            add ? voc->AddWords(&request, 0) : voc->RemoveWords(&request);
        if (answer != VELT_OK) continue; // refused (2), already there (64), not there (63)
        if (add) {
            // An article that is there already is not added again (and not reported: 0).
            if (!reference.count(text)) reference.insert(text);
            mustFind.emplace(text, article);
            // A word the cache took is found at once (the modifier answers no lookups).
            if (auto* cache = dynamic_cast<CVELT_VocCache*>(voc))
                FUZZ_CHECK(cache->HasWord(&article) == VELT_OK);
        } else {
            const auto at = reference.find(text);
            if (at != reference.end()) reference.erase(at);
            mustFind.erase(text);
        }
    }

    // The save, and the file it leaves.
    tagVELTErrorCode saved = VELT_OK;
    const char* result = kName;
    if (writer == Writer::CacheTarget) {
        MemoryFile* target = MemoryFile::Make();
        saved = voc->Save(target);
        if (saved == VELT_OK) WriteFileBytes(world.dir.path() / "target.voc", target->bytes);
        target->Release();
        result = "target.voc";
    } else {
        saved = voc->Save(nullptr);
    }
    ReleaseAndClear(&voc);
    if (saved == VELT_OK) {
        bool reopened = false;
        // Readable as it stands: a key the save left wrong is no mended key.
        const Contents after = Readable(world, result, false, &reopened);
        FUZZ_CHECK(reopened || reference.empty());
        // Exactly the reference: nothing lost, no damage readable, no removed word back. (A
        // text counts once: an add of an article that the damage had put out of a lookup's reach
        // stores it again where lookups find it.)
        FUZZ_CHECK(std::set<std::string>(after.texts.begin(), after.texts.end()) ==
                   std::set<std::string>(reference.begin(), reference.end()));
        for (const auto& [text, article] : mustFind)
            FUZZ_CHECK(after.findable.count(text) > 0);
    } else {
        // A failed save leaves the file as it was.
        FUZZ_CHECK(ReadFileBytes(world.Path()) == damaged);
    }
    if (writer == Writer::CacheTarget) std::filesystem::remove(world.dir.path() / "target.voc");
    FUZZ_CHECK(VeltLiveReferences() == live);
    return 0;
}
