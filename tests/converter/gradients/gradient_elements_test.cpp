// Gradient and stop elements: attributes, stops gathered at the end tag, inheritance through
// xlink:href (also forward), and paints that point at the element's record.

#include "doc_fixture.h"

#include "document/document_record.h"
#include "svgdoc/gradient.h"
#include "svgdoc/style.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using docfix::Doc;
using docfix::parse_body;

// Null when no element has the id. The element must be a gradient, as its kind is not checked
// before the record is read.
const svgdoc_gradient_t *gradient(const Doc &d, const char *id) {
    svgdoc_element_t *e = docfix::find(d->root, id);
    return e ? e->data.gradient : nullptr;
}

// Needs a gradient that is not null; one without stops gives an empty vector.
std::vector<double> offsets(const svgdoc_gradient_t *g) {
    std::vector<double> out;
    for (int i = 0; i < g->stop_count; ++i)
        out.push_back(g->stops[i].offset);
    return out;
}

// Joins the recorder's text for a length with its orientation number, so "30%/0" is 30% along x.
// In the expectations below 0 goes with x values, 1 with y values and 2 with radii.
std::string len(const svgdoc_length_t &l) {
    return rec::len(&l) + "/" + std::to_string(l.orientation);
}

TEST(Stops, OffsetsColoursAndOpacities) {
    struct Case {
        const char *stops;
        std::vector<double> offsets;
    };
    // An offset below the one before it is raised to it: 0.6, 0.3, 0.9 become 0.6, 0.6, 0.9, and
    // -1, -2 become -1, -1. Offsets are not limited to 0 to 1, so 2 stays 2 and 50px counts as 50.
    // An element between the stops that is no stop is passed over.
    const Case cases[] = {
        {"<stop offset='50%'/>", {0.5}},
        {"<stop offset='0.5'/>", {0.5}},
        {"<stop offset='2'/>", {2}},
        {"<stop offset='50px'/>", {50}},
        {"<stop offset='0.6'/><stop offset='0.3'/><stop offset='0.9'/>", {0.6, 0.6, 0.9}},
        {"<stop offset='-1'/><stop offset='-2'/>", {-1, -1}},
        {"<stop offset='0'/><rect width='1' height='1'/><stop offset='1'/>", {0, 1}},
    };
    for (const Case &c : cases) {
        svgdoc_status_t st;
        Doc d =
            parse_body(std::string("<linearGradient id='g'>") + c.stops + "</linearGradient>", &st);
        // Stops the test on a failed parse, since the gradient looked up next might then be null.
        ASSERT_EQ(st, 0) << c.stops;
        EXPECT_EQ(offsets(gradient(d, "g")), c.offsets) << c.stops;
    }

    svgdoc_status_t st;
    // The gradient itself carries a stop colour so that the stops can differ in how they treat it:
    // the first sets its own, the second asks for it with inherit, the third says nothing.
    Doc d = parse_body("<linearGradient id='g' style='stop-color:#00ff00'>"
                       "<stop offset='0' stop-color='#123456' stop-opacity='0.25'/>"
                       "<stop offset='1' style='stop-color:inherit'/>"
                       "<stop offset='1'/></linearGradient>"
                       "<linearGradient id='none'/>",
                       &st);
    ASSERT_EQ(st, 0);
    const svgdoc_gradient_t *g = gradient(d, "g");
    ASSERT_EQ(g->stop_count, 3);
    EXPECT_EQ(g->stops[0].color.rgb, 0x123456u);
    EXPECT_DOUBLE_EQ(g->stops[0].opacity, 0.25);
    // The explicit inherit fetches green from the gradient's style attribute.
    EXPECT_EQ(g->stops[1].color.rgb, 0x00ff00u);
    // Stop colour is not inherited: the default, black and opaque.
    EXPECT_EQ(g->stops[2].color.rgb, 0u);
    EXPECT_EQ(g->stops[2].color.is_current_color, 0);
    EXPECT_DOUBLE_EQ(g->stops[2].opacity, 1.0);
    const svgdoc_gradient_t *none = gradient(d, "none");
    // A gradient without stops is valid, and its record has no array at all, so readers must go by
    // the count.
    EXPECT_EQ(none->stops, nullptr);
    EXPECT_EQ(none->stop_count, 0);
}

