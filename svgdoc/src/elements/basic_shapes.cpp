/*
 * Reads, copies and draws circles, ellipses, lines and rectangles. Init sets each length to zero
 * and fixes its orientation; apply then fills the fields from the attributes through a small table
 * of name, target and rules, relying on those orientations. Rendering puts a single engine call
 * between a shared begin, which sends id, class, transform and style, and a shared end. The first
 * failing step ends the sequence and its status is returned.
 */
#include "svgdoc/basic_shapes.h"

#include "svgdoc/element.h"
#include "svgdoc/render_ops.h"
#include "svgdoc/style.h"
#include "svgdoc/transform.h"
#include "xml/attr.h"

namespace {

constexpr auto H = SVGDOC_ORIENTATION_HORIZONTAL;
constexpr auto V = SVGDOC_ORIENTATION_VERTICAL;

// The orientation chosen here matters beyond the zero: read puts it back after parsing an
// attribute.
void zero(svgdoc_length_t *length, svgdoc_length_orientation_t orientation) {
    svgdoc_length_init(length, 0.0, SVGDOC_LENGTH_UNIT_PX, orientation);
}

// Optional lets the attribute be absent; required turns absence into a recorded failure.
enum class Need { optional, required };
enum class Check { none, not_negative };

// Reads one length attribute into its field, keeping the field's orientation. *given
// tells whether the attribute was present.
svgdoc_status_t read(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes,
                     const char *name, svgdoc_length_t *field, Need need, Check check,
                     bool *given = nullptr) {
    // Parsing goes into a copy, so a malformed or negative value leaves the field as it was.
    svgdoc_length_t l = *field;
    svgdoc_status_t s = svgdoc_attr_get_length(attributes, name, &l, "0");
    // Put back before the copy is stored, whatever orientation the parser left in it.
    l.orientation = field->orientation;
    // A malformed attribute also counts as given, since only absence clears the flag.
    if (given) *given = s != SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND;
    // Absence is no error for an optional field: the length left by the "0" fallback is stored.
    if (s == SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND && need == Need::optional) {
        *field = l;
        return SVGDOC_STATUS_SUCCESS;
    }
    // A missing required attribute ends here too, with attribute-not-found as the recorded status.
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, name, s);
    // With not_negative, r="-1" fails as an invalid value while r="0" passes; a zero radius is
    // dealt with at render time.
    if (check == Check::not_negative && l.value < 0)
        return svgdoc_element_fail_attribute(element, name, SVGDOC_STATUS_INVALID_VALUE);
    *field = l;
    return SVGDOC_STATUS_SUCCESS;
}

// One row of a shape's attribute table. The field pointer leads into the element's own data, so
// reading a row updates the shape directly.
struct Field {
    const char *name;
    svgdoc_length_t *field;
    Need need;
    Check check;
};

// Rows are read in table order. The first failure stops the loop, leaving earlier fields already
// updated and later ones untouched.
template <size_t N>
svgdoc_status_t read_all(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes,
                         const Field (&fields)[N]) {
    for (const Field &f : fields) {
        svgdoc_status_t s = read(element, attributes, f.name, f.field, f.need, f.check);
        if (s != SVGDOC_STATUS_SUCCESS) return s;
    }
    return SVGDOC_STATUS_SUCCESS;
}

} // namespace

