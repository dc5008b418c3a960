// The basic shapes and the path elements as the library builds them: attribute rules,
// failures with the attribute they are recorded on, and what reaches an engine.

#include "doc_fixture.h"

#include "document/document_record.h"
#include "svgdoc/basic_shapes.h"
#include "svgdoc/gradient.h"
#include "svgdoc/path_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using docfix::Doc;
using docfix::parse_body;
using rec::Recorder;

struct FailCase {
    const char *body;
    svgdoc_status_t status;
    const char *property;
};

// Each fragment is parsed by itself, and both the returned status and the attribute name stored on
// the document are checked. A missing required attribute is reported under the name that should
// have been there, so a rect with only a width reports height. A negative radius or size is an
// invalid value, while text that is not a length, a point list or path data is a parse error.
TEST(ShapeAttributes, FailuresAreRecordedOnTheAttribute) {
    const FailCase cases[] = {
        {"<circle/>", SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND, "r"},
        {"<circle r='-1'/>", SVGDOC_STATUS_INVALID_VALUE, "r"},
        {"<circle cx='x' r='1'/>", SVGDOC_STATUS_PARSE_ERROR, "cx"},
        {"<ellipse cy='abc' rx='1' ry='1'/>", SVGDOC_STATUS_PARSE_ERROR, "cy"},
        {"<ellipse rx='1'/>", SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND, "ry"},
        {"<ellipse ry='1'/>", SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND, "rx"},
        {"<ellipse rx='1' ry='-0.5mm'/>", SVGDOC_STATUS_INVALID_VALUE, "ry"},
        {"<line x2='1' y1='z'/>", SVGDOC_STATUS_PARSE_ERROR, "y1"},
        {"<rect width='1'/>", SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND, "height"},
        {"<rect height='1'/>", SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND, "width"},
        {"<rect width='-1' height='1'/>", SVGDOC_STATUS_INVALID_VALUE, "width"},
        {"<rect width='1' height='1' rx='-1'/>", SVGDOC_STATUS_INVALID_VALUE, "rx"},
        {"<rect width='1' height='1' ry='-2'/>", SVGDOC_STATUS_INVALID_VALUE, "ry"},
        // The first failure in attribute order wins.
        {"<rect x='q' width='-1'/>", SVGDOC_STATUS_PARSE_ERROR, "x"},
        {"<path/>", SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND, "d"},
        {"<path d='M0 0 Z 5 5'/>", SVGDOC_STATUS_PARSE_ERROR, "d"},
        {"<path d='M0 0 L 1 1 # 2'/>", SVGDOC_STATUS_PARSE_ERROR, "d"},
        {"<polygon/>", SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND, "points"},
        {"<polyline points='0,0 10'/>", SVGDOC_STATUS_PARSE_ERROR, "points"},
        {"<polygon points='0,0 10,10,'/>", SVGDOC_STATUS_PARSE_ERROR, "points"},
    };
    for (const FailCase &c : cases) {
        svgdoc_status_t st;
        Doc d = parse_body(c.body, &st);
        EXPECT_EQ(st, c.status) << c.body;
        // A failed parse must still hand back a document, because the error property is read from
        // it.
        ASSERT_TRUE(d);
        const char *p = svgdoc_get_error_property(d.get());
        // A null property is compared as an empty string, so a failure that was recorded on no
        // attribute still fails against the expected name.
        EXPECT_STREQ(p ? p : "", c.property) << c.body;
    }
}

struct DrawCase {
    const char *body;
    std::vector<std::string> drawn; // drawing calls, in order; empty: nothing at all
};

// Keeps the logged calls whose text begins with "render_", in their order. With a start position
// of 0, rfind tests for a prefix only, so frame, transform and style calls are left out.
std::vector<std::string> drawing_calls(const Recorder &log) {
    std::vector<std::string> out;
    for (const std::string &c : log.calls)
        if (c.rfind("render_", 0) == 0) out.push_back(c);
    return out;
}

