/*
 * Runs the URI functions and the element references built on them through tables of input,
 * expected status and expected text. Results pass through small helpers that take ownership and
 * turn a missing value into a readable marker, so one string comparison covers success and failure
 * alike. Parsing comes first, then resolving and relativising, then conversion to and from file
 * names, then data payloads and references. The later groups parse their inputs with the same
 * helper, so a parsing fault shows up in them too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "svgdoc/elemref.h"
#include "svgdoc/uri.h"

namespace {

// Ties each parsed URI to scope, so an ASSERT that leaves a test early still releases it.
struct UriFree {
    void operator()(svgdoc_uri_t *u) const { svgdoc_uri_free(u); }
};
using Uri = std::unique_ptr<svgdoc_uri_t, UriFree>;

// A failed parse is recorded with its text but does not stop the caller, which then holds whatever
// pointer the call left, normally null. Tests that need a URI must check the result themselves.
Uri parse(const char *text) {
    svgdoc_uri_t *u = nullptr;
    EXPECT_EQ(svgdoc_uri_parse(text, &u), SVGDOC_STATUS_SUCCESS) << text;
    return Uri(u);
}

// The markers cannot be mistaken for a URI in these tables: a null URI gives "(none)" and a failed
// conversion "(unprintable)". The library's string is copied first, since the caller owns it and
// it has to go back through free.
std::string text_of(const svgdoc_uri_t *u) {
    if (!u) return "(none)";
    char *s = nullptr;
    if (svgdoc_uri_to_string(u, &s) != SVGDOC_STATUS_SUCCESS) return "(unprintable)";
    std::string result(s);
    std::free(s);
    return result;
}

// Hands the status out separately, because a failed conversion and an empty name both come back as
// an empty string. Freeing the null left by a failure is harmless.
std::string local_name(const svgdoc_uri_t *u, svgdoc_status_t *status) {
    char *s = nullptr;
    *status = svgdoc_uri_to_windows_path(u, &s);
    std::string result = s ? s : "";
    std::free(s);
    return result;
}

TEST(UriParse, NormalisesAndRecomposes) {
    // In a/./b/../c the single dot vanishes and b cancels with the two dots, leaving a/c. %7e
    // stands for a tilde, which needs no escape and is decoded; %2f stays escaped, because a bare
    // slash would split the segment, and only its hex digit is raised to upper case. Scheme and
    // host are lowered, while the empty text is a valid URI that prints as empty.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"HTTP://Example.COM/a/./b/../c", "http://example.com/a/c"},
        {"http://example.com/%7euser/%2fx", "http://example.com/~user/%2Fx"},
        {"file:///tmp/a.svg#frag", "file:///tmp/a.svg#frag"},
        {"dir/../b.svg", "b.svg"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text_of(parse(c.in).get()), c.out) << c.in;
}

TEST(UriParse, SyntaxErrorsAreParseErrors) {
    for (const char *text : {"a b.svg", "http://[bad/", "%zz x", "data:text/plain"}) {
        // Starts as a non-null dummy that is never dereferenced, so finding null afterwards proves
        // that the failing call cleared it. The last text fails because a data URI needs a comma.
        svgdoc_uri_t *u = reinterpret_cast<svgdoc_uri_t *>(1);
        EXPECT_EQ(svgdoc_uri_parse(text, &u), SVGDOC_STATUS_PARSE_ERROR) << text;
        EXPECT_EQ(u, nullptr) << text;
    }
}

TEST(UriParse, DataGrammar) {
    // The payload starts after the first comma, so "c,d#e" keeps its second comma and its hash
    // sign. The base64 mark counts only as the last item before that comma and only in lower case:
    // "image/png;base64;x=y" and ";BASE64" both give 0. Standing alone without a semicolon, as in
    // "data:base64,", it still counts and leaves no media type.
    const struct {
        const char *text;
        const char *media; // null: none
        int base64;
        const char *payload;
    } cases[] = {
        {"data:text/plain;charset=US-ASCII,Hi", "text/plain", 0, "Hi"},
        {"data:;base64,QQ==", nullptr, 1, "QQ=="},
        {"data:,A", nullptr, 0, "A"},
        {"data:base64,QQ==", nullptr, 1, "QQ=="},
        {"data:image/png;base64,iVBO", "image/png", 1, "iVBO"},
        {"data:image/png;name=a;base64,AA", "image/png", 1, "AA"},
        {"data:image/png;base64;x=y,AA", "image/png", 0, "AA"},
        {"data:text/plain;BASE64,QQ", "text/plain", 0, "QQ"},
        {"data:a/b,c,d#e", "a/b", 0, "c,d#e"},
        {"data:,", nullptr, 0, ""},
    };
    for (const auto &c : cases) {
        Uri u = parse(c.text);
        ASSERT_TRUE(u) << c.text;
        EXPECT_TRUE(svgdoc_uri_is_data(u.get())) << c.text;
        EXPECT_FALSE(svgdoc_uri_is_relative(u.get())) << c.text;
        EXPECT_FALSE(svgdoc_uri_is_file_scheme(u.get())) << c.text;
        const char *media = svgdoc_uri_data_media_type(u.get());
        EXPECT_EQ(std::string(media ? media : "(none)"), std::string(c.media ? c.media : "(none)"))
            << c.text;
        const char *payload = nullptr;
        // A value that is neither true nor false, so a call that forgets to set the flag fails the
        // comparison.
        int base64 = -1;
        svgdoc_uri_data_payload(u.get(), &payload, &base64);
        EXPECT_EQ(base64, c.base64) << c.text;
        EXPECT_STREQ(payload, c.payload) << c.text;
        // Data URIs print exactly as they were written; none of the normalisation used for
        // ordinary URIs applies.
        EXPECT_EQ(text_of(u.get()), c.text);
        Uri copy;
        svgdoc_uri_t *raw = nullptr;
        // The copy arrives in a raw pointer and is handed to its owner only once the call has
        // succeeded.
        ASSERT_EQ(svgdoc_uri_copy(&raw, u.get()), 0);
        copy.reset(raw);
        EXPECT_TRUE(svgdoc_uri_equal(copy.get(), u.get())) << c.text;
    }
    // "data:" is case-sensitive: anything else goes to the ordinary grammar.
    Uri upper = parse("DATA:,A");
    EXPECT_FALSE(svgdoc_uri_is_data(upper.get()));
}

TEST(UriParse, Predicates) {
    // The flags are compared as numbers, so a predicate has to return exactly 1, not just
    // something non-zero. Schemes match in any letter case but as whole words: "fil:x" and
    // "files:x" would slip past a test that compared only a prefix. Both "#a" and the empty text
    // have no path, yet count as relative.
    const struct {
        const char *text;
        int relative, no_path, file, network;
    } cases[] = {
        {"#a", 1, 1, 0, 0},
        {"", 1, 1, 0, 0},
        {"b.svg", 1, 0, 0, 0},
        {"/abs/b.svg", 1, 0, 0, 0},
        {"file:///tmp/x", 0, 0, 1, 0},
        {"FILE:///tmp/x", 0, 0, 1, 0},
        {"fil:x", 0, 0, 0, 0},
        {"files:x", 0, 0, 0, 0},
        {"http://h/x", 0, 0, 0, 1},
        {"HTTPS://h/x", 0, 0, 0, 1},
        {"ftp://h/x", 0, 0, 0, 0},
        {"data:,x", 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        Uri u = parse(c.text);
        EXPECT_EQ(svgdoc_uri_is_relative(u.get()), c.relative) << c.text;
        EXPECT_EQ(svgdoc_uri_has_no_path(u.get()), c.no_path) << c.text;
        EXPECT_EQ(svgdoc_uri_is_file_scheme(u.get()), c.file) << c.text;
        EXPECT_EQ(svgdoc_uri_is_network_scheme(u.get()), c.network) << c.text;
    }
    // A drive letter is one letter followed directly by a colon: "1:/x" starts with a digit, and
    // in "ab:x" the colon comes one place too late. The empty string must be answered without
    // reading past its terminator.
    EXPECT_EQ(svgdoc_has_drive_letter("C:\\x"), 1);
    EXPECT_EQ(svgdoc_has_drive_letter("c:/x"), 1);
    EXPECT_EQ(svgdoc_has_drive_letter("1:/x"), 0);
    EXPECT_EQ(svgdoc_has_drive_letter("ab:x"), 0);
    EXPECT_EQ(svgdoc_has_drive_letter(""), 0);
}

TEST(UriResolve, AgainstABase) {
    // Resolving replaces what follows the last slash of the base, so dir/ and dir/a.svg give the
    // same result for b.svg. A bare fragment keeps the whole base path, and "//other/x" keeps only
    // the scheme. Data URIs on either side, and a base that is itself relative, are refused as
    // wrong calls rather than resolved to something odd.
    const struct {
        const char *base, *ref;
        svgdoc_status_t status;
        const char *want;
    } cases[] = {
        {"file:///tmp/dir/", "b.svg", SVGDOC_STATUS_SUCCESS, "file:///tmp/dir/b.svg"},
        {"file:///tmp/dir/a.svg", "b.svg", SVGDOC_STATUS_SUCCESS, "file:///tmp/dir/b.svg"},
        {"file:///tmp/dir/a.svg", "../x/c.svg#k", SVGDOC_STATUS_SUCCESS, "file:///tmp/x/c.svg#k"},
        {"file:///tmp/dir/a.svg", "#k", SVGDOC_STATUS_SUCCESS, "file:///tmp/dir/a.svg#k"},
        {"file:///tmp/dir/a.svg", "/etc/p", SVGDOC_STATUS_SUCCESS, "file:///etc/p"},
        {"http://h/a/b.svg", "//other/x", SVGDOC_STATUS_SUCCESS, "http://other/x"},
        {"http://h/a/b.svg", "HTTP://Other/Y", SVGDOC_STATUS_SUCCESS, "http://other/Y"},
        {"file:///tmp/dir/", "data:,x", SVGDOC_STATUS_INVALID_CALL, "(none)"},
        {"data:,x", "b.svg", SVGDOC_STATUS_INVALID_CALL, "(none)"},
        {"dir/", "b.svg", SVGDOC_STATUS_INVALID_CALL, "(none)"},
    };
    for (const auto &c : cases) {
        Uri base = parse(c.base), ref = parse(c.ref);
        // Null beforehand, so the refused rows read as "(none)" and the owner below has nothing to
        // release.
        svgdoc_uri_t *out = nullptr;
        EXPECT_EQ(svgdoc_uri_resolve(base.get(), ref.get(), &out), c.status)
            << c.base << " + " << c.ref;
        Uri result(out);
        EXPECT_EQ(text_of(result.get()), c.want) << c.base << " + " << c.ref;
    }
}

TEST(UriMakeRelative, AgainstABase) {
    // The shared leading directories are dropped and each remaining base directory becomes one
    // "..": from /tmp/dir/ to /tmp/other/ that is a single step up. A URI that is already relative
    // comes back as it is. A different scheme has its own status, because the call was proper and
    // merely has no answer, unlike a data URI or a relative base.
    const struct {
        const char *base, *uri;
        svgdoc_status_t status;
        const char *want;
    } cases[] = {
        {"file:///tmp/dir/a.svg", "file:///tmp/dir/b.svg", SVGDOC_STATUS_SUCCESS, "b.svg"},
        {"file:///tmp/dir/a.svg", "file:///tmp/other/c.svg", SVGDOC_STATUS_SUCCESS, "../other/c.svg"},
        {"file:///tmp/dir/a.svg", "img/p.png", SVGDOC_STATUS_SUCCESS, "img/p.png"},
        {"file:///tmp/dir/a.svg", "http://h/x", SVGDOC_STATUS_NO_RELATIVE_URI, "(none)"},
        {"file:///tmp/dir/a.svg", "data:,x", SVGDOC_STATUS_INVALID_CALL, "(none)"},
        {"rel/a.svg", "file:///x", SVGDOC_STATUS_INVALID_CALL, "(none)"},
    };
    for (const auto &c : cases) {
        Uri base = parse(c.base), uri = parse(c.uri);
        svgdoc_uri_t *out = nullptr;
        EXPECT_EQ(svgdoc_uri_make_relative(base.get(), uri.get(), &out), c.status) << c.uri;
        Uri result(out);
        EXPECT_EQ(text_of(result.get()), c.want) << c.uri;
    }
}

TEST(UriEqual, ComparesNormalisedFormsAndDataTexts) {
    Uri a = parse("http://A/x/./y"), b = parse("http://a/x/y"), c = parse("http://a/x/z");
    // %41 is an escaped A, so d1 and d2 carry the same payload; they still differ, because data
    // URIs are compared by their text and not by what they decode to.
    Uri d1 = parse("data:,A"), d2 = parse("data:,%41"), d3 = parse("data:,A");
    EXPECT_TRUE(svgdoc_uri_equal(a.get(), b.get()));
    EXPECT_FALSE(svgdoc_uri_equal(a.get(), c.get()));
    // Two absent URIs are equal and an absent one differs from a present one, so callers may
    // compare optional URIs without checking for null first.
    EXPECT_TRUE(svgdoc_uri_equal(nullptr, nullptr));
    EXPECT_FALSE(svgdoc_uri_equal(a.get(), nullptr));
    EXPECT_FALSE(svgdoc_uri_equal(d1.get(), d2.get()));
    EXPECT_TRUE(svgdoc_uri_equal(d1.get(), d3.get()));
    // Begins like a data URI but has no colon, so it is an ordinary relative one; a comparison
    // across the two kinds must say no.
    Uri plain = parse("data-like");
    EXPECT_FALSE(svgdoc_uri_equal(d1.get(), plain.get()));
}

TEST(UriFileNames, WindowsNames) {
    // Backslashes turn into slashes and the blank into %20, while the drive letter keeps its case:
    // "C:" and "c:" are not unified.
    const struct {
        const char *name, *want;
    } cases[] = {
        {"C:\\dir\\a.svg", "file:///C:/dir/a.svg"},
        {"c:/dir/a b.svg", "file:///c:/dir/a%20b.svg"},
    };
    for (const auto &c : cases) {
        svgdoc_uri_t *u = nullptr;
        ASSERT_EQ(svgdoc_uri_from_windows_path(c.name, &u), 0) << c.name;
        Uri uri(u);
        EXPECT_EQ(text_of(uri.get()), c.want);
        svgdoc_status_t status;
        std::string back = local_name(uri.get(), &status);
        EXPECT_EQ(status, 0);
        // The way back writes backslashes throughout, so c:/dir/a b.svg is expected as c:\dir\a
        // b.svg and not as it was typed.
        std::string want_back = c.name;
        for (char &ch : want_back)
            if (ch == '/') ch = '\\';
        EXPECT_EQ(back, want_back);
    }
    svgdoc_uri_t *with = nullptr, *without = nullptr, *empty = nullptr;
    ASSERT_EQ(svgdoc_uri_from_windows_directory("C:\\work\\svg\\", &with), 0);
    ASSERT_EQ(svgdoc_uri_from_windows_directory("C:\\work\\svg", &without), 0);
    ASSERT_EQ(svgdoc_uri_from_windows_directory("", &empty), 0);
    Uri a(with), b(without), e(empty);
    EXPECT_TRUE(svgdoc_uri_equal(a.get(), b.get()));
    EXPECT_EQ(text_of(a.get()), "file:///C:/work/svg/");
    // For an empty name only the closing slash is checked, which is what makes the result usable
    // as a directory base.
    EXPECT_EQ(text_of(e.get()).back(), '/');
    Uri ref = parse("b.svg");
    svgdoc_uri_t *out = nullptr;
    ASSERT_EQ(svgdoc_uri_resolve(b.get(), ref.get(), &out), 0);
    Uri inside(out);
    EXPECT_EQ(text_of(inside.get()), "file:///C:/work/svg/b.svg");
}

TEST(UriFileNames, PosixNamesWithSpecialCharactersRoundTrip) {
    // Each name holds a character with a meaning of its own in a URI, or one outside ASCII. The
    // name must be escaped on the way in and decoded on the way out to come back byte for byte.
    for (const char *name : {"/tmp/my file.svg", "/tmp/a#1.svg", "/tmp/50%.svg", "/tmp/q?.svg",
                             "/tmp/ü.svg", "/tmp/semi;colon[1].svg"}) {
        svgdoc_uri_t *u = nullptr;
        ASSERT_EQ(svgdoc_uri_from_posix_path(name, &u), 0) << name;
        Uri uri(u);
        EXPECT_TRUE(svgdoc_uri_is_file_scheme(uri.get())) << name;
        // An unescaped '#' in a#1.svg would begin a fragment and the '?' in q?.svg a query,
        // cutting the file name short; both ranges must therefore stay unset.
        EXPECT_EQ(uri->uri.fragment.first, nullptr) << name;
        EXPECT_EQ(uri->uri.query.first, nullptr) << name;
        svgdoc_status_t status;
        EXPECT_EQ(local_name(uri.get(), &status), name);
        EXPECT_EQ(status, 0);
    }
    svgdoc_uri_t *u = nullptr;
    ASSERT_EQ(svgdoc_uri_from_posix_directory("/tmp/d", &u), 0);
    Uri dir(u);
    EXPECT_EQ(text_of(dir.get()), "file:///tmp/d/");
}

TEST(UriFileNames, RelativePosixNamesAreMadeAbsolute) {
    svgdoc_uri_t *u = nullptr;
    ASSERT_EQ(svgdoc_uri_from_posix_path("sub/./x.svg", &u), 0);
    Uri uri(u);
    EXPECT_FALSE(svgdoc_uri_is_relative(uri.get()));
    svgdoc_status_t status;
    std::string name = local_name(uri.get(), &status);
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(name[0], '/');
    // The text "/sub/x.svg" is ten characters long. Only this end is compared, since the absolute
    // part before it is not fixed by the test, and the "./" of the input must be gone.
    EXPECT_EQ(name.substr(name.size() - 10), "/sub/x.svg");
}

TEST(UriFileNames, LocalNameOfOtherUris) {
    // An empty host and localhost both mean this machine; a different host is refused, even when
    // the scheme is left out. %00 is refused because it would end the C string at "a.svg", so the
    // file opened would not be the one named. A query is refused but a fragment is dropped, since
    // it points inside the file. Schemes other than file give a different status from bad values.
    const struct {
        const char *uri;
        svgdoc_status_t status;
        const char *want;
    } cases[] = {
        {"file://localhost/tmp/a.svg", SVGDOC_STATUS_SUCCESS, "/tmp/a.svg"},
        {"file:/tmp/a.svg", SVGDOC_STATUS_SUCCESS, "/tmp/a.svg"},
        {"file:///tmp/a.svg#frag", SVGDOC_STATUS_SUCCESS, "/tmp/a.svg"},
        {"a%20b.svg", SVGDOC_STATUS_SUCCESS, "a b.svg"},
        {"/abs%23.svg", SVGDOC_STATUS_SUCCESS, "/abs#.svg"},
        {"file://example.com/tmp/a.svg", SVGDOC_STATUS_INVALID_VALUE, ""},
        {"file:///tmp/a.svg%00.png", SVGDOC_STATUS_INVALID_VALUE, ""},
        {"file:///tmp/a.svg?q", SVGDOC_STATUS_INVALID_VALUE, ""},
        {"//host/share/a.svg", SVGDOC_STATUS_INVALID_VALUE, ""},
        {"http://h/a.svg", SVGDOC_STATUS_INTERNAL_ERROR, ""},
        {"data:,x", SVGDOC_STATUS_INTERNAL_ERROR, ""},
    };
    for (const auto &c : cases) {
        Uri uri = parse(c.uri);
        svgdoc_status_t status;
        EXPECT_EQ(local_name(uri.get(), &status), c.want) << c.uri;
        EXPECT_EQ(status, c.status) << c.uri;
    }
}

// Twelve characters shrink by two for each of the two valid escapes, which gives the length of 8.
// The broken escape %zz is kept as it stands and is no error.
TEST(UriText, UnescapeInPlace) {
    char text[] = "a%20b%2Fc%zz";
    size_t length = 99;
    EXPECT_EQ(svgdoc_uri_unescape_in_place(text, &length), 0);
    EXPECT_STREQ(text, "a b/c%zz");
    EXPECT_EQ(length, 8u);
    // Null text is accepted, and the length must then be set to 0 and not left at its old value.
    EXPECT_EQ(svgdoc_uri_unescape_in_place(nullptr, &length), 0);
    EXPECT_EQ(length, 0u);
}

TEST(UriText, DecodeData) {
    // Four base64 characters carry three bytes, and each '=' at the end takes one away: QUJD gives
    // ABC, QUI= gives AB and QQ== gives A. Blanks and line breaks between them are skipped. The
    // AP8A row builds its expected string with an explicit length, because the zero byte at its
    // start would otherwise end it at once.
    const struct {
        const char *text;
        svgdoc_status_t status;
        const char *media;
        std::string bytes;
    } cases[] = {
        {"data:text/plain,Hello%20World", SVGDOC_STATUS_SUCCESS, "text/plain", "Hello World"},
        {"data:;base64,QUJD", SVGDOC_STATUS_SUCCESS, "(none)", "ABC"},
        {"data:x/y;base64,QUI=", SVGDOC_STATUS_SUCCESS, "x/y", "AB"},
        {"data:;base64,QQ==", SVGDOC_STATUS_SUCCESS, "(none)", "A"},
        {"data:;base64,QU\n JD\r\n", SVGDOC_STATUS_SUCCESS, "(none)", "ABC"},
        {"data:;base64,AP8A", SVGDOC_STATUS_SUCCESS, "(none)", std::string("\0\xff\0", 3)},
        {"data:,", SVGDOC_STATUS_SUCCESS, "(none)", ""},
        // Base64 that ends part way or is padded in the middle is invalid, never cut short.
        {"data:;base64,QQ", SVGDOC_STATUS_INVALID_VALUE, "(none)", ""},
        {"data:;base64,QUJDR", SVGDOC_STATUS_INVALID_VALUE, "(none)", ""},
        {"data:;base64,QQ==QUJD", SVGDOC_STATUS_INVALID_VALUE, "(none)", ""},
        {"data:;base64,Q===", SVGDOC_STATUS_INVALID_VALUE, "(none)", ""},
        {"data:;base64,QU=D", SVGDOC_STATUS_INVALID_VALUE, "(none)", ""},
        {"data:text/plain", SVGDOC_STATUS_PARSE_ERROR, "(none)", ""},
        {"http://h/x", SVGDOC_STATUS_INVALID_CALL, "(none)", ""},
    };
    for (const auto &c : cases) {
        // All three outputs start with dummy values. They are read and freed below whatever the
        // status is, so even a refused call has to reset both pointers and the size.
        char *media = reinterpret_cast<char *>(1);
        unsigned char *bytes = reinterpret_cast<unsigned char *>(1);
        size_t size = 99;
        EXPECT_EQ(svgdoc_uri_decode_data(c.text, &media, &bytes, &size), c.status) << c.text;
        EXPECT_EQ(std::string(media ? media : "(none)"), c.media) << c.text;
        EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), size), c.bytes) << c.text;
        std::free(media);
        std::free(bytes);
    }
}

// One row for either syntax of a reference. When the expected status is a failure, the two wanted
// values are not looked at.
struct RefCase {
    const char *text;
    const char *base;     // null: none
    const char *document; // null: none
    svgdoc_status_t status;
    const char *want_document; // "(none)" for no document URI
    const char *want_id;       // null for no id
};

// Both syntaxes share this loop, because they differ only in the entry point. A failed parse must
// leave no reference at all, so the row ends there; a successful one is compared in both parts and
// then freed.
void check_refs(const RefCase *cases, size_t count, bool url_form) {
    for (size_t i = 0; i < count; ++i) {
        const RefCase &c = cases[i];
        Uri base = c.base ? parse(c.base) : Uri();
        Uri doc = c.document ? parse(c.document) : Uri();
        svgdoc_elemref_t *ref = nullptr;
        svgdoc_status_t status = url_form
                                     ? svgdoc_elemref_parse_url(c.text, base.get(), doc.get(), &ref)
                                     : svgdoc_elemref_parse(c.text, base.get(), doc.get(), &ref);
        EXPECT_EQ(status, c.status) << c.text;
        if (status != 0) {
            EXPECT_EQ(ref, nullptr) << c.text;
            continue;
        }
        // Leaves this helper only, not the test that called it.
        ASSERT_NE(ref, nullptr);
        EXPECT_EQ(text_of(ref->document), c.want_document) << c.text;
        EXPECT_EQ(std::string(ref->id ? ref->id : "(none)"),
                  std::string(c.want_id ? c.want_id : "(none)"))
            << c.text;
        svgdoc_elemref_free(ref);
    }
}

// The two lie in different directories on purpose, so that the expected text tells which one was
// used: a bare fragment belongs to docu, while a named file is resolved against base.
const char *base = "file:///tmp/base/";
const char *docu = "file:///tmp/doc/d.svg";

TEST(ElemRef, Parse) {
    // The xpointer(id(...)) form is reduced to the id inside it, even when its closing brackets
    // are missing. A raw blank ends the id, so "#a b" names a, whereas an escaped one is part of
    // it and "#a%20b" names "a b". Before the hash sign a blank is a parse error. A missing or
    // empty fragment gives no id, which is no failure here.
    const RefCase cases[] = {
        {"#a", base, docu, SVGDOC_STATUS_SUCCESS, "file:///tmp/doc/d.svg", "a"},
        {"other.svg#xpointer(id(b))", base, docu, SVGDOC_STATUS_SUCCESS, "file:///tmp/base/other.svg", "b"},
        {"#xpointer(id(b", base, docu, SVGDOC_STATUS_SUCCESS, "file:///tmp/doc/d.svg", "b"},
        {"#a%20b", base, docu, SVGDOC_STATUS_SUCCESS, "file:///tmp/doc/d.svg", "a b"},
        {"#a b", base, docu, SVGDOC_STATUS_SUCCESS, "file:///tmp/doc/d.svg", "a"},
        {"other.svg", base, docu, SVGDOC_STATUS_SUCCESS, "file:///tmp/base/other.svg", nullptr},
        {"other.svg#", base, docu, SVGDOC_STATUS_SUCCESS, "file:///tmp/base/other.svg", nullptr},
        {"http://h/x.svg#z", base, docu, SVGDOC_STATUS_SUCCESS, "http://h/x.svg", "z"},
        {"../up.svg#z", base, docu, SVGDOC_STATUS_SUCCESS, "file:///tmp/up.svg", "z"},
        // A document read from a stream has no URI: '#a' names the current document.
        {"#a", base, nullptr, SVGDOC_STATUS_SUCCESS, "(none)", "a"},
        {"#a", nullptr, nullptr, SVGDOC_STATUS_SUCCESS, "(none)", "a"},
        {"#a", base, "data:image/svg+xml,<svg/>", SVGDOC_STATUS_SUCCESS, "(none)", "a"},
        {"x.svg#a", nullptr, nullptr, SVGDOC_STATUS_SUCCESS, "x.svg", "a"},
        {"a b.svg#x", base, docu, SVGDOC_STATUS_PARSE_ERROR, "", nullptr},
    };
    check_refs(cases, sizeof cases / sizeof cases[0], false);
}

TEST(ElemRef, UrlForm) {
    // The brackets of the inner xpointer must not end the url( early, or the third row would lose
    // its id. A wrong keyword is a wrong call, while a blank after the bracket is a fault in the
    // text, and the two statuses keep these apart.
    const RefCase cases[] = {
        {"url(#a)", base, docu, SVGDOC_STATUS_SUCCESS, "file:///tmp/doc/d.svg", "a"},
        {"url(a.svg#b)", base, docu, SVGDOC_STATUS_SUCCESS, "file:///tmp/base/a.svg", "b"},
        {"url(#xpointer(id(c)))", base, docu, SVGDOC_STATUS_SUCCESS, "file:///tmp/doc/d.svg", "c"},
        {"uri(#a)", base, docu, SVGDOC_STATUS_INVALID_CALL, "", nullptr},
        {"url( #a)", base, docu, SVGDOC_STATUS_PARSE_ERROR, "", nullptr},
    };
    check_refs(cases, sizeof cases / sizeof cases[0], true);
    EXPECT_EQ(svgdoc_elemref_is_url("url(#a)"), 1);
    // The keyword is matched in lower case only.
    EXPECT_EQ(svgdoc_elemref_is_url("URL(#a)"), 0);
}

} // namespace

namespace {

TEST(UriPrint, TraceTexts) {
    Uri u = parse("file:///tmp/a.svg");
    svgdoc_elemref_t *ref = nullptr;
    // No document URI is needed here, because the reference names a file and is resolved against
    // the base.
    ASSERT_EQ(svgdoc_elemref_parse("b.svg#x", u.get(), nullptr, &ref), 0);
    testing::internal::CaptureStdout();
    svgdoc_uri_print(u.get());
    svgdoc_uri_print(nullptr);
    std::printf("|");
    svgdoc_elemref_print(ref);
    std::fflush(stdout);
    // Nothing stands between the first URI and the bar, which shows that printing a null URI
    // writes nothing at all.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "file:///tmp/a.svg|file:///tmp/b.svg#x");
    svgdoc_elemref_free(ref);
}

} // namespace
