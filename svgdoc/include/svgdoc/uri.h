#pragma once

#include <cstddef>

#include <uriparser/Uri.h>

#include "svgdoc/status.h"

struct svgdoc_t;

// A URI reference parsed and syntax-normalised by uriparser, or a data: URI parsed by
// our own grammar (then payload_offset > 0 and uri is unused). Made by the library,
// released with svgdoc_uri_free.
struct svgdoc_uri_t {
    char *text;         // data: the whole URI; otherwise the text uriparser parsed
    UriUriA uri;        // points into text
    char *media_type;   // data: only; null when empty
    int base64;         // data: only
    int payload_offset; // data: index just after the ','; 0 for every other URI
};

// uriparser result code to status: 0 -> 0, syntax error -> 17, anything else -> 16.
svgdoc_status_t svgdoc_uri_status_from_library(int code);

svgdoc_status_t svgdoc_uri_parse(const char *text, svgdoc_uri_t **out);
// A Windows file name ("C:\dir\a.svg") as a file URI.
svgdoc_status_t svgdoc_uri_from_windows_path(const char *path, svgdoc_uri_t **out);
// A Windows directory name as a file URI ending in '/'.
svgdoc_status_t svgdoc_uri_from_windows_directory(const char *path, svgdoc_uri_t **out);
// A POSIX file name, made absolute against the current directory, as a file URI.
svgdoc_status_t svgdoc_uri_from_posix_path(const char *path, svgdoc_uri_t **out);
// A POSIX directory name, made absolute, as a file URI ending in '/'.
svgdoc_status_t svgdoc_uri_from_posix_directory(const char *path, svgdoc_uri_t **out);
// A local file name of either kind: drive-letter names are Windows names.
svgdoc_status_t svgdoc_uri_from_file_name(const char *name, svgdoc_uri_t **out);
svgdoc_status_t svgdoc_uri_from_directory_name(const char *name, svgdoc_uri_t **out);
svgdoc_status_t svgdoc_uri_copy(svgdoc_uri_t **out, const svgdoc_uri_t *uri);
void svgdoc_uri_free(svgdoc_uri_t *uri);

// 16 with a data: URI on either side or a relative base.
svgdoc_status_t svgdoc_uri_resolve(const svgdoc_uri_t *base, const svgdoc_uri_t *reference,
                                   svgdoc_uri_t **out);
// 16 as for resolve; 23 when no relative form exists.
svgdoc_status_t svgdoc_uri_make_relative(const svgdoc_uri_t *base, const svgdoc_uri_t *uri,
                                         svgdoc_uri_t **out);
bool svgdoc_uri_equal(const svgdoc_uri_t *a, const svgdoc_uri_t *b);
bool svgdoc_uri_is_data(const svgdoc_uri_t *uri);
bool svgdoc_uri_is_relative(const svgdoc_uri_t *uri);
bool svgdoc_uri_has_no_path(const svgdoc_uri_t *uri);
// Scheme "file" in any case (exact, not a prefix).
bool svgdoc_uri_is_file_scheme(const svgdoc_uri_t *uri);
// Scheme "http" or "https" in any case.
bool svgdoc_uri_is_network_scheme(const svgdoc_uri_t *uri);
// Caller frees *out with free().
svgdoc_status_t svgdoc_uri_to_string(const svgdoc_uri_t *uri, char **out);
// The local file name of a file or relative URI (25 for any other, 5 when the conversion
// is refused, e.g. a host other than "localhost"). A path with a drive letter gives a
// Windows file name, any other a POSIX one. Caller frees *out with free().
svgdoc_status_t svgdoc_uri_to_windows_path(const svgdoc_uri_t *uri, char **out);
// Writes the URI's text on standard output (trace).
void svgdoc_uri_print(const svgdoc_uri_t *uri);
const char *svgdoc_uri_data_media_type(const svgdoc_uri_t *uri);
// The undecoded payload (inside uri->text) and the base64 flag; null and 0 for non-data.
void svgdoc_uri_data_payload(const svgdoc_uri_t *uri, const char **payload, int *base64);

bool svgdoc_uri_text_is_data(const char *text);
bool svgdoc_has_drive_letter(const char *text);
// Percent-decodes text in place; always 0. *length gets the result's length.
svgdoc_status_t svgdoc_uri_unescape_in_place(char *text, size_t *length);
// Decodes a data: text; caller frees *media_type (may be null) and *bytes with free().
svgdoc_status_t svgdoc_uri_decode_data(const char *text, char **media_type, unsigned char **bytes,
                                       size_t *size);
// The URI text made relative to the document's own URI; caller frees *out.
svgdoc_status_t svgdoc_make_relative_uri_text(const svgdoc_t *document, const char *text,
                                              char **out);
