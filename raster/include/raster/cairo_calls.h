/*
 * Builds a table of function pointers from one list of cairo names and makes the plain names in
 * calling code go through it. The list macro is expanded once here to declare the table's members
 * and again by the loader to fill them, so those two cannot drift apart. The redirects at the end
 * are written by hand and must be kept in step with the list. The table starts zeroed, so
 * raster_cairo_load() has to return true before a redirected name is called; otherwise the call
 * goes through a null pointer. The loader itself defines RASTER_CAIRO_NO_REDIRECT to keep the
 * plain names.
 */
#pragma once

// libcairo, loaded when a raster engine is first made rather than linked: cairo and what it
// links (pixman, fontconfig, X11) add several milliseconds to every start of the converter,
// which draws with cairo only for pattern tiles. Sources that call cairo include this header
// after <cairo.h>; each call goes through the loaded library's table.

#include <cairo.h>

// Every cairo call the raster engine and its users make.
#define RASTER_CAIRO_CALLS(X)                                                                      \
    X(cairo_append_path)                                                                           \
    X(cairo_arc)                                                                                   \
    X(cairo_clip)                                                                                  \
    X(cairo_close_path)                                                                            \
    X(cairo_copy_path)                                                                             \
    X(cairo_create)                                                                                \
    X(cairo_curve_to)                                                                              \
    X(cairo_destroy)                                                                               \
    X(cairo_fill)                                                                                  \
    X(cairo_fill_extents)                                                                          \
    X(cairo_fill_preserve)                                                                         \
    X(cairo_get_current_point)                                                                     \
    X(cairo_get_fill_rule)                                                                         \
    X(cairo_get_line_cap)                                                                          \
    X(cairo_get_line_join)                                                                         \
    X(cairo_get_line_width)                                                                        \
    X(cairo_get_matrix)                                                                            \
    X(cairo_get_miter_limit)                                                                       \
    X(cairo_get_operator)                                                                          \
    X(cairo_get_source)                                                                            \
    X(cairo_get_target)                                                                            \
    X(cairo_get_tolerance)                                                                         \
    X(cairo_has_current_point)                                                                     \
    X(cairo_identity_matrix)                                                                       \
    X(cairo_image_surface_create)                                                                  \
    X(cairo_image_surface_create_for_data)                                                         \
    X(cairo_image_surface_get_data)                                                                \
    X(cairo_image_surface_get_height)                                                              \
    X(cairo_image_surface_get_stride)                                                              \
    X(cairo_image_surface_get_width)                                                               \
    X(cairo_line_to)                                                                               \
    X(cairo_matrix_init)                                                                           \
    X(cairo_matrix_init_identity)                                                                  \
    X(cairo_matrix_init_scale)                                                                     \
    X(cairo_matrix_invert)                                                                         \
    X(cairo_matrix_multiply)                                                                       \
    X(cairo_matrix_scale)                                                                          \
    X(cairo_matrix_translate)                                                                      \
    X(cairo_move_to)                                                                               \
    X(cairo_new_path)                                                                              \
    X(cairo_paint)                                                                                 \
    X(cairo_paint_with_alpha)                                                                      \
    X(cairo_path_destroy)                                                                          \
    X(cairo_pattern_add_color_stop_rgba)                                                           \
    X(cairo_pattern_create_for_surface)                                                            \
    X(cairo_pattern_create_linear)                                                                 \
    X(cairo_pattern_create_radial)                                                                 \
    X(cairo_pattern_destroy)                                                                       \
    X(cairo_pattern_set_extend)                                                                    \
    X(cairo_pattern_set_filter)                                                                    \
    X(cairo_pattern_set_matrix)                                                                    \
    X(cairo_rectangle)                                                                             \
    X(cairo_restore)                                                                               \
    X(cairo_save)                                                                                  \
    X(cairo_select_font_face)                                                                      \
    X(cairo_set_dash)                                                                              \
    X(cairo_set_fill_rule)                                                                         \
    X(cairo_set_font_size)                                                                         \
    X(cairo_set_line_cap)                                                                          \
    X(cairo_set_line_join)                                                                         \
    X(cairo_set_line_width)                                                                        \
    X(cairo_set_matrix)                                                                            \
    X(cairo_set_miter_limit)                                                                       \
    X(cairo_set_operator)                                                                          \
    X(cairo_set_source)                                                                            \
    X(cairo_set_source_rgba)                                                                       \
    X(cairo_set_source_surface)                                                                    \
    X(cairo_set_tolerance)                                                                         \
    X(cairo_show_text)                                                                             \
    X(cairo_status)                                                                                \
    X(cairo_stroke)                                                                                \
    X(cairo_stroke_extents)                                                                        \
    X(cairo_surface_create_similar)                                                                \
    X(cairo_surface_destroy)                                                                       \
    X(cairo_surface_flush)                                                                         \
    X(cairo_surface_get_type)                                                                      \
    X(cairo_surface_status)                                                                        \
    X(cairo_text_extents)                                                                          \
    X(cairo_text_path)                                                                             \
    X(cairo_transform)

