// docs/services.md, the page an engineer sets up an application's services from, stays
// true: its records are the applications of tests/apps/services/, and each section's
// commands, run as the page gives them, print what the page shows (doc_page.h tells how
// the page's blocks are tagged and run).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc_page.h"

namespace {

const doc_page k_page = {"docs/services.md", "services", ""};

TEST(ServicesPage, RecordsAreTheApplicationFiles) { check_page_records(k_page); }

TEST(ServicesPage, LongServiceProtocolReadsWritesAndRefuses) { run_page_section(k_page, "QL"); }

TEST(ServicesPage, LongOperatorPointsListsNamespaceAndLevels) { run_page_section(k_page, "POINTS"); }

TEST(ServicesPage, LongModbusSlaveAnswersMbpoll) { run_page_section(k_page, "MBSLAVE"); }

TEST(ServicesPage, LongGlobalDataPacketsOnTheirPort) { run_page_section(k_page, "GDX"); }

// The CAN section runs in one terminal: the host controller for a few seconds, then
// tshark over the recording.
TEST(ServicesPage, LongCanNetworkSendsItsMessage) { run_page_commands(k_page, "CANNET"); }

// The matching itself: blanks, "..." and the order of the shown lines.
TEST(ServicesPage, ShownLinesMatchInOrder) {
    const std::string out = "a\tb  c\nstatus: ticks 400 late 0 X.Y=1\nlast\n";
    EXPECT_EQ(missing_line({"a b c", "status: ... X.Y=1", "last"}, out), "");
    EXPECT_EQ(missing_line({"last", "a b c"}, out), "a b c");
    EXPECT_EQ(missing_line({"status: ... X.Y=2"}, out), "status: ... X.Y=2");
    EXPECT_EQ(missing_line({"a b"}, out), "a b");
    EXPECT_EQ(record_file_lines({"A    <- note", "     <- 3 empty lines: x", "    <- a note", "B<-C"}),
              (std::vector<std::string>{"A", "", "", "", "", "B<-C"}));
}

}  // namespace
