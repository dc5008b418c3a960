/*
 * Tests reading a resource by URI: data: URIs, local files and HTTP, delivered to a sink in
 * chunks, gathered in memory or placed in a file. Most tests record the chunks in a Chunks object
 * and compare both bytes and chunk sizes, so the slice and block sizes are part of what is
 * checked. The network tests use a local server and adjust the fetch limits, which are shared
 * state and are restored after each test. The list of files read is shared as well and is cleared
 * by the test that uses it.
 */
#include <gtest/gtest.h>

#include <curl/curl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "http_server.h"
#include "io_test_util.h"
#include "svgdoc/read_files.h"
#include "svgdoc/resource.h"
#include "svgdoc/uri.h"

namespace {

// Lets a unique_ptr release a parsed URI through the library's own free function.
struct UriFree {
    void operator()(svgdoc_uri_t *u) const { svgdoc_uri_free(u); }
};
using Uri = std::unique_ptr<svgdoc_uri_t, UriFree>;

// A parse failure is recorded but does not stop the test, so the result may then hold null.
Uri parse(const std::string &text) {
    svgdoc_uri_t *u = nullptr;
    EXPECT_EQ(svgdoc_uri_parse(text.c_str(), &u), 0) << text;
    return Uri(u);
}

Uri file_uri(const std::string &path) {
    svgdoc_uri_t *u = nullptr;
    EXPECT_EQ(svgdoc_uri_from_posix_path(path.c_str(), &u), 0) << path;
    return Uri(u);
}

// Passes the Chunks object as the sink's context, so each delivery is appended to it.
svgdoc_status_t fetch(const svgdoc_uri_t *uri, Chunks *chunks) {
    return svgdoc_fetch(uri, chunks, Chunks::sink);
}

// A slice holds 4095 characters, so 10000 plain characters arrive as 4095, 4095 and 1810.
TEST(FetchData, PercentPayloadArrivesInSlices) {
    std::string payload(10000, 'x');
    Uri uri = parse("data:," + payload);
    Chunks chunks;
    ASSERT_EQ(fetch(uri.get(), &chunks), 0);
    EXPECT_EQ(chunks.sizes, (std::vector<size_t>{4095, 4095, 1810}));
    EXPECT_EQ(chunks.bytes, payload);

    Chunks hello;
    Uri h = parse("data:text/plain,Hello%20World");
    ASSERT_EQ(fetch(h.get(), &hello), 0);
    EXPECT_EQ(hello.bytes, "Hello World");
}

TEST(FetchData, PercentEscapeAcrossASliceBoundaryIsDecodedWhole) {
    // Escapes starting at the last and at the last but one position of the first slice.
    for (size_t at : {size_t(4093), size_t(4094)}) {
        // With 4093 leading characters the first slice ends in "%4", with 4094 in "%". Either way
        // the cut escape is held back for the next slice, so the first chunk has exactly that many
        // bytes.
        std::string payload = std::string(at, 'a') + "%41" + std::string(10, 'b');
        Uri uri = parse("data:," + payload);
        Chunks chunks;
        ASSERT_EQ(fetch(uri.get(), &chunks), 0);
        EXPECT_EQ(chunks.bytes, std::string(at, 'a') + "A" + std::string(10, 'b')) << at;
        EXPECT_EQ(chunks.sizes.front(), at) << at;
    }
}

TEST(FetchData, Base64SlicesHoldWholeGroups) {
    std::string plain;
    // 7 and 256 have no common factor, so the bytes run through all 256 values.
    for (int i = 0; i < 9000; ++i)
        plain += static_cast<char>(i * 7);
    // 9000 bytes: 3000 groups of 4 characters; 1023 groups per slice.
    std::string encoded;
    static const char *alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = 0; i < plain.size(); i += 3) {
        // Packs three bytes into 24 bits and takes them out six at a time, highest first. 9000 is
        // a multiple of 3, so no padding is needed and i + 2 stays in range.
        unsigned v = (static_cast<unsigned char>(plain[i]) << 16) |
                     (static_cast<unsigned char>(plain[i + 1]) << 8) |
                     static_cast<unsigned char>(plain[i + 2]);
        for (int k = 3; k >= 0; --k)
            encoded += alphabet[(v >> (6 * k)) & 63];
    }
    Uri uri = parse("data:;base64," + encoded);
    Chunks chunks;
    ASSERT_EQ(fetch(uri.get(), &chunks), 0);
    // A 4095-character slice holds 4092 usable characters, which decode to 3069 bytes. Two such
    // slices leave 9000 - 6138 = 2862.
    EXPECT_EQ(chunks.sizes, (std::vector<size_t>{3069, 3069, 2862}));
    EXPECT_EQ(chunks.bytes, plain);

