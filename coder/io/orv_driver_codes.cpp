// Encoders and configuration words of the serial digital driver channels.
#include "io/orv_driver_codes.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "core/blocktree.h"
#include "core/console.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {

// Positions of the configuration texts inside a channel block. The encoders reach these texts only
// through positions() and text(), so one encoder body serves all five channel types although each
// type may keep the fields elsewhere.
struct field_positions {
    int dvr_type, dual_fb, fail_state, fdbk_sel, dmd_cfig;
};
// The configuration fields per type code 2..6.
static_assert(dig_type_rvlv == 2 && dig_type_ebv == 3 && dig_type_ract == 4 && dig_type_lvlv == 5 &&
              dig_type_lact == 6);
// Indexed directly by type code, so the row order has to follow the enum. Rows 0 and 1 stay all
// zero, and text() treats position 0 as absent.
constexpr field_positions k_positions[7] = {
    {},
    {},
    {fld::DIG_RVLV::DVR_TYPE, fld::DIG_RVLV::DUAL_FB, fld::DIG_RVLV::FAIL_STATE, fld::DIG_RVLV::FDBK_SEL,
     fld::DIG_RVLV::DMD_CFIG},  // DIG_RVLV
    {fld::DIG_EBV::DVR_TYPE, fld::DIG_EBV::DUAL_FB, fld::DIG_EBV::FAIL_STATE, fld::DIG_EBV::FDBK_SEL,
     fld::DIG_EBV::DMD_CFIG},  // DIG_EBV
    {fld::DIG_RACT::DVR_TYPE, fld::DIG_RACT::DUAL_FB, fld::DIG_RACT::FAIL_STATE, fld::DIG_RACT::FDBK_SEL,
     fld::DIG_RACT::DMD_CFIG},  // DIG_RACT
    {fld::DIG_LVLV::DVR_TYPE, fld::DIG_LVLV::DUAL_FB, fld::DIG_LVLV::FAIL_STATE, fld::DIG_LVLV::FDBK_SEL,
     fld::DIG_LVLV::DMD_CFIG},  // DIG_LVLV
    {fld::DIG_LACT::DVR_TYPE, fld::DIG_LACT::DUAL_FB, fld::DIG_LACT::FAIL_STATE, fld::DIG_LACT::FDBK_SEL,
     fld::DIG_LACT::DMD_CFIG},  // DIG_LACT
};

// A code outside 2..6 falls back to the zero row instead of indexing past the table; each field
// then reads as the empty text.
const field_positions& positions(int type_code) {
    return k_positions[type_code >= dig_type_rvlv && type_code <= dig_type_lact ? type_code : 0];
}

// The result is a reference into the block, or to the one static empty string, so it must not
// outlive the block's fields.
const std::string& text(block_rec& b, int pos) {
    static const std::string none;
    return pos > 0 && pos < b.field_count() ? b.fields[static_cast<size_t>(pos)].value : none;
}

struct model_row {
    const char* name;
    int code;
};
// Scanned by encode_dvr_type, which accepts either column: "TAVREL_A" and "18", both with their
// quotes, give 18.
const model_row k_rvlv_models[] = {{"TAVREL_A", 18}, {"TAVREL_B", 17}, {"TAVREL_C", 10}, {"TAVREL_D", 11},
                                   {"TAVREL_E", 12}, {"MORBAY_A", 22}, {"MORBAY_B", 21}, {"MORBAY_C", 20},
                                   {"KINDOR_A1", 6}, {"KINDOR_A2", 7}};
const model_row k_ebv_models[] = {{"KINDOR_B1", 14}, {"KINDOR_B2", 1}, {"KINDOR_C1", 15}, {"KINDOR_C2", 5},
                                  {"KINDOR_C3", 16}};
const model_row k_ract_models[] = {{"KINDOR_D", 2}, {"KINDOR_E", 3}};
const model_row k_lvlv_models[] = {{"KINDOR_F1", 4}};
const model_row k_lact_models[] = {{"KINDOR_F2", 8}};

