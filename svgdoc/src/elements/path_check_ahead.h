#pragma once

#include "svgdoc/status.h"

#include <cstddef>

// The build's check of each path's "d" text (svgdoc_path_check_data), made on a thread of its
// own while the document is still read: the texts are handed over as their elements come,
// and the build then takes each verdict in the same order. A path whose verdict is not ready,
// or that comes out of order (a use clone, say), is checked in turn as before.

struct svgdoc_path_checks_t;

// The thread starts at the text after start_after of them (SIZE_MAX: never, every text is
// then checked in turn). Null when out of memory.
svgdoc_path_checks_t *svgdoc_path_checks_new(std::size_t start_after) noexcept;
// Stops the thread, if any; null is ignored.
void svgdoc_path_checks_free(svgdoc_path_checks_t *checks) noexcept;

// The "d" text of the next path read, which lives as long as the document.
void svgdoc_path_checks_add(svgdoc_path_checks_t *checks, const char *text) noexcept;
// The verdict for text when it is the next one checked ahead: true with the check's status
// and its has_operations.
bool svgdoc_path_checks_take(svgdoc_path_checks_t *checks, const char *text,
                             svgdoc_status_t *status, bool *has_operations) noexcept;
