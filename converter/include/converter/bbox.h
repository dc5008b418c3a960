#ifndef PEL_BBOX_H
#define PEL_BBOX_H

// Axis-aligned bounding box in output coordinates. (0, 0, -1, -1) is the empty box.
struct pel_bbox_t {
    double min_x;
    double min_y;
    double max_x;
    double max_y;
};

pel_bbox_t *pel_bbox_init(pel_bbox_t *box);
void pel_bbox_copy(pel_bbox_t *dst, const pel_bbox_t *src);
int pel_bbox_is_valid(const pel_bbox_t *box);
int pel_bbox_is_nonempty(const pel_bbox_t *box);
void pel_bbox_add_point(pel_bbox_t *box, double x, double y);
void pel_bbox_union(pel_bbox_t *box, const pel_bbox_t *other);
void pel_bbox_intersect(pel_bbox_t *out, const pel_bbox_t *first, const pel_bbox_t *second);
double pel_bbox_width(const pel_bbox_t *box);
double pel_bbox_height(const pel_bbox_t *box);
void pel_bbox_print(const pel_bbox_t *box);

#endif
