// A shape's definition kept as its bytes alone, for shapes that are drawn to the end.

#include "output.h"
#include "pack_block.h"
#include "shape_impl.h"
#include "shape_records.h"
#include "swf/style.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace swf::detail {
namespace {

// DefineShape3/4 after the id, just after the object itself in a block shared with other
// shapes' bytes: a baked shape allocates nothing of its own.
class BakedShape final : public Character {
  public:
    BakedShape(PackBlock *block, std::uint32_t size, bool v4, std::uint32_t width,
               std::uint32_t height) noexcept
        : width_(width), height_(height), size_(size),
          block_at_(static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(this) -
                                               reinterpret_cast<std::uintptr_t>(block))),
          v4_(v4) {}
    BakedShape(const BakedShape &) = delete;
    BakedShape &operator=(const BakedShape &) = delete;
    // The block goes (with the last of its forms) only once the object is gone.
    void operator delete(BakedShape *shape, std::destroying_delete_t) noexcept {
        PackBlock *block = shape->block();
        shape->~BakedShape();
        pack_release(block);
    }

    bool visit(Output &out) const override {
        out.expected_size += 8 + (out.pieces ? 0 : std::size_t{size_});
        ++out.expected_pieces;
        return true;
    }
    int define(Output &out) const override {
        if (int id = out.id_of(this)) return id;
        const int id = out.new_id(this);
        if (id < 0) return -1;
        // The size is known, so the header takes its form at once.
        const std::size_t size = 2 + std::size_t{size_};
        const std::uint16_t head =
            tag_head(v4_ ? TagCode::DefineShape4 : TagCode::DefineShape3, size);
        std::uint8_t start[8];
        std::uint8_t *at = start;
        auto put16 = [&at](std::size_t v) {
            *at++ = static_cast<std::uint8_t>(v);
            *at++ = static_cast<std::uint8_t>(v >> 8);
        };
        put16(head);
        if (size >= 0x3F) {
            put16(size & 0xFFFF);
            put16(size >> 16 & 0xFFFF);
        }
        put16(static_cast<std::size_t>(id));
        const auto *body = reinterpret_cast<const std::uint8_t *>(this + 1);
        out.tags.insert(out.tags.end(), start, at);
        out.put_kept(body, size_);
        return id;
    }

  protected:
    double width_twips() const noexcept override { return width_; }
    double height_twips() const noexcept override { return height_; }

  private:
    ~BakedShape() override = default;
    PackBlock *block() const noexcept {
        return reinterpret_cast<PackBlock *>(reinterpret_cast<std::uintptr_t>(this) - block_at_);
    }
    // Whole twips: edges in twips and twice half a line width in twips.
    std::uint32_t width_, height_;
    std::uint32_t size_;
    // The block, as this object's distance from it: a shared block is smaller than 64 KiB,
    // and in a block of its own the object comes first.
    std::uint16_t block_at_;
    bool v4_;
};

static_assert(sizeof(BakedShape) % 8 == 0, "the form follows the object");
static_assert(sizeof(void *) != 8 || sizeof(BakedShape) == 24, "a baked shape stays small");

// An extent in whole twips, or false when it is not one.
bool whole_twips(double v, std::uint32_t &to) noexcept {
    if (!(v >= 0 && v <= UINT32_MAX)) return false;
    to = static_cast<std::uint32_t>(v);
    return static_cast<double>(to) == v;
}

} // namespace

Character *ShapeImpl::bake() const noexcept {
    if (failed_ || fills_.size() > max_styles || lines_.size() > max_styles) return nullptr;
    for (const auto *f : fills_)
        if (f->is_bitmap()) return nullptr;
    for (const auto &l : lines_)
        if (l.fill && l.fill->is_bitmap()) return nullptr;
    try {
        // Per thread, as shapes are; the styles of a shape without bitmaps ask it nothing.
        thread_local Bytes head;
        thread_local Output no_movie;
        head.clear();
        const bool v4 = needs_version4();
        const double pad = put_head(head, v4, no_movie);
        // As width_twips and height_twips give them.
        const double width = edges_.empty() ? 0
                                            : static_cast<double>(edges_.x1) -
                                                  static_cast<double>(edges_.x0) + 2 * pad;
        const double height = edges_.empty() ? 0
                                             : static_cast<double>(edges_.y1) -
                                                   static_cast<double>(edges_.y0) + 2 * pad;
        std::uint32_t w = 0, h = 0;
        if (!whole_twips(width, w) || !whole_twips(height, h)) return nullptr;
        PackBlock *block = nullptr;
        std::size_t size = 0;
        std::uint8_t *to = pack_with(head, block, size, sizeof(BakedShape));
        return new (to - sizeof(BakedShape))
            BakedShape(block, static_cast<std::uint32_t>(size), v4, w, h);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

} // namespace swf::detail
