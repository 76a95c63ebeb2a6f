// The serial digital driver board (DIG_CHAN) of the Orvant II chassis: its placement
// on the digital driver module, the module's start-up and configuration routines, the
// page routine, and the per-pass code of its valve and actuator channels: command,
// demand and the cycle of parameter messages out; status, read-back and the driver's
// messages in.
//
// The board talks to each driver through a mailbox of 16-bit words at channel base
// B = module window + 0x80, in two pages 0x7c0 apart; with N drivers on the board,
// driver d has its command at B + 4d, demand at B + 4d + 2, message header at
// B + 4N + 10d and four message slots after it, status at B + 14N + 12d, read-back
// 2 above and four message words from 4 above.
#include "io/orv_driver.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/settings.h"
#include "io/io_chassis.h"
#include "io/orv_driver_codes.h"
#include "io/orv_frame.h"
#include "template_fields.h"

namespace {

// The one board the module carries: set by set_dig_chan_rategroups, then read by
// gen_dig_driver_module and by gen_dig_chan, which compares addresses against it. Null means that
// no board has been placed.
block_rec* placed_board = nullptr;
// Set once gen_dig_chan has written the head of the page routine, so that a further call adds just
// its own rate-group section.
bool page_routine_open = false;

std::string rc(double v) { return rclookup(v); }
const char* type_of(const block_rec& b) { return b.tmpl != nullptr ? b.tmpl->name : ""; }

void refuse(const block_rec& b, const char* why) {
    con_error("\n\n");
    con_error("ERROR:  in %s: %s\n", b.name.c_str(), why);
    con_error("\n\n");
    coder_exit(2);
}

// The block an instance of the board's channel list names; null for an empty one.
block_rec* instance_block(const field_rec& f, bool must_exist) {
    // The stored literal is unquoted and its backslash escapes are undone: A\.B becomes A.B, while
    // a single backslash at the very end is kept.
    const std::string literal = unquote(f.value);
    std::string name;
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\' && i + 1 < literal.size()) ++i;
        name.push_back(literal[i]);
    }
    if (name.empty()) return nullptr;
    block_rec* b = find_block(block_tree_root, name);
    if (b == nullptr && must_exist) {
        con_error("BLK not found in DIG_CHAN:%s \n", name.c_str());
        coder_exit(2);
    }
    return b;
}

field_rec* channel_list(block_rec& board) {
    return board.field_count() > fld::DIG_CHAN::RPT ? &board.fields[fld::DIG_CHAN::RPT] : nullptr;
}

// Drivers on the board: the highest driver number named, so that every named
// driver's words lie inside the mailbox's areas.
int driver_count(block_rec& board) {
    // Entry j of the list is driver j + 1, and empty entries still use up their number: the names
    // A, empty, C give 3. The count is part of the header and status addresses, so it must be the
    // same in each routine that computes them.
    int n = 0;
    field_rec* list = channel_list(board);
    if (list == nullptr) return 0;
    for (size_t j = 0; j < list->instances.size(); ++j)
        if (!unquote(list->instances[j].value).empty()) n = static_cast<int>(j) + 1;
    return n;
}

// Page suffix S (the name with its first '.' as '_') and parent name P (up to the
// first '.'; the whole name when it has none), made C identifiers.
void board_names(const block_rec& board, std::string& S, std::string& P) {
    // TURB.DRV1.X gives S = TURB_DRV1_X and P = TURB. S follows Page and lPage in the variable
    // names, P is part of the configuration routine's name, so definitions and uses must both take
    // their names from here.
    S = board.name;
    P = board.name;
    const size_t dot = board.name.find('.');
    if (dot != std::string::npos) {
        S[dot] = '_';
        P = board.name.substr(0, dot);
    }
    for (std::string* s : {&S, &P})
        for (char& c : *s)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) c = '_';
}

// The board's frame in 5 ms units; the driver's update-period word holds up to 99.
double board_frame_time(block_rec& board) {
    // A frame of 40 ms gives 8. The limit is tested on the rounded value: 497 ms is 99.4 and
    // passes as 99, 498 ms is 99.6 and is refused. The value returned is not rounded.
    const int g = rategrp_index(gen_text(board, fld::DIG_CHAN::RATEGRP));
    const double frame_time = rategroup_table[g].frame_count * base_tick_ms / 5.0;
    if (!(std::lround(frame_time) <= 99))
        refuse(board, "the frame of the board's rate group is too long for the driver's update-period word.");
    return frame_time;
}

unsigned channel_base(const block_rec& board) {
    // The low 16 bits of the bound address are dropped, so 0x00A31234 gives 0x00A30080. The page
    // is left out: the generated code adds Page or lPage at run time, which makes the offset 0x80
    // or 0x840.
    return (static_cast<unsigned>(board.work[io_address]) & 0xFFFF0000u) + 0x80u;
}

// ---- One channel ----------------------------------------------------------------------
struct channel_writer {
    FILE* o;
    block_rec& ch;
    int code;     // type code
    int d;        // driver number
    int n_drv;    // drivers on the board
    unsigned base;  // channel base B
    int n;        // module address (fail flag)
    std::string S;  // page suffix
    std::string P;  // parent name
    // Part of the configuration routine's name, after P and Mess; the calls written by
    // non_critical_outputs reach the routine written by gen_message_routine only if both use this
    // number.
    int ordinal;

    // These tests decide which fields, conversions and messages a channel gets. The groups
    // overlap: lact is in cal and stops, lvlv in stops and resolvers, ract in cal only, ebv in
    // resolvers only, and rvlv stands alone.
    bool cal() const { return code == dig_type_lact || code == dig_type_ract; }
    bool stops() const { return code == dig_type_lact || code == dig_type_lvlv; }
    bool resolvers() const { return code == dig_type_lvlv || code == dig_type_ebv; }
    bool rvlv() const { return code == dig_type_rvlv; }

    // A linear search by field name; a name the type lacks ends the run with code 255 instead of
    // giving an index. Type-specific fields must therefore be asked for behind a type test such as
    // cal() or stops().
    int pos(const char* name) const {
        for (int i = 0; i < ch.field_count(); ++i)
            if (ch.fields[static_cast<size_t>(i)].name == name) return i;
        con_error("Internal error: %s has no field %s\n", ch.name.c_str(), name);
        coder_exit(255);
    }
    // The pointer refers to the string gen_text hands out, and callers such as message_inputs hold
    // several of them through many more calls, so those strings must stay in place while the
    // channel is written.
    const char* t(const char* name) { return gen_text(ch, pos(name)).c_str(); }
    bool connected(const char* name) { return is_connected(ch, pos(name)); }
    bool const_true(const char* name) { return !connected(name) && text_is_true(gen_text(ch, pos(name))); }
    bool type26() { return rvlv() && gen_text(ch, pos("DVR_TYPE")) == "\"26\""; }

    // With three drivers, driver 2 has its command at B + 8 and demand at B + 10, its header at B
    // + 32 with slots at B + 34 to B + 40, its status at B + 66, read-back at B + 68 and message
    // words at B + 70 to B + 76. A wrong n_drv would shift header and status into other words.
    unsigned long cmd_addr() const { return base + 4u * static_cast<unsigned>(d); }
    unsigned long header_addr() const { return base + 4u * static_cast<unsigned>(n_drv) + 10u * static_cast<unsigned>(d); }
    unsigned long slot_addr(int k) const { return header_addr() + 2u * static_cast<unsigned>(k); }
    unsigned long status_addr() const {
        return base + 14u * static_cast<unsigned>(n_drv) + 12u * static_cast<unsigned>(d);
    }

    void write_word(const char* indent, unsigned long addr, const std::string& value) {
        emit(o, "%sQXIO_vmeWrUint16((0x%08lX + Page%s),%s);\n", indent, addr, S.c_str(), value.c_str());
    }

