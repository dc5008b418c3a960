/*
 * Turns XML bytes into the document's node tree by way of expat, collecting style sheets and
 * queueing path texts on the way. A run is begin, then either any number of feeds or one filled
 * whole buffer, which feeds may follow if it was not the last input, then end. Expat calls the
 * handlers, which build nodes, parse style text when its element closes and load linked sheets.
 * The first failure is kept in the parser's status: it stops expat, turns later handler calls into
 * no-ops and is what end returns.
 */
#include "xml/parser.h"

#include "css_bridge/css_bridge.h"
#include "document/document_record.h"
#include "svgdoc/document.h"
#include "svgdoc/platform.h"
#include "svgdoc/uri.h"

#include "xml/xml_tree_internal.h"

#include "base/ascii.h"
#include "elements/path_check_ahead.h"

#include <expat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

svgdoc_parser_t *parser_of(void *user) {
    return static_cast<svgdoc_parser_t *>(user);
}

// Splits expat's "namespace-name local-name" form; a name without a space gets default_ns.
svgdoc_status_t split_name(svgdoc_xml_tree_t *tree, const char *text, int default_ns, int *ns,
                           const char **local) {
    // begin creates expat with a space as separator, so "some-namespace rect" splits into that
    // namespace and "rect". The local name points into expat's text and holds good only during the
    // callback, so it must be copied to be kept.
    const char *space = std::strchr(text, ' ');
    if (!space) {
        *ns = default_ns;
        *local = text;
        return SVGDOC_STATUS_SUCCESS;
    }
    *local = space + 1;
    // Known namespaces, the usual case, are found without a copy of the URI.
    size_t length = static_cast<size_t>(space - text);
    for (int i = 0; i < tree->namespace_count; ++i) {
        const char *known = tree->namespaces[i].uri;
        // The end of known is tested as well, or a known URI that merely starts with this one
        // would match. Once the compare succeeds, known has at least length characters, so reading
        // known[length] stays within it.
        if (std::strncmp(known, text, length) == 0 && known[length] == '\0') {
            *ns = tree->namespaces[i].id;
            return SVGDOC_STATUS_SUCCESS;
        }
    }
    // Called from expat's callbacks: nothing may throw through them.
    try {
        std::string uri(text, static_cast<size_t>(space - text));
        // A URI not met before gets its id from the tree, which needs it as a text with an end of
        // its own.
        return svgdoc_xml_tree_namespace_id(tree, uri.c_str(), ns);
    } catch (const std::bad_alloc &) {
        return SVGDOC_STATUS_NO_MEMORY;
    }
}

// Names without a namespace get SVGDOC_NS_NONE. On failure name stays null, which the start
// handler uses to choose how it reports the error.
svgdoc_status_t make_qname(svgdoc_xml_tree_t *tree, const char *text, svgdoc_xml_qname_t **name) {
    *name = nullptr;
    int ns = 0;
    const char *local = nullptr;
    svgdoc_status_t s = split_name(tree, text, SVGDOC_NS_NONE, &ns, &local);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    // A shared record, where there is one for this name, saves building a new one for each
    // element.
    if ((*name = svgdoc_xml_qname_shared(ns, local))) return SVGDOC_STATUS_SUCCESS;
    return svgdoc_xml_qname_new(name, ns, local);
}

