// C text of declarations and expression trees, with the line breaking of long
// expressions.

#include "core/console.h"
#include "core/reader.h"
#include "core/realconst.h"
#include "qxspl/qx_internal.h"

namespace {

// Arrays are stripped down to their innermost element, because c_dims_text writes the bounds after
// the name; a string likewise gives plain char here. Each text ends in a blank, so a name, a star
// or a closing parenthesis can follow directly.
const char* c_type_text(const qx_type_desc* t) {
    while (t != nullptr && t->kind == ty_array) t = t->element;
    if (t == nullptr) return "ERROR_TYPE ";
    switch (t->kind) {
        case ty_integer:
        case ty_devicenum: return "INTEGER    ";
        case ty_real: return "REAL       ";
        case ty_boolean: return "QXBOOLEAN    ";
        case ty_digital: return "DIGITAL    ";
        case ty_timer: return "struct time_event      ";
        case ty_string:
        case ty_char: return "char       ";
        case ty_digio: return t->access == 1 ? "DIGITALIN  " : "DIGITALOUT ";
        case ty_anaio: return t->access == 1 ? "ANALOGIN   " : "ANALOGOUT  ";
        case ty_processid: return "QX_PROCESS ";
        default: return "ERROR_TYPE ";
    }
}

// The text opens the macro's parenthesis; gen_ref_expr adds both operands, the comma and the
// closing one. Operators with no case here, such as ex_and and ex_or, end in REAL_ERR(.
const char* real_macro(unsigned char op) {
    switch (op) {
        case ex_add: return "REAL_ADD(";
        case ex_sub: return "REAL_SUB(";
        case ex_mul: return "REAL_MUL(";
        case ex_div: return "REAL_DIV(";
        case ex_pow: return "REAL_PWR(";
        case ex_eq: return "REAL_EQU(";
        case ex_ne: return "REAL_NEQ(";
        case ex_gt: return "REAL_GTR(";
        case ex_ge: return "REAL_GEQ(";
        case ex_lt: return "REAL_LES(";
        case ex_le: return "REAL_LEQ(";
        default: return "REAL_ERR(";
    }
}

const char* timer_macro(unsigned char op) {
    switch (op) {
        case ex_add: return "timer_add(";
        case ex_sub: return "timer_sub(";
        case ex_eq: return "TIMER_EQU(";
        case ex_ne: return "TIMER_NEQ(";
        case ex_gt: return "TIMER_GTR(";
        case ex_ge: return "TIMER_GEQ(";
        case ex_lt: return "TIMER_LES(";
        case ex_le: return "TIMER_LEQ(";
        // Products of timers are refused by the type rules; the text stays C.
        default: return "TIMER_ERR(";
    }
}

const char* c_operator(unsigned char op) {
    switch (op) {
        case ex_add: return "+";
        case ex_sub: return "-";
        case ex_mul: return "*";
        case ex_div: return "/";
        case ex_pow: return "**";
        case ex_and: return "&&";
        case ex_or: return "||";
        case ex_eq: return "==";
        case ex_ne: return "!=";
        case ex_gt: return ">";
        case ex_ge: return ">=";
        case ex_lt: return "<";
        case ex_le: return "<=";
        default: return "?";
    }
}

// While set, names are written as the program writes them (texts for users).
bool g_display_names = false;

// Gives a reference into the name record, so nothing is copied and the record must outlive the
// use. The flag is read at each call, which lets one tree walk serve both C output and user texts.
const std::string& name_text(const qx_name_rec* name) { return g_display_names ? name->name : name->cname; }

// The array dimensions of a type in C ("[3][11]"), as declarations write them.
std::string c_dims_text(const qx_type_desc* type) {
    // Walks from the outermost dimension inwards. An array 1..3 of strings of length 10 gives
    // "[3]" and then "[11]": the string adds one char for the terminating zero and ends the walk.
    std::string dims;
    for (const qx_type_desc* t = type; t != nullptr; t = t->element) {
        if (t->kind == ty_string) {
            dims += format_text("[%1d]", t->length + 1);
            break;
        }
        if (t->kind != ty_array) break;
        // Widening before the subtraction keeps bounds at the far ends of int from overflowing;
        // 1..3 gives 3 - 1 + 1 = 3.
        dims += format_text("[%1lld]", static_cast<long long>(t->upper) - t->lower + 1);
    }
    return dims;
}

// The range tests rest on the order of the enumerators: an operator inserted between ex_add and
// ex_pow, or between ex_eq and ex_le, counts as binary and then needs its text in the three
// operator tables.
bool is_binary(unsigned char op) { return (op >= ex_add && op <= ex_pow) || op == ex_and || op == ex_or || (op >= ex_eq && op <= ex_le); }

// A full buffer goes out as one line; every line after the first is indented
// four blanks deeper than the statement.
void check_break(std::string& buf, bool no_break, bool& broken) {
    // The size is tested after a whole node has been appended, so a line can exceed 60 characters:
    // with 58 in the buffer, a constant of 10 sends out 68.
    if (no_break || buf.size() <= 60) return;
    // The first line continues what the caller has already written, so it gets no indent here. The
    // level is raised just for write_indent and put back at once, which leaves the statement's own
    // level as it was.
    if (broken) {
        indent_more();
        indent_more();
        write_indent();
        indent_less();
        indent_less();
    }
    // Full lines go to qx_out() directly, so a caller that wants the text anywhere else must pass
    // no_break as true.
    emit(qx_out(), "%s\n", buf.c_str());
    buf.clear();
    broken = true;
}

}  // namespace

