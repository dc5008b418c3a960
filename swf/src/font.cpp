// Font and BrowserFont: loading, glyph lookup and the DefineFont2 tag.

#include "swf/font.h"

#include "font_load.h"
#include "geom.h"
#include "output.h"
#include "report.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace swf {
namespace {

using detail::Bytes;

constexpr std::uint8_t has_layout = 0x80, wide_offsets = 0x08, wide_codes = 0x04;
constexpr std::uint8_t latin = 1;

// The whole file when it starts with "fdb"; other fonts stay on disk for
// FreeType, which may be large.
bool read_fdb_file(const char *path, Bytes &bytes, bool &is_fdb) {
    // False means the file could not be opened or read. A file under three bytes is no error: it
    // returns true with is_fdb false.
    std::FILE *f = std::fopen(path, "rb");
    if (!f) return false;
    std::uint8_t buffer[65536];
    std::size_t n = std::fread(buffer, 1, 3, f);
    is_fdb = n == 3 && buffer[0] == 'f' && buffer[1] == 'd' && buffer[2] == 'b';
    if (is_fdb) {
        bytes.assign(buffer, buffer + n);
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
    }
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

void put_name(Bytes &body, const std::string &name) {
    // The length field is one byte, so a longer name keeps its first 255 bytes.
    std::size_t n = std::min<std::size_t>(name.size(), 255);
    detail::put_u8(body, static_cast<std::uint8_t>(n));
    body.insert(body.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n));
}

int edge_bits(std::initializer_list<std::int32_t> values) {
    // Edge records store the width less 2 in four bits, hence the floor of 2 and a ceiling of 17.
    // Deltas of 5 and 0 need 4 bits, and the caller writes 2.
    int bits = 2;
    for (auto v : values)
        bits = std::max(bits, detail::signed_bits(v));
    return bits;
}

// A glyph SHAPE: one fill style, no lines; fill 1 is selected by the first
// record, which always moves.
void put_glyph_shape(Bytes &out, const Glyph &g) {
    detail::BitWriter w(out);
    // Fill indexes take one bit and line indexes none, which fixes the width of the style field in
    // the first move.
    w.ub(1, 4);
    w.ub(0, 4);
    std::int32_t x = 0, y = 0;
    bool first = true;
    auto move = [&](std::int32_t tx, std::int32_t ty) {
        w.ub(0, 1);
        w.ub(0, 3); // new styles, line, fill1
        w.ub(first ? 1 : 0, 1);
        w.ub(1, 1);
        int bits = std::max(detail::signed_bits(tx), detail::signed_bits(ty));
        w.ub(static_cast<std::uint32_t>(bits), 5);
        w.sb(tx, bits);
        w.sb(ty, bits);
        if (first) w.ub(1, 1);
        first = false;
        x = tx;
        y = ty;
    };
    for (const auto &s : g.outline) {
        if (s.kind == GlyphSegment::move) {
            move(s.x, s.y);
            continue;
        }
        // An outline that opens with an edge still needs the fill selected, so a move to the
        // origin is put before it.
        if (first) move(0, 0);
        if (s.kind == GlyphSegment::line) {
            std::int32_t dx = s.x - x, dy = s.y - y;
            int bits = edge_bits({dx, dy});
            w.ub(3, 2);
            w.ub(static_cast<std::uint32_t>(bits - 2), 4);
            // A general line carries both deltas; otherwise one axis is enough. A line of zero
            // length falls in the vertical case with dy 0.
            if (dx != 0 && dy != 0) {
                w.ub(1, 1);
                w.sb(dx, bits);
                w.sb(dy, bits);
            } else if (dx == 0) {
                w.ub(1, 2); // vertical
                w.sb(dy, bits);
            } else {
                w.ub(0, 2);
                w.sb(dx, bits);
            }
        } else {
            // The control point is relative to the pen and the end point to the control point:
            // from (0, 0) through (10, 0) to (10, 10) gives 10, 0, 0, 10.
            std::int32_t cdx = s.cx - x, cdy = s.cy - y, adx = s.x - s.cx, ady = s.y - s.cy;
            int bits = edge_bits({cdx, cdy, adx, ady});
            w.ub(2, 2);
            w.ub(static_cast<std::uint32_t>(bits - 2), 4);
            w.sb(cdx, bits);
            w.sb(cdy, bits);
            w.sb(adx, bits);
            w.sb(ady, bits);
        }
        x = s.x;
        y = s.y;
    }
    w.ub(0, 6); // end record
}

std::int16_t clamp16(int v) {
    return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

} // namespace

namespace detail {

void set_glyph_bounds(Glyph &g) {
    bool any = false;
    auto add = [&](std::int32_t x, std::int32_t y) {
        // The box starts from the first point, not from zero, or a glyph away from the origin
        // would get bounds that reach back to it.
        if (!any) {
            g.xmin = g.xmax = x;
            g.ymin = g.ymax = y;
            any = true;
            return;
        }
        g.xmin = std::min(g.xmin, x);
        g.xmax = std::max(g.xmax, x);
        g.ymin = std::min(g.ymin, y);
        g.ymax = std::max(g.ymax, y);
    };
    for (const auto &s : g.outline) {
        add(s.x, s.y);
        // A curve stays within the hull of its points, so counting the control point gives a box
        // that contains the curve but may be larger than it.
        if (s.kind == GlyphSegment::curve) add(s.cx, s.cy);
    }
    if (!any) g.xmin = g.xmax = g.ymin = g.ymax = 0;
}

} // namespace detail

Font *Font::load(const char *path) noexcept {
    if (!path) return nullptr;
    try {
        Bytes bytes;
        bool is_fdb = false;
        if (!read_fdb_file(path, bytes, is_fdb)) return nullptr;
        detail::FontParts parts;
        // A font-definition file starts with "fdb" and a named header;
        // anything else (a zero name length too) is left to FreeType.
        if (!is_fdb || !detail::load_fdb(bytes, parts)) {
            // load_fdb may have set the name and styles before it failed, so FreeType starts from
            // empty parts.
            parts = detail::FontParts{};
            if (!detail::load_freetype(path, parts)) return nullptr;
        }
        return from_parts(std::move(parts));
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

bool Font::is_definition_file(const char *path) noexcept {
    if (!path) return false;
    try {
        Bytes bytes;
        bool is_fdb = false;
        detail::FontParts parts;
        // The signature alone is not enough: the file is parsed in full, and one that load_fdb
        // refuses counts as no definition file, in line with what load does.
        return read_fdb_file(path, bytes, is_fdb) && is_fdb && detail::load_fdb(bytes, parts);
    } catch (const std::bad_alloc &) {
        return false;
    }
}

Font *Font::from_parts(detail::FontParts parts) noexcept {
    Font *f = new (std::nothrow) Font;
    if (!f) return nullptr;
    f->name_ = std::move(parts.name);
    f->bold_ = parts.bold;
    f->italic_ = parts.italic;
    f->ascent_ = parts.ascent;
    f->descent_ = parts.descent;
    f->leading_ = parts.leading;
    f->source_ = std::move(parts.source);
    try {
        // Each glyph gets its own heap object, so the pointers that glyph() hands out survive
        // later insertions into glyphs_.
        for (auto &[code, glyph] : parts.glyphs)
            f->glyphs_[code] = std::make_unique<Glyph>(std::move(glyph));
    } catch (const std::bad_alloc &) {
        delete f;
        return nullptr;
    }
    return f;
}

Font::~Font() = default;

const Glyph *Font::glyph(std::uint32_t code) const noexcept {
    // DefineFont2 code tables hold 16-bit codes only.
    if (code > 0xFFFF) return nullptr;
    auto it = glyphs_.find(code);
    if (it != glyphs_.end()) return it->second.get();
    if (!source_) return nullptr;
    try {
        auto g = std::make_unique<Glyph>();
        // A glyph the source lacks is cached as null, so the next lookup of that code ends at the
        // find above and does not ask the source again.
        if (!source_->load(code, *g)) g.reset();
        return glyphs_.emplace(code, std::move(g)).first->second.get();
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

void Font::warn_missing(std::uint32_t code) const noexcept {
    try {
        // The code is recorded before the warning, so a missing code is reported once per font;
        // without memory to record it, nothing is reported.
        if (!warned_.insert(code).second) return;
    } catch (const std::bad_alloc &) {
        return;
    }
    detail::warn("no glyph for U+%04X in font \"%s\"", code, name_.c_str());
}

int Font::define_subset(detail::Output &out, const std::vector<std::uint32_t> &codes) const {
    // A font already defined in this output keeps its id and the codes are ignored, so the first
    // call must bring every code the output will use.
    if (int id = out.id_of(this)) return id;
    if (codes.size() > 0xFFFF) { // NumGlyphs is UI16
        if (!out.failed) detail::error("more than 65535 glyphs in font \"%s\"", name_.c_str());
        out.failed = true;
        return -1;
    }
    std::vector<const Glyph *> glyphs;
    glyphs.reserve(codes.size());
    for (auto c : codes) {
        // The glyphs are looked up before an id is taken or a byte written. The lookup also
        // refuses codes above 0xFFFF, which the 16-bit code table relies on.
        const Glyph *g = glyph(c);
        if (!g) {
            if (!out.failed) detail::error("font \"%s\" lost a glyph", name_.c_str());
            out.failed = true;
            return -1;
        }
        glyphs.push_back(g);
    }
    int id = out.new_id(this);
    if (id < 0) return -1;

    Bytes shapes;
    std::vector<std::size_t> starts;
    for (const Glyph *g : glyphs) {
        starts.push_back(shapes.size());
        put_glyph_shape(shapes, *g);
    }
    std::size_t n = glyphs.size();
    // Offsets count from the start of the offset table, and the largest leads to the code table.
    // With 100 glyphs the short table takes 202 bytes, so 65333 bytes of shapes still fit 16 bits
    // and 65334 call for wide offsets, whose table takes 404.
    bool wide = 2 * (n + 1) + shapes.size() > 0xFFFF;
    std::size_t table = (wide ? 4 : 2) * (n + 1);

    Bytes body;
    detail::put_u16(body, static_cast<std::uint16_t>(id));
    std::uint8_t flags = has_layout | wide_codes;
    if (wide) flags |= wide_offsets;
    if (italic_) flags |= 0x02;
    if (bold_) flags |= 0x01;
    detail::put_u8(body, flags);
    detail::put_u8(body, latin);
    put_name(body, name_);
    detail::put_u16(body, static_cast<std::uint16_t>(n));
    auto put_offset = [&](std::size_t v) {
        if (wide)
            detail::put_u32(body, static_cast<std::uint32_t>(v));
        else
            detail::put_u16(body, static_cast<std::uint16_t>(v));
    };
    for (auto s : starts)
        put_offset(table + s);
    put_offset(table + shapes.size()); // CodeTableOffset
    body.insert(body.end(), shapes.begin(), shapes.end());
    for (auto c : codes)
        detail::put_u16(body, static_cast<std::uint16_t>(c));
    detail::put_u16(body, static_cast<std::uint16_t>(std::clamp(ascent_, 0, 65535)));
    detail::put_u16(body, static_cast<std::uint16_t>(std::clamp(descent_, 0, 65535)));
    detail::put_u16(body, static_cast<std::uint16_t>(clamp16(leading_)));
    for (const Glyph *g : glyphs)
        detail::put_u16(body, static_cast<std::uint16_t>(g->advance));
    for (const Glyph *g : glyphs)
        detail::put_rect(body, detail::Rect{g->xmin, g->xmax, g->ymin, g->ymax});
    detail::put_u16(body, 0); // no kerning
    detail::put_tag(out, detail::TagCode::DefineFont2, body);
    return out.failed ? -1 : id;
}

BrowserFont *BrowserFont::create(const char *name) noexcept {
    if (!name) return nullptr;
    try {
        // Held by a unique_ptr so that the object is freed if copying the name throws.
        std::unique_ptr<BrowserFont> f(new BrowserFont);
        f->name_ = name;
        return f.release();
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

int BrowserFont::define(detail::Output &out) const {
    if (int id = out.id_of(this)) return id;
    int id = out.new_id(this);
    if (id < 0) return -1;
    Bytes body;
    detail::put_u16(body, static_cast<std::uint16_t>(id));
    // No layout flag, so nothing follows the offset to the code table. A font without glyphs
    // leaves the player to draw the text with its own font of that name.
    detail::put_u8(body, wide_codes);
    detail::put_u8(body, latin);
    put_name(body, name_);
    detail::put_u16(body, 0); // no glyphs
    detail::put_u16(body, 2); // CodeTableOffset: just past itself
    detail::put_tag(out, detail::TagCode::DefineFont2, body);
    return out.failed ? -1 : id;
}

} // namespace swf
