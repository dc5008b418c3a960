// Sources the compiler refuses: the first error's line, column and message,
// and hostile input that must fail (or compile) cleanly.
#include "listing.h"

#include "actionscript/compiler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds source strings to the compiler and compares the outcome with exact text. error_of reduces
// a compile to one string, either "compiled" or "line:column: message", so the tables of bad
// sources can be checked with a plain comparison. The later tests build very large, deeply nested
// or badly encoded sources with repeat and check that a limit is reported, or that the bytecode
// listing is the expected one. Lines and columns both start at 1.
struct Rejected {
    const char *source;
    const char *error; // "line:column: message"
};

// Shared by the class, interface, import, package and # directive cases, so a change to the
// compiler's wording is made here once.
const char *const kClass =
    "class definitions and includes are not supported; use functions and prototypes";
const char *const kHandler =
    "these handlers belong to instances; assign onPress, onEnterFrame and the like instead";

// The error is read only after ok() has returned false. Each refused source also checks that no
// bytecode came back with the error; that check is non-fatal, so the message is still returned and
// compared.
std::string error_of(const std::string &source) {
    actionscript::Result r = actionscript::compile(source);
    if (r.ok()) return "compiled";
    EXPECT_TRUE(r.bytes.empty());
    return std::to_string(r.error->line) + ":" + std::to_string(r.error->column) + ": " +
           r.error->message;
}

TEST(Rejected, UnsupportedSyntaxHasItsOwnMessage) {
    // Position and message are separate fields here, unlike in Rejected, so that several rows can
    // share one message constant.
    struct Unsupported {
        const char *source;
        const char *where;
        const char *message;
    };
    // The position is that of the offending word, not of its statement: in "while (true) break
    // here;" the label starts at column 20, while a label that opens a statement is reported at
    // 1:1.
    const Unsupported cases[] = {
        {"class A {}", "1:1", kClass},
        {"x = 1;\n  interface I {}", "2:3", kClass},
        {"import flash.geom.Point;", "1:1", kClass},
        {"package a {}", "1:1", kClass},
        {"dynamic class A extends B implements C {}", "1:1", kClass},
        {"#include \"other.as\"", "1:1", kClass},
        {"#initclip", "1:1", kClass},
        {"on (press) { play(); }", "1:1", kHandler},
        {"onClipEvent (enterFrame) { x++; }", "1:1", kHandler},
        {"with (o) { x = 1; }", "1:1", "'with' is not supported"},
        {"here: while (true) break here;", "1:1", "labels are not supported"},
        {"while (true) break here;", "1:20", "labels are not supported"},
        {"try { f(); } catch (e) {}", "1:1", "try, catch, finally and throw are not supported"},
        {"throw \"x\";", "1:1", "try, catch, finally and throw are not supported"},
        {"o = { get x() { return 1; } };", "1:7", "getters and setters are not supported"},
        {"function set x(v) {}", "1:10", "getters and setters are not supported"},
        {"const k = 1;", "1:1", "'const' is not supported; use var"},
        {"let k = 1;", "1:1", "'let' is not supported; use var"},
    };
    for (const Unsupported &c : cases)
        EXPECT_EQ(error_of(c.source), std::string(c.where) + ": " + c.message) << c.source;
}

