#pragma once

// A CSS2 library: tokenizer, parser with document-handler events, declaration lists, values
// rendered as text, a cascade of style sheets and a selection engine that walks any node
// tree through eight operations. Every call is noexcept; failures come back as statuses or
// null pointers, and the library writes no messages.

#include <cstddef>

namespace css {

enum class Status { Ok, BadParam, NoMemory, ParseError, EndOfInput, EncodingError, LimitExceeded };
enum class Encoding { Utf8 };
enum class StatementType { Ruleset, Import, Media, Page, FontFace, Charset };

using XmlNode = void *;

// A place in the input: byte offset, 1-based line and column (column in code points).
struct InputPos {
    std::size_t offset;
    unsigned line, column;
};

struct String;
struct Term;
struct Selector;
struct Statement;
struct StyleSheet;
struct Parser;
struct Tokenizer;
struct Cascade;
struct SelEng;
struct PropList;

struct Declaration {
    String *property;
    Term *value;
    bool important;
    Statement *parent;
    Declaration *next;
    Declaration *prev;
};

// How the selection engine sees the tree. Nodes are opaque and never freed by the engine;
// every copy get_attribute returns goes back through free_attribute.
struct NodeInterface {
    XmlNode (*parent)(XmlNode);
    XmlNode (*first_child)(XmlNode);
    XmlNode (*next_sibling)(XmlNode);
    XmlNode (*previous_sibling)(XmlNode);
    const char *(*local_name)(XmlNode);
    char *(*get_attribute)(XmlNode, const char *name);
    void (*free_attribute)(char *);
    int (*is_element)(XmlNode);
};

// Parser events. Names passed to callbacks belong to the parser (copy them with string_dup);
// the value passed to property is unowned: term_ref it to keep it. start_selector and
// end_selector pass the same list pointer.
struct DocHandler {
    void *app_data;
    void (*charset)(DocHandler *, const String *name);
    void (*import_style)(DocHandler *, const String *media_text, const String *uri);
    void (*start_selector)(DocHandler *, Selector *list);
    void (*end_selector)(DocHandler *, Selector *list);
    void (*property)(DocHandler *, const String *name, Term *value, bool important);
    void (*start_font_face)(DocHandler *);
    void (*end_font_face)(DocHandler *);
    void (*start_media)(DocHandler *, const String *media_text);
    void (*end_media)(DocHandler *);
    void (*start_page)(DocHandler *, const String *pseudo);
    void (*end_page)(DocHandler *);
};

struct ParserLimits {
    std::size_t max_input = 52428800;
    int max_nesting = 64;
    int max_compounds = 32;
};

// Style sheets (reference counted) and their statement lists.
StyleSheet *stylesheet_new(Statement *statements) noexcept;
void stylesheet_ref(StyleSheet *) noexcept;
void stylesheet_destroy(StyleSheet *) noexcept;
Statement *stylesheet_statements(StyleSheet *) noexcept;
void stylesheet_set_statements(StyleSheet *, Statement *) noexcept;

Statement *statement_new_ruleset(StyleSheet *, Selector *, Declaration *,
                                 Statement *media) noexcept;
Status statement_ruleset_append_decl(Statement *ruleset, Declaration *) noexcept;
Statement *statement_append(Statement *list, Statement *) noexcept;
StatementType statement_type(const Statement *) noexcept;
Selector *statement_ruleset_get_sel_list(const Statement *) noexcept;
Declaration *statement_ruleset_get_decls(const Statement *) noexcept;
Statement *statement_next(const Statement *) noexcept;
void statement_destroy(Statement *) noexcept;

// Selector lists (reference counted).
void selector_ref(Selector *) noexcept;
bool selector_unref(Selector *) noexcept; // true when freed
int selector_count(const Selector *) noexcept;
// Specificity of the i-th selector of the list as 0x00BBCCDD (ids, classes, types), -1 if none.
long selector_specificity(const Selector *, int index) noexcept;
char *selector_to_string(const Selector *) noexcept; // malloc'd; caller free()s

Declaration *declaration_new(Statement *parent, String *property, Term *value) noexcept;
Declaration *declaration_append2(Declaration *list, String *property, Term *value) noexcept;
int declaration_nr_props(const Declaration *list) noexcept;
Declaration *declaration_get_from_list(Declaration *list, int index) noexcept;
void declaration_destroy(Declaration *list) noexcept;

String *string_new(const char *text, std::size_t length) noexcept;
String *string_dup(const String *) noexcept;
const char *string_peek_raw_str(const String *) noexcept;
void string_destroy(String *) noexcept;

char *term_to_string(const Term *) noexcept; // malloc'd; caller free()s; null = no memory
void term_ref(Term *) noexcept;
bool term_unref(Term *) noexcept; // true when freed
// The text term_to_string gives, kept with the term for later calls; null = no memory.
const char *term_peek_string(Term *) noexcept;

// With take_buffer the parser owns buf and releases it with free().
Parser *parser_new_from_buf(const unsigned char *buf, std::size_t len, Encoding,
                            bool take_buffer) noexcept;
void parser_set_limits(Parser *, const ParserLimits &) noexcept;
Status parser_set_sac_handler(Parser *, DocHandler *) noexcept; // takes the handler over
Status parser_parse(Parser *) noexcept;
Status parser_try_to_skip_spaces_and_comments(Parser *) noexcept;
Status parser_parse_declaration(Parser *, String **name, Term **value, bool *important) noexcept;
Tokenizer *parser_get_tknzr(Parser *) noexcept;
void parser_destroy(Parser *) noexcept;

Status tknzr_get_cur_pos(Tokenizer *, InputPos *) noexcept;
Status tknzr_set_cur_pos(Tokenizer *, const InputPos *) noexcept;
Status tknzr_peek_char(Tokenizer *, char32_t *) noexcept; // EndOfInput at the end
Status tknzr_read_char(Tokenizer *, char32_t *) noexcept;

DocHandler *doc_handler_new() noexcept;
void doc_handler_destroy(DocHandler *) noexcept; // only if never attached to a parser

Cascade *cascade_new(StyleSheet *author, StyleSheet *user, StyleSheet *ua) noexcept;
void cascade_destroy(Cascade *) noexcept;

SelEng *sel_eng_new() noexcept;
void sel_eng_set_node_iface(SelEng *, const NodeInterface *) noexcept;
// One entry per property name: the winning declaration, in rising (specificity, order).
Status sel_eng_get_matched_properties_from_cascade(SelEng *, Cascade *, XmlNode,
                                                   PropList **out) noexcept;
void sel_eng_destroy(SelEng *) noexcept;
// The fast rejection of rules by the ancestors' names, ids and classes is on by default;
// turning it off gives the same results more slowly (for comparing the two).
void sel_eng_set_ancestor_filter(SelEng *, bool enabled) noexcept;
// For trees that stay as they are from call to call (no node added, moved or removed, no name,
// id or class changed): what the fast rejection learnt of a node's ancestors serves the next
// call too when it is for the node's next element sibling, as a walk in document order
// makes them. Off by default.
void sel_eng_set_stable_tree(SelEng *, bool stable) noexcept;
// For trees that can lend attribute texts: peek returns the text in place (null when
// absent), and the engine uses it instead of get_attribute and free_attribute.
void sel_eng_set_attribute_peek(SelEng *, const char *(*peek)(XmlNode, const char *name)) noexcept;
// The same declarations as sel_eng_get_matched_properties_from_cascade, as an array the
// engine owns until its next call or its destruction (null and 0 when none match).
Status sel_eng_get_matched_declarations(SelEng *, Cascade *, XmlNode, Declaration *const **out,
                                        std::size_t *count) noexcept;

PropList *prop_list_get_next(PropList *) noexcept;
Status prop_list_get_decl(PropList *, Declaration **out) noexcept;
void prop_list_destroy(PropList *) noexcept;

} // namespace css
