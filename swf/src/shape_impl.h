#pragma once

// The shape behind swf::Shape: records while drawing, their packed form once placed, and
// the style lists.

#include "swf/shape.h"

#include "bits.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <vector>

namespace swf::detail {

struct PackBlock;

// A list whose first N elements live inline, so the usual style of a shape needs no
// allocation of its own; once it outgrows them, their room holds the pointer to the
// elements. Its room follows from its size, as the list only grows, by doubling: the
// elements are inline up to N, then on the heap in room for N times a power of two. For
// trivially copyable T; push_back either appends or throws std::bad_alloc and leaves the
// list as it was.
template <class T, std::size_t N> class SmallList {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) * N >= sizeof(T *));

  public:
    SmallList() = default;
    ~SmallList() {
        if (on_heap()) delete[] store_.heap;
    }
    SmallList(const SmallList &) = delete;
    SmallList &operator=(const SmallList &) = delete;
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    const T *data() const noexcept { return on_heap() ? store_.heap : store_.items; }
    const T *begin() const noexcept { return data(); }
    const T *end() const noexcept { return data() + size_; }
    const T &operator[](std::size_t i) const noexcept { return data()[i]; }
    void push_back(const T &v) {
        if (size_ < N) {
            new (&store_.items[size_]) T(v);
            ++size_;
            return;
        }
        if (size_ % N == 0 && std::has_single_bit(size_ / N)) { // full: N, 2N, 4N, ...
            if (size_ > UINT32_MAX / 2) throw std::bad_alloc();
            const std::uint32_t room = 2 * size_;
            T *bigger = new T[room];
            std::copy(data(), data() + size_, bigger);
            if (on_heap()) delete[] store_.heap;
            store_.heap = bigger; // over the inline elements, now copied
        }
        store_.heap[size_++] = v;
    }

  private:
    bool on_heap() const noexcept { return size_ > N; }
    // The inline elements, or the pointer to them all once they outgrow it.
    union Store {
        Store() noexcept : heap(nullptr) {}
        T items[N];
        T *heap;
    } store_;
    // Last, so that the owner's next field may take the tail padding.
    std::uint32_t size_ = 0;
};

// Rounded twips seen by the edges; the writer's boxes come from these.
struct EdgeBox {
    // Empty while x0 > x1, so that adding a point needs no test.
    std::int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    bool empty() const noexcept { return x0 > x1; }
    void add(std::int32_t x, std::int32_t y) noexcept {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    Shape::Box box() const noexcept {
        if (empty()) return {};
        return {static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1),
                static_cast<double>(y1), false};
    }
};

// Edge deltas are at most 17 signed bits.
constexpr std::int64_t max_edge_delta = 65535;
// |v| <= max_edge_delta, as one unsigned range test.
inline bool within_delta(std::int64_t v) noexcept {
    return static_cast<std::uint64_t>(v + max_edge_delta) <= std::uint64_t{2 * max_edge_delta};
}

class ShapeImpl final : public Shape {
  public:
    ShapeImpl() = default;
    ~ShapeImpl() override;

    void use_version(int version) noexcept;
    FillStyle *add_solid_fill_style(Rgba color) noexcept;
    void set_left_fill_style(FillStyle *style) noexcept;
    void hide_line() noexcept;
    void set_line(float width, Rgba color) noexcept;
    void set_line2(float width, Rgba color, std::uint16_t flags, float miter) noexcept;
    void set_line2_filled(float width, FillStyle *fill, std::uint16_t flags, float miter) noexcept;
    void move_pen_to(double x, double y) noexcept;
    void move_pen(double dx, double dy) noexcept;
    void draw_line_to(double x, double y) noexcept;
    void draw_curve_to(double cx, double cy, double x, double y) noexcept;
    void draw_cubic_to(double x1, double y1, double x2, double y2, double x, double y) noexcept;
    void move_to_twips(double x, double y) noexcept;
    void line_to_twips(double x, double y) noexcept;
    void curve_to_twips(double cx, double cy, double x, double y) noexcept;
    void cubic_to_twips(double x1, double y1, double x2, double y2, double x, double y) noexcept;
    void add_fill_style(const FillStyle *style) noexcept;