// atts is expat's flat array of name, value, name, value, closed by a null. Names without a prefix
// take the element's namespace, though XML itself gives them none, so a plain width on an SVG
// element is found by lookups in the SVG namespace. Without attributes the list stays null and the
// call succeeds.
svgdoc_status_t make_attributes(svgdoc_xml_tree_t *tree, const char **atts, int element_ns,
                                svgdoc_xml_attr_list_t **list) {
    *list = nullptr;
    int count = 0;
    while (atts && atts[2 * count])
        ++count;
    if (count == 0) return SVGDOC_STATUS_SUCCESS;
    constexpr int packed_limit = 16;
    if (count <= packed_limit) {
        // The usual handful of attributes: one allocation for the list and its texts.
        int ns[packed_limit];
        // These arrays hold pointers into expat's memory, so the packed list has to be built
        // before this function returns to the handler.
        const char *locals[packed_limit];
        const char *values[packed_limit];
        for (int i = 0; i < count; ++i) {
            svgdoc_status_t s = split_name(tree, atts[2 * i], element_ns, &ns[i], &locals[i]);
            if (s != SVGDOC_STATUS_SUCCESS) return s;
            values[i] = atts[2 * i + 1];
        }
        return svgdoc_xml_tree_attr_list_new_packed(tree, list, count, ns, locals, values);
    }
    svgdoc_status_t s = svgdoc_xml_attr_list_new(list, count);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    for (int i = 0; i < count; ++i) {
        int ns = 0;
        const char *local = nullptr;
        s = split_name(tree, atts[2 * i], element_ns, &ns, &local);
        if (s == SVGDOC_STATUS_SUCCESS)
            s = svgdoc_xml_attr_init(&(*list)->items[i], ns, local, atts[2 * i + 1]);
        if (s != SVGDOC_STATUS_SUCCESS) {
            // The whole list is freed although later items were not filled yet, so a new list's
            // items must be fit to free before they are initialized.
            svgdoc_xml_attr_list_free(*list);
            *list = nullptr;
            return s;
        }
    }
    return SVGDOC_STATUS_SUCCESS;
}

// A path's "d" text goes to be checked ahead of the build, as the build will take it: after
// its leading white space. One with white space at its end is left to the build, which cuts
// it there first.
void check_path_ahead(svgdoc_parser_t *p, const svgdoc_xml_node_t *node) {
    if (node->name->ns != SVGDOC_NS_SVG || std::strcmp(node->name->local, "path") != 0 ||
        !node->attributes)
        return;
    const svgdoc_xml_attr_list_t *list = node->attributes;
    for (int i = 0; i < list->count; ++i) {
        const svgdoc_xml_attr_t &a = list->items[i];
        // Both namespaces are accepted, and the search ends at the first "d" found, whether or not
        // it is then queued.
        if ((a.name->ns != SVGDOC_NS_NONE && a.name->ns != SVGDOC_NS_SVG) ||
            std::strcmp(a.name->local, "d") != 0)
            continue;
        const char *text = a.value;
        if (!text) return;
        while (svgdoc_ascii_isspace(*text))
            ++text;
        const std::size_t n = std::strlen(text);
        if (n == 0 || svgdoc_ascii_isspace(text[n - 1])) return;
        // The set of checks is made when the first path turns up. If that fails, the path is
        // simply not checked ahead and parsing goes on.
        if (!p->path_checks && !(p->path_checks = svgdoc_path_checks_new(p->path_checks_from)))
            return;
        svgdoc_path_checks_add(p->path_checks, text);
        return;
    }
}

// The status is set before expat is stopped, so after_parse_call finds the real cause and does not
// replace it with expat's own abort error. An earlier failure is kept.
void stop_with(svgdoc_parser_t *p, svgdoc_status_t status) {
    if (p->status == SVGDOC_STATUS_SUCCESS) p->status = status;
    svgdoc_parser_stop(p);
}

// Makes the name and attributes, checks the limits, then hangs a node into the tree. The steps
// share one status, so the first failure skips the rest and ends in a single cleanup.
void XMLCALL on_start_element(void *user, const XML_Char *name_text, const XML_Char **atts) {
    svgdoc_parser_t *p = parser_of(user);
    // Counted before the status test in this handler and the others: give_expat compares the count
    // to learn whether expat got past a token.
    ++p->events;
    // Expat may still deliver some calls after it was told to stop; they must not touch the tree.
    if (p->status != SVGDOC_STATUS_SUCCESS) return;
    long line = svgdoc_parser_current_line(p);
    svgdoc_xml_tree_t *tree = &p->tree;
    svgdoc_xml_qname_t *name = nullptr;
    svgdoc_xml_attr_list_t *attrs = nullptr;
    svgdoc_status_t s = make_qname(tree, name_text, &name);
    if (s == SVGDOC_STATUS_SUCCESS) s = make_attributes(tree, atts, name->ns, &attrs);
    // Tested before the node is made, so at most SVGDOC_PARSER_MAX_DEPTH elements are open at
    // once.
    if (s == SVGDOC_STATUS_SUCCESS && p->open_depth >= SVGDOC_PARSER_MAX_DEPTH)
        s = SVGDOC_STATUS_PARSE_ERROR;
    // The node is charged to the document before the tree creates it, so going over the document's
    // limit adds no node.
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_count_nodes(p->document, 1);
    svgdoc_xml_node_t *node = nullptr;
    if (s == SVGDOC_STATUS_SUCCESS) {
        if (!tree->current) {
            // The root inherits the document's URIs in place of a parent's.
            tree->base_uri = p->document->base_uri;
            tree->document_uri = p->document->document_uri;
        }
        // After success the name and attributes belong to the node; after a failure here or
        // earlier they are still this handler's and are freed below.
        s = svgdoc_xml_tree_start_element(tree, name, attrs, &node);
    }
    if (s != SVGDOC_STATUS_SUCCESS) {
        if (name)
            svgdoc_parser_set_element_error(p, name, line, s);
        else
            svgdoc_parser_set_line_error(p, line, s);
        svgdoc_xml_qname_free(name);
        svgdoc_xml_attr_list_free(attrs);
        stop_with(p, s);
        return;
    }
    // From here on the element counts as open. Failed starts return above, so the depth matches
    // the elements really in the tree.
    svgdoc_xml_node_set_line(node, line);
    ++p->open_depth;
    check_path_ahead(p, node);
}

