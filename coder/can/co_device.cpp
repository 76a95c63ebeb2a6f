#include "can/co_device.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/gen_util.h"
#include "core/sim_registry.h"
#include "can/blk_can.h"
#include "can/can_msg.h"
#include "can/can_setup.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/storage.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {

const char* c(const std::string& s) { return s.c_str(); }
const char* type_of(const block_rec& b) { return b.tmpl != nullptr ? b.tmpl->name : ""; }
bool is(const block_rec& b, const char* t) { return std::strcmp(type_of(b), t) == 0; }
char letter(int port) { return static_cast<char>('A' + port); }
std::string rc(double v) { return rclookup(v); }

namespace ksvf = fld::CO_KSV;
namespace pxwf = fld::CO_PXW;
namespace mzlf = fld::CO_MZL;
namespace ulvf = fld::CO_ULVAR;

// NEW_MSGk of received message k; MSGkDRATE, MSGkODATA and MSGkIDOUT follow it.
namespace ksv {
constexpr int new_msg(int k) { return k == 1 ? ksvf::NEW_MSG1 : ksvf::NEW_MSG2 + 4 * (k - 2); }
static_assert(new_msg(1) + 3 == ksvf::MSG1IDOUT && new_msg(2) + 3 == ksvf::MSG2IDOUT && new_msg(3) == ksvf::NEW_MSG3 &&
              new_msg(6) + 3 == ksvf::MSG6IDOUT);
}  // namespace ksv
namespace pxw {
constexpr int new_msg(int k) { return k == 1 ? pxwf::NEW_MSG1 : pxwf::NEW_MSG2 + 4 * (k - 2); }
static_assert(new_msg(1) + 3 == pxwf::MSG1IDOUT && new_msg(2) + 3 == pxwf::MSG2IDOUT && new_msg(3) == pxwf::NEW_MSG3 &&
              new_msg(8) + 3 == pxwf::MSG8IDOUT);
}  // namespace pxw
namespace mzl {
constexpr int new_msg(int k) { return k == 1 ? mzlf::NEW_MSG1 : mzlf::NEW_MSG2 + 4 * (k - 2); }
static_assert(new_msg(1) + 3 == mzlf::MSG1IDOUT && new_msg(2) + 3 == mzlf::MSG2IDOUT && new_msg(3) == mzlf::NEW_MSG3 &&
              new_msg(8) + 3 == mzlf::MSG8IDOUT);
}  // namespace mzl
// TIMEOUTk, MSG_TOk, NEW_MSGk, MSGkDRATE, MSGkODATA and MSGkIDOUT of received message k.
namespace ulv {
constexpr int timeout(int k) { return ulvf::TIMEOUT1 + 6 * (k - 1); }
static_assert(timeout(1) + 5 == ulvf::MSG1IDOUT && timeout(2) == ulvf::TIMEOUT2 && timeout(3) == ulvf::TIMEOUT3 &&
              timeout(3) + 5 == ulvf::MSG3IDOUT);
}  // namespace ulv

struct dev_ctx;

// What one device type gives the shared skeleton.
struct device_kind {
    const char* type;  // block type
    const char* tag;   // the type's part of the process names
    int rx, tx;        // PDOs received from and sent to the device
    int enable, node_id, rd_id_trg, rd_id_stat, sdo_rd_t, sdo_1shot, temp1;
    std::vector<std::pair<int, const char*>> identity;  // outputs of sub-index 1, 2, ...
    std::vector<const char*> identity_comments;
    std::function<int(int)> rx_id_out, tx_id_out;        // MSGnIDOUT of message n
    std::vector<int> rx_bytes, tx_bytes;                 // data bytes of each message
    void (*body)(dev_ctx&);                              // received and sent messages
    bool slow_process = true;     // a slow-message process per port
    bool enable_gate = true;      // a constant enable other than TRUE suppresses the block
    const char* family = nullptr; // the tag of the messages it shares with its family
};

// One device block being generated.
struct dev_ctx {
    block_rec& b;
    block_rec& ntw;
    const device_kind& k;
    char l;
    int p, s, r0, t0, P;
    FILE* f;     // block code
    FILE* slow;  // the port's slow-message process
    std::string T(int pos) { return gen_text(b, pos); }
};

// ---- Per-port state of each device type -----------------------------------------

struct port_state {
    int count = 0;       // blocks of the type on the port's network
    int left = 0;        // blocks still to be generated
    int state = 0;       // 0 no processes, 1 sections open, 2 complete
    section_stream slow, ident;
};
std::map<std::string, port_state[k_can_port_count]>& port_states() {
    static std::map<std::string, port_state[k_can_port_count]> m;
    return m;
}
// The network that set a device up.
std::map<const block_rec*, block_rec*>& parents() {
    static std::map<const block_rec*, block_rec*> m;
    return m;
}

// The blocks that the members of a network's list name, in order.
std::vector<block_rec*> named_blocks(block_rec& b, int pos) {
    std::vector<block_rec*> out;
    if (pos >= b.field_count()) return out;
    for (const field_rec& f : b.fields[pos].instances)
        if (block_rec* x = block_named_by(f)) out.push_back(x);
    return out;
}

// RATEGRP of a device block, at one place in every device type.
void count_pdo_in_group(block_rec& b) {
    static_assert(ksvf::RATEGRP == pxwf::RATEGRP && ksvf::RATEGRP == mzlf::RATEGRP && ksvf::RATEGRP == ulvf::RATEGRP);
    const int g = rategrp_index(gen_field(b, ksvf::RATEGRP).value);
    if (g >= 0 && g < k_rategroup_rows) ++rategroup_table[g].io_gather_count;
}

// ---- CO_KSV ----------------------------------------------------------------------

// A boolean output set from one bit of tusl1.
void bit_output(FILE* f, unsigned mask, bool high, const std::string& out, const char* name) {
    if (high)
        emit(f, "     if ((tusl1 & 0x%04X) == 0x%04X) {  // Set %s boolean\n", mask, mask, name);
    else
        emit(f, "     if ((tusl1 & 0x%02X) == 0x%X) {  // Set %s boolean\n", mask, mask, name);
    emit(f, "       %s  = TRUE;\n     }\n     else {\n       %s  = FALSE;\n     }\n", c(out), c(out));
}

// A 32-bit float of a received message into a computed field.
void float_read(dev_ctx& d, int r, int first, const std::string& into) {
    FILE* f = d.f;
    emit(f, "     disable(&ps);\n");
    emit(f, "     tusl1  = RxPdoBuffer%c[%d].RxPdoBuffer[%d];\n", d.l, r, first);
    for (int j = 1; j < 4; ++j)
        emit(f, "     tusl1 += ((unsigned int)RxPdoBuffer%c[%d].RxPdoBuffer[%d] << %d);\n", d.l, r, first + j, 8 * j);
    emit(f, "     restore(ps);\n");
    emit(f, "     tptr1 = (REAL*)&tusl1;\n");
    emit(f, "     %s = *tptr1;\n", c(into));
}

// A 16-bit status word of a received message into tusl1 and its computed field. The
// receive side writes the buffer while the word is taken: it is read under the lock,
// so that its two bytes come from one frame.
void status_word(dev_ctx& d, int r, int first, const std::string& into) {
    FILE* f = d.f;
    emit(f, "     tusl1  = 0;\n");
    emit(f, "     disable(&ps);\n");
    emit(f, "     tusl1  = (RxPdoBuffer%c[%d].RxPdoBuffer[%d] << 8) | RxPdoBuffer%c[%d].RxPdoBuffer[%d];\n", d.l, r,
         first + 1, d.l, r, first);
    emit(f, "     restore(ps);\n");
    emit(f, "     %s = tusl1;\n", c(into));
    emit(f, "     tusl1  = %s;\n", c(into));
}

// Message k of the device in receive buffer r: the new-data latch, the decoding, the
// data rate, the age and the time-out. `timeout_bit` 0 is the fast message (MSG_TO1).
// With `words` the latch copies the eight bytes into the two 32-bit words (bytes 0
// to 3, 4 to 7) that the decoding then reads; with `clears_to1` new data of the fast
// message clears MSG_TO1 (otherwise the decoding sets it).
struct rx_words {
    int a = -1, b = -1;
    bool clears_to1 = true;
};
void rx_message(dev_ctx& d, int k, const char* who, const std::function<void()>& decode,
                const std::function<void()>& fallback, int timeout_bit, int new_pos, int msg_to, int timeout,
                int flags, const rx_words& words = {}) {
    FILE* f = d.f;
    const int r = d.r0 + k - 1;
    const std::string nm = d.T(new_pos), dr = d.T(new_pos + 1), od = d.T(new_pos + 2);
    FILE* init = output_streams.tmp_init;
    emit(init, "   RxPdoBuffer%c[%d].PdoReceived = FALSE;  // Drive NEW_MSG%d\n", d.l, r, k);
    emit(init, "   %s = 0; // MSG%dODATA\n", c(od), k);
    emit(init, "   %s = 0; // MSG%dDRATE\n", c(dr), k);
    if (timeout_bit == 0) emit(init, "   %s = FALSE; // MSG_TO%d\n", c(d.T(msg_to)), k);
    if (k == 2 && timeout_bit != 0) {
        emit(init, "   %s = 0; // MSG_TO2\n", c(d.T(msg_to)));
        emit(init, "   %s = 0; // TEMP_I_FLG\n", c(d.T(flags)));
    }
    emit(f, "\n// TxPD0%d -- Message received from the %s\n", k, who);
    emit(f, "//           This is a message sent from the %s (hence the TxPDO) and\n", who);
    emit(f, "//           received by the controller (this application, hence the Rx buffers)\n");
    emit(f, "//------------------------------------------------------------------------------\n");
    emit(f, "   disable(&ps);\n");
    emit(f, "   if ((%s = RxPdoBuffer%c[%d].PdoReceived) == TRUE) // NEW_MSG%d\n", c(nm), d.l, r, k);
    emit(f, "   {\n      RxPdoBuffer%c[%d].PdoReceived = FALSE;\n", d.l, r);
    for (int h = 0; h < 2 && words.a >= 0; ++h) {
        const int b0 = 4 * h;
        emit(f,
             "      %s = ((unsigned int)RxPdoBuffer%c[%d].RxPdoBuffer[%d] << 24) | (RxPdoBuffer%c[%d].RxPdoBuffer[%d] << "
             "16) | (RxPdoBuffer%c[%d].RxPdoBuffer[%d] << 8) | RxPdoBuffer%c[%d].RxPdoBuffer[%d];\n",
             c(d.T(h == 0 ? words.a : words.b)), d.l, r, b0 + 3, d.l, r, b0 + 2, d.l, r, b0 + 1, d.l, r, b0);
    }
    emit(f, "   }\n");
    emit(f, "   restore(ps);\n");
    emit(f, "   if(%s == TRUE){ // if NEW_DATA == TRUE\n", c(nm));
    decode();
    emit(f, "     %s = REAL_DIV(REAL_ADD(REAL_MUL(%s,%s),(REAL)(%s + %d)),%s); // MSG%dDRATE\n", c(dr), c(dr),
         c(rc(9.0)), c(od), d.P, c(rc(10.0)), k);
    if (timeout_bit == 0) {
        emit(f, "     %s = 0;     // MSG%dODATA\n", c(od), k);
        if (words.clears_to1) emit(f, "     %s = FALSE; // MSG_TO%d\n", c(d.T(msg_to)), k);
    } else {
        emit(f, "     %s = 0; // MSG%dODATA\n", c(od), k);
        emit(f, "     %s &= ~(0x%X); // TEMP_I_FLG (TxPDO%d)\n", c(d.T(flags)), timeout_bit, k);
    }
    emit(f, "   } // end of if(NEW_DATA == TRUE)\n   else\n   { // NEW_DATA == FALSE\n");
    emit(f, "     %s += %d;//MSG%dODATA\n", c(od), d.P, k);
    if (timeout_bit == 0) {
        emit(f, "     if (%s == FALSE)  // MSG_TO%d\n     {\n", c(d.T(msg_to)), k);
        emit(f, "       if (%s >= %s)  // MSG%dODATA >= TIMEOUT%d\n       {\n", c(od), c(d.T(timeout)), k, k);
        emit(f, "         %s = TRUE;//MSG_TO%d\n", c(d.T(msg_to)), k);
        fallback();
        emit(f, "       }\n     }\n");
    } else {
        emit(f, "     if ((%s & 0x%X) != 0x%X)  // TEMP_I_FLG\n     {\n", c(d.T(flags)), timeout_bit, timeout_bit);
        emit(f, "       if (%s >= %s)  // MSG%dODATA >= TIMEOUT2\n       {\n", c(od), c(d.T(timeout)), k);
        emit(f, "         %s |= (0x%X); //TEMP_I_FLG\n", c(d.T(flags)), timeout_bit);
        fallback();
        emit(f, "       }\n     }\n");
    }
    emit(f, "   } // end of if(NEW_DATA == FALSE)\n");
}

// A value sent as a fraction (percent / 100) in four bytes of a slow message.
void slow_fraction(dev_ctx& d, int row, int first, int pos, const char* name) {
    FILE* s = d.slow;
    emit(s, "       tr1   = %s;  // get IEEE format %s input value\n", c(d.T(pos)), name);
    emit(s, "       tr2   = REAL_DIV(tr1,%s);  // Scaling -> (0..1=0%%..100%%)\n", c(rc(100.0)));
    emit(s, "       tpti1 = (INTEGER*)&tr2;\n");
    emit(s, "       tusl1 = *tpti1;\n");
    emit(s, "       CO%cFifoTx[%d][%d] = (tusl1  & 0x000000FF);\n", d.l, row, first);
    emit(s, "       CO%cFifoTx[%d][%d] = ((tusl1 & 0x0000FF00) >> 8);\n", d.l, row, first + 1);
    emit(s, "       CO%cFifoTx[%d][%d] = ((tusl1 & 0x00FF0000) >> 16);\n", d.l, row, first + 2);
    emit(s, "       CO%cFifoTx[%d][%d] = ((tusl1 & 0xFF000000) >> 24);\n", d.l, row, first + 3);
}
void slow_word(dev_ctx& d, int row, int first, int pos, const char* name) {
    FILE* s = d.slow;
    emit(s, "       tusl1 = %s;  // get integer %s input value\n", c(d.T(pos)), name);
    emit(s, "       CO%cFifoTx[%d][%d] = (tusl1  & 0x000000FF);\n", d.l, row, first);
    emit(s, "       CO%cFifoTx[%d][%d] = ((tusl1 & 0x0000FF00) >> 8);\n", d.l, row, first + 1);
}
void slow_head(FILE* s, int n, const char* who) {
    emit(s, "\n//        RxPD0%d -- Message sent to the %s\n", n, who);
    emit(s, "//                  This is a message sent to the %s (hence the RxPDO)\n", who);
    emit(s, "//                  by the controller (this application, hence the Tx buffers)\n");
    emit(s, "//----------------------------------------------------------------------------\n");
}

