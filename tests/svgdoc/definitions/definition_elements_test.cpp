// The pattern, clipPath and mask elements: their reference records, the attribute rules,
// pattern inheritance through href, and what they draw when an engine asks for them.

#include "doc_fixture.h"

#include "document/document_record.h"
#include "elements/definition_elements.h"
#include "elements/definitions.h"
#include "svgdoc/document.h"
#include "svgdoc/paint.h"
#include "svgdoc/render_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using docfix::Doc;
using docfix::parse_body;
using rec::Recorder;

// Finds an element by id from the root. A missing id is reported but null is still returned,
// because the fatal ASSERT macros work only in functions that return void.
svgdoc_element_t *element(const Doc &d, const char *id) {
    svgdoc_element_t *e = docfix::find(d->root, id);
    EXPECT_NE(e, nullptr) << id;
    return e;
}

// Prints a length with its orientation after a slash. In the expectations below, x and width carry
// 0 and y and height carry 1, so -10%/1 is a y of minus ten percent.
std::string len(const svgdoc_length_t &l) {
    return rec::len(&l) + "/" + std::to_string(l.orientation);
}

// Lists the ids of the direct children in order. A child without an id gives a dash, so the length
// of the result is still the number of children.
std::vector<std::string> child_ids(const svgdoc_element_t *e) {
    std::vector<std::string> ids;
    for (int i = 0; i < e->data.children.count; ++i) {
        const svgdoc_element_t *c = e->data.children.items[i];
        ids.push_back(c->id ? c->id : "-");
    }
    return ids;
}

// Renders the definition through the value log, with the style kept out.
std::vector<std::string> drawn(const svgdoc_element_handle_t *handle, Recorder &log,
                               svgdoc_status_t expected = SVGDOC_STATUS_SUCCESS) {
    // The log keeps the full record, style setters included, so a caller can count in it what the
    // returned list leaves out.
    EXPECT_EQ(svgdoc_render_definition(handle, &rec::ops(), &log), expected);
    return rec::without_style(log.calls);
}