// Closes the current element. A style element's text is parsed only now, because expat may deliver
// it in several pieces and it is whole only at the end tag.
void XMLCALL on_end_element(void *user, const XML_Char *name_text) {
    svgdoc_parser_t *p = parser_of(user);
    ++p->events;
    if (p->status != SVGDOC_STATUS_SUCCESS) return;
    svgdoc_xml_tree_t *tree = &p->tree;
    int ns = 0;
    const char *local = nullptr;
    svgdoc_status_t s = split_name(tree, name_text, SVGDOC_NS_NONE, &ns, &local);
    // Remembers whether the name could be split, since s may later hold the failure of the sheet
    // or the tree while the name is still good for the report.
    bool named = s == SVGDOC_STATUS_SUCCESS;
    if (named) {
        // Read before the element is closed below, while its text is still the tree's current one.
        svgdoc_xml_node_t *text = svgdoc_xml_tree_current_text(tree);
        if (text && text->text_size > 0 && ns == SVGDOC_NS_SVG && std::strcmp(local, "style") == 0)
            s = svgdoc_css_sheet_parse(p->sheet, p->document->base_uri, text->text,
                                       text->text_size);
    }
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_xml_tree_end_element(tree, nullptr);
    if (s != SVGDOC_STATUS_SUCCESS) {
        // Asked only on failure: expat counts lines incrementally, so the answer is the same.
        long line = svgdoc_parser_current_line(p);
        // The name record is made only for the report.
        svgdoc_xml_qname_t *name = nullptr;
        if (named && svgdoc_xml_qname_new(&name, ns, local) == SVGDOC_STATUS_SUCCESS)
            svgdoc_parser_set_element_error(p, name, line, s);
        else
            svgdoc_parser_set_line_error(p, line, s);
        svgdoc_xml_qname_free(name);
        stop_with(p, s);
        return;
    }
    --p->open_depth;
}

// Text is stored just for style elements and for elements whose row has a characters handler.
// Other text, such as the line breaks between shapes, takes no node.
void XMLCALL on_character_data(void *user, const XML_Char *bytes, int length) {
    svgdoc_parser_t *p = parser_of(user);
    ++p->events;
    if (p->status != SVGDOC_STATUS_SUCCESS) return;
    svgdoc_xml_node_t *element = svgdoc_xml_tree_current_element(&p->tree);
    if (!element) return;
    bool keep = svgdoc_xml_qname_compare_svg(element->name, "style") == 0;
    if (!keep) {
        const svgdoc_parser_element_row_t *row = svgdoc_parser_find_row(element->name);
        keep = row && row->handlers.characters;
    }
    if (!keep) return;
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    // Only the piece that opens a text node is counted; further pieces are appended to that node,
    // so a text split by expat costs one.
    if (!svgdoc_xml_tree_current_text(&p->tree)) s = svgdoc_count_nodes(p->document, 1);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = svgdoc_xml_tree_append_text(&p->tree, bytes, length, nullptr);
    if (s != SVGDOC_STATUS_SUCCESS) {
        svgdoc_parser_set_element_error(p, element->name, svgdoc_parser_current_line(p), s);
        stop_with(p, s);
    }
}

