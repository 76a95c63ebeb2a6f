// Ethernet global data blocks built into an application and compiled with the
// controller library. The driver stands in for the exchange tasks: it records what
// the start-up calls hand them (value tables, buffers, the inputs behind every
// address) and plays the link errors and received values of a consumer, while the
// producer's pass code gives the controller's real semaphore.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {
// Strong definitions of the exchange routines, in place of the test doubles of the
// run harness: each prints what reaches it through its arguments.
const char* const k_exchange_doubles = R"(
void CreateConsumer(int n, INTEGER *id1, INTEGER *id2, INTEGER *id3, INTEGER *id4, INTEGER *exc, INTEGER *group,
                    INTEGER *mport, INTEGER *mstate, INTEGER *port, INTEGER *timeout, QXBOOLEAN *link_error,
                    INTEGER *status, struct time_event *update, char *buffer, int size, struct GDXConsumer *values,
                    QXBOOLEAN *enable) {
  int r;
  printf("consumer %d id %d.%d.%d.%d exc %d group %d mport %d port %s timeout %d size %d rows",
         n, (int)*id1, (int)*id2, (int)*id3, (int)*id4, (int)*exc, (int)*group, (int)*mport,
         udp_port == 0 || udp_port == port ? "same" : "other", (int)*timeout, size);
  udp_port = port;
  enables[n] = enable;
  for (r = 0; values[r].type != -1; ++r) printf(" %d:%s", values[r].type, row_name(values[r].address));
  printf(" buffer %s state %d link %d status %d update %d\n", buffer == buffer_of(n) ? "own" : "other",
         mstate != 0, link_error == link_of(n), status != 0, update != 0);
}
void GDXCreateProducer(QXOS_SEMAPHORE *sem, INTEGER *xfer_rate, struct time_event *time, char *send_buffer,
                       struct GDXProducer *values, int index, GDX_DESTINATION(1), int more_2, GDX_DESTINATION(2),
                       int more_3, GDX_DESTINATION(3), int more_4, GDX_DESTINATION(4), int more_5,
                       GDX_DESTINATION(5)) {
  int r;
  printf("producer %d sem %s rate %d time %s buffer %s more %d %d %d %d", index, sem == &_GDXSem0 ? "own" : "other",
         (int)*xfer_rate, time == time_in() ? "own" : "other", send_buffer == send_buffer_of() ? "own" : "other",
         more_2, more_3, more_4, more_5);
  printf(" exc %d port %s ttl %d ip %d.%d.%d.%d mport %d id %d.%d.%d.%d second exc %d ip %d.%d.%d.%d rows",
         (int)*exchange_id_1, udp_port_1 == udp_port && udp_port_2 == udp_port ? "same" : "other", (int)*ttl_1, (int)*ip_1_1, (int)*ip_2_1, (int)*ip_3_1, (int)*ip_4_1,
         (int)*mcast_port_1, (int)*producer_id_1_1, (int)*producer_id_2_1, (int)*producer_id_3_1,
         (int)*producer_id_4_1, (int)*exchange_id_2, (int)*ip_1_2, (int)*ip_2_2, (int)*ip_3_2, (int)*ip_4_2);
  for (r = 0; values[r].type != -1; ++r) printf(" %d:%s:%d", values[r].type, row_name(values[r].address), values[r].kind);
  printf(" unused %s\n", exchange_id_3 == &gdx_tmp && producer_id_4_5 == &gdx_tmp ? "filler" : "other");
}
)";

// Values the driver writes to CON.LNK_ERR_1 and CON.LNK_ERR_2 just before a pass; the model at the
// end of the test reads the same entries.
struct consumer_pass {
    bool link_error_1, link_error_2;
};
// Written to EN.ZMINUS1_B before a pass. That output feeds the producer's B_ENABLE and also
// ENABLE_ of the second consumer exchange.
struct producer_pass {
    bool enable;
};

