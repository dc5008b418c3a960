// Queries over a parsed movie: tags by code, sprites, characters, outlines.
#include "swfread.h"

#include <algorithm>
#include <ostream>

namespace swfread {

// The accessors yield null for a tag of another kind, so the first match supplies the id. Tags
// that define none of these give nullopt, which differs from a defined id of 0; check_movie relies
// on that to report zero ids.
std::optional<std::uint16_t> Tag::defined_id() const {
    if (auto *s = shape()) return s->id;
    if (auto *b = bitmap()) return b->id;
    if (auto *s = sprite()) return s->id;
    if (auto *f = font()) return f->id;
    if (auto *t = text()) return t->id;
    if (auto *e = edit_text()) return e->id;
    return std::nullopt;
}

// Searches just the given list without entering sprites; find_tags_deep does that. The pointers
// refer to elements of tags, so they last only while that vector lives and isn't changed.
std::vector<const Tag *> find_tags(const std::vector<Tag> &tags, std::uint16_t code) {
    std::vector<const Tag *> out;
    for (const Tag &t : tags)
        if (t.code == code) out.push_back(&t);
    return out;
}

// Visits in file order, a sprite before its children, with level raised by one inside it. The
// visitor can't end the walk, so searches built on it must ignore later matches themselves.
void walk(const std::vector<Tag> &tags, const std::function<void(const Tag &tag, int level)> &visit,
          int level) {
    for (const Tag &t : tags) {
        visit(t, level);
        if (const Sprite *s = t.sprite()) walk(s->tags, visit, level + 1);
    }
}

std::vector<const Tag *> find_tags_deep(const Movie &movie, std::uint16_t code) {
    std::vector<const Tag *> out;
    walk(movie.tags, [&](const Tag &t, int) {
        if (t.code == code) out.push_back(&t);
    });
    return out;
}

std::map<std::uint16_t, const Tag *> characters(const Movie &movie) {
    std::map<std::uint16_t, const Tag *> out;
    walk(movie.tags, [&](const Tag &t, int) {
        // emplace leaves an existing entry alone, so the first definition of a repeated id wins,
        // matching find_character.
        if (auto id = t.defined_id()) out.emplace(*id, &t);
    });
    return out;
}

const Tag *find_character(const Movie &movie, std::uint16_t id) {
    const Tag *found = nullptr;
    walk(movie.tags, [&](const Tag &t, int) {
        // An empty optional never equals an id, so tags that define nothing are skipped even when
        // searching for id 0.
        if (!found && t.defined_id() == id) found = &t;
    });
    return found;
}

std::vector<const Place *> placements(const std::vector<Tag> &tags) {
    std::vector<const Place *> out;
    for (const Tag &t : tags)
        if (const Place *p = t.place()) out.push_back(p);
    return out;
}

// Turns the record list into edges that each carry their own styles. Style indices persist from
// one style change to the next, so a record that sets only the line keeps both fills.
std::vector<Edge> outline(const Shape &shape) {
    std::vector<Edge> out;
    std::uint32_t fill0 = 0, fill1 = 0, line = 0;
    unsigned group = 0;
    for (const ShapeRecord &r : shape.records) {
        if (r.kind == ShapeRecord::kStyleChange) {
            if (r.has_new_styles) {
                // New style lists restart the numbering, so old indices would point at the wrong
                // styles. The reset comes before this record's own indices are applied: with new
                // styles and fill1 2, the following edges get group 1, fill0 0, fill1 2.
                ++group;
                fill0 = fill1 = line = 0;
            }
            if (r.has_fill0) fill0 = r.fill0;
            if (r.has_fill1) fill1 = r.fill1;
            if (r.has_line) line = r.line;
            continue;
        }
        Edge e;
        e.curved = r.kind == ShapeRecord::kCurved;
        e.x0 = r.x0;
        e.y0 = r.y0;
        // A straight edge has no control point; its start is used instead, so the fields hold a
        // defined value.
        e.cx = e.curved ? r.cx : r.x0;
        e.cy = e.curved ? r.cy : r.y0;
        e.x1 = r.x1;
        e.y1 = r.y1;
        e.fill0 = fill0;
        e.fill1 = fill1;
        e.line = line;
        e.style_group = group;
        out.push_back(e);
    }
    return out;
}

// Equals outline(shape).size() without building the edges.
std::size_t edge_count(const Shape &shape) {
    return std::count_if(shape.records.begin(), shape.records.end(),
                         [](const ShapeRecord &r) { return r.kind != ShapeRecord::kStyleChange; });
}

// Empty when there are no edges, so callers can tell that from a box at the origin. End points
// alone can miss a curve's bulge, while control points may overshoot it: a curve (0, 0), (10, 20),
// (20, 0) gives ymax 0 without them and 20 with them, though it peaks at 10.
std::optional<Rect> edge_extent(const Shape &shape, bool with_control_points) {
    std::optional<Rect> box;
    auto add = [&](std::int32_t x, std::int32_t y) {
        if (!box) {
            // The first point seeds the box; starting from zeros would wrongly pull the origin
            // into it.
            box = Rect{x, x, y, y, 0};
            return;
        }
        box->xmin = std::min(box->xmin, x);
        box->xmax = std::max(box->xmax, x);
        box->ymin = std::min(box->ymin, y);
        box->ymax = std::max(box->ymax, y);
    };
    for (const Edge &e : outline(shape)) {
        add(e.x0, e.y0);
        add(e.x1, e.y1);
        if (e.curved && with_control_points) add(e.cx, e.cy);
    }
    return box;
}

std::string text_utf8(const Movie &movie, const Text &text) {
    std::string out;
    auto put = [&](std::uint32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two-byte form: 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    // Declared outside the loop because a record without a font keeps using the previous one. A
    // font id that isn't found, or belongs to another kind of character, resets it to null.
    const Font *font = nullptr;
    for (const TextRecord &r : text.records) {
        if (r.has_font) {
            const Tag *t = find_character(movie, r.font_id);
            font = t ? t->font() : nullptr;
        }
        for (const TextGlyph &g : r.glyphs)
            put(font && g.index < font->codes.size() ? font->codes[g.index] : 0xFFFD);
    }
    return out;
}

// GoogleTest finds these PrintTo overloads by argument-dependent lookup, so they must stay in the
// same namespace as the types they print.
void PrintTo(const Rect &r, std::ostream *os) {
    *os << "Rect{x " << r.xmin << ".." << r.xmax << ", y " << r.ymin << ".." << r.ymax << ", nbits "
        << r.nbits << "}";
}

void PrintTo(const Rgba &c, std::ostream *os) {
    *os << "Rgba{" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << "}";
}

void PrintTo(const Edge &e, std::ostream *os) {
    *os << (e.curved ? "curve (" : "line (") << e.x0 << ", " << e.y0 << ") -> ";
    if (e.curved) *os << "(" << e.cx << ", " << e.cy << ") -> ";
    *os << "(" << e.x1 << ", " << e.y1 << ") fill0 " << e.fill0 << " fill1 " << e.fill1 << " line "
        << e.line << " group " << e.style_group;
}

} // namespace swfread