// Each kind of definition appears bare, for its defaults, and with attributes given, to show that
// they reach its record.
TEST(DefinitionRecords, DefaultsAndGivenValues) {
    svgdoc_status_t st;
    Doc d =
        parse_body("<clipPath id='c0'/>"
                   "<clipPath id='c1' clipPathUnits=' objectBoundingBox '/>"
                   "<mask id='m0'/>"
                   "<mask id='m1' maskUnits='userSpaceOnUse' maskContentUnits='objectBoundingBox' "
                   "x='-5' y='2mm' width='30%' height='-1'/>"
                   "<pattern id='p0'/>"
                   "<pattern id='p1' patternUnits='userSpaceOnUse' "
                   "patternContentUnits='objectBoundingBox' x='1' y='2' width='10' "
                   "height='20%' patternTransform='translate(3 4)' viewBox='0 0 5 6' "
                   "preserveAspectRatio='xMinYMax slice'/>",
                   &st);
    ASSERT_EQ(st, 0) << svgdoc_get_error_property(d.get());

    const svgdoc_clip_path_ref_t *c0 = svgdoc_clip_path_get_ref(element(d, "c0"));
    ASSERT_NE(c0, nullptr);
    // The handle leads back from the record to its element, and it is what
    // svgdoc_render_definition takes to draw the definition.
    EXPECT_EQ(c0->handle->element, element(d, "c0"));
    EXPECT_EQ(c0->units, SVGDOC_UNITS_USER_SPACE_ON_USE);
    // The keyword has a space on either side in the attribute. White space around it is dropped,
    // though its case has to match exactly.
    EXPECT_EQ(svgdoc_clip_path_get_ref(element(d, "c1"))->units, SVGDOC_UNITS_OBJECT_BOUNDING_BOX);

    const svgdoc_mask_ref_t *m0 = svgdoc_mask_get_ref(element(d, "m0"));
    ASSERT_NE(m0, nullptr);
    EXPECT_EQ(m0->handle->element, element(d, "m0"));
    // The defaults differ by kind: a mask's own units start as the bounding box, a clip path's as
    // user space.
    EXPECT_EQ(m0->units, SVGDOC_UNITS_OBJECT_BOUNDING_BOX);
    EXPECT_EQ(m0->content_units, SVGDOC_UNITS_USER_SPACE_ON_USE);
    // The default region reaches 10% beyond the box on every side: it starts at -10% and is 120%
    // long, so it ends at 110%.
    EXPECT_EQ(len(m0->x), "-10%/0");
    EXPECT_EQ(len(m0->y), "-10%/1");
    EXPECT_EQ(len(m0->width), "120%/0");
    EXPECT_EQ(len(m0->height), "120%/1");
    const svgdoc_mask_ref_t *m1 = svgdoc_mask_get_ref(element(d, "m1"));
    EXPECT_EQ(m1->units, SVGDOC_UNITS_USER_SPACE_ON_USE);
    EXPECT_EQ(m1->content_units, SVGDOC_UNITS_OBJECT_BOUNDING_BOX);
    // A number without a unit is recorded as px.
    EXPECT_EQ(len(m1->x), "-5px/0");
    EXPECT_EQ(len(m1->y), "2mm/1");
    EXPECT_EQ(len(m1->width), "30%/0");
    EXPECT_EQ(len(m1->height), "-1px/1"); // negative sizes are accepted

    const svgdoc_pattern_ref_t *p0 = svgdoc_pattern_get_ref(element(d, "p0"));
    ASSERT_NE(p0, nullptr);
    EXPECT_EQ(p0->handle->element, element(d, "p0"));
    EXPECT_EQ(p0->units, SVGDOC_UNITS_OBJECT_BOUNDING_BOX);
    EXPECT_EQ(p0->content_units, SVGDOC_UNITS_USER_SPACE_ON_USE);
    // The four lengths are joined so that one comparison covers them all. A pattern without
    // attributes has a size of zero, unlike the mask's 120%.
    EXPECT_EQ(len(p0->x) + " " + len(p0->y) + " " + len(p0->width) + " " + len(p0->height),
              "0px/0 0px/1 0px/0 0px/1");
    EXPECT_EQ(p0->has_view_box, 0);
    // One scale entry and one offset are enough here to tell the identity from the transforms used
    // in these tests.
    EXPECT_EQ(p0->transform.a, 1.0);
    EXPECT_EQ(p0->transform.e, 0.0);
    const svgdoc_pattern_ref_t *p1 = svgdoc_pattern_get_ref(element(d, "p1"));
    EXPECT_EQ(p1->units, SVGDOC_UNITS_USER_SPACE_ON_USE);
    EXPECT_EQ(p1->content_units, SVGDOC_UNITS_OBJECT_BOUNDING_BOX);
    EXPECT_EQ(len(p1->x) + " " + len(p1->y) + " " + len(p1->width) + " " + len(p1->height),
              "1px/0 2px/1 10px/0 20%/1");
    // The offsets of translate(3 4) land in e and f of the matrix.
    EXPECT_EQ(p1->transform.e, 3.0);
    EXPECT_EQ(p1->transform.f, 4.0);
    EXPECT_EQ(p1->has_view_box, 1);
    EXPECT_EQ(p1->view_box.width, 5.0);
    EXPECT_EQ(p1->view_box.height, 6.0);
    EXPECT_EQ(p1->view_box.align, SVGDOC_ALIGN_XMINYMAX);
    EXPECT_EQ(p1->view_box.meet_or_slice, SVGDOC_SLICE);
}

// The definitions stand before the rect that uses them, because a clip-path that names a later
// element is an unknown reference, as the failure table below shows.
TEST(DefinitionRecords, PaintsAndPropertiesPointToTheRecords) {
    svgdoc_status_t st;
    Doc d = parse_body("<pattern id='p' width='4' height='4'><rect width='2' height='2'/></pattern>"
                       "<clipPath id='c'><rect width='1' height='1'/></clipPath>"
                       "<mask id='m'><rect width='1' height='1'/></mask>"
                       "<rect id='r' width='9' height='9' fill='url(#p)' stroke='url(#p)' "
                       "clip-path='url(#c)' mask='url(#m)'/>",
                       &st);
    ASSERT_EQ(st, 0) << svgdoc_get_error_property(d.get());
    // The computed style belongs to the XML node, so it is reached through the element's node.
    const svgdoc_style_t &s = *element(d, "r")->node->style;
    EXPECT_EQ(s.fill.kind, SVGDOC_PAINT_PATTERN);
    // These compare addresses, not contents: fill and stroke have to point to the one record that
    // the pattern element itself gives out.
    EXPECT_EQ(s.fill.pattern, svgdoc_pattern_get_ref(element(d, "p")));
    EXPECT_EQ(s.stroke.pattern, svgdoc_pattern_get_ref(element(d, "p")));
    EXPECT_EQ(s.clip_path, svgdoc_clip_path_get_ref(element(d, "c")));
    EXPECT_EQ(s.mask, svgdoc_mask_get_ref(element(d, "m")));
}

