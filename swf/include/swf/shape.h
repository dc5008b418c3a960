#pragma once

#include "swf/object.h"

#include <cstdint>
#include <span>

namespace swf {

class FillStyle;

// A vector shape. Coordinates and widths are user units (times the scale);
// fill styles are borrowed. Style selections and pen moves wait for the next
// edge, which starts one style-change record holding all of them.
class Shape : public Character {
  public:
    // A line style; LINESTYLE2 carries flags, miter and an optional fill.
    struct LineStyle {
        std::uint16_t width = 0; // twips
        Rgba color;
        std::uint16_t flags = 0; // LINESTYLE2 word in file bit order
        bool line2 = false;
        float miter = 0;
        const FillStyle *fill = nullptr;
    };
    // One shape record with its fields unpacked; the kind tells which member holds them.
    // Coordinates and deltas in twips.
    struct Record {
        enum Kind : std::uint8_t { style_change, straight_edge, curved_edge };
        struct StyleChange {
            std::int32_t move_x, move_y; // the pen's new place, when has_move
            std::int32_t fill, line;     // style numbers from 1 (0: none), when has_fill / has_line
        };
        struct StraightEdge {
            std::int32_t dx, dy;
        };
        struct CurvedEdge {
            std::int32_t control_dx, control_dy; // from the pen to the control point
            std::int32_t anchor_dx, anchor_dy;   // from the control point to the end
        };
        Kind kind = style_change;
        std::uint8_t has_move = 0, has_fill = 0, has_line = 0; // style changes only
        union {
            StyleChange change{};
            StraightEdge straight;
            CurvedEdge curved;
        };
    };
    struct Box {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty = true;
        void add(double x, double y) noexcept {
            if (empty) {
                x0 = x1 = x;
                y0 = y1 = y;
                empty = false;
                return;
            }
            x0 = x < x0 ? x : x0;
            x1 = x1 < x ? x : x1;
            y0 = y < y0 ? y : y0;
            y1 = y1 < y ? y : y1;
        }
    };

    static Shape *create() noexcept;
    // 4 forces DefineShape4; lower values keep the automatic choice.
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

    // The same in twips, for the writer's own shapes.
    void move_to_twips(double x, double y) noexcept;
    void line_to_twips(double x, double y) noexcept;
    void curve_to_twips(double cx, double cy, double x, double y) noexcept;
    void cubic_to_twips(double x1, double y1, double x2, double y2, double x, double y) noexcept;
    void add_fill_style(const FillStyle *style) noexcept;

    std::span<const FillStyle *const> fill_styles() const noexcept;
    std::span<const LineStyle> line_styles() const noexcept;
    // Unpacks the records of a placed shape again (see placed()); empty if that fails.
    std::span<const Record> records() const noexcept;
    // Points the caller gave, unrounded twips: gradients are mapped onto it.
    const Box &reference_box() const noexcept;
    // Every edge, control points included, in rounded twips.
    Box edge_box() const noexcept;
    bool needs_version4() const noexcept;
    bool has_failed() const noexcept;

    // Writes this shape's definition under the given key (its own id).
    int define_keyed(detail::Output &out, const void *key) const;
    // The definition as this shape would write it now, in a character of its own that keeps
    // only those bytes: placed, it writes the same tag. The shape may then be drawn on or
    // destroyed without changing it; its styles are read now, as are the warnings about
    // them given. Null, with the shape as it was, when the definition cannot be written yet:
    // a bitmap fill (whose id comes with the movie), a shape that ran out of memory or has
    // too many styles, or no memory for the copy.
    Character *bake() const noexcept;
    // Once placed, a shape keeps its records packed in their file form; drawing on or adding
    // styles to it afterwards unpacks them again.

  protected:
    // Only the library's own shape type derives from this door.
    Shape() = default;
};

} // namespace swf
