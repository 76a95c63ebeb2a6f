/*
 * Prints the closing report on how much controller memory the generated application takes: a table
 * of value counts and bytes, a memory breakdown, the output-field counts and the use of the
 * temporary buffers. It measures nothing itself but reads counters that other passes leave in
 * globals, among them mr_count, up_count, dn_count and storage_stats, and writes to the info
 * stream. The call therefore has to come after storage allocation and before reset_storage_state,
 * which zeroes those counters.
 */
#include "statistics.h"

#include "blocktree.h"
#include "codegen.h"
#include "console.h"
#include "exec_order.h"
#include "outfiles.h"
#include "passes.h"
#include "storage.h"

// The first index is the rate group number itself, so rows 0 to 2 exist but the report leaves them
// out; the second is the value kind.
temp_buffer_use temp_buffer_stats[10][5];

namespace {
// Bytes of one value on the controller, by value kind.
int value_size(int kind) {
    // Every kind not named here takes the 40 bytes of the default, which is how vk_string gets its
    // size.
    switch (kind) {
        case vk_real: return 4;
        case vk_boolean: return 1;
        case vk_integer: return 2;
        case vk_timer: return 8;
        default: return 40;
    }
}

// `format` must take three ints in this order: the count, the bytes in decimal and the bytes again
// for the hexadecimal column. Ten timers, at 8 bytes each, print as 10, 80 and 0x50.
void class_line(FILE* out, const char* format, int count, int kind) {
    const int bytes = count * value_size(kind);
    emit(out, format, count, bytes, bytes);
}

// Rated against the controller's 36000 bytes of application memory.
constexpr int k_rtos_overhead = 1000;
constexpr int k_reserved = 10000;
constexpr int k_available = 36000;

// One block of the temporary-buffer report. `format` takes six ints, the group number before each
// of the three values, and `kind` picks the column of temp_buffer_stats.
struct temp_section {
    const char* title;
    const char* format;
    int kind;
};
}  // namespace

