// The configuration sequence of a CANopen I/O node: the generated node code
// stores a step code in the node's record and calls Process_CO_FX_PLUS_Sdo
// once per pass; each call does at most one piece of one SDO exchange and
// returns at once. From the start (the trigger) the sequence resets the node;
// the generated code then asks for the serial number, port and port count;
// from the node-functionality step on the sequence runs by itself through the
// receive-PDO deadline, channel configuration, identity, device name, software
// version, heartbeat, cycle period and message timing to the fault check.

#include <cstring>
#include <initializer_list>

#include "fx_plus_internal.h"

namespace {

using fxp::field;
using fxp::or_field;
using fxp::set_field;
using fxp::status;

// The store-parameters signature "save".
constexpr uint8 kSaveSignature[4] = {0x73, 0x61, 0x76, 0x65};

// SDO values travel low byte first: bytes 0x10, 0x27, 0, 0 give 10000. Assembling them by shifts
// makes the result independent of the CPU's byte order.
uint32_t le32(const uint8 *b) {
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}
// Fills the data half of an SDO message, bytes 4 to 7. All four are cleared first, so a short
// value leaves no old bytes behind it: 600 with size 2 becomes 0x58, 0x02, 0, 0.
void put_le(CanOpenMessageSt &m, uint32_t v, int size) {
    std::memset(m.DataByte + 4, 0, 4);
    for (int i = 0; i < size && i < 4; ++i) m.DataByte[4 + i] = static_cast<uint8>(v >> (8 * i));
}

// The working context of one pass over one node. `code` refers to the step code in the node's own
// record, so assigning it moves the sequence on for the next pass. Nothing else survives in this
// object; progress between passes lives in the record's status words, flags and counters.
struct Call {
    const CO_FX_PLUS_Block &n;
    int *sdo_in_use;
    uint8 &code;

    // The node has an exchange in progress: counted once into the network's count.
    void count_in() {
        // The Sdo_In_Process flag remembers that this node is already counted, so a transfer that
        // stays busy for many passes raises the shared count just once.
        CO_FX_PLUS_Status *st = status(n);
        if (!st->Sdo_In_Process) {
            st->Sdo_In_Process = 1;
            if (sdo_in_use != nullptr) ++*sdo_in_use;
        }
    }
    void count_out() {
        // Takes back only what count_in added. Steps that end without ever having been busy can
        // therefore call it too, and the shared count does not drop below its due.
        CO_FX_PLUS_Status *st = status(n);
        if (st->Sdo_In_Process) {
            st->Sdo_In_Process = 0;
            if (sdo_in_use != nullptr) --*sdo_in_use;
        }
    }
    // The busy bit is OR-ed in rather than stored, so during a retry the field still shows the
    // first failure, which may_retry must find to refuse a second retry.
    int busy(int *word, int k) {
        count_in();
        if (word != nullptr) or_field(word, k, IDREQSDOBUSY_BIT);
        return CO_FX_PLUS_BUSY;
    }
    // A step ended without a transfer (skipped): its field done, the code on.
    int skip(int *word, int k, uint8 next) {
        // A skipped step is recorded as done, because the final fault check wants the done code in
        // its field and cannot tell skipped from carried out.
        set_field(word, k, IDREQSDOOK_BIT);
        code = next;
        count_out();
        return CO_FX_PLUS_DONE;
    }

