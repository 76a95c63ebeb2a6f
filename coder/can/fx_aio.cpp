/*
 * Writes the run-time C code for an analog CANopen node with eight input and two output channels,
 * for its input and output points, and for the node's part in a network's own code. Nothing here
 * runs on the controller: each emit puts text into an output stream, so an if in this code decides
 * what is generated, while an if inside a string is decided at run time. A point finds its node
 * through the channel fields that name it, and the node finds its points through the same fields.
 * Raw words link the two: output points fill them and the transmit section packs them into bytes.
 * The generated statements share the scratch variables tus1, tr1, tr2 and tr3, so their order
 * matters.
 */
#include "can/fx_aio.h"

#include <cctype>
#include <cstring>
#include <string>

#include "core/gen_util.h"
#include "core/sim_registry.h"
#include "can/can_setup.h"
#include "can/fx_node.h"
#include "can/rt_can_ntw.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/storage.h"
#include "core/settings.h"

namespace {

// The pointer is good only as long as the string. Passing c(rc(4.0)) straight to emit works
// because the temporary lives to the end of that statement; keeping such a pointer for a later
// statement would leave it dangling.
const char* c(const std::string& s) { return s.c_str(); }
std::string rc(double v) { return rclookup(v); }

// The text TRUE in either case, quoted or not.
bool is_true_text(const std::string& text) {
    // Works on a copy, so the field keeps its own spelling. The cast to unsigned char is needed
    // because toupper is undefined for negative char values. Empty text gives false.
    std::string v = unquote(text);
    for (char& ch : v) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return v == "TRUE";
}
// Decided while the code is generated, from the field's text, so the supervision is either written
// into the output point's code or left out altogether.
bool readback_on(block_rec& node) { return is_true_text(gen_field(node, aio10::RDBK_EN).value); }

// The block named by channel k (1..10) of the node: AI_1..AI_8, then AO_1 and AO_2.
block_rec* aio_channel(block_rec& node, int k) {
    // The input channels lie three fields apart: k = 1 gives AI_1 and k = 8 gives AI_1 + 21. The
    // two outputs have positions of their own.
    const int pos = k <= 8 ? aio10::AI_1 + 3 * (k - 1) : (k == 9 ? aio10::AO_1 : aio10::AO_2);
    // A record too short to hold the channel counts as having no point there, so callers must be
    // ready for a null result.
    if (pos >= node.field_count()) return nullptr;
    return block_named_by(node.fields[pos]);
}

// The node whose channel names the point; a point no node names ends the run.
block_rec& owning_node(block_rec& point) {
    // The walk has to come before fx_point_node is asked, as its callback makes the link between
    // point and node. The name is copied because the callback takes it through a pointer that is
    // not const.
    std::string name = point.name;
    walk_blocks_of_type(block_tree_root, "FX_AIO_10C", link_fx_aio_point_cb, &name);
    block_rec* node = fx_point_node(point);
    if (node == nullptr) {
        con_error("\n\n\n\n\n\n\n");
        con_error("ERROR: %s (%s) is named by no FX_AIO_10C node block.\n", c(point.name),
                  point.tmpl != nullptr ? point.tmpl->name : "");
        con_error("\n\n\n\n\n\n\n");
        // The return below dereferences node, so this function relies on coder_exit not coming
        // back.
        coder_exit(2);
    }
    return *node;
}

// For inputs that have no usable default: the text ends up as an operand in the generated code,
// where an empty one would leave a broken expression.
const std::string& value_or_refuse(block_rec& b, int pos) {
    const std::string& v = gen_text(b, pos);
    if (v.empty()) refuse_field(b, gen_field(b, pos), "has no value");
    return v;
}

// An input that counts: connected, or a constant other than its neutral value.
bool counts(block_rec& b, int pos, double neutral) {
    // A connected input counts whatever it holds now, since it can change at run time. An
    // unconnected OFFSET of 0.0 or GAIN of 1.0, or an empty one, gives false, and its arithmetic
    // is then left out.
    const field_rec& x = gen_field(b, pos);
    return is_connected(x) || (!x.value.empty() && rc_number(x.value) != neutral);
}

// The period in milliseconds: a group of 4 frames on a base tick of 10 ms would give 40. An
// unknown rate group gives 0. The assertion lets one function read the field for both point types,
// so moving RATEGRP in only one of them stops the build.
int period_of(block_rec& point) {
    static_assert(fx_ai::RATEGRP == fx_ao::RATEGRP);
    const int g = rategrp_index(gen_field(point, fx_ai::RATEGRP).value);
    if (g < 0 || g >= k_rategroup_rows) return 0;
    return static_cast<int>(rategroup_table[g].frame_count * base_tick_ms);
}

// The communication-loss test of a point: its node unreachable on every network it
// has, or inactive.
void comm_loss_test(FILE* f, block_rec& node) {
    // Writes only the if line, without a body. The caller must write the braces and the body
    // straight after it, or the condition will govern whatever statement follows.
    auto N = [&](int pos) -> const char* { return gen_text(node, pos).c_str(); };
    if (node.work[fx_work::node_ntw_count] == 2)
        emit(f, "if (((%s == TRUE) && (%s == TRUE)) || (%s == FALSE))\n", N(aio10::COMM_ALM_1), N(aio10::COMM_ALM_2),
             N(aio10::ACTIVE));
    else
        emit(f, "if ((%s == TRUE) || (%s == FALSE))\n", N(aio10::COMM_ALM_1), N(aio10::ACTIVE));
}

}  // namespace

// The order of the calls decides which register belongs to which value, so adding, dropping or
// swapping a call moves the registers of those after it.
unsigned long take_sim_register(block_rec& b) {
    return next_sim_register(b, false);
}
// The step through unsigned int stops sign extension where long has 64 bits: a base of 0x80000000
// held as a negative int would otherwise become 0xFFFFFFFF80000000.
unsigned long sim_reg_base_of(const block_rec& b) {
    return static_cast<unsigned long>(static_cast<unsigned int>(b.work[fx_work::sim_reg_base]));
}

// ---- The node's status in a simulation build ------------------------------------------

void gen_fx_aio_10c_sim_status(block_rec& node) {
    // Stands in for the SDO traffic of a real node: the status words get fixed values and the
    // configuration is declared complete, so code that waits for it can go on. The values that a
    // node would report are then read from simulator registers.
    FILE* f = block_stream();
    const std::string& id = block_cname(node);
    const char* I = id.c_str();
    auto F = [&](int pos) -> const char* { return gen_text(node, pos).c_str(); };
    emit(f, "   %s = FALSE;\n", F(aio10::CFG_FAULT));
    emit(f, "   *CO_FX_PLUS_%s.Sdo_Stat_ = 0x88880088;\n", I);
    emit(f, "   *CO_FX_PLUS_%s.Read_ID_Stat_ = 0x88888888;\n", I);
    emit(f, "   *CO_FX_PLUS_%s.Msg_Sdo_Stat_ = 0x88888888;\n", I);
    emit(f, "   *CO_FX_PLUS_%s.Current_SDO_ = CO_FX_PLUS_IDLE;\n", I);
    emit(f, "   ((CO_FX_PLUS_Status*)CO_FX_PLUS_%s.Status_)->Sdo_Config_Complete = TRUE;\n", I);
    // ACTIVE, COMM_FLT_1, COMM_FLT_2, NODE_FLT, NODE_T_ALM, NODE_TEMP, each message's
    // new-message flag, rate (a real) and age, CFG_FAULT, ID_FAULT, the identity and
    // the six slip counters.
    static const int order[] = {15, 17, 19, 22, 23, 25, 53, 54, 55, 56, 57, 58, 59, 60,
                                61, 62, 63, 64, 65, 66, 67, 70, 80, 81, 82, 83, 84, 85};
    // The sequence of this table is the sequence of the 28 simulator registers. A position
    // inserted in the middle shifts the address of each one after it.
    for (int pos : order) {
        const bool rate = pos == 54 || pos == 57 || pos == 60;
        // Storage is asked for before F(pos) is used, since the statement below assigns to the
        // variable which that text names.
        require_storage(node, pos);
        emit(f, rate ? "  %s = QXIO_vmeRdReal(0x%8lX);\n" : "  %s = QXIO_vmeRdUint16(0x%8lX);\n", F(pos),
             take_sim_register(node));
    }
}

