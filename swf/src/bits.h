#pragma once

// Bit and byte writers: UB/SB/FB fields MSB first, little-endian integers,
// field widths and tag headers.

#include "tag_code.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace swf::detail {

using Bytes = std::vector<std::uint8_t>;

// Bits a signed field needs for v (0 needs 0).
inline int signed_bits(std::int64_t v) noexcept {
    // ~v is the magnitude that decides the width of a negative value.
    return v == 0 ? 0
                  : static_cast<int>(std::bit_width(static_cast<std::uint64_t>(v ^ (v >> 63)))) + 1;
}
// Bits an unsigned field needs for v.
inline int unsigned_bits(std::uint64_t v) noexcept {
    return static_cast<int>(std::bit_width(v));
}

// Packs fields into storage the caller has already made room for (whole bytes for
// the bits to come). Nothing is checked and nothing escapes, so the state stays in
// registers through a loop over many records.
class BitPacker {
  public:
    explicit BitPacker(std::uint8_t *at) noexcept : p_(at) {}
    // 0 to 32 bits of value, most significant first.
    [[gnu::always_inline]] void put(std::uint32_t value, int bits) noexcept {
        put_exact(value & ((std::uint64_t{1} << bits) - 1), bits);
    }
    // As put, for a value already below 2^bits. Forced inline: out of line, the state
    // goes through memory on every field of a shape's records.
    [[gnu::always_inline]] void put_exact(std::uint64_t value, int bits) noexcept {
        acc_ = acc_ << bits | value;
        used_ += bits;
        if (used_ >= 32) {
            used_ -= 32;
            const auto word = static_cast<std::uint32_t>(acc_ >> used_);
            p_[0] = static_cast<std::uint8_t>(word >> 24);
            p_[1] = static_cast<std::uint8_t>(word >> 16);
            p_[2] = static_cast<std::uint8_t>(word >> 8);
            p_[3] = static_cast<std::uint8_t>(word);
            p_ += 4;
        }
    }
    [[gnu::always_inline]] void put_signed(std::int32_t value, int bits) noexcept {
        put(static_cast<std::uint32_t>(value), bits);
    }
    // Where the next whole bytes go.
    std::uint8_t *position() const noexcept { return p_; }
    // Carries on at `at`: where what was written so far has moved to.
    void move_to(std::uint8_t *at) noexcept { p_ = at; }
    // Pads the last byte with zero bits; returns the end of what was written.
    std::uint8_t *finish() noexcept {
        const int n = (used_ + 7) / 8;
        const std::uint64_t padded = acc_ << (8 * n - used_);
        for (int k = 0; k < n; ++k)
            p_[k] = static_cast<std::uint8_t>(padded >> (8 * (n - 1 - k)));
        p_ += n;
        acc_ = 0;
        used_ = 0;
        return p_;
    }

  private:
    std::uint8_t *p_;
    std::uint64_t acc_ = 0; // pending bits right-aligned, stale ones above them
    int used_ = 0;          // fewer than 32 between calls
};

// A BitPacker writing straight into the vector's storage: the vector is kept at least four
// bytes longer than what was written and cut to size when the writer goes away.
class BitWriter {
  public:
    explicit BitWriter(Bytes &out);
    ~BitWriter();
    BitWriter(const BitWriter &) = delete;
    BitWriter &operator=(const BitWriter &) = delete;
    void ub(std::uint32_t value, int bits);
    void sb(std::int32_t value, int bits) { ub(static_cast<std::uint32_t>(value), bits); }
    // Pads the last byte with zero bits.
    void align();

  private:
    void grow();
    void wide(std::uint32_t value, int bits);
    Bytes &out_;
    BitPacker packer_{nullptr};
};

// Called for every field of glyph and text records, so it lives here to be inlined.
inline void BitWriter::ub(std::uint32_t value, int bits) {
    if (bits <= 0) return;
    if (bits > 32) {
        wide(value, bits);
        return;
    }
    packer_.put(value, bits);
    // The next word and the final padding rely on four spare bytes.
    if (out_.data() + out_.size() - packer_.position() < 4) grow();
}

inline void put_u8(Bytes &out, std::uint8_t v) {
    out.push_back(v);
}
// A few bytes in one append, for fields that come in groups (colours, flags).
template <std::size_t N> void put_bytes(Bytes &out, const std::uint8_t (&bytes)[N]) {
    out.insert(out.end(), bytes, bytes + N);
}
inline void put_u16(Bytes &out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put_u32(Bytes &out, std::uint32_t v);
void put_f32(Bytes &out, float v);
// Null-terminated.
void put_string(Bytes &out, std::string_view s);

// Tag header and body. Bitmap tags always take the long form.
void put_tag(Bytes &out, TagCode code, const Bytes &body, bool long_form = false);
void put_tag(Bytes &out, TagCode code, const std::uint8_t *body, std::size_t size, bool long_form);

// 8.8 fixed as an unsigned 16-bit value, rounded and clamped.
std::uint16_t to_ufixed8(double v) noexcept;
// std::lround for |v| <= 2^30 without the library call. With i = trunc(v) and
// f = v - i, 2v - i = i + 2f is exact and truncates to i + trunc(2f): one more
// step away from zero exactly when |f| >= 1/2.
inline std::int32_t round_half_away(double v) noexcept {
    const auto i = static_cast<std::int32_t>(v);
    return static_cast<std::int32_t>((v + v) - static_cast<double>(i));
}

// NaN and out-of-range matrix factors, with their warnings.
std::int32_t to_fixed16_clamped(double v) noexcept;
// Whether to_fixed16 takes v as it is, without a warning.
inline bool fits_fixed16(double v) noexcept {
    constexpr double limit = 16384.0 - 1.0 / 65536.0;
    return v >= -16384.0 && v <= limit; // false for NaN
}
// 16.16 fixed, rounded to nearest, clamped (with a warning) below +-16384.
inline std::int32_t to_fixed16(double v) noexcept {
    if (fits_fixed16(v)) [[likely]]
        return round_half_away(v * 65536.0);
    return to_fixed16_clamped(v);
}

// NaN and out-of-range coordinates, with their warnings.
std::int32_t to_twips_clamped(double v) noexcept;
// Whether to_twips takes v as it is, without a warning.
inline bool fits_twips(double v) noexcept {
    constexpr double limit = 1073741823.0; // 31-bit signed fields
    return std::fabs(v) <= limit;          // false for NaN
}
// Nearest twip, clamped (with a warning) into 31 signed bits.
inline std::int32_t to_twips(double v) noexcept {
    if (fits_twips(v)) [[likely]]
        return round_half_away(v);
    return to_twips_clamped(v);
}

} // namespace swf::detail