    // What to do when a transfer ends, given by each step to outcome.
    struct Rule {
        int *word;          // status word of the step's field, or null
        int k;              // the field
        uint8 next;         // the code after the step
        bool retry;         // one retry allowed (on a node with two ports)
        bool comm_error;    // a failure sets Comm_Error
    };
    // Acts on a transfer's result; `store` keeps the value of a done transfer.
    template <typename Store>
    int outcome(int r, const Rule &rule, Store store) {
        // While the transfer is busy the code stays, so the next pass calls the same step and asks
        // for the same transfer again.
        if (r == CO_FX_PLUS_BUSY) return busy(rule.word, rule.k);
        if (r == CO_FX_PLUS_DONE) {
            store();
            if (rule.word != nullptr) set_field(rule.word, rule.k, IDREQSDOOK_BIT);
            code = rule.next;
        } else {
            // Failure path. Abort and time-out get different codes in the step's field, but both
            // lead either to one more try or to the next step, so a node that does not answer
            // cannot hold up the sequence.
            if (rule.comm_error) status(n)->Comm_Error = 1;
            // Must be read before the new failure code overwrites the field; otherwise every first
            // failure would look like a second one and no retry would happen.
            const int previous = field(rule.word, rule.k);
            if (rule.word != nullptr)
                set_field(rule.word, rule.k, r == CO_FX_PLUS_TIMEOUT ? IDREQSDOTIMEOUT_BIT : IDREQSDOABORT_BIT);
            const bool again = rule.retry && rule.word != nullptr && fxp::may_retry(n, previous);
            // For a retry the code is left alone and the next pass starts the step afresh. With a
            // null word there is no place to remember the first failure, so no retry is given.
            if (!again) code = rule.next;
        }
        count_out();
        // Done here means that this exchange is over, not that it succeeded; callers learn of a
        // failure from Comm_Error and the status field.
        return CO_FX_PLUS_DONE;
    }
    int outcome(int r, const Rule &rule) {
        return outcome(r, rule, [] {});
    }

    // The start: identity and fault outputs reset, then the node's reset.
    void start() {
        CO_FX_PLUS_Status *st = status(n);
        // The trigger is used up, so one request starts the sequence once.
        st->Sdo_Config_Trg_l = 0;
        // A new sequence: nothing of an earlier exchange is awaited any more.
        st->Sdo_Wait = 0;
        st->Seg_Active = 0;
        st->Seg_Toggle = 0;
        st->Seg_Count = 0;
        code = CO_FX_PLUS_RESET_NODE;
        // Clearing Node_Functionality_ makes type_matches fail until the node has reported its
        // type again, and clearing the status words lets the fault check see results of this run
        // only.
        for (int *p : {n.Sdo_Stat_, n.Vendor_Id_, n.Product_Id_, n.Rev_Num_, n.Serial_Num_, n.Node_Functionality_,
                       n.Read_ID_Stat_, n.Msg_Sdo_Stat_}) {
            if (p != nullptr) *p = 0;
        }
        if (n.Sw_Rev_ != nullptr) (*n.Sw_Rev_)[0] = '\0';
        if (n.Device_Nm_ != nullptr) (*n.Device_Nm_)[0] = '\0';
        // The configuration counts as faulty from the start and stays so until check_fault finds
        // every step done, so an interrupted sequence leaves the fault set.
        if (n.Cfg_Fault_ != nullptr) *n.Cfg_Fault_ = TRUE;
        if (n.Id_Fault_ != nullptr) *n.Id_Fault_ = FALSE;
        // Channels are numbered from 1, the configuration SDOs of a channel from 0.
        if (n.Chan_Count_ != nullptr) *n.Chan_Count_ = 1;
        if (n.Chan_Cnfg_Sdo_Count_ != nullptr) *n.Chan_Cnfg_Sdo_Count_ = 0;
        for (int c = 1; c <= n.Num_Channels_; ++c) {
            const CO_FX_PLUS_Chan *ch = fxp::channel(n, c);
            if (ch != nullptr && ch->Chan_Value_ != nullptr && ch->Chan_Sdo_Stat_ != nullptr) *ch->Chan_Sdo_Stat_ = 0;
        }
    }

    int reset() {
        // Comm_Error was cleared at the start of the pass, so if it is set after the call, this
        // pass's reset failed and the step reports busy instead of done.
        const int r = CO_FX_PLUS_ResetNode(n);
        if (r == CO_FX_PLUS_BUSY) {
            count_in();
            return CO_FX_PLUS_BUSY;
        }
        count_out();
        return status(n)->Comm_Error ? CO_FX_PLUS_BUSY : CO_FX_PLUS_DONE;
    }

