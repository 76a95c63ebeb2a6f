// Boolean control and monitor blocks, the boolean function block, the artificial
// load block and the start-up flags of the field bus and the global data.
#include <cctype>
#include <string>

#include "blocks/blk_gen_alarm.h"
#include "blocks/blk_math.h"
#include "blocks/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/rategroups.h"

namespace {
const char* txt(block_rec& block, int pos) { return gen_text(block, pos).c_str(); }

// ---- B_CTL ----
constexpr int k_bc_out = 1, k_bc_man = 2, k_bc_enable = 3, k_bc_auto_sp = 4, k_bc_auto_lock = 5, k_bc_set_man = 6,
              k_bc_set_man_prev = 7, k_bc_rst_man = 8, k_bc_rst_man_prev = 9, k_bc_set_sp = 10,
              k_bc_set_sp_prev = 11, k_bc_rst_sp = 12, k_bc_rst_sp_prev = 13, k_bc_ilck_sp = 14, k_bc_sel_ilck = 15;

// ---- B_CTL_T ----
constexpr int k_bt_out = 1, k_bt_man = 2, k_bt_enable = 3, k_bt_auto_sp = 4, k_bt_auto_lock = 5, k_bt_toggle = 6,
              k_bt_toggle_prev = 7, k_bt_man_sp = 8, k_bt_ilck_sp = 9, k_bt_sel_ilck = 10;

// ---- B_MON ----
constexpr int k_bm_fail = 1, k_bm_fail_1 = 2, k_bm_fail_0 = 3, k_bm_pv1 = 4, k_bm_pv0 = 5, k_bm_enable = 6,
              k_bm_sp = 7, k_bm_time_1 = 8, k_bm_timer_1 = 9, k_bm_time_0 = 10, k_bm_timer_0 = 11, k_bm_fb_1 = 12,
              k_bm_state_1 = 13, k_bm_fb_1_enb = 14, k_bm_fb_0 = 15, k_bm_state_0 = 16, k_bm_fb_0_enb = 17,
              k_bm_elapsed_1 = 18, k_bm_elapsed_0 = 19;

// ---- B_FUNCTION ----
constexpr int k_bf_out = 1, k_bf_enable = 2, k_bf_inputs = 3, k_bf_pieces = 4;
constexpr int k_bf_in = 0, k_bf_name = 1;  // members of an input instance

// ---- LOAD_VAR ----
constexpr int k_lv_out = 1, k_lv_enable = 2, k_lv_low = 3, k_lv_high = 4, k_lv_ramp = 5, k_lv_rate = 6,
              k_lv_position = 7, k_lv_operand = 8, k_lv_falling = 10;

// Names and expression pieces are matched without regard to case; the quotes of the
// application text become blanks.
void prepare_expression_text(std::string& text) {
    for (char& c : text) {
        if (c == '"')
            c = ' ';
        else
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
}

// One timer of the monitor: runs while the setpoint is in this state, resets the
// other state's timer and elapsed flag.
void monitor_state(FILE* out, block_rec& block, int other_elapsed, int other_timer, int timer, int limit,
                   int elapsed, const std::string& zero, const std::string& period) {
    emit(out, "   {\n");
    emit(out, "   %s = FALSE;\n", txt(block, other_elapsed));
    emit(out, "   %s = %s;\n", txt(block, other_timer), zero.c_str());
    emit(out, "   if(REAL_GEQ(%s,%s))\n", txt(block, timer), txt(block, limit));
    emit(out, "      %s = TRUE;\n", txt(block, elapsed));
    emit(out, "   else\n");
    emit(out, "      %s = REAL_ADD(%s,%s);\n", txt(block, timer), txt(block, timer), period.c_str());
    emit(out, "   }\n");
}

void write_dummy_work(FILE* out, const char* operand) {
    emit(out, "   {\n");
    for (int i = 0; i < 2; ++i)
        emit(out, "   %s = %s * %s / %s + %s - %s;\n", operand, operand, operand, operand, operand, operand);
    emit(out, "   }\n");
}
}  // namespace

int gen_b_ctl(block_rec& block) {
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, k_bc_enable);
    if (en == enable_state::suppressed) return 0;
    const char* output = txt(block, k_bc_out);
    const char* man = txt(block, k_bc_man);
    // A rising reset wins over a rising set; the automatic lock blocks the set.
    emit(out, "if((%s == TRUE) && (%s == FALSE))\n", txt(block, k_bc_rst_man), txt(block, k_bc_rst_man_prev));
    emit(out, "   %s = FALSE;\n", man);
    emit(out, "else if ((%s == TRUE) && (%s == FALSE) && (%s == FALSE))\n", txt(block, k_bc_set_man),
         txt(block, k_bc_set_man_prev), txt(block, k_bc_auto_lock));
    emit(out, "   %s = TRUE;\n", man);
    // In manual mode the setpoint changes only on rising pulses, the reset first.
    emit(out, "if(%s == TRUE)\n", txt(block, k_bc_sel_ilck));
    emit(out, "   %s = %s;\n", output, txt(block, k_bc_ilck_sp));
    emit(out, "else if(%s == FALSE)\n", man);
    emit(out, "   %s = %s;\n", output, txt(block, k_bc_auto_sp));
    emit(out, "else if((%s==TRUE) && (%s==FALSE))\n", txt(block, k_bc_rst_sp), txt(block, k_bc_rst_sp_prev));
    emit(out, "   %s = FALSE;\n", output);
    emit(out, "else if((%s==TRUE) && (%s==FALSE))\n", txt(block, k_bc_set_sp), txt(block, k_bc_set_sp_prev));
    emit(out, "   %s = TRUE;\n", output);
    emit(out, "%s = %s;\n", txt(block, k_bc_set_man_prev), txt(block, k_bc_set_man));
    emit(out, "%s = %s;\n", txt(block, k_bc_rst_man_prev), txt(block, k_bc_rst_man));
    emit(out, "%s = %s;\n", txt(block, k_bc_set_sp_prev), txt(block, k_bc_set_sp));
    emit(out, "%s = %s;\n", txt(block, k_bc_rst_sp_prev), txt(block, k_bc_rst_sp));
    end_enable(out, en);
    return 0;
}

