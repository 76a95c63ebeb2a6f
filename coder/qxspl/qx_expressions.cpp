// Expressions: precedence levels, type rules and conversions, variable
// references with subscripts, and argument lists.

#include <cmath>
#include <cstdlib>

#include "core/console.h"
#include "core/realconst.h"
#include "qxspl/qx_internal.h"

namespace {

// A node without a type yields 0, which fails the numeric mask tests, so callers can compare kinds
// without testing for null first.
int kind_of(const qx_expr_node* n) { return n != nullptr && n->type != nullptr ? n->type->kind : 0; }

// An operand of the error kind has drawn its message already; the checks that
// it fails report nothing more.
bool in_error(const qx_expr_node* a, const qx_expr_node* b = nullptr) {
    return kind_of(a) == ty_error || (b != nullptr && kind_of(b) == ty_error);
}

// Reports `message` unless an operand is in error.
void type_error(const char* message, const qx_expr_node* a, const qx_expr_node* b = nullptr) {
    if (!in_error(a, b)) report_error(message);
}

qx_expr_node* make_node(unsigned char op, qx_type_desc* type) {
    qx_expr_node* n = new_expr_node();
    n->op = op;
    n->type = type;
    return n;
}

// Stands in for an operand that could not be read. Its error type silences type_error further up,
// and callers need not handle a null node.
qx_expr_node* error_node() { return make_node(ex_int, qx_sym.t_error); }

qx_expr_node* to_real(qx_expr_node* n) {
    // Anything but an integer comes back unchanged, so callers can pass both operands of a mixed
    // pair without asking which one needs converting.
    if (kind_of(n) != ty_integer) return n;
    return link_operands(make_node(ex_float, qx_sym.t_real), n);
}

qx_expr_node* binary(unsigned char op, qx_type_desc* type, qx_expr_node* a, qx_expr_node* b) {
    return link_operands(make_node(op, type), a, b);
}

// Skips the rest of an expression that is nested too deeply to be read: up to
// the token that ends it at its own level, without reading what it nests.
void skip_nested_expression() {
    // Counts round and square brackets together. In "(a, b) + c)" the comma is passed because one
    // bracket is open, and the skip stops before the last parenthesis, which is left for the
    // caller's expect_token.
    int open = 0;
    for (;;) {
        const unsigned char c = qx_token.code;
        // These tokens stop the skip even inside open brackets, so a missing closing bracket
        // cannot swallow the statements that follow.
        if (c == tk_eof || c == tk_semicolon || c == tk_then || c == tk_else || c == tk_end || c == tk_endloop ||
            c == tk_onexit)
            return;
        if (c == tk_lparen || c == tk_lbracket) {
            ++open;
        } else if (c == tk_rparen || c == tk_rbracket) {
            if (open == 0) return;
            --open;
        } else if (open == 0 && (c == tk_comma || c == tk_colon || c == tk_assign)) {
            return;
        }
        get_token();
    }
}

// A char constant as a string constant of length 1.
qx_expr_node* char_to_string_const(qx_expr_node* n) {
    // Changes the node in place, and only for a constant. A char variable stays a char, so the
    // caller's kind check still rejects it next to a string. The new descriptor is needed because
    // the length belongs to the type.
    if (n->op != ex_char) return n;
    qx_type_desc* t = new_type_desc();
    t->kind = ty_string;
    t->length = 1;
    n->op = ex_string;
    n->type = t;
    return n;
}

// A time constant's text split into its four fields and carried over.
void fill_time(qx_expr_node* n, const std::string& number_text) {
    std::string t;
    for (char c : number_text) {
        // Dropping the letters T and C and the blanks leaves just the fields and the colons
        // between them.
        if (c == 'T' || c == 't' || c == 'C' || c == 'c' || c == ' ') continue;
        t.push_back(c);
    }
    // Guarantees a colon for each of the four fields, so find succeeds in every round of the loop.
    // "1:30" becomes "1:30::::" and yields 1, 30, 0 and 0.
    t += "::::";
    double f[4] = {0, 0, 0, 0};
    size_t pos = 0;
    for (double& v : f) {
        const size_t colon = t.find(':', pos);
        const std::string field = t.substr(pos, colon - pos);
        v = field.empty() ? 0.0 : std::strtod(field.c_str(), nullptr);
        // An infinite, undefined or very large field counts as 0, which keeps the sums below and
        // the casts to int in range.
        if (!std::isfinite(v) || std::fabs(v) > 1e9) v = 0.0;
        pos = colon + 1;
    }
    // Fractions are carried down to the next smaller unit; nothing is carried up. "1.5:0:2.25:0"
    // gives 1 hour, 30 minutes, 2 seconds and 250 milliseconds, while 90 minutes stay 90 minutes.
    const double h = f[0], m = f[1], s = f[2], ms = f[3];
    const double H = std::trunc(h);
    const double a = (h - H) * 60 + m;
    const double M = std::trunc(a);
    const double b = (a - M) * 60 + s;
    const double S = std::trunc(b);
    double MS = std::trunc((b - S) * 1000 + ms);
    auto clamp = [](double v) { return v > 2e9 ? 2000000000 : v < -2e9 ? -2000000000 : static_cast<int>(v); };
    n->time[0] = clamp(H);
    n->time[1] = clamp(M);
    n->time[2] = clamp(S);
    n->time[3] = clamp(MS);
}

// An array element or string character reached through the run-time check of
// its subscript.
qx_expr_node* checked_access(qx_type_desc* element, qx_expr_node* base, qx_expr_node* sub, int lower, int upper) {
    qx_expr_node* n = link_operands(make_node(ex_checked, element), base, sub);
    // link_operands can hand back a node with another op. The bounds and the source position
    // belong only to a real check node, so such a node is passed on untouched.
    if (n->op != ex_checked) return n;
    n->lower = lower;
    n->upper = upper;
    n->text = current_routine_name();
    n->value = qx_reader.line_number;
    return n;
}

qx_expr_node* parse_primary();

qx_expr_node* parse_power() {
    // Operators group from the left: a ** b ** c is (a ** b) ** c. The exponent is a primary, so a
    // signed one needs parentheses.
    qx_expr_node* left = parse_primary();
    while (qx_token.code == tk_power) {
        get_token();
        qx_expr_node* right = parse_primary();
        if ((kind_of(left) & ty_numeric) != 0 && (kind_of(right) & ty_numeric) != 0) {
            // The result is real even for two integers, which is why both sides are converted.
            left = binary(ex_pow, qx_sym.t_real, to_real(left), to_real(right));
        } else {
            type_error("** requires integer or real operands", left, right);
        }
    }
    return left;
}

qx_expr_node* parse_term() {
    qx_expr_node* left = parse_power();
    // AND has the same precedence as * and /. After a type error the left operand is kept, the
    // right one is dropped, and the loop goes on with the next operator.
    while (qx_token.code == tk_mulop || qx_token.code == tk_and) {
        const bool is_and = qx_token.code == tk_and;
        const unsigned char op = is_and ? ex_and : (qx_token.sub == op_times ? ex_mul : ex_div);
        get_token();
        qx_expr_node* right = parse_power();
        const int a = kind_of(left), b = kind_of(right);
        if (is_and) {
            if (a == ty_boolean && b == ty_boolean) left = binary(op, qx_sym.t_boolean, left, right);
            else type_error("AND requires Boolean operands", left, right);
        } else if (a == ty_integer && b == ty_integer) {
            // Two integers stay integer for / as well, so 7 / 2 has an integer type. One real
            // operand makes the whole operation real through the branch below.
            left = binary(op, qx_sym.t_integer, left, right);
        } else if ((a & ty_numeric) != 0 && (b & ty_numeric) != 0) {
            left = binary(op, qx_sym.t_real, to_real(left), to_real(right));
        } else {
            type_error("* and / require integer or real operands", left, right);
        }
    }
    return left;
}

qx_expr_node* signed_term() {
    if (qx_token.code != tk_addop) return parse_term();
    const unsigned char sign = qx_token.sub;
    get_token();
    // The sign applies to the whole term, so -a * b negates the product. As parse_simple_expr
    // calls this method for each operand, a sign may also follow an operator, as in a - -b.
    qx_expr_node* t = parse_term();
    const int k = kind_of(t);
    // Only integers and reals take a sign; a timer does not. A plus sign adds no node.
    if (k == ty_integer || k == ty_real) {
        if (sign == op_minus) return link_operands(make_node(ex_neg, t->type), t);
        return t;
    }
    type_error("Unary - requires integer or real operand", t);
    return t;
}

qx_expr_node* parse_simple_expr() {
    qx_expr_node* left = signed_term();
    // OR has the same precedence as + and -, and therefore binds less tightly than AND, which
    // parse_term handles.
    while (qx_token.code == tk_addop || qx_token.code == tk_or) {
        const bool is_or = qx_token.code == tk_or;
        const unsigned char op = is_or ? ex_or : (qx_token.sub == op_plus ? ex_add : ex_sub);
        get_token();
        qx_expr_node* right = signed_term();
        const int a = kind_of(left), b = kind_of(right);
        if (is_or) {
            if (a == ty_boolean && b == ty_boolean) left = binary(op, qx_sym.t_boolean, left, right);
            else type_error("OR requires Boolean operands", left, right);
        } else if (a == ty_integer && b == ty_integer) {
            left = binary(op, qx_sym.t_integer, left, right);
        } else if ((a & ty_numeric) != 0 && (b & ty_numeric) != 0) {
            left = binary(op, qx_sym.t_real, to_real(left), to_real(right));
        } else if (a == ty_timer && b == ty_timer) {
            // Timers can be added to and subtracted from each other only. A timer combined with a
            // number falls through to the error below.
            left = binary(op, qx_sym.t_timer, left, right);
        } else {
            type_error("Incompatible operands", left, right);
        }
    }
    return left;
}

unsigned char relation_op(unsigned char sub) {
    switch (sub) {
        case op_eq: return ex_eq;
        case op_ne: return ex_ne;
        case op_gt: return ex_gt;
        case op_ge: return ex_ge;
        case op_lt: return ex_lt;
        default: return ex_le;
    }
}

qx_expr_node* parse_primary() {
    qx_expr_node* n = nullptr;
    switch (qx_token.code) {
        case tk_intconst:
            n = make_node(ex_int, qx_sym.t_integer);
            n->value = qx_token.int_value;
            get_token();
            return n;
        case tk_realconst: {
            n = make_node(ex_real, qx_sym.t_real);
            double v = std::strtod(qx_token.number_text.c_str(), nullptr);
            // An out-of-range constant is replaced by 0.0 before the lookup, so rclookup is given
            // only values that passed real_fits.
            if (!real_fits(v)) {
                report_error("Real constant out of range");
                v = 0.0;
            }
            n->text = rclookup(v);
            get_token();
            return n;
        }
        case tk_charconst:
            n = make_node(ex_char, qx_sym.t_char);
            n->text = qx_token.str_value;
            get_token();
            return n;
        case tk_strconst: {
            // Each string constant gets its own descriptor, since its length is part of the type.
            qx_type_desc* t = new_type_desc();
            t->kind = ty_string;
            t->length = static_cast<int>(qx_token.str_value.size());
            n = make_node(ex_string, t);
            n->text = qx_token.str_value;
            get_token();
            return n;
        }
        case tk_sysclock:
            get_token();
            return make_node(ex_sysclock, qx_sym.t_timer);
        case tk_on:
        case tk_off:
            n = make_node(ex_onoff, qx_sym.t_digital);
            // The value has to be taken from the token before get_token replaces it; the same
            // holds for TRUE and FALSE below.
            n->value = qx_token.code == tk_on ? 1 : 0;
            get_token();
            return n;
        case tk_true:
        case tk_false:
            n = make_node(ex_bool, qx_sym.t_boolean);
            n->value = qx_token.code == tk_true ? 1 : 0;
            get_token();
            return n;
        case tk_tc:
            n = make_node(ex_time, qx_sym.t_timer);
            fill_time(n, qx_token.number_text);
            get_token();
            return n;
        case tk_not: {
            // NOT calls parse_primary directly and so bypasses the nesting check in
            // parse_expression. Without a level of its own, a long row of NOTs would recurse
            // without limit.
            const qx_nesting_level level;
            if (!level.ok) {
                skip_nested_expression();
                return error_node();
            }
            get_token();
            qx_expr_node* x = parse_primary();
            if (kind_of(x) != ty_boolean) {
                type_error("Boolean expression required", x);
                return x;
            }
            return link_operands(make_node(ex_not, qx_sym.t_boolean), x);
        }
        case tk_lparen:
            get_token();
            n = parse_expression();
            expect_token(tk_rparen);
            return n;
        case tk_round:
        case tk_trunc: {
            const unsigned char op = qx_token.code == tk_round ? ex_round : ex_trunc;
            get_token();
            expect_token(tk_lparen);
            qx_expr_node* x = parse_expression();
            // An integer argument is reported, not converted. The node is built with an integer
            // type even after an error, so the surrounding expression is checked as if the call
            // were correct.
            if (kind_of(x) != ty_real) type_error("Real expression required", x);
            expect_token(tk_rparen);
            return link_operands(make_node(op, qx_sym.t_integer), x);
        }
        case tk_chr: {
            get_token();
            expect_token(tk_lparen);
            qx_expr_node* x = parse_int_expr();
            expect_token(tk_rparen);
            return link_operands(make_node(ex_chr, qx_sym.t_char), x);
        }
        case tk_ord: {
            get_token();
            expect_token(tk_lparen);
            qx_expr_node* x = parse_expression();
            if (kind_of(x) != ty_char) type_error("Character expression required", x);
            expect_token(tk_rparen);
            return link_operands(make_node(ex_ord, qx_sym.t_integer), x);
        }
        case tk_active: {
            get_token();
            expect_token(tk_lparen);
            qx_expr_node* x = parse_process_ref();
            expect_token(tk_rparen);
            return link_operands(make_node(ex_active, qx_sym.t_boolean), x);
        }
        case tk_ident: {
            find_or_declare();
            qx_name_rec* name = qx_sym.current_name;
            if (name->kind == nk_function) {
                // A function without a type gets the error type, so its use in an expression draws
                // no further type message.
                n = make_node(ex_call, name->type != nullptr ? name->type : qx_sym.t_error);
                n->name = name;
                get_token();
                // A call without parentheses gets a null argument chain from parse_actual_params,
                // which also reports parameters that are missing.
                return link_operands(n, parse_actual_params(name));
            }
            n = parse_variable_ref();
            const int k = kind_of(n);
            if (k == ty_array) {
                report_error("Array subscript required");
            } else if (k == ty_digio || k == ty_anaio) {
                // An I/O variable is not an operand itself. The reference is wrapped in a node
                // that reads it and has the type digital or real, so an ANALOGIN variable can
                // stand in arithmetic. Access 1 selects the input form.
                const bool in = n->type->access == 1;
                qx_expr_node* v = make_node(k == ty_digio ? (in ? ex_digin : ex_diginout) : (in ? ex_analin : ex_analinout),
                                            k == ty_digio ? qx_sym.t_digital : qx_sym.t_real);
                return link_operands(v, n);
            } else if (n->type != nullptr && n->type->access == 2) {
                // DIGITALOUT and ANALOGOUT variables have access 2 as well, but the branch above
                // has already turned them into reads. Only variables of other types get here.
                report_error("Cannot reference this variable: its value can only be assigned");
            }
            return n;
        }
        default:
            // The token is not consumed, so a closing bracket or semicolon found here is still
            // there for the caller to match.
            report_error("Variable name required");
            return error_node();
    }
}

}  // namespace

