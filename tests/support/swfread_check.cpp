// File-level checks every written movie must pass.
#include "swfread.h"

#include <set>

namespace swfread {
namespace {

// Ids a tag refers to (placed characters, bitmap fills, fonts).
std::vector<std::uint16_t> referenced_ids(const Tag &t) {
    // Filled in record order and without removing duplicates, so a tag that uses one undefined
    // character twice yields two problems. Tags of other kinds give an empty list; a sprite's
    // children are not searched here, since walk visits them as tags of their own.
    std::vector<std::uint16_t> ids;
    auto fills = [&](const std::vector<FillStyle> &fs) {
        // An id of 0xFFFF counts as no bitmap, so it is never reported as undefined.
        for (const FillStyle &f : fs)
            if (f.is_bitmap() && f.bitmap_id != 0xFFFF) ids.push_back(f.bitmap_id);
    };
    auto lines = [&](const std::vector<LineStyle> &ls) {
        for (const LineStyle &l : ls)
            if (l.fill && l.fill->is_bitmap() && l.fill->bitmap_id != 0xFFFF)
                ids.push_back(l.fill->bitmap_id);
    };
    if (const Place *p = t.place()) {
        if (p->has_character) ids.push_back(p->character_id);
    } else if (const Shape *s = t.shape()) {
        fills(s->fills);
        lines(s->lines);
        // Style-change records can bring new style lists in mid-shape, so the initial fills and
        // lines alone would miss bitmaps used only later.
        for (const ShapeRecord &r : s->records) {
            fills(r.new_fills);
            lines(r.new_lines);
        }
    } else if (const Text *x = t.text()) {
        for (const TextRecord &r : x->records)
            if (r.has_font) ids.push_back(r.font_id);
    } else if (const EditText *e = t.edit_text()) {
        if (e->has_font) ids.push_back(e->font_id);
    }
    return ids;
}

} // namespace

// Returns one message per problem, so an empty result means the movie passed. Checks continue
// after a failure, letting one run show them all; only an unreadable movie stops early, because
// its header and tags can't be relied on.
std::vector<std::string> check_movie(const Movie &movie, int expected_version) {
    std::vector<std::string> problems;
    if (!movie.ok) {
        problems.push_back("unreadable: " + movie.error);
        return problems;
    }
    // Parser warnings become problems too, so a movie that parses with a warning still fails.
    problems = movie.warnings;
    const Header &h = movie.header;
    if (h.signature != "FWS") problems.push_back("signature " + h.signature + ", FWS expected");
    if (h.version != expected_version)
        problems.push_back("version " + std::to_string(h.version) + ", " +
                           std::to_string(expected_version) + " expected");
    if (h.file_length != h.actual_length)
        problems.push_back("FileLength " + std::to_string(h.file_length) + " but " +
                           std::to_string(h.actual_length) + " bytes");
    if (movie.tags.empty() || movie.tags.front().code != kFileAttributes)
        problems.push_back("the first tag is not FileAttributes");
    if (movie.tags.empty() || movie.tags.back().code != kEnd)
        problems.push_back("the last tag is not End");
    // Grows as the walk proceeds, so at each tag it holds just the ids defined earlier in file
    // order. Tags inside sprites share the same set, as character ids are global to the movie.
    std::set<std::uint16_t> defined;
    walk(movie.tags, [&](const Tag &t, int level) {
        // Compares addresses, not contents, which works because walk passes references to the
        // stored tags rather than copies. This also catches one nested in a sprite.
        if (t.code == kFileAttributes && &t != &movie.tags.front())
            problems.push_back("FileAttributes at offset " + std::to_string(t.offset) +
                               " is not the first tag");
        // Must run before the tag's own id is inserted below; otherwise a shape whose bitmap fill
        // names the shape's own id would pass.
        for (std::uint16_t id : referenced_ids(t))
            if (!defined.count(id))
                problems.push_back(t.name + " at offset " + std::to_string(t.offset) +
                                   " uses character " + std::to_string(id) +
                                   " before its definition");
        if (auto id = t.defined_id()) {
            if (*id == 0) problems.push_back(t.name + " defines character id 0");
            // insert reports false in second when the id was already present, so one call both
            // records the id and detects the duplicate.
            if (!defined.insert(*id).second)
                problems.push_back(t.name + " at offset " + std::to_string(t.offset) +
                                   " defines character " + std::to_string(*id) + " again");
        }
        if (const Shape *s = t.shape()) {
            // End points lie on the outline, so they must be inside both boxes
            // (control points need not be); a twip allows for rounding.
            if (auto box = edge_extent(*s, false)) {
                auto inside = [&](const Rect &r, const char *what) {
                    // With xmin 0, an edge reaching -1 is accepted and one reaching -2 is
                    // reported; the other three sides work alike.
                    if (box->xmin < r.xmin - 1 || box->xmax > r.xmax + 1 ||
                        box->ymin < r.ymin - 1 || box->ymax > r.ymax + 1)
                        problems.push_back(t.name + " " + std::to_string(s->id) +
                                           ": edges reach x " + std::to_string(box->xmin) + ".." +
                                           std::to_string(box->xmax) + ", y " +
                                           std::to_string(box->ymin) + ".." +
                                           std::to_string(box->ymax) + ", outside its " + what);
                };
                inside(s->bounds, "ShapeBounds");
                if (s->has_edge_bounds) inside(s->edge_bounds, "EdgeBounds");
            }
        }
        if (const Sprite *s = t.sprite()) {
            // A sprite has its own tag list with its own End, separate from the one closing the
            // movie.
            if (s->tags.empty() || s->tags.back().code != kEnd)
                problems.push_back("sprite " + std::to_string(s->id) + " does not end with End");
            // A sprite's children are defined before it, which the walk checks
            // only after the sprite has been recorded; check them here first.
            for (const Tag &c : s->tags)
                for (std::uint16_t id : referenced_ids(c))
                    if (id == s->id)
                        problems.push_back("sprite " + std::to_string(s->id) + " places itself");
        }
        (void)level;
    });
    return problems;
}

} // namespace swfread
