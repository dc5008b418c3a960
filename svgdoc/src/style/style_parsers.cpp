/*
 * Reads the text of style properties into a node's style record. A table at the end ties each
 * property name to its parser and to a value text. Many parsers only pass a field and a flag to a
 * shared helper for keywords, opacities, lengths, paints, colors or markers; the rest do their own
 * reading. "inherit" copies from the parent's record, so a parent has to be computed before its
 * children. Any other text is parsed, stored and flagged, and the flags later decide what is sent
 * to the render engine. Several helpers avoid repeated parsing through a memo of values reached
 * from the document.
 */
#include "base/number.h"
#include "elements/definitions.h"
#include "svgdoc/document.h"
#include "svgdoc/style.h"
#include "svgdoc/xml_tree.h"

#include "style/style_internal.h"
#include "style/value_memo.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// The property table and its value parsers. Keywords compare exactly; every parser first
// checks "inherit" and marks its bit on success.

namespace {

// The one is widened before the shift, so that a property number of 31 or more still lands
// correctly in 64 bits.
constexpr uint64_t bit(svgdoc_prop_t p) {
    return uint64_t{1} << p;
}

// The parsers run on a node whose style is being computed, which owns its record already.
svgdoc_style_t *style_of(svgdoc_xml_node_t *node) {
    // Casting the const away is right only for a record this node owns; otherwise
    // svgdoc_style_edit supplies the one to write to.
    return node->owns_style ? const_cast<svgdoc_style_t *>(node->style) : svgdoc_style_edit(node);
}

// Null for a root and for a parent without a style. Most parsers then leave the field as it is,
// while the marker parsers set it to null.
const svgdoc_style_t *parent_style(const svgdoc_xml_node_t *node) {
    return node->parent ? node->parent->style : nullptr;
}

bool is(const char *text, const char *keyword) {
    return std::strcmp(text, keyword) == 0;
}

bool is_inherit(const char *text) {
    return is(text, "inherit");
}

// Parsers call this last and return its result. One that fails returns earlier, so a rejected text
// sets no flag.
svgdoc_status_t mark(svgdoc_xml_node_t *node, svgdoc_prop_t p) {
    style_of(node)->flags |= bit(p);
    return SVGDOC_STATUS_SUCCESS;
}

// One word of a keyword list. Values must not be negative, because find_keyword returns -1 for a
// word it does not know. Several words may share a value.
struct keyword_t {
    const char *name;
    int value;
};

// The value of the keyword in the list, or -1.
template <size_t N> int find_keyword(const keyword_t (&list)[N], const char *text) {
    // The array's length is part of its type, so a list needs no end marker and a new row is
    // picked up by itself.
    for (const keyword_t &k : list)
        if (is(text, k.name)) return k.value;
    return -1;
}

// A keyword-valued property: field is the int it sets.
template <size_t N>
svgdoc_status_t parse_keyword(svgdoc_xml_node_t *node, const char *text, int svgdoc_style_t::*field,
                              svgdoc_prop_t p, const keyword_t (&list)[N],
                              svgdoc_status_t failure) {
    // The failure status is the caller's choice, since properties differ in what they report for
    // an unknown word. The field is not touched in that case.
    svgdoc_style_t *s = style_of(node);
    if (is_inherit(text)) {
        // Without a parent record the field keeps what it holds, and the property is marked all
        // the same.
        if (const svgdoc_style_t *ps = parent_style(node)) s->*field = ps->*field;
        return mark(node, p);
    }
    int v = find_keyword(list, text);
    if (v < 0) return failure;
    s->*field = v;
    return mark(node, p);
}

// The helpers below look a text up in the document's memo before they parse it, and keep
// what they parsed when it depends on the text alone: never "inherit" (the parent's), a
// url() reference (resolved in document order), currentColor, or a length relative to the
// font or the viewport.

svgdoc_status_t parse_opacity_field(svgdoc_xml_node_t *node, svgdoc_t *doc, const char *text,
                                    double svgdoc_style_t::*field, svgdoc_prop_t p) {
    svgdoc_style_t *s = style_of(node);
    if (is_inherit(text)) {
        if (const svgdoc_style_t *ps = parent_style(node)) s->*field = ps->*field;
        return mark(node, p);
    }
    // The memo may be null; then each text is parsed and nothing is kept.
    svgdoc_style_value_memo *memo = svgdoc_style_values(doc);
    // The property is part of the key, because the same text means different things: "1.0" is kept
    // as a number for opacity but as a length for stroke-width.
    if (const svgdoc_style_value_t *known = memo ? memo->find(p, text) : nullptr) {
        s->*field = known->number;
        return mark(node, p);
    }
    double v = 0;
    svgdoc_status_t st = svgdoc_style_parse_opacity_value(text, &v);
    if (st != SVGDOC_STATUS_SUCCESS) return st;
    s->*field = v;
    // The number kept is already clamped, so a hit needs no range check: "150%" is kept as 1.
    if (memo) {
        svgdoc_style_value_t kept;
        kept.number = v;
        memo->keep(p, text, kept);
    }
    return mark(node, p);
}

// Decides only whether a length may be kept in the memo; the record takes relative and fixed
// lengths alike.
bool is_relative(svgdoc_length_unit_t unit) {
    return unit == SVGDOC_LENGTH_UNIT_EM || unit == SVGDOC_LENGTH_UNIT_EX ||
           unit == SVGDOC_LENGTH_UNIT_PERCENT;
}

svgdoc_status_t parse_length_field(svgdoc_xml_node_t *node, svgdoc_t *doc, const char *text,
                                   svgdoc_length_t svgdoc_style_t::*field, svgdoc_prop_t p) {
    svgdoc_style_t *s = style_of(node);
    if (is_inherit(text)) {
        if (const svgdoc_style_t *ps = parent_style(node)) s->*field = ps->*field;
        return mark(node, p);
    }
    svgdoc_style_value_memo *memo = svgdoc_style_values(doc);
    // A hit replaces value and unit only. The orientation stays that of the record, just as it
    // does after parsing.
    if (const svgdoc_style_value_t *known = memo ? memo->find(p, text) : nullptr) {
        (s->*field).value = known->length.value;
        (s->*field).unit = known->length.unit;
        return mark(node, p);
    }
    // Parsing works on a copy, so a failure leaves the record unchanged. The orientation belongs
    // to the property and not to the text, and is therefore put back before the copy is stored.
    svgdoc_length_t l = s->*field;
    svgdoc_status_t st = svgdoc_length_parse(&l, text);
    if (st != SVGDOC_STATUS_SUCCESS) return st;
    l.orientation = (s->*field).orientation;
    s->*field = l;
    // "5" is kept under its property, while "2em" or "50%" is parsed again for each node.
    if (memo && !is_relative(l.unit)) {
        svgdoc_style_value_t kept;
        kept.length = l;
        memo->keep(p, text, kept);
    }
    return mark(node, p);
}

svgdoc_status_t parse_paint_field(svgdoc_xml_node_t *node, svgdoc_t *doc, const char *text,
                                  svgdoc_paint_t svgdoc_style_t::*field, svgdoc_prop_t p) {
    svgdoc_style_t *s = style_of(node);
    if (is_inherit(text)) {
        if (const svgdoc_style_t *ps = parent_style(node)) s->*field = ps->*field;
        return mark(node, p);
    }
    // A reference is never kept: no need to look for one.
    const bool reference = text[0] == 'u' && text[1] == 'r' && text[2] == 'l' && text[3] == '(';
    // The comparison above stops at the first character that differs, so a text as short as "u" is
    // not read past its end. For a reference the null memo switches off both the lookup and the
    // keeping further down.
    svgdoc_style_value_memo *memo = reference ? nullptr : svgdoc_style_values(doc);
    if (const svgdoc_style_value_t *known = memo ? memo->find(p, text) : nullptr) {
        // As the parser sets it: "none" changes the kind alone.
        (s->*field).kind = known->paint.kind;
        if (known->paint.kind == SVGDOC_PAINT_COLOR) (s->*field).color = known->paint.color;
        return mark(node, p);
    }
    // The parser gets the field itself and not a copy, so the value to keep is read back from the
    // record afterwards.
    svgdoc_status_t st = svgdoc_paint_parse(&(s->*field), doc, svgdoc_xml_node_document_uri(node),
                                            svgdoc_xml_node_base_uri(node), text);
    if (st != SVGDOC_STATUS_SUCCESS) return st;
    const svgdoc_paint_t &parsed = s->*field;
    // The test looks at the result and not at the text, so a paint that turns out to be something
    // other than "none" or a plain color is left out whatever its spelling. A current color is
    // left out because it differs from node to node.
    if (memo && (parsed.kind == SVGDOC_PAINT_NONE ||
                 (parsed.kind == SVGDOC_PAINT_COLOR && !parsed.color.is_current_color))) {
        svgdoc_style_value_t kept;
        kept.paint = parsed;
        memo->keep(p, text, kept);
    }
    return mark(node, p);
}

svgdoc_status_t parse_color_field(svgdoc_xml_node_t *node, svgdoc_t *doc, const char *text,
                                  svgdoc_color_t svgdoc_style_t::*field, svgdoc_prop_t p) {
    svgdoc_style_t *s = style_of(node);
    if (is_inherit(text)) {
        if (const svgdoc_style_t *ps = parent_style(node)) s->*field = ps->*field;
        return mark(node, p);
    }
    svgdoc_style_value_memo *memo = svgdoc_style_values(doc);
    if (const svgdoc_style_value_t *known = memo ? memo->find(p, text) : nullptr) {
        // A color is stored whole, unlike a paint, where "none" must leave the color part alone.
        s->*field = known->color;
        return mark(node, p);
    }
    // Parsed into a copy that starts from the present color, so a text that fails leaves the
    // record as it was.
    svgdoc_color_t c = s->*field;
    svgdoc_status_t st = svgdoc_color_parse(&c, text);
    if (st != SVGDOC_STATUS_SUCCESS) return st;
    s->*field = c;
    // "currentColor" stands for another property's value, so it must not be handed to other nodes
    // as a finished color.
    if (memo && !c.is_current_color) {
        svgdoc_style_value_t kept;
        kept.color = c;
        memo->keep(p, text, kept);
    }
    return mark(node, p);
}

// Resolves a url(...) reference of a style property into the element it names.
svgdoc_status_t resolve_url(svgdoc_xml_node_t *node, svgdoc_t *doc, const char *text,
                            svgdoc_element_t **element) {
    *element = nullptr;
    // The three failures stay distinct: the text is no reference, there is no document to search,
    // or the reference leads to no element.
    if (std::strncmp(text, "url(", 4) != 0) return SVGDOC_STATUS_INVALID_VALUE;
    if (!doc) return SVGDOC_STATUS_INVALID_CALL;
    svgdoc_status_t s = svgdoc_resolve_url_reference(doc, svgdoc_xml_node_document_uri(node),
                                                     svgdoc_xml_node_base_uri(node), text, element);
    // A lookup that succeeds without an element counts as a failure here. Callers rely on this and
    // read the element's kind with no null check.
    if (s == SVGDOC_STATUS_SUCCESS && !*element) s = SVGDOC_STATUS_UNKNOWN_REFERENCE;
    return s;
}

// Serves the three single marker properties; the shorthand has its own parser but resolves its
// reference through the same function.
svgdoc_status_t parse_marker_field(svgdoc_xml_node_t *node, svgdoc_t *doc, const char *text,
                                   const svgdoc_marker_ref_t *svgdoc_style_t::*field,
                                   svgdoc_prop_t p) {
    svgdoc_style_t *s = style_of(node);
    if (is_inherit(text)) {
        const svgdoc_style_t *ps = parent_style(node);
        // With no parent record the marker becomes null, the same as "none".
        s->*field = ps ? ps->*field : nullptr;
        return mark(node, p);
    }
    // The reference is resolved before the field is written, so one that fails leaves the former
    // marker in place.
    const svgdoc_marker_ref_t *m = nullptr;
    svgdoc_status_t st = svgdoc_style_resolve_marker(node, doc, text, &m);
    if (st != SVGDOC_STATUS_SUCCESS) return st;
    s->*field = m;
    return mark(node, p);
}

// Shared by fill-rule and clip-rule, so a change here affects both.
const keyword_t fill_rules[] = {{"nonzero", 0}, {"evenodd", 1}};

} // namespace

