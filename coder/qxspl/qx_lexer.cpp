// Source reader and lexer: lines with their listing, option comments and tokens.

#include <cctype>
#include <climits>
#include <cstring>

#include "core/console.h"
#include "qxspl/qx_internal.h"

// Turns the source text into tokens, working character by character over lines loaded one at a
// time. read_source_line moves qx_reader to the next character and loads and lists a new line when
// the old one is used up. get_token skips blanks and comments, chooses a reading function by the
// first character and leaves the result in qx_token. Afterwards the reader stands just past the
// token, and the next call goes on from there. qx_reader_start has to run before the first token
// of a file, and option comments change qx_options while reading goes on.
qx_token_t qx_token;
qx_reader_t qx_reader;
// Option comments change these in the middle of a file. qx_reader_start leaves them as they are,
// so a setting carries over into the next file unless other code resets it.
qx_options_t qx_options;

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The character after the current one on the same line; a blank at the line end.
char peek_char() {
    // The column already points one past the current character, so this looks ahead without
    // moving. Right after a line is loaded the column is 0, and the result is the line's first
    // character.
    if (qx_reader.line_valid && qx_reader.column < qx_reader.line.size()) return qx_reader.line[qx_reader.column];
    return ' ';
}

// Appends to the token text up to its capacity; a longer token is reported once.
void append_text(char c, bool& overlong) {
    if (qx_token.text.size() < qx_max_token) {
        qx_token.text.push_back(c);
    } else if (!overlong) {
        // Only the flag is set here; get_token reports the error once the whole token has been
        // consumed.
        overlong = true;
    }
}

// Reads one physical line of at most qx_max_read characters; false at end of file.
bool read_physical_line(std::string& line) {
    std::string out;
    bool any = false;
    int c;
    // The size test has to come before fgetc: the other way round, the character read at the limit
    // would be taken from the file and lost. A line of 300 characters comes back as 255 and then
    // 45 characters, and read_source_line counts each part as a line.
    while (out.size() < qx_max_read && (c = std::fgetc(qx_reader.file)) != EOF) {
        any = true;
        if (c == '\n') {
            // Text files may end their lines with a carriage return too.
            if (!out.empty() && out.back() == '\r') out.pop_back();
            out.push_back(' ');
            line = out;
            return true;
        }
        out.push_back(static_cast<char>(c));
    }
    // Nothing was read at all, so a file that ends in a line feed does not yield an extra empty
    // line.
    if (!any) return false;
    // A last line without a line end, or the part of a longer line read so far
    // (the rest follows as the next line), ends with a blank too.
    out.push_back(' ');
    line = out;
    return true;
}

// Compares without regard to case by raising only the source letters, so the table entries must be
// in upper case. The index of the matching entry is itself the token code. Without a match the
// code stays tk_ident as read_word set it.
void lookup_keyword(const std::string& text) {
    for (int i = 1; i <= qx_last_keyword; ++i) {
        const char* k = qx_token_text[i];
        // Equal lengths are checked first, so the loop below stays inside the table entry and a
        // prefix of a keyword does not match.
        if (std::strlen(k) != text.size()) continue;
        bool same = true;
        for (size_t j = 0; j < text.size(); ++j) {
            if (std::toupper(static_cast<unsigned char>(text[j])) != k[j]) {
                same = false;
                break;
            }
        }
        if (same) {
            qx_token.code = static_cast<unsigned char>(i);
            return;
        }
    }
}

// Starts on the dollar sign and reads letter, sign and comma in turn. For $L+,Q- it turns the
// listing on, sees the comma, turns loop_wait off and stops at the character after the minus.
// Letters count in upper case only. At the first character that does not fit it returns without an
// error, and skip_comment passes over the rest.
void parse_compiler_options() {
    for (;;) {
        read_source_line();
        const char letter = qx_reader.ch;
        if (letter != 'L' && letter != 'Q' && letter != 'R') return;
        read_source_line();
        if (qx_reader.ch != '+' && qx_reader.ch != '-') return;
        const unsigned char on = qx_reader.ch == '+' ? 1 : 0;
        if (letter == 'L') qx_options.listing = on;
        else if (letter == 'Q') qx_options.loop_wait = on;
        else qx_options.checks = on;
        read_source_line();
        if (qx_reader.ch != ',') return;
    }
}

