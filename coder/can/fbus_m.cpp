/*
 * Generates the C code by which a controller scans field-bus devices as a master: one scan record
 * and task per port, one table of I/O records shared by the ports, and a data-move routine for
 * each record. gen_fbus_m drives it: it writes the ports, then walks the master's I/O list twice
 * through child_write, first for table rows and routines, then for input defaults. The fbus_io
 * writers tell the two passes apart by fbus_site, which also carries the rate group and the
 * function-code choice. The text goes to several open output streams at once, so the order of the
 * emit calls decides whether the generated C is well formed. A bad address, a zero scaling span or
 * a block listed twice ends the run.
 */
#include "can/fbus_m.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/child_types.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {

// FBUS_M and one port instance of it.
namespace fbus = fld::FBUS_M;
namespace port = fld::FBUS_M::RPTp_m;

// The work word in which an I/O block records that a master generated its code.
constexpr int k_taken_word = 1;
// Only equality with this value matters. It is written into the block's work word when a master
// takes the block, and found again if the same block turns up a second time.
constexpr int k_taken_mark = 0x46425553;

// The pointer belongs to the string passed in. With a temporary, as in c(rc(slope)), it stays
// valid until the end of that full expression, so use it directly as an emit argument and do not
// store it.
const char* c(const std::string& s) { return s.c_str(); }
std::string type_name(const block_rec& b) { return b.tmpl != nullptr ? std::string(b.tmpl->name) : std::string(); }

// An I/O block type of the master: a child type of FBUS_M (its template's parent line).
const child_row* io_row(const block_rec& b) { return find_child("FBUS_M", type_name(b).c_str()); }

// The block an IO_B_ text names (a text constant in quotes), or null.
block_rec* named_block(const std::string& text) {
    // After the quotes are removed, a backslash is dropped and the character after it is kept
    // literally, so an escaped quote becomes a plain quote. A lone backslash at the very end is
    // kept. An empty name gives null without a search of the tree.
    const std::string literal = unquote(text);
    std::string name;
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\' && i + 1 < literal.size()) ++i;
        name.push_back(literal[i]);
    }
    return name.empty() ? nullptr : find_block(block_tree_root, name);
}

// The I/O blocks of a master, in the order of its list: names of no block and
// blocks of other types are passed over.
std::vector<block_rec*> io_blocks(block_rec& m) {
    std::vector<block_rec*> out;
    // A block whose record is too short to hold the I/O list counts as having no I/O blocks, so
    // gen_field is not asked for a position that does not exist.
    if (m.field_count() <= fbus::RPT) return out;
    for (field_rec& inst : gen_field(m, fbus::RPT).instances) {
        block_rec* b = named_block(inst.value);
        if (b != nullptr && io_row(*b) != nullptr) out.push_back(b);
    }
    return out;
}

// Member `k` of instance `i` of the repeat group at `pos`, without the refusal of an
// empty member (the generator tests the texts it may leave out).
field_rec& raw_member(block_rec& b, int pos, int i, int k) {
    field_rec& g = gen_field(b, pos);
    const int per = group_member_count(g);
    // Instances lie flat, one group after another. With 7 members per group, member 2 of instance
    // 3 is at 3 * 7 + 2 = 23.
    const size_t at = static_cast<size_t>(i * per + k);
    if (at >= g.instances.size()) return group_member(b, pos, i, k);  // ends the run
    return g.instances[at];
}

// The storage slot of an output in its block's (the master's) rate group.
int slot_of(const field_rec& f, int group) { return group >= 0 && group < 10 ? f.slots[group] : -1; }

// rc turns a computed number into the text that stands for it in the generated code, while
// constant_of goes the other way and reads a field's text as a number at generation time.
// constant_of therefore suits constant fields; for gain and offset the callers test is_connected
// first.
std::string rc(double v) { return rclookup(v); }
double constant_of(const field_rec& f) { return rc_value(f.value); }

// ---- Addresses ---------------------------------------------------------------------

struct address {
    unsigned type = 0;
    unsigned first = 0;
};

// A double quote, then the reference type and the first address separated by a colon.
address parse_address(block_rec& io, int pos, const char* field, std::initializer_list<unsigned> allowed) {
    const std::string& text = gen_field(io, pos).value;
    unsigned t = 0, a = 0;
    bool ok = std::sscanf(text.c_str(), "\"%u:%u", &t, &a) == 2 && a != 0 && a <= 65536;
    bool type_ok = false;
    for (unsigned x : allowed) type_ok = type_ok || x == t;
    if (!ok || !type_ok) {
        con_error("Error in %s.%s field.\n", io.name.c_str(), field);
        coder_exit(2);
    }
    return {t, a};
}

// ---- Data-move routines -------------------------------------------------------------

void routine_head(const std::string& name) {
    // The definition and its prototype are written together, because the record table in another
    // stream refers to the routine by name. Each head needs a matching routine_tail with the same
    // name, and only the body may be written to tmp_qxsp between them.
    emit(output_streams.tmp_qxsp, "void %s(unsigned char * pData)\n{\n", c(name));
    emit(output_streams.tmp_hdr, "void %s(unsigned char * );\n", c(name));
}
void routine_tail(const std::string& name) { emit(output_streams.tmp_qxsp, "} /*** End of %s() ***/\n\n", c(name)); }

// A raw span of 0 would make every value infinite: the block cannot be scaled.
void refuse_zero_span(const block_rec& io, const field_rec& low, const field_rec& high) {
    con_error("\n\nError:  Block %s: %s and %s are equal: the value cannot be scaled.\n\n", io.name.c_str(),
              low.name.c_str(), high.name.c_str());
    coder_exit(2);
}