// The radius belongs to neither axis, hence its own orientation: SVG resolves a percentage radius
// against a length derived from both viewport sides.
svgdoc_status_t svgdoc_circle_init(svgdoc_circle_data_t *data) {
    zero(&data->cx, H);
    zero(&data->cy, V);
    zero(&data->r, SVGDOC_ORIENTATION_OTHER);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_ellipse_init(svgdoc_ellipse_data_t *data) {
    zero(&data->cx, H);
    zero(&data->cy, V);
    zero(&data->rx, H);
    zero(&data->ry, V);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_line_init(svgdoc_line_data_t *data) {
    zero(&data->x1, H);
    zero(&data->y1, V);
    zero(&data->x2, H);
    zero(&data->y2, V);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_rect_init(svgdoc_rect_data_t *data) {
    zero(&data->x, H);
    zero(&data->y, V);
    zero(&data->width, H);
    zero(&data->height, V);
    zero(&data->rx, H);
    zero(&data->ry, V);
    return SVGDOC_STATUS_SUCCESS;
}

// The assignment overwrites every field, orientations included, so the destination needs no
// earlier init call.
svgdoc_status_t svgdoc_circle_copy(svgdoc_circle_data_t *destination,
                                   const svgdoc_circle_data_t *source) {
    *destination = *source;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_ellipse_copy(svgdoc_ellipse_data_t *destination,
                                    const svgdoc_ellipse_data_t *source) {
    *destination = *source;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_line_copy(svgdoc_line_data_t *destination,
                                 const svgdoc_line_data_t *source) {
    *destination = *source;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_rect_copy(svgdoc_rect_data_t *destination,
                                 const svgdoc_rect_data_t *source) {
    *destination = *source;
    return SVGDOC_STATUS_SUCCESS;
}

// A missing r fails the element, while cx and cy may be left out.
svgdoc_status_t svgdoc_circle_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes) {
    svgdoc_circle_data_t *d = &element->data.shape.circle;
    const Field fields[] = {
        {"cx", &d->cx, Need::optional, Check::none},
        {"cy", &d->cy, Need::optional, Check::none},
        {"r", &d->r, Need::required, Check::not_negative},
    };
    return read_all(element, attributes, fields);
}

// Both radii must be present here, unlike in a rectangle, where one may stand in for the other.
svgdoc_status_t svgdoc_ellipse_apply(svgdoc_element_t *element,
                                     svgdoc_xml_attr_list_t *attributes) {
    svgdoc_ellipse_data_t *d = &element->data.shape.ellipse;
    const Field fields[] = {
        {"cx", &d->cx, Need::optional, Check::none},
        {"cy", &d->cy, Need::optional, Check::none},
        {"rx", &d->rx, Need::required, Check::not_negative},
        {"ry", &d->ry, Need::required, Check::not_negative},
    };
    return read_all(element, attributes, fields);
}

svgdoc_status_t svgdoc_line_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes) {
    svgdoc_line_data_t *d = &element->data.shape.line;
    const Field fields[] = {
        {"x1", &d->x1, Need::optional, Check::none},
        {"y1", &d->y1, Need::optional, Check::none},
        {"x2", &d->x2, Need::optional, Check::none},
        {"y2", &d->y2, Need::optional, Check::none},
    };
    return read_all(element, attributes, fields);
}

svgdoc_status_t svgdoc_rect_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes) {
    svgdoc_rect_data_t *d = &element->data.shape.rect;
    const Field fields[] = {
        {"x", &d->x, Need::optional, Check::none},
        {"y", &d->y, Need::optional, Check::none},
        {"width", &d->width, Need::required, Check::not_negative},
        {"height", &d->height, Need::required, Check::not_negative},
    };
    svgdoc_status_t s = read_all(element, attributes, fields);
    // The radii are read outside the table because the fallback below depends on which of them was
    // given, something read_all does not report.
    bool has_rx = false, has_ry = false;
    if (s == SVGDOC_STATUS_SUCCESS)
        s = read(element, attributes, "rx", &d->rx, Need::optional, Check::not_negative, &has_rx);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = read(element, attributes, "ry", &d->ry, Need::optional, Check::not_negative, &has_ry);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    // A single radius serves both corners' axes, orientation and all.
    if (has_ry && !has_rx) d->rx = d->ry;
    // For example, rx="5" without ry gives 5 for both. With both given or both absent, neither
    // copy is made.
    if (has_rx && !has_ry) d->ry = d->rx;
    return SVGDOC_STATUS_SUCCESS;
}

// Needs both the engine's slot and a radius other than zero, the same radius test that
// svgdoc_circle_render makes.
bool svgdoc_circle_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops) {
    return svgdoc_ops_has_render_circle(ops) && element->data.shape.circle.r.value != 0;
}

bool svgdoc_ellipse_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops) {
    const svgdoc_ellipse_data_t *d = &element->data.shape.ellipse;
    return svgdoc_ops_has_render_ellipse(ops) && d->rx.value != 0 && d->ry.value != 0;
}

bool svgdoc_line_is_renderable(const svgdoc_element_t *, const svgdoc_render_ops_t *ops) {
    return svgdoc_ops_has_render_line(ops);
}

bool svgdoc_rect_is_renderable(const svgdoc_element_t *, const svgdoc_render_ops_t *ops) {
    return svgdoc_ops_has_render_rect(ops);
}

// The element is opened first, so that transform and style reach the engine inside it. Each step
// runs only if the one before succeeded, and the caller must check the status before drawing.
svgdoc_status_t svgdoc_shape_begin(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                   void *closure) {
    svgdoc_status_t s = svgdoc_ops_begin_element(ops, closure, element->id, element->class_name);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_emit_transform(element->transform, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_ops_begin_style(ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_style_emit(element->node, ops, closure);
    return s;
}

// Closes what svgdoc_shape_begin opened; the renderers call it only after the drawing call
// succeeded.
svgdoc_status_t svgdoc_shape_end(svgdoc_element_t *, const svgdoc_render_ops_t *ops,
                                 void *closure) {
    return svgdoc_ops_end_element(ops, closure);
}

svgdoc_status_t svgdoc_circle_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                     void *closure) {
    const svgdoc_circle_data_t *d = &element->data.shape.circle;
    // Checked before the begin, so a zero radius sends nothing at all to the engine.
    if (d->r.value == 0) return SVGDOC_STATUS_SUCCESS;
    svgdoc_status_t s = svgdoc_shape_begin(element, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = svgdoc_ops_render_circle(ops, closure, &d->cx, &d->cy, &d->r);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_shape_end(element, ops, closure);
    return s;
}

svgdoc_status_t svgdoc_ellipse_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                      void *closure) {
    const svgdoc_ellipse_data_t *d = &element->data.shape.ellipse;
    // Either zero is enough: rx of 0 with ry of 10 returns before the element is opened.
    if (d->rx.value == 0 || d->ry.value == 0) return SVGDOC_STATUS_SUCCESS;
    svgdoc_status_t s = svgdoc_shape_begin(element, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = svgdoc_ops_render_ellipse(ops, closure, &d->cx, &d->cy, &d->rx, &d->ry);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_shape_end(element, ops, closure);
    return s;
}

// The end points are passed on as lengths with their units; nothing here converts them to pixels.
svgdoc_status_t svgdoc_line_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                   void *closure) {
    const svgdoc_line_data_t *d = &element->data.shape.line;
    svgdoc_status_t s = svgdoc_shape_begin(element, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = svgdoc_ops_render_line(ops, closure, &d->x1, &d->y1, &d->x2, &d->y2);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_shape_end(element, ops, closure);
    return s;
}

// Apply has already settled rx and ry, so the engine receives the pair with a single given radius
// filled in for both.
svgdoc_status_t svgdoc_rect_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                   void *closure) {
    const svgdoc_rect_data_t *d = &element->data.shape.rect;
    svgdoc_status_t s = svgdoc_shape_begin(element, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = svgdoc_ops_render_rect(ops, closure, &d->x, &d->y, &d->width, &d->height, &d->rx,
                                   &d->ry);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_shape_end(element, ops, closure);
    return s;
}