// A percentage is scaled first and clamped after: "50%" gives 0.5, "150%" gives 1.5 and then 1,
// "-0.2" gives 0. On failure the caller's value is not written.
svgdoc_status_t svgdoc_style_parse_opacity_value(const char *text, double *value) {
    const char *end = text;
    double v = svgdoc_ascii_strtod(text, &end);
    // An end that has not moved means no number was read, as with an empty text.
    if (end == text) return SVGDOC_STATUS_PARSE_ERROR;
    if (*end == '%') v *= 0.01;
    *value = v < 0 ? 0 : v > 1 ? 1 : v;
    return SVGDOC_STATUS_SUCCESS;
}

// Reads one edge of a clip rectangle and moves the cursor behind it, so that calls can follow one
// another. On failure the cursor has passed the leading spaces at most, and the edge is unchanged.
svgdoc_status_t svgdoc_style_parse_clip_edge(const char **cursor, svgdoc_length_t *edge) {
    svgdoc_scan_skip_spaces(cursor);
    if (std::strncmp(*cursor, "auto", 4) == 0) {
        *cursor += 4;
        return svgdoc_length_clear(edge);
    }
    // The copy starts from the edge, and its orientation is restored after parsing, because the
    // text says nothing about direction.
    svgdoc_length_t l = *edge;
    const char *end = *cursor;
    svgdoc_status_t s = svgdoc_length_parse_prefix(&l, *cursor, &end);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    l.orientation = edge->orientation;
    *edge = l;
    *cursor = end;
    return SVGDOC_STATUS_SUCCESS;
}

