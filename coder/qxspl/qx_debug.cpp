// DEBUG variables of the process-language programs: the rows that the debug
// tables list for them, by type category, and their extern declarations in
// tmp_hdr.h so that the table file can take their addresses.

#include <deque>

#include "core/console.h"
#include "qxspl/qx_internal.h"
#include "qxspl/qxspl.h"

namespace {

// The six queues, first in first out, in the order their categories are written.
enum { q_array, q_bool, q_int, q_real, q_str, q_tmr, q_count };
const char* const k_category[q_count] = {"_QXSPL_ARRAY", "_QXSPL_BOOL", "_QXSPL_INT",
                                          "_QXSPL_REAL", "_QXSPL_STR", "_QXSPL_TMR"};

char letter_of(int kind) {
    switch (kind) {
        case ty_integer: return 'I';
        case ty_real: return 'A';
        case ty_boolean: return 'B';
        case ty_timer: return 'T';
        case ty_string: return 'C';
        default: return 0;
    }
}

void queue_dbug_vars(const qx_name_rec* n, std::deque<const qx_name_rec*> (&queues)[q_count]) {
    if (n->kind != nk_global || !n->debug || n->type == nullptr) return;
    const qx_type_desc* t = n->type;
    if (t->kind == ty_array) {
        if (t->upper != 0) queues[q_array].push_back(n);
        return;
    }
    switch (t->kind) {
        case ty_integer: queues[q_int].push_back(n); break;
        case ty_real: queues[q_real].push_back(n); break;
        case ty_boolean: queues[q_bool].push_back(n); break;
        case ty_timer: queues[q_tmr].push_back(n); break;
        case ty_string: queues[q_str].push_back(n); break;
        default: break;  // no service type for the other kinds
    }
}

}  // namespace

std::vector<qxspl_dbug_category> collect_qxspl_dbug_vars() {
    std::vector<qxspl_dbug_category> out;
    if (!qxspl_compiled || qx_sym.global_scope == nullptr) return out;
    std::deque<const qx_name_rec*> queues[q_count];
    // The scope's names in name order without regard to case.
    for (const auto& entry : qx_sym.global_scope->routine->names) queue_dbug_vars(entry.second, queues);
    FILE* hdr = qx_hdr();
    for (int q = 0; q < q_count; ++q) {
        if (queues[q].empty()) continue;
        qxspl_dbug_category cat;
        cat.name = k_category[q];
        for (const qx_name_rec* n : queues[q]) {
            const char* c = n->cname.c_str();
            if (q == q_array) {
                // One dimension of elements; the elements' kind decides the row type.
                const qx_type_desc* e = n->type->element;
                const char letter = e != nullptr ? letter_of(e->kind) : 0;
                switch (letter) {
                    case 'I': emit(hdr, "extern INTEGER %s[];\n", c); break;
                    case 'A': emit(hdr, "extern REAL %s[];\n", c); break;
                    case 'B': emit(hdr, "extern QXBOOLEAN %s[];\n", c); break;
                    case 'T': emit(hdr, "extern struct time_event %s[];\n", c); break;
                    case 'C': emit(hdr, "extern char %s[][%d];\n", c, e->length + 1); break;
                    default: continue;
                }
                for (int i = n->type->lower; i <= n->type->upper; ++i) {
                    std::string ref = format_text("%s[%d]", c, i - n->type->lower);
                    if (letter == 'C') ref += "[0]";
                    cat.rows.push_back({letter, ref, format_text("%s.[%d]", n->name.c_str(), i)});
                }
                continue;
            }
            const char letter = letter_of(n->type->kind);
            switch (letter) {
                case 'I': emit(hdr, "extern INTEGER %s;\n", c); break;
                case 'A': emit(hdr, "extern REAL %s;\n", c); break;
                case 'B': emit(hdr, "extern QXBOOLEAN %s;\n", c); break;
                case 'T': emit(hdr, "extern struct time_event %s;\n", c); break;
                case 'C': emit(hdr, "extern char %s[];\n", c); break;
                default: continue;
            }
            // The service tools show the variable under its name in the program.
            cat.rows.push_back({letter, letter == 'C' ? format_text("%s[0]", c) : n->cname, n->name});
        }
        if (!cat.rows.empty()) out.push_back(cat);
    }
    return out;
}