void ksv_body(dev_ctx& d) {
    FILE* f = d.f;
    FILE* init = output_streams.tmp_init;
    const std::string zero = rc(0.0);
    auto T = [&](int pos) { return d.T(pos); };
    auto real_init = [&](int pos, const char* name) { emit(init, "   %s  = %s;  // %s\n", c(T(pos)), c(zero), name); };
    auto bool_init = [&](int pos, const char* name) { emit(init, "   %s  = FALSE;    // %s\n", c(T(pos)), name); };
    static const char* const status1[5] = {"KSV_AL", "KSV_SD_SYS", "KSV_SD_POS", "KSV_SD", "M_R_T_I_P"};
    // Message 6 bits: (word, mask, output position, name), in the order of the words.
    struct bit {
        int word;
        unsigned mask;
        int pos;
        const char* name;
    };
    static const bit err_bits[] = {
        {0, 0x01, ksvf::EE_W_FLT, "EE_W_FLT"},     {0, 0x02, ksvf::EE_R_FLT, "EE_R_FLT"},
        {0, 0x04, ksvf::PAR_ERR, "PAR_ERR"},       {0, 0x08, ksvf::PAR_V_ERR, "PAR_V_ERR"},
        {0, 0x10, ksvf::ADC_5_ERR, "ADC_5_ERR"},   {0, 0x20, ksvf::ADC_R_ERR, "ADC_R_ERR"},
        {0, 0x40, ksvf::PLS_15_ER, "PLS_15_ER"},   {0, 0x80, ksvf::MIN_15_ER, "MIN_15_ER"},
        {0, 0x0100, ksvf::ADC_ERR, "ADC_ERR"},     {0, 0x0200, ksvf::SPI_ADC_E, "SPI_ADC_E"},
        {0, 0x0400, ksvf::FAC_CAL_E, "FAC_CAL_E"}, {1, 0x01, ksvf::S_POS_S1_E, "S_POS_S1_E"},
        {1, 0x02, ksvf::POS_S_ERR1, "POS_S_ERR1"}, {1, 0x04, ksvf::POS_ERROR, "POS_ERROR"},
        {1, 0x08, ksvf::CUR_C_ERR, "CUR_C_ERR"},   {1, 0x10, ksvf::INIT_FLG, "INIT_FLG"},
        {1, 0x20, ksvf::AN_IN_H_E, "AN_IN_H_E"},   {1, 0x40, ksvf::AN_IN_L_E, "AN_IN_L_E"},
        {1, 0x80, ksvf::POWUP_RST, "POWUP_RST"},   {1, 0x0100, ksvf::WD_RST, "WD_RST"},
        {1, 0x0200, ksvf::SD_IN_ACT, "SD_IN_ACT"}, {1, 0x0400, ksvf::COMM_ERR, "COMM_ERR"},
        {1, 0x1000, ksvf::COMM_AN_E, "COMM_AN_E"}, {1, 0x2000, ksvf::IN_V_LW_E, "IN_V_LW_E"},
        {1, 0x4000, ksvf::IN_V_HI_E, "IN_V_HI_E"}, {1, 0x8000, ksvf::POS_S_ERR2, "POS_S_ERR2"},
        {2, 0x01, ksvf::FB_DIF_1, "FB_DIF_1"},     {2, 0x02, ksvf::S_POS_S2_E, "S_POS_S2_E"},
        {2, 0x04, ksvf::FB_DIF_2, "FB_DIF_2"},
    };

    emit(init, "// CO_KSV block's output fields initial values\n");
    real_init(ksvf::POS_FDBK, "POS_FDBK");
    for (int i = 0; i < 5; ++i) bool_init(ksvf::KSV_AL + i, status1[i]);
    real_init(ksvf::IN_VOLT, "IN_VOLT");
    real_init(ksvf::ELEC_TEMP, "ELEC_TEMP");
    real_init(ksvf::EFICIENCY, "EFICIENCY");
    real_init(ksvf::ANALOG_DMD, "ANALOG_DMD");
    real_init(ksvf::CUR_FDBK, "CUR_FDBK");
    real_init(ksvf::CUR_FDBK_F, "CUR_FDBK_F");
    real_init(ksvf::POS_RDBK_1, "POS_RDBK_1");
    real_init(ksvf::POS_RDBK_2, "POS_RDBK_2");
    for (const bit& e : err_bits) bool_init(e.pos, e.name);

    emit(f, "\n// CO_KSV Process RX Messages\n");
    const int r1 = d.r0;
    rx_message(
        d, 1, "KSV",
        [&] {
            emit(f, "\n// TxPD01 - ActualPosition -- Integer Read of 16 bits\n");
            emit(f, "     disable(&ps);\n");
            emit(f, "     %s = (RxPdoBuffer%c[%d].RxPdoBuffer[1] << 8) | RxPdoBuffer%c[%d].RxPdoBuffer[0];\n",
                 c(T(ksvf::ACTPOS_T)), d.l, r1, d.l, r1);
            emit(f, "     restore(ps);\n");
            emit(f, "     // TxPD01 - ActualPosition -- scaling calculation \n");
            emit(f, "     //   Resolution -> 16bits, Units -> percent, Scaling -> 2500bits=0%%/62500bits=100%%\n");
            emit(f, "     tr1   = REAL_FLOAT(%s);     // convert input bits from integer format into IEEE format\n",
                 c(T(ksvf::ACTPOS_T)));
            emit(f, "     tr2   = %s;  // slope  100 / 60000\n", c(rc(0.001666666666666)));
            emit(f, "     tr3   = %s;  // offset 2500 * (100 / 60000)\n", c(rc(2500.0)));
            emit(f, "     %s  = REAL_MUL(REAL_SUB(tr1,tr3),tr2);  // POS_FDBK\n", c(T(ksvf::POS_FDBK)));
            emit(f, "\n// TxPD01 - status -- Unsigned Read of 8 bits\n");
            emit(f, "     tusl1  = 0;\n     disable(&ps);\n");
            emit(f, "     tusl1  = RxPdoBuffer%c[%d].RxPdoBuffer[2];\n", d.l, r1);
            emit(f, "     restore(ps);\n");
            emit(f, "     %s = tusl1;\n     tusl1  = %s;\n", c(T(ksvf::STATUS_T)), c(T(ksvf::STATUS_T)));
            for (int i = 0; i < 5; ++i) bit_output(f, 1u << i, false, T(ksvf::KSV_AL + i), status1[i]);
        },
        [&] {
            emit(f, "         %s  = %s;\n", c(T(ksvf::ACTPOS_T)), c(zero));
            emit(f, "         %s  = %s;\n", c(T(ksvf::POS_FDBK)), c(zero));
            for (int i = 0; i < 5; ++i) emit(f, "         %s  = FALSE;\n", c(T(ksvf::KSV_AL + i)));
        },
        0, ksv::new_msg(1), ksvf::MSG_TO1, ksvf::TIMEOUT1, ksvf::TEMP_I_FLG);

    // Messages 2 to 5: two floats each, into their raw fields and outputs.
    struct pair_msg {
        const char* item[2];
        int raw[2], out[2];
        bool percent[2];
    };
    const pair_msg floats[4] = {
        {{"InputVoltage(Volts)", "ElecTemperature(Kelvin)"},
         {ksvf::INVOLT_T, ksvf::ELECTEMP_T},
         {ksvf::IN_VOLT, ksvf::ELEC_TEMP},
         {false, false}},
        {{"Efficiency(none)", "AnalogPositionIn(percent)"},
         {ksvf::EFFIC_T, ksvf::ANPOS_T},
         {ksvf::EFICIENCY, ksvf::ANALOG_DMD},
         {false, true}},
        {{"ActualCurrent(Amp)", "ActualCurrentFiltered(Amp)"},
         {ksvf::CURFB_T, ksvf::CURFBF_T},
         {ksvf::CUR_FDBK, ksvf::CUR_FDBK_F},
         {false, false}},
        {{"ActualPosition1(percent)", "ActualPosition2(percent)"},
         {ksvf::POSRB1_T, ksvf::POSRB2_T},
         {ksvf::POS_RDBK_1, ksvf::POS_RDBK_2},
         {true, true}},
    };
    for (int k = 2; k <= 5; ++k) {
        const pair_msg& m = floats[k - 2];
        const int r = d.r0 + k - 1;
        rx_message(
            d, k, "KSV",
            [&] {
                for (int h = 0; h < 2; ++h) {
                    emit(f, "\n// TxPD0%d - %s -- Float Read IEEE-754 32 single precision\n", k, m.item[h]);
                    emit(f, "//   Analog Read 32 bits - Little Endian\n");
                    float_read(d, r, 4 * h, T(m.raw[h]));
                    if (m.percent[h]) {
                        emit(f, "     tr1 = %s;\n", c(T(m.raw[h])));
                        emit(f, "     %s = REAL_MUL(tr1,%s);\n", c(T(m.out[h])), c(rc(100.0)));
                    } else {
                        emit(f, "     %s = %s;\n", c(T(m.out[h])), c(T(m.raw[h])));
                    }
                }
            },
            [] {}, 1 << (k - 1), ksv::new_msg(k), ksvf::MSG_TO2, ksvf::TIMEOUT2, ksvf::TEMP_I_FLG);
    }
    const int r6 = d.r0 + 5;
    rx_message(
        d, 6, "KSV",
        [&] {
            for (int w = 0; w < 3; ++w) {
                emit(f, "\n// TxPD06 - StErrStatus[%d] -- Unsigned Read of 16 bits\n", w + 1);
                status_word(d, r6, 2 * w, T(ksvf::STERR1_T + w));
                for (const bit& e : err_bits) {
                    if (e.word != w) continue;
                    if (w == 1 && e.mask == 0x1000) emit(f, "//   NOTE: Bit11 is skiped. NO 0x08 used.\n");
                    bit_output(f, e.mask, e.mask > 0xFF, T(e.pos), e.name);
                }
            }
        },
        [] {}, 1 << 5, ksv::new_msg(6), ksvf::MSG_TO2, ksvf::TIMEOUT2, ksvf::TEMP_I_FLG);
    emit(f, "\n// If bits set in TEMP_I_FLG then at least one of the slow\n");
    emit(f, "// messages as NOT arrive in TIMEOUT2 time.\n");
    emit(f, "//--------------------------------------------------------\n");
    emit(f, "   if ((%s & 0x3E) != 0)  // TEMP_I_FLG\n   {\n     %s = TRUE; // MSG_TO2\n   }\n", c(T(ksvf::TEMP_I_FLG)),
         c(T(ksvf::MSG_TO2)));
    emit(f, "   else\n   {\n     %s = FALSE; // MSG_TO2\n   }\n", c(T(ksvf::MSG_TO2)));

    // Sent messages: the fast one in the block code, the two slow ones in the process.
    emit(f, "\n// CO_KSV Process TX Messages\n");
    for (int t = d.t0; t < d.t0 + 3; ++t)
        for (int j = 0; j < 8; ++j) emit(init, "   CO%cFifoTx[%d][%d] = 0;\n", d.l, t, j);
    emit(f, "\n// RxPD01 -- Message sent to the KSV\n");
    emit(f, "//           This is a message sent to the KSV (hence the RxPDO)\n");
    emit(f, "//           by the controller (this application, hence the Tx buffers)\n");
    emit(f, "//---------------------------------------------------------------------\n");
    emit(f, "\n// RxPD01 - PositionDemand -- scaling calculation \n");
    emit(f, "//     Resolution -> 16bits, Units -> percent, Scaling -> 2500bits=0%%/62500bits=100%%\n");
    emit(f, "\n     // convert input from IEEE format into integer format with scaling.\n");
    emit(f, "     tr1   = %s;  // get IEEE format DEMAND input value\n", c(T(ksvf::DEMAND)));
    emit(f, "     %s = %s;\n", c(T(ksvf::KSV)), c(T(ksvf::DEMAND)));
    emit(f, "     if (REAL_GTR(tr1,%s))\n        tusl1 = 65535;\n", c(rc(105.0)));
    emit(f, "     else if (REAL_LES(tr1,%s))\n        tusl1 = 0;\n", c(rc(-4.16)));
    emit(f, "     else {\n");
    emit(f, "        tr2   = %s;  // offset 2500 * (100 / 60000)\n", c(rc(4.16666666666666)));
    emit(f, "        tr3   = %s;  // slope  60000 / 100\n", c(rc(600.0)));
    emit(f, "        tr4   = REAL_MUL(REAL_ADD(tr1,tr2),tr3);\n");
    emit(f, "        tusl1 = REAL_TRUNC(tr4);\n     }\n");
    emit(f, "     CO%cFifoTx[%d][0] = (tusl1 & 0x0FF);\n", d.l, d.t0);
    emit(f, "     CO%cFifoTx[%d][1] = ((tusl1 & 0xFF00) >> 8);\n", d.l, d.t0);
    emit(f, "\n// RxPD01 - Command -- Unsigned Write of 8 bits\n");
    emit(f, "     if (%s == TRUE) {  // Set SD boolean\n       tusl1  = 1;\n     }\n", c(T(ksvf::SD)));
    emit(f, "     else {\n       tusl1  = 0;\n     }\n");
    const std::pair<int, const char*> cmd[4] = {{ksvf::RESET, "RESET"},
                                                {ksvf::RES_CHK, "RES_CHK"},
                                                {ksvf::ANALOG_PD, "ANALOG_PD"},
                                                {ksvf::USE_A_BKUP, "USE_A_BKUP"}};
    for (int i = 0; i < 4; ++i)
        emit(f, "     if (%s == TRUE) {  // Set %s boolean\n       tusl1  |= 0x%X;\n     }\n", c(T(cmd[i].first)),
             cmd[i].second, 2u << i);
    emit(f, "     CO%cFifoTx[%d][2] = (tusl1 & 0x0FF);\n", d.l, d.t0);
    emit(f, "     CanOpenSendPdoNow(CANPORT_%c,%d,0x3);\n", d.l, d.t0 + 1);

    slow_head(d.slow, 2, "KSV");
    emit(d.slow, "\n//        RxPD02 - TrackingMaxDiff(percent) -- Float Read IEEE-754 32 single precision\n");
    slow_fraction(d, d.t0 + 1, 0, ksvf::TRK_MX_DIF, "TRK_MX_DIF");
    emit(d.slow, "\n//        RxPD02 - TrackingTime -- Integer Write of 16 bits\n");
    emit(d.slow, "//                   Units -> mSec, Scaling -> none\n");
    slow_word(d, d.t0 + 1, 4, ksvf::TRK_TIME, "TRK_TIME");
    emit(d.slow, "\n//        RxPD02 - DualResolverDiffErrMode -- Integer Write of 16 bits\n");
    slow_word(d, d.t0 + 1, 6, ksvf::DIFF_ER_MD, "DIFF_ER_MD");
    emit(d.slow, "       CanOpenSendPdoNow(CANPORT_%c,%d,0x8);\n", d.l, d.t0 + 2);
    slow_head(d.slow, 3, "KSV");
    emit(d.slow, "\n//        RxPD03 - DualResolverMaxDiff1(percent) -- Float Read IEEE-754 32 single precision\n");
    slow_fraction(d, d.t0 + 2, 0, ksvf::RES_MX_DF1, "RES_MX_DF1");
    emit(d.slow, "\n//        RxPD03 - DualResolverMaxDiff2(percent) -- Float Read IEEE-754 32 single precision\n");
    slow_fraction(d, d.t0 + 2, 4, ksvf::RES_MX_DF2, "RES_MX_DF2");
    emit(d.slow, "       CanOpenSendPdoNow(CANPORT_%c,%d,0x8);\n", d.l, d.t0 + 3);
}