    void critical_outputs();
    void non_critical_outputs();
    void conversions();
    void messages();
    void command_bits();
    void critical_inputs();
    void message_inputs();
    void readback_formula(const char* target, const char* count, bool gain_float);
    void status_bit(const char* var, int data_bit, int bit, const char* comment);
    void stale_data_check();
};

void channel_writer::critical_outputs() {
    const std::string lo = rc(rvlv() ? 0.0 : -5.0), hi = rc(rvlv() ? 100.0 : 105.0);
    // With the marker 0x1111 the command's high byte is 0x64 instead of the driver number;
    // otherwise driver 2 gets 0x200 to run and 0x201 to shut down. Bit 0 is the shutdown bit in
    // both forms.
    const bool marker = ch.work[dig_command_marker] == 0x1111;
    emit(o, "/* Critical Outputs to Driver# %d */\n", d);
    emit(o, "/*    Shutdown and command */\n");
    emit(o, "/*    Address = 0x80/0x840 + (DRVR#*4) */\n");
    if (connected("SD")) {
        emit(o, "if (%s == TRUE)\n", t("SD"));
        emit(o, "   {\n");
        emit(o, rvlv() ? "   /* set outputs to known state */\n" : "/* set outputs to known state???? */\n");
        if (marker)
            emit(o, "   ti1 = 0x6401;\n");
        else
            emit(o, "   ti1 = 0x%x;\n", static_cast<unsigned>(d * 256 + 1));
        emit(o, "   tr1 = %s;\n", rc(0.0).c_str());
        emit(o, "   }\n");
        emit(o, "else\n");
    }
    emit(o, "   {\n");
    if (marker)
        emit(o, "   ti1 = 0x6400;\n");
    else
        emit(o, "   ti1 = 0x%x;\n", static_cast<unsigned>(d * 256));
    emit(o, "   tr1 = %s;\n", t("IN"));
    emit(o, "   if (REAL_GTR(tr1,%s)) tr1 = %s;\n", hi.c_str(), hi.c_str());
    emit(o, "   if (REAL_LES(tr1,%s)) tr1 = %s;\n", lo.c_str(), lo.c_str());
    // These types turn percent into counts here: 0 gives 10492 (0x28FC) and 100 gives 52429
    // (0xCCCD). In calibration mode, B_TEMP4, the result is replaced by 32767 + 91 * CAL_IN, which
    // needs its own limits: a CAL_IN of 10 gives 33677, while 361 would give 65618 and is held at
    // 65535.
    if (cal()) {
        emit(o, "   tr1 =  (REAL_ADD(%s,\n", rc(10492.0).c_str());
        emit(o, "            REAL_MUL(tr1,%s)));\n", rc(419.37).c_str());
        emit(o, "   if (%s == TRUE)\n", t("B_TEMP4"));
        emit(o, "      {\n");
        emit(o, "      tr1 =  (REAL_ADD(%s,\n", rc(32767.0).c_str());
        emit(o, "              REAL_MUL(%s,%s)));\n", t("CAL_IN"), rc(91.0).c_str());
        emit(o, "      if (REAL_GTR(tr1,%s)) tr1 = %s;\n", rc(65535.0).c_str(), rc(65535.0).c_str());
        emit(o, "      if (REAL_LES(tr1,%s)) tr1 = %s;\n", rc(0.0).c_str(), rc(0.0).c_str());
        emit(o, "      }\n");
    }
    emit(o, "   }\n");
    // A demand that is not a number has no command word: the driver is shut down, as
    // by its shutdown input, and the channel reports the fault.
    emit(o, "if (REAL_NEQ(tr1,tr1))   /* demand not a number */\n");
    emit(o, "   {\n");
    emit(o, "   ti1 |= 0x01;\n");
    emit(o, "   tr1 = %s;\n", rc(0.0).c_str());
    emit(o, "   %s = TRUE;\n", t("FAULT"));
    emit(o, "   }\n");
    emit(o, "else\n");
    // FAULT is cleared here on a good demand and may be set again later in the same pass by
    // stale_data_check, so this code must run before message_inputs.
    emit(o, "   %s = FALSE;\n", t("FAULT"));
    emit(o, "/* Bit 3 = Sd_cfig */\n");
    emit(o, "if (%s == TRUE)\n", t("SD_CFIG"));
    emit(o, "   ti1 |= 0x08;\n");
    emit(o, "\n");
    emit(o, "if (_A%d_fail_flag == OK)\n", n);
    emit(o, "   {\n");
    write_word("   ", cmd_addr(), "(short)ti1");
    const char* low_comment = type26() ? "   /* 0=0x28f6,100=0xcccc ResRB Low */\n" : "   /* 0=0x28fc,100=0xcccd ResRB Low */\n";
    emit(o, "%s", low_comment);
    // For these types tr1 is in counts already and must not be scaled twice. The others are scaled
    // at this point: type 26 with 10486 + 419.42 * tr1, so that 100 gives 52428 (0xCCCC), the rest
    // with 10492 + 419.37 * tr1.
    if (cal()) {
        write_word("   ", cmd_addr() + 2, "(short)REAL_TRUNC(tr1)");
    } else {
        const bool t26 = type26();
        emit(o, "   QXIO_vmeWrUint16((0x%08lX + Page%s),(short)REAL_TRUNC(\n", cmd_addr() + 2, S.c_str());
        emit(o, "            (REAL_ADD(%s,\n", rc(t26 ? 10486.0 : 10492.0).c_str());
        emit(o, "            REAL_MUL(tr1,%s)))));\n", rc(t26 ? 419.42 : 419.37).c_str());
    }
    emit(o, "   }\n");
}

// The message numbers of the type's cycle, in order.
std::vector<int> message_list(int code) {
    // The order matters to messages(): entry i goes into slot i % 4 + 1, and four entries make one
    // pass. The cycle has 17 messages for ract, 20 for rvlv, 25 for lact, 26 for ebv and 34 for
    // lvlv. A number added here needs a branch in messages(), or an empty value is written for it.
    std::vector<int> m = {21};
    if (code != dig_type_rvlv) m.push_back(22);
    if (code == dig_type_lvlv || code == dig_type_ebv) m.push_back(23);
    if (code == dig_type_rvlv)
        for (int k = 25; k <= 28; ++k) m.push_back(k);
    for (int k : {29, 30, 31, 32, 33, 34, 35, 36, 39, 40, 41, 44}) m.push_back(k);
    if (code == dig_type_lact || code == dig_type_lvlv)
        for (int k = 48; k <= 55; ++k) m.push_back(k);
    for (int k : {62, 63, 64}) m.push_back(k);
    if (code == dig_type_lvlv || code == dig_type_ebv)
        for (int k = 65; k <= 72; ++k) m.push_back(k);
    return m;
}

// The message list as the comment shows it: runs of eight as a range, ten items on
// the first line.
void message_list_comment(FILE* o, int code) {
    const std::vector<int> m = message_list(code);
    std::vector<std::string> items;
    for (size_t i = 0; i < m.size();) {
        size_t j = i;
        while (j + 1 < m.size() && m[j + 1] == m[j] + 1) ++j;
        // A run of another length gives up its first number and is measured again: 62 to 72 is
        // eleven long, so 62, 63 and 64 are listed singly and the rest becomes 65-72.
        if (j - i + 1 == 8) {
            items.push_back(std::to_string(m[i]) + "-" + std::to_string(m[j]));
            i = j + 1;
        } else {
            items.push_back(std::to_string(m[i]));
            ++i;
        }
    }
    std::string first, second;
    for (size_t i = 0; i < items.size(); ++i) {
        std::string& line = i < 10 ? first : second;
        line += items[i];
        if (i + 1 < items.size()) line += ",";
    }
    emit(o, "/*        In# %s */\n", first.c_str());
    emit(o, "/*            %s */\n", second.c_str());
}