    // A segmented read of a text object (device name, software version).
    int text(uint8 lo, uint8 hi, STRNG *out, int k) {
        CanOpenMessageSt m{};
        const int r = CO_FX_PLUS_SegmentedUpload(n, lo, hi, 0, &m);
        // Adds one segment to the text. Bits 1 to 3 of byte 0 tell how many of the 7 data bytes
        // are unused: 0x05 gives 2, so bytes 1 to 5 are appended. Text that exceeds the string is
        // cut, with room kept for the terminator.
        auto append = [&] {
            if (out == nullptr) return;
            const int unused = (m.DataByte[0] >> 1) & 7;
            size_t len = strnlen(*out, STRNG_LEN - 1);
            for (int i = 1; i <= 7 - unused && len < STRNG_LEN - 1; ++i) (*out)[len++] = static_cast<char>(m.DataByte[i]);
            (*out)[len] = '\0';
        };
        switch (r) {
        case CO_FX_PLUS_BUSY:
            return busy(n.Read_ID_Stat_, k);
        case CO_FX_PLUS_SEG_INITIATED:
            // The text is emptied when the node accepts the transfer, so a retry after a partial
            // read does not append to the first attempt's characters.
            if (out != nullptr) (*out)[0] = '\0';
            or_field(n.Read_ID_Stat_, k, IDREQSDOBUSY_BIT);
            return CO_FX_PLUS_BUSY;
        case CO_FX_PLUS_SEG_MORE:
            append();
            or_field(n.Read_ID_Stat_, k, IDREQSDOBUSY_BIT);
            return CO_FX_PLUS_BUSY;
        default:
            break;
        }
        if (r == CO_FX_PLUS_TIMEOUT) {
            // After a time-out the node may still hold the transfer open, so it is told to end it
            // with abort code 0x05040000, the CANopen code for an SDO protocol time-out.
            CanOpenMessageSt a{};
            put_le(a, 0x05040000u, 4);
            CO_FX_PLUS_Abort_Sdo(n, lo, hi, 0, &a);
        }
        CO_FX_PLUS_Status *st = status(n);
        // Every end of the transfer, good or bad, clears the segment state, since the toggle bit
        // of a new segmented transfer must start at 0.
        st->Seg_Active = 0;
        st->Seg_Toggle = 0;
        st->Seg_Count = 0;
        // The last segment arrives with the done result, so append runs once more as the store
        // action. The following step is simply the next code.
        return outcome(r, {n.Read_ID_Stat_, k, static_cast<uint8>(code + 1), true, true}, append);
    }

    int rpdo_deadline() {
        const int type = fxp::type_code(n.Node_Type_);
        // Only binary output and analog nodes off the real-time network get a deadline, and only
        // if the node reported the expected type; writing it to another type could hit an object
        // with a different meaning.
        if ((type != CO_FX_TYPE_BO_16C && type != CO_FX_TYPE_AIO_10C) || fxp::real_time(n.Node_Type_) ||
            !fxp::type_matches(n))
            return skip(n.Sdo_Stat_, 4, CO_FX_PLUS_CHAN_CONFIG);
        int rate = 0;
        if (n.Node_Tx_Msg_Info_ != nullptr) {
            // Node_Tx_Msg_Info_ leads to a list of pointers; the first one points to the message
            // interval. If either pointer is null, the rate stays 0.
            const int *p = *reinterpret_cast<int *const *>(n.Node_Tx_Msg_Info_);
            if (p != nullptr) rate = *p;
        }
        CanOpenMessageSt m{};
        // The deadline is the send interval plus 100 as margin, so an interval of 250 gives 350.
        // An interval of 0 writes 0, which turns the deadline off.
        put_le(m, rate == 0 ? 0u : static_cast<uint32_t>(rate + 100), 2);
        // Subindex 5 of an RPDO's communication object is its event timer. Binary outputs use the
        // first RPDO, 0x1400, and analog nodes the fourth, 0x1403.
        const int r = CO_FX_PLUS_ExpeditedDownload(n, type == CO_FX_TYPE_BO_16C ? 0x00 : 0x03, 0x14, 5, 2, &m);
        return outcome(r, {n.Sdo_Stat_, 4, CO_FX_PLUS_CHAN_CONFIG, true, true});
    }