// Works in four steps: coder generates the C code, the test recovers the generated identifiers
// from it, a C driver is written around those identifiers and built, and its output is compared
// first with fixed start-up lines and then with a small model of the pass code.
TEST(BlkGdx, ExchangesStartWithTheirTablesAndStepTheirPassCode) {
    work_dir d;
    cdr_app app;
    // The CPU board names the UDP port, which gives it its device.
    app.sys_info()
        .block("CPU_RZ5200", "CPU", 12, {}, {{"RPT2", {{{"ETHER_", "UDP"}}}}})
        .block("UDP_P", "UDP", 2, {{"S_PORT", "\"18246\""}})
        .block("ZMINUS1", "AIN", 3, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "AIN.ZMINUS1"}})
        .block("ZMINUS1_I", "IIN", 4, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "IIN.ZMINUS1_I"}})
        .block("ZMINUS1_B", "EN", 5, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "EN.ZMINUS1_B"}})
        .block("ZMINUS1_I", "EXC", 6, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "EXC.ZMINUS1_I"}})
        .block("GDX_A", "FLOW", 7)
        .block("GDX_I", "MODE", 8)
        .block("GDX_A", "TEMP", 9)
        .block("GDX_CON", "CON", 10,
               {{"RATEGRP", "\"20\""}, {"DLY_TIME", "40.0"}},
               {{"RPTp",
                 {{{"PORT_", "UDP.UDP_P"}, {"P_ID_1_", "10"}, {"P_ID_2_", "20"}, {"P_ID_3_", "30"}, {"P_ID_4_", "40"},
                   {"EXC_NUM_", "EXC.ZMINUS1_I"}, {"TIME_OUT_", "250"}},
                  {{"PORT_", "UDP.UDP_P"}, {"P_ID_1_", "1"}, {"P_ID_2_", "2"}, {"P_ID_3_", "3"}, {"P_ID_4_", "4"},
                   {"EXC_NUM_", "9"}, {"MCAST_NO_", "2"}, {"ENABLE_", "EN.ZMINUS1_B"}}}},
                {"RPT", {{{"GDX_C_", "FLOW"}}, {{"GDX_C_", "MODE"}}, {{"GDX_C_", "TEMP"}}}}})
        .block("GDX_PROD", "PROD", 11, {{"RATEGRP", "\"20\""}, {"B_ENABLE", "EN.ZMINUS1_B"}, {"XFER_RATE", "60"},
                                         {"REAL_TIME", "CON.UPDATE_T_1"}},
               {{"RPTp",
                 {{{"PORT_", "UDP.UDP_P"}, {"TTL_", "3"}, {"P_ID_1_", "5"}, {"P_ID_2_", "6"}, {"P_ID_3_", "7"},
                   {"P_ID_4_", "8"}, {"EXC_NUM_", "77"}, {"P_IP_1_", "224"}, {"P_IP_2_", "0"}, {"P_IP_3_", "7"},
                   {"P_IP_4_", "4"}, {"MCAST_P_", "2"}},
                  {{"PORT_", "UDP.UDP_P"}, {"P_ID_1_", "5"}, {"P_ID_2_", "6"}, {"P_ID_3_", "7"}, {"P_ID_4_", "8"},
                   {"EXC_NUM_", "EXC.ZMINUS1_I"}, {"P_IP_1_", "10"}, {"P_IP_2_", "1"}, {"P_IP_3_", "2"},
                   {"P_IP_4_", "3"}}}},
                {"RPT", {{{"GDX_P_", "AIN.ZMINUS1"}}, {{"GDX_P_", "IIN.ZMINUS1_I"}}}}});
    d.write("APP.CDR", app.text());
    const run_result run = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    // Consumer exchanges 0 and 1, producer exchanges 0 and 1: the task-id arrays.
    EXPECT_NE(d.read("tmp_ram.c").find("QXOS_PROCESSID _GDXConsumerID[3];\n"), std::string::npos);
    // Each RPTp group has two instances, yet both arrays are expected with 3 entries, one more
    // than the exchanges in use.
    EXPECT_NE(d.read("tmp_ram.c").find("QXOS_PROCESSID _GDXProducerID[3];\n"), std::string::npos);

    // Gives the C expression for a block field, which is pasted into the driver both as an
    // assignment target and behind an address operator.
    auto ref = [&d](const std::string& name) { return field_ref(d, name); };
    // The generated C identifiers of the two blocks, from their table declarations.
    auto table_id = [&d](const std::string& type) {
        const std::string hdr = d.read("tmp_hdr.h");
        const std::string head = "extern struct " + type + " ";
        // The trailing space makes the match end exactly where the identifier begins, and the
        // identifier then runs up to the opening bracket of the array.
        const size_t at = hdr.find(head);
        EXPECT_NE(at, std::string::npos) << type;
        // A fatal gtest assertion needs a function returning void, so this lambda records the
        // failure with EXPECT_NE and returns an empty name.
        if (at == std::string::npos) return std::string();
        const size_t from = at + head.size();
        return hdr.substr(from, hdr.find('[', from) - from);
    };
    const std::string con_id = table_id("GDXConsumer"), prod_id = table_id("GDXProducer");
    // The value blocks belong to no rate group and are not listed in the symbol file:
    // their storage is taken from the consumer's table, whose rows follow RPT.
    std::vector<std::string> consumed;
    {
        const std::string ram = d.read("tmp_ram.c");
        size_t at = ram.find("struct GDXConsumer " + con_id + "[] = ");
        ASSERT_NE(at, std::string::npos) << ram;
        // One round for each RPT row, in the order FLOW, MODE, TEMP. The search starts at the
        // table's definition, so the first three ampersands after it must belong to these rows.
        for (int k = 0; k < 3; ++k) {
            at = ram.find('&', at);
            ASSERT_NE(at, std::string::npos);
            // Takes the text between the ampersand and the next comma, which is the storage
            // expression without its address operator.
            consumed.push_back(ram.substr(at + 1, ram.find(',', at) - at - 1));
            // Steps past the ampersand just used; otherwise the next search would find the same
            // row again.
            ++at;
        }
    }
    const std::string flow = consumed[0], mode = consumed[1], temp = consumed[2];
    const std::string ain = ref("AIN.ZMINUS1"), iin = ref("IIN.ZMINUS1_I");
    const std::string lnk1 = ref("CON.LNK_ERR_1"), lnk2 = ref("CON.LNK_ERR_2");
    const std::string tdly = ref("CON.TDLY_TIME");
    // An empty reference would leave a hole in the driver's C text, so stop here rather than fail
    // later with a compile error.
    ASSERT_FALSE(lnk1.empty() || tdly.empty());
    std::string tasks;
    // Calls to the tasks of rate group 20, in the order task_functions gives them. The same text
    // is pasted into every pass, so one pass runs each of these tasks once.
    for (int n : task_functions(d, "20")) tasks += "  _R20_TASK_" + std::to_string(n) + "();\n";
    ASSERT_FALSE(tasks.empty());

    std::ostringstream c;
    // The helpers and the statics enables and udp_port must come before k_exchange_doubles, whose
    // C code uses them. EXC and EN are set before init_blks() because the doubles read their
    // inputs through pointers during start-up; set later, the 42 would be missing from the printed
    // lines.
    c << "#include <stdio.h>\n#include \"Sys.h\"\n#include \"serv.h\"\n#include \"tmp_hdr.h\"\n"
      << "static const char *row_name(void *p) {\n"
      << "  if (p == &" << flow << ") return \"FLOW\";\n  if (p == &" << mode << ") return \"MODE\";\n"
      << "  if (p == &" << temp << ") return \"TEMP\";\n  if (p == &" << ain << ") return \"AIN\";\n"
      << "  if (p == &" << iin << ") return \"IIN\";\n  return \"?\";\n}\n"
      << "static char *buffer_of(int n) { return n == 0 ? _" << con_id << "Buf1 : _" << con_id << "Buf2; }\n"
      << "static char *send_buffer_of(void) { return _" << prod_id << "Buf1; }\n"
      << "static struct time_event *time_in(void) { return &" << ref("CON.UPDATE_T_1") << "; }\n"
      << "static QXBOOLEAN *enables[2];\nstatic INTEGER *udp_port;\n"
      << "static QXBOOLEAN *link_of(int n) { return n == 0 ? &" << lnk1 << " : &" << lnk2 << "; }\n"
      << k_exchange_doubles << "int main(void) {\n  int k;\n"
      << "  " << ref("EXC.ZMINUS1_I") << " = 42;\n  " << ref("EN.ZMINUS1_B") << " = TRUE;\n"
      << "  init_blks();\n"
      << "  printf(\"links %d %d enables %d %d\\n\", (int)" << lnk1 << ", (int)" << lnk2
      << ", (int)*enables[0], (int)*enables[1]);\n";
    // Consumer passes: both links failed for three passes, one link back, both failed
    // again; the received values are rewritten before every pass.
    const std::vector<consumer_pass> con = {{true, true},  {true, true},  {true, true}, {true, true},
                                            {false, true}, {true, true},  {true, true}, {true, false},
                                            {true, true},  {true, true},  {true, true}};
    // Passes 3 and 8, counted from 0, are disabled and must hold the count. The expected counts
    // are 20, 40, 0, 0, 20, 40, 0, 20, 20, 40, 0, with the semaphore given in passes 2, 6 and 10.
    const std::vector<producer_pass> prod = {{true},  {true}, {true},  {false}, {true}, {true},
                                             {true},  {true}, {false}, {true},  {true}};
    // The loops run over con and use the same index for prod, so unequal lengths would read past
    // the end of prod.
    ASSERT_EQ(con.size(), prod.size());
    for (size_t k = 0; k < con.size(); ++k) {
        // Fresh non-zero values make a zero printed after the tasks the work of this very pass,
        // not a leftover of an earlier one.
        c << "  " << flow << " = 1.5f;\n  " << mode << " = 7;\n  " << temp << " = 2.5f;\n"
          << "  " << lnk1 << " = " << (con[k].link_error_1 ? "TRUE" : "FALSE") << ";\n"
          << "  " << lnk2 << " = " << (con[k].link_error_2 ? "TRUE" : "FALSE") << ";\n"
          << "  " << ref("EN.ZMINUS1_B") << " = " << (prod[k].enable ? "TRUE" : "FALSE") << ";\n"
          << tasks
          << "  printf(\"%g %d %g %g %d %d\\n\", (double)" << flow << ", (int)" << mode << ", (double)" << temp
          << ", (double)" << tdly << ", GDXCnt0, QXOS_SemaphoreCount(_GDXSem0));\n";
    }
    // The passes are written out one after another as text, so main never uses its k; the cast
    // keeps the compiler from warning about it.
    c << "  (void)k;\n  return 0;\n}\n";
    const app_build built = build_app(d, c.str());
    ASSERT_TRUE(built.ok) << built.log;
    const run_result r = run_program(built.exe, {}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    std::istringstream out(r.output);
    std::string line;
    // The consumers start first (the producer reads a consumer's update time). Constant
    // inputs reach the tasks through their copies, connected ones directly.
    ASSERT_TRUE(std::getline(out, line));
    // The first instance sets TIME_OUT_ but leaves out MCAST_NO_, hence timeout 250 and group 0.
    // Its port counts as "same" because udp_port is still null at the first call.
    EXPECT_EQ(line, "consumer 0 id 10.20.30.40 exc 42 group 0 mport 1 port same timeout 250 size 50 rows "
                    "0:FLOW 1:MODE 0:TEMP buffer own state 1 link 1 status 1 update 1");
    ASSERT_TRUE(std::getline(out, line));
    // The reverse of the first exchange: MCAST_NO_ gives group 2, and the omitted TIME_OUT_ shows
    // up as 100.
    EXPECT_EQ(line, "consumer 1 id 1.2.3.4 exc 9 group 2 mport 1 port same timeout 100 size 50 rows "
                    "0:FLOW 1:MODE 0:TEMP buffer own state 1 link 1 status 1 update 1");
    ASSERT_TRUE(std::getline(out, line));
    // "more 1 0 0 0" says that a second destination follows and no further one. The two arguments
    // sampled from destinations 3 and 5 must then point at gdx_tmp, printed as "filler".
    EXPECT_EQ(line, "producer 0 sem own rate 60 time own buffer own more 1 0 0 0 exc 77 port same ttl 3 ip 224.0.7.4 "
                    "mport 2 id 5.6.7.8 second exc 42 ip 10.1.2.3 rows 0:AIN:0 1:IIN:0 unused filler");
    ASSERT_TRUE(std::getline(out, line));
    // Both link errors read as set after start-up, before any pass has written them. The first
    // exchange has no ENABLE_ input, and its enable still reads 1.
    EXPECT_EQ(line, "links 1 1 enables 1 1");

    // The consumer: while every link fails the delay grows by the 20 ms period; once it
    // has reached DLY_TIME (40, compared as it stands) the values are zeroed.
    // The producer: the count grows by 20 ms on enabled passes and the semaphore is
    // given, the count restarting at 0, at every pass that reaches 60.
    double delay = 0;
    // Nothing in the driver takes the semaphore, so its count is expected to equal the total
    // number of gives so far.
    int count = 0, given = 0;
    for (size_t k = 0; k < con.size(); ++k) {
        double f = 1.5, t = 2.5;
        int m = 7;
        if (con[k].link_error_1 && con[k].link_error_2) {
            // The delay is tested before it grows, so the pass that brings it to 40 still keeps
            // the values and the next one zeroes them. For passes 0 to 3 the delay is 20, 40, 40,
            // 40, and the values are zeroed in passes 2 and 3.
            if (delay >= 40.0)
                f = 0, t = 0, m = 0;
            else
                delay += 20.0;
        } else {
            // One working link is enough to restart the delay: pass 4 clears the first error, pass
            // 7 the second, and both bring it back to 0.
            delay = 0;
        }
        if (prod[k].enable) {
            count += 20;
            // The pass that reaches 60 prints 0, not 60, because the count restarts within that
            // same pass.
            if (count >= 60) count = 0, ++given;
        }
        double got_f = -1, got_t = -1, got_delay = -1;
        int got_m = -1, got_count = -1, got_given = -1;
        // Reads the six numbers in the order of the driver's printf. Extraction skips line ends,
        // so one missing number would shift all later passes; the assertion stops at the first
        // failed read.
        ASSERT_TRUE(out >> got_f >> got_m >> got_t >> got_delay >> got_count >> got_given) << r.output;
        // Exact comparison works here: 1.5, 2.5 and the multiples of 20 have exact binary forms,
        // and %g prints them in full.
        EXPECT_EQ(got_f, f) << "pass " << k;
        EXPECT_EQ(got_m, m) << "pass " << k;
        EXPECT_EQ(got_t, t) << "pass " << k;
        EXPECT_EQ(got_delay, delay) << "pass " << k;
        EXPECT_EQ(got_count, count) << "pass " << k;
        EXPECT_EQ(got_given, given) << "pass " << k;
    }
}

