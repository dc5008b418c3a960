/*
 * Packs rectangles, matrices and colour factors into the bit fields of SWF records. Values that
 * share a width are measured together, then the width is written and the values follow at that
 * width. A matrix in doubles first goes through to_fixed, so the packing works on integers alone.
 * Rectangles and matrices bound for a byte vector are packed in a small local array and then
 * appended.
 */
#include "geom.h"

#include "report.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>

namespace swf::detail {
namespace {

// The widest signed_bits of the values: the widths follow from the union of the magnitudes
// (~v for a negative v), and only all zeros need none.
int widest(std::initializer_list<std::int32_t> values) {
    std::uint32_t any = 0, magnitudes = 0;
    for (auto v : values) {
        any |= static_cast<std::uint32_t>(v);
        // The shift gives -1 for a negative v, so the xor yields ~v. For 5 and -8 the union is 5 |
        // 7 = 7, three bits, and the sign makes 4.
        magnitudes |= static_cast<std::uint32_t>(v ^ (v >> 31));
    }
    // A lone -1 has magnitude 0 but still needs its sign bit, so the zero test looks at the values
    // themselves.
    return any == 0 ? 0 : static_cast<int>(std::bit_width(magnitudes)) + 1;
}

} // namespace

void put_rect(Bytes &out, const Rect &r) {
    int bits = widest({r.xmin, r.xmax, r.ymin, r.ymax});
    // Packed aside, then appended in one go: at most 5 + 4 * 32 bits.
    std::uint8_t field[17];
    BitPacker w(field);
    w.put(static_cast<std::uint32_t>(bits), 5);
    w.put_signed(r.xmin, bits);
    w.put_signed(r.xmax, bits);
    w.put_signed(r.ymin, bits);
    w.put_signed(r.ymax, bits);
    out.insert(out.end(), field, w.finish());
}

FixedMatrix to_fixed(const Matrix &m) noexcept {
    // In this order, which is the order of any warnings.
    FixedMatrix f;
    f.a = to_fixed16(m.a);
    f.b = to_fixed16(m.b);
    f.c = to_fixed16(m.c);
    f.d = to_fixed16(m.d);
    f.tx = to_twips(m.tx);
    f.ty = to_twips(m.ty);
    return f;
}

bool fits_fixed(const Matrix &m) noexcept {
    return fits_fixed16(m.a) && fits_fixed16(m.b) && fits_fixed16(m.c) && fits_fixed16(m.d) &&
           fits_twips(m.tx) && fits_twips(m.ty);
}

std::uint8_t *put_matrix(std::uint8_t *at, const Matrix &m) {
    return put_matrix(at, to_fixed(m));
}

std::uint8_t *put_matrix(std::uint8_t *at, const FixedMatrix &m) {
    const std::int32_t a = m.a, b = m.b, c = m.c, d = m.d, tx = m.tx, ty = m.ty;
    // Scale is left out only when both factors are exactly 1.0 in 16.16. The identity takes 1 + 1
    // + 5 zero bits, so one byte.
    const bool scale = !(a == 65536 && d == 65536), rotate = b != 0 || c != 0;
    const int scale_bits = scale ? widest({a, d}) : 0, rotate_bits = rotate ? widest({b, c}) : 0;
    const int translate_bits = widest({tx, ty});
    BitPacker w(at);
    w.put(scale, 1);
    if (scale) {
        w.put(static_cast<std::uint32_t>(scale_bits), 5);
        w.put_signed(a, scale_bits);
        w.put_signed(d, scale_bits);
    }
    w.put(rotate, 1);
    if (rotate) {
        w.put(static_cast<std::uint32_t>(rotate_bits), 5);
        w.put_signed(b, rotate_bits);
        w.put_signed(c, rotate_bits);
    }
    w.put(static_cast<std::uint32_t>(translate_bits), 5);
    w.put_signed(tx, translate_bits);
    w.put_signed(ty, translate_bits);
    return w.finish();
}

void put_matrix(Bytes &out, const Matrix &m) {
    put_matrix(out, to_fixed(m));
}

void put_matrix(Bytes &out, const FixedMatrix &m) {
    std::uint8_t field[matrix_room];
    std::uint8_t *end = put_matrix(field, m);
    out.insert(out.end(), field, end);
}

void put_color_mult(Bytes &out, float r, float g, float b, float a) {
    auto term = [](float f) -> std::int32_t {
        // NaN counts as a factor of 1.0.
        if (std::isnan(f)) return 256;
        double v = std::round(static_cast<double>(f) * 256.0);
        // The width field has four bits, so 15 is the widest term, and these limits are what 15
        // signed bits hold. A factor of 1.5 gives 384.
        if (v > 16383.0 || v < -16384.0) {
            warn("colour factor %g clamped", static_cast<double>(f));
            v = std::clamp(v, -16384.0, 16383.0);
        }
        return static_cast<std::int32_t>(v);
    };
    std::int32_t t[4] = {term(r), term(g), term(b), term(a)};
    int bits = widest({t[0], t[1], t[2], t[3]});
    BitWriter w(out);
    w.ub(0, 1); // HasAddTerms
    w.ub(1, 1); // HasMultTerms
    w.ub(static_cast<std::uint32_t>(bits), 4);
    for (auto v : t)
        w.sb(v, bits);
}

} // namespace swf::detail
