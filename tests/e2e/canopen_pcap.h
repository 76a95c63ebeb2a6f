// A CAN bus recording (pcap, link type 227) as tshark's CANopen dissector reads it:
// one row per frame with its time, identifier and the NMT, heartbeat and SDO fields.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace canopen_pcap {

inline std::string run_capture(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// One decoded frame of a recording.
struct can_row {
    double t;
    unsigned long id;
    std::string nmt_cd, nmt_node, state, sdo_idx;
};

inline std::vector<can_row> decode(const std::string& pcap) {
    const std::string out = run_capture("tshark -r '" + pcap +
                                        "' -d can.subdissector,canopen -T fields -E separator='|' -e frame.time_relative"
                                        " -e can.id -e canopen.nmt_ctrl.cd -e canopen.nmt_ctrl.node_id"
                                        " -e canopen.nmt_guard.state -e canopen.sdo.main_idx 2>/dev/null");
    std::vector<can_row> rows;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::string cell;
        std::istringstream l(line);
        while (std::getline(l, cell, '|')) f.push_back(cell);
        f.resize(6);
        rows.push_back({std::stod(f[0]), std::stoul(f[1], nullptr, 0), f[2], f[3], f[4], f[5]});
    }
    return rows;
}

}  // namespace canopen_pcap
