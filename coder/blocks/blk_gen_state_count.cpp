// Counters and the accumulator: edge counting, the up/down counter with its
// hysteresis, and integration of inputs over time with the elapsed time.
#include <string>
#include <vector>

#include "blocks/blk_gen_state.h"
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "template_fields.h"

namespace {
// Each generator writes C text for one block: it fetches the expressions of the block's fields,
// prints statements around them and returns 0. State such as edge flags and totals sits in the
// block's own variables, so it lasts from pass to pass. Where decide_bool finds an input constant,
// tests or whole sections are left out. This helper returns a pointer into the field's text, and
// the generators hold it across later calls, so that text must stay in place until they finish.
const char* txt(block_rec& block, int pos) { return gen_text(block, pos).c_str(); }
}  // namespace

// RST and TRIGGER act on their rising edge: RST_EDGE and EDGE remember that the input was already
// TRUE, so a signal held for many passes resets or counts once. Reset does not block counting, so
// with both edges in one pass the count ends at RST_VAL + 1.
int gen_counter(block_rec& block) {
    FILE* out = block_stream();
    const enable_state en = begin_enable(out, block, fld::COUNTER::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    const char* count = txt(block, fld::COUNTER::COUNTER);
    const char* rst_val = txt(block, fld::COUNTER::RST_VAL);
    const char* cmp_out = txt(block, fld::COUNTER::CMP_OUT);
    const char* edge = txt(block, fld::COUNTER::EDGE);
    const char* rst_edge = txt(block, fld::COUNTER::RST_EDGE);

    emit(out, "if (%s == TRUE)\n", txt(block, fld::COUNTER::RST));
    emit(out, "   {\n");
    emit(out, "   if (%s == FALSE)\n", rst_edge);
    emit(out, "      {\n");
    emit(out, "      %s = REAL_FLOAT(%s);\n", count, rst_val);
    emit(out, "      %s = TRUE;\n", rst_edge);
    emit(out, "      %s = FALSE;\n", cmp_out);
    emit(out, "      }\n");
    emit(out, "   }\n");
    emit(out, "else\n");
    emit(out, "   {\n");
    emit(out, "   %s = FALSE;\n", rst_edge);
    emit(out, "   }\n");

    emit(out, "if (%s == TRUE)\n", txt(block, fld::COUNTER::TRIGGER));
    emit(out, "   {\n");
    emit(out, "   if(%s == FALSE)\n", edge);
    emit(out, "      {\n");
    emit(out, "      %s = TRUE;\n", edge);
    emit(out, "      %s = REAL_ADD(%s,%s);\n", count, count, rc_name(1.0).c_str());
    emit(out, "      }\n");
    emit(out, "   }\n");
    emit(out, "else\n");
    emit(out, "   {\n");
    emit(out, "   %s = FALSE;\n", edge);
    emit(out, "   }\n");

    // CMP_OUT is latched: this test turns it on, and the reset edge turns it off. As the test
    // comes later, a RST_VAL at or above IN_1 turns it on again in the same pass.
    emit(out, "if(REAL_GEQ(%s,%s))\n", count, txt(block, fld::COUNTER::IN_1));
    emit(out, "   %s = TRUE;\n", cmp_out);
    end_enable(out, en);

    // Goes to the initialisation stream, outside the enable wrapper, so the count starts at
    // RST_VAL even while the block is disabled at run time.
    emit(output_streams.tmp_init, "%s = REAL_FLOAT(%s);\n", count, rst_val);
    return 0;
}

// The output turns on at THRESHOLD and off at 0, and in between it holds. With THRESHOLD 10,
// COUNT_UP_V 4 and COUNT_DN_V 3 the count climbs 4, 8, 10 (on), then falls 7, 4, 1, 0 (off).
int gen_ud_counter(block_rec& block) {
    FILE* out = block_stream();
    const char* output = txt(block, fld::UD_COUNTER::UD_COUNTER);
    const char* count = txt(block, fld::UD_COUNTER::ACCUM_VAL);
    const char* threshold = txt(block, fld::UD_COUNTER::THRESHOLD);
    const char* at_0 = txt(block, fld::UD_COUNTER::COUNT_AT_0);

    emit(out, "if (%s == TRUE)\n", txt(block, fld::UD_COUNTER::INPUT));
    emit(out, "   {\n");
    emit(out, "   %s = %s + %s;\n", count, count, txt(block, fld::UD_COUNTER::COUNT_UP_V));
    emit(out, "   if (%s >= %s)\n", count, threshold);
    emit(out, "      {\n");
    emit(out, "      %s = %s;\n", count, threshold);
    emit(out, "      %s = TRUE;\n", output);
    emit(out, "      }\n");
    emit(out, "   }\n");
    emit(out, "else\n");
    emit(out, "   {\n");
    emit(out, "   %s = %s - %s;\n", count, count, txt(block, fld::UD_COUNTER::COUNT_DN_V));
    emit(out, "   if (%s <= 0)\n", count);
    emit(out, "      {\n");
    emit(out, "      %s = 0;\n", count);
    emit(out, "      %s = FALSE;\n", output);
    emit(out, "      }\n");
    emit(out, "   }\n");

    emit(out, "if (%s == 0)\n", count);
    emit(out, "   %s = TRUE;\n", at_0);
    emit(out, "else\n");
    emit(out, "   %s = FALSE;\n", at_0);

    // A force written with a constant TRUE tests TRUE against TRUE: it always holds.
    for (const bool on : {true, false}) {
        // FORCE_ON is written first and FORCE_OFF second, so FORCE_OFF wins when both hold.
        // COUNT_AT_0 has been worked out by then, which is why each force sets it too.
        const int force = on ? fld::UD_COUNTER::FORCE_ON : fld::UD_COUNTER::FORCE_OFF;
        if (decide_bool(block, force) == bool_choice::never) continue;
        emit(out, "if (%s == TRUE)\n", txt(block, force));
        emit(out, "   {\n");
        emit(out, "   %s = %s;\n", count, on ? threshold : "0");
        emit(out, "   %s = %s;\n", output, on ? "TRUE" : "FALSE");
        emit(out, "   %s = %s;\n", at_0, on ? "FALSE" : "TRUE");
        emit(out, "   }\n");
    }
    return 0;
}

// Adds each input to its own output once per pass, scaled by its time base. An input of 120 with
// base MIN and a period of 0.5 s adds 0.5 * (120 / 60) = 1.0 per pass.
int gen_accum(block_rec& block) {
    const int n = group_instance_count(block, fld::ACCUM::RPT);
    // Seconds of each input's time base; 0 for a rate per pass.
    std::vector<double> seconds(static_cast<size_t>(n));
    // The choices are settled before the first emit, so a wrong one is met while nothing is
    // written yet. The stored values keep their quotes, hence the quotes in the comparisons.
    for (int i = 0; i < n; ++i) {
        const std::string& choice = group_member(block, fld::ACCUM::RPT, i, fld::ACCUM::RPT_m::TM_BASE_).value;
        if (choice == "\"HR\"")
            seconds[static_cast<size_t>(i)] = 3600.0;
        else if (choice == "\"MIN\"")
            seconds[static_cast<size_t>(i)] = 60.0;
        else if (choice == "\"SEC\"")
            seconds[static_cast<size_t>(i)] = 1.0;
        else if (choice == "\"RG\"")
            seconds[static_cast<size_t>(i)] = 0.0;
        else
            refuse_choice(block, group_member(block, fld::ACCUM::RPT, i, fld::ACCUM::RPT_m::TM_BASE_));
    }
    FILE* out = block_stream();
    const double dt = rg_period_s(block);
    const std::string dt_s = rc_name(dt);
    const std::string dt_us = rc_name(dt * 1000000.0);
    const std::string zero = rc_name(0.0);
    const std::string one = rc_name(1.0);
    const char* elap_time = txt(block, fld::ACCUM::ELAP_TIME);
    const char* elap_temp = txt(block, fld::ACCUM::ELAP_TEMP);
    const bool_choice rst = decide_bool(block, fld::ACCUM::RST);
    const bool_choice enbl = decide_bool(block, fld::ACCUM::ENBL);

    emit(out, "{\n");
    emit(out, "   double out[%d];\n", n);
    emit(out, "   double elap_time;\n");
    if (rst != bool_choice::never) {
        // A constant TRUE reset loses its condition but keeps its braces. No else follows it then,
        // so the accumulation below runs in the same pass.
        if (rst == bool_choice::at_run_time) emit(out, "if (%s == TRUE)\n", txt(block, fld::ACCUM::RST));
        emit(out, "   {\n");
        emit(out, "   %s = %s;\n", elap_temp, zero.c_str());
        for (int i = 0; i < n; ++i)
            emit(out, "   %s = %s;\n", group_member(block, fld::ACCUM::RPT, i, fld::ACCUM::RPT_m::OUT_).value.c_str(),
                 txt(block, fld::ACCUM::INIT_VAL));
        emit(out, "   %s.sec= %s.Usec = 0;\n", elap_time, elap_time);
        emit(out, "   }\n");
    }
    if (enbl != bool_choice::never) {
        // An else needs the if written for a run-time reset; the closing brace further down
        // depends on the same condition.
        if (rst == bool_choice::at_run_time) {
            emit(out, "else\n");
            emit(out, "   {\n");
        }
        if (enbl == bool_choice::at_run_time) emit(out, "   if (%s == TRUE)\n", txt(block, fld::ACCUM::ENBL));
        emit(out, "      {\n");
        for (int i = 0; i < n; ++i) {
            const char* acc = group_member(block, fld::ACCUM::RPT, i, fld::ACCUM::RPT_m::OUT_).value.c_str();
            const char* in = group_member(block, fld::ACCUM::RPT, i, fld::ACCUM::RPT_m::IN_).value.c_str();
            const double per = seconds[static_cast<size_t>(i)];
            if (per == 0.0)
                emit(out, "      out[%d] = REAL_ADD(%s,%s);\n", i, acc, in);
            else
                emit(out, "      out[%d] = REAL_ADD(%s,REAL_MUL(%s,REAL_DIV(%s,%s)));\n", i, acc, dt_s.c_str(), in,
                     rc_name(per).c_str());
            // A sum that is not a finite number restarts at 0.
            emit(out, "      if(_finite(out[%d]) == TRUE)\n", i);
            emit(out, "         %s = out[%d];\n", acc, i);
            emit(out, "      else{\n");
            emit(out, "         out[%d]=%s;\n", i, zero.c_str());
            emit(out, "         %s = %s;\n", acc, zero.c_str());
            emit(out, "         }\n");
        }
        emit(out, "      elap_time = REAL_ADD(%s,%s);\n", elap_temp, dt_s.c_str());
        // With a period of 0.25 s the sum goes 0.25, 0.5, 0.75, 1.0, 1.25. The last is the first
        // above 1, so sec goes up by one, Usec returns to 0 and 0.25 stays in ELAP_TEMP.
        emit(out, "      if (REAL_GTR(elap_time,%s))\n", one.c_str());
        emit(out, "         {\n");
        emit(out, "         %s.sec++;\n", elap_time);
        emit(out, "         %s.Usec=0;\n", elap_time);
        emit(out, "         elap_time = REAL_SUB(elap_time,%s);\n", one.c_str());
        emit(out, "         }\n");
        emit(out, "      else\n");
        emit(out, "         {\n");
        emit(out, "         %s.Usec += REAL_TRUNC(%s);\n", elap_time, dt_us.c_str());
        emit(out, "         }\n");
        emit(out, "      %s = elap_time;\n", elap_temp);
        emit(out, "      }\n");
        if (rst == bool_choice::at_run_time) emit(out, "   }\n");
    }
    emit(out, "}\n");
    return 0;
}
