#include "can/rtn_slots.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/blocktree.h"
#include "core/platform_flags.h"

namespace {

constexpr int k_slots = k_node_msg_timer_entries;

int period_of_group(int g) {
    static const int periods[10] = {0, 0, 0, 160, 80, 40, 20, 10, 5, 1};
    return g >= 0 && g < 10 ? periods[g] : 0;
}

void appendf(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    out += buf;
}

bool in_pass(int pass, int msg_type) {
    switch (pass) {
        case 1: return msg_type >= 2 && msg_type <= 5;  // RTD and thermocouple data
        case 2: return msg_type == 1;                   // analog inputs
        default: return msg_type >= 6 && msg_type <= 8; // discrete inputs and read-backs
    }
}

// Least distance in microseconds between two data messages of one node.
int min_distance_us(int msg_type) { return msg_type == 2 || msg_type == 4 ? 1150 : 1000; }

void spacing_violation(rtn_slot_plan& p, const rtn_network_desc& n, const char* what, int empty_slots) {
    appendf(p.messages, "ERROR: Network: %s %d, (%s)\n", n.kind.c_str(), n.port, n.name.c_str());
    appendf(p.messages, "       %s\n", what);
    appendf(p.messages, "       There must be at least 4 empty message slots\n");
    appendf(p.messages, "       between messages.\n\n");
    appendf(p.messages, "       There are %d empty message slots.\n", empty_slots);
    p.violation = true;
}

}  // namespace

rtn_network_desc describe_rtn_network(const block_rec& ntw) {
    rtn_network_desc d;
    d.name = ntw.name;
    d.chassis = ntw.work[can_port_chassis];
    const int ch = ntw.work[can_port_channel];
    if (d.chassis != 0) {
        const int slot = ntw.work[can_port_slot];
        d.kind = "Gateway / RTN";
        d.port = ch + (slot == 0 ? 9 : slot == 2 ? 1 : 5);
    } else {
        // CPU_RZ5200 is a Calvex CPU; the CPU_QV5200 the Direz one.
        d.kind = platform_flags.cpu_kind == 2 ? "Calvex CPU" : "Direz CPU";
        d.port = ch + 1;
    }
    return d;
}

std::string rtn_slot_definitions(const rtn_slot_plan& plan, const std::string& net_cname) {
    std::string out;
    for (const node_msg_timer_entry& e : plan.slots) {
        if (e.port == 1)
            appendf(out, "#define %s_MSG_OFFSET_%d  %d\n", e.cname, e.msg_number, e.response_us);
        else
            appendf(out, "#define %s_MSG_OFFSET_%d_R  %d\n", e.cname, e.msg_number, e.response_us);
    }
    appendf(out, "#define %s_MSG_GAP_DIV_2  %d\n", net_cname.c_str(), plan.gap_div_2);
    return out;
}

int rtn_slot_time_us(int baud_code) { return baud_code >= 0 && baud_code <= 3 ? 1000 >> baud_code : 1000; }

int rtn_group_of_period(int period_ms) {
    for (int g = 3; g <= 9; ++g)
        if (period_of_group(g) == period_ms) return g;
    return -1;
}