    // White space anywhere, even a run longer than a slice, is skipped.
    std::string spaced = encoded.substr(0, 2) + std::string(5000, ' ') + encoded.substr(2, 4090) +
                         "\r\n\t " + encoded.substr(4092);
    // The first group is split after two characters by 5000 spaces, so a slice can be filled
    // without holding one whole group. The decoder must carry the two characters over and still
    // move on.
    Uri s = parse("data:;base64," + spaced);
    Chunks spaced_chunks;
    ASSERT_EQ(fetch(s.get(), &spaced_chunks), 0);
    EXPECT_EQ(spaced_chunks.bytes, plain);
}

// The decoder writes its output over the slice and reports how many characters it used and how
// many bytes it made. Characters not used, such as a cut group or a cut escape, are left for the
// caller to put before the next slice. White space counts as used: "Q U\nJ D" uses 7 and makes 3.
TEST(FetchData, DecodeSliceInPlace) {
    const struct {
        int base64;
        const char *slice;
        svgdoc_status_t status;
        size_t consumed;
        std::string produced;
    } cases[] = {
        {1, "QUJD", SVGDOC_STATUS_SUCCESS, 4, "ABC"},
        {1, "QUI=", SVGDOC_STATUS_SUCCESS, 4, "AB"},
        {1, "QQ==", SVGDOC_STATUS_SUCCESS, 4, "A"},
        {1, "QUJDQQ", SVGDOC_STATUS_SUCCESS, 4, "ABC"}, // the cut group waits for the next slice
        {1, "Q U\nJ D", SVGDOC_STATUS_SUCCESS, 7, "ABC"},
        {1, "QQ", SVGDOC_STATUS_SUCCESS, 0, ""},
        {1, "=QUJ", SVGDOC_STATUS_INVALID_VALUE, 0, ""},
        {0, "a%41b", SVGDOC_STATUS_SUCCESS, 5, "aAb"},
        {0, "ab%4", SVGDOC_STATUS_SUCCESS, 2, "ab"},
        {0, "ab%", SVGDOC_STATUS_SUCCESS, 2, "ab"},
    };
    for (const auto &c : cases) {
        char slice[64];
        // A writable copy is needed because the decoding overwrites its input.
        std::snprintf(slice, sizeof slice, "%s", c.slice);
        size_t consumed = 99, produced = 99;
        EXPECT_EQ(svgdoc_fetch_decode_data_slice(c.base64, slice, &consumed, &produced), c.status)
            << c.slice;
        // After an error the two counts are not compared.
        if (c.status != 0) continue;
        EXPECT_EQ(consumed, c.consumed) << c.slice;
        // The length comes from produced, since old input may still follow the decoded bytes.
        EXPECT_EQ(std::string(slice, produced), c.produced) << c.slice;
    }
}

TEST(FetchData, Base64Helpers) {
    char c = 0;
    const char *text = " \n+x";
    // Skips white space, stores the character and returns the position after it. When nothing is
    // left it returns null and stores 'A', whose value is 0.
    const char *next = svgdoc_base64_next_char(text, &c);
    EXPECT_EQ(c, '+');
    EXPECT_EQ(next, text + 3);
    EXPECT_EQ(svgdoc_base64_next_char(" \n", &c), nullptr);
    EXPECT_EQ(c, 'A');
    // '=' shares the value 63 with '/', so padding has to be recognised by the character and not
    // by its value.
    const struct {
        char c;
        int value;
    } values[] = {{'A', 0},  {'Z', 25}, {'a', 26}, {'z', 51}, {'0', 52},
                  {'9', 61}, {'+', 62}, {'/', 63}, {'=', 63}};
    for (const auto &v : values)
        EXPECT_EQ(svgdoc_base64_value(v.c), v.value) << v.c;
    EXPECT_TRUE(svgdoc_base64_is_alphabet('='));
    EXPECT_FALSE(svgdoc_base64_is_alphabet('-'));
    EXPECT_FALSE(svgdoc_base64_is_alphabet(' '));
}

