/*
 * Turns the arguments into a pel_cli_options_t, sets up an engine from it and converts one SVG
 * document to a movie. Without scripts the conversion writes straight to the output stream; with
 * scripts a movie is built in memory first, so that the actions go in ahead of the drawing. A
 * regular output file is written under a temporary name and takes its final name only at the
 * commit, the last step. Guards and the output's destructor clean up on the early returns, so a
 * failed run leaves the old file in place.
 */
#include "cli.h"
#include "cli_output.h"
#include "common/address_sanitizer.h"
#include "converter/convert.h"
#include "converter/engine.h"
#include "converter/movie.h"
#include "svgdoc/read_files.h"
#include "swf/action.h"
#include "swf/movie.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

enum scan_result { SCAN_CONTINUE, SCAN_EXIT_OK, SCAN_EXIT_FAIL };

// The format must hold exactly one %s, which takes arg. The result is the exit status, so callers
// return it directly.
int fail_with_usage(const char *program, const char *format, const char *arg) {
    pel_cli_print_usage(program);
    std::fprintf(stderr, format, arg);
    return 1;
}

// Exit status when the scan ends the program, or -1 to go on to the positional arguments.
int scan_options(int argc, char **argv, pel_cli_options_t *o) {
    const char *program = argv[0];
    // Each branch moves index past its option and the values it took, so index is at the next
    // unread argument on every pass.
    while (o->index < argc) {
        const char *arg = argv[o->index];
        // For "pel --font Sans B a.ttf" argc is 5 and index 1, so left is 3, just enough for
        // --font.
        const int left = argc - o->index - 1; // arguments after this one
        if (!std::strcmp(arg, "-h") || !std::strcmp(arg, "--help")) {
            pel_cli_print_usage(program);
            pel_cli_print_examples(program);
            return 0;
        } else if (!std::strcmp(arg, "--trace")) {
            o->trace = 1;
            o->index += 1;
        } else if (!std::strcmp(arg, "--font-info")) {
            // Acts at once and ends the program: arguments after the file are not looked at.
            if (left < 1) return fail_with_usage(program, "Missing argument for '%s'\n", arg);
            const char *file = argv[o->index + 1];
            if (!pel_cli_print_font_info(file)) {
                std::fprintf(stderr, "Failed to print font info for '%s'\n", file);
                return 1;
            }
            return 0;
        } else if (!std::strcmp(arg, "--asf")) {
            // Checked before the store below, so script_count stays a valid index into scripts.
            if (o->script_count >= PEL_CLI_MAX_SCRIPTS) {
                std::fprintf(stderr, "Number of actionscript files exceeds hardcoded maximum %zd\n",
                             static_cast<std::ptrdiff_t>(PEL_CLI_MAX_SCRIPTS));
                return 1;
            }
            if (left < 1) return fail_with_usage(program, "Missing argument for '%s'\n", arg);
            o->scripts[o->script_count++] = argv[o->index + 1];
            o->index += 2;
        } else if (!std::strcmp(arg, "--default-font")) {
            if (left < 1) return fail_with_usage(program, "Missing arguments for '%s'\n", arg);
            o->default_font = argv[o->index + 1];
            o->index += 2;
        } else if (!std::strcmp(arg, "--font")) {
            if (o->font_count >= PEL_CLI_MAX_FONTS) {
                std::fprintf(stderr, "Number of font files exceeds hardcoded maximum %zd\n",
                             static_cast<std::ptrdiff_t>(PEL_CLI_MAX_FONTS));
                return 1;
            }
            if (left < 3) return fail_with_usage(program, "Missing arguments for '%s'\n", arg);
            pel_cli_font_option_t &f = o->fonts[o->font_count];
            f.family = argv[o->index + 1];
            const char *style = argv[o->index + 2];
            f.file = argv[o->index + 3];
            if (!pel_cli_parse_font_style(style, &f.bold, &f.italic, &f.oblique))
                return fail_with_usage(program, "Invalid font <style> '%s'\n", style);
            // Counted only once the style has parsed, so fonts[0] to fonts[font_count - 1] are
            // complete entries.
            o->font_count++;
            o->index += 4;
        } else if (!std::strcmp(arg, "--cubic")) {
            if (left < 1) return fail_with_usage(program, "Missing argument for '%s'\n", arg);
            const char *value = argv[o->index + 1];
            if (!pel_cli_parse_cubic(value, &o->cubic_threshold))
                return fail_with_usage(program, "Invalid cubic threshold value '%s'\n", value);
            o->index += 2;
        } else if (!std::strcmp(arg, "--pat-res")) {
            if (left < 1) return fail_with_usage(program, "Missing argument for '%s'\n", arg);
            const char *value = argv[o->index + 1];
            if (!pel_cli_parse_resolution(value, &o->pattern_resolution))
                return fail_with_usage(program, "Invalid pattern bitmap resolution factor '%s'\n",
                                       value);
            o->index += 2;
        } else if (!std::strcmp(arg, "--dsize")) {
            if (left < 1) return fail_with_usage(program, "Missing argument for '%s'\n", arg);
            const char *value = argv[o->index + 1];
            if (!pel_cli_parse_size(value, &o->default_width, &o->default_height))
                return fail_with_usage(program, "Invalid default size '%s'\n", value);
            o->index += 2;
        } else if (!std::strcmp(arg, "--sprites") || !std::strcmp(arg, "--create-sprites")) {
            o->sprites = 1;
            o->index += 1;
        } else {
            // A misspelt option must never be taken for the input name: the next argument
            // would be truncated as the output.
            if (arg[0] == '-' && arg[1] != '\0')
                return fail_with_usage(program, "Unknown option '%s'\n", arg);
            // A word without a dash, or a lone - for standard input, ends the scan. index stays on
            // it as the first positional argument, and nothing after it is read as an option.
            break;
        }
    }
    return -1;
}

