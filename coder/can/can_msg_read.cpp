// The code of CAN_READ: the unpacking of each channel from the received bytes, and
// the channels' defaults while no new data comes.
#include "can/can_msg.h"

#include "can/can_msg_local.h"

namespace {

using namespace can_msg_local;

// ---- Unpacking (CAN_READ) ----

// The unpacking state (can_msg.h). In a simulation build the unpacking text goes to
// `f`, a sink, and each item's value is taken from its simulated registers into `out`
// instead.
using unpacker = can_unpacker;

// The stream of an item's decoding: in a simulation build its temporary is first
// loaded from the item's registers (a 32-bit value as the host's read models leave
// it: the high half in W, the low half in W + 2).
FILE* decode_stream(unpacker& u, block_rec& ch, const std::string& T, unsigned mask, bool wide) {
    // In a normal build the decoding simply continues in the stream that took the unpacking, with
    // the temporary already holding the received value.
    if (u.out == nullptr) return u.f;
    const unsigned long w = base_word(ch);
    // A wide item is read as two 16-bit registers and `mask` is not used, so its callers pass 0. A
    // narrow item has its code in one register, cut to `mask`.
    if (wide)
        emit(u.out, "      %s = ((unsigned int)QXIO_vmeRdUint16(0x%lX) << 16) | QXIO_vmeRdUint16(0x%lX);\n", c(T), w,
             w + 2);
    else
        emit(u.out, "      %s = (QXIO_vmeRdUint16(0x%lX) & 0x%X);\n", c(T), w, mask);
    return u.out;
}

// Writes the code for one 2-bit item at byte h, bit g, then moves the position on by two bits. The
// code takes the field into T first, and the outputs are then set from T alone.
void read_b(unpacker& u, block_rec& ch, const std::string& T) {
    FILE* f = u.f;
    emit(f, "//    2 bit Boolean Read\n");
    emit(f, "      disable(&ps);\n");
    // MSB-first fields are counted from the top of the byte. With g = 2 the shift is 4 there,
    // which picks bits 5 and 4, while LSB-first it is 2, which picks bits 3 and 2.
    emit(f, "      %s = ((%s >> %d) & 0x03);\n", c(T), c(u.B(u.h)), u.msb ? 6 - u.g : u.g);
    emit(f, "      restore(ps);\n");
    // From here on `f` may be another stream: in a simulation build the text above went to the
    // sink and only the decoding below reaches the block's code.
    f = decode_stream(u, ch, T, 0x3, false);
    const std::string bout = gen_text(ch, read_b_f::BOUT), err = gen_text(ch, read_b_f::ERROR),
                      ns = gen_text(ch, read_b_f::NOT_SUP);
    emit(f, "      if (%s == 3) { // Not Supported\n", c(T));
    emit(f, "         %s = TRUE;\n         %s = TRUE;\n         }\n", c(ns), c(bout));
    emit(f, "      else {\n         %s = FALSE;\n", c(ns));
    emit(f, "         if (%s == 2) { // Error\n", c(T));
    emit(f, "            %s = TRUE;\n            %s = FALSE;\n            }\n", c(err), c(bout));
    emit(f, "         else {\n            %s = FALSE;\n", c(err));
    emit(f, "            if (%s == 0) // Valid FALSE\n               %s = FALSE;\n", c(T), c(bout));
    emit(f, "            else // Valid TRUE\n               %s = TRUE;\n", c(bout));
    emit(f, "            }\n         }\n");
    const int before = u.g;
    u.g += 2;
    // Two bits fit as long as the item starts at bit 6 or lower. Starting at bit 7 gives 9 here
    // and ends the run, because the generated code reads a single byte.
    if (u.g > 8) framed_exit(format_text("ERROR:READ_B crosses byte boundary in block %s.\n", c(ch.name)));
    if (before == 6) {
        u.g = 0;
        ++u.h;
    }
}

// Writes the code that copies one whole byte into T and spreads its bits over BIT_0 to BIT_7. The
// byte order plays no part, but the item must start at bit 0 of a byte.
void read_byte(unpacker& u, block_rec& ch, const std::string& T) {
    if (u.g != 0) framed_exit(format_text("ERROR:READ_BYTE is out of its byte boundry in block %s.\n", c(ch.name)));
    FILE* f = u.f;
    emit(f, "//    8 bit Read on byte boundary\n");
    emit(f, "   disable(&ps);\n");
    emit(f, "   %s = %s;\n", c(T), c(u.B(u.h)));
    emit(f, "   restore(ps);\n");
    f = decode_stream(u, ch, T, 0xFF, false);
    for (int k = 0; k < 8; ++k) {
        const std::string bit = gen_text(ch, read_byte_bit(k));
        emit(f, "   if (%s & 0x%02X)\n      %s = TRUE;\n   else\n      %s = FALSE;\n", c(T), 1u << k, c(bit), c(bit));
    }
    ++u.h;
}

// Writes the code that gathers four bytes into the 32-bit pattern T and then reinterprets that
// pattern as a REAL through a pointer, without converting its value.
void read_a(unpacker& u, block_rec& ch, const std::string& T) {
    if (u.g != 0) framed_exit(format_text("ERROR:READ_A is out of its byte boundry in block %s.\n", c(ch.name)));
    FILE* f = u.f;
    const int h = u.h;
    emit(f, "      disable(&ps);\n");
    // For 1.0, whose pattern is 0x3F800000, the big-endian form expects the bytes 3F 80 00 00 and
    // the little-endian form 00 00 80 3F. The bytes that are shifted are widened to unsigned
    // first, so that a top byte of 0x80 or more does not shift into a sign bit.
    if (u.big) {
        emit(f, "//    Analog Read 32 bits - Big Endian\n");
        emit(f, "      %s = (%s << 24);\n", c(T), c(u.U(h)));
        emit(f, "      %s += (%s << 16);\n", c(T), c(u.U(h + 1)));
        emit(f, "      %s += (%s << 8);\n", c(T), c(u.U(h + 2)));
        emit(f, "      %s += %s;\n", c(T), c(u.B(h + 3)));
    } else {
        emit(f, "//    Analog Read 32 bits - Little Endian\n");
        emit(f, "      %s = %s;\n", c(T), c(u.B(h)));
        emit(f, "      %s += (%s << 8);\n", c(T), c(u.U(h + 1)));
        emit(f, "      %s += (%s << 16);\n", c(T), c(u.U(h + 2)));
        emit(f, "      %s += (%s << 24);\n", c(T), c(u.U(h + 3)));
    }
    emit(f, "      restore(ps);\n");
    u.h += 4;
    f = decode_stream(u, ch, T, 0, true);
    const std::string aout = gen_text(ch, read_a_f::AOUT);
    // Not-a-number, infinity and denormal patterns give 0.
    emit(f, "      tptr1 = (REAL*)&%s;\n", c(T));
    // The mask 0x7f800000 selects the exponent. All ones there means infinity or not-a-number, all
    // zeros with other bits set means a denormal. The first test lets a plain zero pass as an
    // ordinary value.
    emit(f, "      if ((%s != 0x00000000) &&\n", c(T));
    emit(f, "           (((%s & 0x7f800000) == 0x7f800000)||\n", c(T));
    emit(f, "            ((%s & 0x7f800000) == 0x00000000)))\n", c(T));
    emit(f, "         %s = 0;\n      else\n         %s = *tptr1;\n", c(aout), c(aout));
}

// Writes the code for an integer of n bits that may start inside a byte and run over several. Each
// bit order collects the bytes into T in its own way. Bits of neighbouring items may remain above
// the field and are masked off in the common part at the end.
void read_i(unpacker& u, block_rec& ch, const std::string& T) {
    FILE* f = u.f;
    const int n = bits_of(ch);
    const char* t = T.c_str();
    emit(f, "// Integer Read of %d bits\n", n);
    emit(f, "   disable(&ps);\n");
    auto add_shifted = [&](int k, int shift) { emit(f, "      %s += (%s << %d);\n", t, c(u.U(k)), shift); };
    if (u.msb) {
        // From a byte boundary, whole bytes are shifted in from the right. For n = 12 two bytes
        // are taken, g becomes 4, and the common shift below drops the lower 4 bits of the second
        // byte.
        if (u.g == 0) {
            emit(f, "      %s = 0;\n", t);
            int rest = n;
            while (rest > 8) {
                emit(f, "      %s = (%s << 8);\n      %s += %s;\n", t, t, t, c(u.B(u.h)));
                ++u.h;
                rest -= 8;
            }
            emit(f, "      %s = (%s << 8);\n      %s += %s;\n", t, t, t, c(u.B(u.h)));
            u.g = rest;
        } else if (n + u.g <= 8) {
            // The field lies inside one byte. With g = 2 and n = 3, g becomes 5 and the shift by 8
            // - 5 = 3 brings bits 5 to 3 down to bit 0.
            u.g += n;
            emit(f, "      %s = %s;\n", t, c(u.B(u.h)));
        } else {
            emit(f, "      %s = %s;\n", t, c(u.B(u.h)));
            ++u.h;
            // The number of bits still to come after the first, partly used byte. With g = 4 and n
            // = 12 this is 8, so one more byte completes the field.
            int rest = n + u.g - 8;
            while (rest > 8) {
                emit(f, "      %s = (%s << 8);\n      %s += %s;\n", t, t, t, c(u.B(u.h)));
                ++u.h;
                rest -= 8;
            }
            emit(f, "      %s = (%s << 8);\n      %s += %s;\n", t, t, t, c(u.B(u.h)));
            u.g = rest;
        }
        // Shared by all three cases above: g is now the count of used bits in the last byte, so 8
        // - g bits below the field belong to later items.
        emit(f, "      %s = (%s >> %d);\n", t, t, 8 - u.g);
        if (u.g == 8) {
            u.g = 0;
            ++u.h;
        }
    } else if (u.big) {
        if (u.g == 0) {
            emit(f, "      %s = 0;\n", t);
            int rest = n;
            while (rest > 8) {
                emit(f, "      %s += %s;\n", t, c(u.B(u.h)));
                ++u.h;
                // The shift is left out after the last full byte, since the shift by `rest` below
                // makes room for the final bits. For n = 24 there is one shift by 8 here and one
                // by 8 there.
                if (rest > 16) emit(f, "      %s = (%s << 8);\n", t, t);
                rest -= 8;
            }
            emit(f, "      %s = (%s << %d);\n", t, t, rest);
            emit(f, "      %s |= (%s & %s);\n", t, c(u.B(u.h)), c(hex_lower(low_mask(rest))));
            u.g = rest;
        } else if (n + u.g > 8) {
            // The first byte's low g bits went to earlier items, so its upper bits are the top of
            // this value. With g = 4 and n = 12 they give bits 11 to 8, and the next byte gives
            // bits 7 to 0.
            emit(f, "      %s = %s >> %d;\n", t, c(u.B(u.h)), u.g);
            ++u.h;
            int rest = n + u.g - 8;
            while (rest > 8) {
                emit(f, "      %s = (%s << 8);\n      %s += %s;\n", t, t, t, c(u.B(u.h)));
                ++u.h;
                rest -= 8;
            }
            emit(f, "      %s = (%s << %d);\n", t, t, rest);
            emit(f, "      %s += (%s & %s);\n", t, c(u.B(u.h)), c(hex_lower(low_mask(rest))));
            u.g = rest;
        } else {
            emit(f, "      %s = %s >> %d;\n", t, c(u.B(u.h)), u.g);
            u.g += n;
        }
        if (u.g == 8) {
            u.g = 0;
            ++u.h;
        }
    } else {
        // The starting bit is kept because every later shift depends on it, while u.g itself is
        // recomputed at the end.
        const int g0 = u.g;
        if (g0 == 0)
            emit(f, "      %s = %s;\n", t, c(u.B(u.h)));
        else
            emit(f, "      %s = (%s >> %d);\n", t, c(u.B(u.h)), g0);
        ++u.h;
        // `s` counts the bits from the start of the first byte, so the next byte lands at s - g0
        // in the value. With g0 = 4 and n = 12 the first byte gives the low 4 bits and the second
        // is shifted by 4.
        for (int s = 8; s < n + g0; s += 8) {
            add_shifted(u.h, s - g0);
            ++u.h;
        }
        u.g = (n + g0) % 8;
        // A last byte that is only partly used is still the current one, so the step past it is
        // taken back. For n = 12 from bit 0 the next item starts at byte h + 1, bit 4.
        if (u.g != 0) --u.h;
    }
    emit(f, "   restore(ps);\n");
    f = decode_stream(u, ch, T, 0, true);
    // The two highest codes of the field say "not supported" and "error".
    const std::string iout = gen_text(ch, read_i_f::IOUT), err = gen_text(ch, read_i_f::ERROR),
                      ns = gen_text(ch, read_i_f::NOT_SUP);
    // One bit needs its own rule: the general formula below would give an error code of 0, and a
    // received 0 would then be reported as an error.
    if (n == 1) {
        emit(f, "      %s = (%s & 0x01);\n", c(iout), t);
        emit(f, "      if(%s == 1)\n         %s = TRUE;\n      else\n         %s = FALSE;\n", c(iout), c(ns), c(ns));
        emit(f, "      %s = FALSE;\n", c(err));
        return;
    }
    if (n >= 32)
        emit(f, "      %s = %s;\n", c(iout), t);
    else
        emit(f, "      %s = (%s & %s);\n", c(iout), t, c(hex_upper(low_mask(n))));
    // The codes are the top of the range moved down to the field's width: n = 16 gives 0xFF00 and
    // 0xFE00, n = 8 gives 0xFF and 0xFE. Below 8 bits the shift alone would make both equal, so
    // clearing the last bit turns 0xF into 0xE for n = 4.
    const uint32_t nsv = n >= 32 ? 0xFF000000u : 0xFF000000u >> (32 - n);
    const uint32_t erv = (n >= 32 ? 0xFE000000u : 0xFE000000u >> (32 - n)) & ~1u;
    if (n <= 8) {
        emit(f, "      if(%s == %s)\n", c(iout), c(hex_upper(nsv)));
    } else {
        // Wider fields are judged by their top eight bits, so for n = 16 a value of 0xFF12 also
        // counts as not supported. The error test must come second, since its mask 0xFE00 matches
        // 0xFFxx too.
        emit(f, "      if((%s & %s) == %s)\n", c(iout), c(hex_upper(nsv)), c(hex_upper(nsv)));
    }
    emit(f, "         %s = TRUE;\n      else {\n         %s = FALSE;\n", c(ns), c(ns));
    if (n <= 8)
        emit(f, "         if(%s == %s)\n", c(iout), c(hex_upper(erv)));
    else
        emit(f, "         if((%s & %s) == %s)\n", c(iout), c(hex_upper(erv)), c(hex_upper(erv)));
    emit(f, "            %s = TRUE;\n         else\n            %s = FALSE;\n         }\n", c(err), c(err));
}

// The defaults of a channel on the pass on which the message times out.
void default_i(FILE* f, block_rec& ch, const std::string& T) {
    const char* t = T.c_str();
    emit(f, "\n// Set output to default value for READ_I block.\n//-------------------------------------\n");
    // A default left empty counts as 0; anything else, constant or connected, goes into the code
    // as its text.
    const std::string def = gen_field(ch, read_i_f::DEF_IOUT).value.empty() ? "0" : gen_text(ch, read_i_f::DEF_IOUT);
    emit(f, "            %s = %s; // TEMP_I = DEF_IOUT\n", t, c(def));
    emit(f, "            %s = %s;\n", c(gen_text(ch, read_i_f::IOUT)), t);
}

void default_a(FILE* f, block_rec& ch, const std::string& T) {
    const char* t = T.c_str();
    emit(f, "\n// Set output to default value for READ_A block.\n//-------------------------------------\n");
    // A connected default is a variable whose address can be taken. A constant has none, so the
    // other branch stores it in tr1 first and points at that.
    if (is_connected(ch, read_a_f::DEF_AOUT)) {
        emit(f, "            tpti1 = (INTEGER*)&%s;\n", c(gen_text(ch, read_a_f::DEF_AOUT)));
        emit(f, "            %s = *tpti1; // TEMP_I = DEF_AOUT\n", t);
    } else {
        const std::string& v = gen_field(ch, read_a_f::DEF_AOUT).value;
        emit(f, "            tr1 = %s; // DEF_AOUT\n", v.empty() ? c(rclookup(0.0)) : c(v));
        emit(f, "            tpti1 = (INTEGER*)&tr1;\n");
        emit(f, "            %s = *tpti1; // TEMP_I\n", t);
    }
    emit(f, "      tptr1 = (REAL*)&%s;\n", t);
    emit(f, "            %s = *tptr1; // AOUT = TEMP_I\n", c(gen_text(ch, read_a_f::AOUT)));
}

void default_b(FILE* f, block_rec& ch, const std::string& T) {
    const char* t = T.c_str();
    emit(f, "\n// Set output to default value for READ_B block. \n//-------------------------------------\n");
    // A connected default is tested when the code runs. A constant one is settled here, and just
    // the matching assignment is written.
    if (is_connected(ch, read_b_f::DEF_BOUT)) {
        emit(f, "            if(%s) %s = TRUE; // if (DEF_BOUT) TEMP_I = TRUE\n", c(gen_text(ch, read_b_f::DEF_BOUT)), t);
        emit(f, "            else %s = FALSE;   // else TEMP_I = FALSE\n", t);
    } else if (text_is_true(gen_field(ch, read_b_f::DEF_BOUT).value)) {
        emit(f, "            %s = TRUE;   // TEMP_I = TRUE\n", t);
    } else {
        emit(f, "            %s = FALSE;   // TEMP_I = FALSE\n", t);
    }
    emit(f, "            %s = %s; // BOUT = TEMP_I\n", c(gen_text(ch, read_b_f::BOUT)), t);
}

void default_byte(FILE* f, block_rec& ch, const std::string& T) {
    const char* t = T.c_str();
    emit(f, "\n// Set outputs to default values for READ_BYTE block.\n//-------------------------------------\n");
    emit(f, "            %s = 0;     // TEMP_I(all bits) = 0\n", t);
    for (int k = 0; k < 8; ++k) {
        const int pos = read_byte_default(k);
        if (is_connected(ch, pos))
            emit(f, "            if (%s) %s |= 0x%02X;   // if(DEF_BIT_%d) TEMP_I(bit %d) = 1\n", c(gen_text(ch, pos)), t,
                 1u << k, k, k);
        else if (text_is_true(gen_field(ch, pos).value))
            emit(f, "            %s |= 0x%02X;   // TEMP_I(bit %d) = 1\n", t, 1u << k, k);
    }
    // The second loop sets the outputs from the byte built above, so T ends up in the same bit
    // layout as a received byte.
    for (int k = 0; k < 8; ++k) {
        const std::string bit = gen_text(ch, read_byte_bit(k));
        emit(f, "            if (%s & 0x%02X)   %s = TRUE;  // if(TEMP_I(bit %d) == 1) BIT_%d = TRUE\n", t, 1u << k,
             c(bit), k, k);
        emit(f, "            else            %s = FALSE; // else BIT_%d = FALSE\n", c(bit), k);
    }
}

// Item `ch` of message `b` in the unpacker's step by its writer (the item's parent
// line under CAN_READ), its temporary first; an item CAN_READ does not take ends the run.
void read_item(block_rec& b, unpacker& u, block_rec& ch, can_item_step step) {
    u.T = temporary(ch);
    const child_row* row = find_child(type_of(b), type_of(ch));
    if (row == nullptr) undefined_channel(ch);
    // The writer chooses between unpacking and defaults by this field, so the step has to be set
    // before the call.
    u.step = step;
    child_write(*row, ch, u);
}

void gen_can_read(block_rec& b) {
    // The channels are claimed before any early return, so this also happens for a message that
    // gets no code.
    claim_channels(b, rd::RPT);
    block_rec* ntw = parent_network(b, copen_ntw::RPTpdo, custom_ntw::RPTrcv);
    if (!network_enabled(*ntw)) return;
    // A constant enable that is not true yields no code at all. An empty one counts as TRUE, and a
    // connected one becomes part of the run-time condition below.
    if (!is_connected(b, rd::CAN_RD_EN) && !text_is_true(gen_field(b, rd::CAN_RD_EN).value) &&
        !gen_field(b, rd::CAN_RD_EN).value.empty())
        return;
    FILE* f = block_stream();
    const bool copen = is(*ntw, "COPEN_NTW");
    const char l = letter(b.work[can_port_index]);
    const int s = b.work[can_msg_slot];
    const std::string row = copen ? format_text("RxPdoBuffer%c[%d]", l, s) : format_text("CUSTOM%cIdRxTable[%d]", l, s);
    const std::string flag = row + (copen ? ".PdoReceived" : ".NewData");
    const std::string en = gen_field(b, rd::CAN_RD_EN).value.empty() ? "TRUE" : gen_text(b, rd::CAN_RD_EN);
    // There is no else branch to this condition: while it is false the outputs, OLD_DATA and
    // MSG_TO keep their last values.
    emit(f, "if((%s == TRUE) && (%s == TRUE) && (%s == TRUE)){ // enable\n", c(ntw_active(*ntw)),
         c(ntw_enable_text(*ntw)), c(en));
    const std::string nd = gen_text(b, rd::NEW_DATA);
    const std::vector<block_rec*> chans = channels(b, rd::RPT);
    unpacker u{f, row + (copen ? ".RxPdoBuffer" : ".Data")};
    if (simulate_mode) {
        // The simulator host plays the received frame: the message's NEW_DATA and
        // each item's value lie in simulated registers.
        allot_can_sim_registers(b);
        // The registers must be allotted before the items are unpacked, as the decoding writes
        // their addresses into the code.
        for (block_rec* ch : chans) allot_can_sim_registers(*ch);
        emit(f, "   %s = (QXIO_vmeRdUint16(0x%lX) != 0) ? TRUE : FALSE; // NEW_DATA\n", c(nd), base_word(b));
        // The unpacking still runs into the sink, so that h and g advance and the size checks
        // apply just as in a normal build.
        u.f = can_sim_sink();
        u.out = f;
    } else {
        emit(f, "   disable(&ps);\n");
        // The flag is copied and cleared within one disable/restore pair, so that a message
        // arriving between the two steps cannot have its flag wiped unseen.
        emit(f, "   if ((%s = %s) == TRUE) // NEW_DATA\n   {\n      %s = FALSE;\n   }\n", c(nd), c(flag), c(flag));
        emit(f, "   restore(ps);\n");
    }
    emit(f, "   if(%s == TRUE){ // if NEW_DATA == TRUE\n", c(nd));
    u.big = text_is_true(gen_field(b, rd::ENDIAN).value);
    u.msb = msb_first(*ntw, b, rd::ENDIAN);
    for (block_rec* ch : chans) read_item(b, u, *ch, can_item_step::unpack);
    // The items must fill whole bytes, eight at most. A message holding a single READ_B stops at
    // bit 2 and ends the run; h = 8 with g = 0 is a full message.
    if (u.g != 0 || u.h > 8) framed_exit(format_text("ERROR:invalid CAN_READ size in block %s.\n", c(b.name)));
    const int P = period_ms(b);
    const std::string dr = gen_text(b, rd::DATA_RATE), od = gen_text(b, rd::OLD_DATA), to = gen_text(b, rd::MSG_TO);
    const std::string timeout = gen_field(b, rd::TIMEOUT).value.empty() ? "1000" : gen_text(b, rd::TIMEOUT);
    // A smoothed interval: nine parts of the old rate and one part of the time since the last
    // message. With a rate of 100, OLD_DATA at 190 and a period of 10 it becomes (900 + 200) / 10
    // = 110. It has to be computed before OLD_DATA is cleared.
    emit(f, "      %s = REAL_DIV(REAL_ADD(REAL_MUL(%s,%s),(REAL)(%s + %d)),%s);//DATA_RATE\n", c(dr), c(dr),
         c(rclookup(9.0)), c(od), P, c(rclookup(10.0)));
    emit(f, "      %s = 0;//OLD_DATA\n", c(od));
    emit(f, "      %s = FALSE;//MSG_TO\n", c(to));
    emit(f, "      } //New Data == TRUE\n");
    emit(f, "   else { //New Data == FALSE\n");
    emit(f, "      %s += %d;//OLD_DATA\n", c(od), P);
    // MSG_TO also serves as a latch: the defaults are written on the one pass that sets it, and
    // new data clears it again.
    emit(f, "      if (%s == FALSE)  // MSG_TO\n         {\n", c(to));
    emit(f, "         if (%s >= %s)  // OLD_DATA >= TIMEOUT\n            {\n", c(od), c(timeout));
    emit(f, "            %s = TRUE;//MSG_TO\n", c(to));
    // The defaults go into the block's code in every build.
    u.f = f;
    // With no separate stream the defaults are not diverted to simulated registers.
    u.out = nullptr;
    for (block_rec* ch : chans) read_item(b, u, *ch, can_item_step::defaults);
    emit(f, "            }\n         }\n      } //New Data == FALSE\n");
    emit(f, "   } // Image enable \n");
}

}  // namespace

