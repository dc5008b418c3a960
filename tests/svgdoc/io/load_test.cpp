/*
 * Checks that a document gives the same element tree, status and URIs whichever way its bytes
 * arrive: from memory, a named file, a stream, a pipe, HTTP or hand-fed chunks, plain or gzipped.
 * The tree parsed from memory is the reference, and helpers load the same bytes another way for
 * comparison. Other tests cover kinds of names, the base URI and its explicit flag, standard input
 * in a forked child, and error lines. The current directory and the inflate limit belong to the
 * whole process, so tests that change them put them back before checking results.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "document/document_record.h"
#include "http_server.h"
#include "io/load_context.h"
#include "io_test_util.h"
#include "load_test_util.h"
#include "svgdoc/resource.h"

namespace {

// The sample mixes nesting, elements with and without ids, and text, so tree_of shows a lost or
// moved element. The XML declaration has to stay at the very start, since XML allows nothing
// before it.
const std::string sample = std::string("<?xml version='1.0'?>\n") + svg_open +
                           "<g id='g1'><rect id='r1' width='1' height='1'/><circle r='2'/></g>"
                           "<path id='p' d='M0 0L1 1'/><text>hi</text></svg>\n";

// Builds the reference for the other routes: the bytes reach the parser in one call, with no file,
// stream or chunk size involved. A failed parse is reported but still yields a string, "(no root)"
// when there is no root element.
std::string tree_from_buffer(const std::string &bytes) {
    Doc d = new_doc();
    EXPECT_EQ(svgdoc_parse_buffer(d.get(), bytes.data(), bytes.size()), 0);
    return tree_of(d->root);
}

// Parses bytes read from a pipe, as standard input would deliver them.
svgdoc_status_t parse_from_pipe(svgdoc_t *doc, const std::string &bytes) {
    int fds[2];
    if (pipe(fds) != 0) return static_cast<svgdoc_status_t>(-1);
    // A pipe holds a limited amount, and a write beyond that blocks until someone reads. Writing
    // from a second thread lets the parser drain the pipe meanwhile; on one thread a large
    // document would block before parsing began.
    std::thread writer([&] {
        size_t done = 0;
        while (done < bytes.size()) {
            // A write may take fewer bytes than offered, so done advances by what was accepted and
            // the next write starts there.
            ssize_t n = write(fds[1], bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        // Closing the write end is what gives the reader its end of file; without it the parse
        // would wait for more input.
        close(fds[1]);
    });
    FILE *in = fdopen(fds[0], "rb");
    svgdoc_status_t status = svgdoc_parse_file(doc, in);
    // The caller's stream stays open.
    EXPECT_NE(fcntl(fileno(in), F_GETFD), -1);
    // The writer is joined before the read end is closed, because writing to a pipe without a
    // reader raises SIGPIPE. The join also has to come before the thread object is destroyed.
    writer.join();
    fclose(in);
    return status;
}

struct LoadResult {
    svgdoc_status_t status;
    std::string tree;
};

// Feeds bytes to a fresh document through the URI loader's sniffer in chunks of one size.
LoadResult load_in_chunks(const std::string &bytes, size_t chunk) {
    Doc d = new_doc();
    auto ctx = std::make_unique<svgdoc_load_context_t>();
    EXPECT_EQ(svgdoc_load_context_init(ctx.get(), d.get()), 0);
    // The context is tied to the document first, then the parse is opened; the chunks follow, and
    // the finish call closes the input.
    svgdoc_status_t status = svgdoc_parse_begin(d.get());
    // Stops at the first failing chunk, so the status returned is that of the first error. The
    // last chunk may be short: 10 bytes in chunks of 7 go in as 7 and 3. Empty input feeds no
    // chunk and goes straight to the finish.
    for (size_t at = 0; status == 0 && at < bytes.size(); at += chunk) {
        size_t n = std::min(chunk, bytes.size() - at);
        status = svgdoc_load_chunk(ctx.get(), bytes.data() + at, n);
    }
    // The finish call is where input that ended too early can still be reported, so it runs only
    // when no chunk has failed. The deinit below runs in both cases.
    if (status == 0) status = svgdoc_load_context_finish(ctx.get());
    svgdoc_load_context_deinit(ctx.get());
    return {status, tree_of(d->root)};
}

TEST(Load, FileGzipStdinAndHttpGiveTheSameTree) {
    const std::string want = tree_from_buffer(sample);
    // Without this check, a sample that failed to parse on all routes would compare equal as "(no
    // root)" and the test would pass.
    ASSERT_NE(want, "(no root)");
    TempDir dir;
    const std::string gz = gzip_bytes(sample);
    std::string plain_path = dir.write("doc.svg", sample);
    std::string gz_path = dir.write("doc.svgz", gz);

    for (const std::string &path : {plain_path, gz_path}) {
        Doc d = new_doc();
        ASSERT_EQ(svgdoc_parse_uri(d.get(), path.c_str()), 0) << path;
        EXPECT_EQ(tree_of(d->root), want) << path;
        EXPECT_EQ(uri_text(d->document_uri), file_uri_text(path));
        // A document loaded by name takes its own URI as base.
        EXPECT_EQ(uri_text(d->base_uri), file_uri_text(path));
        // Taking the document's own URI as base leaves the flag at 0; it tells a base set by the
        // caller from one that a load filled in.
        EXPECT_EQ(d->base_uri_explicit, 0);
    }
    for (const std::string *bytes : {&sample, &gz}) {
        Doc d = new_doc();
        // A stream has no name, so the load must leave document_uri null and the base as it was at
        // creation.
        std::string base_before = uri_text(d->base_uri);
        ASSERT_EQ(parse_from_pipe(d.get(), *bytes), 0);
        EXPECT_EQ(tree_of(d->root), want);
        EXPECT_EQ(d->document_uri, nullptr);
        EXPECT_EQ(uri_text(d->base_uri), base_before);
    }
    // Here the stream is a regular file, which unlike the pipe above can be seeked and has a known
    // size.
    for (const std::string &path : {plain_path, gz_path}) {
        Doc d = new_doc();
        FILE *f = fopen(path.c_str(), "rb");
        ASSERT_EQ(svgdoc_parse_file(d.get(), f), 0);
        fclose(f);
        EXPECT_EQ(tree_of(d->root), want);
    }

    // Keeps a proxy configured in the environment from taking the requests meant for the loopback
    // server.
    setenv("no_proxy", "127.0.0.1", 1);
    TestHttpServer server;
    server.add("/doc.svg", http_route(200, sample));
    server.add("/doc.svgz", http_route(200, gz));
    // The same gzip bytes are served twice: here the header declares them, while /doc.svgz is sent
    // without that header and has to be recognized by its content.
    server.add("/encoded.svg", http_route(200, gz, "", "Content-Encoding: gzip"));
    ASSERT_TRUE(server.start());
    for (const char *path : {"/doc.svg", "/doc.svgz", "/encoded.svg"}) {
        Doc d = new_doc();
        ASSERT_EQ(svgdoc_parse_uri(d.get(), server.url(path).c_str()), 0) << path;
        EXPECT_EQ(tree_of(d->root), want) << path;
        EXPECT_EQ(uri_text(d->base_uri), server.url(path));
    }
    Doc missing = new_doc();
    // No route was added for this path, so the server has no document to give. The error must be
    // both returned and recorded in the document.
    EXPECT_EQ(svgdoc_parse_uri(missing.get(), server.url("/none.svg").c_str()),
              SVGDOC_STATUS_IO_ERROR);
    EXPECT_EQ(svgdoc_get_status(missing.get()), SVGDOC_STATUS_IO_ERROR);
}

TEST(Load, ChunkingOfTheSniffer) {
    const std::string want = tree_from_buffer(sample);
    const std::string gz = gzip_bytes(sample);
    // The gzip magic is two bytes long, so chunks of 1 split it between two calls, while 2
    // delivers exactly the magic first. The sizes 3 and 7 cut the 10-byte gzip header at other
    // places, and 100000 is more than the whole input, which then arrives at once.
    for (size_t chunk : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(100000)}) {
        LoadResult plain = load_in_chunks(sample, chunk);
        EXPECT_EQ(plain.status, 0) << chunk;
        EXPECT_EQ(plain.tree, want) << chunk;
        LoadResult packed = load_in_chunks(gz, chunk);
        EXPECT_EQ(packed.status, 0) << chunk;
        EXPECT_EQ(packed.tree, want) << chunk;
    }
}

TEST(Load, InflatedSizesOnBlockBoundaries) {
    // Documents whose inflated size is exactly 8192 and 3 x 8192 bytes.
    for (size_t size : {size_t(8192), size_t(3 * 8192)}) {
        std::string head = std::string(svg_open) + "<!--";
        std::string tail = "--><rect id='last' width='1' height='1'/></svg>";
        // The comment is padded to reach the exact size. The head is 87 bytes and the tail 47, so
        // 8192 takes 8058 letters and 24576 takes 24442. The rect and the closing tag lie in the
        // very last bytes, so output dropped at the final block boundary changes the tree or the
        // status.
        std::string doc = head + std::string(size - head.size() - tail.size(), 'c') + tail;
        ASSERT_EQ(doc.size(), size);
        std::string want = tree_from_buffer(doc);
        std::string gz = gzip_bytes(doc);
        // One byte at a time, small pieces, and the whole stream in one call, so the inflated
        // output fills up at different points of the input.
        for (size_t chunk : {size_t(1), size_t(64), gz.size()}) {
            LoadResult r = load_in_chunks(gz, chunk);
            EXPECT_EQ(r.status, 0) << size << " " << chunk;
            EXPECT_EQ(r.tree, want) << size << " " << chunk;
        }
    }
}

TEST(Load, GzipEdgeCases) {
    const std::string gz = gzip_bytes(sample);
    const std::string want = tree_from_buffer(sample);
    // The cut of 4 bytes falls inside the 8-byte gzip trailer: the deflate data and the CRC are
    // complete and just the length field is gone, yet the load must fail. The corrupt case keeps
    // the 10-byte header and two bytes of data, overwrites the next 40 and resumes at byte 52, so
    // the length is unchanged. A single byte counts as an empty document, not as malformed XML.
    const struct {
        const char *what;
        std::string bytes;
        svgdoc_status_t status;
    } cases[] = {
        {"trailing bytes after the stream", gz + "garbage after the end", SVGDOC_STATUS_SUCCESS},
        {"plain bytes starting with the magic", std::string("\x1f\x8b") + sample,
         SVGDOC_STATUS_IO_ERROR},
        {"cut in the middle", gz.substr(0, gz.size() / 2), SVGDOC_STATUS_IO_ERROR},
        {"cut before the trailer", gz.substr(0, gz.size() - 4), SVGDOC_STATUS_IO_ERROR},
        {"corrupt deflate data", gz.substr(0, 12) + std::string(40, '\xff') + gz.substr(52),
         SVGDOC_STATUS_IO_ERROR},
        {"one byte", "<", SVGDOC_STATUS_EMPTY_DOCUMENT},
    };
    TempDir dir;
    for (const auto &c : cases) {
        // Chunks of 1 put each boundary of the stream, including the one before the trailing
        // bytes, between two calls; 4096 delivers these inputs whole.
        for (size_t chunk : {size_t(1), size_t(4096)}) {
            LoadResult r = load_in_chunks(c.bytes, chunk);
            EXPECT_EQ(r.status, c.status) << c.what << " in chunks of " << chunk;
            // A tree is compared just for the successful case, since a failed load promises no
            // particular tree.
            if (c.status == 0) {
                EXPECT_EQ(r.tree, want) << c.what;
            }
        }
        // The same bytes from a file by name.
        std::string path = dir.write("case.svg", c.bytes);
        Doc by_name = new_doc();
        EXPECT_EQ(svgdoc_parse_uri(by_name.get(), path.c_str()), c.status) << c.what;
        EXPECT_EQ(svgdoc_get_status(by_name.get()), c.status) << c.what;
    }
    // The stream reader: truncated and corrupt input are read errors; trailing bytes pass.
    const struct {
        std::string bytes;
        svgdoc_status_t status;
    } streams[] = {
        {gz.substr(0, gz.size() / 2), SVGDOC_STATUS_IO_ERROR},
        {gz.substr(0, gz.size() - 4), SVGDOC_STATUS_IO_ERROR},
        {gz + "trailing", SVGDOC_STATUS_SUCCESS},
    };
    for (const auto &s : streams) {
        Doc d = new_doc();
        EXPECT_EQ(parse_from_pipe(d.get(), s.bytes), s.status);
        EXPECT_EQ(svgdoc_get_status(d.get()), s.status);
    }
}

TEST(Load, InflatedBytesAreBounded) {
    // The run of one letter packs into far less than 50000 bytes but inflates to 100096, so it is
    // the inflated output that trips the limit and not the size of the input.
    std::string big = std::string(svg_open) + "<!--" + std::string(100000, 'z') + "--></svg>";
    std::string gz = gzip_bytes(big);
    // The limit is set without naming a document and holds for the loads that follow, through the
    // chunk loader and the stream reader alike.
    svgdoc_load_set_inflate_limit(50000);
    LoadResult r = load_in_chunks(gz, gz.size());
    Doc d = new_doc();
    svgdoc_status_t piped = parse_from_pipe(d.get(), gz);
    LoadResult plain = load_in_chunks(big, big.size()); // plain bytes are not inflated
    // Set back before the checks, so that the limit of 50000 does not reach later tests in the
    // same process.
    svgdoc_load_set_inflate_limit(0);
    EXPECT_EQ(r.status, SVGDOC_STATUS_NO_MEMORY);
    EXPECT_EQ(piped, SVGDOC_STATUS_NO_MEMORY);
    EXPECT_EQ(plain.status, 0);
}

TEST(Load, FailedDocumentRefusesParsing) {
    Doc d = new_doc();
    std::string bad = "<svg";
    EXPECT_NE(svgdoc_parse_buffer(d.get(), bad.data(), bad.size()), 0);
    svgdoc_status_t first = svgdoc_get_status(d.get());
    // The call must be refused before the name is opened, as a missing file would give
    // FILE_NOT_FOUND instead. Likewise the next call must not read from the real standard input,
    // which could block.
    EXPECT_EQ(svgdoc_parse_uri(d.get(), "/tmp/whatever.svg"), SVGDOC_STATUS_INVALID_CALL);
    EXPECT_EQ(svgdoc_parse_file(d.get(), stdin), SVGDOC_STATUS_INVALID_CALL);
    // The refused calls must not replace the first recorded error, which tells why the document
    // failed.
    EXPECT_EQ(svgdoc_get_status(d.get()), first);
}

TEST(LoadNames, PosixNamesWithSpecialCharactersOpen) {
    TempDir dir;
    const std::string want = tree_from_buffer(sample);
    // In a URI, '#' starts a fragment, '?' a query and '%' an escape, but in a POSIX name they are
    // plain characters. So "x%20y.svg" must open the file of exactly that name and not "x y.svg".
    for (const char *name : {"my file.svg", "a#1.svg", "50%.svg", "q?.svg", "x%20y.svg"}) {
        std::string path = dir.write(name, sample);
        Doc d = new_doc();
        ASSERT_EQ(svgdoc_parse_uri(d.get(), path.c_str()), 0) << name;
        EXPECT_EQ(tree_of(d->root), want) << name;
    }
    // A relative name is taken against the current directory.
    char *cwd = getcwd(nullptr, 0);
    // The relative load depends on "my file.svg", which the loop above wrote into this directory.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    Doc rel = new_doc();
    svgdoc_status_t status = svgdoc_parse_uri(rel.get(), "my file.svg");
    // The old directory is restored before the status is checked, so a failed load does not leave
    // the process inside a directory that is about to be removed.
    ASSERT_EQ(chdir(cwd), 0);
    free(cwd);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(uri_text(rel->document_uri), file_uri_text(dir.file("my file.svg")));
}

TEST(LoadNames, KindsOfNames) {
    TempDir dir;
    std::string path = dir.write("doc.svg", sample);
    std::string encoded;
    for (char c : sample) {
        char buf[4];
        // Writes each byte as a percent escape, so '<' (0x3C) becomes "%3C"; the four bytes of buf
        // hold that and the terminating zero. The cast keeps a negative char from being widened to
        // more than two hex digits.
        std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
        encoded += buf;
    }
    // The scheme is matched without regard to case, and "localhost" counts as this machine while
    // another host in a file URI is refused. A directory exists but cannot be read as a document,
    // hence IO_ERROR and not FILE_NOT_FOUND. The name with a drive letter is taken as a path to a
    // missing file, not as a URI whose scheme is "C".
    const struct {
        std::string name;
        svgdoc_status_t status;
    } cases[] = {
        {file_uri_text(path), SVGDOC_STATUS_SUCCESS},
        {"FILE://localhost" + path, SVGDOC_STATUS_SUCCESS},
        {"data:image/svg+xml," + encoded, SVGDOC_STATUS_SUCCESS},
        {dir.file("missing.svg"), SVGDOC_STATUS_FILE_NOT_FOUND},
        {dir.path(), SVGDOC_STATUS_IO_ERROR},
        {"C:\\no\\such\\doc.svg", SVGDOC_STATUS_FILE_NOT_FOUND},
        {"file://elsewhere" + path, SVGDOC_STATUS_INVALID_VALUE},
        {"http://[bad", SVGDOC_STATUS_PARSE_ERROR},
        {"ftp://127.0.0.1/doc.svg", SVGDOC_STATUS_RESOURCE_NOT_FOUND},
    };
    for (const auto &c : cases) {
        Doc d = new_doc();
        EXPECT_EQ(svgdoc_parse_uri(d.get(), c.name.c_str()), c.status) << c.name;
        EXPECT_EQ(svgdoc_get_status(d.get()), c.status) << c.name;
    }
}

TEST(LoadBase, ExplicitReplacedAndRejectedBases) {
    TempDir dir;
    std::string path = dir.write("doc.svg", sample);
    {
        Doc d = new_doc();
        ASSERT_EQ(svgdoc_set_base_uri(d.get(), "http://example.com/dir/"), 0);
        EXPECT_EQ(d->base_uri_explicit, 1);
        ASSERT_EQ(svgdoc_parse_uri(d.get(), path.c_str()), 0);
        // An explicit base outlives the load, whereas document_uri still tells where the document
        // came from.
        EXPECT_EQ(uri_text(d->base_uri), "http://example.com/dir/");
        EXPECT_EQ(uri_text(d->document_uri), file_uri_text(path));
    }
    {
        Doc d = new_doc();
        ASSERT_EQ(svgdoc_set_base_directory(d.get(), dir.path().c_str()), 0);
        // The trailing slash matters: resolving a reference drops what follows the last '/' of the
        // base, so without it the directory's own name would be lost and "doc.svg" sought in its
        // parent.
        EXPECT_EQ(uri_text(d->base_uri), file_uri_text(dir.path()) + "/");
        // A relative URI is resolved against the explicit base.
        svgdoc_uri_t *rel = nullptr;
        ASSERT_EQ(svgdoc_uri_parse("doc.svg", &rel), 0);
        EXPECT_EQ(svgdoc_load_uri(d.get(), rel), 0);
        // The caller still owns the parsed URI after the load and frees it before document_uri is
        // read, so the document must not depend on it.
        svgdoc_uri_free(rel);
        EXPECT_EQ(uri_text(d->document_uri), file_uri_text(path));
        EXPECT_EQ(uri_text(d->base_uri), file_uri_text(dir.path()) + "/");
    }
    const struct {
        const char *text;
        svgdoc_status_t status;
    } rejected[] = {
        {"", SVGDOC_STATUS_INVALID_BASE_URI},     {nullptr, SVGDOC_STATUS_INVALID_BASE_URI},
        {"dir/sub/", SVGDOC_STATUS_RELATIVE_URI}, {"#frag", SVGDOC_STATUS_RELATIVE_URI},
        {"http://[x", SVGDOC_STATUS_PARSE_ERROR},
    };
    for (const auto &r : rejected) {
        Doc d = new_doc();
        std::string before = uri_text(d->base_uri);
        // The message spells out "null" because a null pointer must not be streamed as a C string.
        EXPECT_EQ(svgdoc_set_base_uri(d.get(), r.text), r.status) << (r.text ? r.text : "null");
        EXPECT_EQ(uri_text(d->base_uri), before);
        // A rejected base changes neither the base nor the flag, though the failure is recorded in
        // the document.
        EXPECT_EQ(d->base_uri_explicit, 0);
        EXPECT_EQ(svgdoc_get_status(d.get()), r.status); // recorded
    }
    {
        Doc d = new_doc();
        // A drive path is recognized on POSIX too: the backslashes become slashes and the
        // directory gets its final slash.
        ASSERT_EQ(svgdoc_set_base_directory(d.get(), "C:\\work"), 0);
        EXPECT_EQ(uri_text(d->base_uri), "file:///C:/work/");
        // A null directory is accepted, unlike a null base URI above. It replaces the earlier
        // base, and the flag stays set.
        ASSERT_EQ(svgdoc_set_base_directory(d.get(), nullptr), 0);
        EXPECT_EQ(uri_text(d->base_uri).back(), '/');
        EXPECT_EQ(d->base_uri_explicit, 1);
        // The current directory as the base of a new document, not explicit.
        char *cwd = getcwd(nullptr, 0);
        Doc fresh = new_doc();
        EXPECT_EQ(uri_text(fresh->base_uri), file_uri_text(cwd) + "/");
        EXPECT_EQ(fresh->base_uri_explicit, 0);
        free(cwd);
    }
}

} // namespace

namespace {

TEST(LoadBase, RelativeDirectoryIsMadeAbsolute) {
    Doc d = new_doc();
    // The directory is not created here, so making the path absolute must not depend on its being
    // there.
    ASSERT_EQ(svgdoc_set_base_directory(d.get(), "some/sub"), 0);
    char *cwd = getcwd(nullptr, 0);
    EXPECT_EQ(uri_text(d->base_uri), file_uri_text(std::string(cwd) + "/some/sub") + "/");
    free(cwd);
}

TEST(LoadBase, RelativeUriTextAgainstTheDocumentsUri) {
    TempDir dir;
    std::string path = dir.write("doc.svg", sample);
    Doc d = new_doc();
    // Starts as a non-null value that is not a real pointer, so the null check after the failed
    // call proves that the function itself cleared it.
    char *out = reinterpret_cast<char *>(1);
    // Without a URI of its own nothing can be made relative.
    EXPECT_EQ(svgdoc_make_relative_uri_text(d.get(), "file:///x.png", &out),
              SVGDOC_STATUS_INVALID_CALL);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(svgdoc_parse_uri(d.get(), path.c_str()), 0);
    // The document lies in the temporary directory, so a file in its img directory becomes
    // "img/p.png". That file is not created, as the result is worked out from the text alone.
    // Another scheme and host leave nothing to be relative to.
    const struct {
        std::string text;
        svgdoc_status_t status;
        const char *want;
    } cases[] = {
        {file_uri_text(dir.file("img/p.png")), SVGDOC_STATUS_SUCCESS, "img/p.png"},
        {"http://h/p.png", SVGDOC_STATUS_NO_RELATIVE_URI, nullptr},
        {"data:,x", SVGDOC_STATUS_INVALID_CALL, nullptr},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(svgdoc_make_relative_uri_text(d.get(), c.text.c_str(), &out), c.status) << c.text;
        if (c.want)
            EXPECT_STREQ(out, c.want);
        else
            EXPECT_EQ(out, nullptr);
        // A successful call hands over an allocated string; after a failure out is null, and
        // freeing null does nothing.
        free(out);
    }
    EXPECT_EQ(svgdoc_make_relative_uri_text(d.get(), nullptr, &out), SVGDOC_STATUS_INVALID_CALL);
}

} // namespace

namespace {

// The document on the real standard input of a child process, plain and compressed.
TEST(Load, StandardInputOfAChild) {
    const std::string want = tree_from_buffer(sample);
    for (const std::string &bytes : {sample, gzip_bytes(sample)}) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child must drop its own copy of the write end; while it is open the pipe has a
            // writer, and the parse would not see end of file.
            close(fds[1]);
            dup2(fds[0], 0);
            close(fds[0]);
            svgdoc_t *d = nullptr;
            // A failed assertion in the child would not reach the parent, so the result travels as
            // exit code: 10 when no document could be created, 0 when all is right, otherwise 20
            // plus the status. Plain 20 therefore means that the parse succeeded but the tree or
            // document_uri was wrong.
            int code = 10;
            if (svgdoc_create(&d) == 0) {
                svgdoc_status_t status = svgdoc_parse_file(d, stdin);
                code =
                    status == 0 && tree_of(d->root) == want && !d->document_uri ? 0 : 20 + status;
                svgdoc_destroy(d);
            }
            // Leaves at once, without the exit handlers and the flushing of stdio buffers that the
            // child inherited from the test process.
            _exit(code);
        }
        close(fds[0]);
        // The input is small enough for the pipe to take it in one write, so a short count is
        // treated as a failure.
        ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fds[1]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

} // namespace

namespace {

TEST(LoadBase, UnreadableCurrentDirectory) {
    char *cwd = getcwd(nullptr, 0);
    std::string gone;
    {
        TempDir dir;
        gone = dir.path();
        ASSERT_EQ(chdir(gone.c_str()), 0);
    } // removed while it is the current directory
    svgdoc_t *d = nullptr;
    svgdoc_status_t status = svgdoc_create(&d);
    // Goes back before the checks, since the process must not stay in a directory that is gone.
    // With the current directory removed, getcwd fails, so no base can be formed and creation
    // itself has to report it.
    ASSERT_EQ(chdir(cwd), 0);
    free(cwd);
    EXPECT_EQ(status, SVGDOC_STATUS_IO_ERROR);
    if (status == 0) svgdoc_destroy(d);
}

} // namespace

namespace {

// What a load leaves to compare: status, error place, and the line of every node.
struct Outcome {
    svgdoc_status_t status;
    long error_line;
    std::string error_element;
    std::string lines;
    // Compares all four members, so a load that ends with the right status but another error line
    // or node line still counts as different.
    bool operator==(const Outcome &) const = default;
    friend void PrintTo(const Outcome &o, std::ostream *out) {
        *out << "status " << o.status << ", error line " << o.error_line << " at '"
             << o.error_element << "', lines " << o.lines;
    }
};

void node_lines(const svgdoc_xml_node_t *n, std::string &out) {
    for (; n; n = n->next) {
        if (n->kind == SVGDOC_XML_ELEMENT) out += std::to_string(n->line) + " ";
        node_lines(n->first_child, out);
    }
}

// Callers pass the parse call itself as status. Arguments are evaluated before the body runs, so
// the error place and the tree read here are those left by that parse.
Outcome outcome_of(svgdoc_t *d, svgdoc_status_t status) {
    const char *element = svgdoc_get_error_element(d);
    std::string lines;
    // Reads the parser's own node tree, so that what a failed parse leaves there is compared as
    // well.
    node_lines(d->parser.tree.root, lines);
    return {status, svgdoc_get_error_line(d), element ? element : "", lines};
}

} // namespace

// A local file is parsed whole, with its lines counted apart from expat; the outcome must be
// what the same bytes give fed in chunks, whatever the line breaks and however it fails.
TEST(Load, WholeFileGivesWhatChunksGive) {
    const std::string good = std::string("<?xml version='1.0'?>\n") + svg_open +
                             "\n<g>\n\n<rect width='1' height='1'/>\n  <circle r='2'/>\n</g>\n"
                             "<text>a\nb</text>\n<path d='M0 0L1 1'/></svg>\n";
    const std::string bad_xml = std::string(svg_open) + "\n<g>\n<rect/>\n</h>\n</svg>\n";
    const std::string bad_value =
        std::string(svg_open) + "\n<g>\n\n<rect width='-1' height='1'/>\n</g></svg>\n";
    // (A file of one byte is never parsed: it cannot be told from the start of a gzip one.)
    const std::string cases[] = {good, bad_xml, bad_value, "<svg", "<>", ""};
    TempDir dir;
    int n = 0;
    for (const std::string &base : cases) {
        // XML takes CR LF and a lone CR as one line break each, so a count must not see two lines
        // in "\r\n" or none in "\r".
        for (const char *newline : {"\n", "\r\n", "\r"}) {
            std::string text;
            for (char c : base)
                text += c == '\n' ? std::string(newline) : std::string(1, c);
            SCOPED_TRACE(testing::PrintToString(text));
            Doc chunked = new_doc();
            const Outcome want = outcome_of(
                chunked.get(), svgdoc_parse_buffer(chunked.get(), text.data(), text.size()));
            const std::string path = dir.write("doc" + std::to_string(n++) + ".svg", text);
            Doc whole = new_doc();
            EXPECT_EQ(outcome_of(whole.get(), svgdoc_parse_uri(whole.get(), path.c_str())), want);
            // The first half read whole, the rest (of a file that grew) in chunks.
            Doc split = new_doc();
            svgdoc_status_t s = svgdoc_parse_begin(split.get());
            // The cut may fall inside a tag or between the CR and LF of one line break, which must
            // still count once. For "<svg" it gives two bytes and two; the empty text gives 0 and
            // skips the whole-buffer step.
            const size_t half = text.size() / 2;
            if (half > 0) {
                // The parser supplies the memory and the caller fills it before the parse call.
                // The false in that call leaves the parse open for the chunk that follows.
                char *buffer = svgdoc_parse_whole_buffer(split.get(), half);
                ASSERT_NE(buffer, nullptr);
                std::memcpy(buffer, text.data(), half);
                s = svgdoc_parse_whole(split.get(), half, false);
            }
            if (s == 0) s = svgdoc_parse_chunk(split.get(), text.data() + half, text.size() - half);
            if (s == 0) s = svgdoc_parse_end(split.get());
            EXPECT_EQ(outcome_of(split.get(), s), want);
        }
    }
    // UTF-16: expat counts the lines itself.
    const std::string ascii = std::string(svg_open) + "\n\n<rect width='-1' height='1'/></svg>\n";
    // The text is UTF-16 in little-endian order: the byte order mark FF FE, then each ASCII
    // character followed by a zero byte.
    std::string utf16 = "\xFF\xFE";
    for (char c : ascii) {
        utf16 += c;
        utf16 += '\0';
    }
    Doc chunked = new_doc();
    const Outcome want =
        outcome_of(chunked.get(), svgdoc_parse_buffer(chunked.get(), utf16.data(), utf16.size()));
    EXPECT_EQ(want.error_line, 3);
    const std::string path = dir.write("utf16.svg", utf16);
    Doc whole = new_doc();
    EXPECT_EQ(outcome_of(whole.get(), svgdoc_parse_uri(whole.get(), path.c_str())), want);
}