qx_expr_node* parse_expression() {
    // Parentheses, subscripts and arguments all come back through this method, so a level taken
    // here bounds their recursion. When the limit is hit, the rest is skipped up to a token that
    // the caller can go on from.
    const qx_nesting_level level;
    if (!level.ok) {
        skip_nested_expression();
        return error_node();
    }
    qx_expr_node* left = parse_simple_expr();
    // Relations group from the left and give a boolean. a = b = c therefore compares the result of
    // a = b with c, while a < b < c fails because booleans have no order.
    while (qx_token.code == tk_relop) {
        const unsigned char op = relation_op(qx_token.sub);
        get_token();
        qx_expr_node* right = parse_simple_expr();
        int a = kind_of(left), b = kind_of(right);
        // Only a char constant beside a string is converted. The kinds are read again afterwards,
        // because the conversion changes the node's type.
        if (a == ty_string && b == ty_char) right = char_to_string_const(right);
        if (a == ty_char && b == ty_string) left = char_to_string_const(left);
        a = kind_of(left);
        b = kind_of(right);
        const bool numeric = (a & ty_numeric) != 0 && (b & ty_numeric) != 0;
        bool fits;
        if (op == ex_eq || op == ex_ne) {
            fits = (a == b && a != 0) || numeric;
        } else {
            // Ordering is limited to integers, timers, chars, strings and numeric pairs. Other
            // kinds, such as booleans and device numbers, can be compared only for equality.
            fits = (a == b && (a == ty_integer || a == ty_timer || a == ty_char || a == ty_string)) || numeric;
        }
        if (!fits) {
            type_error("Incompatible operands", left, right);
            continue;
        }
        // Two integers are compared as integers; only a mixed pair is converted to real.
        if (numeric && a != b) {
            left = to_real(left);
            right = to_real(right);
        }
        left = binary(op, qx_sym.t_boolean, left, right);
    }
    return left;
}