TEST(DefinitionRecords, FailuresAreRecordedOnTheAttribute) {
    // One body that must fail, with the status and the attribute it is recorded on. The name is
    // given without its prefix, so xlink:href is href, and it is empty where no attribute is
    // recorded.
    struct Case {
        const char *body;
        svgdoc_status_t status;
        const char *property;
    };
    // Negative sizes are errors for a pattern, though a mask accepts them. An href to a missing
    // pattern is the one row that records no property.
    const Case cases[] = {
        // Units keywords are compared exactly.
        {"<clipPath clipPathUnits='ObjectBoundingBox'/>", SVGDOC_STATUS_INVALID_VALUE,
         "clipPathUnits"},
        {"<mask maskUnits='user'/>", SVGDOC_STATUS_INVALID_VALUE, "maskUnits"},
        {"<mask maskContentUnits=''/>", SVGDOC_STATUS_INVALID_VALUE, "maskContentUnits"},
        {"<pattern patternUnits='userspaceonuse'/>", SVGDOC_STATUS_INVALID_VALUE, "patternUnits"},
        {"<pattern patternContentUnits='bbox'/>", SVGDOC_STATUS_INVALID_VALUE,
         "patternContentUnits"},
        {"<mask x='left'/>", SVGDOC_STATUS_PARSE_ERROR, "x"},
        {"<mask height='tall'/>", SVGDOC_STATUS_PARSE_ERROR, "height"},
        {"<pattern y='-'/>", SVGDOC_STATUS_PARSE_ERROR, "y"},
        {"<pattern width='-1'/>", SVGDOC_STATUS_INVALID_VALUE, "width"},
        {"<pattern height='-0.5'/>", SVGDOC_STATUS_INVALID_VALUE, "height"},
        {"<pattern patternTransform='scale(2'/>", SVGDOC_STATUS_PARSE_ERROR, "patternTransform"},
        {"<pattern viewBox='0 0 1'/>", SVGDOC_STATUS_PARSE_ERROR, "viewBox"},
        {"<pattern viewBox='0 0 1 1' preserveAspectRatio='middle'/>", SVGDOC_STATUS_PARSE_ERROR,
         "preserveAspectRatio"},
        // A pattern's href must name a pattern; gradients give 11 here, patterns 5.
        {"<linearGradient id='g'/><pattern xlink:href='#g'/>", SVGDOC_STATUS_INVALID_VALUE, "href"},
        {"<pattern xlink:href='#nowhere'/>", SVGDOC_STATUS_UNKNOWN_REFERENCE, ""},
        // References to the wrong kind of element.
        {"<rect id='r' width='1' height='1'/><g clip-path='url(#r)'/>",
         SVGDOC_STATUS_WRONG_REFERENCE_TYPE, "clip-path"},
        {"<clipPath id='c'/><g mask='url(#c)'/>", SVGDOC_STATUS_WRONG_REFERENCE_TYPE, "mask"},
        {"<mask id='m'/><rect width='1' height='1' fill='url(#m)'/>",
         SVGDOC_STATUS_WRONG_REFERENCE_TYPE, "fill"},
        {"<g clip-path='url(#later)'/><clipPath id='later'/>", SVGDOC_STATUS_UNKNOWN_REFERENCE,
         "clip-path"},
    };
    for (const Case &c : cases) {
        svgdoc_status_t st;
        Doc d = parse_body(c.body, &st);
        EXPECT_EQ(st, c.status) << c.body;
        // A failed parse still yields a document, which is where the error is read from.
        ASSERT_TRUE(d);
        const char *p = svgdoc_get_error_property(d.get());
        // Turning null into an empty string lets the row without a recorded property be compared
        // like the rest.
        EXPECT_STREQ(p ? p : "", c.property) << c.body;
    }
}

