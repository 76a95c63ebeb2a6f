// The code of CAN_WRITE, CAN_MSG and CO_SDO, which pack their channels into the bytes
// they send, and of the boolean pack and unpack blocks.
#include "can/can_msg.h"

#include "can/can_msg_local.h"

namespace {

using namespace can_msg_local;

// ---- Packing (CAN_WRITE) ----

// The packing state (can_msg.h); `sim`: a simulation build, each item's value also
// goes to its registers.
using packer = can_packer;

// In a simulation build the simulator host takes a transmitted item's value from its
// registers: the code or field in T as the item packs it, before the packing shifts
// it (a 32-bit value with its high half in W + 2, its low half in W).
void sim_item_registers(packer& k, block_rec& ch, const std::string& T, uint32_t mask, bool wide) {
    // Callers can call this unconditionally: outside a simulation build it writes nothing.
    if (!k.sim) return;
    const unsigned long w = base_word(ch);
    if (!wide) {
        emit(k.f, "   QXIO_vmeWrUint16(0x%lX,(uint16)(%s & %s));\n", w, c(T), c(hex_upper(mask)));
        return;
    }
    // For 0x12345678 the register at W + 2 gets 0x1234 and the one at W gets 0x5678. CAN_READ
    // expects the halves the other way round, so the two orders must not be merged into one
    // helper.
    emit(k.f, "   QXIO_vmeWrUint16(0x%lX,(uint16)((%s & %s) >> 16));\n", w + 2, c(T), c(hex_upper(mask)));
    emit(k.f, "   QXIO_vmeWrUint16(0x%lX,(uint16)(%s & 0xFFFF));\n", w, c(T));
}

// Moves on to the next byte once the current one is full, which keeps q between 0 and 7 for the
// next item.
void close_byte(packer& k) {
    if (k.q == 8) {
        k.q = 0;
        ++k.p;
    }
}

// The 2-bit state of a WRITE_B into T: 3 not supported, 2 error, else the value.
void write_b_value(packer& k, block_rec& ch, const std::string& T) {
    FILE* f = k.f;
    const char* t = T.c_str();
    emit(f, "//    Boolean Write 2 bits \n");
    const bool ns_c = is_connected(ch, write_b_f::NOT_SUP), er_c = is_connected(ch, write_b_f::ERROR),
               bin_c = is_connected(ch, write_b_f::BIN);
    // An input left empty counts as TRUE here, so such an item sends 1 unless one of its flags
    // applies.
    const std::string bin = gen_field(ch, write_b_f::BIN).value.empty() ? "TRUE" : gen_text(ch, write_b_f::BIN);
    if (ns_c || er_c) {
        // The order of the tests sets the priority: NOT_SUP is asked first, then ERROR, then the
        // value. With both flags TRUE the item sends 3.
        if (ns_c) {
            emit(f, "   if(%s == TRUE)\n      %s = 0x03;\n", c(gen_text(ch, write_b_f::NOT_SUP)), t);
            if (er_c) emit(f, "   else if(%s == TRUE)\n      %s = 0x02;\n", c(gen_text(ch, write_b_f::ERROR)), t);
        } else {
            emit(f, "   if(%s == TRUE)\n      %s = 0x02;\n", c(gen_text(ch, write_b_f::ERROR)), t);
        }
        // This text starts with "else if", so it must follow one of the flag tests written above.
        // That is why the plain value has its own branches further down.
        emit(f, "   else if (%s == TRUE)\n      %s = 0x01;\n   else \n      %s = 0x00;\n", c(bin), t, t);
    } else if (text_is_true(gen_field(ch, write_b_f::NOT_SUP).value)) {
        emit(f, "   %s = 0x03;\n", t);
    } else if (text_is_true(gen_field(ch, write_b_f::ERROR).value)) {
        emit(f, "   %s = 0x02;\n", t);
    } else if (bin_c) {
        emit(f, "   if (%s == TRUE)\n      %s = 0x01;\n   else\n      %s = 0x00;\n", c(bin), t, t);
    } else {
        // With nothing connected the state is known now, so a single assignment is written instead
        // of a test.
        emit(f, text_is_true(bin) ? "   %s = 0x01;\n" : "   %s = 0;\n", t);
    }
}

// Past the two bits of a WRITE_B: within their byte, the next byte after the last two.
void two_bits_packed(packer& k, block_rec& ch) {
    const int before = k.q;
    k.q += 2;
    // An item starting at bit 6 or lower fits. One starting at bit 7 would need part of the next
    // byte, which the code for a 2-bit item does not provide, so the run ends.
    if (k.q > 8) framed_exit(format_text("ERROR:WRITE_B crosses byte boundary in block %s.\n", c(ch.name)));
    if (before == 6) {
        k.q = 0;
        ++k.p;
    }
}

// Works out the 2-bit state in T, copies it to the registers in a simulation build, and merges it
// into the current byte. Both ways of merging build on what is already in the byte, so pack_frame
// must have cleared it first.
void write_b(packer& k, block_rec& ch, const std::string& T) {
    FILE* f = k.f;
    const char* t = T.c_str();
    write_b_value(k, ch, T);
    sim_item_registers(k, ch, T, 0x3, false);
    // MSB-first, each item pushes the earlier ones up, so the first ends at the top. The states 1,
    // 0, 3, 2 give 0x4E this way, and 0xB1 LSB-first, where each is placed at its own bit q.
    if (k.msb) {
        emit(f, "   %s = (%s << 2);\n", c(k.B(k.p)), c(k.B(k.p)));
        emit(f, "   %s += %s;\n", c(k.B(k.p)), t);
    } else {
        emit(f, "   %s |= (%s << %d);\n", c(k.B(k.p)), t, k.q);
    }
    two_bits_packed(k, ch);
}

// Builds the byte directly in the message, without a temporary, one bit per input. It needs a byte
// boundary because it starts by clearing the whole byte.
void write_byte(packer& k, block_rec& ch) {
    FILE* f = k.f;
    emit(f, "//    Boolean BYTE Write 8 bits \n");
    if (k.q != 0) framed_exit(format_text("ERROR:WR_BYTE is out of its byte boundry in block %s.\n", c(ch.name)));
    const std::string B = k.B(k.p);
    emit(f, "   %s = 0x00;\n", c(B));
    // A connected input is tested at run time. A constant TRUE sets its bit outright, and an input
    // left empty is treated the same way; another constant leaves the bit at 0 and writes no code.
    for (int bit = 0; bit < 8; ++bit) {
        const int pos = wr_byte_bit(bit);
        if (is_connected(ch, pos))
            emit(f, "   if (%s == TRUE)\n      %s |= 0x%02X;\n", c(gen_text(ch, pos)), c(B), 1u << bit);
        else if (gen_field(ch, pos).value.empty() || text_is_true(gen_field(ch, pos).value))
            emit(f, "   %s |= 0x%02X;\n", c(B), 1u << bit);
    }
    // B was formed before this step, so the register line below still names the byte just packed
    // and not the next one.
    ++k.p;
    // The byte, complete once the item is packed.
    if (k.sim) emit(f, "   QXIO_vmeWrUint16(0x%lX,(uint16)%s);\n", base_word(ch), c(B));
}

// Writes the code that takes the bit pattern of a REAL into T and hands it out over four bytes,
// starting on a byte boundary.
void write_a(packer& k, block_rec& ch, const std::string& T) {
    FILE* f = k.f;
    if (k.q != 0) framed_exit(format_text("ERROR:WRITE_A is out of its byte boundry in block %s.\n", c(ch.name)));
    const char* t = T.c_str();
    // A variable can be read through a pointer to its own storage. A constant has no address, so
    // it is first stored in tr1.
    if (is_connected(ch, write_a_f::AIN)) {
        emit(f, "            tpti1 = (INTEGER*)&%s;\n", c(gen_text(ch, write_a_f::AIN)));
    } else {
        emit(f, "            tr1 = %s; \n", c(gen_text(ch, write_a_f::AIN)));
        emit(f, "            tpti1 = (INTEGER*)&tr1;\n");
    }
    emit(f, "            %s = *tpti1; // TEMP_I\n", t);
    sim_item_registers(k, ch, T, 0xFFFFFFFFu, true);
    // MSB-first order implies big-endian bytes for a REAL, whatever the ENDIAN setting says by
    // itself.
    const bool big = k.big || k.msb;
    emit(f, big ? "//    Analog Write 32 bits - Big Endian\n" : "//    Analog Write 32 bits - Little Endian\n");
    static const char* const masks[4] = {"0x000000FF", "0x0000FF00", "0x00FF0000", "0xFF000000"};
    for (int j = 0; j < 4; ++j) {
        const int byte_of_value = big ? 3 - j : j;  // which 8 bits of T go into byte p + j
        // For 1.0, pattern 0x3F800000, the big-endian order puts 0x3F into byte p, and the
        // little-endian order puts it into byte p + 3.
        emit(f, "   %s = ((%s & %s) >> %d);\n", c(k.B(k.p + j)), t, masks[byte_of_value], 8 * byte_of_value);
    }
    k.p += 4;
}

// The value of a WRITE_I into T, masked to its width; `lsb_rule`: the flags select
// at run time for any width when NOT_SUP is connected (the LSB-first message
// packer), otherwise only for whole bytes. The width.
int write_i_value(packer& k, block_rec& ch, const std::string& T, bool lsb_rule) {
    FILE* f = k.f;
    const char* t = T.c_str();
    const int n = bits_of(ch);
    emit(f, "//    Integer Write %d bits\n", n);
    const uint32_t nsv = n >= 32 ? 0xFF000000u : 0xFF000000u >> (32 - n);
    const uint32_t erv = n >= 32 ? 0xFE000000u : 0xFE000000u >> (32 - n);
    const bool ns_c = is_connected(ch, write_i_f::NOT_SUP), er_c = is_connected(ch, write_i_f::ERROR),
               whole = n % 8 == 0;
    const std::string iin = gen_text(ch, write_i_f::IIN);
    // The LSB-first packer flags a field of any width; the MSB-first one only whole bytes.
    const bool runtime = lsb_rule ? (ns_c || (er_c && whole)) : (whole && (ns_c || er_c));
    // Here the choice between value and code is made by the generated code, pass by pass. The
    // constant flags further down are settled while generating.
    if (runtime) {
        if (ns_c) {
            // The code is the top byte of the range moved to the field's width: for n = 16 it is
            // 0xFF00, for n = 12 it is 0xFF0.
            emit(f, "   if(%s == TRUE)\n      %s = (0xFF000000 >> %d);\n", c(gen_text(ch, write_i_f::NOT_SUP)), t,
                 32 - n);
            if (er_c) {
                emit(f, "   else if(%s == TRUE) {\n      %s = (0xFE000000 >> %d);\n", c(gen_text(ch, write_i_f::ERROR)),
                     t, 32 - n);
                // Below 8 bits the shifted error pattern equals the one for not supported: for n =
                // 4 both are 0xF. Clearing the last bit makes it 0xE.
                if (n < 8) emit(f, "      %s &= 0xFE;//Clear last bit on error\n", t);
                emit(f, "      }\n");
            }
            emit(f, "   else \n      %s = %s;\n", t, c(iin));
        } else {
            emit(f, "   if(%s == TRUE){\n      %s = (0xFE000000 >> %d);\n", c(gen_text(ch, write_i_f::ERROR)), t,
                 32 - n);
            if (n < 8) emit(f, "      %s &= 0xFE;//Clear last bit on error\n", t);
            emit(f, "      }\n   else\n      %s = %s;\n", t, c(iin));
        }
    } else if (text_is_true(gen_field(ch, write_i_f::NOT_SUP).value) && whole) {
        // For n = 8 this is 0xFF and for n = 32 the unshifted 0xFF000000. A constant flag on a
        // field that is not whole bytes falls through to the plain value.
        emit(f, "   %s = (0xFF000000 >> %d);\n", t, 32 - n);
    } else if (text_is_true(gen_field(ch, write_i_f::ERROR).value) && whole) {
        emit(f, "   %s = (0xFE000000 >> %d);\n", t, 32 - n);
    } else {
        emit(f, "   %s = %s;\n", t, c(iin));
    }
    (void)nsv;
    (void)erv;
    if (n < 32) {
        // A connected value can be anything at run time, so it is cut to n bits; otherwise its
        // upper bits would spill into neighbouring items. The codes set above fit the mask and
        // survive it.
        if (is_connected(ch, write_i_f::IIN)) {
            emit(f, "   %s =(unsigned int)%s & (unsigned int)%s ;// mask off unused bits\n", t, t,
                 c(hex_lower(low_mask(n))));
        } else {
            // A constant is checked once, now, and needs no mask in the code. For n = 8 the values
            // 0 to 255 pass, while -1 or 256 ends the run.
            const double v = rc_number(iin);
            if (v < 0 || v > static_cast<double>(low_mask(n)))
                framed_exit(format_text("ERROR:IIN is out of its bit range in block %s.\n", c(ch.name)));
        }
    }
    return n;
}

// Gets the value into T, already limited to n bits, then spreads it from byte p, bit q by one of
// three layouts: MSB-first, big-endian, or little-endian. These are the counterparts of the three
// layouts in CAN_READ's integer unpacking, so a change to one side needs the same change on the
// other.
void write_i(packer& k, block_rec& ch, const std::string& T) {
    FILE* f = k.f;
    const char* t = T.c_str();
    const int n = write_i_value(k, ch, T, !k.msb);
    // This must come before the packing, because the little-endian path below shifts T as it goes
    // and would leave only its top bits.
    sim_item_registers(k, ch, T, low_mask(n), true);
    if (k.msb) {
        // From a byte boundary, the top bytes go out first. For n = 12 byte p gets bits 11 to 4,
        // and the next byte holds bits 3 to 0 at its low end with q = 4, until the next item
        // pushes them up.
        if (k.q == 0) {
            int u = n;
            while (u > 8) {
                emit(f, "   %s += ((%s >> %d) & 0x0FF);\n", c(k.B(k.p)), t, u - 8);
                ++k.p;
                u -= 8;
            }
            emit(f, "   %s = (%s  & (unsigned int)%s);\n", c(k.B(k.p)), t, c(hex_lower(low_mask(u))));
            k.q = u;
        } else if (n + k.q == 8) {
            // The item exactly fills the byte: the bits already there move up by 8 - q, which
            // equals n, and the value takes the space they leave.
            emit(f, "   %s = (%s << %d);\n", c(k.B(k.p)), c(k.B(k.p)), 8 - k.q);
            emit(f, "   %s += %s;\n", c(k.B(k.p)), t);
            ++k.p;
            k.q = 0;
        } else if (n + k.q > 8) {
            // The item runs past the byte. With q = 4 and n = 12, the old bits move up by 4, bits
            // 11 to 8 of the value fill the gap, and bits 7 to 0 are left for the next byte.
            emit(f, "   %s = (%s << %d);\n", c(k.B(k.p)), c(k.B(k.p)), 8 - k.q);
            emit(f, "   %s += (%s >> %d);\n", c(k.B(k.p)), t, n + k.q - 8);
            ++k.p;
            int u = n + k.q - 8;
            while (u > 8) {
                u -= 8;
                emit(f, "   %s = ((%s >> %d) & 0x0FF);\n", c(k.B(k.p)), t, u);
                ++k.p;
            }
            k.q = u;
            if (u > 0) emit(f, "   %s = (%s & (unsigned int)%s);\n", c(k.B(k.p)), t, c(hex_lower(low_mask(u))));
        } else {
            // The item fits with room to spare, so the earlier bits move up by just its own width
            // and the rest of the byte stays open for later items.
            emit(f, "   %s = (%s << %d);\n", c(k.B(k.p)), c(k.B(k.p)), n);
            emit(f, "   %s += %s;\n", c(k.B(k.p)), t);
            k.q += n;
        }
        close_byte(k);
        return;
    }
    if (k.big) {
        // From a byte boundary, big-endian packing sends the top bytes first and leaves the
        // remainder in the low bits of the last byte. For n = 12 these are bits 11 to 4, then bits
        // 3 to 0 with q = 4.
        if (k.q == 0) {
            int u = n;
            while (u > 8) {
                u -= 8;
                emit(f, "   %s |= ((%s >> %d) & 0x0FF);\n", c(k.B(k.p)), t, u);
                ++k.p;
            }
            emit(f, "   %s = (%s  & (unsigned int)%s);\n", c(k.B(k.p)), t, c(hex_lower(low_mask(u))));
            k.q = u;
        } else if (n + k.q > 8) {
            // The bits of the current byte that are still free. With q = 4 the mask is 0xF0, which
            // protects the low bits written by earlier items.
            const uint32_t top = 0xFFu - low_mask(k.q);
            // Either way the value's top bit is brought to bit 7 of the byte. With q = 4, n = 12
            // shifts right by 4 and puts bits 11 to 8 in place; n = 6 shifts left by 2 and puts
            // bits 5 to 2 there, leaving two bits for the next byte.
            if (n >= 8)
                emit(f, "   %s |= ((%s >> %d) & (unsigned int)%s);\n", c(k.B(k.p)), t, n - 8, c(hex_lower(top)));
            else
                emit(f, "   %s |= ((%s << %d) & (unsigned int)%s);\n", c(k.B(k.p)), t, 8 - n, c(hex_lower(top)));
            ++k.p;
            int u = n + k.q - 8;
            while (u > 8) {
                u -= 8;
                emit(f, "   %s = ((%s >> %d) & 0x0FF);\n", c(k.B(k.p)), t, u);
                ++k.p;
            }
            k.q = u;
            if (u > 0) emit(f, "   %s = (%s & (unsigned int)%s);\n", c(k.B(k.p)), t, c(hex_lower(low_mask(u))));
        } else {
            // The item fits into the free upper bits of the byte, so it is placed at bit q and
            // nothing already packed has to move.
            emit(f, "   %s |= %s << %d;\n", c(k.B(k.p)), t, k.q);
            k.q += n;
        }
        close_byte(k);
        return;
    }
    if (k.q == 0) {
        int u = n;
        while (u > 8) {
            // The lowest byte goes out first and T is then shifted down, so T is used up on the
            // way. For n = 12 and T = 0xABC the bytes are 0xBC and 0x0A, and q ends at 4.
            emit(f, "   %s = (%s & 0x0FF);\n", c(k.B(k.p)), t);
            emit(f, "   %s = %s >> 8;\n", t, t);
            ++k.p;
            u -= 8;
        }
        emit(f, "   %s = (%s & 0x0FF);\n", c(k.B(k.p)), t);
        k.q = u;
    } else {
        emit(f, "//    non byte boundary\n");
        // The value's low 8 - q bits fill the rest of the byte. The mask cuts off what the shift
        // pushes past bit 7; those bits are taken again from T below, which this path leaves
        // unshifted.
        emit(f, "      %s |= ((%s << %d) & 0x0FF);\n", c(k.B(k.p)), t, k.q);
        if (n <= 8 - k.q) {
            k.q += n;
        } else {
            // `h` is the number of bits already placed and `r` the number still to go. With q = 4
            // and n = 12 they are 4 and 8, so the next byte gets T >> 4 and is full.
            int h = 8 - k.q, r = n - h;
            k.q = 0;
            ++k.p;
            while (r > 8) {
                emit(f, "      %s |= ((%s >> %d) & 0x0FF);\n", c(k.B(k.p)), t, h);
                ++k.p;
                h += 8;
                r -= 8;
            }
            emit(f, "      %s |= ((%s >> %d) & 0x0FF);\n", c(k.B(k.p)), t, h);
            k.q = r;
        }
    }
    close_byte(k);
}

// Bytes 0-3 (or 4-7) of the message as one big-endian word, into `word`.
void word_of(FILE* f, const std::string& word, const packer& k, int first) {
    emit(f, "   %s = 0;\n", c(word));
    // The first byte becomes the top one: 01 02 03 04 gives 0x01020304. It is widened to unsigned
    // before the shift by 24, so that a byte of 0x80 or more does not shift into the sign bit.
    emit(f, "   %s = (INTEGER)((unsigned int)%s<<24);\n", c(word), c(k.B(first)));
    emit(f, "   %s |= %s<<16;\n", c(word), c(k.B(first + 1)));
    emit(f, "   %s |= %s<<8;\n", c(word), c(k.B(first + 2)));
    emit(f, "   %s |= %s;\n", c(word), c(k.B(first + 3)));
}

// Item `ch` of message `b` packed by its writer (the item's parent line under the
// message's type); an item the message's type does not take ends the run.
void pack_item(block_rec& b, packer& k, block_rec& ch, const std::string& T) {
    const child_row* row = find_child(type_of(b), type_of(ch));
    if (row == nullptr) undefined_channel(ch);
    k.step = can_item_step::pack;
    // The writers take the name of the temporary from here, so it must be set before each call
    // along with the step.
    k.T = T;
    child_write(*row, ch, k);
}

// The frame of a CAN_WRITE or CAN_MSG block `b` of network `ntw` (`type`): its byte
// order from ENDIAN and the network, its eight bytes cleared, then the channels of its
// repeat group RPT packed in order, each at the next free bits; in a simulation build
// each item also goes to its registers. A frame that ends inside a byte or passes
// byte 8 ends the run.
void pack_frame(packer& k, block_rec& ntw, block_rec& b, int endian, int rpt, const char* type) {
    FILE* f = k.f;
    k.big = text_is_true(gen_field(b, endian).value);
    k.msb = msb_first(ntw, b, endian);
    if (k.msb) emit(f, "// KVCAN data order\n");
    // The packing adds into bytes with += and |=, and so relies on this clearing. Without it, bits
    // of the previous pass would mix with the new ones, and bytes no item covers would keep old
    // data.
    for (int j = 0; j < 8; ++j) emit(f, "   %s = 0;\n", c(k.B(j)));
    // One temporary serves all items of the frame, since each item is finished with it before the
    // next one begins. CAN_READ in contrast gives every item its own.
    const std::string T = temporary(b);
    if (simulate_mode) {
        k.sim = true;
        allot_can_sim_registers(b);
        for (block_rec* ch : channels(b, rpt)) allot_can_sim_registers(*ch);
    }
    for (block_rec* ch : channels(b, rpt)) pack_item(b, k, *ch, T);
    // Once this check has passed, k.p is the number of bytes in use, and the callers send it as
    // the frame's length. Eight is allowed; a frame ending at bit 2 of a byte is not.
    if (k.q != 0 || k.p > 8) framed_exit(format_text("ERROR:invalid %s size in block %s.\n", type, c(b.name)));
}

// Writes the code of one transmitted message: a run-time enable test, the packing of the frame,
// and then the sending that suits the message type. A CANopen network and a custom network differ
// in where the bytes lie and in how a send is started.
void gen_can_write(block_rec& b) {
    claim_channels(b, wr::RPT);
    block_rec* ntw = parent_network(b, copen_ntw::RPTpdo, custom_ntw::RPTtx);
    const std::string id = block_cname(b);
    const std::string type = msg_type(b);
    // The type is compared with its quotation marks included. The two words that remember the last
    // frame are declared before the early returns, so they exist even if the block gets no other
    // code.
    if (type == "\"COS\"") {
        emit(output_streams.tmp_hdr, "extern int %s_COS_H;\nextern int %s_COS_L;\n", c(id), c(id));
        emit(output_streams.tmp_ram, "int %s_COS_H;\nint %s_COS_L;\n", c(id), c(id));
    }
    if (!network_enabled(*ntw)) return;
    const bool copen = is(*ntw, "COPEN_NTW");
    if (copen && type == "\"ONREQUEST\"")
        framed_exit(format_text("ERROR:%s Can not be defined as ONREQUEST in CanOpen\n", c(b.name)));
    const field_rec& enf = gen_field(b, wr::CAN_WR_EN);
    // A constant enable that is not true drops the block's code altogether, while an empty one is
    // taken as TRUE just below.
    if (!is_connected(enf) && !enf.value.empty() && !text_is_true(enf.value)) return;
    const std::string en = enf.value.empty() ? "TRUE" : gen_text(b, wr::CAN_WR_EN);
    FILE* f = block_stream();
    const char l = letter(b.work[can_port_index]);
    const int s = b.work[can_msg_slot];
    const std::string row = copen ? format_text("CO%cFifoTx[%d]", l, s) : format_text("CUSTOM%cIdTxTable[%d]", l, s);
    const std::string active = ntw_active(*ntw);
    emit(f, "if((%s == TRUE) && (%s == TRUE) && (%s == TRUE)){ // enable\n", c(active), c(ntw_enable_text(*ntw)),
         c(en));
    if (!copen) emit(f, "   %s = %s.Id;\n", c(gen_text(b, wr::CAN_ID_OUT)), c(row));
    // On CANopen the row of the transmit buffer is itself the byte array. A custom network's table
    // row is a record, and its bytes are in the Data member.
    packer k{f, copen ? row : row + ".Data"};
    pack_frame(k, *ntw, b, wr::ENDIAN, wr::RPT, "CAN_WRITE");
    const int N = k.p, P = period_ms(b);
    const bool tmout = cos_timeout_used(b);
    const std::string port = gen_text(b, wr::PORT);
    const std::string cos_t = gen_field(b, wr::COS_TMOUT).value.empty() ? "0" : gen_text(b, wr::COS_TMOUT);
    if (copen) {
        // The send call takes the row number plus 1, whereas the communication table below is
        // addressed with the row number as it is.
        const std::string send = format_text("CanOpenSendPdoNow(CANPORT_%c,%d,%d);", l, s + 1, N);
        if (type == "\"CYCLIC\"") {
            // Synchronous cyclic transmission types end at 240 in CANopen, so a larger skip count
            // is limited to that. No send call is written for this type; the setting in the table
            // stands in for it.
            emit(f, "   if(%s > 240)\n", c(sync_skip(b)));
            emit(f, "      TxPdoCommunicationTable%c%d.TransmissionType = 240;\n", l, s);
            emit(f, "   else\n");
            emit(f, "      TxPdoCommunicationTable%c%d.TransmissionType = %s;\n", l, s, c(sync_skip(b)));
        } else if (type == "\"COS\"") {
            // The eight bytes are compared as two words with those of the previous pass, so a
            // change in any single bit of the frame triggers a send.
            word_of(f, "ti1", k, 0);
            word_of(f, "ti2", k, 4);
            emit(f, "      if((ti1 != %s_COS_H)||(ti2 != %s_COS_L)){\n", c(id), c(id));
            emit(f, "            %s\n", c(send));
            // A send caused by changed data restarts the time-out count, which is kept in the PORT
            // output.
            if (tmout) emit(f, "         %s = 0;\n", c(port));
            emit(f, "      }\n");
            if (tmout) {
                emit(f, "      else { //No data changed\n");
                // PORT adds up the block's period on each unchanged pass. With a period of 10 and
                // COS_TMOUT at 100, the tenth unchanged pass in a row sends the frame again and
                // restarts the count.
                emit(f, "         %s += %d;//PORT\n", c(port), P);
                // The zero test has to come first: the count is at least 0, so the comparison
                // after it would otherwise send the frame on every unchanged pass.
                emit(f, "         if (%s == 0) { // COS_TMOUT == 0  - Don't use timeout\n", c(cos_t));
                emit(f, "            %s = 0;\n            }\n", c(port));
                emit(f, "         else if (%s >= %s) { // PORT >= COS_TMOUT\n", c(port), c(cos_t));
                emit(f, "         %s\n", c(send));
                emit(f, "            %s = 0;\n            }\n", c(port));
                emit(f, "      }\n");
            }
            // The words are saved on every pass, changed or not. On an unchanged pass they already
            // hold these values, so saving them again makes no difference.
            emit(f, "   %s_COS_H =  ti1;        \n", c(id));
            emit(f, "   %s_COS_L =  ti2;        \n", c(id));
        } else {
            // A message of any other type is sent on each pass on which the block is enabled.
            emit(f, "      %s \n", c(send));
        }
        emit(f, "   } // Image enable CO\n");
        if (type == "\"CYCLIC\"") {
            emit(f, "else if (%s == TRUE){// enable\n", c(active));
            // While the network is active but the message is not enabled, the record is taken off
            // its cyclic type, so the setting from the last enabled pass does not stay in force.
            emit(f, "   TxPdoCommunicationTable%c%d.TransmissionType = 0xFE;\n", l, s);
            emit(f, "   } // enable\n");
        }
        return;
    }
    // In contrast to the CANopen call, this one takes the table row unchanged and no length.
    const std::string send = format_text("CustomTxIdNow(CANPORT_%c,%d);", l, s);
    if (type == "\"COS\"") {
        word_of(f, "ti1", k, 0);
        word_of(f, "ti2", k, 4);
        emit(f, "   if((ti1 != %s_COS_H)||(ti2 != %s_COS_L)){\n", c(id), c(id));
        emit(f, "      %s\n", c(send));
        if (tmout) emit(f, "      %s = 0;\n", c(port));
        // Here the words are saved inside the branch for changed data, which is enough, since in
        // the other case they equal the new ones.
        emit(f, "      %s_COS_H =  ti1;        \n      %s_COS_L =  ti2;        \n", c(id), c(id));
        emit(f, "      }// COS\n");
        if (tmout) {
            emit(f, "   else { //No data changed\n");
            emit(f, "      %s += %d;//PORT\n", c(port), P);
            emit(f, "      if (%s == 0) { // COS_TMOUT == 0  - Don't use timeout\n", c(cos_t));
            emit(f, "         %s = 0;\n         }\n", c(port));
            emit(f, "      else if (%s >= %s) { // PORT >= COS_TMOUT\n", c(port), c(cos_t));
            emit(f, "         %s\n", c(send));
            emit(f, "         %s = 0;\n", c(port));
            emit(f, "         }\n      }\n");
        }
    } else if (type == "\"CYCLIC\"") {
        // Cyclic and on-request messages get no send call here. The block keeps the bytes in the
        // table row up to date and sets the row's enable flag.
        emit(f, "   %s.MessageEnable = %s;// CYCLIC\n", c(row), c(en));
    } else if (type == "\"ONREQUEST\"") {
        emit(f, "   %s.MessageEnable = %s;// ONREQUEST\n", c(row), c(en));
    } else {
        emit(f, "   %s// ASYNC\n", c(send));
    }
    emit(f, "   } // enable\n");
    emit(f, "else if (%s == TRUE){// enable\n", c(active));
    // Written for every message type of a custom network, so a row enabled on an earlier pass is
    // switched off once the block or its network is disabled.
    emit(f, "   %s.MessageEnable = FALSE;\n", c(row));
    emit(f, "   } // enable\n");
}

// ---- CAN_MSG ----

// A frame sent once per rising edge of the trigger. Each block packs into a frame
// buffer of its own: blocks of different rate groups would otherwise overwrite each
// other's bytes between packing and sending.
void gen_can_msg(block_rec& b) {
    claim_channels(b, msg::RPT);
    block_rec* ntw = parent_network(b, copen_ntw::RPTnmt, custom_ntw::RPTmsg);
    if (!network_enabled(*ntw)) return;
    const bool copen = is(*ntw, "COPEN_NTW");
    const field_rec& id_en = gen_field(b, msg::CAN_ID_EN);
    // A custom network sends by CAN_ID alone, so an enable that could select MSG_NMBR and NODE_ID
    // at run time is refused. Despite the word WARNING in the text, the run ends here.
    if (!copen && (is_connected(id_en) || !text_is_true(id_en.value))) {
        con_error("\n\n\nWARNING:  When using CUSTOM_NTW block CAN_MSG - %s\n", c(b.name));
        con_error("WARNING:  CAN_ID_EN must be constant TRUE. \n");
        con_error("WARNING:  CUSTOM_NTW ignores MSG_NMBR and NODE_ID\n\n\n");
        coder_exit(2);
    }
    const field_rec& enf = gen_field(b, msg::CAN_MS_EN);
    if (!is_connected(enf) && !enf.value.empty() && !text_is_true(enf.value)) return;
    const std::string en = enf.value.empty() ? "TRUE" : gen_text(b, msg::CAN_MS_EN);
    // The buffer's name comes from the block's own name. It is defined in the RAM output and
    // declared in the header output, so that code elsewhere in the program can refer to it.
    const std::string frame = block_cname(b) + "_FRAME";
    emit(output_streams.tmp_hdr, "extern CanOpenMessageSt %s;\n", c(frame));
    emit(output_streams.tmp_ram, "CanOpenMessageSt %s;\n", c(frame));
    FILE* f = block_stream();
    const char l = letter(b.work[can_port_index]);
    emit(f, "if((%s == TRUE) && (%s == TRUE) && (%s == TRUE)){ // enable\n", c(ntw_active(*ntw)),
         c(ntw_enable_text(*ntw)), c(en));
    // With no trigger given the text becomes TRUE. The message then goes out once, and as the
    // reset below tests for FALSE, this code does not arm it again.
    const std::string trg = gen_field(b, msg::MSG_TRG).value.empty() ? "TRUE" : gen_text(b, msg::MSG_TRG);
    const std::string one = gen_text(b, msg::ONESHOT);
    emit(f, " if((%s == TRUE) && (%s == FALSE)){ // Triggered && !ONESHOT\n", c(trg), c(one));
    // ONESHOT remembers that this trigger has been served. It is set here and released only when
    // the trigger is seen FALSE, so a trigger held for many passes sends one frame.
    emit(f, "   %s = TRUE; // clear ONESHOT\n", c(one));
    packer k{f, frame + ".DataByte"};
    pack_frame(k, *ntw, b, msg::ENDIAN, msg::RPT, "CAN_MSG");
    const int N = k.p;
    const std::string out = gen_text(b, msg::CAN_ID_OUT);
    const std::string id = gen_field(b, msg::CAN_ID).value.empty() ? "0" : gen_text(b, msg::CAN_ID);
    if (copen) {
        const std::string number = gen_field(b, msg::MSG_NMBR).value.empty() ? "1" : gen_text(b, msg::MSG_NMBR);
        const std::string node = gen_field(b, msg::NODE_ID).value.empty() ? "0" : gen_text(b, msg::NODE_ID);
        // Builds the identifier as message number plus node, cut to 11 bits: 0x600 and node 5 give
        // 0x605. The same sum goes to CAN_ID_OUT, so the two expressions have to stay alike.
        auto by_number = [&](const char* in) {
            emit(f, "%sCanOpenSendNmtNow(CANPORT_%c,((%s+%s) & 0x000007FF),&%s,%d);\n", in, l, c(number), c(node),
                 c(frame), N);
            emit(f, "%s%s = ((%s+%s) & 0x000007FF);\n", in, c(out), c(number), c(node));
        };
        auto by_id = [&](const char* in) {
            emit(f, "%sCanOpenSendNmtNow(CANPORT_%c,(%s & 0x000007FF),&%s,%d);\n", in, l, c(id), c(frame), N);
            emit(f, "%s%s = (%s & 0x000007FF);\n", in, c(out), c(id));
        };
        // A connected CAN_ID_EN gets both variants in the code with a test between them. A
        // constant one is decided now and leaves just the variant that applies.
        if (is_connected(id_en)) {
            emit(f, "   if (%s == FALSE) {\n", c(id_en.value));
            by_number("      ");
            emit(f, "      }\n   else {\n");
            by_id("      ");
            emit(f, "      }\n");
        } else if (text_is_true(id_en.value)) {
            by_id("   ");
        } else {
            by_number("   ");
        }
    } else {
        // The length handed over is N, the bytes filled by the items. The identifier goes out as
        // given here, without the 11-bit mask used on CANopen.
        emit(f, "   CustomSendMsgNow(CANPORT_%c,%s,&%s,%d);\n", l, c(id), c(frame), N);
        emit(f, "   %s = %s;\n", c(out), c(id));
    }
    emit(f, "   } // triggerred && oneshot\n");
    // This "else if" pairs with the trigger test above, so the packing in between must leave its
    // braces balanced.
    emit(f, " else if (%s == FALSE) // trigger\n", c(trg));
    emit(f, "   %s = FALSE; // reset oneshot\n", c(one));
    emit(f, copen ? "} // enable CanOpen\n" : "} // enable Custom\n");
}

// ---- CO_SDO ----

// Packs one download channel into bytes 4 to 7 of the request, least significant
// bit first and little-endian: a WRITE_B into its two bits, cleared first.
void sdo_write_b(packer& k, block_rec& ch, const std::string& T) {
    FILE* f = k.f;
    const char* t = T.c_str();
    write_b_value(k, ch, T);
    sim_item_registers(k, ch, T, 0x3, false);
    // Only the item's own two bits are cleared: for q = 2 the mask is 0x0C ^ 0xFF = 0xF3. The
    // assignment after it can then use |= whatever the byte held before.
    emit(f, "   %s &= ((0x3 << %d) ^ 0xFF);\t// Clear the 2 bits before writing them\n", c(k.B(k.p)), k.q);
    emit(f, "   %s |= (%s << %d);\n", c(k.B(k.p)), t, k.q);
    two_bits_packed(k, ch);
}

// A WRITE_I of the download, from the bit at which it begins.
void sdo_write_i(packer& k, block_rec& ch, const std::string& T) {
    FILE* f = k.f;
    const char* t = T.c_str();
    // The last argument asks for the stricter flag rule: NOT_SUP and ERROR take effect just for
    // widths of whole bytes, also when they are connected.
    const int n = write_i_value(k, ch, T, false);
    sim_item_registers(k, ch, T, low_mask(n), true);
    // The whole value is moved up to its starting bit first, so the loop can always take the
    // lowest byte of T. For q = 4, n = 12 and T = 0xABC it becomes 0xABC0 and the bytes receive
    // 0xC0 and 0xAB.
    if (k.q > 0) emit(f, "   %s = %s << %d;\n", t, t, k.q);
    // An item that starts inside a byte must keep the bits of the item before it, so it uses |=.
    // One on a byte boundary may simply assign.
    const char* op = k.q > 0 ? "|=" : "=";
    int u = n + k.q;
    while (u > 8) {
        emit(f, "   %s %s (%s & 0x0FF);\n", c(k.B(k.p)), op, t);
        emit(f, "   %s = %s >> 8;\n", t, t);
        ++k.p;
        u -= 8;
    }
    emit(f, "   %s %s (%s & 0x0FF);\n", c(k.B(k.p)), op, t);
    k.q = u;
    close_byte(k);
}

// One download channel packed by its writer (its parent line under CO_SDO: WR_BYTE
// and WRITE_A pack as in a message, the sdo_ writers above); other types write nothing.
void sdo_write(packer& k, block_rec& ch, const std::string& T) {
    const child_row* row = find_child("CO_SDO", type_of(ch));
    if (row == nullptr) return;
    k.step = can_item_step::pack;
    k.T = T;
    child_write(*row, ch, k);
}

// The bytes of the upload reply's read channels, measured from byte 4, by their
// writers: each must lie within its bytes; the byte count at the end.
int sdo_read_size(block_rec& b) {
    // No stream is needed: in the size step the writers just move p and q and check them, and
    // write no text.
    packer k{nullptr, std::string()};
    k.step = can_item_step::size;
    // Bytes 0 to 3 of the reply hold the command and the object's address, so the data starts at
    // 4. A 16-bit READ_I followed by a READ_BYTE gives 7 as the result.
    k.p = 4;
    for (block_rec* ch : channels(b, sdo::RPTr))
        if (const child_row* row = find_child("CO_SDO", type_of(*ch))) child_write(*row, *ch, k);
    if (k.q != 0 || k.p > 8) framed_exit(format_text("ERROR:  Invalid CO_SDO read size in block %s.\n", c(b.name)));
    return k.p;
}

// The sizes of the read channels within the reply.
void sdo_size_b(packer& k, block_rec& ch) {
    k.q += 2;
    if (k.q > 8) framed_exit(format_text("ERROR:READ_B crosses byte boundary in block %s.\n", c(ch.name)));
    if (k.q == 8) {
        k.q = 0;
        ++k.p;
    }
}

// Used for the items of fixed size, one byte or four, which must begin on a byte boundary.
void sdo_size_bytes(packer& k, block_rec& ch, int bytes) {
    if (k.q != 0)
        framed_exit(format_text("ERROR:%s is out of its byte boundry in block %s.\n", type_of(ch), c(ch.name)));
    k.p += bytes;
}

// Stricter than CAN_READ: the integer must begin on a byte boundary and also be whole bytes wide,
// since its size is counted in bytes.
void sdo_size_i(packer& k, block_rec& ch) {
    const int n = bits_of(ch);
    if (k.q != 0 || n % 8 != 0)
        framed_exit(format_text("ERROR:READ_I is out of its byte boundry in block %s.\n", c(ch.name)));
    k.p += n / 8;
}

// Ends the run unless the first entry of the list names an existing block. The list's length is
// tested before the entry is used, so an empty list leads to the message and not to a read past
// its end.
void need_channel(block_rec& b, int rpt, const char* kind, const char* group) {
    const field_rec& g = gen_field(b, rpt);
    if (g.instances.size() > channel_entry::DATA_ && block_named_by(g.instances[channel_entry::DATA_]) != nullptr)
        return;
    con_error("\n\n\n\n\n\n");
    con_error("ERROR:  CO_SDO block -- %s -- \n", c(b.name));
    con_error("        There must be at lease one %s block defined in the \n", kind);
    con_error("        %s section of the block.  Please add a %s block to \n", group, kind);
    con_error("        this block and run the Vorev again.\n");
    con_error("\n\n\n\n\n\n");
    coder_exit(2);
}

// The upload reply's read channels, unpacked from TDATA2 (bytes 4 to 7) by their
// writers. In a simulation build each item's value is then taken from its registers
// (a 32-bit value with its high half in W, its low half in W + 2, as the host's read
// models leave it).
void sdo_read(FILE* f, block_rec& b, const std::string& data) {
    // `data` here names one 32-bit word, not a byte array as in packing, so these writers shift
    // and mask the word and do not use B().
    packer k{f, data};
    k.step = can_item_step::unpack;
    k.p = 4;
    for (block_rec* ch : channels(b, sdo::RPTr)) {
        k.T = temporary(*ch);
        if (const child_row* row = find_child("CO_SDO", type_of(*ch))) child_write(*row, *ch, k);
    }
}

// The bit at which the channel begins in TDATA2.
int sdo_shift(const packer& k) { return 8 * (k.p - 4) + k.q; }

// Replaces the value just taken from the reply by the one in the item's register. It has to be
// written after the extraction and before the decoding; in a normal build it adds nothing.
void sdo_narrow(const packer& k, block_rec& ch, const char* into, unsigned mask) {
    if (simulate_mode)
        emit(k.f, "                  %s = (QXIO_vmeRdUint16(0x%lX) & 0x%X);\n", into, base_word(ch), mask);
}

void sdo_wide(const packer& k, block_rec& ch, const char* into) {
    if (simulate_mode)
        emit(k.f, "                  %s = ((unsigned int)QXIO_vmeRdUint16(0x%lX) << 16) | QXIO_vmeRdUint16(0x%lX);\n",
             into, base_word(ch), base_word(ch) + 2);
}

// The channel's bits of TDATA2 (`mask` of them) into its temporary.
void sdo_take(const packer& k, block_rec& ch, unsigned mask) {
    // Just the read of the reply word stands between disable and restore. The decoding that
    // follows works on the temporary, outside the pair.
    emit(k.f, "                  disable(&ps);\n");
    emit(k.f, "                  %s = (%s>>%d)&0x%02x;\n", c(k.T), c(k.data), sdo_shift(k), mask);
    emit(k.f, "                  restore(ps);\n");
    sdo_narrow(k, ch, c(k.T), mask);
}

// Splits the 2-bit state into the item's outputs, testing 3 before 2 as CAN_READ does. It does not
// check for a byte crossing, because sdo_read_size has gone over the same list by then.
void sdo_unpack_b(packer& k, block_rec& ch) {
    FILE* f = k.f;
    const char* t = k.T.c_str();
    sdo_take(k, ch, 0x3);
    const std::string bout = gen_text(ch, read_b_f::BOUT), err = gen_text(ch, read_b_f::ERROR),
                      ns = gen_text(ch, read_b_f::NOT_SUP);
    emit(f, "                  if (%s == 3) { %s = TRUE; %s = TRUE; } // Not Supported\n", t, c(ns), c(bout));
    emit(f, "                  else {\n                     %s = FALSE;\n", c(ns));
    emit(f, "                     if (%s == 2) { %s = TRUE; %s = FALSE; } // Error\n", t, c(err), c(bout));
    emit(f, "                     else { %s = FALSE; %s = (%s == 0) ? FALSE : TRUE; } // Valid\n", c(err), c(bout), t);
    emit(f, "                     }\n");
    k.q += 2;
    if (k.q == 8) {
        k.q = 0;
        ++k.p;
    }
}

// Takes eight bits of the reply word and gives each to its output, bit 0 to BIT_0 up to bit 7 to
// BIT_7.
void sdo_unpack_byte(packer& k, block_rec& ch) {
    FILE* f = k.f;
    const char* t = k.T.c_str();
    sdo_take(k, ch, 0xFF);
    for (int bit = 0; bit < 8; ++bit) {
        const std::string out = gen_text(ch, read_byte_bit(bit));
        emit(f, "                  if (%s & 0x%02X) %s = TRUE; else %s = FALSE;\n", t, 1u << bit, c(out), c(out));
    }
    ++k.p;
}

// Takes the whole reply word without a shift. Four bytes on a byte boundary fit only at byte 4,
// and sdo_read_size has already refused other positions.
void sdo_unpack_a(packer& k, block_rec& ch) {
    FILE* f = k.f;
    const char* t = k.T.c_str();
    emit(f, "//     Analog Read 32 bits - Little Endian\n");
    emit(f, "                  disable(&ps);\n");
    emit(f, "               %s  = %s;\n", t, c(k.data));
    emit(f, "                  restore(ps);\n");
    sdo_wide(k, ch, t);
    const std::string aout = gen_text(ch, read_a_f::AOUT);
    emit(f, "                  tptr1 = (REAL*)&%s;\n", t);
    // The same filter as for READ_A in a message: patterns of infinity, not-a-number and denormals
    // give 0, while a plain zero passes as it is.
    emit(f, "                  if ((%s != 0x00000000) &&\n", t);
    emit(f, "                       (((%s & 0x7f800000) == 0x7f800000)||\n", t);
    emit(f, "                        ((%s & 0x7f800000) == 0x00000000)))\n", t);
    emit(f, "                     %s = 0;\n                  else\n                     %s = *tptr1;\n", c(aout), c(aout));
    k.p += 4;
}

// Uses ti1 for the value in place of the item's own temporary. As the size check allows whole
// bytes only, the position moves on by n / 8 and q stays at 0.
void sdo_unpack_i(packer& k, block_rec& ch) {
    FILE* f = k.f;
    const int n = bits_of(ch);
    emit(f, "               // Integer Read of %d bits\n", n);
    emit(f, "                  disable(&ps);\n");
    emit(f, "                  ti1=((%s>>%d)&0x%x);\n", c(k.data), sdo_shift(k), low_mask(n));
    emit(f, "                  restore(ps);\n");
    sdo_wide(k, ch, "ti1");
    // The registers deliver 32 bits, so a narrower item is cut to its width again; the mask
    // applied to the reply word above was lost when ti1 was overwritten.
    if (simulate_mode && n < 32) emit(f, "                  ti1 &= 0x%x;\n", low_mask(n));
    emit(f, "                  %s = ti1;\n", c(gen_text(ch, read_i_f::IOUT)));
    k.p += n / 8;
}

// Writes the code of one SDO transfer block. Each pass clears its pulses, starts a download or an
// upload when its trigger rises, and then looks for an answer and unpacks it if it belongs to this
// object. A request and its answer are usually handled on different passes, joined by STATUS and
// the reply record.
void gen_co_sdo(block_rec& b) {
    claim_channels(b, sdo::RPTw);
    claim_channels(b, sdo::RPTr);
    block_rec* ntw = parent_network(b, copen_ntw::RPTnmt, -1);
    const char l = letter(b.work[can_port_index]);
    // The client number is kept in bits 24 to 30 of the work word, counted from 0. A word of
    // 0x02000000 gives client 3, whose buffer and reply record carry that number and the port
    // letter.
    const int k = ((b.work[can_msg_slot] >> 24) & 0x7F) + 1;
    const std::string buf = format_text("ClientSDOMessageBuffer%d%c", k, l);
    const std::string resp = format_text("ResponseDataSdo%d%c", k, l);
    if (!network_enabled(*ntw)) return;
    // The request buffer is declared before the checks on ENABLE and the triggers, so it exists
    // even when the block writes no further code.
    emit(output_streams.tmp_ram, "CanOpenMessageSt %s;\n\n", c(buf));
    emit(output_streams.tmp_hdr, "extern CanOpenMessageSt %s;\n\n", c(buf));
    const field_rec& enf = gen_field(b, sdo::ENABLE);
    if (!is_connected(enf) && !enf.value.empty() && !text_is_true(enf.value)) return;
    const bool dn = is_connected(b, sdo::DN_TRIG), up = is_connected(b, sdo::UP_TRIG);
    // Without a connected trigger no transfer could ever start, so nothing is written and the
    // lists are not checked either.
    if (!dn && !up) return;
    need_channel(b, sdo::RPTr, "READ_x", "RPTr");
    need_channel(b, sdo::RPTw, "WRITE_x", "RPTw");
    // This also validates the read list, and it must run before any unpacking is written. M is
    // used below to recognise the length of a reply.
    const int M = sdo_read_size(b);
    FILE* f = block_stream();
    const std::string en = enf.value.empty() ? "TRUE" : gen_text(b, sdo::ENABLE);
    auto T = [&](int pos) { return gen_text(b, pos); };
    const std::string index = gen_field(b, sdo::INDEX).value.empty() ? "0" : T(sdo::INDEX);
    const std::string sub = gen_field(b, sdo::SUB_INDEX).value.empty() ? "0" : T(sdo::SUB_INDEX);
    emit(f, "if((%s == TRUE) && (%s == TRUE) && (%s == TRUE)){ // enable\n", c(ntw_active(*ntw)),
         c(ntw_enable_text(*ntw)), c(en));
    // SENT and NEW_MSG are pulses: whatever an earlier pass set is taken back at the start of the
    // next enabled one.
    for (int pos : {sdo::SENT, sdo::NEW_MSG}) emit(f, "if (%s == TRUE)\n   %s = FALSE;\n", c(T(pos)), c(T(pos)));
    // A simulation build gives the block and each item registers; without a download
    // trigger the download's items are still packed each pass, so that the host sees
    // their values.
    if (simulate_mode) {
        allot_can_sim_registers(b);
        for (int rpt : {sdo::RPTw, sdo::RPTr})
            for (block_rec* ch : channels(b, rpt)) allot_can_sim_registers(*ch);
        if (!dn) {
            packer pk{f, buf + ".DataByte"};
            pk.p = 4;
            pk.sim = true;
            const std::string Tmp = temporary(b);
            for (block_rec* ch : channels(b, sdo::RPTw)) sdo_write(pk, *ch, Tmp);
        }
    }
    auto object = [&]() {
        // The object's address goes in low byte first: index 0x1018 with sub-index 2 fills bytes 1
        // to 3 with 18 10 02.
        emit(f, "   %s.DataByte[1] = %s&0xff;\n", c(buf), c(index));
        emit(f, "   %s.DataByte[2] = (%s&0xff00)>>8;\n", c(buf), c(index));
        emit(f, "   %s.DataByte[3] = %s;\n", c(buf), c(sub));
    };
    if (dn) {
        // TRIG_T remembers that a trigger has been served. Both directions share it, so while one
        // trigger is held the other cannot start a request.
        emit(f, "if ((%s == TRUE) && (%s == FALSE))\n{\n", c(T(sdo::DN_TRIG)), c(T(sdo::TRIG_T)));
        emit(f, "   %s = TRUE;\n", c(T(sdo::TRIG_T)));
        emit(f, "   %s = 1;  //expect reply\n", c(T(sdo::STATUS)));
        emit(f, "   %s.DataByte[0] = 0x23;  //reply with 0x60\n", c(buf));
        object();
        // The data bytes start clear: channels that share a byte or leave one out
        // must not send what an earlier request left there.
        for (int j = 4; j < 8; ++j) emit(f, "   %s.DataByte[%d] = 0;\n", c(buf), j);
        packer pk{f, buf + ".DataByte"};
        pk.p = 4;
        pk.sim = simulate_mode != 0;
        const std::string Tmp = temporary(b);
        for (block_rec* ch : channels(b, sdo::RPTw)) sdo_write(pk, *ch, Tmp);
        // The download may use bytes 4 to 7 and must end on a byte boundary. The unused bytes are
        // derived from pk.p just below, so the check has to come first.
        if (pk.q != 0 || pk.p > 8)
            framed_exit(format_text("ERROR:  Invalid CAN_WRITE size in block %s.\n", c(b.name)));
        // The transfer goes through the port's SDO client: one at a time to a node, in
        // the order asked, each answered into the block's reply record or, when the node
        // stays silent, ended by the client's time-out with an abort (STATUS 3).
        emit(f, "   tusl1 = %s;\n", c(T(sdo::CAN_ID_OUT)));
        // The count of unused data bytes goes into bits 2 and 3 of the command. Four bytes of data
        // leave 0x23, two give 0x23 | 8 = 0x2B, and one gives 0x2F.
        emit(f, "      %s.DataByte[0]|=%i;  //reply with 0x60\n", c(buf), 4 * (8 - pk.p));
        // The call takes a node number, so the base 0x600 is taken off the identifier again. An
        // identifier of 0x605 addresses node 5.
        emit(f, "      CanOpenSdoRequest(CANPORT_%c,(uint8)(tusl1 - 0x600),&%s,&%s);\n", l, c(buf), c(resp));
        emit(f, "   %s = TRUE;\n}\n", c(T(sdo::SENT)));
    }
    if (up) {
        emit(f, "if ((%s == TRUE) && (%s == FALSE))\n{\n", c(T(sdo::UP_TRIG)), c(T(sdo::TRIG_T)));
        emit(f, "   %s = TRUE;\n", c(T(sdo::TRIG_T)));
        emit(f, "   %s = 1;  //expect reply\n", c(T(sdo::STATUS)));
        // An upload request carries just the command and the object's address; its four data bytes
        // are sent as zeros.
        emit(f, "   %s.DataByte[0] = 0x40; //reply with 0x4X\n", c(buf));
        object();
        for (int j = 4; j < 8; ++j) emit(f, "   %s.DataByte[%d] = 0;\n", c(buf), j);
        // The identifier is built from NODE_ID so that the request call can have the same form as
        // for a download.
        emit(f, "   tusl1 = 0x600 + %s;\n", c(T(sdo::NODE_ID)));
        emit(f, "   CanOpenSdoRequest(CANPORT_%c,(uint8)(tusl1 - 0x600),&%s,&%s);\n", l, c(buf), c(resp));
        emit(f, "   %s = TRUE;\n}\n", c(T(sdo::SENT)));
    }
    // Re-arming needs all connected triggers to be FALSE. The text attaches as an else to the last
    // trigger block written, so nothing may be emitted between the two.
    if (dn && up)
        emit(f, "else if ((%s == FALSE) && (%s == FALSE))\n", c(T(sdo::UP_TRIG)), c(T(sdo::DN_TRIG)));
    else
        emit(f, "else if (%s == FALSE)\n", c(T(dn ? sdo::DN_TRIG : sdo::UP_TRIG)));
    // Releasing the trigger also puts STATUS back to 0, which clears an error or an abort left by
    // the last transfer.
    emit(f, "   {\n   %s = FALSE;\n\n   %s = 0;  //OK\n   }\n", c(T(sdo::TRIG_T)), c(T(sdo::STATUS)));
    // The answers counted since the last pass: any number of them is one new reply.
    const std::string nd = T(sdo::NEW_DATA), d1 = T(sdo::TDATA1), d2 = T(sdo::TDATA2);
    emit(f, "      disable(&ps);\n");
    // The simulated node answers every request at once: a reply each pass.
    if (simulate_mode) emit(f, "      %s.ReceiveFlag = 1;\n", c(resp));
    // NEW_DATA is set from the counter and the counter cleared in one disable/restore pair, so an
    // answer cannot slip in between and be lost.
    emit(f, "      if ((%s=(%s.ReceiveFlag != 0)) != 0)\n      {\n", c(nd), c(resp));
    emit(f, "         %s.ReceiveFlag = 0;\n      }\n      restore(ps);\n\n\n", c(resp));
    emit(f, "if(%s == TRUE) // if NEW_DATA == TRUE\n{\n", c(nd));
    emit(f, "   disable(&ps);\n");
    // Joins four reply bytes with the first one lowest: 43 18 10 02 gives 0x02101843. The tests
    // below rely on this, with the command in the low byte and the sub-index in the top one.
    auto word = [&](const std::string& out, int first) {
        emit(f, "   %s = (INTEGER)(((uint32)%s.ReceiveData[%d] << 24) | ((uint32)%s.ReceiveData[%d] << 16) | "
                "((uint32)%s.ReceiveData[%d] << 8) | %s.ReceiveData[%d]);\n",
             c(out), c(resp), first + 3, c(resp), first + 2, c(resp), first + 1, c(resp), first);
    };
    word(d1, 0);
    word(d2, 4);
    emit(f, "   // SdoResponse received\n");
    // The simulated reply is an upload reply for this object.
    if (simulate_mode) emit(f, "   %s = 0x43 | (%s<<8) | (%s<<24);\n", c(d1), c(index), c(sub));
    // Cleared once more together with the copy: an answer that came in after the first clearing is
    // part of the data just read, and would otherwise be counted as new on the next pass.
    emit(f, "   %s.ReceiveFlag = 0;\n", c(resp));
    emit(f, "   restore(ps);\n");
    // The reply is accepted only if its index and sub-index are those of this block. Otherwise
    // STATUS and the outputs stay as they are and NEW_MSG is not raised.
    emit(f, "   if (((%s&0x0000ff00)>>8) == (%s&0xff))\n   {\n", c(d1), c(index));
    emit(f, "      if (((%s&0x00ff0000)>>16) == ((%s&0xff00)>>8))\n      {\n", c(d1), c(index));
    emit(f, "         if ((((unsigned int)%s&0xff000000)>>24) == %s)\n         {\n", c(d1), c(sub));
    const std::string st = T(sdo::STATUS);
    emit(f, "            %s = TRUE;\n", c(T(sdo::NEW_MSG)));
    // The high half of the command byte tells the kind of answer: 8 is an abort and sets STATUS 3,
    // 6 confirms a download, and 4 brings the data of an upload.
    emit(f, "            if (((%s&0x000000F0)) == 0x80)\n               %s = 3;  //ABORT\n", c(d1), c(st));
    emit(f, "            else if (((%s&0x000000F0)) == 0x60)\n               %s = 0;  //OK\n", c(d1), c(st));
    emit(f, "            else if (((%s&0x000000F0)) == 0x40)\n            {\n", c(d1));
    emit(f, "               tuc1 = %s&0xf;\n", c(d1));
    // The low half of an upload reply gives its length if bit 0 is set. The expected value is 3 +
    // 4 * (8 - M): two bytes of items make M = 6 and call for 11, a command of 0x4B. A reply
    // without a stated length is accepted as well.
    if (simulate_mode)
        emit(f, "               if (1)\n");
    else
        emit(f, "               if (((tuc1&1) == 0) || (tuc1 == %d)) //unspecified length or reply match expected\n",
             3 + 4 * (8 - M));
    emit(f, "               {\n               //the SDO UPLOAD reply is for me.  Unpack it!\n");
    emit(f, "                  %s = 0;  //OK\n", c(st));
    sdo_read(f, b, d2);
    // A length that does not match the read list gives STATUS 2, and the items keep their previous
    // values.
    emit(f, "               }\n               else\n                  %s = 2;  //Data Error\n", c(st));
    emit(f, "            }\n         }\n      }\n   }\n}\n}\n");
}

// ---- B_PACK8 and B_UNPACK8 ----

// The registry wraps both in their B_ENABLE rule.

void gen_b_pack8(block_rec& b) {
    FILE* f = block_stream();
    // An input left empty counts as TRUE, so its bit is set in the result.
    auto in = [&](int k) {
        const int pos = fld::B_PACK8::B_IN_1 + k - 1;
        return gen_field(b, pos).value.empty() ? std::string("TRUE") : gen_text(b, pos);
    };
    const std::string out = gen_text(b, fld::B_PACK8::I_OUT);
    // The first input must be handled first, because it assigns I_OUT while the other seven add to
    // it. Inputs 1 and 3 TRUE and the rest FALSE give 1 + 0x04 = 5.
    emit(f, "   if(%s)\n      %s = %s;\n   else\n      %s = 0;\n", c(in(1)), c(out), c(in(1)), c(out));
    for (int k = 2; k <= 8; ++k) emit(f, "   if(%s)\n      %s += 0x%02X;\n", c(in(k)), c(out), 1u << (k - 1));
}

// The reverse of the packing: output k follows bit k - 1 of INPUT, so an input of 5 sets outputs 1
// and 3 and clears the others. Bits above the eighth have no effect.
void gen_b_unpack8(block_rec& b) {
    FILE* f = block_stream();
    const std::string in = gen_text(b, fld::B_UNPACK8::INPUT);
    for (int k = 1; k <= 8; ++k) {
        const std::string o = gen_text(b, fld::B_UNPACK8::B_OUT_1 + k - 1);
        emit(f, "   if((%s & 0x%02X) == 0x%02X)\n      %s = TRUE;\n   else\n      %s = FALSE;\n", c(in), 1u << (k - 1),
             1u << (k - 1), c(o), c(o));
    }
}

}  // namespace

