#include "base/ascii.h"
#include "base/number.h"
#include "svgdoc/path_data.h"

#include "elements/path_data_internal.h"

#include <cstdint>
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
enum : unsigned char { SEPARATOR = 1, NUMBER_START = 2, MAY_CONTINUE = 4, SIGN = 8, POINT = 16 };

struct char_classes_t {
    unsigned char of[256];
};

constexpr char_classes_t make_char_classes() {
    char_classes_t t{};
    for (const char c : {'\t', '\n', '\f', '\r', ' ', ','})
        t.of[static_cast<unsigned char>(c)] = SEPARATOR;
    for (const char c : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '+', '-', '.'})
        t.of[static_cast<unsigned char>(c)] = NUMBER_START;
    for (const char c : {'+', '-'})
        t.of[static_cast<unsigned char>(c)] = NUMBER_START | SIGN;
    t.of[static_cast<unsigned char>('.')] = NUMBER_START | POINT;
    // After a plain decimal, what may make it an exponent or hexadecimal form.
    for (const char c : {'e', 'E', 'x', 'X'})
        t.of[static_cast<unsigned char>(c)] = MAY_CONTINUE;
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

// Reads one number; false, with *end on p, when there is none. Without convert only the end
// is found, and the full reader runs just where the value decides whether there is a number
// at all (an exponent, a long mantissa, a hexadecimal form).
template <bool convert> bool read_number(const char *p, double *value, const char **end) {
    if (svgdoc_short_decimal_here<convert>(p, value, end)) return true;
    return svgdoc_scan_numbers(p, value, 1, end) == SVGDOC_STATUS_SUCCESS;
}

// Reads one number of a group; false, with *cursor on the character that stopped it, when
// there is none. A group ends at the next command letter: nothing but a digit, sign or
// point can start a number there, so the full reader need not look. The plain decimals of
// almost every path are read here in one pass, exactly as svgdoc_short_decimal_here reads
// them; anything that may be another form goes to read_number from the start.
template <bool convert>
[[gnu::always_inline]] inline bool read_argument(const char **cursor, double *value) {
    static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char *p = *cursor;
    unsigned char c;
    while ((c = class_of(*p)) == SEPARATOR)
        ++p;
    if ((c & NUMBER_START) == 0) {
        *cursor = p;
        return false;
    }
    const char *const first = p + ((c & SIGN) != 0);
    const char *q = first;
    std::uint64_t mantissa = 0;
    // Bytes read unsigned: no widening of a signed character in the loop.
    unsigned digit = static_cast<unsigned char>(*q) - 48u;
    if (digit < 10u) {
        do {
            if constexpr (convert) mantissa = mantissa * 10 + digit;
            ++q;
        } while ((digit = static_cast<unsigned char>(*q) - 48u) < 10u);
        // Integers, the most numbers of most paths, end at anything but a point or what may
        // make them an exponent or hexadecimal form: they need no test of a fraction.
        if ((class_of(*q) & (POINT | MAY_CONTINUE)) == 0 && q - first <= 15) {
            if constexpr (convert) {
                const double v = static_cast<double>(static_cast<std::int64_t>(mantissa));
                *value = *p == '-' ? -v : v;
            }
            *cursor = q;
            return true;
        }
    }
    if (digit == static_cast<unsigned char>('.') - 48u) {
        const char *start = ++q;
        while ((digit = static_cast<unsigned char>(*q) - 48u) < 10u) {
            if constexpr (convert) mantissa = mantissa * 10 + digit;
            ++q;
        }
        const int fraction = static_cast<int>(q - start);
        const int digits = static_cast<int>(start - 1 - first) + fraction;
        if (static_cast<unsigned>(digits - 1) <= 14u && (class_of(*q) & MAY_CONTINUE) == 0) {
            if constexpr (convert) {
                double v = static_cast<double>(static_cast<std::int64_t>(mantissa));
                if (fraction > 0) v /= powers[fraction];
                *value = *p == '-' ? -v : v;
            }
            *cursor = q;
            return true;
        }
    }
    const char *end = p;
    const bool read = read_number<convert>(p, value, &end);
    *cursor = end;
    return read;
}

