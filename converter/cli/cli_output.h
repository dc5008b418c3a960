#pragma once

// Where the driver writes the movie. A named regular file (or a name that does not exist
// yet) is written under a temporary name in the same folder and renamed over the name only
// when the whole movie has been written, so a failed run leaves the old file as it was and
// creates none. Anything else (standard output, a pipe, a device) is written directly.

#include <cstdio>
#include <string>

struct pel_cli_output_t {
    std::FILE *stream = nullptr;
    std::string target;    // the file the temporary one replaces; empty when written directly
    std::string temporary; // the temporary file while it exists
    bool owns_stream = false;
    bool discarded = false; // standard output was closed: what is written there is lost
    ~pel_cli_output_t();
};

// Opens the output; 0 after printing the driver's open failure. Null name: standard output.
int pel_cli_output_open(const char *name, pel_cli_output_t *out);
// Whether the output is the file of that device and inode.
bool pel_cli_output_is_file(const pel_cli_output_t *out, unsigned long long device,
                            unsigned long long inode);
// Closes the stream and, for a temporary file, renames it over the target; 0 when closing
// or renaming fails (the temporary file is removed then) or the output was discarded.
int pel_cli_output_commit(pel_cli_output_t *out);
// Closes and removes a temporary file; a direct output is closed (unless it is stdout).
void pel_cli_output_discard(pel_cli_output_t *out);
// Opens /dev/null on descriptors 0, 1 and 2 when they are closed, so that no file the run
// opens later takes their place; returns the mask (bit n for descriptor n) of those opened.
int pel_cli_standard_descriptors();
