#pragma once

#include "svgdoc/path_data.h"

// Moves the operations into one block of exactly their number; called once a path is
// built. The path keeps its blocks when that block cannot be had.
void svgdoc_path_settle(svgdoc_path_data_t *data);
