/*
 * Generates the code for both ends of a UDP data exchange: gdx_con for a block that receives
 * values, gdx_prod for one that sends them. Both spread their text over separate streams for
 * declarations, storage, start-up, stop and pass code. The row helpers check the values, write
 * them into a table that ends with a -1 row, and count analogs and integers. These counts then
 * size the buffers, so the rows have to be emitted first. Two counters run on from block to block
 * and number the generated processes and semaphores. A configuration error ends the run through
 * coder_exit.
 */
#include "blocks/blk_gdx.h"

#include <cstring>
#include <string>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/sections.h"
#include "core/settings.h"
#include "template_fields.h"

// Number of the next consumer exchange. It moves on once per RPTp instance, not per block, and
// indexes _GDXConsumerID and GDXConsumerMasterPtr in the generated code.
int gdx_consumer_count = 0;
// Moves on once per destination, while a block names its objects after the value at its start: if
// the first block has 3 destinations, the second one uses _GDXSem3.
int gdx_producer_count = 0;

namespace {
// Bytes of the exchange header in front of the data, and the most data one block
// may exchange.
constexpr int k_header_bytes = 40;
// The 40 header bytes are not counted against this limit: 350 analogs alone, or 700 integers
// alone, just fit.
constexpr int k_max_data_bytes = 1400;
constexpr int k_analog_bytes = 4;
constexpr int k_integer_bytes = 2;

// The line numbers that the marker comments around the generated exchange code carry:
// fixed numbers, so that the generated text does not move when this file is edited.
constexpr int k_con_begin_line = 241, k_con_end_line = 284, k_prod_begin_line = 293, k_prod_end_line = 386;

namespace prod {
// The start-up call takes this many exchange instances.
constexpr int max_instances = 5;
}  // namespace prod

// The five streams that carry the start and end comments, in their order.
void comment_all(const char* format, const char* routine, int line) {
    output_streams_t& o = output_streams;
    for (FILE* f : {o.tmp_hdr, o.tmp_ram, o.tmp_init, f_kill.f, block_stream()})
        emit(f, format, "blk_gdx.cpp", routine, line);
}

// The pointer refers to the field's own string and holds only until that string is changed.
const char* ref(const field_rec& f) { return f.value.c_str(); }

// The input's own reference when it is connected, else that of its copy.
const char* in_or_copy(const field_rec& in, const field_rec& copy) {
    // The generated calls take addresses, and a constant has none, so an unconnected input is
    // passed through its copy. copy_if_unconnected must be used on the same pair, or the copy
    // never receives the constant.
    return is_connected(in) ? ref(in) : ref(copy);
}

// Start-up line that copies an unconnected input into its computed copy.
void copy_if_unconnected(const field_rec& in, const field_rec& copy) {
    if (!is_connected(in)) emit(output_streams.tmp_init, "   %s = %s;\n", ref(copy), ref(in));
}

// The empty string for a missing block or template lets callers use strcmp without a null check.
const char* type_name_of(const block_rec* b) { return b != nullptr && b->tmpl != nullptr ? b->tmpl->name : ""; }

// The block name that a row's text holds: its literal without the quotes and escapes.
std::string named_block(const std::string& text) {
    // The plain name is needed because find_block is given names without quoting. A backslash is
    // dropped and the character after it kept.
    const std::string literal = unquote(text);
    std::string name;
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\' && i + 1 < literal.size()) ++i;
        name.push_back(literal[i]);
    }
    return name;
}

// Ends the run when the block's data exceed what one exchange carries.
void check_data_size(const block_rec& b, int analogs, int integers) {
    // A total of exactly 1400 is accepted: 300 analogs and 100 integers make 1200 + 200. One more
    // integer gives 1402 and ends the run.
    const int analog_bytes = analogs * k_analog_bytes;
    const int integer_bytes = integers * k_integer_bytes;
    if (analog_bytes + integer_bytes <= k_max_data_bytes) return;
    con_error("\n\n\n\n\n\n");
    con_error("ERROR:  %s:  GDX data is limited to 1400 bytes of data.\n", b.name.c_str());
    con_error("  You have:\n");
    con_error("           %d analogs   (%d bytes)\n", analogs, analog_bytes);
    con_error("           %d integers  (%d bytes)\n", integers, integer_bytes);
    con_error("\n  total of %d + %d = %d\n", analog_bytes, integer_bytes, analog_bytes + integer_bytes);
    con_error("\n\n\n\n\n\n");
    coder_exit(2);
}

