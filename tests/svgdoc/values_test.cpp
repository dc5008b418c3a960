/*
 * Pins down how text becomes values: lengths, numbers, lists, angles, character classes and
 * attributes. The table-driven tests feed one text at a time to a function and compare its status,
 * its value and, for the scanners, how many characters it consumed. Outputs are often preset to a
 * telltale value, which shows whether a failed parse left them alone. Number scanning is expected
 * to ignore the process locale; one test switches the locale and has to restore it, because
 * another compares results with std::strtod, which follows it.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Once a number has been read, an unknown unit is not an error: the value counts as pixels. "12PX"
// falls under this because units are case-sensitive, "12 cm" because no space may come before the
// unit, and "12cmx" because the whole rest must match. A missing, infinite or overflowing number
// is a parse error.
TEST(Length, WholeTextParse) {
    const struct {
        const char *text;
        svgdoc_status_t status;
        double value;
        svgdoc_length_unit_t unit;
    } cases[] = {
        {"12", SVGDOC_STATUS_SUCCESS, 12, SVGDOC_LENGTH_UNIT_PX},
        {"12px", SVGDOC_STATUS_SUCCESS, 12, SVGDOC_LENGTH_UNIT_PX},
        {"12foo", SVGDOC_STATUS_SUCCESS, 12, SVGDOC_LENGTH_UNIT_PX},
        {"12 cm", SVGDOC_STATUS_SUCCESS, 12, SVGDOC_LENGTH_UNIT_PX},
        {"12PX", SVGDOC_STATUS_SUCCESS, 12, SVGDOC_LENGTH_UNIT_PX},
        {"12cmx", SVGDOC_STATUS_SUCCESS, 12, SVGDOC_LENGTH_UNIT_PX},
        {"50%", SVGDOC_STATUS_SUCCESS, 50, SVGDOC_LENGTH_UNIT_PERCENT},
        {"-1.5e1pt", SVGDOC_STATUS_SUCCESS, -15, SVGDOC_LENGTH_UNIT_PT},
        {"3in", SVGDOC_STATUS_SUCCESS, 3, SVGDOC_LENGTH_UNIT_IN},
        {"3cm", SVGDOC_STATUS_SUCCESS, 3, SVGDOC_LENGTH_UNIT_CM},
        {"3mm", SVGDOC_STATUS_SUCCESS, 3, SVGDOC_LENGTH_UNIT_MM},
        {"3pc", SVGDOC_STATUS_SUCCESS, 3, SVGDOC_LENGTH_UNIT_PC},
        {"3em", SVGDOC_STATUS_SUCCESS, 3, SVGDOC_LENGTH_UNIT_EM},
        {".5ex", SVGDOC_STATUS_SUCCESS, 0.5, SVGDOC_LENGTH_UNIT_EX},
        {"cm", SVGDOC_STATUS_PARSE_ERROR, 7, SVGDOC_LENGTH_UNIT_MM},
        {"", SVGDOC_STATUS_PARSE_ERROR, 7, SVGDOC_LENGTH_UNIT_MM},
        {"1e999", SVGDOC_STATUS_PARSE_ERROR, 7, SVGDOC_LENGTH_UNIT_MM},
        {"inf", SVGDOC_STATUS_PARSE_ERROR, 7, SVGDOC_LENGTH_UNIT_MM},
        {"nan%", SVGDOC_STATUS_PARSE_ERROR, 7, SVGDOC_LENGTH_UNIT_MM},
    };
    for (const auto &c : cases) {
        svgdoc_length_t l;
        // The rows that fail expect 7 mm back, so a failed parse must leave the length untouched.
        // The orientation has to survive in both outcomes.
        svgdoc_length_init(&l, 7, SVGDOC_LENGTH_UNIT_MM, SVGDOC_ORIENTATION_VERTICAL);
        EXPECT_EQ(svgdoc_length_parse(&l, c.text), c.status) << c.text;
        EXPECT_EQ(l.value, c.value) << c.text;
        EXPECT_EQ(l.unit, c.unit) << c.text;
        EXPECT_EQ(l.orientation, SVGDOC_ORIENTATION_VERTICAL) << c.text;
    }
}

// Here the unit only has to begin the rest of the text. "2emx" is 2 em and stops after three
// characters, whereas the whole-text parser would read such a text as pixels. In "5e" the letter
// is neither an exponent nor a unit, so the scan stops after the digit.
TEST(Length, PrefixParse) {
    const struct {
        const char *text;
        svgdoc_status_t status;
        double value;
        svgdoc_length_unit_t unit;
        size_t end;
    } cases[] = {
        {"3pxsolid", SVGDOC_STATUS_SUCCESS, 3, SVGDOC_LENGTH_UNIT_PX, 3},
        {"3 px", SVGDOC_STATUS_SUCCESS, 3, SVGDOC_LENGTH_UNIT_PX, 1},
        {"4%,", SVGDOC_STATUS_SUCCESS, 4, SVGDOC_LENGTH_UNIT_PERCENT, 2},
        {"2emx", SVGDOC_STATUS_SUCCESS, 2, SVGDOC_LENGTH_UNIT_EM, 3},
        {"5e", SVGDOC_STATUS_SUCCESS, 5, SVGDOC_LENGTH_UNIT_PX, 1},
        {"auto", SVGDOC_STATUS_PARSE_ERROR, 0, SVGDOC_LENGTH_UNIT_PX, 0},
    };
    for (const auto &c : cases) {
        svgdoc_length_t l;
        svgdoc_length_init(&l, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_OTHER);
        // Starts at the text, so a failing row expects an end offset of 0.
        const char *end = c.text;
        EXPECT_EQ(svgdoc_length_parse_prefix(&l, c.text, &end), c.status) << c.text;
        EXPECT_EQ(l.value, c.value) << c.text;
        EXPECT_EQ(l.unit, c.unit) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.end) << c.text;
    }
}

TEST(Length, InitHelpersAndClearKeepOrientation) {
    svgdoc_length_t l;
    svgdoc_length_init_px(&l, 4);
    EXPECT_EQ(l.orientation, SVGDOC_ORIENTATION_OTHER);
    EXPECT_EQ(l.unit, SVGDOC_LENGTH_UNIT_PX);
    svgdoc_length_init(&l, 10, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_HORIZONTAL);
    // Clearing resets the unit along with the value: 10% becomes 0 px, not 0%.
    svgdoc_length_clear(&l);
    EXPECT_EQ(l.value, 0);
    EXPECT_EQ(l.unit, SVGDOC_LENGTH_UNIT_PX);
    EXPECT_EQ(l.orientation, SVGDOC_ORIENTATION_HORIZONTAL);
}

// Both engines resolve through this one table: every unit against its own base.
TEST(Length, ResolveEveryUnitAgainstItsBase) {
    // In order: dots per inch, scale, font size, viewport width and height. One inch gives 90 * 2
    // = 180, and 1.5 ex is 1.5 times half the font size, 7.5. A percentage with no direction uses
    // the diagonal over the square root of 2; for 300 by 400 the diagonal is 500.
    const svgdoc_length_bases_t bases{90.0, 2.0, 10.0, 300.0, 400.0};
    struct Case {
        double value;
        svgdoc_length_unit_t unit;
        svgdoc_length_orientation_t orientation;
        double expected;
    } cases[] = {
        {3, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_OTHER, 6},
        {1, SVGDOC_LENGTH_UNIT_IN, SVGDOC_ORIENTATION_OTHER, 180},
        {2.54, SVGDOC_LENGTH_UNIT_CM, SVGDOC_ORIENTATION_OTHER, 180},
        {25.4, SVGDOC_LENGTH_UNIT_MM, SVGDOC_ORIENTATION_OTHER, 180},
        {72, SVGDOC_LENGTH_UNIT_PT, SVGDOC_ORIENTATION_OTHER, 180},
        {6, SVGDOC_LENGTH_UNIT_PC, SVGDOC_ORIENTATION_OTHER, 180},
        // Font-relative units take the font size as it is, unscaled.
        {1.5, SVGDOC_LENGTH_UNIT_EM, SVGDOC_ORIENTATION_OTHER, 15},
        {1.5, SVGDOC_LENGTH_UNIT_EX, SVGDOC_ORIENTATION_OTHER, 7.5},
        {50, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_HORIZONTAL, 150},
        {50, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_VERTICAL, 200},
        {50, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_OTHER, 0.5 * 500 / std::sqrt(2.0)},
    };
    for (const Case &c : cases) {
        const svgdoc_length_t l{c.value, c.unit, c.orientation};
        // A small tolerance is needed because conversions such as 2.54 cm to inches are not exact
        // in binary.
        EXPECT_NEAR(svgdoc_length_resolve(&l, &bases), c.expected, 1e-9)
            << c.value << " unit " << c.unit << " orientation " << c.orientation;
    }
}

// A text without a usable number gives 0 and consumes nothing. Overflow ("1e400") is treated the
// same way, but underflow ("1e-400") gives 0 and consumes all six characters. An exponent letter
// without digits is left unread, so "1em" stops after the 1, and "0x" without hex digits reads
// just the 0.
TEST(Number, AsciiStrtod) {
    const struct {
        const char *text;
        double value;
        size_t end; // characters consumed; 0 means no number
    } cases[] = {
        {"1.5", 1.5, 3},  {"  -2e3x", -2000, 6}, {"+.25", 0.25, 4}, {"7.", 7, 2},
        {"1e", 1, 1},     {"1e+", 1, 1},         {"0x10", 16, 4},   {"0x", 0, 1},
        {"1,5", 1, 1},    {".", 0, 0},           {"-", 0, 0},       {"abc", 0, 0},
        {"inf", 0, 0},    {"-infinity", 0, 0},   {"nan", 0, 0},     {"1e400", 0, 0},
        {"-1e400", 0, 0}, {"1e-400", 0, 6},      {"", 0, 0},        {"\v1", 0, 0},
        {"1em", 1, 1},    {"2.5E-x", 2.5, 3},    {"3e-7", 3e-7, 4}, {"-0.125e+2", -12.5, 9},
    };
    for (const auto &c : cases) {
        const char *end = nullptr;
        double v = svgdoc_ascii_strtod(c.text, &end);
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.end) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    EXPECT_EQ(svgdoc_ascii_strtod(nullptr, nullptr), 0.0);
}

// Short decimals take a quicker conversion than long ones; both must give exactly the value
// and end that strtod gives in the "C" locale, across digit counts and point positions.
TEST(Scan, ShortAndLongDecimalsMatchStrtod) {
    // The fixed seed produces the same 20000 texts on each run, so a failure can be repeated.
    // Unsigned arithmetic wraps, which the generator depends on.
    unsigned seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        // Drops the low bits, which repeat after short periods in this kind of generator and would
        // show in the remainders taken below.
        return seed >> 8;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string text = i % 3 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(next() % 18);
        // Ranges from -1 to digits. For three digits, -1 means no point, 0 puts it before the
        // first digit, 1 and 2 between digits, and 3 after the last.
        const int point = static_cast<int>(next() % static_cast<unsigned>(digits + 2)) - 1;
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + next() % 10);
        }
        if (point == digits) text += '.';
        // Neither suffix can continue the number, so the end pointer must land exactly where the
        // suffix starts.
        text += i % 5 == 0 ? "px" : " 1";
        const char *end = nullptr;
        char *expected_end = nullptr;
        const double v = svgdoc_ascii_strtod(text.c_str(), &end);
        // Follows LC_NUMERIC, so the comparison holds only while the decimal point is a point.
        const double expected = std::strtod(text.c_str(), &expected_end);
        // Comparing bytes allows no rounding difference and also tells -0.0 from 0.0, which
        // EXPECT_EQ on doubles would not.
        EXPECT_EQ(std::memcmp(&v, &expected, sizeof v), 0) << text;
        EXPECT_EQ(end, expected_end) << text;
    }
}

// Switches LC_NUMERIC to a locale whose decimal point is a comma, compiling one into a
// private directory when none is installed; false when that cannot be done.
bool use_comma_locale() {
    const char *names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    auto try_names = [&] {
        // Setting a locale is not proof that it uses a comma, so the decimal point is checked too.
        // A name that sets but fails this check leaves LC_NUMERIC changed, which is why the caller
        // restores it even when the result is false.
        for (const char *n : names)
            if (std::setlocale(LC_NUMERIC, n) &&
                std::strcmp(std::localeconv()->decimal_point, ",") == 0)
                return true;
        return false;
    };
    if (try_names()) return true;
    // A writable array, because mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/svgdoc-locale-XXXXXX";
    if (!mkdtemp(dir)) return false;
    std::string cmd =
        std::string("localedef -i de_DE -f UTF-8 ") + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return false;
    // Tells the C library where to look for locales, so it must be set before the names are tried
    // again. The caller unsets it.
    setenv("LOCPATH", dir, 1);
    bool ok = try_names();
    // Runs after the second attempt, since the directory must exist while the locale is being
    // loaded. A failed cleanup does not change the answer.
    std::string cleanup = std::string("rm -rf ") + dir;
    if (std::system(cleanup.c_str()) != 0) return ok;
    return ok;
}

TEST(Number, PointIsDecimalWhateverTheLocale) {
    // Copied into a string because a later setlocale call may overwrite the returned buffer.
    std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!use_comma_locale()) {
        std::setlocale(LC_NUMERIC, saved.c_str());
        GTEST_SKIP() << "no locale with a comma as decimal point can be set";
    }
    // A scanner that followed the locale would read "3,5" as 3.5 and stop "12.75rest" at the
    // point. The hexadecimal row covers the same for 0x1.8p1, which is 1.5 * 2 = 3.
    const struct {
        const char *text;
        double value;
        size_t end;
    } cases[] = {{"12.75rest", 12.75, 5}, {"3,5", 3, 1}, {"-0.5e1,", -5, 6},
                 {"0x1.8p1", 3, 7},       {"7", 7, 1},   {".", 0, 0}};
    for (const auto &c : cases) {
        const char *end = nullptr;
        double v = svgdoc_ascii_strtod(c.text, &end);
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.end) << c.text;
    }
    double n[2] = {};
    // The comma must stay a separator here, giving two numbers, 1 and 5.
    EXPECT_EQ(svgdoc_scan_numbers("1,5", n, 2, nullptr), 0);
    // The checks since the switch use EXPECT, not ASSERT, so a failure among them cannot return
    // early and skip this restore.
    std::setlocale(LC_NUMERIC, saved.c_str());
    unsetenv("LOCPATH");
    EXPECT_EQ(n[0], 1);
    EXPECT_EQ(n[1], 5);
}

// Runs of commas and spaces count as one gap, and scanning stops after the last number asked for:
// ",,1,,2 ," ends at 6, before the trailing separators. When numbers run out, the gap already
// crossed stays consumed, so "1 x 2" ends at 2, on the x. Asking for none succeeds and reads
// nothing.
TEST(Scan, NumbersWithSeparators) {
    const struct {
        const char *text;
        int count;
        svgdoc_status_t status;
        size_t end;
    } cases[] = {
        {"0,0 100 , 50", 4, SVGDOC_STATUS_SUCCESS, 12},
        {"1 2", 4, SVGDOC_STATUS_END_OF_NUMBERS, 3},
        {",,1,,2 ,", 2, SVGDOC_STATUS_SUCCESS, 6},
        {"1 x 2", 2, SVGDOC_STATUS_END_OF_NUMBERS, 2},
        {"5", 0, SVGDOC_STATUS_SUCCESS, 0},
    };
    for (const auto &c : cases) {
        // Four slots match the largest count in the table; a row asking for more needs a larger
        // array.
        double n[4] = {};
        const char *end = nullptr;
        EXPECT_EQ(svgdoc_scan_numbers(c.text, n, c.count, &end), c.status) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.end) << c.text;
    }
    double n[4];
    ASSERT_EQ(svgdoc_scan_numbers("0,0 100 , 50", n, 4, nullptr), 0);
    EXPECT_EQ(n[2], 100);
    EXPECT_EQ(n[3], 50);
}

TEST(Scan, NumberList) {
    const struct {
        const char *text;
        std::vector<double> values;
        size_t end;
    } cases[] = {
        {"5,3,,2", {5, 3, 2}, 6},
        {"", {}, 0},
        {"1 2 x", {1, 2}, 4},
        {"1 2 3 4 5 6 7 8 9 10 11", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 23},
    };
    for (const auto &c : cases) {
        double *values = nullptr;
        // Starts at -1 so that the empty text proves the count was written as 0.
        int count = -1;
        const char *end = nullptr;
        EXPECT_EQ(svgdoc_scan_number_list(c.text, &values, &count, &end), 0) << c.text;
        ASSERT_NE(values, nullptr) << c.text; // even an empty list has its slots
        EXPECT_EQ(std::vector<double>(values, values + count), c.values) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.end) << c.text;
        // The caller owns the array and releases it with free, for an empty list as well.
        std::free(values);
    }
}

// Angles are stricter than lengths: a number followed by an unknown or misspelt unit is an invalid
// value, not a fallback to degrees. 100 grad is 90 degrees because a full turn has 400 grad. On
// failure the preset -1 must remain.
TEST(Scan, Angles) {
    const struct {
        const char *text;
        svgdoc_status_t status;
        double degrees;
    } cases[] = {
        {"90", SVGDOC_STATUS_SUCCESS, 90},
        {"90deg", SVGDOC_STATUS_SUCCESS, 90},
        {"100grad", SVGDOC_STATUS_SUCCESS, 90},
        {"3.141592653589793rad", SVGDOC_STATUS_SUCCESS, 180},
        {"90 deg", SVGDOC_STATUS_INVALID_VALUE, -1},
        {"90DEG", SVGDOC_STATUS_INVALID_VALUE, -1},
        {"deg", SVGDOC_STATUS_PARSE_ERROR, -1},
    };
    for (const auto &c : cases) {
        double d = -1;
        EXPECT_EQ(svgdoc_scan_angle(c.text, &d), c.status) << c.text;
        EXPECT_DOUBLE_EQ(d, c.degrees) << c.text;
    }
}

TEST(Scan, CursorHelpers) {
    const char *text = " \t\n\f\r\vx";
    const char *p = text;
    svgdoc_scan_skip_spaces(&p);
    EXPECT_EQ(*p, '\v'); // vertical tab is not white space
    const char *q = ";;;a";
    svgdoc_scan_skip_char(&q, ';');
    EXPECT_EQ(*q, 'a');
    // Skips any mix of white space and the given character and returns the new position, where the
    // two helpers above move the caller's cursor.
    const char *r = " ; ;\t;b";
    EXPECT_EQ(*svgdoc_scan_skip_separators(&r, ';'), 'b');
}

TEST(Ascii, ClassesAreAsciiOnly) {
    for (int c = 0; c < 256; ++c) {
        unsigned short m = svgdoc_ascii_classes[c];
        if (c >= 128) {
            EXPECT_EQ(m, 0) << c;
        }
        EXPECT_EQ((m & SVGDOC_ASCII_SPACE) != 0, c == 9 || c == 10 || c == 12 || c == 13 || c == 32)
            << c;
        // The range is tested first, so isalnum is asked about printable ASCII alone and the
        // locale has no say over higher bytes.
        EXPECT_EQ((m & SVGDOC_ASCII_PUNCT) != 0, c > 32 && c < 127 && !std::isalnum(c)) << c;
        EXPECT_EQ((m & SVGDOC_ASCII_CNTRL) != 0, c < 32 || c == 127) << c;
    }
}

TEST(Ascii, CaseAndDigitFunctions) {
    EXPECT_EQ(svgdoc_ascii_tolower('Q'), 'q');
    // Bytes above 127 are returned unchanged, although 0xC4 is a capital letter in Latin-1.
    EXPECT_EQ(svgdoc_ascii_tolower(0xC4), 0xC4);
    EXPECT_EQ(svgdoc_ascii_toupper('q'), 'Q');
    EXPECT_EQ(svgdoc_ascii_digit_value('7'), 7);
    EXPECT_EQ(svgdoc_ascii_digit_value('a'), -1);
    EXPECT_EQ(svgdoc_ascii_xdigit_value('F'), 15);
    EXPECT_EQ(svgdoc_ascii_xdigit_value('b'), 11);
    EXPECT_EQ(svgdoc_ascii_xdigit_value('g'), -1);
    // A null argument compares as equal, so a 0 result does not prove that both texts exist.
    const struct {
        const char *a;
        const char *b;
        int sign;
    } cases[] = {
        {"Red", "red", 0}, {"abc", "abd", -1}, {"abc", "ab", 1}, {nullptr, "x", 0}, {"b", "A", 1}};
    for (const auto &c : cases) {
        // Reduced to -1, 0 or 1, because just the sign of the result is checked.
        int r = svgdoc_ascii_strcasecmp(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << (c.a ? c.a : "null") << " " << c.b;
    }
    // The first five letters match apart from case; a limit of six brings in X against y, and x
    // sorts before y.
    EXPECT_EQ(svgdoc_ascii_strncasecmp("HelloX", "helloY", 5), 0);
    EXPECT_LT(svgdoc_ascii_strncasecmp("HelloX", "helloY", 6), 0);
}

// Attribute lists built by hand, as the parser builds them.
struct attr_list {
    svgdoc_xml_attr_list_t *list = nullptr;
    explicit attr_list(std::initializer_list<std::pair<const char *, const char *>> attrs) {
        svgdoc_xml_attr_list_new(&list, static_cast<int>(attrs.size()));
        int i = 0;
        for (const auto &[written, value] : attrs) {
            const char *name = written;
            int ns = SVGDOC_NS_SVG;
            // The prefix selects the namespace and is then dropped, so "xlink:href" is stored as
            // "href" in the XLink namespace. Names without it go to the SVG namespace.
            if (std::strncmp(name, "xlink:", 6) == 0) {
                ns = SVGDOC_NS_XLINK;
                name += 6;
            }
            svgdoc_xml_attr_init(&list->items[i++], ns, name, value);
        }
    }
    ~attr_list() { svgdoc_xml_attr_list_free(list); }
};

TEST(Attributes, GettersTrimAndDefault) {
    attr_list a({{"width", "  12  "}, {"x", "\tfoo"}, {"xlink:href", " #a "}, {"r", "4.5"}});
    const char *text = nullptr;
    EXPECT_EQ(svgdoc_attr_get_string(a.list, "width", &text, "d"), 0);
    EXPECT_STREQ(text, "12");
    EXPECT_STREQ(a.list->items[0].value, "  12"); // the stored value keeps the cut
    EXPECT_EQ(svgdoc_attr_get_string(a.list, "missing", &text, "d"),
              SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND);
    EXPECT_STREQ(text, "d");
    // The plain getter does not find the XLink href; that one has to be asked for by namespace, as
    // in the next call.
    EXPECT_EQ(svgdoc_attr_get_string(a.list, "href", &text, nullptr),
              SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND);
    EXPECT_EQ(svgdoc_attr_get_ns_string(a.list, SVGDOC_NS_XLINK, "href", &text, nullptr), 0);
    EXPECT_STREQ(text, "#a");
    // A null list behaves like a list without the attribute.
    EXPECT_EQ(svgdoc_attr_get_string(nullptr, "width", &text, nullptr),
              SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND);

    svgdoc_length_t l;
    svgdoc_length_init(&l, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_HORIZONTAL);
    // The status tells the cases apart: a missing attribute and an unparsable one both store the
    // default, here 100% and 3mm, but return different codes.
    EXPECT_EQ(svgdoc_attr_get_length(a.list, "width", &l, "100%"), 0);
    EXPECT_EQ(l.value, 12);
    EXPECT_EQ(svgdoc_attr_get_length(a.list, "height", &l, "100%"),
              SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND);
    EXPECT_EQ(l.unit, SVGDOC_LENGTH_UNIT_PERCENT);
    EXPECT_EQ(svgdoc_attr_get_length(a.list, "x", &l, "3mm"), SVGDOC_STATUS_PARSE_ERROR);
    EXPECT_EQ(l.value, 3);
    EXPECT_EQ(l.unit, SVGDOC_LENGTH_UNIT_MM);
    // The width itself is valid, yet the call fails, so the default must parse even when it is not
    // needed.
    EXPECT_EQ(svgdoc_attr_get_length(a.list, "width", &l, "bad"), SVGDOC_STATUS_INTERNAL_ERROR);
    EXPECT_EQ(l.orientation, SVGDOC_ORIENTATION_HORIZONTAL);

    double n = 0;
    EXPECT_EQ(svgdoc_attr_get_number(a.list, "r", &n, 1), 0);
    EXPECT_EQ(n, 4.5);
    // Same pattern as for lengths: the default is stored both when the text is malformed and when
    // the attribute is absent.
    EXPECT_EQ(svgdoc_attr_get_number(a.list, "x", &n, 1), SVGDOC_STATUS_PARSE_ERROR);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(svgdoc_attr_get_number(a.list, "q", &n, 2), SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND);
    EXPECT_EQ(n, 2);
}

TEST(Attributes, StripSpaces) {
    const struct {
        const char *in;
        const char *out;
    } cases[] = {{"  a b \t", "a b"}, {" \n ", ""}, {"", ""}, {"x", "x"}, {"\va\v", "\va\v"}};
    for (const auto &c : cases) {
        // The function takes writable characters, so each literal is copied first. The vertical
        // tab row stays whole because that character is not white space here, in line with the
        // scanner.
        std::string buf = c.in;
        EXPECT_STREQ(svgdoc_strip_spaces(buf.data()), c.out) << '"' << c.in << '"';
    }
}

} // namespace
