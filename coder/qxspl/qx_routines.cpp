// The program level: routine headings and bodies, processes with their
// parameter blocks and stop functions, MAIN with its scheduler task, and the
// statements ACTIVATE, DEACTIVATE and HALT.

#include <string>

#include "core/console.h"
#include "core/platform_flags.h"
#include "core/settings.h"
#include "qxspl/qx_internal.h"

namespace {

// Compiles the program level into C. parse_program alternates between declarations and routines;
// parse_routine_head reads a heading and sets g_routine, and parse_routine then writes the
// prototype or the whole body. Text goes to three streams as it is parsed: the C source, a header
// with the shared declarations, and the stop section that ends the tasks. The statements ACTIVATE,
// DEACTIVATE and HALT use g_routine to tell whether a routine refers to itself. For a process, the
// activation code and the body must agree on its names and on the layout of its parameter block.
const char* const process_type_text = "QXOS_PROCESS   ";

// The routine being compiled. It stays set after the body ends, until the next heading replaces it
// or parse_program starts again.
qx_name_rec* g_routine = nullptr;

// Parameters are declared in the heading, before the locals of the body, so they fill the front of
// the declaration order. The index must lie between 0 and param_count - 1.
qx_name_rec* param_at(const qx_name_rec* r, int i) { return r->routine->order[static_cast<size_t>(i)]; }

// Reads one parameter with its own type; a VAR applies to this one name only. On return the
// current token is the one after the type, where parse_formal_list looks for a semicolon.
void parse_formal() {
    unsigned char kind = nk_value_param;
    if (accept_token(tk_var)) kind = nk_var_param;
    if (qx_token.code != tk_ident) {
        report_error("Formal parameter name required");
        return;
    }
    declare_name();
    if (qx_token.name_kind != 0) {
        // A second parameter of the same name is not counted again: the routine
        // keeps one record per parameter. Its type is read and dropped.
        report_error("Formal parameter name required");
        get_token();
        expect_token(tk_colon);
        parse_full_type(new_type_desc());
        return;
    }
    set_name_kind(kind);
    qx_name_rec* p = qx_sym.declaring;
    p->cname = qx_c_name(p->name);
    get_token();
    expect_token(tk_colon);
    // The type is read into the descriptor that the name record already holds, and only now is its
    // kind known for the check below.
    parse_full_type(p->type);
    const int k = p->type->kind;
    if (kind == nk_value_param && (k == ty_array || k == ty_string || k == ty_digio || k == ty_anaio)) {
        report_error("VALUE parameter requires simple data types");
        // After the error the parameter goes on as a VAR parameter, so the rest of the compilation
        // does not meet a value parameter of such a type.
        p->kind = nk_var_param;
    }
}

// At least one parameter is needed, so empty parentheses are reported by parse_formal. The caller
// handles the parentheses themselves.
void parse_formal_list() {
    parse_formal();
    while (accept_token(tk_semicolon)) parse_formal();
}

// The value is picked up before expect_token moves past it. Anything but an integer constant is
// reported there and gives 0.
int paren_int() {
    expect_token(tk_lparen);
    const int v = qx_token.code == tk_intconst ? qx_token.int_value : 0;
    expect_token(tk_intconst);
    expect_token(tk_rparen);
    return v;
}

// False when no routine begins here.
bool parse_routine_head() {
    unsigned char kind;
    const char* name_msg;
    switch (qx_token.code) {
        case tk_process: kind = nk_process; name_msg = "PROCESS Name required"; break;
        case tk_procedure: kind = nk_procedure; name_msg = "PROCEDURE Name required"; break;
        case tk_function: kind = nk_function; name_msg = "FUNCTION Name required"; break;
        default: report_error("ROUTINE Declaration required"); return false;
    }
    get_token();
    bool named = false;
    if (qx_token.code == tk_ident) {
        declare_name();
        // A name is accepted when it is new or already stands for a routine of the same kind. That
        // lets a heading announced with FORWARD be written again with its body; a second body is
        // caught in parse_routine.
        if (qx_token.name_kind == 0 || qx_token.name_kind == kind) {
            open_routine_scope(kind);
            named = true;
        }
    }
    if (!named) {
        report_error(name_msg);
        // The refused heading still gets a record, so its parameters and body can be parsed. The
        // result is not used here: on both paths g_routine is taken from the current scope below.
        new_detached_routine(kind);
    }
    g_routine = qx_sym.current_scope;
    if (qx_token.code == tk_ident) get_token();
    if (accept_token(tk_lparen)) {
        parse_formal_list();
        expect_token(tk_rparen);
    }
    if (kind == nk_process) {
        // The attributes MAIN, PRIORITY and REGION may come in any order. They follow the
        // parameter list, so the test that MAIN has no parameters already knows the count.
        for (;;) {
            if (accept_token(tk_main)) {
                // The first process marked MAIN keeps the role. The same process may say MAIN
                // again, as a FORWARD heading and the later full heading may both do.
                if (qx_sym.main_routine == nullptr) qx_sym.main_routine = g_routine;
                else if (qx_sym.main_routine != g_routine) report_error("Multiple declaration of MAIN routine");
                if (g_routine->routine->param_count > 0) report_error("The QXSPL MAIN Process cannot have Parameters");
            } else if (accept_token(tk_priority)) {
                // The value is read before the refusal, so parsing goes on behind it.
                paren_int();
                report_error("PRIORITY specification not allowed");
            } else if (accept_token(tk_region)) {
                int v = paren_int();
                if (v < 200) report_error("Region Specification too small");
                // The field is a short, so 40000 is stored as 32767. A value under 200 is reported
                // but still stored.
                if (v > 32767) v = 32767;
                if (v < -1) v = -1;
                g_routine->routine->region = static_cast<short>(v);
            } else {
                break;
            }
        }
    }
    if (kind == nk_function) {
        expect_token(tk_colon);
        g_routine->type = new_type_desc();
        parse_type(g_routine->type);
        if (g_routine->type->kind == ty_string) report_error("FUNCTION must return simple data type value");
    }
    expect_token(tk_semicolon);
    return true;
}

// Written for FORWARD and EXTERN, at most once per routine. For a process it also declares the
// variable with its task id (the C name and an underscore) and its __ONEXIT function, since an
// activation or deactivation can refer to both before the body appears.
void gen_routine_prototype(qx_name_rec* r) {
    if (r->prototype_done) return;
    r->prototype_done = 1;
    FILE* out = qx_out();
    write_indent();
    const char* n = r->cname.c_str();
    if (r->kind == nk_process) {
        write_indent();
        emit(out, "extern ");
        emit(out, "QXOS_PROCESSID %s%c;\n", n, '_');
        write_indent();
        emit(out, "extern ");
        emit(out, "void %s%s(QXOS_PROCESSID);\n", n, "__ONEXIT");
    }
    write_indent();
    if (r->kind == nk_process) {
        emit(out, "extern %s %s(void *pParam);\n\n", process_type_text, n);
    } else if (r->kind == nk_procedure) {
        // The parentheses stay empty because gen_routine_head writes definitions in the old C
        // style, with the parameter types below the heading.
        emit(out, "extern %s %s();\n\n", "PROCEDURE ", n);
    } else {
        emit(out, "extern %s", "FUNCTION  ");
        gen_c_type_name(out, r->type);
        emit(out, "%s();\n\n", n);
    }
}

// Writes everything up to the opening brace of the C function. A process takes one void pointer,
// and parse_routine unpacks its parameters; procedures and functions get theirs as ordinary C
// parameters.
void gen_routine_head(qx_name_rec* r) {
    FILE* out = qx_out();
    const char* n = r->cname.c_str();
    const int count = r->routine->param_count;
    if (r->kind == nk_process) {
        write_indent();
        emit(out, "/**************** %s ****************/\n", r->name.c_str());
        write_indent();
        emit(out, "QXOS_PROCESSID %s%c;\n", n, '_');
        const bool is_main = qx_sym.main_routine == r;
        // Outside a simulation build the MAIN process is started by a small task of its own:
        // _QX_MAIN creates qx_sched, and qx_sched activates the process and returns. The
        // prototypes come first because both functions are used before they are defined.
        if (is_main && !is_simulation_build()) {
            emit(qx_hdr(), "extern QXOS_PROCESSID qx_sched_;\n");
            emit(out, "QXOS_PROCESSID qx_sched_;\n");
            write_indent();
            emit(out, "%s%s(void *pParam);\n", process_type_text, n);
            emit(out, "%sqx_sched(void *pParam);\n", process_type_text);
            emit(out, "\n");
            write_indent();
            emit(out, "void _QX_MAIN()\n");
            emit(out, "   {\n");
            emit(out, "   QXOS_ResumeProcess(qx_sched_=QXOS_CreateProcess((QXOS_PROCESS)qx_sched,REGIONSIZE,");
            emit(out, "_FREERUN_PRIO, \"qx_sched\", 0));\n");
            emit(out, "   }\n\n");
            // The stop section also ends the scheduler task, if it was created.
            emit(qx_stop(), "   if (qx_sched_ != 0)\n");
            emit(qx_stop(), "   {\n");
            emit(qx_stop(), "      QXOS_KillProcess(qx_sched_);\n");
            emit(qx_stop(), "   }\n");
            emit(out, "%sqx_sched(void *pParam)\n", process_type_text);
            write_indent();
            emit(out, "{\n");
            indent_more();
            // No variable, no arguments and no check: the id goes into the process's own variable,
            // and this call also adds its lines to the header and the stop section.
            gen_activate_process(nullptr, r, nullptr, false);
            indent_less();
            write_indent();
            emit(out, "return(0);\n");
            emit(out, "}\n\n");
        }
        write_indent();
        // In a simulation build the MAIN process itself becomes the exported _QX_MAIN, and no
        // scheduler task is written.
        if (is_main && is_simulation_build()) emit(out, "__declspec( dllexport ) %s_QX_MAIN(void *pParam)\n", process_type_text);
        else emit(out, "%s%s(void *pParam)\n", process_type_text, n);
        emit(out, "{\n");
    } else {
        write_indent();
        emit(out, "/*............... %s ...............*/\n", r->name.c_str());
        write_indent();
        if (r->kind == nk_procedure) {
            emit(out, "%s", "PROCEDURE ");
        } else {
            emit(out, "%s", "FUNCTION  ");
            gen_c_type_name(out, r->type);
        }
        emit(out, "%s(", n);
        // Old-style definition: for parameters a and b this gives the list "a, b", then one
        // declaration line for each, then the brace.
        for (int i = 0; i < count; ++i) emit(out, i == 0 ? "%s" : ", %s", param_at(r, i)->cname.c_str());
        emit(out, ")\n");
        for (int i = 0; i < count; ++i) gen_c_decl(out, param_at(r, i), ";\n");
        emit(out, "{\n");
    }
    // A FORWARD or EXTERN met after this point writes no prototype any more.
    r->prototype_done = 1;
}

// Ends the C function of the process and begins its __ONEXIT function, whose closing brace
// parse_routine writes. The function is made even without an ONEXIT clause, because activations
// and deactivations refer to it by name.
void parse_onexit(qx_name_rec* r) {
    FILE* out = qx_out();
    const char* n = r->cname.c_str();
    // Set before the clause is parsed, so parse_halt can refuse a HALT inside it.
    r->routine->onexit = 1;
    // The token is only looked at here and taken further down. A process with a clause must run it
    // when its body reaches the end, and that call has to be written before the brace that closes
    // the body.
    if (qx_token.code == tk_onexit) {
        qx_expr_node* self = new_expr_node();
        self->op = ex_var;
        self->name = r;
        self->type = qx_sym.t_error;
        gen_deactivate(self);
    }
    emit(out, "}\n");
    emit(qx_hdr(), "\nextern void %s%s(QXOS_PROCESSID);\n", n, "__ONEXIT");
    emit(out, "\nvoid %s%s(pid)\n", n, "__ONEXIT");
    emit(out, "QXOS_PROCESSID pid;\n");
    emit(out, "{\n");
    // The clause becomes a separate C function where the locals of the process do not exist, so
    // only global names may be found in it.
    qx_sym.current_scope = qx_sym.global_scope;
    if (accept_token(tk_onexit)) {
        parse_statement();
        accept_token(tk_semicolon);
    }
    // The kill comes after the clause's statement: a process that stops itself would otherwise end
    // before its clause had run.
    write_indent();
    emit(out, "if (pid != 0)\n");
    emit(out, "     QXOS_KillProcess(pid);\n");
}

// Compiles what follows the heading left in g_routine. The order of the calls is the order of the
// C text, since the parsing functions write as they go.
void parse_routine() {
    qx_name_rec* r = g_routine;
    FILE* out = qx_out();
    if (qx_token.code == tk_forward || qx_token.code == tk_extern) {
        gen_routine_prototype(r);
        qx_sym.current_scope = qx_sym.global_scope;
        get_token();
        return;
    }
    if (r->body_done) {
        // A second body is reported but still parsed and written, so errors inside it are found
        // too.
        const std::string msg = format_text("Routine body has already been defined for '%s'.", r->name.c_str());
        report_error(msg.c_str());
    } else {
        r->body_done = 1;
    }
    gen_routine_head(r);
    write_indent();
    indent_more();
    // The result lives in a local variable named with an underscore before the C name, and the
    // return at the end of the body hands it back.
    if (r->kind == nk_function) {
        write_indent();
        gen_c_type_name(out, r->type);
        emit(out, "_%s", r->cname.c_str());
        emit(out, ";\n");
    }
    parse_declarations(nk_local);
    expect_token(tk_begin);
    const int count = r->routine->param_count;
    if (r->kind == nk_process && count > 0) {
        const char* n = r->cname.c_str();
        emit(out, "/**--- Extract QXSPL Parameters from PROCESS Parameter List ---**/\n");
        // Each parameter is copied into a local of the same name, so the body can use it like any
        // other variable. These are C declarations with initial values and must stand before the
        // first statement.
        for (int i = 0; i < count; ++i) {
            gen_c_decl(out, param_at(r, i), " = ");
            emit(out, "((struct _%spParam *) pParam)->%s;\n", n, param_at(r, i)->cname.c_str());
        }
        emit(out, "\n     /* Now, Release the parameter block */\n");
        write_indent();
        // The block was allocated by the activating code and is released here by the new process,
        // once the values above have been copied. The size must match the one used in
        // gen_activate_process.
        emit(out, "QXOS_FreeMem(pParam, sizeof(struct _%spParam));\n", n);
        emit(out, "/**--------------  End of PROCESS Parameter List --------------**/\n\n");
        emit(qx_hdr(), "/* Declare struct for QXSPL Process \"%s\" parameter list */\n", r->name.c_str());
        // The struct goes to the header because the activating code fills in the same fields. Its
        // name is built the same way in both places.
        emit(qx_hdr(), "struct _%spParam {\n", n);
        for (int i = 0; i < count; ++i) gen_c_decl(qx_hdr(), param_at(r, i), ";\n");
        emit(qx_hdr(), "};\n\n");
    }
    // The MAIN process waits until the application has been initialised before its first statement
    // runs, on an event or a semaphore depending on the platform.
    if (r->kind == nk_process && qx_sym.main_routine == r) {
        if (platform_flags.nt_cpu) emit(out, "  QXOS_OpenAndWaitEvent(APPINITED_EVENTNAME, QXOS_NOTIMELIMIT);\n");
        else emit(out, "  QXOS_WaitSemaphore(app_inited,QXOS_NOTIMELIMIT);\n");
    }
    parse_stmt_list();
    if (r->kind == nk_process) {
        parse_onexit(r);
    } else if (r->kind == nk_function) {
        write_indent();
        emit(out, "return(");
        emit(out, "_%s", r->cname.c_str());
        emit(out, ");\n");
    }
    qx_sym.current_scope = qx_sym.global_scope;
    // END comes after the ONEXIT clause, so the clause stands between the last statement and END.
    // The brace below closes the __ONEXIT function for a process and the routine itself otherwise.
    expect_token(tk_end);
    indent_less();
    write_indent();
    emit(out, "}\n");
    emit(out, "\n");
}

// Tells a process named directly from a PROCESSID variable. The first uses the id variable and
// __ONEXIT function derived from its name, the second its fields .PID and .ONEXIT.
bool names_process(const qx_expr_node* n) {
    return n != nullptr && n->op == ex_var && n->name != nullptr && n->name->kind == nk_process;
}

}  // namespace