// The text of an input, or `otherwise` when it is empty and unconnected.
std::string text_or(dev_ctx& d, int pos, const std::string& otherwise) {
    const field_rec& f = gen_field(d.b, pos);
    return !is_connected(f) && f.value.empty() ? otherwise : d.T(pos);
}

// A REAL input sent as its bit pattern in four bytes of a slow message.
void slow_real(dev_ctx& d, int row, int first, const std::string& value, const char* name) {
    FILE* s = d.slow;
    emit(s, "       tr1 = %s;  // get IEEE format %s input value\n", c(value), name);
    emit(s, "       tpti1 = (INTEGER*)&tr1; \n");
    emit(s, "       tusl1 = *tpti1;\n");
    emit(s, "       CO%cFifoTx[%d][%d] = (tusl1  & 0x000000FF);\n", d.l, row, first);
    emit(s, "       CO%cFifoTx[%d][%d] = ((tusl1 & 0x0000FF00) >> 8);\n", d.l, row, first + 1);
    emit(s, "       CO%cFifoTx[%d][%d] = ((tusl1 & 0x00FF0000) >> 16);\n", d.l, row, first + 2);
    emit(s, "       CO%cFifoTx[%d][%d] = ((tusl1 & 0xFF000000) >> 24);\n", d.l, row, first + 3);
}
// A delay in seconds sent as whole milliseconds in 16 bits: bounded to 0 .. 65535 ms,
// so that a delay above 65.535 s is sent as the longest one the word holds instead of
// wrapping to a short one.
void slow_delay(dev_ctx& d, int row, int first, const std::string& value, const char* name) {
    FILE* s = d.slow;
    emit(s, "       tr1 = REAL_MUL(%s,%s);  // get IEEE format %s input value\n", c(value), c(rc(1000.0)), name);
    emit(s, "       if (REAL_GTR(tr1,%s))\n         tusl1 = 65535;\n", c(rc(65535.0)));
    emit(s, "       else if (REAL_LES(tr1,%s))\n         tusl1 = 0;\n", c(rc(0.0)));
    emit(s, "       else\n         tusl1 = REAL_TRUNC(tr1);\n");
    emit(s, "       CO%cFifoTx[%d][%d] = (tusl1  & 0x000000FF);\n", d.l, row, first);
    emit(s, "       CO%cFifoTx[%d][%d] = ((tusl1 & 0x0000FF00) >> 8);\n", d.l, row, first + 1);
}

void pxw_body(dev_ctx& d) {
    FILE* f = d.f;
    const std::string zero = rc(0.0);
    auto T = [&](int pos) { return d.T(pos); };
    auto A = [&](int k) { return T(pxwf::T_DATA_1A + k - 1); };
    auto B = [&](int k) { return T(pxwf::T_DATA_1B + k - 1); };
    auto words = [&](int k, bool clears) { return rx_words{pxwf::T_DATA_1A + k - 1, pxwf::T_DATA_1B + k - 1, clears}; };
    auto zero_real = [&](int pos) { emit(f, "         %s = %s;\n", c(T(pos)), c(zero)); };
    auto zero_int = [&](int pos) { emit(f, "         %s = 0;\n", c(T(pos))); };
    static const char* const status1[6] = {"PXW_SD", "PXW_SD_POS", "PXW_SD_SYS", "PXW_SD_INT", "PXW_AL", "PWRUPRST"};

    emit(f, "\n// CO_PXW Process RX Messages\n");
    rx_message(
        d, 1, "PXW",
        [&] {
            emit(f, "\n// TxPD01 - Integer Read of 16 bits\n");
            emit(f, "     // TxPD01 - xxxx -- scaling calculation \n");
            emit(f, "     //   Resolution -> 16bits, Units -> percent, Scaling -> 2500bits=0%%/62500bits=100%%\n");
            emit(f, "     tr1   = REAL_FLOAT(%s&0xffff);     // convert input bits from integer 16 format into IEEE "
                    "format\n",
                 c(A(1)));
            emit(f, "     tr2   = %s;  // slope  100 / 60000\n", c(rc(0.001666666666666)));
            emit(f, "     tr3   = %s;  // offset 0 - (2500 * (100 / 60000))\n", c(rc(2500.0)));
            emit(f, "     %s  = REAL_MUL(REAL_SUB(tr1,tr3),tr2);  // POS_FDBK\n", c(T(pxwf::POS_FDBK)));
            emit(f, "     //   Resolution -> 16bits, Units -> percent, Scaling -> 2500bits=-40 / 62500bits=+40\n");
            emit(f, "     tr1   = REAL_FLOAT(((unsigned int)%s&0xffff0000)>>16); // convert input bits from integer 16 "
                    "format into IEEE format\n",
                 c(A(1)));
            emit(f, "     tr2   = %s;  // slope  80 / 60000\n", c(rc(0.001333333333333)));
            emit(f, "     tr3   = %s;  // offset -40 - (2500 * (80 / 60000))\n", c(rc(-43.3333333333)));
            emit(f, "     %s  = REAL_ADD(REAL_MUL(tr1,tr2),tr3);  // CUR_FDBK\n", c(T(pxwf::CUR_FDBK)));
            emit(f, "\n// TxPD01 - status -- Unsigned Read of 8 bits\n");
            emit(f, "     tusl1  = (%s & 0x00ff);\n", c(B(1)));
            for (int i = 0; i < 6; ++i) bit_output(f, 1u << i, false, T(pxwf::PXW_SD + i), status1[i]);
            emit(f, "     if ((tusl1 & 0x40) == 0x40) {  // Set MSG_TO1\n       %s  = TRUE;\n     }\n",
                 c(T(pxwf::MSG_TO1)));
            emit(f, "     else {\n       %s  = FALSE;\n     }\n", c(T(pxwf::MSG_TO1)));
            emit(f, "     if ((tusl1 & 0x80) == 0x80) {  // Set MSG_TO2\n       %s  = TRUE;\n     }\n",
                 c(T(pxwf::MSG_TO2)));
            emit(f, "     else {\n       %s  = FALSE;\n     }\n", c(T(pxwf::MSG_TO2)));
        },
        [&] {
            emit(f, "          %s  = %s;  // POS_FDBK\n", c(T(pxwf::POS_FDBK)), c(zero));
            emit(f, "          %s  = %s;  // CUR_FDBK\n", c(T(pxwf::CUR_FDBK)), c(zero));
            for (int i = 0; i < 6; ++i) emit(f, "          %s  = FALSE;\n", c(T(pxwf::PXW_SD + i)));
        },
        0, pxw::new_msg(1), pxwf::MSG_TO1, pxwf::TIMEOUT1, pxwf::TEMP_I_FLG, words(1, false));
    struct float_msg {
        const char* comment;
        int a, b;  // outputs from bytes 0 to 3 and 4 to 7; -1 none
    };
    const float_msg floats[4] = {{"DriverTemp / Input Current", pxwf::DRVR_TEMP, pxwf::INPUT_CUR},
                                 {"Input 1(2) Voltage", pxwf::INPT1_VOLT, pxwf::INPT2_VOLT},
                                 {"Position 1(2) readback", pxwf::POS_RDBK_1, pxwf::POS_RDBK_2},
                                 {"Current Feedback Filtered", pxwf::CUR_FDBK_F, -1}};
    for (int k = 2; k <= 5; ++k) {
        const float_msg& m = floats[k - 2];
        rx_message(
            d, k, "PXW",
            [&] {
                emit(f, "\n// TxPD0%d - %s -- Float Read IEEE-754 32 single precision\n", k, m.comment);
                emit(f, "//   Analog Read 32 bits - Little Endian\n");
                emit(f, "     %s = *(REAL*)&%s;\n", c(T(m.a)), c(A(k)));
                if (m.b >= 0) emit(f, "     %s = *(REAL*)&%s;\n", c(T(m.b)), c(B(k)));
            },
            [&] {
                zero_real(m.a);
                if (m.b >= 0) zero_real(m.b);
            },
            1 << (k - 1), pxw::new_msg(k), pxwf::MSG_TO2, pxwf::TIMEOUT2, pxwf::TEMP_I_FLG, words(k, true));
    }
    for (int k = 6; k <= 8; ++k) {
        const int first = pxwf::STERR0 + 4 * (k - 6), n = k == 8 ? 3 : 4;
        rx_message(
            d, k, "PXW",
            [&] {
                emit(f, "\n// TxPD0%d - Status Reg -- Unsigned Read of 16 bits\n", k);
                for (int w = 0; w < n; ++w) {
                    const std::string src = w < 2 ? A(k) : B(k);
                    if (w % 2 == 0)
                        emit(f, "     %s  = %s&0x0000ffff;\n", c(T(first + w)), c(src));
                    else
                        emit(f, "     %s  = ((unsigned int)%s&0xffff0000)>>16;\n", c(T(first + w)), c(src));
                }
            },
            [&] {
                for (int w = 0; w < n; ++w) zero_int(first + w);
            },
            1 << (k - 1), pxw::new_msg(k), pxwf::MSG_TO2, pxwf::TIMEOUT2, pxwf::TEMP_I_FLG, words(k, true));
    }
    emit(f, "\n// If bits set in TEMP_I_FLG then at least one of the slow\n");
    emit(f, "// messages as NOT arrive in TIMEOUT2 time.\n");
    emit(f, "//--------------------------------------------------------\n");
    emit(f, "   if ((%s & 0x3E) != 0)  // TEMP_I_FLG\n   {\n     %s = TRUE; // MSG_TO2\n   }\n", c(T(pxwf::TEMP_I_FLG)),
         c(T(pxwf::MSG_TO2)));
    emit(f, "   else\n   {\n     %s = FALSE; // MSG_TO2\n   }\n", c(T(pxwf::MSG_TO2)));

    // The slow messages, RPDO2 to RPDO8 (RPDO5 carries what the block code puts there).
    static const int lengths[9] = {0, 4, 8, 8, 4, 2, 8, 8, 8};
    auto send = [&](int n) {
        emit(d.slow, "       CanOpenSendPdoNow(CANPORT_%c,%d,0x%X);\n", d.l, d.t0 + n, lengths[n]);
    };
    auto R = [&](int pos) { return text_or(d, pos, zero); };
    slow_head(d.slow, 2, "PXW");
    slow_real(d, d.t0 + 1, 0, R(pxwf::TRK_ALM_LM), "TRK_ALM_LM");
    slow_real(d, d.t0 + 1, 4, R(pxwf::TRK_SD_LIM), "TRK_SD_LIM");
    send(2);
    slow_head(d.slow, 3, "PXW");
    slow_real(d, d.t0 + 2, 0, R(pxwf::RES_MX_DF1), "RES_MX_DF1");
    slow_real(d, d.t0 + 2, 4, R(pxwf::RES_MX_DF2), "RES_MX_DF2");
    send(3);
    slow_head(d.slow, 4, "PXW");
    slow_delay(d, d.t0 + 3, 0, R(pxwf::TRK_ALM_TM), "TRK_ALM_TM");
    slow_delay(d, d.t0 + 3, 2, R(pxwf::TRK_SD_TM), "TRK_SD_TM");
    send(4);
    slow_head(d.slow, 5, "PXW");
    send(5);
    slow_head(d.slow, 6, "PXW");
    slow_real(d, d.t0 + 5, 0, R(pxwf::PE_M_ALLIM), "PE_M_ALLIM");
    slow_real(d, d.t0 + 5, 4, R(pxwf::PE_M_SDLIM), "PE_M_SDLIM");
    send(6);
    slow_head(d.slow, 7, "PXW");
    slow_real(d, d.t0 + 6, 0, R(pxwf::PE_S_ALLIM), "PE_S_ALLIM");
    slow_real(d, d.t0 + 6, 4, R(pxwf::PE_S_SDLIM), "PE_S_SDLIM");
    send(7);
    slow_head(d.slow, 8, "PXW");
    slow_delay(d, d.t0 + 7, 0, R(pxwf::PE_M_ALTM), "PE_M_ALMTM");
    slow_delay(d, d.t0 + 7, 2, R(pxwf::PE_M_SDTM), "PE_M_SDTM");
    slow_delay(d, d.t0 + 7, 4, R(pxwf::PE_S_ALTM), "PE_S_ALMTM");
    slow_delay(d, d.t0 + 7, 6, R(pxwf::PE_S_SDTM), "PE_S_SDTM");
    send(8);

    // RPDO1 on every pass, and the data of RPDO5.
    emit(f, "\n// CO_PXW Process TX Messages\n");
    emit(f, "\n// RxPD01 -- Message sent to the PXW\n");
    emit(f, "//           This is a message sent to the PXW (hence the RxPDO)\n");
    emit(f, "//           by the controller (this application, hence the Tx buffers)\n");
    emit(f, "//---------------------------------------------------------------------\n");
    emit(f, "\n// RxPD01 - PositionDemand -- scaling calculation \n");
    emit(f, "//     Resolution -> 16bits, Units -> percent, Scaling -> 2500bits=0%%/62500bits=100%%\n");
    emit(f, "\n     // convert input from IEEE format into integer format with scaling.\n");
    const std::string dmd = text_or(d, pxwf::DEMAND, zero);
    emit(f, "     tr1   = %s;  // get IEEE format DEMAND input value\n", c(dmd));
    emit(f, "     if (REAL_GTR(tr1,%s))\n        tusl1 = 65535;\n", c(rc(105.0)));
    emit(f, "     else if (REAL_LES(tr1,%s))\n        tusl1 = 0;\n", c(rc(-4.16)));
    emit(f, "     else {\n");
    emit(f, "        tr2   = %s;  // offset 2500 * (100 / 60000)\n", c(rc(4.16666666666666)));
    emit(f, "        tr3   = %s;  // slope  60000 / 100\n", c(rc(600.0)));
    emit(f, "        tr4   = REAL_MUL(REAL_ADD(tr1,tr2),tr3);\n");
    emit(f, "        tusl1 = REAL_TRUNC(tr4);\n     }\n");
    emit(f, "     CO%cFifoTx[%d][0] = (tusl1 & 0x0FF);\n", d.l, d.t0);
    emit(f, "     CO%cFifoTx[%d][1] = ((tusl1 & 0xFF00) >> 8);\n", d.l, d.t0);
    emit(f, "     %s = %s;\n", c(T(pxwf::PXW)), c(dmd));
    emit(f, "\n// RxPD01 - Command -- Unsigned Write of 8 bits\n");
    emit(f, "     tusl1  = 0;\n");
    static const char* const cmd[8] = {"SD",        "SD_POS",     "RESET",      "ANALOG_PD",
                                       "USE_A_BKUP", "UPDATE_TRK", "UPDATE_RES", "UPDATE_PE"};
    const int cmd_pos[8] = {pxwf::SD,     pxwf::SD + 1,     pxwf::SD + 2,     pxwf::SD + 3,
                            pxwf::SD + 4, pxwf::UPDATE_TRK, pxwf::UPDATE_RES, pxwf::UPDATE_PE};
    for (int i = 0; i < 8; ++i) {
        emit(f, "     if (%s == TRUE) {  // Set %s boolean\n", c(text_or(d, cmd_pos[i], "FALSE")), cmd[i]);
        if (i == 0)
            emit(f, "       tusl1  = 1;\n     }\n");
        else
            emit(f, "       tusl1  |= 0x%X;\n     }\n", 1u << i);
    }
    emit(f, "     CO%cFifoTx[%d][2] = (tusl1 & 0x0FF);\n", d.l, d.t0);
    emit(f, "     tusl1  = 0;\n");
    emit(f, "     if (%s == TRUE) {  // Auto Detection Request\n       tusl1  = 1;\n     }\n",
         c(text_or(d, pxwf::AUTODET_RQ, "FALSE")));
    emit(f, "     CO%cFifoTx[%d][3] = (tusl1 & 0x0FF);\n", d.l, d.t0);
    emit(f, "     CanOpenSendPdoNow(CANPORT_%c,%d,0x4);\n", d.l, d.t0 + 1);
    emit(f, "     tusl1 = %s;\n", c(text_or(d, pxwf::RES_ER_MD, "2")));
    emit(f, "     CO%cFifoTx[%d][0] = (tusl1 & 0x0FF);\n", d.l, d.t0 + 4);
    emit(f, "     CO%cFifoTx[%d][1] = ((tusl1 & 0xFF00) >> 8);\n", d.l, d.t0 + 4);
}

