#include "base/ascii.h"
#include "base/number.h"
#include "svgdoc/path_data.h"

#include "elements/path_data_internal.h"

#include <cstring>
#include <initializer_list>

namespace {

using data_t = svgdoc_path_data_t;

svgdoc_status_t arc(data_t *d, const double *a) {
    return svgdoc_path_arc_to(d, a[0], a[1], a[2], a[3] != 0, a[4] != 0, a[5], a[6]);
}
svgdoc_status_t rel_arc(data_t *d, const double *a) {
    return svgdoc_path_rel_arc_to(d, a[0], a[1], a[2], a[3] != 0, a[4] != 0, a[5], a[6]);
}

// The characters the argument reader tells apart, one lookup each.
enum : unsigned char { SEPARATOR = 1, NUMBER_START = 2 };

struct char_classes_t {
    unsigned char of[256];
};

constexpr char_classes_t make_char_classes() {
    char_classes_t t{};
    for (const char c : {'\t', '\n', '\f', '\r', ' ', ','})
        t.of[static_cast<unsigned char>(c)] = SEPARATOR;
    for (const char c : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '+', '-', '.'})
        t.of[static_cast<unsigned char>(c)] = NUMBER_START;
    return t;
}

constexpr char_classes_t char_classes = make_char_classes();

unsigned char class_of(char c) {
    return char_classes.of[static_cast<unsigned char>(c)];
}

// White space and commas, as svgdoc_scan_skip_separators skips them.
const char *skip_separators(const char *p) {
    while (class_of(*p) == SEPARATOR)
        ++p;
    return p;
}

enum group_result { GROUP_COMPLETE, GROUP_INCOMPLETE, GROUP_BAD_FLAG };

// Reads one number of a group; false, with *cursor on the character that stopped it, when
// there is none. A group ends at the next command letter: nothing but a digit, sign or
// point can start a number there, so the full reader need not look.
bool read_argument(const char **cursor, double *value) {
    const char *p = skip_separators(*cursor);
    const char *end = p;
    if (class_of(*p) != NUMBER_START ||
        (!svgdoc_read_short_decimal_here(p, value, &end) &&
         svgdoc_scan_numbers(p, value, 1, &end) != SVGDOC_STATUS_SUCCESS)) {
        *cursor = p;
        return false;
    }
    *cursor = end;
    return true;
}

// Reads one group of arguments. Arc flags are the single characters "0" and "1" and need
// no separator after them ("a5 5 0 015 5"), so they are read here rather than as numbers.
group_result read_group(const char **cursor, int count, bool is_arc, double *args) {
    const char *p = *cursor;
    for (int i = 0; i < count; ++i) {
        if (is_arc && (i == 3 || i == 4)) {
            p = skip_separators(p);
            if (*p == '0' || *p == '1') {
                args[i] = *p == '1' ? 1.0 : 0.0;
                ++p;
                continue;
            }
            *cursor = p;
            return class_of(*p) == NUMBER_START ? GROUP_BAD_FLAG : GROUP_INCOMPLETE;
        }
        if (!read_argument(&p, &args[i])) {
            *cursor = p;
            return GROUP_INCOMPLETE;
        }
    }
    *cursor = p;
    return GROUP_COMPLETE;
}

} // namespace

const svgdoc_path_command_t svgdoc_path_commands[SVGDOC_PATH_COMMAND_COUNT] = {
    {'M', 2, [](data_t *d, const double *a) { return svgdoc_path_move_to(d, a[0], a[1]); }},
    {'m', 2, [](data_t *d, const double *a) { return svgdoc_path_rel_move_to(d, a[0], a[1]); }},
    {'L', 2, [](data_t *d, const double *a) { return svgdoc_path_line_to(d, a[0], a[1]); }},
    {'l', 2, [](data_t *d, const double *a) { return svgdoc_path_rel_line_to(d, a[0], a[1]); }},
    {'H', 1, [](data_t *d, const double *a) { return svgdoc_path_horizontal_line_to(d, a[0]); }},
    {'h', 1,
     [](data_t *d, const double *a) { return svgdoc_path_rel_horizontal_line_to(d, a[0]); }},
    {'V', 1, [](data_t *d, const double *a) { return svgdoc_path_vertical_line_to(d, a[0]); }},
    {'v', 1, [](data_t *d, const double *a) { return svgdoc_path_rel_vertical_line_to(d, a[0]); }},
    {'C', 6,
     [](data_t *d, const double *a) {
         return svgdoc_path_curve_to(d, a[0], a[1], a[2], a[3], a[4], a[5]);
     }},
    {'c', 6,
     [](data_t *d, const double *a) {
         return svgdoc_path_rel_curve_to(d, a[0], a[1], a[2], a[3], a[4], a[5]);
     }},
    {'S', 4,
     [](data_t *d, const double *a) {
         return svgdoc_path_smooth_curve_to(d, a[0], a[1], a[2], a[3]);
     }},
    {'s', 4,
     [](data_t *d, const double *a) {
         return svgdoc_path_rel_smooth_curve_to(d, a[0], a[1], a[2], a[3]);
     }},
    {'Q', 4,
     [](data_t *d, const double *a) {
         return svgdoc_path_quadratic_curve_to(d, a[0], a[1], a[2], a[3]);
     }},
    {'q', 4,
     [](data_t *d, const double *a) {
         return svgdoc_path_rel_quadratic_curve_to(d, a[0], a[1], a[2], a[3]);
     }},
    {'T', 2,
     [](data_t *d, const double *a) {
         return svgdoc_path_smooth_quadratic_curve_to(d, a[0], a[1]);
     }},
    {'t', 2,
     [](data_t *d, const double *a) {
         return svgdoc_path_rel_smooth_quadratic_curve_to(d, a[0], a[1]);
     }},
    {'A', 7, arc},
    {'a', 7, rel_arc},
    {'Z', 0, [](data_t *d, const double *) { return svgdoc_path_close_path(d); }},
    {'z', 0, [](data_t *d, const double *) { return svgdoc_path_close_path(d); }},
};