qx_name_rec* qx_current_routine() { return g_routine; }

const std::string& current_routine_name() {
    // The result is a reference, so the empty case needs a string that outlives the call.
    static const std::string none;
    return g_routine != nullptr ? g_routine->name : none;
}

// Decided by a setting while the compiler runs, so one compiler can write both forms of the MAIN
// process.
bool is_simulation_build() { return simulate_mode != 0; }

// The end of the file is tested after the declarations, so a program without routines is accepted.
// The scope is set back to global after each routine, whatever path the routine took.
void parse_program() {
    g_routine = nullptr;
    for (;;) {
        parse_declarations(nk_global);
        if (qx_token.code == tk_eof) break;
        if (parse_routine_head()) parse_routine();
        qx_sym.current_scope = qx_sym.global_scope;
        expect_token(tk_semicolon);
    }
    emit(qx_out(), "\n");
}

// Returns a node for either form, or nullptr after reporting an error; the callers then drop the
// statement.
qx_expr_node* parse_process_ref() {
    if (qx_token.code == tk_ident) {
        find_or_declare();
        if (qx_sym.current_name->kind == nk_process) {
            qx_expr_node* n = new_expr_node();
            n->op = ex_var;
            n->name = qx_sym.current_name;
            // A process name has no value type of its own, so the node carries the error type.
            n->type = qx_sym.t_error;
            get_token();
            return n;
        }
        // The name has not been consumed on this path, so parse_variable_ref can start from it.
        qx_expr_node* v = parse_variable_ref();
        if (v->type == nullptr || v->type->kind != ty_processid) {
            report_error("PROCESS name or PROCESSID variable required");
            return nullptr;
        }
        return v;
    }
    report_error("PROCESS name or PROCESSID variable required");
    return nullptr;
}

