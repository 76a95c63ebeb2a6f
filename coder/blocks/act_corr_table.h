// Reader of the actuator correction data-table file: the curve of one actuator, its
// serial number, calibration date and resolver offsets, compiled into constant C
// objects at generation time.
#pragma once

#include <cstdio>
#include <string>

struct act_corr_table_request {
    std::string cname;       // C identifier of the block: names X_tab, X_date, X_snum
    std::string file;        // path of the data-table file, as it stands
    std::string table;       // name of the table inside the file (no quotes, no escapes)
    int num_points = 0;      // most points the block's tables hold
    FILE* hdr = nullptr;     // declarations
    FILE* ram = nullptr;     // the constant table X_tab
    FILE* rt_v = nullptr;    // X_date and X_snum
};

// Reads the table and writes its objects; returns the number of points read. A file
// that cannot be opened, a table that is not found, a text outside the table grammar,
// more points than num_points, X values that do not increase, a table without its
// closing "]" and a missing serial number, date or resolver offset end the run with
// exit code 2.
int read_act_corr_table(const act_corr_table_request& req);