rtn_slot_plan allocate_rtn_slots(const node_msg_timer_entry* table, int count, const int tx_counts[11], int S,
                                 const rtn_network_desc& ntw) {
    rtn_slot_plan plan;
    node_msg_timer_entry slot[k_slots];
    std::memset(slot, 0, sizeof slot);
    if (count > k_slots) count = k_slots;

    // Slowest groups first; within a group the slow-answering data messages first.
    // A message takes the latest free slot that still ends within ten per cent of
    // its period.
    for (int g = 3; g <= 9; ++g) {
        for (int pass = 1; pass <= 3; ++pass) {
            for (int e = 0; e < count; ++e) {
                const node_msg_timer_entry& m = table[e];
                if (rtn_group_of_period(m.period_ms) != g || !in_pass(pass, m.msg_type)) continue;
                int s = (m.period_ms * 100 - m.response_us) / S;
                if (s > k_slots) s = k_slots;
                for (; s >= 1; --s)
                    if (slot[s - 1].period_ms == 0) break;
                if (s >= 1) {
                    slot[s - 1] = m;
                    continue;
                }
                appendf(plan.messages, "%sERROR: Real Time Network Violation.\n", pass == 1 ? "\n\n" : "");
                appendf(plan.messages, "       Block %s could not be allocated on the network.\n", m.block_name);
                appendf(plan.messages, "       Network: %s %d, Port %d, (%s)\n", ntw.kind.c_str(), ntw.chassis,
                        ntw.port, ntw.name.c_str());
                plan.violation = true;
            }
        }
    }

    for (int g = 9; g >= 3; --g) {
        if (tx_counts[g] > 0)
            plan.group_flags[g] = 1;
        else if (g <= 5)
            plan.group_flags[6] = 1;
    }

    // Close the gaps, keeping the order, then give each slot its time: the node's
    // response time after the slot's end, on the next 500 us.
    for (int s = 0; s < k_slots; ++s)
        if (slot[s].period_ms != 0) plan.slots.push_back(slot[s]);
    std::vector<node_msg_timer_entry>& used = plan.slots;
    const int U = static_cast<int>(used.size());
    for (int q = 0; q < U; ++q) {
        const int t = used[q].response_us + (q + 1) * S;
        used[q].response_us = (t + 499) / 500 * 500;
    }

    // A node needs time between two of its data messages: the later one moves on by
    // 500 us while the two are too close and its period's ten per cent allows.
    for (int i = 0; i < U; ++i) {
        if (used[i].msg_type < 2 || used[i].msg_type > 5) continue;
        int j = i + 1;
        while (j < U && std::strcmp(used[j].cname, used[i].cname) != 0) ++j;
        if (j == U) continue;
        const int least = min_distance_us(used[i].msg_type);
        while (used[j].response_us - used[i].response_us < least) {
            if (used[j].response_us + 500 > used[j].period_ms * 100) {
                appendf(plan.messages, "\n\nERROR: Processing Conflict\n");
                appendf(plan.messages, "       Cannot fit %s message %d in the message map.\n", used[j].block_name,
                        used[j].msg_number);
                plan.violation = true;
                break;
            }
            used[j].response_us += 500;
        }
    }

    // The controller's own messages of a group and all faster groups must go out
    // within the group's ten per cent, less the processing time.
    int sum = 0;
    for (int g = 9; g >= 3; --g) {
        if (tx_counts[g] > 0) sum += tx_counts[g] * S;
        if (g != 9 && sum > period_of_group(g) * 100 - 200) {
            appendf(plan.messages, "ERROR: Rate Group %d Real Time Network Violation.\n", period_of_group(g));
            appendf(plan.messages, "       On Network: %s %d, (%s)\n", ntw.kind.c_str(), ntw.port, ntw.name.c_str());
            appendf(plan.messages, "       Output messages exceed 10%% + processing time limit.\n");
            plan.violation = true;
        }
    }

    // The frame left between the messages of the fastest sending group (10 ms or
    // faster), else of the 20 ms group.
    int g = 9;
    while (g > 6 && tx_counts[g] < 1) --g;
    const int O = tx_counts[g] * S;
    const int Pg = period_of_group(g);
    const int F = U > 0 && used[0].period_ms < Pg ? used[0].period_ms : Pg;
    const int spare = F * 1000 - O - U * S;
    plan.gap_div_2 = (spare / S) / 2;
    if (spare < 4 * S) spacing_violation(plan, ntw, "Message Collision.", spare / S);
    const int spare2 = Pg * 1000 - sum;
    if (spare2 < 4 * S) spacing_violation(plan, ntw, "Output / Output Message Collision.", spare2 / S);
    return plan;
}
