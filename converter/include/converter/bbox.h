#pragma once

#include <algorithm>

// Axis-aligned bounding box in output coordinates. (0, 0, -1, -1) is the empty box.
struct pel_bbox_t {
    double min_x;
    double min_y;
    double max_x;
    double max_y;
};

pel_bbox_t *pel_bbox_init(pel_bbox_t *box);
void pel_bbox_copy(pel_bbox_t *dst, const pel_bbox_t *src);
// Inline: every drawn point passes through these (the link-time optimiser left the call in
// place otherwise).
inline int pel_bbox_is_valid(const pel_bbox_t *box) {
    return box->min_x <= box->max_x && box->min_y <= box->max_y;
}
bool pel_bbox_is_nonempty(const pel_bbox_t *box);
[[gnu::always_inline]] inline void pel_bbox_add_point(pel_bbox_t *box, double x, double y) {
    if (!pel_bbox_is_valid(box)) {
        *box = {x, y, x, y};
        return;
    }
    box->min_x = std::min(box->min_x, x);
    box->min_y = std::min(box->min_y, y);
    box->max_x = std::max(box->max_x, x);
    box->max_y = std::max(box->max_y, y);
}
void pel_bbox_union(pel_bbox_t *box, const pel_bbox_t *other);
void pel_bbox_intersect(pel_bbox_t *out, const pel_bbox_t *first, const pel_bbox_t *second);
double pel_bbox_width(const pel_bbox_t *box);
double pel_bbox_height(const pel_bbox_t *box);
void pel_bbox_print(const pel_bbox_t *box);
