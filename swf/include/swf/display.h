#pragma once

#include "swf/object.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace swf {

class Filter;
namespace detail {
struct PlacedMatrix;
}

// One placement of a character in a movie or movie clip, owned by its
// container. Its PlaceObject is written at output with its final values.
class DisplayItem {
  public:
    struct Matrix {
        double a = 1, b = 0, c = 0, d = 1;
        double x = 0, y = 0; // twips
    };
    struct ColorMult {
        float r = 1, g = 1, b = 1, a = 1;
    };

    // a..d plain factors; x, y in user units.
    void set_matrix(double a, double b, double c, double d, double x, double y) noexcept;
    void set_name(const char *name) noexcept;
    int depth() const noexcept { return depth_; }
    // Makes this item a clip layer up to depth n.
    void set_mask_level(int n) noexcept;
    void set_color_mult(float r, float g, float b, float a) noexcept;
    // SWF blend-mode number 0..14.
    void set_blend_mode(int mode) noexcept;
    void cache_as_bitmap(bool on) noexcept;
    // Copies the filter's values into the item's list.
    void add_filter(Filter *filter) noexcept;

    const Character *character() const noexcept {
        return has_extra_ ? extra_->character : character_;
    }
    // Puts the character made for this place in it (a shape drawn elsewhere and packed):
    // the item is written with it, its settings unchanged. Nothing is asked of it here.
    void set_character(const Character *character) noexcept {
        if (has_extra_)
            extra_->character = character;
        else
            character_ = character;
    }
    // As it is written: factors to 1/65536, translation to whole twips (unless out of range).
    std::optional<Matrix> matrix() const noexcept;
    const std::optional<std::string> &name() const noexcept;
    int clip_depth() const noexcept { return has_extra_ ? extra_->clip_depth : 0; }
    const std::optional<ColorMult> &color_mult() const noexcept;
    int blend_mode() const noexcept { return has_extra_ ? extra_->blend : 0; }
    bool cached() const noexcept { return has_extra_ && extra_->cache; }
    struct FilterCopy {
        std::uint8_t id;
        std::vector<float> values;
    };
    const std::vector<FilterCopy> &filters() const noexcept;
    // Whether the item has never taken a setting beyond its matrix.
    bool plain() const noexcept { return !has_extra_ || !extra_->settings; }

    DisplayItem(const Character *character, int depth)
        : character_(character), depth_(static_cast<std::uint16_t>(depth)) {}
    ~DisplayItem();
    DisplayItem(const DisplayItem &) = delete;
    DisplayItem &operator=(const DisplayItem &) = delete;

  private:
    // What most items never set, so that a plain placement stays small.
    struct Extra {
        const Character *character = nullptr; // moved here from the item
        bool settings = false;                // any beyond the matrix
        // A matrix that would warn as it is written, kept to be rounded then.
        bool exact = false;
        Matrix exact_matrix;
        std::optional<std::string> name;
        int clip_depth = 0;
        std::optional<ColorMult> cxform;
        int blend = 0;
        bool cache = false;
        std::vector<FilterCopy> filters;
    };
    friend struct detail::PlacedMatrix;
    // Null (after dropping the setting) when out of memory.
    Extra *extra() noexcept;
    Extra *extra_only() noexcept; // for the matrix alone
    // The character, or once the item has settings beyond the matrix (or a matrix out of
    // range), what holds them and the character: a placement then takes 40 bytes.
    union {
        const Character *character_;
        Extra *extra_; // when has_extra_
    };
    // The matrix as it is written: a, b, c, d in 16.16 fixed, then x, y in twips; rounding
    // when it is set gives what rounding at output would, as the scale is applied then.
    std::int32_t fixed_[6] = {65536, 0, 0, 65536, 0, 0};
    std::uint16_t depth_;
    bool has_matrix_ = false;
    bool has_extra_ = false;
};

// The items of a display list, in placement order. Items are stored in blocks of 1, 2,
// 4, ... 256 items, then of 256, so that a clip of one item stays small and a movie of many
// does not take an allocation for each; an item never moves once placed.
class DisplayItems {
  public:
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = const DisplayItem *;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = const DisplayItem *;
        const_iterator() = default;
        const DisplayItem *operator*() const noexcept { return (*list_)[at_]; }
        const_iterator &operator++() noexcept {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) noexcept {
            const_iterator old = *this;
            ++at_;
            return old;
        }
        bool operator==(const const_iterator &) const = default;

      private:
        friend class DisplayItems;
        const_iterator(const DisplayItems *list, std::size_t at) : list_(list), at_(at) {}
        const DisplayItems *list_ = nullptr;
        std::size_t at_ = 0;
    };
    DisplayItems() = default;
    ~DisplayItems();
    DisplayItems(const DisplayItems &) = delete;
    DisplayItems &operator=(const DisplayItems &) = delete;
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    const DisplayItem *operator[](std::size_t i) const noexcept { return slot(i); }
    const DisplayItem *back() const noexcept { return slot(size_ - 1); }
    const_iterator begin() const noexcept { return {this, 0}; }
    const_iterator end() const noexcept { return {this, size_}; }

  private:
    friend class DisplayList;
    static constexpr std::size_t big = 256, growing = 2 * big - 1; // items in the growing blocks
    static std::size_t block_room(std::size_t block) noexcept {
        return block < 9 ? std::size_t{1} << block : big;
    }
    DisplayItem *slot(std::size_t i) const noexcept {
        if (i < growing) {
            const auto block = static_cast<std::size_t>(std::bit_width(i + 1)) - 1;
            return blocks_[block] + (i + 1 - (std::size_t{1} << block));
        }
        return blocks_[9 + (i - growing) / big] + (i - growing) % big;
    }
    // Places a new item at the end; throws std::bad_alloc.
    DisplayItem *emplace(const Character *character, int depth);
    std::vector<DisplayItem *> blocks_;
    std::size_t size_ = 0;
};

// Display list of a movie or a clip: depths 1, 2, ... in placement order.
class DisplayList {
  public:
    // Null (after the error handler) when full or given no character.
    DisplayItem *add(const Character *character) noexcept;
    void next_frame() noexcept;
    // Frames ended so far, and the items placed in each frame.
    int frames_ended() const noexcept { return frames_ended_; }
    const DisplayItems &items() const noexcept { return items_; }
    // Index into items() of the first item of each frame after the first.
    const std::vector<std::size_t> &frame_starts() const noexcept { return frame_starts_; }

  private:
    DisplayItems items_;
    std::vector<std::size_t> frame_starts_;
    int frames_ended_ = 0;
};

// A sprite; the same clip may be placed many times.
class MovieClip : public Character {
  public:
    static MovieClip *create() noexcept;
    DisplayItem *add(Character *character) noexcept;
    void next_frame() noexcept;
    const DisplayList &list() const noexcept { return list_; }

    bool visit(detail::Output &out) const override;
    int define(detail::Output &out) const override;

  private:
    MovieClip() = default;
    DisplayList list_;
};

} // namespace swf
