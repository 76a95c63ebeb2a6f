// Token codes of the process language and the token table that names them in
// the "Missing %s" messages.
#pragma once

enum qx_token_code : unsigned char {
    tk_none = 0,
    tk_and = 1, tk_or, tk_not, tk_var, tk_type, tk_boolean, tk_real, tk_analog, tk_integer, tk_digital,
    tk_timer, tk_string, tk_char, tk_processid, tk_array, tk_of,
    tk_tc = 17, tk_on, tk_off, tk_true, tk_false, tk_process, tk_procedure, tk_function, tk_forward, tk_extern,
    tk_main, tk_priority, tk_region, tk_begin, tk_end, tk_if,
    tk_then = 33, tk_else, tk_loop, tk_endloop, tk_exitloop, tk_wait, tk_initpid, tk_attach, tk_release,
    tk_critical, tk_activate, tk_as, tk_deactivate, tk_active, tk_onexit, tk_halt,
    tk_read = 49, tk_readln, tk_write, tk_writeln, tk_digitalin, tk_digitalout, tk_analogin, tk_analogout,
    tk_round, tk_trunc, tk_sysclock, tk_chr, tk_ord, tk_moe, tk_devicenum, tk_debug,
    tk_colon = 66, tk_dotdot, tk_lparen, tk_rparen, tk_lbracket, tk_rbracket, tk_semicolon, tk_comma, tk_assign,
    tk_addop = 75, tk_mulop, tk_relop, tk_power,
    tk_intconst = 79, tk_realconst, tk_charconst, tk_strconst, tk_ident, tk_eof,
};

constexpr int qx_last_keyword = 64;
constexpr int qx_token_count = 86;

// Sub codes of the operator tokens.
enum qx_sub_code : unsigned char {
    op_plus = 1, op_minus = 2, op_times = 3, op_divide = 4,
    op_eq = 8, op_ne = 9, op_gt = 10, op_ge = 11, op_lt = 12, op_le = 13,
};

// The table text of each code: keywords as written, the other tokens as the
// messages name them.
extern const char* const qx_token_text[qx_token_count];