TEST(Rejected, ErrorsPointAtTheFault) {
    // In the first row the inner parenthesis closes at column 11, so the outer call still lacks
    // its own at the ';' in column 12. Unterminated strings and comments are reported where they
    // open, but a missing '}' just past the end: "if (x) {" has 8 characters, hence 1:9. A
    // function body starts afresh for break, so a loop around the function does not make it legal.
    const Rejected cases[] = {
        {"trace(1);\ntrace((\"a\");", "2:12: expected ')' after the arguments"},
        {"x = /ab+c/;", "1:5: regular-expression literals are not supported"},
        {"if (\"a\" in o) f();", "1:9: the 'in' operator is not supported"},
        {"x = 017;", "1:5: octal literals are not supported"},
        {"while (1) {}\nbreak;", "2:1: 'break' outside a loop or switch"},
        {"switch (x) { case 1: continue; }", "1:22: 'continue' outside a loop"},
        {"function f() { return; }\nreturn 1;", "2:1: 'return' outside a function"},
        {"x = function () { while (1) { function g() { break; } } };",
         "1:46: 'break' outside a loop or switch"},
        {"f() = 1;", "1:1: cannot assign to this expression"},
        {"x++ = 2;", "1:1: cannot assign to this expression"},
        {"++f();", "1:3: cannot assign to this expression"},
        {"this = 1;", "1:1: cannot assign to this expression"},
        {"function f( { }", "1:13: expected a parameter name"},
        {"x = \"abc\ny = 1;", "1:5: unterminated string"},
        {"x = 1; /* open", "1:8: unterminated comment"},
        {"x = 1 +;", "1:8: expected an expression before ';'"},
        {"x = 1 y = 2;", "1:7: expected ';' before 'y'"},
        {"var 5 = 3;", "1:5: expected a variable name"},
        {"x = @;", "1:5: unexpected character '@'"},
        {"x = 3in;", "1:6: unexpected 'i' after a number"},
        {"o.;", "1:3: expected a name after '.'"},
        {"switch (x) { default: default: }", "1:23: more than one default in a switch"},
        {"for (var a, b in o) ;", "1:6: a for-in loop declares one variable"},
        {"x = 'a\\u12';", "1:7: expected 4 hexadecimal digits after '\\u'"},
        {"function () {}", "1:10: expected a function name"},
        {"if (x) {", "1:9: expected '}' at the end of the block"},
        // Columns count characters, not bytes.
        {"s = \"\xC3\xA9\xC3\xA9\"; @", "1:11: unexpected character '@'"},
        // The first error wins, even when a later one would be found first by a later pass.
        {"x = 1;\nf() = 2;\nclass A {}", "2:1: cannot assign to this expression"},
    };
    for (const Rejected &c : cases)
        EXPECT_EQ(error_of(c.source), c.error) << c.source;
}

