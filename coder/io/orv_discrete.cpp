// Generators of the CPU board's contact inputs (with optional time-stamping of
// their low and high events) and of the relay outputs of its relay row.
#include <string>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/codegen.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "io/orv_discrete.h"
#include "io/orv_frame.h"
#include "template_fields.h"

namespace {
namespace bi = fld::BI_ORV;
namespace bo = fld::BO_ORV;

// Clears the input's bits in the board's event latches with interrupts masked.
void clear_event_bits(FILE* o, unsigned mask, const char* indent) {
    // Each &= reads and writes back a whole latch word that holds the bits of other inputs too;
    // with interrupts on, an event latched between the read and the write would be lost.
    emit(o, "%sdisable(&ps);\n", indent);
    emit(o, "%sLoEventLatch &= ~(0x%1X);\n", indent, mask);
    emit(o, "%sHiEventLatch &= ~(0x%1X);\n", indent, mask);
    emit(o, "%srestore(ps);\n", indent);
}
}  // namespace

// The gather stream samples the contact and the latches, the block stream works on those samples,
// and the init stream arms the time-stamps. The channel number and mask must be bound beforehand.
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
    const char* raw = orv_text(b, bi::RAW);
    emit(g, "   /* Gather BI_ORV Channel %d */\n", channel);
    // Channels 1 to 8 are read from bank 1, higher ones from bank 2, whose word starts again at
    // bit 0: a mask of 0x0100 is tested there as 0x0001. The event latches keep the unshifted
    // mask.
    if (channel <= 8)
        emit(g, "   %s = ((QXIO_fpgaRdUint16(FPGA_BI_BANK1_ADDR) & 0x%04X) != 0);\n", raw, mask);
    else
        emit(g, "   %s = ((QXIO_fpgaRdUint16(FPGA_BI_BANK2_ADDR) & 0x%04X) != 0);\n", raw, mask >> 8);
    emit(g, "   %s = LoEventLatch;\n", orv_text(b, bi::RAW_LO_EVT));
    emit(g, "   %s = HiEventLatch;\n", orv_text(b, bi::RAW_HI_EVT));
    emit(o, "%s = %s;\n", orv_text(b, bi::BI_ORV), raw);
    emit(o, "%s = !%s;\n", orv_text(b, bi::BI_NOT), orv_text(b, bi::BI_ORV));

    // A constant false ends the generator here, a constant true writes the stamping code without a
    // test, and a connected input writes it inside an if, with an else branch that rearms.
    const bool connected = orv_connected(b, bi::ENABLE_TS);
    if (!connected && !orv_const_true(b, bi::ENABLE_TS)) return 0;
    const char* armed = orv_text(b, bi::TS_ARMED);
    const char* lo_event = orv_text(b, bi::LO_TSEVENT);
    const char* hi_event = orv_text(b, bi::HI_TSEVENT);
    if (connected) {
        emit(o, "/* If timestamping enabled */\n");
        emit(o, "if (%s == TRUE)\n", orv_text(b, bi::ENABLE_TS));
        emit(o, "   {\n");
    }
    // Bit 0 arms the low event, bit 1 the high one. Capturing a low event turns 0x3 into 0x2, so
    // later low events leave LO_TIME alone until RST_TS or a disable sets 0x3 again.
    emit(orv_init_stream(), "   %s = 0x3;\n", armed);
    emit(o, "   /* if low event and armed */\n");
    emit(o, "   if ((%s & 0x%1X) && (%s & 0x1))\n", orv_text(b, bi::RAW_LO_EVT), mask, armed);
    emit(o, "      {\n");
    emit(o, "      %s = TRUE;\n", lo_event);
    emit(o, "      %s &= 0xfffffffe;\n", armed);
    emit(o, "      /* Capture the time */\n");
    emit(o, "      %s = DinTimeStampLo[%d];\n", orv_text(b, bi::LO_TIME), channel - 1);
    emit(o, "      }\n");
    emit(o, "   /* if high event and armed */\n");
    emit(o, "   if ((%s & 0x%1X) && (%s & 0x2))\n", orv_text(b, bi::RAW_HI_EVT), mask, armed);
    emit(o, "      {\n");
    emit(o, "      %s = TRUE;\n", hi_event);
    emit(o, "      %s &= 0xfffffffd;\n", armed);
    emit(o, "      /* Capture the time */\n");
    emit(o, "      %s = DinTimeStampHi[%d];\n", orv_text(b, bi::HI_TIME), channel - 1);
    emit(o, "      }\n");
    emit(o, "   /* rearm and clear events if reset */\n");
    emit(o, "   if (%s == TRUE)\n", orv_text(b, bi::RST_TS));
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
    const char* display = orv_text(b, bo::DISPLAY);
    // The relay gets DISPLAY, which the block code below sets from IN, so a new IN reaches it with
    // the first WriteDiscreteOut after that copy.
    emit(orv_gather_stream(), "   WriteDiscreteOut(%d, %s);\n", b.work[io_channel], display);
    emit(o, "/* %s was output during I/O scattering */\n", display);
    emit(o, "%s = %s;\n", display, orv_text(b, bo::IN));
    return 0;
}