TEST(PatternInheritance, ChildrenComeFromHrefOnlyWithoutOwnOnes) {
    svgdoc_status_t st;
    // b points forward to a, so its href is resolved on a later pass.
    Doc d = parse_body("<pattern id='b' xlink:href='#a'/>"
                       "<pattern id='a' width='7' height='8' patternUnits='userSpaceOnUse' "
                       "viewBox='0 0 10 10' preserveAspectRatio='xMinYMin slice' "
                       "patternTransform='scale(2)'>"
                       "<rect id='a1' width='1' height='1'/><circle id='a2' r='1'/></pattern>"
                       "<pattern id='own' xlink:href='#a' width='3'>"
                       "<rect id='o1' width='1' height='1'/><rect id='o2' width='2' height='2'/>"
                       "</pattern>"
                       "<pattern id='chain' xlink:href='#own' patternTransform='translate(1 1)'/>",
                       &st);
    ASSERT_EQ(st, 0) << svgdoc_get_error_property(d.get());
    const svgdoc_element_t *b = element(d, "b");
    // Pattern b has no children of its own, so it gets copies of both of a's.
    EXPECT_EQ(child_ids(b), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(b->data.inherited_child_count, 2);
    // The copies are b's own elements, not a's.
    EXPECT_NE(b->data.children.items[0], element(d, "a")->data.children.items[0]);
    const svgdoc_pattern_ref_t *rb = svgdoc_pattern_get_ref(b);
    // The record is b's own even though most of its values came from a. A handle to a would draw
    // the wrong element.
    EXPECT_EQ(rb->handle->element, b);
    EXPECT_EQ(rb->units, SVGDOC_UNITS_USER_SPACE_ON_USE);
    EXPECT_EQ(len(rb->width), "7px/0");
    EXPECT_EQ(rb->transform.a, 2.0);
    // The inherited view box takes b's own alignment: the default.
    EXPECT_EQ(rb->has_view_box, 1);
    // Only the box is inherited: a asks for xMinYMin slice, and b still ends up with xMidYMid
    // meet.
    EXPECT_EQ(rb->view_box.width, 10.0);
    EXPECT_EQ(rb->view_box.align, SVGDOC_ALIGN_XMIDYMID);
    EXPECT_EQ(rb->view_box.meet_or_slice, SVGDOC_MEET);

    const svgdoc_element_t *own = element(d, "own");
    // Having children of its own keeps a's out altogether; the two lists are not joined.
    EXPECT_EQ(child_ids(own), (std::vector<std::string>{"o1", "o2"}));
    EXPECT_EQ(own->data.inherited_child_count, 0);
    const svgdoc_pattern_ref_t *ro = svgdoc_pattern_get_ref(own);
    // Attributes are inherited one by one: the width of 3 is its own, the height of 8 comes from
    // a.
    EXPECT_EQ(len(ro->width), "3px/0");
    EXPECT_EQ(len(ro->height), "8px/1");

    const svgdoc_element_t *chain = element(d, "chain");
    // The children come from the pattern that the href names, so o1 and o2 hide a1 and a2 further
    // along the chain.
    EXPECT_EQ(child_ids(chain), (std::vector<std::string>{"o1", "o2"}));
    const svgdoc_pattern_ref_t *rc = svgdoc_pattern_get_ref(chain);
    // Had the two transforms been multiplied, the inherited scale(2) would have left a at 2.
    EXPECT_EQ(rc->transform.a, 1.0); // its own transform replaces the inherited one
    EXPECT_EQ(rc->transform.e, 1.0);
    // This width was set on own and not on chain, while own took its other values from a, so
    // inheritance passes through more than one step.
    EXPECT_EQ(len(rc->width), "3px/0");
}

TEST(PatternInheritance, CopiesThatDoubleAreBounded) {
    // Each inner pattern copies the outer one's children so far, its earlier siblings' copies
    // included: the copies double with every sibling until the document's bound stops them.
    std::string body = "<pattern id='a'>";
    // Each sibling would add itself and a copy of all that came before, so the content would hold
    // 1, 3, 7 and so on, up to 2^24 - 1 or about 16.8 million elements after 24 of them.
    for (int i = 0; i < 24; ++i)
        body += "<pattern xlink:href='#a'/>";
    body += "</pattern>";
    svgdoc_status_t st;
    Doc d = parse_body(body, &st);
    // Running into the bound is an ordinary failure recorded on href, and the document remains to
    // be asked about it.
    EXPECT_EQ(st, SVGDOC_STATUS_INVALID_VALUE);
    ASSERT_TRUE(d);
    EXPECT_STREQ(svgdoc_get_error_property(d.get()), "href");
    // Many patterns that inherit a few children each stay well inside it.
    body = "<pattern id='a'><rect width='1' height='1'/><circle r='1'/></pattern>";
    // These make 2000 * 2 = 4000 copies, which grow with the number of patterns and do not double.
    for (int i = 0; i < 2000; ++i)
        body += "<pattern xlink:href='#a'/>";
    Doc many = parse_body(body, &st);
    EXPECT_EQ(st, 0);
}

// Calls the end handler directly on a list put together by hand, to set the number of inherited
// children apart from what the parse gave.
TEST(PatternInheritance, EndHandlerKeepsOnlyOwnChildren) {
    svgdoc_status_t st;
    Doc d = parse_body("<pattern id='a'><rect id='a1' width='1' height='1'/></pattern>", &st);
    ASSERT_EQ(st, 0);
    svgdoc_element_t *a = element(d, "a");
    svgdoc_element_t *copy = nullptr;
    // Two clones of a1 supply extra children. They have the same content, so only their addresses
    // tell them apart.
    ASSERT_EQ(svgdoc_element_clone(&copy, a->data.children.items[0]), 0);
    svgdoc_element_t *own = nullptr;
    ASSERT_EQ(svgdoc_element_clone(&own, a->data.children.items[0]), 0);
    // Two inherited children ahead of one own child: only the own child stays.
    svgdoc_element_list_t *list = &a->data.children;
    // The list becomes a1, copy, own. Inherited children are the leading ones, so a count of 2
    // marks a1 and copy as inherited and leaves own as the only own child.
    ASSERT_EQ(svgdoc_element_list_push(list, copy), 0);
    ASSERT_EQ(svgdoc_element_list_push(list, own), 0);
    a->data.inherited_child_count = 2;
    EXPECT_EQ(svgdoc_parser_end_pattern(nullptr, a), 0);
    ASSERT_EQ(list->count, 1);
    // The surviving child is checked by address, since all three would look alike by id.
    EXPECT_EQ(list->items[0], own);
    // The count goes back to 0 with the removal. Left at 2, it would mark own children as
    // inherited.
    EXPECT_EQ(a->data.inherited_child_count, 0);
    // Inherited children alone are kept.
    a->data.inherited_child_count = 1;
    EXPECT_EQ(svgdoc_parser_end_pattern(nullptr, a), 0);
    EXPECT_EQ(list->count, 1);
    EXPECT_EQ(a->data.inherited_child_count, 1);
}

TEST(DefinitionRender, NothingIsDrawnInTheWalk) {
    svgdoc_status_t st;
    // A pattern in a g outside defs has drawable content: the g makes its own calls, the
    // pattern none; the same for clip paths and masks standing in the tree.
    Doc d = parse_body("<g id='g'><pattern id='p' width='1' height='1'>"
                       "<rect width='1' height='1'/></pattern></g>"
                       "<clipPath id='c'><rect width='1' height='1'/></clipPath>"
                       "<mask id='m'><rect width='1' height='1'/></mask>",
                       &st);
    ASSERT_EQ(st, 0);
    Recorder log;
    ASSERT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), 0);
    const std::vector<std::string> calls = rec::without_style(log.calls);
    // The document has three rects, each inside a definition, so a single call here would mean
    // that a definition was drawn in place.
    EXPECT_EQ(docfix::count_calls(log, "render_rect"), 0) << log.joined();
    // The group call shows that the walk did reach g. Without it, a walk that drew nothing at all
    // would pass the check above.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "begin_group(1,'g',null)"), calls.end())
        << log.joined();
}

