/*
 * Reads view box and aspect ratio text into one svgdoc_view_box_t and computes from it the matrix
 * that maps box coordinates onto a viewport. The two parsers may run in either order:
 * svgdoc_view_box_parse sets a default alignment only where none is present, while
 * svgdoc_view_box_parse_aspect_ratio overwrites what it finds. The box has to go through
 * svgdoc_view_box_init first, because the number parser reads the alignment before deciding on
 * that default.
 */
#include <cstring>

#include "base/ascii.h"
#include "base/number.h"
#include "svgdoc/view_box.h"

namespace {

struct align_keyword {
    const char *text;
    svgdoc_align_t align;
};

// The aspect ratio parser compares and skips a fixed eight characters, so each text here has to be
// exactly that long.
const align_keyword align_keywords[] = {
    {"xMinYMin", SVGDOC_ALIGN_XMINYMIN}, {"xMidYMin", SVGDOC_ALIGN_XMIDYMIN},
    {"xMaxYMin", SVGDOC_ALIGN_XMAXYMIN}, {"xMinYMid", SVGDOC_ALIGN_XMINYMID},
    {"xMidYMid", SVGDOC_ALIGN_XMIDYMID}, {"xMaxYMid", SVGDOC_ALIGN_XMAXYMID},
    {"xMinYMax", SVGDOC_ALIGN_XMINYMAX}, {"xMidYMax", SVGDOC_ALIGN_XMIDYMAX},
    {"xMaxYMax", SVGDOC_ALIGN_XMAXYMAX},
};

void skip_spaces(const char *&p) {
    while (svgdoc_ascii_isspace(*p))
        ++p;
}

void skip_separators(const char *&p) {
    while (svgdoc_ascii_isspace(*p) || *p == ',')
        ++p;
}

bool read_number(const char *&p, double *value) {
    const char *end = p;
    *value = svgdoc_ascii_strtod(p, &end);
    // An end pointer that has not moved means no number was read; p then stays where it was.
    if (end == p) return false;
    p = end;
    return true;
}

// Offset that places the box edge (Min), centre (Mid) or far edge (Max) in the viewport.
double offset(int where, double origin, double size, double viewport) {
    // The three lengths share one unit. With origin 10, size 100 and viewport 150 the results are
    // -10 for Min, 75 - 60 = 15 for Mid and 150 - 110 = 40 for Max.
    switch (where) {
    case 0:
        return -origin;
    case 1:
        return viewport / 2 - (origin + size / 2);
    default:
        return viewport - (origin + size);
    }
}

} // namespace

svgdoc_status_t svgdoc_view_box_init(svgdoc_view_box_t *box) {
    *box = svgdoc_view_box_t{};
    return SVGDOC_STATUS_SUCCESS;
}

// Looks at the alignment alone, so a box that only received a size from svgdoc_view_box_set_size
// still counts as unset.
bool svgdoc_view_box_is_unset(const svgdoc_view_box_t *box) {
    return box->align == SVGDOC_ALIGN_UNKNOWN;
}

