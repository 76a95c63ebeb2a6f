// Start-up and executive of the power-management network: the Init and Run
// entries of the load-sharing blocks, the executive task that starts and
// configures the LON network interface, and the per-tick message pump.

#include <cstring>

#include "pmn.h"
#include "qxos.h"

// The generated application defines the channel table; a program without a
// load-sharing block has none, and then no channel is opened.
extern "C" {
__attribute__((weak)) extern const _s_LON_netwk_config LON_network_config[];
__attribute__((weak)) extern const int num_LON_chan;
}

namespace {

constexpr int kGenerator = 5, kTieBreaker = 4, kUtility = 3, kTenk = 2, kVorb = 1;
constexpr uint8 kQueryStatus = 0x51, kQueryStatusOk = 0x31;

int channel_count() {
    if (&num_LON_chan == nullptr || LON_network_config == nullptr) return 0;
    return num_LON_chan < 0 ? 0 : (num_LON_chan > LON_CHANNELS ? LON_CHANNELS : num_LON_chan);
}

bool is_pmn_channel(int i) { return LON_network_config[i].type == PMN; }

void init_kind(INTEGER *flag, INTEGER *prio, INTEGER *slot, int priority, unsigned int base) {
    *slot = static_cast<INTEGER>(base);
    *flag = 0;
    *prio = priority;
    if (PMNstartflag != PMN_EXEC_CREATED) {
        BlkType = 0;
        init_pmn(priority);
    }
}

// Steps of every Run entry; true when the unit routine is to run now.
bool run_kind(const INTEGER *vars, int enable, INTEGER *flag, INTEGER prio, INTEGER slot, int code) {
    if (enable != 1) return false;
    if (*flag) return true;
    if (BlkType != 0) return false;
    const INTEGER node = vars ? vars[0] : 0;
    if (node < 1 || node > 16) return false;
    my_node = static_cast<int16>(node);
    BlkType = code;
    open_pmn_channel(prio, static_cast<unsigned int>(slot));
    *flag = 1;
    return false;
}

// The output buffers from the template: byte 1, the tag in byte 2, the value
// length (byte 4), the network variable (byte 16), the value cleared.
void prepare(uint8 *buffer, uint8 length, uint8 tag, uint8 value_length, uint8 nv, int cleared_to) {
    std::memcpy(buffer, NetExpMsg_template, LON_MSG_BYTES);
    buffer[1] = length;
    buffer[2] = static_cast<uint8>((buffer[2] & 0xF0) | (tag & 0x0F));
    buffer[4] = value_length;
    buffer[16] = nv;
    for (int i = 18; i <= cleared_to; ++i) buffer[i] = 0;
}

void prepare_buffers() {
    if (BlkType == kVorb || BlkType == kTenk) {
        prepare(LsDataOutBuffer, 22, 6, 5, 6, 22);
        prepare(MasterSyncOutBuffer, 20, 5, 3, 5, 20);
    } else if (BlkType >= kUtility && BlkType <= kGenerator) {
        prepare(LsDataOutBuffer, 24, 6, 8, 6, 25);
        if (BlkType == kGenerator)
            prepare(MasterSyncOutBuffer, 20, 9, 4, 9, 21);
        else
            prepare(MasterSyncOutBuffer, 20, 5, 4, 5, 21);
        prepare(MstrToMstrOutBuffer, 30, 6, 14, 6, 27);
    }
}

}  // namespace

extern "C" {

INTEGER BlkType;
int16 my_node;
INTEGER PMNstartflag;
INTEGER pmnGeneratorflg1, pmnGeneratorprio, pmnGeneratorslot;
INTEGER pmnTieBreakerflg1, pmnTieBreakerprio, pmnTieBreakerslot;
INTEGER pmnUtilityflg1, pmnUtilityprio, pmnUtilityslot;
INTEGER pmnTENKflg1, pmnTENKprio, pmnTENKslot;
INTEGER pmnVORBflg1, pmnVORBprio, pmnVORBslot;

void InitPmnGenerator(int priority, unsigned int base) {
    init_kind(&pmnGeneratorflg1, &pmnGeneratorprio, &pmnGeneratorslot, priority, base);
}
void InitPmnTieBreaker(int priority, unsigned int base) {
    init_kind(&pmnTieBreakerflg1, &pmnTieBreakerprio, &pmnTieBreakerslot, priority, base);
}
void InitPmnUtility(int priority, unsigned int base) {
    init_kind(&pmnUtilityflg1, &pmnUtilityprio, &pmnUtilityslot, priority, base);
}
void InitPmnTenk(int priority, unsigned int base) { init_kind(&pmnTENKflg1, &pmnTENKprio, &pmnTENKslot, priority, base); }
void InitPmnVorb(int priority, unsigned int base) { init_kind(&pmnVORBflg1, &pmnVORBprio, &pmnVORBslot, priority, base); }

void RunPmnGenerator(sPmnGenerator *vars, int enable) {
    if (run_kind(vars ? &vars->node_num : nullptr, enable, &pmnGeneratorflg1, pmnGeneratorprio, pmnGeneratorslot,
                 kGenerator))
        PmnGenerator(vars, enable);
}
void RunPmnTieBreaker(sPmnTieBreaker *vars, int enable) {
    if (run_kind(vars ? &vars->node_num : nullptr, enable, &pmnTieBreakerflg1, pmnTieBreakerprio,
                 pmnTieBreakerslot, kTieBreaker))
        PmnTieBreaker(vars, enable);
}
void RunPmnUtility(sPmnUtility *vars, int enable) {
    if (run_kind(vars ? &vars->node_num : nullptr, enable, &pmnUtilityflg1, pmnUtilityprio, pmnUtilityslot, kUtility))
        PmnUtility(vars, enable);
}
void RunPmnTenk(sPmnTenk *vars, int enable) {
    if (run_kind(vars ? &vars->node_num : nullptr, enable, &pmnTENKflg1, pmnTENKprio, pmnTENKslot, kTenk))
        PmnTenk(vars, enable);
}
void RunPmnVorb(sPmnVorb *vars, int enable) {
    if (run_kind(vars ? &vars->node_num : nullptr, enable, &pmnVORBflg1, pmnVORBprio, pmnVORBslot, kVorb))
        PmnVorb(vars, enable);
}

void init_pmn(int priority) {
    const int n = channel_count();
    for (int i = 0; i < n; ++i)
        if (is_pmn_channel(i)) ni_running[i] = 0;
    const QXOS_PROCESSID task =
        QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&pmn_exec_task), 0x800, priority, "PMNEXEC", nullptr);
    if (task) QXOS_ResumeProcess(task);
    PMNstartflag = PMN_EXEC_CREATED;
}