// The result is used in the first case of the cycle only, so the two bytes of one value come from
// the same conversion even when they go out in different passes, as messages 27 and 28 do for
// rvlv.
void channel_writer::conversions() {
    const std::string full = rc(65535.0), circle = rc(360.0);
    auto convert = [&](const char* comment, const char* x, const char* v, const char* indent) {
        emit(o, "%s\n", comment);
        // A connected angle is converted by the running program and truncated; a constant one is
        // worked out here and rounded by the %1.0f: 90 degrees is 16383.75 counts and is written
        // as 16384.
        if (connected(x)) {
            emit(o, "%s%s = REAL_TRUNC(\n", indent, t(v));
            emit(o, "%s     REAL_MUL(%s,REAL_DIV (%s,%s)));\n", indent, full.c_str(), t(x), circle.c_str());
        } else {
            emit(o, "   %s = %1.0f;\n", t(v), rc_value(gen_text(ch, pos(x))) / 360.0 * 65535.0);
        }
    };
    if (stops()) {
        convert("   /* Min hard stop #1 */", "STOP_1_MIN", "I_TEMP15", "   ");
        convert("   /* Max hard stop #1 */", "STOP_1_MAX", "I_TEMP16", "   ");
        convert("   /* Min hard stop #2 */", "STOP_2_MIN", "I_TEMP17", "   ");
        convert("   /* Max hard stop #2 */", "STOP_2_MAX", "I_TEMP18", "   ");
    }
    // I_TEMP3 and I_TEMP4 hold the minimum angles for these types and the offsets for rvlv below.
    // The two groups of types do not overlap, so the fields can serve both.
    if (resolvers()) {
        const char* in = code == dig_type_ebv ? "      " : "   ";
        convert("   /* Res1_min */", "RES1_MIN", "I_TEMP3", in);
        convert("   /* Res2_min */", "RES2_MIN", "I_TEMP4", in);
        convert("   /* Res1_max */", "RES1_MAX", "I_TEMP13", in);
        convert("   /* Res2_max */", "RES2_MAX", "I_TEMP14", in);
    }
    if (rvlv()) {
        const std::string thirty = rc(30.0), zero = rc(0.0);
        // The count stands for 30 minus the offset, wrapped round the circle when negative: an
        // offset of 10 gives 20 / 360 * 65535 = 3640.8, an offset of 45 gives 65535 - 15 / 360 *
        // 65535 = 62804.4. The constant branch repeats this sum at generation time, so both must
        // change together.
        for (const auto& [x, v] : {std::pair<const char*, const char*>{"RES1_OFSET", "I_TEMP3"}, {"RES2_OFSET", "I_TEMP4"}}) {
            emit(o, "   /* %s */\n", x);
            if (connected(x)) {
                emit(o, "   if (REAL_GTR(REAL_SUB(%s,%s),%s))\n", t(x), thirty.c_str(), zero.c_str());
                emit(o, "      %s=REAL_TRUNC(REAL_SUB(%s,REAL_MUL(%s,\n", t(v), full.c_str(), full.c_str());
                emit(o, "        REAL_DIV(\n");
                emit(o, "        REAL_SUB(%s,%s),%s))));\n", t(x), thirty.c_str(), circle.c_str());
                emit(o, "   else\n");
                emit(o, "      %s = REAL_TRUNC(\n", t(v));
                emit(o, "        REAL_MUL(%s,\n", full.c_str());
                emit(o, "        REAL_DIV(\n");
                emit(o, "        REAL_SUB(%s,%s),%s)));\n", thirty.c_str(), t(x), circle.c_str());
            } else {
                const double xv = rc_value(gen_text(ch, pos(x)));
                const double counts = xv - 30.0 > 0.0 ? 65535.0 - (xv - 30.0) / 360.0 * 65535.0 : (30.0 - xv) / 360.0 * 65535.0;
                emit(o, "   %s = %1.0f;\n", t(v), counts);
            }
        }
    }
    emit(o, "   /* Feedback Alarm Tolerance */\n");
    // 0.066744808 is 419.37 / 6283.1853, the inverse of the scale in readback_formula, so a
    // tolerance in percent becomes read-back counts: with a gain of 1000, 2 percent gives 133. The
    // gain may be negative, hence abs, and it comes from messages 17 and 18 of the driver.
    emit(o, "   %s=REAL_TRUNC(REAL_MUL(REAL_MUL(%s,abs(%s)),%s));\n", t("I_TEMP5"), rc(0.066744808).c_str(),
         t("I_TEMP12"), t("FB_TOL_ALM"));
    emit(o, "   /* Feedback Shutdown Tolerance */\n");
    emit(o, "   %s=REAL_TRUNC(REAL_MUL(REAL_MUL(%s,abs(%s)),%s));\n", t("I_TEMP9"), rc(0.066744808).c_str(),
         t("I_TEMP12"), t("FB_TOL_SD"));
    emit(o, "   /* Demand Alarm Tolerance */\n");
    emit(o, "   %s=REAL_TRUNC(REAL_MUL(%s,%s));\n", t("I_TEMP6"), rc(419.37).c_str(), t("DMD_TOL_AL"));
    emit(o, "   /* Position Error Alarm Tolerance */\n");
    emit(o, "   %s=%s;\n", t("I_TEMP7"), t("PE_ALM"));
    emit(o, "   /* Position Error Shutdown Tolerance */\n");
    emit(o, "   %s=%s;\n", t("I_TEMP8"), t("PE_SD"));
}

void channel_writer::command_bits() {
    if (rvlv()) {
        emit(o, "         if (%s == TRUE)\n", t("RST"));
        emit(o, "            ti1 = 8;\n");
        emit(o, "         else\n");
        emit(o, "            ti1 = 0;\n");
        return;
    }
    const bool ract = code == dig_type_ract;
    // B_TEMP4 is the calibration mode and B_TEMP5 the acceptance. While CAL_ENBL is on, the mode
    // is held. When it drops without an abort, the first cycle sets B_TEMP5, so that the accept
    // bit goes out with the mode bit still set, and the next cycle clears both. An abort drops the
    // mode without the accept step.
    if (cal()) {
        emit(o, "         if ((%s == TRUE)&&(%s == FALSE))\n", t("CAL_ENBL"), t("CAL_ABORT"));
        emit(o, "            {\n");
        emit(o, "            %s = TRUE;\n", t("B_TEMP4"));
        emit(o, "            %s = FALSE;\n", t("B_TEMP5"));
        emit(o, "            }\n");
        emit(o, "         else if (%s == TRUE)\n", t("CAL_ABORT"));
        emit(o, "            %s = FALSE;\n", t("B_TEMP4"));
        emit(o, "         else if (%s == TRUE)\n", t("B_TEMP4"));
        emit(o, "            {\n");
        emit(o, "            if (%s == TRUE)\n", t("B_TEMP5"));
        emit(o, "               {\n");
        emit(o, "               %s = FALSE;\n", t("B_TEMP4"));
        emit(o, "               %s = FALSE;\n", t("B_TEMP5"));
        emit(o, "               }\n");
        emit(o, "            else\n");
        emit(o, "               %s = TRUE;\n", t("B_TEMP5"));
        emit(o, "            }\n");
    }
    emit(o, ract ? "         /* Bit 0 = Direction (1=CCW)*/\n" : "         /* Bit 0 = Direction (1=RETRACT)*/\n");
    emit(o, "         /* Bit 2 = always set */\n");
    // The direction is read from the block's text at generation time, so it is fixed in the
    // generated code. Bit 2 is in both values: 5 is bits 0 and 2, 4 is bit 2 alone.
    const bool toward = gen_text(ch, pos("DIRECTION")) == (ract ? "\"CCW\"" : "\"RETRACT\"");
    emit(o, toward ? "         ti1 = 5;\n" : "         ti1 = 4;\n");
    struct bit {
        const char* comment;
        const char* field;
        unsigned mask;
    };
    // These bits are ORed into ti1 at run time, so their lines must follow the one that sets its
    // base value. With the direction bit off, the accept step of a calibration sends 0x04 + 0x02 +
    // 0x80 = 0x86.
    std::vector<bit> bits;
    if (cal()) bits.push_back({"         /* Bit 1 = Accept Cal */\n", "B_TEMP5", 0x02});
    bits.push_back({"         /* Bit 3 = Reset */\n", "RST", 0x08});
    if (cal()) {
        bits.push_back({"         /* Bit 4 = Abort Cal */\n", "CAL_ABORT", 0x10});
        bits.push_back({"         /* Bit 5 = AT_POS_0 */\n", "AT_POS_0", 0x20});
        bits.push_back({"         /* Bit 6 = AT_POS_100 */\n", "AT_POS_100", 0x40});
        bits.push_back({"         /* Bit 7 = In Cal Mode */\n", "B_TEMP4", 0x80});
    }
    for (const bit& b : bits) {
        emit(o, "%s", b.comment);
        emit(o, "         if (%s == TRUE)\n", t(b.field));
        emit(o, "            ti1 |= 0x%02x;\n", b.mask);
    }
}

