#pragma once

// The SVG document library: every public header. Other libraries and the command line reach
// the library only through these; everything else lives in svgdoc/src.

#include "svgdoc/basic_shapes.h"
#include "svgdoc/color.h"
#include "svgdoc/document.h"
#include "svgdoc/element.h"
#include "svgdoc/elemref.h"
#include "svgdoc/gradient.h"
#include "svgdoc/image.h"
#include "svgdoc/length.h"
#include "svgdoc/load.h"
#include "svgdoc/marker_element.h"
#include "svgdoc/paint.h"
#include "svgdoc/path_data.h"
#include "svgdoc/path_op.h"
#include "svgdoc/platform.h"
#include "svgdoc/read_files.h"
#include "svgdoc/refs.h"
#include "svgdoc/render_ops.h"
#include "svgdoc/resource.h"
#include "svgdoc/status.h"
#include "svgdoc/style.h"
#include "svgdoc/transform.h"
#include "svgdoc/uri.h"
#include "svgdoc/view_box.h"
#include "svgdoc/xml_tree.h"
