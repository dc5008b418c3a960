#pragma once

#include "svgdoc/xml_tree.h"

// The names of the SVG elements the parser knows, shared by every node that bears one
// instead of a copy per node. Null for any other name. svgdoc_xml_qname_free leaves
// these alone, so a node may own one like any name of its own.
svgdoc_xml_qname_t *svgdoc_xml_qname_shared(int ns, const char *local);
