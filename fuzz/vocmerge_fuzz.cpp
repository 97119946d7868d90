// Fuzz target of damaged user dictionaries as merge sources and as conversion input. The target
// builds one good dictionary itself; the input says how a copy of it is damaged and which job
// reads it. Whatever the damage, the job answers a code or succeeds, and any answer but 0 leaves
// the target, the source and the word list byte for byte as they were, with no temporary file
// left beside them (the target's ".bak" at most a copy of the unchanged target). A broken
// promise ends the run with a trap so that the fuzzer keeps the input.
//
// Input: byte 0 bit 0 chooses the job (0 merge, 1 convert); then records of three bytes, each a
// damage: the byte at offset (b0 | b1 << 8) modulo the file size is XORed with b2 (or set to 0
// when b2 is 0).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engines/teach/manager/uservocman.h"
#include "fuzz/fuzz_check.h"
#include "base/component.h"
#include "store/container/exstorage.h"
#include "store/writers/scratch.h"
#include "testsupport/userdict.h"
#include "store/writers/vocwriter.h"

using namespace velt::test;
namespace fs = std::filesystem;

namespace {

struct World {
    World() {
        if (CreateFolderStorage(nullptr, &files, 0x8002) != VELT_OK) return;
        language = ManagerLanguage::Make(1033, files, files);
        if (!language || CreateVocManager(nullptr, &manager, language) != VELT_OK) return;
        if (CreateUserVocMan(language, &vocMan, manager) != VELT_OK) return;
        // 160 words of classes 1 and 2 in blocks of 4 segments of 5 words.
        VocWriter writer(language->Inner()->packer, "VOCW", 1033);
        writer.wordsPerSegment = 5;
        writer.segmentsPerBlock = 4;
        for (int i = 0; i < 160; ++i) {
            std::string word = "c";
            word += static_cast<char>('a' + i / 26);
            word += static_cast<char>('a' + i % 26);
            if (i % 2) {
                writer.Add(MakeArticle(word, {2, 0}));
            } else {
                writer.AddWord(word);
            }
        }
        good = writer.BuildFile();
        VocWriter small(language->Inner()->packer, "VOCW", 1033);
        small.AddWord("kilo").AddWord("mike");
        target = small.BuildFile();
    }
    std::string Path(const char* name) const { return (dir.path() / name).string(); }

    ScratchDir dir;
    CVELT_IStorage* files = nullptr;
    ManagerLanguage* language = nullptr;
    CVELT_IVocManager* manager = nullptr;
    CVELT_IUserVocMan* vocMan = nullptr;
    Bytes good;
    Bytes target;
};

World& TheWorld() {
    static World* world = new World(); // lives to the end of the process
    return *world;
}

std::set<std::string> Names(const World& world) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(world.dir.path()))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("vocmerge_fuzz", data, size);
    World& world = TheWorld();
    FUZZ_CHECK(world.vocMan && !world.good.empty());
    for (const auto& entry : fs::directory_iterator(world.dir.path()))
        fs::remove(entry.path());

    Bytes damaged = world.good;
    for (size_t i = 1; i + 2 < size; i += 3) {
        const size_t at = (data[i] | (data[i + 1] << 8)) % damaged.size();
        damaged[at] = data[i + 2] ? static_cast<uint8_t>(damaged[at] ^ data[i + 2]) : 0;
    }
    const int32_t live = VeltLiveReferences();
    const bool convert = size > 0 && (data[0] & 1);
    if (!convert) {
        const std::string target = world.Path("t.voc"), source = world.Path("s.voc");
        WriteFileBytes(target, world.target);
        WriteFileBytes(source, damaged);
        const char* sources[] = {source.c_str(), nullptr};
        const tagVELTErrorCode result = world.vocMan->MergeVocs(target.c_str(), sources, 1);
        if (result != VELT_OK) {
            FUZZ_CHECK(ReadFileBytes(target) == world.target);
            FUZZ_CHECK(ReadFileBytes(source) == damaged);
            std::set<std::string> names = Names(world);
            if (names.count("t.bak"))
                FUZZ_CHECK(ReadFileBytes(world.Path("t.bak")) == world.target);
            names.erase("t.bak");
            FUZZ_CHECK(names == (std::set<std::string>{"t.voc", "s.voc"}));
        } else {
            // The source went to its backup; the target holds the merge.
            FUZZ_CHECK(!fs::exists(source));
        }
    } else {
        const std::string dictionary = world.Path("d.voc"), list = world.Path("l.txt");
        WriteFileBytes(dictionary, damaged);
        const Bytes old = {'o', 'l', 'd', '\r', '\n'};
        WriteFileBytes(list, old);
        const tagVELTErrorCode result = world.vocMan->ConvertVoc(dictionary.c_str(), list.c_str());
        if (result != VELT_OK) FUZZ_CHECK(ReadFileBytes(list) == old);
        FUZZ_CHECK(ReadFileBytes(dictionary) == damaged);
        FUZZ_CHECK(Names(world) == (std::set<std::string>{"d.voc", "l.txt"}));
    }
    FUZZ_CHECK(VeltLiveReferences() == live);
    return 0;
}