// Here the user data is the tree itself, not a parser. A failure is not reported: the tree is left
// without the element, and the caller tests for a root.
void XMLCALL on_pseudo_start_element(void *user, const XML_Char *name, const XML_Char **atts) {
    auto *tree = static_cast<svgdoc_xml_tree_t *>(user);
    svgdoc_xml_qname_t *q = nullptr;
    svgdoc_xml_attr_list_t *attrs = nullptr;
    if (svgdoc_xml_qname_new(&q, SVGDOC_NS_NONE, name) != SVGDOC_STATUS_SUCCESS) return;
    if (make_attributes(tree, atts, SVGDOC_NS_NONE, &attrs) != SVGDOC_STATUS_SUCCESS ||
        svgdoc_xml_tree_start_element(tree, q, attrs, nullptr) != SVGDOC_STATUS_SUCCESS) {
        svgdoc_xml_qname_free(q);
        svgdoc_xml_attr_list_free(attrs);
    }
}

// Reacts to xml-stylesheet alone and loads the CSS sheet it names.
void XMLCALL on_processing_instruction(void *user, const XML_Char *target, const XML_Char *data) {
    svgdoc_parser_t *p = parser_of(user);
    ++p->events;
    if (p->status != SVGDOC_STATUS_SUCCESS || std::strcmp(target, "xml-stylesheet") != 0) return;
    // Every problem of the instruction is ignored: it then adds nothing.
    try {
        // The data only looks like attributes, so it is wrapped in an element and expat does the
        // splitting: type="text/css" href="a.css" becomes the attributes of a tmp element.
        std::string text = "<?xml version=\"1.0\"?>\n<tmp ";
        text += data ? data : "";
        text += " />";
        // XML_Parse takes its length as an int.
        if (text.size() > INT_MAX) return;
        svgdoc_xml_tree_t pseudo;
        if (svgdoc_xml_tree_init(&pseudo) != SVGDOC_STATUS_SUCCESS) return;
        if (svgdoc_parser_parse_pseudo_element(
                &pseudo, text.data(), static_cast<int>(text.size())) == SVGDOC_STATUS_SUCCESS &&
            pseudo.root) {
            const char *type = svgdoc_xml_node_attribute(pseudo.root, "type");
            const char *href = svgdoc_xml_node_attribute(pseudo.root, "href");
            if (type && href && *href && std::strcmp(type, "text/css") == 0) {
                svgdoc_uri_t *uri = nullptr;
                if (svgdoc_uri_parse(href, &uri) == SVGDOC_STATUS_SUCCESS) {
                    svgdoc_uri_t *resolved = nullptr;
                    if (!svgdoc_uri_is_relative(uri)) {
                        // Ownership moves to resolved, and uri is cleared so that the two frees
                        // below do not release one object twice.
                        resolved = uri;
                        uri = nullptr;
                    } else if (p->document->base_uri) {
                        svgdoc_uri_resolve(p->document->base_uri, uri, &resolved);
                    }
                    if (resolved) svgdoc_css_sheet_load(p->sheet, resolved);
                    svgdoc_uri_free(resolved);
                    svgdoc_uri_free(uri);
                }
            }
        }
        svgdoc_xml_tree_deinit(&pseudo);
    } catch (const std::bad_alloc &) {
    }
}

// Resets the stall count together with the buffer, so the next feed goes straight to expat again.
void free_pending(svgdoc_parser_t *p) {
    std::free(p->pending);
    p->pending = nullptr;
    p->pending_size = p->pending_capacity = 0;
    p->stalled_bytes = 0;
}

// Settles the outcome of an expat call. A status set by a handler comes first, since expat then
// reports just the abort; otherwise expat's error code is translated and recorded with the current
// line.
svgdoc_status_t after_parse_call(svgdoc_parser_t *p, int result) {
    if (result == XML_STATUS_OK) return SVGDOC_STATUS_SUCCESS;
    if (p->status != SVGDOC_STATUS_SUCCESS) return p->status;
    p->status = svgdoc_parser_status_from_expat(XML_GetErrorCode(p->expat));
    // A failed call must not leave a success status, even if expat names no error.
    if (p->status == SVGDOC_STATUS_SUCCESS) p->status = SVGDOC_STATUS_XML_PARSE_ERROR;
    svgdoc_parser_set_line_error(p, svgdoc_parser_current_line(p), p->status);
    return p->status;
}

} // namespace

