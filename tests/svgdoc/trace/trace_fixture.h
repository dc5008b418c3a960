#pragma once

// Helpers for the trace tests: a trace around a recording engine, stdout capture, and
// definition elements made by hand for the references that the trace prints.

#include "recorder.h"

#include "document/document_record.h"
#include "svgdoc/document.h"
#include "svgdoc/element.h"
#include "svgdoc/uri.h"
#include "svgdoc/xml_tree.h"
#include "trace/trace.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tracetest {

struct TraceDeleter {
    void operator()(svgdoc_trace_t *t) const { svgdoc_trace_destroy(t); }
};
using Trace = std::unique_ptr<svgdoc_trace_t, TraceDeleter>;

struct UriDeleter {
    void operator()(svgdoc_uri_t *u) const { svgdoc_uri_free(u); }
};
using Uri = std::unique_ptr<svgdoc_uri_t, UriDeleter>;

inline Uri make_uri(const char *text) {
    svgdoc_uri_t *u = nullptr;
    EXPECT_EQ(svgdoc_uri_parse(text, &u), 0) << text;
    return Uri(u);
}

inline Trace make_trace() {
    svgdoc_trace_t *t = nullptr;
    EXPECT_EQ(svgdoc_trace_create(&t), 0);
    return Trace(t);
}

// Everything that fn prints on standard output.
inline std::string captured(const std::function<void()> &fn) {
    testing::internal::CaptureStdout();
    fn();
    return testing::internal::GetCapturedStdout();
}

// The text of one or more trace operations printed from depth 0 inside a frame that
// wraps the recorder; the frame's own lines are left out.
inline std::string lines_of(rec::Recorder &r,
                            const std::function<void(const svgdoc_render_ops_t *, void *)> &fn) {
    Trace t = make_trace();
    std::string body;
    std::string all = captured([&] {
        EXPECT_EQ(svgdoc_trace_push_frame(t.get(), nullptr, &rec::address_ops(), &r), 0);
        const svgdoc_render_ops_t *ops = nullptr;
        void *closure = nullptr;
        svgdoc_trace_get_ops(t.get(), &ops, &closure);
        t->depth = 0;
        fn(ops, closure);
        svgdoc_trace_pop_frame(t.get());
    });
    const std::string head = "in_document()\n  begin_render\n";
    const std::string tail = "  end_render\nout_document()\n";
    EXPECT_EQ(all.substr(0, head.size()), head);
    EXPECT_GE(all.size(), head.size() + tail.size());
    if (all.size() < head.size() + tail.size()) return all;
    EXPECT_EQ(all.substr(all.size() - tail.size()), tail);
    return all.substr(head.size(), all.size() - head.size() - tail.size());
}

// A definition element as the trace sees it through a handle: its id, its node's
// document URI and the URI of the document that holds it.
struct Definition {
    svgdoc_t *document = nullptr;
    svgdoc_xml_node_t node{};
    svgdoc_xml_node_uris_t node_uris{};
    svgdoc_element_t element{};
    svgdoc_element_handle_t handle{};
    Uri node_uri;

    Definition(const char *id, const char *node_uri_text = nullptr,
               const char *holder_uri_text = nullptr) {
        EXPECT_EQ(svgdoc_create(&document), 0);
        if (holder_uri_text) {
            svgdoc_uri_free(document->document_uri);
            document->document_uri = make_uri(holder_uri_text).release();
        }
        if (node_uri_text) node_uri = make_uri(node_uri_text);
        node_uris.document_uri = node_uri.get();
        node.uris = &node_uris;
        element.id = const_cast<char *>(id);
        element.node = &node;
        element.document = document;
        handle.element = &element;
    }
    ~Definition() { svgdoc_destroy(document); }
    Definition(const Definition &) = delete;
    Definition &operator=(const Definition &) = delete;
};

} // namespace tracetest