// Lengths arrive unresolved: 3cm and 2% keep their units, a bare number becomes px, and 1e1 is
// written as 10px. A zero radius on a circle or ellipse, in whatever unit, suppresses the element,
// but a rect of zero width and a line of zero length are still drawn. A single rx or ry fills in
// the other radius, so rx='5' gives 5px,5px, and with neither both are 0px. Path data with a lone
// move and a close, or a polygon with one point, still reaches the engine.
TEST(ShapeRender, TheEngineGetsTheLengthsAsWritten) {
    const DrawCase cases[] = {
        {"<circle r='0'/>", {}},
        {"<circle r='0%' cx='5'/>", {}},
        {"<circle cx='1e1' cy='3cm' r='2%'/>", {"render_circle(10px,3cm,2%)"}},
        {"<ellipse rx='0' ry='4'/>", {}},
        {"<ellipse rx='3' ry='0in'/>", {}},
        {"<ellipse cx='1' cy='2' rx='3' ry='4mm'/>", {"render_ellipse(1px,2px,3px,4mm)"}},
        {"<line/>", {"render_line(0px,0px,0px,0px)"}},
        {"<line x1='1' y1='2pt' x2='3' y2='-4'/>", {"render_line(1px,2pt,3px,-4px)"}},
        {"<rect width='0' height='5'/>", {"render_rect(0px,0px,0px,5px,0px,0px)"}},
        {"<rect x='1' y='2' width='3' height='4'/>", {"render_rect(1px,2px,3px,4px,0px,0px)"}},
        {"<rect width='3' height='4' rx='5'/>", {"render_rect(0px,0px,3px,4px,5px,5px)"}},
        {"<rect width='3' height='4' ry='10%'/>", {"render_rect(0px,0px,3px,4px,10%,10%)"}},
        {"<rect width='3' height='4' rx='1' ry='2'/>", {"render_rect(0px,0px,3px,4px,1px,2px)"}},
        {"<path d=''/>", {}},
        {"<polyline points=''/>", {}},
        {"<path d='M0 0 Z'/>", {"render_path(ref)"}},
        {"<polygon points='5,5'/>", {"render_path(ref)"}},
    };
    for (const DrawCase &c : cases) {
        svgdoc_status_t st;
        Doc d = parse_body(c.body, &st);
        // An empty list of drawing calls is not an error: both the parse and the render must
        // return 0 for elements that draw nothing.
        ASSERT_EQ(st, 0) << c.body;
        Recorder log;
        ASSERT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), 0) << c.body;
        EXPECT_EQ(drawing_calls(log), c.drawn) << c.body;
        if (c.drawn.empty()) {
            // Not even a frame: the root has nothing it draws.
            EXPECT_EQ(docfix::count_calls(log, "begin_element"), 0) << c.body;
        }
    }
}

// When only one corner radius is given, the other takes the whole length, including unit and
// orientation. So ry copied from rx='5' stays horizontal, and rx copied from ry='10%' stays a
// vertical percentage. Resetting the copy to the axis of the field it lands in would break this.
// With neither given, as in rect c, each radius has the orientation of its own axis.
TEST(ShapeRender, ASingleCornerRadiusKeepsItsOwnOrientation) {
    svgdoc_status_t st;
    Doc d = parse_body("<rect id='a' width='3' height='4' rx='5'/>"
                       "<rect id='b' width='3' height='4' ry='10%'/>"
                       "<rect id='c' width='3' height='4'/>",
                       &st);
    ASSERT_EQ(st, 0);
    const svgdoc_rect_data_t &a = docfix::find(d->root, "a")->data.shape.rect;
    EXPECT_EQ(a.ry.orientation, SVGDOC_ORIENTATION_HORIZONTAL);
    EXPECT_EQ(a.ry.unit, SVGDOC_LENGTH_UNIT_PX);
    const svgdoc_rect_data_t &b = docfix::find(d->root, "b")->data.shape.rect;
    EXPECT_EQ(b.rx.orientation, SVGDOC_ORIENTATION_VERTICAL);
    EXPECT_EQ(b.rx.unit, SVGDOC_LENGTH_UNIT_PERCENT);
    const svgdoc_rect_data_t &c = docfix::find(d->root, "c")->data.shape.rect;
    EXPECT_EQ(c.rx.orientation, SVGDOC_ORIENTATION_HORIZONTAL);
    EXPECT_EQ(c.ry.orientation, SVGDOC_ORIENTATION_VERTICAL);
    EXPECT_EQ(c.width.orientation, SVGDOC_ORIENTATION_HORIZONTAL);
    EXPECT_EQ(c.height.orientation, SVGDOC_ORIENTATION_VERTICAL);
}