TEST(DefinitionRender, ClipPathAndMaskSequencesWithTheWholeStyle) {
    svgdoc_status_t st;
    Doc d = parse_body("<clipPath id='c' display='none' transform='translate(1 2)' opacity='0.5'>"
                       "<rect width='1' height='2'/></clipPath>"
                       "<mask id='m' class='k'><circle r='3'/></mask>",
                       &st);
    ASSERT_EQ(st, 0);
    // The definition is bracketed as a group with its own opacity, here 0.5, and its child rect as
    // a plain element. Each sends its matrix before its style, and a single style entry stands in
    // the list for a run of setters.
    Recorder clip;
    // display none does not stop a clip path drawn on request.
    EXPECT_EQ(drawn(&svgdoc_clip_path_get_ref(element(d, "c"))->handle[0], clip),
              (std::vector<std::string>{
                  "begin_group(0.5,'c',null)", "transform(1 0 0 1 1 2)", "style",
                  "begin_element(null,null)", "transform(1 0 0 1 0 0)", "style",
                  "render_rect(0px,0px,1px,2px,0px,0px)", "end_element()", "end_group(0.5)"}));
    // The whole style is emitted: the setters of properties that nobody set are there.
    EXPECT_GT(docfix::count_calls(clip, "set_stroke_width"), 0) << clip.joined();
    // The setter is called with null as well, so an engine gets an explicit value for a clip path
    // that nobody set.
    EXPECT_GT(docfix::count_calls(clip, "set_clip_path(null)"), 0) << clip.joined();
    Recorder mask;
    const std::vector<std::string> m = drawn(svgdoc_mask_get_ref(element(d, "m"))->handle, mask);
    ASSERT_FALSE(m.empty());
    // The group call carries the id and then the class of the definition.
    EXPECT_EQ(m.front(), "begin_group(1,'m','k')");
    EXPECT_EQ(docfix::count_calls(mask, "render_circle"), 1);
    // After the request the definition is back to drawing nothing.
    EXPECT_EQ(element(d, "m")->data.rendering, 0);
    Recorder walk;
    // This calls the mask's own render function without a request. It has to return success and
    // make no calls, which is how a mask met in the walk stays invisible.
    EXPECT_EQ(svgdoc_mask_render(element(d, "m"), &rec::ops(), &walk), 0);
    EXPECT_TRUE(walk.calls.empty());
}

