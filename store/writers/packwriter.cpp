/*
 * Fills the tables of the special Russian packing, lays them out as a section's raw bytes, and
 * makes a packer and unpacker over such a section. The setters only store values; Build places
 * them at the offsets from the header, then cuts, sums and, if asked, breaks the check byte, in
 * that order. Typical and Invented go through the same setters, so the same limits hold for their
 * tables. MakeRusSpecPacking takes finished bytes, not the writer, so a damaged section can be
 * handed to it too.
 */
#include "store/writers/packwriter.h"

#include <stdexcept>

#include "base/componentids.h"
#include "base/cyrillic.h"
#include "store/packruscompact.h"
#include "store/writers/random.h"
#include "store/writers/vocwriter.h"

namespace velt::test {

namespace {

// Internal letter codes (code page 866 lower case).
uint8_t Letter(int index) {
    // The 32 letters fall in two runs with a gap between: 0-15 give 0xA0-0xAF and 16-31 give
    // 0xE0-0xEF, so index 17 becomes 0xE0 + 1 = 0xE1.
    return static_cast<uint8_t>(index < 16 ? 0xA0 + index : 0xE0 + (index - 16));
}

} // namespace

PackWriter& PackWriter::SetShort(int i, int16_t first, uint8_t second, uint8_t third,
                                 uint8_t fourth) {
    // A negative index becomes a huge size_t in the cast, so at() throws std::out_of_range for it
    // just as for 64 and above, and nothing is stored.
    combinationFirsts_.at(static_cast<size_t>(i)) = first;
    triples_.at(static_cast<size_t>(i)) = {second, third, fourth};
    return *this;
}

PackWriter& PackWriter::SetTable(int j, int16_t first, uint8_t second) {
    tableFirsts_.at(static_cast<size_t>(j)) = first;
    tableSeconds_.at(static_cast<size_t>(j)) = second;
    return *this;
}

PackWriter& PackWriter::SetThirds(const std::array<uint8_t, 8>& values) {
    thirds_ = values;
    return *this;
}

PackWriter& PackWriter::SetHighThirds(const std::array<uint8_t, 8>& values) {
    highThirds_ = values;
    return *this;
}

PackWriter& PackWriter::SetFourths(const std::array<uint8_t, 8>& values) {
    fourths_ = values;
    return *this;
}

PackWriter& PackWriter::AddPair(uint8_t first, uint8_t second) {
    // Checked before the insertion, since Build would write a 96th pair past offset 1302, the last
    // byte of the pair table.
    if (pairs_.size() >= kPackPairCount) throw std::length_error("more than 95 letter pairs");
    pairs_.emplace_back(first, second);
    return *this;
}

PackWriter& PackWriter::SetPair(int i, uint8_t first, uint8_t second) {
    if (i < 0 || static_cast<size_t>(i) >= kPackPairCount) throw std::out_of_range("pair index");
    // Setting a pair past the end fills the gap with {0, 0} pairs, which PairCount counts: on an
    // empty writer SetPair(4, ...) leaves five pairs, and the next AddPair goes to index 5.
    if (pairs_.size() <= static_cast<size_t>(i)) pairs_.resize(static_cast<size_t>(i) + 1);
    pairs_[static_cast<size_t>(i)] = {first, second};
    return *this;
}

Bytes PackWriter::Build() const {
    // Starting from zeros means that codes never set, pairs not given and byte 1112, between the
    // fourths and the pairs, are written as 0.
    Bytes out(kPackTablesSize + padding, 0);
    for (size_t i = 0; i < 64; ++i) {
        for (size_t k = 0; k < 3; ++k)
            out[kPackTriplesAt + 3 * i + k] = triples_[i][k];
        PutU16(out, kPackCombinationFirstsAt + 2 * i, static_cast<uint16_t>(combinationFirsts_[i]));
    }
    for (size_t j = 0; j < 256; ++j) {
        PutU16(out, kPackTableFirstsAt + 2 * j, static_cast<uint16_t>(tableFirsts_[j]));
        out[kPackTableSecondsAt + j] = tableSeconds_[j];
    }
    for (size_t k = 0; k < 8; ++k) {
        out[kPackThirdsAt + k] = thirds_[k];
        out[kPackHighThirdsAt + k] = highThirds_[k];
        out[kPackFourthsAt + k] = fourths_[k];
    }
    for (size_t i = 0; i < pairs_.size(); ++i) {
        out[kPackPairsAt + 2 * i] = pairs_[i].first;
        out[kPackPairsAt + 2 * i + 1] = pairs_[i].second;
    }
    // The cut comes before the sum, so the check byte matches what is left. One byte is kept free
    // for it: cutTo 1000 keeps 999 bytes and adds the check byte. A value larger than tables plus
    // padding cuts nothing.
    if (cutTo > 0 && cutTo <= out.size()) out.resize(cutTo - 1);
    out.push_back(ByteSum(out));
    if (breakCheckByte) out.back() ^= 0x01;
    return out;
}

PackWriter PackWriter::Typical() {
    PackWriter w;
    // The first numbers climb in three stretches: 0-217 in steps of 7 for codes 0-31, 300-375 in
    // steps of 5 for 32-47, and 600-900 in steps of 20 for 48-63.
    for (int i = 0; i < 64; ++i) {
        int16_t first;
        if (i < 32)
            first = static_cast<int16_t>((i * 7) % 300);
        else if (i < 48)
            first = static_cast<int16_t>(300 + (i - 32) * 5);
        else
            first = static_cast<int16_t>(600 + (i - 48) * 20);
        w.SetShort(i, first, static_cast<uint8_t>(i % 3), static_cast<uint8_t>(i % 5),
                   static_cast<uint8_t>(i % 4));
    }
    for (int j = 0; j < 256; ++j) {
        int16_t first;
        if (j < 100)
            first = static_cast<int16_t>(j * 2);
        else if (j < 180)
            first = static_cast<int16_t>(200 + (j - 100) * 3);
        else
            first = static_cast<int16_t>(500 + (j - 180) * 6);
        w.SetTable(j, first, static_cast<uint8_t>(j % 7));
    }
    w.SetThirds({0, 1, 2, 3, 0, 2, 4, 6});
    w.SetHighThirds({0, 1, 2, 3, 4, 5, 6, 7});
    w.SetFourths({0, 1, 2, 9, 0, 1, 3, 5});
    // Frequent letter pairs of Russian text (а=0, б=1, ..., я=31).
    static const char* const kPairs[] = {
        "ст", "но", "то", "на", "ен", "ов", "ни", "ра", "во", "ко", "ро", "ан", "ре", "ер",
        "ос", "ал", "ет", "ли", "ор", "ве", "ла", "пр", "ть", "ел", "ка", "ол", "ом", "ит",
        "по", "ск", "ва", "ле", "ин", "ак", "ес", "ий", "ей", "ая", "ое", "ые", "ог", "ен",
        "де", "ат", "ме", "ны", "ть", "за", "ат", "ки", "ам", "ди", "да", "ми", "ую", "ся",
        "ис", "ри", "ил", "ор", "ем", "ие", "ия", "ых", "ых", "ет", "ую", "ев", "ий", "ой",
    };
    auto internal = [](const char* utf8, int at) {
        // Two-byte UTF-8 Cyrillic: U+0430..U+044F.
        const uint32_t c = (static_cast<uint8_t>(utf8[2 * at]) & 0x1Fu) << 6 |
                           (static_cast<uint8_t>(utf8[2 * at + 1]) & 0x3Fu);
        // For "с", bytes D1 81, c is 0x11 << 6 | 0x01 = 0x441, which lies 17 behind "а" and so
        // becomes 0xE1.
        const int index = static_cast<int>(c - velt::cyr::utf16::kSmallA);
        return Letter(index);
    };
    // List order sets the codes: pair k gets 0xA1 + k, so an insertion or removal moves the codes
    // of the pairs behind it.
    for (const char* pair : kPairs)
        w.AddPair(internal(pair, 0), internal(pair, 1));
    // Last-letter pairs: the word's last letter and a frequent first record byte.
    const uint8_t lastLetters[] = {Letter(0), Letter(31), Letter(28), Letter(9), Letter(14)};
    const uint8_t recordBytes[] = {0x00, 0x01, 0x61, 0x62, 0x68};
    // The 70 pairs above and these 5 x 5 make exactly 95, the last code being 0xA1 + 94 = 0xFF.
    // Should either list grow, the count test drops surplus last-letter pairs instead of letting
    // AddPair throw.
    for (uint8_t letter : lastLetters)
        for (uint8_t record : recordBytes)
            if (w.PairCount() < kPackPairCount) w.AddPair(letter, record);
    return w;
}

PackWriter PackWriter::Invented(Random& random) {
    PackWriter w;
    auto number = [&](void) -> int16_t {
        // First numbers over every range the record forms have, a few past them.
        return static_cast<int16_t>(random.Below(1010));
    };
    for (int i = 0; i < 64; ++i)
        w.SetShort(i, number(), static_cast<uint8_t>(random.Below(random.OneIn(4) ? 256 : 8)),
                   static_cast<uint8_t>(random.Below(16)),
                   static_cast<uint8_t>(random.OneIn(3) ? 0 : random.Below(16)));
    for (int j = 0; j < 256; ++j)
        w.SetTable(j, number(), static_cast<uint8_t>(random.Below(random.OneIn(4) ? 256 : 16)));
    std::array<uint8_t, 8> thirds{}, highThirds{}, fourths{};
    for (size_t k = 0; k < 8; ++k) {
        thirds[k] = static_cast<uint8_t>(random.Below(32));
        highThirds[k] = static_cast<uint8_t>(random.Below(32));
        fourths[k] = static_cast<uint8_t>(random.Below(16));
    }
    w.SetThirds(thirds).SetHighThirds(highThirds).SetFourths(fourths);
    // Below(56) gives 0-55, so there are 40 to 95 pairs and AddPair cannot throw.
    const size_t pairs = 40 + random.Below(kPackPairCount - 40 + 1);
    for (size_t i = 0; i < pairs; ++i) {
        const uint8_t first =
            random.OneIn(20) ? uint8_t{0x97} : Letter(static_cast<int>(random.Below(32)));
        uint8_t second;
        if (random.OneIn(3))
            second = static_cast<uint8_t>(random.Below(0x80)); // a record byte
        else if (random.OneIn(20))
            second = 0x97;
        else
            second = Letter(static_cast<int>(random.Below(32)));
        w.AddPair(first, second);
    }
    return w;
}

tagVELTErrorCode MakeRusSpecPacking(const Bytes& section, CVELT_IPack** packer,
                                    CVELT_IUnPack** unpacker) {
    if (packer) *packer = nullptr;
    if (unpacker) *unpacker = nullptr;
    MemoryStorage* storage = MemoryStorage::Make();
    if (!storage) return VELT_E_OUT_OF_MEMORY;
    storage->Put("PACK", section);
    CVELT_IFactory* factory = nullptr;
    tagVELTErrorCode result = CreateFactoryPackRusSpec(nullptr, &factory, nullptr);
    const OpenDescriptor descriptor{VELT_REQ_PACK, StorageValue(storage), "PACK", 0};
    CVELT_IUnknown* made = nullptr;
    if (result == VELT_OK && unpacker) {
        result = factory->CreateInstance(nullptr, VELT_CID_UNPACKER, &made, &descriptor);
        if (result == VELT_OK) *unpacker = static_cast<CVELT_IUnPack*>(made);
    }
    // The packer comes second, so when it fails an unpacker may already exist, and the clean-up
    // below takes that one back. *packer needs none, as it is set only after the last step that
    // can fail.
    if (result == VELT_OK && packer) {
        result = factory->CreateInstance(nullptr, VELT_CID_PACKER, &made, &descriptor);
        if (result == VELT_OK) *packer = static_cast<CVELT_IPack*>(made);
    }
    if (result != VELT_OK && unpacker) ReleaseAndClear(unpacker);
    if (factory) factory->Release();
    storage->Release();
    return result;
}

} // namespace velt::test
