/*
 * Generates the C code of actuator correction blocks, in two forms. On the 5200 family and in
 * simulation the generated program reads its table while running, through StartActCorrectionBlock;
 * otherwise the table is compiled in now by read_act_corr_table and copied to the _ee_ objects by
 * start-up code. gen_act_corr chooses the form and spreads the block over several output streams,
 * while pass_code writes the table search and interpolation both forms share. The correction
 * number k ties the block's start case, reload stanza and start-up calls together, so these must
 * be written from the same count.
 */
#include "blocks/blk_act_corr.h"

#include <cmath>
#include <string>

#include "blocks/act_corr_table.h"
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/settings.h"
#include "template_fields.h"

// Counts up after the suppressed check in gen_act_corr, so a suppressed block uses no number.
int act_corr_count = 0;

namespace {
// The table name as it stands in the generated C literals: the field's text
// without its surrounding quotes (its content is escaped by the reader).
std::string table_literal(const std::string& text) {
    // One quote is taken off at each end, if present; quotes further in stay. The escapes stay as
    // well, because this text goes straight into generated literals.
    std::string t = text;
    if (!t.empty() && t.front() == '"') t.erase(0, 1);
    if (!t.empty() && t.back() == '"') t.pop_back();
    return t;
}

// The table name as it stands in the data-table file: the literal unescaped.
std::string table_name(const std::string& literal) {
    std::string out;
    for (size_t i = 0; i < literal.size(); ++i) {
        // A backslash is dropped and the character after it kept as it is, so A\"B in the literal
        // becomes A"B in the file. A lone backslash at the very end has nothing to escape and is
        // kept.
        if (literal[i] == '\\' && i + 1 < literal.size()) ++i;
        out.push_back(literal[i]);
    }
    return out;
}

// Text for the body of a C string literal.
std::string literal_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        // A path such as C:\tab must come out as C:\\tab, or the C compiler would read a tab
        // character. Escaping "?" keeps two of them in a row from starting a trigraph.
        if (c == '"' || c == '\'' || c == '\\' || c == '?') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// The pointer leads into the string that gen_text hands back, so that string has to stay unchanged
// until the emit using it is done, even with several t() calls in one argument list.
const char* t(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

void runtime_declarations(const char* x, int n) {
    output_streams_t& o = output_streams;
    // In simulation the table, row count and file index are pointers, which gen_act_corr aims at
    // separate _X_ objects in the init code. On the target they are the objects themselves.
    // start_case and pass_code put in or leave out "*" and "&" to match, so the three must change
    // together.
    if (simulate_mode) {
        emit(o.tmp_hdr, "extern struct act_corr *%s_tab;\n", x);
        emit(o.tmp_hdr, "extern int *%s_num_rpts;\n", x);
        emit(o.tmp_hdr, "extern int *%s_Ifile;\n", x);
        emit(o.tmp_hdr, "extern int %s_CorrCksum;\n", x);
        emit(o.tmp_rt_v, "struct act_corr *%s_tab;\n", x);
        emit(o.tmp_rt_v, "int *%s_num_rpts;\n", x);
        emit(o.tmp_rt_v, "int *%s_Ifile;\n", x);
        emit(o.tmp_rt_v, "int %s_CorrCksum;\n", x);
    } else {
        emit(o.tmp_hdr, "extern struct act_corr %s_tab[];\n", x);
        emit(o.tmp_hdr, "extern int %s_num_rpts;\n", x);
        emit(o.tmp_hdr, "extern int %s_Ifile;\n", x);
        emit(o.tmp_hdr, "extern int %s_CorrCksum;\n", x);
        emit(o.tmp_rt_v, "int %s_CorrCksum;\n", x);
        emit(o.tmp_rt_v, "int %s_num_rpts;\n", x);
        emit(o.tmp_rt_v, "int %s_Ifile;\n", x);
        // One row more than NUM_POINTS, like the closing row that a compiled-in table carries.
        emit(o.tmp_rt_v, "struct act_corr %s_tab[%d];\n", x, n + 1);
    }
}

// The block's case of StartActCorrectionBlock.
void start_case(block_rec& b, const char* x, int k, int n) {
    FILE* f = f_init_routines.f;
    const bool sim = simulate_mode != 0;
    emit(f, "   if (CorrNum == %d)\n", k);
    emit(f, "      {\n");
    // In simulation this condition is left out and the brace below opens a plain block, so the
    // read is done on a resync as well.
    if (!sim) emit(f, "      if (Resync == FALSE)\n");
    emit(f, "         {\n");
    // FAULT is raised before the call and then takes the call's result, so it reads TRUE while the
    // table is being loaded.
    emit(f, "         %s = TRUE;\n", t(b, fld::ACT_CORR::FAULT));
    emit(f, "         %s = ActCorrectionRead(\"%s\",\"%s\", %s_tab,\n", t(b, fld::ACT_CORR::FAULT),
         literal_text(gen_text(b, fld::ACT_CORR::FILE)).c_str(),
         table_literal(gen_text(b, fld::ACT_CORR::D_TABLE)).c_str(), x);
    emit(f, "          %d,&%s,(char *)&%s,&%s,&%s,\n", n, t(b, fld::ACT_CORR::SER_NUM), t(b, fld::ACT_CORR::CAL_DATE),
         t(b, fld::ACT_CORR::V_TYPE), t(b, fld::ACT_CORR::ERROR_CODE));
    // The row count is passed by address. In simulation X_num_rpts is already a pointer and goes
    // in without "&".
    emit(f, sim ? "          %s_num_rpts,&%s,&%s," : "          &%s_num_rpts,&%s,&%s,", x,
         t(b, fld::ACT_CORR::RES1_OFSET), t(b, fld::ACT_CORR::RES2_OFSET));
    // A connected I_FILE, or a constant other than zero, passes the file index with TRUE. A
    // constant zero passes -1 with FALSE instead.
    if (is_connected(b, fld::ACT_CORR::I_FILE) || rc_value(gen_text(b, fld::ACT_CORR::I_FILE)) != 0.0)
        emit(f, sim ? "*%s_Ifile, TRUE," : "%s_Ifile, TRUE,", x);
    else
        emit(f, "-1, FALSE,");
    emit(f, "&%s_CorrCksum);\n", x);
    emit(f, "         }\n");
    emit(f, "      return(%s);\n", t(b, fld::ACT_CORR::ERROR_CODE));
    emit(f, "      }\n");
}

// The _ee_ objects, the two offsets and the point count go to tmp_ee with zero initialisers. The
// row count and the working table _rtab, which the pass code searches, go to tmp_rt_v.
void compile_time_declarations(const char* x, int n) {
    output_streams_t& o = output_streams;
    emit(o.tmp_hdr, "extern char %s_ee_date[];\n", x);
    emit(o.tmp_hdr, "extern struct act_corr %s_ee_tab[];\n", x);
    emit(o.tmp_hdr, "extern struct act_corr %s_rtab[];\n", x);
    emit(o.tmp_hdr, "extern REAL %s_res1,%s_res2;\n", x, x);
    emit(o.tmp_hdr, "extern int %s_ee_snum;\n", x);
    emit(o.tmp_hdr, "extern int %s_num_pts;\n", x);
    emit(o.tmp_hdr, "extern int %s_num_rpts;\n", x);
    const std::string zero = rc_fixed_text(0.0);
    // Twenty bytes are five 32-bit words, the same size that the clearing loop in gen_act_corr
    // steps through. With a table file, three words are copied, so twelve characters of the date
    // arrive here.
    emit(o.tmp_ee, "char %s_ee_date[20] = {0};\n", x);
    emit(o.tmp_ee, "int %s_num_pts = 0;\n", x);
    emit(o.tmp_ee, "int %s_ee_snum = 0;\n", x);
    emit(o.tmp_ee, "REAL %s_res1 = %s;\n", x, zero.c_str());
    emit(o.tmp_ee, "REAL %s_res2 = %s;\n", x, zero.c_str());
    emit(o.tmp_ee, "struct act_corr %s_ee_tab[%d]={0};\n", x, n + 1);
    emit(o.tmp_rt_v, "int %s_num_rpts;\n", x);
    emit(o.tmp_rt_v, "struct act_corr %s_rtab[%d];\n", x, n + 1);
}

// RELOAD_T remembers that the present RELOAD has been served: holding RELOAD at TRUE starts one
// read, and it must drop to FALSE and rise again for another. RELOAD_PER must be TRUE for either
// step to happen.
void reload_stanza(block_rec& b, int k) {
    FILE* f = f_actcorr.f;
    emit(f, "      if (%s == TRUE)\n", t(b, fld::ACT_CORR::RELOAD_PER));
    emit(f, "         {\n");
    emit(f, "         if (%s == TRUE)\n", t(b, fld::ACT_CORR::RELOAD));
    emit(f, "            {\n");
    emit(f, "            if (%s == FALSE)\n", t(b, fld::ACT_CORR::RELOAD_T));
    emit(f, "               {\n");
    emit(f, "               QXOS_SleepMillisec(200);\n");
    // The latch is set before the read starts, so the request already counts as served while the
    // read is going on.
    emit(f, "               %s = TRUE;\n", t(b, fld::ACT_CORR::RELOAD_T));
    emit(f, "               StartActCorrectionBlock(%d,0);\n", k);
    emit(f, "               }\n");
    emit(f, "            }\n");
    emit(f, "         else\n");
    emit(f, "            {\n");
    emit(f, "            %s = FALSE;\n", t(b, fld::ACT_CORR::RELOAD_T));
    emit(f, "            }\n");
    emit(f, "         }\n");
}

void pass_code(block_rec& b, const char* x, bool runtime) {
    FILE* out = block_stream();
    const bool sim = simulate_mode != 0;
    const std::string zero = rclookup(0.0);
    emit(out, "{\n");
    // The braces around the pass code give cptr its own scope, so several correction blocks can
    // stand in one generated function.
    emit(out, "const struct act_corr * cptr;\n\n");
    if (runtime && sim) {
        emit(out, "*%s_Ifile = %s;\n", x, t(b, fld::ACT_CORR::I_FILE));
    } else if (runtime) {
        emit(out, "%s_Ifile = %s;\n", x, t(b, fld::ACT_CORR::I_FILE));
        // start_case passes X_Ifile to the read, so the index also gets its value in the init code
        // and need not wait for the first pass.
        emit(output_streams.tmp_init, "   %s_Ifile = %s;\n", x, t(b, fld::ACT_CORR::I_FILE));
    }
    // While FAULT is TRUE the correction is zero and the table is not looked at.
    emit(out, "if (%s == TRUE)\n", t(b, fld::ACT_CORR::FAULT));
    emit(out, "   %s = %s;\n", t(b, fld::ACT_CORR::ACT_CORR), zero.c_str());
    emit(out, "else\n");
    emit(out, "   {\n");
    // ti5 is the index of the last row in use.
    emit(out, runtime && sim ? "   ti5 = *%s_num_rpts - 1;\n" : "   ti5 = %s_num_rpts - 1;\n", x);
    emit(out, "   tr1 = %s;\n", t(b, fld::ACT_CORR::X_IN));
    emit(out, "   ti1 = %s;\n", t(b, fld::ACT_CORR::LAST_X));
    // A reload can leave fewer rows than before, and the remembered segment would then lie past
    // the end; the search starts again from row 0.
    emit(out, "   if (ti1 > ti5) ti1 = 0;\n");
    emit(out, "   ti2 = 1;\n");
    // The table's first row: an array names it (its address would be a pointer to the whole array).
    emit(out, runtime ? "   cptr = %s_tab;\n" : "   cptr = %s_rtab;\n", x);
    // Search from the previous pass's segment: a doubling step up or down, then halving.
    static const char* const search[] = {
        "   if (REAL_GTR(tr1,cptr[ti1].x_input))\n",
        "      {\n",
        "      ti3 = ti1 + ti2;\n",
        "      while(REAL_GTR(tr1,cptr[ti3].x_input)&&(ti3<ti5))\n",
        "         {\n",
        "         ti1 = ti3;\n",
        "         ti2 = ti2 + ti2;\n",
        "         ti3 = ti1 + ti2;\n",
        "         if (ti3 > ti5)\n",
        "            ti3 = ti5;\n",
        "         }\n",
        "      }\n",
        "   else\n",
        "      {\n",
        "      if (ti1 > 0)\n",
        "         {\n",
        "         ti3 = ti1;\n",
        "         ti1 = ti3 - ti2;\n",
        "         while(REAL_LES(tr1,cptr[ti1].x_input)&&(ti1>0))\n",
        "            {\n",
        "            ti3 = ti1;\n",
        "            ti2 = ti2 + ti2;\n",
        "            ti1 = ti3 - ti2;\n",
        "            if (ti1 < 0)\n",
        "               ti1 = 0;\n",
        "            }\n",
        "         }\n",
        "      else\n",
        "         {\n",
        "         ti3 = ti1;\n",
        "         }\n",
        "      }\n",
        "   while ((ti3 - ti1) > 1)\n",
        "      {\n",
        "      ti4 = (ti3 + ti1) / 2;\n",
        "      if (REAL_GTR(tr1,cptr[ti4].x_input))\n",
        "         ti1 = ti4;\n",
        "      else\n",
        "         ti3 = ti4;\n",
        "      }\n",
    };
    // Example with X values 0, 10, 20, 30, 40, a start at row 0 and an input of 25: ti3 goes 1,
    // then 3, with ti1 at 1; halving tries row 2, and as 25 is above 20, ti1 ends at 2. An input
    // that moves slowly is found in a step or two. Below the first X the search ends with ti1 at
    // 0, and the first row's slope is carried on downwards.
    for (const char* line : search) emit(out, "%s", line);
    // Saved for the next pass, which begins its search at this row.
    emit(out, "   %s = ti1;\n", t(b, fld::ACT_CORR::LAST_X));
    // Y of the row plus its slope times the distance from its X: row 20,5,0.5 with an input of 25
    // gives 5 + 0.5 * 5 = 7.5.
    emit(out, "   %s = REAL_ADD(cptr[ti1].y_input,\n", t(b, fld::ACT_CORR::ACT_CORR));
    emit(out, "        REAL_MUL(cptr[ti1].m_input,\n");
    emit(out, "        REAL_SUB(%s,cptr[ti1].x_input)));\n", t(b, fld::ACT_CORR::X_IN));
    emit(out, "   }\n");
    emit(out, "}\n");
}

// NUM_POINTS as a count of points: the three tables of N + 1 rows it declares must
// fit the controller's 32-bit address space.
int num_points(block_rec& block) {
    // 2147483647 / 12 is 178956970 in whole numbers; less one for the extra row gives 178956969.
    // That many points plus the extra row take 2147483640 bytes in one table.
    constexpr double k_most = 0x7fffffff / (3 * 4) - 1;  // rows of three REALs
    // A fraction is cut off, so 10.9 counts as 10.
    const double n = std::trunc(rc_value(gen_text(block, fld::ACT_CORR::NUM_POINTS)));
    // Written as a negated range so that a value that is not a number is refused too, since both
    // comparisons are false for it.
    if (!(n >= 0.0 && n <= k_most))
        refuse_field(block, gen_field(block, fld::ACT_CORR::NUM_POINTS),
                     "must be a count of points from 0 to 178956969");
    return static_cast<int>(n);
}
}  // namespace

int gen_act_corr(block_rec& block) {
    // The count is checked before begin_enable can write anything, and for a block whose enable is
    // constantly off it is not checked at all.
    if (decide_bool(block, fld::ACT_CORR::B_ENABLE) != bool_choice::never) num_points(block);
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, fld::ACT_CORR::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    ++act_corr_count;
    // Numbers run from 0, so the first generated block is CorrNum 0.
    const int k = act_corr_count - 1;
    output_streams_t& o = output_streams;
    const bool runtime = platform_flags.cpu_5200_family || simulate_mode;
    const bool sim = simulate_mode != 0;
    const std::string cname = block_cname(block);
    const char* x = cname.c_str();
    const int n = num_points(block);
    const std::string& file = gen_text(block, fld::ACT_CORR::FILE);
    const std::string literal = table_literal(gen_text(block, fld::ACT_CORR::D_TABLE));
    const bool with_file = !runtime && !file.empty();

    int points = 0;
    if (with_file) {
        act_corr_table_request req;
        req.cname = cname;
        req.file = file;
        // The reader compares against the file's own text and so needs the unescaped name; the
        // generated tables below keep the escaped literal.
        req.table = table_name(literal);
        req.num_points = n;
        req.hdr = o.tmp_hdr;
        req.ram = o.tmp_ram;
        req.rt_v = o.tmp_rt_v;
        // No result check is needed: a file or table that is refused ends the run inside the call.
        points = read_act_corr_table(req);
    }

    if (runtime) {
        // The table row here differs by form: two pointers for tables read by the running program,
        // or the full set of signals, _ee_ objects and working table below. The fields must stay
        // in the order of the struct that the generated array is declared with.
        emit(f_act_corr_tabs.f, "   {(struct act_corr *)&%s_tab, (INTEGER *)&%s_num_rpts},\n", x, x);
    } else {
        emit(f_act_corr_tabs.f, "   {&%s,\"%s\",&%s,&%s_ee_snum,&%s_num_pts,&%s_num_rpts,&%s,",
             t(block, fld::ACT_CORR::FAULT), literal.c_str(), t(block, fld::ACT_CORR::SER_NUM), x, x, x,
             t(block, fld::ACT_CORR::RES1_OFSET));
        // The date texts and the tables are arrays: their names are the row's char and row pointers.
        emit(f_act_corr_tabs.f, "&%s_res1,&%s,&%s_res2,%s,%s_ee_date,%s_ee_tab,%d,%s_rtab},\n", x,
             t(block, fld::ACT_CORR::RES2_OFSET), x, t(block, fld::ACT_CORR::CAL_DATE), x, x, n, x);
    }

    FILE* rtx = o.tmp_rtx;
    if (!runtime) {
        compile_time_declarations(x, n);
        // A stored serial number of zero means that nothing has been stored yet, so the data is
        // written on the first start and after a new application. On other starts the else branch
        // below reads back what was stored.
        emit(rtx, "   if ((new_application_flag == TRUE) || (%s_ee_snum==0))\n", x);
        emit(rtx, "      {\n");
        if (with_file) {
            emit(rtx, "      pgm_long_ee(&%s_ee_date, &%s_date[0]);\n", x, x);
            emit(rtx, "      pgm_long_ee(&%s_ee_date[4], &%s_date[4]);\n", x, x);
            emit(rtx, "      pgm_long_ee(&%s_ee_date[8], &%s_date[8]);\n", x, x);
            emit(rtx, "      pgm_long_ee(&%s_ee_snum, &%s_snum);\n", x, x);
            // The number of points actually read is passed, not NUM_POINTS, which is just the
            // upper limit.
            emit(rtx, "      init_act_corr_ram_const(%d,&%s_tab, %d);\n", k, x, points);
            emit(rtx, "      %s = FALSE;\n", t(block, fld::ACT_CORR::FAULT));
        } else {
            // The helper variable i holds zero and is copied word by word over the stored values.
            // The serial number becomes zero as well, so this branch is taken again at the next
            // start.
            emit(rtx, "      i = 0;\n");
            emit(rtx, "      pgm_long_ee(&%s_res1, &i);\n", x);
            emit(rtx, "      pgm_long_ee(&%s_res2, &i);\n", x);
            emit(rtx, "      pgm_long_ee(&%s_ee_snum, &i);\n", x);
            emit(rtx, "      pgm_long_ee(&%s_num_pts, &i);\n", x);
            emit(rtx, "      for (j=0; j<20; j+=4)\n");
            emit(rtx, "         pgm_long_ee(&%s_ee_date[j], &i);\n", x);
            // The bound is NUM_POINTS + 1, because the extra row has to be cleared too.
            emit(rtx, "      for (j=0; j<%d; j++)\n", n + 1);
            emit(rtx, "         {\n");
            emit(rtx, "         pgm_long_ee(&%s_ee_tab[j].x_input,&i);\n", x);
            emit(rtx, "         pgm_long_ee(&%s_ee_tab[j].y_input,&i);\n", x);
            emit(rtx, "         pgm_long_ee(&%s_ee_tab[j].m_input,&i);\n", x);
            emit(rtx, "         }\n");
        }
    } else {
        runtime_declarations(x, n);
        start_case(block, x, k, n);
    }
    // In the compiled-in form these lines stand inside the braces opened above and closed just
    // below, so the order of the three pieces matters. In the runtime form there is no condition
    // around them, and the outputs begin as faulted and "Not Valid" at each start.
    if (!with_file) {
        const std::string zero = rclookup(0.0);
        emit(rtx, "      %s = TRUE;\n", t(block, fld::ACT_CORR::FAULT));
        emit(rtx, "      %s = 0;\n", t(block, fld::ACT_CORR::SER_NUM));
        emit(rtx, "      %s = %s;\n", t(block, fld::ACT_CORR::RES1_OFSET), zero.c_str());
        emit(rtx, "      %s = %s;\n", t(block, fld::ACT_CORR::RES2_OFSET), zero.c_str());
        emit(rtx, "      strcpy(%s,\"Not Valid\");\n", t(block, fld::ACT_CORR::CAL_DATE));
    }
    if (!runtime) {
        emit(rtx, "      init_ee_checksum();\n");
        emit(rtx, "      }\n");
        emit(rtx, "   else\n");
        emit(rtx, "      {\n");
        emit(rtx, "      %s = %s_ee_snum;\n", t(block, fld::ACT_CORR::SER_NUM), x);
        emit(rtx, "      %s = %s_res1;\n", t(block, fld::ACT_CORR::RES1_OFSET), x);
        emit(rtx, "      %s = %s_res2;\n", t(block, fld::ACT_CORR::RES2_OFSET), x);
        emit(rtx, "      %s = FALSE;\n", t(block, fld::ACT_CORR::FAULT));
        emit(rtx, "      strcpy(%s,%s_ee_date);\n", t(block, fld::ACT_CORR::CAL_DATE), x);
        emit(rtx, "      init_act_corr_ram(%d);\n", k);
        emit(rtx, "      }\n");
    }

    // One task serves the reload stanzas of all blocks, so the first generated block alone
    // declares, creates and kills it.
    if (runtime && act_corr_count == 1) {
        emit(o.tmp_hdr, "extern QXOS_PROCESSID _ActCorrTask;\n");
        emit(o.tmp_ram, sim ? "QXOS_PROCESSID _ActCorrTask=0;;\n" : "QXOS_PROCESSID _ActCorrTask;\n");
        emit(o.tmp_hdr, "extern QXOS_PROCESS ActCorrReloadTask(void *pParam);\n");
        // In simulation the init code can be run more than once; firstTimeACT lets the task be
        // created on the first run.
        if (sim) emit(o.tmp_init, "   if (firstTimeACT == 1)\n");
        emit(o.tmp_init,
             "   QXOS_ResumeProcess(_ActCorrTask=QXOS_CreateProcess((QXOS_PROCESS)ActCorrReloadTask,REGIONSIZE,"
             "prio_COMMUNICATIONS,\"ActCorrReloadTask\",0));\n");
        if (sim) emit(o.tmp_init, "   firstTimeACT =0;\n");
        emit(f_kill.f, "   if (_ActCorrTask != 0)\n");
        emit(f_kill.f, "      QXOS_KillProcess(_ActCorrTask);\n");
    }

    if (is_connected(block, fld::ACT_CORR::RELOAD)) reload_stanza(block, k);

    // The start-up, header and table text above goes to other streams, so the enable condition
    // opened by begin_enable surrounds the pass code alone.
    pass_code(block, x, runtime);
    end_enable(out, en);

    // Here the simulation pointers from runtime_declarations get their storage, and the init code
    // aims them at it.
    if (sim) {
        emit(o.tmp_hdr, "extern struct act_corr _%s_tab1[];\n", x);
        emit(o.tmp_hdr, "extern int _%s_Ifile1;\n", x);
        emit(o.tmp_hdr, "extern int  _%s_num_rpts1;\n", x);
        emit(o.tmp_rt_v, "struct act_corr     _%s_tab1[%d];\n", x, n + 1);
        emit(o.tmp_rt_v, "int _%s_Ifile1;\n", x);
        emit(o.tmp_rt_v, "int  _%s_num_rpts1;\n", x);
        emit(o.tmp_init, "   %s_tab = _%s_tab1;\n", x, x);
        emit(o.tmp_init, "   %s_Ifile=&_%s_Ifile1;\n", x, x);
        emit(o.tmp_init, "   %s_num_rpts = &_%s_num_rpts1;\n", x, x);
    }
    return 0;
}