void print_statistics() {
    FILE* out = output_streams.info;
    const int r = vk_real, b = vk_boolean, i = vk_integer, t = vk_timer, c = vk_string;

    emit(out, "\n\n\n");
    emit(out, "Variable     Number of values              RamSpace\n\n");
    class_line(out, " mr_r         %10d                %6d - 0x%X \n", mr_count[r], r);
    class_line(out, " mr_b         %10d                %6d - 0x%X \n", mr_count[b], b);
    class_line(out, " mr_i         %10d                %6d - 0x%X \n", mr_count[i], i);
    class_line(out, " mr_t         %10d                %6d - 0x%X \n", mr_count[t], t);
    class_line(out, " mr_c         %10d                %6d - 0x%X \n", mr_count[c], c);
    class_line(out, " up_r         %10d                %6d - 0x%X \n", up_count[r], r);
    class_line(out, " dn_r         %10d                %6d - 0x%X \n", dn_count[r], r);
    class_line(out, " up_b         %10d                %6d - 0x%X \n", up_count[b], b);
    class_line(out, " dn_b         %10d                %6d - 0x%X \n", dn_count[b], b);
    class_line(out, " up_i         %10d                %6d - 0x%X \n", up_count[i], i);
    class_line(out, " dn_i         %10d                %6d - 0x%X \n", dn_count[i], i);
    class_line(out, " up_t         %10d                %6d - 0x%X \n", up_count[t], t);
    class_line(out, " dn_t         %10d                %6d - 0x%X \n", dn_count[t], t);
    class_line(out, " up_c         %10d                %6d - 0x%X \n", up_count[c], c);
    class_line(out, " dn_c         %10d                %6d - 0x%X \n", dn_count[c], c);

    // No pass counts free-running threads or thread stacks.
    const int freerun_threads = 0, rg_stacks = 0, fr_stacks = 0;
    emit(out, "  %d Freerun Threads   %d RateGroup Threads\n\n", freerun_threads, rategroup_thread_count);

    emit(out, "\n\n Memory Used Breakdown:\n");
    // The weights repeat value_size for reals, booleans and integers, so a change to a size there
    // has to be made here too; timers and strings show only in the table above. With 10 reals, 3
    // booleans and 5 integers in mr_ and no copies, m is 40 + 3 + 10 = 53.
    const int m = 4 * mr_count[r] + mr_count[b] + 2 * mr_count[i] + 4 * up_count[r] + 4 * dn_count[r] + up_count[b] +
                  dn_count[b] + 2 * up_count[i] + 2 * dn_count[i];
    emit(out, "    KEP Blocks      %d \n", m);
    emit(out, "    RTOS Overhead + %d \n", k_rtos_overhead);
    emit(out, "    Reserved      + %d \n", k_reserved);
    emit(out, "    RG Stacks     + %d \n", rg_stacks);
    emit(out, "    FR Stacks     + %d \n", fr_stacks);
    emit(out, "                    _____\n");
    const int total = m + rg_stacks + fr_stacks + k_rtos_overhead + k_reserved;
    emit(out, "    total           %d \n\n", total);
    emit(out, "    available       %d \n", k_available);
    emit(out, "    used            %d \n\n", total);
    // Integer arithmetic: 36000 / 100 is 360 bytes to a percent, and the quotient is cut, not
    // rounded. With m at 53 the total is 11053, which prints as 30.
    emit(out, "    Percent Used    %d\n\n\n", total / (k_available / 100));
    emit(out, "    %d KEP blocks   %d mem used  %d percent\n\n", blocks_written, m, m / (k_available / 100));

    // The classes of no, one and three or more connections are not counted by any pass.
    const output_field_stats& s = storage_stats;
    emit(out, "   Output Fields (Total)                                     = %d\n", s.total);
    emit(out, "   REAL Output Fields                                        = %d\n", s.real);
    emit(out, "   REALs in this Application                                 = %d\n", mr_count[r]);
    emit(out, "   INT Output Fields                                         = %d\n", s.integer);
    emit(out, "   INTs in this Application                                  = %d\n", mr_count[i]);
    emit(out, "   BOOL Output Fields                                        = %d\n", s.boolean);
    emit(out, "   BOOLs in this Application                                 = %d\n", mr_count[b]);
    emit(out, "   Fields with No connections           (Level 1)            = %d\n", 0);
    emit(out, "   Fields with No Connections(Tunables)                      = %d\n", 0);
    emit(out, "   Fields with One connections          (Level 2)            = %d\n", 0);
    // As count_output_field fills them, one_special, two_real and up_down below add up to this
    // figure.
    emit(out, "   Fields with More than one connections                     = %d\n", s.more_than_one);
    emit(out, "   Fields with    One Connection Special  (Breakdown of > 1) = %d\n", s.one_special);
    emit(out, "   Fields with    Two connections Real    (Breakdown of > 1) = %d\n", s.two_real);
    emit(out, "   Fields with    Three connections Real  (Breakdown of > 1) = %d\n", 0);
    emit(out, "   Fields with    Four connections Real   (Breakdown of > 1) = %d\n", 0);
    emit(out, "   Fields with    >four connections Real  (Breakdown of > 1) = %d\n", 0);
    emit(out, "   Fields with    Up/Down loads Real      (Breakdown of > 1) = %d\n", s.up_down);

    const temp_section sections[] = {
        {"\n REALS\n", "   NumTmpGetsR[%d]=%d,NumTmpPutsR[%d]=%d,MaxValueR[%d]=%d\n", r},
        {"\n BOOLEANS\n", "   NumTmpGetsB[%d]=%d,NumTmpPutsB[%d]=%d,MaxValueB[%d]=%d\n", b},
        {"\n INTEGERS\n", "   NumTmpGetsI[%d]=%d,NumTmpPutsI[%d]=%d,MaxValueI[%d]=%d\n", i},
        {"\n STRINGS\n", "   NumTmpGetsS[%d]=%d,NumTmpPutsS[%d]=%d,MaxValueS[%d]=%d\n", c},
        {"\n TIMERS\n", "   NumTmpGetsT[%d]=%d,NumTmpPutsT[%d]=%d,MaxValueT[%d]=%d\n", t},
    };
    for (const temp_section& sec : sections) {
        emit(out, "%s", sec.title);
        // The range matches the one write_init_blk_ram walks for moves between groups. The three
        // repeats of g fill the index printed beside each value.
        for (int g = 3; g <= 9; ++g) {
            const temp_buffer_use& u = temp_buffer_stats[g][sec.kind];
            emit(out, sec.format, g, u.gets, g, u.puts, g, u.max_value);
        }
    }
}
