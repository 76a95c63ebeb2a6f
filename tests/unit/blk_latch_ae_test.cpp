// The alarms-and-events latch generator on blocks built from the library template:
// the exact code, declarations, event table and start-up lines, what each input's
// form leaves out, the run-wide event numbers, the platform refusals and the texts
// of the event rows.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

#include "blocks/blk_gen.h"
#include "blocks/blk_latch_ae.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/settings.h"
#include "generators.h"

namespace {
using values = field_values;

// Tests write a block with make, generate it with run, and compare the text caught by the
// fixture's streams. The generator keeps run-wide counters and flags in globals, so SetUp and
// TearDown both reset them.
class LatchAe : public gen_fixture {
protected:
    LatchAe() : gen_fixture({.streams = s_code | s_hdr | s_ram | s_init | s_rt_v | s_kill}) {}
    void SetUp() override {
        gen_fixture::SetUp();
        // The event number counter runs on from block to block. Without this reset the exact texts
        // with bEventStatusChanged1 would depend on which tests ran before.
        reset_latch_ae_state();
        // The default platform accepts alarms and events as well as the event log. Tests of other
        // platforms set these two flags back to 0 themselves.
        platform_flags.cpu_5200_family = 1;
        platform_flags.cpu_kind = 2;
    }
    void TearDown() override {
        gen_fixture::TearDown();
        // The flags are globals of the whole test program, so they go back to 0 to keep this
        // platform from reaching other fixtures.
        platform_flags.cpu_5200_family = 0;
        platform_flags.cpu_kind = 0;
        reset_latch_ae_state();
    }

    // A LATCH_AE block named `name` with `instances` inputs, its fields as
    // add_named_fields makes them with connected inputs reading "w_<name>"; every
    // field's reference name is the block's and its own.
    block_rec& make(const values& vals, int instances, const std::set<std::string>& wired,
                    const std::string& name = "AL.ANN") {
        // Growing a deque at its end leaves references to earlier elements valid. Tests rely on
        // this when they hold several blocks from successive calls; a vector could move them.
        block_rec& b = blocks_.emplace_back();
        b.name = name;
        // Both spellings show up in the output: AL.ANN stays in the event texts, while AL_ANN
        // begins generated C names such as AL_ANN_nIndex.
        b.cname = dots_to_underscores(name);
        b.rategroup = 6;
        add_named_fields(b, "LATCH_AE", vals, instances, wired, producer_, "w_");
        // This must follow add_named_fields, because the fields have to exist before they can be
        // given reference names such as AL.ANN.IN_1.
        name_fields_after_block(b);
        return b;
    }
    // A false result means the type was not handled. EXPECT records that failure and lets the test
    // go on to its text comparisons.
    void run(block_rec& b) { EXPECT_TRUE(generate_block(b.tmpl->name, b, code_pass::groups)); }