// Reads one group of count arguments, those at the flag positions (bits of flags) being arc
// flags. Arc flags are the single characters "0" and "1" and need no separator after them
// ("a5 5 0 015 5"), so they are read here rather than as numbers. One reader serves every
// command: its code stays small, which matters more than a constant count would, as each
// draw runs it between much other code.
template <bool convert>
[[gnu::always_inline]] inline group_result read_group(const char **cursor, double *args, int count,
                                                      unsigned flags) {
    const char *p = *cursor;
    for (int i = 0; i < count; ++i) {
        if ((flags >> i) & 1u) {
            p = skip_separators(p);
            if (*p == '0' || *p == '1') {
                args[i] = *p == '1' ? 1.0 : 0.0;
                ++p;
                continue;
            }
            *cursor = p;
            return (class_of(*p) & NUMBER_START) != 0 ? GROUP_BAD_FLAG : GROUP_INCOMPLETE;
        }
        if (!read_argument<convert>(&p, &args[i])) {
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

namespace build = svgdoc_path_build;

// Builds the operations of each group read: the public builders' arithmetic, without their
// end node after each operation.
struct build_sink {
    static constexpr bool convert = true;
    svgdoc_path_data_t *data;
    build::state_t st; // the builders' state, stored back once the text is read

    [[gnu::always_inline]] svgdoc_status_t group(char letter, const double *a) {
        svgdoc_path_data_t *d = data;
        const double cx = st.current_x, cy = st.current_y;
        switch (letter) {
        case 'M':
            return build::move_to(d, st, a[0], a[1]);
        case 'm':
            return build::move_to(d, st, cx + a[0], cy + a[1]);
        case 'L':
            return build::line_to(d, st, a[0], a[1]);
        case 'l':
            return build::line_to(d, st, cx + a[0], cy + a[1]);
        case 'H':
            return build::line_to(d, st, a[0], cy);
        case 'h':
            return build::line_to(d, st, cx + a[0], cy);
        case 'V':
            return build::line_to(d, st, cx, a[0]);
        case 'v':
            return build::line_to(d, st, cx, cy + a[0]);
        case 'C':
            return build::curve_to(d, st, a[0], a[1], a[2], a[3], a[4], a[5]);
        case 'c':
            return build::curve_to(d, st, cx + a[0], cy + a[1], cx + a[2], cy + a[3], cx + a[4],
                                   cy + a[5]);
        case 'S':
            return build::smooth_curve_to(d, st, a[0], a[1], a[2], a[3]);
        case 's':
            return build::smooth_curve_to(d, st, cx + a[0], cy + a[1], cx + a[2], cy + a[3]);
        case 'Q':
            return build::quadratic_curve_to(d, st, a[0], a[1], a[2], a[3]);
        case 'q':
            return build::quadratic_curve_to(d, st, cx + a[0], cy + a[1], cx + a[2], cy + a[3]);
        case 'T':
            return build::smooth_quadratic_curve_to(d, st, a[0], a[1]);
        case 't':
            return build::smooth_quadratic_curve_to(d, st, cx + a[0], cy + a[1]);
        case 'A':
            return build::arc_to(d, st, a[0], a[1], a[2], a[3] != 0, a[4] != 0, a[5], a[6]);
        case 'a':
            return build::arc_to(d, st, a[0], a[1], a[2], a[3] != 0, a[4] != 0, cx + a[5],
                                 cy + a[6]);
        default: // no other letter takes arguments
            return SVGDOC_STATUS_PARSE_ERROR;
        }
    }
    svgdoc_status_t pair(bool first, double x, double y) {
        return first ? build::move_to(data, st, x, y) : build::line_to(data, st, x, y);
    }
    svgdoc_status_t close() { return build::close_path(data, st); }
};

// Notes whether any operation would be built. Every complete group builds one (a move-to
// after a move-to replaces it, leaving one); a close-path builds none in an empty list.
struct check_sink {
    static constexpr bool convert = false;
    bool any = false;

    svgdoc_status_t group(char, const double *) {
        any = true;
        return SVGDOC_STATUS_SUCCESS;
    }
    svgdoc_status_t pair(bool, double, double) {
        any = true;
        return SVGDOC_STATUS_SUCCESS;
    }
    svgdoc_status_t close() { return SVGDOC_STATUS_SUCCESS; }
};

// Reads the commands, each group of arguments handed to the sink; a move-to's further pairs
// are implicit line-tos.
template <class Sink> svgdoc_status_t parse_data(Sink &sink, const char *text) {
    constexpr unsigned arc_flags = 1u << 3 | 1u << 4;
    double args[7];
    const char *p = text;
    while (*p) {
        if (svgdoc_ascii_isspace(*p)) {
            ++p;
            continue;
        }
        const int row = command_rows.rows[static_cast<unsigned char>(*p)];
        if (row < 0) return SVGDOC_STATUS_PARSE_ERROR;
        ++p;
        char letter = svgdoc_path_commands[row].letter;
        const int count = svgdoc_path_commands[row].argument_count;
        svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
        if (count == 0) {
            s = sink.close();
            if (s != SVGDOC_STATUS_SUCCESS) return s;
            continue;
        }
        const unsigned flags = count == 7 ? arc_flags : 0u;
        for (;;) {
            const group_result r = read_group<Sink::convert>(&p, args, count, flags);
            if (r == GROUP_BAD_FLAG) return SVGDOC_STATUS_PARSE_ERROR;
            if (r == GROUP_INCOMPLETE) break;
            s = sink.group(letter, args);
            if (s != SVGDOC_STATUS_SUCCESS) return s;
            if (letter == 'M') letter = 'L';
            if (letter == 'm') letter = 'l';
        }
    }
    return SVGDOC_STATUS_SUCCESS;
}

// One number of a points list, as svgdoc_scan_numbers reads it.
template <bool convert> bool read_point_number(const char **cursor, double *value) {
    const char *p = svgdoc_scan_skip_separators(cursor, ',');
    const char *after = p;
    if (!*p) return false;
    if (!svgdoc_short_decimal_here<convert>(p, value, &after))
        *value = svgdoc_ascii_strtod(p, &after);
    if (after == p) return false;
    *cursor = after;
    return true;
}

template <class Sink> svgdoc_status_t parse_points(Sink &sink, const char *text, int close) {
    const char *p = text ? text : "";
    bool first = true;
    while (*p) {
        double pair[2] = {0, 0};
        if (!read_point_number<Sink::convert>(&p, &pair[0]) ||
            !read_point_number<Sink::convert>(&p, &pair[1]))
            return SVGDOC_STATUS_PARSE_ERROR;
        svgdoc_status_t s = sink.pair(first, pair[0], pair[1]);
        if (s != SVGDOC_STATUS_SUCCESS) return s;
        first = false;
        // A comma after the last pair is left in place, so it fails the next read.
        svgdoc_scan_skip_spaces(&p);
    }
    return close ? sink.close() : SVGDOC_STATUS_SUCCESS;
}

// Appends, then stores the end node after whatever was built.
svgdoc_status_t build_text(svgdoc_path_data_t *data, svgdoc_path_kind_t kind, const char *text) {
    build_sink sink{data, svgdoc_path_load_state(data)};
    svgdoc_status_t s = kind == SVGDOC_PATH_KIND_PATH
                            ? parse_data(sink, text)
                            : parse_points(sink, text, kind == SVGDOC_PATH_KIND_POLYGON);
    svgdoc_path_store_state(data, sink.st);
    if (data->head) svgdoc_path_mark_end(data);
    return s;
}

} // namespace

svgdoc_status_t svgdoc_path_parse_text(svgdoc_path_data_t *data, svgdoc_path_kind_t kind,
                                       const char *text) {
    if (!text && kind == SVGDOC_PATH_KIND_PATH) return SVGDOC_STATUS_SUCCESS;
    return build_text(data, kind, text);
}

svgdoc_status_t svgdoc_path_scan_data(const char *text, bool *has_operations) {
    check_sink sink;
    svgdoc_status_t s = text ? parse_data(sink, text) : SVGDOC_STATUS_SUCCESS;
    *has_operations = sink.any;
    return s;
}

svgdoc_status_t svgdoc_path_check_points(const char *text, int close, bool *has_operations) {
    check_sink sink;
    svgdoc_status_t s = parse_points(sink, text, close);
    *has_operations = sink.any;
    return s;
}

svgdoc_status_t svgdoc_path_parse_data(svgdoc_path_data_t *data, const char *text) {
    if (!text) return SVGDOC_STATUS_SUCCESS;
    svgdoc_status_t s = build_text(data, SVGDOC_PATH_KIND_PATH, text);
    svgdoc_path_settle(data);
    return s;
}

svgdoc_status_t svgdoc_path_parse_points(svgdoc_path_data_t *data, const char *text, int close) {
    svgdoc_status_t s =
        build_text(data, close ? SVGDOC_PATH_KIND_POLYGON : SVGDOC_PATH_KIND_POLYLINE, text);
    svgdoc_path_settle(data);
    return s;
}
