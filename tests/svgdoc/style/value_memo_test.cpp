// Values parsed once per document and reused: whatever the memo holds, every element gets
// what its own text, parent and colour give, and every invalid value still fails or is
// dropped as it would without the memo.

#include "style_support.h"

#include "document/document_record.h"
#include "style/value_memo.h"
#include "svgdoc/style.h"
#include "svgdoc/xml_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

using docfix::Doc;
using docfix::parse_body;

// The reference points into the document, so it must not be used after the Doc is gone. An unknown
// id records a failure but still returns a zeroed style, so the caller can go on without a null
// check.
const svgdoc_style_t &style_of(svgdoc_t *d, const char *id) {
    svgdoc_element_t *e = docfix::find(d->root, id);
    EXPECT_NE(e, nullptr) << id;
    // It is static because a reference to it leaves the function.
    static svgdoc_style_t none{};
    return e ? *e->node->style : none;
}

// Sets just the number member, so tests that use it must compare nothing else of the value.
svgdoc_style_value_t number(double v) {
    svgdoc_style_value_t value;
    value.number = v;
    return value;
}

// Works on a memo alone, without a document. A value is found by its property together with the
// full text, and not by what the text means.
TEST(ValueMemo, FindsWhatWasKeptUnderItsPropertyAndTextOnly) {
    svgdoc_style_value_memo memo;
    EXPECT_EQ(memo.find(SVGDOC_PROP_OPACITY, "0.5"), nullptr);
    memo.keep(SVGDOC_PROP_OPACITY, "0.5", number(0.5));
    const svgdoc_style_value_t *found = memo.find(SVGDOC_PROP_OPACITY, "0.5");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->number, 0.5);
    EXPECT_EQ(memo.find(SVGDOC_PROP_FILL_OPACITY, "0.5"), nullptr);
    // "0.50" is the same number and "0." is a prefix of the kept text, yet neither may match: the
    // texts are compared whole and as written.
    EXPECT_EQ(memo.find(SVGDOC_PROP_OPACITY, "0.50"), nullptr);
    EXPECT_EQ(memo.find(SVGDOC_PROP_OPACITY, "0."), nullptr);
    // Keeping a text again leaves the first value.
    memo.keep(SVGDOC_PROP_OPACITY, "0.5", number(0.25));
    EXPECT_EQ(memo.find(SVGDOC_PROP_OPACITY, "0.5")->number, 0.5);

    // Empty and long texts are never kept; a text of the longest length is.
    const std::string longest(svgdoc_style_value_memo::kMaxText, '1');
    // One character past the limit, and with the kept text as its prefix, so a memo that cut long
    // texts short would wrongly find 2 here.
    const std::string longer = longest + "1";
    memo.keep(SVGDOC_PROP_OPACITY, "", number(1));
    memo.keep(SVGDOC_PROP_OPACITY, longest.c_str(), number(2));
    memo.keep(SVGDOC_PROP_OPACITY, longer.c_str(), number(3));
    EXPECT_EQ(memo.find(SVGDOC_PROP_OPACITY, ""), nullptr);
    ASSERT_NE(memo.find(SVGDOC_PROP_OPACITY, longest.c_str()), nullptr);
    EXPECT_EQ(memo.find(SVGDOC_PROP_OPACITY, longest.c_str())->number, 2);
    EXPECT_EQ(memo.find(SVGDOC_PROP_OPACITY, longer.c_str()), nullptr);
}

// The memo drops nothing to make room: the first kMaxValues texts stay and the 100 after them are
// refused. Pointers from find are read at once here.
TEST(ValueMemo, StopsKeepingWhenFullAndKeepsWhatItHas) {
    svgdoc_style_value_memo memo;
    const int total = static_cast<int>(svgdoc_style_value_memo::kMaxValues) + 100;
    // Each number gives a different text, so each takes a place of its own until the memo is full.
    for (int i = 0; i < total; ++i)
        memo.keep(SVGDOC_PROP_STROKE_MITERLIMIT, std::to_string(i).c_str(), number(i));
    for (int i = 0; i < total; ++i) {
        const svgdoc_style_value_t *v =
            memo.find(SVGDOC_PROP_STROKE_MITERLIMIT, std::to_string(i).c_str());
        if (i < static_cast<int>(svgdoc_style_value_memo::kMaxValues)) {
            ASSERT_NE(v, nullptr) << i;
            EXPECT_EQ(v->number, i);
        } else {
            EXPECT_EQ(v, nullptr) << i;
        }
    }
}

