/*
 * Holds the record that carries one run's settings from the argument scan to the conversion, and
 * the helpers around it. pel_cli_main fills the record through the parse functions, which return 0
 * for text they reject, then reads it to set up the engine and the output. The sprite hooks are
 * callbacks for the engine and share state through their closure.
 */
#pragma once

// The command-line driver: options, usage, scripts, font information, sprite hooks.

#include <cstddef>
#include <cstdio>

namespace swf {
class Movie;
class Action;
class DisplayItem;
class Character;
} // namespace swf

struct pel_engine_t;
struct pel_movie_t;
struct pel_hooks_t;

enum : int { PEL_CLI_MAX_SCRIPTS = 32, PEL_CLI_MAX_FONTS = 32 };

struct pel_cli_font_option_t {
    const char *family;
    const char *file;
    int bold;
    int italic;
    int oblique;
};

// The strings point into argv and are neither copied nor freed.
struct pel_cli_options_t {
    int script_count;
    const char *scripts[PEL_CLI_MAX_SCRIPTS];
    const char *default_font;
    int font_count;
    pel_cli_font_option_t fonts[PEL_CLI_MAX_FONTS];
    const char *input_name;
    const char *output_name;
    int cubic_threshold;
    float default_width;
    float default_height;
    // Null unless the input name is -, which selects standard input.
    std::FILE *input;
    std::FILE *output;
    int sprites;
    double pattern_resolution;
    int trace;
    int index;
};

void pel_cli_print_usage(const char *program);
void pel_cli_print_examples(const char *program);
int pel_cli_parse_font_style(const char *text, int *bold, int *italic, int *oblique);
int pel_cli_parse_size(const char *text, float *width, float *height);
int pel_cli_parse_cubic(const char *text, int *value);
int pel_cli_parse_resolution(const char *text, double *value);
// On success the caller releases *text with std::free.
int pel_cli_read_script(const char *file, char **text);
int pel_cli_print_font_info(const char *file);
void pel_cli_add_action(swf::Movie *movie, swf::Action *action);

void pel_cli_sprite_hooks_init(pel_hooks_t *hooks, const char **pending_id);
void pel_cli_sprite_begin_element(void *closure, const char *id, const char *class_name);
swf::DisplayItem *pel_cli_sprite_add_item(void *closure, pel_engine_t *engine, pel_movie_t *movie,
                                          swf::Character *character);

// The whole program; returns the exit status.
int pel_cli_main(int argc, char **argv);
