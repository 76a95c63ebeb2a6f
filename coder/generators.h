// The generator registry: for every block type, the generator that writes its code,
// the passes it is generated in, and the pre-pass that runs over its blocks before the
// code is written. Its rows come from the generator and prepass lines of the template
// data (coder/templates/data/*.tpl); this is the one unit that knows every family.
#pragma once

#include <type_traits>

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
