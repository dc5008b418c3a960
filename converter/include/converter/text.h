#pragma once

// Text runs: static text in file fonts, one text field per text group in device fonts.

#include "converter/fonts.h"
#include "svgdoc/render_ops.h"

struct pel_engine_t;
struct pel_gstate_t;

svgdoc_status_t pel_set_text_advance_x(void *engine, const char *text, double *advance);
svgdoc_status_t pel_set_text_position_x(void *engine, svgdoc_length_arg_t x);
svgdoc_status_t pel_set_text_position_y(void *engine, svgdoc_length_arg_t y);
svgdoc_status_t pel_adjust_text_position(void *engine, svgdoc_length_arg_t dx,
                                         svgdoc_length_arg_t dy);
svgdoc_status_t pel_set_text_chunk_width(void *engine, double width);
svgdoc_status_t pel_render_text(void *engine, const char *text);

// The font for the state's family list and style, as pel_font_resolve gives it.
pel_font_kind_t pel_text_font(pel_engine_t *engine, const pel_gstate_t *state, swf::Object **font);
// Appends a run to the group's text field, making the field at the first run.
svgdoc_status_t pel_text_field_add(pel_engine_t *engine, const char *text);

// A device-font field's box, in the field's units: wide enough for the widest glyphs of
// its text at the font size, tall enough for a line with its descenders.
double pel_text_field_width(const char *text, double size);
double pel_text_field_height(double size);
// The box's top-left corner that puts the text's anchor edge at text x and its first
// baseline at text y.
void pel_text_field_origin(int anchor, double text_x, double text_y, double size, double width,
                           double *x, double *y);
