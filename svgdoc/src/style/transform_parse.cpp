/*
 * Turns the text of a transform attribute into one matrix. svgdoc_transform_parse starts from the
 * identity, reads a name and up to six numbers in parentheses, and has apply_item compose each
 * item, so the rightmost item acts first on a point. An error ends the parse at once and leaves
 * the product of the earlier items in the matrix, so the result counts only on success.
 */
#include <cstring>

#include "base/ascii.h"
#include "base/number.h"
#include "svgdoc/element.h"
#include "svgdoc/transform.h"
#include "xml/attr.h"

// SVG transform lists: items read left to right, each put in front of the product so far.

namespace {

bool is_name_char(char c) {
    return svgdoc_ascii_isalpha(c) || c == '-';
}

bool starts_number(char c) {
    return svgdoc_ascii_isdigit(c) || c == '+' || c == '-' || c == '.';
}

void skip_spaces(const char *&p) {
    while (svgdoc_ascii_isspace(*p))
        ++p;
}

// Name and count must both match: an unknown or empty name, or a wrong count, ends as a parse
// error.
svgdoc_status_t apply_item(svgdoc_matrix_t *m, const char *name, const double *v, int n) {
    if (std::strcmp(name, "matrix") == 0 && n == 6) {
        svgdoc_matrix_t step = {v[0], v[1], v[2], v[3], v[4], v[5]};
        return svgdoc_matrix_prepend(&step, m);
    }
    if (std::strcmp(name, "translate") == 0 && (n == 1 || n == 2))
        return svgdoc_matrix_translate(m, v[0], n == 2 ? v[1] : 0);
    // A single value scales both axes, whereas a single translate value leaves y alone.
    if (std::strcmp(name, "scale") == 0 && (n == 1 || n == 2))
        return svgdoc_matrix_scale(m, v[0], n == 2 ? v[1] : v[0]);
    if (std::strcmp(name, "rotate") == 0 && n == 1) return svgdoc_matrix_rotate(m, v[0]);
    // Rotation about (v[1], v[2]), where the last call acts first. With 90 10 0, the point (20, 0)
    // moves to (10, 0), turns to (0, 10) and moves back to (10, 10).
    if (std::strcmp(name, "rotate") == 0 && n == 3) {
        svgdoc_matrix_translate(m, v[1], v[2]);
        svgdoc_matrix_rotate(m, v[0]);
        return svgdoc_matrix_translate(m, -v[1], -v[2]);
    }
    if (std::strcmp(name, "skewX") == 0 && n == 1) return svgdoc_matrix_skew_x(m, v[0]);
    if (std::strcmp(name, "skewY") == 0 && n == 1) return svgdoc_matrix_skew_y(m, v[0]);
    return SVGDOC_STATUS_PARSE_ERROR;
}

} // namespace

svgdoc_status_t svgdoc_transform_parse(svgdoc_matrix_t *m, const char *text) {
    svgdoc_matrix_init_identity(m);
    if (!text) return SVGDOC_STATUS_SUCCESS;
    const char *p = text;
    for (;;) {
        while (svgdoc_ascii_isspace(*p) || *p == ',')
            ++p;
        if (*p == '\0') return SVGDOC_STATUS_SUCCESS;

        char name[32];
        int length = 0;
        while (is_name_char(*p)) {
            // 31 characters leave room for the terminator.
            if (length == 31) return SVGDOC_STATUS_PARSE_ERROR;
            name[length++] = *p++;
        }
        name[length] = '\0';

        skip_spaces(p);
        if (*p != '(') return SVGDOC_STATUS_PARSE_ERROR;
        ++p;

        double values[6] = {0, 0, 0, 0, 0, 0};
        int n = 0;
        for (;;) {
            skip_spaces(p);
            if (!starts_number(*p)) break;
            // A seventh number would run past values.
            if (n == 6) return SVGDOC_STATUS_PARSE_ERROR;
            const char *end = p;
            values[n++] = svgdoc_ascii_strtod(p, &end);
            p = end;
            skip_spaces(p);
            // One comma at most: in 1,,2 the second starts no number, so the test for the closing
            // parenthesis fails.
            if (*p == ',') ++p;
        }
        if (*p != ')') return SVGDOC_STATUS_PARSE_ERROR;
        ++p;

        svgdoc_status_t status = apply_item(m, name, values, n);
        if (status != SVGDOC_STATUS_SUCCESS) return status;
    }
}

// Without the attribute the matrix stays as the caller set it; with it, parsing replaces the
// contents rather than composing with them.
svgdoc_status_t svgdoc_transform_apply_attribute(svgdoc_element_t *element, svgdoc_matrix_t *matrix,
                                                 svgdoc_xml_attr_list_t *attributes) {
    const char *text = nullptr;
    if (svgdoc_attr_get_string(attributes, "transform", &text, nullptr) != SVGDOC_STATUS_SUCCESS ||
        !text)
        return SVGDOC_STATUS_SUCCESS;
    svgdoc_status_t status = svgdoc_transform_parse(matrix, text);
    if (status != SVGDOC_STATUS_SUCCESS)
        return svgdoc_element_fail_attribute(element, "transform", status);
    return SVGDOC_STATUS_SUCCESS;
}
