// Statements: compound, IF, LOOP, WAIT, device READ and WRITE, resource
// statements, procedure calls and assignments.

#include "core/console.h"
#include "qxspl/qx_internal.h"

namespace {

// A missing node or type gives 0, so callers can compare or switch on the result without testing
// either pointer first.
int kind_of(const qx_expr_node* n) { return n != nullptr && n->type != nullptr ? n->type->kind : 0; }

// The closing brace is written whatever token ended the list, because the results of expect_token
// are not consulted here; the braces in the C text therefore stay paired even after a syntax
// error.
void parse_compound() {
    expect_token(tk_begin);
    write_indent();
    emit(qx_out(), "{\n");
    indent_more();
    parse_stmt_list();
    expect_token(tk_end);
    indent_less();
    write_indent();
    emit(qx_out(), "}\n");
}

// The branch of an IF or ELSE is one C statement: statements whose C text is
// several statements (a process stopped, a critical section, a wait that
// stops the process, or run-time checks written before a statement) get
// braces around them.
void parse_branch() {
    // The token has to be saved now: parse_statement moves past it, and the closing brace depends
    // on the same decision as the opening one.
    const unsigned char c = qx_token.code;
    const bool braces = c == tk_deactivate || c == tk_halt || c == tk_wait || c == tk_critical || qx_options.checks;
    if (braces) {
        write_indent();
        emit(qx_out(), "{\n");
    }
    parse_statement();
    if (braces) {
        write_indent();
        emit(qx_out(), "}\n");
    }
}

void parse_if() {
    expect_token(tk_if);
    qx_expr_node* cond = parse_bool_expr();
    write_indent();
    emit(qx_out(), "if(");
    // The condition must be written out before the branch is parsed. parse_statement starts by
    // recycling the nodes in use, and cond is one of them.
    gen_expr(cond);
    expect_token(tk_then);
    emit(qx_out(), ")\n");
    indent_more();
    parse_branch();
    indent_less();
    // A nested IF takes a following ELSE before it returns here, so in IF a THEN IF b THEN x ELSE
    // y the ELSE belongs to b. C binds an else in the same way, so the emitted text keeps that
    // meaning.
    if (accept_token(tk_else)) {
        write_indent();
        emit(qx_out(), "else \n");
        indent_more();
        parse_branch();
        indent_less();
    }
}

void parse_loop() {
    expect_token(tk_loop);
    write_indent();
    emit(qx_out(), "%s\n", "LOOP");
    // The earlier value comes back after ENDLOOP. Following an inner loop, EXITLOOP is still
    // accepted in the outer one; following the outermost loop it is refused again.
    const unsigned char saved = qx_sym.in_loop;
    qx_sym.in_loop = 1;
    indent_more();
    parse_stmt_list();
    // The optional wait is the last statement of the loop body, so a pass that runs through to
    // ENDLOOP goes through the timer wait too.
    if (qx_options.loop_wait) {
        write_indent();
        emit(qx_out(), "WAIT_TIMER(TC(0,0,0,10));\n");
    }
    expect_token(tk_endloop);
    indent_less();
    write_indent();
    emit(qx_out(), "%s\n", "ENDLOOP");
    qx_sym.in_loop = saved;
}

void parse_exitloop() {
    expect_token(tk_exitloop);
    // The keyword has already been consumed, so after the message the parser stands on the next
    // token and no C text is written.
    if (!qx_sym.in_loop) {
        report_error("EXITLOOP only valid inside a LOOP");
        return;
    }
    write_indent();
    emit(qx_out(), "%s;\n", "EXITLOOP");
}

// The deactivation of the routine being compiled (a process stopping itself).
void deactivate_self() {
    qx_expr_node* self = new_expr_node();
    // The node is built by hand, as no variable reference was parsed. It carries t_error, the type
    // that the checks in these statements let through without a message.
    self->op = ex_var;
    self->name = qx_current_routine();
    self->type = qx_sym.t_error;
    gen_deactivate(self);
}

// The kind of the argument chooses the C text. A Boolean known at compile time is settled here:
// WAIT(FALSE) becomes a deactivation of the routine itself, and WAIT(TRUE) produces no call. Other
// Booleans use WAIT_EXPRESSION and timers use WAIT_TIMER.
void parse_wait() {
    expect_token(tk_wait);
    expect_token(tk_lparen);
    write_indent();
    qx_expr_node* e = parse_expression();
    const int k = kind_of(e);
    if (k == ty_boolean) {
        if (e->op == ex_bool && e->value == 0) {
            deactivate_self();
        } else if (e->op == ex_bool) {
            // WAIT(TRUE) never waits.
        } else {
            emit(qx_out(), "WAIT_EXPRESSION(");
            gen_expr(e);
            emit(qx_out(), ");\n");
        }
    } else if (k == ty_timer) {
        emit(qx_out(), "WAIT_TIMER(");
        gen_expr(e);
        emit(qx_out(), ");\n");
    } else if (k != ty_error) {
        report_error("Boolean or Timer expression required");
    }
    expect_token(tk_rparen);
}

void parse_initpid() {
    expect_token(tk_initpid);
    expect_token(tk_lparen);
    qx_expr_node* v = parse_variable_ref();
    // A wrong type is reported but parsing goes on, so the closing parenthesis is still consumed
    // and the next statement starts at the right token. ty_error passes silently.
    if (kind_of(v) != ty_processid && kind_of(v) != ty_error) report_error("PROCESSID variable required");
    expect_token(tk_rparen);
    write_indent();
    emit(qx_out(), "%s(", "INITPID");
    gen_expr(v);
    emit(qx_out(), ");\n");
}

void parse_attach_release() {
    // The keyword must be read before get_token replaces the current token. The rest is the same
    // for both statements.
    const char* word = qx_token.code == tk_attach ? "ATTACH" : "RELEASE";
    get_token();
    expect_token(tk_lparen);
    qx_expr_node* d = parse_device_expr();
    expect_token(tk_rparen);
    write_indent();
    emit(qx_out(), "%s(", word);
    gen_expr(d);
    emit(qx_out(), ");\n");
}

void parse_critical() {
    // Starting from an empty used list means that the nodes collected below by take_used_nodes are
    // just those of the selector.
    free_expr_node();
    expect_token(tk_critical);
    qx_expr_node* sel = nullptr;
    if (accept_token(tk_lparen)) {
        sel = parse_int_expr();
        expect_token(tk_rparen);
    } else {
        // Without a parenthesized selector, a constant node with value 0 stands in, so the code
        // below handles both forms alike and writes CRITICAL(0) and ENDCRITICAL(0).
        sel = new_expr_node();
        sel->op = ex_int;
        sel->type = qx_sym.t_integer;
        sel->value = 0;
    }
    // A constant selector is checked now, against 0 to 9: CRITICAL(12) draws the message and needs
    // no run-time test. Only a selector unknown at compile time gets the BOUNDS check, and only
    // when checks are on.
    if (sel->op == ex_int) {
        if (sel->value < 0 || sel->value > 9) report_error("Out of range CRITICAL Section selector");
    } else if (qx_options.checks) {
        write_indent();
        // The line ends in a comma, not a semicolon, so the CRITICAL call on the next line
        // continues the same C statement. The bound 9 must agree with the constant test above.
        emit(qx_out(), "BOUNDS(%s, 0, %1d, \"Invalid Critical Section selection\", \"%s\", %1d),\n",
             expr_text(sel).c_str(), 9, current_routine_name().c_str(), qx_reader.line_number);
    }
    write_indent();
    emit(qx_out(), "%s(", "CRITICAL");
    gen_expr(sel);
    emit(qx_out(), ");\n");
    // sel is needed again for ENDCRITICAL, but parse_statement recycles the nodes in the used list
    // as its first step. Taking them out of the list keeps sel intact while the body is parsed;
    // they go back to the pool at the end.
    auto kept = take_used_nodes();
    indent_more();
    parse_statement();
    indent_less();
    write_indent();
    emit(qx_out(), "%s(", "ENDCRITICAL");
    gen_expr(sel);
    emit(qx_out(), ");\n");
    return_used_nodes(std::move(kept));
}

void parse_call() {
    // The procedure is remembered first, because name lookups made while the parameters are parsed
    // replace current_name.
    qx_name_rec* p = qx_sym.current_name;
    get_token();
    qx_expr_node* call = new_expr_node();
    call->op = ex_call;
    call->name = p;
    // A procedure call yields no value, so it has no type of its own.
    call->type = qx_sym.t_error;
    call = link_operands(call, parse_actual_params(p));
    write_indent();
    gen_expr(call);
    emit(qx_out(), ";\n");
}

// t is the kind of the target and s that of the source, and the order matters: INTEGER goes into
// REAL, but REAL does not go into INTEGER. Equal kinds pass at once, two ty_error operands
// included, which is why the switch in parse_assignment has a case for ty_error.
bool assignment_fits(int t, int s) {
    if (t == s) return true;
    if (t == ty_real && s == ty_integer) return true;
    if (t == ty_digio && s == ty_digital) return true;
    if (t == ty_anaio && (s & ty_numeric) != 0) return true;
    if (t == ty_string && s == ty_char) return true;
    return false;
}

// Wraps an INTEGER operand in an ex_float node, making the conversion explicit in the C text.
// Operands of other kinds come back unchanged, so callers can apply it without testing.
qx_expr_node* as_real(qx_expr_node* s) {
    if (kind_of(s) != ty_integer) return s;
    qx_expr_node* f = new_expr_node();
    f->op = ex_float;
    f->type = qx_sym.t_real;
    return link_operands(f, s);
}

void parse_assignment() {
    qx_expr_node* target = nullptr;
    // Assigning to a function name sets the result of that function. parse_variable_ref is
    // bypassed and an ex_result node is made, with t_error in place of a missing type so that the
    // code below can rely on a type.
    if (qx_sym.current_name != nullptr && qx_sym.current_name->kind == nk_function) {
        target = new_expr_node();
        target->op = ex_result;
        target->name = qx_sym.current_name;
        target->type = qx_sym.current_name->type != nullptr ? qx_sym.current_name->type : qx_sym.t_error;
        get_token();
    } else {
        target = parse_variable_ref();
    }
    const int t = kind_of(target);
    // Neither message stops the parse: the assignment token and the source expression still have
    // to be consumed.
    if (t == ty_array) report_error("Array Subscripts required");
    else if (target->type != nullptr && target->type->access == 1)
        report_error("Cannot Assign into this variable: its value can only be referenced");
    expect_token(tk_assign);
    qx_expr_node* source = parse_expression();
    write_indent();
    const int s = kind_of(source);
    if (!assignment_fits(t, s)) {
        // An operand in error has drawn its message already.
        if (t != ty_error && s != ty_error) report_error("Incompatible DESTINATION and SOURCE for assignment");
        return;
    }
    FILE* out = qx_out();
    switch (t) {
        case ty_real:
            source = as_real(source);
            gen_expr(target);
            emit(out, " = ");
            gen_expr(source);
            break;
        case ty_string:
            // A CHAR source is a single character, not a terminated C string, so strcpy could not
            // take it.
            if (s == ty_char) {
                emit(out, "CHAR_TO_STRING(");
                gen_expr(target);
                emit(out, ", ");
                gen_expr(source);
                emit(out, ")");
            } else if (source->type->length > target->type->length) {
                // The source may be longer than the target, so the copy is cut. For a target of
                // length 5 and a source of length 10 the text is strncpy(t, s, 5), t[5] = '\0'.
                // The terminator is set explicitly because strncpy adds none when the source fills
                // the count. The comma operator keeps this one C statement, which parse_branch
                // relies on when it adds no braces.
                emit(out, "strncpy(");
                gen_expr(target);
                emit(out, ", ");
                gen_expr(source);
                emit(out, ", %1d", target->type->length);
                emit(out, "), ");
                gen_expr(target);
                emit(out, "[%1d] = '\\0'", target->type->length);
            } else {
                emit(out, "strcpy(");
                gen_expr(target);
                emit(out, ", ");
                gen_expr(source);
                emit(out, ")");
            }
            break;
        case ty_digio:
            emit(out, "DIGOUT(");
            gen_expr(target);
            emit(out, ", ");
            gen_expr(source);
            emit(out, ")");
            break;
        case ty_anaio:
            // An INTEGER source is converted first, so ANALOUT receives a real value, just as a
            // REAL variable does.
            source = as_real(source);
            emit(out, "ANALOUT(");
            gen_expr(target);
            emit(out, ", ");
            gen_expr(source);
            emit(out, ")");
            break;
        case ty_processid:
            emit(out, "%s(", "QXPID_COPY");
            gen_expr(target);
            emit(out, ",");
            gen_expr(source);
            emit(out, ")");
            break;
        // Both sides are in error here. Only the semicolon below is written, which leaves an empty
        // C statement.
        case ty_error: break;
        default:
            gen_expr(target);
            emit(out, " = ");
            gen_expr(source);
            break;
    }
    emit(out, ";\n");
}

// Writes one item as a C expression without a terminator; parse_read supplies the commas between
// items and the final semicolon.
void read_item(const qx_expr_node* dev) {
    qx_expr_node* v = parse_variable_ref();
    const int k = kind_of(v);
    if (k == ty_array) report_error("Must specify Array subscripts");
    else if (v->type != nullptr && v->type->access == 1)
        report_error("Cannot Read/Assign this variable: its value can only be referenced");
    if (k == ty_processid) {
        report_error("Cannot Read PROCESSID variable");
        return;
    }
    write_indent();
    const std::string d = expr_text(dev);
    const std::string t = expr_text(v);
    FILE* out = qx_out();
    // Stays null for strings and for digital and analog I/O points, whose calls have a different
    // shape from getter(device, &variable).
    const char* getter = nullptr;
    switch (k) {
        case ty_integer: getter = "QXIO_devGet_int"; break;
        case ty_real: getter = "QXIO_devGet_real"; break;
        case ty_boolean: getter = "QXIO_devGet_bool"; break;
        case ty_digital: getter = "QXIO_devGet_dig"; break;
        case ty_timer: getter = "QXIO_devGet_wtimer"; break;
        case ty_char: getter = "QXIO_devGet_char"; break;
        default: break;
    }
    if (getter != nullptr) {
        emit(out, "%s(%s, &%s)", getter, d.c_str(), t.c_str());
    } else if (k == ty_string) {
        // The string is passed without an ampersand, since it is already an address in C, and its
        // declared length goes along as the limit.
        emit(out, "QXIO_devGet_strn(%s, %s,%d)", d.c_str(), t.c_str(), v->type->length);
    } else if (k == ty_digio) {
        // An I/O point is set through its output call, so the value read becomes the argument of
        // DIGOUT instead of being stored through a pointer. The analog case works the same way.
        emit(out, "DIGOUT(%s, QXIO_devGet_dig(%s) )", t.c_str(), d.c_str());
    } else if (k == ty_anaio) {
        emit(out, "ANALOUT(%s, QXIO_devGet_real(%s) )", t.c_str(), d.c_str());
    }
}

void parse_read() {
    const bool line = qx_token.code == tk_readln;
    get_token();
    expect_token(tk_lparen);
    qx_expr_node* dev = parse_device_expr();
    int items = 0;
    // The items form one C statement in both builds, so that the simulation
    // reads what the controller reads.
    while (qx_token.code != tk_rparen && qx_token.code != tk_eof) {
        expect_token(tk_comma);
        // The separator goes before the second and later items, so two items give two calls joined
        // by one comma and closed by one semicolon.
        if (items > 0) emit(qx_out(), ",\n");
        read_item(dev);
        ++items;
    }
    expect_token(tk_rparen);
    // READLN may stand without variables and then leaves just a semicolon; READ needs at least
    // one.
    if (!line) {
        if (items == 0) report_error("No Variables in READ Statement List");
        else emit(qx_out(), ";\n");
    } else {
        emit(qx_out(), ";\n");
    }
}

// The pending output of one WRITE statement.
struct write_state {
    // The device text is produced once and reused for the open, print and close calls, so
    // flush_write leaves it alone.
    std::string dev;
    std::string format;
    std::string args;
    // Output columns estimated for the pending format; write_item uses the total to decide when to
    // flush.
    int columns = 0;
};

// Turns the pending items into one QXIO_devPrintf call and empties the state for the next batch.
// In a simulation build no call is written, but the state is still cleared.
void flush_write(write_state& w, bool line_end) {
    write_indent();
    if (!is_simulation_build()) {
        FILE* out = qx_out();
        emit(out, "QXIO_devPrintf(%s,\n", w.dev.c_str());
        write_indent();
        // The doubled backslash puts the two characters \n into the generated source, so the line
        // break happens when the controller prints.
        if (line_end) emit(out, "       \"%s\\n\"", w.format.c_str());
        else emit(out, "       \"%s\"", w.format.c_str());
        if (!w.args.empty()) {
            emit(out, ",\n");
            write_indent();
            emit(out, "       %s);\n", w.args.c_str());
        } else {
            emit(out, ");\n");
        }
    }
    w.format.clear();
    w.args.clear();
    w.columns = 0;
}

// A width or precision: the digits right after the colon.
int read_width() {
    get_number_token();
    int v = 0;
    if (qx_token.code == tk_intconst) {
        v = qx_token.int_value;
        get_token();
    } else {
        qx_expr_node* e = parse_int_expr();
        if (e->op == ex_int) v = e->value;
    }
    return v;
}

void write_item(write_state& w) {
    qx_expr_node* e = parse_expression();
    const int k = kind_of(e);
    // -1 means that no width or precision was given, which keeps an explicit 0 distinct: an
    // INTEGER written with :0 gives %0d, not the default %8d.
    int width = -1, precision = -1;
    if (qx_token.code == tk_colon) {
        width = read_width();
        if (qx_token.code == tk_colon) {
            precision = read_width();
            if (k != ty_real && k != ty_anaio) report_error("Precision specification only valid for REALS");
        }
    }
    // The caps limit the conversion text to three digits of width and two of precision.
    if (width > 999) width = 999;
    if (precision > 99) precision = 99;
    if (k == ty_processid) {
        report_error("Cannot WRITE PROCESSID variable");
        return;
    }
    std::string fmt;
    std::string arg = expr_text(e);
    bool has_arg = true;
    int c = 0;
    switch (k) {
        case ty_integer: {
            const int wd = width < 0 ? 8 : width;
            fmt = format_text("%%%dd", wd);
            c = wd;
            break;
        }
        case ty_real:
        case ty_anaio: {
            const int wd = width < 0 ? 13 : width;
            const int p = precision < 0 ? 2 : precision;
            fmt = format_text("%%%d.%df", wd, p);
            // With the defaults the format is %13.2f and the count 13 + 2 + 1 = 16, which is more
            // than the field width and so errs towards flushing early.
            c = wd + p + 1;
            break;
        }
        case ty_boolean: {
            const int wd = width < 0 ? 5 : width;
            // QXIO_devPrintf has to interpret the B conversion, like K and t below, so these
            // letters cannot be changed here alone.
            fmt = format_text("%%%dB", wd);
            c = wd;
            break;
        }
        case ty_digital:
        case ty_digio: {
            const int wd = width < 0 ? 3 : width;
            fmt = format_text("%%%dK", wd);
            c = wd;
            break;
        }
        case ty_timer: {
            const int wd = width < 0 ? 16 : width;
            fmt = format_text("%%%dt", wd);
            c = wd;
            break;
        }
        case ty_char:
            if (width > 0) {
                // The padding is literal spaces: width 4 gives three spaces and %c, counted as 4
                // columns.
                fmt = std::string(static_cast<size_t>(width - 1), ' ') + "%c";
                c = width;
            } else {
                fmt = "%c";
                c = 1;
            }
            break;
        case ty_string:
            // A literal without a width becomes part of the format itself and needs no argument.
            // Percent signs are doubled so that they print as themselves: 50% becomes 50%%. With a
            // width, the literal is passed as an argument to %s instead.
            if (e->op == ex_string && width < 0) {
                std::string text;
                for (char ch : e->text) {
                    text.push_back(ch);
                    if (ch == '%') text.push_back('%');
                }
                c = static_cast<int>(text.size());
                fmt = qx_c_string_body(text);
                has_arg = false;
            } else if (width >= 0) {
                fmt = format_text("%%%ds", width);
                c = width;
            } else {
                fmt = "%s";
                // The actual length is unknown until run time, so the declared length is counted
                // as the worst case.
                c = e->type->length;
            }
            break;
        default: return;
    }
    // Flushes before adding an item that would take the batch to its limits. With 245 columns
    // pending, an INTEGER of width 8 makes 253, so the batch goes out first and the integer opens
    // the next one. The inner test avoids an empty call when a single item exceeds a limit by
    // itself.
    if (w.columns + c >= 251 || (has_arg && w.args.size() + arg.size() >= 251) ||
        w.format.size() + fmt.size() > 259)
        if (!w.format.empty() || !w.args.empty()) flush_write(w, false);
    w.format += fmt;
    if (has_arg) {
        if (!w.args.empty()) w.args += ",";
        w.args += arg;
    }
    w.columns += c;
}

void parse_write() {
    const bool line = qx_token.code == tk_writeln;
    get_token();
    expect_token(tk_lparen);
    qx_expr_node* dev = parse_device_expr();
    write_state w;
    w.dev = expr_text(dev);
    write_indent();
    // The brace opened here is closed after QXIO_devClose, so the whole WRITE is one C block and
    // parse_branch need not brace it.
    emit(qx_out(), "{QXIO_devOpen(%s);\n", w.dev.c_str());
    int items = 0;
    while (qx_token.code != tk_rparen && qx_token.code != tk_eof) {
        expect_token(tk_comma);
        write_item(w);
        ++items;
    }
    expect_token(tk_rparen);
    // Flushes made inside write_item pass false, so the line end of WRITELN comes only after the
    // last item.
    if (items > 0) flush_write(w, line);
    else if (!line) report_error("No Variables in WRITE Statement List");
    write_indent();
    emit(qx_out(), "QXIO_devClose(%s);}\n", w.dev.c_str());
}

}  // namespace

