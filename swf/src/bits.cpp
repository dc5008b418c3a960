/*
 * Writes bit fields, little-endian values, strings and tags to a growing byte vector, and turns
 * doubles into the fixed-point and twip integers of the format. BitWriter lets its packer store
 * without checks by keeping spare room past the packed bytes, so the vector has its true length
 * only once the writer is destroyed.
 */
#include "bits.h"

#include "report.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace swf::detail {

BitWriter::BitWriter(Bytes &out) : out_(out) {
    const std::size_t at = out_.size();
    out_.resize(at + 16);
    packer_.move_to(out_.data() + at);
}

BitWriter::~BitWriter() {
    out_.resize(static_cast<std::size_t>(packer_.finish() - out_.data()));
}

void BitWriter::grow() {
    // Kept as an offset because resize may move the storage; bits still pending stay in the
    // packer.
    const auto at = static_cast<std::size_t>(packer_.position() - out_.data());
    out_.resize(at + 256);
    packer_.move_to(out_.data() + at);
}

void BitWriter::wide(std::uint32_t value, int bits) {
    // Fields wider than 32 bits carry zeros above the value.
    ub(0, bits - 32);
    ub(value, 32);
}

void BitWriter::align() {
    // With 31 bits pending this writes four bytes, all the spare room there may be, hence the
    // check after it.
    packer_.finish();
    if (out_.data() + out_.size() - packer_.position() < 4) grow();
}

void put_u32(Bytes &out, std::uint32_t v) {
    put_u16(out, static_cast<std::uint16_t>(v));
    put_u16(out, static_cast<std::uint16_t>(v >> 16));
}

void put_f32(Bytes &out, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    put_u32(out, bits);
}

void put_string(Bytes &out, std::string_view s) {
    for (char c : s) {
        // A zero inside the string would end it early for a reader, so the rest is dropped.
        if (c == '\0') break;
        out.push_back(static_cast<std::uint8_t>(c));
    }
    out.push_back(0);
}

void put_tag(Bytes &out, TagCode code, const std::uint8_t *body, std::size_t size, bool long_form) {
    // A length of 0x3F announces the long form: 62 bytes fit the short header, 63 need four more
    // length bytes.
    if (size < 0x3F && !long_form) {
        put_u16(out, tag_head(code, size));
    } else {
        put_u16(out, tag_head(code, 0x3F));
        put_u32(out, static_cast<std::uint32_t>(size));
    }
    out.insert(out.end(), body, body + size);
}

void put_tag(Bytes &out, TagCode code, const Bytes &body, bool long_form) {
    put_tag(out, code, body.data(), body.size(), long_form);
}

std::int32_t to_fixed16_clamped(double v) noexcept {
    // Times 65536 this is 2^30 - 1, the largest value of a 31-bit signed field.
    constexpr double limit = 16384.0 - 1.0 / 65536.0;
    if (std::isnan(v)) {
        warn("matrix factor NaN written as 0");
        return 0;
    }
    if (v > limit || v < -16384.0) {
        warn("matrix factor %g clamped", v);
        v = v > 0 ? limit : -16384.0;
    }
    return round_half_away(v * 65536.0);
}

std::uint16_t to_ufixed8(double v) noexcept {
    // Written so that NaN gives 0 too; 1.5 gives 384, and 256 is held at 65535.
    if (!(v > 0)) return 0;
    double r = std::round(v * 256.0);
    return r > 65535.0 ? 65535 : static_cast<std::uint16_t>(r);
}

std::int32_t to_twips_clamped(double v) noexcept {
    constexpr double limit = 1073741823.0;
    if (std::isnan(v)) {
        warn("coordinate NaN written as 0");
        return 0;
    }
    if (v > limit || v < -limit) {
        warn("coordinate %g clamped", v);
        v = v > 0 ? limit : -limit;
    }
    return static_cast<std::int32_t>(std::lround(v));
}

} // namespace swf::detail
