#pragma once

#include "svgdoc/element.h"

// The pattern, clipPath and mask elements. They draw only while an engine asks for them
// (svgdoc_render_definition); paints, the clip-path and mask properties and the engines
// point to the reference record inside their data.

struct svgdoc_parser_t;
struct svgdoc_xml_attr_list_t;

// Most elements that patterns may copy from their href targets in one document; a pattern
// inside the pattern it references copies its earlier siblings' copies, which doubles.
constexpr long SVGDOC_PATTERN_MAX_COPIED_ELEMENTS = 100000;

using svgdoc_pattern_data_t = svgdoc_element_data_t;
using svgdoc_clip_path_data_t = svgdoc_element_data_t;
using svgdoc_mask_data_t = svgdoc_element_data_t;

// A units attribute, compared exactly: 5 (recorded on the attribute) for any other text;
// absence keeps *units.
svgdoc_status_t svgdoc_units_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes,
                                   const char *name, svgdoc_units_t *units);

// Init makes the element's handle (1 when memory runs out) and sets the defaults; copy
// deep-copies the children and gives the copy a handle of its own.
svgdoc_status_t svgdoc_clip_path_init(svgdoc_clip_path_data_t *data, svgdoc_element_t *element);
svgdoc_status_t svgdoc_clip_path_copy(svgdoc_clip_path_data_t *destination,
                                      svgdoc_element_t *destination_element,
                                      const svgdoc_clip_path_data_t *source);
svgdoc_status_t svgdoc_clip_path_deinit(svgdoc_clip_path_data_t *data);
svgdoc_status_t svgdoc_clip_path_apply(svgdoc_element_t *element,
                                       svgdoc_xml_attr_list_t *attributes);
bool svgdoc_clip_path_is_renderable(const svgdoc_element_t *element,
                                    const svgdoc_render_ops_t *ops);
svgdoc_status_t svgdoc_clip_path_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                        void *closure);

svgdoc_status_t svgdoc_mask_init(svgdoc_mask_data_t *data, svgdoc_element_t *element);
svgdoc_status_t svgdoc_mask_copy(svgdoc_mask_data_t *destination,
                                 svgdoc_element_t *destination_element,
                                 const svgdoc_mask_data_t *source);
svgdoc_status_t svgdoc_mask_deinit(svgdoc_mask_data_t *data);
svgdoc_status_t svgdoc_mask_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes);
bool svgdoc_mask_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops);
svgdoc_status_t svgdoc_mask_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                   void *closure);

svgdoc_status_t svgdoc_pattern_init(svgdoc_pattern_data_t *data, svgdoc_element_t *element);
svgdoc_status_t svgdoc_pattern_copy(svgdoc_pattern_data_t *destination,
                                    svgdoc_element_t *destination_element,
                                    const svgdoc_pattern_data_t *source);
svgdoc_status_t svgdoc_pattern_deinit(svgdoc_pattern_data_t *data);
// 10 (unrecorded) while the href target is not registered yet.
svgdoc_status_t svgdoc_pattern_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes);
bool svgdoc_pattern_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops);
svgdoc_status_t svgdoc_pattern_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                      void *closure);
// The record a pattern paint points to; null for another kind.
const svgdoc_pattern_ref_t *svgdoc_pattern_get_ref(const svgdoc_element_t *element);

// What the three kinds share: the children and the element's own handle (init: 1 when the
// handle cannot be had), copied with a new handle naming the copy, and released.
svgdoc_status_t svgdoc_definition_init(svgdoc_element_data_t *data, svgdoc_element_t *element);
svgdoc_status_t svgdoc_definition_copy(svgdoc_element_data_t *destination,
                                       svgdoc_element_t *destination_element,
                                       const svgdoc_element_data_t *source);
void svgdoc_definition_deinit(svgdoc_element_data_t *data);

// The shared frame of a clip path's or mask's render: group, transform, whole style,
// children.
svgdoc_status_t svgdoc_definition_render_group(svgdoc_element_t *element,
                                               const svgdoc_render_ops_t *ops, void *closure);
