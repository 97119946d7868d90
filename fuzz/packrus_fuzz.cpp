// Fuzz target of the special Russian packing: a PACK section and a block packed over it, one of
// them damaged by the input. The section is loaded by the real factory; when it loads, the
// damaged block is read whole and searched, in an allocation of exactly its length so that the
// sanitizer catches any byte read outside it, and what was read is packed again, which must
// either be refused or read back as the same articles. Load may refuse (57, 58), Next may find
// damage (2), nothing may crash or leak a component.
//
// Input: byte 0: bit 0 damages the section instead of the block, bit 1 keeps the section's check
// byte as damaged (else it is summed again, so the damage reaches the tables); then records of
// three bytes, each a damage: the byte at offset (b0 | b1 << 8) modulo the length is XORed with
// b2 (or set to 0 when b2 is 0).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "base/component.h"
#include "store/packruscompact.h"
#include "store/writers/packwriter.h"
#include "store/writers/ruslex.h"

using namespace velt::test;

namespace {

_VELT_Article Article(const std::string& word, std::initializer_list<int16_t> classes) {
    _VELT_Article a = {};
    std::memcpy(a.word, word.data(), word.size());
    a.wordLength = static_cast<uint8_t>(word.size());
    for (int16_t c : classes)
        a.classes[a.classCount++] = c;
    a.addInfoIndex = -1;
    return a;
}

// Words in byte order with records of several forms, and a hyphen.
std::vector<_VELT_Article> GoodArticles() {
    return {Article(RusText("вода"), {0, 0, 0}),
            Article(RusText("водный"), {300, 0, 0, 1}),
            Article(RusText("водный"), {305, 1, 2, 13, 0x41}),
            Article(RusText("кто-то"), {12, 0, 3, 2, 28, 0x05}),
            Article(RusText("слон"), {507}),
            Article(RusText("сон"), {542, 7, 5, 200}),
            Article(RusText("сонный"), {310, 4, 1}),
            Article(RusText("стена"), {700, 5, 7, 9}),
            Article(RusText("стол"), {999, 3}),
            Article(RusText("столб"), {547, 0, 9, 4})};
}

Bytes PackAll(CVELT_IPack* packer, const std::vector<_VELT_Article>& articles, bool* all) {
    Bytes buffer(4096, 0);
    tagPackCursor cursor;
    *all = packer->Begin(&cursor, buffer.data(), 4096) == VELT_OK;
    for (const _VELT_Article& a : articles) {
        _VELT_Article copy = a;
        const tagVELTErrorCode result = packer->Put(&cursor, &copy);
        FUZZ_CHECK(result == VELT_OK || result == VELT_E_NOT_AVAILABLE);
        *all = *all && result == VELT_OK;
    }
    return Bytes(buffer.data(), cursor.position);
}

std::vector<_VELT_Article> ReadAll(CVELT_IUnPack* unpacker, const Bytes& block,
                                   tagVELTErrorCode* last) {
    // Exactly the block's bytes on the heap.
    std::vector<uint8_t> exact(block.begin(), block.end());
    std::vector<_VELT_Article> out;
    tagPackCursor cursor;
    const uint8_t* data = exact.empty() ? reinterpret_cast<const uint8_t*>("") : exact.data();
    *last = unpacker->Begin(&cursor, data, static_cast<uint16_t>(exact.size()));
    while (*last == VELT_OK) {
        _VELT_Article a = {};
        *last = unpacker->Next(&cursor, &a);
        if (*last != VELT_OK) break;
        FUZZ_CHECK(a.wordLength > 0 && a.wordLength < 64 && std::strlen(a.word) == a.wordLength);
        FUZZ_CHECK(a.classCount >= 1 && a.classCount <= 16);
        out.push_back(a);
    }
    return out;
}

bool SameClasses(const _VELT_Article& a, const _VELT_Article& b) {
    int16_t x[16] = {}, y[16] = {};
    std::memcpy(x, a.classes, sizeof(int16_t) * static_cast<size_t>(a.classCount));
    std::memcpy(y, b.classes, sizeof(int16_t) * static_cast<size_t>(b.classCount));
    return std::memcmp(x, y, sizeof x) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("packrus_fuzz", data, size);
    const int32_t live = VeltLiveReferences();
    const uint8_t choice = size > 0 ? data[0] : 0;
    const bool damageSection = choice & 1;

    Bytes section = PackWriter::Typical().Build();
    Bytes block;
    {
        CVELT_IPack* packer = nullptr;
        FUZZ_CHECK(MakeRusSpecPacking(section, &packer, nullptr) == VELT_OK);
        bool all = false;
        block = PackAll(packer, GoodArticles(), &all);
        FUZZ_CHECK(all);
        packer->Release();
    }
    Bytes& damaged = damageSection ? section : block;
    for (size_t i = 1; i + 2 < size; i += 3) {
        const size_t at = (data[i] | (data[i + 1] << 8)) % damaged.size();
        damaged[at] = data[i + 2] ? static_cast<uint8_t>(damaged[at] ^ data[i + 2]) : 0;
    }
    if (damageSection && !(choice & 2))
        section.back() = ByteSum(section.data(), section.size() - 1);

    CVELT_IPack* packer = nullptr;
    CVELT_IUnPack* unpacker = nullptr;
    const tagVELTErrorCode loaded = MakeRusSpecPacking(section, &packer, &unpacker);
    FUZZ_CHECK(loaded == VELT_OK || loaded == VELT_E_SECTION_CHECK ||
               loaded == VELT_E_DAMAGED_SECTION);
    if (loaded == VELT_OK) {
        tagVELTErrorCode last;
        const std::vector<_VELT_Article> read = ReadAll(unpacker, block, &last);
        FUZZ_CHECK(last == VELT_E_END_OF_DATA || last == VELT_E_NOT_AVAILABLE);
        for (const _VELT_Article& a : GoodArticles()) {
            std::vector<uint8_t> exact(block.begin(), block.end());
            if (exact.empty()) break;
            tagPackCursor cursor;
            FUZZ_CHECK(unpacker->Begin(&cursor, exact.data(),
                                       static_cast<uint16_t>(exact.size())) == VELT_OK);
            const tagVELTErrorCode found = unpacker->Find(&cursor, a.word, nullptr, 0);
            FUZZ_CHECK(found == VELT_OK || found == VELT_E_NO_INFORMATION ||
                       found == VELT_E_NOT_AVAILABLE);
        }
        // What was read, packed again one by one: refused, or read back as it was.
        for (const _VELT_Article& a : read) {
            bool all = false;
            const Bytes again = PackAll(packer, {a}, &all);
            if (!all) continue;
            tagVELTErrorCode end;
            const std::vector<_VELT_Article> back = ReadAll(unpacker, again, &end);
            FUZZ_CHECK(end == VELT_E_END_OF_DATA && back.size() == 1);
            FUZZ_CHECK(std::strcmp(back[0].word, a.word) == 0 && SameClasses(back[0], a));
        }
    }
    ReleaseAndClear(&packer);
    ReleaseAndClear(&unpacker);
    FUZZ_CHECK(VeltLiveReferences() == live);
    return 0;
}