// The consumer's port must come from a UDP_P block set to the global data port.
void check_consumer_port(const block_rec& b, const field_rec& port) {
    // An unconnected port has no producer and so ends in the same error as a port from another
    // block type.
    const block_rec* udp = port.producer != nullptr ? port.producer->owner : nullptr;
    if (udp == nullptr || std::strcmp(type_name_of(udp), "UDP_P") != 0) {
        con_error("\n\n\n\n\n\nERROR:  %s:  PORT_1 must come from a UDP_P block.\n\n\n\n\n", b.name.c_str());
        coder_exit(2);
    }
    // The size test keeps the index in range for a block with fewer fields. The port is compared
    // as text, quotes included, so a value such as 018246 is refused.
    if (udp->fields.size() <= fld::UDP_P::S_PORT || udp->fields[fld::UDP_P::S_PORT].value != "\"18246\"") {
        con_error("\n\n\n\n\nERROR:  %s:  The only valid UDP port for a GDX Consumer is 18246.\n", b.name.c_str());
        con_error("           You must change the PORT value on %s to 18246.\n\n\n\n\n\n", udp->name.c_str());
        coder_exit(2);
    }
}

// Zeroing of one consumed value: its table row, its line of the pass code and its
// share of the data. The named block joins the consumer's rate group.
void consumer_row(block_rec& b, int r, int& analogs, int& integers) {
    // Works on two streams at once: the zeroing line falls inside the pass code's if block and the
    // table row inside the initializer, both of which gdx_con has opened.
    const std::string name = named_block(group_member(b, fld::GDX_CON::RPT, r, fld::GDX_CON::RPT_m::GDX_C_).value);
    block_rec* target = find_block(block_tree_root, name);
    if (target == nullptr) {
        con_error("\n\nERROR:  %s:  Block name -%s- could not be found\n\n\n", b.name.c_str(), name.c_str());
        coder_exit(2);
    }
    target->rategroup = b.rategroup;
    claim_block(target);
    // 0 marks an analog and 1 an integer in the table; producer_row writes the same codes.
    int type = 0;
    if (std::strcmp(type_name_of(target), "GDX_A") == 0) {
        emit(block_stream(), "      %s = 0.0;\n", ref(gen_field(*target, fld::GDX_A::GDX_A)));
        ++analogs;
    } else if (std::strcmp(type_name_of(target), "GDX_I") == 0) {
        emit(block_stream(), "      %s = 0;\n", ref(gen_field(*target, fld::GDX_I::GDX_I)));
        ++integers;
        type = 1;
    } else {
        con_error("\n\n\n\nERROR:  %s: Rpt#%d has a incorrect block type.\n\n\n\n\n\n", b.name.c_str(), r);
        coder_exit(2);
    }
    // The row below takes the GDX_A position for both block types, which is right only while the
    // two positions are equal.
    static_assert(fld::GDX_A::GDX_A == fld::GDX_I::GDX_I);
    emit(output_streams.tmp_ram, "   {%4d, &%s, 0},\n", type, ref(gen_field(*target, fld::GDX_A::GDX_A)));
}