// Emits the unpacking of received bits into the BI_V_ outputs. Types 3 and 4 arrive as 16-bit
// words in network order, the others as bytes, and a new unit is loaded whenever the bit position
// returns to 0. With words, input 17 is bit 1 of word 1; with bytes it is bit 1 of byte 2.
void bi_routine(block_rec& io, unsigned type, int group) {
    namespace bi = fld::FBUS_BI;
    FILE* q = output_streams.tmp_qxsp;
    const int n = group_instance_count(io, bi::RPT);
    const bool words = type == 3 || type == 4;
    emit(q, "%s", words ? "   unsigned short bp;\n" : "   unsigned char bp;\n");
    emit(q, "   QXBOOLEAN tb1;\n");
    for (int i = 0; i < n; ++i) {
        field_rec& v = group_member(io, bi::RPT, i, bi::RPT_m::BI_V_);
        if (words && i % 16 == 0) emit(q, "   bp = ntohs(((unsigned short *)pData)[%d]);\n", i / 16);
        if (!words && i % 8 == 0) emit(q, "   bp = pData[%d];\n", i / 8);
        emit(q, "   tb1 = (bp >> %d)&(unsigned int)0x01;\n", words ? i % 16 : i % 8);
        // The generated code stores the value itself only when SendSysMessage returns TRUE. The
        // message identifies the output by its slot in the master's rate group, so `group` must be
        // the group in which the slots were assigned.
        emit(q, "   if (SendSysMessage(RED_MR_B_UPDATE,%d,tb1,0) == TRUE)\n", slot_of(v, group));
        emit(q, words ? "      %s = tb1;\n" : "     %s = tb1;\n", c(v.value));
    }
}

// The inputs of FBUS_AI and of FBUS_AIO (group `pos`), read by the FBUS_AI names.
namespace ai = fld::FBUS_AI;
namespace ai_m = fld::FBUS_AI::RPT_m;
// One routine serves two block types by using the FBUS_AI positions for both. These checks stop
// the build if the two templates ever place a shared member differently, where the routine would
// otherwise read the wrong field without notice.
static_assert(ai::AI_TYPE == fld::FBUS_AIO::AI_TYPE);
static_assert(ai_m::AI_V_ == fld::FBUS_AIO::RPTi_m::AI_V_ && ai_m::AI_BL_ == fld::FBUS_AIO::RPTi_m::AI_BL_ &&
              ai_m::AI_BH_ == fld::FBUS_AIO::RPTi_m::AI_BH_ && ai_m::AI_RL_ == fld::FBUS_AIO::RPTi_m::AI_RL_ &&
              ai_m::AI_RH_ == fld::FBUS_AIO::RPTi_m::AI_RH_ && ai_m::AI_G_ == fld::FBUS_AIO::RPTi_m::AI_G_ &&
              ai_m::AI_O_ == fld::FBUS_AIO::RPTi_m::AI_O_);
// Emits the conversion of each received register to engineering units, then the optional gain and
// offset. Only the raw and engineering limits must be constants, since slope and zero are worked
// out here and not on the controller. Register i belongs to instance i, so the order of the list
// is the order on the wire.
void ai_routine(block_rec& io, int pos, int group) {
    FILE* q = output_streams.tmp_qxsp;
    const int n = group_instance_count(io, pos);
    // The comparison includes the quotes that are part of the field's text. Any other text selects
    // the unsigned reading, in which raw 0xFFFF is 65535 and not -1.
    const char* w = gen_field(io, ai::AI_TYPE).value == "\"SIGNED\"" ? "short" : "unsigned short";
    emit(q, "   REAL tr1;\n");
    for (int i = 0; i < n; ++i) {
        field_rec& v = group_member(io, pos, i, ai_m::AI_V_);
        field_rec& bl = group_member(io, pos, i, ai_m::AI_BL_);
        field_rec& bh = group_member(io, pos, i, ai_m::AI_BH_);
        field_rec& rl = group_member(io, pos, i, ai_m::AI_RL_);
        field_rec& rh = group_member(io, pos, i, ai_m::AI_RH_);
        field_rec& g = group_member(io, pos, i, ai_m::AI_G_);
        field_rec& o = group_member(io, pos, i, ai_m::AI_O_);
        if (constant_of(rh) == constant_of(rl)) refuse_zero_span(io, rl, rh);
        // The line passes through (RL, BL) and (RH, BH). With RL 1000, RH 5000, BL 0 and BH 100,
        // slope is 100 / 4000 = 0.025 and zero is 100 - 5000 * 0.025 = -25, so raw 3000 gives 75 -
        // 25 = 50.
        const double slope = (constant_of(bh) - constant_of(bl)) / (constant_of(rh) - constant_of(rl));
        const double zero = constant_of(bh) - constant_of(rh) * slope;
        emit(q, "   tr1 = REAL_ADD(REAL_MUL(REAL_FLOAT((%s)ntohs(((%s *)pData)[%d])),%s),%s);\n", w, w, i, c(rc(slope)),
             c(rc(zero)));
        // A connected gain can change at run time and must be emitted whatever its text says. A
        // constant gain of 1 or offset of 0 changes nothing, so its arithmetic is left out of the
        // generated code.
        const bool gain = is_connected(g) || constant_of(g) != 1.0;
        if (is_connected(o) || constant_of(o) != 0.0) {
            if (gain)
                emit(q, "   tr1 = REAL_ADD(REAL_MUL(tr1,%s),%s);\n", c(g.value), c(o.value));
            else
                emit(q, "   tr1 = REAL_ADD(tr1,%s);\n", c(o.value));
        } else if (gain) {
            emit(q, "   tr1 = REAL_MUL(%s,tr1);\n", c(g.value));
        }
        // The REAL is passed by its bit pattern, through an int pointer, because an ordinary
        // conversion to int would drop the fraction.
        emit(q, "   if (SendSysMessage(RED_MR_R_UPDATE,%d,*(int*)&tr1,0) == TRUE)\n", slot_of(v, group));
        emit(q, "      %s = tr1;\n", c(v.value));
    }
}

