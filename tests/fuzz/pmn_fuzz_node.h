// The controller both load-sharing fuzz targets run on: one LON channel, a
// simulated board at kPmnFuzzBase, and a generator node 3 started and configured
// for each input from the load-sharing modules' state at load and a fresh board
// (pmn_fuzz_fresh_node), its sleeps not slept but spent running the tick pump.
#ifndef PMN_FUZZ_NODE_H
#define PMN_FUZZ_NODE_H

#include <cstdint>

#include <cstdlib>

#include "board_sim.h"
#include "fuzz_state.h"
#include "lon_board.h"
#include "pmn.h"
#include "vxhost.h"

extern const char fuzz_state_list[];

extern "C" {
extern const _s_LON_netwk_config LON_network_config[] = {{PMN, nullptr, nullptr, nullptr, nullptr}};
extern const int num_LON_chan = 1;
}

namespace {

constexpr uint32_t kPmnFuzzBase = 0x10000;

void pmn_fuzz_pump(char, int amount, void *) {
    for (int t = 0; t < (amount < 5 ? 1 : amount / 5); ++t) io_pmn_LON_messages();
}

bool pmn_fuzz_bring_up() {
    board::reset();
    lonsim::attach(kPmnFuzzBase);
    qxhost::set_sleep_hook(&pmn_fuzz_pump, nullptr);
    BlkType = 5;
    my_node = 3;
    PMNstartflag = PMN_EXEC_CREATED;
    open_pmn_channel(0, kPmnFuzzBase);
    pmn_exec_task(nullptr);
    return PMNstartflag == PMN_READY;
}

// The load-sharing modules' variables as at load (taken at the first call) and node 3
// brought up on a fresh board: each input starts there.
bool pmn_fuzz_fresh_node() {
    static const bool taken = fuzz_state::take(fuzz_state_list) != 0;
    if (!taken) std::abort();
    fuzz_state::restore();
    return pmn_fuzz_bring_up();
}

}  // namespace

extern "C" uint64_t FuzzStateDigest() { return fuzz_state::digest(); }

#endif
