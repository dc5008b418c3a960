#pragma once

// The font family text of a computed style is shared between a node and the nodes that
// inherit it, with a count of its holders, so that inheriting costs no copy.

// A new family text with one holder; null when memory runs out.
char *svgdoc_style_family_new(const char *text);
// One more holder of the family (which may be null); returns it.
char *svgdoc_style_family_share(char *family);
// One holder fewer; the text goes with the last one. Null is ignored.
void svgdoc_style_family_release(char *family);
