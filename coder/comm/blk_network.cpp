/*
 * Writes the C text of the chassis-network tables into the shared output streams and answers the
 * other chassis-network operations with fixed results. The generated tables hold one main chassis,
 * so the scatter, buffer and gateway functions write nothing and the final block walk calls an
 * empty visitor.
 */
#include "comm/blk_network.h"

#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"

namespace {
// The chassis the tables are sized for: the main chassis alone.
constexpr int k_chassis_count = 1;
// Command channels of the chassis network, numbered from 1.
constexpr int k_command_channels = 8;
}  // namespace

void gen_output_scatter(int) {}
void gen_rtn_io_buffers(int) {}

void gen_rmt_chassis_tables() {
    output_streams_t& o = output_streams;
    emit(o.tmp_hdr, "extern int RmtChassis[];\n");
    // The initializer spells out one FAIL for one chassis; C zero-fills elements without an
    // initializer, so a larger k_chassis_count would need further FAIL entries here.
    emit(o.tmp_ram, "int RmtChassis[%d] = {FAIL", k_chassis_count);
    emit(o.tmp_ram, "};\n");
    emit(o.tmp_hdr, "extern int RmtChassisStat[];\n");
    emit(o.tmp_ram, "int RmtChassisStat[%d] = {0", k_chassis_count);
    emit(o.tmp_ram, "};\n");
    emit(o.tmp_ram, "int NumExpectedRTNs=%d;\n", 0);
    emit(o.tmp_hdr, "extern int NumExpectedRTNs;\n");
    emit(o.tmp_hdr, "extern int TMR_RmtChassis[];\n");
    emit(o.tmp_rt_v, "int TMR_RmtChassis[1];\n");
    for (int n = 1; n <= k_command_channels; ++n) {
        emit(o.tmp_ram, "QXOS_SEMAPHORE _CMD_PFlag%d;\n", n);
        emit(o.tmp_rt_v, "int LocCMDBuffer%d[1];\n", n);
    }
    emit(o.tmp_ram, "struct NWConsumerMaster NWConsumerMasterPtr[1];\n");
    emit(o.tmp_rt_v, "int GlobReadRet=1,GlobReadVal=0;\n");
}

int define_gateway_fail_flag(int, int) { return 0; }

namespace {
void ignore_cpu_block(const char*, block_rec*, void*) {}
}  // namespace

void scan_cpu_blocks() { walk_blocks_of_type(block_tree_root, "CPU_RZ5200", ignore_cpu_block, nullptr); }