svgdoc_status_t svgdoc_view_box_parse(const char *text, svgdoc_view_box_t *box) {
    if (!text) return SVGDOC_STATUS_PARSE_ERROR;
    const char *p = text;
    if (!read_number(p, &box->x)) return SVGDOC_STATUS_PARSE_ERROR;
    skip_separators(p);
    if (!read_number(p, &box->y)) return SVGDOC_STATUS_PARSE_ERROR;
    skip_separators(p);
    if (!read_number(p, &box->width)) return SVGDOC_STATUS_PARSE_ERROR;
    // Zero is accepted here and for the height; svgdoc_view_box_compute_matrix answers it with an
    // all-zero matrix.
    if (box->width < 0) return SVGDOC_STATUS_INVALID_VALUE;
    skip_separators(p);
    if (!read_number(p, &box->height)) return SVGDOC_STATUS_PARSE_ERROR;
    if (box->height < 0) return SVGDOC_STATUS_INVALID_VALUE;
    // An alignment that came earlier from the aspect ratio text has to survive, so the default
    // applies only to an unknown one.
    if (box->align == SVGDOC_ALIGN_UNKNOWN) {
        box->align = SVGDOC_ALIGN_XMIDYMID;
        box->meet_or_slice = SVGDOC_MEET;
    }
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_view_box_parse_aspect_ratio(const char *text, svgdoc_view_box_t *box) {
    if (!text) return SVGDOC_STATUS_PARSE_ERROR;
    const char *p = text;
    // The word is consumed without being recorded in the box.
    if (std::strncmp(p, "defer", 5) == 0) p += 5;
    skip_spaces(p);
    // Meet or slice is left as it was, since the matrix for this alignment does not read it.
    if (std::strncmp(p, "none", 4) == 0) {
        box->align = SVGDOC_ALIGN_NONE;
        return SVGDOC_STATUS_SUCCESS;
    }
    const align_keyword *match = nullptr;
    for (const align_keyword &keyword : align_keywords) {
        // Comparing eight characters leaves the terminator out, so a meet or slice word may follow
        // the keyword.
        if (std::strncmp(p, keyword.text, 8) == 0) {
            match = &keyword;
            break;
        }
    }
    if (!match) return SVGDOC_STATUS_PARSE_ERROR;
    box->align = match->align;
    p += 8;
    skip_spaces(p);
    if (std::strncmp(p, "meet", 4) == 0) {
        box->meet_or_slice = SVGDOC_MEET;
    } else if (std::strncmp(p, "slice", 5) == 0) {
        box->meet_or_slice = SVGDOC_SLICE;
    } else if (*p == '\0') {
        // An alignment alone means meet.
        box->meet_or_slice = SVGDOC_MEET;
    } else {
        return SVGDOC_STATUS_PARSE_ERROR;
    }
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_view_box_compute_matrix(const svgdoc_view_box_t *box, double viewport_width,
                                               double viewport_height, svgdoc_matrix_t *out) {
    const double bx = box->x, by = box->y, bw = box->width, bh = box->height;
    const double vw = viewport_width, vh = viewport_height;
    // Returning here also keeps zero divisors away from the scale computations below.
    if (bw == 0 || bh == 0 || vw == 0 || vh == 0) {
        *out = svgdoc_matrix_t{0, 0, 0, 0, 0, 0};
        return SVGDOC_STATUS_SUCCESS;
    }
    const double sx = vw / bw, sy = vh / bh;
    // Each axis gets its own scale, so the box fills the viewport exactly and its origin lands on
    // 0, 0.
    if (box->align == SVGDOC_ALIGN_NONE) {
        *out = svgdoc_matrix_t{sx, 0, 0, sy, -bx * sx, -by * sy};
        return SVGDOC_STATUS_SUCCESS;
    }
    // Meet takes the smaller scale so that the whole box fits; slice takes the larger so that the
    // box covers the viewport.
    const double s = box->meet_or_slice == SVGDOC_MEET ? (sx < sy ? sx : sy) : (sx > sy ? sx : sy);
    // Without an alignment the box is only scaled; its origin is ignored.
    if (box->align == SVGDOC_ALIGN_UNKNOWN) {
        *out = svgdoc_matrix_t{s, 0, 0, s, 0, 0};
        return SVGDOC_STATUS_SUCCESS;
    }
    // Alignments 2..10 run x fastest: Min, Mid, Max for each of YMin, YMid, YMax.
    const int index = box->align - SVGDOC_ALIGN_XMINYMIN;
    // The viewport is divided by s to work in box units, and the result is multiplied back below.
    // Box 0 0 100 50 in a 200 by 200 viewport with xMidYMid and meet: s = 2, index 4 gives 1 and
    // 1, tx = 50 - 50 = 0, ty = 50 - 25 = 25, so the translation is 0, 50.
    const double tx = offset(index % 3, bx, bw, vw / s);
    const double ty = offset(index / 3, by, bh, vh / s);
    *out = svgdoc_matrix_t{s, 0, 0, s, tx * s, ty * s};
    return SVGDOC_STATUS_SUCCESS;
}

void svgdoc_view_box_set_size(svgdoc_view_box_t *box, double width, double height) {
    box->width = width;
    box->height = height;
}

svgdoc_status_t svgdoc_view_box_get_matrix(const svgdoc_view_box_t *box, double viewport_width,
                                           double viewport_height, svgdoc_matrix_t *out) {
    return svgdoc_view_box_compute_matrix(box, viewport_width, viewport_height, out);
}