// Writes the result only on success. "none" is a success with a null marker, so callers have to
// look at the status and not at the pointer.
svgdoc_status_t svgdoc_style_resolve_marker(svgdoc_xml_node_t *node, svgdoc_t *document,
                                            const char *value, const svgdoc_marker_ref_t **marker) {
    if (is(value, "none")) {
        *marker = nullptr;
        return SVGDOC_STATUS_SUCCESS;
    }
    svgdoc_element_t *e = nullptr;
    svgdoc_status_t s = resolve_url(node, document, value, &e);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    // The kind is tested first, so that only a marker element is asked for its marker data. An
    // element of another kind and a marker that yields no data give the same status.
    const svgdoc_marker_ref_t *ref =
        e->kind == SVGDOC_ELEMENT_MARKER ? svgdoc_marker_get_ref(e) : nullptr;
    if (!ref) return SVGDOC_STATUS_WRONG_REFERENCE_TYPE;
    *marker = ref;
    return SVGDOC_STATUS_SUCCESS;
}

// Takes "auto" for all four edges or a rect() with four entries, each of which may be "auto" by
// itself. The document is not needed, since no edge can be a reference.
svgdoc_status_t svgdoc_style_parse_clip(svgdoc_xml_node_t *node, svgdoc_t *, const char *text) {
    svgdoc_style_t *s = style_of(node);
    if (is_inherit(text)) {
        // All four edges are copied at once, orientations included.
        if (const svgdoc_style_t *ps = parent_style(node))
            std::memcpy(s->clip, ps->clip, sizeof s->clip);
        return mark(node, SVGDOC_PROP_CLIP);
    }
    if (is(text, "auto")) {
        for (svgdoc_length_t &edge : s->clip)
            svgdoc_length_clear(&edge);
        return mark(node, SVGDOC_PROP_CLIP);
    }
    if (std::strncmp(text, "rect(", 5) != 0) return SVGDOC_STATUS_PARSE_ERROR;
    const char *p = text + 5;
    // Separators are skipped from the second edge on, in any mix of commas and white space. In
    // "rect(1, 2 3,auto)" the cursor starts at 1, passes ", " to reach 2, a space to reach 3 and a
    // comma to reach "auto", which clears the last edge.
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            while (*p == ',' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f')
                ++p;
        svgdoc_status_t st = svgdoc_style_parse_clip_edge(&p, &s->clip[i]);
        if (st != SVGDOC_STATUS_SUCCESS) return st;
    }
    return mark(node, SVGDOC_PROP_CLIP);
}

