/*
 * Packs bytes as gzip, reads files back whole and records fetched chunks, so that tests can build
 * compressed input and compare what a load or fetch delivers.
 */
#pragma once

#include "process.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "svgdoc/status.h"

using testsupport::TempDir;

// gzip-compressed copy of bytes.
inline std::string gzip_bytes(const std::string &bytes) {
    z_stream zs{};
    // Window bits 31 are 15 for the largest window plus 16 for a gzip header and trailer.
    deflateInit2(&zs, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    // The bound is asked after the init, which fixes the wrapper, so one Z_FINISH call has room to
    // complete.
    std::string out(deflateBound(&zs, bytes.size()) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

inline std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Collects the chunks a fetch delivers.
struct Chunks {
    std::vector<size_t> sizes;
    std::string bytes;
    int fail_after = -1; // fail with 25 on this chunk index
    static svgdoc_status_t sink(void *context, const char *data, size_t length) {
        Chunks *c = static_cast<Chunks *>(context);
        // The count of recorded sizes is the index of the arriving chunk: fail_after 0 refuses the
        // first, and a refused chunk is not recorded.
        if (c->fail_after >= 0 && static_cast<int>(c->sizes.size()) == c->fail_after)
            return SVGDOC_STATUS_INTERNAL_ERROR;
        c->sizes.push_back(length);
        c->bytes.append(data, length);
        return SVGDOC_STATUS_SUCCESS;
    }
};
