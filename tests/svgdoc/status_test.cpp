/*
 * Tests the document object around its failure record: status texts, which failure is kept, and
 * which calls are refused in which state. The FirstFailure tests write the error fields directly
 * through the setters, while the Document tests reach them through parsing and rendering. The
 * remaining tests cover the table of interned URI strings and the resolving of references inside
 * one document, where the quick answer for a fragment is compared with a separate parse and
 * lookup.
 */
#include "document/document_record.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <unistd.h>

namespace {

// The values 0 to 25 have texts of their own; the tested values beyond that range, on either side,
// share one fallback text.
TEST(StatusText, EveryPublicValueAndOutsiders) {
    const struct {
        // Kept as an int so that the table can hold numbers outside the enumeration; the cast is
        // made at the call.
        int status;
        const char *text;
    } cases[] = {
        {0, "success"},
        {1, "no memory"},
        {2, "i/o error"},
        {3, "file not found"},
        {4, "resource not found"},
        {5, "invalid value"},
        {6, "invalid base uri value"},
        {7, "duplicate element identifier"},
        {8, "missing element identifier in reference"},
        {9, "uri is relative when absolute expected"},
        {10, "unknown referenced element"},
        {11, "wrong type for referenced element"},
        {12, "document root is not svg element"},
        {13, "missing svg namespace declaration"},
        {14, "empty document"},
        {15, "attribute not found"},
        {16, "invalid call"},
        {17, "parse error"},
        {18, "xml parse error"},
        {19, "xml tag mismatch"},
        {20, "unbound xml prefix"},
        {21, "invalid xml token"},
        {22, "css parse error"},
        {23, "no relative uri"},
        {24, "external document error"},
        {25, "internal error"},
        {26, "unexpected error"},
        {27, "unexpected error"},
        {-1, "unexpected error"},
        {1001, "unexpected error"},
        {1005, "unexpected error"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(svgdoc_status_text(static_cast<svgdoc_status_t>(c.status)), c.text)
            << c.status;
}

// The caller frees the result with svgdoc_xml_qname_free. If creation fails, the result stays
// null.
svgdoc_xml_qname_t *qname(const char *local) {
    svgdoc_xml_qname_t *q = nullptr;
    svgdoc_xml_qname_new(&q, SVGDOC_NS_SVG, local);
    return q;
}

// The rule holds for each field separately, so a report can combine two failures: here property,
// status and line come from the first one, attribute and element from the second.
TEST(FirstFailure, EachFieldKeepsItsFirstWriter) {
    doc_ptr d = new_document();
    ASSERT_TRUE(d);
    EXPECT_EQ(svgdoc_get_error_line(d.get()), -1);
    EXPECT_EQ(svgdoc_get_status(d.get()), 0);

    // First failure: property, status and a line, but no element or attribute.
    svgdoc_set_error_property(d.get(), "fill");
    svgdoc_set_status(d.get(), SVGDOC_STATUS_PARSE_ERROR);
    svgdoc_set_error_line(d.get(), 4);
    // Second failure: everything; only the fields still empty take its values.
    svgdoc_xml_qname_t *rect = qname("rect");
    svgdoc_set_error_property(d.get(), "stroke");
    svgdoc_set_error_attribute(d.get(), "style");
    svgdoc_set_status(d.get(), SVGDOC_STATUS_UNKNOWN_REFERENCE);
    svgdoc_set_error_line(d.get(), 9);
    svgdoc_set_error_element(d.get(), rect);
    // The name is freed before the element is read back below, so the document must not depend on
    // the caller's record.
    svgdoc_xml_qname_free(rect);
    EXPECT_EQ(svgdoc_fail(d.get(), SVGDOC_STATUS_INVALID_VALUE),
              5); // returns its argument, records nothing new
    // The external status is a field of its own with the same rule: the parse error, 17, stays and
    // the later i/o error is ignored.
    svgdoc_set_external_status(d.get(), SVGDOC_STATUS_PARSE_ERROR);
    svgdoc_set_external_status(d.get(), SVGDOC_STATUS_IO_ERROR);

    EXPECT_EQ(svgdoc_get_status(d.get()), 17);
    EXPECT_EQ(svgdoc_get_error_line(d.get()), 4);
    EXPECT_STREQ(svgdoc_get_error_property(d.get()), "fill");
    EXPECT_STREQ(svgdoc_get_error_attribute(d.get()), "style");
    EXPECT_STREQ(svgdoc_get_error_element(d.get()), "rect");
    EXPECT_EQ(svgdoc_get_external_status(d.get()), 17);
}

// Success and negative lines count as nothing to record, so they must not use up the place of the
// first real failure.
TEST(FirstFailure, ZeroAndNegativeValuesAreNotRecorded) {
    doc_ptr d = new_document();
    svgdoc_set_status(d.get(), SVGDOC_STATUS_SUCCESS);
    svgdoc_set_error_line(d.get(), -5);
    svgdoc_set_external_status(d.get(), SVGDOC_STATUS_SUCCESS);
    EXPECT_EQ(svgdoc_get_status(d.get()), 0);
    EXPECT_EQ(svgdoc_get_error_line(d.get()), -1);
    EXPECT_EQ(svgdoc_get_external_status(d.get()), 0);
    svgdoc_set_error_line(d.get(), 0); // line 0 is a line (the root checks use it)
    EXPECT_EQ(svgdoc_get_error_line(d.get()), 0);
}

TEST(Document, FreshDocumentState) {
    doc_ptr d = new_document();
    ASSERT_TRUE(d);
    EXPECT_EQ(svgdoc_get_dpi(d.get()), 90.0);
    // A new document already has a base URI, but it is not marked as set by the caller.
    EXPECT_NE(d->base_uri, nullptr);
    EXPECT_EQ(d->base_uri_explicit, 0);
    EXPECT_EQ(d->document_uri, nullptr);
    EXPECT_EQ(d->root, nullptr);
    EXPECT_EQ(svgdoc_idmap_bucket_count(d->ids), 193);
    // Without a root the size is zero pixels, yet width and height still carry their own
    // orientation.
    svgdoc_length_t w, h;
    svgdoc_get_size(d.get(), &w, &h);
    EXPECT_EQ(w.value, 0.0);
    EXPECT_EQ(w.unit, SVGDOC_LENGTH_UNIT_PX);
    EXPECT_EQ(w.orientation, SVGDOC_ORIENTATION_HORIZONTAL);
    EXPECT_EQ(h.value, 0.0);
    EXPECT_EQ(h.unit, SVGDOC_LENGTH_UNIT_PX);
    EXPECT_EQ(h.orientation, SVGDOC_ORIENTATION_VERTICAL);
}

// The empty document is reported only through the return value. The status stays 0, so asking too
// early does not turn the document into a failed one.
TEST(Document, RenderWithoutRootIsEmptyAndLeavesDocumentSound) {
    doc_ptr d = new_document();
    EXPECT_EQ(svgdoc_render(d.get(), nullptr, nullptr), SVGDOC_STATUS_EMPTY_DOCUMENT);
    EXPECT_EQ(svgdoc_get_status(d.get()), 0);
}

// Once a failure is recorded, rendering and all four parse calls return an invalid call, but the
// recorded status remains the tag mismatch that caused it.
TEST(Document, FailedDocumentRefusesParseAndRenderUnrecorded) {
    svgdoc_status_t s;
    // The g element is still open when the closing svg tag arrives, which is the mismatch.
    doc_ptr d = parse_text(SVG_OPEN "<g></svg>", &s);
    ASSERT_EQ(s, SVGDOC_STATUS_XML_TAG_MISMATCH);
    const std::string again = SVG_OPEN "</svg>";
    EXPECT_EQ(svgdoc_render(d.get(), nullptr, nullptr), SVGDOC_STATUS_INVALID_CALL);
    EXPECT_EQ(svgdoc_parse_begin(d.get()), SVGDOC_STATUS_INVALID_CALL);
    EXPECT_EQ(svgdoc_parse_chunk(d.get(), again.data(), again.size()), SVGDOC_STATUS_INVALID_CALL);
    EXPECT_EQ(svgdoc_parse_end(d.get()), SVGDOC_STATUS_INVALID_CALL);
    EXPECT_EQ(svgdoc_parse_buffer(d.get(), again.data(), again.size()), SVGDOC_STATUS_INVALID_CALL);
    EXPECT_EQ(svgdoc_get_status(d.get()), SVGDOC_STATUS_XML_TAG_MISMATCH);
}

// The size is reported as written and not converted: 10cm stays 10 with the unit cm, and a bare 20
// counts as pixels.
TEST(Document, ParsedDocumentRendersAndReportsItsSize) {
    svgdoc_status_t s;
    doc_ptr d = parse_text("<svg xmlns='http://www.w3.org/2000/svg' width='10cm' height='20'>"
                           "<g><rect width='1' height='1'/></g></svg>",
                           &s);
    ASSERT_EQ(s, 0);
    // Null operations are enough here, since a missing table counts as an engine without
    // operations and gives success.
    EXPECT_EQ(svgdoc_render(d.get(), nullptr, nullptr), 0);
    svgdoc_length_t w, h;
    svgdoc_get_size(d.get(), &w, &h);
    EXPECT_EQ(w.value, 10.0);
    EXPECT_EQ(w.unit, SVGDOC_LENGTH_UNIT_CM);
    EXPECT_EQ(h.value, 20.0);
    EXPECT_EQ(h.unit, SVGDOC_LENGTH_UNIT_PX);
    EXPECT_EQ(h.orientation, SVGDOC_ORIENTATION_VERTICAL);
}

// Unlike the calls refused on a document that has already failed, these come first and are
// therefore recorded as its status.
TEST(Document, OutOfOrderParserCallsFailWithInvalidCall) {
    doc_ptr d = new_document();
    EXPECT_EQ(svgdoc_parse_chunk(d.get(), "<", 1), SVGDOC_STATUS_INVALID_CALL);
    EXPECT_EQ(svgdoc_get_status(d.get()), SVGDOC_STATUS_INVALID_CALL);

    // A fresh document is needed, because the first one now holds a failure and would refuse
    // parse_begin for that reason alone.
    doc_ptr e = new_document();
    ASSERT_EQ(svgdoc_parse_begin(e.get()), 0);
    EXPECT_EQ(svgdoc_parse_begin(e.get()), SVGDOC_STATUS_INVALID_CALL);
    EXPECT_EQ(svgdoc_get_status(e.get()), SVGDOC_STATUS_INVALID_CALL);
}

TEST(Document, SecondParseIntoParsedDocumentFails) {
    svgdoc_status_t s;
    const std::string text = SVG_OPEN "</svg>";
    doc_ptr d = parse_text(text, &s);
    ASSERT_EQ(s, 0);
    EXPECT_EQ(svgdoc_parse_buffer(d.get(), text.data(), text.size()), SVGDOC_STATUS_PARSE_ERROR);
    EXPECT_STREQ(svgdoc_get_error_element(d.get()), "svg");
    EXPECT_EQ(svgdoc_get_error_line(d.get()), 1);
}

// Indices are given out in order of first appearance, starting at 0, and a URI seen before gets
// its old index back.
TEST(Interning, SameUriSameIndexAndBoundsChecked) {
    doc_ptr d = new_document();
    svgdoc_uri_t *a = nullptr;
    svgdoc_uri_t *b = nullptr;
    svgdoc_uri_t *a2 = nullptr;
    ASSERT_EQ(svgdoc_uri_parse("http://example.com/a.png", &a), 0);
    ASSERT_EQ(svgdoc_uri_parse("http://example.com/b.png", &b), 0);
    // The same text as a but in a separate record, so only a comparison by content can give index
    // 0 again.
    ASSERT_EQ(svgdoc_uri_parse("http://example.com/a.png", &a2), 0);
    int ia = -1, ib = -1, ia2 = -1;
    EXPECT_EQ(svgdoc_intern_uri(d.get(), a, &ia), 0);
    EXPECT_EQ(svgdoc_intern_uri(d.get(), b, &ib), 0);
    EXPECT_EQ(svgdoc_intern_uri(d.get(), a2, &ia2), 0);
    EXPECT_EQ(ia, 0);
    EXPECT_EQ(ib, 1);
    EXPECT_EQ(ia2, 0);
    char **strings = nullptr;
    int count = 0;
    svgdoc_get_interned_strings(d.get(), &strings, &count);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(svgdoc_interned_string(d.get(), 1), "http://example.com/b.png");
    // With two strings the valid indices are 0 and 1; the values just outside on both sides give
    // null.
    EXPECT_EQ(svgdoc_interned_string(d.get(), 2), nullptr);
    EXPECT_EQ(svgdoc_interned_string(d.get(), -1), nullptr);
    svgdoc_uri_free(a);
    svgdoc_uri_free(b);
    svgdoc_uri_free(a2);
}

// The document was parsed from memory and has no URI, and null is passed for the document URI as
// well. A bare fragment must still be found in the document itself.
TEST(References, SameDocumentReferenceWithoutDocumentUri) {
    svgdoc_status_t s;
    doc_ptr d = parse_text(SVG_OPEN "<rect id='r' width='1' height='1'/></svg>", &s);
    ASSERT_EQ(s, 0);
    ASSERT_EQ(d->document_uri, nullptr);
    const struct {
        const char *text;
        bool url;
        svgdoc_status_t status;
    } cases[] = {
        {"#r", false, SVGDOC_STATUS_SUCCESS},
        {"url(#r)", true, SVGDOC_STATUS_SUCCESS},
        {"#nothing", false, SVGDOC_STATUS_UNKNOWN_REFERENCE},
        {"#r", true, SVGDOC_STATUS_INVALID_CALL}, // url form requires "url("
    };
    for (const auto &c : cases) {
        svgdoc_element_t *e = nullptr;
        svgdoc_status_t r =
            c.url ? svgdoc_resolve_url_reference(d.get(), nullptr, d->base_uri, c.text, &e)
                  : svgdoc_resolve_reference(d.get(), nullptr, d->base_uri, c.text, &e);
        EXPECT_EQ(r, c.status) << c.text;
        // The element is looked at only after success. The ASSERT keeps the id from being read
        // through a null pointer.
        if (c.status == 0) {
            ASSERT_NE(e, nullptr) << c.text;
            EXPECT_STREQ(e->id, "r");
        }
    }
}

// "#id" references in a document with a URI of its own take a shortcut past the URI
// machinery; every form must still give what the general path gives, with and without a
// base or a document URI, and again once the first answer is remembered.
TEST(References, SameDocumentFragmentsAgreeWithTheGeneralPath) {
    // mkstemp writes the chosen name into this array, so it cannot be a string literal.
    char path[] = "/tmp/svgdoc-refs-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string text = SVG_OPEN "<rect id='r' width='1' height='1'/>"
                                      "<rect id='s' width='1' height='1'/></svg>";
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    doc_ptr d = new_document();
    ASSERT_EQ(svgdoc_parse_uri(d.get(), path), 0);
    // The document is in memory by now, and everything below works without the file.
    unlink(path);
    ASSERT_NE(d->document_uri, nullptr);
    // The copy has equal content at another address, so a shortcut that only compares pointers has
    // to fall back and still give the same answer.
    svgdoc_uri_t *copy = nullptr;
    ASSERT_EQ(svgdoc_uri_copy(&copy, d->document_uri), 0);

    const struct {
        const svgdoc_uri_t *document_uri;
        const svgdoc_uri_t *base;
    } contexts[] = {
        {d->document_uri, d->base_uri},
        {copy, d->base_uri}, // an equal URI in another record
        {nullptr, d->base_uri},
        {d->document_uri, nullptr},
    };
    // The forms cover a plain id, the xpointer form, percent escapes (%72 is r, %73 is s), an
    // escape cut short, an empty fragment, trailing text and an unknown id. With 14 texts, 4
    // contexts and 2 rounds this makes 112 comparisons.
    const char *texts[] = {"#r",
                           "#s",
                           "#xpointer(id(r))",
                           "#%72",
                           "#",
                           "#r)",
                           "#r extra",
                           "#nothing",
                           "#s%",
                           "url(#r)",
                           "url(#xpointer(id(s)))",
                           "url(#)",
                           "url(#nothing)",
                           "url(#%73)"};
    for (const auto &c : contexts) {
        for (const char *t : texts) {
            const bool url = std::strncmp(t, "url(", 4) == 0;
            svgdoc_elemref_t *ref = nullptr;
            svgdoc_element_t *expected = nullptr;
            // The expected answer is worked out here in two steps, parsing the reference and then
            // looking it up, without calling the resolvers under test. For the url form the
            // pointer moves past the four characters of "url(".
            svgdoc_status_t expected_status =
                svgdoc_elemref_parse(url ? t + 4 : t, c.base, c.document_uri, &ref);
            // A reference may parse without having an id, as a lone URI does; that becomes the
            // missing id status here, before any lookup.
            if (expected_status == 0)
                expected_status =
                    ref->id ? svgdoc_find_referenced_element(d.get(), d.get(), ref, &expected)
                            : SVGDOC_STATUS_MISSING_REFERENCE_ID;
            svgdoc_elemref_free(ref);
            // The second round repeats the call unchanged, so an answer kept from the first one is
            // checked too, failures included.
            for (int round = 0; round < 2; ++round) {
                // Starts as an address that is no element, so a resolver that leaves the result
                // untouched on failure does not match the expected pointer. It is only compared,
                // never followed.
                svgdoc_element_t *e = reinterpret_cast<svgdoc_element_t *>(&ref);
                svgdoc_status_t s =
                    url ? svgdoc_resolve_url_reference(d.get(), c.document_uri, c.base, t, &e)
                        : svgdoc_resolve_reference(d.get(), c.document_uri, c.base, t, &e);
                EXPECT_EQ(s, expected_status) << t;
                EXPECT_EQ(e, expected) << t;
            }
        }
    }
    svgdoc_uri_free(copy);
}

} // namespace