// Errors with a status of their own are listed; every other code becomes the general XML parse
// error.
svgdoc_status_t svgdoc_parser_status_from_expat(int expat_error) {
    switch (expat_error) {
    case XML_ERROR_NONE:
        return SVGDOC_STATUS_SUCCESS;
    case XML_ERROR_NO_MEMORY:
        return SVGDOC_STATUS_NO_MEMORY;
    case XML_ERROR_NO_ELEMENTS:
        return SVGDOC_STATUS_EMPTY_DOCUMENT;
    case XML_ERROR_INVALID_TOKEN:
        return SVGDOC_STATUS_XML_INVALID_TOKEN;
    case XML_ERROR_TAG_MISMATCH:
        return SVGDOC_STATUS_XML_TAG_MISMATCH;
    case XML_ERROR_UNBOUND_PREFIX:
        return SVGDOC_STATUS_XML_UNBOUND_PREFIX;
    default:
        return SVGDOC_STATUS_XML_PARSE_ERROR;
    }
}

// Overwrites the struct without releasing anything, so it is meant for fresh storage. If the sheet
// cannot be made, the tree is taken down again and the caller has nothing to clean up.
svgdoc_status_t svgdoc_parser_init(svgdoc_parser_t *parser, svgdoc_t *document) {
    std::memset(parser, 0, sizeof *parser);
    parser->document = document;
    // Fewer paths are checked in turn: a thread would cost more than it gained.
    parser->path_checks_from = 512;
    if (svgdoc_xml_tree_init(&parser->tree) != SVGDOC_STATUS_SUCCESS)
        return SVGDOC_STATUS_NO_MEMORY;
    if (svgdoc_css_sheet_new(&parser->sheet) != SVGDOC_STATUS_SUCCESS) {
        svgdoc_xml_tree_deinit(&parser->tree);
        return SVGDOC_STATUS_NO_MEMORY;
    }
    return SVGDOC_STATUS_SUCCESS;
}

// Gives up the tree and the checks alone. Expat, the sheet, the pending input and the lists stay
// for svgdoc_parser_deinit.
void svgdoc_parser_discard(svgdoc_parser_t *parser) {
    svgdoc_path_checks_free(parser->path_checks);
    parser->path_checks = nullptr;
    svgdoc_xml_tree_discard(&parser->tree);
}

svgdoc_status_t svgdoc_parser_deinit(svgdoc_parser_t *parser) {
    // The checks go before the tree, because they were handed texts that live in its attributes.
    svgdoc_path_checks_free(parser->path_checks);
    parser->path_checks = nullptr;
    if (parser->expat) XML_ParserFree(parser->expat);
    parser->expat = nullptr;
    free_pending(parser);
    svgdoc_xml_tree_deinit(&parser->tree);
    svgdoc_css_sheet_free(parser->sheet);
    parser->sheet = nullptr;
    while (parser->deferred) {
        // next is read before the record that holds it is freed.
        svgdoc_parser_deferred_t *next = parser->deferred->next;
        std::free(parser->deferred);
        parser->deferred = next;
    }
    while (parser->frames)
        svgdoc_parser_pop_frame(parser);
    // The spare frames are freed after the last pop, so none can be added to the list behind this
    // loop.
    while (parser->spare_frames) {
        svgdoc_parser_frame_t *next = parser->spare_frames->next;
        std::free(parser->spare_frames);
        parser->spare_frames = next;
    }
    parser->status = SVGDOC_STATUS_SUCCESS;
    return SVGDOC_STATUS_SUCCESS;
}

// Opens a run. It is refused while an expat parser is still there, so each begin needs an end, or
// a deinit, before the next one.
svgdoc_status_t svgdoc_parser_begin(svgdoc_parser_t *parser) {
    parser->status = SVGDOC_STATUS_SUCCESS;
    if (parser->expat) return SVGDOC_STATUS_INVALID_CALL;
    XML_Parser x = XML_ParserCreateNS(nullptr, ' ');
    if (!x) return SVGDOC_STATUS_NO_MEMORY;
    parser->expat = x;
    parser->fed = parser->finished = false;
    parser->whole = nullptr;
    parser->open_depth = 0;
    free_pending(parser);
    XML_SetUserData(x, parser);
    XML_SetStartElementHandler(x, on_start_element);
    XML_SetEndElementHandler(x, on_end_element);
    XML_SetCharacterDataHandler(x, on_character_data);
    XML_SetProcessingInstructionHandler(x, on_processing_instruction);
    return SVGDOC_STATUS_SUCCESS;
}