// Start-up call, stop code and buffer of consumer exchange instance k.
void consumer_exchange(block_rec& b, int k, int size) {
    output_streams_t& o = output_streams;
    FILE* init = o.tmp_init;
    const char* x = block_cname(b).c_str();
    auto m = [&](int member) -> field_rec& { return group_member(b, fld::GDX_CON::RPTp, k, member); };
    // Taken before the counter moves on, so that the start-up call and the stop code of this
    // instance carry the same number.
    const int n = gdx_consumer_count;

    // These assignments precede CreateConsumer in the start-up code. The copies of the four P_ID_
    // inputs are not repeated here because gdx_con has already emitted them.
    copy_if_unconnected(m(fld::GDX_CON::RPTp_m::EXC_NUM_), m(fld::GDX_CON::RPTp_m::TEXC_NUM_));
    copy_if_unconnected(m(fld::GDX_CON::RPTp_m::MCAST_NO_), m(fld::GDX_CON::RPTp_m::MCAST_T_));
    copy_if_unconnected(m(fld::GDX_CON::RPTp_m::MCAST_P_), m(fld::GDX_CON::RPTp_m::MCAST_O_));
    copy_if_unconnected(m(fld::GDX_CON::RPTp_m::TIME_OUT_), m(fld::GDX_CON::RPTp_m::TTME_OUT_));

    // The condition governs only the statement that follows, the whole CreateConsumer call;
    // nothing may be emitted to this stream between the two.
    if (simulate_mode) emit(init, "   if (firstTimeInit==1)\n");
    emit(init, "   CreateConsumer(%d,", n);
    for (int i = 0; i < 3; ++i)
        emit(init, "&%s, ", in_or_copy(m(fld::GDX_CON::RPTp_m::P_ID_1_ + i), m(fld::GDX_CON::RPTp_m::TP_ID_1_ + i)));
    emit(init, "&%s, \n", in_or_copy(m(fld::GDX_CON::RPTp_m::P_ID_1_ + 3), m(fld::GDX_CON::RPTp_m::TP_ID_1_ + 3)));
    emit(init, "&%s ,", in_or_copy(m(fld::GDX_CON::RPTp_m::EXC_NUM_), m(fld::GDX_CON::RPTp_m::TEXC_NUM_)));
    emit(init, "&%s ,", in_or_copy(m(fld::GDX_CON::RPTp_m::MCAST_NO_), m(fld::GDX_CON::RPTp_m::MCAST_T_)));
    emit(init, "&%s ,", in_or_copy(m(fld::GDX_CON::RPTp_m::MCAST_P_), m(fld::GDX_CON::RPTp_m::MCAST_O_)));
    emit(init, "&%s ,", ref(m(fld::GDX_CON::RPTp_m::MCAST_H_)));
    // In simulation the port argument is the m_pGdxConPorts array instead of the address of the
    // block's own port field.
    if (simulate_mode)
        emit(init, "m_pGdxConPorts, ");
    else
        emit(init, "&%s, ", ref(m(fld::GDX_CON::RPTp_m::PORT_)));
    emit(init, "&%s ,", in_or_copy(m(fld::GDX_CON::RPTp_m::TIME_OUT_), m(fld::GDX_CON::RPTp_m::TTME_OUT_)));
    // Each instance has its own buffer, numbered from 1, but all instances of a block pass the
    // same value table, named after the block.
    emit(init, "&%s, &%s, &%s, _%sBuf%d, %d, %s,", ref(m(fld::GDX_CON::RPTp_m::LNK_ERR_)),
         ref(m(fld::GDX_CON::RPTp_m::STATUS_)), ref(m(fld::GDX_CON::RPTp_m::UPDATE_T_)), x, k + 1, size, x);
    // An unconnected ENABLE_ is passed through T_ENABLE_, whose value is set by the statement
    // after the call and therefore outside the firstTimeInit condition.
    if (is_connected(m(fld::GDX_CON::RPTp_m::ENABLE_))) {
        emit(init, "&%s);\n", ref(m(fld::GDX_CON::RPTp_m::ENABLE_)));
    } else {
        emit(init, "&%s);\n", ref(m(fld::GDX_CON::RPTp_m::T_ENABLE_)));
        emit(init, "   %s = %s;\n", ref(m(fld::GDX_CON::RPTp_m::T_ENABLE_)), ref(m(fld::GDX_CON::RPTp_m::ENABLE_)));
    }

    FILE* kill = f_kill.f;
    const field_rec& group = m(fld::GDX_CON::RPTp_m::MCAST_NO_);
    emit(kill, "   if (_GDXConsumerID[%d] != 0)\n", n);
    emit(kill, "   {\n");
    if ((is_connected(group) || rc_number(group.value) != 0.0) && !simulate_mode)
        emit(kill, "      if (%s != 0)\n", ref(group));
    emit(kill, "         GDXRemoveMCastGroup(%s,%s,%s);\n", ref(m(fld::GDX_CON::RPTp_m::PORT_)), ref(group),
         ref(m(fld::GDX_CON::RPTp_m::MCAST_P_)));
    // The process is ended before the semaphore it is paired with is closed; keep this order.
    emit(kill, "      QXOS_KillProcess(_GDXConsumerID[%d]);\n", n);
    emit(kill, "      QXOS_CloseSemaphore(GDXConsumerMasterPtr[%d].SignalID);\n", n);
    emit(kill, "   }\n");

    ++gdx_consumer_count;
    // `size` appears both here and in the CreateConsumer call, so the length passed is the length
    // allocated.
    emit(o.tmp_ram, "char _%sBuf%d[%d];\n", x, k + 1, size);
    emit(o.tmp_hdr, "extern char _%sBuf%d[];\n", x, k + 1);
}

