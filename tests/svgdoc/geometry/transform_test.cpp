/*
 * Checks how transform lists become matrices, how matrices combine, and how the result reaches the
 * engine. A matrix {a, b, c, d, e, f} maps a point to (a*x + c*y + e, b*x + d*y + f), and the
 * expected values rest on that layout. Parsing is tested first on its own, through tables of good
 * and bad lists and of mapped points, and at the end through a whole document, where a bad list
 * must fail under the attribute's name. In between, the matrix operations are checked for which
 * operand acts first, and emission for an empty slot and for a passed-on error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "svgdoc/document.h"
#include "svgdoc/render_ops.h"
#include "svgdoc/transform.h"

namespace {

// Compares within 1e-9 because rotations go through sine and cosine, which need not give an exact
// 0 at 90 degrees. All six entries are checked even after a mismatch, and the text tells which
// case failed.
void expect_matrix(const svgdoc_matrix_t &m, const svgdoc_matrix_t &want, const std::string &why) {
    const double eps = 1e-9;
    EXPECT_NEAR(m.a, want.a, eps) << why;
    EXPECT_NEAR(m.b, want.b, eps) << why;
    EXPECT_NEAR(m.c, want.c, eps) << why;
    EXPECT_NEAR(m.d, want.d, eps) << why;
    EXPECT_NEAR(m.e, want.e, eps) << why;
    EXPECT_NEAR(m.f, want.f, eps) << why;
}

struct ListCase {
    const char *text;
    svgdoc_matrix_t want;
};

// The sine and cosine of 45 degrees, about 0.7071. It has to stand above good_lists, whose
// rotate(45,) row reads it during start-up.
const double s45 = std::sqrt(0.5);

// Lists that parse, with the matrix each must give.
const ListCase good_lists[] = {
    {"", {1, 0, 0, 1, 0, 0}},
    {"  \t\n ", {1, 0, 0, 1, 0, 0}},
    {",,, ,", {1, 0, 0, 1, 0, 0}},
    {"translate(10)", {1, 0, 0, 1, 10, 0}},
    {"translate(10 20)", {1, 0, 0, 1, 10, 20}},
    {"translate(1e1 .5)", {1, 0, 0, 1, 10, 0.5}},
    {"translate(1-2)", {1, 0, 0, 1, 1, -2}},
    {"scale(2)", {2, 0, 0, 2, 0, 0}},
    {"scale(2,3)", {2, 0, 0, 3, 0, 0}},
    {"rotate(90)", {0, 1, -1, 0, 0, 0}},
    {"rotate(45,)", {s45, s45, -s45, s45, 0, 0}},
    {"rotate(90 10 10)", {0, 1, -1, 0, 20, 0}},
    {"skewX(45)", {1, 0, 1, 1, 0, 0}},
    {"skewY(45)", {1, 1, 0, 1, 0, 0}},
    {"matrix(1 2 3 4 5 6)", {1, 2, 3, 4, 5, 6}},
    {"matrix(1,2,3,4,5,6,)", {1, 2, 3, 4, 5, 6}},
    // The rightmost item acts first: scale, then translate.
    {"translate(10,20) scale(2)", {2, 0, 0, 2, 10, 20}},
    {"scale(2)translate(3)", {2, 0, 0, 2, 6, 0}},
    {"scale (2) , translate ( 3 )", {2, 0, 0, 2, 6, 0}},
    {"translate(5) matrix(0 1 -1 0 0 0)", {0, 1, -1, 0, 5, 0}},
};

// Blank text or commas alone give the identity, one comma may follow the last number, and a sign
// can start a new number, as in "1-2". A single scale factor serves both axes, and a missing
// second translation is 0. For "rotate(90 10 10)" the centre must stay where it is: the bare
// rotation sends (10,10) to (-10,10), so the offset is (20,0).
TEST(TransformParse, ListsGiveTheirMatrix) {
    for (const ListCase &c : good_lists) {
        svgdoc_matrix_t m;
        // The matrix is not initialised, so even an empty list has to fill it. A failed parse ends
        // the test here, before unset entries are compared.
        ASSERT_EQ(svgdoc_transform_parse(&m, c.text), SVGDOC_STATUS_SUCCESS) << c.text;
        expect_matrix(m, c.want, c.text);
    }
}

// Within the brackets a comma needs a number before it, so "(,45)" and "1,,2" fail. Names are
// case-sensitive, and the number of arguments must fit the item: rotate takes one or three, never
// two. A correct first item does not save a list whose later part is bad.
TEST(TransformParse, BadListsAreParseErrors) {
    const char *bad[] = {
        "matrix(1 0 0 1 0)",
        "matrix(1 0 0 1 0 0 0)",
        "rotate(,45)",
        "translate(1,,2)",
        "ROTATE(45)",
        "skew_x(3)",
        "scale",
        "scale(",
        "scale(2",
        "scale 2",
        "(2)",
        "translate()",
        "translate(1 2 3)",
        "rotate(1 2)",
        "skewX(1 2)",
        "scale(2) junk",
        "translate(+)",
        "translate(- 1)",
        "abcdefghijklmnopqrstuvwxyzabcdef(1)", // 32 letters
        "translate(10) scale(x)",
    };
    for (const char *text : bad) {
        svgdoc_matrix_t m;
        EXPECT_EQ(svgdoc_transform_parse(&m, text), SVGDOC_STATUS_PARSE_ERROR) << text;
    }
}

TEST(TransformParse, ThirtyOneLetterNameIsReadAsAName) {
    // Long enough to be read, but no known item: still a parse error, not an overflow.
    svgdoc_matrix_t m;
    EXPECT_EQ(svgdoc_transform_parse(&m, "abcdefghijklmnopqrstuvwxyzabcde(1)"),
              SVGDOC_STATUS_PARSE_ERROR);
}

struct PointCase {
    const char *text;
    double x, y, want_x, want_y;
};

// Follows points through whole lists. With "rotate(90 10 10)", the point (20,10) lies (10,0) from
// the centre, turns to (0,10) and lands on (10,20). In "skewX(45) translate(0 3)" the origin first
// moves to (0,3), and the skew then adds y to x, giving (3,3).
TEST(TransformParse, MappedPoints) {
    const PointCase cases[] = {
        {"translate(10,20) scale(2)", 1, 1, 12, 22}, {"rotate(90 10 10)", 10, 10, 10, 10},
        {"rotate(90 10 10)", 20, 10, 10, 20},        {"scale(2) rotate(90)", 1, 0, 0, 2},
        {"skewX(45) translate(0 3)", 0, 0, 3, 3},
    };
    for (const PointCase &c : cases) {
        svgdoc_matrix_t m;
        ASSERT_EQ(svgdoc_transform_parse(&m, c.text), SVGDOC_STATUS_SUCCESS) << c.text;
        double x = 0, y = 0;
        svgdoc_matrix_transform_point(&m, c.x, c.y, &x, &y);
        EXPECT_NEAR(x, c.want_x, 1e-9) << c.text;
        EXPECT_NEAR(y, c.want_y, 1e-9) << c.text;
    }
}

// Translating first takes (1,1) to (11,1) and then (22,2); scaling first takes it to (2,2) and
// then (12,2). The numbers are exact in floating point, so no wide tolerance is needed.
TEST(Matrix, CompositionActsInTheOrderNamed) {
    svgdoc_matrix_t t, s, ts, st;
    svgdoc_matrix_init_translate(&t, 10, 0);
    svgdoc_matrix_init_scale(&s, 2, 2);
    svgdoc_matrix_multiply(&ts, &t, &s); // translate first, then scale
    svgdoc_matrix_multiply(&st, &s, &t);
    double x, y;
    svgdoc_matrix_transform_point(&ts, 1, 1, &x, &y);
    EXPECT_DOUBLE_EQ(x, 22);
    EXPECT_DOUBLE_EQ(y, 2);
    svgdoc_matrix_transform_point(&st, 1, 1, &x, &y);
    EXPECT_DOUBLE_EQ(x, 12);
    EXPECT_DOUBLE_EQ(y, 2);

    // append: m then other; prepend: m then target.
    svgdoc_matrix_t m = t;
    svgdoc_matrix_append(&m, &s);
    expect_matrix(m, ts, "append");
    m = t;
    // The changed matrix is the second argument here but the first in svgdoc_matrix_append. The
    // scale acts before the translation, which makes the result equal to st.
    svgdoc_matrix_prepend(&s, &m);
    expect_matrix(m, st, "prepend");
}

// Each step acts before what the matrix already does: (1,1) is scaled to (3,3) and then moved to
// (13,3).
TEST(Matrix, StepOperationsPutTheStepInFront) {
    svgdoc_matrix_t m;
    svgdoc_matrix_init_translate(&m, 10, 0);
    svgdoc_matrix_scale_uniform(&m, 3); // scale acts first, then the translation
    double x, y;
    svgdoc_matrix_transform_point(&m, 1, 1, &x, &y);
    EXPECT_DOUBLE_EQ(x, 13);
    EXPECT_DOUBLE_EQ(y, 3);

    svgdoc_matrix_init_identity(&m);
    svgdoc_matrix_rotate(&m, 90);
    svgdoc_matrix_translate(&m, 1, 0); // (0,0) -> (1,0) -> (0,1)
    svgdoc_matrix_transform_point(&m, 0, 0, &x, &y);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);

    // A skew by 0 degrees adds nothing, so the origin must still map to y = 1.
    svgdoc_matrix_skew_y(&m, 0);
    svgdoc_matrix_skew_x(&m, 0);
    svgdoc_matrix_transform_point(&m, 0, 0, &x, &y);
    EXPECT_NEAR(y, 1, 1e-12);

    svgdoc_matrix_reset(&m);
    expect_matrix(m, svgdoc_matrix_identity, "reset");
}

} // namespace

namespace {

// Stands in for the engine: it counts the calls, keeps the last matrix and returns the status
// chosen by the test.
struct Recorder {
    int calls = 0;
    svgdoc_matrix_t seen{};
    svgdoc_status_t answer = SVGDOC_STATUS_SUCCESS;
};

svgdoc_status_t record_transform(void *closure, const svgdoc_matrix_t *m) {
    Recorder *r = static_cast<Recorder *>(closure);
    ++r->calls;
    // The matrix is copied, not its address, so the recorder does not depend on how long the
    // caller's matrix lives.
    r->seen = *m;
    return r->answer;
}

TEST(EmitTransform, ReachesTheEnginesTransformOperation) {
    svgdoc_render_ops_t ops{};
    Recorder recorder;
    // Six different values, so that two swapped entries would show.
    svgdoc_matrix_t m = {1, 2, 3, 4, 5, 6};
    // Without the slot the engine does not support transforms: skipped as a success.
    EXPECT_EQ(svgdoc_emit_transform(&m, &ops, &recorder), SVGDOC_STATUS_SUCCESS);
    EXPECT_EQ(recorder.calls, 0);
    ops.transform = record_transform;
    EXPECT_EQ(svgdoc_emit_transform(&m, &ops, &recorder), SVGDOC_STATUS_SUCCESS);
    EXPECT_EQ(recorder.calls, 1);
    expect_matrix(recorder.seen, m, "emitted");
    // The engine's own status must come back unchanged, not turned into a general error.
    recorder.answer = SVGDOC_STATUS_NO_MEMORY;
    EXPECT_EQ(svgdoc_emit_transform(&m, &ops, &recorder), SVGDOC_STATUS_NO_MEMORY);
}

} // namespace

namespace {

// Empty and blank values are accepted, as in the parser itself. A bad list makes the whole parse
// fail, and the document then names both the attribute and the element.
TEST(TransformAttribute, InvalidListsFailTheDocumentUnderTheAttributeName) {
    const struct {
        const char *value;
        svgdoc_status_t status;
    } cases[] = {
        {"", SVGDOC_STATUS_SUCCESS},
        {"  ", SVGDOC_STATUS_SUCCESS},
        {"translate(1) rotate(2 3 4)", SVGDOC_STATUS_SUCCESS},
        {"rotate(,45)", SVGDOC_STATUS_PARSE_ERROR},
        {"scale", SVGDOC_STATUS_PARSE_ERROR},
    };
    for (const auto &c : cases) {
        // The value is placed between apostrophes, so a case in this table must not contain one
        // itself.
        std::string doc = std::string("<svg xmlns='http://www.w3.org/2000/svg'><rect transform='") +
                          c.value + "' width='1' height='1'/></svg>";
        // Each case gets a document of its own, so one that failed cannot affect the next.
        svgdoc_t *d = nullptr;
        ASSERT_EQ(svgdoc_create(&d), 0);
        EXPECT_EQ(svgdoc_parse_buffer(d, doc.data(), doc.size()), c.status) << c.value;
        if (c.status != 0) {
            ASSERT_NE(svgdoc_get_error_property(d), nullptr) << c.value;
            EXPECT_STREQ(svgdoc_get_error_property(d), "transform") << c.value;
            EXPECT_STREQ(svgdoc_get_error_element(d), "rect") << c.value;
        }
        svgdoc_destroy(d);
    }
}

} // namespace