    std::deque<block_rec> blocks_;
    // One producer stands behind the connected inputs of all blocks. Its refname matters only
    // where an event text falls back to the name of the input's source.
    field_rec producer_;
};

// Every input connected, with the event log on the 5200 family: the whole text.
TEST_F(LatchAe, FullBlockWithEventLog) {
    // SRC.OUT appears nowhere in the expected table, because the two comments of input 1 take
    // precedence over the name of its source.
    producer_.refname = "SRC.OUT";
    // The two inputs take opposite forms. IN_1 is connected, has comments and a severity, and
    // takes its time from REAL_TIME; IN_2 is a constant with a time input of its own. The
    // connected B_ENABLE puts the whole text inside an if.
    block_rec& b = make({{"LOG_FILE", "TRUE"}, {"COM_1_1", "\"Pump\""}, {"COM_2_1", "\"trip\""}, {"SEV_1", "700"},
                         {"IN_2", "FALSE"}},
                        2, {"B_ENABLE", "REAL_TIME", "RST", "OVRD", "ACKN", "FA_RST", "IN_1", "TM_IN_2"});
    run(b);
    EXPECT_EQ(get_event_number(b), 1);
    // nIndex lists active alarms in order of arrival as row number plus one, so 0 means an empty
    // place. After a reset the list is closed up: with {0, 2} and LAST_ALRM 2, the 2 moves to the
    // front, its alarm number becomes 1 and LAST_ALRM becomes 1. Log entries 2, 3 and 4 are the
    // rows after the two inputs: reset, all cleared, acknowledge. The reset runs before the input
    // scan, so an input that is still TRUE after being cleared by the override can latch again
    // once the override is off.
    EXPECT_EQ(code_.text(), R"(if (w_B_ENABLE == TRUE)  {
   bEventStatusChanged1 = FALSE;
{
   struct latchAE *tPtr;

   ti2=0;
   if (w_RST == FALSE) //RST
   {
      RST_EDGE = FALSE;//RST_EDGE
   }
   else if (RST_EDGE==FALSE)//RST_EDGE
   {
      RST_EDGE = TRUE;//RST_EDGE
      RST_TIME = w_REAL_TIME;//RST_TIME = REAL_TIME
      bEventStatusChanged1 = TRUE;
      SendEventlogEntry(&AL_ANN_lPtr[2]);
   }

   if (w_RST != FALSE)//RST
   {
      for (ti1=0; ti1<LAST_ALRM; ti1++)
      {
         if (AL_ANN_nIndex[ti1] > 0)
         {
            tPtr = &(AL_ANN_lPtr[AL_ANN_nIndex[ti1]-1]);
            if (((*tPtr->in) == FALSE) || (w_OVRD == TRUE)) //alarm is gone or override is on
            {
               ti2++;
               AL_ANN_nIndex[ti1]=0;
               *(tPtr->inAlarm)          = FALSE;
               *(tPtr->selOutput)        = FALSE;
               *(tPtr->alarmNum)         = 0;
               (*(tPtr->alarmTime)).sec  = 0;
               (*(tPtr->alarmTime)).Usec = 0;
            }
         }
      }
      FIRST_ALM = AL_ANN_nIndex[0];
   }
   if (ti2 > 0)  //has any alarms been cleared?
   {
      ti3=0;
      for (ti1=0,ti4=1; ti4<=LAST_ALRM; ti1++,ti4++)
      {
         while(AL_ANN_nIndex[ti1] == 0)
         {
            ti4;
            if (ti4 >= LAST_ALRM)
              break;
            AL_ANN_nIndex[ti1] = AL_ANN_nIndex[ti4];
            if (AL_ANN_nIndex[ti4] != 0)
               AL_ANN_nIndex[ti4] = 0;
            else
               ti4++;
         }
         if (AL_ANN_nIndex[ti1] != 0)
         {
            ti3++;
            tPtr = &(AL_ANN_lPtr[AL_ANN_nIndex[ti1]-1]);
            *(tPtr->alarmNum) = ti3;
         }
      }
      LAST_ALRM = ti3;
      if (ti3 == 0)
      {
         LATCH_AE = FALSE;
         HORN = FALSE;
         LATCH_R_TM.sec = w_REAL_TIME.sec;//LATCH_R_TM = REAL_TIME
         LATCH_R_TM.Usec = w_REAL_TIME.Usec + 1;//LATCH_R_TM = REAL_TIME
         bEventStatusChanged1 = TRUE;
         SendEventlogEntry(&AL_ANN_lPtr[3]);
      }
   }
}

if (w_ACKN)
   {
   HORN = FALSE;
   if (!ACKN_EDGE)//ACKN_EDGE
      {
      ACKN_EDGE = TRUE;//ACKN_EDGE
      ACKN_TIME = w_REAL_TIME;//ACKN_TIME = REAL_TIME
      bEventStatusChanged1 = TRUE;
      SendEventlogEntry(&AL_ANN_lPtr[4]);
      }
   }
else
   {
   ACKN_EDGE = FALSE;//ACKN_EDGE
   }

if (w_FA_RST)
   {
   LAST_FA = 0;
   FIRST_ALM = 0;
   }
tb1=FALSE;
{
struct latchAE * dPtr = AL_ANN_lPtr;
   for(ti1=0; ti1<2; ti1++)
   {
      if ((*(dPtr->in) == TRUE) && (*(dPtr->inAlarm) == FALSE) && (w_OVRD == FALSE))
      {
         if (LAST_ALRM == 0 || LAST_FA == 0)
            FIRST_ALM = ti1+1;
         *(dPtr->inAlarm) = *(dPtr->selOutput) = LATCH_AE = HORN = TRUE;
         {
            bEventStatusChanged1 = TRUE;
            AL_ANN_nIndex[LAST_ALRM] = ti1+1;
            if (AL_ANNNewRedFlag <= 1)
               AL_ANNNewRedFlag++;
         }
         *(dPtr->alarmNum) = LAST_FA = ++LAST_ALRM;
         *(dPtr->alarmTime) = *(dPtr->useTime);
         SendEventlogEntry(&AL_ANN_lPtr[ti1]);
      }
      else
      {
         if (*(dPtr->selOutput) == FALSE)
         {
            *(dPtr->alarmNum)         = 0;
            *(dPtr->inAlarm)          = FALSE;
            (*(dPtr->alarmTime)).sec  = 0;
            (*(dPtr->alarmTime)).Usec = 0;
         }
      }
   if (*(dPtr->in) == TRUE)
      tb1=TRUE;
   dPtr++;
   }
}
LOGICAL_OR = tb1;

if (bEventStatusChanged1)
   {
   ++STATE_CNT;//STATE_CNT
   if (STATE_CNT==0)  ++STATE_CNT;//STATE_CNT
   }
}
)");
    // The size of nIndexT is left open here; the real-time variables give it. The indented lines
    // belong to the event-log task and are written only when a block logs.
    EXPECT_EQ(hdr_.text(), R"(extern QXBOOLEAN bEventStatusChanged1;
extern int AL_ANNNewRedFlag;
   extern QXOS_PROCESS LogEventMonitor();
   extern QXOS_PROCESSID LogEventMonitorPID;
   extern void SendEventlogEntry(struct latchAE* pLatchAE);
extern short *AL_ANN_nIndex;
extern short AL_ANN_nIndexT[];
extern struct latchAE AL_ANN_lPtr[];
)");
    // Row order is a contract with the block code, which addresses the rows by index: inputs
    // first, then the three block events. An input row ends its text with the severity, here 700,
    // while block events carry 1. nIndex points two elements into nIndexT, so the list proper
    // starts there.
    EXPECT_EQ(ram_.text(), R"(QXBOOLEAN bEventStatusChanged1;
int AL_ANNNewRedFlag;
   QXOS_PROCESSID LogEventMonitorPID = 0;
short  *AL_ANN_nIndex=&AL_ANN_nIndexT[2];
struct latchAE AL_ANN_lPtr[] = 
   {
//    IN,       IN_ALRM,     SEL,        ALM_NO,    TIME,       RPT_TIME,    MESSAGE
   {&w_IN_1, &IN_ALRM_1, &SEL_1, &ALM_NO_1, &EV_TM_1, &w_REAL_TIME, "AL.ANN.SEL_1,Pump trip,,700"},
   {&IN_T_2, &IN_ALRM_2, &SEL_2, &ALM_NO_2, &EV_TM_2, &w_TM_IN_2, ""},
   {NULL, NULL, NULL, NULL, &RST_TIME, NULL, "AL.ANN,Reset command activated,,1"},
   {NULL, NULL, NULL, NULL, &LATCH_R_TM, NULL, "AL.ANN,All events cleared,,1"},
   {NULL, NULL, NULL, NULL, &ACKN_TIME, NULL, "AL.ANN,Acknowledge command activated,,1"},
   };
)");
    // IN_T_2 gives the constant input a variable whose address the table can hold, so it needs a
    // value at start-up. The process is created first because resuming it takes the identifier
    // that creation returns.
    EXPECT_EQ(init_.text(),
              "   QXOS_ResumeProcess(LogEventMonitorPID=QXOS_CreateProcess((QXOS_PROCESS)LogEventMonitor,REGIONSIZE,40,"
              "\"LogEventMonitor\",0));\n"
              "   T_TIME.sec = T_TIME.Usec = 0;\n"
              "   IN_T_2 = FALSE;\n");
    // The size is the number of inputs plus 4, here 2 + 4 = 6.
    EXPECT_EQ(rt_v_.text(), "short  AL_ANN_nIndexT[6];\n");
    // The identifier starts as 0 in the RAM text, so the guard skips the kill when the process was
    // never created.
    EXPECT_EQ(kill_.text(), "   if (LogEventMonitorPID != 0)\n      QXOS_KillProcess(LogEventMonitorPID);\n");
}