// Element a comes first and leaves its values in the memo; b, with the same texts in
// another setting, must get its own.
struct ReuseCase {
    const char *name;
    const char *body;
    // Gets the computed style of b while its document is still alive.
    std::function<void(const svgdoc_style_t &b)> check;
};

// Guards against keeping a result that depends on more than the property and the text, such as a
// resolved colour, an inherited value or a reference.
TEST(ValueMemo, TheSameTextElsewhereGivesThatElementsOwnValue) {
    const ReuseCase cases[] = {
        {"currentColor takes each element's colour",
         "<rect width='1' height='1' id='a' color='red' fill='currentColor' stroke='currentColor'/>"
         "<rect width='1' height='1' id='b' color='blue' fill='currentColor' "
         "stroke='currentColor'/>",
         [](const svgdoc_style_t &b) {
             // Had the value resolved for a been kept under the text currentColor, b would come
             // out red.
             EXPECT_EQ(b.fill.color.rgb, 0x0000ffu);
             EXPECT_EQ(b.stroke.color.rgb, 0x0000ffu);
         }},
        {"currentColor as a stop colour",
         "<rect width='1' height='1' id='a' color='red' stop-color='currentColor'/>"
         "<rect width='1' height='1' id='b' color='lime' stop-color='currentColor'/>",
         [](const svgdoc_style_t &b) { EXPECT_EQ(b.stop_color.rgb, 0x00ff00u); }},
        {"inherit takes each parent's value",
         "<g fill='red' stroke-width='3' opacity='0.5'><rect width='1' height='1' id='a' "
         "fill='inherit' "
         "stroke-width='inherit'/></g><g fill='blue' stroke-width='5'><rect width='1' height='1' "
         "id='b' "
         "fill='inherit' stroke-width='inherit'/></g>",
         [](const svgdoc_style_t &b) {
             EXPECT_EQ(b.fill.color.rgb, 0x0000ffu);
             EXPECT_EQ(b.stroke_width.value, 5);
         }},
        {"one text under two properties",
         "<rect width='1' height='1' id='a' fill-opacity='2' stroke='red'/>"
         "<rect width='1' height='1' id='b' stroke-width='2' stroke-opacity='2' fill='red'/>",
         [](const svgdoc_style_t &b) {
             // The text '2' is limited to 1 as an opacity but stays 2 as a width, so a memo that
             // ignored the property would mix them up.
             EXPECT_EQ(b.stroke_width.value, 2);
             EXPECT_EQ(b.stroke_opacity, 1);
             EXPECT_EQ(b.fill.kind, SVGDOC_PAINT_COLOR);
             EXPECT_EQ(b.fill.color.rgb, 0xff0000u);
         }},
        {"references resolve for each use",
         "<linearGradient id='g'/><pattern id='p'/><rect width='1' height='1' id='a' "
         "fill='url(#g)'/>"
         "<rect width='1' height='1' id='b' fill='url(#p)' stroke='url(#g)'/>",
         [](const svgdoc_style_t &b) {
             EXPECT_EQ(b.fill.kind, SVGDOC_PAINT_PATTERN);
             EXPECT_EQ(b.stroke.kind, SVGDOC_PAINT_GRADIENT);
         }},
        {"relative lengths keep their units",
         "<rect width='1' height='1' id='a' stroke-width='2' stroke-dashoffset='3em'/>"
         "<rect width='1' height='1' id='b' stroke-width='2%' stroke-dashoffset='3em'/>",
         [](const svgdoc_style_t &b) {
             // The number 2 is the same in '2' and '2%', so the unit has to be kept with it.
             EXPECT_EQ(b.stroke_width.unit, SVGDOC_LENGTH_UNIT_PERCENT);
             EXPECT_EQ(b.dash_offset.unit, SVGDOC_LENGTH_UNIT_EM);
             EXPECT_EQ(b.dash_offset.value, 3);
         }},
        {"a sheet's text and an attribute's",
         "<style>.c { stroke: #102030; fill: none; stroke-width: 4 }</style>"
         "<rect width='1' height='1' id='a' stroke='#102030' fill='red' stroke-width='4'/>"
         "<rect width='1' height='1' id='b' class='c' stroke='red' fill='red'/>",
         [](const svgdoc_style_t &b) {
             // The sheet's rule wins over b's own attributes, although the same texts were first
             // read from the attributes of a.
             EXPECT_EQ(b.stroke.color.rgb, 0x102030u);
             EXPECT_EQ(b.fill.kind, SVGDOC_PAINT_NONE);
             EXPECT_EQ(b.stroke_width.value, 4);
         }},
    };
    for (const ReuseCase &c : cases) {
        SCOPED_TRACE(c.name);
        svgdoc_status_t st;
        Doc d = parse_body(c.body, &st);
        // A failed assertion here leaves the whole test, so the cases after it don't run.
        ASSERT_EQ(st, 0);
        c.check(style_of(d.get(), "b"));
    }
}

