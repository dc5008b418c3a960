#include "bits.h"

#include "report.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace swf::detail {

int unsigned_bits(std::uint64_t v) noexcept {
    return static_cast<int>(std::bit_width(v));
}

int signed_bits(std::int64_t v) noexcept {
    if (v == 0) return 0;
    std::uint64_t magnitude =
        v > 0 ? static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(-(v + 1));
    return unsigned_bits(magnitude) + 1;
}

void BitWriter::align() {
    if (used_ == 0) return;
    out_.push_back(static_cast<std::uint8_t>(acc_ << (8 - used_)));
    acc_ = 0;
    used_ = 0;
}

void put_u8(Bytes &out, std::uint8_t v) {
    out.push_back(v);
}

void put_u16(Bytes &out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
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
        if (c == '\0') break;
        out.push_back(static_cast<std::uint8_t>(c));
    }
    out.push_back(0);
}

void put_tag(Bytes &out, int code, const std::uint8_t *body, std::size_t size, bool long_form) {
    if (size < 0x3F && !long_form) {
        put_u16(out, static_cast<std::uint16_t>(code << 6 | static_cast<int>(size)));
    } else {
        put_u16(out, static_cast<std::uint16_t>(code << 6 | 0x3F));
        put_u32(out, static_cast<std::uint32_t>(size));
    }
    out.insert(out.end(), body, body + size);
}

void put_tag(Bytes &out, int code, const Bytes &body, bool long_form) {
    put_tag(out, code, body.data(), body.size(), long_form);
}

std::int32_t to_fixed16(double v) noexcept {
    constexpr double limit = 16384.0 - 1.0 / 65536.0;
    if (std::isnan(v)) {
        warn("matrix factor NaN written as 0");
        return 0;
    }
    if (v > limit || v < -16384.0) {
        warn("matrix factor %g clamped", v);
        v = v > 0 ? limit : -16384.0;
    }
    return static_cast<std::int32_t>(std::lround(v * 65536.0));
}

std::uint16_t to_ufixed8(double v) noexcept {
    if (!(v > 0)) return 0;
    double r = std::round(v * 256.0);
    return r > 65535.0 ? 65535 : static_cast<std::uint16_t>(r);
}

std::int32_t to_twips(double v) noexcept {
    constexpr double limit = 1073741823.0; // 31-bit signed fields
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