// The outputs of FBUS_AO and of FBUS_AIO (group `pos`), read by the FBUS_AO names.
namespace ao_m = fld::FBUS_AO::RPT_m;
static_assert(ao_m::AO_V_ == fld::FBUS_AIO::RPTo_m::AO_V_ && ao_m::AO_BL_ == fld::FBUS_AIO::RPTo_m::AO_BL_ &&
              ao_m::AO_BH_ == fld::FBUS_AIO::RPTo_m::AO_BH_ && ao_m::AO_RL_ == fld::FBUS_AIO::RPTo_m::AO_RL_ &&
              ao_m::AO_RH_ == fld::FBUS_AIO::RPTo_m::AO_RH_ && ao_m::AO_G_ == fld::FBUS_AIO::RPTo_m::AO_G_ &&
              ao_m::AO_O_ == fld::FBUS_AIO::RPTo_m::AO_O_);
// The reverse of ai_routine: gain and offset are applied first, in engineering units, and the
// scaling to raw units comes last. An instance with an empty AO_V_ is passed over before its other
// members are fetched, so those may be empty too. The index i still advances, so later outputs
// keep their registers.
void ao_routine(block_rec& io, int pos) {
    FILE* q = output_streams.tmp_qxsp;
    const int n = group_instance_count(io, pos);
    emit(q, "   REAL Temp;\n");
    for (int i = 0; i < n; ++i) {
        const field_rec& v = raw_member(io, pos, i, ao_m::AO_V_);
        if (v.value.empty()) continue;
        field_rec& bl = group_member(io, pos, i, ao_m::AO_BL_);
        field_rec& bh = group_member(io, pos, i, ao_m::AO_BH_);
        field_rec& rl = group_member(io, pos, i, ao_m::AO_RL_);
        field_rec& rh = group_member(io, pos, i, ao_m::AO_RH_);
        field_rec& g = group_member(io, pos, i, ao_m::AO_G_);
        field_rec& o = group_member(io, pos, i, ao_m::AO_O_);
        const bool gain = is_connected(g) || constant_of(g) != 1.0;
        if (is_connected(o) || constant_of(o) != 0.0) {
            if (gain)
                emit(q, "   Temp = REAL_ADD(REAL_MUL(%s,%s),%s);\n", c(v.value), c(g.value), c(o.value));
            else
                emit(q, "   Temp = REAL_ADD(%s,%s);\n", c(v.value), c(o.value));
        } else if (gain) {
            emit(q, "   Temp = REAL_MUL(%s,%s);\n", c(v.value), c(g.value));
        } else {
            emit(q, "   Temp = %s;\n", c(v.value));
        }
        // The division here is by the engineering span, so it is BL and BH that must differ,
        // whereas ai_routine divides by the raw span. With BL 0, BH 100, RL 1000 and RH 5000,
        // slope is 40 and zero is 5000 - 100 * 40 = 1000, so 50 is sent as 3000.
        if (constant_of(bh) == constant_of(bl)) refuse_zero_span(io, bl, bh);
        const double slope = (constant_of(rh) - constant_of(rl)) / (constant_of(bh) - constant_of(bl));
        const double zero = constant_of(rh) - constant_of(bh) * slope;
        emit(q, "   Temp = REAL_ADD(REAL_MUL(Temp,%s),%s);\n", c(rc(slope)), c(rc(zero)));
        // A register holds 16 bits: a raw value beyond them is limited to the nearest
        // that a signed or an unsigned register can hold, and goes through INTEGER, so
        // that an unsigned register's upper half keeps its bits (NaN gives 0).
        emit(q, "   if (REAL_GTR(Temp,%s))\n      Temp = %s;\n", c(rc(65535.0)), c(rc(65535.0)));
        emit(q, "   if (REAL_GTR(%s,Temp))\n      Temp = %s;\n", c(rc(-32768.0)), c(rc(-32768.0)));
        // Half is added to positive values and subtracted from the rest before truncation, which
        // rounds to the nearest integer on both sides of zero: 2.6 becomes 3.1 and then 3, and
        // -2.6 becomes -3.1 and then -3. Adding 0.5 throughout would turn -2.6 into -2.
        emit(q, "   if (REAL_GTR(Temp,%s))\n", c(rc(0.0)));
        emit(q, "      ((short *)pData)[%d] = htons((short)REAL_TRUNC(REAL_ADD(Temp,%s)));\n", i, c(rc(0.5)));
        emit(q, "   else\n");
        emit(q, "      ((short *)pData)[%d] = htons((short)REAL_TRUNC(REAL_SUB(Temp,%s)));\n", i, c(rc(0.5)));
    }
}