// Skips a comment after its "(*"; the current character is the one after the star.
void skip_comment() {
    if (qx_reader.ch == '$') parse_compiler_options();
    for (;;) {
        // Tested in each round because at end of file read_source_line keeps delivering blanks and
        // the loop would not end. The token code is still 0 here, so get_token goes round again
        // and returns tk_eof.
        if (qx_reader.eof) {
            report_error("Missing *) delimiter");
            return;
        }
        if (qx_reader.ch == '*' && peek_char() == ')' && !qx_reader.new_line) {
            // Two steps: the first moves onto the closing parenthesis, the second past it.
            // Comments do not nest; the first star and parenthesis end them.
            read_source_line();
            read_source_line();
            return;
        }
        read_source_line();
    }
}

void read_time_digits(bool& overlong) {
    while (is_digit(qx_reader.ch) || qx_reader.ch == ':' || qx_reader.ch == '.') {
        append_text(qx_reader.ch, overlong);
        read_source_line();
    }
}

// Reads a name, a keyword or a time constant introduced by TC. A point belongs to the word unless
// another point follows: A.B is one word, while A..B stops after A and leaves the two points to
// read_symbol.
void read_word(bool& overlong) {
    while (is_letter(qx_reader.ch) || is_digit(qx_reader.ch) || qx_reader.ch == '_' ||
           (qx_reader.ch == '.' && peek_char() != '.')) {
        append_text(qx_reader.ch, overlong);
        read_source_line();
    }
    const bool tc = qx_token.text.size() == 2 && std::toupper(static_cast<unsigned char>(qx_token.text[0])) == 'T' &&
                    std::toupper(static_cast<unsigned char>(qx_token.text[1])) == 'C';
    // TC starts a time constant only when a blank follows; otherwise it goes on as an ordinary
    // word. The blanks are skipped without being stored, so TC 10:30 gives the text TC10:30, and
    // the skipping may cross a line end.
    if (tc && qx_reader.ch == ' ') {
        qx_token.code = tk_tc;
        while (qx_reader.ch == ' ' && !qx_reader.eof) read_source_line();
        read_time_digits(overlong);
        qx_token.number_text = qx_token.text;
        return;
    }
    qx_token.code = tk_ident;
    qx_token.name_kind = 0;
    qx_token.name = qx_token.text.substr(0, qx_max_name);
    // The lookup uses the full text, not the shortened name, so a long name whose first 35
    // characters spell something else is not affected by the cut.
    lookup_keyword(qx_token.text);
    if (qx_token.code == tk_ident && qx_token.text.size() > qx_max_name) report_error("Name exceeds 35 characters");
}

// Reads an integer, a real or a time that starts with digits. The character after the first digits
// decides: 12 is an integer, 1.5 a real and 5:30 a time, while 1..5 stays the integer 1 because of
// the second point.
void read_number(bool& overlong) {
    qx_token.code = tk_intconst;
    long long value = 0;
    bool too_large = false;
    while (is_digit(qx_reader.ch)) {
        append_text(qx_reader.ch, overlong);
        value = value * 10 + (qx_reader.ch - '0');
        // Holding the value at INT_MAX keeps the next multiplication by ten well inside long long,
        // however many digits follow.
        if (value > INT_MAX) {
            too_large = true;
            value = INT_MAX;
        }
        read_source_line();
    }
    qx_token.int_value = static_cast<int>(value);
    if (qx_reader.ch == '.' && peek_char() != '.') {
        qx_token.code = tk_realconst;
        append_text('.', overlong);
        read_source_line();
        while (is_digit(qx_reader.ch)) {
            append_text(qx_reader.ch, overlong);
            read_source_line();
        }
    } else if (qx_reader.ch == ':') {
        qx_token.code = tk_tc;
        read_time_digits(overlong);
    } else {
        // number_text is taken before the point is appended, so for 12 it holds "12" while text
        // holds "12.". The size error is raised on this path only; reals and times are carried by
        // their text.
        qx_token.number_text = qx_token.text;
        append_text('.', overlong);
        if (too_large) report_error("Integer constant too large");
        return;
    }
    qx_token.number_text = qx_token.text;
}

