#include "geom.h"

#include "report.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace swf::detail {
namespace {

int widest(std::initializer_list<std::int64_t> values) {
    int bits = 0;
    for (auto v : values)
        bits = std::max(bits, signed_bits(v));
    return bits;
}

} // namespace

void put_rect(Bytes &out, const Rect &r) {
    int bits = widest({r.xmin, r.xmax, r.ymin, r.ymax});
    BitWriter w(out);
    w.ub(static_cast<std::uint32_t>(bits), 5);
    w.sb(r.xmin, bits);
    w.sb(r.xmax, bits);
    w.sb(r.ymin, bits);
    w.sb(r.ymax, bits);
}

void put_matrix(Bytes &out, const Matrix &m) {
    std::int32_t a = to_fixed16(m.a), b = to_fixed16(m.b), c = to_fixed16(m.c), d = to_fixed16(m.d);
    std::int32_t tx = to_twips(m.tx), ty = to_twips(m.ty);
    BitWriter w(out);
    bool scale = !(a == 65536 && d == 65536);
    w.ub(scale, 1);
    if (scale) {
        int bits = widest({a, d});
        w.ub(static_cast<std::uint32_t>(bits), 5);
        w.sb(a, bits);
        w.sb(d, bits);
    }
    bool rotate = b != 0 || c != 0;
    w.ub(rotate, 1);
    if (rotate) {
        int bits = widest({b, c});
        w.ub(static_cast<std::uint32_t>(bits), 5);
        w.sb(b, bits);
        w.sb(c, bits);
    }
    int bits = widest({tx, ty});
    w.ub(static_cast<std::uint32_t>(bits), 5);
    w.sb(tx, bits);
    w.sb(ty, bits);
}

void put_color_mult(Bytes &out, float r, float g, float b, float a) {
    auto term = [](float f) -> std::int32_t {
        if (std::isnan(f)) return 256;
        double v = std::round(static_cast<double>(f) * 256.0);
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
