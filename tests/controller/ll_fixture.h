// A controller with ladder logic for the tests: the value tables that the
// generated program defines, both program banks, and a record transport in
// place of a command port, so that programs of the programming tool's text
// form are downloaded through the controller's own download path.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "helpers.h"
#include "ll_asm.h"
#include "ll_command.h"
#include "ll_internal.h"
#include "ll_tables.h"

namespace ll_test {

constexpr int k_n = k_ll_table_size;   // elements of every value table

// Clears the value tables and the banks, maps everything and sets the stamp.
class rig {
public:
    rig();
    ~rig();
    rig(const rig &) = delete;
    rig &operator=(const rig &) = delete;

    // One command record (hex text) as a port would deliver it; the replies.
    std::vector<std::string> command(const std::string &text);
    // Downloads `program` into a bank; the replies of the download.
    std::vector<std::string> download(const std::string &program, bool bank_b = false);
    // Records that the port delivers after the current command (a download's).
    std::deque<std::string> incoming;

    // A restart of the controller: the banks' memory is lost, both banks are
    // loaded from their files and the bank that runs is selected, as ll_task
    // does before it starts its tasks.
    void restart(bool auto_start);

    // Runs complete scans of the bank's program (as the interpreter does).
    void scan(PgmInfo *p, int scans = 1);
    llasm::targets targets(bool bank_b) const;

    testing_support::TempRoot root;
    std::vector<std::string> replies;
};

}  // namespace ll_test