// The frame around a shape is begin, transform, style, draw and end, in this order. An element
// without a transform still sends the identity matrix, and a missing id or class arrives as null
// rather than as an empty string.
TEST(ShapeRender, EachShapeGetsTheWholeFrame) {
    svgdoc_status_t st;
    Doc d = parse_body("<circle id='c' class='k' r='2' transform='translate(3 4)' fill='red'/>"
                       "<path d='M1 2 L3 4'/>",
                       &st);
    ASSERT_EQ(st, 0);
    Recorder log;
    ASSERT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), 0);
    const std::vector<std::string> calls = rec::without_style(log.calls);
    // The first five calls come before the circle's frame and are not compared here. The offset
    // has to follow if the calls that open the root change in number.
    const std::vector<std::string> tail(calls.begin() + 5, calls.end());
    const std::vector<std::string> expected = {
        "begin_element('c','k')",
        "transform(1 0 0 1 3 4)",
        "style",
        "render_circle(0px,0px,2px)",
        "end_element()",
        "begin_element(null,null)",
        "transform(1 0 0 1 0 0)",
        "style",
        "render_path(ref)",
        "end_element()",
        "end_group(1)",
    };
    EXPECT_EQ(tail, expected);
}

// When a drawing call fails, rendering stops at once: the failing call is the last one in the log,
// so neither its end_element nor a later shape follows. The engine's status is both returned from
// the render and left on the document.
TEST(ShapeRender, AFailingDrawCallEndsTheElementWithoutClosing) {
    const char *ops[] = {"render_circle", "render_ellipse", "render_line", "render_rect",
                         "render_path"};
    for (const char *op : ops) {
        svgdoc_status_t st;
        // The markup holds one element for each of the five operations, with the polyline reaching
        // the engine through render_path. It is parsed anew for each operation, so no round starts
        // with a document that already carries a failure.
        Doc d = parse_body("<circle r='1'/><ellipse rx='1' ry='1'/><line/>"
                           "<rect width='1' height='1'/><polyline points='0 0 1 1'/>",
                           &st);
        ASSERT_EQ(st, 0);
        Recorder log;
        log.fail_on = op;
        log.fail_status = SVGDOC_STATUS_NO_MEMORY;
        EXPECT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), SVGDOC_STATUS_NO_MEMORY) << op;
        ASSERT_FALSE(log.calls.empty());
        // The prefix test leaves out the arguments, since only the name of the last call matters.
        EXPECT_EQ(log.calls.back().rfind(op, 0), 0u) << op << ": " << log.calls.back();
        EXPECT_EQ(svgdoc_get_status(d.get()), SVGDOC_STATUS_NO_MEMORY);
    }
}

// Holds the kind and end point of an operation only. Control points are dropped, so comparing
// lists of these does not check the shape of curves.
struct Op {
    svgdoc_path_op_kind_t kind;
    double x, y;
};

// Reads the operations through a view, which works on an element that keeps only its text and has
// no list of its own. The view must open with status 0, or the calling test fails.
std::vector<Op> ops_of(const svgdoc_element_t *e) {
    std::vector<Op> out;
    svgdoc_path_view_t view;
    EXPECT_EQ(svgdoc_path_view_open(&e->data.path, &view), 0);
    for (const svgdoc_path_op_t *op = view.head; op; op = svgdoc_path_op_next(op)) {
        // Each entry is copied to a local operation before its fields are read, so this walk does
        // not depend on how entries are laid out in the list.
        svgdoc_path_op_t whole;
        svgdoc_path_op_copy(&whole, op);
        out.push_back({whole.kind, whole.x, whole.y});
    }
    // The result holds plain values and no pointers into the view, so it stays valid after the
    // view is closed.
    svgdoc_path_view_close(&view);
    return out;
}