// Reserving the full size first avoids repeated reallocation, as some results run to hundreds of
// kilobytes. A count of zero gives an empty string.
std::string repeat(const std::string &s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(Hostile, DeepNestingStopsAt500Levels) {
    const std::string nesting = "nesting deeper than 500 levels";
    // Chains such as a.b.b or 1 + 1 + 1 look flat but must meet the same limit as brackets, as
    // must prefix operators, nested ifs, conditionals and assignments.
    const std::string sources[] = {
        "x = " + repeat("(", 5000) + "1" + repeat(")", 5000) + ";",
        "x = " + repeat("[", 5000) + repeat("]", 5000) + ";",
        repeat("{", 5000) + repeat("}", 5000),
        "x = " + repeat("!", 5000) + "y;",
        "x = " + repeat("-", 5000) + "y;",
        "x = " + repeat("new ", 5000) + "C;",
        "x = a" + repeat(".b", 100000) + ";",
        "x = f" + repeat("()", 100000) + ";",
        "x = 1" + repeat(" + 1", 100000) + ";",
        repeat("if (a) ", 5000) + "x = 1;",
        repeat("x = function () {", 3000) + repeat("};", 3000),
        "x = " + repeat("a ? b : ", 5000) + "c;",
        "x = " + repeat("y = ", 5000) + "1;",
    };
    for (const std::string &s : sources) {
        const std::string e = error_of(s);
        EXPECT_NE(e.find(nesting), std::string::npos) << s.substr(0, 40) << ": " << e;
        EXPECT_EQ(e.substr(0, 2), "1:") << s.substr(0, 40);
    }
    // Just below the limit compiles.
    EXPECT_EQ(error_of("x = " + repeat("(", 400) + "1" + repeat(")", 400) + ";"), "compiled");
    EXPECT_EQ(error_of("x = 1" + repeat(" + 1", 400) + ";"), "compiled");
}

TEST(Hostile, HugeLiteralsAreRefused) {
    // 10 MiB is far beyond the 65000-byte limit, which holds for names as well as strings. The
    // error points at the start of the literal, column 5 after "x = ".
    const std::string big(10 * 1024 * 1024, 'a');
    EXPECT_EQ(error_of("x = \"" + big + "\";"), "1:5: string longer than 65000 bytes");
    EXPECT_EQ(error_of("x = " + big + ";"), "1:5: name longer than 65000 bytes");
    // Unterminated: refused as soon as it is too long, not at the end.
    EXPECT_EQ(error_of("x = '" + big), "1:5: string longer than 65000 bytes");
    // A long one that fits is pushed inline: it cannot share the pool's 64 KB record.
    const std::string fits(60000, 'b');
    actionscript::Result r = actionscript::compile("trace(\"" + fits + "\");");
    ASSERT_TRUE(r.ok());
    // The 60000-byte string is expected as entry c0 of the pool and pushed by index. With the
    // 2-byte count and its terminator the record body is 60003 bytes, which still fits a 16-bit
    // length.
    EXPECT_EQ(astest::listing("trace(\"" + fits + "\");"),
              "ConstantPool \"" + fits + "\"\nPush constant c0\nTrace\n");
}

TEST(Hostile, ManyStatementsCompileAtTheTopLevelButNotInOneFunction) {
    // The pool takes 7 bytes: code, 2-byte length, 2-byte count and "x" with its terminator. A
    // statement takes 11: a 3-byte push header, 2 for the constant, 5 for the integer and 1 for
    // SetVariable. The expected total of 1100007 leaves no room for a closing end action.
    const std::string statements = repeat("x = 1;\n", 100000);
    actionscript::Result r = actionscript::compile(statements);
    ASSERT_TRUE(r.ok());
    // Pool, then per statement one push (c0, int 1) and SetVariable.
    EXPECT_EQ(r.bytes.size(), 7u + 100000u * 11u);
    // The same statements need 1100000 bytes as a function body, whose size field has only 16
    // bits.
    EXPECT_EQ(error_of("function f() {\n" + statements + "}"), "1:1: function too large");
    // A branch that would jump over more than 32767 bytes.
    EXPECT_EQ(error_of("if (a) {\n" + repeat("x = 1;\n", 3000) + "}"), "1:1: jump too far");
    // Here the long block is the else part, yet the error is placed at the if that owns the jump.
    EXPECT_EQ(error_of("x = 1;\n  if (a) x = 2; else {\n" + repeat("x = 1;\n", 3000) + "}"),
              "2:3: jump too far");
    EXPECT_EQ(error_of("x = 1;\nwhile (a) {\n" + repeat("x = 1;\n", 3000) + "}"),
              "2:1: jump too far");
    // At 11 bytes a statement, 2900 make 31900 bytes and fit a signed 16-bit offset, whereas the
    // 3000 used above make 33000 and do not.
    EXPECT_EQ(error_of("if (a) {\n" + repeat("x = 1;\n", 2900) + "}"), "compiled");
}

// The listings show the characters re-encoded as UTF-8: byte FF becomes C3 BF, and the truncated
// pair E2 82 becomes two characters, not one. In the last case the stray byte reads as a variable
// name, so it compiles to a lookup whose value is popped.
TEST(Hostile, InvalidUtf8IsReadAsLatin1) {
    // Bytes that start no UTF-8 sequence, a truncated sequence, an overlong form and a
    // surrogate, each byte taken as the Latin-1 character of its value.
    EXPECT_EQ(
        astest::listing("trace(\"\xFF\xC3\"); trace('\xE2\x82'); trace('\xC0\xAF\xED\xA0\x80');"),
        "ConstantPool \"\xC3\xBF\xC3\x83\", \"\xC3\xA2\xC2\x82\", "
        "\"\xC3\x80\xC2\xAF\xC3\xAD\xC2\xA0\xC2\x80\"\n"
        "Push constant c0\nTrace\nPush constant c1\nTrace\nPush constant c2\nTrace\n");
    // Names too, and a BOM is skipped; valid UTF-8 stays as it is.
    EXPECT_EQ(
        astest::listing("\xEF\xBB\xBF"
                        "caf\xE9 = '\xC3\xA9';"),
        "ConstantPool \"caf\xC3\xA9\", \"\xC3\xA9\"\nPush constant c0, constant c1\nSetVariable\n");
    // A sequence cut off by the end of the script is one Latin-1 character too.
    EXPECT_EQ(astest::listing("x = 1;\xC3"),
              "ConstantPool \"x\", \"\xC3\x83\"\nPush constant c0, int 1\nSetVariable\nPush "
              "constant c1\nGetVariable\nPop\n");
}

TEST(Hostile, EscapesInStrings) {
    EXPECT_EQ(astest::listing("trace('\\n\\r\\t\\b\\f\\\\\\'\\\"\\x41\\u00e9\\ud83d\\ude00\\q');"),
              "ConstantPool \"\\x0a\\x0d\\x09\\x08\\x0c\\\\'\\\"A\xC3\xA9\xF0\x9F\x98\x80q\"\n"
              "Push constant c0\nTrace\n");
}

} // namespace