// The value table row of one produced value; refuses values the exchange cannot carry.
void producer_row(block_rec& b, int r, int& analogs, int& integers) {
    const field_rec& value = group_member(b, fld::GDX_PROD::RPT, r, fld::GDX_PROD::RPT_m::GDX_P_);
    // The value's type is read from the first letter of the first entry in the producing field's
    // template values. A missing link in that chain gives '\0', which falls through to the error
    // for unconnected rows.
    const field_rec* source = value.producer;
    const char letter = source != nullptr && source->tfield != nullptr && source->tfield->values != nullptr &&
                                source->tfield->values->text != nullptr
                            ? source->tfield->values->text[0]
                            : '\0';
    int type = 0;
    if (letter == 'A') {
        ++analogs;
    } else if (letter == 'I') {
        type = 1;
        ++integers;
    } else if (letter == 'B') {
        con_error("\n\n\n\n\n");
        con_error("ERROR: %s: GDX Producer cannot directly accept BOOLEAN inputs.  To \n", b.name.c_str());
        con_error("        send BOOLEAN inputs, first use the B16_TO_A block to pack them.\n");
        con_error("\n\n\n\n\n");
        coder_exit(2);
    } else {
        // An unconnected row, or a value of another type, has no place in the exchange.
        con_error("\n\n\n\n\n");
        con_error("ERROR: %s: GDX Producer Rpt#%d must be connected to an analog or integer value.\n",
                  b.name.c_str(), r);
        con_error("\n\n\n\n\n");
        coder_exit(2);
    }
    // The third table column follows the first letter of the value's reference: m gives 0, d gives
    // 1 and u gives 2.
    int kind = 0;
    switch (value.value.empty() ? '\0' : value.value[0]) {
    case 'm': kind = 0; break;
    case 'd': kind = 1; break;
    case 'u': kind = 2; break;
    default: con_error("ERROR: Type problem\n"); break;
    }
    emit(output_streams.tmp_ram, "   {%4d, &%s, %d},\n", type, ref(value), kind);
}

// One destination group of the producer's start-up call.
void producer_destination(block_rec& b, int k, int n) {
    // Emits 15 arguments for one destination. The filler that gdx_prod writes for an unused
    // destination has the same 15, so an argument added here must be added there too.
    FILE* init = output_streams.tmp_init;
    auto m = [&](int member) -> field_rec& { return group_member(b, fld::GDX_PROD::RPTp, k, member); };
    // The first destination carries the producer number, the later ones 1; the filler for unused
    // destinations has 0 in this place.
    emit(init, "%d,", k == 0 ? n : 1);
    emit(init, "&%s, ", in_or_copy(m(fld::GDX_PROD::RPTp_m::EXC_NUM_), m(fld::GDX_PROD::RPTp_m::TEXC_NUM_)));
    // In simulation the port comes from m_pGdxProdPorts, indexed by the block's producer number,
    // so all its destinations share one entry.
    if (simulate_mode)
        emit(init, "m_pGdxProdPorts[%d] ,", n);
    else
        emit(init, "&%s ,", ref(m(fld::GDX_PROD::RPTp_m::PORT_)));
    emit(init, " &%s,", in_or_copy(m(fld::GDX_PROD::RPTp_m::TTL_), m(fld::GDX_PROD::RPTp_m::T_TTL_)));
    emit(init, " &%s,", ref(m(fld::GDX_PROD::RPTp_m::T2_TTL_)));
    for (int i = 0; i < 4; ++i)
        emit(init, "&%s, ", in_or_copy(m(fld::GDX_PROD::RPTp_m::P_IP_1_ + i), m(fld::GDX_PROD::RPTp_m::TP_IP_1_ + i)));
    emit(init, "&%s, ", in_or_copy(m(fld::GDX_PROD::RPTp_m::MCAST_P_), m(fld::GDX_PROD::RPTp_m::MCAST_O_)));
    emit(init, "&%s, ", ref(m(fld::GDX_PROD::RPTp_m::MCAST_H_)));
    for (int i = 0; i < 3; ++i)
        emit(init, "&%s, ", in_or_copy(m(fld::GDX_PROD::RPTp_m::P_ID_1_ + i), m(fld::GDX_PROD::RPTp_m::TP_ID_1_ + i)));
    // Only the fifth destination closes the call. With fewer, the text ends in a comma and the
    // filler in gdx_prod closes it.
    emit(init, k == prod::max_instances - 1 ? "&%s);\n" : "&%s, \n",
         in_or_copy(m(fld::GDX_PROD::RPTp_m::P_ID_1_ + 3), m(fld::GDX_PROD::RPTp_m::TP_ID_1_ + 3)));
}
}  // namespace

