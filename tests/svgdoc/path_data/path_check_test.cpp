// An element's build only checks its "d" or "points" text and parses it again at each draw:
// the check must give the parse's verdict (its status, and whether any operation is built)
// for every text, however malformed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/path_data_internal.h"
#include "svgdoc/path_data.h"

namespace {

struct Verdict {
    int status;
    bool any;
    bool operator==(const Verdict &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Verdict &v) {
    return os << "status " << v.status << (v.any ? ", operations" : ", empty");
}

Verdict parsed_data(const std::string &text) {
    svgdoc_path_data_t data;
    svgdoc_path_init(&data);
    const int status = svgdoc_path_parse_data(&data, text.c_str());
    const Verdict v{status, data.head != nullptr};
    svgdoc_path_deinit(&data);
    return v;
}

Verdict checked_data(const std::string &text) {
    bool any = true;
    const int status = svgdoc_path_check_data(text.c_str(), &any);
    return {status, any};
}

Verdict scanned_data(const std::string &text) {
    bool any = true;
    const int status = svgdoc_path_scan_data(text.c_str(), &any);
    return {status, any};
}

Verdict parsed_points(const std::string &text, int close) {
    svgdoc_path_data_t data;
    svgdoc_path_init(&data);
    const int status = svgdoc_path_parse_points(&data, text.c_str(), close);
    const Verdict v{status, data.head != nullptr};
    svgdoc_path_deinit(&data);
    return v;
}

Verdict checked_points(const std::string &text, int close) {
    bool any = true;
    const int status = svgdoc_path_check_points(text.c_str(), close, &any);
    return {status, any};
}

// Pieces that stress the grammar: every command letter and some that are none, numbers in
// every form the readers tell apart (short, long, exponents that overflow or underflow,
// hexadecimal, lone signs and points, NaN-like words), arc flags good and bad, separators
// and characters that are none.
const std::vector<std::string> &pieces() {
    static const std::vector<std::string> p = {
        "M",
        "m",
        "L",
        "l",
        "H",
        "h",
        "V",
        "v",
        "C",
        "c",
        "S",
        "s",
        "Q",
        "q",
        "T",
        "t",
        "A",
        "a",
        "Z",
        "z",
        "B",
        "e",
        "E",
        "x",
        "X",
        "0",
        "1",
        "01",
        "10",
        "2",
        "7",
        "42",
        "-3",
        "+4",
        ".5",
        "-.5",
        "5.",
        "1.2.3",
        "0.0",
        "-0",
        "00012",
        "123456789012345",
        "1234567890123456",
        "12345678901234567890",
        "0.1234567890123456789",
        "1e5",
        "1E-3",
        "2e+10",
        "1e999",
        "-1e999",
        "1e-999",
        "1e",
        "1e+",
        "1e-",
        "4E",
        "1.5e3.5",
        "0x10",
        "0X1p3",
        "0x",
        "0x.8p1",
        "1x",
        "-",
        "+",
        ".",
        "-.",
        "+-1",
        "--1",
        "nan",
        "NaN",
        "inf",
        "-inf",
        " ",
        " ",
        " ",
        ",",
        ", ",
        "\t",
        "\n",
        "\r\f",
        "\v",
        "#",
        "\xc3\xa9",
        ";",
        "",
    };
    return p;
}

std::string random_text(unsigned &seed) {
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    const auto &p = pieces();
    std::string text;
    // Mostly well-formed starts, so that faults also come after built operations.
    if (next() % 3) text = next() % 2 ? "M1 2" : "m-1,.5";
    const int count = 1 + static_cast<int>(next() % 14);
    for (int i = 0; i < count; ++i) {
        text += p[next() % p.size()];
        if (next() % 2) text += " ";
    }
    return text;
}

} // namespace

TEST(PathCheck, AgreesWithTheParseOnRandomAndHostileTexts) {
    unsigned seed = 77;
    for (int i = 0; i < 40000; ++i) {
        const std::string text = random_text(seed);
        const Verdict expected = parsed_data(text);
        ASSERT_EQ(checked_data(text), expected) << '"' << text << '"';
        ASSERT_EQ(scanned_data(text), expected) << '"' << text << '"';
    }
}

TEST(PathCheck, CasesWhereTheVerdictHangsOnOneCharacterOrValue) {
    const std::string digits400(400, '9');
    const std::string zeros400 = std::string(400, '0') + "1";
    const struct {
        std::string text;
        Verdict verdict;
    } cases[] = {
        {"", {0, false}},
        {"Z z", {0, false}},
        {"M1 2", {0, true}},
        {"M1", {0, false}},
        {"M1 2 3", {0, true}},
        {" \t\n\r\fM1,2", {0, true}},
        {",M1 2", {17, false}},
        {"\vM1 2", {17, false}},
        {"M1 2\v", {17, true}},
        {"1 2", {17, false}},
        {"M1 2 Z 3", {17, true}},
        {"M-", {17, false}},
        {"M1 .", {17, false}},
        {"M1 -.", {17, false}},
        {"M1 2.", {0, true}},
        {"M.1.2", {0, true}},
        {"M1e5 2", {0, true}},
        {"M1e 2", {17, false}},
        {"M1 2e", {17, true}},
        {"M1 2e+", {17, true}},
        {"M1 1e999", {17, false}},
        {"M1 2 L1e999 3", {17, true}},
        {"M1 1e-999", {0, true}},
        {"M0x10 1", {0, true}},
        {"M0x 1", {17, false}},
        {"M1 nan", {17, false}},
        {"M1 -inf", {17, false}},
        // A flag is one character "0" or "1", with or without a separator after it.
        {"M0 0A1 1 0 015 5", {0, true}},
        {"M0 0A1 1 0 1 2 5 5", {17, true}},
        {"M0 0A1 1 0 .1 1 5 5", {17, true}},
        {"M0 0A1 1 0 1", {0, true}},
        {"A1 1 0 1 0 5 5", {0, true}},
        {"A1 1 0 1 0 5 5 6", {0, true}},
        // Plain decimals too long for one division, and one too large to be a number.
        {"M1 " + digits400, {17, false}},
        {"M1 2 L" + digits400 + " 3", {17, true}},
        {"M1 " + zeros400, {0, true}},
        {"M1 0." + digits400, {0, true}},
        {"M1 2 " + std::string(600, ' ') + digits400.substr(0, 299) + " 1", {0, true}},
        // A fault early on settles the verdict, whatever follows it.
        {"1 " + digits400, {17, false}},
        {"M1 2 #" + digits400 + " 1e999", {17, true}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(parsed_data(c.text), c.verdict) << '"' << c.text << '"';
        EXPECT_EQ(checked_data(c.text), c.verdict) << '"' << c.text << '"';
    }
    bool any = true;
    EXPECT_EQ(svgdoc_path_check_data(nullptr, &any), 0);
    EXPECT_FALSE(any);
}

TEST(PathCheck, PointsAgreeWithTheParse) {
    const std::vector<std::string> p = {"0", "1.5", "-2", "1e3", "1e999", "0x8", "-", ".",  "a",
                                        " ", ",",   ", ", "\t",  "\v",    "1,2", "",  "+.5"};
    unsigned seed = 5;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int count = static_cast<int>(next() % 9);
        for (int k = 0; k < count; ++k) {
            text += p[next() % p.size()];
            if (next() % 2) text += " ";
        }
        const int close = static_cast<int>(next() % 2);
        ASSERT_EQ(checked_points(text, close), parsed_points(text, close))
            << '"' << text << "\" close " << close;
    }
}
