/*
 * Owns the output movie and the objects made for it, and decides where each drawn character goes.
 * New characters and their boxes are routed by walking from the current graphics state out through
 * its parents, looking for an open marker, mask, clip or opacity group before falling back to the
 * root. The writer's scale and cubic threshold are global, so the draw pool is finished before
 * they change. Writer messages pass through the same pool to keep their order.
 */
#include "converter/movie.h"

#include "converter/containers.h"
#include "converter/engine.h"
#include "converter/gstate.h"
#include "draw_pool.h"
#include "swf/display.h"
#include "swf/movie.h"
#include "swf/settings.h"
#include "swf/shape.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {

void set_extents(pel_movie_t *movie, float scale) {
    movie->scale = scale;
    // The limits are in user units and shrink as the scale grows: at scale 20 the largest extent
    // is 3113 and the smallest 250.
    movie->max_extent = 62260.0 / scale;
    movie->min_extent = 5000.0 / scale;
}

} // namespace

pel_movie_t *pel_movie_create() {
    // The settings change under shapes being drawn elsewhere: those end first.
    pel_draw_pool_finish_current();
    swf::init();
    swf::use_version(8);
    swf::set_cubic_threshold(100);
    // This must match the scale given to set_extents below, or the movie's limits would not fit
    // the writer's coordinates.
    swf::set_scale(20.0f);
    swf::set_error_handler(pel_ming_error);
    swf::set_warning_handler(pel_ming_warning);

    auto *movie = new (std::nothrow) pel_movie_t{};
    if (!movie) return nullptr;
    movie->swf.reset(swf::Movie::create());
    if (!movie->swf) {
        delete movie;
        return nullptr;
    }
    movie->swf->set_number_of_frames(1);
    movie->swf->set_rate(25.0f);
    pel_bbox_init(&movie->bounds);
    set_extents(movie, 20.0f);
    return movie;
}

void pel_movie_destroy(pel_movie_t **movie_ptr) {
    // A null or already destroyed movie is accepted, because the caller's pointer is cleared at
    // the end.
    if (!movie_ptr || !*movie_ptr) return;
    pel_movie_t *movie = *movie_ptr;
    // The stacks go while the movie is still whole. Freeing an opacity node leaves its clip alone,
    // since the clip belongs to the objects list emptied below.
    pel_clip_stack_free(movie);
    pel_mask_stack_free(movie);
    pel_marker_stack_free(movie);
    pel_opacity_stack_free(movie);
    movie->swf.reset();
    // Newest first, after the movie.
    while (!movie->objects.empty())
        movie->objects.pop_back();
    delete movie;
    *movie_ptr = nullptr;
}

swf::Movie *pel_movie_swf(pel_movie_t *movie) {
    return movie->swf.get();
}

// Takes ownership of the object when it returns 1. A null object also gives 1 and adds no slot; 0
// means the list could not grow.
int pel_movie_register(pel_movie_t *movie, swf::Object *object, pel_object_type_t type) {
    if (!object) return 1;
    try {
        // The slot is made empty first, so that a failure leaves the object with the caller.
        movie->objects.push_back({type, nullptr});
    } catch (const std::bad_alloc &) {
        return 0;
    }
    movie->objects.back().object.reset(object);
    return 1;
}

swf::Character *pel_movie_bake_shape(pel_movie_t *movie, swf::Shape *shape) {
    // The shape was registered when it was made, usually a few objects back.
    for (auto it = movie->objects.rbegin(); it != movie->objects.rend(); ++it) {
        if (it->object.get() != shape) continue;
        swf::Character *baked = shape->bake();
        // Without a baked form the shape itself stays in its slot and is used as the character.
        if (!baked) return shape;
        // The baked character takes over the shape's slot, so the caller must go on with the
        // returned pointer and drop the shape.
        it->object.reset(baked);
        return baked;
    }
    return shape;
}

swf::MovieClip *pel_movie_new_clip(pel_movie_t *movie) {
    swf::MovieClip *clip = swf::MovieClip::create();
    if (clip) pel_movie_register(movie, clip, PEL_OBJECT_MOVIE_CLIP);
    return clip;
}

void pel_movie_set_cubic_threshold(int value) {
    // An unchanged value returns early, which spares waiting for the draw pool.
    if (value == swf::cubic_threshold()) return;
    // Shapes being drawn elsewhere keep the value they were given.
    pel_draw_pool_finish_current();
    swf::set_cubic_threshold(value);
}

void pel_movie_set_scale(pel_movie_t *movie, float scale) {
    // The extents belong to this movie and the writer's scale to all of them, so the extents are
    // set even when the global scale already matches.
    set_extents(movie, scale);
    if (scale == swf::scale()) return;
    pel_draw_pool_finish_current();
    swf::set_scale(scale);
}

swf::DisplayItem *pel_movie_add_item(pel_movie_t *movie, pel_gstate_t *state,
                                     swf::Character *character) {
    if (movie->masks || movie->clips || movie->markers || movie->opacity_groups) {
        // The nearest state wins. Within one state, content being drawn for a marker, mask or clip
        // is tested before ownership, so a mask's own children go into the mask and not into what
        // it masks. The opacity group comes last, so it receives only what no mask or clip of that
        // state takes.
        for (pel_gstate_t *s = state; s; s = s->parent) {
            if (pel_marker_is_drawing_for(movie, s)) return pel_marker_add_item(movie, character);
            if (pel_mask_is_drawing_for(movie, s)) return pel_mask_add_item(movie, character);
            if (pel_clip_is_drawing_for(movie, s)) return pel_clip_add_item(movie, character);
            if (pel_mask_is_owned_by(movie, s)) return pel_mask_add_item(movie, character);
            if (pel_clip_is_owned_by(movie, s)) return pel_clip_add_item(movie, character);
            if (pel_opacity_is_owned_by(movie, s)) return pel_opacity_add_item(movie, character);
        }
    }
    return pel_movie_add_to_root(movie, character);
}

