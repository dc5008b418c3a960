// Parsing: the bounds-checked bit reader, the records, the tags and the movie.
#include "swfread.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

namespace swfread {
namespace {

// Inflated data is capped so that a hostile length cannot exhaust memory.
constexpr std::size_t kInflateCap = std::size_t(256) << 20;
// Sprites inside sprites are invalid; the cap only keeps recursion bounded.
constexpr int kMaxSpriteNesting = 8;

// The arguments must match the format as for printf, so strings go in through c_str(). Text beyond
// 511 characters is cut, not overrun.
std::string format(const char *fmt, auto... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

// MSB-first bit fields and little-endian integers over a byte span. Reading past
// the end yields zeros and sets `overrun`, so callers check once per record.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> d) : d_(d) {}

    // Takes n bits, highest first, and may start and end in the middle of a byte: the first 5 bits
    // of 0x50 (01010000) give 10. n may be 0, which gives 0, and at most 32, since the result is
    // cut to 32 bits. Past the end the position still moves on.
    std::uint32_t ub(unsigned n) {
        std::uint64_t v = 0;
        for (unsigned i = 0; i < n; ++i) {
            unsigned bit = 0;
            if (pos_ < d_.size()) {
                bit = (d_[pos_] >> (7 - bit_)) & 1u;
            } else {
                overrun = true;
            }
            v = (v << 1) | bit;
            if (++bit_ == 8) {
                bit_ = 0;
                ++pos_;
            }
        }
        return static_cast<std::uint32_t>(v);
    }
    std::int32_t sb(unsigned n) {
        // Zero bits means the value 0, and the sign test below would otherwise shift by n - 1 with
        // n at 0.
        if (n == 0) return 0;
        std::uint32_t v = ub(n);
        // Extends the sign bit: with n = 5, 11110 is 30 and becomes -2. At n = 32 the value
        // already fills the word, and a shift by 32 would be undefined.
        if (n < 32 && ((v >> (n - 1)) & 1u)) v |= ~std::uint32_t(0) << n;
        return static_cast<std::int32_t>(v);
    }
    // Drops the unread bits of a partly read byte and does nothing on a byte boundary. The byte
    // readers call it first, so a byte field may follow bit fields directly.
    void align() {
        if (bit_ != 0) {
            bit_ = 0;
            ++pos_;
        }
    }
    std::uint8_t u8() {
        align();
        if (pos_ >= d_.size()) {
            overrun = true;
            return 0;
        }
        return d_[pos_++];
    }
    std::uint16_t u16() {
        // The low byte is read in a statement of its own because C++ does not fix the order in
        // which the two operands of | are evaluated.
        std::uint16_t lo = u8();
        return static_cast<std::uint16_t>(lo | (u8() << 8));
    }
    std::int16_t s16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32() {
        std::uint32_t lo = u16();
        return lo | (std::uint32_t(u16()) << 16);
    }
    float f32() {
        std::uint32_t v = u32();
        float f;
        // Copies the bit pattern; a cast would convert the integer's value instead.
        std::memcpy(&f, &v, sizeof f);
        return f;
    }
    // Reads up to a zero byte, which is consumed but not returned. If the data ends first, the
    // characters so far are returned and overrun is set.
    std::string str() {
        align();
        std::string s;
        while (true) {
            if (pos_ >= d_.size()) {
                overrun = true;
                return s;
            }
            char c = static_cast<char>(d_[pos_++]);
            if (c == 0) return s;
            s.push_back(c);
        }
    }
    // Up to n bytes (fewer when the data ends, which sets overrun).
    std::span<const std::uint8_t> bytes(std::size_t n) {
        align();
        std::size_t left = remaining();
        if (n > left) {
            overrun = true;
            n = left;
        }
        auto s = d_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    // Call this on a byte boundary: remaining() still counts a partly read byte, which bytes()
    // then skips, so the request would be one byte too long and set overrun. Several readers use
    // it to consume data they give up on, so that decode() does not report it as left over.
    std::span<const std::uint8_t> rest() { return bytes(remaining()); }
    // ub() can move pos_ beyond the size, so the comparison comes before the unsigned subtraction,
    // which would otherwise wrap round.
    std::size_t remaining() const { return pos_ < d_.size() ? d_.size() - pos_ : 0; }
    std::size_t pos() const { return pos_; }
    bool at_end() const { return pos_ >= d_.size(); }

    // Sticky: no method clears it, so one test after a run of reads covers them all.
    bool overrun = false;

  private:
    std::span<const std::uint8_t> d_;
    std::size_t pos_ = 0;
    unsigned bit_ = 0;
};

// Reports problems of one tag with its name and offset.
struct Context {
    // A reference to the caller's list, so the messages of nested tags and of the movie end up in
    // one list in the order they were found. The list must outlive the Context.
    std::vector<std::string> &warnings;
    std::string where;
    void warn(const std::string &what) { warnings.push_back(where + ": " + what); }
};

std::vector<std::uint8_t> to_vector(std::span<const std::uint8_t> s) {
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

// zlib data into at most `cap` bytes; false when the stream is broken or longer.
bool inflate_all(std::span<const std::uint8_t> in, std::vector<std::uint8_t> &out, std::size_t cap,
                 std::string &why) {
    // Whatever an earlier attempt left is dropped, which lets parse_impl call again with the same
    // vector and a larger cap. After a failure the vector keeps the bytes inflated before it.
    out.clear();
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        why = "zlib cannot start";
        return false;
    }
    zs.next_in = const_cast<Bytef *>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    std::uint8_t buf[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        std::size_t got = sizeof buf - zs.avail_out;
        // Tested before the insert, so the output does not grow beyond cap; exactly cap bytes are
        // still accepted. read_lossless and parse_impl compare the message text below, so all
        // three places must change together.
        if (out.size() + got > cap) {
            inflateEnd(&zs);
            why = "inflated data exceeds the cap";
            return false;
        }
        out.insert(out.end(), buf, buf + got);
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK) {
            inflateEnd(&zs);
            // zlib returns Z_BUF_ERROR when it can make no progress. There is fresh output room on
            // each round, so here it means the input ran out before the end of the stream.
            why = rc == Z_BUF_ERROR ? "zlib data is truncated" : "zlib data is corrupt";
            return false;
        }
    }
    inflateEnd(&zs);
    return true;
}

// Five bits give the width of the four signed fields, stored as xmin, xmax, ymin, ymax. With a
// width of 10 the record takes 5 + 40 = 45 bits, and the last align skips 3 padding bits so that
// the next field starts on the seventh byte.
Rect read_rect(Reader &r) {
    r.align();
    Rect rc;
    rc.nbits = r.ub(5);
    rc.xmin = r.sb(rc.nbits);
    rc.xmax = r.sb(rc.nbits);
    rc.ymin = r.sb(rc.nbits);
    rc.ymax = r.sb(rc.nbits);
    r.align();
    return rc;
}

Rgba read_rgb(Reader &r) {
    Rgba c;
    c.r = r.u8();
    c.g = r.u8();
    c.b = r.u8();
    c.a = 255;
    return c;
}

Rgba read_rgba(Reader &r) {
    Rgba c = read_rgb(r);
    c.a = r.u8();
    return c;
}

// Scale and rotation each have a presence bit and a width of their own, while the translation is
// always stored, if need be with width 0. A matrix with none of them is 1 + 1 + 5 = 7 zero bits,
// one zero byte after padding. The values are kept as the raw integers of the file.
Matrix read_matrix(Reader &r) {
    r.align();
    Matrix m;
    m.has_scale = r.ub(1);
    if (m.has_scale) {
        m.scale_bits = r.ub(5);
        m.scale_x = r.sb(m.scale_bits);
        m.scale_y = r.sb(m.scale_bits);
    }
    m.has_rotate = r.ub(1);
    if (m.has_rotate) {
        m.rotate_bits = r.ub(5);
        m.rotate_skew0 = r.sb(m.rotate_bits);
        m.rotate_skew1 = r.sb(m.rotate_bits);
    }
    m.translate_bits = r.ub(5);
    m.tx = r.sb(m.translate_bits);
    m.ty = r.sb(m.translate_bits);
    r.align();
    return m;
}

ColorTransform read_cxform(Reader &r, bool with_alpha) {
    r.align();
    ColorTransform cx;
    cx.with_alpha = with_alpha;
    // The add flag comes before the multiply flag, but the multiply values come before the add
    // values below. Swapping either pair would mix up the terms of a transform that has both.
    cx.has_add = r.ub(1);
    cx.has_mult = r.ub(1);
    cx.nbits = r.ub(4);
    int n = with_alpha ? 4 : 3;
    if (cx.has_mult)
        for (int i = 0; i < n; ++i)
            cx.mult[i] = r.sb(cx.nbits);
    if (cx.has_add)
        for (int i = 0; i < n; ++i)
            cx.add[i] = r.sb(cx.nbits);
    r.align();
    return cx;
}

// The three header fields fill exactly one byte, so the records start on a byte boundary, and the
// 4-bit count allows at most 15 of them. Reserved or odd values only warn, because the layout
// stays readable.
Gradient read_gradient(Reader &r, int version, bool focal, Context &ctx) {
    Gradient g;
    r.align();
    g.spread = r.ub(2);
    g.interpolation = r.ub(2);
    unsigned n = r.ub(4);
    if (g.spread == 3) ctx.warn("reserved gradient spread mode 3");
    if (g.interpolation > 1)
        ctx.warn(format("reserved gradient interpolation mode %u", g.interpolation));
    if (n == 0) ctx.warn("gradient with no entries");
    if (version < 4 && n > 8) ctx.warn(format("%u gradient entries before DefineShape4", n));
    for (unsigned i = 0; i < n && !r.overrun; ++i) {
        GradientRecord gr;
        gr.ratio = r.u8();
        gr.color = version >= 3 ? read_rgba(r) : read_rgb(r);
        // Equal neighbouring ratios pass; only a step down is reported.
        if (!g.records.empty() && gr.ratio < g.records.back().ratio)
            ctx.warn("gradient ratios not in ascending order");
        g.records.push_back(gr);
    }
    if (focal) {
        g.focal = true;
        g.focal_raw = r.s16();
    }
    return g;
}

// False on an unknown fill type: the rest of the record cannot be read.
bool read_fill_style(Reader &r, int version, FillStyle &fs, Context &ctx) {
    // The type byte decides the layout of everything after it. The gradient types share a matrix
    // and a gradient, with a focal point at the end for 0x13 alone, and the bitmap types share an
    // id and a matrix.
    fs.type = r.u8();
    switch (fs.type) {
    case 0x00:
        fs.color = version >= 3 ? read_rgba(r) : read_rgb(r);
        return true;
    case 0x10:
    case 0x12:
    case 0x13:
        if (fs.type == 0x13 && version < 4) ctx.warn("focal gradient before DefineShape4");
        fs.matrix = read_matrix(r);
        fs.gradient = read_gradient(r, version, fs.type == 0x13, ctx);
        return true;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        fs.bitmap_id = r.u16();
        fs.matrix = read_matrix(r);
        return true;
    default:
        ctx.warn(format("unknown fill style type 0x%02x", fs.type));
        return false;
    }
}

bool read_fill_array(Reader &r, int version, std::vector<FillStyle> &out, Context &ctx) {
    unsigned n = r.u8();
    // From version 2 on, a count byte of 0xFF announces a 16-bit count: ff 2c 01 means 300 styles.
    // In version 1 the same byte is simply the count 255.
    if (n == 0xFF && version >= 2) n = r.u16();
    for (unsigned i = 0; i < n; ++i) {
        FillStyle fs;
        if (!read_fill_style(r, version, fs, ctx)) return false;
        // Ends the loop at the first style that runs out of data, so a large count over a short
        // body does not fill the array with zero styles. Styles read before that stay in out.
        if (r.overrun) return false;
        out.push_back(fs);
    }
    return !r.overrun;
}

bool read_line_array(Reader &r, int version, std::vector<LineStyle> &out, Context &ctx) {
    unsigned n = r.u8();
    if (n == 0xFF && version >= 2) n = r.u16();
    for (unsigned i = 0; i < n; ++i) {
        LineStyle ls;
        ls.width = r.u16();
        if (version >= 4) {
            ls.is_line2 = true;
            std::uint8_t hi = r.u8(), lo = r.u8();
            // The flags are stored high byte first, unlike the other 16-bit fields, so u16() would
            // swap them. For hi = 0x68 (01101000) the start cap is 1, the join is 2 and has_fill
            // is set, which means that a miter limit and then a fill style follow.
            ls.flags = static_cast<std::uint16_t>((hi << 8) | lo);
            ls.start_cap = hi >> 6;
            ls.join = (hi >> 4) & 3u;
            ls.has_fill = hi & 0x08;
            ls.no_hscale = hi & 0x04;
            ls.no_vscale = hi & 0x02;
            ls.pixel_hinting = hi & 0x01;
            ls.no_close = lo & 0x04;
            ls.end_cap = lo & 3u;
            if (lo & 0xF8) ctx.warn("LINESTYLE2 reserved bits set");
            if (ls.start_cap == 3 || ls.end_cap == 3) ctx.warn("LINESTYLE2 reserved cap style 3");
            if (ls.join == 3) ctx.warn("LINESTYLE2 reserved join style 3");
            // The miter limit exists only for join style 2 and lies before the fill or colour.
            // Missing it would shift every later field by two bytes.
            if (ls.join == 2) {
                ls.has_miter = true;
                ls.miter_raw = r.u16();
            }
            // A line has either a fill style or a plain colour, never both in the data.
            if (ls.has_fill) {
                FillStyle fs;
                if (!read_fill_style(r, version, fs, ctx)) return false;
                ls.fill = fs;
            } else {
                ls.color = read_rgba(r);
            }
        } else {
            ls.color = version >= 3 ? read_rgba(r) : read_rgb(r);
        }
        if (r.overrun) return false;
        out.push_back(std::move(ls));
    }
    return !r.overrun;
}

// The SHAPE part: bit counts and records. `version` 0 is a glyph, whose only
// fill is the implicit style 1.
void read_shape_records(Reader &r, int version, Shape &s, Context &ctx) {
    // Walks the bit-packed records and keeps the pen position in x and y, since the file stores
    // edges as distances only. Each kept record receives absolute start and end points, so users
    // need not replay the list. The return is early on damaged data, and the records read up to
    // then stay in the shape.
    r.align();
    unsigned fill_bits = r.ub(4), line_bits = r.ub(4);
    s.num_fill_bits = fill_bits;
    s.num_line_bits = line_bits;
    std::size_t nfills = version == 0 ? 1 : s.fills.size();
    std::size_t nlines = version == 0 ? 0 : s.lines.size();
    std::int32_t x = 0, y = 0;
    bool moved = false, first = true;
    while (true) {
        // This test comes before each record because ub() yields zeros past the end, and six zero
        // bits would pass for a proper end record.
        if (r.overrun || r.at_end()) {
            ctx.warn("shape records run past the end of the tag (no end record)");
            return;
        }
        ShapeRecord rec;
        bool edge = r.ub(1);
        if (!edge) {
            unsigned flags = r.ub(5);
            // A non-edge record with all five flags clear is the end record; it is not stored.
            if (flags == 0) break;
            rec.kind = ShapeRecord::kStyleChange;
            rec.has_new_styles = flags & 0x10;
            rec.has_line = flags & 0x08;
            rec.has_fill1 = flags & 0x04;
            rec.has_fill0 = flags & 0x02;
            rec.has_move = flags & 0x01;
            // The move is stored first, then fill 0, fill 1 and the line. It is an absolute
            // position in the shape, not a distance from the pen, and has its own bit width.
            if (rec.has_move) {
                unsigned nb = r.ub(5);
                rec.move_x = r.sb(nb);
                rec.move_y = r.sb(nb);
            }
            if (rec.has_fill0) rec.fill0 = r.ub(fill_bits);
            if (rec.has_fill1) rec.fill1 = r.ub(fill_bits);
            if (rec.has_line) rec.line = r.ub(line_bits);
            if (rec.has_new_styles) {
                if (version < 2)
                    ctx.warn("new styles in a shape record of DefineShape1 or a glyph");
                // The first byte read aligns the reader, so padding before the arrays is skipped.
                // If they cannot be read, the place of the next record is unknown and parsing of
                // the shape stops.
                if (!read_fill_array(r, version, rec.new_fills, ctx) ||
                    !read_line_array(r, version, rec.new_lines, ctx)) {
                    ctx.warn("new style arrays cannot be read");
                    return;
                }
                // The new widths apply from the next record on: the indices of this record were
                // read above with the old widths, yet are checked below against the new counts.
                // num_fill_bits and num_line_bits in the shape keep the first widths.
                fill_bits = r.ub(4);
                line_bits = r.ub(4);
                nfills = rec.new_fills.size();
                nlines = rec.new_lines.size();
            }
            if (r.overrun) continue; // reported at the loop head
            if (rec.has_fill0 && rec.fill0 > nfills)
                ctx.warn(
                    format("fill style 0 index %u out of range (%zu styles)", rec.fill0, nfills));
            if (rec.has_fill1 && rec.fill1 > nfills)
                ctx.warn(
                    format("fill style 1 index %u out of range (%zu styles)", rec.fill1, nfills));
            if (rec.has_line && rec.line > nlines)
                ctx.warn(format("line style index %u out of range (%zu styles)", rec.line, nlines));
            if (rec.has_move) {
                x = rec.move_x;
                y = rec.move_y;
                moved = true;
            }
            rec.x0 = rec.x1 = x;
            rec.y0 = rec.y1 = y;
        } else {
            bool straight = r.ub(1);
            // The file stores the width less 2, so the 4 bits cover 2 to 17: a stored 9 means
            // fields of 11 bits.
            rec.num_bits = r.ub(4) + 2;
            rec.x0 = x;
            rec.y0 = y;
            if (straight) {
                rec.kind = ShapeRecord::kStraight;
                rec.general_line = r.ub(1);
                // A general line carries both distances. Otherwise one more bit picks the axis and
                // only that distance is stored, which saves bits on upright and level lines.
                if (rec.general_line) {
                    rec.dx = r.sb(rec.num_bits);
                    rec.dy = r.sb(rec.num_bits);
                } else {
                    rec.vertical_line = r.ub(1);
                    if (rec.vertical_line)
                        rec.dy = r.sb(rec.num_bits);
                    else
                        rec.dx = r.sb(rec.num_bits);
                }
                x += rec.dx;
                y += rec.dy;
            } else {
                rec.kind = ShapeRecord::kCurved;
                rec.cdx = r.sb(rec.num_bits);
                rec.cdy = r.sb(rec.num_bits);
                rec.adx = r.sb(rec.num_bits);
                rec.ady = r.sb(rec.num_bits);
                // The control point is relative to the start and the end point is relative to the
                // control point. From (100, 100) with distances (20, 0) and (0, 20), the control
                // point is (120, 100) and the curve ends at (120, 120).
                rec.cx = x + rec.cdx;
                rec.cy = y + rec.cdy;
                x = rec.cx + rec.adx;
                y = rec.cy + rec.ady;
            }
            rec.x1 = x;
            rec.y1 = y;
            // The record was filled partly with zeros, so it is not stored; the test at the loop
            // head reports it and returns.
            if (r.overrun) continue;
            if (first && !moved && version != 0) ctx.warn("edge before any move-to in the shape");
        }
        first = false;
        s.records.push_back(std::move(rec));
    }
    r.align();
}

// Reads the id and bounds, then the version 4 extras, both style arrays and the records. The
// version passed in decides the colour size, the count escape and the line style layout all the
// way down.
void read_shape(Reader &r, int version, Shape &s, Context &ctx) {
    s.version = version;
    s.id = r.u16();
    s.bounds = read_rect(r);
    if (version >= 4) {
        s.has_edge_bounds = true;
        s.edge_bounds = read_rect(r);
        s.shape_flags = r.u8();
        if (s.shape_flags & 0xF8) ctx.warn("DefineShape4 reserved flag bits set");
        s.uses_fill_winding_rule = s.shape_flags & 0x04;
        s.uses_non_scaling_strokes = s.shape_flags & 0x02;
        s.uses_scaling_strokes = s.shape_flags & 0x01;
    }
    if (r.overrun) return;
    // The records begin right after the line styles, so they cannot be found once either array
    // fails. The styles already read are kept.
    if (!read_fill_array(r, version, s.fills, ctx) || !read_line_array(r, version, s.lines, ctx)) {
        ctx.warn("style arrays cannot be read");
        return;
    }
    read_shape_records(r, version, s, ctx);
}

void read_lossless(Reader &r, std::uint16_t code, Bitmap &b, Context &ctx) {
    b.code = code;
    b.id = r.u16();
    b.format = r.u8();
    b.width = r.u16();
    b.height = r.u16();
    // The byte holds the number of colours less one: 255 stands for 256, which is why the result
    // is widened to 16 bits.
    if (b.format == 3) b.color_table_size = static_cast<std::uint16_t>(r.u8() + 1);
    if (r.overrun) {
        ctx.warn("bitmap header is short");
        return;
    }
    std::size_t w = b.width, h = b.height, expect = 0;
    bool alpha = code == kDefineBitsLossless2;
    switch (b.format) {
    case 3:
        // A colour table comes first, then one byte per pixel with each row padded to a multiple
        // of 4. With 4 colours, no alpha, width 5 and height 2 this is 4 * 3 + 8 * 2 = 28 bytes.
        expect = b.color_table_size * (alpha ? 4u : 3u) + ((w + 3) & ~std::size_t(3)) * h;
        break;
    case 4:
        // Two bytes per pixel, with rows padded in the same way: a width of 3 takes 6 bytes,
        // padded to 8.
        expect = ((w * 2 + 3) & ~std::size_t(3)) * h;
        if (alpha) ctx.warn("format 4 is not valid in DefineBitsLossless2");
        break;
    case 5:
        expect = w * h * 4;
        break;
    default:
        ctx.warn(format("unknown bitmap format %u", b.format));
        r.rest();
        return;
    }
    std::string why;
    // One byte of room past the expected size tells "too long" from "corrupt".
    std::size_t cap = std::min(expect + 1, kInflateCap);
    b.inflated = inflate_all(r.rest(), b.pixels, cap, why);
    if (!b.inflated) {
        // When the expected size is itself at or above kInflateCap, cap is not larger than expect.
        // Reaching it then does not show that the data is too long, so the general message is
        // used.
        if (why == "inflated data exceeds the cap" && cap > expect)
            ctx.warn(format("bitmap data is longer than the %zu bytes expected", expect));
        else
            ctx.warn("bitmap data: " + why);
        return;
    }
    // Catches short data and data exactly one byte too long, which still fits the cap.
    if (b.pixels.size() != expect)
        ctx.warn(format("bitmap data is %zu bytes, %zu expected", b.pixels.size(), expect));
    if (alpha && b.format == 5) {
        // Each pixel is alpha followed by three colour bytes, none of which may exceed alpha once
        // multiplied by it: alpha 0x80 with a colour byte of 0xff is reported. One message per
        // bitmap is enough, so the loop stops at the first such pixel.
        for (std::size_t i = 0; i + 3 < b.pixels.size(); i += 4) {
            std::uint8_t a = b.pixels[i];
            if (b.pixels[i + 1] > a || b.pixels[i + 2] > a || b.pixels[i + 3] > a) {
                ctx.warn(format("pixel %zu is not premultiplied", i / 4));
                break;
            }
        }
    }
}

// Byte size of a filter other than the colour matrix, read from its header.
bool read_filter(Reader &r, Filter &f, Context &ctx) {
    f.id = r.u8();
    // The size must be exact, because filters follow each other with no length of their own. The
    // header bytes read here to work it out are put at the front of raw, so raw holds the whole
    // filter except its id.
    std::size_t size = 0;
    switch (f.id) {
    case 0:
        size = 23;
        break; // drop shadow
    case 1:
        size = 9;
        break; // blur
    case 2:
        size = 15;
        break; // glow
    case 3:
        size = 27;
        break; // bevel
    case 4:    // gradient glow
    case 7: {  // gradient bevel
        std::uint8_t n = r.u8();
        f.raw.push_back(n);
        // Five bytes for each entry, four of colour and one of ratio, plus 19 fixed bytes: 2
        // entries give 29.
        size = std::size_t(n) * 5 + 19;
        break;
    }
    case 5: { // convolution
        std::uint8_t mx = r.u8(), my = r.u8();
        f.raw = {mx, my};
        // A matrix of mx by my floats lies between 8 leading and 5 trailing bytes: 3 by 3 gives 8
        // + 36 + 4 + 1 = 49.
        size = 8 + std::size_t(mx) * my * 4 + 4 + 1;
        break;
    }
    case 6:
        for (float &v : f.matrix)
            v = r.f32();
        return !r.overrun;
    default:
        ctx.warn(format("unknown filter id %u", f.id));
        return false;
    }
    auto b = r.bytes(size);
    f.raw.insert(f.raw.end(), b.begin(), b.end());
    return !r.overrun;
}

void read_place(Reader &r, std::uint16_t code, Place &p, Context &ctx) {
    // The oldest form has no flags: the character and matrix are always there, and a colour
    // transform is present exactly when bytes are left after the matrix.
    if (code == kPlaceObject) {
        p.version = 1;
        p.has_character = p.has_matrix = true;
        p.character_id = r.u16();
        p.depth = r.u16();
        p.matrix = read_matrix(r);
        if (!r.at_end()) {
            p.has_cxform = true;
            p.cxform = read_cxform(r, false);
        }
        return;
    }
    p.version = code == kPlaceObject3 ? 3 : 2;
    // From here on the flags say which fields exist, and the fields follow in a fixed order that
    // is not the order of the flag bits. Both flag bytes of version 3 come before the depth.
    std::uint8_t f = r.u8();
    p.has_clip_actions = f & 0x80;
    p.has_clip_depth = f & 0x40;
    p.has_name = f & 0x20;
    p.has_ratio = f & 0x10;
    p.has_cxform = f & 0x08;
    p.has_matrix = f & 0x04;
    p.has_character = f & 0x02;
    p.move = f & 0x01;
    if (p.version == 3) {
        std::uint8_t g = r.u8();
        if (g & 0xE0) ctx.warn("PlaceObject3 reserved flag bits set");
        p.has_image = g & 0x10;
        p.has_class_name = g & 0x08;
        p.has_cache_as_bitmap = g & 0x04;
        p.has_blend_mode = g & 0x02;
        p.has_filter_list = g & 0x01;
    }
    p.depth = r.u16();
    // The class name lies before the character id. It is read on its own flag, and also when the
    // image and character flags are set together.
    if (p.has_class_name || (p.has_image && p.has_character)) p.class_name = r.str();
    if (p.has_character) p.character_id = r.u16();
    if (p.has_matrix) p.matrix = read_matrix(r);
    if (p.has_cxform) p.cxform = read_cxform(r, true);
    if (p.has_ratio) p.ratio = r.u16();
    if (p.has_name) p.name = r.str();
    if (p.has_clip_depth) p.clip_depth = r.u16();
    if (p.has_filter_list) {
        unsigned n = r.u8();
        for (unsigned i = 0; i < n; ++i) {
            Filter flt;
            // A filter that cannot be sized hides the start of everything after it, so the rest is
            // consumed and the later fields stay unread although their flags are set.
            if (!read_filter(r, flt, ctx)) {
                r.rest();
                return;
            }
            p.filters.push_back(std::move(flt));
        }
    }
    if (p.has_blend_mode) {
        p.blend_mode = r.u8();
        if (p.blend_mode > 14) ctx.warn(format("unknown blend mode %u", p.blend_mode));
    }
    if (p.has_cache_as_bitmap) {
        // Testing for the end first turns a missing byte into a warning of its own instead of an
        // overrun of the whole tag. bitmap_cache_read tells a byte that was read from one that was
        // absent.
        if (r.at_end()) {
            ctx.warn("cache-as-bitmap flag without its byte");
        } else {
            p.bitmap_cache_read = true;
            p.bitmap_cache = r.u8();
        }
    }
    if (p.has_clip_actions) r.rest(); // kept raw in the tag body
    // Equality is reported as well: a clip depth of 5 at depth 5 leaves no layer above it to clip.
    if (p.has_clip_depth && p.clip_depth <= p.depth)
        ctx.warn(format("clip depth %u not above its depth %u", p.clip_depth, p.depth));
}

// Splits the bytecode into records without interpreting it. The end byte sets has_end and is not
// stored as an action; bytes after it are left for decode() to report.
void read_action(Reader &r, DoAction &a, Context &ctx) {
    while (!r.at_end()) {
        ActionRecord rec;
        rec.code = r.u8();
        if (rec.code == 0) {
            a.has_end = true;
            return;
        }
        // Codes from 0x80 up carry a 16-bit length and that many data bytes, while lower codes are
        // a single byte. An action of length 5 thus takes 1 + 2 + 5 = 8 bytes.
        if (rec.code >= 0x80) {
            std::uint16_t n = r.u16();
            rec.data = to_vector(r.bytes(n));
            if (r.overrun) {
                ctx.warn(format("action 0x%02x runs past the end of the tag", rec.code));
                return;
            }
        }
        a.actions.push_back(std::move(rec));
    }
    ctx.warn("actions without their end byte");
}

void read_font(Reader &r, std::uint16_t code, Font &f, Context &ctx) {
    f.id = r.u16();
    if (code == kDefineFont) {
        f.version = 1;
        // The first offset gives the table's size, so the glyph count.
        std::span<const std::uint8_t> table = r.rest();
        Reader t(table);
        std::uint16_t first = t.u16();
        // Offsets are two bytes each and the glyphs follow the table directly, so a first offset
        // of 6 means 3 glyphs.
        std::size_t n = first / 2;
        if (table.size() < 2) return;
        f.offsets.push_back(first);
        for (std::size_t i = 1; i < n && !t.overrun; ++i)
            f.offsets.push_back(t.u16());
        for (std::size_t i = 0; i < f.offsets.size(); ++i) {
            std::size_t a = f.offsets[i];
            // A glyph ends where the next one starts, and the last ends with the tag. Offsets that
            // go backwards or outside stop the loop, and the glyphs before them are kept.
            std::size_t b = i + 1 < f.offsets.size() ? f.offsets[i + 1] : table.size();
            if (a > b || b > table.size()) {
                ctx.warn(format("glyph %zu offsets out of range", i));
                break;
            }
            // Each glyph has a reader of its own, so a glyph without an end record cannot run into
            // its neighbour or set overrun on the tag's reader.
            Reader g(table.subspan(a, b - a));
            Shape s;
            read_shape_records(g, 0, s, ctx);
            f.glyphs.push_back(std::move(s));
        }
        return;
    }
    f.version = code == kDefineFont3 ? 3 : 2;
    f.flags = r.u8();
    f.has_layout = f.flags & 0x80;
    f.shift_jis = f.flags & 0x40;
    f.small_text = f.flags & 0x20;
    f.ansi = f.flags & 0x10;
    f.wide_offsets = f.flags & 0x08;
    f.wide_codes = f.flags & 0x04;
    f.italic = f.flags & 0x02;
    f.bold = f.flags & 0x01;
    f.language = r.u8();
    std::uint8_t name_len = r.u8();
    auto name = r.bytes(name_len);
    f.name.assign(name.begin(), name.end());
    // The stored length may include terminating zeros, which would make comparisons with a plain
    // name fail.
    while (!f.name.empty() && f.name.back() == '\0')
        f.name.pop_back();
    std::uint16_t n = r.u16();
    if (r.overrun) return;
    // Offsets count from the start of the offset table.
    std::size_t table_start = r.pos();
    for (unsigned i = 0; i < n && !r.overrun; ++i)
        f.offsets.push_back(f.wide_offsets ? r.u32() : r.u16());
    // The code table offset is stored as one more entry of the offset table, in the same width.
    f.code_table_offset = f.wide_offsets ? r.u32() : r.u16();
    if (r.overrun) return;
    // The size of the offset table, and from here on the reader's position relative to
    // table_start. With 2 glyphs and narrow offsets it is 3 * 2 = 6, the offset the first glyph
    // should have.
    std::size_t table_pos = r.pos() - table_start;
    std::size_t expected_first = table_pos;
    if (n > 0 && f.offsets[0] != expected_first)
        ctx.warn(
            format("first glyph offset %u, the glyphs start at %zu", f.offsets[0], expected_first));
    if (n == 0 && f.code_table_offset != table_pos)
        ctx.warn(format("code table offset %u, %zu expected", f.code_table_offset, table_pos));
    for (unsigned i = 0; i < n; ++i) {
        std::size_t a = f.offsets[i];
        // The last glyph ends where the code table starts.
        std::size_t b = i + 1 < n ? f.offsets[i + 1] : f.code_table_offset;
        // The glyphs are read in one forward pass, so an offset behind the current position cannot
        // be served. The sum on the right is the size of the body, which no glyph may pass.
        if (a < table_pos || a > b || table_start + b > table_start + table_pos + r.remaining()) {
            ctx.warn(format("glyph %u offsets out of range", i));
            r.rest();
            return;
        }
        r.bytes(a - table_pos); // a gap, if any
        Reader g(r.bytes(b - a));
        // Must follow each glyph, as the gap and range tests of the next one take it to match the
        // reader's position.
        table_pos = b;
        Shape s;
        read_shape_records(g, 0, s, ctx);
        if (g.remaining() > 0) ctx.warn(format("glyph %u has bytes left over", i));
        f.glyphs.push_back(std::move(s));
    }
    // After a loop over glyphs the two are equal already, so this skips something only in a font
    // with no glyphs.
    if (f.code_table_offset > table_pos) r.bytes(f.code_table_offset - table_pos);
    for (unsigned i = 0; i < n && !r.overrun; ++i) {
        std::uint16_t c = f.wide_codes ? r.u16() : r.u8();
        // Repeated codes are reported too, as the comparison includes equality.
        if (!f.codes.empty() && c <= f.codes.back()) ctx.warn("code table not in ascending order");
        f.codes.push_back(c);
    }
    if (f.has_layout) {
        f.ascent = r.s16();
        f.descent = r.s16();
        f.leading = r.s16();
        for (unsigned i = 0; i < n && !r.overrun; ++i)
            f.advances.push_back(r.s16());
        for (unsigned i = 0; i < n && !r.overrun; ++i)
            f.glyph_bounds.push_back(read_rect(r));
        f.kerning_count = r.u16();
        // A kerning entry is two character codes and a 16-bit adjustment: 6 bytes with wide codes,
        // 4 with narrow ones. The entries are skipped and only their count is kept.
        r.bytes(std::size_t(f.kerning_count) * (f.wide_codes ? 6 : 4));
    }
}

void read_text(Reader &r, std::uint16_t code, Text &t, Context &ctx) {
    t.version = code == kDefineText2 ? 2 : 1;
    t.id = r.u16();
    t.bounds = read_rect(r);
    t.matrix = read_matrix(r);
    t.glyph_bits = r.u8();
    t.advance_bits = r.u8();
    // The bit reader returns 32 bits at most, so wider fields could not be represented; the
    // records are consumed unread.
    if (t.glyph_bits > 32 || t.advance_bits > 32) {
        ctx.warn("glyph or advance bits above 32");
        r.rest();
        return;
    }
    bool font_seen = false;
    while (!r.overrun) {
        std::uint8_t flags = r.u8();
        // Checked before the flags are used, since a read past the end yields 0 and would look
        // like the end byte.
        if (r.overrun) break;
        if (flags == 0) return;
        TextRecord rec;
        rec.flags = flags;
        if (!(flags & 0x80)) ctx.warn("text record without its type bit");
        rec.has_font = flags & 0x08;
        rec.has_color = flags & 0x04;
        rec.has_y = flags & 0x02;
        rec.has_x = flags & 0x01;
        if (rec.has_font) rec.font_id = r.u16();
        if (rec.has_color) rec.color = t.version == 2 ? read_rgba(r) : read_rgb(r);
        // The offsets lie between the font id and the text height, so the height cannot be read
        // together with the id; x comes before y.
        if (rec.has_x) rec.x_offset = r.s16();
        if (rec.has_y) rec.y_offset = r.s16();
        if (rec.has_font) {
            rec.height = r.u16();
            font_seen = true;
        }
        // A font stays in force for later records, so only records ahead of the first font are
        // reported, not each record without one.
        if (!font_seen) ctx.warn("text record before any font");
        unsigned n = r.u8();
        for (unsigned i = 0; i < n; ++i) {
            TextGlyph g;
            // Index and advance are packed with no padding between glyphs, only after the run.
            // With 3 and 10 bits, 4 glyphs take 52 bits, so 7 bytes.
            g.index = r.ub(t.glyph_bits);
            g.advance = r.sb(t.advance_bits);
            rec.glyphs.push_back(g);
        }
        r.align();
        if (r.overrun) break;
        t.records.push_back(std::move(rec));
    }
    // Reached only when the data has run out; the end byte returns from inside the loop.
    ctx.warn("text records without their end byte");
}

// Takes no Context because nothing here warns; short data shows in the reader's overrun, which
// decode() reports. The flags are stored high byte first, as in line styles.
void read_edit_text(Reader &r, EditText &e) {
    e.id = r.u16();
    e.bounds = read_rect(r);
    std::uint8_t hi = r.u8(), lo = r.u8();
    e.flags = static_cast<std::uint16_t>((hi << 8) | lo);
    e.has_text = hi & 0x80;
    e.word_wrap = hi & 0x40;
    e.multiline = hi & 0x20;
    e.password = hi & 0x10;
    e.read_only = hi & 0x08;
    e.has_color = hi & 0x04;
    e.has_max_length = hi & 0x02;
    e.has_font = hi & 0x01;
    e.has_font_class = lo & 0x80;
    e.auto_size = lo & 0x40;
    e.has_layout = lo & 0x20;
    e.no_select = lo & 0x10;
    e.border = lo & 0x08;
    e.was_static = lo & 0x04;
    e.html = lo & 0x02;
    e.use_outlines = lo & 0x01;
    if (e.has_font) e.font_id = r.u16();
    if (e.has_font_class) e.font_class = r.str();
    // The height belongs to a font named either by id or by class, so either flag brings it.
    if (e.has_font || e.has_font_class) e.font_height = r.u16();
    if (e.has_color) e.color = read_rgba(r);
    if (e.has_max_length) e.max_length = r.u16();
    if (e.has_layout) {
        e.align = r.u8();
        e.left_margin = r.u16();
        e.right_margin = r.u16();
        e.indent = r.u16();
        e.leading = r.s16();
    }
    // Has no flag and is stored in every tag; an unnamed field has just the zero byte.
    e.variable_name = r.str();
    if (e.has_text) e.initial_text = r.str();
}

// Declared ahead because decode() and read_tags() call each other: a sprite's body is itself a
// list of tags.
std::vector<Tag> read_tags(std::span<const std::uint8_t> data, std::size_t base,
                           std::vector<std::string> &warnings, int nesting, bool &has_end);

// Decodes one body into tag.data; `base` is the body's offset in the file.
void decode(Tag &tag, std::span<const std::uint8_t> body, std::vector<std::string> &warnings,
            int nesting) {
    Context ctx{warnings, format("%s at offset %zu", tag.name.c_str(), tag.offset)};
    Reader r(body);
    // Cleared where unread bytes are no sign of a wrong layout. A reader that gives up part-way
    // still has its partly filled value stored in tag.data, so a value there does not prove that
    // the whole body was read; the warnings tell.
    bool check_rest = true;
    switch (tag.code) {
    case kEnd:
    case kShowFrame:
        break;
    case kFileAttributes: {
        FileAttributes fa;
        fa.flags = r.u32();
        fa.use_network = fa.flags & 0x01;
        fa.as3 = fa.flags & 0x08;
        fa.has_metadata = fa.flags & 0x10;
        tag.data = fa;
        break;
    }
    case kSetBackgroundColor:
        tag.data = BackgroundColor{read_rgb(r)};
        break;
    case kDefineShape:
    case kDefineShape2:
    case kDefineShape3:
    case kDefineShape4: {
        Shape s;
        // The four tags share one reader, and this number selects the layout.
        int v = tag.code == kDefineShape    ? 1
                : tag.code == kDefineShape2 ? 2
                : tag.code == kDefineShape3 ? 3
                                            : 4;
        read_shape(r, v, s, ctx);
        tag.data = std::move(s);
        break;
    }
    case kDefineBitsLossless:
    case kDefineBitsLossless2: {
        Bitmap b;
        read_lossless(r, tag.code, b, ctx);
        tag.data = std::move(b);
        break;
    }
    case kDefineBits:
    case kDefineBitsJpeg2:
    case kDefineBitsJpeg3: {
        Bitmap b;
        b.code = tag.code;
        b.id = r.u16();
        if (tag.code == kDefineBitsJpeg3) {
            // This form stores the length of the JPEG data, because zlib-packed alpha data follows
            // it. The other two forms are JPEG data to the end of the tag.
            std::uint32_t n = r.u32();
            b.jpeg = to_vector(r.bytes(n));
            if (r.overrun) {
                ctx.warn("alpha data offset beyond the tag");
            } else {
                std::string why;
                // The tag does not state the picture size, so no expected length is known and only
                // the general cap applies.
                b.inflated = inflate_all(r.rest(), b.alpha, kInflateCap, why);
                if (!b.inflated) ctx.warn("alpha data: " + why);
            }
        } else {
            b.jpeg = to_vector(r.rest());
        }
        if (body.size() < 2) ctx.warn("bitmap header is short");
        tag.data = std::move(b);
        break;
    }
    case kJpegTables:
        tag.data = JpegTables{to_vector(r.rest())};
        break;
    case kDefineSprite: {
        Sprite sp;
        sp.id = r.u16();
        sp.frame_count = r.u16();
        if (r.overrun) {
            ctx.warn("sprite header is short");
        } else if (nesting >= kMaxSpriteNesting) {
            ctx.warn("sprites nested too deeply");
        } else {
            if (nesting > 0) ctx.warn("a sprite inside a sprite");
            bool has_end = false;
            // The id and frame count take 4 bytes, so adding them keeps the offsets in nested
            // warnings relative to the whole file.
            sp.tags = read_tags(r.rest(), tag.body_offset + 4, warnings, nesting + 1, has_end);
            if (!has_end) ctx.warn("sprite without End");
            std::size_t frames = 0;
            for (const Tag &t : sp.tags) {
                // Counts the frames and checks each tag against those a sprite may hold. The bare
                // numbers are the sound stream, start sound and frame label tags, as tag_name()
                // lists them.
                if (t.code == kShowFrame)
                    ++frames;
                else if (t.code != kEnd && t.code != kPlaceObject && t.code != kPlaceObject2 &&
                         t.code != kPlaceObject3 && t.code != kRemoveObject &&
                         t.code != kRemoveObject2 && t.code != kDoAction && t.code != 15 &&
                         t.code != 18 && t.code != 19 && t.code != 43 && t.code != 45)
                    ctx.warn(format("%s is not allowed in a sprite", t.name.c_str()));
            }
            if (frames != sp.frame_count)
                ctx.warn(format("frame count %u, %zu ShowFrame tags", sp.frame_count, frames));
        }
        tag.data = std::move(sp);
        // read_tags() reports bytes after End itself, and a sprite nested too deeply is left
        // unread on purpose.
        check_rest = false;
        break;
    }
    case kPlaceObject:
    case kPlaceObject2:
    case kPlaceObject3: {
        Place p;
        read_place(r, tag.code, p, ctx);
        tag.data = std::move(p);
        break;
    }
    case kRemoveObject: {
        Remove rm;
        rm.character_id = r.u16();
        rm.depth = r.u16();
        tag.data = rm;
        break;
    }
    case kRemoveObject2: {
        Remove rm;
        rm.depth = r.u16();
        tag.data = rm;
        break;
    }
    case kDoAction: {
        DoAction a;
        // The raw bytes are kept beside the split actions, so nothing is lost when the splitting
        // stops early.
        a.bytes = to_vector(body);
        read_action(r, a, ctx);
        tag.data = std::move(a);
        break;
    }
    case kDefineFont:
    case kDefineFont2:
    case kDefineFont3: {
        Font f;
        read_font(r, tag.code, f, ctx);
        tag.data = std::move(f);
        break;
    }
    case kDefineText:
    case kDefineText2: {
        Text t;
        read_text(r, tag.code, t, ctx);
        tag.data = std::move(t);
        break;
    }
    case kDefineEditText: {
        EditText e;
        read_edit_text(r, e);
        tag.data = std::move(e);
        break;
    }
    default:
        check_rest = false; // not decoded: the raw body is all there is
        break;
    }
    // An overrun and left-over bytes exclude each other here: once fields have run past the end, a
    // count of remaining bytes would say nothing.
    if (r.overrun)
        ctx.warn(format("body of %zu bytes is too short for its fields", body.size()));
    else if (check_rest && r.remaining() > 0)
        ctx.warn(format("%zu bytes left over", r.remaining()));
}

std::vector<Tag> read_tags(std::span<const std::uint8_t> data, std::size_t base,
                           std::vector<std::string> &warnings, int nesting, bool &has_end) {
    // Reads tags one after the other until End or the end of the data, decoding each as it goes.
    // has_end is reset here, so the caller's value does not matter. The bodies are copied into the
    // tags, so the result does not depend on the input buffer.
    std::vector<Tag> tags;
    Reader r(data);
    has_end = false;
    while (!r.at_end()) {
        Tag tag;
        tag.offset = base + r.pos();
        if (r.remaining() < 2) {
            warnings.push_back(format("truncated tag header at offset %zu", tag.offset));
            break;
        }
        std::uint16_t word = r.u16();
        // The upper 10 bits are the code and the lower 6 the length: the bytes 43 02 make 0x0243,
        // which is code 9 with a length of 3.
        tag.code = word >> 6;
        tag.length = word & 0x3F;
        tag.name = tag_name(tag.code);
        // A length of 63 is the mark for a 32-bit length that follows, so a body of exactly 63
        // bytes needs the long form.
        if (tag.length == 0x3F) {
            if (r.remaining() < 4) {
                warnings.push_back(format("truncated long tag header at offset %zu", tag.offset));
                break;
            }
            tag.long_form = true;
            tag.length = r.u32();
        }
        tag.body_offset = base + r.pos();
        std::size_t avail = r.remaining();
        if (tag.length > avail)
            warnings.push_back(
                format("%s at offset %zu: length %u runs past the end (%zu bytes left)",
                       tag.name.c_str(), tag.offset, tag.length, avail));
        // The length is cut to what is there, so a damaged tag is still decoded as far as
        // possible. tag.length keeps the declared value and can then be larger than the body.
        auto body = r.bytes(std::min<std::size_t>(tag.length, avail));
        tag.body = to_vector(body);
        decode(tag, body, warnings, nesting);
        // Noted before the push, which moves the tag away.
        bool end = tag.code == kEnd;
        tags.push_back(std::move(tag));
        if (end) {
            has_end = true;
            if (!r.at_end())
                warnings.push_back(
                    format("%zu bytes after End at offset %zu", r.remaining(), tags.back().offset));
            break;
        }
    }
    return tags;
}

// Errors in the header or the compression end the parse with m.error set; trouble inside the tags
// only adds warnings, so a damaged movie still yields what could be read. ok is set once the
// header is complete, before any tag is read.
Movie parse_impl(std::span<const std::uint8_t> bytes) {
    Movie m;
    if (bytes.size() < 8) {
        m.error = "file shorter than the 8-byte header";
        return m;
    }
    m.header.signature.assign(bytes.begin(), bytes.begin() + 3);
    Reader r(bytes);
    r.bytes(3);
    m.header.version = r.u8();
    m.header.file_length = r.u32();
    std::vector<std::uint8_t> inflated;
    std::span<const std::uint8_t> file = bytes;
    if (m.header.signature == "CWS") {
        m.header.compressed = true;
        std::string why;
        // The declared length includes the 8 header bytes, which are not compressed, so 1000
        // allows 992 inflated bytes. A declared length of 8 or less gives 0 instead of wrapping
        // round.
        std::size_t cap = std::min<std::size_t>(
            kInflateCap, m.header.file_length > 8 ? m.header.file_length - 8 : 0);
        // The header is put in front of the inflated data, so both kinds of file are read by the
        // same code and all offsets refer to the uncompressed movie.
        inflated.assign(bytes.begin(), bytes.begin() + 8);
        std::vector<std::uint8_t> rest;
        if (!inflate_all(bytes.subspan(8), rest, cap, why)) {
            // A stream longer than declared is still read, with a warning.
            if (why == "inflated data exceeds the cap" && cap < kInflateCap &&
                inflate_all(bytes.subspan(8), rest, kInflateCap, why)) {
                m.warnings.push_back("compressed data is longer than the declared file length");
            } else {
                m.error = "compressed data: " + why;
                return m;
            }
        }
        inflated.insert(inflated.end(), rest.begin(), rest.end());
        // From here file points into inflated, which is declared outside this block so that it
        // lives until the tags are read.
        file = inflated;
    } else if (m.header.signature != "FWS") {
        m.error = "signature is neither FWS nor CWS";
        return m;
    }
    m.header.actual_length = file.size();
    if (m.header.file_length != file.size())
        m.warnings.push_back(
            format("file length %u declared, %zu present", m.header.file_length, file.size()));
    // Starts behind the fixed 8 bytes. A frame rectangle of 6 bytes, the rate and the frame count
    // make h.pos() 10, so the tags begin at 18.
    Reader h(file.subspan(8));
    m.header.frame = read_rect(h);
    m.header.frame_rate_raw = h.u16();
    m.header.frame_count = h.u16();
    if (h.overrun) {
        m.error = "header is truncated";
        return m;
    }
    m.header.header_size = 8 + h.pos();
    m.ok = true;
    bool has_end = false;
    m.tags =
        read_tags(file.subspan(m.header.header_size), m.header.header_size, m.warnings, 0, has_end);
    if (!has_end) m.warnings.push_back("missing End tag");
    // Counts top-level frames only; those of a sprite are in its own tag list and are checked in
    // decode().
    for (const Tag &t : m.tags)
        if (t.code == kShowFrame) ++m.frames;
    if (m.frames != m.header.frame_count)
        m.warnings.push_back(
            format("header frame count %u, %zu ShowFrame tags", m.header.frame_count, m.frames));
    return m;
}

} // namespace

// x and y are copies, so a caller may pass the same variables as input and output: writing ox does
// not disturb the sum for oy.
void Matrix::apply(double x, double y, double &ox, double &oy) const {
    ox = a() * x + c() * y + tx;
    oy = b() * x + d() * y + ty;
}

// The table is built on the first call and then kept. It names more tags than decode() reads, so
// that warnings stay readable for those too; a code outside it, such as 999, gives "Unknown(999)".
std::string tag_name(std::uint16_t code) {
    static const std::map<std::uint16_t, const char *> names = {
        {0, "End"},
        {1, "ShowFrame"},
        {2, "DefineShape"},
        {4, "PlaceObject"},
        {5, "RemoveObject"},
        {6, "DefineBits"},
        {7, "DefineButton"},
        {8, "JPEGTables"},
        {9, "SetBackgroundColor"},
        {10, "DefineFont"},
        {11, "DefineText"},
        {12, "DoAction"},
        {13, "DefineFontInfo"},
        {14, "DefineSound"},
        {15, "StartSound"},
        {18, "SoundStreamHead"},
        {19, "SoundStreamBlock"},
        {20, "DefineBitsLossless"},
        {21, "DefineBitsJPEG2"},
        {22, "DefineShape2"},
        {24, "Protect"},
        {26, "PlaceObject2"},
        {28, "RemoveObject2"},
        {32, "DefineShape3"},
        {33, "DefineText2"},
        {34, "DefineButton2"},
        {35, "DefineBitsJPEG3"},
        {36, "DefineBitsLossless2"},
        {37, "DefineEditText"},
        {39, "DefineSprite"},
        {43, "FrameLabel"},
        {45, "SoundStreamHead2"},
        {48, "DefineFont2"},
        {56, "ExportAssets"},
        {59, "DoInitAction"},
        {62, "DefineFontInfo2"},
        {69, "FileAttributes"},
        {70, "PlaceObject3"},
        {73, "DefineFontAlignZones"},
        {74, "CSMTextSettings"},
        {75, "DefineFont3"},
        {77, "Metadata"},
        {78, "DefineScalingGrid"},
        {83, "DefineShape4"},
        {84, "DefineMorphShape2"},
    };
    auto it = names.find(code);
    if (it != names.end()) return it->second;
    return "Unknown(" + std::to_string(code) + ")";
}

// Running out of memory becomes an ordinary error. The movie returned then is a new one, so
// nothing of the partial parse is passed on.
Movie parse(std::span<const std::uint8_t> bytes) {
    try {
        return parse_impl(bytes);
    } catch (const std::bad_alloc &) {
        Movie m;
        m.error = "out of memory";
        return m;
    }
}

Movie parse_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Movie m;
        m.error = "cannot open " + path;
        return m;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return parse(bytes);
}

// Rewinds first, so the stream must be seekable and its position on entry does not matter. It is
// read to the end and left open; closing it is up to the caller. A null stream gives an error.
Movie parse_stream(std::FILE *stream) {
    std::vector<std::uint8_t> bytes;
    if (!stream || std::fseek(stream, 0, SEEK_SET) != 0) {
        Movie m;
        m.error = "cannot read the stream";
        return m;
    }
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, stream)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    return parse(bytes);
}

// Decodes a body that comes without a tag header, at nesting 0 like a top-level tag. No file
// position is set, so offsets in its warnings do not refer to a file. If memory runs out, the tag
// is still returned with its raw body, unlike in parse().
Tag parse_tag(std::uint16_t code, std::span<const std::uint8_t> body,
              std::vector<std::string> &warnings) {
    Tag tag;
    tag.code = code;
    tag.name = tag_name(code);
    tag.length = static_cast<std::uint32_t>(body.size());
    tag.body.assign(body.begin(), body.end());
    try {
        decode(tag, body, warnings, 0);
    } catch (const std::bad_alloc &) {
        warnings.push_back("out of memory");
    }
    return tag;
}

} // namespace swfread
