/*
 * Reads a style sheet token by token and reports what it finds through the callbacks of a
 * DocHandler, building no tree of its own. parse_sheet runs its limit checks, then run picks a
 * reader by the next token, and the readers share one TokenStream. Two flags carry order from
 * statement to statement: @charset counts only as the first statement, and @import only until a
 * ruleset, @media, @page or @font-face block has been accepted. Malformed input is skipped to a
 * known stopping place, where reading resumes. A Fatal thrown on the way passes through to the
 * caller of parse_sheet.
 */
#include "ascii.h"
#include "brackets.h"
#include "fatal.h"
#include "parser_impl.h"
#include "selector_impl.h"
#include "string_impl.h"

#include <vector>

namespace css {

namespace {

class SheetParser {
  public:
    explicit SheetParser(Parser &p) : p_(p), ts_(p.tk), h_(p.handler) {}

    void run() {
        for (;;) {
            const Token &t = ts_.peek();
            if (t.type == TokenType::End) return;
            if (t.type == TokenType::S || t.type == TokenType::Cdo || t.type == TokenType::Cdc) {
                // Blanks and the <!-- and --> marks leave first_ as it is, so a @charset after a
                // leading newline still counts as first.
                ts_.next();
                continue;
            }
            if (t.type == TokenType::AtKeyword)
                at_rule();
            else
                ruleset(false);
            first_ = false;
        }
    }

  private:
    // Consumes the rest of the current block, whose opener has been read.
    void skip_block() {
        // The opener is fed in by hand because the caller has consumed it. The loop then ends at
        // the '}' that balances it: in "{a{b}c}" the first '}' does not stop it.
        Brackets b;
        b.take(TokenType::LBrace);
        while (!b.outside()) {
            Token t = ts_.next();
            if (t.type == TokenType::End) return;
            b.take(t.type);
        }
    }

    // Skips an at-rule or a malformed statement to its ';' or past its block. Inside a
    // block, the '}' that closes it ends the skip unconsumed.
    void skip_statement(bool in_block) {
        for (;;) {
            const Token &t = ts_.peek();
            if (t.type == TokenType::End) return;
            // Left unread so that the loop in media() sees it and closes the @media block.
            if (t.type == TokenType::RBrace && in_block) return;
            Token tok = ts_.next();
            if (tok.type == TokenType::Semicolon) return;
            if (tok.type == TokenType::LBrace) {
                skip_block();
                return;
            }
            // Brackets are stepped over whole, so the first ';' in "@x (a;b) c;" does not end the
            // skip.
            if (closer_of(tok.type) != TokenType::End) skip_nested(tok.type);
        }
    }

    // After an opener: consumes through its closer, brackets and strings matched; only
    // the end of input stops it earlier.
    void skip_nested(TokenType opener) {
        Brackets b;
        b.take(opener);
        while (!b.outside()) {
            const Token &t = ts_.peek();
            if (t.type == TokenType::End) return;
            b.take(ts_.next().type);
        }
    }

    // Skips a malformed declaration to its ';' (consumed) or the block's '}' (not).
    void skip_declaration() {
        for (;;) {
            const Token &t = ts_.peek();
            // The '}' stays for declaration_block, which consumes it and returns.
            if (t.type == TokenType::End || t.type == TokenType::RBrace) return;
            Token tok = ts_.next();
            if (tok.type == TokenType::Semicolon) return;
            if (closer_of(tok.type) != TokenType::End) skip_nested(tok.type);
        }
    }

    // The declarations of a block whose '{' has been read, up to and including its '}'.
    void declaration_block(int depth) {
        for (;;) {
            ts_.skip_s();
            const Token &t = ts_.peek();
            if (t.type == TokenType::End) return;
            if (t.type == TokenType::RBrace) {
                ts_.next();
                return;
            }
            if (t.type == TokenType::Semicolon) {
                ts_.next();
                continue;
            }
            std::string name;
            std::unique_ptr<Term> value;
            bool important = false;
            Status s = read_declaration(ts_, p_.limits, depth, name, value, important);
            TokenType after = ts_.peek().type;
            // A value that parsed but is followed by something else is dropped whole. After a good
            // one the ';' is still unread, and the next round of the loop eats it.
            if (s != Status::Ok || (after != TokenType::Semicolon && after != TokenType::RBrace &&
                                    after != TokenType::End)) {
                skip_declaration();
                continue;
            }
            if (h_ && h_->property) {
                String n{std::move(name)};
                Term *v = value.release();
                // A fresh term has a count of 0. The reference taken here makes it 1 during the
                // call, and term_unref deletes the term unless the handler took a reference of its
                // own. The name is a local, gone after the call.
                term_ref(v);
                h_->property(h_, &n, v, important);
                term_unref(v);
            }
        }
    }

