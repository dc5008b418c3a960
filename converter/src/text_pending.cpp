// Device-font text: every run of a text group goes into one text field, placed on the
// movie's top level when the group ends.
#include "converter/bbox.h"
#include "converter/containers.h"
#include "converter/engine.h"
#include "converter/fill_style.h"
#include "converter/handlers.h"
#include "converter/matrix.h"
#include "converter/movie.h"
#include "converter/text.h"

#include "swf/display.h"
#include "swf/text.h"

namespace {

// Alignment codes of the writer's text field.
constexpr int align_left = 0;
constexpr int align_right = 1;
constexpr int align_centre = 2;
constexpr int read_only = 0x08;

// Any anchor other than middle or end, including an unknown value, is aligned left.
int alignment_of(int anchor) {
    if (anchor == SVGDOC_TEXT_ANCHOR_MIDDLE) return align_centre;
    if (anchor == SVGDOC_TEXT_ANCHOR_END) return align_right;
    return align_left;
}

// Creates the field from the state of the group's first run: font, size, alignment and colour are
// fixed here, and later runs add only their text. The new field goes straight to pel_movie_keep,
// and out is written only on success.
svgdoc_status_t make_field(pel_engine_t *engine, swf::TextField **out) {
    pel_gstate_t *state = engine->state;
    swf::TextField *field =
        pel_movie_keep(engine->movie, swf::TextField::create(), PEL_OBJECT_TEXT_FIELD);
    if (!field) return SVGDOC_STATUS_NO_MEMORY;
    const double size = state->font_size.scaled;
    field->set_font(engine->device_font);
    field->set_height(static_cast<float>(size));
    // The flush gets the font size back as four times this value, so 16 is kept as 4 and read as
    // 16 again. The two factors must change together.
    engine->line_gap = size / 4;
    field->set_field_height(static_cast<float>(pel_text_field_height(size)));
    field->set_flags(read_only);
    field->set_alignment(alignment_of(state->text_anchor));
    swf::Rgba color;
    // Without a usable text colour the field keeps the one it was created with.
    if (pel_paint_text_rgba(engine, state, &color)) field->set_color(color);
    *out = field;
    return SVGDOC_STATUS_SUCCESS;
}

} // namespace

svgdoc_status_t pel_text_field_add(pel_engine_t *engine, const char *text) {
    // A clip layer has no use for a text field.
    if (pel_clip_any_drawing(engine->movie)) return SVGDOC_STATUS_SUCCESS;
    auto *field = static_cast<swf::TextField *>(engine->pending_text_field);
    if (!field) {
        svgdoc_status_t status = make_field(engine, &field);
        if (status) return status;
        // Stored only after make_field succeeded, so a failure leaves no pending field and the
        // next run tries again.
        engine->pending_text_field = field;
    }
    field->add_utf8_string(text);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t pel_flush_text_field(pel_engine_t *engine) {
    auto *field = static_cast<swf::TextField *>(engine->pending_text_field);
    if (!field) return SVGDOC_STATUS_SUCCESS;
    pel_gstate_t *state = engine->state;
    const double size = engine->line_gap * 4; // the field's font size
    // The width depends on the whole text, so it can be set only now that the runs have been
    // added. Three narrow characters at size 10 give 3 * 10 + 4 = 34.
    field->set_field_width(static_cast<float>(pel_text_field_width(field->text().c_str(), size)));
    const double w = field->width();
    const double h = field->height();
    swf::DisplayItem *item = pel_engine_add_element_item(engine, field);
    if (!item) return SVGDOC_STATUS_NO_MEMORY;
    double x = 0, y = 0;
    // With that width, a middle anchor at x 100 puts the left edge at 83.
    pel_text_field_origin(state->text_anchor, engine->text_x, engine->text_y, size, w, &x, &y);
    pel_matrix_t m;
    pel_matrix_identity(&m);
    pel_matrix_translate(&m, x, y);
    // The offset is in the state's own coordinates, so it applies before the ctm.
    pel_matrix_multiply(&m, &m, &state->ctm);
    item->set_matrix(m.a, m.b, m.c, m.d, m.e, m.f);
    pel_bbox_t box;
    pel_bbox_init(&box);
    // The box stays in coordinates before the ctm, which is passed on separately; using m here
    // would count the transform twice.
    pel_bbox_add_point(&box, x, y);
    pel_bbox_add_point(&box, x + w, y + h);
    pel_movie_update_bounds(engine->movie, state, &state->ctm, &box);
    return SVGDOC_STATUS_SUCCESS;
}
