/*
 * Turns local file names into parsed URIs and URIs back into file names, using uriparser for the
 * escaping. Going in, the public functions check their arguments and run from_windows or
 * from_posix inside guarded, which clears the output and turns a failed allocation into a status.
 * Going out, a name is rebuilt from the path segments alone, after URIs that no local name can
 * express have been refused.
 */
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "io/uri_internal.h"
#include "svgdoc/platform.h"
#include "svgdoc/uri.h"

// Conversions between local file names and file URIs. Names with a drive letter are
// Windows names; every other local name is a POSIX name.

namespace {

svgdoc_status_t from_windows(std::string path, svgdoc_uri_t **out) {
    // uriparser escapes only between backslashes; "c:/a b" would keep its blank.
    for (char &c : path)
        if (c == '/') c = '\\';
    std::vector<char> buffer(3 * path.size() + 9);
    int rc = uriWindowsFilenameToUriStringA(path.c_str(), buffer.data());
    if (rc != URI_SUCCESS) return svgdoc_uri_status_from_library(rc);
    return svgdoc_uri_parse(buffer.data(), out);
}

// A name without a leading slash is taken relative to the current directory, so the URI is
// absolute either way.
svgdoc_status_t from_posix(const std::string &path, svgdoc_uri_t **out) {
    std::string absolute;
    if (!path.empty() && path[0] == '/') {
        absolute = path;
    } else {
        svgdoc_status_t status = svgdoc_platform_getcwd(&absolute);
        if (status != SVGDOC_STATUS_SUCCESS) return status;
        // The root directory already ends in '/'; adding another would give "//a" instead of "/a".
        if (absolute.empty() || absolute.back() != '/') absolute += '/';
        absolute += path;
    }
    std::vector<char> buffer(3 * absolute.size() + 8);
    int rc = uriUnixFilenameToUriStringA(absolute.c_str(), buffer.data());
    if (rc != URI_SUCCESS) return svgdoc_uri_status_from_library(rc);
    return svgdoc_uri_parse(buffer.data(), out);
}

template <typename F> svgdoc_status_t guarded(svgdoc_uri_t **out, F &&body) {
    if (!out) return SVGDOC_STATUS_INVALID_CALL;
    *out = nullptr;
    try {
        return body();
    } catch (const std::bad_alloc &) {
        return SVGDOC_STATUS_NO_MEMORY;
    }
}

// On POSIX a backslash is an ordinary character of a name, so it counts as a separator for Windows
// names only.
bool ends_with_separator(const std::string &path, bool windows) {
    return !path.empty() && (path.back() == '/' || (windows && path.back() == '\\'));
}

} // namespace

svgdoc_status_t svgdoc_uri_from_windows_path(const char *path, svgdoc_uri_t **out) {
    if (!path) return SVGDOC_STATUS_INVALID_CALL;
    // The std::string is built from path inside the lambda, so an allocation failure there is
    // caught as well.
    return guarded(out, [&] { return from_windows(path, out); });
}

svgdoc_status_t svgdoc_uri_from_windows_directory(const char *path, svgdoc_uri_t **out) {
    if (!path) return SVGDOC_STATUS_INVALID_CALL;
    return guarded(out, [&] {
        std::string directory(path);
        if (!ends_with_separator(directory, true)) directory += '\\';
        return from_windows(directory, out);
    });
}

svgdoc_status_t svgdoc_uri_from_posix_path(const char *path, svgdoc_uri_t **out) {
    if (!path) return SVGDOC_STATUS_INVALID_CALL;
    return guarded(out, [&] { return from_posix(path, out); });
}

svgdoc_status_t svgdoc_uri_from_posix_directory(const char *path, svgdoc_uri_t **out) {
    if (!path) return SVGDOC_STATUS_INVALID_CALL;
    return guarded(out, [&] {
        std::string directory(path);
        if (!ends_with_separator(directory, false)) directory += '/';
        return from_posix(directory, out);
    });
}

svgdoc_status_t svgdoc_uri_from_file_name(const char *name, svgdoc_uri_t **out) {
    return svgdoc_has_drive_letter(name) ? svgdoc_uri_from_windows_path(name, out)
                                         : svgdoc_uri_from_posix_path(name, out);
}

svgdoc_status_t svgdoc_uri_from_directory_name(const char *name, svgdoc_uri_t **out) {
    return svgdoc_has_drive_letter(name) ? svgdoc_uri_from_windows_directory(name, out)
                                         : svgdoc_uri_from_posix_directory(name, out);
}

// Gives a Windows name just for a file URI whose path starts with a drive letter; other file URIs
// and relative ones take the Unix conversion. The result is malloc'd and belongs to the caller.
svgdoc_status_t svgdoc_uri_to_windows_path(const svgdoc_uri_t *uri, char **out) {
    if (!uri || !out) return SVGDOC_STATUS_INVALID_CALL;
    *out = nullptr;
    bool file = svgdoc_uri_is_file_scheme(uri) != 0;
    if (!file && !svgdoc_uri_is_relative(uri)) return SVGDOC_STATUS_INTERNAL_ERROR;
    try {
        const UriTextRangeA &host = uri->uri.hostText;
        size_t host_length = host.first ? static_cast<size_t>(host.afterLast - host.first) : 0;
        // A host is accepted only as "localhost", in any case, on a file URI; any other would name
        // another machine. The text is a range without a terminator, hence the length test first.
        if (host_length != 0 && !(file && host_length == 9 &&
                                  svgdoc_ascii_strncasecmp(host.first, "localhost", 9) == 0))
            return SVGDOC_STATUS_INVALID_VALUE;
        // A fragment is not tested here: it is dropped, while these three parts cause an error.
        if (uri->uri.query.first || uri->uri.portText.first || uri->uri.userInfo.first)
            return SVGDOC_STATUS_INVALID_VALUE;
        // Recompose only the path, so that host, query and fragment never reach the name.
        std::string path;
        // uriparser keeps the leading slash out of the segments, and absolutePath is not set when
        // a host is present, so a file URI with segments gets its slash here too. A relative "a/b"
        // stays without one.
        if (uri->uri.absolutePath || (file && uri->uri.pathHead)) path += '/';
        for (const UriPathSegmentA *segment = uri->uri.pathHead; segment; segment = segment->next) {
            path.append(segment->text.first, segment->text.afterLast);
            if (segment->next) path += '/';
        }
        // An encoded NUL would cut the file name short.
        for (size_t at = path.find('%'); at != std::string::npos; at = path.find('%', at + 1))
            if (path.compare(at, 3, "%00") == 0) return SVGDOC_STATUS_INVALID_VALUE;
        std::string text = file ? "file://" + path : path;
        // "file:///C:/x" names a Windows file.
        bool windows = file && path.size() >= 3 && svgdoc_has_drive_letter(path.c_str() + 1);
        // Unescaping can only shorten the text, so its own length plus a terminator is enough.
        std::vector<char> buffer(text.size() + 1);
        int rc = windows ? uriUriStringToWindowsFilenameA(text.c_str(), buffer.data())
                         : uriUriStringToUnixFilenameA(text.c_str(), buffer.data());
        if (rc != URI_SUCCESS) return SVGDOC_STATUS_INVALID_VALUE;
        *out = svgdoc_uri_strndup(buffer.data(), std::strlen(buffer.data()));
        return *out ? SVGDOC_STATUS_SUCCESS : SVGDOC_STATUS_NO_MEMORY;
    } catch (const std::bad_alloc &) {
        return SVGDOC_STATUS_NO_MEMORY;
    }
}
