// TYPE and VAR sections: type denoters, C declarations, MOE bindings to block
// fields and DEBUG marks.

#include "core/blocktree.h"
#include "core/console.h"
#include "core/storage.h"
#include "core/xref.h"
#include "qxspl/qx_internal.h"

namespace {

// An optional sign and an integer constant.
int parse_signed_int() {
    // Without an integer constant the result is 0, and expect_token deals with the token that
    // stands there instead. The value is read first, because expect_token moves past the constant.
    int sign = 1;
    if (qx_token.code == tk_addop) {
        if (qx_token.sub == op_minus) sign = -1;
        get_token();
    }
    const int v = qx_token.code == tk_intconst ? qx_token.int_value : 0;
    expect_token(tk_intconst);
    return sign * v;
}

// Cuts a type to the nesting limit: beyond it the dimensions are left out.
void limit_dimensions(qx_type_desc* type, bool reported) {
    // Walks down the element links and counts arrays. At the array that reaches the limit, its
    // element is replaced by the first type below that is not an array. With a limit of 3, a type
    // of five dimensions keeps the outer three and its innermost element type.
    qx_type_desc* t = type;
    int dims = 0;
    while (t != nullptr && t->kind == ty_array && t->element != nullptr) {
        if (++dims == qx_nesting_limit) {
            qx_type_desc* leaf = t->element;
            while (leaf->kind == ty_array && leaf->element != nullptr) leaf = leaf->element;
            // The type has exactly the permitted number of dimensions, so there is nothing to cut
            // and nothing to report.
            if (leaf == t->element) return;
            if (!reported) report_nesting();
            t->element = leaf;
            return;
        }
        t = t->element;
    }
}

void parse_array_type(qx_type_desc* type) {
    // The parameter moves down to the innermost element while dimensions are read, but the final
    // cut has to start at the outermost one.
    qx_type_desc* const whole = type;
    int dims = 0;
    bool reported = false;
    // Scratch descriptor that each surplus dimension overwrites. Its bounds are still parsed and
    // checked, but it never becomes part of the type.
    qx_type_desc dropped;
    while (qx_token.code == tk_array) {
        if (dims >= qx_nesting_limit && !reported) {
            report_nesting();
            reported = true;
        }
        get_token();
        expect_token(tk_lbracket);
        for (;;) {
            // Dimensions beyond the limit are read and left out.
            qx_type_desc* t = type;
            if (dims >= qx_nesting_limit) {
                if (!reported) report_nesting();
                reported = true;
                t = &dropped;
            }
            t->kind = ty_array;
            t->lower = parse_signed_int();
            if (!accept_token(tk_colon) && !accept_token(tk_dotdot))
                report_error("Both  [lower .. upper] bounds must be specified");
            t->upper = parse_signed_int();
            // Equal bounds are valid and give one element. Reversed bounds are reported and
            // collapsed, so 5 .. 2 goes on as 5 .. 5 and later range checks still see lower <=
            // upper.
            if (t->lower > t->upper) {
                report_error("Array Lower bound must be less than Upper bound");
                t->upper = t->lower;
            }
            // Only a dimension that is kept gets a new element descriptor and moves the position
            // down. Thus [1..3, 0..4] and two nested ARRAY ... OF build the same chain.
            if (t == type) {
                type->element = new_type_desc();
                type = type->element;
                ++dims;
            }
            if (!accept_token(tk_comma)) break;
        }
        expect_token(tk_rbracket);
        expect_token(tk_of);
    }
    parse_type(type);
    // A named element type brings its own dimensions.
    limit_dimensions(whole, reported);
}

// A deep copy of a named type into the declaring name's own descriptor.
void copy_type(qx_type_desc* dst, const qx_type_desc* src) {
    // Copies one level per round. The plain assignment also copies the element pointer, so it is
    // replaced at once by a fresh descriptor; otherwise limit_dimensions, when it cuts the copy,
    // would change the named type as well.
    while (src != nullptr) {
        *dst = *src;
        if (src->element == nullptr) break;
        dst->element = new_type_desc();
        dst = dst->element;
        src = src->element;
    }
}

// The letter that a bound field's first allowed type must have; 0 for none.
char moe_letter(const qx_type_desc* t) {
    switch (t->kind) {
        case ty_integer:
        case ty_devicenum: return 'I';
        case ty_real:
        case ty_anaio: return 'A';
        case ty_boolean:
        case ty_digital:
        case ty_digio: return 'B';
        case ty_timer: return 'T';
        default: return 0;
    }
}

char field_letter(const field_rec& f) {
    // A gap anywhere on the way to the first value gives 0, which the caller treats as a mismatch.
    if (f.tfield == nullptr || f.tfield->values == nullptr || f.tfield->values->text == nullptr) return 0;
    return f.tfield->values->text[0];
}

void declare_plain(qx_name_rec* n) {
    n->cname = qx_c_name(n->name);
    gen_c_decl(qx_out(), n, ";\n");
}

void parse_var_decl(unsigned char var_kind) {
    declare_name();
    // A duplicate name is reported, yet the declaration is read to its end so that parsing stays
    // in step with the source.
    if (qx_token.name_kind != 0) report_error_at("Name already declared", qx_token.name);
    set_name_kind(var_kind);
    qx_name_rec* n = qx_sym.declaring;
    get_token();
    expect_token(tk_colon);
    parse_full_type(n->type);
    // The block name defaults to the variable's own name; MOE(name) replaces it.
    std::string moe_name = n->name;
    // EXTERN may stand before or after MOE or DEBUG. The result is not used, so the word changes
    // nothing in the declaration produced here.
    accept_token(tk_extern);
    bool moe = false, debug = false;
    if (accept_token(tk_moe)) {
        moe = true;
        if (accept_token(tk_lparen)) {
            if (qx_token.code == tk_ident) {
                moe_name = qx_token.name;
                get_token();
                accept_token(tk_rparen);
            } else {
                report_error_at("Invalid Alternative MOE Block-Name", qx_token.text);
                while (qx_token.code != tk_rparen && qx_token.code != tk_semicolon && qx_token.code != tk_eof)
                    get_token();
            }
        }
    } else if (accept_token(tk_debug)) {
        debug = true;
    }
    accept_token(tk_extern);
    // Locals take this branch even when marked MOE or DEBUG: the mark is reported and the name is
    // declared as an ordinary variable. Only a global with MOE is bound to a block field.
    if (var_kind != nk_global || !moe) {
        if (var_kind != nk_global && moe) report_error_at("'MOE' declaration invalid for local variable", n->name);
        if (var_kind != nk_global && debug)
            report_error_at("'DEBUG' declaration invalid for local variable", n->name);
        if (n->name.find('.') != std::string::npos)
            report_error_at("Invalid QXSPL variable name: '.' not allowed", n->name);
        n->debug = (debug && var_kind == nk_global) ? 1 : 0;
        declare_plain(n);
    } else {
        field_rec* f = find_field(moe_name);
        if (f == nullptr) {
            // The name still gets a C declaration, so that later uses of it refer to something
            // declared.
            declare_plain(n);
            report_error_at("Cannot locate MOE BlockName", moe_name);
        } else {
            const char* dir = f->tfield != nullptr ? f->tfield->direction : nullptr;
            // Access follows the field's direction text: with '<' the variable gets access 0, and
            // without it, or with no direction at all, it gets access 1.
            if (dir != nullptr && std::string(dir).find('<') != std::string::npos) {
                if (field_is_tunable(*f)) {
                    report_error_at("Invalid MOE Field Name (not QXSPL type)", n->name);
                    // Access 2 makes parse_primary report an attempt to read the refused
                    // variable's value.
                    n->type->access = 2;
                    n->cname.clear();
                } else {
                    n->cname = do_qxspl_dcl(*f, 0);
                    n->type->access = 0;
                }
            } else {
                n->cname = do_qxspl_dcl(*f, 1);
                n->type->access = 1;
            }
            const char want = moe_letter(n->type);
            // The test for 0 is needed because field_letter also returns 0 for a field without
            // values, and two zeros would otherwise pass as a match. A REAL variable, for example,
            // needs a first value starting with 'A'.
            if (want == 0 || field_letter(*f) != want)
                report_error_at("Incompatible MOE-Block output type", n->name);
        }
    }
    expect_token(tk_semicolon);
}

void parse_type_decl() {
    declare_name();
    if (qx_token.name_kind != 0) report_error_at("Name already declared", qx_token.name);
    // The kind is set before the type is read, so the name is already a type name while its own
    // definition is parsed. In t = ARRAY [1..2] OF t, parse_type recognises the inner t as the
    // name being declared and rejects it.
    set_name_kind(nk_type);
    qx_name_rec* n = qx_sym.declaring;
    get_token();
    if (qx_token.code == tk_relop && qx_token.sub == op_eq) get_token();
    else report_error("Missing =");
    parse_full_type(n->type);
    expect_token(tk_semicolon);
}

}  // namespace

