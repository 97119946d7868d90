// Builds "PACK" sections of the special Russian packing for tests: the record tables, the value
// lists and the letter pairs at their offsets, written raw (the tables start at the section's
// first byte; there is no 64-byte header), then the check byte. Damage is asked for by name: a
// wrong check byte, a section cut short (with a right check byte, so only the length is wrong).
//
// Independent of the store's loader: offsets are spelt out here, not taken from it. No test
// framework here, so the Russian dictionary builder and the benchmarks use it too.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "store/writers/lexwriter.h"

class CVELT_IPack;
class CVELT_IUnPack;

namespace velt::test {

class Random;

// Section offsets.
inline constexpr size_t kPackTriplesAt = 0;
inline constexpr size_t kPackCombinationFirstsAt = 192;
inline constexpr size_t kPackTableFirstsAt = 320;
inline constexpr size_t kPackTableSecondsAt = 832;
inline constexpr size_t kPackThirdsAt = 1088;
inline constexpr size_t kPackHighThirdsAt = 1096;
inline constexpr size_t kPackFourthsAt = 1104;
inline constexpr size_t kPackPairsAt = 1113;
inline constexpr size_t kPackTablesSize = 1303; // up to the end of the pair table
inline constexpr size_t kPackPairCount = 95;

class PackWriter : public LexSectionWriter {
public:
    // Short code i (0-63): first, second, third and fourth class number.
    PackWriter& SetShort(int i, int16_t first, uint8_t second, uint8_t third, uint8_t fourth);
    // Table code j (0-255): first and second class number.
    PackWriter& SetTable(int j, int16_t first, uint8_t second);
    PackWriter& SetThirds(const std::array<uint8_t, 8>& values);
    PackWriter& SetHighThirds(const std::array<uint8_t, 8>& values);
    PackWriter& SetFourths(const std::array<uint8_t, 8>& values);
    // The next letter pair (code 0xA1 + its index); at most 95.
    PackWriter& AddPair(uint8_t first, uint8_t second);
    PackWriter& SetPair(int i, uint8_t first, uint8_t second);
    size_t PairCount() const { return pairs_.size(); }

    // Damage: the check byte flipped; the section cut to this many bytes in all (its last byte
    // then the check byte of the bytes before it); 0 leaves the full length.
    bool breakCheckByte = false;
    size_t cutTo = 0;
    // Bytes after the tables, before the check byte (a longer section is read the same).
    size_t padding = 0;

    Bytes Build() const override;

    // Tables as a dictionary might hold them: frequent noun, adjective and verb combinations,
    // table codes over every first-number range, value lists and the frequent letter pairs of
    // Russian, with a few last-letter pairs for the record bytes 0x00-0x7F.
    static PackWriter Typical();
    // Invented tables of every kind: short and table codes with random numbers in every range,
    // random value lists, and pairs of random letters, some standing for record bytes.
    static PackWriter Invented(Random& random);

private:
    std::array<int16_t, 64> combinationFirsts_{};
    std::array<std::array<uint8_t, 3>, 64> triples_{};
    std::array<int16_t, 256> tableFirsts_{};
    std::array<uint8_t, 256> tableSeconds_{};
    std::array<uint8_t, 8> thirds_{};
    std::array<uint8_t, 8> highThirds_{};
    std::array<uint8_t, 8> fourths_{};
    std::vector<std::pair<uint8_t, uint8_t>> pairs_;
};

// The special packer and unpacker, made by the real factory (CreateFactoryPackRusSpec) over an
// in-memory storage holding the section as "PACK"; either out pointer may be none. The
// factory's first failure, the outs then none.
tagVELTErrorCode MakeRusSpecPacking(const Bytes& section, CVELT_IPack** packer,
                                    CVELT_IUnPack** unpacker);

} // namespace velt::test