void channel_writer::messages() {
    const std::vector<int> list = message_list(code);
    // The caller has written the label of case 0 and its opening brace, so the counters start at 1
    // and next_dig_case_label takes over from there; it is not called after the last message,
    // because the caller closes that case.
    int count = 1, case_number = 1;
    // A message word has its number in the high byte and one data byte in the low. For the value
    // 0x1234, hi with number 29 gives 0x1D12 and lo with number 30 gives 0x1E34.
    auto hi = [](const std::string& v, int num) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "(short)(((%s&0xff00)>>8)+0x%x00)", v.c_str(), static_cast<unsigned>(num));
        return std::string(buf);
    };
    auto lo = [](const std::string& v, int num) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "(short)((%s&0xff)+0x%x00)", v.c_str(), static_cast<unsigned>(num));
        return std::string(buf);
    };
    auto ti_plus = [](int num, bool masked) {
        char buf[64];
        if (masked)
            std::snprintf(buf, sizeof buf, "(short)((ti1&0xff)+0x%x00)", static_cast<unsigned>(num));
        else
            std::snprintf(buf, sizeof buf, "(short)(0x%x00+ti1)", static_cast<unsigned>(num));
        return std::string(buf);
    };
    struct pair_row {
        int num;
        const char* comment;
        const char* var;
        bool high;
    };
    // One row for each byte of a two-byte value. I_TEMP3 and I_TEMP4 appear under 25 to 28 and
    // again under 69 to 72; message_list gives a type at most one of these two ranges, so the
    // meanings do not clash.
    static const pair_row k_pairs[] = {
        {25, "RES_1_OFFSET High", "I_TEMP3", true},  {26, "RES_1_OFFSET Low", "I_TEMP3", false},
        {27, "RES_2_OFFSET High", "I_TEMP4", true},  {28, "RES_2_OFFSET Low", "I_TEMP4", false},
        {29, "FeedBack S_ALM High", "I_TEMP5", true}, {30, "FeedBack S_ALM Low", "I_TEMP5", false},
        {32, "DMD_TOL_AL High", "I_TEMP6", true},    {33, "DMD_TOL_AL Low", "I_TEMP6", false},
        {48, "Min Hard stop #1 - High", "I_TEMP15", true}, {49, "Min Hard stop #1 - Low", "I_TEMP15", false},
        {50, "Max Hard stop #1 - High", "I_TEMP16", true}, {51, "Max Hard stop #1 - Low", "I_TEMP16", false},
        {52, "Min Hard stop #2 - High", "I_TEMP17", true}, {53, "Min Hard stop #2 - Low", "I_TEMP17", false},
        {54, "Max Hard stop #2 - High", "I_TEMP18", true}, {55, "Max Hard stop #2 - Low", "I_TEMP18", false},
        {62, "FeedBack S_SD High", "I_TEMP9", true},  {63, "FeedBack S_SD Low", "I_TEMP9", false},
        {65, "RES_1_MAX High", "I_TEMP13", true},    {66, "RES_1_MAX Low", "I_TEMP13", false},
        {67, "RES_2_MAX High", "I_TEMP14", true},    {68, "RES_2_MAX Low", "I_TEMP14", false},
        {69, "RES_1_MIN High", "I_TEMP3", true},     {70, "RES_1_MIN Low", "I_TEMP3", false},
        {71, "RES_2_MIN High", "I_TEMP4", true},     {72, "RES_2_MIN Low", "I_TEMP4", false},
    };
    struct delay_row {
        int num;
        const char* comment;
        const char* field;
    };
    static const delay_row k_delays[] = {{31, "Feedback Spread Alarm Delay", "FB_DLY_ALM"},
                                         {34, "DMD_DLY_AL", "DMD_DLY_AL"},
                                         {39, "PE_ALM_DLY", "PE_ALM_DLY"},
                                         {44, "PE_SD_DLY", "PE_SD_DLY"},
                                         {64, "Feedbk Spread Shutdown Dly", "FB_DLY_SD"}};
    for (size_t i = 0; i < list.size(); ++i) {
        const int num = list[i];
        const int k = static_cast<int>(i % 4) + 1;
        const unsigned long a = slot_addr(k);
        std::string value;
        bool done = false;
        for (const pair_row& r : k_pairs) {
            if (r.num != num) continue;
            emit(o, "         /* In %d %s */\n", num, r.comment);
            value = r.high ? hi(t(r.var), num) : lo(t(r.var), num);
            done = true;
        }
        for (const delay_row& r : k_delays) {
            if (r.num != num) continue;
            emit(o, num == 31 ? "        /* In %d %s */\n" : "         /* In %d %s */\n", num, r.comment);
            // A delay of 500 is sent as 100, and from 1275 on the byte stays at 255.
            emit(o, "         ti1 = %s / 5;\n", t(r.field));
            // A delay beyond what the byte holds goes out as the longest one, whether
            // it is wired or a constant.
            emit(o, "         if (ti1 > 255) ti1 = 255;\n");
            value = ti_plus(num, true);
            done = true;
        }
        if (!done && (num == 35 || num == 36 || num == 40 || num == 41)) {
            const bool high = num == 35 || num == 40;
            const char* var = num <= 36 ? "I_TEMP7" : "I_TEMP8";
            emit(o, "         /* In %d %s %s */\n", num, num <= 36 ? "PE_ALM" : "PE_SD", high ? "High" : "Low");
            if (high)
                emit(o, "         ti1 = (%s & 0xff00)>>8;\n", t(var));
            else
                emit(o, "         ti1 = (%s & 0x00ff);\n", t(var));
            char buf[48];
            std::snprintf(buf, sizeof buf, "(short)(ti1+0x%x00)", static_cast<unsigned>(num));
            value = buf;
            done = true;
        }
        if (!done && num == 21) {
            emit(o, rvlv() ? "         /* In 21 Reset */\n" : "         /* In 21 */\n");
            command_bits();
            value = ti_plus(21, false);
            done = true;
        }
        if (!done && num == 22) {
            emit(o, "         /* In 22 */\n");
            emit(o, "         /* Bit 0 = Extend */\n");
            emit(o, const_true("EXTEND") ? "         ti1 = 5;\n" : "         ti1 = 4;\n");
            value = ti_plus(22, false);
            done = true;
        }
        if (!done && num == 23) {
            emit(o, "         /* In 23 Update_valve */\n");
            // In the types with this message B_TEMP4 is a single request for an update, cleared as
            // it is sent; in the calibrating types the same field is the mode flag. No type uses
            // it for both.
            emit(o, "         if ((%s == TRUE) || (%s == TRUE))\n", t("UPDATE_VLV"), t("B_TEMP4"));
            emit(o, "            {\n");
            emit(o, "            ti1 = 0x80;\n");
            emit(o, "            %s = FALSE;\n", t("B_TEMP4"));
            emit(o, "            }\n");
            emit(o, "         else\n");
            emit(o, "            ti1 = 0x00;\n");
            value = ti_plus(23, false);
        }
        write_word("         ", a, value);
        if (i + 1 < list.size()) next_dig_case_label(o, count, case_number);
    }
}

