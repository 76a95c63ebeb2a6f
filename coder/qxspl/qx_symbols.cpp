// Names, scopes, type descriptors, the expression-node pool and the indentation
// of the generated C.

#include <cctype>

#include "core/console.h"
#include "qxspl/qx_internal.h"

// The current scope, the current name and the base types are shared through this object.
// lookup_symbol leaves its answer in current_name, and the functions that insert, declare or open
// a scope work on that, so the order of calls matters.
qx_symbols_t qx_sym;
qx_alloc_counters_t qx_alloc;
int qx_nesting = 0;

namespace {

// Everything lives until the end of the run; these own it.
std::deque<qx_name_rec> g_names;
// A deque keeps its elements in place when it grows at the end. Names, scopes and types refer to
// each other by plain pointer, which a growing vector would invalidate.
std::deque<qx_routine_info> g_routines;
std::deque<qx_type_desc> g_types;
std::vector<std::unique_ptr<qx_expr_node>> g_used_nodes;
std::vector<std::unique_ptr<qx_expr_node>> g_free_nodes;

// Where an insertion after a failed lookup goes.
qx_name_rec* g_insert_scope = nullptr;

// Set once the nesting error of the current outermost construct is reported:
// the levels that its skipping leaves behind report nothing more.
bool g_nesting_reported = false;

// Lookups ignore case: Motor and MOTOR share one key, while the record keeps its first spelling.
// The cast to unsigned char is needed because tolower is undefined for negative values other than
// EOF.
std::string key_of(const std::string& name) {
    std::string k = name;
    for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
}

qx_type_desc* base_type(int kind) {
    qx_type_desc* t = new_type_desc();
    t->kind = kind;
    return t;
}

}  // namespace

// Pointers to names, types and nodes obtained earlier are dead after this, and init_global_scope
// must run before the next lookup.
void qx_reset_compiler() {
    g_used_nodes.clear();
    g_free_nodes.clear();
    g_names.clear();
    g_routines.clear();
    g_types.clear();
    g_insert_scope = nullptr;
    qx_sym = qx_symbols_t{};
    qx_alloc = qx_alloc_counters_t{};
    qx_options = qx_options_t{};
    qx_error_count = 0;
    qx_pause = 0;
    qx_nesting = 0;
    g_nesting_reported = false;
}

// The prefix keeps source names clear of C keywords: int becomes qxs_int.
std::string qx_c_name(const std::string& name) { return "qxs_" + name; }

namespace {

void report_nesting_once() {
    if (g_nesting_reported) return;
    g_nesting_reported = true;
    report_nesting();
}
}  // namespace

void report_nesting() {
    const std::string message = format_text("Nesting exceeds %d levels", qx_nesting_limit);
    report_error(message.c_str());
}

// A refused call does not raise the depth, so leave_nesting may only follow a call that returned
// true.
bool enter_nesting() {
    if (qx_nesting == 0) g_nesting_reported = false;
    if (qx_nesting >= qx_nesting_limit) {
        report_nesting_once();
        return false;
    }
    ++qx_nesting;
    return true;
}

void leave_nesting() { --qx_nesting; }

void init_global_scope() {
    qx_sym.main_routine = nullptr;
    g_names.emplace_back();
    qx_name_rec* g = &g_names.back();
    g_routines.emplace_back();
    g->routine = &g_routines.back();
    // The counters add fixed sizes, 72 for a name and 28 for a routine, not the size of the C++
    // objects.
    qx_alloc.malloc_count += 2;
    qx_alloc.malloc_size += 72 + 28;
    qx_sym.global_scope = g;
    qx_sym.current_scope = g;
    qx_sym.t_integer = base_type(ty_integer);
    qx_sym.t_real = base_type(ty_real);
    qx_sym.t_boolean = base_type(ty_boolean);
    qx_sym.t_digital = base_type(ty_digital);
    qx_sym.t_timer = base_type(ty_timer);
    qx_sym.t_char = base_type(ty_char);
    qx_sym.t_error = base_type(ty_error);
    qx_sym.in_loop = 0;
    qx_sym.indent = 0;
}

// Searches this one scope only. A hit also updates the token; a miss clears current_name and
// remembers the scope for insert_symbol.
void lookup_symbol(qx_name_rec* scope) {
    qx_routine_info* r = scope->routine;
    auto it = r->names.find(key_of(qx_token.name));
    if (it != r->names.end()) {
        qx_sym.current_name = it->second;
        qx_token.code = tk_ident;
        qx_token.name_kind = it->second->kind;
        return;
    }
    qx_sym.current_name = nullptr;
    g_insert_scope = scope;
}