// The record holds a pointer to data obtained from the clip path element, and null stands for no
// clipping.
svgdoc_status_t svgdoc_style_parse_clip_path(svgdoc_xml_node_t *node, svgdoc_t *doc,
                                             const char *text) {
    svgdoc_style_t *s = style_of(node);
    if (is_inherit(text)) {
        // Without a parent record the present path stays, unlike the markers, which become null.
        if (const svgdoc_style_t *ps = parent_style(node)) s->clip_path = ps->clip_path;
        return mark(node, SVGDOC_PROP_CLIP_PATH);
    }
    if (is(text, "none")) {
        s->clip_path = nullptr;
        return mark(node, SVGDOC_PROP_CLIP_PATH);
    }
    svgdoc_element_t *e = nullptr;
    svgdoc_status_t st = resolve_url(node, doc, text, &e);
    if (st != SVGDOC_STATUS_SUCCESS) return st;
    // As for markers, the kind is checked before the data is asked for, and the field is written
    // only once both have worked out.
    const svgdoc_clip_path_ref_t *ref =
        e->kind == SVGDOC_ELEMENT_CLIP_PATH ? svgdoc_clip_path_get_ref(e) : nullptr;
    if (!ref) return SVGDOC_STATUS_WRONG_REFERENCE_TYPE;
    s->clip_path = ref;
    return mark(node, SVGDOC_PROP_CLIP_PATH);
}

// Uses the words of fill-rule but reports an unknown one as an invalid value, where fill-rule
// reports a parse error.
svgdoc_status_t svgdoc_style_parse_clip_rule(svgdoc_xml_node_t *node, svgdoc_t *,
                                             const char *text) {
    return parse_keyword(node, text, &svgdoc_style_t::clip_rule, SVGDOC_PROP_CLIP_RULE, fill_rules,
                         SVGDOC_STATUS_INVALID_VALUE);
}

svgdoc_status_t svgdoc_style_parse_color(svgdoc_xml_node_t *node, svgdoc_t *doc, const char *text) {
    return parse_color_field(node, doc, text, &svgdoc_style_t::color, SVGDOC_PROP_COLOR);
}

svgdoc_status_t svgdoc_style_parse_display(svgdoc_xml_node_t *node, svgdoc_t *, const char *text) {
    // The field only tells whether the element is shown: "none" is 0 and every other listed word
    // is 1. The layout kinds must still be listed, or a valid word such as "table-cell" would be
    // rejected.
    static const keyword_t values[] = {
        {"none", 0},
        {"inline", 1},
        {"block", 1},
        {"list-item", 1},
        {"run-in", 1},
        {"compact", 1},
        {"marker", 1},
        {"table", 1},
        {"inline-table", 1},
        {"table-row-group", 1},
        {"table-header-group", 1},
        {"table-footer-group", 1},
        {"table-row", 1},
        {"table-column-group", 1},
        {"table-column", 1},
        {"table-cell", 1},
        {"table-caption", 1},
    };
    return parse_keyword(node, text, &svgdoc_style_t::display, SVGDOC_PROP_DISPLAY, values,
                         SVGDOC_STATUS_INVALID_VALUE);
}

svgdoc_status_t svgdoc_style_parse_fill_opacity(svgdoc_xml_node_t *node, svgdoc_t *doc,
                                                const char *text) {
    return parse_opacity_field(node, doc, text, &svgdoc_style_t::fill_opacity,
                               SVGDOC_PROP_FILL_OPACITY);
}