// Each row spoils one input of an otherwise accepted pair, the quoted port "18246" and the row
// block FLOW, so the message can be traced to that input. UDP is a declared block of type UDP_P,
// while NONE is not declared at all.
TEST(BlkGdx, RefusalsEndTheRunBeforeTheBuild) {
    const struct {
        const char* what;
        const char* port_text;
        const char* row_block;
        const char* message;
    } rows[] = {
        {"port without quotes", "18246", "FLOW", "The only valid UDP port for a GDX Consumer is 18246."},
        {"row of another block type", "\"18246\"", "UDP", "ERROR:  CON: Rpt#0 has a incorrect block type."},
        {"row naming no block", "\"18246\"", "NONE", "ERROR:  CON:  Block name -NONE- could not be found"},
    };
    for (const auto& r : rows) {
        // A new directory for each row, so that the check for APP.out cannot be answered by the
        // files of an earlier run.
        work_dir d;
        cdr_app app;
        app.sys_info()
            .block("UDP_P", "UDP", 2, {{"S_PORT", r.port_text}})
            .block("GDX_A", "FLOW", 3)
            .block("GDX_CON", "CON", 4, {{"RATEGRP", "\"20\""}},
                   {{"RPTp", {{{"PORT_", "UDP.UDP_P"}, {"EXC_NUM_", "1"}}}}, {"RPT", {{{"GDX_C_", r.row_block}}}}});
        d.write("APP.CDR", app.text());
        const run_result run = run_coder({"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(run.exit_code, 2) << r.what << "\n" << run.output;
        EXPECT_NE(run.output.find(r.message), std::string::npos) << r.what << "\n" << run.output;
        // With no APP.out left behind, a refused application cannot be taken for a finished one.
        EXPECT_FALSE(d.exists("APP.out")) << r.what;
    }
}
}  // namespace
