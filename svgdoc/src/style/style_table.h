#pragma once

#include "svgdoc/style.h"

// The computed styles of one document, each held once: nodes whose styles are equal point
// to the same record, which no one changes afterwards. The table owns the records (with
// their family texts and dash arrays) and releases them with the document.

struct svgdoc_style_table_t;
class svgdoc_style_value_memo;
class svgdoc_style_share_cache;

svgdoc_style_table_t *svgdoc_style_table_new();
void svgdoc_style_table_free(svgdoc_style_table_t *table);
// Takes over a record of malloc's (and its contents): returns the table's equal record,
// which may be the given one. Null when memory runs out; the record is then still the
// caller's.
const svgdoc_style_t *svgdoc_style_table_intern(svgdoc_style_table_t *table, svgdoc_style_t *style);
// A record of malloc's for a new style (contents undefined), from the ones that interning
// found already held; null when memory runs out.
svgdoc_style_t *svgdoc_style_table_record(svgdoc_style_table_t *table);
// The memo of parsed property values that goes with the document's styles.
svgdoc_style_value_memo *svgdoc_style_table_values(svgdoc_style_table_t *table);
// The computed styles found again by their inputs (see style_share.h).
svgdoc_style_share_cache *svgdoc_style_table_shares(svgdoc_style_table_t *table);
// How many distinct styles the table holds.
long svgdoc_style_table_size(const svgdoc_style_table_t *table);