void mzl_body(dev_ctx& d) {
    FILE* f = d.f;
    FILE* init = output_streams.tmp_init;
    const std::string zero = rc(0.0);
    auto T = [&](int pos) { return d.T(pos); };
    auto B = [&](int pos) { return text_or(d, pos, "FALSE"); };
    auto R = [&](int pos) { return text_or(d, pos, zero); };
    struct bit {
        unsigned mask;
        int pos;
    };
    // Status word of message 1, and the two words of message 8 (FB_RNG_1 ... EXTERN_SD).
    static const bit status1[9] = {{0x0002, mzlf::MZL_SD},    {0x0004, mzlf::MZL_AL},     {0x0008, mzlf::DEMAND_SD},
                                   {0x0020, mzlf::DRV_FLT},   {0x0080, mzlf::POS_ERR_SD}, {0x0100, mzlf::POS_ERR_AL},
                                   {0x0200, mzlf::FB_DIF_SD}, {0x0400, mzlf::FB_DIF_ALM}, {0x0800, mzlf::FB_FLT_SD}};
    static const bit err1[12] = {{0x0001, mzlf::EXTERN_SD}, {0x0002, mzlf::CO_SD},      {0x0010, mzlf::INTERN_FLT},
                                 {0x0020, mzlf::IN_V_ERR},  {0x0040, mzlf::DMD_TRK_AL}, {0x0200, mzlf::AN_DMD_AL},
                                 {0x0400, mzlf::CURR_FLT},  {0x0800, mzlf::DRV_SHORT},  {0x1000, mzlf::DRV_OPEN},
                                 {0x2000, mzlf::EXC_FLT},   {0x4000, mzlf::POS_RNG_2},  {0x8000, mzlf::POS_RNG_1}};
    static const bit err2[5] = {{0x0001, mzlf::FB_RNG_2},
                                {0x0002, mzlf::FB_RNG_1},
                                {0x0004, mzlf::FB_OPEN_2},
                                {0x0008, mzlf::FB_OPEN_1},
                                {0x0040, mzlf::DRV_OVRCT}};
    auto bits = [&](const bit* b, int n) {
        for (int i = 0; i < n; ++i) emit(f, "   %s=((tusl1 & 0x%08X) != 0);\n", c(T(b[i].pos)), b[i].mask);
    };
    auto word16 = [&](int r, int first, int into) {
        emit(f, "     disable(&ps);\n");
        emit(f, "     %s = (RxPdoBuffer%c[%d].RxPdoBuffer[%d] << 8) | RxPdoBuffer%c[%d].RxPdoBuffer[%d];\n",
             c(T(into)), d.l, r, first + 1, d.l, r, first);
        emit(f, "     restore(ps);\n");
    };

    emit(init, "// CO_MZL block's output fields initial values\n");
    emit(init, "   %s  = %s;  // POS_RDBK\n", c(T(mzlf::POS_RDBK)), c(zero));
    emit(init, "   %s  = %s;  // CURENT_DMD\n", c(T(mzlf::CURENT_DMD)), c(zero));
    for (const bit& b : status1) emit(init, "   %s  = FALSE;\n", c(T(b.pos)));
    for (int pos = mzlf::ANALOG_DMD; pos <= mzlf::MA_OUT; ++pos)
        if (pos != mzlf::ACTIVE_DMD) emit(init, "   %s  = %s;\n", c(T(pos)), c(zero));
    for (int pos : {mzlf::ACT_OHMS, mzlf::MZL_CAL_ST, mzlf::OP_STATUS, mzlf::ACTIVE_DMD})
        emit(init, "   %s  = 0;\n", c(T(pos)));
    for (const bit& b : err1) emit(init, "   %s  = FALSE;\n", c(T(b.pos)));
    for (const bit& b : err2) emit(init, "   %s  = FALSE;\n", c(T(b.pos)));

    emit(f, "\n// CO_MZL Process RX Messages\n");
    const int r1 = d.r0;
    rx_message(
        d, 1, "MZL",
        [&] {
            word16(r1, 0, mzlf::POSRDBK_T);
            word16(r1, 2, mzlf::CURRDMD_T);
            emit(f, "     tusl1  = 0;\n");
            status_word(d, r1, 4, T(mzlf::STATUS_T));
            emit(f, "      %s = REAL_ADD(REAL_MUL(REAL_FLOAT (%s), %s),%s);\n", c(T(mzlf::POS_RDBK)),
                 c(T(mzlf::POSRDBK_T)), c(rc(0.001831055)), c(rc(-10.0)));
            emit(f, "      %s = REAL_SUB(REAL_MUL(REAL_FLOAT (%s),%s),%s);\n", c(T(mzlf::CURENT_DMD)),
                 c(T(mzlf::CURRDMD_T)), c(rc(0.00762951)), c(rc(250.0)));
            bits(status1, 9);
        },
        [&] {
            emit(f, "         %s= %s;  // POS_RDBK\n", c(T(mzlf::POS_RDBK)), c(zero));
            emit(f, "         %s= %s;  // CURENT_DMD\n", c(T(mzlf::CURENT_DMD)), c(zero));
            for (const bit& b : status1) emit(f, "         %s=FALSE;\n", c(T(b.pos)));
        },
        0, mzl::new_msg(1), mzlf::MSG_TO1, mzlf::TIMEOUT1, mzlf::TEMP_I_FLG);
    // Messages 2 to 6: two floats each (raw field, output).
    const int floats[5][4] = {{mzlf::ANPOS_T, mzlf::ANALOG_DMD, mzlf::CODMD_T, mzlf::COPEN_DMD},
                              {mzlf::POSN_DMD_T, mzlf::POSN_DMD, mzlf::MAOUT_T, mzlf::MA_OUT},
                              {mzlf::POSRB1_T, mzlf::POS_RDBK_1, mzlf::POSRB2_T, mzlf::POS_RDBK_2},
                              {mzlf::FB1AV_T, mzlf::FDBK_V_1A, mzlf::FB1BV_T, mzlf::FDBK_V_1B},
                              {mzlf::FB2AV_T, mzlf::FDBK_V_2A, mzlf::FB2BV_T, mzlf::FDBK_V_2B}};
    for (int k = 2; k <= 6; ++k) {
        const int* m = floats[k - 2];
        const int r = d.r0 + k - 1;
        rx_message(
            d, k, "MZL",
            [&] {
                for (int h = 0; h < 2; ++h) {
                    float_read(d, r, 4 * h, T(m[2 * h]));
                    emit(f, "     %s = %s;\n", c(T(m[2 * h + 1])), c(T(m[2 * h])));
                }
            },
            [] {}, 1 << (k - 1), mzl::new_msg(k), mzlf::MSG_TO2, mzlf::TIMEOUT2, mzlf::TEMP_I_FLG);
    }
    const int r7 = d.r0 + 6, r8 = d.r0 + 7;
    rx_message(
        d, 7, "MZL",
        [&] {
            const int raw[4] = {mzlf::ACTOHMS_T, mzlf::CALSTAT_T, mzlf::OPSTAT_T, mzlf::ACTIVEPD_T},
                      out[4] = {mzlf::ACT_OHMS, mzlf::MZL_CAL_ST, mzlf::OP_STATUS, mzlf::ACTIVE_DMD};
            for (int i = 0; i < 4; ++i) {
                word16(r7, 2 * i, raw[i]);
                emit(f, "      %s = %s;\n", c(T(out[i])), c(T(raw[i])));
            }
        },
        [] {}, 1 << 6, mzl::new_msg(7), mzlf::MSG_TO2, mzlf::TIMEOUT2, mzlf::TEMP_I_FLG);
    rx_message(
        d, 8, "MZL",
        [&] {
            status_word(d, r8, 0, T(mzlf::STERR1_T));
            bits(err1, 12);
            status_word(d, r8, 2, T(mzlf::STERR2_T));
            bits(err2, 5);
        },
        [] {}, 1 << 7, mzl::new_msg(8), mzlf::MSG_TO2, mzlf::TIMEOUT2, mzlf::TEMP_I_FLG);
    emit(f, "\n// If bits set in TEMP_I_FLG then at least one of the slow\n");
    emit(f, "// messages as NOT arrive in TIMEOUT2 time.\n");
    emit(f, "//--------------------------------------------------------\n");
    emit(f, "   if ((%s & 0x3E) != 0)  // TEMP_I_FLG\n   {\n     %s = TRUE; // MSG_TO2\n   }\n", c(T(mzlf::TEMP_I_FLG)),
         c(T(mzlf::MSG_TO2)));
    emit(f, "   else\n   {\n     %s = FALSE; // MSG_TO2\n   }\n", c(T(mzlf::MSG_TO2)));

    // Sent messages: demand and command on every pass; gains, currents, span, manual
    // position and the calibration request in the port's process.
    emit(f, "\n// CO_MZL Process TX Messages\n");
    for (int t = d.t0; t < d.t0 + 5; ++t)
        for (int j = 0; j < 8; ++j) emit(init, "   CO%cFifoTx[%d][%d] = 0;\n", d.l, t, j);
    emit(f, "     tr1   = %s;  // get IEEE format DEMAND input value\n", c(R(mzlf::DEMAND)));
    emit(f, "     %s = %s;\n", c(T(mzlf::MZL)), c(R(mzlf::DEMAND)));
    emit(f, "   if(tr1 < -10)\n     tusl1 = 0;\n");
    emit(f, "   else if(tr1 > 110)\n     tusl1 = REAL_TRUNC(%s);\n", c(rc(65535.0)));
    emit(f, "   else\n     tusl1 = REAL_ROUND(REAL_MUL (REAL_ADD(tr1,%s),%s));\n", c(rc(10.0)), c(rc(546.125)));
    emit(f, "     CO%cFifoTx[%d][0] = (tusl1 & 0x0FF);\n", d.l, d.t0);
    emit(f, "     CO%cFifoTx[%d][1] = ((tusl1 & 0xFF00) >> 8);\n", d.l, d.t0);
    emit(f, "     if (%s == TRUE) {\n       tusl1  = 1;\n     }\n     else {\n       tusl1  = 0;\n     }\n",
         c(B(mzlf::SD)));
    const std::pair<int, unsigned> cmd[4] = {
        {mzlf::ALM_RST, 0x2}, {mzlf::FBDIFF_OVR, 0x4}, {mzlf::POSERR_OVR, 0x8}, {mzlf::CT_ENABLE, 0x10}};
    for (const auto& cb : cmd) emit(f, "     if (%s == TRUE) {\n       tusl1  |= 0x%X;\n     }\n", c(B(cb.first)), cb.second);
    emit(f, "     CO%cFifoTx[%d][2] = (tusl1 & 0x0FF);\n", d.l, d.t0);
    emit(f, "     CanOpenSendPdoNow(CANPORT_%c,%d,0x3);\n", d.l, d.t0 + 1);

    const std::pair<int, const char*> pairs[3][2] = {
        {{mzlf::KP, "KP"}, {mzlf::KI, "KI"}},
        {{mzlf::NULL_I, "NULL_I"}, {mzlf::NULL_I_OFF, "NULL_I_OFF"}},
        {{mzlf::MA_MIN_POS, "MA_MIN_POS"}, {mzlf::MA_MAX_POS, "MA_MAX_POS"}}};
    for (int k = 2; k <= 4; ++k) {
        slow_head(d.slow, k, "MZL");
        for (int h = 0; h < 2; ++h)
            slow_real(d, d.t0 + k - 1, 4 * h, R(pairs[k - 2][h].first), pairs[k - 2][h].second);
        emit(d.slow, "       CanOpenSendPdoNow(CANPORT_%c,%d,0x8);\n", d.l, d.t0 + k);
    }
    FILE* s = d.slow;
    const int row = d.t0 + 4;
    const std::string st = T(mzlf::CAL_STAT_R), mode = B(mzlf::CAL_MODE_E), mn = B(mzlf::AT_MIN_POS),
                      mx = B(mzlf::AT_MAX_POS), sv = B(mzlf::SAVE_CAL), ms = B(mzlf::E_M_STROKE);
    slow_head(s, 5, "MZL");
    slow_real(d, row, 0, R(mzlf::MANUAL_IN), "MANUAL_IN");
    // The calibration request: 0 mode entered, 1 at the minimum, 2 at the maximum,
    // 3 saved, 4 done; 5 a manual stroke; a contradictory input falls back to 0.
    emit(s, "       if ((%s == TRUE) && (%s == FALSE))\n       {\n", c(mode), c(ms));
    emit(s, "        switch(%s)\n        {\n", c(st));
    emit(s, "        case 0:\n          if ((%s == FALSE) && (%s == FALSE) && (%s == FALSE))\n            %s = 1;\n"
            "          break;\n",
         c(mn), c(mx), c(sv), c(st));
    emit(s, "        case 1:\n          if ((%s == TRUE) && (%s == FALSE) && (%s == FALSE))\n            %s = 2;\n",
         c(mn), c(mx), c(sv), c(st));
    emit(s, "          else if ((%s == TRUE) || (%s == TRUE))\n            %s = 0;\n          break;\n", c(sv), c(mx),
         c(st));
    emit(s, "        case 2:\n          if ((%s == FALSE) && (%s == TRUE) && (%s == FALSE))\n            %s = 3;\n",
         c(mn), c(mx), c(sv), c(st));
    emit(s, "          else if (((%s == TRUE) && (%s == TRUE)) || (%s == TRUE))\n            %s = 0;\n          break;\n",
         c(mn), c(mx), c(sv), c(st));
    emit(s, "        case 3:\n          if ((%s == FALSE) && (%s == FALSE) && (%s == TRUE))\n            %s = 4;\n",
         c(mn), c(mx), c(sv), c(st));
    emit(s, "          else if (((%s == TRUE) && (%s == TRUE)) || (%s == TRUE))\n            %s = 0;\n          break;\n",
         c(mx), c(sv), c(mn), c(st));
    emit(s, "        case 4:\n          break;\n        default:\n          %s = 0;\n          break;\n        }\n       }\n",
         c(st));
    emit(s, "       else if ((%s == FALSE) && (%s == TRUE))\n         %s = 5;\n", c(mode), c(ms), c(st));
    emit(s, "       else\n         %s = 0;\n", c(st));
    emit(s, "     tusl1 = %s;\n", c(st));
    emit(s, "       CO%cFifoTx[%d][4] = (tusl1 & 0x0FF);\n", d.l, row);
    emit(s, "       CO%cFifoTx[%d][5] = ((tusl1 & 0xFF00) >> 8);\n", d.l, row);
    emit(s, "       if (%s == TRUE)\n         tusl1 = TRUE;\n       else if (%s == 5)\n         tusl1 = TRUE;\n"
            "       else\n         tusl1 = FALSE;\n",
         c(mode), c(st));
    emit(s, "       CO%cFifoTx[%d][6] = (tusl1 & 0x0FF);\n", d.l, row);
    emit(s, "       CO%cFifoTx[%d][7] = 0;\n", d.l, row);
    emit(s, "       CanOpenSendPdoNow(CANPORT_%c,%d,0x8);\n", d.l, d.t0 + 5);
}

