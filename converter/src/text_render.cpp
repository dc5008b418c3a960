// Text runs in file fonts: measured on a throwaway static text, drawn as one static text
// per run at the text position.
#include "converter/bbox.h"
#include "converter/engine.h"
#include "converter/fill_style.h"
#include "converter/gstate.h"
#include "converter/matrix.h"
#include "converter/movie.h"
#include "converter/text.h"

#include "swf/display.h"
#include "swf/font.h"
#include "swf/text.h"

namespace {

// The comparison is strict: a weight of 600 is bold, while 500 and 550 are not.
constexpr int bold_weight = 550;

pel_engine_t *as_engine(void *closure) {
    return static_cast<pel_engine_t *>(closure);
}

// From here on, runs are neither measured nor drawn singly but go to the pending text field, until
// the mode is reset elsewhere.
void enter_device_mode(pel_engine_t *engine, swf::Object *font) {
    engine->device_font_mode = 1;
    engine->font_kind = PEL_FONT_DEVICE;
    engine->device_font = static_cast<swf::BrowserFont *>(font);
}

// Shifts the start of the chunk by its whole width, not by that of one run: with text_x 100 and a
// chunk width of 40, middle starts at 80 and end at 60.
double anchored_x(const pel_engine_t *engine, int anchor) {
    if (anchor == SVGDOC_TEXT_ANCHOR_MIDDLE) return engine->text_x - engine->text_chunk_width / 2;
    if (anchor == SVGDOC_TEXT_ANCHOR_END) return engine->text_x - engine->text_chunk_width;
    return engine->text_x;
}

} // namespace

pel_font_kind_t pel_text_font(pel_engine_t *engine, const pel_gstate_t *state, swf::Object **font) {
    const int bold = state->font_weight > bold_weight ? 1 : 0;
    const int italic = state->font_style == SVGDOC_FONT_STYLE_ITALIC ? 1 : 0;
    const int oblique = state->font_style == SVGDOC_FONT_STYLE_OBLIQUE ? 1 : 0;
    return pel_font_resolve(engine, state->font_family, bold, italic, oblique, font);
}

// Measures a run without moving the text position. The advance is 0 for null text and for device
// fonts, whose glyph widths are not known here.
svgdoc_status_t pel_set_text_advance_x(void *closure, const char *text, double *advance) {
    pel_engine_t *engine = as_engine(closure);
    *advance = 0;
    if (!text || engine->device_font_mode) return SVGDOC_STATUS_SUCCESS;
    pel_gstate_t *state = engine->state;
    swf::Object *font = nullptr;
    switch (pel_text_font(engine, state, &font)) {
    case PEL_FONT_NONE:
        return SVGDOC_STATUS_IO_ERROR;
    case PEL_FONT_DEVICE:
        enter_device_mode(engine, font);
        return SVGDOC_STATUS_SUCCESS;
    case PEL_FONT_FILE:
        break;
    }
    // The owner releases this text on return; it is never added to the movie.
    const swf::Owner<swf::Text> measure(swf::Text::create());
    if (!measure) return SVGDOC_STATUS_NO_MEMORY;
    measure->set_font(static_cast<swf::Font *>(font));
    // The advance is reported in user units, hence the unscaled size; pel_render_text draws with
    // the scaled one.
    measure->set_height(static_cast<float>(state->font_size.unscaled));
    *advance = measure->utf8_string_width(text);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t pel_render_text(void *closure, const char *text) {
    pel_engine_t *engine = as_engine(closure);
    if (!text) return SVGDOC_STATUS_SUCCESS;
    if (engine->device_font_mode) return pel_text_field_add(engine, text);
    pel_gstate_t *state = engine->state;
    swf::Object *font = nullptr;
    switch (pel_text_font(engine, state, &font)) {
    case PEL_FONT_NONE:
        // A font that cannot be resolved fails the run, just as it does when measuring.
        return SVGDOC_STATUS_IO_ERROR;
    case PEL_FONT_DEVICE:
        // Measuring normally switches the mode first; a run drawn unmeasured joins the field.
        enter_device_mode(engine, font);
        return pel_text_field_add(engine, text);
    case PEL_FONT_FILE:
        break;
    }

    // Unlike the measuring text, this one becomes part of the movie, so it is handed over to it
    // instead of to a local owner.
    swf::Text *run = pel_movie_keep(engine->movie, swf::Text::create(), PEL_OBJECT_TEXT);
    if (!run) return SVGDOC_STATUS_NO_MEMORY;
    run->set_font(static_cast<swf::Font *>(font));
    run->set_height(static_cast<float>(state->font_size.scaled));
    swf::Rgba color;
    if (pel_paint_text_rgba(engine, state, &color)) run->set_color(color);
    run->add_utf8_string(text);
    // Taken after font and height are set, so these metrics are in the same scaled units as the
    // text position.
    const double ascent = run->ascent();
    const double descent = run->descent();
    const double width = run->utf8_string_width(text);

    swf::DisplayItem *item = pel_engine_add_element_item(engine, run);
    if (!item) return SVGDOC_STATUS_NO_MEMORY;
    const double x = anchored_x(engine, state->text_anchor);
    const double y = engine->text_y;
    pel_matrix_t m;
    pel_matrix_identity(&m);
    pel_matrix_translate(&m, x, y);
    pel_matrix_multiply(&m, &m, &state->ctm);
    item->set_matrix(m.a, m.b, m.c, m.d, m.e, m.f);
    pel_bbox_t box;
    pel_bbox_init(&box);
    // The text position lies on the baseline, so the box reaches up by the ascent and down by the
    // descent.
    pel_bbox_add_point(&box, x, y - ascent);
    pel_bbox_add_point(&box, x + width, y + descent);
    pel_movie_update_bounds(engine->movie, state, &state->ctm, &box);

    // The chunk's later runs follow this one, with no further anchor shift.
    engine->text_x = x + width;
    // For a middle anchor at 100 and a chunk of 60 made of runs of 20 and 40, the first run starts
    // at 70 and moves text_x to 90. With the width now 0, the second starts at 90 and ends at 130,
    // which centres the pair.
    engine->text_chunk_width = 0;
    return SVGDOC_STATUS_SUCCESS;
}
