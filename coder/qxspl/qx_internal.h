// Shared state of the process-language compiler: the reader and its token, the
// options, the names, scopes and types, the expression nodes and the driver's
// error reporting. One instance of each, kept for the whole run.
#pragma once

#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qxspl/qx_tokens.h"

// ---- Reader and token (qx_lexer.cpp) ----------------------------------------

constexpr size_t qx_max_line = 128;     // longer lines are reported
constexpr size_t qx_max_read = 255;     // one read of a physical line
constexpr size_t qx_max_token = 128;    // characters kept of a token's text
constexpr size_t qx_max_name = 35;      // characters of a name
// Levels of nested expressions, statements and array dimensions that a program
// may use; deeper nesting is a compile error (no program needs it, and the
// compiler's recursion and the C compiler's nesting stay bounded).
constexpr int qx_nesting_limit = 256;

struct qx_token_t {
    unsigned char code = 0;
    unsigned char sub = 0;
    std::string text;
    std::string name;
    unsigned char name_kind = 0;
    std::string str_value;
    int int_value = 0;
    std::string number_text;
};

struct qx_reader_t {
    FILE* file = nullptr;
    std::string line;         // the current line with its closing blank
    size_t column = 0;
    bool line_valid = false;  // false until the first line of a file is read
    char ch = ' ';
    bool new_line = false;
    bool eof = false;
    int line_number = 0;
};

struct qx_options_t {
    unsigned char listing = 0;   // L
    unsigned char loop_wait = 1; // Q
    unsigned char checks = 0;    // R
};

extern qx_token_t qx_token;
extern qx_reader_t qx_reader;
extern qx_options_t qx_options;

// Starts reading a new source file (line number 0, nothing read yet).
void qx_reader_start(FILE* file);
void read_source_line();
void get_token();
void get_number_token();
void expect_token(unsigned char code);
bool accept_token(unsigned char code);

// ---- Names, scopes and types (qx_symbols.cpp) -------------------------------

enum qx_kind_bits : int {
    ty_error = 0, ty_integer = 1, ty_real = 2, ty_boolean = 4, ty_digital = 8, ty_timer = 16, ty_string = 32,
    ty_char = 64, ty_digio = 128, ty_anaio = 256, ty_array = 512, ty_processid = 1024, ty_devicenum = 2048,
};
constexpr int ty_numeric = ty_integer | ty_real;

enum qx_name_kind : unsigned char {
    nk_undeclared = 0, nk_global = 1, nk_local = 2, nk_var_param = 3, nk_value_param = 4,
    nk_process = 5, nk_procedure = 6, nk_function = 7, nk_type = 8,
};

struct qx_type_desc {
    int kind = 0;
    int length = 0;          // STRING: maximum characters (1 to 127)
    unsigned char access = 0;  // 0 read and write, 1 read only, 2 write only
    int lower = 0;
    int upper = 0;
    qx_type_desc* element = nullptr;
};

struct qx_routine_info;

struct qx_name_rec {
    std::string name;
    std::string cname;
    unsigned char debug = 0;
    unsigned char kind = 0;
    qx_type_desc* type = nullptr;
    qx_routine_info* routine = nullptr;
    unsigned char prototype_done = 0;
    unsigned char body_done = 0;
};

struct qx_routine_info {
    int param_count = 0;
    std::map<std::string, qx_name_rec*> names;  // key: the name in lower case
    std::vector<qx_name_rec*> order;            // declaration order
    short region = -1;
    unsigned char onexit = 0;
};

struct qx_symbols_t {
    qx_name_rec* global_scope = nullptr;
    qx_name_rec* current_scope = nullptr;
    qx_name_rec* current_name = nullptr;
    qx_name_rec* declaring = nullptr;
    qx_name_rec* main_routine = nullptr;
    qx_type_desc* t_integer = nullptr;
    qx_type_desc* t_real = nullptr;
    qx_type_desc* t_boolean = nullptr;
    qx_type_desc* t_digital = nullptr;
    qx_type_desc* t_timer = nullptr;
    qx_type_desc* t_char = nullptr;
    qx_type_desc* t_error = nullptr;
    int indent = 0;
    unsigned char in_loop = 0;
};

extern qx_symbols_t qx_sym;

// Allocation counters of the out-of-memory report.
struct qx_alloc_counters_t {
    long expr_count = 0;
    long malloc_count = 0;
    long malloc_size = 0;
};
extern qx_alloc_counters_t qx_alloc;

void init_global_scope();
void lookup_symbol(qx_name_rec* scope);
void insert_symbol();
void declare_name();
void find_or_declare();
void set_name_kind(unsigned char kind);
void open_routine_scope(unsigned char kind);
qx_type_desc* new_type_desc();
void indent_more();
void indent_less();
void write_indent();
// Forgets every compiler state; the next block starts afresh (tests and fuzzing).
void qx_reset_compiler();
// The C name of a declared name: the prefix keeps the program's names apart
// from C keywords and from the names of the C library, the controller and the
// generated application.
std::string qx_c_name(const std::string& name);

// Nesting of the constructs being parsed. `enter_nesting` takes one level; at
// the limit it reports the error and returns false, and the caller skips its
// construct instead of parsing it.
extern int qx_nesting;
bool enter_nesting();
void leave_nesting();
// The nesting error, reported at the current token (`enter_nesting` and the
// expression trees report it once for an outermost construct).
void report_nesting();
struct qx_nesting_level {
    bool ok;
    qx_nesting_level() : ok(enter_nesting()) {}
    ~qx_nesting_level() {
        if (ok) leave_nesting();
    }
    qx_nesting_level(const qx_nesting_level&) = delete;
    qx_nesting_level& operator=(const qx_nesting_level&) = delete;
};

