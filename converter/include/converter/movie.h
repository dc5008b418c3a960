#pragma once

#include "converter/bbox.h"
#include "converter/matrix.h"
#include "swf/movie.h"
#include "swf/object.h"
#include "swf/shape.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace swf {
class DisplayItem;
class FillStyle;
class Character;
class MovieClip;
} // namespace swf

struct pel_gstate_t;
struct pel_engine_t;
struct pel_mask_node_t;
struct pel_clip_node_t;
struct pel_marker_node_t;
struct pel_opacity_node_t;

// The kind of a registered writer object, which says how it is released.
enum pel_object_type_t : int {
    PEL_OBJECT_BITMAP = 0,
    PEL_OBJECT_GRADIENT = 1,
    PEL_OBJECT_FILL = 2,
    PEL_OBJECT_FILL_STYLE = 3,
    PEL_OBJECT_SHAPE = 4,
    PEL_OBJECT_TEXT = 5,
    PEL_OBJECT_TEXT_FIELD = 6,
    PEL_OBJECT_MOVIE_CLIP = 7,
    PEL_OBJECT_FILTER_MATRIX = 8,
    PEL_OBJECT_FILTER = 9,
    PEL_OBJECT_INPUT = 10,
};

// A writer object the movie owns until it goes.
struct pel_registered_t {
    pel_object_type_t type;
    swf::Owner<swf::Object> object;
};

// The writer gradient made last and what it was made from; a fill whose gradient comes out
// the same shares it (the writer only reads a gradient when it writes the fill).
struct pel_gradient_memo_t {
    static constexpr int capacity = 15;
    void *gradient; // swf::Gradient, owned by the movie's registry; null when none
    int spread;
    int count;
    float focal;
    float ratios[capacity];
    unsigned char colors[capacity][4];
};

// The fill styles made last for shapes' fills, which the next shapes of the same fill share
// (the writer maps a gradient fill's matrix onto each shape's box as it writes the shape).
struct pel_fill_memo_t {
    // Solid fills by colour, a few at a time: shapes of a few dozen colours in turn (a
    // sheet's classes) share theirs too. Owned by the movie's registry; null when none.
    static constexpr int kSolidSlots = 64;
    struct solid_t {
        swf::FillStyle *style;
        std::uint32_t rgba; // the colour's bytes, red first
    };
    solid_t solids[kSolidSlots];
    swf::FillStyle *gradient; // likewise
    const void *made_of;      // its swf::Gradient
    unsigned char type;
    float matrix[6]; // as given to the fill, with the scale then
    float scale;
};

// The output side of one conversion: the one-frame movie and what it needs.
struct pel_movie_t {
    swf::Owner<swf::Movie> swf;
    float scale;
    double max_extent; // drawings larger than this are scaled down
    double min_extent; // drawings smaller than this are scaled up
    pel_mask_node_t *masks;
    pel_clip_node_t *clips;
    pel_marker_node_t *markers;
    pel_opacity_node_t *opacity_groups;
    pel_bbox_t bounds; // everything counted at the top level, movie user units
    // In registration order; released newest first. In blocks, so that a movie of many
    // shapes never holds a large array twice while it grows.
    std::deque<pel_registered_t> objects;
    pel_gradient_memo_t gradient_memo;
    pel_fill_memo_t fill_memo;
};

pel_movie_t *pel_movie_create();
void pel_movie_destroy(pel_movie_t **movie);
swf::Movie *pel_movie_swf(pel_movie_t *movie);
// The movie takes the object over; 0 when it cannot be recorded (the caller keeps it then).
int pel_movie_register(pel_movie_t *movie, swf::Object *object, pel_object_type_t type);
// Hands what a maker returned to the movie: the object, or null (with the object released)
// when the maker or the record failed.
template <class T> T *pel_movie_keep(pel_movie_t *movie, T *made, pel_object_type_t type) {
    swf::Owner<T> object(made);
    if (!object || !pel_movie_register(movie, object.get(), type)) return nullptr;
    return object.release();
}
// The character to place for a finished shape: its baked definition, which takes the
// shape's place among the movie's objects (the shape is released), or the shape itself when
// it cannot be baked yet. Only for shapes that are not drawn on after being placed.
swf::Character *pel_movie_bake_shape(pel_movie_t *movie, swf::Shape *shape);
swf::MovieClip *pel_movie_new_clip(pel_movie_t *movie);
void pel_movie_set_cubic_threshold(int value);
void pel_movie_set_scale(pel_movie_t *movie, float scale);
swf::DisplayItem *pel_movie_add_item(pel_movie_t *movie, pel_gstate_t *state,
                                     swf::Character *character);
swf::DisplayItem *pel_engine_add_item(pel_engine_t *engine, pel_movie_t *movie,
                                      swf::Character *character);
swf::DisplayItem *pel_movie_add_to_root(pel_movie_t *movie, swf::Character *character);
void pel_movie_update_bounds(pel_movie_t *movie, pel_gstate_t *state, const pel_matrix_t *matrix,
                             const pel_bbox_t *box);
pel_bbox_t *pel_movie_bounds(pel_movie_t *movie);
void pel_movie_draw_bbox(pel_movie_t *movie, const pel_bbox_t *box);

// The writer's error and warning callbacks: an error ends the program with status 1 (once the
// shapes drawn before it are, for an error on a worker thread).
void pel_ming_error(const char *format, ...);
void pel_ming_warning(const char *format, ...);