TEST(DefinitionRender, PatternSequenceSetsItsViewport) {
    svgdoc_status_t st;
    Doc d = parse_body("<pattern id='p' width='4' height='5' viewBox='0 0 8 10' "
                       "patternTransform='scale(3)'><rect width='1' height='1'/></pattern>"
                       "<pattern id='v' width='4' height='5' overflow='visible'>"
                       "<rect width='1' height='1'/></pattern>",
                       &st);
    ASSERT_EQ(st, 0);
    Recorder log;
    // Asks for the tile through the record's handle, as an engine would on meeting the pattern
    // paint.
    const std::vector<std::string> p = drawn(svgdoc_pattern_get_ref(element(d, "p"))->handle, log);
    // Stops the test before the fixed indexes below could run past a short list.
    ASSERT_GE(p.size(), 6u) << log.joined();
    EXPECT_EQ(p[0], "begin_group(1,'p',null)");
    EXPECT_EQ(p[1], "set_viewport(0px,0px,4px,5px)");
    // Only the start of the call is compared, since a result of 0 from rfind at position 0 means
    // that the text begins with it. The numbers of the view box matrix are left open.
    EXPECT_EQ(p[2].rfind("apply_view_box(", 0), 0u) << p[2];
    // Clipping to the viewport is the default for a pattern; the second pattern turns it off with
    // overflow visible.
    EXPECT_EQ(p[3], "viewport_clipping_path(0px,0px,0px,0px)");
    // The pattern transform stays in the record; the element's own matrix is emitted.
    EXPECT_EQ(p[4], "transform(1 0 0 1 0 0)");
    EXPECT_EQ(p.back(), "end_group(1)");
    Recorder visible;
    const std::vector<std::string> v =
        drawn(svgdoc_pattern_get_ref(element(d, "v"))->handle, visible);
    ASSERT_GE(v.size(), 3u);
    // The viewport is set even when there is neither a view box nor a clip to follow it.
    EXPECT_EQ(v[1], "set_viewport(0px,0px,4px,5px)");
    EXPECT_EQ(v[2], "transform(1 0 0 1 0 0)"); // no view box, no clip
}

