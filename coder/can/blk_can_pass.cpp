#include "can/blk_can_pass.h"

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"

namespace {
const char* c(const std::string& s) { return s.c_str(); }
}  // namespace

// The network block's two LEDs, stepped by its flash counter in the image's NMT state:
// red on bus-off, on warnings after a second; green steady when operational, flashing
// when pre-operational, blinking once after a stop.
void gen_network_leds(FILE* f, const NetworkLeds& n, int P) {
    const char *cnt = n.count.c_str(), *grn = n.green.c_str(), *red = n.red.c_str();
    const std::string warn = "((" + n.tx_warn + " == TRUE) || (" + n.rx_warn + " == TRUE))";
    auto red_rule = [&] {
        emit(f, "      if %s\n         %s = ((%s * %d) >= 1000) ? TRUE : FALSE;\n      else\n         %s = FALSE;\n",
             warn.c_str(), red, cnt, P, red);
    };
    emit(f, "   if (%s == TRUE)\n      {\n      %s = FALSE;\n      %s = TRUE;\n      }\n", n.bus_off.c_str(), grn, red);
    emit(f, "   else if (COImagesApp[ti2].NmtState == 0x04)\n      {\n");
    emit(f, "      if (%s == 0)\n         %s = TRUE;\n      else if ((%s * %d) >= 200)\n         %s = FALSE;\n", cnt, grn,
         cnt, P, grn);
    red_rule();
    emit(f, "      }\n");
    emit(f, "   else if (COImagesApp[ti2].NmtState == 0x7F)\n      {\n");
    emit(f, "      if (((%s * %d) / 100) & 0x02)\n         %s = FALSE;\n      else\n         %s = TRUE;\n", cnt, P, grn,
         grn);
    red_rule();
    emit(f, "      }\n");
    emit(f, "   else if (COImagesApp[ti2].NmtState == 0x05)\n      {\n      %s = TRUE;\n", grn);
    red_rule();
    emit(f, "      }\n");
    emit(f, "   %s = %s + 1;\n", cnt, cnt);
    emit(f, "   if ((%s * %d) > 1199)\n      %s = 0;\n", cnt, P, cnt);
}

void gen_copen_pass_tail(FILE* f, block_rec& b, const CopenPassFields& pos, char l, int every) {
    auto T = [&](int p) -> const std::string& { return gen_text(b, p); };
    const field_rec& ago = gen_field(b, pos.autogo2op);
    bool go = true;
    if (is_connected(ago))
        emit(f, "   if ((%s == TRUE) && (++%s >= %d)) {\n", c(ago.value), c(T(pos.r_led_cnt)), every);
    else if (text_is_true(ago.value))
        emit(f, "   if (++%s >= %d) {\n", c(T(pos.r_led_cnt)), every);
    else
        go = false;
    if (go) {
        emit(f, "      CanOpenGoOperational(CANPORT_%c);\n", l);
        emit(f, "      %s = 0;\n", c(T(pos.r_led_cnt)));
        emit(f, "   }\n");
    }
    const std::string &nop = T(pos.node_op), &tmp = T(pos.go_op_tmp);
    emit(f, "   if ((%s == TRUE) && (%s == FALSE)) {\n", c(nop), c(tmp));
    emit(f, "      CanOpenNodeGoOperational(CANPORT_%c, %s);\n", l, c(T(pos.node_id)));
    emit(f, "      %s = TRUE;\n", c(tmp));
    emit(f, "   }\n");
    emit(f, "   if (%s == FALSE)\n      %s = FALSE;\n", c(nop), c(tmp));
    emit(f, "   %s = COImagesApp[ti2].NmtState;\n", c(T(pos.nmt_status)));
    emit(f, "   CanOpenProcessTimers(CANPORT_%c);\n", l);
}