// ---- The node's transmit section ------------------------------------------------------

void gen_fx_aio_10c_transmit(block_rec& node, char L, int T, int P, bool rt, char L2, int T2) {
    // L and T are the port letter and row of the first network, L2 and T2 those of the second, and
    // P is what one pass adds to the send delay. An L2 of 0 means one port only, and T2 is then
    // not used.
    output_streams_t& o = output_streams;
    FILE* f = block_stream();
    auto F = [&](int pos) -> const char* { return gen_text(node, pos).c_str(); };
    const std::string& id = block_cname(node);
    const char* out = F(aio10::T_DATA_7);
    // The word is cleared first because each channel is ORed into it; without this, bits of the
    // previous pass would stay set.
    emit(f, "\n   %s = 0;\n", out);
    bool any = false;
    for (int k = 9; k <= 10; ++k) {
        block_rec* p = aio_channel(node, k);
        if (p == nullptr) continue;
        any = true;
        emit(f, "   tus1 = (short)%s;\n", c(gen_text(*p, fx_ao::RAW)));
        // AO_1 takes the low half and AO_2 the high half. Raw words 0x1234 and 0x5678 give
        // 0x56781234, which goes out low byte first as 34, 12, 78, 56.
        emit(f, "   %s |= tus1 << %d;\n", out, k == 9 ? 0 : 16);
    }
    // A node without output points gets the cleared word and nothing more: no rows, no delay count
    // and no transmission.
    if (!any) return;
    emit(f, "\n   // FX_AIO_10C Process TX Messages\n");
    auto row = [&](char l, int t) {
        emit(f, "   CO%cFifoTx[%d][0] =  (%s & 0x000000FF)        ;\n", l, t, out);
        emit(f, "   CO%cFifoTx[%d][1] = ((%s & 0x0000FF00) >> 8  );\n", l, t, out);
        emit(f, "   CO%cFifoTx[%d][2] = ((%s & 0x00FF0000) >> 16 );\n", l, t, out);
        emit(f, "   CO%cFifoTx[%d][3] = ((%s & 0xFF000000) >> 24 );\n", l, t, out);
        // All eight bytes are zeroed once in the initialisation stream. The pass code then writes
        // bytes 0 to 3 and, at a transmission, byte 4, so bytes 5 to 7 stay 0.
        for (int i = 0; i < 8; ++i) emit(o.tmp_init, "   CO%cFifoTx[%d][%d] = 0;\n", l, t, i);
    };
    row(L, T);
    if (L2 != 0) row(L2, T2);
    const char* dly = F(aio10::MSG4D_DLY);
    // On a real-time network the network's code sends each port's row with its
    // watchdog byte.
    if (rt) {
        emit(f, "   %s += %d;\n", dly, P);
        return;
    }
    // The delay is tested before P is added. With a limit of 40 and P = 10, a pass that finds 40
    // sends, resets to 0 and leaves 10, so the next transmission comes four passes later.
    emit(f, "   if (%s >= *CO_FX_PLUS_%s_Node_Tx_Msg_Info)\n", dly, c(id));
    emit(f, "   {\n");
    // The count restarts before the fault and enable tests, so a transmission they hold back is
    // not made up on the next pass; it waits for the next full delay.
    emit(f, "      %s = 0;\n", dly);
    emit(f, "      if (%s == FALSE) //no CFG fault \n", F(aio10::CFG_FAULT));
    emit(f, "      {\n");
    if (L2 != 0)
        emit(f, "         if((%s == FALSE) || (%s == FALSE)) //no comm fault (redundant) \n", F(aio10::COMM_ALM_1),
             F(aio10::COMM_ALM_2));
    else
        emit(f, "         if(%s == FALSE)  //no comm fault (simplex)\n", F(aio10::COMM_ALM_1));
    emit(f, "         {\n");
    emit(f, "            if ((%s == TRUE) && (%s == TRUE))   //enable\n", F(aio10::ENABLE), F(aio10::ENABLED_OK));
    emit(f, "            {\n");
    emit(f, "               CO%cFifoTx[%d][4] =  fx%s_watchdog;\n", L, T, rategroup_table[node.rategroup].name);
    // Rows count from 0 and PDO numbers from 1, hence T + 1. The watchdog byte must be in the row
    // before this call sends it.
    emit(f, "               CanOpenSendPdoNow(CANPORT_%c,%d,0x5);\n", L, T + 1);
    if (L2 != 0) {
        // The second port's output message carries a watchdog of its own, stepped
        // once a transmission through 1..255 and 0.
        const char* wd = F(aio10::T_DATA_2);
        emit(f, "               if (++%s > 255)  //watchdog\n", wd);
        emit(f, "                  %s = 0;\n", wd);
        emit(f, "               CO%cFifoTx[%d][4] =  (%s & 0x000000FF)        ;\n", L2, T2, wd);
        emit(f, "                  CanOpenSendPdoNow(CANPORT_%c,%d,0x5);\n", L2, T2 + 1);
        // Event-driven: the transmit PDO the channel piece configured for this row.
        emit(f, "               TxPdoCommunicationTable%c%d.TransmissionType = 0xFE;\n", L2, T2);
    }
    emit(f, "            }\n");
    emit(f, "         }\n");
    emit(f, "      }\n");
    emit(f, "   }\n");
    // Stands outside the delay test, so time is counted in each pass, the sending one included.
    emit(f, "   %s += %d;\n", dly, P);
}

// ---- FX_AI ------------------------------------------------------------------------------

namespace {
// Filled by position, so the order must follow the members of fx_latch_fields. The latch writer
// and the OR writer are given the same table and so work on the same fields.
constexpr fx_latch_fields k_ai_latch = {fx_ai::FX_AI,  fx_ai::HI_SP,    fx_ai::LO_SP,    fx_ai::LATCH_DLY,
                                        fx_ai::HI_DLY, fx_ai::LO_DLY,   fx_ai::HI_LATCH, fx_ai::LO_LATCH,
                                        fx_ai::RST,    fx_ai::OVRD,     fx_ai::FAULT,    fx_ai::LATCH_OR};
}  // namespace