// Empty statements are accepted, since parse_statement returns without consuming a token it does
// not know. The list stops at the first token that is not a semicolon, and the caller checks
// whether that token is the right one.
void parse_stmt_list() {
    parse_statement();
    while (accept_token(tk_semicolon)) parse_statement();
}

namespace {

// Skips a statement that is nested too deeply to be read: up to the token that
// ends it at its own level (an ELSE ends it unless it belongs to an IF of the
// skipped text).
void skip_nested_statement() {
    // open counts BEGIN and LOOP blocks inside the skipped text. open_ifs counts IFs outside those
    // blocks only, because an IF within a block has its ELSE there too.
    int open = 0;
    int open_ifs = 0;
    for (;;) {
        const unsigned char c = qx_token.code;
        if (c == tk_eof) return;
        if (c == tk_begin || c == tk_loop) {
            ++open;
        } else if (c == tk_end || c == tk_endloop) {
            // This END or ENDLOOP closes a block around the skipped statement, so it is left for
            // the parser of that block.
            if (open == 0) return;
            --open;
        } else if (open == 0) {
            if (c == tk_semicolon || c == tk_onexit) return;
            if (c == tk_if) ++open_ifs;
            if (c == tk_else) {
                // In IF a THEN x ELSE y ELSE z the first ELSE brings open_ifs from 1 to 0, and the
                // second one ends the skip because it belongs to an enclosing IF.
                if (open_ifs == 0) return;
                --open_ifs;
            }
        }
        get_token();
    }
}

}  // namespace