// A chunk shorter than 4096 bytes marks the end of the file. A file of exactly 4096 bytes
// therefore ends with an empty chunk, and an empty file yields a single empty one.
TEST(FetchLocal, FilesInBlocks) {
    TempDir dir;
    const struct {
        size_t size;
        std::vector<size_t> chunks;
    } cases[] = {
        {0, {0}},
        {10, {10}},
        {4096, {4096, 0}},
        {8192 + 5, {4096, 4096, 5}},
    };
    for (const auto &c : cases) {
        std::string bytes(c.size, 'q');
        std::string path = dir.write("f" + std::to_string(c.size), bytes);
        Uri uri = file_uri(path);
        Chunks chunks;
        ASSERT_EQ(fetch(uri.get(), &chunks), 0) << c.size;
        EXPECT_EQ(chunks.sizes, c.chunks) << c.size;
        EXPECT_EQ(chunks.bytes, bytes);
    }
}

TEST(FetchLocal, NotRegularFilesFailWithoutHanging) {
    TempDir dir;
    std::string fifo = dir.file("fifo");
    // Opening a FIFO for reading normally blocks until a writer appears, and there is none here,
    // so the fetch must avoid that wait as well as refuse the file.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    mkdir(dir.file("sub").c_str(), 0700);
    const struct {
        std::string path;
        svgdoc_status_t status;
    } cases[] = {
        {dir.file("missing.svg"), SVGDOC_STATUS_FILE_NOT_FOUND},
        {dir.file("sub"), SVGDOC_STATUS_IO_ERROR},
        {fifo, SVGDOC_STATUS_IO_ERROR},
        {"/dev/null", SVGDOC_STATUS_IO_ERROR},
    };
    for (const auto &c : cases) {
        Uri uri = file_uri(c.path);
        Chunks chunks;
        EXPECT_EQ(fetch(uri.get(), &chunks), c.status) << c.path;
    }
}

TEST(FetchLocal, SinkFailureStopsTheFetch) {
    TempDir dir;
    Uri uri = file_uri(dir.write("big", std::string(20000, 'z')));
    Chunks chunks;
    // One chunk is accepted and the next refused. The file would take five blocks, so a single
    // recorded size shows that reading stopped there.
    chunks.fail_after = 1;
    EXPECT_EQ(fetch(uri.get(), &chunks), SVGDOC_STATUS_INTERNAL_ERROR);
    EXPECT_EQ(chunks.sizes.size(), 1u);

    Uri data = parse("data:," + std::string(9000, 'd'));
    Chunks data_chunks;
    data_chunks.fail_after = 0;
    EXPECT_EQ(fetch(data.get(), &data_chunks), SVGDOC_STATUS_INTERNAL_ERROR);
}

// These URIs parse well; it is the fetch that turns the scheme down.
TEST(FetchLocal, OtherSchemesAreNotFetched) {
    for (const char *text : {"ftp://127.0.0.1/x", "gopher://127.0.0.1/x", "mailto:a@b"}) {
        Uri uri = parse(text);
        Chunks chunks;
        EXPECT_EQ(fetch(uri.get(), &chunks), SVGDOC_STATUS_RESOURCE_NOT_FOUND) << text;
    }
}

