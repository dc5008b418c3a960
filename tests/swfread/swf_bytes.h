// Hand-built SWF bytes for the reader's tests: an MSB-first bit writer and tag
// and movie framing, kept minimal so each fixture shows its bits plainly.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace swfbytes {

using Bytes = std::vector<std::uint8_t>;

// Bits collect in acc_ from the top down, and n_ counts those not yet written out, 0 to 7 between
// calls. Only ub and sb write at bit level; the byte-sized writers pad to a byte boundary first.
class Bits {
  public:
    // Takes the low n bits of v, highest first, and drops the rest, so ub(5, 11) appends 01011. n
    // must not exceed 32, since a wider shift of v is undefined; n = 0 writes nothing.
    Bits &ub(unsigned n, std::uint32_t v) {
        for (unsigned i = n; i-- > 0;) {
            acc_ = static_cast<std::uint8_t>((acc_ << 1) | ((v >> i) & 1u));
            if (++n_ == 8) flush();
        }
        return *this;
    }
    // The cast keeps two's complement, so sb(11, -300) writes 1748, which is 2048 - 300. n has to
    // leave room for the sign bit.
    Bits &sb(unsigned n, std::int32_t v) { return ub(n, static_cast<std::uint32_t>(v)); }
    // Fills the open byte with zero bits on the right; on a byte boundary it does nothing.
    Bits &align() {
        if (n_) {
            acc_ = static_cast<std::uint8_t>(acc_ << (8 - n_));
            flush();
        }
        return *this;
    }
    Bits &u8(std::uint8_t v) {
        align();
        out_.push_back(v);
        return *this;
    }
    // Low byte first, as in u32, which is built from it.
    Bits &u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Bits &u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bits &f32(float f) {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        return u32(v);
    }
    Bits &str(const std::string &s) {
        for (char c : s)
            u8(static_cast<std::uint8_t>(c));
        return u8(0);
    }
    Bits &raw(const Bytes &b) {
        align();
        out_.insert(out_.end(), b.begin(), b.end());
        return *this;
    }
    Bits &raw(std::initializer_list<std::uint8_t> b) { return raw(Bytes(b)); }
    // Returns a copy. Padding added here stays in the writer.
    Bytes bytes() {
        align();
        return out_;
    }

  private:
    void flush() {
        out_.push_back(acc_);
        acc_ = 0;
        n_ = 0;
    }
    Bytes out_;
    std::uint8_t acc_ = 0;
    unsigned n_ = 0;
};

// The code takes the upper ten bits and the length the lower six: code 26 with 6 bytes gives
// 0x0686. Length 63 marks the long form, so a body of 63 bytes or more needs the extra 32-bit
// length.
inline Bytes tag(std::uint16_t code, const Bytes &body, bool long_form = false) {
    Bits b;
    if (body.size() < 63 && !long_form) {
        b.u16(static_cast<std::uint16_t>(code << 6 | body.size()));
    } else {
        b.u16(static_cast<std::uint16_t>(code << 6 | 0x3F));
        b.u32(static_cast<std::uint32_t>(body.size()));
    }
    return b.raw(body).bytes();
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// An uncompressed movie, 100 by 80 pixels at 25 fps, with a correct length.
inline Bytes movie(const Bytes &tags, std::uint8_t version = 8, std::uint16_t frames = 1) {
    Bits b;
    b.raw({'F', 'W', 'S', version}).u32(0);
    // Five bits give the field width 13, then come four 13-bit coordinates in twentieths of a
    // pixel (2000 is 100 pixels). The 57 bits are padded to 8 bytes.
    b.ub(5, 13).sb(13, 0).sb(13, 2000).sb(13, 0).sb(13, 1600).align();
    b.u16(25 << 8).u16(frames).raw(tags);
    Bytes out = b.bytes();
    // The length counts the whole file, header included, so it can only be patched over the zero
    // at bytes 4 to 7 once everything is written.
    std::uint32_t n = static_cast<std::uint32_t>(out.size());
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<std::uint8_t>(n >> (8 * i));
    return out;
}

inline Bytes file_attributes() {
    return tag(69, {0, 0, 0, 0});
}
inline Bytes show_frame() {
    return tag(1, {});
}
inline Bytes end() {
    return tag(0, {});
}

} // namespace swfbytes