    std::span<const FillStyle *const> fill_styles() const noexcept {
        return {fills_.data(), fills_.size()};
    }
    std::span<const LineStyle> line_styles() const noexcept {
        return {lines_.data(), lines_.size()};
    }
    std::span<const Record> records() const noexcept;
    const Box &reference_box() const noexcept { return ref_; }
    Box edge_box() const noexcept { return edges_.box(); }
    bool needs_version4() const noexcept;
    bool has_failed() const noexcept { return failed_; }

    bool visit(Output &out) const override;
    int define(Output &out) const override;
    int define_keyed(Output &out, const void *key) const;
    // Packs the records into their file form, which is what a shape mostly keeps once placed.
    void placed() noexcept override;
    Character *bake() const noexcept;

  protected:
    double width_twips() const noexcept override;
    double height_twips() const noexcept override;

  private:
    // DefineShape3/4 after the id: bounds, styles and records; the head is what comes
    // before the records, and gives the bounds' pad.
    void put_body(std::vector<std::uint8_t> &body, bool v4, Output &out) const;
    double put_head(std::vector<std::uint8_t> &body, bool v4, Output &out) const;
    // head, then the records in their file form, into a pack block: where they start, and
    // their size. With lead, that many bytes aligned to 8 come just before them, for the
    // caller. Throws std::bad_alloc.
    std::uint8_t *pack_with(std::span<const std::uint8_t> head, PackBlock *&block,
                            std::size_t &size, std::size_t lead = 0) const;
    void select_line(const LineStyle &style) noexcept;
    // Starts a style-change record when one is due; most edges just follow the last.
    void begin_edge() {
        if (record_count_ == 0 || pending_move_ || pending_fill_ >= 0 || pending_line_ >= 0)
            start_record();
    }
    void start_record();
    // Appends with only a bounds check inline.
    void append(const Record &r) { next_record() = r; }
    // The next record, to be filled in place: edges need no copy through a local record.
    Record &next_record() {
        if (record_count_ >= record_room_) [[unlikely]]
            grow_records();
        return records_[record_count_++];
    }
    void grow_records();
    // Back to records before the style lists change; throws std::bad_alloc.
    void unpack();
    void reopen() {
        if (packed_) unpack();
    }
    const std::uint8_t *packed() const noexcept;
    // An edge from the pen. The usual one, with every end inside the twip range and short
    // enough for its deltas, is written here; the others go the long way, which gives the
    // same records.
    [[gnu::always_inline]] void push_line(double x, double y) {
        if (!(fits_twips(x) & fits_twips(y)) || record_count_ >= record_room_) [[unlikely]]
            return push_line_checked(x, y);
        const std::int32_t rx = round_half_away(x), ry = round_half_away(y);
        const std::int64_t dx = std::int64_t{rx} - at_x_, dy = std::int64_t{ry} - at_y_;
        if (!(within_delta(dx) & within_delta(dy))) [[unlikely]]
            return push_line_checked(x, y);
        put_line(records_[record_count_++], rx, ry, dx, dy, x, y);
    }
    [[gnu::always_inline]] void push_curve(double cx, double cy, double x, double y, int depth) {
        if (!(fits_twips(cx) & fits_twips(cy) & fits_twips(x) & fits_twips(y)) ||
            record_count_ >= record_room_) [[unlikely]]
            return push_curve_checked(cx, cy, x, y, depth);
        const std::int32_t rcx = round_half_away(cx), rcy = round_half_away(cy);
        const std::int32_t rx = round_half_away(x), ry = round_half_away(y);
        const std::int64_t d0 = std::int64_t{rcx} - at_x_, d1 = std::int64_t{rcy} - at_y_,
                           d2 = std::int64_t{rx} - rcx, d3 = std::int64_t{ry} - rcy;
        if (!(within_delta(d0) & within_delta(d1) & within_delta(d2) & within_delta(d3)))
            [[unlikely]]
            return split_curve(cx, cy, x, y, depth);
        put_curve(records_[record_count_++], rcx, rcy, rx, ry, d0, d1, d2, d3, x, y);
    }
    // An edge's record in its slot, its ends in the box, and the pen at its end.
    [[gnu::always_inline]] void put_line(Record &r, std::int32_t rx, std::int32_t ry,
                                         std::int64_t dx, std::int64_t dy, double x, double y) {
        r.kind = Record::straight_edge;
        r.has_move = r.has_fill = r.has_line = 0;
        r.straight = {static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy)};
        at_x_ = rx;
        at_y_ = ry;
        pen_x_ = x;
        pen_y_ = y;
        edges_.add(rx, ry);
    }
    [[gnu::always_inline]] void put_curve(Record &r, std::int32_t rcx, std::int32_t rcy,
                                          std::int32_t rx, std::int32_t ry, std::int64_t d0,
                                          std::int64_t d1, std::int64_t d2, std::int64_t d3,
                                          double x, double y) {
        r.kind = Record::curved_edge;
        r.has_move = r.has_fill = r.has_line = 0;
        r.curved = {static_cast<std::int32_t>(d0), static_cast<std::int32_t>(d1),
                    static_cast<std::int32_t>(d2), static_cast<std::int32_t>(d3)};
        edges_.add(rcx, rcy);
        edges_.add(rx, ry);
        at_x_ = rx;
        at_y_ = ry;
        pen_x_ = x;
        pen_y_ = y;
    }
    void push_line_checked(double x, double y);
    void push_curve_checked(double cx, double cy, double x, double y, int depth);
    // An edge too long for its deltas: halves, or a line once halving is deep enough.
    void split_curve(double cx, double cy, double x, double y, int depth);
    static bool take_point(double &x, double &y, double ux, double uy, double s) noexcept;

    // What the destructor reads comes first, so that freeing a shape touches few lines.
    // Records while drawing, in a buffer that goes back to a per-thread pool once they are
    // packed; once placed, the SHAPERECORDs from the bit widths byte to the end record, at an
    // offset in a block shared with other shapes' records. record_count_ counts them in
    // either form; record_room_ stays 0 while packed, so that the next edge unpacks them.
    union {
        Record *records_ = nullptr;
        PackBlock *pack_block_; // while packed_
    };
    // One fill inline: a shape mostly has one, and the second then costs an allocation.
    // The lists' and the box's tail padding hold the counts, the flags and the packed
    // form's place, so that a shape takes 152 bytes.
    [[no_unique_address]] SmallList<const FillStyle *, 1> fills_;
    std::uint32_t record_count_ = 0;
    [[no_unique_address]] SmallList<LineStyle, 1> lines_;
    std::uint32_t record_room_ = 0;
    [[no_unique_address]] Box ref_;
    bool packed_ : 1 = false;
    bool pending_move_ : 1 = false;
    bool force4_ : 1 = false;
    bool failed_ : 1 = false;
    std::uint16_t packed_at_ = 0; // blocks are shared up to 32 KiB; larger ones hold one shape
    std::uint32_t packed_size_ = 0;
    double pen_x_ = 0, pen_y_ = 0;     // unrounded twips
    std::int32_t at_x_ = 0, at_y_ = 0; // rounded pen after the last record
    EdgeBox edges_;
    std::int32_t pending_fill_ = -1, pending_line_ = -1;
};

// A DefineShape3/4 tag in tags: begin_shape_tag leaves room for a long header and writes
// the id, returning where the tag starts; end_shape_tag fills the header in once the body
// follows the id.
std::size_t begin_shape_tag(std::vector<std::uint8_t> &tags, int id);
void end_shape_tag(std::vector<std::uint8_t> &tags, std::size_t start, bool v4);

// Shapes are only ever made by Shape::create, as this type.
inline ShapeImpl &impl(Shape &shape) noexcept {
    return static_cast<ShapeImpl &>(shape);
}
inline const ShapeImpl &impl(const Shape &shape) noexcept {
    return static_cast<const ShapeImpl &>(shape);
}

} // namespace swf::detail
