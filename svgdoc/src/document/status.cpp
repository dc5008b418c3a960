/*
 * Turns a status code into fixed English text through a table indexed by the code's number.
 */
#include "svgdoc/status.h"

namespace {

// Order matters: a text's position is its status number, so 16 gives "invalid call" and a new
// status needs its text at the matching place.
const char *const status_texts[] = {
    "success",
    "no memory",
    "i/o error",
    "file not found",
    "resource not found",
    "invalid value",
    "invalid base uri value",
    "duplicate element identifier",
    "missing element identifier in reference",
    "uri is relative when absolute expected",
    "unknown referenced element",
    "wrong type for referenced element",
    "document root is not svg element",
    "missing svg namespace declaration",
    "empty document",
    "attribute not found",
    "invalid call",
    "parse error",
    "xml parse error",
    "xml tag mismatch",
    "unbound xml prefix",
    "invalid xml token",
    "css parse error",
    "no relative uri",
    "external document error",
    "internal error",
    "unexpected error",
};

} // namespace

const char *svgdoc_status_text(svgdoc_status_t status) {
    // Checked before indexing, so a negative or too large number never reaches the table.
    if (status < 0 || status > SVGDOC_STATUS_UNEXPECTED_ERROR) return "unexpected error";
    return status_texts[status];
}