// Packs the BO_V_ inputs into bytes for type 0 or 16-bit words for type 4, lowest bit first. An
// empty BO_V_ adds nothing to bp but still uses up its bit position, so its bit is sent as 0 and
// later points do not move.
void bo_routine(block_rec& io, unsigned type) {
    namespace bo = fld::FBUS_BO;
    FILE* q = output_streams.tmp_qxsp;
    const int n = group_instance_count(io, bo::RPT);
    const bool words = type == 4;
    const int per = words ? 16 : 8;
    field_rec& sd = gen_field(io, bo::SD);
    emit(q, "%s", words ? "   unsigned short bp;\n" : "   unsigned char bp;\n");
    // Emits the store of one finished unit under the control of SD. A connected SD gives a
    // run-time if/else, in which the last store forms the else branch; a constant true SD always
    // stores 0; any other constant stores bp. Exactly one statement must follow the emitted else,
    // or the extra ones would run whatever SD is.
    auto write_unit = [&](int w) {
        if (is_connected(sd)) {
            emit(q, "   if (%s == TRUE)\n", c(sd.value));
            emit(q, words ? "      ((unsigned short*)pData)[%d] = 0;\n" : "      pData[%d] = 0;\n", w);
            emit(q, "   else\n");
        }
        if (text_is_true(sd.value))
            emit(q, words ? "   ((unsigned short*)pData)[%d] = 0;\n" : "   pData[%d] = 0;\n", w);
        else
            emit(q, words ? "      ((unsigned short*)pData)[%d] = htons(bp);\n" : "      pData[%d] = bp;\n", w);
    };
    int b = 0, w = 0;
    for (int i = 0; i < n; ++i) {
        if (b == 0) emit(q, "   bp = 0;\n");
        const field_rec& v = raw_member(io, bo::RPT, i, bo::RPT_m::BO_V_);
        if (!v.value.empty()) emit(q, "   bp |= (%s == TRUE) << %d;\n", c(v.value), b);
        if (++b == per) {
            write_unit(w);
            b = 0;
            ++w;
        }
    }
    // A unit is written when it fills up, so a partly filled last one needs its own store. With 10
    // points in bytes, byte 0 is written inside the loop and byte 1, holding two bits, here. With
    // 16 points b is back at 0 and nothing is left over.
    if (b > 0) write_unit(w);
}

void inita_routine(block_rec& io) {
    namespace inita = fld::FBUS_INITA;
    const int n = group_instance_count(io, inita::RPT);
    // The values pass through LIMIT_WORD16 before the narrowing to short. An empty INIT_A_ emits
    // no store, but its register number stays reserved, so the entries after it keep their places.
    for (int i = 0; i < n; ++i) {
        const field_rec& v = raw_member(io, inita::RPT, i, inita::RPT_m::INIT_A_);
        if (!v.value.empty()) emit(output_streams.tmp_qxsp, "   ((short *)pData)[%d] = htons((short)LIMIT_WORD16(%s));\n", i,
                                     c(v.value));
    }
}

void initb_routine(block_rec& io) {
    namespace initb = fld::FBUS_INITB;
    const int n = group_instance_count(io, initb::RPT);
    int b = 0, y = 0;
    for (int i = 0; i < n; ++i) {
        // Each byte is cleared before its first bit, because the bits are then ORed directly into
        // the send buffer and old contents would otherwise show through. An empty INIT_B_
        // therefore leaves its bit at 0.
        if (b == 0) emit(output_streams.tmp_qxsp, "   pData[%d] = 0;\n", y);
        const field_rec& v = raw_member(io, initb::RPT, i, initb::RPT_m::INIT_B_);
        if (!v.value.empty()) emit(output_streams.tmp_qxsp, "   pData[%d] |= (%s == TRUE) << %d;\n", y, c(v.value), b);
        if (++b == 8) {
            b = 0;
            ++y;
        }
    }
}

void estat_routine(block_rec& io) {
    FILE* q = output_streams.tmp_qxsp;
    emit(q, "   %s = (*pData)&(unsigned int)0x01;\n", c(gen_field(io, fld::FBUS_ESTAT::EX_STAT_1).value));
    // Bits 1 to 7 go to the fields that follow EX_STAT_1, found by adding k to its position. The
    // eight status fields must therefore stay next to each other and in order in the template.
    for (int k = 1; k < 8; ++k)
        emit(q, "   %s = (*pData >> %d)&(unsigned int)0x01;\n", c(gen_field(io, fld::FBUS_ESTAT::EX_STAT_1 + k).value),
             k);
}

// ---- Table rows ---------------------------------------------------------------------

void row(int type, int unit, int code, unsigned start, int points, const std::string& routine) {
    emit(output_streams.tmp_ram, "{%6d,%8d,%8d,%12d,%12d,%24s},\n", type, unit, code, static_cast<int>(start), points,
         c(routine));
}

// UNIT_ID, the first field of every I/O block type.
constexpr int k_unit_id = fld::FBUS_AIO::UNIT_ID;
// unit_of is used for all the I/O types with one position, so the build stops here if a template
// moves UNIT_ID.
static_assert(k_unit_id == fld::FBUS_ESTAT::UNIT_ID && k_unit_id == fld::FBUS_BI::UNIT_ID &&
              k_unit_id == fld::FBUS_AI::UNIT_ID && k_unit_id == fld::FBUS_BO::UNIT_ID &&
              k_unit_id == fld::FBUS_AO::UNIT_ID && k_unit_id == fld::FBUS_INITA::UNIT_ID &&
              k_unit_id == fld::FBUS_INITB::UNIT_ID);

int unit_of(block_rec& io) { return first_int_in_str(gen_field(io, k_unit_id).value); }

