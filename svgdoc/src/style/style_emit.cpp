/*
 * Sends the marked properties of a node's style to a render engine, and on the way works out the
 * node's font size as a plain number. Sending goes through the properties in a fixed order, stops
 * at the first call that fails, and finishes with an end call only when all the others went well.
 * The resolved size is kept on the node, where a negative number means not yet known. Children
 * read their parent's number, so sizes are settled from the ancestors downward. The clip of a
 * viewport is sent by a function of its own.
 */
#include "svgdoc/render_ops.h"
#include "svgdoc/style.h"
#include "svgdoc/xml_tree.h"

#include <new>
#include <vector>

// Sending a node's marked style properties to a render engine; everything unmarked the
// engine inherits through its own graphic-state stack.

namespace {

// The flags hold one bit per property, at the position of the property's number.
bool marked(const svgdoc_style_t *s, svgdoc_prop_t p) {
    return (s->flags >> p) & 1u;
}

// One node whose parent (if any) is resolved.
svgdoc_status_t resolve_one(svgdoc_xml_node_t *n, const svgdoc_render_ops_t *ops, void *closure) {
    const svgdoc_style_t *s = n->style;
    const svgdoc_xml_node_t *parent = n->parent;
    // Say the parent is resolved to 20 and got there from 2em of 10. A child that marks no size,
    // or inherits it, copies 20; measuring 2em once more would give 40.
    if (parent && (!marked(s, SVGDOC_PROP_FONT_SIZE) || s->font_size_inherited)) {
        // An inherited size is the parent's size as resolved: a relative length applied
        // again would grow at every level.
        n->font_size_resolved = parent->font_size_resolved;
        return SVGDOC_STATUS_SUCCESS;
    }
    // A root has no size above it, so it measures its own length against 0, whether the size is
    // marked or not.
    double parent_size = parent ? parent->font_size_resolved : 0.0;
    double size = 0.0;
    svgdoc_status_t st = svgdoc_ops_measure_font_size(
        ops, closure, s->font_family ? s->font_family : "", parent_size, &s->font_size, &size);
    if (st != SVGDOC_STATUS_SUCCESS) return st;
    // A negative result is stored as 0, because a number below zero would read as unresolved and
    // be measured again on the next request.
    n->font_size_resolved = size < 0 ? 0 : size;
    return SVGDOC_STATUS_SUCCESS;
}

} // namespace

svgdoc_status_t svgdoc_style_resolve_font_size(svgdoc_xml_node_t *node,
                                               const svgdoc_render_ops_t *ops, void *closure) {
    // A size found earlier is reused until parsing a new font-size sets the node back to -1.
    if (node->font_size_resolved >= 0) return SVGDOC_STATUS_SUCCESS;
    // Mostly the parent is resolved already (rendering goes from the top down).
    if (!node->parent || node->parent->font_size_resolved >= 0)
        return resolve_one(node, ops, closure);
    // The unresolved ancestors, nearest first; resolved from the top down without recursion,
    // so that deep nesting cannot exhaust the stack.
    std::vector<svgdoc_xml_node_t *> chain;
    // Growing the list can throw; turning that into a status gives callers one form of failure.
    try {
        // Stops at the first resolved ancestor or after the root. For D inside C inside B, with B
        // resolved, the chain is D, C.
        for (svgdoc_xml_node_t *n = node; n && n->font_size_resolved < 0; n = n->parent)
            chain.push_back(n);
    } catch (const std::bad_alloc &) {
        return SVGDOC_STATUS_NO_MEMORY;
    }
    // The reverse order gives resolve_one the resolved parent it needs: C from B, then D from C.
    // After a failure the nodes already done keep their sizes, so a later call has less to do.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        svgdoc_status_t st = resolve_one(*it, ops, closure);
        if (st != SVGDOC_STATUS_SUCCESS) return st;
    }
    return SVGDOC_STATUS_SUCCESS;
}