// FX_AI goes through several stages in one variable: milliamps or volts, engineering units, then
// gain and offset, and last the fail value. FAULT is set afresh from the raw word in each pass and
// the later tests can only turn it on, so they must stay behind that assignment.
void gen_fx_ai(block_rec& p) {
    FILE* f = block_stream();
    auto F = [&](int pos) -> const char* { return gen_text(p, pos).c_str(); };
    const int P = period_of(p);

    if (simulate_mode) {
        // The simulator's word and fault flag.
        emit(f, "   // FX_AI\n");
        emit(f, "   %s = QXIO_vmeRdUint16(0x%8lX);\n", F(fx_ai::RAW), take_sim_register(p));
        emit(f, "   %s = QXIO_vmeRdUint16(0x%8lX);\n", F(fx_ai::FAULT), take_sim_register(p));
    }
    // Bit 15 the channel fault, bits 0..14 the measured value: 1024 counts per mA
    // on the current range, 2048 per volt on the voltage range.
    const bool current = gen_field(p, fx_ai::CONF).value == "\"CURRENT\"";
    // The mask takes the fault bit off so that it can't add 32768 counts. On the current range
    // 0x3000 is 12288 counts, or 12.0 mA; on the voltage range 0x2800 is 10240 counts, or 5.0 V.
    emit(f, "   tus1 = (%s & 0x7FFF);\n", F(fx_ai::RAW));
    emit(f, "   %s = (%s & 0x8000) ? TRUE : FALSE;\n", F(fx_ai::FAULT), F(fx_ai::RAW));
    // The comparison is with the exact quoted text, so any other CONF value, an empty one
    // included, selects the voltage scale here and in the slope and offset below.
    emit(f, "   %s = REAL_DIV(REAL_FLOAT(tus1), %s);\n\n", F(fx_ai::FX_AI), c(rc(current ? 1024.0 : 2048.0)));

    // VAL_MIN at 4 mA (0 V), VAL_MAX at 20 mA (10 V).
    const std::string& vmin = value_or_refuse(p, fx_ai::VAL_MIN);
    const std::string& vmax = value_or_refuse(p, fx_ai::VAL_MAX);
    emit(f, "   /* if VAL_MIN or VAL_MAX changes */\n");
    // The last values used are kept beside the inputs so that the division runs only after a
    // change. This also covers connected limits that move at run time. The kept copies, slope and
    // offset must hold their values from pass to pass.
    emit(f, "   if ((%s != %s) || (%s != %s))\n", F(fx_ai::VAL_LO_T), c(vmin), F(fx_ai::VAL_HI_T), c(vmax));
    emit(f, "   {\n");
    emit(f, "      %s = %s;\n", F(fx_ai::VAL_LO_T), c(vmin));
    emit(f, "      %s = %s;\n", F(fx_ai::VAL_HI_T), c(vmax));
    emit(f, "      %s = REAL_DIV(REAL_SUB(%s,%s),%s);\n", F(fx_ai::K_SLOPE), c(vmax), c(vmin),
         c(rc(current ? 16.0 : 10.0)));
    // The line is fixed at its upper end. With limits 0 and 100 on the current range the slope is
    // 100 / 16 = 6.25 and the offset 100 - 6.25 * 20 = -25, so 12 mA gives 50. On the voltage
    // range they are 10 and 0, and 5 V gives 50.
    emit(f, "      %s = REAL_SUB(%s,REAL_MUL(%s,%s));\n", F(fx_ai::K_OFFSET), c(vmax), F(fx_ai::K_SLOPE),
         c(rc(current ? 20.0 : 10.0)));
    emit(f, "   }\n");
    emit(f, "\n   /* CHANGE TO ENGINEERING UNITS */\n");
    emit(f, "   %s = REAL_ADD(%s,REAL_MUL(%s,REAL_FLOAT(%s)));\n", F(fx_ai::FX_AI), F(fx_ai::K_OFFSET),
         F(fx_ai::K_SLOPE), F(fx_ai::FX_AI));

    const bool off = counts(p, fx_ai::OFFSET, 0.0), gain = counts(p, fx_ai::GAIN, 1.0);
    // Only the left side is written here; exactly one branch below completes the statement. The
    // two conditions must stay matched, or the generated code has an assignment without a value.
    // The gain goes first: 50 with gain 2 and offset 5 gives 105.
    if (off || gain) emit(f, "%s = \n", F(fx_ai::FX_AI));
    if (off && gain) {
        emit(f, "          REAL_ADD(%s,\n", F(fx_ai::OFFSET));
        emit(f, "          REAL_MUL(%s,%s));\n", F(fx_ai::GAIN), F(fx_ai::FX_AI));
    } else if (off) {
        emit(f, "          REAL_ADD(%s,%s);\n", F(fx_ai::OFFSET), F(fx_ai::FX_AI));
    } else if (gain) {
        emit(f, "          REAL_MUL(%s,%s);\n", F(fx_ai::GAIN), F(fx_ai::FX_AI));
    }

    block_rec& node = owning_node(p);
    // Comes after scaling, gain and offset so that the fail value is exactly 0.0 and not moved by
    // them.
    comm_loss_test(f, node);
    emit(f, "{\n");
    emit(f, "   %s = TRUE;\n", F(fx_ai::FAULT));
    emit(f, "   %s = %s;   //fail to value\n", F(fx_ai::FX_AI), c(rc(0.0)));
    emit(f, "}\n");
    // A node fault marks the point faulty but leaves its value as measured, unlike a lost link.
    emit(f, "if (%s == TRUE)\n", c(gen_text(node, aio10::NODE_FLT)));
    emit(f, "   %s = TRUE;\n", F(fx_ai::FAULT));

    // Latches: none when both the reset and the override are the constant TRUE.
    if (!gen_fx_point_latches(f, p, k_ai_latch, static_cast<double>(P), true, false)) return;
    // Reached only when latches were written, since their OR has nothing to combine otherwise.
    gen_fx_point_latch_or(f, p, k_ai_latch);
}

// ---- FX_AO_420 --------------------------------------------------------------------------