void channel_writer::non_critical_outputs() {
    const int cases = (static_cast<int>(message_list(code).size()) + 3) / 4;
    emit(o, "\n");
    emit(o, "/* Non-Critical Outputs to Driver */\n");
    emit(o, "/*    All Other Values to the Driver */\n");
    emit(o, "/*      All OnceOnly sent at Module init */\n");
    emit(o, "/*      List of ASAS kind is: */\n");
    message_list_comment(o, code);
    emit(o, "if (%s == TRUE)\n", t("RST"));
    emit(o, "   {\n");
    // B_TEMP1 remembers that RST has been seen, so a held RST clears COMM_FLT and asks for the
    // initialisation data, through B_TEMP2, a single time; RST has to drop before it counts again.
    emit(o, "   if (%s == FALSE)\n", t("B_TEMP1"));
    emit(o, "      {\n");
    emit(o, "      %s = TRUE;\n", t("B_TEMP1"));
    emit(o, "      %s = 0;\n", t("I_TEMP10"));
    emit(o, "      %s = TRUE;\n", t("B_TEMP2"));
    emit(o, "      %s=FALSE;\n", t("COMM_FLT"));
    emit(o, "      }\n");
    emit(o, "   }\n");
    emit(o, "else\n");
    emit(o, "   %s = FALSE;\n", t("B_TEMP1"));
    emit(o, "if (%s == 0) /* first case */\n", t("I_TEMP1"));
    emit(o, "   {\n");
    conversions();
    emit(o, "   }\n");
    emit(o, "if (_A%d_fail_flag == OK)\n", n);
    emit(o, "   {\n");
    emit(o, "   QXIO_vmeWrUint16((0x%08lX + Page%s),0x00%x);\n", header_addr(), S.c_str(), static_cast<unsigned>(d));
    emit(o, "   switch(%s)\n", t("I_TEMP1"));
    emit(o, "      {\n");
    emit(o, "      case 0:\n");
    emit(o, "         {\n");
    messages();
    emit(o, "         }\n");
    emit(o, "       default:\n");
    emit(o, "         {\n");
    emit(o, "         break;\n");
    emit(o, "         }\n");
    emit(o, "      }\n");
    emit(o, "   }\n");
    emit(o, "%s+=1;\n", t("I_TEMP1"));
    // Set at start-up, so the configuration also goes out after the first full cycle and not just
    // after a reset.
    emit(orv_init_stream(), "   %s = TRUE;\n", t("B_TEMP2"));
    emit(o, "if (%s >= %d)\n", t("I_TEMP1"), cases);
    emit(o, "   {   /* after a reset the initialisation data is sent again */\n");
    emit(o, "   if ((_A%d_fail_flag == OK) && (%s == TRUE))\n", n, t("B_TEMP2"));
    emit(o, "      {\n");
    // The configuration takes two passes. The one that ends the cycle sends set 0 and leaves
    // I_TEMP1 beyond the last case; the next finds B_TEMP3 set, sends set 1, and puts the index
    // and both flags back. With a failed module only the index is reset and the request stays
    // pending.
    emit(o, "      if (%s == FALSE)\n", t("B_TEMP3"));
    emit(o, "         {\n");
    emit(o, "         %s = TRUE;\n", t("B_TEMP3"));
    emit(o, "         TavrelKindor%sMess%d(%d,0);\n", P.c_str(), ordinal, d);
    emit(o, "         }\n");
    emit(o, "      else\n");
    emit(o, "         {\n");
    emit(o, "         TavrelKindor%sMess%d(%d,1);\n", P.c_str(), ordinal, d);
    emit(o, "         %s = 0;\n", t("I_TEMP1"));
    emit(o, "         %s = %s = FALSE;\n", t("B_TEMP2"), t("B_TEMP3"));
    emit(o, "         }\n");
    emit(o, "      }\n");
    emit(o, "   else\n");
    emit(o, "      {\n");
    emit(o, "      %s = 0;\n", t("I_TEMP1"));
    emit(o, "      }\n");
    emit(o, "   }\n");
}

// Percent of travel from a count: 25.0184801 is 10492 / 419.37, the zero of the demand scale in
// percent. With an offset of 0 and a gain of 6283, a count of 10492 gives about 0 and 52429 about
// 100. A gain of 0 divides by zero, so the caller must test the result with _finite.
void channel_writer::readback_formula(const char* target, const char* count, bool gain_float) {
    emit(o, "%s = REAL_SUB(\n", target);
    emit(o, "REAL_DIV(\n");
    emit(o, "REAL_SUB(\n");
    emit(o, "REAL_MUL(%s,\n", rc(6283.1853).c_str());
    emit(o, "REAL_FLOAT(%s)),%s),\n", count, t("I_TEMP11"));
    if (gain_float)
        emit(o, "REAL_MUL(REAL_FLOAT(%s),%s)),%s);\n", t("I_TEMP12"), rc(419.37).c_str(), rc(25.0184801).c_str());
    else
        emit(o, "REAL_MUL(%s,%s)),%s);\n", t("I_TEMP12"), rc(419.37).c_str(), rc(25.0184801).c_str());
}

void channel_writer::critical_inputs() {
    emit(o, "\n");
    emit(o, "/* Critical Outputs From Driver */\n");
    emit(o, "/*    Driver Fault, Driver Readback */\n");
    emit(o, "/*      Out# 1,2,3 */\n");
    emit(o, "/*    Address = 0x80/0x840 + (DRVR#*4) */\n");
    emit(o, "/*       + (DRVR#*NUM_OUT_NON_CRITICAL *2) */\n");
    emit(o, "/*       + (ThisDrvr*NUM_IN_NON_CRITICAL *2) */\n");
    emit(o, "  /* Read Output #1, DriverFault Bit 7 */\n");
    emit(o, "if (_A%d_fail_flag == OK)\n", n);
    emit(o, "   ti2=QXIO_vmeRdUint16((0x%08lX + lPage%s));\n", status_addr(), S.c_str());
    // A failed module is read as 0xC0, bits 7 and 6, so that both DVR_FLT and DVR_ALM come on; its
    // read-back count is taken as 0.
    emit(o, "else ti2 = 0xc0;\n");
    emit(o, "%s=((ti2 & 0x0080) != 0);\n", t("DVR_FLT"));
    emit(o, "%s=((ti2 & 0x0040) != 0);\n", t("DVR_ALM"));
    emit(o, "if (_A%d_fail_flag == OK)\n", n);
    emit(o, "   ti1=QXIO_vmeRdUint16((0x%08lX + lPage%s));\n", status_addr() + 2, S.c_str());
    emit(o, "else ti1 = 0;\n");
    // This type has a plain scale: 65535 counts are 100 percent, and 10 percent is one degree. It
    // returns before the offset and gain formula.
    if (type26()) {
        emit(o, "%s = REAL_DIV(REAL_FLOAT(ti1),%s);\n", t("PER_RDBK"), rc(655.35).c_str());
        emit(o, "%s = REAL_DIV(%s,%s);\n", t("DEG_RDBK"), t("PER_RDBK"), rc(10.0).c_str());
        return;
    }
    emit(o, " /* out = (((Val*6283.1853)-Offset) /(Gain*419.37)) - 25.0184801; */\n");
    readback_formula(t("PER_RDBK"), "ti1", false);
    emit(o, "if (_finite(%s) == FALSE)\n", t("PER_RDBK"));
    emit(o, "  %s = %s;\n", t("PER_RDBK"), rc(0.0).c_str());
    emit(o, "/*    Convert percent of travel to degrees of travel */\n");
    // A_TEMP1 is the calibrated span received in messages 78 and 79: 50 percent of a span of 60
    // gives 30 degrees.
    emit(o, "%s = REAL_MUL(REAL_MUL(%s,%s),%s);\n", t("DEG_RDBK"), rc(0.01).c_str(), t("PER_RDBK"), t("A_TEMP1"));
}