// Needs a node that has a style. After a failure the properties sent so far stay sent, and
// svgdoc_ops_end_style is not called.
svgdoc_status_t svgdoc_style_emit(svgdoc_xml_node_t *node, const svgdoc_render_ops_t *ops,
                                  void *closure) {
    const svgdoc_style_t *s = node->style;
    svgdoc_status_t st = SVGDOC_STATUS_SUCCESS;
// Uses the local names s and st and returns from the enclosing function on failure, so it works
// only inside this one.
#define PEL_EMIT(prop, call)                                                                       \
    if (marked(s, prop)) {                                                                         \
        st = call;                                                                                 \
        if (st != SVGDOC_STATUS_SUCCESS) return st;                                                \
    }
    PEL_EMIT(SVGDOC_PROP_VISIBILITY, svgdoc_ops_set_visibility(ops, closure, s->visibility));
    PEL_EMIT(SVGDOC_PROP_OPACITY, svgdoc_ops_set_opacity(ops, closure, s->opacity));
    // Goes out before the fill and stroke paints, which may refer to the current color.
    PEL_EMIT(SVGDOC_PROP_COLOR, svgdoc_ops_set_color(ops, closure, &s->color));
    // Done even when the size is not marked, since descendants copy the number from this node. It
    // has to precede the font-size call below, which sends the resolved number and not the length
    // in the style.
    st = svgdoc_style_resolve_font_size(node, ops, closure);
    if (st != SVGDOC_STATUS_SUCCESS) return st;
    PEL_EMIT(SVGDOC_PROP_FONT_FAMILY,
             svgdoc_ops_set_font_family(ops, closure, s->font_family ? s->font_family : ""));
    PEL_EMIT(SVGDOC_PROP_FONT_SIZE,
             svgdoc_ops_set_font_size(ops, closure, node->font_size_resolved));
    PEL_EMIT(SVGDOC_PROP_FONT_STYLE, svgdoc_ops_set_font_style(ops, closure, s->font_style));
    PEL_EMIT(SVGDOC_PROP_FONT_WEIGHT, svgdoc_ops_set_font_weight(ops, closure, s->font_weight));
    PEL_EMIT(SVGDOC_PROP_FILL_OPACITY, svgdoc_ops_set_fill_opacity(ops, closure, s->fill_opacity));
    PEL_EMIT(SVGDOC_PROP_FILL, svgdoc_ops_set_fill_paint(ops, closure, &s->fill));
    PEL_EMIT(SVGDOC_PROP_FILL_RULE, svgdoc_ops_set_fill_rule(ops, closure, s->fill_rule));
    PEL_EMIT(SVGDOC_PROP_STROKE_DASHARRAY,
             svgdoc_ops_set_stroke_dash_array(ops, closure, s->dash_array, s->dash_count));
    PEL_EMIT(SVGDOC_PROP_STROKE_DASHOFFSET,
             svgdoc_ops_set_stroke_dash_offset(ops, closure, &s->dash_offset));
    PEL_EMIT(SVGDOC_PROP_STROKE_LINECAP, svgdoc_ops_set_stroke_line_cap(ops, closure, s->line_cap));
    PEL_EMIT(SVGDOC_PROP_STROKE_LINEJOIN,
             svgdoc_ops_set_stroke_line_join(ops, closure, s->line_join));
    PEL_EMIT(SVGDOC_PROP_STROKE_MITERLIMIT,
             svgdoc_ops_set_stroke_miter_limit(ops, closure, s->miter_limit));
    PEL_EMIT(SVGDOC_PROP_STROKE_OPACITY,
             svgdoc_ops_set_stroke_opacity(ops, closure, s->stroke_opacity));
    PEL_EMIT(SVGDOC_PROP_STROKE, svgdoc_ops_set_stroke_paint(ops, closure, &s->stroke));
    PEL_EMIT(SVGDOC_PROP_STROKE_WIDTH, svgdoc_ops_set_stroke_width(ops, closure, &s->stroke_width));
    PEL_EMIT(SVGDOC_PROP_TEXT_ANCHOR, svgdoc_ops_set_text_anchor(ops, closure, s->text_anchor));
    // A marked path can be null, which is how "none" is stored; it is sent as well.
    if (marked(s, SVGDOC_PROP_CLIP_PATH)) {
        st = svgdoc_ops_set_clip_path(ops, closure, s->clip_path);
        if (st != SVGDOC_STATUS_SUCCESS) return st;
        // The rule only travels with its clip path.
        PEL_EMIT(SVGDOC_PROP_CLIP_RULE, svgdoc_ops_set_clip_rule(ops, closure, s->clip_rule));
    }
    PEL_EMIT(SVGDOC_PROP_MASK, svgdoc_ops_set_mask(ops, closure, s->mask));
    PEL_EMIT(SVGDOC_PROP_MARKER_START, svgdoc_ops_set_marker_start(ops, closure, s->marker_start));
    PEL_EMIT(SVGDOC_PROP_MARKER_MID, svgdoc_ops_set_marker_mid(ops, closure, s->marker_mid));
    PEL_EMIT(SVGDOC_PROP_MARKER_END, svgdoc_ops_set_marker_end(ops, closure, s->marker_end));
#undef PEL_EMIT
    return svgdoc_ops_end_style(ops, closure);
}

// Overflow is 1 for "hidden" and "scroll". With any other value nothing is sent and the result is
// still success.
svgdoc_status_t svgdoc_style_emit_viewport_clip(const svgdoc_style_t *style,
                                                const svgdoc_render_ops_t *ops, void *closure) {
    if (style->overflow != 1) return SVGDOC_STATUS_SUCCESS;
    return svgdoc_ops_viewport_clipping_path(
        ops, closure, &style->clip[SVGDOC_CLIP_TOP], &style->clip[SVGDOC_CLIP_RIGHT],
        &style->clip[SVGDOC_CLIP_BOTTOM], &style->clip[SVGDOC_CLIP_LEFT]);
}