int gen_b_ctl_t(block_rec& block) {
    // Manual mode stores the present command into the manual setpoint.
    require_storage(block, k_bt_man_sp);
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, k_bt_enable);
    if (en == enable_state::suppressed) return 0;
    const char* output = txt(block, k_bt_out);
    const char* man = txt(block, k_bt_man);
    // Each rising toggle enters manual mode (unless locked) or leaves it; manual mode
    // starts from the present command.
    emit(out, "if((%s == TRUE) && (%s == FALSE))\n", txt(block, k_bt_toggle), txt(block, k_bt_toggle_prev));
    emit(out, "   {\n");
    emit(out, "   if((%s == FALSE) && (%s == FALSE))\n", txt(block, k_bt_auto_lock), man);
    emit(out, "      {\n");
    emit(out, "      %s = TRUE;\n", man);
    emit(out, "      %s = %s;\n", txt(block, k_bt_man_sp), output);
    emit(out, "      }\n");
    emit(out, "   else\n");
    emit(out, "      %s = FALSE;\n", man);
    emit(out, "   }\n");
    emit(out, "if(%s == TRUE)\n", txt(block, k_bt_sel_ilck));
    emit(out, "   %s = %s;\n", output, txt(block, k_bt_ilck_sp));
    emit(out, "else if(%s == FALSE)\n", man);
    emit(out, "   %s = %s;\n", output, txt(block, k_bt_auto_sp));
    emit(out, "else\n");
    emit(out, "   %s = %s;\n", output, txt(block, k_bt_man_sp));
    emit(out, "%s = %s;\n", txt(block, k_bt_toggle_prev), txt(block, k_bt_toggle));
    end_enable(out, en);
    return 0;
}

int gen_b_mon(block_rec& block) {
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, k_bm_enable);
    if (en == enable_state::suppressed) return 0;
    const std::string zero = rc_name(0.0);
    const std::string period = rc_name(rg_period_s(block));
    emit(out, "if(%s == TRUE)\n", txt(block, k_bm_sp));
    monitor_state(out, block, k_bm_elapsed_0, k_bm_timer_0, k_bm_timer_1, k_bm_time_1, k_bm_elapsed_1, zero, period);
    emit(out, "else\n");
    monitor_state(out, block, k_bm_elapsed_1, k_bm_timer_1, k_bm_timer_0, k_bm_time_0, k_bm_elapsed_0, zero, period);
    // The state comes from the limit feedback where it is used, else from the time alone.
    emit(out, "%s = (%s) ? %s : %s;\n", txt(block, k_bm_state_1), txt(block, k_bm_fb_1_enb), txt(block, k_bm_fb_1),
         txt(block, k_bm_elapsed_1));
    emit(out, "%s = (%s) ? %s : %s;\n", txt(block, k_bm_state_0), txt(block, k_bm_fb_0_enb), txt(block, k_bm_fb_0),
         txt(block, k_bm_elapsed_0));
    emit(out, "%s = %s && !%s;\n", txt(block, k_bm_pv1), txt(block, k_bm_state_1), txt(block, k_bm_state_0));
    emit(out, "%s = !%s && %s;\n", txt(block, k_bm_pv0), txt(block, k_bm_state_1), txt(block, k_bm_state_0));
    emit(out, "%s = %s && !%s;\n", txt(block, k_bm_fail_1), txt(block, k_bm_elapsed_1), txt(block, k_bm_pv1));
    emit(out, "%s = %s && !%s;\n", txt(block, k_bm_fail_0), txt(block, k_bm_elapsed_0), txt(block, k_bm_pv0));
    emit(out, "%s = %s || %s;\n", txt(block, k_bm_fail), txt(block, k_bm_fail_1), txt(block, k_bm_fail_0));
    end_enable(out, en);
    return 0;
}

