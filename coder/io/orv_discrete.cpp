// Generators of the CPU board's contact inputs (with optional time-stamping of
// their low and high events) and of the relay outputs of its relay row.
#include <string>

#include "blocks/gen_util.h"
#include "core/blocktree.h"
#include "core/codegen.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "io/orv_discrete.h"
#include "io/orv_frame.h"

namespace {
enum { bi_enable_ts = 1, bi_rst_ts = 2, bi_out = 3, bi_not = 4, bi_lo_event = 5, bi_lo_time = 6, bi_hi_event = 7,
       bi_hi_time = 8, bi_raw = 9, bi_raw_lo = 10, bi_raw_hi = 11, bi_armed = 12 };
enum { bo_in = 1, bo_display = 2 };

// Clears the input's bits in the board's event latches with interrupts masked.
void clear_event_bits(FILE* o, unsigned mask, const char* indent) {
    emit(o, "%sdisable(&ps);\n", indent);
    emit(o, "%sLoEventLatch &= ~(0x%1X);\n", indent, mask);
    emit(o, "%sHiEventLatch &= ~(0x%1X);\n", indent, mask);
    emit(o, "%srestore(ps);\n", indent);
}
}  // namespace

int gen_bi_orv(block_rec& b) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    FILE* g = orv_gather_stream();
    const int channel = b.work[io_channel];
    const unsigned mask = static_cast<unsigned>(b.work[io_address]);
    if (orv_cpu_contact_inputs_pending) {
        emit(orv_init_stream(), "   InitDiscreteIns();\n");
        orv_cpu_contact_inputs_pending = false;
    }
    const char* raw = orv_text(b, bi_raw);
    emit(g, "   /* Gather BI_ORV Channel %d */\n", channel);
    if (channel <= 8)
        emit(g, "   %s = ((QXIO_fpgaRdUint16(FPGA_BI_BANK1_ADDR) & 0x%04X) != 0);\n", raw, mask);
    else
        emit(g, "   %s = ((QXIO_fpgaRdUint16(FPGA_BI_BANK2_ADDR) & 0x%04X) != 0);\n", raw, mask >> 8);
    emit(g, "   %s = LoEventLatch;\n", orv_text(b, bi_raw_lo));
    emit(g, "   %s = HiEventLatch;\n", orv_text(b, bi_raw_hi));
    emit(o, "%s = %s;\n", orv_text(b, bi_out), raw);
    emit(o, "%s = !%s;\n", orv_text(b, bi_not), orv_text(b, bi_out));

    const bool connected = orv_connected(b, bi_enable_ts);
    if (!connected && !orv_const_true(b, bi_enable_ts)) return 0;
    const char* armed = orv_text(b, bi_armed);
    const char* lo_event = orv_text(b, bi_lo_event);
    const char* hi_event = orv_text(b, bi_hi_event);
    if (connected) {
        emit(o, "/* If timestamping enabled */\n");
        emit(o, "if (%s == TRUE)\n", orv_text(b, bi_enable_ts));
        emit(o, "   {\n");
    }
    emit(orv_init_stream(), "   %s = 0x3;\n", armed);
    emit(o, "   /* if low event and armed */\n");
    emit(o, "   if ((%s & 0x%1X) && (%s & 0x1))\n", orv_text(b, bi_raw_lo), mask, armed);
    emit(o, "      {\n");
    emit(o, "      %s = TRUE;\n", lo_event);
    emit(o, "      %s &= 0xfffffffe;\n", armed);
    emit(o, "      /* Capture the time */\n");
    emit(o, "      %s = DinTimeStampLo[%d];\n", orv_text(b, bi_lo_time), channel - 1);
    emit(o, "      }\n");
    emit(o, "   /* if high event and armed */\n");
    emit(o, "   if ((%s & 0x%1X) && (%s & 0x2))\n", orv_text(b, bi_raw_hi), mask, armed);
    emit(o, "      {\n");
    emit(o, "      %s = TRUE;\n", hi_event);
    emit(o, "      %s &= 0xfffffffd;\n", armed);
    emit(o, "      /* Capture the time */\n");
    emit(o, "      %s = DinTimeStampHi[%d];\n", orv_text(b, bi_hi_time), channel - 1);
    emit(o, "      }\n");
    emit(o, "   /* rearm and clear events if reset */\n");
    emit(o, "   if (%s == TRUE)\n", orv_text(b, bi_rst_ts));
    emit(o, "      {\n");
    emit(o, "      %s = FALSE;\n", lo_event);
    emit(o, "      %s = FALSE;\n", hi_event);
    emit(o, "      %s = 0x3;\n", armed);
    clear_event_bits(o, mask, "      ");
    emit(o, "      }\n");
    if (connected) {
        emit(o, "   }\n");
        emit(o, "else\n");
        emit(o, "   {\n");
        emit(o, "   %s = FALSE;\n", lo_event);
        emit(o, "   %s = FALSE;\n", hi_event);
        emit(o, "   %s = 0x3;\n", armed);
        clear_event_bits(o, mask, "   ");
        emit(o, "   }\n");
    }
    return 0;
}

int gen_bo_orv(block_rec& b) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    const char* display = orv_text(b, bo_display);
    emit(orv_gather_stream(), "   WriteDiscreteOut(%d, %s);\n", b.work[io_channel], display);
    emit(o, "/* %s was output during I/O scattering */\n", display);
    emit(o, "%s = %s;\n", display, orv_text(b, bo_in));
    return 0;
}