    // The tokens before a block: up to '{' (consumed, true) or the end of a malformed
    // statement (false). Inside a block its closing '}' ends the prelude unconsumed.
    bool prelude(std::vector<Token> &out, bool in_block, bool stop_at_semicolon, bool &malformed) {
        Brackets b;
        for (;;) {
            const Token &t = ts_.peek();
            if (t.type == TokenType::End) return false;
            // Terminators are looked for only outside brackets; within them a ';' or '{' is stored
            // like other tokens.
            if (b.outside()) {
                if (t.type == TokenType::LBrace) {
                    ts_.next();
                    return true;
                }
                if (t.type == TokenType::RBrace && in_block) return false;
                if (t.type == TokenType::Semicolon && stop_at_semicolon) {
                    ts_.next();
                    return false;
                }
                // Reading goes on after the fault so that the block is found and dropped with it:
                // in "a;b{c:d}" a ruleset's prelude runs up to the '{' and reports malformed.
                if (t.type == TokenType::Semicolon || is_closer(t.type)) malformed = true;
            }
            Token tok = ts_.next();
            b.take(tok.type);
            out.push_back(std::move(tok));
        }
    }

    void ruleset(bool in_media) {
        std::vector<Token> tokens;
        bool malformed = false;
        if (!prelude(tokens, in_media, false, malformed)) return;
        Selector *sel = malformed ? nullptr : selector_parse(tokens, p_.limits.max_compounds);
        if (!sel) {
            // The '{' is already consumed; without this skip the declarations would be read as new
            // statements.
            skip_block();
            return;
        }
        // Cleared only once the selector has parsed, so a malformed ruleset does not shut out a
        // later @import.
        imports_allowed_ = false;
        // Gives the selector back on every way out of the function, including a Fatal thrown by
        // the tokenizer within the block.
        struct Release {
            Selector *s;
            ~Release() { selector_unref(s); }
        } release{sel};
        if (h_ && h_->start_selector) h_->start_selector(h_, sel);
        // The depth counts the blocks around the declarations: the ruleset's own, plus that of
        // @media.
        declaration_block(in_media ? 2 : 1);
        if (h_ && h_->end_selector) h_->end_selector(h_, sel);
    }

    // Copies the source bytes of the tokens, so escapes stay as written. A run of blanks becomes
    // one space, put in only when a further token follows, which trims both ends: "  screen ,
    // print " gives "screen , print".
    static std::string media_text(const std::vector<Token> &tokens, const Tokenizer &t) {
        std::string out;
        bool blank = false;
        for (const Token &tok : tokens) {
            if (tok.type == TokenType::S) {
                blank = true;
                continue;
            }
            if (blank && !out.empty()) out += ' ';
            blank = false;
            out.append(reinterpret_cast<const char *>(t.buf + tok.start.offset),
                       tok.end.offset - tok.start.offset);
        }
        return out;
    }

    void at_rule() {
        // This refers to the token held by the stream, so the comparisons must come before a
        // reader calls next(). An @charset or @import out of its place falls through to the skip
        // at the bottom.
        const std::string &name = ts_.peek().value;
        if (ascii_ieq(name, "charset") && first_)
            charset();
        else if (ascii_ieq(name, "import") && imports_allowed_)
            import();
        else if (ascii_ieq(name, "media"))
            media();
        else if (ascii_ieq(name, "page"))
            page();
        else if (ascii_ieq(name, "font-face"))
            font_face();
        else
            skip_statement(false);
    }

