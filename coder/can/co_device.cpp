#include "can/co_device.h"

#include "can/co_device_local.h"

namespace {

using namespace co_device_local;

const char* type_of(const block_rec& b) { return b.tmpl != nullptr ? b.tmpl->name : ""; }
bool is(const block_rec& b, const char* t) { return std::strcmp(type_of(b), t) == 0; }
char letter(int port) { return static_cast<char>('A' + port); }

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
     {ksv_outputs, ksv_received, ksv_sent, ksvf::TIMEOUT1, ksvf::MSG_TO1, ksvf::TIMEOUT2, ksvf::MSG_TO2,
      ksvf::TEMP_I_FLG}},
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
     {nullptr, pxw_received, pxw_sent, pxwf::TIMEOUT1, pxwf::MSG_TO1, pxwf::TIMEOUT2, pxwf::MSG_TO2,
      pxwf::TEMP_I_FLG}},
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
     {mzl_outputs, mzl_received, mzl_sent, mzlf::TIMEOUT1, mzlf::MSG_TO1, mzlf::TIMEOUT2, mzlf::MSG_TO2,
      mzlf::TEMP_I_FLG}},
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
     {ulvar_outputs, ulvar_received, ulvar_sent, -1, -1, -1, -1, -1},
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
    con_error("\n\n\n\n\n\n\n");
    con_error("ERROR:%s Not found in Parent.\n", c(b.name));
    con_error("Make sure Image is defined in CAN_PORT\n");
    con_error("and CAN_PORT is defined in CHASSIS\n");
    con_error("\n\n\n\n\n\n\n");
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
        con_error("Error In Open of Can Open %s1 Tmpfile", t);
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
        con_error("Error In Open of Can Open %sc1 Tmpfile", k.family != nullptr ? k.family : t);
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
        con_error("\n\nWARNING:  CO_MZL block has not been tested by Brennick\n");
        con_error("          design assurance.\n\n\n\n");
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
    device_body(d);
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
        con_error("\n\n\nWARNING:  Your NODE_ID in %s\n", c(b.name));
        con_error("WARNING:  is above the 31 limit \n\n\n");
        coder_exit(2);
    }
    block_rec* tune = f.refname.empty() ? nullptr : find_tune_block(f.refname);
    if (tune != nullptr && tune->field_count() > k_tune_hi_lim) {
        const std::string& limit = tune->fields[k_tune_hi_lim].value;
        if (static_cast<int>(rc_number(limit.empty() ? "0" : limit)) <= 31) return;
        con_error("\n\n\nWARNING:  Your Tunable Limit in %s\n", c(b.name));
        con_error("WARNING:  for NODE_ID is above the 31 limit \n");
        coder_exit(2);
    }
    con_error("\n\n\nWARNING:  Your Limit in %s for NODE_ID may be above the 31 limit\n", c(b.name));
    con_error("WARNING:  The input comes from another block and should be limited to 31\n\n\n");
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
    if (const device_kind* kind = kind_of(block)) ::gen_co_device(block, *kind);
}
}  // namespace co_device
