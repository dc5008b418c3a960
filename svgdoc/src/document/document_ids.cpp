/*
 * Maps ids and references to elements, and URIs to small indexes. A reference starting with "#"
 * first tries a short path that looks the id up directly, helped by a one-entry cache of the
 * resolved document URI; whatever that path declines is parsed in full into an elemref. Interned
 * URI texts sit in an array owned by the document, with a hash map beside it whose keys point into
 * those same texts. The two must therefore grow and be released together.
 */
#include "document/document_record.h"
#include "svgdoc/document.h"

#include "base/ascii.h"
#include "svgdoc/elemref.h"
#include "svgdoc/load.h"
#include "svgdoc/uri.h"
#include "svgdoc/xml_tree.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>

#include "document/document_internal.h"

svgdoc_status_t svgdoc_register_id(svgdoc_t *doc, svgdoc_element_t *element) {
    // Ids inside use clones never clash with the elements they were cloned from.
    if (element->node && element->node->shared) return SVGDOC_STATUS_SUCCESS;
    // An element without an id is no error; there is just nothing to register.
    if (!element->id) return SVGDOC_STATUS_SUCCESS;
    switch (svgdoc_idmap_insert(doc->ids, element->id, element)) {
    case 0:
        return SVGDOC_STATUS_SUCCESS;
    // The map tells a taken id (2) from success (0); any other result is treated as lack of
    // memory.
    case 2:
        return SVGDOC_STATUS_DUPLICATE_ID;
    default:
        return SVGDOC_STATUS_NO_MEMORY;
    }
}

svgdoc_element_t *svgdoc_lookup_id(const svgdoc_t *doc, const char *id) {
    return svgdoc_idmap_lookup(doc->ids, id);
}

namespace {

using parse_fn = svgdoc_status_t (*)(const char *, const svgdoc_uri_t *, const svgdoc_uri_t *,
                                     svgdoc_elemref_t **);

// The general path shared by both public resolvers, which differ only in the parse function they
// pass. *element is null unless the lookup fills it.
svgdoc_status_t resolve_with(parse_fn parse, svgdoc_t *doc, const svgdoc_uri_t *document_uri,
                             const svgdoc_uri_t *base_uri, const char *text,
                             svgdoc_element_t **element) {
    *element = nullptr;
    svgdoc_elemref_t *ref = nullptr;
    svgdoc_status_t s = parse(text, base_uri, document_uri, &ref);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    // The reference parsed but names no element, as happens when it points to a whole document.
    if (!ref->id)
        s = SVGDOC_STATUS_MISSING_REFERENCE_ID;
    else
        s = svgdoc_find_referenced_element(doc, doc, ref, element);
    svgdoc_elemref_free(ref);
    return s;
}

// Parses the document part of a "#id" reference once per document URI: it only depends on
// that URI (and on there being a base at all, settled by the caller).
bool refill_fragment_cache(svgdoc_t *doc, const svgdoc_uri_t *document_uri,
                           const svgdoc_uri_t *base_uri) {
    svgdoc_uri_t *key = nullptr;
    if (svgdoc_uri_copy(&key, document_uri) != SVGDOC_STATUS_SUCCESS) return false;
    // A copy that does not compare equal to its source would never match on lookup, so caching it
    // would mean a refill for each reference.
    if (!svgdoc_uri_equal(key, document_uri)) {
        svgdoc_uri_free(key);
        return false;
    }
    svgdoc_elemref_t *ref = nullptr;
    // A bare "#" is enough, because only the document part of the result is kept.
    svgdoc_status_t s = svgdoc_elemref_parse("#", base_uri, document_uri, &ref);
    // Lack of memory may pass, so it is not cached and the old entry stays. Other failures are
    // stored as the answer for this URI.
    if (s == SVGDOC_STATUS_NO_MEMORY) {
        svgdoc_uri_free(key);
        return false;
    }
    // The old entry goes only now that nothing can fail any more, so key, result and status always
    // belong together.
    svgdoc_uri_free(doc->fragment_key);
    svgdoc_uri_free(doc->fragment_resolved);
    doc->fragment_key = key;
    doc->fragment_resolved = nullptr;
    doc->fragment_status = s;
    if (ref) {
        doc->fragment_resolved = ref->document;
        // The cache has taken the URI over; clearing the field keeps svgdoc_elemref_free from
        // releasing it as well.
        ref->document = nullptr;
        svgdoc_elemref_free(ref);
    }
    return true;
}

// Same-document references ("#id", the bulk of paint and href references) without building
// an elemref; false leaves the case (escapes, other documents) to the general path.
bool resolve_fragment(svgdoc_t *doc, const svgdoc_uri_t *document_uri, const svgdoc_uri_t *base_uri,
                      const char *hash, svgdoc_element_t **element, svgdoc_status_t *status) {
    const char *id = hash + 1;
    // Skips the 12 characters of "xpointer(id(", so "#xpointer(id(a))" and "#a" both look up "a";
    // the scan below stops at the first ")".
    if (std::strncmp(id, "xpointer(id(", 12) == 0) id += 12;
    const char *end = id;
    while (*end != '\0' && *end != ')' && !svgdoc_ascii_isspace(*end)) {
        // An escape needs decoding, which is left to the general path.
        if (*end == '%') return false;
        ++end;
    }
    if (base_uri && document_uri && !svgdoc_uri_is_data(document_uri)) {
        if (!doc->fragment_key || !svgdoc_uri_equal(doc->fragment_key, document_uri)) {
            if (!refill_fragment_cache(doc, document_uri, base_uri)) return false;
        }
        // A cached failure is a final answer: true with the stored status, without parsing again.
        if (doc->fragment_status != SVGDOC_STATUS_SUCCESS) {
            *status = doc->fragment_status;
            return true;
        }
        // The reference leads to a document other than this one, so the id must not be looked up
        // in this one's map.
        if (doc->fragment_resolved && !svgdoc_uri_equal(doc->fragment_resolved, doc->document_uri))
            return false;
    }
    // Tested after the URI checks, so a failure of the document part is reported ahead of a
    // missing id.
    if (end == id) {
        *status = SVGDOC_STATUS_MISSING_REFERENCE_ID;
        return true;
    }
    char copy[64];
    size_t length = static_cast<size_t>(end - id);
    // One byte is needed for the terminator: ids of up to 63 bytes fit, longer ones take the
    // general path.
    if (length >= sizeof copy) return false;
    std::memcpy(copy, id, length);
    copy[length] = '\0';
    *element = svgdoc_lookup_id(doc, copy);
    *status = *element ? SVGDOC_STATUS_SUCCESS : SVGDOC_STATUS_UNKNOWN_REFERENCE;
    return true;
}

} // namespace