void channel_writer::status_bit(const char* var, int data_bit, int bit, const char* comment) {
    // Copies one bit of the message to another place in a status word: data bit 1 to bit 8 writes
    // &= 0xfeff or |= 0x100. The other low 16 bits stay as they are, so the word can be put
    // together from several messages.
    const unsigned mask = 1u << bit;
    if (comment != nullptr && code == dig_type_ract)
        emit(o, "         if ((ti1&0x%02x) == 0) /* %s */ \n", 1u << data_bit, comment);
    else
        emit(o, "         if ((ti1&0x%02x) == 0)\n", 1u << data_bit);
    emit(o, "            %s &= 0x%04x;\n", var, ~mask & 0xFFFFu);
    emit(o, "         else %s |= 0x%x;\n", var, mask);
}

void channel_writer::message_inputs() {
    // Messages 19 to 23 together fill bits 0 to 11 of both words, with no bit written by two
    // messages; a new bit must take a place above 11. Between its messages a bit keeps its last
    // value.
    const char* F = t("DVR_F_STAT");
    const char* A = t("DVR_A_STAT");
    auto flag = [&](const char* out, int data_bit) {
        emit(o, "         %s=(ti1&0x%02x)!=0;\n", t(out), 1u << data_bit);
    };
    auto open_case = [&](int num, const char* comment) {
        emit(o, "      case %d:\n", num);
        if (comment != nullptr)
            emit(o, "         { %s\n", comment);
        else
            emit(o, "         {\n");
    };
    auto close_case = [&] {
        emit(o, "         break;\n");
        emit(o, "         }\n");
    };
    const std::string f419 = rc(419.37), f25 = rc(25.0184801);
    emit(o, "\n");
    emit(o, "/* Followed by Non-Critical Outputs */\n");
    emit(o, "/*    All Other Values from the Driver */\n");
    emit(o, "/*      OUT# 20,21,22,23,24,25,26,27,30 */\n");
    emit(o, cal() ? "/*           31,37,38,41,78,79,200 */\n" : "/*           31,37,38,78,79,200 */\n");
    // The signature runs over the four words in order, 31 times the value so far plus the word,
    // cut to 16 bits: the words 1, 2, 3, 4 give 31810. It starts from 0 in each pass, and
    // stale_data_check needs it complete, so that check is written after the loop.
    emit(o, "tus2 = 0;   /* signature of the page's message words */\n");
    emit(o, "for(ti2=0; ti2<%d; ti2++)\n", 4);
    emit(o, "   {\n");
    emit(o, "   if (_A%d_fail_flag == OK)\n", n);
    emit(o, "      ti1=tus1=QXIO_vmeRdUint16((0x%08lX + lPage%s+(ti2*2)));\n", status_addr() + 4, S.c_str());
    // A failed module gives words of 0; number 0 has no case, so the message fields keep their
    // last values and the signature is 0.
    emit(o, "   else ti1=tus1=0;\n");
    emit(o, "   tus2 = (unsigned short)(tus2*31u + tus1);\n");
    emit(o, "   switch((ti1&0xff00)>>8)\n");
    emit(o, "      {\n");
    const char* off = t("I_TEMP11");
    const char* gain = t("I_TEMP12");
    // I_TEMP2 holds the high byte between two messages and is shared by the resolver, motor
    // current, demand and span pairs, so a low byte must come before the next pair's high byte.
    const char* held = t("I_TEMP2");
    // Each of the four offset words puts its byte in its place of the 32-bit offset,
    // in unsigned arithmetic: words in any order give the same offset, and no sum
    // overflows.
    const struct {
        int number;
        const char* comment;
        int shift;
    } k_offset_bytes[] = {{13, "/* OFFSET Highest-NoFunction- */", 24},
                          {14, "/* OFFSET High-NoFunction- */", 16},
                          {15, "/* OFFSET Low-NoFunction- */", 8},
                          {16, "/* OFFSET Lowest */", 0}};
    // With 0x11223344 stored, message 14 with data 0xAB masks by 0xFF00FFFF and gives 0x11AB3344.
    for (const auto& w : k_offset_bytes) {
        open_case(w.number, w.comment);
        emit(o, "         %s=(INTEGER)(((Uint32)%s&0x%08Xu)|((Uint32)(ti1&0xff)<<%d));\n", off, off,
             ~(0xFFu << w.shift), w.shift);
        close_case();
    }
    // The high byte replaces the whole gain and message 18 adds the low byte, so 17 has to come
    // first. The cast restores the sign: 0xFF and 0x9C give 0xFF9C, which is -100.
    open_case(17, "/* GAIN HIGH-NoFunction- */");
    emit(o, "         %s=(ti1&0xff)<<8;\n", gain);
    close_case();
    open_case(18, "/* GAIN Low-NoFunction */");
    emit(o, "         %s=(signed short)(%s+(ti1&0xff));\n", gain, gain);
    close_case();
    open_case(19, nullptr);
    status_bit(F, 1, 8, "RS232 SD");
    status_bit(F, 2, 9, "RS485 SD");
    status_bit(F, 3, 10, "CAN SD");
    close_case();
    open_case(20, nullptr);
    flag("FB_DIF_ALM", 0);
    status_bit(F, 1, 11, nullptr);
    status_bit(A, 2, 0, nullptr);
    flag("M_CUR_FLT", 3);
    flag("PG_CUR_FLT", 4);
    flag("POS_ERR_AL", 5);
    flag("POS_ERR_SD", 6);
    status_bit(F, 7, 0, "Discrete Input SD");
    close_case();
    open_case(21, nullptr);
    for (int b = 0; b <= 6; ++b) status_bit(A, b, b + 1, nullptr);
    status_bit(F, 7, 1, "Motor Overtemp");
    close_case();
    open_case(22, nullptr);
    status_bit(A, 3, 8, nullptr);
    status_bit(A, 4, 9, nullptr);
    status_bit(F, 0, 2, "Excitation Failure");
    status_bit(F, 1, 3, "Sine Failure");
    status_bit(F, 2, 4, "Cosine Failure");
    status_bit(F, 6, 5, "Reference Failure");
    status_bit(F, 7, 6, "DSP Failure");
    close_case();
    open_case(23, nullptr);
    status_bit(A, 0, 10, nullptr);
    status_bit(A, 1, 11, nullptr);
    status_bit(F, 2, 7, "Motor Resolver to Digital Converter Fault");
    flag("STBY_DVR_F", 3);
    flag("FDBK_FAIL1", 4);
    flag("FDBK_FAIL2", 5);
    flag("FB_DIF_SD", 6);
    close_case();
    for (const auto& [hi_num, target] : {std::pair<int, const char*>{24, "RES_RDBK_1"}, {26, "RES_RDBK_2"}}) {
        open_case(hi_num, "/* Resolver RB High-NoFunction- */");
        emit(o, "         %s = (tus1&0xff)<<8;\n", held);
        close_case();
        open_case(hi_num + 1, "/* out = (((Val*6283.1853)-Offset) /(Gain*419.37)) - 25.0184801; */");
        emit(o, "         tus1 = (tus1&0xff)+(%s&0xff00);\n", held);
        emit(o, "         ");
        readback_formula(t(target), "tus1", true);
        // As the percent read-back: never infinite or undefined while the gain is 0.
        emit(o, "         if (_finite(%s) == FALSE)\n", t(target));
        emit(o, "           %s = %s;\n", t(target), rc(0.0).c_str());
        close_case();
    }
    open_case(30, "/* MOTOR CUR High-NoFunction- */");
    emit(o, "         %s = (ti1&0xff)<<8;\n", held);
    close_case();
    open_case(31, "/* M CUR -50=0x8000,50=0x7fff Low */");
    emit(o, "         ts1 = (ti1&0xff)+(%s&0xff00);\n", held);
    emit(o, "         %s=REAL_MUL(%s,REAL_FLOAT(ts1));\n", t("MOTOR_CUR"), rc(0.001525925).c_str());
    close_case();
    open_case(37, "/* Degree Demand High-NoFunction- */");
    emit(o, "         %s = (ti1&0xff)<<8;\n", held);
    close_case();
    open_case(38, "/* 0degree=0x28fc,full scale=0xcccd */");
    emit(o, "         tus1 = (tus1&0xff)+(%s&0xff00);\n", held);
    // Dividing by 41937, the counts of full travel, gives 0.25018 at 10492 and 1.25018 at 52429;
    // less 0.2501848 that is 0 to 1, which is then multiplied by the span.
    emit(o, "         %s = REAL_MUL(REAL_ADD(REAL_DIV(REAL_FLOAT(tus1),%s),\n", t("DEG_DEMAND"), rc(41937.0).c_str());
    emit(o, "                                %s),%s);\n", rc(-0.2501848).c_str(), t("A_TEMP1"));
    close_case();
    if (cal()) {
        open_case(41, "/* Input 41:2 CAL_ALARM=true */");
        emit(o, "         %s=(ti1&0x04)==0;\n", t("CAL_ALARM"));
        close_case();
        open_case(42, "/* Input 42 Calibration Status */");
        emit(o, "         %s= ti1&0x7f;\n", t("CAL_STATUS"));
        close_case();
    }
    open_case(78, "/* Calibrated Span in (Degrees) - High */");
    emit(o, "         %s = (ti1&0xff)<<8;\n", held);
    close_case();
    open_case(79, "/*  Calibrated Span in (Degrees) - Low  */");
    // The span arrives in hundredths of a degree: 0x1770 is 6000, or 60 degrees. DEG_RDBK and
    // DEG_DEMAND are scaled by it.
    emit(o, "         ts1 = (ti1&0xff)+(%s&0xff00);\n", held);
    emit(o, "         %s=REAL_MUL(%s,REAL_FLOAT(ts1));\n", t("A_TEMP1"), rc(0.01).c_str());
    close_case();
    open_case(200, nullptr);
    flag("COMM_FLT", 0);
    close_case();
    emit(o, "      default:\n");
    emit(o, "         {\n");
    emit(o, "         break;\n");
    emit(o, "         }\n");
    emit(o, "      }\n");
    emit(o, "   }\n");
    stale_data_check();
}