// Every local file handed out for reading is recorded once, whatever name reached it;
// files that could not be opened and resources of other schemes are not.
TEST(FetchLocal, FilesReadAreRecordedOnce) {
    TempDir dir;
    // The list outlives a single test, so entries from earlier fetches must go first.
    svgdoc_read_files_clear();
    const std::string doc = dir.write("doc.svg", "<svg/>");
    const std::string image = dir.write("image.png", "png");
    symlink(doc.c_str(), dir.file("alias.svg").c_str());
    Chunks chunks;
    ASSERT_EQ(fetch(file_uri(doc).get(), &chunks), 0);
    // The link leads to doc.svg, which is already recorded, so no second entry is made.
    ASSERT_EQ(fetch(file_uri(dir.file("alias.svg")).get(), &chunks), 0);
    EXPECT_NE(fetch(file_uri(dir.file("missing.svg")).get(), &chunks), 0);
    ASSERT_EQ(fetch(parse("data:,abc").get(), &chunks), 0);
    char *path = nullptr;
    int temporary = 0;
    // A local file is merely named here and not copied, yet it counts as handed out for reading.
    ASSERT_EQ(svgdoc_fetch_to_file(file_uri(image).get(), &path, &temporary), 0);
    EXPECT_EQ(temporary, 0);
    std::free(path);
    ASSERT_EQ(svgdoc_read_file_count(), 2u);
    EXPECT_EQ(std::string(svgdoc_read_file_at(0).path), doc);
    EXPECT_EQ(std::string(svgdoc_read_file_at(1).path), image);
    // An index past the end gives an entry with a null path.
    EXPECT_EQ(svgdoc_read_file_at(2).path, nullptr);
    // Asks about the file a name leads to, so the link matches although doc.svg is the path on
    // record.
    EXPECT_EQ(svgdoc_read_files_include(dir.file("alias.svg").c_str()), 1);
    EXPECT_EQ(svgdoc_read_files_include(image.c_str()), 1);
    EXPECT_EQ(svgdoc_read_files_include(dir.write("other", "x").c_str()), 0);
    EXPECT_EQ(svgdoc_read_files_include(dir.file("missing.svg").c_str()), 0);
    svgdoc_read_files_clear();
    EXPECT_EQ(svgdoc_read_file_count(), 0u);
}

// A size equal to the limit is accepted and one byte more is refused. In the 5000-byte row the
// first block of 4096 just fits and the next one goes over.
TEST(FetchAll, LimitIsInclusive) {
    TempDir dir;
    const struct {
        size_t size, limit;
        svgdoc_status_t status;
    } cases[] = {
        {10, 10, SVGDOC_STATUS_SUCCESS},
        {11, 10, SVGDOC_STATUS_NO_MEMORY},
        {5000, 4096, SVGDOC_STATUS_NO_MEMORY},
        {0, 0, SVGDOC_STATUS_SUCCESS},
    };
    for (const auto &c : cases) {
        Uri uri = file_uri(dir.write("r" + std::to_string(c.size), std::string(c.size, 'r')));
        // Starting values that no result would have, so the checks below show that a failure
        // resets both outputs.
        unsigned char *bytes = reinterpret_cast<unsigned char *>(1);
        size_t size = 99;
        EXPECT_EQ(svgdoc_fetch_all(uri.get(), &bytes, &size, c.limit), c.status) << c.size;
        if (c.status == 0) {
            EXPECT_EQ(size, c.size);
            // An empty resource succeeds with a null buffer, so callers must go by the status and
            // not by the pointer.
            EXPECT_EQ(bytes == nullptr, c.size == 0);
        } else {
            EXPECT_EQ(bytes, nullptr);
            EXPECT_EQ(size, 0u);
        }
        std::free(bytes);
    }
}