// What the form of each input and the platform leave out.
TEST_F(LatchAe, SectionsFollowTheInputsAndThePlatform) {
    struct row {
        const char* what;
        values vals;
        std::set<std::string> wired;
        bool simulate;
        // The first four numbers count marker lines that stand once in their section, so they are
        // 0 or 1. Sends counts calls in the block code, and system_rows counts table rows that
        // have no input.
        int resets, lists, ackns, fa_rsts, sends, system_rows;
        const char* time_source;  // of the first input's row
    };
    // B_ENABLE and the event time inputs are left out, so the code has no enable condition and
    // input 1 takes its time from REAL_TIME.
    const std::set<std::string> all = {"REAL_TIME", "RST", "ACKN", "FA_RST", "IN_1"};
    // Lists equals resets in each row, since the index list is filled only when a reset can use
    // it. With the log and REAL_TIME there are four sends: reset, all cleared, acknowledge and the
    // input scan. Without REAL_TIME only the scan's send is left. Constant controls count as TRUE
    // in any letter case; "no" counts as not true.
    const row rows[] = {
        {"all connected, log", {{"LOG_FILE", "TRUE"}}, all, false, 1, 1, 1, 1, 4, 3, "&w_REAL_TIME"},
        {"no log", {}, all, false, 1, 1, 1, 1, 0, 0, "&w_REAL_TIME"},
        {"log in a simulation", {{"LOG_FILE", "TRUE"}}, all, true, 1, 1, 1, 1, 0, 0, "&w_REAL_TIME"},
        {"no real time: no edges, times or block events", {{"LOG_FILE", "TRUE"}}, {"RST", "ACKN", "FA_RST", "IN_1"},
         false, 1, 1, 1, 1, 1, 0, "&T_TIME"},
        {"event time input wins", {}, {"REAL_TIME", "TM_IN_1", "IN_1"}, false, 0, 0, 0, 0, 0, 0, "&w_TM_IN_1"},
        {"constant TRUE controls", {{"RST", "true"}, {"ACKN", "TRUE"}, {"FA_RST", "True"}}, {"IN_1"}, false, 1, 1, 1,
         1, 0, 0, "&T_TIME"},
        {"constant FALSE controls", {{"RST", "FALSE"}, {"ACKN", "no"}}, {"IN_1"}, false, 0, 0, 0, 0, 0, 0, "&T_TIME"},
    };
    for (const row& r : rows) {
        simulate_mode = r.simulate ? 1 : 0;
        // A simulation is tried with the 5200 flag off, so it has to be accepted on its own
        // account.
        platform_flags.cpu_5200_family = r.simulate ? 0 : 1;
        // Fresh captures for each row keep the counts below to one block; in the fixture's streams
        // the text of earlier rows would add up.
        captured code, ram, rt_v, init;
        output_streams.current_block = code.file();
        output_streams.tmp_ram = ram.file();
        output_streams.tmp_rt_v = rt_v.file();
        output_streams.tmp_init = init.file();
        // The event-log task is declared once per run, so clearing the flag lets each row start
        // like a new run.
        log_monitor_declared = false;
        values vals = r.vals;
        // Inputs 2 and 3 are constants in every row, which keeps the list size and the IN_T_ lines
        // the same whatever the row changes.
        vals["IN_2"] = vals["IN_3"] = "FALSE";
        block_rec& b = make(vals, 3, r.wired);
        run(b);
        const std::string t = code.text();
        const std::string c = b.cname;
        EXPECT_EQ(count(t, "   struct latchAE *tPtr;\n"), r.resets) << r.what;
        EXPECT_EQ(count(t, "            " + c + "_nIndex[LAST_ALRM] = ti1+1;\n"), r.lists) << r.what;
        EXPECT_EQ(count(t, "   if (!ACKN_EDGE)//ACKN_EDGE\n"), r.ackns) << r.what;
        EXPECT_EQ(count(t, "   LAST_FA = 0;\n"), r.fa_rsts) << r.what;
        EXPECT_EQ(count(t, "SendEventlogEntry("), r.sends) << r.what;
        // The pattern needs four NULLs and then an address, which only the block event rows have;
        // input rows begin with the address of their input.
        EXPECT_EQ(count(ram.text(), "   {NULL, NULL, NULL, NULL, &"), r.system_rows) << r.what;
        // The expected piece spans three columns, so it checks the time source in its place
        // between the alarm's time and its message.
        EXPECT_TRUE(has(ram.text(), "&EV_TM_1, " + std::string(r.time_source) + ", \"AL.ANN.SEL_1,")) << r.what;
        const bool real_time = r.wired.count("REAL_TIME") != 0;
        // The time stamps need both conditions: REAL_TIME connected and the section itself
        // written. A connected REAL_TIME without a reset input leaves the reset's stamps out.
        EXPECT_EQ(has(t, "//RST_TIME = REAL_TIME"), real_time && r.resets > 0) << r.what;
        EXPECT_EQ(has(t, "//LATCH_R_TM = REAL_TIME"), real_time && r.resets > 0) << r.what;
        EXPECT_EQ(has(t, "//ACKN_TIME = REAL_TIME"), real_time && r.ackns > 0) << r.what;
        // Three inputs: a list of n + 4 elements, kept in the state segment of a simulation.
        const std::string list = "short  " + c + "_nIndexT[7];\n";
        EXPECT_EQ(rt_v.text(), r.simulate ? "#pragma bss_seg(\".StateData\");\n" + list + "#pragma bss_seg();\n" : list)
            << r.what;
        // Only a simulation clears the list at start-up, and the size repeats the 7 of its
        // declaration.
        EXPECT_EQ(has(init.text(), "   zero_mem((char *)" + c + "_nIndexT, sizeof(short)*7);\n"), r.simulate)
            << r.what;
        // Unconnected inputs are held by IN_T_ and set at start-up; their rows have no text.
        EXPECT_TRUE(has(init.text(), "   IN_T_2 = FALSE;\n   IN_T_3 = FALSE;\n")) << r.what;
        EXPECT_TRUE(has(ram.text(), "   {&IN_T_3, &IN_ALRM_3, &SEL_3, &ALM_NO_3, &EV_TM_3, ")) << r.what;
    }
}