namespace {

// Below this many bytes without a handler call, pieces go to expat as they come.
constexpr size_t kStallBytes = 64 * 1024;

// Passes bytes on in pieces that fit expat's int length: 3221225472 bytes go as 2147483647 and
// then 1073741825. stalled_bytes grows with each piece and falls to zero if any handler ran, so it
// tells how much input expat has taken since it last completed something.
svgdoc_status_t give_expat(svgdoc_parser_t *parser, const char *bytes, size_t length) {
    parser->fed = true;
    unsigned long events = parser->events;
    do {
        int piece = length > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
        svgdoc_status_t s = after_parse_call(parser, XML_Parse(parser->expat, bytes, piece, 0));
        if (s != SVGDOC_STATUS_SUCCESS) return s;
        bytes += piece;
        length -= static_cast<size_t>(piece);
        parser->stalled_bytes += static_cast<size_t>(piece);
    } while (length > 0);
    if (parser->events != events) parser->stalled_bytes = 0;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t flush_pending(svgdoc_parser_t *parser) {
    if (parser->pending_size == 0) return SVGDOC_STATUS_SUCCESS;
    size_t size = parser->pending_size;
    // The size is cleared first, so a failure does not leave the same bytes to be sent again. The
    // memory itself stays, as expat is about to read from it.
    parser->pending_size = 0;
    return give_expat(parser, parser->pending, size);
}

} // namespace

// Input normally goes straight to expat. Expat may scan an unfinished token from its start on
// every call, which adds up when a huge attribute arrives in small pieces. With 16 KiB pieces and
// no handler call, four pass directly; then 64 KiB are gathered and sent at once, then 128 KiB, so
// the sends double in size.
svgdoc_status_t svgdoc_parser_feed(svgdoc_parser_t *parser, const char *bytes, size_t length) {
    if (parser->status != SVGDOC_STATUS_SUCCESS) return parser->status;
    if (!parser->expat) return SVGDOC_STATUS_INVALID_CALL;
    if (length == 0) return SVGDOC_STATUS_SUCCESS;
    if (parser->stalled_bytes < kStallBytes && parser->pending_size == 0)
        return give_expat(parser, bytes, length);
    // A token is still open: hold the input back until it is as long as what expat has
    // since scanned in vain, so that the scans add up to a few times the token's length.
    size_t wanted = parser->pending_size + length;
    if (wanted < parser->pending_size) return SVGDOC_STATUS_NO_MEMORY; // cannot wrap in practice
    if (wanted > parser->pending_capacity) {
        // Starts at 64 KiB and doubles until the input fits; near the top of size_t it takes the
        // exact size, as doubling would overflow.
        size_t capacity = parser->pending_capacity ? parser->pending_capacity : kStallBytes;
        while (capacity < wanted)
            capacity = capacity > SIZE_MAX / 2 ? wanted : capacity * 2;
        void *grown = std::realloc(parser->pending, capacity);
        if (!grown) {
            parser->status = SVGDOC_STATUS_NO_MEMORY;
            return svgdoc_parser_fail(parser, SVGDOC_STATUS_NO_MEMORY);
        }
        parser->pending = static_cast<char *>(grown);
        parser->pending_capacity = capacity;
    }
    std::memcpy(parser->pending + parser->pending_size, bytes, length);
    parser->pending_size = wanted;
    // Success here means stored, not parsed. An error in these bytes shows up in a later feed or
    // in svgdoc_parser_end.
    if (parser->pending_size < parser->stalled_bytes) return SVGDOC_STATUS_SUCCESS;
    svgdoc_status_t s = flush_pending(parser);
    if (parser->stalled_bytes == 0) {
        // Past the token: back to giving pieces as they come, without the big buffer.
        std::free(parser->pending);
        parser->pending = nullptr;
        parser->pending_capacity = 0;
    }
    return s;
}

// Lends the caller expat's own buffer, so the input can be read into it without a further copy. It
// stays expat's memory and must not be freed. Null means the input has to go through
// svgdoc_parser_feed, as when something was already fed or the size exceeds an int.
char *svgdoc_parser_whole_buffer(svgdoc_parser_t *parser, size_t size) {
    if (parser->status != SVGDOC_STATUS_SUCCESS || !parser->expat || parser->fed || size == 0 ||
        size > static_cast<size_t>(INT_MAX))
        return nullptr;
    char *buffer = static_cast<char *>(XML_GetBuffer(parser->expat, static_cast<int>(size)));
    // Filled at once and given back after the XML phase, before the run's peak.
    if (buffer) svgdoc_platform_prefer_huge_pages(buffer, size);
    parser->whole = buffer;
    parser->whole_size = buffer ? size : 0;
    return buffer;
}

// Parses the first size bytes of the lent buffer, which the caller must have filled. It works once
// per run, before any feed. With last set, expat is told that the input ends here, and
// svgdoc_parser_end does not tell it again.
svgdoc_status_t svgdoc_parser_parse_whole(svgdoc_parser_t *parser, size_t size, bool last) {
    if (parser->status != SVGDOC_STATUS_SUCCESS) return parser->status;
    if (!parser->expat || !parser->whole || parser->fed || size > parser->whole_size)
        return SVGDOC_STATUS_INVALID_CALL;
    parser->fed = true;
    const char *bytes = parser->whole;
    // Line breaks are those bytes in every encoding expat reads but UTF-16.
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    // Recognizes UTF-16 by its byte order mark, or by a zero byte beside the opening "<".
    const bool utf16 =
        size >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE) ||
                      (b[0] == 0 && b[1] == '<') || (b[0] == '<' && b[1] == 0));
    // whole stays set during the parse only if lines can be counted from the bytes; otherwise
    // svgdoc_parser_current_line asks expat.
    parser->whole = last && !utf16 ? bytes : nullptr;
    parser->whole_size = size;
    parser->lines_counted_to = 0;
    parser->lines_before = 0;
    parser->whole_has_cr = std::memchr(bytes, '\r', size) != nullptr;
    const unsigned long events = parser->events;
    svgdoc_status_t s =
        after_parse_call(parser, XML_ParseBuffer(parser->expat, static_cast<int>(size), last));
    // The buffer is expat's and may be moved or reused from now on, so the pointer is dropped.
    parser->whole = nullptr;
    if (last) {
        parser->finished = true;
    } else if (s == SVGDOC_STATUS_SUCCESS) {
        // More input will come through svgdoc_parser_feed, which needs to know if this part ended
        // inside a long token.
        parser->stalled_bytes = parser->events != events ? 0 : size;
    }
    return s;
}

