/*
 * Reads marker elements through the library and checks the records it builds, then draws one with
 * the engine and checks the state it leaves. The first tests parse a small document and compare
 * defaults, accepted and refused attribute values, and the pointers between styles, markers and
 * their copies. The fixture at the end adds an engine and a movie and renders a marker directly,
 * without a shape that carries it. Records belong to the parsed document, so each test keeps that
 * document alive while it looks at them.
 */
#include "doc_fixture.h"

#include "converter/engine.h"
#include "converter/movie.h"
#include "document/document_record.h"
#include "elements/definitions.h"
#include "svgdoc/document.h"
#include "svgdoc/marker_element.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The marker element as the library reads it: its attributes, what the marker properties
// point to, and what an instance leaves behind.

namespace {

using docfix::Doc;

// The marker pointer leads into the document held beside it, so it must not be used after this
// struct is gone. It is null when parsing failed.
struct Parsed {
    svgdoc_status_t status = SVGDOC_STATUS_SUCCESS;
    Doc doc;
    const svgdoc_marker_data_t *marker = nullptr;
    std::string property; // the failing attribute's name
};

Parsed parse_marker(const std::string &attributes, const std::string &content = "") {
    Parsed p;
    // The status is written through the pointer while the document is returned, and a failed parse
    // still leaves a document to ask for the attribute at fault.
    p.doc =
        docfix::parse_body("<marker id='m' " + attributes + ">" + content + "</marker>", &p.status);
    if (p.status != 0) {
        const char *name = svgdoc_get_error_property(p.doc.get());
        // A string cannot be built from a null pointer, so a missing name becomes the empty
        // string.
        p.property = name ? name : "";
        return p;
    }
    svgdoc_element_t *e = docfix::find(p.doc->root, "m");
    EXPECT_NE(e, nullptr);
    if (e) p.marker = e->data.marker;
    return p;
}

TEST(MarkerElement, AMarkerWithoutAttributesHasTheDefaults) {
    Parsed p = parse_marker("");
    ASSERT_EQ(p.status, 0);
    ASSERT_NE(p.marker, nullptr);
    const svgdoc_marker_data_t &m = *p.marker;
    EXPECT_EQ(m.units, SVGDOC_MARKER_UNITS_STROKE_WIDTH);
    EXPECT_EQ(m.marker_width.value, 3);
    EXPECT_EQ(m.marker_width.orientation, SVGDOC_ORIENTATION_HORIZONTAL);
    EXPECT_EQ(m.marker_height.value, 3);
    EXPECT_EQ(m.marker_height.orientation, SVGDOC_ORIENTATION_VERTICAL);
    EXPECT_EQ(m.ref_x.value, 0);
    EXPECT_EQ(m.ref_y.value, 0);
    EXPECT_EQ(m.ref_y.orientation, SVGDOC_ORIENTATION_VERTICAL);
    // Angle 0 with the auto flag off means a fixed orientation along the x axis, not one that
    // follows the path.
    EXPECT_EQ(m.ref.angle, 0);
    EXPECT_EQ(m.ref.auto_orient, 0);
    EXPECT_TRUE(svgdoc_view_box_is_unset(&m.view_box));
    // 0 is the value at rest: rendering an instance passes a stroke width in, and the field must
    // be back at 0 afterwards.
    EXPECT_EQ(m.stroke_width, 0);
}

// Keywords are matched by case, and spaces are accepted around a value but not between a number
// and its unit. Angles come out in degrees whatever their unit: 50grad is 50 * 0.9 = 45, and pi
// radians are 180.
TEST(MarkerElement, OrientAndMarkerUnitsTakeExactKeywordsAndAngles) {
    struct Case {
        const char *attributes;
        svgdoc_status_t status;
        const char *property;
        int auto_orient;
        double angle;
        svgdoc_marker_units_t units;
    };
    const auto user = SVGDOC_MARKER_UNITS_USER_SPACE_ON_USE;
    const auto stroke = SVGDOC_MARKER_UNITS_STROKE_WIDTH;
    // In a row that fails, only the status and the attribute's name are compared; the last three
    // values are there to fill the row.
    const Case cases[] = {
        {"orient='auto'", SVGDOC_STATUS_SUCCESS, "", 1, 0, stroke},
        {"orient='45'", SVGDOC_STATUS_SUCCESS, "", 0, 45, stroke},
        {"orient='45deg'", SVGDOC_STATUS_SUCCESS, "", 0, 45, stroke},
        {"orient='50grad'", SVGDOC_STATUS_SUCCESS, "", 0, 45, stroke},
        {"orient='3.141592653589793rad'", SVGDOC_STATUS_SUCCESS, "", 0, 180, stroke},
        {"orient='-30'", SVGDOC_STATUS_SUCCESS, "", 0, -30, stroke},
        {"orient=' auto '", SVGDOC_STATUS_SUCCESS, "", 1, 0, stroke},
        {"orient='45 deg'", SVGDOC_STATUS_INVALID_VALUE, "orient", 0, 0, stroke},
        {"orient='sideways'", SVGDOC_STATUS_PARSE_ERROR, "orient", 0, 0, stroke},
        {"orient='Auto'", SVGDOC_STATUS_PARSE_ERROR, "orient", 0, 0, stroke},
        {"markerUnits='userSpaceOnUse'", SVGDOC_STATUS_SUCCESS, "", 0, 0, user},
        {"markerUnits='strokeWidth'", SVGDOC_STATUS_SUCCESS, "", 0, 0, stroke},
        {"markerUnits='userspaceonuse'", SVGDOC_STATUS_INVALID_VALUE, "markerUnits", 0, 0, user},
        {"markerUnits=''", SVGDOC_STATUS_INVALID_VALUE, "markerUnits", 0, 0, user},
        {"refX='x'", SVGDOC_STATUS_PARSE_ERROR, "refX", 0, 0, stroke},
        {"markerHeight='tall'", SVGDOC_STATUS_PARSE_ERROR, "markerHeight", 0, 0, stroke},
        {"viewBox='0 0 -1 1'", SVGDOC_STATUS_INVALID_VALUE, "viewBox", 0, 0, stroke},
        {"viewBox='0 0 1 1' preserveAspectRatio='middle'", SVGDOC_STATUS_PARSE_ERROR,
         "preserveAspectRatio", 0, 0, stroke},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attributes);
        Parsed p = parse_marker(c.attributes);
        // A wrong status ends the test, because it decides which of the fields below can be read.
        ASSERT_EQ(p.status, c.status);
        if (c.status != 0) {
            EXPECT_EQ(p.property, c.property);
            continue;
        }
        ASSERT_NE(p.marker, nullptr);
        EXPECT_EQ(p.marker->ref.auto_orient, c.auto_orient);
        // The tolerance absorbs the rounding of the conversion from radians and gradians.
        EXPECT_NEAR(p.marker->ref.angle, c.angle, 1e-9);
        EXPECT_EQ(p.marker->units, c.units);
    }
}