// Event numbers are given in code-writing order to the blocks whose code is written;
// the count table after the groups carries the number of those blocks.
TEST_F(LatchAe, EventNumbersAndTheCountTable) {
    block_rec& a = make({}, 1, {"IN_1"}, "A.L1");
    // B_ENABLE constant FALSE means no code is written, so this block must not use up a number.
    // Placed between A.L1 and A.L2, it would show as a gap if it did.
    block_rec& off = make({{"B_ENABLE", "FALSE"}}, 1, {"IN_1"}, "A.OFF");
    block_rec& b = make({}, 1, {"IN_1"}, "A.L2");
    block_rec& c = make({}, 1, {"IN_1"}, "B.L3");
    // The disabled block goes through run as well, so generate_block must report it as handled
    // although it writes nothing.
    for (block_rec* x : {&a, &off, &b, &c}) run(*x);
    EXPECT_EQ(get_event_number(a), 1);
    EXPECT_EQ(get_event_number(off), 0);
    EXPECT_EQ(get_event_number(b), 2);
    EXPECT_EQ(get_event_number(c), 3);
    EXPECT_FALSE(has(hdr_.text(), "A_OFF"));
    // The number is part of the generated flag's name, so two blocks with the same number would
    // share one flag.
    EXPECT_TRUE(has(code_.text(), "   bEventStatusChanged3 = FALSE;\n"));
    EXPECT_TRUE(has(code_.text(), "if (bEventStatusChanged2)\n"));

    captured hdr, ram;
    // New streams separate the table's text from what the blocks have already written, so it can
    // be compared whole.
    output_streams.tmp_hdr = hdr.file();
    output_streams.tmp_ram = ram.file();
    // The task call opens the table and the end call closes it. The only row here is the closing
    // one, filled with -1, while the count still gives the three enabled blocks.
    gen_latch_ae_red_task();
    gen_latch_ae_red_end();
    EXPECT_EQ(hdr.text(), "extern int TotalNumLatchAeBlocks;\nextern struct LatchAERedundant LatchAeRedundantTable[];\n");
    EXPECT_EQ(ram.text(),
              "int TotalNumLatchAeBlocks = 3;\n"
              "struct LatchAERedundant LatchAeRedundantTable[] = {\n"
              "   //New Data Flag,     Latch #,   RamStruct, Count, STATE_CNT, struct latchAE, &TotalNumAlms\n"
              "   {(int *)-1,-1,(short *)-1,-1,(INTEGER *)-1,(struct latchAE *)-1,(int *)-1}\n"
              "   };\n");
    EXPECT_EQ(latch_ae_block_count, 0);
    // Numbers go on across the table; the count starts again.
    block_rec& d = make({}, 1, {"IN_1"}, "B.L4");
    run(d);
    // The next number is 4, not 1: the table resets the block count but not the numbering.
    EXPECT_EQ(get_event_number(d), 4);
    EXPECT_EQ(latch_ae_block_count, 1);
}