swf::DisplayItem *pel_engine_add_item(pel_engine_t *engine, pel_movie_t *movie,
                                      swf::Character *character) {
    return pel_movie_add_item(movie, engine->state, character);
}

swf::DisplayItem *pel_movie_add_to_root(pel_movie_t *movie, swf::Character *character) {
    return movie->swf->add(character);
}

void pel_movie_update_bounds(pel_movie_t *movie, pel_gstate_t *state, const pel_matrix_t *matrix,
                             const pel_bbox_t *box) {
    // Opacity groups are left out of this test because they keep no bounds of their own.
    if (movie->masks || movie->clips || movie->markers) {
        for (pel_gstate_t *s = state; s; s = s->parent) {
            if (pel_marker_is_drawing_for(movie, s)) {
                pel_marker_update_bounds(movie, matrix, box);
                return;
            }
            // The shapes that define a mask or clip are not page content, so the walk ends before
            // the movie's bounds grow.
            if (pel_mask_is_drawing_for(movie, s) || pel_clip_is_drawing_for(movie, s)) return;
            // Ownership does not end the walk: the same box also counts for owners further out
            // and, at the end, for the movie.
            if (pel_mask_is_owned_by(movie, s)) pel_mask_update_bounds(movie, matrix, box);
            if (pel_clip_is_owned_by(movie, s)) pel_clip_update_bounds(movie, matrix, box);
        }
    }
    pel_bbox_t mapped;
    pel_matrix_transform_bbox(matrix, box, &mapped);
    pel_bbox_union(&movie->bounds, &mapped);
}

pel_bbox_t *pel_movie_bounds(pel_movie_t *movie) {
    return &movie->bounds;
}

void pel_movie_draw_bbox(pel_movie_t *movie, const pel_bbox_t *box) {
    if (!pel_bbox_is_valid(box)) return;
    double k = 1.0;
    const double m = std::max(pel_bbox_width(box), pel_bbox_height(box));
    // A box too large for the writer is drawn smaller and enlarged by its item's matrix. With a
    // largest extent of 3113, a box 6226 wide gets k = 0.5 and is placed at scale 2.
    if (m > movie->max_extent) k = movie->max_extent / m;
    swf::Shape *shape = swf::Shape::create();
    if (!shape) return;
    pel_movie_register(movie, shape, PEL_OBJECT_SHAPE);
    shape->set_line(1.0f, swf::Rgba{255, 0, 0, 255});
    shape->move_pen_to(box->min_x * k, box->min_y * k);
    shape->draw_line_to(box->max_x * k, box->min_y * k);
    shape->draw_line_to(box->max_x * k, box->max_y * k);
    shape->draw_line_to(box->min_x * k, box->max_y * k);
    shape->draw_line_to(box->min_x * k, box->min_y * k);
    // Placed straight on the root, so that no open mask, clip or group swallows the outline.
    swf::DisplayItem *item = pel_movie_add_to_root(movie, shape);
    if (item && k != 1.0) item->set_matrix(1.0 / k, 0, 0, 1.0 / k, 0, 0);
}

namespace {

// prefix and the formatted message in one line.
std::string message_line(const char *prefix, const char *format, va_list args) {
    std::string line = prefix;
    // Formatting uses up an argument list, so the measuring pass works on a copy and args stays
    // fresh for the second pass.
    va_list measure;
    va_copy(measure, args);
    const int n = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (n <= 0) return line;
    const std::size_t at = line.size();
    line.resize(at + static_cast<std::size_t>(n));
    // The extra byte is for the terminating null, which lands on the string's own terminator.
    std::vsnprintf(line.data() + at, static_cast<std::size_t>(n) + 1, format, args);
    return line;
}

// A writer message: while a shape is made for the draw pool, kept for its job's turn;
// otherwise printed after the messages of the shapes made before it. True when kept.
bool print_message(const char *prefix, const char *format, va_list args, bool error) {
    if (pel_draw_pool_holding()) {
        // The copy keeps args unread for the direct print below, which still runs if holding the
        // message fails or memory runs out.
        va_list again;
        va_copy(again, args);
        bool kept = false;
        try {
            kept = pel_draw_pool_hold_message(message_line(prefix, format, again).c_str(), error);
        } catch (const std::bad_alloc &) {
        }
        va_end(again);
        if (kept) return true;
    }
    pel_draw_pool_finish_current();
    std::fputs(prefix, stderr);
    std::vfprintf(stderr, format, args);
    std::fputs("\n", stderr);
    return false;
}

} // namespace

void pel_ming_error(const char *format, ...) {
    va_list args;
    va_start(args, format);
    const bool kept = print_message("Error: (ming) ", format, args, true);
    va_end(args);
    // A printed error ends the process here. A kept one returns to the writer, so code after a
    // failing call can still run.
    if (!kept) std::exit(1);
}

void pel_ming_warning(const char *format, ...) {
    va_list args;
    va_start(args, format);
    print_message("Warning: (ming) ", format, args, false);
    va_end(args);
}
