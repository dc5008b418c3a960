#include "document/document_record.h"
#include "svgdoc/document.h"

// One budget of nodes for a document and everything it pulls in, so that a small compressed
// input cannot grow into more memory than the machine has.

svgdoc_status_t svgdoc_count_nodes(svgdoc_t *document, long count) {
    svgdoc_t *top = document;
    while (top->parent)
        top = top->parent;
    if (count > SVGDOC_MAX_NODES - top->node_count) {
        top->node_count = SVGDOC_MAX_NODES + 1;
        return SVGDOC_STATUS_NO_MEMORY;
    }
    top->node_count += count;
    return SVGDOC_STATUS_SUCCESS;
}
