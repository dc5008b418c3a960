/*
 * Delivers the content of a URI to a callback, into memory or to a file. svgdoc_fetch_to_whole
 * checks the origin and then picks the data, local or network reader by the kind of URI. The
 * readers push chunks into a svgdoc_fetch_chunk_fn, and svgdoc_fetch_append and
 * svgdoc_fetch_write_file are two such receivers, used by svgdoc_fetch_all and
 * svgdoc_fetch_to_file. For local files a receiver can also offer one buffer for the whole
 * content, with the chunk loop taking over whatever that route leaves unread.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "io/fetch_internal.h"
#include "io/fetch_origin.h"
#include "io/uri_internal.h"
#include "svgdoc/platform.h"
#include "svgdoc/read_files.h"
#include "svgdoc/resource.h"

// One fetch interface over every kind of URI.

namespace {

struct file_closer {
    void operator()(FILE *stream) const { std::fclose(stream); }
};

} // namespace

svgdoc_status_t svgdoc_fetch(const svgdoc_uri_t *uri, void *context,
                             svgdoc_fetch_chunk_fn callback) {
    return svgdoc_fetch_to_whole(uri, context, callback, nullptr);
}

namespace {

svgdoc_status_t fetch_local(const svgdoc_uri_t *uri, void *context, svgdoc_fetch_chunk_fn callback,
                            const svgdoc_fetch_whole_t *whole);

} // namespace

svgdoc_status_t svgdoc_fetch_to_whole(const svgdoc_uri_t *uri, void *context,
                                      svgdoc_fetch_chunk_fn callback,
                                      const svgdoc_fetch_whole_t *whole) {
    if (!uri || !callback) return SVGDOC_STATUS_INVALID_CALL;
    svgdoc_status_t allowed = svgdoc_fetch_check_origin(uri);
    if (allowed != SVGDOC_STATUS_SUCCESS) return allowed;
    // Turns a failed allocation in the readers into a status, so that this exception does not
    // reach the caller.
    try {
        if (svgdoc_uri_is_data(uri)) return svgdoc_fetch_data(uri, context, callback);
        if (svgdoc_uri_is_file_scheme(uri) || svgdoc_uri_is_relative(uri))
            return fetch_local(uri, context, callback, whole);
        if (svgdoc_uri_is_network_scheme(uri)) return svgdoc_fetch_curl(uri, context, callback);
        return SVGDOC_STATUS_RESOURCE_NOT_FOUND;
    } catch (const std::bad_alloc &) {
        return SVGDOC_STATUS_NO_MEMORY;
    }
}

svgdoc_status_t svgdoc_fetch_local(const svgdoc_uri_t *uri, void *context,
                                   svgdoc_fetch_chunk_fn callback) {
    return fetch_local(uri, context, callback, nullptr);
}

namespace {

// Reads the file of file_size bytes whole into the receiver's buffer when it wants it.
// *handed: nothing is left to read in chunks (the result is then the receiver's or the
// reading's).
svgdoc_status_t read_whole(FILE *stream, unsigned long long file_size, void *context,
                           svgdoc_fetch_chunk_fn callback, const svgdoc_fetch_whole_t *whole,
                           bool *handed) {
    *handed = false;
    // Success with *handed still false sends the caller on to the chunk loop. Nothing has been
    // read yet at this point.
    if (file_size < 2 || file_size > whole->limit) return SVGDOC_STATUS_SUCCESS;
    const auto size = static_cast<size_t>(file_size);
    unsigned char head[2];
    const size_t got = std::fread(head, 1, 2, stream);
    // The receiver sees the first two bytes and the expected size before it decides; a null buffer
    // declines the offer.
    char *buffer = got == 2 ? whole->buffer(context, size, head) : nullptr;
    if (!buffer) {
        if (got < 2 && !std::feof(stream)) return SVGDOC_STATUS_IO_ERROR;
        // The two bytes are already gone from the stream, so they are passed on as a chunk of
        // their own and the loop continues behind them.
        return got ? callback(context, reinterpret_cast<const char *>(head), got)
                   : SVGDOC_STATUS_SUCCESS;
    }
    std::memcpy(buffer, head, 2);
    const size_t count = 2 + std::fread(buffer + 2, 1, size - 2, stream);
    // A short read at end of file means the file shrank after its size was taken, and the shorter
    // count is accepted. Without end of file it is a read error.
    if (count < size && !std::feof(stream)) return SVGDOC_STATUS_IO_ERROR;
    // A file that grew while it was read goes on in chunks.
    bool last = count < size;
    if (!last) {
        // With the expected size filled, one more byte shows whether the file goes on. For a size
        // of 100, count is 100; if a byte 101 exists it is put back and last stays false, so the
        // chunk loop starts with it.
        const int next = std::fgetc(stream);
        if (next == EOF && std::ferror(stream)) return SVGDOC_STATUS_IO_ERROR;
        last = next == EOF;
        if (!last) std::ungetc(next, stream);
    }
    *handed = last;
    return whole->take(context, count, last);
}

svgdoc_status_t fetch_local(const svgdoc_uri_t *uri, void *context, svgdoc_fetch_chunk_fn callback,
                            const svgdoc_fetch_whole_t *whole) {
    char *name = nullptr;
    svgdoc_status_t status = svgdoc_uri_to_windows_path(uri, &name);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    svgdoc_cstr_ptr path(name);
    FILE *opened = nullptr;
    unsigned long long file_size = 0;
    status = svgdoc_platform_open_regular(path.get(), &opened, &file_size);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    svgdoc_read_files_record(path.get());
    // The blocks stay 4096 bytes; a larger stream buffer reads the file in fewer calls. It
    // is declared first so that it outlives the stream.
    constexpr size_t buffer_size = 65536;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[buffer_size]);
    std::unique_ptr<FILE, file_closer> stream(opened);
    // setvbuf has to come before the first read. If the buffer could not be allocated, the stream
    // keeps its default one.
    if (buffer) std::setvbuf(stream.get(), buffer.get(), _IOFBF, buffer_size);
    if (whole) {
        bool handed = false;
        status = read_whole(stream.get(), file_size, context, callback, whole, &handed);
        // A success that is not handed falls through to the loop, which carries on from the
        // current stream position.
        if (status != SVGDOC_STATUS_SUCCESS || handed) return status;
    }
    char block[4096];
    for (;;) {
        size_t count = std::fread(block, 1, sizeof block, stream.get());
        if (count < sizeof block && !std::feof(stream.get())) return SVGDOC_STATUS_IO_ERROR;
        // The callback must accept a length of zero: a file of 8192 bytes arrives as 4096, 4096
        // and then 0, because only a short read shows the end.
        status = callback(context, block, count);
        if (status != SVGDOC_STATUS_SUCCESS) return status;
        if (count < sizeof block) return SVGDOC_STATUS_SUCCESS;
    }
}

} // namespace

// Chunk receiver that collects into a svgdoc_fetch_buffer_t. On failure the data gathered so far
// stays in the buffer, and its owner has to free it.
svgdoc_status_t svgdoc_fetch_append(void *sink, const char *bytes, size_t length) {
    svgdoc_fetch_buffer_t *buffer = static_cast<svgdoc_fetch_buffer_t *>(sink);
    if (length == 0) return SVGDOC_STATUS_SUCCESS;
    size_t total = buffer->size + length;
    // The first test catches a sum that wrapped around; the second enforces the limit, which is
    // reported as lack of memory.
    if (total < buffer->size || total > buffer->limit) return SVGDOC_STATUS_NO_MEMORY;
    if (total > buffer->capacity) {
        // Grow geometrically so that a large resource costs linear time.
        size_t capacity = buffer->capacity ? buffer->capacity : 8192;
        // A total of 20000 from an empty buffer goes 8192, 16384, 32768. Near the top of size_t,
        // where doubling would wrap, the exact total is used.
        while (capacity < total)
            capacity = capacity > SIZE_MAX / 2 ? total : capacity * 2;
        // Still at least total, because total was checked against the limit above.
        if (capacity > buffer->limit) capacity = buffer->limit;
        // The result goes to a separate pointer, since a failed realloc leaves the old block
        // allocated and still to be freed.
        void *grown = std::realloc(buffer->data, capacity);
        if (!grown) return SVGDOC_STATUS_NO_MEMORY;
        buffer->data = static_cast<unsigned char *>(grown);
        buffer->capacity = capacity;
    }
    std::memcpy(buffer->data + buffer->size, bytes, length);
    buffer->size = total;
    return SVGDOC_STATUS_SUCCESS;
}

// On success the caller frees *bytes with free. An empty resource succeeds with a null pointer and
// size 0, as nothing was ever allocated.
svgdoc_status_t svgdoc_fetch_all(const svgdoc_uri_t *uri, unsigned char **bytes, size_t *size,
                                 size_t limit) {
    if (!bytes || !size) return SVGDOC_STATUS_INVALID_CALL;
    *bytes = nullptr;
    *size = 0;
    svgdoc_fetch_buffer_t buffer{nullptr, 0, limit, 0};
    svgdoc_status_t status = svgdoc_fetch(uri, &buffer, svgdoc_fetch_append);
    if (status != SVGDOC_STATUS_SUCCESS) {
        std::free(buffer.data);
        return status;
    }
    *bytes = buffer.data;
    *size = buffer.size;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_fetch_write_file(void *stream, const char *bytes, size_t length) {
    if (length == 0) return SVGDOC_STATUS_SUCCESS;
    if (std::fwrite(bytes, 1, length, static_cast<FILE *>(stream)) != length)
        return SVGDOC_STATUS_IO_ERROR;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_fetch_to_file(const svgdoc_uri_t *uri, char **path, int *temporary) {
    if (!uri || !path || !temporary) return SVGDOC_STATUS_INVALID_CALL;
    *path = nullptr;
    *temporary = 0;
    // Needed here as well, because the local branch below returns a path without going through
    // svgdoc_fetch.
    svgdoc_status_t allowed = svgdoc_fetch_check_origin(uri);
    if (allowed != SVGDOC_STATUS_SUCCESS) return allowed;
    if (svgdoc_uri_is_file_scheme(uri) || svgdoc_uri_is_relative(uri)) {
        // A local file is neither copied nor opened: the caller gets its own path, with *temporary
        // left at 0.
        svgdoc_status_t status = svgdoc_uri_to_windows_path(uri, path);
        if (status == SVGDOC_STATUS_SUCCESS) svgdoc_read_files_record(*path);
        return status;
    }
    if (!svgdoc_uri_is_data(uri) && !svgdoc_uri_is_network_scheme(uri))
        return SVGDOC_STATUS_RESOURCE_NOT_FOUND;

    char *name = nullptr;
    FILE *stream = nullptr;
    svgdoc_status_t status = svgdoc_fetch_open_temp_file(&name, &stream);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    status = svgdoc_fetch(uri, stream, svgdoc_fetch_write_file);
    // Buffered bytes may be written only on closing, so a failed close spoils an otherwise good
    // fetch. An earlier error keeps its own status.
    if (std::fclose(stream) != 0 && status == SVGDOC_STATUS_SUCCESS)
        status = SVGDOC_STATUS_IO_ERROR;
    if (status != SVGDOC_STATUS_SUCCESS) {
        // The stream is closed by now, and no path is handed out for an incomplete file.
        svgdoc_fetch_remove_temp_file(name);
        return status;
    }
    *path = name;
    *temporary = 1;
    return SVGDOC_STATUS_SUCCESS;
}