// The generators of the message block types, as the registry calls them. The channels
// (READ_A ... WR_BYTE) have no code of their own: their message block reads and writes them.
namespace can_msg {
// The writers of the items a message packs (CAN_WRITE, CAN_MSG; WR_BYTE and WRITE_A of
// CO_SDO too), and those of CO_SDO's transfer, in the step their message is in.
int write_b(block_rec& item, can_packer& k) {
    // The generator's stream, position and temporary all come in through `k`. A step this item has
    // no part in writes nothing and returns 0.
    if (k.step == can_item_step::pack) ::write_b(k, item, k.T);
    return k.step == can_item_step::width ? 2 : 0;
}
int write_byte(block_rec& item, can_packer& k) {
    // No temporary is handed on, since the byte is built in place in the message.
    if (k.step == can_item_step::pack) ::write_byte(k, item);
    return k.step == can_item_step::width ? 8 : 0;
}
int write_a(block_rec& item, can_packer& k) {
    if (k.step == can_item_step::pack) ::write_a(k, item, k.T);
    return k.step == can_item_step::width ? 32 : 0;
}
int write_i(block_rec& item, can_packer& k) {
    if (k.step == can_item_step::pack) ::write_i(k, item, k.T);
    // The width of an integer varies with the block's BITS, so it has to be looked up where the
    // other items return a constant.
    return k.step == can_item_step::width ? bits_of(item) : 0;
}
int sdo_write_b(block_rec& item, can_packer& k) {
    // CO_SDO finds the end of its data from the position left in `k`, so its own writers return 0
    // in each step.
    if (k.step == can_item_step::pack) ::sdo_write_b(k, item, k.T);
    return 0;
}
int sdo_write_i(block_rec& item, can_packer& k) {
    if (k.step == can_item_step::pack) ::sdo_write_i(k, item, k.T);
    return 0;
}
int sdo_read_b(block_rec& item, can_packer& k) {
    // The size step comes first in a run of the generator and moves the position without output.
    // The unpack step later starts again at byte 4 and follows the same path.
    if (k.step == can_item_step::size) sdo_size_b(k, item);
    if (k.step == can_item_step::unpack) sdo_unpack_b(k, item);
    return 0;
}
int sdo_read_byte(block_rec& item, can_packer& k) {
    // One byte is passed for the size; the four of an analog item go through the same helper.
    if (k.step == can_item_step::size) sdo_size_bytes(k, item, 1);
    if (k.step == can_item_step::unpack) sdo_unpack_byte(k, item);
    return 0;
}
int sdo_read_a(block_rec& item, can_packer& k) {
    if (k.step == can_item_step::size) sdo_size_bytes(k, item, 4);
    if (k.step == can_item_step::unpack) sdo_unpack_a(k, item);
    return 0;
}
int sdo_read_i(block_rec& item, can_packer& k) {
    if (k.step == can_item_step::size) sdo_size_i(k, item);
    if (k.step == can_item_step::unpack) sdo_unpack_i(k, item);
    return 0;
}

// The :: selects the generators in the unnamed namespace above. A plain call would find the
// function being defined here and never return.
void gen_can_write(block_rec& block) { ::gen_can_write(block); }
void gen_can_msg(block_rec& block) { ::gen_can_msg(block); }
void gen_co_sdo(block_rec& block) { ::gen_co_sdo(block); }
void gen_b_pack8(block_rec& block) { ::gen_b_pack8(block); }
void gen_b_unpack8(block_rec& block) { ::gen_b_unpack8(block); }
}  // namespace can_msg
