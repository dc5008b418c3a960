#pragma once

#include "svgdoc/document.h"

// Releases the document's trace when it owns it (part of destruction).
void svgdoc_document_release_trace(svgdoc_t *document);
// Releases the interned texts and their lookup (part of destruction).
void svgdoc_document_release_interned(svgdoc_t *document);