// The event-log task is started and stopped once, whatever the number of blocks.
TEST_F(LatchAe, OneEventLogTaskForTheRun) {
    for (const char* name : {"A.L1", "A.L2"}) run(make({{"LOG_FILE", "TRUE"}}, 1, {"IN_1"}, name));
    // A block without the log follows the two that have it, to show that a running task does not
    // make it send entries.
    run(make({}, 1, {"IN_1"}, "A.L3"));
    EXPECT_EQ(count(init_.text(), "QXOS_CreateProcess((QXOS_PROCESS)LogEventMonitor,"), 1);
    EXPECT_EQ(count(ram_.text(), "   QXOS_PROCESSID LogEventMonitorPID = 0;\n"), 1);
    EXPECT_EQ(count(hdr_.text(), "   extern void SendEventlogEntry(struct latchAE* pLatchAE);\n"), 1);
    EXPECT_EQ(count(kill_.text(), "      QXOS_KillProcess(LogEventMonitorPID);\n"), 1);
    // The task is shared, but each logging block passes rows of its own table.
    EXPECT_EQ(count(code_.text(), "SendEventlogEntry(&A_L1_lPtr[ti1]);"), 1);
    EXPECT_EQ(count(code_.text(), "SendEventlogEntry(&A_L2_lPtr[ti1]);"), 1);
    EXPECT_EQ(count(code_.text(), "SendEventlogEntry(&A_L3_lPtr"), 0);
}

