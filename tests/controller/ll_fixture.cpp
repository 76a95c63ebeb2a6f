// The value tables of a generated program with ladder logic, and the test rig.
#include "ll_fixture.h"

#include <cstring>

namespace ll_test {

namespace {

// Hands out one queued record for each call, framed as on the line. An empty queue returns
// QXIO_FAIL, so a read beyond the last record fails at once instead of waiting.
int read_record(int, char *buffer, int most, void *context) {
    rig *r = static_cast<rig *>(context);
    if (r->incoming.empty()) return QXIO_FAIL;
    const std::string rec = llasm::frame(r->incoming.front());
    r->incoming.pop_front();
    // A frame longer than the caller's buffer is cut to `most` bytes; its tail is lost, since the
    // record has already left the queue.
    const int n = static_cast<int>(rec.size()) < most ? static_cast<int>(rec.size()) : most;
    std::memcpy(buffer, rec.data(), static_cast<size_t>(n));
    return n;
}

int write_record(int, const char *record, int length, void *context) {
    rig *r = static_cast<rig *>(context);
    r->replies.push_back(llasm::unframe(std::string(record, static_cast<size_t>(length))));
    return 0;
}

// These outlive the constructor because the controller keeps pointers to them: the transport's
// address and the two banks' base addresses.
ll::transport g_transport;
std::vector<char> g_nv_a, g_nv_b;

}  // namespace

rig::rig() {
    // init_ll_ram clears only the ll_ tables, so the mr_ and mw_ tables are zeroed here, four
    // bytes an element (64 for 16).
    std::memset(mr_r, 0, 4 * k_n);
    std::memset(mr_i, 0, 4 * k_n);
    std::memset(mr_b, 0, 4 * k_n);
    std::memset(mw_r, 0, 4 * k_n);
    std::memset(mw_i, 0, 4 * k_n);
    std::memset(mw_b, 0, 4 * k_n);
    init_ll_ram();
    g_nv_a.assign(ll::k_nv_size, 0);
    g_nv_b.assign(ll::k_nv_size, 0);
    // Taken after assign, which may move the vector's storage.
    LLNVBaseA = g_nv_a.data();
    LLNVBaseB = g_nv_b.data();
    lladdr::unmap_all();
    lladdr::reset_faults();
    pgm_switch = pgm_switch_val = 0;
    interrupt_rli = 1;
    restart_rli = 0;
    CurPgm = PgmA;
    EXPECT_EQ(OpenLLMemory(), 1);
    ram_nvLLDATE = lladdr::area_base(lladdr::a_ram_a);
    lladdr::write_bytes(ram_nvLLDATE, _uvMOEDATE, 24);
    g_transport = ll::transport{&read_record, &write_record, this};
    ll::set_transport(&g_transport);
}

rig::~rig() {
    ll::set_transport(nullptr);
    CloseLLMemory();
    LLNVBaseA = LLNVBaseB = nullptr;
}

void rig::restart(bool auto_start) {
    // The banks are closed while their old memory is still in place; the assigns below overwrite
    // it.
    CloseLLMemory();
    g_nv_a.assign(ll::k_nv_size, 0);
    g_nv_b.assign(ll::k_nv_size, 0);
    LLNVBaseA = g_nv_a.data();
    LLNVBaseB = g_nv_b.data();
    pgm_switch = pgm_switch_val = 0;
    interrupt_rli = 1;
    restart_rli = 0;
    CurPgm = PgmA;
    EXPECT_TRUE(ll::start_banks(1, auto_start ? 1 : 0));
    // The tool identifies itself again before it downloads.
    lladdr::write_bytes(ram_nvLLDATE, _uvMOEDATE, 24);
}

std::vector<std::string> rig::command(const std::string &text) {
    // Keeps replies of an earlier command out of the result.
    replies.clear();
    char buffer[256] = {};
    // Copies at most 255 characters, so the zeroed last byte still ends the text.
    std::strncpy(buffer, text.c_str(), sizeof buffer - 1);
    ll::command(0, buffer, 1, nullptr);
    return replies;
}

llasm::targets rig::targets(bool bank_b) const {
    llasm::targets t;
    static const int slots[11] = {lladdr::a_ll_r, lladdr::a_ll_i, lladdr::a_ll_b, lladdr::a_ll_t,
                                  lladdr::a_ll_c, lladdr::a_mr_r, lladdr::a_mr_i, lladdr::a_mr_b,
                                  lladdr::a_mw_r, lladdr::a_mw_i, lladdr::a_mw_b};
    for (int k = 0; k < 11; ++k) t.table[k] = lladdr::area_base(slots[k]);
    PgmInfo *p = bank_b ? PgmB : PgmA;
    t.program_start = ll::nv_base(p) + ll::k_pgm_offset;
    t.ram_work = ll::rd(p->ram_work);
    return t;
}

std::vector<std::string> rig::download(const std::string &program, bool bank_b) {
    llasm::program p;
    std::string error;
    EXPECT_TRUE(llasm::assemble(program, targets(bank_b), p, error)) << error;
    // The queue must be full before the command is sent, because the controller fetches the
    // records through read_record while it handles that command.
    incoming.assign({});
    for (const std::string &r : llasm::download_records(p)) incoming.push_back(r);
    std::vector<std::string> out = command(bank_b ? "060000000042" : "06");
    EXPECT_TRUE(incoming.empty());
    return out;
}

void rig::scan(PgmInfo *p, int scans) {
    const uint32_t first = ll::rd(p->pgm_start) + 8;
    for (int s = 0; s < scans; ++s) {
        uint32_t r = first;
        // The rungs form a ring: the word at offset 4 from calc_rung's result leads to the next
        // one, and a scan ends back at the first. The limit stops a ring that never closes.
        for (int n = 0; n < 10000; ++n) {
            r = ll::rd(calc_rung(r) + 4);
            if (r == first) break;
        }
        // Cleared after each scan, so only the first can run with it set.
        bFirstPass = 0;
    }
}

}  // namespace ll_test