    int channels() {
        bool out = false;
        const int r = fxp::channel_step(n, out);
        if (r == CO_FX_PLUS_BUSY) {
            // Only a write still under way counts as an exchange. When channel_step merely moves
            // on to the next configuration SDO, the field is marked busy without touching the
            // count.
            if (out) return busy(n.Sdo_Stat_, 6);
            or_field(n.Sdo_Stat_, 6, IDREQSDOBUSY_BIT);
            return CO_FX_PLUS_BUSY;
        }
        // channel_step has already set field 6 from the channel results and moved the code on, so
        // only the count is left to settle.
        count_out();
        return CO_FX_PLUS_DONE;
    }

    int identity() {
        // Process_CO_Object_Identity also returns busy when it has finished one entry and moved to
        // the next. It changes the same record byte that `code` refers to, so comparing before and
        // after separates a transfer still open from one that ended.
        const uint8 before = code;
        const int r = Process_CO_Object_Identity(n);
        if (r == CO_FX_PLUS_BUSY && code == before) {
            count_in();
            return CO_FX_PLUS_BUSY;
        }
        count_out();
        return CO_FX_PLUS_DONE;
    }

    int cycle_period() {
        // Only nodes on the real-time network run on a cycle; for others the step is skipped as
        // done.
        if (!fxp::real_time(n.Node_Type_)) return skip(n.Sdo_Stat_, 1, CO_FX_PLUS_MSG_INFO_1);
        CanOpenMessageSt m{};
        put_le(m, n.Sync_Rate_ == nullptr ? 0u : *n.Sync_Rate_, 4);
        const int r = CO_FX_PLUS_ExpeditedDownload(n, 0x06, 0x10, 0, 4, &m);
        const int result = outcome(r, {n.Sdo_Stat_, 1, CO_FX_PLUS_MSG_INFO_1, true, true});
        // A node that refuses the cycle period runs on its own: not a fault.
        if ((r == CO_FX_PLUS_TIMEOUT || r == CO_FX_PLUS_ABORTED) && code == CO_FX_PLUS_MSG_INFO_1) {
            // The code has moved on only after the last allowed attempt, so a failure that is
            // still to be retried keeps its code in the field. Afterwards the field is set to
            // done, or the fault check would fail.
            status(n)->Comm_Error = 0;
            set_field(n.Sdo_Stat_, 1, IDREQSDOOK_BIT);
        }
        return result;
    }