namespace {

// The read-back supervision of an output, in percent of 25 mA: six passes out of
// tolerance set a fault.
void gen_fx_ao_readback_check(block_rec& p, FILE* f, const char* zero) {
    // On entry tr1 must hold the limited demand in mA and RDBK_MA the measured current. On exit
    // tr1 is in percent, so nothing after this may use it as a current. Running code goes to f and
    // the starting values to the initialisation stream.
    FILE* ini = output_streams.tmp_init;
    auto F = [&](int pos) -> const char* { return gen_text(p, pos).c_str(); };
    const std::string RC5 = rc(5.0), RC20 = rc(20.0), RC25p = rc(0.25), RC2_5 = rc(2.5);
    const char *dem = F(fx_ao::DEMAND), *lst = F(fx_ao::LST_DEMAND), *alw = F(fx_ao::RB_ERR_ALW),
               *lo = F(fx_ao::RDBK_LOCNT), *hi = F(fx_ao::RDBK_HICNT);
    emit(f, "   tr2 = REAL_MUL(%s, %s);   /* read back in percent */\n", F(fx_ao::RDBK_MA), c(rc(4.0)));
    // A factor of 4 turns milliamps into percent of 25 mA: 12 mA becomes 48 and 25 mA becomes 100.
    emit(f, "   tr1 = REAL_MUL(tr1, %s);       /* demand in percent */\n", c(rc(4.0)));
    emit(ini, "   %s = %s;\n", alw, c(RC5));
    emit(ini, "   %s = 0;\n", lo);
    emit(ini, "   %s = 0;\n", hi);
    emit(f, "   if (REAL_LES(tr1, %s))\n", c(RC5));
    // Below 5 percent (1.25 mA) the low count is held at -32, which gives the loop time to come up
    // afterwards: 38 low passes in a row are needed before the count exceeds 5, instead of 6 from
    // zero.
    emit(f, "      %s = -32;\n", lo);
    // The steady case: no error being counted, a rise under 5 and a fall under 20. While a count
    // is above 0 and the demand is steady, neither branch runs, so the tolerance stays as it was
    // until the error is settled.
    emit(f, "   if (REAL_LEQ(%s, %s) &&\n", lo, zero);
    emit(f, "       REAL_LEQ(%s, %s) &&\n", hi, zero);
    emit(f, "       REAL_LES(%s, REAL_ADD(%s, %s)) &&\n", dem, lst, c(RC5));
    emit(f, "       REAL_LES(%s, REAL_ADD(%s, %s)))\n", lst, dem, c(RC20));
    emit(f, "      %s = %s;   /* 5%% error allowed */\n", alw, c(RC5));
    // After a step the tolerance is a quarter of the smaller of the two demands, but at least 5.
    // From 40 to 80 it is 10, from 100 to 60 it is 15, and from 10 to 60 the 2.5 is raised to 5.
    emit(f, "   else if ((REAL_GTR(%s, REAL_ADD(%s, %s))) ||\n", dem, lst, c(RC5));
    emit(f, "            (REAL_GTR(%s, REAL_ADD(%s, %s))))\n", lst, dem, c(RC20));
    emit(f, "   {\n");
    emit(f, "      if (REAL_GTR(%s, %s))\n", dem, lst);
    emit(f, "         %s = REAL_MUL(%s, %s);\n", alw, lst, c(RC25p));
    emit(f, "      else\n");
    emit(f, "         %s = REAL_MUL(%s, %s);\n", alw, dem, c(RC25p));
    emit(f, "      if (REAL_LES(%s, %s))\n", alw, c(RC5));
    emit(f, "         %s = %s;\n", alw, c(RC5));
    emit(f, "   }\n");
    // DEMAND still holds the value of an earlier pass here, because a measured current answers a
    // demand already sent. With 60 demanded and 5 allowed, a reading of 50 counts as low because
    // 55 is above it. The second test skips demands no larger than the tolerance.
    emit(f, "   if ((REAL_GTR(REAL_SUB(%s, %s), tr2)) &&\n", dem, alw);
    emit(f, "       (REAL_GTR(%s, %s)))\n", dem, alw);
    emit(f, "   {\n");
    emit(f, "      %s += 1;        /* inc too low count */\n", lo);
    emit(f, "      if (%s > 5)     /* 5 forgives */\n", lo);
    emit(f, "      {\n");
    emit(f, "         %s = TRUE;   /* readback too low */\n", F(fx_ao::RDBK_LOFLT));
    // Falling back to 2 keeps the count from growing without end. It also stays above 0, so the
    // next good pass takes the clearing branch even when the current read back is near zero.
    emit(f, "         %s = 2;      /* set low count */\n", lo);
    emit(f, "         %s = TRUE;   /* low current */\n", F(fx_ao::LO_CURRENT));
    emit(f, "      }\n");
    emit(f, "   }\n");
    // With the count at or below 0 and under 2.5 percent read back, nothing is changed. That keeps
    // the -32 start allowance in place until current really flows.
    emit(f, "   else if ((%s > 0) || REAL_GTR(tr2, %s))\n", lo, c(RC2_5));
    emit(f, "   {\n");
    emit(f, "      %s = FALSE;\n", F(fx_ao::RDBK_LOFLT));
    emit(f, "      %s = 0;\n", lo);
    emit(f, "      %s = FALSE;\n", F(fx_ao::LO_CURRENT));
    emit(f, "   }\n");
    // Has no lower limit on the demand, so current flowing with a demand of 0 is caught as well:
    // with 5 allowed, a reading of 6 counts.
    emit(f, "   if (REAL_GTR(tr2, REAL_ADD(%s, %s)))\n", dem, alw);
    emit(f, "   {\n");
    emit(f, "      %s += 1;        /* inc too high count */\n", hi);
    emit(f, "      if (%s > 5)     /* 5 forgives */\n", hi);
    emit(f, "      {\n");
    emit(f, "         %s = TRUE;   /* readback too high */\n", F(fx_ao::RDBK_HIFLT));
    emit(f, "         %s = 2;      /* set high count */\n", hi);
    emit(f, "      }\n");
    emit(f, "   }\n");
    emit(f, "   else if ((%s > 0) || REAL_GTR(tr2, %s))\n", hi, c(RC2_5));
    emit(f, "   {\n");
    emit(f, "      if (%s == TRUE)   /* low current */\n", F(fx_ao::LO_CURRENT));
    // While low current is flagged the high count starts at -2, so an overshoot on recovery needs
    // eight high passes to become a fault instead of six.
    emit(f, "         %s = -2;       /* high count */\n", hi);
    emit(f, "      else\n");
    emit(f, "         %s = 0 ;       /* high count */\n", hi);
    emit(f, "      %s = FALSE;\n", F(fx_ao::RDBK_HIFLT));
    emit(f, "   }\n");
    // Must come before DEMAND is overwritten. The other way round both would be equal, and a step
    // in the demand could not be seen in the next pass.
    emit(f, "   %s = %s;    /* Save the old demand value */\n", lst, dem);
    emit(f, "   %s = tr1;   /* Demand is used the next time this block runs */\n", dem);
}

}  // namespace

