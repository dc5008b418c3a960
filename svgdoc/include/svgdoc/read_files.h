#pragma once

#include <cstddef>

// The local files this process has read through the fetch layer: documents, external
// documents, style sheets and images, each file once. A caller that writes a file checks
// here that it is not overwriting one of them.

struct svgdoc_read_file_t {
    const char *path; // as it was opened; valid until svgdoc_read_files_clear
    unsigned long long device;
    unsigned long long inode;
};

size_t svgdoc_read_file_count();
svgdoc_read_file_t svgdoc_read_file_at(size_t index);
// True when the file at path (after symbolic links) is one of them.
bool svgdoc_read_files_include(const char *path);
void svgdoc_read_files_clear();
// Records a local file about to be read; the fetch layer calls it.
void svgdoc_read_files_record(const char *path);