    int message_timing() {
        // The eight steps share this method; k, from 0 to 7, is both the field in Msg_Sdo_Stat_
        // and the number of the message timing.
        const int k = code - CO_FX_PLUS_MSG_INFO_1;
        const uint8 next = static_cast<uint8>(code + 1);
        int *word = n.Msg_Sdo_Stat_;
        if (!fxp::type_matches(n)) return skip(word, k, next);
        const int type = fxp::type_code(n.Node_Type_);
        uint8 hi = 0, lo = 0, sub = 0, size = 2;
        uint32_t value = 0;
        if (!fxp::real_time(n.Node_Type_)) {
            // Off the real-time network there are three timings at most. Types 1 to 3 have none
            // for k 0, and binary nodes have only k 0; the remaining steps are skipped so that
            // their fields still read done.
            if (k >= 3) return skip(word, k, next);
            if (k == 0 && type >= 1 && type <= 3) return skip(word, k, next);
            if ((k == 1 || k == 2) && (type == CO_FX_TYPE_BO_16C || type == CO_FX_TYPE_BI_16C))
                return skip(word, k, next);
            // Analog nodes take their first timing in row 3, object 0x1803, instead of row 0; k 1
            // and 2 use their own rows.
            const uint8 *row = ht_msg_info_sdo_index[k == 0 && type == CO_FX_TYPE_AIO_10C ? 3 : k];
            hi = row[0], lo = row[1], sub = row[2], size = row[3];
            // Here Node_Msg_Info_ is read as a list of pointers to rates, whereas on the real-time
            // network it is read as the values themselves. The node type word must therefore agree
            // with what the record points to.
            const int *const *rates = reinterpret_cast<int *const *>(n.Node_Msg_Info_);
            if (rates == nullptr || rates[k] == nullptr) return skip(word, k, next);
            value = static_cast<uint32_t>(*rates[k]);
            // Longer periods are cut to 1000, so 2500 is written as 1000.
            if (value > 1000u) value = 1000u;
        } else {
            if ((k == 1 || k == 5) && type == CO_FX_TYPE_BI_16C) return skip(word, k, next);
            if ((k == 2 || k == 3 || k == 6 || k == 7) && type >= 1 && type <= 5) return skip(word, k, next);
            // The node's revision decides whether it takes the timing of every message.
            const char *sw = n.Sw_Rev_ == nullptr ? "" : *n.Sw_Rev_;
            // strstr needs a terminated string, so at most STRNG_LEN characters are copied into a
            // zeroed buffer one byte longer.
            char version[STRNG_LEN + 1] = {};
            std::memcpy(version, sw, strnlen(sw, STRNG_LEN));
            const char *rev = std::strstr(version, "rev");
            if (rev == nullptr) {
                // A version text without "rev" normally ends the step as skipped; a simulator is
                // the exception and is treated as "rev NEW".
                if (std::strstr(version, "Simulator") == nullptr) return skip(word, k, next);
                rev = "rev NEW";
            }
            // The comparison is by character code, where digits come before letters: "rev 5"
            // counts as old, "rev B" does not. "rev NEW" is added by name because it would
            // otherwise sort after "rev A".
            const bool old = std::strncmp(rev, "rev A", 5) < 0 || std::strncmp(rev, "rev NEW", 7) == 0;
            const uint32_t *info = reinterpret_cast<const uint32_t *>(n.Node_Msg_Info_);
            if (info == nullptr) return skip(word, k, next);
            if (old && ((type == CO_FX_TYPE_BO_16C && (k == 1 || k == 5)) ||
                        (type == CO_FX_TYPE_AIO_10C && (k == 3 || k == 7)))) {
                // Steps 5 and 7 fold onto 1 and 3, so the comparison uses the first four values: k
                // 5 compares info[1] with info[0]. If the periods are equal, or this one is 0,
                // nothing is lost by not writing it, and the step passes.
                const int m = k & 3;
                if (info[m] == info[m - 1] || info[m] == 0) return skip(word, k, next);
                // The node cannot take a period of its own for this message: the
                // field stays as it is, and the fault check fails.
                code = next;
                count_out();
                return CO_FX_PLUS_DONE;
            }
            const uint8 *row = rt_msg_info_sdo_index[k];
            hi = row[0], lo = row[1], sub = row[2], size = row[3];
            value = info[k];
        }
        CanOpenMessageSt m{};
        // The value goes out in the size given by the table row, 2 bytes for every row of both
        // tables.
        put_le(m, value, size);
        const int r = CO_FX_PLUS_ExpeditedDownload(n, lo, hi, sub, size, &m);
        return outcome(r, {word, k, next, true, true});
    }