int gdx_con(block_rec& b) {
    output_streams_t& o = output_streams;
    FILE* code = block_stream();
    comment_all("/* Generated in %s, %s Line %i*/\n", "gdx_con", k_con_begin_line);
    const int instances = group_instance_count(b, fld::GDX_CON::RPTp);
    const char* x = block_cname(b).c_str();

    // Ports are checked before the pass code and the value table are begun, and the P_ID_ copies
    // reach the start-up stream ahead of the calls that use them.
    for (int k = 0; k < instances; ++k) {
        check_consumer_port(b, group_member(b, fld::GDX_CON::RPTp, k, fld::GDX_CON::RPTp_m::PORT_));
        for (int i = 0; i < 4; ++i)
            copy_if_unconnected(group_member(b, fld::GDX_CON::RPTp, k, fld::GDX_CON::RPTp_m::P_ID_1_ + i),
                                group_member(b, fld::GDX_CON::RPTp, k, fld::GDX_CON::RPTp_m::TP_ID_1_ + i));
    }

    // Values are zeroed only while every link reports an error.
    emit(code, "if (");
    // The last instance's format also closes the parenthesis opened by "if (". Two links give if
    // ((A == TRUE) && (B == TRUE)).
    for (int k = 0; k < instances; ++k) {
        const char* lnk = ref(group_member(b, fld::GDX_CON::RPTp, k, fld::GDX_CON::RPTp_m::LNK_ERR_));
        emit(code, k + 1 < instances ? "(%s == TRUE) &&\n" : " (%s == TRUE))\n", lnk);
        // Each link starts as failed, so the delay begins to run at start-up unless an exchange
        // clears the error first.
        emit(o.tmp_init, "   %s = TRUE;\n", lnk);
    }
    emit(code, "   {\n");
    // TDLY_TIME grows by the rate group's period while all links fail, and zeroing starts once it
    // has reached DLY_TIME. With a 40 ms period and a delay of 100 it goes 40, 80, 120, and the
    // fourth pass zeroes the values.
    emit(code, "   if (REAL_GEQ(%s,%s))\n", gen_text(b, fld::GDX_CON::TDLY_TIME).c_str(),
         gen_text(b, fld::GDX_CON::DLY_TIME).c_str());
    emit(code, "      {\n");

    emit(o.tmp_hdr, "extern struct GDXConsumer %s[];\n", x);
    // From here to the closing brace, only table rows may go to the storage stream, because they
    // form one initializer.
    emit(o.tmp_ram, "struct GDXConsumer %s[] = \n", x);
    emit(o.tmp_ram, "   {\n");
    int analogs = 0, integers = 0;
    const int rows = group_instance_count(b, fld::GDX_CON::RPT);
    for (int r = 0; r < rows; ++r) consumer_row(b, r, analogs, integers);
    check_data_size(b, analogs, integers);

    const char* tdly = gen_text(b, fld::GDX_CON::TDLY_TIME).c_str();
    emit(code, "      }\n");
    emit(code, "   else\n");
    emit(code, "      %s = REAL_ADD(%s,%s);\n", tdly, tdly, rc_name(rg_period_ms(b)).c_str());
    emit(code, "   }\n");
    emit(code, "else\n");
    // One working link is enough to restart the delay from 0, so short failures do not add up.
    emit(code, "   %s = %s;\n", tdly, rc_name(0.0).c_str());

    // The table carries no length; the row of type -1 marks its end and must stay last.
    emit(o.tmp_ram, "   {-1, (void *)-1, 0},\n");
    emit(o.tmp_ram, "   };\n");

    // Ten analogs and four integers give 40 + 40 + 8 = 88 bytes. The counts are complete only
    // after all rows have been written.
    const int size = k_header_bytes + analogs * k_analog_bytes + integers * k_integer_bytes;
    // Runs after the table is closed, since it writes buffer definitions to the same storage
    // stream.
    for (int k = 0; k < instances; ++k) consumer_exchange(b, k, size);
    comment_all("/* End generated in %s, %s Line %i*/\n", "gdx_con", k_con_end_line);
    return 0;
}

