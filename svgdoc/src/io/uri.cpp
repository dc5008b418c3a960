/*
 * Builds, copies, compares and prints URI records on top of uriparser. A record is either a data:
 * URI, kept as text with a payload offset, or a parsed and normalised uriparser structure beside
 * its source text; functions test for data: before touching the structure. Resolving and
 * relativising produce a temporary library structure, which is written out as text and parsed
 * again, so that each result is an independent record to be released with svgdoc_uri_free.
 */
#include "svgdoc/uri.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/ascii.h"
#include "io/uri_internal.h"

namespace {

bool has_scheme(const svgdoc_uri_t *uri) {
    return !svgdoc_uri_is_data(uri) && uri->uri.scheme.first != nullptr;
}

bool scheme_is(const svgdoc_uri_t *uri, const char *name) {
    if (!has_scheme(uri)) return false;
    // The scheme is a range inside a longer text, not a terminated string. Without the length
    // test, "http" would match the name "https", as only its 4 characters are compared.
    size_t length = static_cast<size_t>(uri->uri.scheme.afterLast - uri->uri.scheme.first);
    return length == std::strlen(name) &&
           svgdoc_ascii_strncasecmp(uri->uri.scheme.first, name, length) == 0;
}

// Recomposes a parsed uriparser URI to a malloc'd text.
svgdoc_status_t recompose(const UriUriA *uri, char **out) {
    int chars = 0;
    // The library's count leaves out the terminator, hence the + 1 both in the allocation and in
    // the size passed on.
    int rc = uriToStringCharsRequiredA(uri, &chars);
    if (rc != URI_SUCCESS) return svgdoc_uri_status_from_library(rc);
    char *text = static_cast<char *>(std::malloc(static_cast<size_t>(chars) + 1));
    if (!text) return SVGDOC_STATUS_NO_MEMORY;
    rc = uriToStringA(text, uri, chars + 1, nullptr);
    if (rc != URI_SUCCESS) {
        std::free(text);
        return svgdoc_uri_status_from_library(rc);
    }
    *out = text;
    return SVGDOC_STATUS_SUCCESS;
}

// Recomposes a temporary uriparser URI and parses the text into a record of our own.
svgdoc_status_t reparse(const UriUriA *uri, svgdoc_uri_t **out) {
    // The temporary structure may point into the texts of the URIs it was made from; going through
    // text gives the new record storage of its own.
    char *text = nullptr;
    svgdoc_status_t status = recompose(uri, &text);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    svgdoc_cstr_ptr owned(text);
    return svgdoc_uri_init_parsed(text, out);
}

} // namespace

