#include "elements/path_data_internal.h"

#include <cstdint>
#include <cstring>

// The check an element's build makes of its kept "d" text: one table step per character,
// a state machine of the parser's grammar (command letters, groups of arguments, arc flags,
// plain decimals). The parser's verdict depends on a number's value only where the number
// has an exponent, a hexadecimal form or a huge integer part; there the walk hands the text
// to the parser's own reading.

namespace {

enum char_class : unsigned char {
    C_OTHER,
    C_END,
    C_SPACE, // white space: skipped before a command and between numbers
    C_COMMA, // skipped between numbers only
    C_FLAG,  // "0" and "1": digits, and the only arc flags
    C_DIGIT,
    C_SIGN,
    C_DOT,
    C_EXP, // "e", "E", "x", "X" after a number: maybe an exponent or hexadecimal form
    C_CLOSE,
    C_CMD1, // H h V v
    C_CMD2, // M m L l T t
    C_CMD4, // S s Q q
    C_CMD6, // C c
    C_CMD7, // A a
    CLASS_COUNT,
};

struct class_table_t {
    unsigned char of[256];
};

constexpr class_table_t make_classes() {
    class_table_t t{};
    auto set = [&](const char *chars, char_class c) {
        for (; *chars; ++chars)
            t.of[static_cast<unsigned char>(*chars)] = c;
    };
    t.of[0] = C_END;
    set("\t\n\f\r ", C_SPACE);
    set(",", C_COMMA);
    set("01", C_FLAG);
    set("23456789", C_DIGIT);
    set("+-", C_SIGN);
    set(".", C_DOT);
    set("eExX", C_EXP);
    set("Zz", C_CLOSE);
    set("HhVv", C_CMD1);
    set("MmLlTt", C_CMD2);
    set("SsQq", C_CMD4);
    set("Cc", C_CMD6);
    set("Aa", C_CMD7);
    return t;
}

constexpr class_table_t classes = make_classes();

// The commands by argument count, and where each one's argument positions start.
constexpr int group_sizes[] = {1, 2, 4, 6, 7};
constexpr int group_first[] = {0, 1, 3, 7, 13};
constexpr int position_count = 20;
constexpr int arc_group = 4;

// States: per phase (no group complete yet, or one at least) the top level, and for each
// argument position: expecting it, after its sign, after a point with no digit yet, in its
// integer digits, after its point. Then the ends.
enum : int { S_TOP = 0, S_ARG = 0, S_SIGN = 1, S_POINT = 2, S_INT = 3, S_FRAC = 4 };
constexpr int per_position = 5;
constexpr int per_phase = 1 + position_count * per_position;
constexpr int state_count = 2 * per_phase;
constexpr int S_ACCEPT = state_count;    // + phase
constexpr int S_ERROR = state_count + 2; // + phase
constexpr int S_FALLBACK = state_count + 4;
static_assert(S_FALLBACK < 256);

constexpr int state_of(int phase, int position, int part) {
    return phase * per_phase + 1 + position * per_position + part;
}

struct machine_t {
    unsigned char next[state_count][CLASS_COUNT + 1];
};

constexpr int top_step(int phase, int c) {
    switch (c) {
    case C_END:
        return S_ACCEPT + phase;
    case C_SPACE:
    case C_CLOSE: // a close-path builds nothing in an empty list
        return phase * per_phase + S_TOP;
    case C_CMD1:
    case C_CMD2:
    case C_CMD4:
    case C_CMD6:
    case C_CMD7:
        return state_of(phase, group_first[c - C_CMD1], S_ARG);
    default:
        return S_ERROR + phase;
    }
}

constexpr bool is_flag_position(int group, int index) {
    return group == arc_group && (index == 3 || index == 4);
}

// Expecting argument index of the group: separators are skipped; anything that cannot
// start a number leaves the group incomplete, for the top level to read.
constexpr int arg_step(int phase, int group, int index, int c) {
    const int position = group_first[group] + index;
    if (c == C_SPACE || c == C_COMMA) return state_of(phase, position, S_ARG);
    if (is_flag_position(group, index)) {
        if (c == C_FLAG) return state_of(phase, position + 1, S_ARG);
        if (c == C_DIGIT || c == C_SIGN || c == C_DOT) return S_ERROR + phase;
        return top_step(phase, c);
    }
    if (c == C_FLAG || c == C_DIGIT) return state_of(phase, position, S_INT);
    if (c == C_SIGN) return state_of(phase, position, S_SIGN);
    if (c == C_DOT) return state_of(phase, position, S_POINT);
    return top_step(phase, c);
}

// A number ended before c: the next argument reads c, or the group is complete and the
// next group's first argument does.
constexpr int after_number(int phase, int group, int index, int c) {
    if (index + 1 < group_sizes[group]) return arg_step(phase, group, index + 1, c);
    return arg_step(1, group, 0, c);
}

constexpr machine_t make_machine() {
    machine_t m{};
    for (int phase = 0; phase < 2; ++phase) {
        for (int c = 0; c <= CLASS_COUNT; ++c)
            m.next[phase * per_phase + S_TOP][c] = static_cast<unsigned char>(top_step(phase, c));
        for (int group = 0; group < 5; ++group) {
            for (int index = 0; index < group_sizes[group]; ++index) {
                const int position = group_first[group] + index;
                for (int c = 0; c <= CLASS_COUNT; ++c) {
                    const bool digit = c == C_FLAG || c == C_DIGIT;
                    const int in_int = state_of(phase, position, S_INT);
                    const int in_frac = state_of(phase, position, S_FRAC);
                    int sign = S_ERROR + phase, point = S_ERROR + phase, integer, fraction;
                    if (digit) sign = in_int;
                    if (c == C_DOT) sign = state_of(phase, position, S_POINT);
                    if (digit) point = in_frac;
                    if (digit)
                        integer = in_int;
                    else if (c == C_DOT)
                        integer = in_frac;
                    else if (c == C_EXP)
                        integer = S_FALLBACK;
                    else
                        integer = after_number(phase, group, index, c);
                    if (digit)
                        fraction = in_frac;
                    else if (c == C_EXP)
                        fraction = S_FALLBACK;
                    else // a second point starts the next number
                        fraction = after_number(phase, group, index, c);
                    unsigned char *row = m.next[state_of(phase, position, 0)];
                    row[c] = static_cast<unsigned char>(arg_step(phase, group, index, c));
                    m.next[state_of(phase, position, S_SIGN)][c] = static_cast<unsigned char>(sign);
                    m.next[state_of(phase, position, S_POINT)][c] =
                        static_cast<unsigned char>(point);
                    m.next[in_int][c] = static_cast<unsigned char>(integer);
                    m.next[in_frac][c] = static_cast<unsigned char>(fraction);
                }
            }
        }
    }
    return m;
}

// The same table indexed by state times the row length, holding the next such index: one
// addition per step finds the entry.
constexpr int row_length = CLASS_COUNT + 1;

// The end states keep to themselves, so a walk of known length needs no test per step.
constexpr int row_count = S_FALLBACK + 1;

struct steps_t {
    std::uint16_t at[row_count * row_length];
};

constexpr steps_t make_steps() {
    const machine_t m = make_machine();
    steps_t t{};
    for (int state = 0; state < row_count; ++state)
        for (int c = 0; c < row_length; ++c)
            t.at[state * row_length + c] = static_cast<std::uint16_t>(
                (state < state_count ? m.next[state][c] : state) * row_length);
    return t;
}

constexpr steps_t steps = make_steps();

bool is_digit(char c) {
    return static_cast<unsigned>(c - '0') < 10u;
}

// A plain decimal overflows only with more than 308 digits before its point.
constexpr long long_run = 300;

// Whether [begin, end) holds a run of long_run digits. Such a run covers two neighbouring
// multiples of half its length, so only those are looked at first.
bool has_long_digit_run(const char *begin, const char *end) {
    constexpr long step = long_run / 2;
    for (const char *a = begin; end - a > step; a += step) {
        if (!is_digit(*a) || !is_digit(a[step])) continue;
        const char *s = a, *e = a;
        while (s > begin && is_digit(s[-1]))
            --s;
        while (e < end && is_digit(*e))
            ++e;
        if (e - s >= long_run) return true;
    }
    return false;
}

} // namespace

svgdoc_status_t svgdoc_path_check_data(const char *text, bool *has_operations) {
    *has_operations = false;
    if (!text) return SVGDOC_STATUS_SUCCESS;
    // Only the terminator leads to an accepting state and every end state keeps to itself:
    // the characters before the terminator are walked eight at a time, without a test of
    // the state between them.
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    const std::size_t length = std::strlen(text);
    unsigned at = S_TOP;
    for (std::size_t blocks = length / 8; blocks > 0; --blocks, p += 8)
        for (int k = 0; k < 8; ++k)
            at = steps.at[at + classes.of[p[k]]];
    for (std::size_t rest = length % 8; rest > 0; --rest, ++p)
        at = steps.at[at + classes.of[*p]];
    at = steps.at[at + classes.of[0]];
    const unsigned state = at / row_length;
    if (state == S_FALLBACK || (length >= long_run && has_long_digit_run(text, text + length)))
        return svgdoc_path_scan_data(text, has_operations);
    *has_operations = state == S_ACCEPT + 1 || state == S_ERROR + 1;
    return state < S_ERROR ? SVGDOC_STATUS_SUCCESS : SVGDOC_STATUS_PARSE_ERROR;
}