std::string qx_c_string_body(const std::string& text) {
    std::string out;
    std::string plain;
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the test for control
        // characters; as unsigned they stay in the plain run.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            out += c_string_body(plain);
            plain.clear();
            // Three octal digits are always written, since C reads at most three: character 7
            // followed by the digit 1 becomes \0071, where \71 would be a different character.
            out += format_text("\\%03o", c);
        } else {
            plain.push_back(ch);
        }
    }
    return out + c_string_body(plain);
}

void gen_c_type_name(FILE* out, const qx_type_desc* type) { emit(out, "%s", c_type_text(type)); }

void gen_c_dims(FILE* out, const qx_type_desc* type) { emit(out, "%s", c_dims_text(type).c_str()); }

void gen_c_decl(FILE* out, const qx_name_rec* name, const char* terminator) {
    // Indentation belongs to the main output; declarations sent to another file start at the
    // column where that file stands.
    if (out == qx_out()) write_indent();
    gen_c_type_name(out, name->type);
    const int kind = name->type != nullptr ? name->type->kind : 0;
    // C passes an array parameter as a pointer already, so arrays and strings get no star even
    // when passed by reference. Other types do: a var parameter x of integer type becomes "INTEGER
    // *x".
    const bool star = name->kind == nk_var_param && kind != ty_array && kind != ty_string;
    emit(out, "%s%s", star ? "*" : " ", name->cname.c_str());
    gen_c_dims(out, name->type);
    emit(out, "%s", terminator);
}

