/*
 * Generates the C code of the Ethernet configuration block, which turns rising set triggers into
 * global update flags. For each interface entry, and then once for the gateway and once for SNTP,
 * a flag is defined through the RAM and header streams and the edge test that raises it goes to
 * the block stream. Each test compares the trigger with a stored previous value before overwriting
 * that value; the reverse order would hide the edge.
 */
#include "comm/blk_eth.h"

#include "core/gen_util.h"
#include "comm/blk_sio.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "template_fields.h"

namespace {

namespace eth = fld::ETH_CFG;
namespace eth_if = fld::ETH_CFG::RPT_m;  // one interface entry

// The edge test of one trigger: raises `flag` when the trigger is TRUE now and was
// FALSE at the previous pass, then keeps the trigger's state for the next pass.
void edge(FILE* code, const std::string& trigger, const std::string& previous, const char* flag) {
    emit(code, "  if ((%s == TRUE) && (%s == FALSE))\n", trigger.c_str(), previous.c_str());
    emit(code, "  {\n");
    emit(code, "    %s = TRUE;\n", flag);
    emit(code, "  }\n");
    // The copy stands outside the if, so a fall to FALSE is recorded too; otherwise a second rise
    // would go unnoticed.
    emit(code, "  %s = %s;\n", previous.c_str(), trigger.c_str());
}

void define_flag(const std::string& flag) {
    emit(output_streams.tmp_ram, "QXBOOLEAN %s = FALSE;\n", flag.c_str());
    emit(output_streams.tmp_hdr, "extern QXBOOLEAN %s;\n", flag.c_str());
}

}  // namespace

void gen_eth_cfg_includes() {
    FILE* h = output_streams.tmp_hdr;
    emit(h, "#include \"YQ_StdTypes.h\"\n");
    emit(h, "#include \"YQSntp.h\"\n");
    emit(h, "#include \"QXNetwork.h\"\n");
}

void gen_eth_cfg(block_rec* block) {
    block_rec& b = *block;
    FILE* code = block_stream();
    emit(output_streams.tmp_hdr, "/* Ethernet update flags: read by the controller's network configuration module */\n");
    const int entries = group_instance_count(b, eth::RPT);
    // Two entries give the suffixes _0 and _1; with no entries just the gateway and SNTP parts are
    // written.
    for (int k = 0; k < entries; ++k) {
        std::string ip_flag = "update_ip_flag_";
        ip_flag += std::to_string(k);
        define_flag(ip_flag);
        edge(code, group_member(b, eth::RPT, k, eth_if::IP_SET_).value,
             group_member(b, eth::RPT, k, eth_if::P_S_IP_).value, ip_flag.c_str());
        emit(code, "  \n");
        std::string mask_flag = "update_mask_flag_";
        mask_flag += std::to_string(k);
        define_flag(mask_flag);
        edge(code, group_member(b, eth::RPT, k, eth_if::MASK_SET_).value,
             group_member(b, eth::RPT, k, eth_if::P_S_MASK_).value, mask_flag.c_str());
        emit(code, "  \n");
    }
    define_flag("update_gw_flag");
    edge(code, gen_text(b, eth::GATEWAY_SET), gen_text(b, eth::P_S_GW), "update_gw_flag");
    emit(code, "  \n");
    define_flag("update_sntp_flag");
    edge(code, gen_text(b, eth::SNTP_SET), gen_text(b, eth::P_S_SNTP), "update_sntp_flag");
    // This line stands outside the edge test, so the fault output is refreshed on each pass.
    emit(code, "  %s = YQSntp_ClientError(); /*Set SNTP_FAULT output*/\n", gen_text(b, eth::SNTP_FAULT).c_str());
    emit(code, "\n");
}