// A live driver sends the next four messages of its cycle every frame, so the message
// words of a page differ from those the same page held two frames before (the pages
// alternate). WATCH_DOG keeps the signature of each page's words, the first page's in
// its low half and the second's in its high half; ERROR counts the frames in a row
// whose words stood still, up to 4; more than three set FAULT. A board that stays
// readable but no longer answers (or a failed module, read as 0) is caught so.
void channel_writer::stale_data_check() {
    const char* wd = t("WATCH_DOG");
    const char* err = t("ERROR");
    emit(o, "\n/* Stale driver data: the page's message words stood still */\n");
    // ti1 selects the half of WATCH_DOG that belongs to the page just read: shift 0 for page 0 and
    // 16 for page 0x7c0.
    emit(o, "ti1 = (lPage%s != 0) ? 16 : 0;\n", S.c_str());
    emit(o, "if ((unsigned short)((Uint32)%s >> ti1) == tus2)\n", wd);
    emit(o, "   {\n");
    emit(o, "   if (%s < 4) ++%s;\n", err, err);
    emit(o, "   }\n");
    emit(o, "else\n");
    emit(o, "   %s = 0;\n", err);
    // Has to follow the comparison, which needs the old signature. With ti1 = 16, a WATCH_DOG of
    // 0x12345678 and a signature of 0xABCD, the result is 0xABCD5678; the other page's half is
    // untouched.
    emit(o, "%s = (INTEGER)(((Uint32)%s & ~(0xFFFFu << ti1)) | ((Uint32)tus2 << ti1));\n", wd, wd);
    // ERROR reaches 4 on the fourth frame in a row that stands still. FAULT is only set here;
    // critical_outputs clears it on a pass with a good demand, and it stays off once a changed
    // page has put ERROR back to 0.
    emit(o, "if (%s > 3)\n", err);
    emit(o, "   %s = TRUE;\n", t("FAULT"));
}

// The module's configuration routine of one board: on pass 0 and 1 of a re-send it
// writes the driver's header word and its four slot words of that pass.
void gen_message_routine(block_rec& board, const std::string& P, int ordinal, const std::string& S, unsigned base,
                         int n_drv, double frame_time) {
    FILE* f = f_mod_init.f;
    emit(output_streams.tmp_hdr, "extern void TavrelKindor%sMess%d(int, int);\n", P.c_str(), ordinal);
    emit(f, "void TavrelKindor%sMess%d(int driver, int pass)\n", P.c_str(), ordinal);
    emit(f, "   {\n");
    emit(f, "   switch (driver)\n");
    emit(f, "      {\n");
    field_rec* list = channel_list(board);
    for (size_t j = 0; list != nullptr && j < list->instances.size(); ++j) {
        block_rec* ch = instance_block(list->instances[j], false);
        // The skips match those in gen_dig_chan, so a driver that gets channel code also has its
        // case here. The number d comes from the list position, not from a count of the blocks
        // found.
        if (ch == nullptr) continue;
        const int code = dig_type_code(type_of(*ch));
        if (code == 0) continue;
        const int d = static_cast<int>(j) + 1;
        dig_config_codes c;
        c.demand = encode_dmd_cfig(code, *ch);
        c.driver = encode_dvr_type(code, *ch);
        c.fail = encode_fail_state(code, *ch);
        c.update_period = frame_time;
        c.driver_number = d;
        // The same sum as channel_writer::header_addr; word k = 0 is the header and 1 to 4 are the
        // slots. If the two drift apart, the configuration lands in other words than the messages.
        const unsigned long header = base + 4u * static_cast<unsigned>(n_drv) + 10u * static_cast<unsigned>(d);
        emit(f, "      case %d:\n", d);
        for (int set = 0; set <= 1; ++set) {
            emit(f, set == 0 ? "         if (pass == 0)\n" : "         else\n");
            emit(f, "            {\n");
            for (int k = 0; k <= 4; ++k)
                emit(f, "            QXIO_vmeWrUint16((0x%08lX + Page%s),%s);\n", header + 2u * static_cast<unsigned>(k),
                     S.c_str(), dig_config_word(set, k, c).c_str());
            emit(f, "            }\n");
        }
        emit(f, "         break;\n");
    }
    emit(f, "      default:\n");
    emit(f, "         break;\n");
    emit(f, "      }\n");
    emit(f, "   }\n\n");
}

}  // namespace

void gen_dig_channel_code(FILE* out, block_rec& channel, const dig_channel_place& place) {
    const int code = dig_type_code(type_of(channel));
    if (code == 0) return;
    channel_writer w{out,        channel,      code,          place.driver, place.drivers,
                     place.base, place.module, place.page_suffix, place.parent, place.ordinal};
    w.critical_outputs();
    w.non_critical_outputs();
    w.critical_inputs();
    w.message_inputs();
}

