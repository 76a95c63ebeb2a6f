#include "listings.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "blocktree.h"
#include "console.h"
#include "outfiles.h"
#include "passes.h"
#include "rategroups.h"
#include "read_ahead.h"
#include "settings.h"

namespace {
const char* template_name(const block_rec* b) { return b->tmpl != nullptr ? b->tmpl->name : ""; }

void list_outputs(FILE* out, const std::vector<field_rec>& fields) {
    for (const field_rec& f : fields) {
        if (f.tfield == nullptr) continue;
        if (f.tfield->kind == 1) {
            list_outputs(out, f.instances);
            continue;
        }
        if (f.tfield->direction == nullptr || std::strchr(f.tfield->direction, '>') == nullptr) continue;
        emit(out, "       R%s : %s %s\n", rategroup_mask_text(f.used_groups), value_kind_name(field_valuetype(f)),
             field_value_tail(f).c_str());
    }
}
}  // namespace

const char* rategroup_mask_text(int mask) {
    static char text[11];
    static const char k_index_chars[] = ".012345678";
    for (int i = 9, pos = 0; i >= 0; --i, ++pos) {
        const int bit = rategroup_table[i].bit;
        text[pos] = bit != 0 && (mask & bit) != 0 ? k_index_chars[i] : '-';
    }
    text[10] = '\0';
    return text;
}

std::string field_value_tail(const field_rec& field) {
    const size_t dot = field.value.rfind('.');
    return dot == std::string::npos ? field.value : field.value.substr(dot + 1);
}

void dump_blocks() {
    const std::string path = app_base_name + ".dmp";
    FILE* out = nullptr;
    if (!create_output_file(&out, path)) return;
    con_printf("Creating %s\n", path.c_str());
    emit(out, "----------------------------------------------\n");
    emit(out, "Block Output Reference Maps in RateGroup Order\n");
    emit(out, "   %s     %s     %s\n", path.c_str(), run_date_text.c_str(), run_time_text.c_str());
    emit(out, "----------------------------------------------\n");
    emit(out, "\n");
    for (int g = 9; g >= 0; --g) {
        const rategroup_entry& e = rategroup_table[g];
        int count = 0;
        list_read_ahead ahead = start_read_ahead(e.list);
        for (const rglist_node* n = e.list; n != nullptr; n = n->next, ++count) {
            step_read_ahead(ahead);
            const block_rec* b = n->block;
            emit(out, "%s :: R%s : %s (%s block)\n", e.name, rategroup_mask_text(b->used_groups), b->name.c_str(),
                 template_name(b));
            list_outputs(out, b->fields);
        }
        emit(out, "\nNumber of %s blocks = %d\n\n", e.name, count);
    }
    emit(out, "\n");
    close_stream(&out);
}

void list_blocks_by_id() {
    FILE* info = output_streams.info;
    emit(info, "\n\n\n*****************************************************\n");
    emit(info, "List of all block by Numeric Value\n");
    list_read_ahead ahead = start_read_ahead(rg_all_list);
    for (const rglist_node* n = rg_all_list; n != nullptr; n = n->next) {
        step_read_ahead(ahead);
        emit(info, "   ID=%2d, Kind=%10s Block=%s\n", n->block->block_id, template_name(n->block), n->block->name.c_str());
    }
    emit(info, "\n\n\n*****************************************************\n");
}
