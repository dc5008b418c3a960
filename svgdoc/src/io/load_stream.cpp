/*
 * Feeds a caller's open stream to the parser in 8 KiB pieces through zlib's gz reader, which
 * passes plain input through unchanged and inflates gzip. The reader works on a duplicated
 * descriptor, and the final status goes through svgdoc_fail on the document.
 */
#include <cerrno>
#include <memory>

#include <zlib.h>

#include "document/document_record.h"
#include "io/load_context.h"
#include "svgdoc/document.h"
#include "svgdoc/load.h"
#include "svgdoc/platform.h"

// Reading a document from an open stream (standard input), plain or gzip-compressed.

namespace {

svgdoc_status_t read_stream(svgdoc_t *document, gzFile gz) {
    svgdoc_status_t status = svgdoc_parse_begin(document);
    unsigned long long total = 0;
    const unsigned long long limit = svgdoc_load_inflate_limit();
    auto buffer = std::make_unique<char[]>(8192);
    while (status == SVGDOC_STATUS_SUCCESS) {
        // gzeof turns true only after a read has asked for more than was left, so even an empty
        // stream makes one gzread, of 0 bytes, before the parse is ended.
        if (gzeof(gz)) {
            // The reader reports a compressed stream cut short only as Z_BUF_ERROR.
            int error = Z_OK;
            gzerror(gz, &error);
            status = error == Z_BUF_ERROR ? SVGDOC_STATUS_IO_ERROR : svgdoc_parse_end(document);
            break;
        }
        int count = gzread(gz, buffer.get(), 8192);
        if (count < 0) {
            status = SVGDOC_STATUS_IO_ERROR;
            break;
        }
        total += static_cast<unsigned>(count);
        // The limit guards against small input that inflates enormously, so it does not apply to
        // plain input, which gzdirect reports.
        if (!gzdirect(gz) && total > limit) {
            status = SVGDOC_STATUS_NO_MEMORY;
            break;
        }
        status = svgdoc_parse_chunk(document, buffer.get(), static_cast<size_t>(count));
    }
    return status;
}

} // namespace

svgdoc_status_t svgdoc_parse_file(svgdoc_t *document, FILE *stream) {
    if (!document) return SVGDOC_STATUS_INVALID_CALL;
    if (document->status != SVGDOC_STATUS_SUCCESS) return SVGDOC_STATUS_INVALID_CALL;
    if (!stream) return svgdoc_fail(document, SVGDOC_STATUS_INVALID_CALL);
    // A duplicate, so that closing the gzip reader leaves the caller's stream open.
    int fd = svgdoc_platform_dup(svgdoc_platform_fileno(stream));
    if (fd < 0) return svgdoc_fail(document, svgdoc_platform_status_from_errno(errno));
    // Cleared so that a null from gzdopen with errno still 0 can be told apart and reported as
    // lack of memory.
    errno = 0;
    gzFile gz = gzdopen(fd, "r");
    if (!gz) {
        int error = errno;
        // A failed gzdopen has not taken over the descriptor; after a successful one, gzclose
        // closes it.
        svgdoc_platform_close(fd);
        return svgdoc_fail(document, error == 0 ? SVGDOC_STATUS_NO_MEMORY
                                                : svgdoc_platform_status_from_errno(error));
    }
    svgdoc_status_t status;
    try {
        status = read_stream(document, gz);
    } catch (const std::bad_alloc &) {
        status = SVGDOC_STATUS_NO_MEMORY;
    }
    gzclose(gz);
    return svgdoc_fail(document, status);
}