void parse_declarations(unsigned char var_kind) {
    bool any = false;
    // VAR and TYPE sections may alternate in any order; var_kind applies to the variables of each
    // VAR section. The closing blank line is written once, and only if a section keyword was seen.
    while (qx_token.code == tk_var || qx_token.code == tk_type) {
        const bool is_var = qx_token.code == tk_var;
        get_token();
        any = true;
        while (qx_token.code == tk_ident) {
            if (is_var) parse_var_decl(var_kind);
            else parse_type_decl();
        }
    }
    if (any) emit(qx_out(), "\n");
}

void parse_full_type(qx_type_desc* type) {
    // The four I/O types are accepted only here, at the top of a declaration. parse_type does not
    // know them, so they cannot be written directly as an array's element type.
    switch (qx_token.code) {
        case tk_digitalin: type->kind = ty_digio; type->access = 1; get_token(); return;
        case tk_digitalout: type->kind = ty_digio; type->access = 2; get_token(); return;
        case tk_analogin: type->kind = ty_anaio; type->access = 1; get_token(); return;
        case tk_analogout: type->kind = ty_anaio; type->access = 2; get_token(); return;
        default: parse_array_type(type); return;
    }
}

void parse_type(qx_type_desc* type) {
    // The simple types share the get_token at the end. The string and named types consume their
    // own tokens and return early, while an error leaves the offending token unread.
    switch (qx_token.code) {
        case tk_boolean: type->kind = ty_boolean; break;
        case tk_real:
        case tk_analog: type->kind = ty_real; break;
        case tk_integer: type->kind = ty_integer; break;
        case tk_devicenum: type->kind = ty_devicenum; break;
        case tk_digital: type->kind = ty_digital; break;
        case tk_timer: type->kind = ty_timer; break;
        case tk_char: type->kind = ty_char; break;
        case tk_processid: type->kind = ty_processid; break;
        case tk_string: {
            type->kind = ty_string;
            // A string without an explicit length holds 80 characters.
            type->length = 80;
            get_token();
            if (qx_token.code == tk_lparen || qx_token.code == tk_lbracket) {
                const unsigned char close = qx_token.code == tk_lparen ? tk_rparen : tk_rbracket;
                get_token();
                const int len = qx_token.code == tk_intconst ? qx_token.int_value : 0;
                expect_token(tk_intconst);
                expect_token(close);
                // A missing constant counts as 0 and so fails this test too. Any bad length
                // becomes 127: STRING(200) is reported and goes on as STRING(127).
                if (len < 1 || len > 127) {
                    report_error("Strings are limited to MAXSTRNLEN characters maximum");
                    type->length = 127;
                } else {
                    type->length = len;
                }
            }
            return;
        }
        case tk_ident: {
            find_or_declare();
            qx_name_rec* t = qx_sym.current_name;
            // A TYPE name stands for its type only once its own declaration is complete.
            if (t->kind == nk_type && t->type != nullptr && t != qx_sym.declaring) {
                copy_type(type, t->type);
                get_token();
                return;
            }
            report_error("Type definition required");
            return;
        }
        default: report_error("Type definition required"); return;
    }
    get_token();
}