// The defaults of the inputs, given while every port of the master has a link error.
void bi_defaults(block_rec& io, int group) {
    namespace bi = fld::FBUS_BI;
    FILE* q = output_streams.tmp_qxsp;
    for (int i = 0; i < group_instance_count(io, bi::RPT); ++i) {
        field_rec& v = group_member(io, bi::RPT, i, bi::RPT_m::BI_V_);
        field_rec& d = group_member(io, bi::RPT, i, bi::RPT_m::BI_D_);
        emit(q, "   tb1 = %s;\n", c(d.value));
        emit(q, "   if (SendSysMessage(RED_MR_B_UPDATE,%d,tb1,0) == TRUE)\n", slot_of(v, group));
        emit(q, "      %s = %s;\n", c(v.value), c(d.value));
    }
}

// FBUS_AIO's inputs are read by the FBUS_AI names.
static_assert(ai::RPT == fld::FBUS_AIO::RPTi && ai_m::AI_D_ == fld::FBUS_AIO::RPTi_m::AI_D_);
// Serves FBUS_AI and FBUS_AIO alike. AI_D_ is assigned as it stands, without the scaling, gain or
// offset of ai_routine, so defaults are given in final engineering units. The tr1 it uses is
// declared by gen_fbus_m.
void ai_defaults(block_rec& io, int group) {
    FILE* q = output_streams.tmp_qxsp;
    for (int i = 0; i < group_instance_count(io, ai::RPT); ++i) {
        field_rec& v = group_member(io, ai::RPT, i, ai_m::AI_V_);
        field_rec& d = group_member(io, ai::RPT, i, ai_m::AI_D_);
        emit(q, "   tr1 = %s;\n", c(d.value));
        emit(q, "   if (SendSysMessage(RED_MR_R_UPDATE,%d,*(int *)&tr1,0) == TRUE)\n", slot_of(v, group));
        emit(q, "      %s = tr1;\n", c(v.value));
    }
}

bool table_step(const fbus_site& s) { return s.part == fbus_site::step::table; }

// The row of a block with one data-move routine, then the routine, which `body` fills.
template <class Body>
int one_routine(block_rec& io, int type, int code, unsigned start, int points, Body body) {
    const std::string& id = block_cname(io);
    row(type, unit_of(io), code, start, points, id);
    routine_head(id);
    body();
    routine_tail(id);
    return 1;
}

}  // namespace

// The writers of the I/O block types (the parent lines of their records): in the table
// step the block's rows and data-move routine(s), giving the number of rows; in the
// defaults step the defaults of its inputs, if it has any.
namespace fbus_io {

// The one block type here that takes two rows, one for its inputs and one for its outputs, with
// the suffixes _i and _o keeping the two routine names apart. Both rows carry code 23 and stand
// next to each other, inputs first. Both addresses are checked before anything is written.
int gen_aio(block_rec& io, fbus_site& s) {
    if (!table_step(s)) {
        ai_defaults(io, s.group);
        return 0;
    }
    const std::string& id = block_cname(io);
    const int unit = unit_of(io);
    const address in = parse_address(io, fld::FBUS_AIO::AI_ADD, "AI_ADD", {4});
    const address out = parse_address(io, fld::FBUS_AIO::AO_ADD, "AO_ADD", {4});
    emit(output_streams.tmp_ram, "{%6d,%8d,%8d,%12d,%12d,%24s_i},\n", 2, unit, 23, static_cast<int>(in.first - 1),
         group_instance_count(io, fld::FBUS_AIO::RPTi), c(id));
    emit(output_streams.tmp_ram, "{%6d,%8d,%8d,%12d,%12d,%24s_o},\n", 2, unit, 23, static_cast<int>(out.first - 1),
         group_instance_count(io, fld::FBUS_AIO::RPTo), c(id));
    routine_head(id + "_i");
    ai_routine(io, fld::FBUS_AIO::RPTi, s.group);
    routine_tail(id + "_i");
    routine_head(id + "_o");
    ao_routine(io, fld::FBUS_AIO::RPTo);
    routine_tail(id + "_o");
    return 2;
}

int gen_estat(block_rec& io, fbus_site& s) {
    if (!table_step(s)) return 0;
    return one_routine(io, 2, 7, 0, 0, [&] { estat_routine(io); });
}

// The point count depends on the type: bits are counted singly, but types 3 and 4 are counted in
// whole registers, rounded up. For 20 inputs that is (20 + 15) / 16 = 2 registers against 20 bits.
// The code is 1 for type 0, 2 for type 1, 4 for type 3 and 3 for type 4; the crossing of the last
// two is intended, as in Modbus.
int gen_bi(block_rec& io, fbus_site& s) {
    if (!table_step(s)) {
        bi_defaults(io, s.group);
        return 0;
    }
    const address a = parse_address(io, fld::FBUS_BI::BI_ADD, "BI_ADD", {0, 1, 3, 4});
    const int n = group_instance_count(io, fld::FBUS_BI::RPT);
    const int code = a.type == 0 ? 1 : a.type == 1 ? 2 : a.type == 3 ? 4 : 3;
    return one_routine(io, 2, code, a.first - 1, a.type >= 3 ? (n + 15) / 16 : n,
                       [&] { bi_routine(io, a.type, s.group); });
}

int gen_ai(block_rec& io, fbus_site& s) {
    if (!table_step(s)) {
        ai_defaults(io, s.group);
        return 0;
    }
    const address a = parse_address(io, fld::FBUS_AI::AI_ADD, "AI_ADD", {3, 4});
    return one_routine(io, 2, a.type == 3 ? 4 : 3, a.first - 1, group_instance_count(io, fld::FBUS_AI::RPT),
                       [&] { ai_routine(io, fld::FBUS_AI::RPT, s.group); });
}

// The single-write codes 5 and 6 are used only when the master allows them and the block has
// exactly one point; otherwise 15 or 16 is used. The test looks at points, not registers, so 10
// bits packed into one register still go out with code 16.
int gen_bo(block_rec& io, fbus_site& s) {
    if (!table_step(s)) return 0;
    const address a = parse_address(io, fld::FBUS_BO::BO_ADD, "BO_ADD", {0, 4});
    const int n = group_instance_count(io, fld::FBUS_BO::RPT);
    const bool single = n == 1 && s.single_codes;
    const int code = a.type == 0 ? (single ? 5 : 15) : (single ? 6 : 16);
    return one_routine(io, 2, code, a.first - 1, a.type == 4 ? (n + 15) / 16 : n, [&] { bo_routine(io, a.type); });
}

int gen_ao(block_rec& io, fbus_site& s) {
    if (!table_step(s)) return 0;
    const address a = parse_address(io, fld::FBUS_AO::AO_ADD, "AO_ADD", {4});
    const int n = group_instance_count(io, fld::FBUS_AO::RPT);
    return one_routine(io, 2, n == 1 && s.single_codes ? 6 : 16, a.first - 1, n,
                       [&] { ao_routine(io, fld::FBUS_AO::RPT); });
}

// Differs from gen_ao in its row type, 1 where the cyclic blocks have 2, and in sending the
// INIT_A_ values without scaling. The choice between codes 6 and 16 is the same.
int gen_inita(block_rec& io, fbus_site& s) {
    if (!table_step(s)) return 0;
    const address a = parse_address(io, fld::FBUS_INITA::AO_ADD, "AO_ADD", {4});
    const int n = group_instance_count(io, fld::FBUS_INITA::RPT);
    return one_routine(io, 1, n == 1 && s.single_codes ? 6 : 16, a.first - 1, n, [&] { inita_routine(io); });
}

int gen_initb(block_rec& io, fbus_site& s) {
    if (!table_step(s)) return 0;
    const address a = parse_address(io, fld::FBUS_INITB::BO_ADD, "BO_ADD", {0});
    const int n = group_instance_count(io, fld::FBUS_INITB::RPT);
    return one_routine(io, 1, n == 1 && s.single_codes ? 5 : 15, a.first - 1, n, [&] { initb_routine(io); });
}

}  // namespace fbus_io