svgdoc_status_t svgdoc_style_parse_fill(svgdoc_xml_node_t *node, svgdoc_t *doc, const char *text) {
    return parse_paint_field(node, doc, text, &svgdoc_style_t::fill, SVGDOC_PROP_FILL);
}

svgdoc_status_t svgdoc_style_parse_fill_rule(svgdoc_xml_node_t *node, svgdoc_t *,
                                             const char *text) {
    // The one keyword property that reports an unknown word as a parse error; callers that tell
    // the two statuses apart depend on it.
    return parse_keyword(node, text, &svgdoc_style_t::fill_rule, SVGDOC_PROP_FILL_RULE, fill_rules,
                         SVGDOC_STATUS_PARSE_ERROR);
}

svgdoc_status_t svgdoc_style_parse_font_family(svgdoc_xml_node_t *node, svgdoc_t *,
                                               const char *text) {
    svgdoc_style_t *s = style_of(node);
    char *family = nullptr;
    if (is_inherit(text)) {
        const svgdoc_style_t *ps = parent_style(node);
        // A parent without a family has nothing to share, so the record keeps its own text and the
        // property is only marked.
        if (!ps || !ps->font_family) return mark(node, SVGDOC_PROP_FONT_FAMILY);
        family = svgdoc_style_family_share(ps->font_family);
    } else if (!(family = svgdoc_style_family_new(text))) {
        // Returning here, before anything is released, leaves the old family in the record when
        // memory runs out.
        return SVGDOC_STATUS_NO_MEMORY;
    }
    // The record is one holder of its text, so the old one is given up exactly once, and only when
    // the new one is at hand. The new pointer already carries this record's share.
    svgdoc_style_family_release(s->font_family);
    s->font_family = family;
    return mark(node, SVGDOC_PROP_FONT_FAMILY);
}

// Sets two things that must agree: the length in the style record and the resolved number on the
// node. The number itself is worked out later, when the style is sent or the size is asked for.
svgdoc_status_t svgdoc_style_parse_font_size(svgdoc_xml_node_t *node, svgdoc_t *,
                                             const char *text) {
    svgdoc_style_t *s = style_of(node);
    if (is_inherit(text)) {
        if (const svgdoc_style_t *ps = parent_style(node)) {
            s->font_size = ps->font_size;
            // Reading node->parent is fine here, because parent_style returned a record and so
            // there is a parent. The number copied may still be negative; the size is then
            // resolved through the parent later on.
            node->font_size_resolved = node->parent->font_size_resolved;
            // The parent's size as resolved, never its relative length applied again.
            s->font_size_inherited = 1;
        }
        return mark(node, SVGDOC_PROP_FONT_SIZE);
    }
    // Parsed into a copy, so that a text that fails changes neither the length nor the resolved
    // number.
    svgdoc_length_t l = s->font_size;
    svgdoc_status_t st = svgdoc_length_parse(&l, text);
    if (st != SVGDOC_STATUS_SUCCESS) return st;
    // Font sizes are measured vertically, whatever orientation the record had before.
    l.orientation = SVGDOC_ORIENTATION_VERTICAL;
    s->font_size = l;
    // Drops a number that belonged to the former length. Without this the old size would count as
    // resolved and the new one would not be measured.
    node->font_size_resolved = -1;
    // Undoes an earlier "inherit" on the same node; left at 1, it would make the resolver copy the
    // parent's size and pass over this length.
    s->font_size_inherited = 0;
    return mark(node, SVGDOC_PROP_FONT_SIZE);
}

svgdoc_status_t svgdoc_style_parse_font_style(svgdoc_xml_node_t *node, svgdoc_t *,
                                              const char *text) {
    static const keyword_t values[] = {{"normal", 0}, {"italic", 1}, {"oblique", 2}};
    return parse_keyword(node, text, &svgdoc_style_t::font_style, SVGDOC_PROP_FONT_STYLE, values,
                         SVGDOC_STATUS_INVALID_VALUE);
}

// Stores the weight as a whole number from 100 to 900, whether it came as a word or as a number.
svgdoc_status_t svgdoc_style_parse_font_weight(svgdoc_xml_node_t *node, svgdoc_t *,
                                               const char *text) {
    svgdoc_style_t *s = style_of(node);
    if (is_inherit(text)) {
        if (const svgdoc_style_t *ps = parent_style(node)) s->font_weight = ps->font_weight;
        return mark(node, SVGDOC_PROP_FONT_WEIGHT);
    }
    double w = 0;
    if (is(text, "normal")) {
        w = 400;
    } else if (is(text, "bold")) {
        w = 700;
    } else if (is(text, "lighter")) {
        // The two relative words step from the weight the record holds at this moment, so the
        // result depends on what was set before. From 700, "bolder" gives 800; from 900 it gives
        // 1000, which the clamp takes back to 900.
        w = s->font_weight - 100.0;
    } else if (is(text, "bolder")) {
        w = s->font_weight + 100.0;
    } else {
        const char *end = text;
        // Fractions are cut off, not rounded: "550.9" becomes 550.
        w = std::trunc(svgdoc_ascii_strtod(text, &end));
        if (end == text) return SVGDOC_STATUS_PARSE_ERROR;
    }
    // The clamp comes before the conversion, so that a number too large for an int is already 900
    // when it is converted. A result of 0, such as "lighter" from 100, becomes 100.
    s->font_weight = w < 100 ? 100 : w > 900 ? 900 : static_cast<int>(w);
    return mark(node, SVGDOC_PROP_FONT_WEIGHT);
}