// Writes the C code that creates and resumes a process. Called without variable, parameters or
// check for a process with C name P, it gives QXOS_ResumeProcess(P_=
// QXOS_CreateProcess((QXOS_PROCESS)P, REGIONSIZE, _FREERUN_PRIO, "P", 0)); if the program's name
// is P too. With a variable the id goes to its .PID field instead.
void gen_activate_process(const qx_expr_node* pid_var, qx_name_rec* process, const qx_expr_node* args, bool check) {
    FILE* out = qx_out();
    const std::string p = process->cname;
    const char* P = p.c_str();
    const std::string v = pid_var != nullptr ? expr_text(pid_var) : std::string();
    const int count = process->routine != nullptr ? process->routine->param_count : 0;
    write_indent();
    // The check puts the activation between if and else, so what follows must remain a single C
    // statement: one expression, or a block in braces when there are parameters.
    if (check) {
        emit(out, "if(INACTIVE(");
        if (pid_var != nullptr) emit(out, "%s%s", v.c_str(), ".PID");
        else emit(out, "%s%c", P, '_');
        emit(out, "))    /* Activate */\n");
        indent_more();
    } else {
        emit(out, "   /* Activate */\n");
    }
    write_indent();
    if (count > 0) {
        emit(out, "{\t\t/* Allocate and pass a parameter pList struct */\n");
        indent_more();
        write_indent();
        // The activating code allocates the block and does not release it; the started process
        // does that after copying its parameters.
        emit(out, "struct _%spParam *P = (struct _%spParam *) QXOS_GetMem(sizeof(struct _%spParam));\n", P, P, P);
        write_indent();
        const qx_expr_node* a = args;
        // The arguments form a chain: x is the value, y the next argument. The loop also ends when
        // the chain is shorter than the parameter list, as it may be after an error.
        for (int i = 0; i < count && a != nullptr; ++i, a = a->y) {
            emit(out, "P->%s = ", param_at(process, i)->cname.c_str());
            emit(out, "%s;\n", expr_text(a->x).c_str());
            write_indent();
        }
    }
    if (pid_var != nullptr) {
        // The comma at the end joins this assignment to the QXOS_ResumeProcess call, which keeps
        // both inside the one statement that the if needs. The stored function is what a later
        // deactivation through the variable calls.
        emit(out, "%s%s= %s%s,\n", v.c_str(), ".ONEXIT", P, "__ONEXIT");
        write_indent();
        emit(out, "QXOS_ResumeProcess(%s%s= ", v.c_str(), ".PID");
    } else {
        emit(out, "QXOS_ResumeProcess(%s%c= ", P, '_');
        // Only an activation by name adds a call to the stop section, as the id is then in a
        // variable known from the process's name.
        emit(qx_stop(), "   %s__ONEXIT(%s%c);\n", P, P, '_');
        emit(qx_hdr(), "extern QXOS_PROCESSID %s%c;\n", P, '_');
    }
    emit(out, "QXOS_CreateProcess((QXOS_PROCESS)%s", P);
    emit(qx_hdr(), "extern QXOS_PROCESS %s(void *);\n", P);
    const short region = process->routine != nullptr ? process->routine->region : -1;
    // The value -1 means that no REGION was given, so the default size is used.
    if (region == -1) emit(out, ", REGIONSIZE");
    else emit(out, ", %1d", region);
    emit(out, ", _FREERUN_PRIO");
    // The task carries the process's name as the program writes it.
    emit(out, ", \"%s\"", process->name.c_str());
    if (count > 0) {
        emit(out, ", P));\n");
        indent_less();
        write_indent();
        emit(out, "}\n");
    } else {
        emit(out, ", 0));\n");
    }
    if (check) {
        indent_less();
        write_indent();
        // The message is placed inside a C string literal, so the text is escaped, and it shows
        // the program's names rather than the C names.
        const std::string shown = qx_c_string_body(pid_var != nullptr ? display_text(pid_var) : process->name);
        emit(out, "else QX_ERROR(\"ACTIVATION Error: Process %s is already ACTIVE\", \"%s\", %1d);\n",
             shown.c_str(), current_routine_name().c_str(), qx_reader.line_number);
    }
    emit(out, "\n");
}

