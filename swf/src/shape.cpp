/*
 * Turns drawing calls into edge records in twips and keeps them in one of two forms: plain records
 * while drawing, or packed bytes in the file's form once the shape is placed. Pen moves and style
 * choices wait as pending values until an edge needs them. Edges too long for the format are
 * split. Record buffers and pack blocks come from per-thread stores, and an allocation that fails
 * while drawing marks the shape as failed instead of throwing at the caller.
 */
#include "swf/shape.h"

#include "shape_impl.h"

#include "bits.h"
#include "pack_block.h"
#include "report.h"
#include "shape_records.h"
#include "swf/settings.h"
#include "swf/style.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

namespace swf {

using detail::impl;
using detail::ShapeImpl;

namespace detail {

namespace {

// Header and data are one allocation, the data right behind the header. The count starts at 1: for
// a shared block this is the filling thread's hold, for a large form's own block it is the form
// itself.
PackBlock *new_block(std::size_t room) {
    return new (::operator new(sizeof(PackBlock) + room)) PackBlock{{1}, 0, room};
}

// The block this thread packs into.
struct PackFiller {
    PackBlock *current = nullptr;
    // Drops only the thread's own hold; forms still in the block keep it alive after the thread
    // ends.
    ~PackFiller() {
        if (current) pack_release(current);
    }
    // Cuts pieces off the current block in order. With a 24-byte header the room is 32744, so
    // sizes above 8186 get a block of their own, and a block is left for a fresh one with less
    // than 8186 bytes unused. The fresh block is allocated before the old one is let go, so a
    // throw leaves the filler as it was.
    std::uint8_t *take(std::size_t size, PackBlock *&block) {
        if (size > pack_block_room / 4) {
            block = new_block(size); // a block of its own
            block->used = size;
            return block->data();
        }
        if (!current || current->room - current->used < size) {
            PackBlock *fresh = new_block(pack_block_room);
            if (current) pack_release(current);
            current = fresh;
        }
        // Relaxed is enough here: the thread's own hold keeps the block alive while the count goes
        // up.
        current->live.fetch_add(1, std::memory_order_relaxed);
        std::uint8_t *at = current->data() + current->used;
        current->used += size;
        block = current;
        return at;
    }
};

thread_local PackFiller filler;

} // namespace

std::uint8_t *pack_take(std::size_t size, PackBlock *&block) {
    return filler.take(size, block);
}

// Moves the fill mark back, which is right only for the latest piece of the current block. A large
// form's own block is left as it is.
void pack_give_back(PackBlock *block, std::size_t unused) noexcept {
    if (block == filler.current) block->used -= unused;
}

void pack_release(PackBlock *block) noexcept {
    // Forms may be released on different threads. Whoever takes the count from 1 to 0 frees the
    // block, and acquire-release makes the other threads' earlier use of it happen before that.
    if (block->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~PackBlock();
        ::operator delete(block);
    }
}

} // namespace detail

namespace {

using detail::PackBlock;

// Split with some room for rounding below the deltas' limit.
constexpr std::int64_t max_delta = detail::max_edge_delta;
constexpr double split_step = 65000.0;

// Where a point really is once written: inside the 31-bit field, NaN as 0 (as to_twips
// writes them). Splitting a long edge between such points takes a bounded number of parts.
double written_twips(double v) {
    constexpr double limit = 1073741823.0;
    if (std::isnan(v)) return 0;
    return std::clamp(v, -limit, limit);
}

// At scale 20, a width of 0.02 is 0.4 twips, which rounds to 0 and is raised to 1. Zero, negative
// and NaN widths give 0; 4000 would be 80000 twips and becomes 65535 with a warning.
std::uint16_t width_to_twips(float w) {
    double t = static_cast<double>(w) * scale();
    if (!(t > 0)) return 0;
    if (t > 65535.0) {
        detail::warn("line width %g clamped", static_cast<double>(w));
        return 65535;
    }
    // A non-zero width never becomes 0, which would mean a hairline.
    return static_cast<std::uint16_t>(std::max(1.0, std::round(t)));
}

// Fills are compared by address, so two equal fill objects make two line styles.
bool same(const Shape::LineStyle &x, const Shape::LineStyle &y) {
    return x.width == y.width && x.color.r == y.color.r && x.color.g == y.color.g &&
           x.color.b == y.color.b && x.color.a == y.color.a && x.flags == y.flags &&
           x.miter == y.miter && x.fill == y.fill && x.line2 == y.line2;
}

// Drawing buffers of shapes whose records were packed, for the next shapes: a shape is
// mostly drawn, placed and packed before the next one starts, so one buffer, warm in cache,
// serves them all. Per thread, as shapes are.
class RecordPool {
  public:
    using Record = Shape::Record;
    ~RecordPool();
    // Raw storage: no Record is constructed in it, so a slot must be written before it is read.
    static Record *allocate(std::size_t room) {
        return static_cast<Record *>(::operator new(room * sizeof(Record)));
    }
    static void release(Record *data) noexcept { ::operator delete(data); }
    // A buffer of at least `room` records, and its room.
    Record *take(std::size_t room, std::size_t &got) {
        // Only the buffer given back last is tried. If it is too small it stays in the pool and a
        // new one is allocated.
        if (count_ > 0 && free_[count_ - 1].room >= room) {
            --count_;
            got = free_[count_].room;
            return free_[count_].data;
        }
        got = room;
        return allocate(room);
    }
    // Keeps at most four buffers of at most 4096 records each, so one huge shape does not hold on
    // to its memory for the thread's life.
    void give(Record *data, std::size_t room) noexcept {
        if (!data) return;
        if (count_ == std::size(free_) || room > keep_room) {
            release(data);
            return;
        }
        free_[count_++] = {data, room};
    }
    // Room for the packed form of this many records.
    std::uint8_t *scratch(std::size_t size) {
        // Grows and is not shrunk; the next call hands out the same bytes, so they must be copied
        // away before that.
        if (scratch_.size() < size) scratch_.resize(size);
        return scratch_.data();
    }

