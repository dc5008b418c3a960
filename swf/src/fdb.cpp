// Font-definition files (.fdb): an embedded font kept as the body of an SWF
// DefineFont2 tag, with the font id replaced by a small header.
//
//   "fdb"          signature
//   UI8            version, ignored
//   UI8            DefineFont2 flags: 0x80 layout, 0x08 wide offsets,
//                  0x04 wide codes, 0x02 italic, 0x01 bold
//   UI8            language code, ignored
//   UI8            name length, 1 to 255 (0: no font-definition file)
//   name bytes     family name
//   ...            the rest of DefineFont2: NumGlyphs, offset table,
//                  CodeTableOffset, glyph SHAPEs (EM 1024, y downwards),
//                  code table, then with the layout flag ascent, descent,
//                  leading, advances, bounds and kerning (ignored).
//
// Without a layout the ascent and descent come from the outlines and each
// advance is its glyph's right edge.

#include "font_load.h"

#include <algorithm>
#include <cstring>

namespace swf::detail {
namespace {

class Reader {
  public:
    Reader(const std::vector<std::uint8_t> &b, std::size_t begin, std::size_t end)
        : b_(b), pos_(begin * 8), end_(end * 8) {}
    bool ok() const { return ok_; }
    std::uint32_t ub(int bits) {
        std::uint32_t v = 0;
        for (int i = 0; i < bits; ++i) {
            if (pos_ >= end_) {
                ok_ = false;
                return 0;
            }
            v = (v << 1) | ((b_[pos_ / 8] >> (7 - pos_ % 8)) & 1u);
            ++pos_;
        }
        return v;
    }
    std::int32_t sb(int bits) {
        std::uint32_t v = ub(bits);
        if (bits > 0 && bits < 32 && (v >> (bits - 1)) & 1u) v |= ~0u << bits;
        return static_cast<std::int32_t>(v);
    }

  private:
    const std::vector<std::uint8_t> &b_;
    std::size_t pos_, end_;
    bool ok_ = true;
};

struct ByteReader {
    const std::vector<std::uint8_t> &b;
    std::size_t pos = 0;
    bool ok = true;
    std::uint32_t u8() {
        if (pos + 1 > b.size()) return fail();
        return b[pos++];
    }
    std::uint32_t u16() {
        if (pos + 2 > b.size()) return fail();
        pos += 2;
        return b[pos - 2] | b[pos - 1] << 8;
    }
    std::uint32_t u32() {
        std::uint32_t lo = u16();
        return lo | u16() << 16;
    }
    std::uint32_t fail() {
        ok = false;
        pos = b.size();
        return 0;
    }
};

// A family name that can be shown: UTF-8 without control characters.
bool readable_name(const std::uint8_t *p, std::size_t n) {
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t c = p[i];
        std::size_t more;
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f) return false;
            more = 0;
        } else if (c >= 0xc2 && c < 0xe0) {
            more = 1;
        } else if (c >= 0xe0 && c < 0xf0) {
            more = 2;
        } else if (c >= 0xf0 && c < 0xf5) {
            more = 3;
        } else {
            return false;
        }
        if (n - i - 1 < more) return false;
        for (std::size_t k = 1; k <= more; ++k)
            if ((p[i + k] & 0xc0) != 0x80) return false;
        if (c == 0xc2 && p[i + 1] < 0xa0) return false; // C1 controls
        i += more + 1;
    }
    return true;
}

// Coordinates stay within what one edge record can hold.
std::int32_t coord(std::int32_t v) {
    return std::clamp(v, -16383, 16383);
}