// A constant between single quotes; the current character is the opening quote.
void read_quoted_single(bool& overlong) {
    append_text('\'', overlong);
    read_source_line();
    qx_token.str_value.clear();
    // Two quotes in a row are reported and still give a character token, with an empty str_value,
    // so users of str_value must allow for that.
    if (qx_reader.ch == '\'' && !qx_reader.new_line) {
        append_text('\'', overlong);
        read_source_line();
        report_error("Null character constant");
        qx_token.code = tk_charconst;
        return;
    }
    while (!qx_reader.new_line && qx_reader.ch != '\'') {
        qx_token.str_value.push_back(qx_reader.ch);
        append_text(qx_reader.ch, overlong);
        read_source_line();
    }
    // The blank that closes every line is no part of an unclosed constant.
    if (qx_reader.new_line && !qx_token.str_value.empty() && qx_token.str_value.back() == ' ') {
        qx_token.str_value.pop_back();
        if (!qx_token.text.empty()) qx_token.text.pop_back();
    }
    // The length decides the kind: 'A' is a character constant, 'AB' a string. A quote inside the
    // constant ends it, as there is no escape for it.
    qx_token.code = qx_token.str_value.size() == 1 ? tk_charconst : tk_strconst;
    if (qx_reader.ch == '\'' && !qx_reader.new_line) {
        append_text('\'', overlong);
        read_source_line();
    } else {
        report_error("Missing string '' delimiter");
    }
}

// Unlike single quotes, double quotes give a string token even for one character, and an empty
// string is accepted without an error.
void read_quoted_double(bool& overlong) {
    append_text('"', overlong);
    read_source_line();
    qx_token.str_value.clear();
    while (!qx_reader.new_line && qx_reader.ch != '"') {
        qx_token.str_value.push_back(qx_reader.ch);
        append_text(qx_reader.ch, overlong);
        read_source_line();
    }
    if (qx_reader.new_line && !qx_token.str_value.empty() && qx_token.str_value.back() == ' ') {
        qx_token.str_value.pop_back();
        if (!qx_token.text.empty()) qx_token.text.pop_back();
    }
    qx_token.code = tk_strconst;
    if (qx_reader.ch == '"' && !qx_reader.new_line) {
        append_text('"', overlong);
        read_source_line();
    } else {
        report_error("Missing string \" delimiter");
    }
}

// A one- or two-character operator or punctuation token.
void read_symbol(bool& overlong) {
    const char c = qx_reader.ch;
    // The following character is looked up before moving on, and only within the line, so a
    // two-character operator cannot be split over a line end.
    const char next = qx_reader.new_line ? ' ' : peek_char();
    append_text(c, overlong);
    read_source_line();
    // Takes the second character, which is already the current one. A sub of 0 leaves qx_token.sub
    // unchanged, so sub means something only for the add, multiply and relation tokens.
    auto second = [&](unsigned char code, unsigned char sub) {
        append_text(qx_reader.ch, overlong);
        read_source_line();
        qx_token.code = code;
        if (sub != 0) qx_token.sub = sub;
    };
    switch (c) {
        case ';': qx_token.code = tk_semicolon; return;
        case ',': qx_token.code = tk_comma; return;
        case '[': qx_token.code = tk_lbracket; return;
        case ']': qx_token.code = tk_rbracket; return;
        case ')': qx_token.code = tk_rparen; return;
        case '+': qx_token.code = tk_addop; qx_token.sub = op_plus; return;
        case '-': qx_token.code = tk_addop; qx_token.sub = op_minus; return;
        case '/': qx_token.code = tk_mulop; qx_token.sub = op_divide; return;
        case '*':
            if (next == '*') second(tk_power, 0);
            else { qx_token.code = tk_mulop; qx_token.sub = op_times; }
            return;
        case '.':
            if (next == '.') second(tk_dotdot, 0);
            else report_error("Illegal character");
            return;
        case ':':
            if (next == '=') second(tk_assign, 0);
            else qx_token.code = tk_colon;
            return;
        case '=':
            // Both spellings of a two-character relation are accepted: => equals >=, =< equals <=,
            // and >< equals <>.
            if (next == '>') second(tk_relop, op_ge);
            else if (next == '<') second(tk_relop, op_le);
            else { qx_token.code = tk_relop; qx_token.sub = op_eq; }
            return;
        case '<':
            if (next == '=') second(tk_relop, op_le);
            else if (next == '>') second(tk_relop, op_ne);
            else { qx_token.code = tk_relop; qx_token.sub = op_lt; }
            return;
        case '>':
            if (next == '=') second(tk_relop, op_ge);
            else if (next == '<') second(tk_relop, op_ne);
            else { qx_token.code = tk_relop; qx_token.sub = op_gt; }
            return;
        default:
            // The code stays 0, so get_token carries on with the next character; this one has
            // already been consumed.
            report_error("Illegal character");
            return;
    }
}

}  // namespace