// Exact comparison of doubles works here because the expected coordinates are small whole numbers,
// and sums such as 10 + 30 have no rounding error.
bool operator==(const Op &a, const Op &b) {
    return a.kind == b.kind && a.x == b.x && a.y == b.y;
}

// Lets GoogleTest print an operation readably when a comparison of lists fails.
std::ostream &operator<<(std::ostream &os, const Op &o) {
    return os << o.kind << "(" << o.x << "," << o.y << ")";
}

TEST(PathElements, PointsCloseOnlyForPolygonsAndClonesCopyTheList) {
    constexpr auto M = SVGDOC_PATH_OP_MOVE_TO, L = SVGDOC_PATH_OP_LINE_TO,
                   Z = SVGDOC_PATH_OP_CLOSE_PATH;
    svgdoc_status_t st;
    Doc d = parse_body("<defs><g id='g'>"
                       "<polygon id='pg' points='0,0 10,0 10,10'/>"
                       "<polyline id='pl' points='0,0 10,0 10,10'/>"
                       "<path id='p' d='m 10 20 30 40 z'/></g></defs>"
                       "<use xlink:href='#g'/>",
                       &st);
    ASSERT_EQ(st, 0);
    // The polygon and the polyline have the same points, and only the polygon gains a closing
    // operation. A close carries no point and is compared as 0,0.
    const std::vector<Op> polygon = {{M, 0, 0}, {L, 10, 0}, {L, 10, 10}, {Z, 0, 0}};
    const std::vector<Op> polyline = {{M, 0, 0}, {L, 10, 0}, {L, 10, 10}};
    // The second pair after a relative move is an implicit relative line, so 30 40 from 10,20 ends
    // at 40,60.
    const std::vector<Op> path = {{M, 10, 20}, {L, 40, 60}, {Z, 0, 0}};
    EXPECT_EQ(ops_of(docfix::find(d->root, "pg")), polygon);
    EXPECT_EQ(ops_of(docfix::find(d->root, "pl")), polyline);
    EXPECT_EQ(ops_of(docfix::find(d->root, "p")), path);
    // The clone under the use draws the same list, a separate copy.
    Recorder log;
    ASSERT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), 0);
    // Three calls, not six: the shapes inside defs are not drawn themselves, only their clones
    // under the use.
    EXPECT_EQ(docfix::count_calls(log, "render_path"), 3);
}

// The elements keep their node's text, not a list, and draw only texts that give operations.
TEST(PathElements, KeepTheirTextAndDrawOnlyTextsWithOperations) {
    svgdoc_status_t st;
    Doc d = parse_body("<path id='a' d='M0 0 L1 1'/><path id='b' d='Z z'/><path id='c' d=''/>"
                       "<polygon id='e' points=''/><polyline id='f' points=' 1,2 '/>",
                       &st);
    ASSERT_EQ(st, 0);
    const svgdoc_element_t *a = docfix::find(d->root, "a");
    EXPECT_EQ(a->data.path.head, nullptr);
    EXPECT_STREQ(a->data.path.text, "M0 0 L1 1");
    // The text is kept without the blanks around it.
    EXPECT_STREQ(docfix::find(d->root, "f")->data.path.text, "1,2");
    // These texts parse without an error but give no operation, a close with no move before it
    // included, and are then stored as null.
    for (const char *id : {"b", "c", "e"})
        EXPECT_EQ(docfix::find(d->root, id)->data.path.text, nullptr) << id;
    Recorder log;
    ASSERT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), 0);
    // Only a and f are drawn; the single point of f is enough for an operation.
    EXPECT_EQ(docfix::count_calls(log, "render_path"), 2);
}

} // namespace

