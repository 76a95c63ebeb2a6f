/*
 * Generates the C source of print tasks and of the block code that feeds them. Each generator
 * resolves its port choice and checks its repeat-group texts before it writes declarations, the
 * task creation and the task body to the shared output streams, and the block's own statements to
 * the stream from block_stream. At run time the two halves talk through the block's variables:
 * block code copies inputs and raises flags, while the task polls about every 100 ms and prints. A
 * change to a flag on one side therefore needs the matching change on the other.
 */
#include "comm/blk_print.h"

#include <string>
#include <vector>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/sections.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {

const char* c(const std::string& s) { return s.c_str(); }

// The text of a field that the generated code uses as an expression: an empty,
// unconnected one would leave "x = ;" behind and is refused.
const std::string& expr(block_rec& b, field_rec& f) {
    if (f.value.empty() && !is_connected(f)) refuse_field(b, f, "holds no value");
    return f.value;
}
const std::string& expr(block_rec& b, int pos) {
    gen_text(b, pos);  // a required field left empty is refused as required
    return expr(b, gen_field(b, pos));
}
const std::string& member(block_rec& b, int pos, int instance, int m) {
    return expr(b, group_member(b, pos, instance, m));
}

// The port the task writes to: F_PORT, T_PORT, or the choice between them by the
// copy of PORT_SEL. Only the ports the choice can take must be given.
struct port_choice {
    bool_choice sel;
    std::string p_temp, f_port, t_port;
};
// A PORT_SEL known to be true leaves f_port empty and a known false leaves t_port empty, so
// callers must look at sel before they use either text. P_TEMP is fetched in each case, since
// MESSAGEOUT assigns it even for a constant selection.
port_choice choose_port(block_rec& b, int sel, int p_temp, int f_port, int t_port) {
    port_choice p;
    p.sel = decide_bool(b, sel);
    p.p_temp = gen_text(b, p_temp);
    if (p.sel != bool_choice::always) p.f_port = expr(b, f_port);
    if (p.sel != bool_choice::never) p.t_port = expr(b, t_port);
    return p;
}

namespace data_out {
namespace dout = fld::DATA_OUT;
namespace inst_a = fld::DATA_OUT::RPTa_m;  // an analog instance
namespace inst_b = fld::DATA_OUT::RPTb_m;  // a boolean instance
// print_statements reads either kind of instance by the analog member names.
namespace inst = inst_a;
// print_statements indexes both groups with the analog positions; if the boolean group's fields
// moved in the template, it would print the wrong members, and this check stops the build instead.
static_assert(inst_a::A_IN_ == inst_b::B_IN_ && inst_a::A_STR_ == inst_b::B_STR_ && inst_a::T_A_ == inst_b::T_B_);
// A print statement is closed before its labels (plus 15 per value) exceed this.
constexpr int k_statement_bound = 150;
}  // namespace data_out

// The print statements of one repeat group: each line is the label and the latched
// value with `conversion`; a statement ends before its running count of label texts
// (15 more per value) passes the bound.
void print_statements(FILE* f, block_rec& b, int group, const char* conversion) {
    using namespace data_out;
    // With labels whose C text is 20 characters long each value counts 35: four values reach 140,
    // the fifth would make 175, so the first statement is closed with four and the fifth opens the
    // next. An empty group still writes one print with an empty format, from the last close.
    const int n = group_instance_count(b, group);
    std::string format, args;
    int count = 0;
    auto close = [&] {
        // The collected format is passed as an argument of emit, so its percent signs reach the
        // generated file unchanged. args starts with its own comma, which is why none stands
        // between the two %s.
        emit(f, "         QXIO_devPrintf(ti1,\"%s\"%s);\n", c(format), c(args));
        format.clear();
        args.clear();
    };
    for (int i = 0; i < n; ++i) {
        const std::string& text = member(b, group, i, inst::A_STR_);
        const std::string& value = member(b, group, i, inst::T_A_);
        count += static_cast<int>(text.size()) + 15;
        if (count > k_statement_bound) {
            close();
            count = 0;
        }
        format += conversion;
        args += "," + text + "," + value;
    }
    close();
}

}  // namespace

