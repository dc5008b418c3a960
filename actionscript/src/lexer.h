#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace actionscript::detail {

enum class Tok { End, Ident, Number, String, Punct };

struct Token {
    Tok kind = Tok::End;
    std::string text; // name, string value (UTF-8) or punctuator
    double number = 0;
    int line = 1, column = 1;
    bool newline_before = false;

    bool is(Tok k, std::string_view t) const { return kind == k && text == t; }
    bool punct(std::string_view t) const { return is(Tok::Punct, t); }
    bool ident(std::string_view t) const { return is(Tok::Ident, t); }
};

// Longest string literal or name accepted: a push record holds at most 65535 bytes.
inline constexpr std::size_t kMaxStringBytes = 65000;

// Tokens one at a time from UTF-8 source.
class Lexer {
  public:
    explicit Lexer(std::string_view source);
    Token next();

  private:
    // Code point at pos and its length in bytes; a byte that starts no valid
    // UTF-8 sequence is taken as Latin-1.
    char32_t peek(std::size_t at, std::size_t *length = nullptr) const;
    char32_t get();
    bool skip_space_and_comments(); // true when a line ended
    void read_number(Token &t);
    void read_string(Token &t, char32_t quote);
    void read_name(Token &t);
    void read_punct(Token &t);

    std::string_view src_;
    std::size_t pos_ = 0;
    int line_ = 1, column_ = 1;
};

void append_utf8(std::string &out, char32_t cp);

} // namespace actionscript::detail
