#pragma once

#include "svgdoc/document.h"

// Releases the document's trace when it owns it (part of destruction).
void svgdoc_document_release_trace(svgdoc_t *document);
