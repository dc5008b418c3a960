#pragma once

#include <cstdio>
#include <string>

#include "svgdoc/status.h"

// The few operating-system calls of the library, in one place.

int svgdoc_platform_fileno(FILE *stream);
// A duplicate descriptor (close-on-exec); -1 with errno on failure.
int svgdoc_platform_dup(int fd);
void svgdoc_platform_close(int fd);
// The current directory; 2 when it cannot be read.
svgdoc_status_t svgdoc_platform_getcwd(std::string *out);
// Opens a regular file for binary reading without blocking on FIFOs or devices:
// 3 missing, 1 no memory, 2 anything else (a directory, FIFO or device included). The
// file's size as it was opened goes to size when it is given.
svgdoc_status_t svgdoc_platform_open_regular(const char *path, FILE **out,
                                             unsigned long long *size = nullptr);
// Asks for the memory in [begin, begin + size) to be mapped in huge pages where the system
// offers them on request: far fewer page faults for a large buffer about to be filled whole.
void svgdoc_platform_prefer_huge_pages(void *begin, size_t size);
// The directory for temporary files ($TMPDIR, else /tmp).
std::string svgdoc_platform_temp_directory();
// Creates a new file exclusively under a fresh name from template (ending in XXXXXX),
// readable and writable by the user only; the descriptor or -1.
int svgdoc_platform_make_temp_file(std::string *path_template);
// Status for an errno of a failed open: ENOENT 3, ENOMEM 1, anything else 2.
svgdoc_status_t svgdoc_platform_status_from_errno(int error);
// Fills the buffer from the system's random source; 0 when that is not available.
int svgdoc_platform_random_bytes(void *buffer, size_t size);