void ulvar_body(dev_ctx& d) {
    FILE* f = d.f;
    FILE* init = output_streams.tmp_init;
    const std::string zero = rc(0.0);
    auto T = [&](int pos) { return d.T(pos); };
    auto R = [&](int pos) { return text_or(d, pos, zero); };
    auto W = [&](int n) { return T(ulvf::T_DATA_1 + n - 1); };
    auto msg = [&](int k, const std::function<void()>& decode, const std::function<void()>& fallback) {
        const int to = ulv::timeout(k);
        rx_message(d, k, "CO_ULVAR", decode, fallback, 0, to + 2, to + 1, to, -1,
                   rx_words{ulvf::T_DATA_1 + 2 * (k - 1), ulvf::T_DATA_1 + 2 * k - 1, true});
    };
    emit(init, "// CO_ULVAR block's output fields initial values\n");
    emit(init, "   %s  = %s;  // CO_ULVAR\n", c(T(ulvf::CO_ULVAR)), c(zero));
    for (const auto& o : {std::make_pair(ulvf::ACTUAL_POS, "ACTUAL_POS"), std::make_pair(ulvf::DES_POS, "DES_POS"),
                          std::make_pair(ulvf::ABS_FGP_IN, "ABS_FGP_IN"), std::make_pair(ulvf::FUEL_TEMP, "FUEL_TEMP")})
        emit(init, "   %s  = FALSE;    // %s\n", c(T(o.first)), o.second);
    emit(f, "\n// CO_ULVAR Process RX Messages\n");
    msg(
        1,
        [&] {
            emit(f, "      ti1 = (%s & 0x000000ff);       //byte 1\n", c(W(1)));
            emit(f, "      ti2 = ((%s & 0x0000ff00) >> 8);       //byte 2\n", c(W(1)));
            emit(f, "      ti3 = (((unsigned int)%s & 0xffff0000) >> 16);       //byte 3,4\n", c(W(1)));
            emit(f, "      ti4 = (%s & 0x0000ffff);       //byte 5,6\n", c(W(2)));
            emit(f, "      ti5 = ((%s & 0x00ff0000) >> 16);       //byte 7\n", c(W(2)));
            emit(f, "      ti6 = (((unsigned int)%s & 0xff000000) >> 24);       //byte 8\n", c(W(2)));
            emit(f, "      %s = REAL_MUL(REAL_FLOAT(ti1),%s);\n", c(T(ulvf::ACTUAL_POS)), c(rc(0.4)));
            emit(f, "      %s = REAL_MUL(REAL_FLOAT(ti2),%s);\n", c(T(ulvf::DES_POS)), c(rc(0.4)));
            emit(f, "      %s = REAL_MUL(REAL_FLOAT(ti3),%s);\n", c(T(ulvf::ABS_FGP_IN)), c(rc(0.1)));
            emit(f, "      %s = REAL_MUL(REAL_FLOAT(ti4),%s);\n", c(T(ulvf::DELTA_FGP)), c(rc(0.1)));
            emit(f, "      %s = REAL_SUB(REAL_FLOAT(ti5),%s);\n", c(T(ulvf::FUEL_TEMP)), c(rc(40.0)));
            emit(f, "      (void)ti6;\n");
        },
        [&] {
            for (int pos = ulvf::ACTUAL_POS; pos <= ulvf::FUEL_TEMP; ++pos)
                emit(f, "         %s = %s;\n", c(T(pos)), c(zero));
        });
    msg(
        2,
        [&] {
            emit(f, "      %s = REAL_DIV(REAL_FLOAT((unsigned int)%s),%s);\n", c(T(ulvf::DES_FLOW)), c(W(3)),
                 c(rc(3600.0)));
            emit(f, "      %s = REAL_DIV(REAL_FLOAT((unsigned int)%s),%s);\n", c(T(ulvf::CALC_FLOW)), c(W(4)),
                 c(rc(3600.0)));
        },
        [&] {
            emit(f, "         %s = %s;\n", c(T(ulvf::DES_FLOW)), c(zero));
            emit(f, "         %s = %s;\n", c(T(ulvf::CALC_FLOW)), c(zero));
        });
    // Status bits of message 3: (byte, mask, output); byte 1 and 2 bits are "either byte".
    const std::string to3 = T(ulv::timeout(3) + 1);
    auto one = [&](unsigned mask, int pos) {
        emit(f, "      %s = ((ti1&0x%02X) == 0x%02X);\n", c(T(pos)), mask, mask);
    };
    msg(
        3,
        [&] {
            emit(f, "      ti1 = (%s & 0x000000ff);\n", c(W(5)));
            emit(f, "      if ((ti1&0x01) == 0x00) \n         %s = FALSE; //bit0=0 \n      else\n         %s = TRUE;\n",
                 c(T(ulvf::STATUS_OK)), c(T(ulvf::STATUS_OK)));
            // A position hold reported while the message was missing is not taken.
            emit(f,
                 "      if (((ti1&0x02) == 0x00) || (%s == TRUE))\n         %s = FALSE;\n      else\n         %s = "
                 "TRUE;\n",
                 c(to3), c(T(ulvf::HOLD_POS)), c(T(ulvf::HOLD_POS)));
            one(0x04, ulvf::NO_PRESS);
            one(0x08, ulvf::NO_FLOW);
            one(0x10, ulvf::FLOW_LMTD);
            one(0x20, ulvf::POS_ERR);
            one(0x40, ulvf::CPUTEMP_HI);
            emit(f, "      ti1 = ((%s & 0x0000ff00) >> 8);\n", c(W(5)));
            emit(f, "      ti2 = ((%s & 0x00ff0000) >> 16);\n", c(W(5)));
            const std::pair<unsigned, int> either[6] = {{0x01, ulvf::CT_SNR_FLT}, {0x02, ulvf::GT_SNR_FLT},
                                                        {0x04, ulvf::DP_SNR_FLT}, {0x08, ulvf::GP_SNR_FLT},
                                                        {0x10, ulvf::CC_SNR_FLT}, {0x80, ulvf::PS_SNR_FLT}};
            for (const auto& e : either)
                emit(f, "      %s = ( ((ti1&0x%02X) == 0x%02X) || ((ti2&0x%02X) == 0x%02X) );\n", c(T(e.second)), e.first,
                     e.first, e.first, e.first);
            emit(f, "      ti1 = (((unsigned int)%s & 0xff000000) >> 24);\n", c(W(5)));
            emit(f, "      %s = ( ((ti1&0x10) == 0x10) || ((ti1&0x20) == 0x20) );\n", c(T(ulvf::AN_DMD_FLT)));
            emit(f, "      %s = ( ((ti1&0x40) == 0x40) || ((ti1&0x80) == 0x80) );\n", c(T(ulvf::PWMDMD_FLT)));
            emit(f, "      ti1 = (%s & 0x000000ff);\n", c(W(6)));
            const std::pair<unsigned, int> byte4[8] = {
                {0x01, ulvf::BATT_LO}, {0x02, ulvf::FGT_LO_ERR}, {0x04, ulvf::DP_LO_ERR}, {0x08, ulvf::FGP_LO_ERR},
                {0x10, ulvf::BATT_HI}, {0x20, ulvf::FGT_HI_ERR}, {0x40, ulvf::DP_HI_ERR}, {0x80, ulvf::FGP_HI_ERR}};
            for (const auto& e : byte4) one(e.first, e.second);
            emit(f, "      ti1 = ((%s & 0x0000ff00) >> 8);\n", c(W(6)));
            one(0x10, ulvf::DEMAND_FLT);
            one(0x40, ulvf::UV_SHUTDN);
            emit(f, "      %s = ((ti1&0x82) != 0);  //bit 1 or 7\n", c(T(ulvf::UV_INT_FLT)));
            emit(f, "      ti1 = ((%s & 0x00ff0000) >> 16);\n", c(W(6)));
            one(0x02, ulvf::KEY_STATE);
            emit(f, "      //byte 8 is not used\n");
        },
        [&] {
            static const int order[27] = {ulvf::STATUS_OK,  ulvf::HOLD_POS,   ulvf::NO_PRESS,   ulvf::NO_FLOW,
                                          ulvf::FLOW_LMTD,  ulvf::POS_ERR,    ulvf::CPUTEMP_HI, ulvf::CT_SNR_FLT,
                                          ulvf::GT_SNR_FLT, ulvf::DP_SNR_FLT, ulvf::GP_SNR_FLT, ulvf::CC_SNR_FLT,
                                          ulvf::PS_SNR_FLT, ulvf::AN_DMD_FLT, ulvf::PWMDMD_FLT, ulvf::BATT_LO,
                                          ulvf::FGT_LO_ERR, ulvf::DP_LO_ERR,  ulvf::FGP_LO_ERR, ulvf::BATT_HI,
                                          ulvf::FGT_HI_ERR, ulvf::DP_HI_ERR,  ulvf::FGP_HI_ERR, ulvf::DEMAND_FLT,
                                          ulvf::UV_SHUTDN,  ulvf::UV_INT_FLT, ulvf::KEY_STATE};
            for (int pos : order) emit(f, "         %s = FALSE;\n", c(T(pos)));
        });

    emit(f, "\n// CO_ULVAR Process TX Messages\n");
    for (int j = 0; j < 8; ++j) emit(init, "   CO%cFifoTx[%d][%d] = 0;\n", d.l, d.t0, j);
    emit(f, "\n// RxPD01 -- Message sent to the CO_ULVAR\n");
    emit(f, "//           gas properties and the flow demand in litres per hour\n");
    const std::string t1 = T(ulvf::TEMP1_T), t2 = T(ulvf::TEMP2_T), dmd = R(ulvf::DEMAND);
    emit(f, "  %s = %s;\n", c(T(ulvf::CO_ULVAR)), c(dmd));
    emit(f, "   %s = %s = 0;\n", c(t1), c(t2));
    emit(f, "   %s = REAL_TRUNC(REAL_MUL(%s,%s));\n", c(t1), c(R(ulvf::SPEC_GRVTY)), c(rc(10000.0)));
    emit(f, "   %s |= ((unsigned int)REAL_TRUNC(REAL_MUL(%s,%s)) << 16);\n", c(t1), c(R(ulvf::SPEC_HEATS)),
         c(rc(10000.0)));
    emit(f, "   if (%s == TRUE)\n      %s = %s;\n", c(text_or(d, ulvf::SD, "FALSE")), c(t2), c(zero));
    // The flow goes out as an unsigned 32-bit number of litres per hour: a negative (or
    // not a number) demand asks for none, one beyond the field for its largest value.
    emit(f, "   else\n   {\n      tr1 = REAL_MUL(%s,%s);\n", c(dmd), c(rc(3600.0)));
    emit(f, "      if (!(tr1 > %s))\n         tusl1 = 0;\n", c(zero));
    emit(f, "      else if (tr1 >= %s)\n         tusl1 = 0xFFFFFFFFu;\n", c(rc(4294967040.0)));
    emit(f, "      else\n         tusl1 = (unsigned int)tr1;\n");
    emit(f, "      %s = (INTEGER)tusl1;\n   }\n", c(t2));
    for (int h = 0; h < 2; ++h) {
        const std::string& w = h == 0 ? t1 : t2;
        const int b0 = 4 * h;
        emit(f, "       CO%cFifoTx[%d][%d] = (%s & 0x000000FF);\n", d.l, d.t0, b0, c(w));
        emit(f, "       CO%cFifoTx[%d][%d] = ((%s & 0x0000FF00) >> 8);\n", d.l, d.t0, b0 + 1, c(w));
        emit(f, "       CO%cFifoTx[%d][%d] = ((%s & 0x00FF0000) >> 16);\n", d.l, d.t0, b0 + 2, c(w));
        emit(f, "       CO%cFifoTx[%d][%d] = (((unsigned int)%s & 0xFF000000) >> 24);\n", d.l, d.t0, b0 + 3, c(w));
    }
    emit(f, "     CanOpenSendPdoNow(CANPORT_%c,%d,0x8);\n", d.l, d.t0 + 1);
}