qx_expr_node* parse_bool_expr() {
    qx_expr_node* n = parse_expression();
    if (kind_of(n) != ty_boolean) type_error("Boolean expression required", n);
    return n;
}

qx_expr_node* parse_int_expr() {
    qx_expr_node* n = parse_expression();
    if (kind_of(n) != ty_integer && kind_of(n) != ty_error) {
        report_error("Integer expression required");
        // Once reported, the node is relabelled as integer so that callers do not complain about
        // it again. A node in error keeps its type, which parse_variable_ref relies on.
        n->type = qx_sym.t_integer;
    }
    return n;
}

qx_expr_node* parse_device_expr() {
    qx_expr_node* n = parse_expression();
    if (kind_of(n) != ty_devicenum) type_error("I/O Device Number required", n);
    return n;
}

qx_expr_node* parse_variable_ref() {
    if (qx_token.code != tk_ident) {
        report_error("Declared Name required");
        return error_node();
    }
    find_or_declare();
    qx_name_rec* name = qx_sym.current_name;
    // Relies on the order of the name kinds: those up to nk_value_param can be used as variables,
    // including an undeclared name, which is handled below.
    if (name->kind > nk_value_param) {
        report_error("Declared Name required");
        get_token();
        return error_node();
    }
    if (name->kind == nk_undeclared) {
        report_error("Undeclared variable");
        if (name->type == nullptr) name->type = new_type_desc();
    }
    qx_expr_node* n = make_node(ex_var, name->type);
    n->name = name;
    const int k = kind_of(n);
    // A VAR parameter is reached through an address, the counterpart of the ex_addr that
    // parse_actual_params puts around the argument. Arrays and strings are passed without that
    // node, so they are not dereferenced here either.
    if (name->kind == nk_var_param && k != ty_array && k != ty_string) n = link_operands(make_node(ex_deref, name->type), n);
    get_token();
    // a[i, j] and a[i][j] give the same tree: each subscript, after a comma or in a new bracket,
    // moves the node's type one element further down.
    while (qx_token.code == tk_lbracket && kind_of(n) == ty_array) {
        get_token();
        for (;;) {
            qx_type_desc* dim = n->type;
            if (dim == nullptr || dim->kind != ty_array) {
                // After a subscript in error the array's text is lost already.
                if (kind_of(n) != ty_error) report_error("Too many subscripts");
                // Surplus subscripts are parsed and dropped, so the comma and the closing bracket
                // are still found.
                parse_int_expr();
            } else {
                qx_expr_node* sub = parse_int_expr();
                qx_type_desc* element = dim->element != nullptr ? dim->element : qx_sym.t_error;
                // error_node also uses ex_int, so the type is tested as well; otherwise a
                // subscript in error would be taken for a constant.
                if (sub->op == ex_int && sub->type == qx_sym.t_integer) {
                    if (sub->value < dim->lower || sub->value > dim->upper) report_error("Subscript out of range");
                    // Elements count from 0 in the tree: with bounds 5 .. 9, subscript 7 becomes
                    // 2. The range test has to come first, as it needs the value as written. The
                    // wider type keeps the subtraction from overflowing.
                    sub->value = static_cast<int>(static_cast<long long>(sub->value) - dim->lower);
                    n = link_operands(make_node(ex_element, element), n, sub);
                } else if (qx_options.checks) {
                    // The subscript is passed as written, together with both bounds; the lower
                    // bound is not subtracted here as it is in the other branches.
                    n = checked_access(element, n, sub, dim->lower, dim->upper);
                } else {
                    if (dim->lower != 0) {
                        // Without checks, a variable subscript is rebased by a subtraction in the
                        // tree, which is left out when the lower bound is 0 already.
                        qx_expr_node* lo = make_node(ex_int, qx_sym.t_integer);
                        lo->value = dim->lower;
                        sub = binary(ex_sub, qx_sym.t_integer, sub, lo);
                    }
                    n = link_operands(make_node(ex_element, element), n, sub);
                }
            }
            if (!accept_token(tk_comma)) break;
        }
        expect_token(tk_rbracket);
    }
    // Characters of a string are numbered from 1 to its length. An element of a string array gets
    // here too: in s[2][3] the loop above takes the 2 and this step the 3.
    if ((qx_token.code == tk_lbracket || qx_token.code == tk_lparen) && kind_of(n) == ty_string) {
        const unsigned char close = qx_token.code == tk_lbracket ? tk_rbracket : tk_rparen;
        get_token();
        qx_expr_node* idx = parse_int_expr();
        const int length = n->type->length;
        if (qx_options.checks) n = checked_access(qx_sym.t_char, n, idx, 1, length);
        else n = link_operands(make_node(ex_strchar, qx_sym.t_char), n, idx);
        expect_token(close);
    }
    // A bracket left over at this point has nothing to index. The skip also stops at an
    // assignment, a semicolon or the end of the input, so a missing bracket does not hide the next
    // statement.
    if (qx_token.code == tk_lbracket) {
        report_error("Illegal [ -- variable is not an array");
        while (qx_token.code != tk_rbracket && qx_token.code != tk_assign && qx_token.code != tk_semicolon &&
               qx_token.code != tk_eof)
            get_token();
        accept_token(tk_rbracket);
    }
    return n;
}