namespace can_msg {
// The leading :: reaches the generator in the unnamed namespace above. Without it the function
// would call itself.
void gen_can_read(block_rec& block) { ::gen_can_read(block); }

// The writers of CAN_READ's items, in the step their message is in.
int read_b(block_rec& item, can_unpacker& u) {
    // The step decides what is written. The return value carries a width in the width step and is
    // 0 otherwise; the position of the next item travels in `u`.
    if (u.step == can_item_step::unpack) ::read_b(u, item, u.T);
    if (u.step == can_item_step::defaults) default_b(u.f, item, u.T);
    return u.step == can_item_step::width ? 2 : 0;
}
int read_byte(block_rec& item, can_unpacker& u) {
    if (u.step == can_item_step::unpack) ::read_byte(u, item, u.T);
    if (u.step == can_item_step::defaults) default_byte(u.f, item, u.T);
    return u.step == can_item_step::width ? 8 : 0;
}
int read_a(block_rec& item, can_unpacker& u) {
    if (u.step == can_item_step::unpack) ::read_a(u, item, u.T);
    if (u.step == can_item_step::defaults) default_a(u.f, item, u.T);
    return u.step == can_item_step::width ? 32 : 0;
}
int read_i(block_rec& item, can_unpacker& u) {
    if (u.step == can_item_step::unpack) ::read_i(u, item, u.T);
    if (u.step == can_item_step::defaults) default_i(u.f, item, u.T);
    // Unlike the other items, an integer has no fixed width, so it is taken from the block's BITS.
    return u.step == can_item_step::width ? bits_of(item) : 0;
}
}  // namespace can_msg