svgdoc_status_t svgdoc_resolve_reference(svgdoc_t *doc, const svgdoc_uri_t *document_uri,
                                         const svgdoc_uri_t *base_uri, const char *reference,
                                         svgdoc_element_t **element) {
    // The checks only guard the short path; a false result from it falls through to the full
    // parse.
    if (doc && element && reference && reference[0] == '#') {
        *element = nullptr;
        svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
        if (resolve_fragment(doc, document_uri, base_uri, reference, element, &s)) return s;
    }
    return resolve_with(svgdoc_elemref_parse, doc, document_uri, base_uri, reference, element);
}

svgdoc_status_t svgdoc_resolve_url_reference(svgdoc_t *doc, const svgdoc_uri_t *document_uri,
                                             const svgdoc_uri_t *base_uri, const char *reference,
                                             svgdoc_element_t **element) {
    // "url(" takes four characters, so index 4 is the first one of the reference. For "url(#a)"
    // the short path gets "#a)" and stops at the ")".
    if (doc && element && svgdoc_elemref_is_url(reference) && reference[4] == '#') {
        *element = nullptr;
        svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
        if (resolve_fragment(doc, document_uri, base_uri, reference + 4, element, &s)) return s;
    }
    return resolve_with(svgdoc_elemref_parse_url, doc, document_uri, base_uri, reference, element);
}

namespace {

// Equal texts share one index; a document of many images looks each one up at once.
using interned_lookup_t = std::unordered_map<std::string_view, int>;

// Creates the map on first use. The allocation may throw, so it has to be called inside the try
// block of svgdoc_intern_uri.
interned_lookup_t *lookup_of(svgdoc_t *doc) {
    if (!doc->interned_lookup) doc->interned_lookup = new interned_lookup_t();
    return static_cast<interned_lookup_t *>(doc->interned_lookup);
}

} // namespace

// Indexes count up from 0 in order of first use: two different URIs get 0 and 1, and the first one
// asked for again gets 0. The text is either kept by the document or freed here, on each path.
svgdoc_status_t svgdoc_intern_uri(svgdoc_t *doc, const svgdoc_uri_t *uri, int *index) {
    char *text = nullptr;
    svgdoc_status_t s = svgdoc_uri_to_string(uri, &text);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    try {
        interned_lookup_t *lookup = lookup_of(doc);
        const auto found = lookup->find(text);
        if (found != lookup->end()) {
            std::free(text);
            *index = found->second;
            return SVGDOC_STATUS_SUCCESS;
        }
        // Makes room in the map before the array is touched.
        lookup->reserve(lookup->size() + 1);
        auto **grown = static_cast<char **>(std::realloc(
            doc->interned, sizeof(char *) * static_cast<size_t>(doc->interned_count + 1)));
        // A failed realloc leaves the old block valid and still owned by doc->interned.
        if (!grown) {
            std::free(text);
            return SVGDOC_STATUS_NO_MEMORY;
        }
        // Stored at once, because the old pointer may be dead after realloc. The texts themselves
        // do not move, so the map's keys stay valid.
        doc->interned = grown;
        grown[doc->interned_count] = text;
        // This may still throw. The count has not been raised yet, so the slot just written is
        // ignored and the handler below can free the text.
        lookup->emplace(text, doc->interned_count);
        *index = doc->interned_count++;
        return SVGDOC_STATUS_SUCCESS;
    } catch (const std::bad_alloc &) {
        std::free(text);
        return SVGDOC_STATUS_NO_MEMORY;
    }
}

void svgdoc_document_release_interned(svgdoc_t *doc) {
    // The map goes first, since its keys are views into the texts freed below.
    delete static_cast<interned_lookup_t *>(doc->interned_lookup);
    doc->interned_lookup = nullptr;
    for (int i = 0; i < doc->interned_count; ++i)
        std::free(doc->interned[i]);
    std::free(doc->interned);
    doc->interned = nullptr;
    doc->interned_count = 0;
}

const char *svgdoc_interned_string(const svgdoc_t *doc, int index) {
    // An index out of range gives null, which also covers a negative index used for "none".
    if (index < 0 || index >= doc->interned_count) return nullptr;
    return doc->interned[index];
}