// tr1 carries the demand in mA from the scaling through limits, shutdown and I/O lock to the raw
// word. The second half turns the measured word back into mA, checks it against the demand and
// builds FAULT. The read-back check needs tr1 unchanged, so no statement that uses it may be put
// in between.
void gen_fx_ao_420(block_rec& p) {
    FILE* f = block_stream();
    auto F = [&](int pos) -> const char* { return gen_text(p, pos).c_str(); };
    const std::string RC0 = rc(0.0);
    // Points into RC0, which is a named local so that the text stays valid to the end of the
    // function.
    const char* Z = RC0.c_str();

    emit(f, "\n//AO\n");
    // The current limits: 0 mA when MIN_CUR is above MAX_CUR, else MIN_CUR no lower
    // than 0 and MAX_CUR no higher than 25 mA.
    emit(f, "   if ((%s != %s) || (%s != %s))   /* if MIN_CUR or MAX_CUR changes */\n", F(fx_ao::MIN_CUR_T),
         F(fx_ao::MIN_CUR), F(fx_ao::MAX_CUR_T), F(fx_ao::MAX_CUR));
    emit(f, "   {\n");
    emit(f, "      %s = %s;\n", F(fx_ao::MIN_CUR_T), F(fx_ao::MIN_CUR));
    emit(f, "      %s = %s;\n", F(fx_ao::MAX_CUR_T), F(fx_ao::MAX_CUR));
    emit(f, "      /* if MIN_CUR > MAX_CUR */\n");
    // With crossed limits both working limits become 0, so the limiting further down forces the
    // demand to 0 mA.
    emit(f, "      if (REAL_GTR(%s,%s))\n", F(fx_ao::MIN_CUR), F(fx_ao::MAX_CUR));
    emit(f, "      {\n");
    emit(f, "         %s = %s;\n", F(fx_ao::K_MINCURR), Z);
    emit(f, "         %s = %s;\n", F(fx_ao::K_MAXCURR), Z);
    emit(f, "      }\n");
    emit(f, "      else\n");
    emit(f, "      {\n");
    emit(f, "         /* if MIN_CUR < 0 */\n");
    emit(f, "         if (REAL_LES(%s,%s))\n", F(fx_ao::MIN_CUR), Z);
    emit(f, "            %s = %s;\n", F(fx_ao::K_MINCURR), Z);
    emit(f, "         else\n");
    emit(f, "            %s = %s;\n", F(fx_ao::K_MINCURR), F(fx_ao::MIN_CUR));
    emit(f, "         /* if MAX_CUR > 25 */\n");
    emit(f, "         if (REAL_GTR(%s,%s))\n", F(fx_ao::MAX_CUR), c(rc(25.0)));
    emit(f, "            %s = %s;\n", F(fx_ao::K_MAXCURR), c(rc(25.0)));
    emit(f, "         else\n");
    emit(f, "            %s = %s;\n", F(fx_ao::K_MAXCURR), F(fx_ao::MAX_CUR));
    emit(f, "      }\n");
    emit(f, "   }\n");

    // VAL_4 at 4 mA, VAL_20 at 20 mA.
    const std::string& v4 = value_or_refuse(p, fx_ao::VAL_4);
    const std::string& v20 = value_or_refuse(p, fx_ao::VAL_20);
    emit(f, "   if ((%s != %s) || (%s != %s))   /* if VAL_4 or VAL_20 changes */\n", F(fx_ao::VAL_4_T), c(v4),
         F(fx_ao::VAL_20_T), c(v20));
    emit(f, "   {\n");
    emit(f, "      %s = %s;\n", F(fx_ao::VAL_4_T), c(v4));
    emit(f, "      %s = %s;\n", F(fx_ao::VAL_20_T), c(v20));
    emit(f, "      /* if VAL_4 == VAL_20 */\n");
    // Equal end values would make the division below divide by zero. Slope and offset 0 give a
    // demand of 0 mA, which the limits can still raise to MIN_CUR.
    emit(f, "      if (REAL_EQU(%s,%s))\n", c(v4), c(v20));
    emit(f, "      {\n");
    emit(f, "         %s = %s;\n", F(fx_ao::K_SLOPE), Z);
    emit(f, "         %s = %s;\n", F(fx_ao::K_OFFSET), Z);
    emit(f, "      }\n");
    emit(f, "      else\n");
    emit(f, "      {\n");
    emit(f, "         %s = \n", F(fx_ao::K_SLOPE));
    emit(f, "            REAL_DIV(%s,\n", c(rc(16.0)));
    emit(f, "            REAL_SUB(%s,%s));\n", c(v20), c(v4));
    // With VAL_4 = 0 and VAL_20 = 100 the slope is 16 / 100 = 0.16 and the offset 4, so a value of
    // 50 asks for 12 mA.
    emit(f, "         %s = \n", F(fx_ao::K_OFFSET));
    emit(f, "            REAL_SUB(%s,\n", c(rc(4.0)));
    emit(f, "            REAL_MUL(%s,%s));\n", F(fx_ao::K_SLOPE), c(v4));
    emit(f, "      }\n");
    emit(f, "   }\n");

    const std::string& in = value_or_refuse(p, fx_ao::IN);
    const bool off = counts(p, fx_ao::OFFSET, 0.0), gain = counts(p, fx_ao::GAIN, 1.0);
    // As for the input point, this is only the left side and a branch below completes it. With
    // neither term in use the last branch writes a whole statement of its own, so DISPLAY is
    // assigned in each case.
    if (off || gain) emit(f, "   %s = \n", F(fx_ao::DISPLAY));
    if (off && gain) {
        emit(f, "        REAL_ADD(%s,\n", F(fx_ao::OFFSET));
        emit(f, "        REAL_MUL(%s,%s));\n", F(fx_ao::GAIN), c(in));
    } else if (off) {
        emit(f, "        REAL_ADD(%s,%s);\n", F(fx_ao::OFFSET), c(in));
    } else if (gain) {
        emit(f, "        REAL_MUL(%s,%s);\n", F(fx_ao::GAIN), c(in));
    } else {
        emit(f, "   %s = %s;\n", F(fx_ao::DISPLAY), c(in));
    }

    emit(f, "   tr1 = REAL_ADD(%s,\n", F(fx_ao::K_OFFSET));
    emit(f, "         REAL_MUL(%s,%s));\n", F(fx_ao::K_SLOPE), F(fx_ao::DISPLAY));
    // With the example scaling a value of 150 asks for 28 mA and is cut to 25 when that is the
    // upper limit.
    emit(f, "   if (REAL_GTR(tr1, %s))\n", F(fx_ao::K_MAXCURR));
    emit(f, "   {\n");
    emit(f, "      tr1 = %s;\n", F(fx_ao::K_MAXCURR));
    emit(f, "   }\n");
    emit(f, "   else if (REAL_LES(tr1, %s))\n", F(fx_ao::K_MINCURR));
    emit(f, "   {\n");
    emit(f, "      tr1 = %s;\n", F(fx_ao::K_MINCURR));
    emit(f, "   }\n");

    // Shutdown and the I/O lock give 0 mA.
    const field_rec& sd = gen_field(p, fx_ao::SD);
    // A connected input is tested at run time. A constant TRUE is settled now as a plain
    // assignment, and any other constant writes nothing.
    if (is_connected(sd)) {
        emit(f, "   if (%s == TRUE) //SD\n", F(fx_ao::SD));
        emit(f, "      tr1 = 0.0;\n");
    } else if (is_true_text(sd.value)) {
        emit(f, "      tr1 = 0.0;\n");
    }
    // Shutdown and lock come after the limits on purpose of order: set before them, the 0 would be
    // lifted again to a MIN_CUR of, say, 4 mA.
    emit(f, "    if (IsIOLockSet() == TRUE)\n");
    emit(f, "      tr1 = 0.0;\n");

    // The demand actually output, back in engineering units, and the raw word.
    emit(f, "   if (%s == %s)\n", F(fx_ao::K_SLOPE), Z);
    emit(f, "      %s = %s;\n", F(fx_ao::DISPLAY), Z);
    emit(f, "   else\n");
    // Worked back from tr1, so it shows what limits, shutdown or lock left: in the example scaling
    // 25 mA reads 131.25 and 0 mA reads -25. The slope test before it keeps the division from a
    // zero divisor.
    emit(f, "      %s = REAL_DIV(REAL_SUB(tr1,%s), %s);   /* DISPLAY */\n", F(fx_ao::DISPLAY), F(fx_ao::K_OFFSET),
         F(fx_ao::K_SLOPE));
    // 12 mA becomes 12288. The upper limit of 25 mA gives 25600, which fits a 16-bit word;
    // fractions of a count are cut off, not rounded.
    emit(f, "   %s = REAL_TRUNC(REAL_MUL(tr1, %s));\n", F(fx_ao::RAW), c(rc(1024.0)));
    if (simulate_mode)
        emit(f, "     QXIO_vmeWrUint16(0x%8lX,%s);\n", take_sim_register(p) + k_sim_reg_write_side, F(fx_ao::RAW));

    block_rec& node = owning_node(p);
    auto N = [&](int pos) -> const char* { return gen_text(node, pos).c_str(); };

    if (simulate_mode) {
        emit(f, "   // FX_AO\n");
        emit(f, "   %s = QXIO_vmeRdUint16(0x%8lX);\n", F(fx_ao::RAW_RB), take_sim_register(p));
    }
    // The read-back current.
    emit(f, "   tus1 = %s;\n", F(fx_ao::RAW_RB));
    emit(f, "   tr2 = (REAL)tus1;\n");
    emit(f, "   tr3 = REAL_DIV(tr2, %s);\n", c(rc(1024.0)));
    // A reading of zero or below is stored as exactly 0 mA, so the percentage formed from it can't
    // be negative.
    emit(f, "   if (REAL_LEQ(tr3, %s))\n", Z);
    emit(f, "      %s = %s;\n", F(fx_ao::RDBK_MA), Z);
    emit(f, "   else\n");
    emit(f, "      %s = tr3;\n", F(fx_ao::RDBK_MA));

    // Must follow the calculation of RDBK_MA and come before the fault test, which reads the two
    // flags it sets.
    if (readback_on(node)) gen_fx_ao_readback_check(p, f, Z);

    if (node.work[fx_work::node_ntw_count] == 2)
        emit(f,
             "if (((%s == TRUE) && (%s == TRUE)) || (%s == FALSE) || (%s == TRUE) || (%s == TRUE) || (%s == TRUE))\n",
             N(aio10::COMM_ALM_1), N(aio10::COMM_ALM_2), N(aio10::ACTIVE), N(aio10::NODE_FLT), F(fx_ao::RDBK_LOFLT),
             F(fx_ao::RDBK_HIFLT));
    else
        emit(f, "if ((%s == TRUE) || (%s == FALSE) || (%s == TRUE) || (%s == TRUE) || (%s == TRUE))\n",
             N(aio10::COMM_ALM_1), N(aio10::ACTIVE), N(aio10::NODE_FLT), F(fx_ao::RDBK_LOFLT), F(fx_ao::RDBK_HIFLT));
    emit(f, "{\n");
    emit(f, "   %s = TRUE;\n", F(fx_ao::FAULT));
    emit(f, "}\n");
    emit(f, "else\n");
    emit(f, "{\n");
    emit(f, "   %s = FALSE;\n", F(fx_ao::FAULT));
    emit(f, "}\n");
    // Stands after the check, so the supervision has worked on the word received and not on this
    // forced 0.
    comm_loss_test(f, node);
    emit(f, "{\n");
    emit(f, "   %s = %s;   //fail to value\n", F(fx_ao::RDBK_MA), Z);
    emit(f, "}\n");
    // Written last so that in a simulation build the simulator's flag replaces the one worked out
    // above.
    if (simulate_mode) emit(f, "   %s = QXIO_vmeRdUint16(0x%8lX);\n", F(fx_ao::FAULT), take_sim_register(p));
}

