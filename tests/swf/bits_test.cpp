// The bit writer packs whole bytes at a time; it must give exactly the bytes of a plain
// bit-by-bit packing for any mix of field widths, values wider than their field included.

#include "../../swf/src/bits.h"

#include <gtest/gtest.h>

#include <cstdint>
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

TEST(BitWriter, MatchesBitByBitPacking) {
    std::uint32_t seed = 7;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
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
