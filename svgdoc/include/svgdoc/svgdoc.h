#pragma once

// The SVG document library.

#include "svgdoc/array.h"
#include "svgdoc/ascii.h"
#include "svgdoc/attr.h"
#include "svgdoc/css_bridge.h"
#include "svgdoc/document.h"
#include "svgdoc/element.h"
#include "svgdoc/elemref.h"
#include "svgdoc/idmap.h"
#include "svgdoc/length.h"
#include "svgdoc/load.h"
#include "svgdoc/number.h"
#include "svgdoc/parser.h"
#include "svgdoc/resource.h"
#include "svgdoc/status.h"
#include "svgdoc/structure.h"
#include "svgdoc/style.h"
#include "svgdoc/transform.h"
#include "svgdoc/uri.h"
#include "svgdoc/view_box.h"
#include "svgdoc/xml_tree.h"