namespace {

// ---- The ports ----------------------------------------------------------------------

struct port_fields {
    block_rec* m;
    int k;
    field_rec& f(int member) { return group_member(*m, fbus::RPTp, k, member); }
    std::string text(int member) { return group_member(*m, fbus::RPTp, k, member).value; }
};

// A parameter pointer: the source's own value when it has a producer, otherwise a
// copy written at start-up.
void parameter_pointer(const std::string& B, int k, const char* member, field_rec& source, field_rec& copy,
                       const char* cast) {
    FILE* i = output_streams.tmp_init;
    if (is_connected(source)) {
        emit(i, "   %s_fbm%d.%s = %s&%s;\n", c(B), k, member, cast, c(source.value));
        return;
    }
    emit(i, "   %s = %s;\n", c(copy.value), c(source.value));
    emit(i, "   %s_fbm%d.%s = %s&%s;\n", c(B), k, member, cast, c(copy.value));
}

// Writes all that one port needs: its scan record, the start values of its outputs, the pointers
// that tie the record to the block's variables, and its task function. The names _iorec, _default
// and _CheckLnkErr used here are defined later by gen_fbus_m and must match it exactly. NumRec is
// not set here, because the rows have not been counted yet.
void gen_port(block_rec& m, int k) {
    output_streams_t& o = output_streams;
    const std::string& B = block_cname(m);
    port_fields p{&m, k};
    // The scan call passes the port's TCP port: without one it would be no C.
    if (p.f(port::PORT_).value.empty() && !is_connected(p.f(port::PORT_)))
        refuse_field(m, p.f(port::PORT_), "has no value");
    emit(o.tmp_ram, "struct FieldBusMstr %s_fbm%d;\n", c(B), k);
    emit(o.tmp_hdr, "extern struct FieldBusMstr %s_fbm%d;\n", c(B), k);

    FILE* i = o.tmp_init;
    emit(i, "   /* Fieldbus Initialization. */\n");
    emit(i, "   %s = 0;     /* ERR_NUM */\n", c(p.text(port::ERR_NUM_)));
    emit(i, "   %s = FALSE; /* EX_ERR */\n", c(p.text(port::EX_ERR_)));
    emit(i, "   %s = 0;     /* SEND_CT */\n", c(p.text(port::SEND_CT_)));
    emit(i, "   %s = 0;     /* RECV_CT */\n", c(p.text(port::RECV_CT_)));
    emit(i, "   %s = 0;     /* TIMEOUT_CT */\n", c(p.text(port::TMOUT_CT_)));
    // The link counts as failed until proved otherwise, and the generated _default function tests
    // this same output. In simulation gen_fbus_m creates no scan task, so the output starts as
    // FALSE there instead.
    emit(i, simulate_mode ? "   %s = FALSE;  /* LNK_ERR */\n" : "   %s = TRUE;  /* LNK_ERR */\n",
         c(p.text(port::LNK_ERR_)));

    // B_ENABLE and RST are booleans, pointed at as such in both forms. The time-out is
    // an INTEGER of seconds while the scanner reads REAL seconds: with a producer it
    // is read through its copy too, which the block's code keeps up to date.
    parameter_pointer(B, k, "pBlockEnable", gen_field(m, fbus::B_ENABLE), p.f(port::ENBL_), "");
    parameter_pointer(B, k, "pScanRate", p.f(port::SCANRATE_), p.f(port::SCAN_), "");
    if (is_connected(p.f(port::TIME_OUT_))) {
        emit(i, "   %s = %s;\n", c(p.f(port::TO_).value), c(p.f(port::TIME_OUT_).value));
        emit(i, "   %s_fbm%d.pTimeOut = &%s;\n", c(B), k, c(p.f(port::TO_).value));
        emit(block_stream(), "   %s = %s;\n", c(p.f(port::TO_).value), c(p.f(port::TIME_OUT_).value));
    } else {
        parameter_pointer(B, k, "pTimeOut", p.f(port::TIME_OUT_), p.f(port::TO_), "");
    }
    parameter_pointer(B, k, "pConnectTO", p.f(port::CONN_TO_), p.f(port::CTO_), "");
    parameter_pointer(B, k, "pErrorCntRst", gen_field(m, fbus::RST), p.f(port::RESET_), "");
    parameter_pointer(B, k, "pProtoId", p.f(port::PROTO_ID_), p.f(port::PROTO_), "(int *)");
    parameter_pointer(B, k, "pIpAddr1", p.f(port::IP_ADR_1_), p.f(port::IP1_), "");
    parameter_pointer(B, k, "pIpAddr2", p.f(port::IP_ADR_2_), p.f(port::IP2_), "");
    parameter_pointer(B, k, "pIpAddr3", p.f(port::IP_ADR_3_), p.f(port::IP3_), "");
    parameter_pointer(B, k, "pIpAddr4", p.f(port::IP_ADR_4_), p.f(port::IP4_), "");

    emit(i, "   %s_fbm%d.pLinkError = (int *)&%s;\n", c(B), k, c(p.text(port::LNK_ERR_)));
    emit(i, "   %s_fbm%d.pScanTime = &%s;\n", c(B), k, c(p.text(port::A_SCAN_)));
    emit(i, "   %s_fbm%d.pIdleTime = &%s;\n", c(B), k, c(p.text(port::S_IDLE_)));
    emit(i, "   %s_fbm%d.pErrorNum = &%s;\n", c(B), k, c(p.text(port::ERR_NUM_)));
    emit(i, "   %s_fbm%d.pExceptError = (int *)&%s;\n", c(B), k, c(p.text(port::EX_ERR_)));
    emit(i, "   %s_fbm%d.pMsgSendCnt = &%s;\n", c(B), k, c(p.text(port::SEND_CT_)));
    emit(i, "   %s_fbm%d.pMsgRecvCnt = &%s;\n", c(B), k, c(p.text(port::RECV_CT_)));
    emit(i, "   %s_fbm%d.pTimeoutCnt = &%s;\n", c(B), k, c(p.text(port::TMOUT_CT_)));
    emit(i, "   %s_fbm%d.BlockState = &%s;\n", c(B), k, c(p.text(port::BLOCK_ST_)));
    if (platform_flags.cpu_5200_family != 0)
        emit(i, "   %s_fbm%d.NextScan = 0;\n", c(B), k);
    else
        emit(i, "   %s_fbm%d.NextScan = GetTickCount();\n", c(B), k);
    emit(i, "   %s_fbm%d.pRecBase = %s_iorec;\n", c(B), k, c(B));
    emit(i, "   %s_fbm%d.pLoadDefaults = %s_default;\n", c(B), k, c(B));
    emit(i, "   %s_fbm%d.pCheckLnkErr  = %s_CheckLnkErr;\n", c(B), k, c(B));

    emit(o.tmp_hdr, "extern QXOS_PROCESS %s_TASK%d(void *);\n", c(B), k);
    FILE* q = o.tmp_qxsp;
    emit(q, "QXOS_PROCESS %s_TASK%d(void * pParam)\n", c(B), k);
    emit(q, "{\n");
    emit(q, "   int zPort;\n");
    // The task waits until the application is initialised, since it works through pointers that
    // the start-up code fills in, and then sleeps 3000 ms more before its first scan.
    emit(q, "   QXOS_WaitSemaphore(app_inited,QXOS_NOTIMELIMIT);\n");
    emit(q, "   QXOS_SleepMillisec(3000);  /*  Delay For System Startup  */\n");
    emit(q, "   %s = 0;\n", c(p.text(port::BLOCK_ST_)));
    emit(q, "   while(1) {\n");
    // The record comes in through pParam, which the start-up code sets to this port's own
    // structure. zPort lives outside the loop, so its value carries over from one scan call to the
    // next.
    emit(q, "      FieldBusScanMstr((struct FieldBusMstr *)pParam, %s, &zPort);\n", c(p.text(port::PORT_)));
    emit(q, "      QXOS_SleepMillisec(%s);\n", c(unquote(gen_field(m, fbus::RATEGRP).value)));
    emit(q, "   }\n");
    emit(q, "}\n");
}

}  // namespace