// A marker property holds a pointer to the marker's single record, not a copy. Two properties that
// name the same marker therefore compare equal as pointers, and the record's handle leads back to
// the element.
TEST(MarkerElement, MarkerPropertiesPointToTheMarkersOwnRecord) {
    svgdoc_status_t status = SVGDOC_STATUS_SUCCESS;
    Doc doc = docfix::parse_body("<marker id='m' orient='auto'/><marker id='n'/>"
                                 "<path id='p' d='M0 0 L1 1' marker-start='url(#m)' "
                                 "marker-end='url(#m)' marker-mid='url(#n)'/>",
                                 &status);
    ASSERT_EQ(status, 0);
    svgdoc_element_t *m = docfix::find(doc->root, "m"), *n = docfix::find(doc->root, "n");
    svgdoc_element_t *p = docfix::find(doc->root, "p");
    ASSERT_TRUE(m && n && p);
    const svgdoc_style_t &style = *p->node->style;
    EXPECT_EQ(style.marker_start, svgdoc_marker_get_ref(m));
    EXPECT_EQ(style.marker_end, style.marker_start);
    EXPECT_EQ(style.marker_mid, svgdoc_marker_get_ref(n));
    EXPECT_EQ(style.marker_start->handle->element, m);
    EXPECT_EQ(style.marker_start->auto_orient, 1);
    // Asked of an element that is not a marker, the function answers null.
    EXPECT_EQ(svgdoc_marker_get_ref(p), nullptr);
}