void qx_reader_start(FILE* file) {
    qx_reader.file = file;
    qx_reader.line.clear();
    qx_reader.column = 0;
    qx_reader.line_valid = false;
    qx_reader.ch = ' ';
    qx_reader.new_line = false;
    qx_reader.eof = false;
    qx_reader.line_number = 0;
    qx_token = qx_token_t{};
}

// Steps to the next character. When a line is used up, the next one is loaded and a blank with
// new_line set is delivered before its first character, which keeps tokens from joining across
// lines.
void read_source_line() {
    qx_reader.new_line = false;
    if (qx_reader.line_valid && qx_reader.column < qx_reader.line.size()) {
        qx_reader.ch = qx_reader.line[qx_reader.column++];
        return;
    }
    if (qx_reader.eof || qx_reader.file == nullptr || !read_physical_line(qx_reader.line)) {
        // End of file is lasting: further calls give blanks with eof set, so a loop that skips
        // blanks must also test eof.
        qx_reader.eof = true;
        qx_reader.new_line = true;
        qx_reader.ch = ' ';
        qx_reader.line_valid = false;
        return;
    }
    qx_reader.line_valid = true;
    qx_reader.column = 0;
    qx_reader.line_number += 1;
    if (qx_options.listing) con_printf(" %4d:  %s\n", qx_reader.line_number, qx_reader.line.c_str());
    if (qx_reader.line.size() > qx_max_line) report_error("Line exceeds 128 characters");
    qx_reader.ch = ' ';
    qx_reader.new_line = true;
}

// Code 0 means no token yet: comments and illegal characters leave it at 0 and the loop goes on.
// Only code and text are cleared, so the value fields keep what an earlier token left in them.
void get_token() {
    bool overlong = false;
    qx_token.code = 0;
    while (qx_token.code == 0) {
        qx_token.text.clear();
        while (qx_reader.ch == ' ' && !qx_reader.eof) read_source_line();
        if (qx_reader.eof) {
            qx_token.code = tk_eof;
            break;
        }
        const char c = qx_reader.ch;
        if (is_letter(c) || c == '_') {
            read_word(overlong);
        } else if (is_digit(c)) {
            read_number(overlong);
        } else if (c == '\'') {
            read_quoted_single(overlong);
        } else if (c == '"') {
            read_quoted_double(overlong);
        } else if (c == '(') {
            read_source_line();
            if (qx_reader.ch == '*' && !qx_reader.new_line) {
                read_source_line();
                skip_comment();
            } else {
                qx_token.text.assign(1, '(');
                qx_token.code = tk_lparen;
            }
        } else {
            read_symbol(overlong);
        }
    }
    if (overlong) report_error("Token exceeds 128 characters");
}

// Reads plain digits from the current character on, without skipping blanks and without looking at
// a following point or colon. If no digit stands there the code is 0, nothing is consumed and no
// error is reported.
void get_number_token() {
    qx_token.code = 0;
    qx_token.text.clear();
    if (!is_digit(qx_reader.ch)) return;
    long long value = 0;
    bool too_large = false;
    while (is_digit(qx_reader.ch)) {
        if (qx_token.text.size() < qx_max_token) qx_token.text.push_back(qx_reader.ch);
        value = value * 10 + (qx_reader.ch - '0');
        if (value > INT_MAX) {
            too_large = true;
            value = INT_MAX;
        }
        read_source_line();
    }
    qx_token.code = tk_intconst;
    qx_token.int_value = static_cast<int>(value);
    qx_token.number_text = qx_token.text;
    if (too_large) report_error("Integer constant too large");
}

// On a mismatch the token is reported but not consumed, so the parser goes on as if the missing
// one had been there. The code must be an index into qx_token_text.
void expect_token(unsigned char code) {
    if (qx_token.code == code) {
        get_token();
        return;
    }
    const std::string msg = format_text("Missing %s", qx_token_text[code]);
    report_error(msg.c_str());
}

bool accept_token(unsigned char code) {
    if (qx_token.code != code) return false;
    get_token();
    return true;
}