// Sends what is still held back, then the empty final call by which expat notices an unclosed
// element or an empty document. Results of both are kept in the status. Expat is released after
// failures too, so a new run can begin.
svgdoc_status_t svgdoc_parser_end(svgdoc_parser_t *parser) {
    if (!parser->expat) return SVGDOC_STATUS_INVALID_CALL;
    if (parser->status == SVGDOC_STATUS_SUCCESS) flush_pending(parser);
    if (parser->status == SVGDOC_STATUS_SUCCESS && !parser->finished)
        after_parse_call(parser, XML_Parse(parser->expat, nullptr, 0, 1));
    XML_ParserFree(parser->expat);
    parser->expat = nullptr;
    free_pending(parser);
    return parser->status;
}

// XML_FALSE makes the stop final, so the parse call under way returns an error and cannot be
// resumed.
svgdoc_status_t svgdoc_parser_stop(svgdoc_parser_t *parser) {
    if (!parser->expat || XML_StopParser(parser->expat, XML_FALSE) != XML_STATUS_OK)
        return SVGDOC_STATUS_XML_PARSE_ERROR;
    return SVGDOC_STATUS_SUCCESS;
}

// Uses a separate expat parser, so it can run inside a handler of the main one. Without namespace
// handling, names arrive as written, and the length must cover the complete text because the call
// is marked as the last.
svgdoc_status_t svgdoc_parser_parse_pseudo_element(svgdoc_xml_tree_t *tree, const char *text,
                                                   int length) {
    XML_Parser x = XML_ParserCreate(nullptr);
    if (!x) return SVGDOC_STATUS_NO_MEMORY;
    XML_SetUserData(x, tree);
    XML_SetStartElementHandler(x, on_pseudo_start_element);
    svgdoc_status_t s = XML_Parse(x, text, length, 1) == XML_STATUS_OK ? SVGDOC_STATUS_SUCCESS
                                                                       : SVGDOC_STATUS_PARSE_ERROR;
    XML_ParserFree(x);
    return s;
}