// Writes the stop of a process; ref must not be null. There are three cases: the current process
// stops itself through its own __ONEXIT function, a procedure or function ends the calling task,
// and otherwise another process is stopped by name or through a variable.
void gen_deactivate(const qx_expr_node* ref) {
    FILE* out = qx_out();
    write_indent();
    const bool process = names_process(ref);
    const std::string r = expr_text(ref);
    if (process && ref->name == g_routine) {
        // The id is taken from the running task, and no ACTIVE test is needed as the process is
        // executing this code.
        emit(out, "%s%s(getpid());", r.c_str(), "__ONEXIT");
        emit(out, "  /* Deactivate */\n");
    } else if (!process && ref->op == ex_var && ref->name != nullptr && ref->name == g_routine) {
        // A procedure or function that stops: the calling task ends.
        emit(out, "QXOS_KillProcess(getpid());");
        emit(out, "  /* Deactivate */\n");
        return;
    } else {
        // A stop through a variable is guarded whatever the options say, because it calls the
        // function stored in the variable. A stop by name is guarded only with the run-time checks
        // on.
        const bool guarded = qx_options.checks || !process;
        if (guarded) {
            emit(out, "if(ACTIVE(%s", r.c_str());
            if (process) emit(out, "%c)) ", '_');
            else emit(out, "%s)) ", ".PID");
        }
        // For a name P this gives P__ONEXIT(P_); and for a variable v it gives (*v.ONEXIT)(v.PID);
        if (process) emit(out, "%s%s(%s%c);", r.c_str(), "__ONEXIT", r.c_str(), '_');
        else emit(out, "(*%s%s)(%s%s);", r.c_str(), ".ONEXIT", r.c_str(), ".PID");
        emit(out, "  /* Deactivate */\n");
        if (guarded) {
            write_indent();
            const std::string shown = qx_c_string_body(display_text(ref));
            emit(out, "else QX_WARN(\"DEACTIVATION Error: Inactive Process %s\", \"%s\", %1d);\n", shown.c_str(),
                 current_routine_name().c_str(), qx_reader.line_number);
        }
    }
    // The id variable is set to -1 only when the process was named directly; a PROCESSID variable
    // keeps its contents. The line stands outside the if and else above, so it runs in both cases.
    if (process) {
        write_indent();
        emit(out, "%s%c = -1;", r.c_str(), '_');
    }
}

