// DefineShape3 / DefineShape4 of a Shape.

#include "geom.h"
#include "output.h"
#include "report.h"
#include "shape_records.h"
#include "style_write.h"
#include "swf/bitmap.h"
#include "swf/shape.h"

#include "shape_impl.h"
#include "swf/style.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

namespace swf {

using detail::ShapeImpl;

namespace {

using detail::Bytes;

using detail::max_styles;

// Counts up to 254 take one byte; 255 and above take three, 0xFF and then 16 bits. define_keyed
// refuses more than max_styles, so the cast loses nothing.
void put_count(Bytes &body, std::size_t n) {
    if (n < 0xFF) {
        detail::put_u8(body, static_cast<std::uint8_t>(n));
    } else {
        detail::put_u8(body, 0xFF);
        detail::put_u16(body, static_cast<std::uint16_t>(n));
    }
}

// to_twips(std::floor(v)) and to_twips(std::ceil(v)) by truncation, which is exact well
// inside the twip range; near its ends and for NaN the library calls keep the warnings.
std::int32_t floor_twips(double v) {
    // The test is negated so that NaN fails it too. Inside the limit the cast is defined and a
    // step of one cannot overflow.
    if (!(std::fabs(v) < 1073741822.0)) return detail::to_twips(std::floor(v));
    const auto i = static_cast<std::int32_t>(v);
    // The cast truncates towards zero, so only negative fractions need the step: -2.5 becomes -2
    // and then -3, while 2.5 stays 2.
    return i - (v < static_cast<double>(i));
}
std::int32_t ceil_twips(double v) {
    if (!(std::fabs(v) < 1073741822.0)) return detail::to_twips(std::ceil(v));
    const auto i = static_cast<std::int32_t>(v);
    return i + (v > static_cast<double>(i));
}

detail::Rect to_rect(const Shape::Box &b, double pad) {
    if (b.empty) return {};
    return {floor_twips(b.x0 - pad), ceil_twips(b.x1 + pad), floor_twips(b.y0 - pad),
            ceil_twips(b.y1 + pad)};
}

// ~v for a negative v: the bits a field needs follow from the magnitudes' union.
std::uint32_t magnitude(std::int32_t v) {
    // The shift gives all ones for a negative v and zero otherwise, so -4 becomes 3 and 4 stays 4.
    // With the sign bit added, -4 takes 3 bits and 4 takes 4.
    return static_cast<std::uint32_t>(v ^ (v >> 31));
}

// NumBits of an edge, 2 at least.
int edge_bits(std::uint32_t magnitudes) {
    // The extra bit is the sign. Records store this width less 2 in four bits, so deltas have to
    // fit 17 bits.
    return std::max(2, static_cast<int>(std::bit_width(magnitudes)) + 1);
}

// Two n-bit fields side by side (n <= 16), to go out in one write of 2n bits.
std::uint32_t pair(std::int32_t x, std::int32_t y, int n) {
    // Without the mask the sign extension of a negative y would overwrite x: -1 and 2 in 3 bits
    // give 111 010. n must not be 0, as a shift by 32 is undefined.
    const std::uint32_t mask = 0xFFFFFFFFu >> (32 - n);
    return (static_cast<std::uint32_t>(x) & mask) << n | (static_cast<std::uint32_t>(y) & mask);
}

} // namespace

namespace detail {

std::uint8_t *put_records(std::uint8_t *at, std::span<const Shape::Record> records, int fill_bits,
                          int line_bits) {
    // The caller made room for the widest records (a curve of four 32-bit deltas takes
    // 17 bytes), so the packer needs no checks.
    detail::BitPacker w(at);
    // Each width gets four bits, so neither may exceed 15, which is what max_styles needs. Widths
    // 2 and 1 give 0x21.
    w.put(static_cast<std::uint32_t>(fill_bits << 4 | line_bits), 8);
    for (const auto &r : records) {
        switch (r.kind) {
        case Shape::Record::style_change: {
            // Non-edge flag, StateNewStyles, StateLineStyle, StateFillStyle1 (never used),
            // StateFillStyle0 and StateMoveTo in one field.
            const Shape::Record::StyleChange &c = r.change;
            // At least one flag has to be set, because six zero bits are the end record.
            w.put(static_cast<std::uint32_t>(r.has_line << 3 | r.has_fill << 1 | r.has_move), 6);
            if (r.has_move) {
                // A move to the origin spends no bits beyond the width field. Otherwise both share
                // one width: 100 and -20 have magnitudes 100 and 19, whose union takes 7 bits, 8
                // with the sign.
                int bits = c.move_x == 0 && c.move_y == 0
                               ? 0
                               : static_cast<int>(
                                     std::bit_width(magnitude(c.move_x) | magnitude(c.move_y))) +
                                     1;
                w.put(static_cast<std::uint32_t>(bits), 5);
                w.put_signed(c.move_x, bits);
                w.put_signed(c.move_y, bits);
            }
            if (r.has_fill) w.put(static_cast<std::uint32_t>(c.fill), fill_bits);
            if (r.has_line) w.put(static_cast<std::uint32_t>(c.line), line_bits);
            break;
        }
        case Shape::Record::straight_edge: {
            // Edge and straight flags with NumBits - 2, then the line's kind.
            const Shape::Record::StraightEdge &e = r.straight;
            int bits = edge_bits(magnitude(e.dx) | magnitude(e.dy));
            const auto head = static_cast<std::uint32_t>(0b11 << 4 | (bits - 2));
            if (e.dx != 0 && e.dy != 0) {
                if (bits <= 12) {
                    // Up to 12 bits the whole record fits one 32-bit write: 7 + 24 = 31, where 13
                    // would need 33. For dx 3 and dy -2, bits is 3 and the record is 110001 1 011
                    // 110.
                    w.put_exact((head << 1 | 1) << 2 * bits | pair(e.dx, e.dy, bits), 7 + 2 * bits);
                    break;
                }
                w.put(head << 1 | 1, 7); // general line
                w.put_signed(e.dx, bits);
                w.put_signed(e.dy, bits);
            } else {
                // Vertical (a zero-length edge is kept as a vertical 0) or horizontal.
                const std::uint32_t kind = e.dx == 0 ? 0b01 : 0b00;
                w.put(head << 2 | kind, 8);
                w.put_signed(e.dx == 0 ? e.dy : e.dx, bits);
            }
            break;
        }
        case Shape::Record::curved_edge: {
            const Shape::Record::CurvedEdge &e = r.curved;
            int bits = edge_bits(magnitude(e.control_dx) | magnitude(e.control_dy) |
                                 magnitude(e.anchor_dx) | magnitude(e.anchor_dy));
            const auto head = static_cast<std::uint32_t>(0b10 << 4 | (bits - 2));
            // Fields are paired into as few writes as fit 32 bits.
            if (bits <= 13) {
                // At 13 bits this is exactly 32. The anchor pair below has no head, so it can go
                // up to 16.
                w.put_exact(head << 2 * bits | pair(e.control_dx, e.control_dy, bits),
                            6 + 2 * bits);
            } else {
                w.put(head, 6);
                w.put_signed(e.control_dx, bits);
                w.put_signed(e.control_dy, bits);
            }
            if (bits <= 16) {
                w.put_exact(pair(e.anchor_dx, e.anchor_dy, bits), 2 * bits);
            } else {
                w.put_signed(e.anchor_dx, bits);
                w.put_signed(e.anchor_dy, bits);
            }
            break;
        }
        }
    }
    w.put(0, 6); // end record
    return w.finish();
}

namespace {

// Fields MSB first, as BitPacker wrote them.
class BitReader {
  public:
    explicit BitReader(const std::uint8_t *at) noexcept : p_(at) {}
    // bit_ counts from the start of the buffer: bit 10 is in byte 1, shifted down by 5. The reader
    // knows no end, so callers may ask only for fields that were written.
    std::uint32_t get(int bits) noexcept {
        std::uint32_t v = 0;
        for (int i = 0; i < bits; ++i, ++bit_) {
            v = v << 1 | (p_[bit_ >> 3] >> (7 - (bit_ & 7)) & 1u);
        }
        return v;
    }
    std::int32_t get_signed(int bits) noexcept {
        if (bits == 0) return 0;
        const std::uint32_t v = get(bits);
        const std::uint32_t sign = std::uint32_t{1} << (bits - 1);
        // Flipping the sign bit and subtracting it extends the sign: 110 in 3 bits is 6, becomes
        // 2, and 2 - 4 = -2.
        return static_cast<std::int32_t>((v ^ sign) - sign);
    }

