// The generator registry: for every block type, the generator that writes its code,
// the passes it is generated in, and the pre-pass that runs over its blocks before the
// code is written. Its rows come from the generator and prepass lines of the template
// data (coder/templates/data/*.tpl); this is the one unit that knows every family.
#pragma once

#include <type_traits>

#include "core/child_types.h"

struct block_rec;

// The generator of a block type; its result is not read.
using block_generator = int (*)(block_rec& block);

// The code passes a block type is generated in: the pass over the rate groups, or the
// pass that follows it over the blocks without a rate group, or both.
enum class code_pass : unsigned char { groups = 1, unrated = 2, both = 3 };

// One block type's row.
struct generator_row {
    const char* type;
    block_generator generate;  // null: the block is taken without code of its own
    code_pass passes;
    // The position of B_ENABLE where the enable rule wraps the generator (the registry
    // writes begin_enable before it and end_enable after it), else -1.
    int enable_pos;
};

// The row of a block type, or null for a type that no row names.
const generator_row* find_generator(const char* type);

// Every row, in the order of the type names.
const generator_row* generator_rows(int& count);

// A family generator called as the registry's one generator type: whatever it returns
// is dropped; one that takes the block by pointer gets its address; one that takes a
// second number (the code pass's flag, the load-sharing channel) gets 0, as its family
// always gave it.
template <auto fn>
int generator_of(block_rec& block) {
    if constexpr (std::is_invocable_v<decltype(fn), block_rec&>)
        fn(block);
    else if constexpr (std::is_invocable_v<decltype(fn), block_rec*>)
        fn(&block);
    else
        fn(block, 0);
    return 0;
}

// The code of `block` as a block of `type` (its template name) in `pass`: true when the
// row of `type` takes it in that pass (its generator, if it has one, has written the
// code), false when no row takes it there; then nothing is written.
bool generate_block(const char* type, block_rec& block, code_pass pass);

// The pre-passes over the blocks of their types, each over its type's blocks in walk
// order, in the order of their rows: those that run before the rate-group lists are
// built (with the placing of the pressure module's channels among them), and those
// that run before the block memory is allocated.
void run_prepasses_before_rate_lists();
void run_prepasses_before_memory();

// ---- Child types ---------------------------------------------------------------------
// The rows of the child table (core/child_types.h) come from the parent lines of the
// template data. A writer or model is a function of the child's family (or of the
// simulation library) taking the child and, but for one that needs the block alone,
// its parent's site by reference: `int f(block_rec&, some_site&)` or `void f(...)`,
// with some_site derived from child_site_of<some_site>. child_fn_of<f> calls it as the
// table's one function type and carries the tag of the site it takes.
template <class F>
struct child_fn_traits;
template <class R>
struct child_fn_traits<R (*)(block_rec&)> {
    using site = void;
};
template <class R, class S>
struct child_fn_traits<R (*)(block_rec&, S&)> {
    using site = S;
    static_assert(std::is_base_of_v<child_site_of<S>, S>, "a child's site derives from child_site_of<itself>");
};

// Ends the run when a parent hands a child's writer or model a site of another kind
// (a parent line naming a function of another parent's family).
[[noreturn]] void wrong_child_site(const block_rec& child);

template <auto fn>
int child_call(block_rec& child, child_site& site) {
    using S = typename child_fn_traits<decltype(fn)>::site;
    if constexpr (std::is_void_v<S>) {
        (void)site;
        if constexpr (std::is_void_v<decltype(fn(child))>) {
            fn(child);
            return 0;
        } else {
            return static_cast<int>(fn(child));
        }
    } else {
        if (site.kind != &child_site_tag<S>) wrong_child_site(child);
        S& s = static_cast<S&>(site);
        if constexpr (std::is_void_v<decltype(fn(child, s))>) {
            fn(child, s);
            return 0;
        } else {
            return static_cast<int>(fn(child, s));
        }
    }
}

template <auto fn>
constexpr child_fn child_fn_of() {
    using S = typename child_fn_traits<decltype(fn)>::site;
    if constexpr (std::is_void_v<S>)
        return {&child_call<fn>, nullptr};
    else
        return {&child_call<fn>, &child_site_tag<S>};
}