TEST(GradientAttributes, FailuresAreRecordedOnTheAttribute) {
    struct Case {
        const char *body;
        svgdoc_status_t status;
        const char *property;
    };
    // Keywords are matched with their case, so 'Pad' and 'userspaceonuse' are invalid values. A
    // link to itself, a cycle of two and an id that does not exist give the same unknown reference
    // status with no property, while a link to a rectangle is found but has the wrong type and
    // names href.
    const Case cases[] = {
        {"<linearGradient><stop/></linearGradient>", SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND, "offset"},
        {"<linearGradient><stop offset='x'/></linearGradient>", SVGDOC_STATUS_PARSE_ERROR,
         "offset"},
        {"<linearGradient spreadMethod='Pad'/>", SVGDOC_STATUS_INVALID_VALUE, "spreadMethod"},
        {"<radialGradient gradientUnits='userspaceonuse'/>", SVGDOC_STATUS_INVALID_VALUE,
         "gradientUnits"},
        {"<linearGradient gradientTransform='rotate(4'/>", SVGDOC_STATUS_PARSE_ERROR,
         "gradientTransform"},
        {"<linearGradient x2='wide'/>", SVGDOC_STATUS_PARSE_ERROR, "x2"},
        {"<radialGradient fy='-'/>", SVGDOC_STATUS_PARSE_ERROR, "fy"},
        {"<rect id='r' width='1' height='1'/><linearGradient xlink:href='#r'/>",
         SVGDOC_STATUS_WRONG_REFERENCE_TYPE, "href"},
        {"<linearGradient id='a' xlink:href='#a'/>", SVGDOC_STATUS_UNKNOWN_REFERENCE, ""},
        {"<linearGradient id='a' xlink:href='#b'/><linearGradient id='b' xlink:href='#a'/>",
         SVGDOC_STATUS_UNKNOWN_REFERENCE, ""},
        {"<linearGradient xlink:href='#nowhere'/>", SVGDOC_STATUS_UNKNOWN_REFERENCE, ""},
    };
    for (const Case &c : cases) {
        svgdoc_status_t st;
        Doc d = parse_body(c.body, &st);
        EXPECT_EQ(st, c.status) << c.body;
        // The document must exist even though parsing failed, because the failed attribute is read
        // from it.
        ASSERT_TRUE(d);
        // No recorded property may come back as null, which EXPECT_STREQ would not treat as equal
        // to the empty string in the table.
        const char *p = svgdoc_get_error_property(d.get());
        EXPECT_STREQ(p ? p : "", c.property) << c.body;
    }
}

