#pragma once

#include "svgdoc/length.h"

// Helpers of the pattern fill (pel_paint_pattern_fill, declared with the containers): the
// tile is drawn by the raster engine and becomes a repeating bitmap fill.

// The largest side of a tile bitmap in pixels: a larger tile is drawn at a lower factor.
constexpr int PEL_PATTERN_MAX_TILE_SIDE = 4096;
// Once the tiles of a conversion have this many pixels in all, each further tile is drawn
// with its larger side at most PEL_PATTERN_SPENT_TILE_SIDE: a document with many huge tiles
// costs bounded time and memory, its later tiles drawn coarser.
constexpr double PEL_PATTERN_PIXEL_BUDGET =
    16.0 * PEL_PATTERN_MAX_TILE_SIDE * PEL_PATTERN_MAX_TILE_SIDE;
constexpr int PEL_PATTERN_SPENT_TILE_SIDE = 256;

svgdoc_length_t *pel_length_init(svgdoc_length_t *length, double value, svgdoc_length_unit_t unit,
                                 svgdoc_length_orientation_t orientation);

// Rewrites width x height native 32-bit pixels 0xAARRGGBB, in place, as the bytes A, R, G, B.
void pel_pixels_to_argb_bytes(unsigned char *pixels, int width, int height);