// One print runs as a handshake: block code latches the values and sets PRINTING; the task prints,
// then sets PRINT_UP; block code sees that and clears PRINTING and BUSY; the task finds PRINTING
// clear and clears PRINT_UP, ready for the next request. In the generated code PRINTING is written
// only by the block code and PRINT_UP only by the task.
void gen_data_out(block_rec& b) {
    using namespace data_out;
    output_streams_t& o = output_streams;
    FILE* code = block_stream();
    const enable_state en = begin_enable(code, b, dout::B_ENABLE);
    if (en == enable_state::suppressed) return;

    const std::string& id = block_cname(b);
    const port_choice port = choose_port(b, dout::PORT_SEL, dout::P_TEMP, dout::F_PORT, dout::T_PORT);
    const int n_a = group_instance_count(b, dout::RPTa), n_b = group_instance_count(b, dout::RPTb);
    // Every text the code needs is checked before any of it is written.
    for (int i = 0; i < n_a; ++i) member(b, dout::RPTa, i, inst_a::A_IN_);
    for (int i = 0; i < n_b; ++i) member(b, dout::RPTb, i, inst_b::B_IN_);
    const std::string printing_ref = gen_text(b, dout::PRINTING), print_up_ref = gen_text(b, dout::PRINT_UP);

    // Simulation only skips the creation; the task function, its prototype and the block code are
    // still generated.
    if (simulate_mode) {
        emit(o.tmp_init, "   //Don't create DATA_OUT for simulation: %s\n", c(b.name));
    } else if (platform_flags.cpu_5200_family) {
        // The process id is assigned inside the argument, so it is set before the new task is
        // resumed, and the kill code can test it against 0 and end the task.
        emit(o.tmp_init,
             "   QXOS_ResumeProcess(_%s_Pid=QXOS_CreateProcess((QXOS_PROCESS)%s,REGIONSIZE,_FREERUN_PRIO,\"%s\",0));\n",
             c(id), c(id), c(id));
        emit(o.tmp_hdr, "extern QXOS_PROCESSID _%s_Pid;\n", c(id));
        emit(o.tmp_rt_v, "QXOS_PROCESSID _%s_Pid;\n", c(id));
        emit(f_kill.f, "   if (_%s_Pid != 0)\n", c(id));
        emit(f_kill.f, "      QXOS_KillProcess(_%s_Pid);\n", c(id));
    } else {
        emit(o.tmp_init, " QXOS_ResumeProcess(QXOS_CreateProcess((QXOS_PROCESS)%s,REGIONSIZE,_FREERUN_PRIO,\"%s\",0));\n",
             c(id), c(id));
    }
    emit(o.tmp_hdr, "\nextern QXOS_PROCESS   %s(void *pParam);\n", c(id));

    FILE* t = o.tmp_qxsp;
    emit(t, "QXOS_PROCESS %s(void *pParam)\n", c(id));
    emit(t, "{\n");
    emit(t, "int ti1;\n");
    emit(t, "QXOS_WaitSemaphore(app_inited,QXOS_NOTIMELIMIT);\n");
    emit(t, "QXOS_SleepMillisec(1000); /* Delay For Sys Startup  */\n");
    emit(t, "while(1)\n");
    emit(t, "   {\n");
    emit(t, "   QXOS_SleepMillisec(100);\n");
    // For a run-time selection the port is chosen again on each pass, from the P_TEMP copy; a
    // constant selection leaves one plain assignment.
    switch (port.sel) {
    case bool_choice::at_run_time:
        emit(t, "   if (%s)\n", c(port.p_temp));
        emit(t, "      ti1 = %s;\n", c(port.t_port));
        emit(t, "   else\n");
        emit(t, "      ti1 = %s;\n", c(port.f_port));
        break;
    case bool_choice::always:
        emit(t, "   ti1 = %s;\n", c(port.t_port));
        break;
    case bool_choice::never:
        emit(t, "   ti1 = %s;\n", c(port.f_port));
        break;
    }
    emit(t, "   if(%s)\n", c(printing_ref));
    emit(t, "      {\n");
    // PRINTING stays set until block code has seen PRINT_UP, so without this test the task could
    // print the same values again on its next pass.
    emit(t, "      if (%s == FALSE)\n", c(print_up_ref));
    emit(t, "         {\n");
    emit(t, "         QXIO_devOpen(ti1);\n");
    // The doubled backslash puts a backslash and an n into the generated string literal; a real
    // line break there would split the literal and not compile.
    print_statements(t, b, dout::RPTa, "%s%f\\n");
    print_statements(t, b, dout::RPTb, "%s%B\\n");
    emit(t, "         QXIO_devClose(ti1);\n");
    emit(t, "         %s = TRUE;\n", c(print_up_ref));
    emit(t, "         }\n");
    emit(t, "      }\n");
    emit(t, "   else\n");
    emit(t, "      {\n");
    emit(t, "      %s = FALSE;\n", c(print_up_ref));
    emit(t, "      }\n");
    emit(t, "   }\n");
    emit(t, "}\n");

    if (port.sel == bool_choice::at_run_time) emit(code, "%s = %s;\n", c(port.p_temp), c(gen_text(b, dout::PORT_SEL)));
    // Clearing OK_TO_OUT makes a CTRL that stays TRUE start a single print; the next one has to
    // wait for the reset sequence below.
    emit(code, "if(%s && %s)\n", c(expr(b, dout::CTRL)), c(gen_text(b, dout::OK_TO_OUT)));
    emit(code, "   {\n");
    for (int i = 0; i < n_a; ++i)
        emit(code, "   %s = %s;\n", c(member(b, dout::RPTa, i, inst_a::T_A_)),
             c(member(b, dout::RPTa, i, inst_a::A_IN_)));
    for (int i = 0; i < n_b; ++i)
        emit(code, "   %s = %s;\n", c(member(b, dout::RPTb, i, inst_b::T_B_)),
             c(member(b, dout::RPTb, i, inst_b::B_IN_)));
    emit(code, "   %s = TRUE;\n", c(printing_ref));
    emit(code, "   %s = TRUE;\n", c(gen_text(b, dout::BUSY)));
    emit(code, "   %s = FALSE;\n", c(gen_text(b, dout::OK_TO_OUT)));
    emit(code, "   }\n");
    // A new print is allowed on the falling edge of RST: while RST is TRUE OK_RST is set, and the
    // first pass with RST FALSE sets OK_TO_OUT and clears OK_RST. Holding RST TRUE therefore does
    // not re-arm the block.
    emit(code, "if(%s)\n", c(expr(b, dout::RST)));
    emit(code, "   {\n");
    emit(code, "   %s = TRUE;\n", c(gen_text(b, dout::OK_RST)));
    emit(code, "   }\n");
    emit(code, "else\n");
    emit(code, "   {\n");
    emit(code, "   if(%s)\n", c(gen_text(b, dout::OK_RST)));
    emit(code, "      {\n");
    emit(code, "      %s = TRUE;\n", c(gen_text(b, dout::OK_TO_OUT)));
    emit(code, "      %s = FALSE;\n", c(gen_text(b, dout::OK_RST)));
    emit(code, "      }\n");
    emit(code, "   }\n");
    emit(code, "if (%s == TRUE)\n", c(print_up_ref));
    emit(code, "   {\n");
    emit(code, "   %s = FALSE;\n", c(printing_ref));
    emit(code, "   %s = FALSE;\n", c(gen_text(b, dout::BUSY)));
    emit(code, "   }\n");
    end_enable(code, en);
}