TEST(GradientAttributes, DefaultsAndValuesOfBothKinds) {
    svgdoc_status_t st;
    // The first two elements have no attributes and show the defaults of both kinds; the other two
    // set values in mixed units.
    Doc d = parse_body("<linearGradient id='l'/>"
                       "<radialGradient id='r'/>"
                       "<linearGradient id='l2' x1='1' y1='2mm' x2='30%' y2='4' "
                       "gradientUnits='userSpaceOnUse' spreadMethod='reflect' "
                       "gradientTransform='translate(5 6)'/>"
                       "<radialGradient id='r2' cx='1' cy='2' r='3' fx='4' "
                       "spreadMethod='repeat' gradientUnits='objectBoundingBox'/>",
                       &st);
    ASSERT_EQ(st, 0);
    // The geometry slots are x1, y1, x2, y2 for a linear gradient and cx, cy, r, fx, fy for a
    // radial one. The fields e and f are the translation part of the transform.
    struct Case {
        const char *id;
        svgdoc_gradient_kind_t kind;
        std::vector<std::string> geometry;
        svgdoc_units_t units;
        svgdoc_spread_t spread;
        double e, f;
    };
    constexpr auto OBB = SVGDOC_UNITS_OBJECT_BOUNDING_BOX;
    // The default linear vector runs from 0% to 100% in x with both y values at 0%, so from left
    // to right. The default radial gradient has its centre, radius and focus at 50%.
    const Case cases[] = {
        {"l",
         SVGDOC_GRADIENT_LINEAR,
         {"0%/0", "0%/1", "100%/0", "0%/1"},
         OBB,
         SVGDOC_SPREAD_PAD,
         0,
         0},
        {"r",
         SVGDOC_GRADIENT_RADIAL,
         {"50%/0", "50%/1", "50%/2", "50%/0", "50%/1"},
         OBB,
         SVGDOC_SPREAD_PAD,
         0,
         0},
        {"l2",
         SVGDOC_GRADIENT_LINEAR,
         {"1px/0", "2mm/1", "30%/0", "4px/1"},
         SVGDOC_UNITS_USER_SPACE_ON_USE,
         SVGDOC_SPREAD_REFLECT,
         5,
         6},
        // An absent fy is the cy in force.
        {"r2",
         SVGDOC_GRADIENT_RADIAL,
         {"1px/0", "2px/1", "3px/2", "4px/0", "2px/1"},
         OBB,
         SVGDOC_SPREAD_REPEAT,
         0,
         0},
    };
    for (const Case &c : cases) {
        const svgdoc_gradient_t *g = gradient(d, c.id);
        ASSERT_NE(g, nullptr) << c.id;
        EXPECT_EQ(g->kind, c.kind) << c.id;
        // Goes by the number of expected values, four for linear and five for radial, so a slot
        // that a linear gradient does not use is not looked at.
        for (size_t i = 0; i < c.geometry.size(); ++i)
            EXPECT_EQ(len(g->geometry[i]), c.geometry[i]) << c.id << " slot " << i;
        EXPECT_EQ(g->units, c.units) << c.id;
        EXPECT_EQ(g->spread, c.spread) << c.id;
        // Without a gradientTransform both are 0, while translate(5 6) gives e = 5 and f = 6. The
        // other four matrix members are not compared here.
        EXPECT_EQ(g->transform.e, c.e) << c.id;
        EXPECT_EQ(g->transform.f, c.f) << c.id;
    }
}