    int check_fault() {
        // Each hex digit is one step's field, and 8 is the done code. In Sdo_Stat_ fields 2 and 3
        // must still be 0, so any result in them also makes the check fail; the other two words
        // need all eight steps done. One failed or unfinished step therefore keeps the fault set.
        const bool ok = fxp::type_matches(n) && n.Sdo_Stat_ != nullptr && n.Read_ID_Stat_ != nullptr &&
                        n.Msg_Sdo_Stat_ != nullptr && static_cast<uint32_t>(*n.Sdo_Stat_) == 0x88880088u &&
                        static_cast<uint32_t>(*n.Read_ID_Stat_) == 0x88888888u &&
                        static_cast<uint32_t>(*n.Msg_Sdo_Stat_) == 0x88888888u;
        if (n.Cfg_Fault_ != nullptr) *n.Cfg_Fault_ = ok ? FALSE : TRUE;
        code = CO_FX_PLUS_CHECK_FAULT_COMPLETE;
        return CO_FX_PLUS_DONE;
    }

    // Runs the step that `code` names. Most cases start or poll one transfer and let outcome move
    // the code on; a step whose transfer is still busy is entered again on the next pass with the
    // same arguments.
    int step() {
        CanOpenMessageSt m{};
        int r;
        switch (code) {
        case CO_FX_PLUS_NODE_DIAG:
            r = CO_FX_PLUS_ExpeditedUpload(n, 0x01, 0x10, 0, 1, &m);
            // On-demand reads get no retry and report into fields the configuration also uses;
            // this one shares field 7 with the last message timing.
            return outcome(r, {n.Msg_Sdo_Stat_, 7, CO_FX_PLUS_NODE_DIAG_COMPLETE, false, true}, [&] {
                if (n.Node_Diag_ != nullptr) *n.Node_Diag_ = m.DataByte[4];
            });
        case CO_FX_PLUS_NODE_CJ: {
            // The channel number is also the subindex that is read and the channel that receives
            // the value, so the caller must set Chan_Count_ before it asks for this step.
            const int c = n.Chan_Count_ == nullptr ? 0 : *n.Chan_Count_;
            r = CO_FX_PLUS_ExpeditedUpload(n, 0x68, 0x22, static_cast<uint8>(c), 2, &m);
            return outcome(r, {n.Msg_Sdo_Stat_, 6, CO_FX_PLUS_NODE_CJ_COMPLETE, false, true}, [&] {
                const CO_FX_PLUS_Chan *ch = fxp::channel(n, c);
                if (ch != nullptr && ch->Chan_Value_ != nullptr)
                    *ch->Chan_Value_ = static_cast<int>(m.DataByte[4] | (m.DataByte[5] << 8));
            });
        }
        case CO_FX_PLUS_NODE_TEMP:
            r = CO_FX_PLUS_ExpeditedUpload(n, 0x12, 0x22, 0, 1, &m);
            return outcome(r, {n.Sdo_Stat_, 2, CO_FX_PLUS_NODE_TEMP_COMPLETE, false, true}, [&] {
                if (n.Node_Temp_ != nullptr) *n.Node_Temp_ = m.DataByte[4];
            });
        case CO_FX_PLUS_RESET_ALM:
            CO_FX_PLUS_ResetNodeAlarm(n);
            code = CO_FX_PLUS_IDLE;
            return CO_FX_PLUS_DONE;
        case CO_FX_PLUS_NUM_PORTS:
            // Redun_Port is 0 or 1, so the node is told 1 or 2 ports.
            put_le(m, status(n)->Redun_Port + 1u, 1);
            r = CO_FX_PLUS_ExpeditedDownload(n, 0x64, 0x22, 1, 1, &m);
            // A failure does not raise Comm_Error, but its code stays in field 7 of Read_ID_Stat_,
            // where the fault check will find it.
            return outcome(r, {n.Read_ID_Stat_, 7, CO_FX_PLUS_NUM_PORTS_WAIT, false, false});
        case CO_FX_PLUS_NUM_PORTS_WAIT:
            // The first pass only zeroes the timer and sets Sdo_Wait; later passes wait until the
            // timer exceeds 500. Without the flag every pass would restart the wait.
            if (!status(n)->Sdo_Wait) {
                status(n)->Sdo_Wait = 1;
                if (n.Sdo_Timer_ != nullptr) *n.Sdo_Timer_ = 0;
                return CO_FX_PLUS_BUSY;
            }
            if (n.Sdo_Timer_ != nullptr && *n.Sdo_Timer_ > 500) {
                status(n)->Sdo_Wait = 0;
                code = CO_FX_PLUS_NUM_PORTS_COMPLETE;
                return CO_FX_PLUS_DONE;
            }
            return CO_FX_PLUS_BUSY;
        case CO_FX_PLUS_SERIAL_NUM:
            r = CO_FX_PLUS_ExpeditedUpload(n, 0x18, 0x10, 4, 4, &m);
            if (r == CO_FX_PLUS_BUSY) return busy(nullptr, 0);
            if (r == CO_FX_PLUS_DONE) {
                // The number goes to a temporary place, apart from the one the identity step fills
                // later, so the generated code can judge it first.
                if (n.Serial_Num_Tmp_ != nullptr) *n.Serial_Num_Tmp_ = static_cast<int>(le32(m.DataByte + 4));
                const ClientSdoResponseStruct *repo = n.SdoStruct_ == nullptr ? nullptr : n.SdoStruct_->Response;
                // A response flag above 1 after this single request raises the identity fault.
                if (repo != nullptr && repo->ReceiveFlag > 1 && n.Id_Fault_ != nullptr) *n.Id_Fault_ = TRUE;
            }
            // The code moves on whatever the result, with no retry and no Comm_Error.
            code = CO_FX_PLUS_SERIAL_NUM_COMPLETE;
            count_out();
            return CO_FX_PLUS_DONE;
        case CO_FX_PLUS_RESET_NODE:
            return reset();
        case CO_FX_PLUS_PORT_NUM:
            r = CO_FX_PLUS_ExpeditedUpload(n, 0x64, 0x22, 2, 1, &m);
            return outcome(r, {n.Sdo_Stat_, 7, CO_FX_PLUS_PORT_NUM_COMPLETE, true, true}, [&] {
                if (n.This_Port_ != nullptr) *n.This_Port_ = m.DataByte[4];
            });
        case CO_FX_PLUS_NODE_FUNC:
            // Cleared on every pass of the step, so the node counts as the wrong type until its
            // answer is stored; after a failure the type-dependent steps are skipped.
            if (n.Node_Functionality_ != nullptr) *n.Node_Functionality_ = 0;
            r = CO_FX_PLUS_ExpeditedUpload(n, 0x00, 0x20, 0, 4, &m);
            return outcome(r, {n.Read_ID_Stat_, 5, CO_FX_PLUS_RPDO_DEADLINE, true, true}, [&] {
                if (n.Node_Functionality_ != nullptr) *n.Node_Functionality_ = static_cast<int>(le32(m.DataByte + 4));
            });
        case CO_FX_PLUS_RPDO_DEADLINE:
            return rpdo_deadline();
        case CO_FX_PLUS_CHAN_CONFIG:
            return channels();
        case CO_FX_PLUS_IDENT_VENDOR:
        case CO_FX_PLUS_IDENT_PRODUCT:
        case CO_FX_PLUS_IDENT_REV:
        case CO_FX_PLUS_IDENT_SERIAL:
            return identity();
        case CO_FX_PLUS_DEVICE_NAME:
            return text(0x08, 0x10, n.Device_Nm_, 4);
        case CO_FX_PLUS_SW_VERSION:
            return text(0x0A, 0x10, n.Sw_Rev_, 6);
        case CO_FX_PLUS_HEARTBEAT:
            // Writing 0 to object 0x1017, the producer heartbeat time, switches the node's
            // heartbeat off.
            put_le(m, 0, 2);
            r = CO_FX_PLUS_ExpeditedDownload(n, 0x17, 0x10, 0, 2, &m);
            return outcome(r, {n.Sdo_Stat_, 5, CO_FX_PLUS_CYCLE_PERIOD, true, true});
        case CO_FX_PLUS_CYCLE_PERIOD:
            return cycle_period();
        case CO_FX_PLUS_CHECK_FAULT:
            return check_fault();
        case CO_FX_PLUS_SAVE:
            // Object 0x1010 stores parameters only if this signature is written to it, which
            // prevents an accidental save.
            std::memcpy(m.DataByte + 4, kSaveSignature, 4);
            r = CO_FX_PLUS_ExpeditedDownload(n, 0x10, 0x10, 1, 4, &m);
            if (r == CO_FX_PLUS_BUSY) return busy(nullptr, 0);
            // A failed save leaves the code unchanged, so unlike the other steps it is tried again
            // on every pass until it succeeds or the code is changed from outside.
            if (r == CO_FX_PLUS_DONE) code = CO_FX_PLUS_SAVE_COMPLETE;
            else status(n)->Comm_Error = 1;
            count_out();
            return CO_FX_PLUS_DONE;
        // The sequence rests at these codes until the generated code stores the next one.
        case CO_FX_PLUS_RESET_COMPLETE:
        case CO_FX_PLUS_SERIAL_NUM_COMPLETE:
        case CO_FX_PLUS_PORT_NUM_COMPLETE:
        case CO_FX_PLUS_NUM_PORTS_COMPLETE:
        case CO_FX_PLUS_CHECK_FAULT_COMPLETE:
        case CO_FX_PLUS_SAVE_COMPLETE:
            return CO_FX_PLUS_DONE;
        default:
            if (code >= CO_FX_PLUS_MSG_INFO_1 && code <= CO_FX_PLUS_MSG_INFO_8) return message_timing();
            // An unknown step code returns the sequence to idle.
            code = CO_FX_PLUS_IDLE;
            return CO_FX_PLUS_DONE;
        }
    }
};

}  // namespace