// ---- Expression nodes (qx_symbols.cpp) --------------------------------------

enum qx_op : unsigned char {
    ex_int = 0, ex_real = 1, ex_time = 2, ex_bool = 3, ex_onoff = 4, ex_string = 5, ex_char = 6, ex_var = 7,
    ex_result = 8, ex_element = 9, ex_strchar = 10, ex_add = 11, ex_sub = 12, ex_mul = 13, ex_div = 14,
    ex_pow = 15, ex_neg = 16, ex_and = 17, ex_or = 18, ex_not = 19, ex_eq = 20, ex_ne = 21, ex_gt = 22,
    ex_ge = 23, ex_lt = 24, ex_le = 25, ex_float = 26, ex_trunc = 27, ex_round = 28, ex_chr = 29, ex_ord = 30,
    ex_sysclock = 31, ex_active = 32, ex_digin = 33, ex_diginout = 34, ex_analin = 35, ex_analinout = 36,
    ex_call = 37, ex_arg = 38, ex_addr = 39, ex_deref = 40,
    // With the run-time checks: an array element or string character reached
    // through its subscript check (x the array or string, y the subscript
    // before the lower bound is taken off, bounds in `lower` and `upper`).
    ex_checked = 41,
};

struct qx_expr_node {
    qx_type_desc* type = nullptr;
    unsigned char op = 0;
    int value = 0;
    qx_name_rec* name = nullptr;
    qx_expr_node* x = nullptr;
    qx_expr_node* y = nullptr;
    std::string text;   // real constant's number text, string or char value; routine of a check
    int time[4] = {0, 0, 0, 0};
    int lower = 0, upper = 0;  // bounds of a checked subscript (`value` holds its line)
    int depth = 1;             // levels of the tree under and with this node
};

qx_expr_node* new_expr_node();
// Gives `n` its operands and its depth. A tree deeper than the nesting limit is
// reported and `n` becomes an error placeholder without operands.
qx_expr_node* link_operands(qx_expr_node* n, qx_expr_node* x, qx_expr_node* y = nullptr);
// The C text of a tree with the program's own names in place of C names (for
// texts that users read).
std::string display_text(const qx_expr_node* node);
// Returns every node in use to the pool.
void free_expr_node();
// Takes the nodes in use off the pool's used chain and gives them back later
// (the selector of CRITICAL lives across its inner statement).
std::vector<std::unique_ptr<qx_expr_node>> take_used_nodes();
void return_used_nodes(std::vector<std::unique_ptr<qx_expr_node>> nodes);

// ---- Driver (qxspl.cpp) ------------------------------------------------------

extern int qx_error_count;
extern unsigned char qx_pause;

void report_error(const char* message);
void report_error_at(const char* message, const std::string& token_text);
void mark_invalid_code();
[[noreturn]] void abort_compile();
[[noreturn]] void qxspl_out_of_memory();

// The generated program's streams: tmp_qxsp.c, tmp_hdr.h and the stop section.
FILE* qx_out();
FILE* qx_hdr();
FILE* qx_stop();

// ---- C writer (qx_cwriter.cpp) ----------------------------------------------

void gen_c_type_name(FILE* out, const qx_type_desc* type);
void gen_c_dims(FILE* out, const qx_type_desc* type);
void gen_c_decl(FILE* out, const qx_name_rec* name, const char* terminator);
// Appends the C text of a tree to `buf`; without `no_break` full lines over 60
// characters go out to tmp_qxsp.c as they are made (state in `broken`).
void gen_ref_expr(const qx_expr_node* node, std::string& buf, bool no_break, bool& broken);
void gen_expr(const qx_expr_node* node);
// The C text of a tree in one piece.
std::string expr_text(const qx_expr_node* node);
// A text as the body of a C string literal: quotes, backslash and question
// mark escaped as the application reader escapes them, control characters in
// octal.
std::string qx_c_string_body(const std::string& text);

// ---- Parser (qx_parser.cpp, qx_decls.cpp, qx_statements.cpp, qx_routines.cpp)

void parse_program();
void parse_declarations(unsigned char var_kind);
void parse_full_type(qx_type_desc* type);
void parse_type(qx_type_desc* type);
qx_expr_node* parse_expression();
qx_expr_node* parse_bool_expr();
qx_expr_node* parse_int_expr();
qx_expr_node* parse_device_expr();
qx_expr_node* parse_variable_ref();
qx_expr_node* parse_actual_params(qx_name_rec* routine);
qx_expr_node* parse_process_ref();
void parse_statement();
void parse_stmt_list();
void parse_activate();
void parse_deactivate();
void parse_halt();
void gen_deactivate(const qx_expr_node* ref);
void gen_activate_process(const qx_expr_node* pid_var, qx_name_rec* process, const qx_expr_node* args,
                          bool check);
// The name of the routine being compiled as the program writes it ("" at
// global level), for the texts of run-time messages.
const std::string& current_routine_name();
bool is_simulation_build();
// The routine whose heading or body is being compiled (none at first).
qx_name_rec* qx_current_routine();
// A routine record outside every scope, for a heading whose name was refused.
qx_name_rec* new_detached_routine(unsigned char kind);