namespace {

// Row of each command letter (the first row when letters repeat), -1 for other characters.
struct command_index_t {
    signed char rows[256];
    command_index_t() {
        std::memset(rows, -1, sizeof rows);
        for (int i = SVGDOC_PATH_COMMAND_COUNT - 1; i >= 0; --i)
            rows[static_cast<unsigned char>(svgdoc_path_commands[i].letter)] =
                static_cast<signed char>(i);
    }
};

// Built once at start-up, after the table above: no guard to test per command.
const command_index_t command_rows;

} // namespace

svgdoc_status_t svgdoc_path_find_command(char letter, int *row) {
    int found = command_rows.rows[static_cast<unsigned char>(letter)];
    if (found < 0) return SVGDOC_STATUS_PARSE_ERROR;
    *row = found;
    return SVGDOC_STATUS_SUCCESS;
}

namespace {

svgdoc_status_t parse_data(svgdoc_path_data_t *data, const char *text) {
    const char *p = text;
    double args[7];
    while (*p) {
        if (svgdoc_ascii_isspace(*p)) {
            ++p;
            continue;
        }
        int row = 0;
        if (svgdoc_path_find_command(*p, &row) != SVGDOC_STATUS_SUCCESS)
            return SVGDOC_STATUS_PARSE_ERROR;
        ++p;
        const svgdoc_path_command_t *command = &svgdoc_path_commands[row];
        if (command->argument_count == 0) {
            svgdoc_status_t s = command->builder(data, args);
            if (s != SVGDOC_STATUS_SUCCESS) return s;
            continue;
        }
        const int count = command->argument_count;
        const bool is_arc = command->letter == 'A' || command->letter == 'a';
        for (;;) {
            group_result r = read_group(&p, count, is_arc, args);
            if (r == GROUP_BAD_FLAG) return SVGDOC_STATUS_PARSE_ERROR;
            if (r == GROUP_INCOMPLETE) break;
            svgdoc_status_t s = command->builder(data, args);
            if (s != SVGDOC_STATUS_SUCCESS) return s;
            // Further pairs after a move-to are implicit line-tos.
            if (command->letter == 'M') command = &svgdoc_path_commands[2];
            if (command->letter == 'm') command = &svgdoc_path_commands[3];
        }
    }
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t parse_points(svgdoc_path_data_t *data, const char *text, int close) {
    const char *p = text ? text : "";
    bool first = true;
    while (*p) {
        double pair[2];
        const char *end = p;
        if (svgdoc_scan_numbers(p, pair, 2, &end) != SVGDOC_STATUS_SUCCESS)
            return SVGDOC_STATUS_PARSE_ERROR;
        p = end;
        svgdoc_status_t s = first ? svgdoc_path_move_to(data, pair[0], pair[1])
                                  : svgdoc_path_line_to(data, pair[0], pair[1]);
        if (s != SVGDOC_STATUS_SUCCESS) return s;
        first = false;
        // A comma after the last pair is left in place, so it fails the next read.
        svgdoc_scan_skip_spaces(&p);
    }
    return close ? svgdoc_path_close_path(data) : SVGDOC_STATUS_SUCCESS;
}

} // namespace

svgdoc_status_t svgdoc_path_parse_data(svgdoc_path_data_t *data, const char *text) {
    if (!text) return SVGDOC_STATUS_SUCCESS;
    svgdoc_status_t s = parse_data(data, text);
    svgdoc_path_settle(data);
    return s;
}

svgdoc_status_t svgdoc_path_parse_points(svgdoc_path_data_t *data, const char *text, int close) {
    svgdoc_status_t s = parse_points(data, text, close);
    svgdoc_path_settle(data);
    return s;
}
