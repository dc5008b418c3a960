/*
 * Helpers for file and stream tests: a scratch directory that cleans up after itself, gzip
 * compression in memory, whole-file reading and a sink that records delivered chunks. TempDir
 * creates its directory on construction and deletes the tree on destruction, so paths taken from
 * it are good only while it lives.
 */
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "svgdoc/status.h"

// A fresh directory under the system's temporary directory, removed with its files.
class TempDir {
  public:
    TempDir() {
        std::string pattern = "/tmp/pel-io-test-XXXXXX";
        // mkdtemp replaces the X characters in place, so pattern then holds the real name. On
        // failure path_ stays empty and the destructor removes nothing.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() { remove_tree(path_); }
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    std::string write(const std::string &name, const std::string &bytes) const {
        std::string p = file(name);
        std::ofstream out(p, std::ios::binary);
        out << bytes;
        // The stream closes as the function returns, so the bytes are written out before the
        // caller uses the path.
        return p;
    }
    // Names come in the order readdir gives them, not sorted; a directory that cannot be opened
    // gives an empty list.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        if (DIR *d = opendir(path_.c_str())) {
            while (dirent *e = readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..") names.push_back(n);
            }
            closedir(d);
        }
        return names;
    }

  private:
    static void remove_tree(const std::string &p) {
        if (p.empty()) return;
        if (DIR *d = opendir(p.c_str())) {
            while (dirent *e = readdir(d)) {
                std::string n = e->d_name;
                if (n == "." || n == "..") continue;
                std::string child = p + "/" + n;
                struct stat info;
                // lstat does not follow links, so a symbolic link to a directory is unlinked
                // itself and its target is left alone.
                if (lstat(child.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                    remove_tree(child);
                else
                    unlink(child.c_str());
            }
            closedir(d);
        }
        // rmdir takes only an empty directory, so this comes after the entries are gone.
        rmdir(p.c_str());
    }
    std::string path_;
};

// gzip-compressed copy of bytes.
inline std::string gzip_bytes(const std::string &bytes) {
    z_stream zs{};
    // Window bits of 31 are 15 for the largest window plus 16, which makes zlib write a gzip
    // header and trailer.
    deflateInit2(&zs, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    // Sized for the worst case so that a single deflate call with Z_FINISH can complete; the
    // string is cut to total_out afterwards.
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

// A file that cannot be opened reads as an empty string.
inline std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Collects the chunks a fetch delivers.
struct Chunks {
    // One length per accepted chunk, so its size is also the index of the next chunk.
    std::vector<size_t> sizes;
    std::string bytes;
    int fail_after = -1; // fail with 25 on this chunk index
    static svgdoc_status_t sink(void *context, const char *data, size_t length) {
        Chunks *c = static_cast<Chunks *>(context);
        // With fail_after at 2, chunks 0 and 1 are stored and the third is refused without being
        // recorded; a negative value refuses none.
        if (c->fail_after >= 0 && static_cast<int>(c->sizes.size()) == c->fail_after)
            return SVGDOC_STATUS_INTERNAL_ERROR;
        c->sizes.push_back(length);
        c->bytes.append(data, length);
        return SVGDOC_STATUS_SUCCESS;
    }
};
