// Text in the movie comes with fonts; until then no text field is ever pending.
#include "converter/engine.h"
#include "converter/handlers.h"

svgdoc_status_t pel_flush_text_field(pel_engine_t *) { return SVGDOC_STATUS_SUCCESS; }