// A local file gives its own path and temporary 0, and the caller just frees the string. Other
// data goes to a new file with temporary 1, which the caller must also remove. Mode 0600 keeps it
// readable by its owner alone.
TEST(FetchToFile, LocalFilesAreNamedDataIsWrittenToAPrivateFile) {
    TempDir dir;
    std::string path = dir.write("local.png", "png");
    Uri local = file_uri(path);
    char *name = nullptr;
    int temporary = -1;
    ASSERT_EQ(svgdoc_fetch_to_file(local.get(), &name, &temporary), 0);
    EXPECT_EQ(std::string(name), path);
    EXPECT_EQ(temporary, 0);
    std::free(name);

    Uri data = parse("data:image/png;base64,QUJD");
    ASSERT_EQ(svgdoc_fetch_to_file(data.get(), &name, &temporary), 0);
    EXPECT_EQ(temporary, 1);
    EXPECT_EQ(read_file(name), "ABC");
    struct stat info;
    ASSERT_EQ(stat(name, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Copied so that the check after the removal does not rely on name.
    std::string kept = name;
    svgdoc_fetch_remove_temp_file(name);
    EXPECT_NE(stat(kept.c_str(), &info), 0);
}

TEST(FetchToFile, FailuresLeaveNoTemporaryFile) {
    TempDir tmp;
    const char *old = std::getenv("TMPDIR");
    // Copied because setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    // With TMPDIR set to an empty directory, any file left behind shows up in entries().
    setenv("TMPDIR", tmp.path().c_str(), 1);
    // "QUJ" is three characters, an unfinished group, so decoding fails after the fetch has begun.
    Uri bad = parse("data:;base64,QUJ");
    char *name = reinterpret_cast<char *>(1);
    int temporary = -1;
    EXPECT_EQ(svgdoc_fetch_to_file(bad.get(), &name, &temporary), SVGDOC_STATUS_INVALID_VALUE);
    EXPECT_EQ(name, nullptr);
    EXPECT_TRUE(tmp.entries().empty());

    TestHttpServer server;
    ASSERT_TRUE(server.start());
    Uri missing = parse(server.url("/missing.png"));
    EXPECT_EQ(svgdoc_fetch_to_file(missing.get(), &name, &temporary), SVGDOC_STATUS_IO_ERROR);
    EXPECT_EQ(name, nullptr);
    EXPECT_TRUE(tmp.entries().empty());
    // Restores the variable for later tests, and removes it if it was not set before.
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// Failures to reach the resource become RESOURCE_NOT_FOUND, while an HTTP error or a timeout
// becomes IO_ERROR. The network tests below rely on this split.
TEST(FetchCurl, StatusTable) {
    const struct {
        int code;
        svgdoc_status_t status;
    } cases[] = {
        {CURLE_OK, SVGDOC_STATUS_SUCCESS},
        {CURLE_UNSUPPORTED_PROTOCOL, SVGDOC_STATUS_RESOURCE_NOT_FOUND},
        {CURLE_COULDNT_RESOLVE_PROXY, SVGDOC_STATUS_RESOURCE_NOT_FOUND},
        {CURLE_COULDNT_RESOLVE_HOST, SVGDOC_STATUS_RESOURCE_NOT_FOUND},
        {CURLE_COULDNT_CONNECT, SVGDOC_STATUS_RESOURCE_NOT_FOUND},
        {CURLE_REMOTE_FILE_NOT_FOUND, SVGDOC_STATUS_RESOURCE_NOT_FOUND},
        {CURLE_URL_MALFORMAT, SVGDOC_STATUS_INVALID_VALUE},
        {CURLE_OUT_OF_MEMORY, SVGDOC_STATUS_NO_MEMORY},
        {CURLE_HTTP_RETURNED_ERROR, SVGDOC_STATUS_IO_ERROR},
        {CURLE_OPERATION_TIMEDOUT, SVGDOC_STATUS_IO_ERROR},
    };
    for (const auto &c : cases)
        EXPECT_EQ(svgdoc_fetch_status_from_curl(c.code), c.status) << c.code;
}

// Network fetches against a server of the test's own on 127.0.0.1.
class FetchNetwork : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        // The limits are shared by all fetches, so they are saved here and put back in TearDown.
        saved_ = svgdoc_fetch_get_limits();
        server_.add("/doc.svg", http_route(200, "<svg/>"));
        server_.add("/moved", http_route(302, "", "/doc.svg"));
        server_.add("/loop", http_route(302, "", "/loop"));
        server_.add("/to-file", http_route(302, "", "file:///etc/passwd"));
        server_.add("/big", http_route(200, std::string(5000, 'b')));
        // Without a length header the size is unknown until the bytes have arrived.
        TestHttpServer::Route unsized = http_route(200, std::string(5000, 'u'));
        unsized.omit_length = true;
        server_.add("/unsized", unsized);
        TestHttpServer::Route slow = http_route(200, std::string(50, 's'));
        // At 200 ms a byte, the 50 bytes would take about ten seconds.
        slow.slow_ms = 200;
        server_.add("/slow", slow);
        // Five bytes a second for a minute: fast enough never to trip the low-speed abort.
        TestHttpServer::Route trickle = http_route(200, std::string(300, 't'));
        trickle.slow_ms = 200;
        server_.add("/trickle", trickle);
        ASSERT_TRUE(server_.start());
    }
    void TearDown() override {
        svgdoc_fetch_set_limits(&saved_);
        server_.stop();
    }
    svgdoc_status_t get(const std::string &path, Chunks *chunks) {
        Uri uri = parse(server_.url(path));
        return fetch(uri.get(), chunks);
    }
    TestHttpServer server_;
    svgdoc_fetch_limits_t saved_;
};

TEST_F(FetchNetwork, PlainRedirectAndErrors) {
    Chunks doc;
    EXPECT_EQ(get("/doc.svg", &doc), 0);
    EXPECT_EQ(doc.bytes, "<svg/>");
    Chunks moved;
    EXPECT_EQ(get("/moved", &moved), 0);
    EXPECT_EQ(moved.bytes, "<svg/>");
    EXPECT_EQ(server_.requests("/moved"), 1);
    Chunks missing;
    EXPECT_EQ(get("/nothing", &missing), SVGDOC_STATUS_IO_ERROR);
    // The body of an error response must not reach the sink.
    EXPECT_TRUE(missing.bytes.empty());
    Chunks loop;
    EXPECT_EQ(get("/loop", &loop), SVGDOC_STATUS_IO_ERROR);
    // The first request and at most ten redirects.
    EXPECT_LE(server_.requests("/loop"), 11);
    // A redirect never leaves http and https.
    Chunks to_file;
    EXPECT_NE(get("/to-file", &to_file), 0);
    EXPECT_TRUE(to_file.bytes.empty());
}

TEST_F(FetchNetwork, SizeCapAndLowSpeedAbort) {
    svgdoc_fetch_limits_t limits = saved_;
    // /big announces its 5000 bytes, so it can be refused at the start; /unsized has to be stopped
    // while its bytes are counted. The sink may see some data, but not more than the cap.
    limits.max_bytes = 4000;
    svgdoc_fetch_set_limits(&limits);
    Chunks big, unsized;
    EXPECT_EQ(get("/big", &big), SVGDOC_STATUS_IO_ERROR);
    EXPECT_EQ(get("/unsized", &unsized), SVGDOC_STATUS_IO_ERROR);
    EXPECT_LE(unsized.bytes.size(), 4000u);

    // Starts again from the saved limits, so the 4000-byte cap is gone and a failure can be put
    // down to the speed. /slow sends about 5 bytes a second against a required 1000.
    limits = saved_;
    limits.low_speed_bytes = 1000;
    limits.low_speed_seconds = 1;
    svgdoc_fetch_set_limits(&limits);
    Chunks slow;
    EXPECT_EQ(get("/slow", &slow), SVGDOC_STATUS_IO_ERROR);
}

TEST_F(FetchNetwork, OverallTimeLimit) {
    EXPECT_EQ(saved_.total_seconds, 120);
    svgdoc_fetch_limits_t limits = saved_;
    // The speed rule is made loose, 1 byte a second over 60 seconds, so that just the total of one
    // second can end the transfer.
    limits.low_speed_bytes = 1;
    limits.low_speed_seconds = 60;
    limits.total_seconds = 1;
    svgdoc_fetch_set_limits(&limits);
    Chunks trickle;
    EXPECT_EQ(get("/trickle", &trickle), SVGDOC_STATUS_IO_ERROR);
    // Cut off part-way: some bytes came, far from all of them.
    EXPECT_LT(trickle.bytes.size(), 300u);
}

TEST_F(FetchNetwork, UnreachableServer) {
    // The port is read while the server still runs; after the stop, a connection to it is refused.
    int port = server_.port();
    server_.stop(); // nothing listens there any more
    Uri uri = parse("http://127.0.0.1:" + std::to_string(port) + "/doc.svg");
    Chunks chunks;
    EXPECT_EQ(fetch(uri.get(), &chunks), SVGDOC_STATUS_RESOURCE_NOT_FOUND);
}

// A download has no local path to name, so it is written to a temporary file, and the caller
// removes it when done.
TEST_F(FetchNetwork, DownloadToATemporaryFile) {
    Uri uri = parse(server_.url("/doc.svg"));
    char *name = nullptr;
    int temporary = 0;
    ASSERT_EQ(svgdoc_fetch_to_file(uri.get(), &name, &temporary), 0);
    EXPECT_EQ(temporary, 1);
    EXPECT_EQ(read_file(name), "<svg/>");
    svgdoc_fetch_remove_temp_file(name);
}

} // namespace