void open_pmn_channel(int /*priority*/, unsigned int base) {
    const int n = channel_count();
    for (int i = 0; i < n; ++i) {
        if (!is_pmn_channel(i)) continue;
        lonResetRd[i] = base + 0x4000;
        dpRamBase[i] = base + 0x2000;
        dpSemaBase[i] = base + 0x7000;
        lonResetWr[i] = base + 0x3000;
        pmn_hw_reset(i);
        if (PMNstartflag == PMN_EXEC_CREATED) PMNstartflag = PMN_BOARD_RESET;
    }
}

void *pmn_exec_task(void * /*param*/) {
    QXOS_SleepMillisec(2000);
    while (PMNstartflag == PMN_EXEC_CREATED) QXOS_SleepMillisec(500);
    bld_pmn_templates();
    const int n = channel_count();
    for (int i = 0; i < n; ++i) {
        if (!is_pmn_channel(i)) continue;
        if (startpmn(i) == 0) PMNstartflag = PMN_START_FAILED;
        if (ni_running[i] == 1) {
            flush_cancel(i);
            dp_running[i] = 1;
        }
    }
    prepare_buffers();
    if (PMNstartflag == PMN_BOARD_RESET) PMNstartflag = PMN_READY;
    return nullptr;
}

int startpmn(int ch) {
    if (init_pmn_interface(ch) != 1) return 0;
    if (!install_pmn_domain(ch)) return 0;
    if (!install_second_pmn_domain(ch)) return 0;
    if (!install_pmn_rx_groups(ch)) return 0;
    if (!install_pmn_NV_config_table(ch)) return 0;
    return 1;
}

int init_pmn_interface(int ch) {
    pmn_hw_reset(ch);
    if (!is_lon_in_reset_state(ch)) return 0;
    lon_in_cnt[ch] = 0;
    (void)pmn_open(ch);
    if (ni_running[ch] == 1) return 1;
    pmn_hw_reset(ch);
    return 0;
}

int pmn_open(int ch) {
    ni_running[ch] = 0;
    if (lon_open(ch) != 1) return 1;
    uint8 *buffer = msg_out[ch];
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::memcpy(buffer, LocalNetMgmtRqst_template, LON_MSG_BYTES);
        buffer[1] = 15;
        buffer[4] = 1;
        buffer[16] = kQueryStatus;
        buffer[17] = 0;
        // A ring that stays full as long as the reply is waited for fails the open.
        int tries = 0;
        while (lon_write(buffer, ch) == 2 && tries++ < 100) QXOS_SleepMillisec(5);
        if (tries > 100 || !lwait(buffer, ch, 100)) {
            ni_running[ch] = 0;
            return 1;
        }
        if (buffer[16] == kQueryStatusOk) return 0;
        QXOS_SleepMillisec(100);
    }
    ni_running[ch] = 0;
    return 1;
}

// The reply of the own processor to a network-management request. Peer
// updates that arrive meanwhile (a running node's messages once the receive
// variable is installed) are not replies: they are dropped and the wait goes
// on, each counting as one of its reads.
int lwait(uint8 *buf, int ch, int n) {
    for (int reads = 0; reads <= n; ++reads) {
        if (lon_read(buf, ch) == 0) {
            if ((buf[0] >> 4) == 2) return 1;
            continue;
        }
        QXOS_SleepMillisec(5);
    }
    ni_running[ch] = 0;
    return 0;
}

void io_pmn_LON_messages(void) {
    if (ni_running[0] != 1) return;
    for (int i = 0; i < 2; ++i) {
        const int got = get_input(0);
        (void)get_command(0);
        if (got != 0) break;
    }
    (void)send_output();
}

}  // extern "C"