// Appends the C text of one node, operands first to last by recursion; a null node adds nothing.
// With breaking allowed, any nested call may send the buffer out and empty it, so code here can
// only append and must not rely on earlier text still being in buf.
void gen_ref_expr(const qx_expr_node* n, std::string& buf, bool no_break, bool& broken) {
    if (n == nullptr) return;
    const unsigned char op = n->op;
    switch (op) {
        case ex_int: buf += format_text("%1d", n->value); break;
        case ex_real: buf += n->text; break;
        case ex_time:
            buf += format_text("TC(%1d, %1d, %1d, %1d)", n->time[0], n->time[1], n->time[2], n->time[3]);
            break;
        case ex_bool: buf += n->value ? "TRUE" : "FALSE"; break;
        case ex_onoff: buf += n->value ? "ON" : "OFF"; break;
        case ex_string:
            // Appended piece by piece: GCC 12 at -O3 misreads a literal joined to a temporary string.
            buf += '"';
            buf += qx_c_string_body(n->text);
            buf += '"';
            break;
        case ex_char:
            // An empty value (a null character constant) is the character 0.
            if (n->text.empty()) buf += "'\\0'";
            else {
                buf += '\'';
                buf += qx_c_string_body(n->text.substr(0, 1));
                buf += '\'';
            }
            break;
        case ex_var:
            if (n->name != nullptr) buf += name_text(n->name);
            break;
        case ex_result:
            buf += '_';
            if (n->name != nullptr) buf += name_text(n->name);
            break;
        case ex_element:
            gen_ref_expr(n->x, buf, no_break, broken);
            buf += "[";
            gen_ref_expr(n->y, buf, no_break, broken);
            buf += "]";
            break;
        case ex_strchar:
            gen_ref_expr(n->x, buf, no_break, broken);
            buf += "[";
            gen_ref_expr(n->y, buf, no_break, broken);
            // Moves the index down by one, so character 1 is C's element 0. A binary index brings
            // its own parentheses, as in s[(i + j)-1], so the subtraction applies to all of it.
            buf += "-1]";
            break;
        case ex_neg:
            // Both forms are closed by the same parenthesis below. The plain form needs it too: a
            // constant -5 gives -(-5), where two bare minus signs would read as a decrement.
            buf += (n->type != nullptr && n->type->kind == ty_real) ? "REAL_NEG(" : "-(";
            gen_ref_expr(n->x, buf, no_break, broken);
            buf += ")";
            break;
        case ex_not:
            buf += "! (";
            gen_ref_expr(n->x, buf, no_break, broken);
            buf += ")";
            break;
        case ex_float:
        case ex_trunc:
        case ex_round:
        case ex_digin:
        case ex_diginout:
        case ex_analin:
        case ex_analinout: {
            // Indexed by the distance from ex_float, so the order must match the enumerators; the
            // empty entries hold the places of the four values between ex_round and ex_digin.
            static const char* const names[] = {"REAL_FLOAT(", "REAL_TRUNC(", "REAL_ROUND(", "", "", "", "", "DIGIN(",
                                                "DIGINOUT(", "ANALIN(", "ANALINOUT("};
            buf += names[op - ex_float];
            gen_ref_expr(n->x, buf, no_break, broken);
            buf += ")";
            break;
        }
        case ex_chr:
        // The operand stands unchanged, as char is an integer type in C and needs no conversion
        // either way.
        case ex_ord: gen_ref_expr(n->x, buf, no_break, broken); break;
        case ex_sysclock: buf += "SYSCLOCK"; break;
        case ex_active: {
            buf += "ACTIVE(";
            gen_ref_expr(n->x, buf, no_break, broken);
            const bool process = n->x != nullptr && n->x->op == ex_var && n->x->name != nullptr &&
                                 n->x->name->kind == nk_process;
            // A process named directly gets an underscore joined to its name, as in ACTIVE(P_);
            // any other operand is read through its PID field, as in ACTIVE(v.PID).
            buf += process ? "_" : ".PID";
            buf += ")";
            break;
        }
        case ex_call:
            if (n->name != nullptr) buf += name_text(n->name);
            buf += '(';
            gen_ref_expr(n->x, buf, no_break, broken);
            buf += ")";
            break;
        case ex_arg:
            // The arguments one after the other along their chain.
            for (const qx_expr_node* a = n; a != nullptr; a = a->y) {
                if (a != n) buf += ", ";
                gen_ref_expr(a->x, buf, no_break, broken);
            }
            break;
        case ex_checked: {
            // The element through its check: out of range the run time gives a
            // zeroed stand-in of the element, so no access leaves the array.
            const std::string type = c_type_text(n->type);
            const std::string dims = c_dims_text(n->type);
            buf += "(*(";
            buf += type;
            // The pointer's star needs parentheses when the element has dimensions: for strings of
            // length 10 the cast is (char (*)[11]), a pointer to a whole element, while without
            // them it would be an array of pointers. A plain element gets a simple star.
            buf += dims.empty() ? std::string("*") : "(*)" + dims;
            buf += ")qx_element(";
            gen_ref_expr(n->x, buf, no_break, broken);
            buf += ", sizeof(";
            buf += type;
            buf += dims;
            buf += "), ";
            gen_ref_expr(n->y, buf, no_break, broken);
            // The bounds go out as the program declares them, together with the unshifted index,
            // so qx_element receives all three on the same scale.
            buf += format_text(", %1d, %1d, \"Subscript out of bounds\", \"", n->lower, n->upper);
            buf += qx_c_string_body(n->text);
            buf += format_text("\", %1d))", n->value);
            break;
        }
        case ex_addr:
            buf += "&";
            gen_ref_expr(n->x, buf, no_break, broken);
            break;
        case ex_deref:
            buf += "*";
            gen_ref_expr(n->x, buf, no_break, broken);
            break;
        default:
            if (is_binary(op)) {
                // The left operand alone picks the form; the right one is not looked at, so both
                // must already be of the same kind when the tree arrives here.
                const int kind = n->x != nullptr && n->x->type != nullptr ? n->x->type->kind : 0;
                if (kind == ty_real || kind == ty_timer) {
                    buf += kind == ty_real ? real_macro(op) : timer_macro(op);
                    gen_ref_expr(n->x, buf, no_break, broken);
                    buf += ",";
                    gen_ref_expr(n->y, buf, no_break, broken);
                    buf += ")";
                } else if (kind == ty_string) {
                    // C cannot compare strings with its operators, so the result of strcmp is
                    // compared with 0: a < b becomes (strcmp(a,b)<0).
                    buf += "(strcmp(";
                    gen_ref_expr(n->x, buf, no_break, broken);
                    buf += ",";
                    gen_ref_expr(n->y, buf, no_break, broken);
                    buf += ")";
                    buf += c_operator(op);
                    buf += "0)";
                } else {
                    // Every operation is wrapped in parentheses, so the shape of the tree decides
                    // the grouping and C's precedence plays no part: a * (b + c) comes out as (a *
                    // (b + c)).
                    buf += "(";
                    gen_ref_expr(n->x, buf, no_break, broken);
                    buf += " ";
                    buf += c_operator(op);
                    buf += " ";
                    gen_ref_expr(n->y, buf, no_break, broken);
                    buf += ")";
                }
            } else {
                report_error("Unexpected argument type found in gen_ref_expr statement!");
                return;
            }
            break;
    }
    // A bare name must not trigger a break, because its caller may still join text to it: a line
    // end between P and the underscore in ACTIVE(P_) would split one identifier in two.
    if (op != ex_var) check_break(buf, no_break, broken);
}

void gen_expr(const qx_expr_node* node) {
    std::string buf;
    bool broken = false;
    gen_ref_expr(node, buf, false, broken);
    // After a break the rest of the expression starts a fresh line and needs the same deeper
    // indent as the lines before it. It goes out without a line end, so the caller can finish the
    // statement.
    if (broken) {
        indent_more();
        indent_more();
        write_indent();
        indent_less();
        indent_less();
    }
    emit(qx_out(), "%s", buf.c_str());
}

// With breaking off nothing is written to the output, and the whole expression comes back as one
// line of any length.
std::string expr_text(const qx_expr_node* node) {
    std::string buf;
    bool broken = false;
    gen_ref_expr(node, buf, true, broken);
    return buf;
}

std::string display_text(const qx_expr_node* node) {
    // Only names change under this flag; macros, operators and constants keep their C form. It
    // must be cleared before any further C is generated, or that code would carry the program's
    // spelling of the names.
    g_display_names = true;
    const std::string text = expr_text(node);
    g_display_names = false;
    return text;
}