  private:
    static constexpr std::size_t keep_room = 4096;
    struct Buffer {
        Record *data;
        std::size_t room;
    };
    Buffer free_[4]{};
    std::size_t count_ = 0;
    std::vector<std::uint8_t> scratch_;
};

thread_local RecordPool pool;
// False once the thread's pool is gone, for shapes destroyed after it.
thread_local bool pool_alive = true;

RecordPool::~RecordPool() {
    for (std::size_t i = 0; i < count_; ++i)
        release(free_[i].data);
    // A plain bool has no destructor, so give_back can still read it after the pool is gone, when
    // a shape outlives it at thread exit.
    pool_alive = false;
}

void give_back(Shape::Record *data, std::size_t room) noexcept {
    if (pool_alive)
        pool.give(data, room);
    else
        RecordPool::release(data);
}

constexpr std::size_t first_room = 64;

} // namespace

Shape *Shape::create() noexcept {
    return new (std::nothrow) ShapeImpl;
}

// records_ and pack_block_ share storage, and packed_ tells which of them is live, so exactly one
// of the two is released.
ShapeImpl::~ShapeImpl() {
    if (packed_)
        detail::pack_release(pack_block_);
    else
        give_back(records_, record_room_);
}

const std::uint8_t *ShapeImpl::packed() const noexcept {
    return pack_block_->data() + packed_at_;
}

// Reading a packed shape turns it back into plain records, and it stays so until it is placed
// again. Without memory for that, the result is empty and the shape is marked as failed, so an
// empty span alone does not mean that nothing was drawn.
std::span<const Shape::Record> ShapeImpl::records() const noexcept {
    if (packed_) {
        // Shapes are only made by create(), never const objects.
        auto *self = const_cast<ShapeImpl *>(this);
        try {
            self->unpack();
        } catch (const std::bad_alloc &) {
            self->failed_ = true;
            return {};
        }
    }
    return {records_, record_count_};
}

// Swaps the plain records for their packed form. Packing may throw, so it runs while the records
// are still held. They must be given back before pack_block_ is assigned, as that overwrites their
// pointer. Shapes already packed, empty, failed or with too many styles are left alone.
void ShapeImpl::placed() noexcept {
    if (packed_ || !records_ || failed_ || fills_.size() > detail::max_styles ||
        lines_.size() > detail::max_styles)
        return;
    try {
        PackBlock *block = nullptr;
        std::size_t size = 0;
        std::uint8_t *to = pack_with({}, block, size);
        give_back(records_, record_room_);
        pack_block_ = block; // over the records' pointer
        packed_ = true;
        record_room_ = 0;
        // Fits 16 bits: the offset is 0 in a block of its own and below 32768 in a shared one.
        packed_at_ = static_cast<std::uint16_t>(to - block->data());
        packed_size_ = static_cast<std::uint32_t>(size);
    } catch (const std::bad_alloc &) {
        return; // written from the records then
    }
}

// Writes head and then the records, copied as they are if already packed, and returns where head
// starts. `lead` bytes before that address are reserved but not filled. The block comes back with
// a count taken for the caller, who must release it.
std::uint8_t *ShapeImpl::pack_with(std::span<const std::uint8_t> head, PackBlock *&block,
                                   std::size_t &size, std::size_t lead) const {
    const int fill_bits = detail::unsigned_bits(fills_.size()),
              line_bits = detail::unsigned_bits(lines_.size());
    const std::size_t bound =
        head.size() + (packed_ ? packed_size_ : detail::records_room(record_count_));
    auto put = [&](std::uint8_t *at) {
        at = std::copy(head.begin(), head.end(), at);
        if (packed_) return std::copy(packed(), packed() + packed_size_, at);
        return detail::put_records(at, {records_, record_count_}, fill_bits, line_bits);
    };
    // Room for the lead at an address aligned to 8 (blocks are), then for the bytes.
    const std::size_t slack = lead ? lead + 7 : 0;
    auto after_lead = [lead](std::uint8_t *taken) {
        if (!lead) return taken;
        // For a piece whose address is 3 past a multiple of 8, skip is 5. It is at most 7, which
        // is what slack adds to the lead.
        const auto skip = (8 - reinterpret_cast<std::uintptr_t>(taken) % 8) % 8;
        return taken + skip + lead;
    };
    // The same limit as in pack_take, so the piece surely lies in the thread's current block and
    // its tail can be handed back.
    if (bound + slack <= detail::pack_block_room / 4) {
        // Straight into a shared block, which takes back what the bound left over.
        std::uint8_t *taken = detail::pack_take(bound + slack, block);
        std::uint8_t *to = after_lead(taken);
        size = static_cast<std::size_t>(put(to) - to);
        // With bound 100, lead 16 (slack 23), skip 5 and 60 bytes written, `to` is taken + 21, and
        // 123 - 21 - 60 = 42 bytes go back.
        detail::pack_give_back(block, static_cast<std::size_t>(taken + bound + slack - to) - size);
        return to;
    }
    // Large: written aside first, so that their own block takes only what they need.
    std::uint8_t *at = pool.scratch(bound);
    size = static_cast<std::size_t>(put(at) - at);
    // packed_size_ has 32 bits. Callers already handle bad_alloc, so a larger form takes the same
    // way out.
    if (size > UINT32_MAX) throw std::bad_alloc();
    // The bound may have been far above the real size; pack_take then still chooses the shared
    // block.
    std::uint8_t *to = after_lead(detail::pack_take(size + slack, block));
    std::copy(at, at + size, to);
    return to;
}

// The buffer is taken first, so a throw leaves the shape packed and whole. The block is released
// only after its bytes were read, and records_ is set after that, since it overwrites pack_block_.
void ShapeImpl::unpack() {
    std::size_t room = 0;
    Record *data = pool.take(std::max<std::size_t>(record_count_, first_room), room);
    // The widths of the style fields are not stored but computed again from the style counts, so
    // both lists must be as long as they were when the records were packed.
    detail::get_records(packed(), data, record_count_, detail::unsigned_bits(fills_.size()),
                        detail::unsigned_bits(lines_.size()));
    detail::pack_release(pack_block_);
    packed_ = false;
    records_ = data; // over the block's pointer
    record_room_ = static_cast<std::uint32_t>(room);
    packed_at_ = 0;
    packed_size_ = 0;
}

void ShapeImpl::use_version(int v) noexcept {
    // Sticky: a later call with a lower version does not undo it.
    force4_ = force4_ || v >= 4;
}

bool ShapeImpl::needs_version4() const noexcept {
    if (force4_) return true;
    for (const auto &l : lines_)
        if (l.line2) return true;
    for (const auto *f : fills_)
        if (f->is_gradient()) return true;
    return false;
}

// Appends without looking for the same style in the list and without selecting it.
void ShapeImpl::add_fill_style(const FillStyle *style) noexcept {
    try {
        reopen();
        fills_.push_back(style);
    } catch (const std::bad_alloc &) {
        failed_ = true;
    }
}

FillStyle *ShapeImpl::add_solid_fill_style(Rgba color) noexcept {
    FillStyle *s = FillStyle::create_solid(color);
    if (!s) return nullptr;
    try {
        // Comes before the list grows, because packed records can only be read with the style
        // counts they were written with.
        reopen();
        fills_.push_back(s);
    } catch (const std::bad_alloc &) {
        // The caller gets null and could not free the style, so it is destroyed here. The shape is
        // not marked as failed, as null already tells.
        destroy(s);
        return nullptr;
    }
    return s;
}

// Only notes the choice for the next record: 0 is no fill, otherwise the place in the list counted
// from 1, so the third style gives 3. A style not yet listed is added; one listed twice is found
// at its first place.
void ShapeImpl::set_left_fill_style(FillStyle *style) noexcept {
    if (!style) {
        pending_fill_ = 0;
        return;
    }
    auto it = std::find(fills_.begin(), fills_.end(), style);
    if (it == fills_.end()) {
        try {
            reopen();
            fills_.push_back(style);
        } catch (const std::bad_alloc &) {
            failed_ = true;
            return;
        }
        it = fills_.end() - 1;
    }
    pending_fill_ = static_cast<int>(it - fills_.begin()) + 1;
}

void ShapeImpl::hide_line() noexcept {
    pending_line_ = 0;
}

// Reuses an equal style, so switching back and forth between two lines does not lengthen the list.
// Numbers count from 1, as 0 stands for no line.
void ShapeImpl::select_line(const LineStyle &style) noexcept {
    auto it = std::find_if(lines_.begin(), lines_.end(),
                           [&](const LineStyle &l) { return same(l, style); });
    if (it == lines_.end()) {
        try {
            reopen();
            lines_.push_back(style);
        } catch (const std::bad_alloc &) {
            failed_ = true;
            return;
        }
        it = lines_.end() - 1;
    }
    pending_line_ = static_cast<int>(it - lines_.begin()) + 1;
}

void ShapeImpl::set_line(float width, Rgba color) noexcept {
    select_line({width_to_twips(width), color, 0, false, 0, nullptr});
}

void ShapeImpl::set_line2(float width, Rgba color, std::uint16_t flags, float miter) noexcept {
    // NaN is not equal to itself, so same() would never match and each call would add another
    // style.
    if (std::isnan(miter)) miter = 0;
    // Bit 0x0800 is kept in step with the fill pointer: cleared here, where there is none, and set
    // in set_line2_filled, whatever the caller passed.
    select_line({width_to_twips(width), color, static_cast<std::uint16_t>(flags & ~0x0800), true,
                 miter, nullptr});
}

void ShapeImpl::set_line2_filled(float width, FillStyle *fill, std::uint16_t flags,
                                 float miter) noexcept {
    // The line style chosen before stays in force.
    if (!fill) {
        detail::error("filled line without a fill style");
        return;
    }
    if (std::isnan(miter)) miter = 0;
    select_line({width_to_twips(width), Rgba{}, static_cast<std::uint16_t>(flags | 0x0800), true,
                 miter, fill});
}

bool ShapeImpl::take_point(double &x, double &y, double ux, double uy, double s) noexcept {
    // Finite products come only from finite points: one test for the usual case.
    x = ux * s;
    y = uy * s;
    if (std::isfinite(x) && std::isfinite(y)) [[likely]]
        return true;
    // The product failed the test though the input may be finite: 1e308 at scale 20 overflows to
    // infinity. The two cases get different messages, and both leave the edge out.
    if (!std::isfinite(ux) || !std::isfinite(uy)) {
        detail::warn("point (%g, %g) is not finite, edge left out", ux, uy);
        return false;
    }
    detail::warn("point (%g, %g) is out of range, edge left out", ux, uy);
    return false;
}

void ShapeImpl::move_pen_to(double x, double y) noexcept {
    double tx, ty;
    if (!take_point(tx, ty, x, y, scale())) return;
    move_to_twips(tx, ty);
}

void ShapeImpl::move_pen(double dx, double dy) noexcept {
    double tx, ty;
    if (!take_point(tx, ty, dx, dy, scale())) return;
    // Added to the unrounded pen: at scale 20, three moves of 0.01 come to 0.6 twips, where
    // rounding each 0.2 on its own would lose them all.
    move_to_twips(pen_x_ + tx, pen_y_ + ty);
}

void ShapeImpl::draw_line_to(double x, double y) noexcept {
    double tx, ty;
    if (!take_point(tx, ty, x, y, scale())) return;
    line_to_twips(tx, ty);
}

void ShapeImpl::draw_curve_to(double cx, double cy, double x, double y) noexcept {
    const double s = scale();
    double tx, ty, tcx, tcy;
    // Finite products come only from finite points: one test for the usual case.
    tx = x * s;
    ty = y * s;
    tcx = cx * s;
    tcy = cy * s;
    // Single & evaluates all four tests without a branch between them; the slower path below
    // repeats them to say which point was wrong.
    if (std::isfinite(tx) & std::isfinite(ty) & std::isfinite(tcx) & std::isfinite(tcy))
        [[likely]] {
        curve_to_twips(tcx, tcy, tx, ty);
        return;
    }
    if (!take_point(tx, ty, x, y, s)) return;
    // A bad control point with a good end still gives a straight line, so the outline goes on from
    // the right place. With a bad end nothing is drawn.
    if (!take_point(tcx, tcy, cx, cy, s)) {
        line_to_twips(tx, ty);
        return;
    }
    curve_to_twips(tcx, tcy, tx, ty);
}

void ShapeImpl::draw_cubic_to(double x1, double y1, double x2, double y2, double x,
                              double y) noexcept {
    const double s = scale();
    double tx, ty, t1x, t1y, t2x, t2y;
    if (!take_point(tx, ty, x, y, s)) return;
    if (!take_point(t1x, t1y, x1, y1, s) || !take_point(t2x, t2y, x2, y2, s)) {
        line_to_twips(tx, ty);
        return;
    }
    cubic_to_twips(t1x, t1y, t2x, t2y, tx, ty);
}

// Writes no record: of several moves in a row only the last reaches the file, though ref_ takes in
// each of them.
void ShapeImpl::move_to_twips(double x, double y) noexcept {
    ref_.add(x, y);
    pen_x_ = x;
    pen_y_ = y;
    pending_move_ = true;
}

void ShapeImpl::line_to_twips(double x, double y) noexcept {
    try {
        ref_.add(x, y);
        begin_edge();
        push_line(x, y);
    } catch (const std::bad_alloc &) {
        failed_ = true;
    }
}

void ShapeImpl::curve_to_twips(double cx, double cy, double x, double y) noexcept {
    try {
        // The control point counts as well: a quadratic curve lies within the triangle of its
        // three points, so the box covers it without solving for extremes.
        ref_.add(cx, cy);
        ref_.add(x, y);
        begin_edge();
        push_curve(cx, cy, x, y, 0);
    } catch (const std::bad_alloc &) {
        failed_ = true;
    }
}

// Makes room for at least one more record. A packed shape has room 0 and is unpacked first: 10
// records land in a buffer of 64 or more, which is enough, while 100 may fill theirs exactly and
// go on to the doubling.
void ShapeImpl::grow_records() {
    if (packed_) {
        unpack();
        if (record_count_ < record_room_) return;
    }
    if (!records_) {
        std::size_t room = 0;
        records_ = pool.take(first_room, room);
        record_room_ = static_cast<std::uint32_t>(room);
        return;
    }
    // The room is a 32-bit count, and doubling it past this point would wrap around.
    if (record_room_ > UINT32_MAX / 2) throw std::bad_alloc();
    Record *bigger = RecordPool::allocate(2 * record_room_);
    std::copy(records_, records_ + record_count_, bigger);
    give_back(records_, record_room_);
    records_ = bigger;
    record_room_ *= 2;
}

// Puts the waiting move, fill and line into one record before the next edge. -1 means no change,
// which differs from 0, the choice of no style. The pending values are cleared only after append
// has succeeded.
void ShapeImpl::start_record() {
    bool first = record_count_ == 0;
    Record r;
    if (first || pending_move_) {
        // Every shape starts with a MoveTo, even to (0, 0).
        r.has_move = 1;
        // at_x_ and at_y_ are the rounded position a reader of the file will have, while pen_x_
        // and pen_y_ stay exact. Edge deltas are taken from the former, so rounding errors do not
        // add up along a path.
        at_x_ = detail::to_twips(pen_x_);
        at_y_ = detail::to_twips(pen_y_);
        r.change.move_x = at_x_;
        r.change.move_y = at_y_;
    }
    if (pending_fill_ >= 0) {
        r.has_fill = 1;
        r.change.fill = pending_fill_;
    }
    if (pending_line_ >= 0) {
        r.has_line = 1;
        r.change.line = pending_line_;
    }
    append(r);
    edges_.add(at_x_, at_y_);
    pending_move_ = false;
    pending_fill_ = pending_line_ = -1;
}

// Writes one edge if both deltas fit, otherwise pushes shorter lines through push_line again. A
// span of 150000 that has to be split gives ceil(150000 / 65000) = 3 parts, ending at 50000,
// 100000 and 150000.
void ShapeImpl::push_line_checked(double x, double y) {
    std::int32_t rx = detail::to_twips(x), ry = detail::to_twips(y);
    std::int64_t dx = std::int64_t{rx} - at_x_, dy = std::int64_t{ry} - at_y_;
    std::int64_t span = std::max(std::llabs(dx), std::llabs(dy));
    if (span > max_delta) {
        // Too long for one edge: equal parts, each end rounded on its own.
        auto n = static_cast<int>(std::ceil(static_cast<double>(span) / split_step));
        // All parts are measured from this one start, and the last ends at the given point itself,
        // not at a computed one. With both ends inside the field, n is at most 33039.
        double sx = written_twips(pen_x_), sy = written_twips(pen_y_);
        x = written_twips(x);
        y = written_twips(y);
        for (int i = 1; i < n; ++i) {
            double t = static_cast<double>(i) / n;
            push_line(sx + (x - sx) * t, sy + (y - sy) * t);
        }
        push_line(x, y);
        return;
    }
    put_line(next_record(), rx, ry, dx, dy, x, y);
}

// The control point is measured from the current position and the end from the control point, as
// the file stores them. If one of the four deltas is too large, the curve is halved, and each half
// comes back here with depth one higher.
void ShapeImpl::push_curve_checked(double cx, double cy, double x, double y, int depth) {
    std::int32_t rcx = detail::to_twips(cx), rcy = detail::to_twips(cy);
    std::int32_t rx = detail::to_twips(x), ry = detail::to_twips(y);
    std::int64_t d[4] = {std::int64_t{rcx} - at_x_, std::int64_t{rcy} - at_y_,
                         std::int64_t{rx} - rcx, std::int64_t{ry} - rcy};
    using detail::within_delta;
    if (!(within_delta(d[0]) & within_delta(d[1]) & within_delta(d[2]) & within_delta(d[3])))
        [[unlikely]] {
        split_curve(cx, cy, x, y, depth);
        return;
    }
    put_curve(next_record(), rcx, rcy, rx, ry, d[0], d[1], d[2], d[3], x, y);
}

void ShapeImpl::split_curve(double cx, double cy, double x, double y, int depth) {
    // Each halving at least halves the largest delta but for rounding, so even the widest field
    // needs only about 16 levels. The limit makes sure that the recursion ends; a straight line to
    // the end point then keeps the path joined.
    if (depth >= 48) {
        push_line(x, y);
        return;
    }
    // de Casteljau halving: exact but for the rounding of the new points.
    cx = written_twips(cx);
    cy = written_twips(cy);
    x = written_twips(x);
    y = written_twips(y);
    // From 0 with control 100000 and end 200000, a is 50000, b is 150000 and the middle 100000, so
    // each half has deltas of 50000. All points are computed before the first push, since they
    // depend on the pen's old position.
    double ax = (written_twips(pen_x_) + cx) / 2, ay = (written_twips(pen_y_) + cy) / 2;
    double bx = (cx + x) / 2, by = (cy + y) / 2;
    double mx = (ax + bx) / 2, my = (ay + by) / 2;
    push_curve(ax, ay, mx, my, depth + 1);
    push_curve(bx, by, x, y, depth + 1);
}

// The door's calls, on the shape behind it.
void Shape::use_version(int version) noexcept {
    impl(*this).use_version(version);
}
FillStyle *Shape::add_solid_fill_style(Rgba color) noexcept {
    return impl(*this).add_solid_fill_style(color);
}
void Shape::set_left_fill_style(FillStyle *style) noexcept {
    impl(*this).set_left_fill_style(style);
}
void Shape::hide_line() noexcept {
    impl(*this).hide_line();
}
void Shape::set_line(float width, Rgba color) noexcept {
    impl(*this).set_line(width, color);
}
void Shape::set_line2(float width, Rgba color, std::uint16_t flags, float miter) noexcept {
    impl(*this).set_line2(width, color, flags, miter);
}
void Shape::set_line2_filled(float width, FillStyle *fill, std::uint16_t flags,
                             float miter) noexcept {
    impl(*this).set_line2_filled(width, fill, flags, miter);
}
void Shape::move_pen_to(double x, double y) noexcept {
    impl(*this).move_pen_to(x, y);
}
void Shape::move_pen(double dx, double dy) noexcept {
    impl(*this).move_pen(dx, dy);
}
void Shape::draw_line_to(double x, double y) noexcept {
    impl(*this).draw_line_to(x, y);
}
void Shape::draw_curve_to(double cx, double cy, double x, double y) noexcept {
    impl(*this).draw_curve_to(cx, cy, x, y);
}
void Shape::draw_cubic_to(double x1, double y1, double x2, double y2, double x, double y) noexcept {
    impl(*this).draw_cubic_to(x1, y1, x2, y2, x, y);
}
void Shape::move_to_twips(double x, double y) noexcept {
    impl(*this).move_to_twips(x, y);
}
void Shape::line_to_twips(double x, double y) noexcept {
    impl(*this).line_to_twips(x, y);
}
void Shape::curve_to_twips(double cx, double cy, double x, double y) noexcept {
    impl(*this).curve_to_twips(cx, cy, x, y);
}
void Shape::add_fill_style(const FillStyle *style) noexcept {
    impl(*this).add_fill_style(style);
}
std::span<const FillStyle *const> Shape::fill_styles() const noexcept {
    return impl(*this).fill_styles();
}
std::span<const Shape::LineStyle> Shape::line_styles() const noexcept {
    return impl(*this).line_styles();
}
// May unpack a placed shape in spite of const. The span points into the shape's own buffer, so
// drawing more or placing the shape can leave it dangling.
std::span<const Shape::Record> Shape::records() const noexcept {
    return impl(*this).records();
}
const Shape::Box &Shape::reference_box() const noexcept {
    return impl(*this).reference_box();
}
Shape::Box Shape::edge_box() const noexcept {
    return impl(*this).edge_box();
}
bool Shape::needs_version4() const noexcept {
    return impl(*this).needs_version4();
}
bool Shape::has_failed() const noexcept {
    return impl(*this).has_failed();
}
Character *Shape::bake() const noexcept {
    return impl(*this).bake();
}

} // namespace swf