// ---- Pieces of a real-time CAN network ----------------------------------------------------
//
// The controller has no redundant CPU pair here: the I/O-master guards and the
// master-only transmission type of the pair are not written.

namespace {

// The field that lists a network's nodes depends on its block type; a type other than these two
// names no node. Nodes are compared by address, so it must be the same record and not merely the
// same name.
bool names_node(block_rec& ntw, const block_rec& node) {
    const char* t = ntw.tmpl != nullptr ? ntw.tmpl->name : "";
    int pos = -1;
    if (std::strcmp(t, "COPEN_NTW") == 0)
        pos = copen_ntw::RPTpdo;
    else if (std::strcmp(t, "RT_CAN_NTW") == 0)
        pos = rt_ntw::RPT_RT_DEV;
    if (pos < 0 || pos >= ntw.field_count()) return false;
    for (const field_rec& f : ntw.fields[pos].instances)
        if (block_named_by(f) == &node) return true;
    return false;
}
bool is_rt(const block_rec& ntw) { return ntw.tmpl != nullptr && std::strcmp(ntw.tmpl->name, "RT_CAN_NTW") == 0; }

// The node's networks and the one of this call: its port (1 or 2), letter, SDO
// structure number and transmit PDO base.
struct rtn_call {
    // The value 127 in l1 or l2 means that there is no such network; the real letters count up
    // from A.
    block_rec* ntw = nullptr;
    char l1 = 127, l2 = 127;
    int port = 1;
    int sdo = 1, tx = 0;
};

// Port 1 is the first network in can_network_list that names the node and port 2 the second,
// whatever their letters: if B is listed before A, B is port 1. A third network is ignored.
rtn_call find_call(block_rec& node, char L) {
    rtn_call c;
    for (block_rec* ntw : can_network_list) {
        if (!names_node(*ntw, node)) continue;
        const char l = static_cast<char>('A' + ntw->work[can_port_index]);
        if (c.l1 == 127) c.l1 = l;
        else if (c.l2 == 127) c.l2 = l;
    }
    // When the call is for the second port, the first real-time network naming the node is passed
    // over once. With A and B both real-time and L = B, A is skipped and B is chosen.
    bool skip_rt = L == c.l2 && c.l2 != 127;
    for (block_rec* ntw : can_network_list) {
        if (!names_node(*ntw, node)) continue;
        if (skip_rt && is_rt(*ntw)) {
            skip_rt = false;
            continue;
        }
        c.ntw = ntw;
        break;
    }
    if (c.ntw == nullptr) {
        const bool full = can_network_list.size() >= 100;
        const char* frame = full ? "\n\n\n\n\n\n\n\n" : "\n\n\n\n\n\n\n";
        con_error("%s", frame);
        if (full) {
            con_error("ERROR 4:%s Not found in Parent.\n", node.name.c_str());
            con_error("Make sure Image is defined in CAN_PORT\n");
            con_error("and CAN_PORT is defined in CHASSIS\n");
        } else {
            con_error("ERROR 3:%s Not found in Parent.\n", node.name.c_str());
            con_error("aa Make sure Image is defined in CHASSIS\n");
        }
        con_error("%s", frame);
        // Callers dereference the network without a test, so the run has to end here when none was
        // found.
        coder_exit(2);
    }
    c.port = (L == c.l2 && c.l2 != 127) ? 2 : 1;
    const int word = node.work[c.port == 2 ? fx_work::node_port_word_2 : fx_work::node_port_word];
    // One word holds both numbers: bits 24 to 30 the SDO index from 0, bits 12 to 23 the transmit
    // base. 0x02005000 gives SDO structure 3 and base 5. The masks also drop the sign bits a right
    // shift may bring in.
    c.sdo = ((word >> 24) & 0x7F) + 1;
    c.tx = (word >> 12) & 0xFFF;
    return c;
}

// The port condition under which a port runs the node's SDO traffic: port 2 while
// port 1 alone is in alarm, port 1 while free of alarm or without a second port.
void port_condition(FILE* f, block_rec& node, int port, const char* ind) {
    // Writes only the condition; the caller supplies the braces. On a node with two ports the two
    // conditions exclude each other, as one needs alarm 1 clear and the other needs it set, so a
    // transfer is not driven from both networks in one state.
    auto N = [&](int pos) -> const char* { return gen_text(node, pos).c_str(); };
    if (port == 2)
        emit(f, "%sif ((%s == FALSE) && (%s == TRUE))//comm alm 2 false, comm alm 1 true\n", ind, N(aio10::COMM_ALM_2),
             N(aio10::COMM_ALM_1));
    else
        emit(f,
             "%sif ((%s == FALSE) || (((CO_FX_PLUS_Status*)CO_FX_PLUS_%s.Status_)->Redun_Port == 0)) //comm alm 1 "
             "false\n",
             ind, N(aio10::COMM_ALM_1), block_cname(node).c_str());
}

}  // namespace