// Walk callback that gives each I/O block in a master's list the rate group named by the master's
// RATEGRP field. The blocks' outputs are updated through slots of that group, so the blocks must
// belong to it as well. A null block, or one too short to have the list, is ignored.
void assign_fbus_io_rate_groups(const char*, block_rec* m, void*) {
    if (m == nullptr || m->field_count() <= fbus::RPT) return;
    const int g = rategrp_index(gen_field(*m, fbus::RATEGRP).value);
    for (block_rec* io : io_blocks(*m)) io->rategroup = g;
}

// Generates one master and returns true; errors end the run instead. The ports come first because
// their declarations share a stream with the record table, which must not be interrupted. The
// table pass follows and counts the rows, then come NumRec and the task creation, and last the
// link check and defaults functions. The run is refused unless the target is an NT or 5200-family
// CPU or a simulation.
bool gen_fbus_m(block_rec& m) {
    output_streams_t& o = output_streams;
    if (platform_flags.nt_cpu == 0 && platform_flags.cpu_5200_family == 0 && !simulate_mode) {
        con_error("Error: %s can only be used with the Pentium CPU.\n", m.name.c_str());
        coder_exit(2);
    }
    const std::string& B = block_cname(m);
    const int ports = group_instance_count(m, fbus::RPTp);
    for (int k = 0; k < ports; ++k) gen_port(m, k);

    emit(o.tmp_ram, "struct IORec %s_iorec[] = {\n", c(B));
    emit(o.tmp_ram, "/* Type | Unit Idx | Func Code | Start Idx | Num Points | Move Data Routine */\n");
    emit(o.tmp_hdr, "extern struct IORec %s_iorec[];\n", c(B));
    fbus_site site;
    site.single_codes = text_is_true(gen_field(m, fbus::USE_FC_5_6).value);
    site.group = m.rategroup;
    int records = 0;
    const std::vector<block_rec*> blocks = io_blocks(m);
    for (block_rec* io : blocks) {
        // A block in two lists (or twice in one) would get its routines twice.
        if (io->work[k_taken_word] == k_taken_mark) {
            con_error("Error: %s is named more than once in the I/O lists of the field-bus masters.\n", io->name.c_str());
            coder_exit(2);
        }
        io->work[k_taken_word] = k_taken_mark;
        io->rategroup = m.rategroup;
        claim_block(io);
        records += child_write(*io_row(*io), *io, site);
    }
    emit(o.tmp_ram, "};\n");

    for (int k = 0; k < ports; ++k) {
        // Each port gets the same count, because all ports share the one record table. The count
        // is written before the line that creates the port's task, so it is in place when the task
        // starts.
        emit(o.tmp_init, "   %s_fbm%d.NumRec = %d;\n", c(B), k, records);
        // From here on the loop writes only what belongs to the scan process: its id, its shutdown
        // code and its creation. For a simulation, or a target outside the 5200 family, none of it
        // is written, though the record above is still complete.
        if (simulate_mode || platform_flags.cpu_5200_family == 0) continue;
        emit(o.tmp_ram, "   QXOS_PROCESSID _FbusPID%s%d;\n", c(B), k);
        emit(o.tmp_hdr, "extern QXOS_PROCESSID _FbusPID%s%d;\n", c(B), k);
        emit(f_kill.f, "   if (_FbusPID%s%d != 0)\n", c(B), k);
        emit(f_kill.f, "      {\n");
        // The shutdown code calls the scanner's exit routine while the process still exists and
        // kills the process afterwards. The test for a non-zero id skips a process that was never
        // created.
        emit(f_kill.f, "      FieldBusScanMasterOnExit(&%s_fbm%d);\n", c(B), k);
        emit(f_kill.f, "      QXOS_KillProcess(_FbusPID%s%d);\n", c(B), k);
        emit(f_kill.f, "      }\n");
        emit(o.tmp_init,
             "   QXOS_ResumeProcess(_FbusPID%s%d=QXOS_CreateProcess((QXOS_PROCESS)%s_TASK%d,REGIONSIZE,prio_COMMUNICATIONS,"
             "\"%s_TASK%d\",&%s_fbm%d));\n\n",
             c(B), k, c(B), k, c(B), k, c(B), k);
    }

    FILE* q = o.tmp_qxsp;
    // Writes one if condition over the LNK_ERR outputs of all ports, with `joint` between the
    // terms. For two ports and " && " it gives: if (A == TRUE && B == TRUE). The statement that
    // belongs to the if must be emitted straight after it.
    auto link_errors = [&](const char* joint) {
        for (int k = 0; k < ports; ++k)
            emit(q, "%s(%s == TRUE)", k == 0 ? "   if (" : joint,
                 c(group_member(m, fbus::RPTp, k, port::LNK_ERR_).value));
        emit(q, ")\n");
    };
    emit(q, "int %s_CheckLnkErr(void)\n\n", c(B));
    emit(q, "   {\n");
    link_errors(" && ");
    emit(q, "      return(TRUE);\n");
    emit(q, "   else\n");
    emit(q, "      return(FALSE);\n");
    emit(q, "   }\n");
    emit(o.tmp_hdr, "extern int %s_CheckLnkErr(void);\n", c(B));

    emit(q, "void %s_default(void)\n{\n", c(B));
    emit(q, "   QXBOOLEAN tb1;\n");
    emit(q, "   REAL tr1;\n");
    link_errors(" || ");
    emit(q, "      {\n");
    emit(o.tmp_hdr, "void %s_default(void);\n", c(B));
    // The second walk uses the same blocks and writers, but now each adds only its default
    // assignments, inside the braces opened above. It cannot be merged with the first walk, which
    // writes whole functions to this same stream, and C does not allow one function inside
    // another. The returned counts are ignored, since NumRec is already written.
    site.part = fbus_site::step::defaults;
    for (block_rec* io : blocks) child_write(*io_row(*io), *io, site);
    emit(q, "      }\n");
    emit(q, "} /*** End of %s_default() ***/\n\n", c(B));
    return true;
}