// Two decimal digits in one byte; the callers keep the value within 0..99.
unsigned bcd(int v) { return v < 0 || v > 99 ? 0u : static_cast<unsigned>((v / 10) << 4 | (v % 10)); }

// Field texts keep their quotes, so table names are wrapped the same way before an exact,
// case-sensitive comparison.
std::string quoted(const std::string& s) {
    std::string q;
    q.reserve(s.size() + 2);
    q.push_back('"');
    q.append(s);
    q.push_back('"');
    return q;
}

}  // namespace

int dig_type_code(const std::string& type) {
    if (type == "DIG_RVLV") return dig_type_rvlv;
    if (type == "DIG_EBV") return dig_type_ebv;
    if (type == "DIG_RACT") return dig_type_ract;
    if (type == "DIG_LVLV") return dig_type_lvlv;
    if (type == "DIG_LACT") return dig_type_lact;
    return 0;
}

// Digits count up to the next quote, so "18" gives 18 and whatever follows that quote is ignored.
// A text that ends before a closing quote gives -1.
int quoted_number_value(const std::string& t) {
    size_t i = 0;
    while (i < t.size() && t[i] == '"') ++i;
    long long v = 0;
    size_t digits = 0;
    for (;; ++i) {
        if (i >= t.size()) return -1;
        const char c = t[i];
        if (c == '"') break;
        if (c < '0' || c > '9') return -1;
        // Leading zeros never raise the value, so their number needs its own limit.
        if (++digits > 60) return -1;
        v = v * 10 + (c - '0');
        // Checked after each digit, which keeps v far below the range of long long and makes the
        // final cast to int exact.
        if (v > INT_MAX) return -1;
    }
    return digits == 0 ? -1 : static_cast<int>(v);
}

// Looks in the type's own model table first, then takes any quoted number from 1 to 100. A number
// listed for another type, or in no table, is therefore passed on unchanged; an unknown name ends
// the run.
int encode_dvr_type(int type_code, block_rec& b) {
    const std::string& t = text(b, positions(type_code).dvr_type);
    const model_row* rows = nullptr;
    size_t count = 0;
    switch (type_code) {
        case dig_type_rvlv: rows = k_rvlv_models; count = std::size(k_rvlv_models); break;
        case dig_type_ebv: rows = k_ebv_models; count = std::size(k_ebv_models); break;
        case dig_type_ract: rows = k_ract_models; count = std::size(k_ract_models); break;
        case dig_type_lvlv: rows = k_lvlv_models; count = std::size(k_lvlv_models); break;
        case dig_type_lact: rows = k_lact_models; count = std::size(k_lact_models); break;
        default: break;
    }
    for (size_t i = 0; i < count; ++i)
        if (t == quoted(rows[i].name) || t == quoted(std::to_string(rows[i].code))) return rows[i].code;
    const int v = quoted_number_value(t);
    if (v >= 1 && v <= 100) return v;
    if (type_code == dig_type_rvlv)
        con_error("ERROR:  Invalid DVR_TYPE field in %s.\n\n\n", b.name.c_str());
    else
        con_error("ERROR:  Invalid DVR_TYPE field in %s\n\n\n", b.name.c_str());
    coder_exit(2);
}