// Must be written once for each network of the node, with that network's letter. The SDO handling
// is written for a real-time network only, the slip count for either kind. Both use the same port
// condition, so errors are charged to the port that carried the traffic.
void gen_fx_aio_10c_rtn_port_select(block_rec& node, FILE* f, char L) {
    const rtn_call call = find_call(node, L);
    const std::string& id = block_cname(node);
    const char* I = id.c_str();
    const std::string st = "((CO_FX_PLUS_Status*)CO_FX_PLUS_" + id + ".Status_)->";
    const char* S_ = st.c_str();
    auto N = [&](int pos) -> const char* { return gen_text(node, pos).c_str(); };
    const int alm = call.port == 2 ? aio10::COMM_ALM_2 : aio10::COMM_ALM_1;
    const int other = call.port == 2 ? aio10::COMM_ALM_1 : aio10::COMM_ALM_2;
    if (is_rt(*call.ntw)) {
        block_rec& ntw = *call.ntw;
        const std::string& in_use = gen_text(ntw, rt_ntw::SDO_IN_USE);
        // Until the configuration is complete any SDO step may run here; afterwards only the few
        // requests named below get through.
        emit(f, "      if ((%sSdo_Config_Complete == FALSE) ||\n", S_);
        for (const char* s : {"CO_FX_PLUS_NODE_DIAG", "CO_FX_PLUS_NODE_TEMP", "CO_FX_PLUS_RESET_ALM"})
            emit(f, "          (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == %s) ||\n", I, s);
        emit(f, "          (*(uint8*)CO_FX_PLUS_%s.Current_SDO_  == CO_FX_PLUS_SERIAL_NUM))\n", I);
        emit(f, "      {\n");
        port_condition(f, node, call.port, "         ");
        emit(f, "         {\n");
        emit(f, "            %sCanPort = CANPORT_%c;\n", S_, L);
        // The node has one structure pointer for both ports, so it must be turned to this port's
        // records before the SDO routine is called. Structure 3 on port B gives cSdo3B.
        emit(f, "            (CO_FX_PLUS_%s.SdoStruct_) = &cSdo%d%c;\n", I, call.sdo, L);
        emit(f, "            (CO_FX_PLUS_%s.NmtErrCntrlSt_) = &NmtErrCntrlSt%d%c;\n", I, call.sdo, L);
        emit(f, "            if (%s == TRUE)\n", c(gen_text(ntw, rt_ntw::INIT_DONE)));
        emit(f, "            {\n");
        // A new transfer needs room in the network's budget, but one already in process goes on
        // even when the budget is used up; otherwise it could stall halfway and keep its share.
        // The counter is passed by address so that the routine can change it.
        emit(f, "               if ((%s < %s) || (%sSdo_In_Process == TRUE))\n", c(in_use),
             c(gen_text(ntw, rt_ntw::SDO_AVAIL)), S_);
        emit(f, "               {\n");
        emit(f, "                  Process_CO_FX_PLUS_Sdo(CO_FX_PLUS_%s, &%s);\n", I, c(in_use));
        emit(f, "                  if (%sSdo_Config_Complete == FALSE)\n", S_);
        emit(f, "                  {\n");
        // The OR keeps an alarm that is already set, even if this pass had no error.
        emit(f, "                     %s |= %sComm_Error;\n", N(alm), S_);
        emit(f, "                     if (*(uint8*)CO_FX_PLUS_%s.Current_SDO_ >= CO_FX_PLUS_NODE_FUNC)\n", I);
        emit(f, "                     {\n");
        emit(f, "                        if (%s == TRUE)\n", N(alm));
        // This is what hands over the traffic during configuration: when port 1 goes into alarm,
        // alarm 2 is cleared and the condition for port 2 becomes true. A failure on port 2 clears
        // alarm 1 and hands it back.
        emit(f, "                           %s = FALSE;\n", N(other));
        emit(f, "                     }\n");
        emit(f, "                  }\n");
        emit(f, "               }\n");
        emit(f, "            }\n");
        emit(f, "         }\n");
        emit(f, "      }\n");
    }
    // The port's SDO slip count after the periodic diagnostic and temperature reads.
    const std::string slip = "CoFXPlusSDOSlipCount" + id + (call.port == 2 ? "_1_2" : "_1_1");
    emit(f, "    if ((*(uint8*)CO_FX_PLUS_%s.Current_SDO_ == CO_FX_PLUS_NODE_DIAG_COMPLETE) || \n", I);
    emit(f, "        (*(uint8*)CO_FX_PLUS_%s.Current_SDO_ == CO_FX_PLUS_NODE_TEMP_COMPLETE))\n", I);
    emit(f, "    {\n");
    port_condition(f, node, call.port, "      ");
    emit(f, "      {\n");
    // The error flag is consumed here, so one failed read is counted once. Each good read takes 1
    // off, down to 0: with an increment of 3, a single failure would need three good reads to be
    // forgotten. The alarm comes only when the count is above the threshold.
    emit(f, "         if (%sComm_Error)\n", S_);
    emit(f, "         {\n");
    emit(f, "            %sComm_Error = FALSE;\n", S_);
    emit(f, "            %s+= SDO_SLIP_INCREMENT;\n", c(slip));
    emit(f, "         }\n");
    emit(f, "         else if (%s > 0)\n", c(slip));
    emit(f, "            %s--;\n", c(slip));
    emit(f, "         if (%s > MSG_SLIP_THRESH)\n", c(slip));
    emit(f, "            %s = TRUE;\n", N(alm));
    emit(f, "      }\n");
    emit(f, "      }\n");
}