// Nodes of the previous statement are recycled on entry, so a caller that needs a node after a
// nested statement must hold it through take_used_nodes, as parse_critical does. The level object
// lives until return and so spans the nested parse calls.
void parse_statement() {
    free_expr_node();
    const qx_nesting_level level;
    if (!level.ok) {
        skip_nested_statement();
        return;
    }
    switch (qx_token.code) {
        case tk_begin: parse_compound(); return;
        case tk_if: parse_if(); return;
        case tk_loop: parse_loop(); return;
        case tk_exitloop: parse_exitloop(); return;
        case tk_wait: parse_wait(); return;
        case tk_halt: parse_halt(); return;
        case tk_activate: parse_activate(); return;
        case tk_deactivate: parse_deactivate(); return;
        case tk_read:
        case tk_readln: parse_read(); return;
        case tk_write:
        case tk_writeln: parse_write(); return;
        case tk_initpid: parse_initpid(); return;
        case tk_attach:
        case tk_release: parse_attach_release(); return;
        case tk_critical: parse_critical(); return;
        case tk_ident: {
            // An unknown name is entered in the current scope, so current_name is set when its
            // kind is read.
            find_or_declare();
            const unsigned char k = qx_sym.current_name->kind;
            if (k == nk_procedure) parse_call();
            else if (k == nk_process) return;
            else parse_assignment();
            return;
        }
        default: return;
    }
}