// The use element copies the whole group, so the document holds two markers with the id m.
// Attribute values and children must be carried over, while the handle must name the copy.
TEST(MarkerElement, AMarkerCopiedWithItsGroupGetsAHandleOfItsOwn) {
    svgdoc_status_t status = SVGDOC_STATUS_SUCCESS;
    Doc doc = docfix::parse_body("<g id='g'><marker id='m' refX='2' orient='30' viewBox='0 0 4 4'>"
                                 "<rect width='1' height='1'/></marker></g>"
                                 "<use id='u' xlink:href='#g'/>",
                                 &status);
    ASSERT_EQ(status, 0);
    svgdoc_element_t *u = docfix::find(doc->root, "u");
    ASSERT_NE(u, nullptr);
    // Searching from the use element finds the copy. Searching from the root finds the original,
    // which comes first in the document; the check that they differ guards this.
    svgdoc_element_t *copy = docfix::find(u, "m"), *original = docfix::find(doc->root, "m");
    ASSERT_TRUE(copy && original);
    ASSERT_NE(copy, original);
    const svgdoc_marker_data_t *c = copy->data.marker;
    ASSERT_NE(c, nullptr);
    // A handle taken over unchanged would still lead to the original here.
    EXPECT_EQ(c->ref.handle->element, copy);
    EXPECT_EQ(c->ref.angle, 30);
    EXPECT_EQ(c->ref_x.value, 2);
    EXPECT_EQ(c->view_box.width, 4);
    EXPECT_EQ(copy->data.children.count, 1);
}

// An engine that draws a marker's instance into a movie: what the instance leaves behind.
class MarkerInstance : public ::testing::Test {
  protected:
    Doc doc;
    pel_engine_t *engine = nullptr;
    pel_movie_t *movie = nullptr;

    // A fatal failure here keeps the test body from running, so tests may use both pointers
    // unchecked.
    void SetUp() override {
        ASSERT_EQ(pel_engine_create(&engine), 1);
        movie = pel_movie_create();
        ASSERT_NE(movie, nullptr);
    }
    // The document is a member of the fixture, so it is released only after the movie and the
    // engine are gone.
    void TearDown() override {
        pel_movie_destroy(&movie);
        pel_engine_destroy(&engine);
    }
    // Each call replaces the document, which makes a reference from an earlier call invalid. The
    // result is null if the marker was not found, and callers must check it, since a function that
    // returns a value cannot use the fatal assertions.
    const svgdoc_marker_ref_t *load(const std::string &body) {
        svgdoc_status_t status = SVGDOC_STATUS_SUCCESS;
        doc = docfix::parse_body(body, &status);
        EXPECT_EQ(status, 0);
        svgdoc_element_t *m = doc ? docfix::find(doc->root, "m") : nullptr;
        return m ? svgdoc_marker_get_ref(m) : nullptr;
    }
};

TEST_F(MarkerInstance, StrokeWidthAndTextStateAreBackAfterTheInstance) {
    const svgdoc_marker_ref_t *ref =
        load("<marker id='m'><text x='5' y='7' font-family='serif'>in</text></marker>");
    ASSERT_NE(ref, nullptr);
    // These values differ from anything in the marker, whose text starts at (5, 7). If the
    // instance did not put the state back, its own position would show up below.
    engine->text_x = 123;
    engine->text_y = 45;
    engine->text_chunk_width = 6;
    const svgdoc_marker_data_t *m = ref->handle->element->data.marker;
    EXPECT_EQ(pel_engine_render_marker(engine, doc.get(), ref, 2.5, movie), 0);
    EXPECT_EQ(engine->text_x, 123);
    EXPECT_EQ(engine->text_y, 45);
    EXPECT_EQ(engine->text_chunk_width, 6);
    // The width 2.5 given to the call may be in the record only while the instance is drawn.
    EXPECT_EQ(m->stroke_width, 0);
    EXPECT_EQ(ref->handle->element->data.rendering, 0);
    // The depth count must be balanced, or later renders would start part of the way to the
    // nesting limit.
    EXPECT_EQ(doc->definition_depth, 0);
}

// The marker's path has three vertices with the same marker at each, so every level could start
// three more.
TEST_F(MarkerInstance, AMarkerThatCarriesItselfEndsWithTheNestingStatus) {
    const svgdoc_marker_ref_t *ref =
        load("<marker id='m'><path d='M0 0 L1 1 L2 0' stroke='black' marker-start='url(#m)' "
             "marker-mid='url(#m)' marker-end='url(#m)'/></marker>");
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(pel_engine_render_marker(engine, doc.get(), ref, 1, movie),
              SVGDOC_STATUS_INTERNAL_ERROR);
    // The error stays with the document, which is why the second call below gets a different
    // status.
    EXPECT_EQ(doc->status, SVGDOC_STATUS_INTERNAL_ERROR);
    EXPECT_EQ(doc->definition_depth, 0);
    // One render per level is all that is allowed. If siblings went on after the deepest level
    // failed, the count would grow as a power of three.
    EXPECT_LE(doc->definition_renders, SVGDOC_DEFINITION_MAX_DEPTH + 1);
    // The document refuses what follows.
    EXPECT_EQ(pel_engine_render_marker(engine, doc.get(), ref, 1, movie),
              SVGDOC_STATUS_INVALID_CALL);
}

} // namespace