// In each pair a valid value of the same property comes first, so the memo already holds something
// when the invalid one is read. Where the value was written decides the outcome: an attribute
// fails the parse, a sheet's declaration is ignored.
TEST(ValueMemo, InvalidValuesStillFailOrAreDroppedAfterValidOnes) {
    // Presentation attributes fail the document, each with its property.
    const char *failing[][2] = {
        {"<rect width='1' height='1' fill='rgb(1,2,3)'/><rect width='1' height='1' fill='rgb(x)'/>",
         "fill"},
        {"<rect width='1' height='1' stroke-width='2'/><rect width='1' height='1' "
         "stroke-width='wide'/>",
         "stroke-width"},
        {"<rect width='1' height='1' opacity='0.5'/><rect width='1' height='1' opacity='half'/>",
         "opacity"},
        {"<rect width='1' height='1' color='red'/><rect width='1' height='1' color=' '/>", "color"},
    };
    for (const auto &f : failing) {
        SCOPED_TRACE(f[0]);
        svgdoc_status_t st;
        Doc d = parse_body(f[0], &st);
        EXPECT_NE(st, 0);
        // The property name can be read from the document even though its parse failed.
        EXPECT_STREQ(svgdoc_get_error_property(d.get()), f[1]);
    }
    // A style sheet's invalid declaration is dropped: the element keeps its attribute.
    svgdoc_status_t st;
    Doc d = parse_body(
        "<style>.x { fill: rgb(x); stroke-width: wide }</style>"
        "<rect width='1' height='1' id='a' fill='rgb(1,2,3)' stroke-width='2'/>"
        "<rect width='1' height='1' id='b' class='x' fill='rgb(1,2,3)' stroke-width='2'/>",
        &st);
    ASSERT_EQ(st, 0);
    const svgdoc_style_t &b = style_of(d.get(), "b");
    // With the sheet's fill dropped, b falls back to its attribute rgb(1,2,3), which is 0x010203.
    EXPECT_EQ(b.fill.color.rgb, 0x010203u);
    EXPECT_EQ(b.stroke_width.value, 2);
}

// The fill texts are twice as many as the memo can hold. The second pass repeats them, so some may
// come from the memo and the rest must be parsed again, with the same results either way.
TEST(ValueMemo, MoreDistinctValuesThanItHoldsAreAllRight) {
    const int total = static_cast<int>(svgdoc_style_value_memo::kMaxValues) * 2;
    std::string body;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < total; ++i) {
            // With a four-digit i the element takes at most 71 characters, so it fits; a longer
            // template needs a larger buffer, as snprintf would cut the markup.
            char text[80];
            std::snprintf(text, sizeof text,
                          "<rect width='1' height='1' id='r%d_%d' fill='#%06x' opacity='%d%%'/>",
                          pass, i, i * 7, i % 101);
            body += text;
        }
    svgdoc_status_t st;
    Doc d = parse_body(body, &st);
    ASSERT_EQ(st, 0);
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < total; ++i) {
            const std::string id = "r" + std::to_string(pass) + "_" + std::to_string(i);
            const svgdoc_style_t &s = style_of(d.get(), id.c_str());
            ASSERT_EQ(s.fill.color.rgb, static_cast<uint32_t>(i * 7)) << id;
            // For i = 3 the fill is #000015, or 21, and the opacity '3%' is 0.03. The comparison
            // is exact, so the expected value is multiplied by 0.01; dividing by 100 could differ
            // in the last bit.
            ASSERT_EQ(s.opacity, (i % 101) * 0.01) << id;
        }
}

} // namespace