  private:
    const std::uint8_t *p_;
    std::size_t bit_ = 0;
};

} // namespace

// Reads exactly count records without looking for the end record, so count, fill_bits and
// line_bits have to be those given to put_records. The field order must mirror put_records as
// well.
void get_records(const std::uint8_t *bytes, Shape::Record *out, std::size_t count, int fill_bits,
                 int line_bits) {
    BitReader r(bytes);
    r.get(8); // the bit widths
    for (std::size_t i = 0; i < count; ++i) {
        Shape::Record &rec = out[i];
        // The style change branch sets no kind, so it counts on a fresh record being a
        // style_change.
        rec = Shape::Record();
        if (r.get(1) == 0) {
            const std::uint32_t flags = r.get(5);
            rec.has_move = flags & 1;
            rec.has_fill = flags >> 1 & 1;
            rec.has_line = flags >> 3 & 1;
            if (rec.has_move) {
                const int bits = static_cast<int>(r.get(5));
                rec.change.move_x = r.get_signed(bits);
                rec.change.move_y = r.get_signed(bits);
            }
            if (rec.has_fill) rec.change.fill = static_cast<std::int32_t>(r.get(fill_bits));
            if (rec.has_line) rec.change.line = static_cast<std::int32_t>(r.get(line_bits));
            continue;
        }
        const bool straight = r.get(1) != 0;
        const int bits = static_cast<int>(r.get(4)) + 2;
        if (straight) {
            rec.kind = Shape::Record::straight_edge;
            rec.straight = {0, 0};
            if (r.get(1) != 0) {
                rec.straight.dx = r.get_signed(bits);
                rec.straight.dy = r.get_signed(bits);
            } else if (r.get(1) != 0) {
                rec.straight.dy = r.get_signed(bits);
            } else {
                rec.straight.dx = r.get_signed(bits);
            }
        } else {
            rec.kind = Shape::Record::curved_edge;
            rec.curved.control_dx = r.get_signed(bits);
            rec.curved.control_dy = r.get_signed(bits);
            rec.curved.anchor_dx = r.get_signed(bits);
            rec.curved.anchor_dy = r.get_signed(bits);
        }
    }
}

} // namespace detail

bool ShapeImpl::visit(detail::Output &out) const {
    // A little above the usual: edges take 5 to 9 bytes, a gradient fill some 60.
    out.expected_size +=
        48 + std::size_t{record_count_} * 8 + fills_.size() * 64 + lines_.size() * 16;
    return true;
}

int ShapeImpl::define(detail::Output &out) const {
    return define_keyed(out, this);
}

// A key that out already knows returns its id and writes nothing; the same shape under another key
// is written again. Returns -1 on failure.
int ShapeImpl::define_keyed(detail::Output &out, const void *key) const {
    if (int id = out.id_of(key)) return id;
    if (failed_) {
        if (!out.failed) detail::error("a shape ran out of memory while it was drawn");
        out.failed = true;
        return -1;
    }
    if (fills_.size() > max_styles || lines_.size() > max_styles) {
        if (!out.failed) detail::error("more than %zu styles in one shape", max_styles);
        out.failed = true;
        return -1;
    }
    // Bitmaps come before the shapes that fill with them.
    for (const auto *f : fills_)
        if (f->is_bitmap() && f->bitmap()->define_bits(out) < 0) return -1;
    // These tags have to be complete before begin_shape_tag, since the shape is built in place in
    // out.tags and put_fill_style only looks the ids up.
    for (const auto &l : lines_)
        if (l.fill && l.fill->is_bitmap() && l.fill->bitmap()->define_bits(out) < 0) return -1;
    int id = out.new_id(key);
    if (id < 0) return -1;

    const bool v4 = needs_version4();
    // The body is written in place after room for a long tag header, so no shape needs a
    // buffer of its own.
    Bytes &body = out.tags;
    const std::size_t start = detail::begin_shape_tag(body, id);
    put_body(body, v4, out);
    if (out.failed) {
        // A fill may have failed halfway through the body; cutting back to start removes the
        // partial tag and leaves the earlier ones intact.
        body.resize(start);
        return -1;
    }
    detail::end_shape_tag(body, start, v4);
    return id;
}

// The widest line sets the pad: widths 20 and 50 give 25. The bounds come first in the body, so
// the lines are scanned before anything is written.
double ShapeImpl::put_head(Bytes &body, bool v4, detail::Output &out) const {
    double pad = 0;
    bool scaling = false;
    for (const auto &l : lines_) {
        pad = std::max(pad, l.width / 2.0);
        scaling = scaling || l.width > 0;
    }
    detail::put_rect(body, to_rect(edges_.box(), pad));
    if (v4) {
        detail::put_rect(body, to_rect(edges_.box(), 0));
        detail::put_u8(body, scaling ? 0x01 : 0x00);
    }
    put_count(body, fills_.size());
    // Gradients are fitted to ref_, not to the box used for the bounds above.
    for (const auto *f : fills_)
        detail::put_fill_style(body, *f, ref_, out);
    put_count(body, lines_.size());
    for (const auto &l : lines_)
        detail::put_line_style(body, l, v4, ref_, out);
    return pad;
}

void ShapeImpl::put_body(Bytes &body, bool v4, detail::Output &out) const {
    put_head(body, v4, out);
    // Packed bytes go out as they are, so they must already run from the bit widths byte to the
    // end record.
    if (packed_) {
        body.insert(body.end(), packed(), packed() + packed_size_);
    } else {
        const std::size_t at = body.size();
        // Makes room for the worst case, 172 bytes for ten records, and trims it afterwards.
        // data() is taken after this resize because growing may move the buffer.
        body.resize(at + detail::records_room(record_count_));
        std::uint8_t *end = detail::put_records(body.data() + at, {records_, record_count_},
                                                detail::unsigned_bits(fills_.size()),
                                                detail::unsigned_bits(lines_.size()));
        body.resize(static_cast<std::size_t>(end - body.data()));
    }
}

namespace detail {

// Reserves two bytes for the head and four for a long length, as the size is unknown until the
// body is done. end_shape_tag takes the returned start and expects the body to end tags.
std::size_t begin_shape_tag(Bytes &tags, int id) {
    const std::size_t start = tags.size();
    tags.resize(start + 6);
    put_u16(tags, static_cast<std::uint16_t>(id));
    return start;
}

void end_shape_tag(Bytes &tags, std::size_t start, bool v4) {
    const std::size_t size = tags.size() - start - 6;
    const TagCode code = v4 ? TagCode::DefineShape4 : TagCode::DefineShape3;
    auto set_u16 = [&](std::size_t pos, std::size_t v) {
        tags[pos] = static_cast<std::uint8_t>(v);
        tags[pos + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    // A long body puts 0x3F in the low six bits: DefineShape3 with 40 bytes gives 0x0828, with 100
    // bytes 0x083F and then the length.
    set_u16(start, tag_head(code, size));
    if (size < 0x3F) {
        // A short body moves back over the 4 unused bytes.
        const auto at = tags.begin() + static_cast<std::ptrdiff_t>(start);
        tags.erase(at + 2, at + 6);
    } else {
        set_u16(start + 2, size & 0xFFFF);
        set_u16(start + 4, size >> 16 & 0xFFFF);
    }
}

} // namespace detail

// Twice the pad adds the widest line in full: edges from 0 to 200 with a 20-twip line measure 220.
// Without edges the size is 0, whatever the lines.
double ShapeImpl::width_twips() const noexcept {
    double pad = 0;
    for (const auto &l : lines_)
        pad = std::max(pad, l.width / 2.0);
    return edges_.empty()
               ? 0
               : static_cast<double>(edges_.x1) - static_cast<double>(edges_.x0) + 2 * pad;
}

double ShapeImpl::height_twips() const noexcept {
    double pad = 0;
    for (const auto &l : lines_)
        pad = std::max(pad, l.width / 2.0);
    return edges_.empty()
               ? 0
               : static_cast<double>(edges_.y1) - static_cast<double>(edges_.y0) + 2 * pad;
}

int Shape::define_keyed(detail::Output &out, const void *key) const {
    return detail::impl(*this).define_keyed(out, key);
}

} // namespace swf