bool read_shape(const std::vector<std::uint8_t> &b, std::size_t begin, std::size_t end, Glyph &g) {
    Reader r(b, begin, end);
    int fill_bits = static_cast<int>(r.ub(4));
    int line_bits = static_cast<int>(r.ub(4));
    std::int32_t x = 0, y = 0;
    while (r.ok()) {
        if (r.ub(1) == 0) {
            std::uint32_t flags = r.ub(5);
            if (flags == 0) return r.ok();
            if (flags & 0x10) return false; // new styles have no place in a glyph
            if (flags & 0x01) {
                int bits = static_cast<int>(r.ub(5));
                x = coord(r.sb(bits));
                y = coord(r.sb(bits));
                g.outline.push_back({GlyphSegment::move, x, y});
            }
            if (flags & 0x02) r.ub(fill_bits);
            if (flags & 0x04) r.ub(fill_bits);
            if (flags & 0x08) r.ub(line_bits);
        } else if (r.ub(1) == 1) {
            int bits = static_cast<int>(r.ub(4)) + 2;
            std::int32_t dx = 0, dy = 0;
            if (r.ub(1)) {
                dx = r.sb(bits);
                dy = r.sb(bits);
            } else if (r.ub(1)) {
                dy = r.sb(bits);
            } else {
                dx = r.sb(bits);
            }
            x = coord(x + dx);
            y = coord(y + dy);
            g.outline.push_back({GlyphSegment::line, x, y});
        } else {
            int bits = static_cast<int>(r.ub(4)) + 2;
            std::int32_t cx = coord(x + r.sb(bits)), cy = coord(y + r.sb(bits));
            x = coord(cx + r.sb(bits));
            y = coord(cy + r.sb(bits));
            g.outline.push_back({GlyphSegment::curve, x, y, cx, cy});
        }
    }
    return false;
}

} // namespace

bool load_fdb(const std::vector<std::uint8_t> &b, FontParts &parts) {
    if (b.size() < 7 || std::memcmp(b.data(), "fdb", 3) != 0) return false;
    ByteReader in{b, 4};
    std::uint32_t flags = in.u8();
    in.u8(); // language
    std::uint32_t name_length = in.u8();
    if (!in.ok || name_length == 0 || in.pos + name_length > b.size()) return false;
    if (!readable_name(b.data() + in.pos, name_length)) return false;
    parts.name.assign(reinterpret_cast<const char *>(b.data() + in.pos), name_length);
    in.pos += name_length;
    parts.bold = flags & 0x01;
    parts.italic = flags & 0x02;

    std::uint32_t count = in.u16();
    std::size_t table = in.pos;
    std::vector<std::size_t> offsets;
    for (std::uint32_t i = 0; i <= count && in.ok; ++i)
        offsets.push_back(table + ((flags & 0x08) ? in.u32() : in.u16()));
    if (!in.ok) return false;
    // Every outline and the code table lie after the offset table, within the file.
    std::size_t code_table = offsets.back();
    if (code_table > b.size() || (count > 0 && offsets[0] < in.pos) || code_table < in.pos)
        return false;
    std::vector<Glyph> glyphs(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t end = offsets[i + 1];
        if (offsets[i] > end || end > code_table || !read_shape(b, offsets[i], end, glyphs[i]))
            return false;
        set_glyph_bounds(glyphs[i]);
    }
    in.pos = code_table;
    std::vector<std::uint32_t> codes(count);
    for (auto &c : codes)
        c = (flags & 0x04) ? in.u16() : in.u8();
    if (!in.ok) return false;

    if (flags & 0x80) {
        parts.ascent = static_cast<int>(in.u16());
        parts.descent = static_cast<int>(in.u16());
        parts.leading = static_cast<std::int16_t>(in.u16());
        for (auto &g : glyphs)
            g.advance = static_cast<std::int16_t>(in.u16());
        // Bounds and kerning are not needed: the bounds follow from the outlines.
        if (!in.ok) return false;
    } else {
        for (auto &g : glyphs) {
            parts.ascent = std::max(parts.ascent, -g.ymin);
            parts.descent = std::max(parts.descent, g.ymax);
            g.advance = static_cast<std::int16_t>(std::max(g.xmax, 0));
        }
    }
    for (std::uint32_t i = 0; i < count; ++i)
        parts.glyphs.emplace(codes[i], std::move(glyphs[i])); // the first of a repeated code wins
    return true;
}

} // namespace swf::detail