const device_kind k_kinds[] = {
    {"CO_KSV",
     "KSV",
     6,
     3,
     ksvf::CO_KSV_EN,
     ksvf::NODE_ID,
     ksvf::RD_ID_TRG,
     ksvf::RD_ID_STAT,
     ksvf::SDO_RD_T,
     ksvf::SDO_1SHOT,
     ksvf::TEMP1_T,
     {{ksvf::VENDOR_ID, "VENDOR_ID"},
      {ksvf::PRODUCT_ID, "PRODUCT_ID"},
      {ksvf::REV_NUM, "REV_NUM"},
      {ksvf::SER_NUM, "SER_NUM"}},
     {"Valve's Identity Object's Vendor value", "Valve's Identity Object's Product code value",
      "Valve's Identity Object's Revision number value", "Valve's Identity Object's Serial number value"},
     [](int n) { return ksv::new_msg(n) + 3; },
     [](int n) { return ksvf::MSG7IDOUT + n - 1; },
     {3, 8, 8, 8, 8, 6},
     {3, 8, 8},
     ksv_body},
    {"CO_PXW",
     "PXW",
     8,
     8,
     pxwf::CO_PXW_EN,
     pxwf::NODE_ID,
     pxwf::RD_ID_TRG,
     pxwf::RD_ID_STAT,
     pxwf::SDO_RD_T,
     pxwf::SDO_1SHOT,
     pxwf::TEMP1_T,
     {{pxwf::VENDOR_ID, "VENDOR_ID"},
      {pxwf::PXW_PRODCD, "PXW_PRODCD"},
      {pxwf::PXW_REV, "PXW_REV"},
      {pxwf::PXW_SER, "PXW_SER"},
      {pxwf::VLV_PRODCD, "VLV_PRODCD"},
      {pxwf::VLV_REV, "VLV_REV"},
      {pxwf::VLV_SER, "VLV_SER"}},
     {"Valve's Identity Object's Vendor value", "Driver's Identity Object's Product code value",
      "Driver's Identity Object's Revision number value", "Driver's Identity Object's Serial number value",
      "Valve's Identity Object's ProductCode value", "Valve's Identity Object's Revision number value",
      "Valve's Identity Object's Serial number value"},
     [](int n) { return pxw::new_msg(n) + 3; },
     [](int n) { return pxwf::MSG9IDOUT + n - 1; },
     {5, 8, 8, 8, 4, 8, 8, 6},
     {4, 8, 8, 4, 2, 8, 8, 8},
     pxw_body},
    {"CO_MZL",
     "MZL",
     8,
     5,
     mzlf::CO_MZL_EN,
     mzlf::NODE_ID,
     mzlf::RD_ID_TRG,
     mzlf::RD_ID_STAT,
     mzlf::SDO_RD_T,
     mzlf::SDO_1SHOT,
     mzlf::TEMP1_T,
     {{mzlf::VENDOR_ID, "VENDOR_ID"},
      {mzlf::PRODUCT_ID, "PRODUCT_ID"},
      {mzlf::REV_NUM, "REV_NUM"},
      {mzlf::SER_NUM, "SER_NUM"}},
     {"Valve's Identity Object's Vendor value", "Valve's Identity Object's Product code value",
      "Valve's Identity Object's Revision number value", "Valve's Identity Object's Serial number value"},
     [](int n) { return mzl::new_msg(n) + 3; },
     [](int n) { return mzlf::MSG9IDOUT + n - 1; },
     {6, 8, 8, 8, 8, 8, 8, 4},
     {3, 8, 8, 8, 8},
     mzl_body},
    {"CO_ULVAR",
     "CO_ULVAR",
     3,
     1,
     ulvf::CO_UV_EN,
     ulvf::NODE_ID,
     ulvf::RD_ID_TRG,
     ulvf::RD_ID_STAT,
     ulvf::SDO_RD_T,
     ulvf::SDO_1SHOT,
     ulvf::TEMP1_T,
     {{ulvf::VENDOR_ID, "VENDOR_ID"},
      {ulvf::PRODUCT_ID, "PRODUCT_ID"},
      {ulvf::REV_NUM, "REV_NUM"},
      {ulvf::SER_NUM, "SER_NUM"}},
     {"Valve's Identity Object's Vendor value", "Valve's Identity Object's Product code value",
      "Valve's Identity Object's Revision number value", "Valve's Identity Object's Serial number value"},
     [](int n) { return ulv::timeout(n) + 5; },
     [](int) { return ulvf::MSG4IDOUT; },
     {8, 8, 8},
     {8},
     ulvar_body,
     false,
     false,
     "MZL"},
};

const device_kind* kind_of(const block_rec& b) {
    for (const device_kind& k : k_kinds)
        if (is(b, k.type)) return &k;
    return nullptr;
}

// ---- Simulation build ------------------------------------------------------------

// In a simulation build the simulator host plays the device: each value it sends
// lies in simulated registers, which the block code puts into the receive buffers
// as the device would have sent them before it decodes them (every message counts
// as new); each value the block sends is put into registers after the block has
// packed it. The items are numbered in the order of the device's model, received
// items first; item k has the slot 0xF0000000 (received) or 0xF8000000 (sent)
// + 16 x (first + k), a REAL or a 32-bit value over the slot's two words.
enum class rx_form {
    real,      // a REAL in four bytes, little-endian
    percent,   // a REAL sent as a fraction: the host's value over 100
    position,  // the valve position word: 2500 + 600 x percent, 16 bits
    byte,      // one byte
    word,      // a 16-bit word, little-endian
    scaled,    // a 16-bit word of value = word x slope + offset, rounded and bounded
    low_byte,  // the low byte of a 32-bit value (an integer item)
    low_word,  // the low word of a 32-bit value, little-endian
    bit,       // a flag: the bits `mask` of one byte set when the host's value is not 0
};
struct sim_rx_item {
    int msg;   // 1-based received message
    int byte;  // first byte in it
    rx_form form;
    // scaled: value = word x slope + offset, or with `per` value = word / per (the
    // constants as the block's decoding takes them, so that the word is its inverse)
    double slope = 0, offset = 0, per = 0;
    int width = 2;      // scaled: bytes of the word
    unsigned mask = 0;  // bit
};
sim_rx_item scaled(int msg, int byte, double slope, double offset, int width) {
    return {msg, byte, rx_form::scaled, slope, offset, 0, width};
}
sim_rx_item scaled_per(int msg, int byte, double per, int width) {
    return {msg, byte, rx_form::scaled, 0, 0, per, width};
}
sim_rx_item flag(int msg, int byte, unsigned mask) { return {msg, byte, rx_form::bit, 0, 0, 0, 2, mask}; }
// A sent value: its C expression (a REAL or an integer) over the block's fields.
struct sim_tx_item {
    bool real;
    std::function<std::string(dev_ctx&)> value;
};
struct sim_device {
    const char* type;
    int n;  // the device's slot count in its model: W = slot of item n
    std::vector<sim_rx_item> rx;
    std::vector<sim_tx_item> tx;
};

std::string fifo_byte(dev_ctx& d, int row, int j) { return format_text("CO%cFifoTx[%d][%d]", d.l, row, j); }
// A fraction sent for a percent input; a 16-bit word for an integer input.
sim_tx_item fraction_of(int pos) {
    return {true, [pos](dev_ctx& d) { return format_text("REAL_DIV(%s,%s)", c(d.T(pos)), c(rc(100.0))); }};
}
sim_tx_item word_of(int pos) {
    return {false, [pos](dev_ctx& d) { return format_text("((unsigned int)(%s) & 0xFFFF)", c(d.T(pos))); }};
}

// The demand of a valve as the position its sent word stands for (bounded as it is
// sent): the first two bytes of the fast message.
sim_tx_item position_sent() {
    return {true, [](dev_ctx& d) {
                return format_text("REAL_SUB(REAL_DIV(REAL_FLOAT((%s << 8) | %s),%s),%s)", c(fifo_byte(d, d.t0, 1)),
                                   c(fifo_byte(d, d.t0, 0)), c(rc(600.0)), c(rc(4.16666666666666)));
            }};
}
// A REAL input sent as it is; its empty text sends 0.
sim_tx_item real_of(int pos) {
    return {true, [pos](dev_ctx& d) { return text_or(d, pos, rc(0.0)); }};
}
// A delay in seconds sent as whole milliseconds in 16 bits, bounded; as a REAL.
sim_tx_item delay_of(int pos) {
    return {true, [pos](dev_ctx& d) {
                const std::string ms = format_text("REAL_MUL(%s,%s)", c(text_or(d, pos, rc(0.0))), c(rc(1000.0)));
                return format_text("(REAL_GTR(%s,%s) ? %s : (REAL_LES(%s,%s) ? %s : REAL_FLOAT(REAL_TRUNC(%s))))",
                                   c(ms), c(rc(65535.0)), c(rc(65535.0)), c(ms), c(rc(0.0)), c(rc(0.0)), c(ms));
            }};
}

const std::vector<sim_device>& sim_devices() {
    static const std::vector<sim_device> devices = {
        {"CO_KSV",
         21,
         {{1, 0, rx_form::position},
          {1, 2, rx_form::byte},
          {2, 0, rx_form::real},
          {2, 4, rx_form::real},
          {3, 0, rx_form::real},
          {3, 4, rx_form::percent},
          {4, 0, rx_form::real},
          {4, 4, rx_form::real},
          {5, 0, rx_form::percent},
          {5, 4, rx_form::percent},
          {6, 0, rx_form::byte},
          {6, 1, rx_form::byte},
          {6, 2, rx_form::byte},
          {6, 3, rx_form::byte},
          {6, 4, rx_form::byte}},
         {position_sent(),
          {false, [](dev_ctx& d) { return format_text("%s", c(fifo_byte(d, d.t0, 2))); }},
          fraction_of(ksvf::TRK_MX_DIF),
          word_of(ksvf::TRK_TIME),
          word_of(ksvf::DIFF_ER_MD),
          fraction_of(ksvf::RES_MX_DF1),
          fraction_of(ksvf::RES_MX_DF2)}},
        {"CO_PXW",
         38,
         {{1, 0, rx_form::position}, scaled(1, 2, 0.001333333333333, -43.3333333333, 2),
          {1, 4, rx_form::byte},     {2, 0, rx_form::real},
          {2, 4, rx_form::real},     {3, 0, rx_form::real},
          {3, 4, rx_form::real},     {4, 0, rx_form::real},
          {4, 4, rx_form::real},     {5, 0, rx_form::real},
          {6, 0, rx_form::word},     {6, 2, rx_form::word},
          {6, 4, rx_form::word},     {6, 6, rx_form::word},
          {7, 0, rx_form::word},     {7, 2, rx_form::word},
          {7, 4, rx_form::word},     {7, 6, rx_form::word},
          {8, 0, rx_form::word},     {8, 2, rx_form::word},
          {8, 4, rx_form::word}},
         {position_sent(),
          {false, [](dev_ctx& d) { return format_text("%s", c(fifo_byte(d, d.t0, 2))); }},
          real_of(pxwf::TRK_ALM_LM),
          real_of(pxwf::TRK_SD_LIM),
          real_of(pxwf::RES_MX_DF1),
          real_of(pxwf::RES_MX_DF2),
          delay_of(pxwf::TRK_ALM_TM),
          delay_of(pxwf::TRK_SD_TM),
          {false,
           [](dev_ctx& d) {
               return format_text("((%s << 8) | %s)", c(fifo_byte(d, d.t0 + 4, 1)), c(fifo_byte(d, d.t0 + 4, 0)));
           }},
          real_of(pxwf::PE_M_ALLIM),
          real_of(pxwf::PE_M_SDLIM),
          real_of(pxwf::PE_S_ALLIM),
          real_of(pxwf::PE_S_SDLIM),
          delay_of(pxwf::PE_M_ALTM),
          delay_of(pxwf::PE_M_SDTM),
          delay_of(pxwf::PE_S_ALTM),
          delay_of(pxwf::PE_S_SDTM)}},
        // The servo: position and current demand words and its status word, its values,
        // the four words of its calibration and the bytes of its error words.
        {"CO_MZL",
         21,
         {scaled(1, 0, 0.001831055, -10.0, 2),
          scaled(1, 2, 0.00762951, -250.0, 2),
          {1, 4, rx_form::word},
          {2, 0, rx_form::real},
          {2, 4, rx_form::real},
          {3, 0, rx_form::real},
          {3, 4, rx_form::real},
          {4, 0, rx_form::real},
          {4, 4, rx_form::real},
          {5, 0, rx_form::real},
          {5, 4, rx_form::real},
          {6, 0, rx_form::real},
          {6, 4, rx_form::real},
          {7, 0, rx_form::low_word},
          {7, 2, rx_form::low_word},
          {7, 4, rx_form::low_word},
          {7, 6, rx_form::low_word},
          {8, 0, rx_form::low_byte},
          {8, 1, rx_form::low_byte},
          {8, 2, rx_form::low_byte},
          {8, 3, rx_form::low_byte}},
         {// The demand as the position its sent word stands for.
          {true,
           [](dev_ctx& d) {
               return format_text("REAL_SUB(REAL_DIV(REAL_FLOAT((%s << 8) | %s),%s),%s)", c(fifo_byte(d, d.t0, 1)),
                                  c(fifo_byte(d, d.t0, 0)), c(rc(546.125)), c(rc(10.0)));
           }},
          {false, [](dev_ctx& d) { return format_text("%s", c(fifo_byte(d, d.t0, 2))); }},
          real_of(mzlf::KP),
          real_of(mzlf::KI),
          real_of(mzlf::NULL_I),
          real_of(mzlf::NULL_I_OFF),
          real_of(mzlf::MA_MIN_POS),
          real_of(mzlf::MA_MAX_POS),
          real_of(mzlf::MANUAL_IN),
          word_of(mzlf::CAL_STAT_R),
          // The calibration command flag: the mode requested, or a manual stroke.
          {false,
           [](dev_ctx& d) {
               return format_text("(((%s == TRUE) || (%s == 5)) ? 1 : 0)", c(text_or(d, mzlf::CAL_MODE_E, "FALSE")),
                                  c(d.T(mzlf::CAL_STAT_R)));
           }},
          // The resolver difference flags the servo reports, as the block holds them.
          {true,
           [](dev_ctx& d) {
               return format_text("((%s == TRUE) ? %s : %s)", c(d.T(mzlf::FB_DIF_ALM)), c(rc(1.0)), c(rc(0.0)));
           }},
          {true,
           [](dev_ctx& d) {
               return format_text("((%s == TRUE) ? %s : %s)", c(d.T(mzlf::FB_DIF_SD)), c(rc(1.0)), c(rc(0.0)));
           }}}},
        // The gas valve: its position, pressures, temperature and flows in the message's
        // scalings, and its status flags.
        {"CO_ULVAR",
         35,
         {scaled(1, 0, 0.4, 0.0, 1),
          scaled(1, 1, 0.4, 0.0, 1),
          scaled(1, 2, 0.1, 0.0, 2),
          scaled(1, 4, 0.1, 0.0, 2),
          scaled(1, 6, 1.0, -40.0, 1),
          scaled_per(2, 0, 3600.0, 4),
          scaled_per(2, 4, 3600.0, 4),
          flag(3, 0, 0x01),
          flag(3, 0, 0x02),
          flag(3, 0, 0x04),
          flag(3, 0, 0x08),
          flag(3, 0, 0x10),
          flag(3, 0, 0x20),
          flag(3, 0, 0x40),
          flag(3, 1, 0x01),
          flag(3, 1, 0x02),
          flag(3, 1, 0x04),
          flag(3, 1, 0x08),
          flag(3, 1, 0x10),
          flag(3, 1, 0x80),
          flag(3, 3, 0x10),
          flag(3, 3, 0x40),
          flag(3, 4, 0x01),
          flag(3, 4, 0x02),
          flag(3, 4, 0x04),
          flag(3, 4, 0x08),
          flag(3, 4, 0x10),
          flag(3, 4, 0x20),
          flag(3, 4, 0x40),
          flag(3, 4, 0x80),
          flag(3, 5, 0x10),
          flag(3, 5, 0x40),
          flag(3, 5, 0x02)},
         {real_of(ulvf::SPEC_GRVTY),
          real_of(ulvf::SPEC_HEATS),
          // The flow demand as sent: whole litres per hour, in litres per second.
          {true,
           [](dev_ctx& d) {
               return format_text("REAL_DIV(REAL_FLOAT((unsigned int)%s | ((unsigned int)%s << 8) | ((unsigned int)%s << "
                                  "16) | ((unsigned int)%s << 24)),%s)",
                                  c(fifo_byte(d, d.t0, 4)), c(fifo_byte(d, d.t0, 5)), c(fifo_byte(d, d.t0, 6)),
                                  c(fifo_byte(d, d.t0, 7)), c(rc(3600.0)));
           }}}},
    };
    return devices;
}