extern "C" {

// Each row holds index high byte, index low byte, subindex and size. These are the event timers of
// the four TPDOs, 0x1800 to 0x1803. The transfer calls take the low byte first, so the two index
// bytes must be swapped when a row is used.
const uint8 ht_msg_info_sdo_index[4][4] = {{0x18, 0x00, 5, 2}, {0x18, 0x01, 5, 2}, {0x18, 0x02, 5, 2}, {0x18, 0x03, 5, 2}};
const uint8 rt_msg_info_sdo_index[8][4] = {{0x22, 0x6A, 1, 2}, {0x22, 0x6B, 1, 2}, {0x22, 0x6C, 1, 2},
                                           {0x22, 0x6D, 1, 2}, {0x22, 0x6A, 2, 2}, {0x22, 0x6B, 2, 2},
                                           {0x22, 0x6C, 2, 2}, {0x22, 0x6D, 2, 2}};

// Entry point, called once per pass for each node. `sdo_in_use` is the count shared by the nodes
// of a network and may be null; without the step code or the status word there is nothing to run.
int Process_CO_FX_PLUS_Sdo(CO_FX_PLUS_Block node, int *sdo_in_use) {
    if (node.Current_SDO_ == nullptr || node.Status_ == nullptr) return CO_FX_PLUS_DONE;
    Call call{node, sdo_in_use, *node.Current_SDO_};
    CO_FX_PLUS_Status *st = status(node);
    switch (call.code) {
    // These end codes return before Comm_Error is cleared, so the outcome of the on-demand step
    // stays readable until the next one is started.
    case CO_FX_PLUS_RESET_ALM_COMPLETE:
    case CO_FX_PLUS_NODE_DIAG_COMPLETE:
    case CO_FX_PLUS_NODE_CJ_COMPLETE:
    case CO_FX_PLUS_NODE_TEMP_COMPLETE:
        return CO_FX_PLUS_DONE;
    case CO_FX_PLUS_IDLE:
        if (!st->Sdo_Config_Trg_l) return CO_FX_PLUS_DONE;
        st->Comm_Error = 0;
        // start sets the code to the node reset, so step already performs the reset in the same
        // pass.
        call.start();
        return call.step();
    default:
        st->Comm_Error = 0;
        return call.step();
    }
}

}  // extern "C"