char *svgdoc_uri_strndup(const char *text, size_t length) {
    char *copy = static_cast<char *>(std::malloc(length + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

svgdoc_status_t svgdoc_uri_status_from_library(int code) {
    if (code == URI_SUCCESS) return SVGDOC_STATUS_SUCCESS;
    if (code == URI_ERROR_SYNTAX) return SVGDOC_STATUS_PARSE_ERROR;
    return SVGDOC_STATUS_INVALID_CALL;
}

svgdoc_status_t svgdoc_uri_init_parsed(const char *text, svgdoc_uri_t **out) {
    svgdoc_uri_t *uri = new (std::nothrow) svgdoc_uri_t{};
    if (!uri) return SVGDOC_STATUS_NO_MEMORY;
    // uriparser stores pointers into the text it parses, so the record parses its own copy, and
    // that copy must live as long as the structure.
    uri->text = svgdoc_uri_strndup(text, std::strlen(text));
    if (!uri->text) {
        delete uri;
        return SVGDOC_STATUS_NO_MEMORY;
    }
    const char *error_pos = nullptr;
    int rc = uriParseSingleUriA(&uri->uri, uri->text, &error_pos);
    // After a failed parse uriparser has already released the structure's members, so only the
    // text and the record remain to be freed.
    if (rc != URI_SUCCESS) {
        std::free(uri->text);
        delete uri;
        return svgdoc_uri_status_from_library(rc);
    }
    rc = uriNormalizeSyntaxA(&uri->uri);
    if (rc != URI_SUCCESS) {
        uriFreeUriMembersA(&uri->uri);
        std::free(uri->text);
        delete uri;
        return svgdoc_uri_status_from_library(rc);
    }
    *out = uri;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_uri_parse(const char *text, svgdoc_uri_t **out) {
    if (!text || !out) return SVGDOC_STATUS_INVALID_CALL;
    *out = nullptr;
    if (svgdoc_uri_text_is_data(text)) return svgdoc_uri_init_data(text, out);
    return svgdoc_uri_init_parsed(text, out);
}

svgdoc_status_t svgdoc_uri_copy(svgdoc_uri_t **out, const svgdoc_uri_t *uri) {
    if (!out || !uri) return SVGDOC_STATUS_INVALID_CALL;
    *out = nullptr;
    if (svgdoc_uri_is_data(uri)) return svgdoc_uri_init_data(uri->text, out);
    // The copy is made from the normalised structure, so its text can differ from the original's,
    // although the two compare equal.
    return reparse(&uri->uri, out);
}

void svgdoc_uri_free(svgdoc_uri_t *uri) {
    if (!uri) return;
    if (svgdoc_uri_is_data(uri))
        std::free(uri->media_type);
    else
        uriFreeUriMembersA(&uri->uri);
    std::free(uri->text);
    delete uri;
}

svgdoc_status_t svgdoc_uri_resolve(const svgdoc_uri_t *base, const svgdoc_uri_t *reference,
                                   svgdoc_uri_t **out) {
    if (!base || !reference || !out) return SVGDOC_STATUS_INVALID_CALL;
    *out = nullptr;
    if (svgdoc_uri_is_data(base) || svgdoc_uri_is_data(reference) || svgdoc_uri_is_relative(base))
        return SVGDOC_STATUS_INVALID_CALL;
    // A reference with a scheme is already absolute, so the base plays no part.
    if (has_scheme(reference)) return svgdoc_uri_copy(out, reference);
    UriUriA absolute;
    int rc = uriAddBaseUriA(&absolute, &reference->uri, &base->uri);
    if (rc != URI_SUCCESS) {
        uriFreeUriMembersA(&absolute);
        return svgdoc_uri_status_from_library(rc);
    }
    svgdoc_status_t status = reparse(&absolute, out);
    // Freed only now, because reparse reads the structure.
    uriFreeUriMembersA(&absolute);
    return status;
}

svgdoc_status_t svgdoc_uri_make_relative(const svgdoc_uri_t *base, const svgdoc_uri_t *uri,
                                         svgdoc_uri_t **out) {
    if (!base || !uri || !out) return SVGDOC_STATUS_INVALID_CALL;
    *out = nullptr;
    if (svgdoc_uri_is_data(base) || svgdoc_uri_is_data(uri) || svgdoc_uri_is_relative(base))
        return SVGDOC_STATUS_INVALID_CALL;
    if (svgdoc_uri_is_relative(uri)) return svgdoc_uri_copy(out, uri);
    UriUriA relative;
    int rc = uriRemoveBaseUriA(&relative, &uri->uri, &base->uri, URI_FALSE);
    if (rc != URI_SUCCESS) {
        uriFreeUriMembersA(&relative);
        return svgdoc_uri_status_from_library(rc);
    }
    svgdoc_status_t status =
        relative.scheme.first != nullptr ? SVGDOC_STATUS_NO_RELATIVE_URI : reparse(&relative, out);
    uriFreeUriMembersA(&relative);
    return status;
}

bool svgdoc_uri_equal(const svgdoc_uri_t *a, const svgdoc_uri_t *b) {
    // Also makes two nulls equal; a null and a record are not.
    if (a == b) return 1;
    if (!a || !b) return 0;
    if (svgdoc_uri_is_data(a) || svgdoc_uri_is_data(b)) {
        if (!svgdoc_uri_is_data(a) || !svgdoc_uri_is_data(b)) return 0;
        // data: URIs compare by exact text, so the same content encoded in two ways counts as
        // different.
        return std::strcmp(a->text, b->text) == 0;
    }
    // Both were parsed and normalised from their texts, so the same text means the same URI;
    // different texts can still normalise alike.
    if (a->text && b->text && std::strcmp(a->text, b->text) == 0) return 1;
    return uriEqualsUriA(&a->uri, &b->uri) == URI_TRUE;
}

bool svgdoc_uri_is_data(const svgdoc_uri_t *uri) {
    // A payload comes after the "data:" prefix, so its offset cannot be 0, and 0 can mark the
    // other kind of record.
    return uri && uri->payload_offset > 0;
}

bool svgdoc_uri_is_relative(const svgdoc_uri_t *uri) {
    // False for null and for data: URIs as well, so false alone does not prove that there is a
    // scheme.
    return uri && !svgdoc_uri_is_data(uri) && uri->uri.scheme.first == nullptr;
}

bool svgdoc_uri_has_no_path(const svgdoc_uri_t *uri) {
    return uri && !svgdoc_uri_is_data(uri) && uri->uri.pathHead == nullptr &&
           uri->uri.absolutePath == URI_FALSE;
}

bool svgdoc_uri_is_file_scheme(const svgdoc_uri_t *uri) {
    return uri && scheme_is(uri, "file");
}

bool svgdoc_uri_is_network_scheme(const svgdoc_uri_t *uri) {
    return uri && (scheme_is(uri, "http") || scheme_is(uri, "https"));
}

svgdoc_status_t svgdoc_uri_to_string(const svgdoc_uri_t *uri, char **out) {
    if (!uri || !out) return SVGDOC_STATUS_INVALID_CALL;
    *out = nullptr;
    // The stored text is returned unchanged, without normalising. In both branches the caller
    // frees the result.
    if (svgdoc_uri_is_data(uri)) {
        *out = svgdoc_uri_strndup(uri->text, std::strlen(uri->text));
        return *out ? SVGDOC_STATUS_SUCCESS : SVGDOC_STATUS_NO_MEMORY;
    }
    return recompose(&uri->uri, out);
}

void svgdoc_uri_print(const svgdoc_uri_t *uri) {
    if (!uri) return;
    char *text = nullptr;
    if (svgdoc_uri_to_string(uri, &text) != SVGDOC_STATUS_SUCCESS) return;
    std::printf("%s", text);
    std::free(text);
}

bool svgdoc_uri_text_is_data(const char *text) {
    return text && std::strncmp(text, "data:", 5) == 0;
}

bool svgdoc_has_drive_letter(const char *text) {
    return text && svgdoc_ascii_isalpha(text[0]) && text[1] == ':';
}

svgdoc_status_t svgdoc_uri_unescape_in_place(char *text, size_t *length) {
    size_t result = 0;
    if (text) {
        // The returned end matters because %00 decodes to a zero byte: "a%00b" yields length 3,
        // where strlen would say 1. A null text gives length 0.
        const char *end = uriUnescapeInPlaceA(text);
        result = end ? static_cast<size_t>(end - text) : std::strlen(text);
    }
    if (length) *length = result;
    return SVGDOC_STATUS_SUCCESS;
}