// Compares device and inode rather than names, so links and different spellings of one path are
// recognised. A name that stat cannot find, such as an output yet to be created or a URI, matches
// nothing.
bool same_file(const char *input, const char *output) {
    struct stat a, b;
    if (stat(input, &a) != 0 || stat(output, &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the output is a file that the run reads before it starts: the input, the
// scripts and the font files.
bool output_is_read_first(const pel_cli_options_t &o) {
    if (o.input) {
        struct stat a, b;
        // Standard input has no name to compare, so its open descriptor is used, which catches a
        // file redirected by the shell. The regular file test lets a terminal or /dev/null be both
        // input and output.
        return fstat(fileno(o.input), &a) == 0 && stat(o.output_name, &b) == 0 &&
               S_ISREG(a.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }
    if (same_file(o.input_name, o.output_name)) return true;
    for (int i = 0; i < o.script_count; ++i)
        if (same_file(o.scripts[i], o.output_name)) return true;
    for (int i = 0; i < o.font_count; ++i)
        if (same_file(o.fonts[i].file, o.output_name)) return true;
    return o.default_font && same_file(o.default_font, o.output_name);
}

// Whether the output is one of the files the document read: the input named as a URI, its
// external documents, style sheets and images.
bool output_was_read(const pel_cli_output_t &output) {
    for (size_t i = 0, n = svgdoc_read_file_count(); i < n; ++i) {
        const svgdoc_read_file_t f = svgdoc_read_file_at(i);
        // False for standard output and devices, which have no target name recorded.
        if (pel_cli_output_is_file(&output, f.device, f.inode)) return true;
    }
    return false;
}

int refuse_overwrite(const char *output_name) {
    std::fprintf(stderr, "Refusing to overwrite the input file '%s'\n", output_name);
    return 1;
}

int convert_with_scripts(pel_engine_t *engine, pel_cli_options_t *o) {
    pel_movie_t *movie = pel_movie_create();
    if (!movie) {
        std::fputs("Failed to create pel_movie_t\n", stderr);
        return 1;
    }
    // Destroys the movie on each return below. It holds a reference because pel_movie_destroy
    // takes the address of the pointer.
    struct movie_guard {
        pel_movie_t *&m;
        ~movie_guard() { pel_movie_destroy(&m); }
    } guard{movie};
    for (int i = 0; i < o->script_count; ++i) {
        char *text = nullptr;
        if (!pel_cli_read_script(o->scripts[i], &text)) {
            std::fprintf(stderr, "Failed to read actionscript file '%s'\n", o->scripts[i]);
            return 1;
        }
        swf::Action *action = swf::Action::compile(text);
        if (!action) {
            std::fprintf(stderr, "Failed to compile action code from '%s'\n", o->scripts[i]);
            std::free(text);
            return 1;
        }
        // Actions go in by command-line order, before the document adds its items. The text is
        // freed only after this call.
        pel_cli_add_action(pel_movie_swf(movie), action);
        std::free(text);
    }
    const int ok = o->input ? pel_convert_stream_to_movie(engine, nullptr, o->input, movie)
                            : pel_convert_uri_to_movie(engine, o->input_name, movie);
    if (!ok) {
        if (o->input)
            std::fputs("Failed to convert svg document\n", stderr);
        else
            std::fprintf(stderr, "Failed to convert svg document '%s'\n", o->input_name);
        return 1;
    }
    // Comes after the scripts and the document have been added and before output writes the movie.
    pel_movie_swf(movie)->next_frame();
    if (pel_movie_swf(movie)->output(o->output) < 0) {
        std::fputs("SWFMovie_save failed\n", stderr);
        return 1;
    }
    // The stream is buffered, so a full disk may show only at the flush; ferror also reports a
    // write that failed earlier.
    if (std::fflush(o->output) != 0 || std::ferror(o->output)) {
        std::fputs("failed to output movie to file\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace

int pel_cli_main(int argc, char **argv) {
    // Must come before any file is opened: otherwise a file could be given a closed descriptor 0,
    // 1 or 2, and messages for stderr could land in it. Bit n of the result is set when descriptor
    // n was reopened, so 2 stands for standard output.
    const int reopened = pel_cli_standard_descriptors();
    const char *program = argc > 0 ? argv[0] : "pel";
    if (argc <= 1) {
        pel_cli_print_usage(program);
        pel_cli_print_examples(program);
        return 0;
    }
    // Zeroing gives empty lists, null names and flags that are off; only the defaults that are not
    // zero follow.
    pel_cli_options_t o{};
    o.cubic_threshold = 100;
    o.default_width = 450.0f;
    o.default_height = 450.0f;
    o.pattern_resolution = 2.0;
    o.index = 1;
    const int early = scan_options(argc, argv, &o);
    if (early >= 0) return early;

    // At most two positional arguments may remain: with index 2, argc 4 is an input and an output,
    // and argc 5 is refused.
    if (o.index + 2 < argc) return fail_with_usage(program, "Unknown option '%s'\n", argv[o.index]);
    if (o.index >= argc) {
        pel_cli_print_usage(program);
        std::fputs("Missing parameters\n", stderr);
        return 1;
    }
    o.input_name = argv[o.index];
    o.output_name = o.index + 1 < argc ? argv[o.index + 1] : nullptr;
    if (!std::strcmp(o.input_name, "-")) o.input = stdin;
    // Its destructor discards the temporary file, so returns before the commit need no cleanup of
    // their own.
    pel_cli_output_t output;
    // Tested before the output is opened, since opening may already truncate what is not a regular
    // file.
    if (o.output_name && output_is_read_first(o)) return refuse_overwrite(o.output_name);
    if (!pel_cli_output_open(o.output_name, &output)) return 1;
    // A movie for a closed standard output cannot be delivered.
    output.discarded = !o.output_name && (reopened & 2);
    o.output = output.stream;

    pel_engine_t *engine = nullptr;
    if (!pel_engine_create(&engine)) {
        std::fputs("Failed to create swf render engine\n", stderr);
        return 1;
    }
    // Declared after output, so the engine is destroyed before the output is discarded.
    struct engine_guard {
        pel_engine_t *&e;
        ~engine_guard() { pel_engine_destroy(&e); }
    } guard{engine};
#if !PEL_ADDRESS_SANITIZER
    // The process ends after the conversion: freeing its records would only delay the exit.
    // Builds with the leak checker free everything, so that it checks the freeing too.
    pel_engine_set_leave_memory(engine);
#endif
    if (o.trace) pel_engine_set_trace(engine);
    pel_engine_set_cubic_threshold(engine, o.cubic_threshold);
    pel_engine_set_pattern_resolution(engine, o.pattern_resolution);
    pel_engine_set_default_size(engine, o.default_width, o.default_height);
    pel_hooks_t hooks;
    // State shared by the sprite hooks: its address goes to the initialiser and to the engine as
    // the closure, so it has to outlive the conversion.
    const char *pending_id = nullptr;
    if (o.sprites) {
        pel_cli_sprite_hooks_init(&hooks, &pending_id);
        pel_engine_set_hooks(engine, &hooks, &pending_id);
    }
    for (int i = 0; i < o.font_count; ++i) {
        const pel_cli_font_option_t &f = o.fonts[i];
        // A font that cannot be registered only gives a warning; the conversion goes on and the
        // exit status is unaffected.
        if (!pel_engine_register_font(engine, f.family, f.file, f.bold, f.italic, f.oblique))
            std::fprintf(stderr, "Failed to register font '%s'\n", f.family);
    }
    if (o.default_font && !pel_engine_register_default_font(engine, o.default_font))
        std::fprintf(stderr, "Failed to register default font '%s'\n", o.default_font);

    if (o.script_count == 0) {
        const int ok = o.input ? pel_convert_stream(engine, nullptr, o.input, o.output)
                               : pel_convert_uri(engine, o.input_name, o.output);
        if (!ok) {
            if (o.input)
                std::fputs("Failed to convert svg document\n", stderr);
            else
                std::fprintf(stderr, "Failed to convert svg document '%s'\n", o.input_name);
            return 1;
        }
    } else {
        const int status = convert_with_scripts(engine, &o);
        if (status) return status;
    }

    // Only after the conversion is the list of read files complete. The test must also precede the
    // commit, whose rename puts a different inode under the target name, so that nothing would
    // match. Returning here discards the temporary file and keeps the old one.
    if (output_was_read(output)) return refuse_overwrite(o.output_name);
    if (o.input) std::fclose(o.input);
    // Closing and renaming can still fail, and a discarded standard output fails here too, so
    // success is reported only after this.
    if (!pel_cli_output_commit(&output)) {
        std::fputs("failed to output movie to file\n", stderr);
        return 1;
    }
    return 0;
}