int gdx_prod(block_rec& b) {
    output_streams_t& o = output_streams;
    FILE* code = block_stream();
    FILE* init = o.tmp_init;
    FILE* kill = f_kill.f;
    comment_all("/* Generated in %s, %s Line %i*/\n", "gdx_prod", k_prod_begin_line);
    const field_rec& enable = gen_field(b, fld::GDX_PROD::B_ENABLE);
    // Only a constant FALSE stops generation here; a connected enable is tested at run time. The
    // block then takes no producer number, and only its opening marker comments have been written.
    if (!is_connected(enable) && !text_is_true(enable.value)) {
        con_error("\n\n\n\n\n\n");
        con_error("WARNING:  GDX_PROD block:  %s\n", b.name.c_str());
        con_error("WARNING:  Block's B_ENABLE field set to FALSE.\n");
        con_error("WARNING:  GDX Producer block will not generate code.\n");
        con_error("\n\n");
        return 0;
    }
    // The producer task reads the time through its address.
    require_storage(b, fld::GDX_PROD::REAL_TIME);
    // Kept for the whole function, because the counter moves on with each destination while the
    // semaphore, count and process keep the block's first number.
    const int n = gdx_producer_count;
    const char* x = block_cname(b).c_str();
    const field_rec& xfer = gen_field(b, fld::GDX_PROD::XFER_RATE);
    // The same reference serves the comparison in the pass code and the address in the start-up
    // call, so both see one rate.
    const char* rate = in_or_copy(xfer, gen_field(b, fld::GDX_PROD::TXFER_RATE));

    emit(o.tmp_hdr, "extern QXOS_SEMAPHORE _GDXSem%d;\n", n);
    emit(o.tmp_ram, simulate_mode ? "QXOS_SEMAPHORE _GDXSem%d={-1};\n" : "QXOS_SEMAPHORE _GDXSem%d;\n", n);
    // Governs only the semaphore creation on the next line; the count is still set to 0 on later
    // starts.
    if (simulate_mode) emit(init, "   if (firstTimeInit==1)\n");
    emit(init, "   _GDXSem%d = QXOS_CreateSemaphore(\"_GDXProdSem%d\",0,100);\n", n, n);
    // The producer process is ended first and its semaphore closed afterwards.
    emit(kill, "   if (_GDXProducerID[%d] != 0)\n", n);
    emit(kill, "      QXOS_KillProcess(_GDXProducerID[%d]);\n", n);
    emit(kill, "   QXOS_CloseSemaphore(_GDXSem%d);\n", n);
    emit(o.tmp_hdr, "extern int GDXCnt%d;\n", n);
    emit(o.tmp_ram, "int GDXCnt%d;\n", n);
    emit(init, "   GDXCnt%d = 0;\n", n);
    // gdx_tmp stands in for the arguments of unused destinations. Producer number 0 defines it;
    // later blocks only zero it again, as a second definition would not compile.
    if (n == 0) {
        emit(o.tmp_ram, "int gdx_tmp = 0;\n");
        emit(o.tmp_hdr, "extern int gdx_tmp;\n");
        emit(init, "   gdx_tmp = 0;\n");
    } else {
        emit(init, "gdx_tmp = 0;\n");
    }

    // The semaphore is given on every pass at which the count has reached the period.
    const bool wrapped = is_connected(enable);
    // While a connected enable is not TRUE the count stands still, and it continues from the same
    // value afterwards.
    if (wrapped) {
        emit(code, "if (%s == TRUE)\n", ref(enable));
        emit(code, "{\n");
    }
    // The count holds milliseconds since the last signal. With a 40 ms period and a rate of 100 it
    // goes 40, 80, 120 and signals on the third pass. It then restarts from 0, so the excess of 20
    // is not carried over.
    emit(code, "  GDXCnt%d += %d;\n", n, static_cast<int>(rg_period_ms(b)));
    emit(code, "  if (GDXCnt%d >= ", n);
    emit(code, "%s)\n", rate);
    emit(code, "  {\n");
    emit(code, "    GDXCnt%d = 0;\n", n);
    emit(code, "    QXOS_SignalSemaphore(_GDXSem%d); //signal Producer to Xmit\n", n);
    emit(code, "  }\n");
    if (wrapped) emit(code, "}\n");

    int instances = group_instance_count(b, fld::GDX_PROD::RPTp);
    // The call has room for five destinations, so further instances are left out.
    if (instances > prod::max_instances) instances = prod::max_instances;
    // All copies are emitted before the call is begun, because the call is one statement written
    // in pieces to this same stream.
    for (int k = 0; k < instances; ++k) {
        auto m = [&](int member) -> field_rec& { return group_member(b, fld::GDX_PROD::RPTp, k, member); };
        copy_if_unconnected(m(fld::GDX_PROD::RPTp_m::TTL_), m(fld::GDX_PROD::RPTp_m::T_TTL_));
        copy_if_unconnected(m(fld::GDX_PROD::RPTp_m::EXC_NUM_), m(fld::GDX_PROD::RPTp_m::TEXC_NUM_));
        copy_if_unconnected(xfer, gen_field(b, fld::GDX_PROD::TXFER_RATE));
        for (int i = 0; i < 4; ++i)
            copy_if_unconnected(m(fld::GDX_PROD::RPTp_m::P_IP_1_ + i), m(fld::GDX_PROD::RPTp_m::TP_IP_1_ + i));
        copy_if_unconnected(m(fld::GDX_PROD::RPTp_m::MCAST_P_), m(fld::GDX_PROD::RPTp_m::MCAST_O_));
        for (int i = 0; i < 4; ++i)
            copy_if_unconnected(m(fld::GDX_PROD::RPTp_m::P_ID_1_ + i), m(fld::GDX_PROD::RPTp_m::TP_ID_1_ + i));
    }

    // The condition applies to the GDXCreateProducer call; the comment line emitted in between
    // does not affect it.
    if (simulate_mode) emit(init, "   if (firstTimeInit==1)\n");
    emit(init, "//                    *Sem,      *TIME,         *Wrk Buf,             *Xmit Buf,\n");
    emit(init, "   GDXCreateProducer(&_GDXSem%d, &%s, ", n, rate);
    emit(init, "&%s, _%sBuf1, %s,\n", gen_text(b, fld::GDX_PROD::REAL_TIME).c_str(), x, x);
    emit(init, "//       ProdNum,    ProdID,     *ExcNum,     *DevNum,     TTL,    *IP1,      *IP2,      *IP3,      *IP4\n");
    emit(init, "        ");
    // `n` stays fixed while the counter advances, so a block with 3 destinations uses up 3
    // producer numbers.
    for (int k = 0; k < instances; ++k) {
        producer_destination(b, k, n);
        ++gdx_producer_count;
        emit(init, "        ");
    }
    // Fills the call up to five destinations: with 2 in use, two groups end in a comma and the
    // fifth closes the call. When all five are in use, producer_destination has closed it already.
    for (int k = instances; k < prod::max_instances; ++k)
        emit(init, k == prod::max_instances - 1
                       ? "%d,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,"
                         "&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp);\n"
                       : "%d,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,"
                         "&gdx_tmp,&gdx_tmp,&gdx_tmp,&gdx_tmp,\n",
             0);

    emit(o.tmp_hdr, "extern struct GDXProducer %s[];\n", x);
    emit(o.tmp_ram, "struct GDXProducer %s[] = \n", x);
    emit(o.tmp_ram, "   {\n");
    int analogs = 0, integers = 0;
    const int rows = group_instance_count(b, fld::GDX_PROD::RPT);
    // producer_row writes only to the storage stream, one row per value, inside the initializer
    // opened above, and it ends the run on a value it cannot carry.
    for (int r = 0; r < rows; ++r) producer_row(b, r, analogs, integers);
    emit(o.tmp_ram, "   {-1, (void *)-1, -1},\n");
    emit(o.tmp_ram, "   };\n");
    // The size can be checked only after the rows are counted, and the check comes before the
    // buffer is defined.
    check_data_size(b, analogs, integers);

    // One buffer serves all destinations of the block, unlike the consumer, which has one per
    // instance. The call above names it already, which the declaration in the header stream makes
    // possible.
    emit(o.tmp_ram, "char _%sBuf1[%d];\n", x, k_header_bytes + analogs * k_analog_bytes + integers * k_integer_bytes);
    emit(o.tmp_hdr, "extern char _%sBuf1[];\n", x);
    comment_all("/* End generated in %s, %s Line %i*/\n", "gdx_prod", k_prod_end_line);
    return 0;
}
