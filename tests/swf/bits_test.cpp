// The bit writer packs whole bytes at a time; it must give exactly the bytes of a plain
// bit-by-bit packing for any mix of field widths, values wider than their field included.
// The rounding that replaces std::lround must give its results exactly.

#include "../../swf/src/bits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using swf::detail::BitWriter;
using swf::detail::Bytes;

// Reference packing: one bit at a time, most significant first, zero padded.
Bytes pack_bitwise(const std::vector<std::pair<std::uint32_t, int>> &fields) {
    std::vector<bool> bits;
    for (auto [value, width] : fields)
        for (int i = width - 1; i >= 0; --i)
            bits.push_back(i < 32 && (value >> i & 1u));
    Bytes out((bits.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) out[i / 8] |= static_cast<std::uint8_t>(0x80u >> (i % 8));
    return out;
}

// A small repeatable stream of pseudo-random words.
struct Lcg {
    std::uint32_t seed;
    std::uint32_t operator()() { return seed = seed * 1664525u + 1013904223u; }
};

TEST(BitWriter, MatchesBitByBitPacking) {
    Lcg next{7u};
    for (int round = 0; round < 200; ++round) {
        std::vector<std::pair<std::uint32_t, int>> fields;
        const int count = 1 + static_cast<int>(next() % 40);
        for (int i = 0; i < count; ++i)
            fields.emplace_back(next(), static_cast<int>(next() % 34)); // 0..33 bits
        Bytes packed = {0xAB}; // bytes already there stay in front
        {
            BitWriter w(packed);
            for (auto [value, width] : fields)
                w.ub(value, width);
        }
        Bytes expected = pack_bitwise(fields);
        expected.insert(expected.begin(), 0xAB);
        EXPECT_EQ(packed, expected) << "round " << round;
    }
}

// align() between fields pads to the byte boundary and writing goes on from there,
// also when the padding lands where the writer must grow its buffer.
TEST(BitWriter, AlignmentBetweenFieldsPadsToTheNextByte) {
    Lcg next{3u};
    for (int round = 0; round < 100; ++round) {
        std::vector<std::pair<std::uint32_t, int>> fields; // width -1: align
        // Up to some words, a padded byte, then more words: whatever room the writer keeps,
        // some round pads right at its end.
        for (int i = 0, words = round % 40; i < words; ++i)
            fields.emplace_back(next(), 32);
        fields.emplace_back(next() | 1, 8);
        fields.emplace_back(0, -1);
        fields.emplace_back(0xFFFFFFFFu, 32);
        const int count = static_cast<int>(next() % 600);
        for (int i = 0; i < count; ++i) {
            if (next() % 5 == 0)
                fields.emplace_back(0, -1);
            else
                fields.emplace_back(next(), 1 + static_cast<int>(next() % 32));
        }
        Bytes packed;
        {
            BitWriter w(packed);
            for (auto [value, width] : fields) {
                if (width < 0)
                    w.align();
                else
                    w.ub(value, width);
            }
        }
        // Reference: each aligned stretch packed on its own.
        Bytes expected;
        std::vector<std::pair<std::uint32_t, int>> stretch;
        auto close = [&] {
            Bytes part = pack_bitwise(stretch);
            expected.insert(expected.end(), part.begin(), part.end());
            stretch.clear();
        };
        for (auto field : fields) {
            if (field.second < 0)
                close();
            else
                stretch.push_back(field);
        }
        close();
        EXPECT_EQ(packed, expected) << "round " << round;
    }
}

TEST(BitWriter, SignedFieldsAndAlignment) {
    Bytes out;
    {
        BitWriter w(out);
        w.sb(-1, 3); // 111
        w.sb(-4, 3); // 100
        w.ub(1, 1);  // 1
        w.align();   // 1111 0010 -> one byte, then nothing pending
        w.sb(5, 4);  // 0101, padded on destruction
    }
    EXPECT_EQ(out, (Bytes{0xF2, 0x50}));
}

} // namespace

namespace {

using swf::detail::round_half_away;
using swf::detail::to_twips;

// The inline rounding must agree with std::lround everywhere the writer uses it:
// halves go away from zero, values just beside a half stay on their side.
TEST(Rounding, MatchesLroundOnHalvesNeighboursAndLimits) {
    const double halves[] = {0.5, 1.5, 2.5, 1e6 + 0.5, 536870911.5, 1073741822.5};
    for (double h : halves) {
        for (double v : {h, std::nextafter(h, 0.0), std::nextafter(h, 2 * h)}) {
            EXPECT_EQ(round_half_away(v), std::lround(v)) << v;
            EXPECT_EQ(round_half_away(-v), std::lround(-v)) << -v;
        }
    }
    const double others[] = {0.0, -0.0, 0.49999999999999994, 1e-300,      0.3,        -0.3,
                             0.7, -0.7, 1073741823,          -1073741823, 1073741824, -1073741824};
    for (double v : others)
        EXPECT_EQ(round_half_away(v), std::lround(v)) << v;

    std::uint64_t seed = 11;
    for (int i = 0; i < 100000; ++i) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        // Magnitudes from half a unit up to 2^30, the largest the writer rounds.
        const double unit = std::ldexp(1.0, static_cast<int>(seed >> 59) - 1);
        const double v = (static_cast<double>(seed >> 11 & 0xFFFFFFFF) / 2147483648.0 - 1) * unit;
        EXPECT_EQ(round_half_away(v), std::lround(v)) << v;
    }
}

TEST(Rounding, TwipsOutsideTheRangeAreClampedOrZero) {
    EXPECT_EQ(to_twips(1073741823.4), 1073741823);
    EXPECT_EQ(to_twips(-1073741822.5), -1073741823);
    EXPECT_EQ(to_twips(1e12), 1073741823);
    EXPECT_EQ(to_twips(-1e12), -1073741823);
    EXPECT_EQ(to_twips(std::numeric_limits<double>::infinity()), 1073741823);
    EXPECT_EQ(to_twips(std::nan("")), 0);
}

} // namespace
