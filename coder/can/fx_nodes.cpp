#include "can/fx_nodes.h"

#include "can/can_setup.h"
#include "core/blocktree.h"
#include "template_fields.h"

// A real-time network runs with its fastest node, and never slower than 20 ms (its
// nodes have their groups already: their callbacks are walked first).
void assign_rt_can_ntw_rate_group(const char*, block_rec* ntw, void*) {
    constexpr int rt_dev = fld::RT_CAN_NTW::RPT_RT_DEV;
    int g = 6;
    if (rt_dev < ntw->field_count())
        for (const field_rec& f : ntw->fields[rt_dev].instances)
            if (block_rec* node = block_named_by(f))
                if (node->rategroup > g) g = node->rategroup;
    ntw->rategroup = g;
}