void insert_symbol() {
    qx_name_rec* scope = g_insert_scope != nullptr ? g_insert_scope : qx_sym.current_scope;
    g_names.emplace_back();
    qx_name_rec* n = &g_names.back();
    n->name = qx_token.name;
    qx_alloc.malloc_count += 1;
    qx_alloc.malloc_size += 72;
    scope->routine->names.emplace(key_of(n->name), n);
    scope->routine->order.push_back(n);
    qx_sym.current_name = n;
}

// Only the current scope is searched, so a local name may hide a global one. A name_kind of 0
// marks a name just entered.
void declare_name() {
    lookup_symbol(qx_sym.current_scope);
    if (qx_sym.current_name == nullptr) {
        insert_symbol();
        qx_token.name_kind = 0;
    }
}

void find_or_declare() {
    lookup_symbol(qx_sym.current_scope);
    if (qx_sym.current_name != nullptr) return;
    if (qx_sym.current_scope != qx_sym.global_scope) {
        lookup_symbol(qx_sym.global_scope);
        if (qx_sym.current_name != nullptr) return;
    }
    // The failed global lookup left the global scope as the insertion point; without this line an
    // undeclared name in a routine would become global.
    g_insert_scope = qx_sym.current_scope;
    insert_symbol();
    qx_token.name_kind = 0;
}

void set_name_kind(unsigned char kind) {
    // Kept separately, because later lookups move current_name.
    qx_sym.declaring = qx_sym.current_name;
    qx_sym.declaring->kind = kind;
    qx_sym.declaring->type = new_type_desc();
    if (kind == nk_var_param || kind == nk_value_param) qx_sym.current_scope->routine->param_count += 1;
}

void open_routine_scope(unsigned char kind) {
    qx_name_rec* n = qx_sym.current_name;
    n->kind = kind;
    n->cname = qx_c_name(n->name);
    g_routines.emplace_back();
    n->routine = &g_routines.back();
    qx_alloc.malloc_count += 1;
    qx_alloc.malloc_size += 28;
    qx_sym.current_scope = n;
}

// The record is entered in no scope table, so lookup_symbol cannot find it by name.
qx_name_rec* new_detached_routine(unsigned char kind) {
    g_names.emplace_back();
    qx_name_rec* n = &g_names.back();
    n->name = qx_token.name;
    qx_alloc.malloc_count += 1;
    qx_alloc.malloc_size += 72;
    qx_sym.current_name = n;
    open_routine_scope(kind);
    return n;
}

qx_type_desc* new_type_desc() {
    g_types.emplace_back();
    qx_alloc.malloc_count += 1;
    qx_alloc.malloc_size += 20;
    return &g_types.back();
}

qx_expr_node* new_expr_node() {
    std::unique_ptr<qx_expr_node> n;
    if (!g_free_nodes.empty()) {
        n = std::move(g_free_nodes.back());
        g_free_nodes.pop_back();
        *n = qx_expr_node{};
    } else {
        n = std::make_unique<qx_expr_node>();
        // Only fresh allocations are counted; a recycled node adds nothing.
        qx_alloc.expr_count += 1;
        qx_alloc.malloc_count += 1;
        qx_alloc.malloc_size += 528;
    }
    g_used_nodes.push_back(std::move(n));
    return g_used_nodes.back().get();
}

qx_expr_node* link_operands(qx_expr_node* n, qx_expr_node* x, qx_expr_node* y) {
    n->x = x;
    n->y = y;
    int below = 0;
    if (x != nullptr && x->depth > below) below = x->depth;
    if (y != nullptr && y->depth > below) below = y->depth;
    // Operands of depth 3 and 5 give 6.
    n->depth = below + 1;
    if (n->depth > qx_nesting_limit) {
        // Past the limit the node turns into a constant of error type without operands, so code
        // that walks the tree recursively does not descend any further.
        report_nesting_once();
        *n = qx_expr_node{};
        n->op = ex_int;
        n->type = qx_sym.t_error;
    }
    return n;
}

void free_expr_node() {
    for (auto& n : g_used_nodes) g_free_nodes.push_back(std::move(n));
    g_used_nodes.clear();
}

// The swap leaves the used list empty, so free_expr_node cannot recycle these nodes; they stay
// valid as long as the caller holds the vector.
std::vector<std::unique_ptr<qx_expr_node>> take_used_nodes() {
    std::vector<std::unique_ptr<qx_expr_node>> taken;
    taken.swap(g_used_nodes);
    return taken;
}

void return_used_nodes(std::vector<std::unique_ptr<qx_expr_node>> nodes) {
    for (auto& n : nodes) g_free_nodes.push_back(std::move(n));
}

void indent_more() { qx_sym.indent += 2; }
void indent_less() { qx_sym.indent -= 2; }
void write_indent() {
    // The empty string is padded to the indent width, so an indent of 4 writes four spaces.
    if (qx_sym.indent > 0) emit(qx_out(), "%*s", qx_sym.indent, "");
}
