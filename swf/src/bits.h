#pragma once

// Bit and byte writers: UB/SB/FB fields MSB first, little-endian integers,
// field widths and tag headers.

#include <cstdint>
#include <string_view>
#include <vector>

namespace swf::detail {

using Bytes = std::vector<std::uint8_t>;

// Bits a signed field needs for v (0 needs 0).
int signed_bits(std::int64_t v) noexcept;
// Bits an unsigned field needs for v.
int unsigned_bits(std::uint64_t v) noexcept;

class BitWriter {
  public:
    explicit BitWriter(Bytes &out) : out_(out) {}
    ~BitWriter() { align(); }
    void ub(std::uint32_t value, int bits);
    void sb(std::int32_t value, int bits) { ub(static_cast<std::uint32_t>(value), bits); }
    // Pads the last byte with zero bits.
    void align();

  private:
    Bytes &out_;
    // Pending bits, right-aligned; fewer than 8 between calls.
    std::uint64_t acc_ = 0;
    int used_ = 0;
};

// Called for every field of every shape record, so it lives here to be inlined.
inline void BitWriter::ub(std::uint32_t value, int bits) {
    if (bits <= 0) return;
    // Fields wider than 32 bits carry zeros above the value.
    if (bits > 32) {
        ub(0, bits - 32);
        bits = 32;
    }
    // Whole bytes leave the accumulator at once instead of bit by bit.
    acc_ = (acc_ << bits) | (value & (0xFFFFFFFFu >> (32 - bits)));
    used_ += bits;
    while (used_ >= 8) {
        used_ -= 8;
        out_.push_back(static_cast<std::uint8_t>(acc_ >> used_));
    }
    acc_ &= (std::uint64_t{1} << used_) - 1;
}

void put_u8(Bytes &out, std::uint8_t v);
void put_u16(Bytes &out, std::uint16_t v);
void put_u32(Bytes &out, std::uint32_t v);
void put_f32(Bytes &out, float v);
// Null-terminated.
void put_string(Bytes &out, std::string_view s);

// Tag header and body. Bitmap tags always take the long form.
void put_tag(Bytes &out, int code, const Bytes &body, bool long_form = false);
void put_tag(Bytes &out, int code, const std::uint8_t *body, std::size_t size, bool long_form);

// 16.16 fixed, rounded to nearest, clamped (with a warning) below +-16384.
std::int32_t to_fixed16(double v) noexcept;
// 8.8 fixed as an unsigned 16-bit value, rounded and clamped.
std::uint16_t to_ufixed8(double v) noexcept;
// Nearest twip, clamped (with a warning) into 31 signed bits.
std::int32_t to_twips(double v) noexcept;

} // namespace swf::detail