const sim_device* sim_device_of(const device_kind& k) {
    for (const sim_device& s : sim_devices())
        if (std::strcmp(s.type, k.type) == 0) return &s;
    return nullptr;
}

unsigned long slot_address(const block_rec& b, int k, bool received) {
    return (received ? 0xF0000000ul : 0xF8000000ul) +
           16ul * (static_cast<unsigned long>(b.work[can_sim_first_slot]) + static_cast<unsigned long>(k));
}

// Before the messages are decoded: each received message is new, its bytes the host's.
void sim_device_received(dev_ctx& d, const sim_device& sd) {
    FILE* f = d.f;
    emit(f, "\n// Simulation: the values the simulated device sends\n");
    for (int m = 1; m <= d.k.rx; ++m) {
        emit(f, "   RxPdoBuffer%c[%d].PdoReceived = TRUE;\n", d.l, d.r0 + m - 1);
        for (int j = 0; j < 8; ++j) emit(f, "   RxPdoBuffer%c[%d].RxPdoBuffer[%d] = 0;\n", d.l, d.r0 + m - 1, j);
    }
    int k = 0;
    for (const sim_rx_item& it : sd.rx) {
        const unsigned long r = slot_address(d.b, k++, true);
        const int buf = d.r0 + it.msg - 1;
        auto byte = [&](int j) { return format_text("RxPdoBuffer%c[%d].RxPdoBuffer[%d]", d.l, buf, it.byte + j); };
        if (it.form == rx_form::byte || it.form == rx_form::word) {
            emit(f, "   tusl1 = QXIO_vmeRdUint16(0x%8lX);\n", r);
            emit(f, "   %s = (uint8)(tusl1 & 0xFF);\n", c(byte(0)));
            if (it.form == rx_form::word) emit(f, "   %s = (uint8)((tusl1 >> 8) & 0xFF);\n", c(byte(1)));
            continue;
        }
        if (it.form == rx_form::bit) {
            emit(f, "   if (QXIO_vmeRdUint16(0x%8lX) != 0)\n      %s |= 0x%02X;\n", r, c(byte(0)), it.mask);
            continue;
        }
        if (it.form == rx_form::low_byte || it.form == rx_form::low_word) {
            emit(f, "   tusl1 = QXIO_vmeRdUint16(0x%8lX);\n", r + 2);
            emit(f, "   %s = (uint8)(tusl1 & 0xFF);\n", c(byte(0)));
            if (it.form == rx_form::low_word) emit(f, "   %s = (uint8)((tusl1 >> 8) & 0xFF);\n", c(byte(1)));
            continue;
        }
        emit(f, "   tusl1 = ((unsigned int)QXIO_vmeRdUint16(0x%8lX) << 16) | QXIO_vmeRdUint16(0x%8lX);\n", r, r + 2);
        emit(f, "   tptr1 = (REAL*)&tusl1;\n");
        emit(f, "   tr1 = *tptr1;\n");
        if (it.form == rx_form::percent) {
            emit(f, "   tr1 = REAL_DIV(tr1,%s);\n", c(rc(100.0)));
            emit(f, "   tpti1 = (INTEGER*)&tr1;\n");
            emit(f, "   tusl1 = *tpti1;\n");
        } else if (it.form == rx_form::position || it.form == rx_form::scaled) {
            // Bounded to the word and rounded, as a device measures it.
            if (it.form == rx_form::position)
                emit(f, "   tr1 = REAL_ADD(REAL_MUL(tr1,%s),%s);\n", c(rc(600.0)), c(rc(2500.5)));
            else if (it.per != 0)
                emit(f, "   tr1 = REAL_ADD(REAL_MUL(tr1,%s),%s);\n", c(rc(it.per)), c(rc(0.5)));
            else
                emit(f, "   tr1 = REAL_ADD(REAL_DIV(REAL_SUB(tr1,%s),%s),%s);\n", c(rc(it.offset)), c(rc(it.slope)),
                     c(rc(0.5)));
            const int width = it.form == rx_form::position ? 2 : it.width;
            const double top = width == 1 ? 255.0 : width == 2 ? 65535.0 : 4294967040.0;
            emit(f, "   if (!REAL_GTR(tr1,%s))\n      tusl1 = 0;\n", c(rc(0.0)));
            emit(f, "   else if (!REAL_LES(tr1,%s))\n      tusl1 = %s;\n", c(rc(top)),
                 width == 1 ? "255" : width == 2 ? "65535" : "0xFFFFFFFFu");
            emit(f, "   else\n      tusl1 = (unsigned int)tr1;\n");
            for (int j = 0; j < width; ++j) emit(f, "   %s = (uint8)((tusl1 >> %d) & 0xFF);\n", c(byte(j)), 8 * j);
            continue;
        }
        for (int j = 0; j < 4; ++j) emit(f, "   %s = (uint8)((tusl1 >> %d) & 0xFF);\n", c(byte(j)), 8 * j);
    }
}

// After the block has packed what it sends: each sent value into its registers (a
// 32-bit value with its high half at R + 2, its low half at R).
void sim_device_sent(dev_ctx& d, const sim_device& sd) {
    FILE* f = d.f;
    emit(f, "\n// Simulation: the values sent to the simulated device\n");
    int k = static_cast<int>(sd.rx.size());
    for (const sim_tx_item& it : sd.tx) {
        const unsigned long r = slot_address(d.b, k++, false);
        if (it.real) {
            emit(f, "   tr1 = %s;\n", c(it.value(d)));
            emit(f, "   tpti1 = (INTEGER*)&tr1;\n");
            emit(f, "   tusl1 = *tpti1;\n");
        } else {
            emit(f, "   tusl1 = %s;\n", c(it.value(d)));
        }
        emit(f, "   QXIO_vmeWrUint16(0x%8lX,(uint16)((tusl1 >> 16) & 0xFFFF));\n", r + 2);
        emit(f, "   QXIO_vmeWrUint16(0x%8lX,(uint16)(tusl1 & 0xFFFF));\n", r);
    }
}

// ---- The skeleton ----------------------------------------------------------------

// The network whose device list names the block; the "Not found in Parent" refusal
// when none does.
block_rec* device_network(block_rec& b) {
    auto it = parents().find(&b);
    if (it != parents().end()) return it->second;
    size_t n = 0;
    for (block_rec* ntw : can_network_list) {
        if (ntw == nullptr || ++n > 100) break;
        if (!is(*ntw, "COPEN_NTW")) continue;
        for (block_rec* x : named_blocks(*ntw, copen_ntw::RPTpdo))
            if (x == &b) return ntw;
    }
    // A network disabled by a constant has no set-up and is in no list: it is found
    // by its own device list, and its devices then get no code.
    struct ctx {
        block_rec* block;
        block_rec* found;
    } x{&b, nullptr};
    walk_blocks_of_type(
        block_tree_root, "COPEN_NTW",
        [](const char*, block_rec* ntw, void* user) {
            auto* x = static_cast<ctx*>(user);
            if (x->found != nullptr) return;
            for (block_rec* d : named_blocks(*ntw, copen_ntw::RPTpdo))
                if (d == x->block) x->found = ntw;
        },
        &x);
    if (x.found != nullptr && !network_enabled(*x.found)) return x.found;
    con_printf("\n\n\n\n\n\n\n");
    con_printf("ERROR:%s Not found in Parent.\n", c(b.name));
    con_printf("Make sure Image is defined in CAN_PORT\n");
    con_printf("and CAN_PORT is defined in CHASSIS\n");
    con_printf("\n\n\n\n\n\n\n");
    coder_exit(2);
}

// An enable that is a constant other than TRUE. A wired or tunable enable is tested
// at run time, so the device's code is written whatever its starting value.
bool disabled_by_constant(const field_rec& f) {
    return !is_connected(f) && !field_is_tunable(f) && !f.value.empty() && !text_is_true(f.value);
}
std::string enable_text(block_rec& b, int pos) {
    const field_rec& f = gen_field(b, pos);
    return f.value.empty() ? std::string("TRUE") : gen_text(b, pos);
}

void open_processes(const device_kind& k, port_state& ps, int p, int s, char l) {
    output_streams_t& o = output_streams;
    const char* t = k.tag;
    ps.state = 1;
    if (k.slow_process) {
    emit(o.tmp_hdr, "extern QXOS_PROCESSID _CANOPEN_%sSlowMsgPid%1d;\n", t, p);
    emit(o.tmp_hdr, "extern QXOS_PROCESS   CANOPEN_%sSlowMsg%1d(void *pParam);\n", t, p);
    emit(o.tmp_ram, "QXOS_PROCESSID _CANOPEN_%sSlowMsgPid%1d;\n", t, p);
    emit(f_kill.f, "   if (_CANOPEN_%sSlowMsgPid%1d > 0)\n", t, p);
    emit(f_kill.f, "      QXOS_KillProcess(_CANOPEN_%sSlowMsgPid%1d);\n", t, p);
    }
    emit(o.tmp_hdr, "extern QXOS_PROCESSID _%s_Tx_Rcv_IdentityPid%1d;\n", t, p);
    emit(o.tmp_hdr, "extern QXOS_PROCESS   %s_Tx_Rcv_Identity%1d(void *pParam);\n", t, p);
    emit(o.tmp_ram, "QXOS_PROCESSID _%s_Tx_Rcv_IdentityPid%1d;\n", t, p);
    emit(f_kill.f, "   if (_%s_Tx_Rcv_IdentityPid%1d > 0)\n", t, p);
    emit(f_kill.f, "      QXOS_KillProcess(_%s_Tx_Rcv_IdentityPid%1d);\n", t, p);

    if (k.slow_process) {
    FILE* s1 = open_tmpfile(ps.slow);
    if (s1 == nullptr) {
        con_printf("Error In Open of Can Open %s1 Tmpfile", t);
        coder_exit(2);
    }
    emit(s1, "\n/*      ****Transmit of Valve's CANOpen Slow Messages PROCESS****       */\n");
    emit(s1, "QXOS_PROCESS CANOPEN_%sSlowMsg%1d(void *pParam)\n", t, p);
    emit(s1, " {\n\n REAL  tr1,tr2; /* Temporaries */\n");
    emit(s1, " unsigned int tusl1, tusl2; /* Temps for blocks within a rategroup */\n\n");
    emit(s1, " REAL * tptr1;\n INTEGER * tpti1;\n");
    emit(s1, "   (void)pParam; (void)tr1; (void)tr2; (void)tusl1; (void)tusl2; (void)tptr1; (void)tpti1;\n");
    emit(s1, "   QXOS_SleepMillisec(2000);\n   while(1)\n   {\n");
    }

    FILE* s2 = open_tmpfile(ps.ident);
    if (s2 == nullptr) {
        con_printf("Error In Open of Can Open %sc1 Tmpfile", k.family != nullptr ? k.family : t);
        coder_exit(2);
    }
    emit(s2, "\n/*      ****Transmit/Receive of Valve's Identity Message PROCESS****       */\n");
    emit(s2, "QXOS_PROCESS %s_Tx_Rcv_Identity%1d(void *pParam)\n", t, p);
    emit(s2, " {\n\n REAL  tr1,tr2; /* Temporaries */\n");
    emit(s2, " unsigned int tusl1, tusl2; /* Temps for blocks within a rategroup */\n");
    emit(s2, "   (void)pParam; (void)tr1; (void)tr2; (void)tusl2;\n");
    emit(s2, "   QXOS_SleepMillisec(2000);\n");
    // The request frame of the stack's layout: identifier, eight data bytes, length.
    emit(s2, "   ClientSDOMessageBuffer%d%c.Identifier = 0;\n", s, l);
    emit(s2, "   for (tusl1 = 0; tusl1 < 8; tusl1++)\n   {\n");
    emit(s2, "     ClientSDOMessageBuffer%d%c.DataByte[tusl1] = 0;\n   }\n", s, l);
    emit(s2, "   ClientSDOMessageBuffer%d%c.DataLength = 0;\n", s, l);
    emit(s2, "\n");
    emit(s2, "   while(1)\n   {\n     QXOS_SleepMillisec(200);\n");
}

void close_processes(const device_kind& k, port_state& ps, int p) {
    output_streams_t& o = output_streams;
    const char* t = k.tag;
    if (k.slow_process) {
        emit(o.tmp_init, "   QXOS_ResumeProcess(_CANOPEN_%sSlowMsgPid%1d=QXOS_CreateProcess((QXOS_PROCESS)", t, p);
        emit(o.tmp_init, "CANOPEN_%sSlowMsg%1d,REGIONSIZE,prio_COMMUNICATIONS,\"_CANOPEN_%sSlowMsg\",0));\n", t, p,
             t);
    }
    emit(o.tmp_init, "   QXOS_ResumeProcess(_%s_Tx_Rcv_IdentityPid%1d=QXOS_CreateProcess((QXOS_PROCESS)", t, p);
    emit(o.tmp_init, "%s_Tx_Rcv_Identity%1d,REGIONSIZE,prio_COMMUNICATIONS,\"_%s_Tx_Rcv_Identity\",0));\n", t, p, t);
    if (k.slow_process) {
        append_file(o.tmp_qxsp, ps.slow.f);
        close_tmpfile(ps.slow);
        emit(o.tmp_qxsp, "   }\n }\n\n");
    }
    append_file(o.tmp_qxsp, ps.ident.f);
    close_tmpfile(ps.ident);
    emit(o.tmp_qxsp, "   }\n }  // END SDO Client\n\n");
    ps.state = 2;
}

