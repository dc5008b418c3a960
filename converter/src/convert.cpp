/*
 * Converts an SVG document, read from a stream or by name, into a movie and, where asked, writes
 * that movie out. The shared path creates and parses a document, renders it through the engine and
 * sets the movie's size; a second layer creates the movie, ends its frame and writes it. Callers
 * that supply their own movie get it with the frame still open, so they must end the frame
 * themselves before writing. Results are 1 for success and 0 for failure, with the reason printed
 * to stderr.
 */
#include "converter/convert.h"

#include "converter/engine.h"
#include "converter/movie.h"
#include "svgdoc/document.h"
#include "svgdoc/load.h"
#include "swf/movie.h"

#include <cerrno>
#include <cstring>

namespace {

// The heading is used as a printf format and must hold exactly one %s, for the status text. Call
// it before the document is destroyed, because the line, element and other details are read from
// it.
void report(svgdoc_t *document, const char *heading, svgdoc_status_t status) {
    std::fprintf(stderr, heading, svgdoc_status_text(status));
    if (status == SVGDOC_STATUS_EXTERNAL_DOCUMENT_ERROR)
        std::fprintf(stderr, "external document error: %s\n",
                     svgdoc_status_text(svgdoc_get_external_status(document)));
    const long line = svgdoc_get_error_line(document);
    const char *element = svgdoc_get_error_element(document);
    const char *property = svgdoc_get_error_property(document);
    const char *attribute = svgdoc_get_error_attribute(document);
    std::fprintf(stderr, "error at line %ld", line);
    if (element) std::fprintf(stderr, ", element '%s'", element);
    // Names one of the two at most: a property wins over an attribute.
    if (property)
        std::fprintf(stderr, ", property '%s'", property);
    else if (attribute)
        std::fprintf(stderr, ", attribute '%s'", attribute);
    std::fputs("\n", stderr);
}

int destroy_document(svgdoc_t *document) {
    svgdoc_status_t status = svgdoc_destroy(document);
    if (status) {
        std::fprintf(stderr, "failed to destroy svg structure: %s\n", svgdoc_status_text(status));
        return 0;
    }
    return 1;
}

// The shared body of both conversions into a movie; input is a stream or a name. With leave,
// a document converted is discarded rather than freed.
int convert_to_movie(pel_engine_t *engine, const char *base_directory, std::FILE *stream,
                     const char *name, pel_movie_t *movie, bool leave) {
    svgdoc_t *document = nullptr;
    svgdoc_status_t status = svgdoc_create(&document);
    if (status) {
        std::fprintf(stderr, "failed to create svg structure: %s\n", svgdoc_status_text(status));
        return 0;
    }
    // Applies to streams only; the entry points that take a name pass no base directory.
    if (stream && base_directory) {
        status = svgdoc_set_base_directory(document, base_directory);
        if (status) {
            std::fprintf(stderr, "failed to set base directory to '%s': %s\n", base_directory,
                         svgdoc_status_text(status));
            destroy_document(document);
            return 0;
        }
    }
    status = stream ? svgdoc_parse_file(document, stream) : svgdoc_parse_uri(document, name);
    if (status) {
        report(document, "svg document parse failed: %s\n", status);
        destroy_document(document);
        return 0;
    }
    status = pel_engine_render_document(engine, document, movie);
    if (status) {
        report(document, "svg render failed: %s\n", status);
        destroy_document(document);
        return 0;
    }
    double width = 0, height = 0;
    // Asked while the document still exists, as the next step destroys or discards it.
    pel_engine_document_size(engine, document, &width, &height);
    pel_movie_swf(movie)->set_dimension(static_cast<float>(width), static_cast<float>(height));
    // A failed destroy makes the whole conversion fail, even though the movie is already filled.
    if (!leave) return destroy_document(document);
    // Its pages still go back before the movie is written, which then reuses them.
    svgdoc_discard(document);
    return 1;
}

int convert_and_write(pel_engine_t *engine, const char *base_directory, std::FILE *stream,
                      const char *name, std::FILE *output, const char *create_message) {
    pel_movie_t *movie = pel_movie_create();
    if (!movie) {
        std::fputs(create_message, stderr);
        return 0;
    }
    // A process that ends next leaves the records to the system: freeing them one by one
    // walks every node, element and shape again.
    const bool leave = engine->leave_memory != 0;
    if (!convert_to_movie(engine, base_directory, stream, name, movie, leave)) {
        // The leave choice covers success only: after a failure the document has already been
        // destroyed and the movie is freed here too.
        pel_movie_destroy(&movie);
        return 0;
    }
    // Ends the movie's frame, once and before output, so that what was placed on it is shown.
    pel_movie_swf(movie)->next_frame();
    const int ok = pel_convert_write_movie(movie, output);
    if (!leave) pel_movie_destroy(&movie);
    return ok;
}

} // namespace

int pel_convert_write_movie(pel_movie_t *movie, std::FILE *output) {
    const long written = pel_movie_swf(movie)->output(output);
    // Buffered bytes may fail only when they are pushed out, so the stream is flushed and its
    // error flag read before success is reported. The stream stays open for the caller.
    if (written < 0 || std::fflush(output) != 0 || std::ferror(output)) {
        std::fputs("failed to output movie to file\n", stderr);
        return 0;
    }
    return 1;
}

// Passes false for leave whatever engine->leave_memory says, so the document is always freed and
// the movie stays with the caller.
int pel_convert_stream_to_movie(pel_engine_t *engine, const char *base_directory, std::FILE *input,
                                pel_movie_t *movie) {
    return convert_to_movie(engine, base_directory, input, nullptr, movie, false);
}

int pel_convert_uri_to_movie(pel_engine_t *engine, const char *name, pel_movie_t *movie) {
    return convert_to_movie(engine, nullptr, nullptr, name, movie, false);
}

int pel_convert_stream(pel_engine_t *engine, const char *base_directory, std::FILE *input,
                       std::FILE *output) {
    return convert_and_write(engine, base_directory, input, nullptr, output,
                             "failed to create movie structure\n");
}

int pel_convert_uri(pel_engine_t *engine, const char *name, std::FILE *output) {
    return convert_and_write(engine, nullptr, nullptr, name, output,
                             "Failed to create movie structure\n");
}

int pel_convert_uri_to_file(pel_engine_t *engine, const char *name, const char *swf_file) {
    // Opening truncates the file before the conversion starts, so a failed conversion has already
    // replaced the earlier contents.
    std::FILE *out = std::fopen(swf_file, "wb");
    if (!out) {
        std::fprintf(stderr, "failed to open SWF file '%s' for writing: %s\n", swf_file,
                     std::strerror(errno));
        return 0;
    }
    int ok = pel_convert_uri(engine, name, out);
    // Closing can still report a write error. The file is closed in either case, but the message
    // is printed only if the conversion had succeeded, so one failure is not reported twice.
    if (std::fclose(out) != 0 && ok) {
        std::fputs("failed to output movie to file\n", stderr);
        ok = 0;
    }
    return ok;
}