namespace {
namespace messageout {
namespace msgout = fld::MESSAGEOUT;
namespace msg_inst = fld::MESSAGEOUT::RPT_m;  // one message
}  // namespace messageout
}  // namespace

// Data goes one way here: block code copies the inputs into P_TEMP and the _D_ members, and the
// task works from these copies and keeps the armed and seen flags itself. There is no enable
// handling as in gen_data_out.
void gen_messageout(block_rec& b) {
    using namespace messageout;
    output_streams_t& o = output_streams;
    const std::string& id = block_cname(b);
    const port_choice port = choose_port(b, msgout::PORT_SEL, msgout::P_TEMP, msgout::F_PORT, msgout::T_PORT);
    // PORT_SEL must have a text even when choose_port settles the port, because the block code
    // below assigns it to P_TEMP in each case.
    const std::string& sel_text = expr(b, msgout::PORT_SEL);
    const int n = group_instance_count(b, msgout::RPT);
    for (int i = 0; i < n; ++i)
        for (int m : {msg_inst::STR_, msg_inst::CTRL_, msg_inst::RST_}) member(b, msgout::RPT, i, m);

    emit(o.tmp_hdr, "\nextern QXOS_PROCESS   %s(void *pParam);\n\n", c(id));
    if (simulate_mode)
        emit(o.tmp_init, "   //Don't create MESSAGEOUT for simulation: %s\n", c(b.name));
    else
        emit(o.tmp_init,
             "  QXOS_ResumeProcess(_%smess=QXOS_CreateProcess((QXOS_PROCESS)%s,REGIONSIZE,_FREERUN_PRIO,\"%s\",0));\n",
             c(id), c(id), c(id));
    emit(o.tmp_hdr, "extern QXOS_PROCESSID _%smess;\n", c(id));
    emit(o.tmp_ram, "QXOS_PROCESSID _%smess;\n", c(id));
    emit(f_kill.f, "   if (_%smess != 0)\n", c(id));
    emit(f_kill.f, "      QXOS_KillProcess(_%smess);\n", c(id));

    FILE* t = o.tmp_qxsp;
    emit(t, "\n/*      ****MESSAGEOUT BLOCK****       */\n");
    emit(t, "\nQXOS_PROCESS %s(void *pParam)\n", c(id));
    emit(t, "{\n");
    emit(t, "int   ti1;\n");
    emit(t, "QXOS_WaitSemaphore(app_inited,QXOS_NOTIMELIMIT);\n");
    emit(t, "QXOS_SleepMillisec(1000);  /*  Delay For System Startup  */\n");
    emit(t, "while(1)\n");
    emit(t, "   {\n");
    emit(t, "   QXOS_SleepMillisec(100);\n");
    if (port.sel == bool_choice::at_run_time) {
        emit(t, "   if(%s)\n", c(port.p_temp));
        emit(t, "      {\n");
        emit(t, "      ti1 = %s;\n", c(port.t_port));
        emit(t, "      }\n");
        emit(t, "   else\n");
        emit(t, "      {\n");
        emit(t, "      ti1 = %s;\n", c(port.f_port));
        emit(t, "      }\n");
    } else {
        emit(t, "      ti1 = %s;\n", c(port.sel == bool_choice::always ? port.t_port : port.f_port));
    }
    for (int i = 0; i < n; ++i) {
        const std::string& text = member(b, msgout::RPT, i, msg_inst::STR_);
        const std::string& armed = member(b, msgout::RPT, i, msg_inst::OK_RST_);
        const std::string& seen = member(b, msgout::RPT, i, msg_inst::RST_T_);
        emit(t, "   if(%s && %s)\n", c(member(b, msgout::RPT, i, msg_inst::CTRL_D_)), c(armed));
        emit(t, "      {\n");
        emit(t, "      QXIO_devOpen(ti1);\n");
        emit(t, "      QXIO_devWrite (ti1,%s,%d);\n", c(text), c_string_length(text));
        emit(t, "      QXIO_devClose(ti1);\n");
        emit(t, "      %s = FALSE;\n", c(armed));
        emit(t, "      }\n");
        // A run-time RST re-arms on its falling edge: TRUE sets the seen flag, the following FALSE
        // clears it and sets armed. A constant TRUE never falls, so only the seen flag is written,
        // and a constant FALSE needs no code; in both cases nothing here arms the message again.
        switch (decide_bool(group_member(b, msgout::RPT, i, msg_inst::RST_))) {
            case bool_choice::at_run_time:
                emit(t, "   if(%s)\n", c(member(b, msgout::RPT, i, msg_inst::RST_D_)));
                emit(t, "      {\n");
                emit(t, "      %s = TRUE;\n", c(seen));
                emit(t, "      }\n");
                emit(t, "   else\n");
                emit(t, "      {\n");
                emit(t, "      if(%s)\n", c(seen));
                emit(t, "         {\n");
                emit(t, "         %s = FALSE;\n", c(seen));
                emit(t, "         %s = TRUE;\n", c(armed));
                emit(t, "         }\n");
                emit(t, "      }\n");
                break;
            case bool_choice::always:
                emit(t, "      %s = TRUE;\n", c(seen));
                break;
            case bool_choice::never:
                break;
        }
    }
    emit(t, "   }\n");
    emit(t, "}\n");

    FILE* code = block_stream();
    emit(code, "%s = %s;\n", c(port.p_temp), c(sel_text));
    for (int i = 0; i < n; ++i) {
        emit(code, "%s = %s;\n", c(member(b, msgout::RPT, i, msg_inst::RST_D_)),
             c(member(b, msgout::RPT, i, msg_inst::RST_)));
        emit(code, "%s = %s;\n", c(member(b, msgout::RPT, i, msg_inst::CTRL_D_)),
             c(member(b, msgout::RPT, i, msg_inst::CTRL_)));
    }
}