// The source codes run from 0 to 12 and fill only the low four bits, which leaves bits 6 and 7
// free for the two options. For example, "485_PRIM-CAN_BKUP" (8) with DUAL_FB "YES" and FDBK_SEL
// "HIGH" gives 0x08 | 0x40 | 0x80 = 0xC8.
int encode_dmd_cfig(int type_code, block_rec& b) {
    const field_positions& p = positions(type_code);
    const std::string& t = text(b, p.dmd_cfig);
    static const model_row k_sources[] = {{"485_ONLY", 6},          {"CURRENT_ONLY", 0},      {"CAN_ONLY", 10},
                                          {"485_PRIM-CUR_BKUP", 7}, {"485_PRIM-CAN_BKUP", 8}, {"CUR_PRIM-485_BKUP", 3},
                                          {"CUR_PRIM-CAN_BKUP", 4}, {"CAN_PRIM-485_BKUP", 12}, {"CAN_PRIM-CUR_BKUP", 11}};
    int code = -1;
    for (const model_row& r : k_sources)
        if (t == quoted(r.name)) code = r.code;
    if (code < 0) {
        con_error("ERROR:  Bad DMD_CFIG field in %s:  DMD_CFIG = %s\n\n\n", b.name.c_str(), t.c_str());
        coder_exit(2);
    }
    // Only the exact text sets the bit; any other DUAL_FB or FDBK_SEL text leaves it clear without
    // an error.
    if (text(b, p.dual_fb) == "\"YES\"") code |= 0x40;
    if (text(b, p.fdbk_sel) == "\"HIGH\"") code |= 0x80;
    return code;
}

int encode_fail_state(int type_code, block_rec& b) {
    const field_positions& p = positions(type_code);
    // For this driver number the FAIL_STATE text is not even read; the result equals that of
    // "KILL_POWER".
    if (type_code == dig_type_rvlv && text(b, p.dvr_type) == "\"26\"") return 2;
    const std::string& t = text(b, p.fail_state);
    static const model_row k_states[] = {{"TO_MIN", 0}, {"TO_MAX", 1}, {"KILL_POWER", 2}, {"IGNORE", 3}};
    for (const model_row& r : k_states)
        if (t == quoted(r.name)) return r.code;
    con_error("ERROR:  Bad FAIL_STATE field in %s\n\n\n", b.name.c_str());
    coder_exit(2);
}

// k must lie in 0..4, since pass 0 uses k - 1 as an array index without a check. Any nonzero set
// counts as the second pass.
std::string dig_config_word(int set, int k, const dig_config_codes& c) {
    char buf[32];
    if (k == 0) {
        std::snprintf(buf, sizeof buf, "0x00%x", static_cast<unsigned>(c.driver_number));
        return buf;
    }
    if (set == 0) {
        // The driver reads the low byte of the fixed word and of the update-period word
        // as two decimal digits (BCD): 8 is 0x08, a period of 32 frames is 0x32.
        const unsigned values[4] = {0x0103, 0x1400u | (static_cast<unsigned>(c.demand) & 0xFFu), 0x5000u | bcd(8),
                                    0x7100u | bcd(static_cast<int>(std::lround(c.update_period)))};
        // With demand 0xC8 slot 2 becomes 0x14C8, and with a period of 32 slot 4 becomes 0x7132. A
        // rounded period outside 0..99 yields 0x7100, because bcd() returns 0.
        std::snprintf(buf, sizeof buf, "0x%04X", values[k - 1]);
        return buf;
    }
    if (k == 1) {
        // The driver code goes out in plain hexadecimal, not BCD: 18 becomes 0x6412.
        std::snprintf(buf, sizeof buf, "0x64%02X", static_cast<unsigned>(c.driver) & 0xFFu);
        return buf;
    }
    if (k == 2) {
        std::snprintf(buf, sizeof buf, "0x%04X", 0x7200u | bcd(c.fail));
        return buf;
    }
    // Slots 3 and 4 carry nothing in the second pass, but still need a value that the caller can
    // write.
    return "0";
}

// Call it before writing each message, with a case already open. Starting from 0, the first four
// calls only count; the fifth closes the case and opens the next.
void next_dig_case_label(FILE* out, int& message_count, int& case_number) {
    if (++message_count <= 4) return;
    // Restarts at 1, not 0, because the message about to be written already belongs to the new
    // case.
    message_count = 1;
    emit(out, "         break;\n");
    emit(out, "         }\n");
    emit(out, "      case %d:\n", case_number);
    emit(out, "         {\n");
    ++case_number;
}