TEST(GradientHref, InheritsUnitsSpreadTransformStopsAndSameKindGeometry) {
    svgdoc_status_t st;
    // Forward references (b, own, kinds) resolve on a later pass.
    Doc d = parse_body("<linearGradient id='kinds' xlink:href='#a'/>"
                       "<radialGradient id='b' xlink:href='#a'/>"
                       "<linearGradient id='own' xlink:href='#lin'><stop offset='0.7'/>"
                       "</linearGradient>"
                       "<linearGradient id='retransformed' xlink:href='#lin' "
                       "gradientTransform='scale(2)'/>"
                       "<radialGradient id='a' cx='30%' fx='10%' r='7' spreadMethod='reflect' "
                       "gradientUnits='userSpaceOnUse' gradientTransform='translate(9 8)'>"
                       "<stop offset='0.1'/><stop offset='0.2'/></radialGradient>"
                       "<linearGradient id='lin' x1='3' gradientTransform='translate(1 1)'>"
                       "<stop offset='0'/><stop offset='0.5'/><stop offset='1'/>"
                       "</linearGradient>"
                       "<linearGradient id='chain' xlink:href='#own'/>",
                       &st);
    // The first three gradients refer to elements further down, so success here already shows that
    // forward links are resolved and not reported as unknown.
    ASSERT_EQ(st, 0);
    const svgdoc_gradient_t *a = gradient(d, "a");
    const svgdoc_gradient_t *b = gradient(d, "b");
    // Geometry from a radial gradient, but fx is a copy of the inherited cx, not A's fx.
    EXPECT_EQ(len(b->geometry[0]), "30%/0");
    // The radius is passed on as it was written, with its own unit and orientation.
    EXPECT_EQ(len(b->geometry[2]), "7px/2");
    // A's fx is 10%, so a plain copy of all five slots would fail here.
    EXPECT_EQ(len(b->geometry[3]), "30%/0");
    EXPECT_EQ(b->spread, SVGDOC_SPREAD_REFLECT);
    EXPECT_EQ(b->units, SVGDOC_UNITS_USER_SPACE_ON_USE);
    // From translate(9 8) on the referenced gradient, as b sets no transform.
    EXPECT_EQ(b->transform.e, 9);
    // Compares pointers: b uses a's array and has no copy of it. The stops therefore have to live
    // as long as b, and stops_shared marks an array that belongs to another gradient.
    EXPECT_EQ(b->stops, a->stops);
    EXPECT_EQ(b->stops_shared, 1);

    // A linear gradient keeps its own defaults when it references a radial one.
    const svgdoc_gradient_t *kinds = gradient(d, "kinds");
    EXPECT_EQ(kinds->kind, SVGDOC_GRADIENT_LINEAR);
    EXPECT_EQ(len(kinds->geometry[0]), "0%/0");
    EXPECT_EQ(len(kinds->geometry[2]), "100%/0");
    // Only the geometry depends on the kinds being equal. Spread and stops still come over from
    // the radial gradient.
    EXPECT_EQ(kinds->spread, SVGDOC_SPREAD_REFLECT);
    EXPECT_EQ(offsets(kinds), (std::vector<double>{0.1, 0.2}));

    // Own stops replace the inherited set; the referenced array stays as it was.
    const svgdoc_gradient_t *own = gradient(d, "own");
    const svgdoc_gradient_t *lin = gradient(d, "lin");
    EXPECT_EQ(offsets(own), (std::vector<double>{0.7}));
    // Its single stop lies in an array of its own, so the shared mark has to be off although the
    // gradient has a link.
    EXPECT_EQ(own->stops_shared, 0);
    EXPECT_EQ(offsets(lin), (std::vector<double>{0, 0.5, 1}));
    // Having own stops does not cut the rest of the inheritance: x1 = 3 and the translation by 1
    // still come from lin.
    EXPECT_EQ(len(own->geometry[0]), "3px/0");
    EXPECT_EQ(own->transform.e, 1);
    // An own transform replaces the inherited one and is not combined with it. Joining scale(2)
    // with translate(1 1) would leave e at 1 or 2, depending on the order, and not at 0.
    EXPECT_EQ(gradient(d, "retransformed")->transform.a, 2);
    EXPECT_EQ(gradient(d, "retransformed")->transform.e, 0);
    // Two links deep: chain refers to own, which has a link to lin. The nearest set of stops wins,
    // so the result is own's 0.7 and not lin's three stops.
    EXPECT_EQ(offsets(gradient(d, "chain")), (std::vector<double>{0.7}));
}

TEST(GradientPaint, PaintsPointAtTheElementsRecord) {
    svgdoc_status_t st;
    // The gradient stands before the rectangle here, and both paints of the rectangle name it.
    Doc d = parse_body("<defs><linearGradient id='g'><stop offset='0'/></linearGradient></defs>"
                       "<rect id='r' width='1' height='1' fill='url(#g)' stroke='url(#g)'/>",
                       &st);
    ASSERT_EQ(st, 0);
    // A reference into the document's tree, valid while d lives.
    const svgdoc_style_t &style = *docfix::find(d->root, "r")->node->style;
    ASSERT_EQ(style.fill.kind, SVGDOC_PAINT_GRADIENT);
    // The same pointer as the element's, so fill and stroke share one record and no copy is made
    // for either paint.
    EXPECT_EQ(style.fill.gradient, gradient(d, "g"));
    ASSERT_EQ(style.stroke.kind, SVGDOC_PAINT_GRADIENT);
    EXPECT_EQ(style.stroke.gradient, gradient(d, "g"));
    // The recorder takes the place of a drawing backend and logs the calls, which lets the
    // rendering be checked as text.
    rec::Recorder log;
    ASSERT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), 0);
    // The stroke uses the gradient too, but this counts the fill calls alone.
    EXPECT_EQ(docfix::count_calls(log, "set_fill_paint(gradient)"), 1);
    EXPECT_EQ(docfix::count_calls(log, "render_"), 1) << "gradients themselves never draw";
}

} // namespace