int gen_b_function(block_rec& block) {
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, k_bf_enable);
    if (en == enable_state::suppressed) return 0;
    const int inputs = group_instance_count(block, k_bf_inputs);
    const int pieces = group_instance_count(block, k_bf_pieces);
    // The locals occupy task stack.
    const int rg = rategrp_index(gen_text(block, 0));
    if (rg >= 0 && rg < static_cast<int>(sizeof rg_extra_stack / sizeof rg_extra_stack[0]))
        rg_extra_stack[rg] += inputs;
    for (int i = 0; i < inputs; ++i) prepare_expression_text(group_member(block, k_bf_inputs, i, k_bf_name).value);
    for (int i = 0; i < pieces; ++i) prepare_expression_text(group_member(block, k_bf_pieces, i, 0).value);

    emit(out, "   {\n");
    emit(out, "   QXBOOLEAN ");
    for (int i = 0; i < inputs; ++i) {
        const char* name = group_member(block, k_bf_inputs, i, k_bf_name).value.c_str();
        if (i + 1 < inputs)
            emit(out, "%s,", name);
        else
            emit(out, "%s;\n", name);
    }
    for (int i = 0; i < inputs; ++i)
        emit(out, "  %s = %s;\n", group_member(block, k_bf_inputs, i, k_bf_name).value.c_str(),
             group_member(block, k_bf_inputs, i, k_bf_in).value.c_str());
    emit(out, "   %s = ", txt(block, k_bf_out));
    for (int i = 0; i < pieces; ++i) {
        if (i == 0)
            emit(out, "%s", group_member(block, k_bf_pieces, i, 0).value.c_str());
        else
            emit(out, "\n            %s", group_member(block, k_bf_pieces, i, 0).value.c_str());
    }
    emit(out, ";\n");
    emit(out, "   }\n");
    end_enable(out, en);
    return 0;
}

int gen_load_var(block_rec& block) {
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, k_lv_enable);
    if (en == enable_state::suppressed) return 0;
    const char* operand = txt(block, k_lv_operand);
    const char* low = txt(block, k_lv_low);
    const std::string fresh = rc_name(44.44);
    emit(out, "%s = %s;\n", operand, fresh.c_str());
    if (text_is_true(gen_text(block, k_lv_ramp))) {
        const char* rate = txt(block, k_lv_rate);
        const char* position = txt(block, k_lv_position);
        const char* falling = txt(block, k_lv_falling);
        const std::string zero = rc_name(0.0);
        // The step per pass; the period is written as a plain number here.
        const double period = rg_period_s(block);
        if (!is_connected(block, k_lv_rate)) {
            if (rc_number(gen_text(block, k_lv_rate)) == 0.0)
                emit(out, "tr2=%s;\n", zero.c_str());
            else
                emit(out, "tr2=REAL_DIV(%1.9f,%s);\n", period, rate);
        } else {
            emit(out, "if (REAL_EQU(%s,%s) == TRUE)\n", rate, zero.c_str());
            emit(out, "   tr2 = %s;\n", zero.c_str());
            emit(out, "else tr2=REAL_DIV(%1.9f,%s);\n", period, rate);
        }
        emit(out, "if (%s == TRUE)\n", falling);
        emit(out, "   tr1=%s=REAL_SUB(%s,tr2);\n", position, position);
        emit(out, "else\n");
        emit(out, "   tr1=%s=REAL_ADD(%s,tr2);\n", position, position);
        // Only the working value is limited at the ends, where the direction turns.
        const std::string one = rc_name(1.0);
        emit(out, "if (REAL_GTR(tr1, %s))\n", one.c_str());
        emit(out, "   tr1=%s,%s=TRUE;\n", one.c_str(), falling);
        emit(out, "else if (REAL_LES(tr1, %s))\n", zero.c_str());
        emit(out, "   tr1=%s,%s=FALSE;\n", zero.c_str(), falling);
        emit(out, "tr1 = REAL_ADD(%s,REAL_MUL(tr1,REAL_SUB(%s,%s)));\n", low, txt(block, k_lv_high), low);
        emit(out, "%s = tr1;\n", txt(block, k_lv_out));
        emit(out, "for (ti1=REAL_TRUNC(tr1); ti1>0; ti1--)\n");
    } else {
        emit(out, "%s = %s;\n", txt(block, k_lv_out), low);
        emit(out, "for (ti1=REAL_TRUNC(%s); ti1>0; ti1--)\n", low);
    }
    write_dummy_work(out, operand);
    end_enable(out, en);
    return 0;
}

void gen_freerun_tasks() {
    output_streams_t& o = output_streams;
    emit(o.tmp_hdr, "extern int FieldBusUsed;\n");
    emit(o.tmp_ram, "int FieldBusUsed;\n");
    emit(o.tmp_init, "   FieldBusUsed = FALSE;\n");
    emit(o.tmp_hdr, "extern int HasGdxBlock;\n");
    emit(o.tmp_hdr, "extern STRNG GdxFileName;\n");
    emit(o.tmp_hdr, "extern char GdxFileCmd[];\n");
    emit(o.tmp_ram, "int HasGdxBlock;\n");
    emit(o.tmp_ram, "STRNG GdxFileName;\n");
    emit(o.tmp_ram, "char GdxFileCmd[10];\n");
    emit(o.tmp_init, "   HasGdxBlock = FALSE;\n");
}
