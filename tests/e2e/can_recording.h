// A simulated CAN bus of a controller run, as a test meets it: the UDP port it listens
// on, and its recording (pcap, link type 227) as tshark's CANopen dissector reads it,
// one row per frame with its time, identifier and the NMT, heartbeat and SDO fields.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace can_recording {

// The UDP port of `bus` that the run printed ("CAN bus <bus> on UDP port <n>"; its
// setting 0 lets the host pick a free one, so no other program can hold it); 0 when
// the run printed none.
inline int bus_udp_port(const std::string& output, const std::string& bus) {
    const std::string key = "CAN bus " + bus + " on UDP port ";
    const size_t at = output.find(key);
    return at == std::string::npos ? 0 : std::atoi(output.c_str() + at + key.size());
}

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

}  // namespace can_recording
