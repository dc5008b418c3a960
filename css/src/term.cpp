/*
 * Turns value expressions back into text and counts references to them. render joins the items
 * with their operators, and render_item writes one item, calling render again for the arguments of
 * a function. The text is either copied out for the caller or cached within the term.
 */
#include "common/copy_string.h"
#include "term_impl.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace css {

namespace {

void render(const std::vector<TermItem> &items, std::string &out);

void render_item(const TermItem &t, std::string &out) {
    switch (t.kind) {
    case TermKind::Number:
    case TermKind::Percentage:
    case TermKind::Dimension:
        if (t.sign) out += t.sign;
        out += t.text;
        if (t.kind == TermKind::Percentage)
            out += '%';
        else if (t.kind == TermKind::Dimension)
            out += t.unit;
        break;
    case TermKind::String:
        out += t.quote;
        for (char c : t.text) {
            // Keep the text re-readable as the same string.
            if (c == t.quote || c == '\\') out += '\\';
            out += c;
        }
        out += t.quote;
        break;
    case TermKind::Uri:
        out += "url(";
        out += t.text;
        out += ')';
        break;
    case TermKind::Hash:
        out += '#';
        out += t.text;
        break;
    case TermKind::Ident:
    case TermKind::UnicodeRange:
        out += t.text;
        break;
    case TermKind::Function:
        out += t.text;
        out += '(';
        render(t.args, out);
        out += ')';
        break;
    }
}

void render(const std::vector<TermItem> &items, std::string &out) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            // The operator is stored with the item after it, and the first item's is ignored.
            // Items 12px, 14px (Slash), Arial (None) and serif (Comma) give "12px/14px Arial,
            // serif".
            switch (items[i].op) {
            case TermOp::None:
                out += ' ';
                break;
            case TermOp::Comma:
                out += ", ";
                break;
            case TermOp::Slash:
                out += '/';
                break;
            }
        }
        render_item(items[i], out);
    }
}

} // namespace

char *term_to_string(const Term *term) noexcept {
    if (!term) return nullptr;
    try {
        std::string s;
        render(term->items, s);
        // Rendered anew on each call; the copy is separate from the text cached in the term.
        return pel::copy_string(s.data(), s.size());
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

const char *term_peek_string(Term *term) noexcept {
    if (!term) return nullptr;
    if (!term->rendered) {
        try {
            std::string s;
            render(term->items, s);
            // Rendered into a local first, so a failed allocation leaves the term without half a
            // text.
            term->text = std::move(s);
        } catch (const std::bad_alloc &) {
            return nullptr;
        }
        // A flag of its own, so that an empty text counts as cached too. The pointer returned
        // belongs to the term and ends with it.
        term->rendered = true;
    }
    return term->text.c_str();
}

void term_ref(Term *term) noexcept {
    if (term) ++term->refs;
}

bool term_unref(Term *term) noexcept {
    if (!term) return false;
    // The guard lets a fresh term, whose count is 0, be deleted by a single unref.
    if (term->refs > 0) --term->refs;
    if (term->refs > 0) return false;
    delete term;
    return true;
}

} // namespace css