// Must run before gen_dig_driver_module and gen_dig_chan, which rely on the placement and the work
// entries written here. The refusals come first, so a refused board leaves placed_board as it was.
void set_dig_chan_rategroups(const char*, block_rec* board, void*) {
    if (board == nullptr) return;
    if (simulate_mode)
        refuse(*board, "the simulation build has no model of the digital driver module; a DIG_CHAN board cannot be simulated.");
    if (!platform_flags.orvant_ii_platform)
        refuse(*board, "a DIG_CHAN board sits on the digital driver module of the Orvant II chassis (ORVANT_II block).");
    if (placed_board != nullptr) {
        const std::string why = "the digital driver module carries one DIG_CHAN board, and it carries " +
                                placed_board->name + " already.";
        refuse(*board, why.c_str());
    }
    field_rec* list = channel_list(*board);
    for (size_t j = 0; list != nullptr && j < list->instances.size(); ++j) {
        block_rec* ch = instance_block(list->instances[j], true);
        if (ch == nullptr) continue;
        ch->rategroup = board->rategroup;
        ch->work[io_channel] = static_cast<int>(j) + 1;
    }
    placed_board = board;
    board->work[io_address] = static_cast<int>(k_dig_module_base);
    board->work[io_channel] = 0;
    board->work[io_module_address] = k_dig_module_address;
    board->work[dig_module_ordinal] = 1;
    board->work[io_slot] = 0;
    board->work[io_chassis] = 0;
}

void gen_dig_driver_module() {
    if (placed_board == nullptr) return;
    output_streams_t& o = output_streams;
    const int n = k_dig_module_address;
    const unsigned base = k_dig_module_base;
    // The flag is declared in one stream, defined in another and filled from the result of the
    // start-up test; the generated bus accesses of the channels and of the page routine are
    // guarded by it.
    emit(o.tmp_hdr, "extern int _A%d_fail_flag;\n", n);
    emit(o.tmp_rt_v, "int _A%d_fail_flag;\n", n);
    emit(f_init_routines.f, "   _A%d_fail_flag = init_a%d();   /* DIGITAL DRIVER */\n", n, n);
    FILE* f = f_mod_init.f;
    emit(f, "int init_a%d()     /* DIGITAL DRIVER */\n", n);
    emit(f, "   {\n");
    emit(f, "   int i;\n\n");
    emit(f, "   i = 0;\n");
    // The module is ready when both the status word and the board ID are right. i++ > 1000 first
    // holds on the 1002nd round, after about 10 seconds of sleeps, and the module then counts as
    // failed.
    emit(f, "   while ((QXIO_vmeRdUint16(0x%X) != 0x%X)   /* Status OK */\n", base + 0x04, 0xAA);
    emit(f, "          || (QXIO_vmeRdUint16(0x%X) != 0x%X))   /* Board ID */\n", base + 0x08, k_dig_board_id);
    emit(f, "      {\n");
    emit(f, "      QXOS_SleepMillisec(10);\n");
    emit(f, "      if (i++ > 1000)  /* 10 seconds */\n");
    emit(f, "         return(FAIL); /* failed MODULE */\n");
    emit(f, "      }\n");
    emit(f, "   return(OK);\n");
    emit(f, "   }\n\n");
    std::string S, P;
    board_names(*placed_board, S, P);
    emit(o.tmp_hdr, "extern unsigned short Page%s;\n", S.c_str());
    gen_message_routine(*placed_board, P, placed_board->work[dig_module_ordinal], S, channel_base(*placed_board),
                        driver_count(*placed_board), board_frame_time(*placed_board));
}

int gen_dig_chan(block_rec& board) {
    if (&board != placed_board)
        refuse(board, "this DIG_CHAN board has no place on the digital driver module.");
    FILE* o = block_stream();
    output_streams_t& os = output_streams;
    const int g = rategrp_index(gen_text(board, fld::DIG_CHAN::RATEGRP));
    board_frame_time(board);  // refuses a frame the update-period word cannot hold
    std::string S, P;
    board_names(board, S, P);
    const unsigned base = channel_base(board);
    const int n = board.work[io_module_address];
    const int n_drv = driver_count(board);
    const int ordinal = board.work[dig_module_ordinal];
    const char* T = gen_text(board, fld::DIG_CHAN::I_TEMP1).c_str();

    FILE* pg = f_dig_drvr.f;
    if (!page_routine_open) {
        page_routine_open = true;
        // The main flow closes the routine while both counts are at least 1.
        dig_drvr_message_count = dig_drvr_case_number = 1;
        emit(os.tmp_hdr, "extern void SetMorbayTavrelKindorDriverPage(int);\n");
        emit(pg, "void SetMorbayTavrelKindorDriverPage(int RateGroup)\n");
        emit(pg, "   {\n");
    }
    driver_page_flags[g] = 1;
    static const unsigned k_page_offsets[4] = {0x42, 0x4C, 0x56, 0x24};
    // The index is masked to the four table entries. With io_channel 0, as the placement sets it,
    // the register lies at 0x42 + 8 = 0x4A in the module window.
    const unsigned long page_reg =
        (static_cast<unsigned>(board.work[io_address]) & 0xFFFF0000u) + k_page_offsets[board.work[io_channel] & 3] + 8u;
    emit(pg, "   if (RateGroup == %d)\n", g);
    emit(pg, "      {\n");
    // T is the page in use, 0 or 1, and is flipped in each call: 0 becomes 1 with both offsets at
    // 0x7c0, 1 becomes 0 with both at 0. The register gets the same T, so it stays in step with
    // the offsets; the variables flip even when the module has failed.
    emit(pg, "      if (%s != 0)\n", T);
    emit(pg, "         {\n");
    emit(pg, "         Page%s = 0x0000;\n", S.c_str());
    emit(pg, "         lPage%s = 0x0000;\n", S.c_str());
    emit(pg, "         %s = 0;\n", T);
    emit(pg, "         }\n");
    emit(pg, "      else\n");
    emit(pg, "         {\n");
    emit(pg, "         %s = 1;\n", T);
    emit(pg, "         Page%s = 0x07c0;\n", S.c_str());
    emit(pg, "         lPage%s = 0x07c0;\n", S.c_str());
    emit(pg, "         }\n");
    emit(pg, "      if (_A%d_fail_flag == OK)\n", n);
    emit(pg, "         QXIO_vmeWrUint16(0x%08lX,(short)%s);\n", page_reg, T);
    emit(pg, "      }\n");

    field_rec* list = channel_list(board);
    for (size_t j = 0; list != nullptr && j < list->instances.size(); ++j) {
        block_rec* ch = instance_block(list->instances[j], false);
        if (ch == nullptr) continue;
        ch->work[io_address] = static_cast<int>(base);
        emit(os.tmp_rt_v, "unsigned short Page%s;\n", S.c_str());
        emit(os.tmp_rt_v, "unsigned short lPage%s;\n", S.c_str());
        emit(os.tmp_hdr, "extern unsigned short Page%s;\n", S.c_str());
        emit(os.tmp_hdr, "extern unsigned short lPage%s;\n", S.c_str());
        emit(o, "\n");
        const std::string type = type_of(*ch);
        const int code = dig_type_code(type);
        if (code == 0) continue;
        claim_block(ch);
        emit(o, "  /*** BLOCK: %s  TYPE: %s ***/\n", board.name.c_str(), type.c_str());
        const dig_channel_place place{static_cast<int>(j) + 1, n_drv, base, n, S, P, ordinal};
        gen_dig_channel_code(o, *ch, place);
    }
    return 1;
}

void reset_dig_chan_state() {
    // Both go back together: a pointer left over would make the next board be refused as a second
    // one, and a flag left set would leave out the head of the page routine.
    placed_board = nullptr;
    page_routine_open = false;
}