// Outside the 5200 family and a simulation, alarms and events and the event-log file
// end the run before any code is written.
TEST_F(LatchAe, RefusalsOnPlatformsWithoutEventsOrFiles) {
    struct row {
        const char* what;
        values vals;
        std::set<std::string> wired;
        // EXPECT_EXIT takes this as a regular expression to be found somewhere in the output, so a
        // part of the message is enough.
        const char* message;  // empty: accepted
    };
    // The first row shows that AE_ENABLE left alone counts as enabled. The event log row turns it
    // off explicitly, otherwise the alarms-and-events refusal would end the run before the log's.
    const row rows[] = {
        {"alarms and events by default", {}, {"IN_1"},
         "Error:  OPC Alarms and Events functionality is not supported in this platform.\n"
         "        AL.ANN.AE_ENABLE must be set FALSE.\n"},
        {"connected AE_ENABLE", {}, {"IN_1", "AE_ENABLE"}, "AL.ANN.AE_ENABLE must be set FALSE."},
        {"AE_ENABLE true in lower case", {{"AE_ENABLE", "true"}}, {"IN_1"}, "AL.ANN.AE_ENABLE must be set FALSE."},
        {"event log", {{"AE_ENABLE", "FALSE"}, {"LOG_FILE", "TRUE"}}, {"IN_1"},
         "Error in block: AL.ANN.  LOG_FILE is not supported on platforms without file systems.\n"},
        {"neither", {{"AE_ENABLE", "FALSE"}}, {"IN_1"}, ""},
    };
    platform_flags.cpu_5200_family = 0;
    platform_flags.cpu_kind = 0;
    for (const row& r : rows) {
        block_rec& b = make(r.vals, 1, r.wired);
        if (*r.message == '\0') {
            run(b);
            // The number is still 1 after four refusals, because those ran in child processes and
            // left this process's counter untouched.
            EXPECT_EQ(get_event_number(b), 1) << r.what;
            continue;
        }
        // The statement runs in a child process, whose stderr alone is matched, so stdout is
        // pointed there first. Should gen_latch_ae return, exit code 0 differs from the expected 2
        // and the test fails.
        EXPECT_EXIT(
            {
                dup2(2, 1);
                gen_latch_ae(b);
                std::exit(0);
            },
            ::testing::ExitedWithCode(2), r.message)
            << r.what;
    }
    // Refused before the enable rule: a disabled block is refused as well.
    block_rec& off = make({{"B_ENABLE", "FALSE"}}, 1, {"IN_1"});
    EXPECT_EXIT(
        {
            dup2(2, 1);
            gen_latch_ae(off);
            std::exit(0);
        },
        ::testing::ExitedWithCode(2), "AE_ENABLE must be set FALSE");
    // A simulation accepts both and writes no event-log task.
    simulate_mode = 1;
    captured init;
    output_streams.tmp_init = init.file();
    // AE_ENABLE keeps its default here, so one block tries both features that the rows above saw
    // refused.
    run(make({{"LOG_FILE", "TRUE"}}, 1, {"IN_1"}));
    EXPECT_FALSE(has(init.text(), "LogEventMonitor"));
    EXPECT_FALSE(log_monitor_declared);
}

