#include "comm/blk_eth.h"

#include "blocks/gen_util.h"
#include "comm/blk_sio.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"

namespace {

// ETH_CFG fields by position, and the members of one interface entry.
constexpr int sntp_set = 8, p_s_sntp = 9, sntp_fault = 14, gateway_set = 19, p_s_gw = 20, rpt = 22;
constexpr int ip_set = 4, p_s_ip = 5, mask_set = 14, p_s_mask = 15;

// The edge test of one trigger: raises `flag` when the trigger is TRUE now and was
// FALSE at the previous pass, then keeps the trigger's state for the next pass.
void edge(FILE* code, const std::string& trigger, const std::string& previous, const char* flag) {
    emit(code, "  if ((%s == TRUE) && (%s == FALSE))\n", trigger.c_str(), previous.c_str());
    emit(code, "  {\n");
    emit(code, "    %s = TRUE;\n", flag);
    emit(code, "  }\n");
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
    const int entries = group_instance_count(b, rpt);
    for (int k = 0; k < entries; ++k) {
        std::string ip_flag = "update_ip_flag_";
        ip_flag += std::to_string(k);
        define_flag(ip_flag);
        edge(code, group_member(b, rpt, k, ip_set).value, group_member(b, rpt, k, p_s_ip).value, ip_flag.c_str());
        emit(code, "  \n");
        std::string mask_flag = "update_mask_flag_";
        mask_flag += std::to_string(k);
        define_flag(mask_flag);
        edge(code, group_member(b, rpt, k, mask_set).value, group_member(b, rpt, k, p_s_mask).value,
             mask_flag.c_str());
        emit(code, "  \n");
    }
    define_flag("update_gw_flag");
    edge(code, gen_text(b, gateway_set), gen_text(b, p_s_gw), "update_gw_flag");
    emit(code, "  \n");
    define_flag("update_sntp_flag");
    edge(code, gen_text(b, sntp_set), gen_text(b, p_s_sntp), "update_sntp_flag");
    emit(code, "  %s = YQSntp_ClientError(); /*Set SNTP_FAULT output*/\n", gen_text(b, sntp_fault).c_str());
    emit(code, "\n");
}