qx_expr_node* parse_actual_params(qx_name_rec* routine) {
    qx_routine_info* info = routine != nullptr ? routine->routine : nullptr;
    size_t index = 0;
    auto formal = [&]() -> qx_name_rec* {
        // Null marks the end of the list. is_param treats a record that is not a parameter in the
        // same way, so such an entry in order also ends the parameters.
        if (info == nullptr || index >= info->order.size()) return nullptr;
        return info->order[index];
    };
    auto is_param = [](const qx_name_rec* f) {
        return f != nullptr && (f->kind == nk_var_param || f->kind == nk_value_param);
    };
    qx_expr_node* first = nullptr;
    qx_expr_node* last = nullptr;
    if (!accept_token(tk_lparen)) {
        // Leaving out the parentheses is an error only if the routine has at least one parameter.
        if (is_param(formal())) report_error("Too few parameters");
        return nullptr;
    }
    for (;;) {
        qx_name_rec* f = formal();
        qx_expr_node* arg = nullptr;
        if (is_param(f) && f->kind == nk_value_param) {
            arg = parse_expression();
            const int pk = f->type != nullptr ? f->type->kind : 0;
            // Value parameters accept two conversions: an integer for a real, and a char constant
            // for a string. VAR parameters get none, since they need the variable itself.
            if (pk == ty_real) arg = to_real(arg);
            if (pk == ty_string) arg = char_to_string_const(arg);
            if (kind_of(arg) != pk) type_error("Parameter type incompatible with declaration", arg);
        } else {
            // Arguments beyond the last parameter take this branch too, because no formal is left
            // to mark them as values. A surplus name is then reported as too many parameters.
            if (qx_token.code != tk_ident) {
                report_error("Expressions not allowed for VAR parameter");
                arg = parse_expression();
            } else {
                arg = parse_variable_ref();
                const int k = kind_of(arg);
                if (k != ty_array && k != ty_string) arg = link_operands(make_node(ex_addr, arg->type), arg);
                if (!is_param(f)) {
                    report_error("Too many parameters");
                } else if (f->type == nullptr || k != f->type->kind) {
                    if (k != ty_error) report_error("Parameter type incompatible with declaration");
                } else if (k == ty_string && arg->type->length != f->type->length) {
                    report_error("Incompatible String parameter");
                } else if (k == ty_array) {
                    const qx_type_desc* a = arg->type;
                    const qx_type_desc* b = f->type;
                    while (a != nullptr && b != nullptr && a->kind == ty_array && b->kind == ty_array) {
                        // Leaving the loop early keeps both pointers on arrays, which the test
                        // below reports. For [1..3, 1..4] against [1..3, 1..5] the first dimension
                        // matches and the second stops the walk. With different numbers of
                        // dimensions, one side is still an array at the end.
                        if (a->lower != b->lower || a->upper != b->upper) break;
                        a = a->element;
                        b = b->element;
                    }
                    if (a == nullptr || b == nullptr || a->kind == ty_array || b->kind == ty_array)
                        report_error("Incompatible Array parameter");
                }
            }
        }
        // The arguments follow each other on the chain; the tree is as deep as
        // its deepest argument.
        qx_expr_node* node = link_operands(make_node(ex_arg, arg->type), arg);
        if (last == nullptr) {
            first = node;
        } else {
            last->y = node;
            // Later arguments are attached directly, without link_operands, so the first node's
            // depth has to be raised by hand to cover the deepest argument.
            if (node->depth > first->depth) first->depth = node->depth;
        }
        last = node;
        // Surplus arguments do not move the index, so it keeps pointing at the first parameter not
        // yet supplied, which the final check looks at.
        if (is_param(f)) ++index;
        if (!accept_token(tk_comma)) break;
    }
    expect_token(tk_rparen);
    if (is_param(formal())) report_error("Too few parameters");
    return first;
}
