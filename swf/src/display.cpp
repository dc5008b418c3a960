/*
 * Keeps the display lists of movie clips and writes them as sprite and placement tags. An item
 * starts small, with a character, a depth and a fixed-point matrix, and gets a separate Extra once
 * a name, filter, mask, blend or other setting needs it. DisplayItems stores items in blocks that
 * never move, so the pointers handed out by add stay valid while the list grows. For output, visit
 * walks the clips and stops at one containing itself; define then writes the children, followed by
 * the sprite whose frames place them through put_place.
 */
#include "swf/display.h"

#include "geom.h"
#include "output.h"
#include "place.h"
#include "report.h"
#include "swf/filter.h"
#include "swf/settings.h"

#include <cmath>
#include <new>

namespace swf {

// Checked only where pointers take 8 bytes. Anything rarely set belongs in Extra, or every
// placement pays for it.
static_assert(sizeof(void *) != 8 || sizeof(DisplayItem) == 40, "a plain placement stays small");

// The factors a to d are kept as given, while x and y are multiplied by the scale into twips. A
// matrix that fits is rounded at once; one that does not is kept in doubles in the Extra. If that
// cannot be allocated, the fixed-point form is stored after all.
void DisplayItem::set_matrix(double a, double b, double c, double d, double x, double y) noexcept {
    double s = scale();
    const detail::Matrix m{a, b, c, d, x * s, y * s};
    has_matrix_ = true;
    if (!detail::fits_fixed(m)) {
        // Rounded as it is written, so that its warnings come with the movie.
        if (Extra *e = extra_only()) {
            e->exact = true;
            e->exact_matrix = Matrix{m.a, m.b, m.c, m.d, m.tx, m.ty};
            return;
        }
    } else if (has_extra_) {
        // An earlier matrix may have been kept in doubles; without this it would still win over
        // the new one in matrix() and in the output.
        extra_->exact = false;
    }
    const detail::FixedMatrix f = detail::to_fixed(m);
    fixed_[0] = f.a;
    fixed_[1] = f.b;
    fixed_[2] = f.c;
    fixed_[3] = f.d;
    fixed_[4] = f.tx;
    fixed_[5] = f.ty;
}

std::optional<DisplayItem::Matrix> DisplayItem::matrix() const noexcept {
    if (!has_matrix_) return std::nullopt;
    if (has_extra_ && extra_->exact) return extra_->exact_matrix;
    // Factors are 16.16 fixed, so 32768 reads back as 0.5; the offsets are whole twips, without
    // the fraction they may have been set with.
    return Matrix{fixed_[0] / 65536.0,
                  fixed_[1] / 65536.0,
                  fixed_[2] / 65536.0,
                  fixed_[3] / 65536.0,
                  static_cast<double>(fixed_[4]),
                  static_cast<double>(fixed_[5])};
}

namespace detail {

// The matrix as the tag needs it: one kept in doubles is rounded here, at each write, the others
// were rounded when set.
struct PlacedMatrix {
    static FixedMatrix of(const DisplayItem &item) noexcept {
        if (item.has_extra_ && item.extra_->exact) {
            const DisplayItem::Matrix &m = item.extra_->exact_matrix;
            return to_fixed(Matrix{m.a, m.b, m.c, m.d, m.x, m.y});
        }
        const std::int32_t *f = item.fixed_;
        return FixedMatrix{f[0], f[1], f[2], f[3], f[4], f[5]};
    }
};

} // namespace detail

namespace {

// Shared empty values, so that the getters can return references for items without an Extra.
const std::optional<std::string> no_name;
const std::optional<DisplayItem::ColorMult> no_color_mult;
const std::vector<DisplayItem::FilterCopy> no_filters;

} // namespace

DisplayItem::~DisplayItem() {
    // Without has_extra_ the same storage holds the character pointer, which the item does not
    // own.
    if (has_extra_) delete extra_;
}

// For real settings: marks the Extra as holding some. set_matrix goes through extra_only instead,
// as a matrix alone is no such setting.
DisplayItem::Extra *DisplayItem::extra() noexcept {
    Extra *e = extra_only();
    if (e) e->settings = true;
    return e;
}

DisplayItem::Extra *DisplayItem::extra_only() noexcept {
    if (has_extra_) return extra_;
    auto *e = new (std::nothrow) Extra;
    if (!e) return nullptr;
    // Has to come before extra_ is set, which overwrites the character pointer.
    e->character = character_;
    extra_ = e; // over the character, which it now holds
    has_extra_ = true;
    return e;
}

const std::optional<std::string> &DisplayItem::name() const noexcept {
    return has_extra_ ? extra_->name : no_name;
}

const std::optional<DisplayItem::ColorMult> &DisplayItem::color_mult() const noexcept {
    return has_extra_ ? extra_->cxform : no_color_mult;
}

const std::vector<DisplayItem::FilterCopy> &DisplayItem::filters() const noexcept {
    return has_extra_ ? extra_->filters : no_filters;
}

void DisplayItem::set_name(const char *name) noexcept {
    if (!name) return;
    Extra *e = extra();
    if (!e) return;
    try {
        // When memory runs out the item keeps the name it had, or none.
        e->name = name;
    } catch (const std::bad_alloc &) {
    }
}

void DisplayItem::set_mask_level(int n) noexcept {
    // The tag stores the clip depth in 16 bits. 0 is accepted and means no mask: put_place then
    // leaves the field out.
    if (n < 0 || n > 65535) {
        detail::warn("clip depth %d out of range", n);
        return;
    }
    if (Extra *e = extra()) e->clip_depth = n;
}

void DisplayItem::set_color_mult(float r, float g, float b, float a) noexcept {
    if (Extra *e = extra()) e->cxform = ColorMult{r, g, b, a};
}

void DisplayItem::set_blend_mode(int mode) noexcept {
    // Mode 0 is accepted as the normal case and needs no field in the tag.
    if (mode < 0 || mode > 14) {
        detail::warn("unknown blend mode %d", mode);
        return;
    }
    if (Extra *e = extra()) e->blend = mode;
}

void DisplayItem::cache_as_bitmap(bool on) noexcept {
    // Turning caching off on a plain item changes nothing, so no Extra is allocated for it.
    if (!on && plain()) return;
    if (Extra *e = extra()) e->cache = on;
}

void DisplayItem::add_filter(Filter *filter) noexcept {
    if (!filter) {
        detail::error("no filter to add");
        return;
    }
    // The tag counts filters in one byte.
    if (filters().size() >= 255) {
        detail::warn("more than 255 filters on one item");
        return;
    }
    Extra *e = extra();
    if (!e) return;
    try {
        // Takes the id and values alone; the item keeps no pointer to the filter.
        e->filters.push_back({filter->id(), filter->values()});
    } catch (const std::bad_alloc &) {
    }
}

DisplayItems::~DisplayItems() {
    // Items were constructed in raw storage, so the first size_ slots are destroyed by hand before
    // their blocks are released.
    for (std::size_t i = 0; i < size_; ++i)
        slot(i)->~DisplayItem();
    for (DisplayItem *block : blocks_)
        ::operator delete(block);
}

DisplayItem *DisplayItems::emplace(const Character *character, int depth) {
    // True when all blocks are full. Fewer than nine blocks, n of them, hold 2^n - 1 items, so the
    // first, second, fourth and eighth items each open a block; from nine on, each further block
    // adds big items.
    if (size_ == (blocks_.size() < 9 ? (std::size_t{1} << blocks_.size()) - 1
                                     : growing + (blocks_.size() - 9) * big)) {
        // Making room first means push_back cannot throw and lose the block just allocated.
        blocks_.reserve(blocks_.size() + 1);
        blocks_.push_back(static_cast<DisplayItem *>(
            ::operator new(block_room(blocks_.size()) * sizeof(DisplayItem))));
    }
    DisplayItem *item = new (slot(size_)) DisplayItem(character, depth);
    // Counted only once constructed, since the destructor runs over size_ slots.
    ++size_;
    return item;
}

DisplayItem *DisplayList::add(const Character *character) noexcept {
    if (!character) {
        detail::error("no character to place");
        return nullptr;
    }
    // Depths are written in 16 bits and each item takes its own.
    if (items_.size() >= 65535) {
        detail::error("more than 65535 items in one movie clip");
        return nullptr;
    }
    try {
        // Depths run from 1 in order of adding, so later items are drawn in front of earlier ones.
        return items_.emplace(character, static_cast<int>(items_.size()) + 1);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

void DisplayList::next_frame() noexcept {
    try {
        // Records where the next frame's items begin: after two items this stores 2, and items
        // from index 2 on belong to the following frame. Two calls in a row make a frame that adds
        // nothing.
        frame_starts_.push_back(items_.size());
        ++frames_ended_;
    } catch (const std::bad_alloc &) {
    }
}

MovieClip *MovieClip::create() noexcept {
    return new (std::nothrow) MovieClip;
}

DisplayItem *MovieClip::add(Character *character) noexcept {
    DisplayItem *item = list_.add(character);
    // The character is told only when an item was really made.
    if (item) character->placed();
    return item;
}

void MovieClip::next_frame() noexcept {
    list_.next_frame();
}

bool MovieClip::visit(detail::Output &out) const {
    if (out.seen(this)) return true;
    // Refused while this clip is still being walked further up. If failed is set already, the
    // cause was another one and no message about nesting is given.
    if (!out.enter(this)) {
        if (!out.failed) detail::error("a movie clip contains itself");
        out.failed = true;
        return false;
    }
    for (const auto &item : list_.items())
        if (!item->character()->visit(out)) return false;
    out.leave(this);
    return true;
}

// Does not look for cycles itself and would recurse without end on one, so visit must have
// succeeded first.
int MovieClip::define(detail::Output &out) const {
    if (int id = out.id_of(this)) return id;
    // Children first: definitions never go inside a sprite.
    std::vector<int> ids;
    ids.reserve(list_.items().size());
    for (const auto &item : list_.items()) {
        int id = item->character()->define(out);
        if (id < 0) return -1;
        // Kept in list order, so ids[i] belongs to items[i] when the frames are written.
        ids.push_back(id);
    }
    int id = out.new_id(this);
    if (id < 0) return -1;

    const auto &items = list_.items();
    const auto &starts = list_.frame_starts();
    // Items added after the last next_frame form one more, open frame: starts of {2} with three
    // items give two frames, {3} with three items gives one. An empty clip still gets one frame.
    std::size_t frames = starts.size() + ((starts.empty() ? 0 : starts.back()) < items.size());
    if (frames == 0) frames = 1;
    detail::Bytes body;
    detail::put_u16(body, static_cast<std::uint16_t>(id));
    detail::put_u16(body, static_cast<std::uint16_t>(std::min<std::size_t>(frames, 65535)));
    std::size_t next = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        // A closed frame ends where the next begins; the open one takes all remaining items.
        // Nothing is ever removed, so what a frame places stays visible in the later ones.
        std::size_t end = f < starts.size() ? starts[f] : items.size();
        for (; next < end; ++next)
            detail::put_place(body, *items[next], ids[next]);
        detail::put_tag(body, detail::TagCode::ShowFrame, detail::Bytes{});
    }
    detail::put_tag(body, detail::TagCode::End, detail::Bytes{});
    detail::put_tag(out, detail::TagCode::DefineSprite, body);
    return id;
}

namespace detail {

void put_place(Bytes &tags, const DisplayItem &item, int character_id) {
    if (item.plain()) {
        // PlaceObject2 of a character and a matrix, which always takes the short header.
        std::uint8_t tag[2 + 5 + matrix_room];
        // Bytes 0 and 1 wait for the header, which needs the final length; flags, depth and id
        // fill the next five, and the matrix follows.
        tag[2] = 0x02 | 0x04; // character, matrix
        tag[3] = static_cast<std::uint8_t>(item.depth());
        tag[4] = static_cast<std::uint8_t>(item.depth() >> 8);
        tag[5] = static_cast<std::uint8_t>(character_id);
        tag[6] = static_cast<std::uint8_t>(character_id >> 8);
        std::uint8_t *end = put_matrix(tag + 7, PlacedMatrix::of(item));
        // The length leaves out the two header bytes: a 6-byte matrix ends at 13 and gives 11.
        const std::uint16_t head =
            tag_head(TagCode::PlaceObject2, static_cast<std::size_t>(end - tag) - 2);
        tag[0] = static_cast<std::uint8_t>(head);
        tag[1] = static_cast<std::uint8_t>(head >> 8);
        tags.insert(tags.end(), tag, end);
        return;
    }
    // Filters, blend mode and caching exist only in PlaceObject3; everything else stays with the
    // older tag.
    bool v3 = !item.filters().empty() || item.blend_mode() != 0 || item.cached();
    // The body goes straight after a short tag header; the rare long one moves it.
    const std::size_t start = tags.size();
    tags.resize(start + 2);
    Bytes &body = tags;
    std::uint8_t flags = 0x02 | 0x04; // character, matrix
    // Each flag announces a field written below under the same condition. The two must change
    // together, or a reader takes the following bytes for the wrong field.
    if (item.clip_depth() > 0) flags |= 0x40;
    if (item.name()) flags |= 0x20;
    if (item.color_mult()) flags |= 0x08;
    put_u8(body, flags);
    if (v3) {
        std::uint8_t more = 0;
        if (item.cached()) more |= 0x04;
        if (item.blend_mode() != 0) more |= 0x02;
        if (!item.filters().empty()) more |= 0x01;
        put_u8(body, more);
    }
    put_u16(body, static_cast<std::uint16_t>(item.depth()));
    put_u16(body, static_cast<std::uint16_t>(character_id));
    put_matrix(body, PlacedMatrix::of(item));
    // Optional fields carry no labels, so their order is fixed: colour, name, clip depth, filters,
    // blend mode, cache.
    if (const auto &c = item.color_mult()) put_color_mult(body, c->r, c->g, c->b, c->a);
    if (const auto &n = item.name()) put_string(body, *n);
    if (item.clip_depth() > 0) put_u16(body, static_cast<std::uint16_t>(item.clip_depth()));
    if (v3) {
        if (!item.filters().empty()) {
            // Fits one byte because add_filter stops at 255.
            put_u8(body, static_cast<std::uint8_t>(item.filters().size()));
            for (const auto &f : item.filters()) {
                put_u8(body, f.id);
                for (float v : f.values)
                    put_f32(body, v);
            }
        }
        if (item.blend_mode() != 0) put_u8(body, static_cast<std::uint8_t>(item.blend_mode()));
        // Readers expect this byte whenever its flag is set.
        if (item.cached()) put_u8(body, 1);
    }
    // Everything after the two reserved bytes is the body.
    const std::size_t size = tags.size() - start - 2;
    const TagCode code = v3 ? TagCode::PlaceObject3 : TagCode::PlaceObject2;
    if (size < 0x3F) {
        const std::uint16_t head = tag_head(code, size);
        tags[start] = static_cast<std::uint8_t>(head);
        tags[start + 1] = static_cast<std::uint8_t>(head >> 8);
        return;
    }
    const std::uint16_t head = tag_head(code, size);
    const auto n = static_cast<std::uint32_t>(size);
    const std::uint8_t long_head[6] = {
        static_cast<std::uint8_t>(head),    static_cast<std::uint8_t>(head >> 8),
        static_cast<std::uint8_t>(n),       static_cast<std::uint8_t>(n >> 8),
        static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
    // Opens a gap of four bytes behind the reserved two for the length, shifting the body up: a
    // body of 70 bytes gets 70, 0, 0, 0.
    tags.insert(tags.begin() + static_cast<std::ptrdiff_t>(start) + 2, long_head + 2,
                long_head + 6);
    tags[start] = long_head[0];
    tags[start + 1] = long_head[1];
}

} // namespace detail
} // namespace swf