// One pointer for each listed call, named exactly like the function it stands for, which is what
// lets a redirect reuse the same word after the dot. The struct has to come before the redirects:
// with them already defined, each list entry would be replaced by its table expression before it
// reached the member macro, and the declarations would not compile.
struct raster_cairo_calls_t {
// The type is taken from cairo's own declaration, so a member cannot disagree with the header
// about arguments or result. decltype does not evaluate its operand, so naming the function here
// creates no link-time need for libcairo.
#define RASTER_CAIRO_MEMBER(name) decltype(&::name) name;
    // For the entry cairo_arc this yields "decltype(&::cairo_arc) cairo_arc;", a pointer to a
    // function that takes a context and five doubles. A name that <cairo.h> does not declare stops
    // the build here.
    RASTER_CAIRO_CALLS(RASTER_CAIRO_MEMBER)
#undef RASTER_CAIRO_MEMBER
};

// True once libcairo is loaded with every call above (loads it on the first call; never
// unloads it). Check before the first cairo call of a path that may come first.
bool raster_cairo_load();
// The loaded table; only after raster_cairo_load() returned true.
extern raster_cairo_calls_t raster_cairo_calls;

#ifndef RASTER_CAIRO_NO_REDIRECT
// A redirect has no parameter list, so it replaces the bare name too, not just a call. The
// preprocessor does not expand a macro again inside its own result, so the word after the dot
// stays a plain member name. To hand a function on as a callback, write its name without &,
// because & would give the address of the table's slot instead of the function.
#define cairo_append_path raster_cairo_calls.cairo_append_path
// A call such as cairo_arc(cr, x, y, r, 0, a) becomes raster_cairo_calls.cairo_arc(cr, x, y, r, 0,
// a), an ordinary call through a pointer.
#define cairo_arc raster_cairo_calls.cairo_arc
// Clipping can only shrink the region within one graphics state, so a caller that needs the wider
// clip back has to wrap this in cairo_save and cairo_restore.
#define cairo_clip raster_cairo_calls.cairo_clip
#define cairo_close_path raster_cairo_calls.cairo_close_path
// The copy belongs to the caller and is released with cairo_path_destroy, which is why both are in
// the table.
#define cairo_copy_path raster_cairo_calls.cairo_copy_path
// Failure does not show up as a null result: the returned context carries the error, so test it
// with cairo_status.
#define cairo_create raster_cairo_calls.cairo_create
#define cairo_curve_to raster_cairo_calls.cairo_curve_to
// Drops one reference; the context goes away with the last one, and so does its hold on the target
// surface.
#define cairo_destroy raster_cairo_calls.cairo_destroy
#define cairo_fill raster_cairo_calls.cairo_fill
#define cairo_fill_extents raster_cairo_calls.cairo_fill_extents
// Keeps the path for a following stroke, while cairo_fill clears it. Filling and then stroking one
// shape needs this form first.
#define cairo_fill_preserve raster_cairo_calls.cairo_fill_preserve
#define cairo_get_current_point raster_cairo_calls.cairo_get_current_point
#define cairo_get_fill_rule raster_cairo_calls.cairo_get_fill_rule
#define cairo_get_line_cap raster_cairo_calls.cairo_get_line_cap
#define cairo_get_line_join raster_cairo_calls.cairo_get_line_join
#define cairo_get_line_width raster_cairo_calls.cairo_get_line_width
#define cairo_get_matrix raster_cairo_calls.cairo_get_matrix
#define cairo_get_miter_limit raster_cairo_calls.cairo_get_miter_limit
#define cairo_get_operator raster_cairo_calls.cairo_get_operator
// The result is borrowed from the context. Code that wants to keep it past a change of source
// needs its own reference.
#define cairo_get_source raster_cairo_calls.cairo_get_source
#define cairo_get_target raster_cairo_calls.cairo_get_target
#define cairo_get_tolerance raster_cairo_calls.cairo_get_tolerance
#define cairo_has_current_point raster_cairo_calls.cairo_has_current_point
// Resets the matrix of a context; cairo_matrix_init_identity further down fills a matrix struct
// and touches no context.
#define cairo_identity_matrix raster_cairo_calls.cairo_identity_matrix
#define cairo_image_surface_create raster_cairo_calls.cairo_image_surface_create
// The pixels stay the caller's memory, so the buffer must outlive the surface, and the stride
// passed in must suit the pixel format.
#define cairo_image_surface_create_for_data raster_cairo_calls.cairo_image_surface_create_for_data
// Pending drawing may not have reached the pixels yet, so call cairo_surface_flush before reading
// through this pointer.
#define cairo_image_surface_get_data raster_cairo_calls.cairo_image_surface_get_data
#define cairo_image_surface_get_height raster_cairo_calls.cairo_image_surface_get_height
// Step from row to row by this number of bytes, not by the width times the pixel size: rows are
// padded, so an 8-bit alpha surface 5 pixels wide made by cairo has a stride of 8.
#define cairo_image_surface_get_stride raster_cairo_calls.cairo_image_surface_get_stride
#define cairo_image_surface_get_width raster_cairo_calls.cairo_image_surface_get_width
#define cairo_line_to raster_cairo_calls.cairo_line_to
#define cairo_matrix_init raster_cairo_calls.cairo_matrix_init
#define cairo_matrix_init_identity raster_cairo_calls.cairo_matrix_init_identity
#define cairo_matrix_init_scale raster_cairo_calls.cairo_matrix_init_scale
// A matrix that flattens the plane has no inverse; the call then reports an error status and
// leaves the matrix as it was, so the status has to be checked before the result is used.
#define cairo_matrix_invert raster_cairo_calls.cairo_matrix_invert
// The first operand takes effect first. Scaling by 2 and then moving by 10 sends x = 3 to 16,
// while the opposite order sends it to 26, so swapping the operands changes the picture.
#define cairo_matrix_multiply raster_cairo_calls.cairo_matrix_multiply
// The new scale acts before what the matrix already does: on a matrix that moves by 10, scaling by
// 2 sends x = 3 to 3 * 2 + 10 = 16.
#define cairo_matrix_scale raster_cairo_calls.cairo_matrix_scale
#define cairo_matrix_translate raster_cairo_calls.cairo_matrix_translate
#define cairo_move_to raster_cairo_calls.cairo_move_to
#define cairo_new_path raster_cairo_calls.cairo_new_path
#define cairo_paint raster_cairo_calls.cairo_paint
#define cairo_paint_with_alpha raster_cairo_calls.cairo_paint_with_alpha
#define cairo_path_destroy raster_cairo_calls.cairo_path_destroy
// Colour parts run from 0 to 1 and are not multiplied by alpha beforehand, unlike the pixels of an
// ARGB32 image surface.
#define cairo_pattern_add_color_stop_rgba raster_cairo_calls.cairo_pattern_add_color_stop_rgba
// The pattern holds its own reference to the surface, so the caller still has to release the one
// it owns.
#define cairo_pattern_create_for_surface raster_cairo_calls.cairo_pattern_create_for_surface
#define cairo_pattern_create_linear raster_cairo_calls.cairo_pattern_create_linear
#define cairo_pattern_create_radial raster_cairo_calls.cairo_pattern_create_radial
#define cairo_pattern_destroy raster_cairo_calls.cairo_pattern_destroy
#define cairo_pattern_set_extend raster_cairo_calls.cairo_pattern_set_extend
#define cairo_pattern_set_filter raster_cairo_calls.cairo_pattern_set_filter
// This matrix leads from user space to pattern space, the reverse of placing the pattern. To show
// an image at twice its size the matrix must scale by 0.5, so a placement matrix is inverted
// before it is set.
#define cairo_pattern_set_matrix raster_cairo_calls.cairo_pattern_set_matrix
#define cairo_rectangle raster_cairo_calls.cairo_rectangle
// Needs a matching cairo_save; one restore too many puts the context into a lasting error state.
#define cairo_restore raster_cairo_calls.cairo_restore
// Covers settings such as source, clip, matrix and line style, but not the current path, which
// carries on through save and restore.
#define cairo_save raster_cairo_calls.cairo_save
#define cairo_select_font_face raster_cairo_calls.cairo_select_font_face
// A count of 0 turns dashing off. A negative length, or lengths that are all zero, puts the
// context into an error state, so such arrays must be filtered out before the call.
#define cairo_set_dash raster_cairo_calls.cairo_set_dash
#define cairo_set_fill_rule raster_cairo_calls.cairo_set_fill_rule
#define cairo_set_font_size raster_cairo_calls.cairo_set_font_size
#define cairo_set_line_cap raster_cairo_calls.cairo_set_line_cap
#define cairo_set_line_join raster_cairo_calls.cairo_set_line_join
#define cairo_set_line_width raster_cairo_calls.cairo_set_line_width
#define cairo_set_matrix raster_cairo_calls.cairo_set_matrix
#define cairo_set_miter_limit raster_cairo_calls.cairo_set_miter_limit
#define cairo_set_operator raster_cairo_calls.cairo_set_operator
#define cairo_set_source raster_cairo_calls.cairo_set_source
#define cairo_set_source_rgba raster_cairo_calls.cairo_set_source_rgba
// Sets an offset in user space as well as the surface, and replaces whatever source was set
// before.
#define cairo_set_source_surface raster_cairo_calls.cairo_set_source_surface
#define cairo_set_tolerance raster_cairo_calls.cairo_set_tolerance
#define cairo_show_text raster_cairo_calls.cairo_show_text
// The first error stays on the context and later drawing calls do nothing, so one check after a
// run of calls is enough to notice a failure among them.
#define cairo_status raster_cairo_calls.cairo_status
#define cairo_stroke raster_cairo_calls.cairo_stroke
// The extents take in the line width, joins and caps, while cairo_fill_extents looks at the filled
// area alone.
#define cairo_stroke_extents raster_cairo_calls.cairo_stroke_extents
// The new surface is the caller's to release with cairo_surface_destroy, and its kind follows the
// surface it is modelled on.
#define cairo_surface_create_similar raster_cairo_calls.cairo_surface_create_similar
#define cairo_surface_destroy raster_cairo_calls.cairo_surface_destroy
#define cairo_surface_flush raster_cairo_calls.cairo_surface_flush
#define cairo_surface_get_type raster_cairo_calls.cairo_surface_get_type
#define cairo_surface_status raster_cairo_calls.cairo_surface_status
#define cairo_text_extents raster_cairo_calls.cairo_text_extents
#define cairo_text_path raster_cairo_calls.cairo_text_path
// Applies the given matrix ahead of the current one. A singular matrix puts the context into an
// error state, so it must be caught beforehand. When adding a call, extend both this block and the
// list: a redirect without a list entry fails to compile where it is used, and a list entry
// without a redirect leaves callers bound to the library directly.
#define cairo_transform raster_cairo_calls.cairo_transform
#endif
