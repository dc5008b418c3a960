/*
 * Axis-aligned boxes held as a minimum and a maximum corner, with helpers to combine, measure and
 * print them. A box whose maximum lies below its minimum means "nothing yet": union skips such an
 * argument and intersect answers with one.
 */
#include "converter/bbox.h"

#include <algorithm>
#include <cstdio>

// Width and height of a fresh box come out as -1, which keeps it apart from a zero-size box at the
// origin.
pel_bbox_t *pel_bbox_init(pel_bbox_t *box) {
    *box = {0.0, 0.0, -1.0, -1.0};
    return box;
}

void pel_bbox_copy(pel_bbox_t *dst, const pel_bbox_t *src) {
    *dst = *src;
}

// Extent on one axis is enough: a line from (0, 5) to (10, 5) passes, a single point does not.
bool pel_bbox_is_nonempty(const pel_bbox_t *box) {
    return pel_bbox_is_valid(box) && (box->min_x < box->max_x || box->min_y < box->max_y);
}

void pel_bbox_union(pel_bbox_t *box, const pel_bbox_t *other) {
    if (!pel_bbox_is_valid(other)) return;
    const pel_bbox_t o = *other; // other may be box itself
    pel_bbox_add_point(box, o.min_x, o.min_y);
    pel_bbox_add_point(box, o.max_x, o.max_y);
}

void pel_bbox_intersect(pel_bbox_t *out, const pel_bbox_t *first, const pel_bbox_t *second) {
    if (!pel_bbox_is_valid(first) || !pel_bbox_is_valid(second)) {
        pel_bbox_init(out);
        return;
    }
    // Built in a local, so out may be one of the inputs. For (0, 0)-(10, 10) and (20, 5)-(30, 15)
    // this gives minimum (20, 5) and maximum (10, 10), which ends as the point (20, 5).
    pel_bbox_t r = {std::max(first->min_x, second->min_x), std::max(first->min_y, second->min_y),
                    std::min(first->max_x, second->max_x), std::min(first->max_y, second->max_y)};
    if (!pel_bbox_is_valid(&r)) {
        // Apart on some axis: a zero-size box at the minimum corner.
        r.max_x = r.min_x;
        r.max_y = r.min_y;
    }
    *out = r;
}

double pel_bbox_width(const pel_bbox_t *box) {
    return box->max_x - box->min_x;
}

double pel_bbox_height(const pel_bbox_t *box) {
    return box->max_y - box->min_y;
}

void pel_bbox_print(const pel_bbox_t *box) {
    std::printf("(%f, %f), (%f, %f), [%f x %f]\n", box->min_x, box->min_y, box->max_x, box->max_y,
                pel_bbox_width(box), pel_bbox_height(box));
}
