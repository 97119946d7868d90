// Fuzz target of a damaged user dictionary. The target writes one good dictionary of several
// blocks; the input says how a copy of it is damaged and which writer changes it: the modifier,
// or the cache saved by replay or into a target file. After the changes and a save, the file
// holds the reference set: the articles that were there and readable, plus those added, minus
// those removed, as the writer answered them. It may hold more: a block copied as it is gets its
// key anew from its first word, which mends a damaged key and so can make readable again what the
// damage had hidden (the fuzzer has seen a damaged first word come out readable, and a removed
// word readable again out of a block the damage had hidden). A failed save leaves the file as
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
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "morph/component.h"
#include "morph/langobject.h"
#include "store/exstorage.h"
#include "store/vocabulary.h"
#include "store/voccache.h"
#include "store/vocindex.h"
#include "store/vocmanager.h"
#include "testsupport/memfile.h"
#include "testsupport/scratch.h"
#include "testsupport/userdict.h"
#include "testsupport/vocwriter.h"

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

// The articles of a file that the word index can read, segment by segment: what a writer that
// keeps unreadable parts as they are must give back. "open" tells whether the file opens at all.
Texts Readable(World& world, const char* name, bool* open) {
    Texts texts;
    CVELT_Voc* voc = nullptr;
    const tagVELTErrorCode opened =
        CreateVoc(nullptr, &voc, world.language->Inner(), world.folder, name, 0, 0);
    *open = opened == VELT_OK && voc;
    if (!*open) {
        ReleaseAndClear(&voc);
        return texts;
    }
    CVELT_IUnPack* unpacker = world.language->Inner()->unpacker;
    SWordIndexNode* root = SWordIndexNode::MakeRoot();
    if (root && root->Build(unpacker, voc) == VELT_OK) {
        for (size_t b = 0; b < root->nodes.size(); ++b) {
            tagWordPath path;
            path.index[1] = static_cast<int16_t>(b);
            path.index[2] = 0;
            if (root->LoadPath(unpacker, &path, voc) != VELT_OK) continue;
            for (size_t q = 0; q < root->nodes[b]->nodes.size(); ++q) {
                path.index[2] = static_cast<int16_t>(q);
                if (root->LoadPath(unpacker, &path, voc) != VELT_OK) continue;
                for (const _VELT_Article& a : root->nodes[b]->nodes[q]->articles)
                    texts.insert(ArticleText(a));
            }
        }
    }
    SWordIndexNode::Free(root);
    voc->Release();
    return texts;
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
    Texts reference = Readable(world, kName, &open);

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
            // A word the cache took is found at once (the modifier answers no lookups).
            if (auto* cache = dynamic_cast<CVELT_VocCache*>(voc))
                FUZZ_CHECK(cache->HasWord(&article) == VELT_OK);
        } else {
            const auto at = reference.find(text);
            if (at != reference.end()) reference.erase(at);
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
        const Texts after = Readable(world, result, &reopened);
        FUZZ_CHECK(reopened || reference.empty());
        // Nothing of the reference lost.
        FUZZ_CHECK(std::includes(after.begin(), after.end(), reference.begin(), reference.end()));
    } else {
        // A failed save leaves the file as it was.
        FUZZ_CHECK(ReadFileBytes(world.Path()) == damaged);
    }
    if (writer == Writer::CacheTarget) std::filesystem::remove(world.dir.path() / "target.voc");
    FUZZ_CHECK(VeltLiveReferences() == live);
    return 0;
}