namespace {

// Frees the cloned tree even when an assertion leaves the test early.
struct ElementDeleter {
    void operator()(svgdoc_element_t *e) const { svgdoc_element_free(e); }
};

TEST(ShapeCopy, AClonedTreeDrawsWhatTheOriginalDraws) {
    svgdoc_status_t st;
    Doc d = parse_body("<linearGradient id='g'><stop offset='0.2'/></linearGradient>"
                       "<g><circle r='1' fill='url(#g)'/><ellipse rx='1' ry='2'/><line x2='3'/>"
                       "<rect width='1' height='2' rx='1'/><path d='M0 0 Q1 1 2 0 T 4 0'/>"
                       "<polygon points='0,0 1,1 1,0'/></g>",
                       &st);
    ASSERT_EQ(st, 0);
    std::unique_ptr<svgdoc_element_t, ElementDeleter> copy;
    {
        // The clone call needs a raw pointer to write to, which is passed to the owner as soon as
        // the call has succeeded.
        svgdoc_element_t *c = nullptr;
        ASSERT_EQ(svgdoc_element_clone(&c, d->root), 0);
        copy.reset(c);
    }
    Recorder original, cloned;
    // Both trees are rendered directly from their root elements, into separate logs, so the clone
    // is exercised without a document around it.
    ASSERT_EQ(svgdoc_element_render(d->root, &rec::ops(), &original), 0);
    ASSERT_EQ(svgdoc_element_render(copy.get(), &rec::ops(), &cloned), 0);
    EXPECT_EQ(drawing_calls(cloned), drawing_calls(original));
    // Guards the comparison above, which two empty logs would also pass. The gradient adds no
    // drawing call, so six shapes give six.
    EXPECT_EQ(drawing_calls(original).size(), 6u);
    // The copied gradient shares the stops of the original instead of owning them.
    const svgdoc_element_t *g = copy->data.children.items[0];
    ASSERT_EQ(g->kind, SVGDOC_ELEMENT_GRADIENT);
    EXPECT_EQ(g->data.gradient->stops, d->root->data.children.items[0]->data.gradient->stops);
    EXPECT_EQ(g->data.gradient->stops_shared, 1);
    // The path's list is a copy of its own, with the same smooth-curve result.
    const svgdoc_element_t *path = copy->data.children.items[1]->data.children.items[4];
    const svgdoc_element_t *from = d->root->data.children.items[1]->data.children.items[4];
    ASSERT_NE(path->data.path.head, nullptr);
    ASSERT_NE(path->data.path.head, from->data.path.head);
    // The tail is the T segment. Its control point is the previous one, 1,1, mirrored at the
    // current point 2,0: 2*2-1 = 3 and 2*0-1 = -1.
    EXPECT_EQ(path->data.path.tail->x1, 3);
    EXPECT_EQ(path->data.path.tail->y1, -1);
}

} // namespace

namespace {

// A fault in path data or points does not discard what came before it. An arc flag of 2 drops the
// whole arc and leaves the move, and an odd number at the end of a point list leaves the complete
// pairs.
TEST(PathElements, AFailedParseKeepsTheOperationsBeforeTheFault) {
    constexpr auto M = SVGDOC_PATH_OP_MOVE_TO, L = SVGDOC_PATH_OP_LINE_TO;
    const struct {
        const char *body;
        std::vector<Op> kept;
    } cases[] = {
        {"<path id='p' d='M0 0 L5 5 # 1 1'/>", {{M, 0, 0}, {L, 5, 5}}},
        {"<path id='p' d='M1 1 a 5 5 0 2 1 5 5'/>", {{M, 1, 1}}},
        {"<polyline id='p' points='0,0 1,1 2'/>", {{M, 0, 0}, {L, 1, 1}}},
    };
    for (const auto &c : cases) {
        svgdoc_status_t st;
        Doc d = parse_body(c.body, &st);
        EXPECT_EQ(st, SVGDOC_STATUS_PARSE_ERROR) << c.body;
        // The failed element is the last one built; find it under the root.
        ASSERT_TRUE(d && d->root && d->root->data.children.count == 1) << c.body;
        // The view must still open on the failed element, since ops_of expects status 0 even after
        // the parse error.
        EXPECT_EQ(ops_of(d->root->data.children.items[0]), c.kept) << c.body;
    }
}

} // namespace