// The texts of the input rows: description from the comments, else the source of the
// input; severity from the input, else the block, else 500.
TEST_F(LatchAe, EventTexts) {
    struct row {
        const char* what;
        values vals;
        // A null source also clears the producer pointer below, and that pointer is what makes the
        // input unconnected.
        const char* source;  // refname of the input's producer; null: unconnected
        const char* expected;
    };
    // A severity of 0 counts as not given: SEV_1 0 with BASE_SEV 300 yields 300, and 0 in both
    // yields 500. The separator is used only between two comments, so a single comment stands
    // without it.
    const row rows[] = {
        {"both comments", {{"COM_1_1", "\"Pump\""}, {"COM_2_1", "\"trip\""}}, "P.OUT", "AL.ANN.SEL_1,Pump trip,,500"},
        {"own separator", {{"COM_1_1", "\"Pump\""}, {"COM_2_1", "\"trip\""}, {"COM_SEP", "\" - \""}}, "P.OUT",
         "AL.ANN.SEL_1,Pump - trip,,500"},
        {"second comment alone", {{"COM_2_1", "\"trip\""}}, "P.OUT", "AL.ANN.SEL_1,trip,,500"},
        {"first comment alone", {{"COM_1_1", "\"Pump\""}}, "P.OUT", "AL.ANN.SEL_1,Pump,,500"},
        {"no comment: the source", {}, "PUMP.TRIP", "AL.ANN.SEL_1,PUMP.TRIP,,500"},
        {"no comment, unconnected: the input itself", {}, nullptr, "AL.ANN.SEL_1,AL.ANN.IN_1,,500"},
        {"severity of the input", {{"SEV_1", "250"}, {"BASE_SEV", "300"}}, "P.OUT", "AL.ANN.SEL_1,P.OUT,,250"},
        {"severity of the block", {{"SEV_1", "0"}, {"BASE_SEV", "300"}}, "P.OUT", "AL.ANN.SEL_1,P.OUT,,300"},
        {"no severity at all", {{"SEV_1", "0"}, {"BASE_SEV", "0"}}, "P.OUT", "AL.ANN.SEL_1,P.OUT,,500"},
        {"escaped comment comes back plain", {{"COM_1_1", "\"say \\\"hi\\\"\""}}, "P.OUT",
         "AL.ANN.SEL_1,say \"hi\",,500"},
    };
    for (const row& r : rows) {
        block_rec& b = make(r.vals, 2, {});
        // The inputs are the instances of the block's last field, and instance 0 is IN_1. Changing
        // the reference changes the block that is handed to the generator.
        field_rec& in = b.fields.back().instances[0];
        producer_.refname = r.source != nullptr ? r.source : "";
        in.producer = r.source != nullptr ? &producer_ : nullptr;
        // The earlier content proves that the text replaces what the buffer held and is not
        // appended to it.
        std::string out = "old";
        // The text comes back both as the result and in out, and both are checked.
        EXPECT_EQ(latch_ae_event_text(b.fields.back().instances, 0, b.fields, b, out), r.expected) << r.what;
        EXPECT_EQ(out, r.expected) << r.what;
    }
    // The second input's number and severity.
    block_rec& b = make({{"SEV_2", "900"}, {"COM_1_2", "\"Fan\""}}, 2, {});
    std::string out;
    // The index counts from 0 but names count from 1: index 1 selects SEL_2, SEV_2 and COM_1_2,
    // where the last digit is the input.
    EXPECT_EQ(latch_ae_event_text(b.fields.back().instances, 1, b.fields, b, out), "AL.ANN.SEL_2,Fan,,900");
    // Block events name the block alone, without an output, and have the fixed severity 1.
    EXPECT_EQ(latch_ae_system_event_text(b, "All events cleared", out), "AL.ANN,All events cleared,,1");
}