// The identity read of one block: on a request while the port is open, one
// expedited upload of each identity sub-index through the block's SDO client.
void identity_read(dev_ctx& d, FILE* q, const std::string& state) {
    const device_kind& k = d.k;
    const int n = static_cast<int>(k.identity.size());
    const std::string trg = text_or(d, k.rd_id_trg, "FALSE"), rd = d.T(k.sdo_rd_t), one = d.T(k.sdo_1shot), tmp = d.T(k.temp1),
                      st = d.T(k.rd_id_stat);
    const int s = d.s;
    const char l = d.l;
    emit(q, "       if ((%s == TRUE) && (%s == 2))  // RD_ID_TRG\n       {\n", c(trg), c(state));
    emit(q, "         %s = TRUE;  // SDO_RD_T\n       }\n\n", c(rd));
    emit(q, "       if ((%s == TRUE) && (%s == 2))  // SDO_RD_T\n       {\n", c(rd), c(state));
    emit(q, "         if (%s == FALSE)  // SDO_1SHOT\n         {\n", c(one));
    emit(q, "           %s = TRUE;  // SDO_1SHOT\n\n", c(one));
    for (int j = 1; j <= n; ++j) {
        const int shift = 4 * (n - j);
        const unsigned all = (1u << (4 * n)) - 1u;
        const unsigned mask = all & ~(0xFu << shift);
        const std::string out = d.T(k.identity[j - 1].first);
        const char* name = k.identity[j - 1].second;
        auto code = [&](const char* c_) {
            if (shift == 0)
                emit(q, "%s = (%s & 0x0%X) | (%s);  // RD_ID_STAT\n", c(st), c(st), mask, c_);
            else
                emit(q, "%s = (%s & 0x0%X) | (%s << %d);  // RD_ID_STAT\n", c(st), c(st), mask, c_, shift);
        };
        emit(q, "           // Request %s (Object 0x1018 SubIndex %d).\n", k.identity_comments[j - 1], j);
        emit(q, "           // ----------------------------------------------------------------\n");
        emit(q, "           ResponseDataSdo%d%c.ReceiveFlag  = 0;\n", s, l);
        emit(q, "           tusl1 = cSdo%d%c.cCobId;\n", s, l);
        emit(q, "           ClientSDOMessageBuffer%d%c.DataByte[0] = 0x40;\n", s, l);
        emit(q, "           ClientSDOMessageBuffer%d%c.DataByte[1] = 0x18;\n", s, l);
        emit(q, "           ClientSDOMessageBuffer%d%c.DataByte[2] = 0x10;\n", s, l);
        emit(q, "           ClientSDOMessageBuffer%d%c.DataByte[3] = 0x%02X;\n", s, l, j);
        emit(q, "           CanOpenSendNmtNow(CANPORT_%c,tusl1,&ClientSDOMessageBuffer%d%c,8);\n", l, s, l);
        emit(q, "           QXOS_SleepMillisec(50);\n           tusl1  = 1;\n");
        emit(q, "           while ((ResponseDataSdo%d%c.ReceiveFlag == 0) && (tusl1 < 40))\n", s, l);
        emit(q, "           {\n             QXOS_SleepMillisec(50);\n             tusl1++;\n           }\n\n");
        emit(q, "           // SdoResponse received or a timeout.\n           // ----------------------------------\n");
        emit(q, "           if (ResponseDataSdo%d%c.ReceiveFlag != 0)\n           {\n", s, l);
        emit(q, "             if ((ResponseDataSdo%d%c.ReceiveData[0] == 0x43) &&\n", s, l);
        emit(q, "                 (ResponseDataSdo%d%c.ReceiveData[1] == 0x18) &&\n", s, l);
        emit(q, "                 (ResponseDataSdo%d%c.ReceiveData[2] == 0x10) &&\n", s, l);
        emit(q, "                 (ResponseDataSdo%d%c.ReceiveData[3] == 0x%02X))\n             {\n", s, l, j);
        emit(q, "               %s  = ResponseDataSdo%d%c.ReceiveData[4];\n", c(tmp), s, l);
        emit(q, "               %s  |= (ResponseDataSdo%d%c.ReceiveData[5] << 8);\n", c(tmp), s, l);
        emit(q, "               %s  |= (ResponseDataSdo%d%c.ReceiveData[6] << 16);\n", c(tmp), s, l);
        emit(q, "               %s  |= ((unsigned int)ResponseDataSdo%d%c.ReceiveData[7] << 24);\n", c(tmp), s, l);
        emit(q, "               %s  = %s;  // %s\n               ", c(out), c(tmp), name);
        code("IDREQSDOOK");
        emit(q, "             }\n             else\n             {\n");
        emit(q, "               %s = 0;  // %s\n               ", c(out), name);
        code("IDREQSDOABORT");
        emit(q, "             }\n           }\n           else\n           {\n");
        emit(q, "             %s = 0;  // %s\n             ", c(out), name);
        code("IDREQSDOTIMEOUT");
        emit(q, "           }\n\n");
    }
    emit(q, "         }\n         else\n         {\n           %s = FALSE;  // SDO_RD_T\n         }\n       }\n", c(rd));
    emit(q, "       else if(%s == FALSE)  // SDO_RD_T\n       {\n         %s = FALSE;  // SDO_1SHOT\n       }\n",
         c(rd), c(one));
}

void gen_co_device(block_rec& b, const device_kind& k) {
    if (std::strcmp(k.type, "CO_MZL") == 0) {
        con_printf("\n\nWARNING:  CO_MZL block has not been tested by Brennick\n");
        con_printf("          design assurance.\n\n\n\n");
        continue_prompt();
    }
    block_rec* ntw = device_network(b);
    const int p = b.work[can_port_index];
    port_state* ps = (p >= 0 && p < k_can_port_count) ? &port_states()[k.type][p] : nullptr;
    // A block or network disabled by a constant writes nothing; it still counts down,
    // so that the port's processes are completed with its last block.
    const bool off = !network_enabled(*ntw) || (k.enable_gate && disabled_by_constant(gen_field(b, k.enable)));
    if (off || ps == nullptr) {
        if (ps != nullptr && ps->left > 0 && --ps->left == 0 && ps->state == 1) close_processes(k, *ps, p);
        return;
    }
    output_streams_t& o = output_streams;
    const char l = letter(p);
    const uint32_t slot = static_cast<uint32_t>(b.work[can_msg_slot]);
    const int s = static_cast<int>((slot >> 24) & 0x7F) + 1;
    dev_ctx d{b, *ntw, k, l, p, s, static_cast<int>(slot & 0xFFF), static_cast<int>((slot >> 12) & 0xFFF),
              static_cast<int>(rg_period_ms(b)), block_stream(), nullptr};
    const std::string st = d.T(k.rd_id_stat);
    emit(o.tmp_init, "   %s  = (IDREQSDOINITIAL << 12)|(IDREQSDOINITIAL << 8)|(IDREQSDOINITIAL << 4)|(IDREQSDOINITIAL); "
                     "// RD_ID_STAT\n",
         c(st));
    for (const auto& id : k.identity) emit(o.tmp_init, "   %s  = 0;    // %s\n", c(d.T(id.first)), id.second);
    if (ps->state == 0 && ps->count > 0) open_processes(k, *ps, p, s, l);
    emit(o.tmp_ram, " CanOpenMessageSt ClientSDOMessageBuffer%d%c;\n\n", s, l);
    emit(o.tmp_hdr, " extern CanOpenMessageSt ClientSDOMessageBuffer%d%c;\n\n", s, l);
    emit(o.tmp_init, "   ResponseDataSdo%d%c.ReceiveFlag  = 0;\n", s, l);

    const std::string active = gen_text(*ntw, copen_ntw::ACTIVE), nen = enable_text(*ntw, copen_ntw::CAN_NTW_EN),
                      ben = enable_text(b, k.enable);
    d.slow = ps->slow.f;
    FILE* q = ps->ident.f;
    if (k.slow_process)
        emit(d.slow, "     if((%s == TRUE) && (%s == TRUE) && (%s == TRUE)) // enable\n     {", c(active), c(nen),
             c(ben));
    emit(q, "\n//      Test Network Active and Network Enabled and Valve block enabled.\n");
    emit(q, "\n//             for block name %s\n", c(b.name));
    emit(q, "//      ----------------------------------------------------------------\n");
    if (platform_flags.cpu_5200_family)
        emit(q, "     if((%s == TRUE) && (%s == TRUE) && (%s == TRUE) && (VmeMasterController == TRUE)) // enable\n",
             c(active), c(nen), c(ben));
    else
        emit(q, "     if((%s == TRUE) && (%s == TRUE) && (%s == TRUE)) // enable\n", c(active), c(nen), c(ben));
    emit(q, "     {\n");
    if (k.slow_process)
        emit(d.f, "if((%s == TRUE) && (%s == TRUE) && (%s == TRUE)){ // enable\n", c(active), c(nen), c(ben));
    else
        emit(d.f, "if((%s == TRUE) && (%s == TRUE) && (%s == TRUE)) // enable\n{\n", c(active), c(nen), c(ben));

    const sim_device* sim = simulate_mode ? sim_device_of(k) : nullptr;
    if (sim != nullptr) {
        allot_can_sim_device_slots(b, static_cast<int>(sim->rx.size() + sim->tx.size()), sim->n);
        sim_device_received(d, *sim);
    }
    k.body(d);
    if (sim != nullptr) sim_device_sent(d, *sim);

    if (k.slow_process) {
        const int pause = 750 / (ps->count > 0 ? ps->count : 1);
        emit(d.slow, "       QXOS_SleepMillisec(%d);\n", pause > 50 ? pause : 50);
        emit(d.f, "} // Image enable CO\n");
    } else {
        emit(d.f, "}\n");
    }
    identity_read(d, q, gen_text(*ntw, copen_ntw::STATE));
    emit(q, "     }  // End if(NTW=active and NTW=Enable and %sblock=Enable)\n", k.family != nullptr ? k.family : k.tag);
    if (k.slow_process) emit(d.slow, "     }\n     else\n     {\n       QXOS_SleepMillisec(10);\n     }\n");
    if (ps->left > 0 && --ps->left == 0 && ps->state == 1) close_processes(k, *ps, p);
}

// The device's node id feeds its COB-ids: a constant or a tunable one is bounded (the
// tunable by its tuning block's upper limit), one fed by another block can only be
// warned about.
void check_device_node_id(block_rec& b, int pos) {
    const field_rec& f = gen_field(b, pos);
    if (!is_connected(f)) {
        // A constant is held to the same range: above 31 the device's own message
        // identifiers land on the predefined ones of node N + 96.
        if (f.value.empty() || !(rc_number(f.value) > 31.0)) return;
        con_printf("\n\n\nWARNING:  Your NODE_ID in %s\n", c(b.name));
        con_printf("WARNING:  is above the 31 limit \n\n\n");
        coder_exit(2);
    }
    block_rec* tune = f.refname.empty() ? nullptr : find_tune_block(f.refname);
    if (tune != nullptr && tune->field_count() > k_tune_hi_lim) {
        const std::string& limit = tune->fields[k_tune_hi_lim].value;
        if (static_cast<int>(rc_number(limit.empty() ? "0" : limit)) <= 31) return;
        con_printf("\n\n\nWARNING:  Your Tunable Limit in %s\n", c(b.name));
        con_printf("WARNING:  for NODE_ID is above the 31 limit \n");
        coder_exit(2);
    }
    con_printf("\n\n\nWARNING:  Your Limit in %s for NODE_ID may be above the 31 limit\n", c(b.name));
    con_printf("WARNING:  The input comes from another block and should be limited to 31\n\n\n");
}

}  // namespace

bool is_co_device_type(const char* type) {
    for (const device_kind& k : k_kinds)
        if (std::strcmp(k.type, type) == 0) return true;
    return false;
}

void gen_co_device_channel(block_rec& ntw, block_rec& b, int p, copen_msg_ordinals& o, FILE* r) {
    const device_kind* kp = kind_of(b);
    if (kp == nullptr) return;
    const device_kind& k = *kp;
    const char l = letter(p);
    b.work[can_port_index] = p;
    b.work[can_port_chassis] = ntw.work[can_port_chassis];
    b.work[can_msg_slot] = (o.sdo << 24) | (o.tx << 12) | o.rx;
    parents()[&b] = &ntw;
    if (p >= 0 && p < k_can_port_count) {
        port_state& ps = port_states()[k.type][p];
        ++ps.count;
        ++ps.left;
    }
    const int s = ++o.sdo;
    o.sdo_clients.push_back(s);
    const std::string node = gen_text(b, k.node_id), ntw_node = gen_text(ntw, copen_ntw::NODE_ID);
    emit(r, "      cSdo%d%c.cCobId = ((cSdo%d%c.cCobId & 0x780) | (%s & 0x7F));\n", s, l, s, l, c(node));
    emit(r, "      cSdo%d%c.sCobId = ((cSdo%d%c.sCobId & 0x780) | (%s & 0x7F));\n", s, l, s, l, c(node));
    emit(r, "      cSdo%d%c.NodeID = %s;\n", s, l, c(node));
    emit(r, "      %s = TRUE;  // SDO_RD_T Generate SDO read of valve's Identity object\n", c(gen_text(b, k.sdo_rd_t)));
    emit(r, "      %s  = (IDREQSDOINITIAL << 12)|(IDREQSDOINITIAL << 8)|(IDREQSDOINITIAL << 4)|(IDREQSDOINITIAL); "
            "// RD_ID_STAT\n",
         c(gen_text(b, k.rd_id_stat)));
    for (const auto& id : k.identity) emit(r, "      %s  = 0;    // %s\n", c(gen_text(b, id.first)), id.second);
    check_device_node_id(b, k.node_id);
    for (int dir = 0; dir < 2; ++dir) {
        const bool rx = dir == 0;
        const int count = rx ? k.rx : k.tx;
        for (int j = 1; j <= count; ++j) {
            int& ord = rx ? o.rx : o.tx;
            const int i = ord++;
            emit(r, rx ? "\n//    %s %s READs\n" : "\n//    %s %s WRITEs\n", c(b.name), k.type);
            emit(r, "// -----------------------------------\n");
            count_pdo_in_group(b);
            const unsigned base = rx ? (j <= 4 ? 0x0080u : 0x00E0u) : (j <= 4 ? 0x0100u : 0x0160u);
            emit(r, "        ti1 = (%d<<8) + 0x%04X + %s;\n", j <= 4 ? j : j - 4, base, c(node));
            emit(r, "        %s = ti1; // MSG%dIDOUT\n", c(gen_text(b, rx ? k.rx_id_out(j) : k.tx_id_out(j))),
                 rx ? j : k.rx + j);
            const char* dn = rx ? "Rx" : "Tx";
            emit(r, "      %sPdoCommunicationTable%c%d.TransmissionType = 0xFE;\n", dn, l, i);
            emit(r, "      %sPdoCommunicationTable%c%d.CobId = ti1;\n", dn, l, i);
            emit(r, "      %sPdoCommunicationTable%c%d.ChangeCobId = TRUE;\n", dn, l, i);
            // The record takes the message's bytes: a device's frame is as long as its layout.
            emit(r, "      %sPdoMappingParms%c%d.NumMappedVariables = %d;\n", dn, l, i,
                 (rx ? k.rx_bytes : k.tx_bytes)[static_cast<size_t>(j - 1)]);
            emit(r, "      CanOpenChangeCobId(CANPORT_%c,(uint16)%s,(uint16)%d,%s,ti1);\n", l, c(ntw_node), i + 1,
                 rx ? "CAN_MSG_FLAG_RX" : "CAN_MSG_FLAG_TX");
        }
    }
}

// The generator of the device block types (the rows of k_kinds), as the registry calls it;
// a block of another type gets no code.
namespace co_device {
void gen_co_device(block_rec& block) {
    if (const device_kind* kind = kind_of(block)) gen_co_device(block, *kind);
}
}  // namespace co_device
