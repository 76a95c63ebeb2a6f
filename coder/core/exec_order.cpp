#include "exec_order.h"

#include <cstdio>
#include <cstring>
#include <deque>

#include "blocktree.h"
#include "console.h"
#include "outfiles.h"
#include "passes.h"
#include "rategroups.h"
#include "read_ahead.h"
#include "settings.h"
#include "type_props.h"

int rategroup_thread_count = 0;

namespace {
constexpr int k_first_periodic = 3;
constexpr int k_last_periodic = 9;

bool g_loop_found = false;   // a loop was found somewhere
bool g_walk_stopped = false; // the current walk met a loop

// Consumer field names whose inputs may close a loop, compared over the given length.
struct loop_breaker {
    const char* prefix;
    size_t length;
};
constexpr loop_breaker k_loop_breakers[] = {
    {"FEEDBACK", 8}, {"AW_V_", 5},   {"BW_V_", 5},   {"AR_V_", 5},   {"BR_V_", 5},    {"AW_DR_", 5},
    {"BW_DR_", 5},   {"AR_D_", 5},   {"BR_D_", 5},   {"REDUN_", 6},  {"RM_POS_", 7},  {"RM_FLT_", 7},
    {"SF_SEL_", 7},  {"AI_V_", 5},   {"AI_D_", 5},   {"AO_V_", 5},   {"BI_V_", 5},    {"BI_D_", 5},
    {"BO_V_", 5},    {"IN_CTRL", 7},
};

const char* template_name(const block_rec* b) { return b->tmpl != nullptr ? b->tmpl->name : ""; }

bool is_loop_breaker(const char* field_name) {
    if (field_name == nullptr) return false;
    for (const loop_breaker& lb : k_loop_breakers)
        if (std::strncmp(field_name, lb.prefix, lb.length) == 0) return true;
    return false;
}

bool takes_part(const field_rec& f) {
    const template_field* tf = f.tfield;
    if (tf == nullptr || tf->flags == nullptr || std::strchr(tf->flags, 'N') == nullptr) return false;
    if (tf->values == nullptr || tf->values->text == nullptr) return false;
    return std::strpbrk(tf->values->text, "BICAT") != nullptr;
}

void write_info_block_line(const block_rec* b) {
    emit(output_streams.info, "blkname = %s blockkind = %s\n", b->name.c_str(), template_name(b));
}

[[noreturn]] void reorder_error(int n) {
    con_error("Error %d in reorder_blocks\n", n);
    coder_exit(255);
}

type_order order_of(const block_rec* b) { return block_props(b).order; }

// One pass over a list: blocks for which to_end holds go behind the last block in their
// order; blocks for which to_front holds go to the front, one by one.
void move_blocks(rglist_node*& head, bool (*to_end)(const block_rec*), bool (*to_front)(const block_rec*)) {
    rglist_node* tail = head;
    while (tail != nullptr && tail->next != nullptr) tail = tail->next;
    rglist_node* first_moved = nullptr;
    rglist_node* prev = nullptr;  // the node before n, null while n is the head
    rglist_node* n = head;
    while (n != nullptr && n != first_moved) {
        rglist_node* next = n->next;
        const bool end = to_end(n->block);
        const bool front = !end && to_front != nullptr && to_front(n->block);
        if (!end && !front) {
            prev = n;
            n = next;
            continue;
        }
        (prev != nullptr ? prev->next : head) = next;
        if (tail == n) tail = prev;
        if (end) {
            n->next = nullptr;
            (tail != nullptr ? tail->next : head) = n;
            tail = n;
            if (first_moved == nullptr) first_moved = n;
        } else {
            n->next = head;
            head = n;
            if (tail == nullptr) tail = n;
            if (prev == nullptr) prev = n;
        }
        n = next;
    }
}

// Where each block of a periodic group's list stands: its node, the node before it (null
// at the head) and an order label that rises along the list. Moves keep it current, so a
// move needs no search of the list.
// Each block finds its entry through its order slot, without a hash lookup; an entry
// whose block is another one is not the block's (the table was cleared since).
struct list_pos {
    rglist_node* node = nullptr;
    rglist_node* prev = nullptr;
    unsigned long long label = 0;
    int group = -1;
    const block_rec* block = nullptr;
};
std::deque<list_pos> g_positions;  // entries stay in place while others are added
bool g_positions_live = false;  // kept current by the ordering pass; else made per call

constexpr unsigned long long k_label_step = 1ULL << 32;

list_pos* entry_of(const block_rec* b) {
    const int s = b->order_slot;
    if (s < 0 || static_cast<size_t>(s) >= g_positions.size() || g_positions[static_cast<size_t>(s)].block != b)
        return nullptr;
    return &g_positions[static_cast<size_t>(s)];
}

// The block's entry, a new empty one when it has none.
list_pos& position_entry(block_rec* b) {
    if (list_pos* e = entry_of(b)) return *e;
    b->order_slot = static_cast<int>(g_positions.size());
    g_positions.push_back(list_pos{});
    g_positions.back().block = b;
    return g_positions.back();
}

void index_group(int g) {
    rglist_node* prev = nullptr;
    unsigned long long label = 0;
    for (rglist_node* n = rategroup_table[g].list; n != nullptr; prev = n, n = n->next)
        position_entry(n->block) = list_pos{n, prev, label += k_label_step, g, n->block};
}

list_pos* position_of(const block_rec* b, int g) {
    list_pos* e = entry_of(b);
    if (e == nullptr || e->group != g || e->node->block != b) return nullptr;
    return e;
}
// The moves of reorder_can_blocks, by the order lines of the block types.
bool is_node_output(const block_rec* b) { return order_of(b) == type_order::node_output; }
bool is_can_network(const block_rec* b) { return order_of(b) == type_order::can_network; }
bool is_delay_or_can_write(const block_rec* b) {
    return order_of(b) == type_order::delay || order_of(b) == type_order::can_write;
}
bool is_can_read(const block_rec* b) { return order_of(b) == type_order::can_read; }

// An output that its type's unordered_output line names: an input reading it does not
// place its reader after the block.
bool is_unordered_output(const block_rec* owner, const field_rec& output) {
    const char* name = block_props(owner).unordered_output;
    return name != nullptr && output.name == name;
}
}  // namespace