TEST_F(LatchAe, DescriptionsUpToEightyCharacters) {
    const std::string eighty(80, 'x');
    // The separator counts towards the limit: 40 characters, one blank and the 39 from position 41
    // on make exactly 80.
    block_rec& ok = make({{"COM_1_1", "\"" + eighty.substr(0, 40) + "\""}, {"COM_2_1", "\"" + eighty.substr(41) + "\""}},
                         1, {});
    std::string out;
    EXPECT_EQ(latch_ae_event_text(ok.fields.back().instances, 0, ok.fields, ok, out),
              "AL.ANN.SEL_1," + eighty.substr(0, 40) + " " + eighty.substr(41) + ",,500");
    // An escaped quote counts as one character.
    block_rec& quoted = make({{"COM_1_1", "\"" + eighty.substr(0, 79) + "\\\"\""}}, 1, {});
    EXPECT_EQ(latch_ae_event_text(quoted.fields.back().instances, 0, quoted.fields, quoted, out),
              "AL.ANN.SEL_1," + eighty.substr(0, 79) + "\",,500");
    // 80 letters and a y make 81, the shortest length that is refused.
    block_rec& long_one = make({{"COM_1_1", "\"" + eighty + "y\""}}, 1, {"IN_1"});
    EXPECT_EXIT(
        {
            dup2(2, 1);
            gen_latch_ae(long_one);
            std::exit(0);
        },
        ::testing::ExitedWithCode(2),
        "ERROR:  LATCH_AE Event descriptions may not exceed 80 characters in length \n\n"
        "        \"" + eighty + "y\"\n        is too long \\(81 characters\\)");
}

// Texts of the application stay inside the row's literal.
TEST_F(LatchAe, EventTextsAreEscapedInTheTable) {
    producer_.refname = "P.OUT";
    // Both the comment and the block name contain quotes, and the comment ends in a backslash,
    // which unescaped would swallow the literal's closing quote. The log and REAL_TIME are needed
    // to get the reset row checked below.
    run(make({{"COM_1_1", "\"a \\\"b\\\" c\\\\\""}, {"LOG_FILE", "TRUE"}}, 1, {"IN_1", "REAL_TIME"}, "Q\"X.L"));
    EXPECT_TRUE(has(ram_.text(), ", \"Q\\\"X.L.SEL_1,a \\\"b\\\" c\\\\,,500\"},\n")) << ram_.text();
    // Block event rows take the block's name by a different path than input rows, so its quote is
    // checked here as well.
    EXPECT_TRUE(has(ram_.text(), "&RST_TIME, NULL, \"Q\\\"X.L,Reset command activated,,1\"},\n")) << ram_.text();
}
}  // namespace