// Handles two forms: ACTIVATE P with arguments, where the process's own id variable is used, and
// ACTIVATE v AS P with arguments, where v receives the id. On an error in the names nothing is
// generated.
void parse_activate() {
    expect_token(tk_activate);
    qx_expr_node* r = parse_process_ref();
    if (r == nullptr) return;
    qx_expr_node* pid = nullptr;
    qx_name_rec* process = nullptr;
    if (names_process(r)) {
        process = r->name;
    } else {
        pid = r;
        expect_token(tk_as);
        if (qx_token.code != tk_ident) {
            report_error("PROCESS name required");
            return;
        }
        find_or_declare();
        if (qx_sym.current_name->kind != nk_process) {
            report_error("PROCESS name required");
            return;
        }
        process = qx_sym.current_name;
        get_token();
    }
    // The arguments are parsed completely before any code is written, since the generated if and
    // block must come ahead of them.
    qx_expr_node* args = parse_actual_params(process);
    gen_activate_process(pid, process, args, qx_options.checks != 0);
}

void parse_deactivate() {
    expect_token(tk_deactivate);
    qx_expr_node* r = parse_process_ref();
    if (r == nullptr) return;
    gen_deactivate(r);
    // gen_deactivate may end in the middle of a line, after setting the id to -1, so the line is
    // closed here.
    emit(qx_out(), "\n");
}

// HALT is a deactivation of the current routine itself, so it builds a node for that routine and
// leaves the choice between process and procedure to gen_deactivate.
void parse_halt() {
    expect_token(tk_halt);
    qx_name_rec* r = g_routine;
    if (r == nullptr) return;
    // Inside the clause a HALT would make the __ONEXIT function call itself.
    if (r->routine != nullptr && r->routine->onexit) {
        report_error("Cannot HALT inside ONEXIT clause");
        return;
    }
    qx_expr_node* self = new_expr_node();
    self->op = ex_var;
    self->name = r;
    self->type = qx_sym.t_error;
    gen_deactivate(self);
}