    void charset() {
        ts_.next();
        ts_.skip_s();
        if (ts_.peek().type != TokenType::String) {
            skip_statement(false);
            return;
        }
        Token enc = ts_.next();
        ts_.skip_s();
        // The end of input is not a ';', so an unterminated @charset goes unreported.
        if (ts_.peek().type != TokenType::Semicolon) {
            skip_statement(false);
            return;
        }
        ts_.next();
        if (h_ && h_->charset) {
            String s{std::move(enc.value)};
            h_->charset(h_, &s);
        }
    }

    void import() {
        ts_.next();
        ts_.skip_s();
        TokenType kind = ts_.peek().type;
        if (kind != TokenType::String && kind != TokenType::Uri) {
            skip_statement(false);
            return;
        }
        Token uri = ts_.next();
        std::vector<Token> media;
        bool malformed = false;
        if (prelude(media, false, true, malformed)) {
            skip_block(); // an import with a block is malformed
            return;
        }
        // Here the prelude stopped at a ';' or at the end of input, and either completes the rule:
        // a last @import without its ';' is still reported. imports_allowed_ stays set, so more
        // imports may follow.
        if (malformed) return;
        if (h_ && h_->import_style) {
            String m{media_text(media, p_.tk)};
            String u{std::move(uri.value)};
            h_->import_style(h_, &m, &u);
        }
    }

    void media() {
        ts_.next();
        std::vector<Token> tokens;
        bool malformed = false;
        // False means that no block was opened, as in "@media print;", so there is nothing to skip
        // or report.
        if (!prelude(tokens, false, true, malformed)) return;
        if (malformed) {
            skip_block();
            return;
        }
        imports_allowed_ = false;
        String text{media_text(tokens, p_.tk)};
        if (h_ && h_->start_media) h_->start_media(h_, &text);
        for (;;) {
            const Token &t = ts_.peek();
            if (t.type == TokenType::End) break;
            if (t.type == TokenType::RBrace) {
                ts_.next();
                break;
            }
            if (t.type == TokenType::S || t.type == TokenType::Cdo || t.type == TokenType::Cdc)
                ts_.next();
            else if (t.type == TokenType::AtKeyword)
                skip_statement(true);
            else
                ruleset(true);
        }
        // The end of input leaves the loop just as '}' does, so an unclosed block still gets its
        // end_media.
        if (h_ && h_->end_media) h_->end_media(h_);
    }

    void page() {
        ts_.next();
        ts_.skip_s();
        std::unique_ptr<String> pseudo;
        if (ts_.peek().type == TokenType::Colon) {
            // Looks past the colon before consuming it. A blank after the colon makes the second
            // token S, so ": first" is rejected while ":first" yields "first".
            if (ts_.peek_second().type != TokenType::Ident) {
                skip_statement(false);
                return;
            }
            ts_.next();
            pseudo = std::make_unique<String>(String{ts_.next().value});
            ts_.skip_s();
        }
        if (ts_.peek().type != TokenType::LBrace) {
            skip_statement(false);
            return;
        }
        ts_.next();
        imports_allowed_ = false;
        // The pseudo-page is null for a plain "@page {". The String belongs to this function and
        // ends with it.
        if (h_ && h_->start_page) h_->start_page(h_, pseudo.get());
        declaration_block(1);
        if (h_ && h_->end_page) h_->end_page(h_);
    }

    void font_face() {
        ts_.next();
        ts_.skip_s();
        if (ts_.peek().type != TokenType::LBrace) {
            skip_statement(false);
            return;
        }
        ts_.next();
        imports_allowed_ = false;
        if (h_ && h_->start_font_face) h_->start_font_face(h_);
        declaration_block(1);
        if (h_ && h_->end_font_face) h_->end_font_face(h_);
    }

    Parser &p_;
    TokenStream ts_;
    DocHandler *h_;
    // True until the first statement has been read, whether it was accepted or skipped.
    bool first_ = true;
    bool imports_allowed_ = true;
};

} // namespace

void parse_sheet(Parser &p) {
    // Both checks come before the first handler call, so an oversized input is refused before
    // anything has been reported.
    tknzr_check_size(p.tk);
    check_nesting(p.tk, p.limits.max_nesting);
    SheetParser(p).run();
}

} // namespace css