TEST(DefinitionRender, SelfReferenceEndsAtTheBound) {
    svgdoc_status_t st;
    // The pattern's content is filled with the pattern itself; the engine asks for the tile
    // at every pattern paint.
    Doc d = parse_body("<pattern id='p' width='4' height='4'>"
                       "<rect width='4' height='4' fill='url(#p)'/></pattern>",
                       &st);
    ASSERT_EQ(st, 0);
    const svgdoc_pattern_ref_t *ref = svgdoc_pattern_get_ref(element(d, "p"));
    Recorder log;
    int requests = 0;
    // The hook plays an engine that draws a pattern tile as soon as it is given the paint, which
    // makes the recursion go through the same log.
    log.hook_on = "set_fill_paint";
    log.hook = [&]() -> svgdoc_status_t {
        // Other fills must be let through, because the whole style of the pattern element is sent
        // as well, and only the rect's fill names the pattern.
        if (log.calls.back() != "set_fill_paint(pattern)") return SVGDOC_STATUS_SUCCESS;
        ++requests;
        // Each request draws the rect again, whose fill brings the hook back here. The status is
        // returned, so a refusal deep inside ends every drawing around it.
        return svgdoc_render_definition(ref->handle, &rec::ops(), &log);
    };
    // The refusal at the innermost level comes out through all the nested hooks as the result of
    // this outermost call, and it is recorded on the document too.
    EXPECT_EQ(svgdoc_render_definition(ref->handle, &rec::ops(), &log),
              SVGDOC_STATUS_INTERNAL_ERROR);
    EXPECT_EQ(svgdoc_get_status(d.get()), SVGDOC_STATUS_INTERNAL_ERROR);
    // The outermost call is not counted by the hook. With it, the number of calls is one more than
    // the maximum depth, and the last one is the call that was refused.
    EXPECT_EQ(requests, SVGDOC_DEFINITION_MAX_DEPTH);
    // The failed document refuses further requests.
    Recorder later;
    EXPECT_EQ(svgdoc_render_definition(ref->handle, &rec::ops(), &later),
              SVGDOC_STATUS_INVALID_CALL);
}

// The use copies a group with one definition of each kind, to check that the copies get handles of
// their own.
TEST(DefinitionRecords, ClonesNameThemselves) {
    svgdoc_status_t st;
    Doc d = parse_body("<g id='g'><mask id='m'><rect width='1' height='1'/></mask>"
                       "<clipPath id='c'/><pattern id='p'/></g><use id='u' xlink:href='#g'/>",
                       &st);
    ASSERT_EQ(st, 0);
    svgdoc_element_t *u = element(d, "u");
    // The use holds a single child, the copy of g, and the copied definitions are the children of
    // that copy.
    ASSERT_EQ(u->data.children.count, 1);
    const svgdoc_element_t *g = u->data.children.items[0];
    ASSERT_EQ(g->data.children.count, 3);
    for (int i = 0; i < 3; ++i) {
        const svgdoc_element_t *copy = g->data.children.items[i];
        const svgdoc_element_t *original = element(d, "g")->data.children.items[i];
        ASSERT_NE(copy, original);
        // A handle shared with the original would make a request for the copy draw the original
        // instead, so both the target and the address of the handle are checked.
        EXPECT_EQ(copy->data.handle->element, copy);
        EXPECT_NE(copy->data.handle, original->data.handle);
    }
    // The record of a copy has to carry the copy's handle as well, because engines start from the
    // record and not from the element.
    EXPECT_EQ(svgdoc_mask_get_ref(g->data.children.items[0])->handle,
              g->data.children.items[0]->data.handle);
    // The mask's content was copied along with it.
    EXPECT_EQ(g->data.children.items[0]->data.children.count, 1);
    EXPECT_EQ(svgdoc_clip_path_get_ref(g->data.children.items[1])->handle,
              g->data.children.items[1]->data.handle);
    EXPECT_EQ(svgdoc_pattern_get_ref(g->data.children.items[2])->handle,
              g->data.children.items[2]->data.handle);
}

} // namespace