// Writes three independent requests for one port: communication reset, start and return to
// pre-operational. Each has a flag of its own that makes it go out once and not in each pass. On a
// network that is not real-time nothing is written.
void gen_fx_aio_10c_rtn_comm_reset(block_rec& node, FILE* f, char L) {
    const rtn_call call = find_call(node, L);
    if (!is_rt(*call.ntw)) return;
    block_rec& ntw = *call.ntw;
    const std::string& id = block_cname(node);
    const char* I = id.c_str();
    const std::string st = "((CO_FX_PLUS_Status*)CO_FX_PLUS_" + id + ".Status_)->";
    const char* S_ = st.c_str();
    auto N = [&](int pos) -> const char* { return gen_text(node, pos).c_str(); };
    const int p = call.port;
    const int op_tmp = p == 2 ? aio10::OP_TMP_2 : aio10::OP_TMP_1;
    const int pre_tmp = p == 2 ? aio10::PRE_TMP_2 : aio10::PRE_TMP_1;
    const bool two = call.l2 != 127;
    // A node of the slowest group may start a transfer whatever the network's budget.
    const bool budget = node.rategroup != slowest_active_rg;
    const std::string& in_use = gen_text(ntw, rt_ntw::SDO_IN_USE);
    const std::string& avail = gen_text(ntw, rt_ntw::SDO_AVAIL);

    emit(f, "   if ((%s == TRUE) && ", N(aio10::COMM_RST));
    emit(f, "(%s_Comm_Rst_%d == FALSE))\n", I, p);
    emit(f, "   {\n");
    // Without a budget test only the braces that follow are written, so the block runs
    // unconditionally. The start and pre-operational parts below work the same way.
    if (budget) emit(f, "      if (%s < %s) //sdo available\n", c(in_use), c(avail));
    emit(f, "      {\n");
    emit(f, "         if (%sSdo_Config_Complete == TRUE)\n", S_);
    emit(f, "         {\n");
    // CANopen network management messages go out on identifier 0 with two data bytes, the command
    // and the node number, so both must be filled before the send.
    emit(f, "            NmtCanMessageBuffer%c.DataByte[0] = 0x83;\n", L);
    emit(f, "            NmtCanMessageBuffer%c.DataByte[1] = (uint8)%s_NODE_ID;\n", L, I);
    emit(f, "            CanOpenSendNmtNow(CANPORT_%c,0x0,&NmtCanMessageBuffer%c,2);\n", L, L);
    // Set only after the message has gone, so a request that finds no budget or an unfinished
    // configuration is tried again in the next pass.
    emit(f, "            %s_Comm_Rst_%d = TRUE;\n", I, p);
    emit(f, "         }\n");
    emit(f, "      }\n");
    emit(f, "   }\n");

    emit(f, "   if ((%s == TRUE) && ", N(aio10::ENABLE));
    emit(f, "(%s == FALSE))\n", N(op_tmp));
    emit(f, "   {\n");
    // Arms the later return to pre-operational. It is set before the budget test, so that return
    // can go out even if the start itself is still waiting.
    emit(f, "      %s = TRUE;\n", N(pre_tmp));
    if (budget) emit(f, "      if (%s < %s) //sdo available\n", c(in_use), c(avail));
    emit(f, "      {\n");
    emit(f, "         if (%sSdo_Config_Complete == TRUE)\n", S_);
    emit(f, "         {\n");
    emit(f, "            if ((%s == FALSE) && (%s == FALSE)) //cfg fault id fault\n", N(aio10::CFG_FAULT),
         N(aio10::ID_FAULT));
    emit(f, "            {\n");
    if (two)
        emit(f, "               if ((%s == FALSE) || (%s == FALSE)) //comm flt\n", N(aio10::COMM_FLT_1),
             N(aio10::COMM_FLT_2));
    else
        emit(f, "               if (%s == FALSE) //comm flt \n", N(aio10::COMM_FLT_1));
    emit(f, "               {\n");
    emit(f, "                  CanOpenNodeGoOperational(CANPORT_%c, (uint8)%s_NODE_ID);//AIO\n", L, I);
    emit(f, "                  %s = TRUE;\n", N(aio10::ENABLED_OK));
    emit(f, "               }\n");
    emit(f, "            }\n");
    // Set outside the fault tests, so one attempt is used up even when a fault held the start
    // back. Dropping ENABLE clears the flag below, and raising it again allows another attempt.
    emit(f, "            %s = TRUE;\n", N(op_tmp));
    emit(f, "         }\n");
    emit(f, "      }\n");
    emit(f, "   }\n");
    emit(f, "   if (%s == FALSE)\n", N(aio10::ENABLE));
    emit(f, "      %s = FALSE;\n", N(op_tmp));

    // With two ports both must be in fault, as one working link is enough to keep the node
    // operational.
    emit(f, "   if ((%s == FALSE) || ", N(aio10::ENABLE));
    if (two)
        emit(f, "((%s == TRUE) && (%s == TRUE)))\n", N(aio10::COMM_FLT_1), N(aio10::COMM_FLT_2));
    else
        emit(f, "(%s == TRUE))\n", N(aio10::COMM_FLT_1));
    emit(f, "   {\n");
    if (budget) emit(f, "      if (%s < %s)  //sdo avail\n", c(in_use), c(avail));
    emit(f, "      {\n");
    emit(f, "         if (%s == TRUE)\n", N(pre_tmp));
    emit(f, "         {\n");
    emit(f, "            CanOpenNodeGoPreOperational(CANPORT_%c, (uint8)%s_NODE_ID);//AIO\n", L, I);
    // Takes back the permission on which the watchdog and transmit code depend, so output messages
    // stop once the node has been told to leave the operational state.
    emit(f, "            %s = FALSE;\n", N(aio10::ENABLED_OK));
    emit(f, "            %s = FALSE;\n", N(pre_tmp));
    emit(f, "         }\n");
    emit(f, "      }\n");
    emit(f, "   }\n");
}

// Writes the sending that gen_fx_aio_10c_transmit leaves out on a real-time network. The four data
// bytes are already in the row; only the watchdog byte is added before the send.
void gen_fx_aio_10c_rtn_watchdog(block_rec& node, FILE* f, char L) {
    const rtn_call call = find_call(node, L);
    auto N = [&](int pos) -> const char* { return gen_text(node, pos).c_str(); };
    // The watchdog byte of the fastest output point's rate group.
    int g = -1;
    for (int k = 9; k <= 10; ++k)
        if (block_rec* p = aio_channel(node, k)) {
            const int pg = rategrp_index(gen_field(*p, fx_ao::RATEGRP).value);
            // The higher index wins, and a channel without a point or with an unknown rate group
            // doesn't take part.
            if (pg > g) g = pg;
        }
    // The fallback name serves a node without a usable output point, so the generated code still
    // names a watchdog variable.
    const char* group = g >= 0 && g < k_rategroup_rows ? rategroup_table[g].name : "_R160";
    if (call.port == 2)
        emit(f, "            if (%s == FALSE) //comm alm 2\n", N(aio10::COMM_ALM_2));
    else
        emit(f, "            if (%s == FALSE) //comm alm 1\n", N(aio10::COMM_ALM_1));
    // Each port looks at its own alarm only, so with both links working both networks carry the
    // output message.
    emit(f, "            {\n");
    emit(f,
         "               if((%s == TRUE) && (%s == TRUE) && (%s == FALSE) && (%s == TRUE)) //port active, enable, "
         "cfg_fault\n",
         c(gen_text(*call.ntw, rt_ntw::ACTIVE)), N(aio10::ENABLE), N(aio10::CFG_FAULT), N(aio10::ENABLED_OK));
    emit(f, "               {\n");
    // The base from the port word must be the row that the transmit section filled. With base 5
    // the byte goes to row 5 and PDO 6 is sent.
    emit(f, "                  CO%cFifoTx[%d][4] =  fx%s_watchdog;\n", L, call.tx, group);
    emit(f, "                  CanOpenSendPdoNow(CANPORT_%c,%d,0x5);//AIO %s\n", L, call.tx + 1, node.name.c_str());
    emit(f, "               }\n");
    emit(f, "            }\n");
}
