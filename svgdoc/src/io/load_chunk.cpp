#include "io/load_context.h"

#include "document/document_record.h"
#include "io/fetch_internal.h"
#include "svgdoc/document.h"
#include "svgdoc/load.h"

// Sniffs fetched bytes for the gzip magic and inflates them on the fly.

namespace {

unsigned long long inflate_limit_setting = 0;

svgdoc_status_t inflate_chunk(svgdoc_load_context_t *ctx, const char *bytes, size_t length) {
    z_stream &zs = ctx->stream;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes));
    zs.avail_in = static_cast<uInt>(length);
    for (;;) {
        zs.next_out = ctx->output;
        zs.avail_out = sizeof ctx->output;
        int rc = inflate(&zs, Z_NO_FLUSH);
        switch (rc) {
        case Z_OK:
        case Z_STREAM_END: {
            if (rc == Z_STREAM_END) ctx->stream_ended = 1;
            size_t produced = sizeof ctx->output - zs.avail_out;
            ctx->inflated += produced;
            if (ctx->inflated > ctx->inflate_limit) return SVGDOC_STATUS_NO_MEMORY;
            svgdoc_status_t status = svgdoc_parse_chunk(
                ctx->document, reinterpret_cast<const char *>(ctx->output), produced);
            if (status != SVGDOC_STATUS_SUCCESS) return status;
            if (zs.avail_out != 0) return SVGDOC_STATUS_SUCCESS;
            break;
        }
        case Z_BUF_ERROR:
            return SVGDOC_STATUS_SUCCESS;
        case Z_MEM_ERROR:
            return SVGDOC_STATUS_NO_MEMORY;
        default:
            return SVGDOC_STATUS_IO_ERROR;
        }
    }
}

svgdoc_status_t pass_on(svgdoc_load_context_t *ctx, const char *bytes, size_t length) {
    // uInt is 32 bits: feed inflate in pieces.
    while (length > 0) {
        size_t piece = length > (1u << 30) ? (1u << 30) : length;
        svgdoc_status_t status = ctx->gzip ? inflate_chunk(ctx, bytes, piece)
                                           : svgdoc_parse_chunk(ctx->document, bytes, piece);
        if (status != SVGDOC_STATUS_SUCCESS) return status;
        bytes += piece;
        length -= piece;
    }
    return SVGDOC_STATUS_SUCCESS;
}

bool gzip_magic(const unsigned char *head) {
    return head[0] == 0x1f && head[1] == 0x8b;
}

// A plain file is parsed from one buffer in one go; a compressed one is inflated in chunks.
// Asked before any chunk, so the head is the resource's first two bytes.
char *whole_buffer(void *context, size_t size, const unsigned char *head) {
    auto *ctx = static_cast<svgdoc_load_context_t *>(context);
    if (gzip_magic(head)) return nullptr;
    char *buffer = svgdoc_parse_whole_buffer(ctx->document, size);
    if (buffer) ctx->sniffing = 0;
    return buffer;
}

svgdoc_status_t whole_take(void *context, size_t size, bool last) {
    return svgdoc_parse_whole(static_cast<svgdoc_load_context_t *>(context)->document, size, last);
}

} // namespace

// Larger documents are read in chunks, so that the input is not held whole beside the tree.
const svgdoc_fetch_whole_t svgdoc_load_whole = {whole_buffer, whole_take, 256u << 20};

void svgdoc_load_set_inflate_limit(unsigned long long limit) {
    inflate_limit_setting = limit;
}

unsigned long long svgdoc_load_inflate_limit() {
    return inflate_limit_setting ? inflate_limit_setting : SVGDOC_LOAD_MAX_INFLATED;
}

svgdoc_status_t svgdoc_load_context_init(svgdoc_load_context_t *context, svgdoc_t *document) {
    *context = svgdoc_load_context_t{};
    context->document = document;
    context->sniffing = 1;
    context->inflate_limit = svgdoc_load_inflate_limit();
    // 47: a 32 KiB window with automatic zlib or gzip header detection.
    if (inflateInit2(&context->stream, 47) != Z_OK) return SVGDOC_STATUS_NO_MEMORY;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_load_context_finish(svgdoc_load_context_t *context) {
    // A compressed stream cut short would otherwise pass for a complete document.
    if (context->gzip && !context->stream_ended) return SVGDOC_STATUS_IO_ERROR;
    return svgdoc_parse_end(context->document);
}

void svgdoc_load_context_deinit(svgdoc_load_context_t *context) {
    inflateEnd(&context->stream);
}

svgdoc_status_t svgdoc_load_chunk(void *context, const char *bytes, size_t length) {
    svgdoc_load_context_t *ctx = static_cast<svgdoc_load_context_t *>(context);
    if (length == 0) return SVGDOC_STATUS_SUCCESS;
    if (ctx->sniffing) {
        int earlier = ctx->head_count;
        size_t take = static_cast<size_t>(2 - earlier);
        if (take > length) take = length;
        for (size_t i = 0; i < take; ++i)
            ctx->head[ctx->head_count++] = static_cast<unsigned char>(bytes[i]);
        if (ctx->head_count < 2) return SVGDOC_STATUS_SUCCESS;
        ctx->gzip = gzip_magic(ctx->head);
        ctx->sniffing = 0;
        // The first byte came with an earlier chunk and was held back.
        if (earlier == 1) {
            svgdoc_status_t status = pass_on(ctx, reinterpret_cast<const char *>(ctx->head), 1);
            if (status != SVGDOC_STATUS_SUCCESS) return status;
        }
    }
    return pass_on(ctx, bytes, length);
}
