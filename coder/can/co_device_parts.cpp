// The message code of the CANopen device types: what each received message of a
// KSV, PXW, MZL or ULVAR device decodes and what each sent message carries, with the
// one device body that writes them over the device table's row.
#include "can/co_device_local.h"

namespace co_device_local {

// ---- Pieces of the messages and the one device body --------------------------------

// A boolean output set from one bit of tusl1.
void bit_output(FILE* f, unsigned mask, bool high, const std::string& out, const char* name) {
    // `high` changes only how the mask is printed, not the test. Mask 0x0100 is written as "(tusl1
    // & 0x0100) == 0x0100" and mask 0x01 as "(tusl1 & 0x01) == 0x1". The caller must already have
    // written the line that loads tusl1, since the generated test reads it as it stands.
    if (high)
        emit(f, "     if ((tusl1 & 0x%04X) == 0x%04X) {  // Set %s boolean\n", mask, mask, name);
    else
        emit(f, "     if ((tusl1 & 0x%02X) == 0x%X) {  // Set %s boolean\n", mask, mask, name);
    // Both arms are written, so the output follows the bit down as well as up each time the
    // message is decoded. With the TRUE arm alone, a bit seen once would stay set.
    emit(f, "       %s  = TRUE;\n     }\n     else {\n       %s  = FALSE;\n     }\n", c(out), c(out));
}

// A 32-bit float of a received message into a computed field.
void float_read(dev_ctx& d, int r, int first, const std::string& into) {
    // The four bytes are joined lowest first into tusl1 and then reinterpreted as a REAL through a
    // pointer; there is no numeric conversion. Bytes 00 00 80 3F give 0x3F800000, which is 1.0.
    FILE* f = d.f;
    // All four bytes are read inside one locked stretch. If a new frame were stored halfway
    // through, the float would be put together from two different values.
    emit(f, "     disable(&ps);\n");
    emit(f, "     tusl1  = RxPdoBuffer%c[%d].RxPdoBuffer[%d];\n", d.l, r, first);
    // Byte `first + j` is shifted by 8 * j, so `first` is 0 for the lower half of the frame and 4
    // for the upper half. The shifted bytes do not overlap, so adding them works like an OR.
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
    // The byte at `first` is the low one: 0x34 followed by 0x12 gives 0x1234. The word is stored
    // in the computed field `into` and then loaded back, so that tusl1 is ready for the bit tests
    // the caller writes next.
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
    // Positions of the two computed fields that take the latched words. Only `a` is checked for
    // -1, so the two must be given together; with the defaults the latch copies nothing and the
    // decoding reads the receive buffer itself.
    int a = -1, b = -1;
    bool clears_to1 = true;
};
// `decode` and `fallback` are run while the block is being generated, not in the controller. Each
// writes its lines to d.f at the moment it is called, so the place of the call decides which arm
// of the generated code they land in.
void rx_message(dev_ctx& d, int k, const char* who, const std::function<void()>& decode,
                const std::function<void()>& fallback, int timeout_bit, int new_pos, int msg_to, int timeout,
                int flags, const rx_words& words = {}) {
    FILE* f = d.f;
    // Messages count from 1 and their buffers lie in one run from r0. With r0 = 10, message 3 uses
    // buffer 12.
    const int r = d.r0 + k - 1;
    // The three fields are found by position alone: the data rate is one after NEW_MSGk and the
    // age two after. A field table in which these are not neighbours would make the generated code
    // write into other fields.
    const std::string nm = d.T(new_pos), dr = d.T(new_pos + 1), od = d.T(new_pos + 2);
    FILE* init = output_streams.tmp_init;
    // These lines go to the initialisation stream, so the per-pass code starts with no pending
    // frame, age 0 and rate 0. An age that did not start at 0 could reach the time-out too early.
    emit(init, "   RxPdoBuffer%c[%d].PdoReceived = FALSE;  // Drive NEW_MSG%d\n", d.l, r, k);
    emit(init, "   %s = 0; // MSG%dODATA\n", c(od), k);
    emit(init, "   %s = 0; // MSG%dDRATE\n", c(dr), k);
    if (timeout_bit == 0) emit(init, "   %s = FALSE; // MSG_TO%d\n", c(d.T(msg_to)), k);
    // The slow messages share one MSG_TO2 and one flag word, so their start values are written
    // just once, with message 2. A type that uses the shared time-out therefore needs a message 2.
    if (k == 2 && timeout_bit != 0) {
        emit(init, "   %s = 0; // MSG_TO2\n", c(d.T(msg_to)));
        emit(init, "   %s = 0; // TEMP_I_FLG\n", c(d.T(flags)));
    }
    emit(f, "\n// TxPD0%d -- Message received from the %s\n", k, who);
    emit(f, "//           This is a message sent from the %s (hence the TxPDO) and\n", who);
    emit(f, "//           received by the controller (this application, hence the Rx buffers)\n");
    emit(f, "//------------------------------------------------------------------------------\n");
    // The received flag is copied into NEW_MSGk and cleared under one lock. If a frame arrived
    // between an unlocked test and the clear, its flag would be wiped and its data passed over.
    // The single "=" in the generated condition is intended: it keeps the flag for the rest of the
    // pass.
    emit(f, "   disable(&ps);\n");
    emit(f, "   if ((%s = RxPdoBuffer%c[%d].PdoReceived) == TRUE) // NEW_MSG%d\n", c(nm), d.l, r, k);
    emit(f, "   {\n      RxPdoBuffer%c[%d].PdoReceived = FALSE;\n", d.l, r);
    // When words are asked for, the copy is made in the same locked stretch as the flag. Both
    // words then come from one frame, and the decoding can run after the lock is released without
    // touching the buffer. The top byte is cast to unsigned first, because shifting a value of
    // 0x80 or more left by 24 would reach the sign bit of an int.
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
    // The decoding comes before the lines that clear the age and MSG_TOk, so it can still see
    // whether the message had been timed out. ulvar_received depends on this: its message 3 tests
    // MSG_TO3 before it is cleared. Moving the call below those lines would make that test see
    // FALSE each time.
    decode();
    // A running average in which the newest interval counts for one tenth. The interval is the age
    // so far plus this pass, so the line must stand before the age is set to 0. With d.P = 10 and
    // data on every second pass the interval is 10 + 10 = 20; starting from 0 the rate goes 2,
    // then 3.8, and closes in on 20.
    emit(f, "     %s = REAL_DIV(REAL_ADD(REAL_MUL(%s,%s),(REAL)(%s + %d)),%s); // MSG%dDRATE\n", c(dr), c(dr),
         c(rc(9.0)), c(od), d.P, c(rc(10.0)), k);
    if (timeout_bit == 0) {
        emit(f, "     %s = 0;     // MSG%dODATA\n", c(od), k);
        // Left out when the decoding itself sets MSG_TO1, as message 1 of the PXW does from a
        // status bit. Written here, after the decoding, it would overwrite that result with FALSE.
        if (words.clears_to1) emit(f, "     %s = FALSE; // MSG_TO%d\n", c(d.T(msg_to)), k);
    } else {
        emit(f, "     %s = 0; // MSG%dODATA\n", c(od), k);
        // Only this message's own bit is cleared, so another slow message that is still missing
        // keeps its bit in the shared word.
        emit(f, "     %s &= ~(0x%X); // TEMP_I_FLG (TxPDO%d)\n", c(d.T(flags)), timeout_bit, k);
    }
    emit(f, "   } // end of if(NEW_DATA == TRUE)\n   else\n   { // NEW_DATA == FALSE\n");
    // The age grows by d.P on each pass without data. It goes on growing after the time-out, so it
    // shows how long the message has been missing.
    emit(f, "     %s += %d;//MSG%dODATA\n", c(od), d.P, k);
    if (timeout_bit == 0) {
        // The time-out is tested only while MSG_TOk is FALSE, so the fallback values are written
        // in the one pass in which it turns TRUE. With a time-out of 100 and d.P = 10, that is the
        // tenth pass in a row without data, since the test is ">=".
        emit(f, "     if (%s == FALSE)  // MSG_TO%d\n     {\n", c(d.T(msg_to)), k);
        emit(f, "       if (%s >= %s)  // MSG%dODATA >= TIMEOUT%d\n       {\n", c(od), c(d.T(timeout)), k, k);
        emit(f, "         %s = TRUE;//MSG_TO%d\n", c(d.T(msg_to)), k);
        fallback();
        emit(f, "       }\n     }\n");
    } else {
        // The same one-time step for a slow message, with its bit in the flag word in place of its
        // own MSG_TO. Each slow message keeps its own age; the limit they are compared with is
        // shared.
        emit(f, "     if ((%s & 0x%X) != 0x%X)  // TEMP_I_FLG\n     {\n", c(d.T(flags)), timeout_bit, timeout_bit);
        emit(f, "       if (%s >= %s)  // MSG%dODATA >= TIMEOUT2\n       {\n", c(od), c(d.T(timeout)), k);
        emit(f, "         %s |= (0x%X); //TEMP_I_FLG\n", c(d.T(flags)), timeout_bit);
        fallback();
        emit(f, "       }\n     }\n");
    }
    emit(f, "   } // end of if(NEW_DATA == FALSE)\n");
}

// Received message k of the block being generated, with the time-out fields of its
// device type.
struct rx_sink {
    // A reference, so the sink must not outlive the block being generated. device_body makes it
    // for the length of one call.
    dev_ctx& d;
    void operator()(int k, const std::function<void()>& decode, const std::function<void()>& fallback,
                    const rx_words& words = {}) const {
        const device_kind& kind = d.k;
        const device_parts& t = kind.parts;
        // The field table gives the position of MSGkIDOUT, which is the last of four neighbouring
        // fields; three back from it is NEW_MSGk. The static_asserts in the header hold the field
        // layout to this spacing.
        const int new_pos = kind.rx_id_out(k) - 3;  // NEW_MSGk, MSGkDRATE, MSGkODATA, MSGkIDOUT
        // The choice of time-out fields. A negative slow_flags gives each message its own pair
        // just before NEW_MSGk: MSG_TOk one back and TIMEOUTk two back. Otherwise message 1 uses
        // its own pair and message k from 2 on gets bit 1 << (k - 1) of the shared word, for
        // example 0x4 for message 3. A bit of 0 is what tells rx_message to use a boolean of its
        // own.
        if (t.slow_flags < 0)
            rx_message(d, k, kind.tag, decode, fallback, 0, new_pos, new_pos - 1, new_pos - 2, -1, words);
        else if (k == 1)
            rx_message(d, k, kind.tag, decode, fallback, 0, new_pos, t.msg_to1, t.timeout1, t.slow_flags, words);
        else
            rx_message(d, k, kind.tag, decode, fallback, 1 << (k - 1), new_pos, t.msg_to2, t.timeout2, t.slow_flags,
                       words);
    }
};

// The block code of a device over its row of the device table: start values, the
// received messages with their time-outs, the slow messages' common time-out, and the
// sent messages.
void device_body(dev_ctx& d) {
    const device_parts& t = d.k.parts;
    FILE* f = d.f;
    // The start values go to the initialisation stream, while the parts written below go to the
    // block code. The order of the calls below is thus the order in which the controller runs them
    // on each pass.
    if (t.outputs != nullptr) t.outputs(d);
    emit(f, "\n// %s Process RX Messages\n", d.k.type);
    // The type's function calls the sink for each message it receives and supplies only the
    // decoding and the fallback; latch, rate, age and time-out come from rx_message. The sink is a
    // temporary that lives until the call returns, so the type's code must not keep it.
    t.received(d, rx_sink{d});
    // This has to follow the received messages, because their code sets and clears the flag bits
    // in this same pass. A type with slow_flags -1 has no shared flag word and skips it.
    if (t.slow_flags >= 0) {
        emit(f, "\n// If bits set in TEMP_I_FLG then at least one of the slow\n");
        emit(f, "// messages as NOT arrive in TIMEOUT2 time.\n");
        emit(f, "//--------------------------------------------------------\n");
        emit(f, "   if ((%s & 0x3E) != 0)  // TEMP_I_FLG\n   {\n     %s = TRUE; // MSG_TO2\n   }\n", c(d.T(t.slow_flags)),
             c(d.T(t.msg_to2)));
        emit(f, "   else\n   {\n     %s = FALSE; // MSG_TO2\n   }\n", c(d.T(t.msg_to2)));
    }
    t.sent(d);
}

// A value sent as a fraction (percent / 100) in four bytes of a slow message.
void slow_fraction(dev_ctx& d, int row, int first, int pos, const char* name) {
    // The lines go to the port's slow process instead of the block code. The percent value is
    // divided by 100 and its bit pattern sent lowest byte first: 50.0 becomes 0.5, which is
    // 0x3F000000, and goes out as 00 00 00 3F. The quotient is put into tr2 because the pointer
    // needs a variable to point at.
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
    // Only bits 0 to 15 of the input are sent, low byte first. A value of 300 is 0x012C and goes
    // out as 2C 01.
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

// ---- CO_KSV ------------------------------------------------------------------------

const char* const ksv_status1[5] = {"KSV_AL", "KSV_SD_SYS", "KSV_SD_POS", "KSV_SD", "M_R_T_I_P"};
// Message 6 bits: (word, mask, output position, name), in the order of the words.
struct ksv_bit {
    // Index of the 16-bit status word in message 6, from 0 to 2. It gives both the byte offset (2
    // * word) and the raw field (STERR1_T + word).
    int word;
    unsigned mask;
    int pos;
    const char* name;
};
// This one table drives both the start values in ksv_outputs and the decoding in ksv_received, so
// a row added here gets both. A bit without a row is not decoded, such as 0x0800 of word 1. Each
// mask applies within its own word, which is why the same masks come up again for the next word.
const ksv_bit ksv_err_bits[] = {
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

// Gives the outputs defined values for the time before the first frame of each message arrives.
// Messages 2 to 6 write nothing to their outputs on a time-out, so for a device that never
// answers, these are the values that stay.
void ksv_outputs(dev_ctx& d) {
    FILE* init = output_streams.tmp_init;
    const std::string zero = rc(0.0);
    auto T = [&](int pos) { return d.T(pos); };
    auto real_init = [&](int pos, const char* name) { emit(init, "   %s  = %s;  // %s\n", c(T(pos)), c(zero), name); };
    auto bool_init = [&](int pos, const char* name) { emit(init, "   %s  = FALSE;    // %s\n", c(T(pos)), name); };
    emit(init, "// CO_KSV block's output fields initial values\n");
    real_init(ksvf::POS_FDBK, "POS_FDBK");
    // Relies on the five status outputs being neighbours from KSV_AL on, in the order of
    // ksv_status1. The decoding of message 1 counts through them in the same way.
    for (int i = 0; i < 5; ++i) bool_init(ksvf::KSV_AL + i, ksv_status1[i]);
    real_init(ksvf::IN_VOLT, "IN_VOLT");
    real_init(ksvf::ELEC_TEMP, "ELEC_TEMP");
    real_init(ksvf::EFICIENCY, "EFICIENCY");
    real_init(ksvf::ANALOG_DMD, "ANALOG_DMD");
    real_init(ksvf::CUR_FDBK, "CUR_FDBK");
    real_init(ksvf::CUR_FDBK_F, "CUR_FDBK_F");
    real_init(ksvf::POS_RDBK_1, "POS_RDBK_1");
    real_init(ksvf::POS_RDBK_2, "POS_RDBK_2");
    for (const ksv_bit& e : ksv_err_bits) bool_init(e.pos, e.name);
}

void ksv_received(dev_ctx& d, const rx_sink& rx) {
    FILE* f = d.f;
    const std::string zero = rc(0.0);
    auto T = [&](int pos) { return d.T(pos); };
    const int r1 = d.r0;
    rx(
        1,
        [&] {
            emit(f, "\n// TxPD01 - ActualPosition -- Integer Read of 16 bits\n");
            // The raw count is taken into its field under the lock and scaled only after it is
            // released, which keeps the locked stretch down to the two byte reads.
            emit(f, "     disable(&ps);\n");
            emit(f, "     %s = (RxPdoBuffer%c[%d].RxPdoBuffer[1] << 8) | RxPdoBuffer%c[%d].RxPdoBuffer[0];\n",
                 c(T(ksvf::ACTPOS_T)), d.l, r1, d.l, r1);
            emit(f, "     restore(ps);\n");
            emit(f, "     // TxPD01 - ActualPosition -- scaling calculation \n");
            emit(f, "     //   Resolution -> 16bits, Units -> percent, Scaling -> 2500bits=0%%/62500bits=100%%\n");
            emit(f, "     tr1   = REAL_FLOAT(%s);     // convert input bits from integer format into IEEE format\n",
                 c(T(ksvf::ACTPOS_T)));
            emit(f, "     tr2   = %s;  // slope  100 / 60000\n", c(rc(0.001666666666666)));
            // This offset is in raw counts and comes off before the slope is applied. A count of
            // 32500 gives 30000, and times 100 / 60000 that is 50 percent; 2500 gives 0 and 62500
            // gives 100. Counts outside that span give values below 0 or above 100, as nothing is
            // bounded here.
            emit(f, "     tr3   = %s;  // offset 2500 * (100 / 60000)\n", c(rc(2500.0)));
            emit(f, "     %s  = REAL_MUL(REAL_SUB(tr1,tr3),tr2);  // POS_FDBK\n", c(T(ksvf::POS_FDBK)));
            emit(f, "\n// TxPD01 - status -- Unsigned Read of 8 bits\n");
            emit(f, "     tusl1  = 0;\n     disable(&ps);\n");
            emit(f, "     tusl1  = RxPdoBuffer%c[%d].RxPdoBuffer[2];\n", d.l, r1);
            emit(f, "     restore(ps);\n");
            emit(f, "     %s = tusl1;\n     tusl1  = %s;\n", c(T(ksvf::STATUS_T)), c(T(ksvf::STATUS_T)));
            // Bit i of the status byte goes to the output at KSV_AL + i. A byte of 0x05 sets
            // KSV_AL and KSV_SD_POS and clears the other three.
            for (int i = 0; i < 5; ++i) bit_output(f, 1u << i, false, T(ksvf::KSV_AL + i), ksv_status1[i]);
        },
        [&] {
            // When message 1 times out, the position and the five status outputs drop to 0 and
            // FALSE, so old values do not stand beside a set MSG_TO1. The next frame replaces
            // them.
            emit(f, "         %s  = %s;\n", c(T(ksvf::ACTPOS_T)), c(zero));
            emit(f, "         %s  = %s;\n", c(T(ksvf::POS_FDBK)), c(zero));
            for (int i = 0; i < 5; ++i) emit(f, "         %s  = FALSE;\n", c(T(ksvf::KSV_AL + i)));
        });

    // Messages 2 to 5: two floats each, into their raw fields and outputs.
    struct pair_msg {
        const char* item[2];
        int raw[2], out[2];
        bool percent[2];
    };
    // One row for each of messages 2 to 5, found by k - 2. Index 0 of each pair is the float in
    // bytes 0 to 3 and index 1 the one in bytes 4 to 7. `percent` marks a value that arrives as a
    // fraction and is multiplied by 100 for the output, so 0.5 becomes 50.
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
        // The two lambdas hold references to locals of this loop pass. That works because rx runs
        // them before it returns; a sink that stored them for later would read dead variables. The
        // empty fallback means the outputs keep their last values on a time-out, and only the
        // flags tell that they are old.
        rx(
            k,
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
            [] {});
    }
    const int r6 = d.r0 + 5;
    rx(
        6,
        [&] {
            // The three words lie at bytes 0, 2 and 4, and their raw fields are neighbours from
            // STERR1_T on. status_word leaves the word in tusl1, and the tests written by the
            // inner loop all read it from there, so nothing that changes tusl1 may come between
            // them.
            for (int w = 0; w < 3; ++w) {
                emit(f, "\n// TxPD06 - StErrStatus[%d] -- Unsigned Read of 16 bits\n", w + 1);
                status_word(d, r6, 2 * w, T(ksvf::STERR1_T + w));
                for (const ksv_bit& e : ksv_err_bits) {
                    if (e.word != w) continue;
                    // The note is printed just ahead of bit 0x1000, the place where the row for
                    // 0x0800 would be.
                    if (w == 1 && e.mask == 0x1000) emit(f, "//   NOTE: Bit11 is skiped. NO 0x08 used.\n");
                    bit_output(f, e.mask, e.mask > 0xFF, T(e.pos), e.name);
                }
            }
        },
        [] {});
}

void ksv_sent(dev_ctx& d) {
    FILE* f = d.f;
    FILE* init = output_streams.tmp_init;
    const std::string zero = rc(0.0);
    auto T = [&](int pos) { return d.T(pos); };
    // Sent messages: the fast one in the block code, the two slow ones in the process.
    emit(f, "\n// CO_KSV Process TX Messages\n");
    // Clears all eight bytes of the three transmit rows at start-up: the fast message and both
    // slow ones. Bytes that the later code does not fill, such as 3 to 7 of the fast message,
    // therefore hold 0.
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
    // The output takes the demand as it comes in, before the limits below are applied. It can
    // therefore show a value beyond what the message can carry.
    emit(f, "     %s = %s;\n", c(T(ksvf::KSV)), c(T(ksvf::DEMAND)));
    // The limits keep the scaled count within 16 bits. At 105 percent the formula gives (105 +
    // 4.1667) * 600 = 65500, and at -4.16 it gives about 4; beyond these the end values 65535 and
    // 0 are sent instead. Without them a larger demand would wrap to a small count once it is cut
    // to two bytes.
    emit(f, "     if (REAL_GTR(tr1,%s))\n        tusl1 = 65535;\n", c(rc(105.0)));
    emit(f, "     else if (REAL_LES(tr1,%s))\n        tusl1 = 0;\n", c(rc(-4.16)));
    emit(f, "     else {\n");
    emit(f, "        tr2   = %s;  // offset 2500 * (100 / 60000)\n", c(rc(4.16666666666666)));
    emit(f, "        tr3   = %s;  // slope  60000 / 100\n", c(rc(600.0)));
    // The reverse of the position feedback's scaling, with the offset in percent and added before
    // the slope: 50 percent gives 54.1667 * 600, about 32500 counts. REAL_TRUNC drops the
    // fraction.
    emit(f, "        tr4   = REAL_MUL(REAL_ADD(tr1,tr2),tr3);\n");
    emit(f, "        tusl1 = REAL_TRUNC(tr4);\n     }\n");
    emit(f, "     CO%cFifoTx[%d][0] = (tusl1 & 0x0FF);\n", d.l, d.t0);
    emit(f, "     CO%cFifoTx[%d][1] = ((tusl1 & 0xFF00) >> 8);\n", d.l, d.t0);
    emit(f, "\n// RxPD01 - Command -- Unsigned Write of 8 bits\n");
    // This test assigns tusl1 in both arms, where the ones after it only OR bits in. It has to
    // come first, because tusl1 still holds the demand count at this point.
    emit(f, "     if (%s == TRUE) {  // Set SD boolean\n       tusl1  = 1;\n     }\n", c(T(ksvf::SD)));
    emit(f, "     else {\n       tusl1  = 0;\n     }\n");
    const std::pair<int, const char*> cmd[4] = {{ksvf::RESET, "RESET"},
                                                {ksvf::RES_CHK, "RES_CHK"},
                                                {ksvf::ANALOG_PD, "ANALOG_PD"},
                                                {ksvf::USE_A_BKUP, "USE_A_BKUP"}};
    // The mask is 2 << i, since bit 0 is already taken by SD: RESET is 0x2, RES_CHK 0x4, ANALOG_PD
    // 0x8 and USE_A_BKUP 0x10. The order of the table is thus the bit order on the bus.
    for (int i = 0; i < 4; ++i)
        emit(f, "     if (%s == TRUE) {  // Set %s boolean\n       tusl1  |= 0x%X;\n     }\n", c(T(cmd[i].first)),
             cmd[i].second, 2u << i);
    emit(f, "     CO%cFifoTx[%d][2] = (tusl1 & 0x0FF);\n", d.l, d.t0);
    // The send call takes t0 + 1 for the data in row t0; this step of one between row and message
    // number holds for the other sends too. The last argument is the number of bytes: two of
    // demand and one of command. It comes after all three are filled.
    emit(f, "     CanOpenSendPdoNow(CANPORT_%c,%d,0x3);\n", d.l, d.t0 + 1);

    // From here the lines go to the port's slow process, so these values are not sent by the
    // block's own pass. Message 2 fills its eight bytes as a float in 0 to 3, the time in 4 and 5
    // and the mode in 6 and 7.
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


std::string text_or(dev_ctx& d, int pos, const std::string& otherwise) {
    const field_rec& f = gen_field(d.b, pos);
    // The replacement is used only when both conditions hold. A connected input goes through
    // gen_text even if its own value is empty, and a value typed into an unconnected input is
    // kept.
    return !is_connected(f) && f.value.empty() ? otherwise : d.T(pos);
}

// A REAL input sent as its bit pattern in four bytes of a slow message.
void slow_real(dev_ctx& d, int row, int first, const std::string& value, const char* name) {
    // The value goes out in its own unit, without the division by 100 that slow_fraction makes. It
    // is first copied into tr1, because `value` may be a constant or an expression and the bit
    // pattern is read through a pointer to a variable.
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
    // A delay of 2.5 s becomes 2500 ms, which is 0x09C4, and goes out as C4 09. The fraction of a
    // millisecond is dropped, so 0.0015 s is sent as 1. The limits are tested on the REAL before
    // the conversion, as the integer could no longer tell an overlong delay from a short one after
    // the cut to 16 bits.
    FILE* s = d.slow;
    emit(s, "       tr1 = REAL_MUL(%s,%s);  // get IEEE format %s input value\n", c(value), c(rc(1000.0)), name);
    emit(s, "       if (REAL_GTR(tr1,%s))\n         tusl1 = 65535;\n", c(rc(65535.0)));
    emit(s, "       else if (REAL_LES(tr1,%s))\n         tusl1 = 0;\n", c(rc(0.0)));
    emit(s, "       else\n         tusl1 = REAL_TRUNC(tr1);\n");
    emit(s, "       CO%cFifoTx[%d][%d] = (tusl1  & 0x000000FF);\n", d.l, row, first);
    emit(s, "       CO%cFifoTx[%d][%d] = ((tusl1 & 0x0000FF00) >> 8);\n", d.l, row, first + 1);
}

// ---- CO_PXW ------------------------------------------------------------------------

void pxw_received(dev_ctx& d, const rx_sink& rx) {
    FILE* f = d.f;
    const std::string zero = rc(0.0);
    auto T = [&](int pos) { return d.T(pos); };
    // A(k) and B(k) are the texts of the two words latched for message k, bytes 0 to 3 and bytes 4
    // to 7. The A fields of all messages lie in one run and the B fields in another, so k - 1
    // steps through each.
    auto A = [&](int k) { return T(pxwf::T_DATA_1A + k - 1); };
    auto B = [&](int k) { return T(pxwf::T_DATA_1B + k - 1); };
    // Gives rx_message the same two positions that A and B read. The decodings below therefore
    // work on the latched copy and need no lock of their own.
    auto words = [&](int k, bool clears) { return rx_words{pxwf::T_DATA_1A + k - 1, pxwf::T_DATA_1B + k - 1, clears}; };
    auto zero_real = [&](int pos) { emit(f, "         %s = %s;\n", c(T(pos)), c(zero)); };
    auto zero_int = [&](int pos) { emit(f, "         %s = 0;\n", c(T(pos))); };
    static const char* const status1[6] = {"PXW_SD", "PXW_SD_POS", "PXW_SD_SYS", "PXW_SD_INT", "PXW_AL", "PWRUPRST"};
    rx(
        1,
        [&] {
            emit(f, "\n// TxPD01 - Integer Read of 16 bits\n");
            emit(f, "     // TxPD01 - xxxx -- scaling calculation \n");
            emit(f, "     //   Resolution -> 16bits, Units -> percent, Scaling -> 2500bits=0%%/62500bits=100%%\n");
            // The first word carries two 16-bit values: the position in its low half and the
            // current in its high half. The mask keeps the current's bits out of the position
            // count.
            emit(f, "     tr1   = REAL_FLOAT(%s&0xffff);     // convert input bits from integer 16 format into IEEE "
                    "format\n",
                 c(A(1)));
            emit(f, "     tr2   = %s;  // slope  100 / 60000\n", c(rc(0.001666666666666)));
            emit(f, "     tr3   = %s;  // offset 0 - (2500 * (100 / 60000))\n", c(rc(2500.0)));
            emit(f, "     %s  = REAL_MUL(REAL_SUB(tr1,tr3),tr2);  // POS_FDBK\n", c(T(pxwf::POS_FDBK)));
            emit(f, "     //   Resolution -> 16bits, Units -> percent, Scaling -> 2500bits=-40 / 62500bits=+40\n");
            // The cast to unsigned keeps the right shift from copying a set top bit downwards.
            // Without it a current count of 0x8000 or more would come out negative.
            emit(f, "     tr1   = REAL_FLOAT(((unsigned int)%s&0xffff0000)>>16); // convert input bits from integer 16 "
                    "format into IEEE format\n",
                 c(A(1)));
            emit(f, "     tr2   = %s;  // slope  80 / 60000\n", c(rc(0.001333333333333)));
            // Here the offset is in output units and is added after the slope, unlike for the
            // position above. A count of 2500 gives 3.3333 - 43.3333 = -40, 32500 gives 0 and
            // 62500 gives +40.
            emit(f, "     tr3   = %s;  // offset -40 - (2500 * (80 / 60000))\n", c(rc(-43.3333333333)));
            emit(f, "     %s  = REAL_ADD(REAL_MUL(tr1,tr2),tr3);  // CUR_FDBK\n", c(T(pxwf::CUR_FDBK)));
            emit(f, "\n// TxPD01 - status -- Unsigned Read of 8 bits\n");
            // The status byte is byte 4 of the frame, the lowest of the second word. The tests
            // below all read it from tusl1, with bits 0 to 5 going to the six neighbouring outputs
            // from PXW_SD on.
            emit(f, "     tusl1  = (%s & 0x00ff);\n", c(B(1)));
            for (int i = 0; i < 6; ++i) bit_output(f, 1u << i, false, T(pxwf::PXW_SD + i), status1[i]);
            // MSG_TO1 is set from the device's own bit here, which is why this message is
            // registered with words(1, false). Were rx_message to clear it afterwards as usual,
            // the bit would be lost.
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
        }, words(1, false));
    struct float_msg {
        const char* comment;
        int a, b;  // outputs from bytes 0 to 3 and 4 to 7; -1 none
    };
    // Messages 2 to 5, found by k - 2. Message 5 carries a single float, so its second position is
    // -1 and both the decoding and the fallback leave bytes 4 to 7 alone.
    const float_msg floats[4] = {{"DriverTemp / Input Current", pxwf::DRVR_TEMP, pxwf::INPUT_CUR},
                                 {"Input 1(2) Voltage", pxwf::INPT1_VOLT, pxwf::INPT2_VOLT},
                                 {"Position 1(2) readback", pxwf::POS_RDBK_1, pxwf::POS_RDBK_2},
                                 {"Current Feedback Filtered", pxwf::CUR_FDBK_F, -1}};
    for (int k = 2; k <= 5; ++k) {
        const float_msg& m = floats[k - 2];
        rx(
            k,
            [&] {
                emit(f, "\n// TxPD0%d - %s -- Float Read IEEE-754 32 single precision\n", k, m.comment);
                emit(f, "//   Analog Read 32 bits - Little Endian\n");
                // The latched word already holds the bytes in order, so reading its bits as a REAL
                // is enough; float_read and its lock are not needed.
                emit(f, "     %s = *(REAL*)&%s;\n", c(T(m.a)), c(A(k)));
                if (m.b >= 0) emit(f, "     %s = *(REAL*)&%s;\n", c(T(m.b)), c(B(k)));
            },
            [&] {
                // Unlike the KSV's slow messages, these outputs go to 0 when their message times
                // out. Each message clears only its own outputs.
                zero_real(m.a);
                if (m.b >= 0) zero_real(m.b);
            }, words(k, true));
    }
    for (int k = 6; k <= 8; ++k) {
        // Messages 6, 7 and 8 fill one run of eleven status fields: four, four and three. Message
        // 7 starts at STERR0 + 4 and message 8 at STERR0 + 8.
        const int first = pxwf::STERR0 + 4 * (k - 6), n = k == 8 ? 3 : 4;
        rx(
            k,
            [&] {
                emit(f, "\n// TxPD0%d - Status Reg -- Unsigned Read of 16 bits\n", k);
                for (int w = 0; w < n; ++w) {
                    // Registers 0 and 1 come from the first word and 2 and 3 from the second, the
                    // even one in the low half and the odd one in the high half. For message 7, w
                    // = 3 is the high half of B(7) and goes to STERR0 + 7.
                    const std::string src = w < 2 ? A(k) : B(k);
                    if (w % 2 == 0)
                        emit(f, "     %s  = %s&0x0000ffff;\n", c(T(first + w)), c(src));
                    else
                        emit(f, "     %s  = ((unsigned int)%s&0xffff0000)>>16;\n", c(T(first + w)), c(src));
                }
            },
            [&] {
                for (int w = 0; w < n; ++w) zero_int(first + w);
            }, words(k, true));
    }
}

void pxw_sent(dev_ctx& d) {
    FILE* f = d.f;
    const std::string zero = rc(0.0);
    auto T = [&](int pos) { return d.T(pos); };
    // The slow messages, RPDO2 to RPDO8 (RPDO5 carries what the block code puts there).
    static const int lengths[9] = {0, 4, 8, 8, 4, 2, 8, 8, 8};
    // Writes the send call for message n with its byte count from `lengths`; entry 0 is there only
    // so that n can index directly. The data of message n has to be in row t0 + n - 1 by then. A
    // message given more fields needs its length raised here as well, or the added bytes are not
    // sent.
    auto send = [&](int n) {
        emit(d.slow, "       CanOpenSendPdoNow(CANPORT_%c,%d,0x%X);\n", d.l, d.t0 + n, lengths[n]);
    };
    // An input left blank and unconnected is sent as 0. The demand and the command inputs further
    // down get their replacement text in the same way.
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
    // Two delays of two bytes each fill bytes 0 to 3, which matches the length of 4 for this
    // message. Message 8 packs four delays into its eight bytes in the same manner.
    slow_delay(d, d.t0 + 3, 0, R(pxwf::TRK_ALM_TM), "TRK_ALM_TM");
    slow_delay(d, d.t0 + 3, 2, R(pxwf::TRK_SD_TM), "TRK_SD_TM");
    send(4);
    slow_head(d.slow, 5, "PXW");
    // Only the send is written in the slow process. The two data bytes are put into row t0 + 4 by
    // the block code at the end of this function, on each pass of the block.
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
    // The same limits and scaling as for the KSV demand: 25 percent gives 29.1667 * 600, about
    // 17500 counts, and the result stays within 16 bits.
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
    // The demand count is already in the transmit row, and tusl1 is now reused for the command
    // byte. It has to be cleared, since the bits below are only added when their input is TRUE.
    emit(f, "     tusl1  = 0;\n");
    static const char* const cmd[8] = {"SD",        "SD_POS",     "RESET",      "ANALOG_PD",
                                       "USE_A_BKUP", "UPDATE_TRK", "UPDATE_RES", "UPDATE_PE"};
    // The first five inputs are neighbours from SD on; the three update requests are named one by
    // one. The index in this table is the bit number, so USE_A_BKUP is 0x10 and UPDATE_PE is 0x80.
    // The names in `cmd` only go into the generated comments and must be kept in the same order.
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
    // Byte 3 is a second command byte and uses only bit 0, for the auto detection request. tusl1
    // is cleared again so that nothing of the first command byte gets into it.
    emit(f, "     tusl1  = 0;\n");
    emit(f, "     if (%s == TRUE) {  // Auto Detection Request\n       tusl1  = 1;\n     }\n",
         c(text_or(d, pxwf::AUTODET_RQ, "FALSE")));
    emit(f, "     CO%cFifoTx[%d][3] = (tusl1 & 0x0FF);\n", d.l, d.t0);
    emit(f, "     CanOpenSendPdoNow(CANPORT_%c,%d,0x4);\n", d.l, d.t0 + 1);
    // Fills the two bytes of message 5, which the slow process then sends. A blank input is sent
    // as 2 here, where the other blank inputs of this block are sent as 0 or FALSE.
    emit(f, "     tusl1 = %s;\n", c(text_or(d, pxwf::RES_ER_MD, "2")));
    emit(f, "     CO%cFifoTx[%d][0] = (tusl1 & 0x0FF);\n", d.l, d.t0 + 4);
    emit(f, "     CO%cFifoTx[%d][1] = ((tusl1 & 0xFF00) >> 8);\n", d.l, d.t0 + 4);
}

// ---- CO_MZL ------------------------------------------------------------------------

struct mzl_bit {
    // Mask within the 16-bit word that the table belongs to. The tables below serve both the start
    // values and the decoding, so a bit that is not listed gets neither.
    unsigned mask;
    int pos;
};
// Status word of message 1, and the two words of message 8 (FB_RNG_1 ... EXTERN_SD).
const mzl_bit mzl_status1[9] = {{0x0002, mzlf::MZL_SD},    {0x0004, mzlf::MZL_AL},     {0x0008, mzlf::DEMAND_SD},
                               {0x0020, mzlf::DRV_FLT},   {0x0080, mzlf::POS_ERR_SD}, {0x0100, mzlf::POS_ERR_AL},
                               {0x0200, mzlf::FB_DIF_SD}, {0x0400, mzlf::FB_DIF_ALM}, {0x0800, mzlf::FB_FLT_SD}};
// First word of message 8, bytes 0 and 1. The rows need not follow the order of the output fields,
// as each one names its own position.
const mzl_bit mzl_err1[12] = {{0x0001, mzlf::EXTERN_SD}, {0x0002, mzlf::CO_SD},      {0x0010, mzlf::INTERN_FLT},
                             {0x0020, mzlf::IN_V_ERR},  {0x0040, mzlf::DMD_TRK_AL}, {0x0200, mzlf::AN_DMD_AL},
                             {0x0400, mzlf::CURR_FLT},  {0x0800, mzlf::DRV_SHORT},  {0x1000, mzlf::DRV_OPEN},
                             {0x2000, mzlf::EXC_FLT},   {0x4000, mzlf::POS_RNG_2},  {0x8000, mzlf::POS_RNG_1}};
// Second word of message 8, bytes 2 and 3. It is decoded after the first, once tusl1 has been
// loaded again.
const mzl_bit mzl_err2[5] = {{0x0001, mzlf::FB_RNG_2},
                            {0x0002, mzlf::FB_RNG_1},
                            {0x0004, mzlf::FB_OPEN_2},
                            {0x0008, mzlf::FB_OPEN_1},
                            {0x0040, mzlf::DRV_OVRCT}};

void mzl_outputs(dev_ctx& d) {
    FILE* init = output_streams.tmp_init;
    const std::string zero = rc(0.0);
    auto T = [&](int pos) { return d.T(pos); };
    emit(init, "// CO_MZL block's output fields initial values\n");
    emit(init, "   %s  = %s;  // POS_RDBK\n", c(T(mzlf::POS_RDBK)), c(zero));
    emit(init, "   %s  = %s;  // CURENT_DMD\n", c(T(mzlf::CURENT_DMD)), c(zero));
    for (const mzl_bit& b : mzl_status1) emit(init, "   %s  = FALSE;\n", c(T(b.pos)));
    // Steps through every field from ANALOG_DMD to MA_OUT and gives it a REAL zero. ACTIVE_DMD
    // lies in this run but is an integer value, so it is left out and gets its 0 in the next loop.
    // A field inserted between the two ends is set here too, so its type matters.
    for (int pos = mzlf::ANALOG_DMD; pos <= mzlf::MA_OUT; ++pos)
        if (pos != mzlf::ACTIVE_DMD) emit(init, "   %s  = %s;\n", c(T(pos)), c(zero));
    for (int pos : {mzlf::ACT_OHMS, mzlf::MZL_CAL_ST, mzlf::OP_STATUS, mzlf::ACTIVE_DMD})
        emit(init, "   %s  = 0;\n", c(T(pos)));
    for (const mzl_bit& b : mzl_err1) emit(init, "   %s  = FALSE;\n", c(T(b.pos)));
    for (const mzl_bit& b : mzl_err2) emit(init, "   %s  = FALSE;\n", c(T(b.pos)));
}

void mzl_received(dev_ctx& d, const rx_sink& rx) {
    FILE* f = d.f;
    const std::string zero = rc(0.0);
    auto T = [&](int pos) { return d.T(pos); };
    // Each output takes the result of the comparison directly, so it is set and cleared by one
    // line without an if. The word must already be in tusl1, and tusl1 must not change before the
    // last of the lines.
    auto bits = [&](const mzl_bit* b, int n) {
        for (int i = 0; i < n; ++i) emit(f, "   %s=((tusl1 & 0x%08X) != 0);\n", c(T(b[i].pos)), b[i].mask);
    };
    // Reads two bytes, the low one first, under their own lock into a raw field; the scaling then
    // works on the field. Unlike status_word it does not touch tusl1.
    auto word16 = [&](int r, int first, int into) {
        emit(f, "     disable(&ps);\n");
        emit(f, "     %s = (RxPdoBuffer%c[%d].RxPdoBuffer[%d] << 8) | RxPdoBuffer%c[%d].RxPdoBuffer[%d];\n",
             c(T(into)), d.l, r, first + 1, d.l, r, first);
        emit(f, "     restore(ps);\n");
    };
    const int r1 = d.r0;
    rx(
        1,
        [&] {
            word16(r1, 0, mzlf::POSRDBK_T);
            word16(r1, 2, mzlf::CURRDMD_T);
            emit(f, "     tusl1  = 0;\n");
            status_word(d, r1, 4, T(mzlf::STATUS_T));
            // The 16 bits span -10 to 110 percent: a count of 0 gives -10 and 65535 gives 65535 *
            // 0.001831055 - 10, about 110. This is the reverse of the demand scaling in mzl_sent.
            emit(f, "      %s = REAL_ADD(REAL_MUL(REAL_FLOAT (%s), %s),%s);\n", c(T(mzlf::POS_RDBK)),
                 c(T(mzlf::POSRDBK_T)), c(rc(0.001831055)), c(rc(-10.0)));
            // The same full use of the 16 bits over -250 to +250: 0 gives -250, 65535 gives about
            // 250, and the middle count 32768 lies close to 0.
            emit(f, "      %s = REAL_SUB(REAL_MUL(REAL_FLOAT (%s),%s),%s);\n", c(T(mzlf::CURENT_DMD)),
                 c(T(mzlf::CURRDMD_T)), c(rc(0.00762951)), c(rc(250.0)));
            // tusl1 still holds the status word that status_word left there, since the two scaling
            // lines in between do not use it. A line added between them must leave it alone.
            bits(mzl_status1, 9);
        },
        [&] {
            emit(f, "         %s= %s;  // POS_RDBK\n", c(T(mzlf::POS_RDBK)), c(zero));
            emit(f, "         %s= %s;  // CURENT_DMD\n", c(T(mzlf::CURENT_DMD)), c(zero));
            for (const mzl_bit& b : mzl_status1) emit(f, "         %s=FALSE;\n", c(T(b.pos)));
        });
    // Messages 2 to 6: two floats each (raw field, output).
    const int floats[5][4] = {{mzlf::ANPOS_T, mzlf::ANALOG_DMD, mzlf::CODMD_T, mzlf::COPEN_DMD},
                              {mzlf::POSN_DMD_T, mzlf::POSN_DMD, mzlf::MAOUT_T, mzlf::MA_OUT},
                              {mzlf::POSRB1_T, mzlf::POS_RDBK_1, mzlf::POSRB2_T, mzlf::POS_RDBK_2},
                              {mzlf::FB1AV_T, mzlf::FDBK_V_1A, mzlf::FB1BV_T, mzlf::FDBK_V_1B},
                              {mzlf::FB2AV_T, mzlf::FDBK_V_2A, mzlf::FB2BV_T, mzlf::FDBK_V_2B}};
    // Each row of `floats` holds raw field and output for the first float, then the same for the
    // second, hence the steps of 2 * h. The empty fallback leaves the last values standing when
    // one of these messages times out.
    for (int k = 2; k <= 6; ++k) {
        const int* m = floats[k - 2];
        const int r = d.r0 + k - 1;
        rx(
            k,
            [&] {
                for (int h = 0; h < 2; ++h) {
                    float_read(d, r, 4 * h, T(m[2 * h]));
                    emit(f, "     %s = %s;\n", c(T(m[2 * h + 1])), c(T(m[2 * h])));
                }
            },
            [] {});
    }
    const int r7 = d.r0 + 6, r8 = d.r0 + 7;
    rx(
        7,
        [&] {
            // Message 7 is four 16-bit integers at bytes 0, 2, 4 and 6, copied to the outputs
            // without scaling. raw[i] and out[i] belong together, and i also fixes the byte
            // offset.
            const int raw[4] = {mzlf::ACTOHMS_T, mzlf::CALSTAT_T, mzlf::OPSTAT_T, mzlf::ACTIVEPD_T},
                      out[4] = {mzlf::ACT_OHMS, mzlf::MZL_CAL_ST, mzlf::OP_STATUS, mzlf::ACTIVE_DMD};
            for (int i = 0; i < 4; ++i) {
                word16(r7, 2 * i, raw[i]);
                emit(f, "      %s = %s;\n", c(T(out[i])), c(T(raw[i])));
            }
        },
        [] {});
    rx(
        8,
        [&] {
            // The two words are handled strictly one after the other, because both pass through
            // tusl1. Loading the second before the first set of bits is written would decode the
            // wrong word.
            status_word(d, r8, 0, T(mzlf::STERR1_T));
            bits(mzl_err1, 12);
            status_word(d, r8, 2, T(mzlf::STERR2_T));
            bits(mzl_err2, 5);
        },
        [] {});
}

void mzl_sent(dev_ctx& d) {
    FILE* f = d.f;
    FILE* init = output_streams.tmp_init;
    const std::string zero = rc(0.0);
    auto T = [&](int pos) { return d.T(pos); };
    auto B = [&](int pos) { return text_or(d, pos, "FALSE"); };
    auto R = [&](int pos) { return text_or(d, pos, zero); };
    // Sent messages: demand and command on every pass; gains, currents, span, manual
    // position and the calibration request in the port's process.
    emit(f, "\n// CO_MZL Process TX Messages\n");
    // Five rows, one for each sent message, start as zeros. In the fast message only bytes 0 to 2
    // are filled later, and those three are what is sent.
    for (int t = d.t0; t < d.t0 + 5; ++t)
        for (int j = 0; j < 8; ++j) emit(init, "   CO%cFifoTx[%d][%d] = 0;\n", d.l, t, j);
    emit(f, "     tr1   = %s;  // get IEEE format DEMAND input value\n", c(R(mzlf::DEMAND)));
    emit(f, "     %s = %s;\n", c(T(mzlf::MZL)), c(R(mzlf::DEMAND)));
    // A demand of -10 to 110 is spread over the whole 16 bits, at 65535 / 120 = 546.125 counts a
    // percent. A demand of 0 gives 5461.25, rounded to 5461, and 110 gives 65535. Values outside
    // are held at the ends, as a larger count would wrap when cut to two bytes.
    emit(f, "   if(tr1 < -10)\n     tusl1 = 0;\n");
    emit(f, "   else if(tr1 > 110)\n     tusl1 = REAL_TRUNC(%s);\n", c(rc(65535.0)));
    emit(f, "   else\n     tusl1 = REAL_ROUND(REAL_MUL (REAL_ADD(tr1,%s),%s));\n", c(rc(10.0)), c(rc(546.125)));
    emit(f, "     CO%cFifoTx[%d][0] = (tusl1 & 0x0FF);\n", d.l, d.t0);
    emit(f, "     CO%cFifoTx[%d][1] = ((tusl1 & 0xFF00) >> 8);\n", d.l, d.t0);
    // Sets tusl1 in both arms, so the demand count still in it is gone before the further command
    // bits are ORed in. SD is bit 0 and the table below adds bits 1 to 4.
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
    // Message k takes its two values from row k - 2 of `pairs` and fills transmit row t0 + k - 1,
    // with one float in bytes 0 to 3 and one in 4 to 7. These messages belong to the slow process,
    // so a change of an input reaches the device with that process's next send.
    for (int k = 2; k <= 4; ++k) {
        slow_head(d.slow, k, "MZL");
        for (int h = 0; h < 2; ++h)
            slow_real(d, d.t0 + k - 1, 4 * h, R(pairs[k - 2][h].first), pairs[k - 2][h].second);
        emit(d.slow, "       CanOpenSendPdoNow(CANPORT_%c,%d,0x8);\n", d.l, d.t0 + k);
    }
    FILE* s = d.slow;
    // Row of message 5: the manual position in bytes 0 to 3, the calibration state in 4 and 5, an
    // enable flag in byte 6 and 0 in byte 7.
    const int row = d.t0 + 4;
    // `st` is the text of a field of the block, so the state lasts from one run of the slow
    // process to the next. The switch moves it by at most one step a run and the message is sent
    // after it, so each state reached goes out at least once.
    const std::string st = T(mzlf::CAL_STAT_R), mode = B(mzlf::CAL_MODE_E), mn = B(mzlf::AT_MIN_POS),
                      mx = B(mzlf::AT_MAX_POS), sv = B(mzlf::SAVE_CAL), ms = B(mzlf::E_M_STROKE);
    slow_head(s, 5, "MZL");
    slow_real(d, row, 0, R(mzlf::MANUAL_IN), "MANUAL_IN");
    // The calibration request: 0 none, 1 mode entered, 2 at the minimum, 3 at the
    // maximum, 4 saved (it stays); 5 a manual stroke; a contradictory input falls
    // back to 0.
    emit(s, "       if ((%s == TRUE) && (%s == FALSE))\n       {\n", c(mode), c(ms));
    emit(s, "        switch(%s)\n        {\n", c(st));
    // State 1 is entered only with all three step inputs released. An input left TRUE from an
    // earlier calibration therefore holds the sequence at 0 and cannot count as a step.
    emit(s, "        case 0:\n          if ((%s == FALSE) && (%s == FALSE) && (%s == FALSE))\n            %s = 1;\n"
            "          break;\n",
         c(mn), c(mx), c(sv), c(st));
    // The minimum input alone leads on to 2. Save or maximum at this point is out of order and
    // returns to 0, also when the minimum is TRUE along with it, since the first condition then
    // fails. With no input set the state waits at 1.
    emit(s, "        case 1:\n          if ((%s == TRUE) && (%s == FALSE) && (%s == FALSE))\n            %s = 2;\n",
         c(mn), c(mx), c(sv), c(st));
    emit(s, "          else if ((%s == TRUE) || (%s == TRUE))\n            %s = 0;\n          break;\n", c(sv), c(mx),
         c(st));
    // The minimum input may stay TRUE for as long as it likes; the state waits at 2 until it is
    // released and the maximum is set. Both together, or save before the maximum, go back to 0.
    emit(s, "        case 2:\n          if ((%s == FALSE) && (%s == TRUE) && (%s == FALSE))\n            %s = 3;\n",
         c(mn), c(mx), c(sv), c(st));
    emit(s, "          else if (((%s == TRUE) && (%s == TRUE)) || (%s == TRUE))\n            %s = 0;\n          break;\n",
         c(mn), c(mx), c(sv), c(st));
    // The same pattern for the last step: save alone leads to 4, and a maximum input still held
    // just waits. Save together with the maximum, or the minimum again, cancels the sequence.
    emit(s, "        case 3:\n          if ((%s == FALSE) && (%s == FALSE) && (%s == TRUE))\n            %s = 4;\n",
         c(mn), c(mx), c(sv), c(st));
    emit(s, "          else if (((%s == TRUE) && (%s == TRUE)) || (%s == TRUE))\n            %s = 0;\n          break;\n",
         c(mx), c(sv), c(mn), c(st));
    // State 4 has no way out inside the switch, so a save is requested once for each calibration.
    // It ends when the mode input goes FALSE or a manual stroke is requested, which the branches
    // below handle. The default brings a leftover 5, or a value outside the list, back to 0.
    emit(s, "        case 4:\n          break;\n        default:\n          %s = 0;\n          break;\n        }\n       }\n",
         c(st));
    // A stroke counts only with the calibration mode off. If the mode is then switched on and the
    // stroke off, the 5 goes through the default to 0 in one run and to 1 in the next, provided
    // the three step inputs are released.
    emit(s, "       else if ((%s == FALSE) && (%s == TRUE))\n         %s = 5;\n", c(mode), c(ms), c(st));
    // Reached when both requests are TRUE, which contradict each other, or when neither is.
    // Dropping the mode input in the middle of a calibration thus cancels it.
    emit(s, "       else\n         %s = 0;\n", c(st));
    emit(s, "     tusl1 = %s;\n", c(st));
    emit(s, "       CO%cFifoTx[%d][4] = (tusl1 & 0x0FF);\n", d.l, row);
    emit(s, "       CO%cFifoTx[%d][5] = ((tusl1 & 0xFF00) >> 8);\n", d.l, row);
    // Byte 6 follows the mode input itself, not the state: with mode and stroke both TRUE it is 1
    // while the state sent is 0. State 5 sets it as well, since a stroke runs with the mode input
    // FALSE.
    emit(s, "       if (%s == TRUE)\n         tusl1 = TRUE;\n       else if (%s == 5)\n         tusl1 = TRUE;\n"
            "       else\n         tusl1 = FALSE;\n",
         c(mode), c(st));
    emit(s, "       CO%cFifoTx[%d][6] = (tusl1 & 0x0FF);\n", d.l, row);
    emit(s, "       CO%cFifoTx[%d][7] = 0;\n", d.l, row);
    emit(s, "       CanOpenSendPdoNow(CANPORT_%c,%d,0x8);\n", d.l, d.t0 + 5);
}

// ---- CO_ULVAR ----------------------------------------------------------------------

void ulvar_outputs(dev_ctx& d) {
    FILE* init = output_streams.tmp_init;
    const std::string zero = rc(0.0);
    auto T = [&](int pos) { return d.T(pos); };
    emit(init, "// CO_ULVAR block's output fields initial values\n");
    emit(init, "   %s  = %s;  // CO_ULVAR\n", c(T(ulvf::CO_ULVAR)), c(zero));
    for (const auto& o : {std::make_pair(ulvf::ACTUAL_POS, "ACTUAL_POS"), std::make_pair(ulvf::DES_POS, "DES_POS"),
                          std::make_pair(ulvf::ABS_FGP_IN, "ABS_FGP_IN"), std::make_pair(ulvf::FUEL_TEMP, "FUEL_TEMP")})
        emit(init, "   %s  = FALSE;    // %s\n", c(T(o.first)), o.second);
}

void ulvar_received(dev_ctx& d, const rx_sink& rx) {
    FILE* f = d.f;
    const std::string zero = rc(0.0);
    auto T = [&](int pos) { return d.T(pos); };
    // The words are numbered through all three messages: message k owns words 2k - 1 and 2k, so
    // message 3 reads W(5) and W(6).
    auto W = [&](int n) { return T(ulvf::T_DATA_1 + n - 1); };
    auto msg = [&](int k, const std::function<void()>& decode, const std::function<void()>& fallback) {
        // The positions passed here must match W. For k = 3 they are T_DATA_1 + 4 and T_DATA_1 +
        // 5, the same as W(5) and W(6). All three messages are read from the latched words, so
        // none of the decodings below takes the lock.
        rx(k, decode, fallback, rx_words{ulvf::T_DATA_1 + 2 * (k - 1), ulvf::T_DATA_1 + 2 * k - 1, true});
    };
    msg(
        1,
        [&] {
            // The bytes are taken apart into ti1 to ti6 before any scaling. The fields that
            // include the top bit of a word are cast to unsigned before the shift, so that a set
            // top bit does not fill the result with ones.
            emit(f, "      ti1 = (%s & 0x000000ff);       //byte 1\n", c(W(1)));
            emit(f, "      ti2 = ((%s & 0x0000ff00) >> 8);       //byte 2\n", c(W(1)));
            emit(f, "      ti3 = (((unsigned int)%s & 0xffff0000) >> 16);       //byte 3,4\n", c(W(1)));
            emit(f, "      ti4 = (%s & 0x0000ffff);       //byte 5,6\n", c(W(2)));
            emit(f, "      ti5 = ((%s & 0x00ff0000) >> 16);       //byte 7\n", c(W(2)));
            emit(f, "      ti6 = (((unsigned int)%s & 0xff000000) >> 24);       //byte 8\n", c(W(2)));
            // Both positions come as one byte with 0.4 a count, so 250 is 100. The two 16-bit
            // values below have 0.1 a count, and the temperature byte is shifted by 40 so that it
            // can go below zero: 65 gives 25.
            emit(f, "      %s = REAL_MUL(REAL_FLOAT(ti1),%s);\n", c(T(ulvf::ACTUAL_POS)), c(rc(0.4)));
            emit(f, "      %s = REAL_MUL(REAL_FLOAT(ti2),%s);\n", c(T(ulvf::DES_POS)), c(rc(0.4)));
            emit(f, "      %s = REAL_MUL(REAL_FLOAT(ti3),%s);\n", c(T(ulvf::ABS_FGP_IN)), c(rc(0.1)));
            emit(f, "      %s = REAL_MUL(REAL_FLOAT(ti4),%s);\n", c(T(ulvf::DELTA_FGP)), c(rc(0.1)));
            emit(f, "      %s = REAL_SUB(REAL_FLOAT(ti5),%s);\n", c(T(ulvf::FUEL_TEMP)), c(rc(40.0)));
            emit(f, "      (void)ti6;\n");
        },
        [&] {
            // Clears every field from ACTUAL_POS to FUEL_TEMP by position. The outputs of message
            // 1 have to stay together in the field table, and a field placed between them would be
            // cleared too.
            for (int pos = ulvf::ACTUAL_POS; pos <= ulvf::FUEL_TEMP; ++pos)
                emit(f, "         %s = %s;\n", c(T(pos)), c(zero));
        });
    msg(
        2,
        [&] {
            // Both flows are unsigned 32-bit numbers for an hour, divided by 3600 to give the
            // value for a second: 7200 gives 2. Without the cast a number from 0x80000000 up would
            // turn negative.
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
    // Writes a test against whatever ti1 holds at that point of the generated code. Each group of
    // calls below therefore follows the line that loads its byte, and moving a call to another
    // group would test a different byte.
    auto one = [&](unsigned mask, int pos) {
        emit(f, "      %s = ((ti1&0x%02X) == 0x%02X);\n", c(T(pos)), mask, mask);
    };
    msg(
        3,
        [&] {
            // Byte 1 of the message. Its first two bits are written out in full; the others are
            // plain copies of one bit into one output.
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
            // Bytes 2 and 3 are loaded together because they report on the same outputs bit for
            // bit. An output is TRUE when its bit is set in either of them: ti1 = 0 and ti2 = 0x80
            // gives PS_SNR_FLT.
            emit(f, "      ti1 = ((%s & 0x0000ff00) >> 8);\n", c(W(5)));
            emit(f, "      ti2 = ((%s & 0x00ff0000) >> 16);\n", c(W(5)));
            const std::pair<unsigned, int> either[6] = {{0x01, ulvf::CT_SNR_FLT}, {0x02, ulvf::GT_SNR_FLT},
                                                        {0x04, ulvf::DP_SNR_FLT}, {0x08, ulvf::GP_SNR_FLT},
                                                        {0x10, ulvf::CC_SNR_FLT}, {0x80, ulvf::PS_SNR_FLT}};
            for (const auto& e : either)
                emit(f, "      %s = ( ((ti1&0x%02X) == 0x%02X) || ((ti2&0x%02X) == 0x%02X) );\n", c(T(e.second)), e.first,
                     e.first, e.first, e.first);
            // In byte 4 the pairing is within the byte: bits 0x10 and 0x20 both lead to
            // AN_DMD_FLT, 0x40 and 0x80 both to PWMDMD_FLT. The lower four bits are not decoded.
            emit(f, "      ti1 = (((unsigned int)%s & 0xff000000) >> 24);\n", c(W(5)));
            emit(f, "      %s = ( ((ti1&0x10) == 0x10) || ((ti1&0x20) == 0x20) );\n", c(T(ulvf::AN_DMD_FLT)));
            emit(f, "      %s = ( ((ti1&0x40) == 0x40) || ((ti1&0x80) == 0x80) );\n", c(T(ulvf::PWMDMD_FLT)));
            // Byte 5, the lowest of the second word, has one output for each of its eight bits.
            emit(f, "      ti1 = (%s & 0x000000ff);\n", c(W(6)));
            const std::pair<unsigned, int> byte4[8] = {
                {0x01, ulvf::BATT_LO}, {0x02, ulvf::FGT_LO_ERR}, {0x04, ulvf::DP_LO_ERR}, {0x08, ulvf::FGP_LO_ERR},
                {0x10, ulvf::BATT_HI}, {0x20, ulvf::FGT_HI_ERR}, {0x40, ulvf::DP_HI_ERR}, {0x80, ulvf::FGP_HI_ERR}};
            for (const auto& e : byte4) one(e.first, e.second);
            // Byte 6 gives three outputs. The mask 0x82 joins bits 1 and 7, so UV_INT_FLT is TRUE
            // when at least one of them is set.
            emit(f, "      ti1 = ((%s & 0x0000ff00) >> 8);\n", c(W(6)));
            one(0x10, ulvf::DEMAND_FLT);
            one(0x40, ulvf::UV_SHUTDN);
            emit(f, "      %s = ((ti1&0x82) != 0);  //bit 1 or 7\n", c(T(ulvf::UV_INT_FLT)));
            emit(f, "      ti1 = ((%s & 0x00ff0000) >> 16);\n", c(W(6)));
            one(0x02, ulvf::KEY_STATE);
            emit(f, "      //byte 8 is not used\n");
        },
        [&] {
            // Lists the 27 outputs that the decoding above sets, so that none keeps its last value
            // when message 3 times out. STATUS_OK goes FALSE with the fault bits, so a lost
            // message does not read as a good status. An output added to the decoding has to be
            // added here, with the array size.
            static const int order[27] = {ulvf::STATUS_OK,  ulvf::HOLD_POS,   ulvf::NO_PRESS,   ulvf::NO_FLOW,
                                          ulvf::FLOW_LMTD,  ulvf::POS_ERR,    ulvf::CPUTEMP_HI, ulvf::CT_SNR_FLT,
                                          ulvf::GT_SNR_FLT, ulvf::DP_SNR_FLT, ulvf::GP_SNR_FLT, ulvf::CC_SNR_FLT,
                                          ulvf::PS_SNR_FLT, ulvf::AN_DMD_FLT, ulvf::PWMDMD_FLT, ulvf::BATT_LO,
                                          ulvf::FGT_LO_ERR, ulvf::DP_LO_ERR,  ulvf::FGP_LO_ERR, ulvf::BATT_HI,
                                          ulvf::FGT_HI_ERR, ulvf::DP_HI_ERR,  ulvf::FGP_HI_ERR, ulvf::DEMAND_FLT,
                                          ulvf::UV_SHUTDN,  ulvf::UV_INT_FLT, ulvf::KEY_STATE};
            for (int pos : order) emit(f, "         %s = FALSE;\n", c(T(pos)));
        });
}

void ulvar_sent(dev_ctx& d) {
    FILE* f = d.f;
    FILE* init = output_streams.tmp_init;
    const std::string zero = rc(0.0);
    auto T = [&](int pos) { return d.T(pos); };
    auto R = [&](int pos) { return text_or(d, pos, zero); };
    emit(f, "\n// CO_ULVAR Process TX Messages\n");
    for (int j = 0; j < 8; ++j) emit(init, "   CO%cFifoTx[%d][%d] = 0;\n", d.l, d.t0, j);
    emit(f, "\n// RxPD01 -- Message sent to the CO_ULVAR\n");
    emit(f, "//           gas properties and the flow demand in litres per hour\n");
    // The demand text is used twice below, for the block's own output and for the flow
    // calculation, so both take the same replacement when the input is blank.
    const std::string t1 = T(ulvf::TEMP1_T), t2 = T(ulvf::TEMP2_T), dmd = R(ulvf::DEMAND);
    emit(f, "  %s = %s;\n", c(T(ulvf::CO_ULVAR)), c(dmd));
    // Both words must start at 0 on each pass: the gas properties are ORed into the first one, and
    // bits of the last pass would otherwise stay in it.
    emit(f, "   %s = %s = 0;\n", c(t1), c(t2));
    // The gas properties go out in two unsigned 16-bit fields, 10000 counts a unit: a
    // value beyond its field as the field's largest, a negative one (or not a number)
    // as 0, so that neither reaches the other's bytes.
    for (const auto& [pos, shift] : {std::pair<int, int>{ulvf::SPEC_GRVTY, 0}, {ulvf::SPEC_HEATS, 16}}) {
        // A value of 0.5 for SPEC_GRVTY gives 5000 in the low half and 1.25 for SPEC_HEATS gives
        // 12500 in the high half, together 0x30D41388. The largest value that fits is 6.5535.
        emit(f, "   tr1 = REAL_MUL(%s,%s);\n", c(R(pos)), c(rc(10000.0)));
        // The test is written as "not greater than" because a comparison with a number that is not
        // one is false. Put as "tr1 <= 0" it would let such a value through to the conversion
        // below.
        emit(f, "   if (!(tr1 > %s))\n      tusl1 = 0;\n", c(zero));
        emit(f, "   else if (tr1 >= %s)\n      tusl1 = 0xFFFFu;\n", c(rc(65535.0)));
        emit(f, "   else\n      tusl1 = (unsigned int)tr1;\n");
        emit(f, "   %s = (INTEGER)((unsigned int)%s | (tusl1 << %d));\n", c(t1), c(t1), shift);
    }
    // With SD TRUE the flow word is 0 whatever the demand is. The else of this generated if is
    // written by the next emit, so no other line may be put between the two.
    emit(f, "   if (%s == TRUE)\n      %s = %s;\n", c(text_or(d, ulvf::SD, "FALSE")), c(t2), c(zero));
    // The flow goes out as an unsigned 32-bit number of litres per hour: a negative (or
    // not a number) demand asks for none, one beyond the field for its largest value.
    emit(f, "   else\n   {\n      tr1 = REAL_MUL(%s,%s);\n", c(dmd), c(rc(3600.0)));
    // As with the gas properties, the negated test also catches a value that is not a number. A
    // demand of 0.5 is sent as 1800.
    emit(f, "      if (!(tr1 > %s))\n         tusl1 = 0;\n", c(zero));
    // 4294967040 is the largest single-precision value below 2 to the power 32. The next one is
    // the power itself, which an unsigned 32-bit conversion cannot hold, so the limit has to be
    // tested before the cast.
    emit(f, "      else if (tr1 >= %s)\n         tusl1 = 0xFFFFFFFFu;\n", c(rc(4294967040.0)));
    emit(f, "      else\n         tusl1 = (unsigned int)tr1;\n");
    emit(f, "      %s = (INTEGER)tusl1;\n   }\n", c(t2));
    // The first word goes into bytes 0 to 3 and the second into 4 to 7, each lowest byte first.
    // The fields are signed INTEGERs holding unsigned patterns, so the top byte is cast before its
    // shift.
    for (int h = 0; h < 2; ++h) {
        const std::string& w = h == 0 ? t1 : t2;
        const int b0 = 4 * h;
        emit(f, "       CO%cFifoTx[%d][%d] = (%s & 0x000000FF);\n", d.l, d.t0, b0, c(w));
        emit(f, "       CO%cFifoTx[%d][%d] = ((%s & 0x0000FF00) >> 8);\n", d.l, d.t0, b0 + 1, c(w));
        emit(f, "       CO%cFifoTx[%d][%d] = ((%s & 0x00FF0000) >> 16);\n", d.l, d.t0, b0 + 2, c(w));
        emit(f, "       CO%cFifoTx[%d][%d] = (((unsigned int)%s & 0xFF000000) >> 24);\n", d.l, d.t0, b0 + 3, c(w));
    }
    // The send stands after both words are stored and covers all eight bytes. This is the device's
    // one sent message and it goes out from the block code on each pass; nothing is written to the
    // slow process here.
    emit(f, "     CanOpenSendPdoNow(CANPORT_%c,%d,0x8);\n", d.l, d.t0 + 1);
}
}  // namespace co_device_local