void reset_exec_order_state() {
    rategroup_thread_count = 0;
    g_loop_found = false;
    g_walk_stopped = false;
    g_positions_live = false;
    g_positions.clear();
}

void clear_visit_states() {
    for (int g = k_first_periodic; g <= k_last_periodic; ++g)
        for (rglist_node* n = rategroup_table[g].list; n != nullptr; n = n->next) n->block->visit = 0;
}

void reorder_blocks(block_rec* p, block_rec* c) {
    if (p == c) reorder_error(1);
    const int rg = c->rategroup >= 0 && c->rategroup < k_rategroup_rows ? c->rategroup : 0;
    if (!g_positions_live) {
        g_positions.clear();
        index_group(rg);
    }
    list_pos* cp = position_of(c, rg);
    if (cp == nullptr) reorder_error(2);
    list_pos* pp = position_of(p, rg);
    if (pp == nullptr || pp->label <= cp->label) reorder_error(3);

    rglist_node*& head = rategroup_table[rg].list;
    rglist_node* pn = pp->node;
    rglist_node* after = pn->next;
    (pp->prev != nullptr ? pp->prev->next : head) = after;
    if (after != nullptr) position_entry(after->block).prev = pp->prev;

    rglist_node* before = cp->prev;
    pn->next = cp->node;
    (before != nullptr ? before->next : head) = pn;
    pp->prev = before;
    cp->prev = pn;
    const unsigned long long low = before != nullptr ? position_entry(before->block).label : 0;
    if (cp->label - low >= 2)
        pp->label = low + (cp->label - low) / 2;
    else
        index_group(rg);  // no room between the neighbours' labels: number the list anew
    if (!g_positions_live) g_positions.clear();
}