namespace {

// The line of byte `at` of the whole input, counted on from the last line asked for: the
// lines are asked in the order of the input, so the bytes are counted once in all.
long whole_line(svgdoc_parser_t *p, size_t at) {
    // A position before the last one asked for starts the count over from the first byte.
    if (at < p->lines_counted_to) {
        p->lines_counted_to = 0;
        p->lines_before = 0;
    }
    const char *from = p->whole + p->lines_counted_to, *const to = p->whole + at;
    long lines = 0;
    // Without any CR in the input, memchr can jump from one LF to the next.
    if (!p->whole_has_cr) {
        while (from < to && (from = static_cast<const char *>(
                                 std::memchr(from, '\n', static_cast<size_t>(to - from))))) {
            ++lines;
            ++from;
        }
    } else {
        // CR LF is one line break, as are a CR and an LF alone.
        for (; from < to; ++from) {
            if (*from == '\n') {
                ++lines;
            } else if (*from == '\r') {
                ++lines;
                if (from + 1 < to && from[1] == '\n') ++from;
            }
        }
    }
    p->lines_counted_to = at;
    p->lines_before += lines;
    // Breaks before the position are counted from zero, lines from one.
    return p->lines_before + 1;
}

} // namespace

// Returns 0 when no run is open. With a whole buffer it counts the breaks itself; otherwise, or if
// expat gives no usable position, it takes expat's line number.
long svgdoc_parser_current_line(svgdoc_parser_t *parser) {
    if (!parser->expat) return 0;
    if (parser->whole) {
        const XML_Index at = XML_GetCurrentByteIndex(parser->expat);
        if (at >= 0 && static_cast<unsigned long long>(at) <= parser->whole_size)
            return whole_line(parser, static_cast<size_t>(at));
    }
    return static_cast<long>(XML_GetCurrentLineNumber(parser->expat));
}

// Hands the status back, so a caller can record an error and return it in one statement.
svgdoc_status_t svgdoc_parser_set_line_error(svgdoc_parser_t *parser, long line,
                                             svgdoc_status_t status) {
    svgdoc_set_error_line(parser->document, line);
    svgdoc_set_status(parser->document, status);
    return status;
}

svgdoc_status_t svgdoc_parser_set_element_error(svgdoc_parser_t *parser,
                                                const svgdoc_xml_qname_t *name, long line,
                                                svgdoc_status_t status) {
    svgdoc_set_error_element(parser->document, name);
    return svgdoc_parser_set_line_error(parser, line, status);
}

// Sets the attribute and the status but leaves the document's error line and element as they are.
svgdoc_status_t svgdoc_parser_set_attribute_error(svgdoc_parser_t *parser, const char *name,
                                                  svgdoc_status_t status) {
    svgdoc_set_error_attribute(parser->document, name);
    svgdoc_set_status(parser->document, status);
    return status;
}

svgdoc_status_t svgdoc_parser_fail_attribute(svgdoc_parser_t *parser, const char *name,
                                             svgdoc_status_t status) {
    return svgdoc_parser_set_attribute_error(parser, name, status);
}

svgdoc_status_t svgdoc_parser_fail(svgdoc_parser_t *parser, svgdoc_status_t status) {
    return svgdoc_parser_set_line_error(parser, 0, status);
}

svgdoc_status_t svgdoc_parser_fail_at_node(svgdoc_parser_t *parser, const svgdoc_xml_node_t *node,
                                           svgdoc_status_t status) {
    // A text node is reported under its parent element's name, while the line is the text node's
    // own.
    const svgdoc_xml_node_t *named = node->kind == SVGDOC_XML_TEXT ? node->parent : node;
    if (named && named->name) svgdoc_set_error_element(parser->document, named->name);
    return svgdoc_parser_set_line_error(parser, node->line, status);
}