// The shorthand for the three marker properties. It sets their fields and flags directly, so the
// code that sends the style needs no case for the shorthand.
svgdoc_status_t svgdoc_style_parse_marker(svgdoc_xml_node_t *node, svgdoc_t *doc,
                                          const char *text) {
    svgdoc_style_t *s = style_of(node);
    const svgdoc_marker_ref_t *m = nullptr;
    if (is_inherit(text)) {
        const svgdoc_style_t *ps = parent_style(node);
        s->marker_start = ps ? ps->marker_start : nullptr;
        s->marker_mid = ps ? ps->marker_mid : nullptr;
        s->marker_end = ps ? ps->marker_end : nullptr;
    } else {
        // Resolved once for all three, and before any field is written, so a failing reference
        // changes none of them.
        svgdoc_status_t st = svgdoc_style_resolve_marker(node, doc, text, &m);
        if (st != SVGDOC_STATUS_SUCCESS) return st;
        s->marker_start = s->marker_mid = s->marker_end = m;
    }
    // The three flags are set together here because mark handles a single property.
    s->flags |=
        bit(SVGDOC_PROP_MARKER_START) | bit(SVGDOC_PROP_MARKER_MID) | bit(SVGDOC_PROP_MARKER_END);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_style_parse_marker_end(svgdoc_xml_node_t *node, svgdoc_t *doc,
                                              const char *text) {
    return parse_marker_field(node, doc, text, &svgdoc_style_t::marker_end, SVGDOC_PROP_MARKER_END);
}

svgdoc_status_t svgdoc_style_parse_marker_mid(svgdoc_xml_node_t *node, svgdoc_t *doc,
                                              const char *text) {
    return parse_marker_field(node, doc, text, &svgdoc_style_t::marker_mid, SVGDOC_PROP_MARKER_MID);
}

svgdoc_status_t svgdoc_style_parse_marker_start(svgdoc_xml_node_t *node, svgdoc_t *doc,
                                                const char *text) {
    return parse_marker_field(node, doc, text, &svgdoc_style_t::marker_start,
                              SVGDOC_PROP_MARKER_START);
}

// Works like the clip path: "none" is a marked null, a reference must name a mask element, and
// "inherit" without a parent record changes nothing but the flag.
svgdoc_status_t svgdoc_style_parse_mask(svgdoc_xml_node_t *node, svgdoc_t *doc, const char *text) {
    svgdoc_style_t *s = style_of(node);
    if (is_inherit(text)) {
        if (const svgdoc_style_t *ps = parent_style(node)) s->mask = ps->mask;
        return mark(node, SVGDOC_PROP_MASK);
    }
    if (is(text, "none")) {
        s->mask = nullptr;
        return mark(node, SVGDOC_PROP_MASK);
    }
    svgdoc_element_t *e = nullptr;
    svgdoc_status_t st = resolve_url(node, doc, text, &e);
    if (st != SVGDOC_STATUS_SUCCESS) return st;
    // An element of the wrong kind is reported and leaves the former mask in the record.
    const svgdoc_mask_ref_t *ref =
        e->kind == SVGDOC_ELEMENT_MASK ? svgdoc_mask_get_ref(e) : nullptr;
    if (!ref) return SVGDOC_STATUS_WRONG_REFERENCE_TYPE;
    s->mask = ref;
    return mark(node, SVGDOC_PROP_MASK);
}

svgdoc_status_t svgdoc_style_parse_opacity(svgdoc_xml_node_t *node, svgdoc_t *doc,
                                           const char *text) {
    return parse_opacity_field(node, doc, text, &svgdoc_style_t::opacity, SVGDOC_PROP_OPACITY);
}

svgdoc_status_t svgdoc_style_parse_overflow(svgdoc_xml_node_t *node, svgdoc_t *, const char *text) {
    // The value 1 means that the content is cut at the viewport: "scroll" is treated like
    // "hidden", and "auto" like "visible". The sending code compares with exactly 1.
    static const keyword_t values[] = {{"hidden", 1}, {"scroll", 1}, {"visible", 0}, {"auto", 0}};
    return parse_keyword(node, text, &svgdoc_style_t::overflow, SVGDOC_PROP_OVERFLOW, values,
                         SVGDOC_STATUS_INVALID_VALUE);
}

// Each record owns its own array, so an inherited list is copied and not shared. The source points
// at the numbers to copy, wherever they come from, and read holds only the freshly scanned list,
// which this function must free on every way out.
svgdoc_status_t svgdoc_style_parse_stroke_dasharray(svgdoc_xml_node_t *node, svgdoc_t *,
                                                    const char *text) {
    svgdoc_style_t *s = style_of(node);
    const double *source = nullptr;
    int count = 0;
    double *read = nullptr;
    if (is_inherit(text)) {
        if (const svgdoc_style_t *ps = parent_style(node)) {
            source = ps->dash_array;
            count = ps->dash_array ? ps->dash_count : 0;
        } else {
            // With no parent record the present list is its own source; it goes through the same
            // copy and stays in effect.
            source = s->dash_array;
            count = s->dash_array ? s->dash_count : 0;
        }
    } else if (!is(text, "none")) {
        // Numbers up to the first thing that is not one: a unit or a percentage ends the
        // list and is never read as a value of its own.
        svgdoc_status_t status = svgdoc_scan_number_list(text, &read, &count, nullptr);
        if (status != SVGDOC_STATUS_SUCCESS) {
            std::free(read);
            return status;
        }
        // An odd count is doubled below. With this limit the largest doubled count is 2 * (2^28 -
        // 1), or 536870910, which still fits an int.
        if (count > (1 << 28)) {
            std::free(read);
            return SVGDOC_STATUS_NO_MEMORY;
        }
        source = read;
    }
    double *array = nullptr;
    // Dashes and gaps alternate, so an odd list is written out twice to make pairs: 5,3,2 becomes
    // 5,3,2,5,3,2. An even list keeps its length, so inheriting a doubled one does not double it
    // again.
    int total = count % 2 ? count * 2 : count;
    // "none" has no source and ends with a null array and a count of 0.
    if (source) {
        // At least one element is requested, because malloc may answer a size of zero with null,
        // which would look like a lack of memory.
        array = static_cast<double *>(std::malloc(sizeof(double) * (total ? total : 1)));
        if (!array) {
            std::free(read);
            return SVGDOC_STATUS_NO_MEMORY;
        }
        // The remainder starts the list over for the second half: with a count of 3, index 4 takes
        // element 1. With a count of 0 the loop does not run, so there is no division by zero.
        for (int i = 0; i < total; ++i)
            array[i] = source[i % count];
    }
    std::free(read);
    // Freed only after the copy, since the source may be this very array.
    std::free(s->dash_array);
    s->dash_array = array;
    s->dash_count = total;
    return mark(node, SVGDOC_PROP_STROKE_DASHARRAY);
}

// A length relative to the font or the viewport is accepted here and stored with its unit; the
// engine receives the whole length.
svgdoc_status_t svgdoc_style_parse_stroke_dashoffset(svgdoc_xml_node_t *node, svgdoc_t *doc,
                                                     const char *text) {
    return parse_length_field(node, doc, text, &svgdoc_style_t::dash_offset,
                              SVGDOC_PROP_STROKE_DASHOFFSET);
}

svgdoc_status_t svgdoc_style_parse_stroke_linecap(svgdoc_xml_node_t *node, svgdoc_t *,
                                                  const char *text) {
    // These numbers reach the render engine unchanged, so altering one alters what the engine is
    // told.
    static const keyword_t values[] = {{"butt", 0}, {"round", 1}, {"square", 2}};
    return parse_keyword(node, text, &svgdoc_style_t::line_cap, SVGDOC_PROP_STROKE_LINECAP, values,
                         SVGDOC_STATUS_INVALID_VALUE);
}

svgdoc_status_t svgdoc_style_parse_stroke_linejoin(svgdoc_xml_node_t *node, svgdoc_t *,
                                                   const char *text) {
    // The numbering does not follow the order of the words: "bevel" is 0, not "miter". They too go
    // to the engine as they are.
    static const keyword_t values[] = {{"miter", 1}, {"round", 2}, {"bevel", 0}};
    return parse_keyword(node, text, &svgdoc_style_t::line_join, SVGDOC_PROP_STROKE_LINEJOIN,
                         values, SVGDOC_STATUS_INVALID_VALUE);
}

svgdoc_status_t svgdoc_style_parse_stroke_miterlimit(svgdoc_xml_node_t *node, svgdoc_t *,
                                                     const char *text) {
    // A plain number without a unit, read directly and not through the memo.
    svgdoc_style_t *s = style_of(node);
    if (is_inherit(text)) {
        if (const svgdoc_style_t *ps = parent_style(node)) s->miter_limit = ps->miter_limit;
        return mark(node, SVGDOC_PROP_STROKE_MITERLIMIT);
    }
    const char *end = text;
    double v = svgdoc_ascii_strtod(text, &end);
    // Checked before the field is written, so a text that does not start with a number leaves the
    // old limit.
    if (end == text) return SVGDOC_STATUS_PARSE_ERROR;
    s->miter_limit = v;
    return mark(node, SVGDOC_PROP_STROKE_MITERLIMIT);
}

svgdoc_status_t svgdoc_style_parse_stroke_opacity(svgdoc_xml_node_t *node, svgdoc_t *doc,
                                                  const char *text) {
    return parse_opacity_field(node, doc, text, &svgdoc_style_t::stroke_opacity,
                               SVGDOC_PROP_STROKE_OPACITY);
}

svgdoc_status_t svgdoc_style_parse_stroke(svgdoc_xml_node_t *node, svgdoc_t *doc,
                                          const char *text) {
    return parse_paint_field(node, doc, text, &svgdoc_style_t::stroke, SVGDOC_PROP_STROKE);
}

svgdoc_status_t svgdoc_style_parse_stroke_width(svgdoc_xml_node_t *node, svgdoc_t *doc,
                                                const char *text) {
    return parse_length_field(node, doc, text, &svgdoc_style_t::stroke_width,
                              SVGDOC_PROP_STROKE_WIDTH);
}

svgdoc_status_t svgdoc_style_parse_text_anchor(svgdoc_xml_node_t *node, svgdoc_t *,
                                               const char *text) {
    // Which of start, middle and end lies at the text position; the number goes to the engine as
    // it is.
    static const keyword_t values[] = {{"start", 0}, {"middle", 1}, {"end", 2}};
    return parse_keyword(node, text, &svgdoc_style_t::text_anchor, SVGDOC_PROP_TEXT_ANCHOR, values,
                         SVGDOC_STATUS_INVALID_VALUE);
}

svgdoc_status_t svgdoc_style_parse_visibility(svgdoc_xml_node_t *node, svgdoc_t *,
                                              const char *text) {
    // "collapse" counts as "hidden", so the engine sees only two states.
    static const keyword_t values[] = {{"visible", 1}, {"hidden", 0}, {"collapse", 0}};
    return parse_keyword(node, text, &svgdoc_style_t::visibility, SVGDOC_PROP_VISIBILITY, values,
                         SVGDOC_STATUS_INVALID_VALUE);
}

// This and the stop color are parsed and flagged like the other properties, but svgdoc_style_emit
// does not send them.
svgdoc_status_t svgdoc_style_parse_stop_opacity(svgdoc_xml_node_t *node, svgdoc_t *doc,
                                                const char *text) {
    return parse_opacity_field(node, doc, text, &svgdoc_style_t::stop_opacity,
                               SVGDOC_PROP_STOP_OPACITY);
}

svgdoc_status_t svgdoc_style_parse_stop_color(svgdoc_xml_node_t *node, svgdoc_t *doc,
                                              const char *text) {
    return parse_color_field(node, doc, text, &svgdoc_style_t::stop_color, SVGDOC_PROP_STOP_COLOR);
}

// One row per property: its name, its parser and a value text which that parser accepts. The array
// has a fixed size, so a missing row would not stop compilation but leave an entry with null
// pointers at the end. A new property needs a row here as well as a flag.
const svgdoc_style_property_t svgdoc_style_properties[SVGDOC_STYLE_PROPERTY_COUNT] = {
    {"clip", svgdoc_style_parse_clip, "auto"},
    {"clip-path", svgdoc_style_parse_clip_path, "none"},
    {"clip-rule", svgdoc_style_parse_clip_rule, "nonzero"},
    {"color", svgdoc_style_parse_color, "black"},
    {"display", svgdoc_style_parse_display, "inline"},
    {"fill-opacity", svgdoc_style_parse_fill_opacity, "1.0"},
    {"fill", svgdoc_style_parse_fill, "black"},
    {"fill-rule", svgdoc_style_parse_fill_rule, "nonzero"},
    {"font-family", svgdoc_style_parse_font_family, "sans-serif"},
    {"font-size", svgdoc_style_parse_font_size, "10.0"},
    {"font-style", svgdoc_style_parse_font_style, "normal"},
    {"font-weight", svgdoc_style_parse_font_weight, "normal"},
    {"marker", svgdoc_style_parse_marker, "none"},
    {"marker-end", svgdoc_style_parse_marker_end, "none"},
    {"marker-mid", svgdoc_style_parse_marker_mid, "none"},
    {"marker-start", svgdoc_style_parse_marker_start, "none"},
    {"mask", svgdoc_style_parse_mask, "none"},
    {"opacity", svgdoc_style_parse_opacity, "1.0"},
    {"overflow", svgdoc_style_parse_overflow, "hidden"},
    {"stroke-dasharray", svgdoc_style_parse_stroke_dasharray, "none"},
    {"stroke-dashoffset", svgdoc_style_parse_stroke_dashoffset, "0.0"},
    {"stroke-linecap", svgdoc_style_parse_stroke_linecap, "butt"},
    {"stroke-linejoin", svgdoc_style_parse_stroke_linejoin, "miter"},
    {"stroke-miterlimit", svgdoc_style_parse_stroke_miterlimit, "4.0"},
    {"stroke-opacity", svgdoc_style_parse_stroke_opacity, "1.0"},
    {"stroke", svgdoc_style_parse_stroke, "none"},
    {"stroke-width", svgdoc_style_parse_stroke_width, "1.0"},
    {"text-anchor", svgdoc_style_parse_text_anchor, "start"},
    {"visibility", svgdoc_style_parse_visibility, "visible"},
    {"stop-opacity", svgdoc_style_parse_stop_opacity, "1.0"},
    {"stop-color", svgdoc_style_parse_stop_color, "black"},
};