void visit_block_inputs(block_rec* c, std::vector<field_rec>& fields) {
    for (field_rec& f : fields) {
        if (g_walk_stopped) return;
        if (f.tfield != nullptr && f.tfield->kind == 1) {
            visit_block_inputs(c, f.instances);
            continue;
        }
        if (!takes_part(f)) continue;
        // The rate-group lists were built from these value texts just before, and each
        // input found there holds its producer: the field of the named block, whose owner
        // that block is. Only an input left without one is looked up by its text again.
        block_rec* pb = nullptr;
        field_rec* p = f.producer;
        if (p != nullptr)
            pb = p->owner;
        else
            p = find_field_ref(f.value, &pb);
        if (p == nullptr || pb == nullptr) continue;
        if (pb->rategroup != c->rategroup) continue;
        if (is_loop_breaker(f.tfield->name)) continue;
        if (is_unordered_output(pb, *p)) continue;
        if (pb == c) continue;  // a block reading its own output keeps its place
        if (pb->visit == 0) {
            pb->visit = 2;
            reorder_blocks(pb, c);
            visit_block_inputs(pb, pb->fields);
            pb->visit = 1;
            if (g_walk_stopped) write_info_block_line(c);
        } else if (pb->visit == 2) {
            g_loop_found = true;
            g_walk_stopped = true;
            emit(output_streams.info, "\nNew Loop\n");
            write_info_block_line(c);
        }
    }
}

void reorder_can_blocks() {
    for (int g = k_first_periodic; g <= k_last_periodic; ++g) {
        rglist_node*& head = rategroup_table[g].list;
        if (rglist_length(head) < 2) continue;
        move_blocks(head, is_node_output, nullptr);
        move_blocks(head, is_can_network, nullptr);
        move_blocks(head, is_delay_or_can_write, is_can_read);
    }
}

void write_exec_order_list() {
    FILE* blk = output_streams.tmp_blk;
    FILE* info = output_streams.info;
    emit(blk, "\n     /* Block exec order list for rate groups \n\n");
    emit(info, "\n    /* Block exec order list for rate groups \n\n");
    for (int g = k_last_periodic; g >= 0; --g) {
        const rategroup_entry& e = rategroup_table[g];
        if (e.list == nullptr) continue;
        for (FILE* out : {blk, info}) {
            emit(out, "\nBlock exec order list for rate group %s\n\n", e.name);
            list_read_ahead ahead = start_read_ahead(e.list);
            for (const rglist_node* n = e.list; n != nullptr; n = n->next) {
                step_read_ahead(ahead);
                emit(out, "blkname = %s blockkind = %s\n", n->block->name.c_str(), template_name(n->block));
            }
        }
    }
    emit(blk, "\n     end of exec order list for rate groups */\n\n");
    emit(info, "\n     end of exec order list for rate groups */\n\n");
}

void setup_exec_order() {
    g_loop_found = false;
    clear_visit_states();
    rategroup_thread_count = 0;
    for (int g = k_first_periodic; g <= k_last_periodic; ++g)
        if (rategroup_table[g].list != nullptr) ++rategroup_thread_count;
    g_positions.clear();
    for (int g = k_first_periodic; g <= k_last_periodic; ++g) index_group(g);
    g_positions_live = true;
    for (int g = k_first_periodic; g <= k_last_periodic; ++g) {
        list_read_ahead ahead = start_read_ahead(rategroup_table[g].list);
        for (rglist_node* n = rategroup_table[g].list; n != nullptr; n = n->next) {
            step_read_ahead(ahead);
            block_rec* b = n->block;
            if (b->visit != 0) continue;
            b->visit = 2;
            g_walk_stopped = false;
            visit_block_inputs(b, b->fields);
            b->visit = 1;
        }
    }
    g_positions_live = false;
    g_positions.clear();
    reorder_can_blocks();
    lay_out_rglists();
    if (g_loop_found) {
        con_error("\n\n\n\n\n\n");
        con_error("  A loop in the application program has been detected.\n");
        con_error("\n  If a loop is necessary it must be manually broken\n");
        con_error("  by using one of the loop breaker blocks \n");
        con_error("  ZMINUS1 or B_ZMINUS1.  All PID blocks\n");
        con_error("  have an automatic loop breaker function with the \n");
        con_error("  FEEDBACK inputs.  If a block is looped back\n");
        con_error("  directly to itself, the loop is automatically broken\n");
        con_error("  after the output and before the input.");
        con_error("\n\n\n");
        con_error("  CHECK \"info\" file for loop information!");
        coder_exit(255);
    }
    write_exec_order_list();
}
