/*
 * Builds the service tables of the generated program and the text around them: rows that tie an
 * address to a prompt, headers that group those rows by index range, and limit tables for tunable
 * values. begin_serv_tables opens the write hook and empties the tune lists, gen_init_blks_tail
 * closes the hook and init_blks, gen_dbug_tables then walks the block tree, and gen_serv_tables
 * writes the tune tables once their indexes are known. They share st, whose row counter supplies
 * the header ranges. Header rows wait in a temporary file because they arise while the variable
 * rows are still being written.
 */
#include "service/blk_quillon.h"
#include "service/blk_serv.h"
#include "service/serv_pass.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <cstring>
#include <unordered_map>

#include "blocks/blk_act_corr.h"
#include "blocks/blk_gen_alarm.h"
#include "blocks/blk_tolvane_manager.h"
#include "core/codeutil.h"
#include "core/gen_util.h"
#include "comm/blk_ladder.h"
#include "comm/blk_modbus.h"
#include "core/access_locks.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/reader.h"
#include "core/sections.h"
#include "core/storage.h"
#include "core/sys_info.h"
#include "core/settings.h"
#include "qxspl/qxspl.h"
#include "service/hmi.h"
#include "service/latch_ae_list.h"
#include "service/sid_build.h"
#include "service/sid_points.h"
#include "service/sid_zip.h"
#include "service/startup_tail.h"
#include "template_fields.h"

unsigned char using_quick_serv = 0;
unsigned char using_quick_conf = 0;

// Stays 0 while the first _dbug_var table suffices and becomes 1 when before_var_row opens the
// continuation in tmp_ser1.c.
int ser1_table_count = 0;
int ll_memory_type = 0;

namespace {
// A key's place in rows is the index written into the generated code, so rows may only grow at the
// end; by_key finds a key seen before.
struct tune_index_list {
    std::vector<tune_index_entry> rows;
    std::unordered_map<std::string, int> by_key;
};

// index belongs to the tune table that kind selects: _an_tune for 'A', _int_tune for 'I'. The
// block is kept to look up its EN_ENT_OUT field when the table is written.
struct samp_tune_entry {
    char table;
    char kind;
    int index;
    block_rec* block;
};

// The run-wide state of the service-table pass.
struct service_pass_state {
    tune_index_list tune[tt_count];
    std::vector<samp_tune_entry> samp_tunes;
    block_rec* quickserv = nullptr;
    block_rec* quickconf = nullptr;
    int var_rows = 0;          // _dbug_var rows, every table, dummies included
    int hdr_rows = 0;          // _dbug_hdr rows, dummies included
    int var_table = 0;         // 0 the first _dbug_var table, 1 its continuation in tmp_ser1.c
    int table_rows = 0;        // rows of the current table
    // Row number at which the current category began; its header row is written only once the
    // category's last row is known.
    int category_first = 0;
    std::string category;
    // Header rows without the dummies. As dummy row 0 comes first, the count is also the index of
    // the last real row: 3 rows occupy 1 to 3.
    int qserv_rows = 0;
    int qconf_rows = 0;
    int qserv_rd = 0, qserv_wr = 0, qconf_rd = 0, qconf_wr = 0;
    section_stream hdr_stream;
};
service_pass_state st;

FILE* var_stream() { return st.var_table == 0 ? output_streams.tmp_serv : output_streams.tmp_ser1; }

// Asked before block rows and quick rows; the framing dummy rows and the DEBUG variables of the
// process language are written regardless.
bool table_rows_wanted() { return flash_opt == 4 || simulate_mode || platform_flags.data_log_m_present; }

bool has_char(const char* text, char c) { return text != nullptr && std::strchr(text, c) != nullptr; }

const char* type_name(const block_rec* b) { return b != nullptr && b->tmpl != nullptr ? b->tmpl->name : ""; }

bool is_type(const block_rec* b, const char* type) { return std::strcmp(type_name(b), type) == 0; }

// The kind is the first character of the template field's first value text. Without one the result
// is the zero character, which get_block_name reads as the end of _dbug_var.
char type_letter(const field_rec& f) {
    if (f.tfield == nullptr || f.tfield->values == nullptr || f.tfield->values->text == nullptr) return '\0';
    return f.tfield->values->text[0];
}

bool equals_nocase(const std::string& a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The text between double quotes. Built by appending: GCC 12 at -O3 misreads the
// operator+ chain with a literal in front.
std::string quoted(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    out.append(text);
    out.push_back('"');
    return out;
}

// A character as a C character constant; the dummy rows carry the zero character.
std::string char_literal(char c) {
    if (c == '\0') return "'\\0'";
    std::string out = "'";
    if (c == '\'' || c == '\\') out.push_back('\\');
    out.push_back(c);
    out.push_back('\'');
    return out;
}

size_t prompt_limit() { return platform_flags.cpu_5200_family || simulate_mode ? 38 : 27; }

// Cuts a prompt longer than the limit + 2 to the limit + 1 characters. A prompt
// with its own quotes keeps at most the limit between them; it is already escaped,
// so the cut never leaves half an escape sequence before the closing quote.
std::string cut_prompt(const std::string& prompt, bool quoted) {
    // With the limit 27, a prompt of 29 characters still passes, which leaves room for two quotes;
    // one of 30 is cut to 28. For a quoted prompt those 28 are the opening quote and 27
    // characters, and the closing quote is put back.
    const size_t limit = prompt_limit();
    if (prompt.size() <= limit + 2) return prompt;
    con_error("WARNING! Service prompt string too long.\n");
    con_error("%s\n", prompt.c_str());
    std::string out = prompt.substr(0, limit + 1);
    if (quoted) {
        // An even run of backslashes at the cut is made of whole escapes; an odd one ends in half
        // an escape, so the last backslash goes. The loop stops before index 0, which holds the
        // opening quote.
        size_t backslashes = 0;
        for (size_t i = out.size(); i > 1 && out[i - 1] == '\\'; --i) ++backslashes;
        if (backslashes % 2 == 1) out.pop_back();
        out += '"';
    }
    con_error("Reduced to: %s\n", out.c_str());
    return out;
}

// A prompt that the row writer puts between quotes.
std::string plain_prompt(const std::string& prompt) { return c_literal_escape(cut_prompt(prompt, false)); }

// Before a row: a full first table (on a target that needs the limit) is closed with
// a terminator row, so that a reader counting rows stops inside it, and the rows go on
// in the continuation table of tmp_ser1.c.
void before_var_row() {
    // Runs before the row is written, so a table that is exactly full gets its terminator only
    // when another row comes. The 5200 family and the simulation keep a single table of any
    // length.
    if (st.table_rows < k_dbug_var_table_rows || platform_flags.cpu_5200_family || simulate_mode) return;
    if (st.var_table == 1) {
        con_error("\n\n\n\n\n\n");
        con_error("ERROR:  To many variable in the dbug_var table.\n");
        con_error("\n\n\n\n\n\n");
        coder_exit(2);
    }
    emit(output_streams.tmp_serv, " {'\\0','\\0',0,(ADDRESS)NULL, \"\", \"\"}  /* End of the first table */\n");
    // The terminator takes a row number too, so header ranges and _SIZE_DBUG_VARS count it: if it
    // is row 500, the continuation starts at 501.
    ++st.var_rows;
    emit(output_streams.tmp_serv, "   };\n");
    st.var_table = 1;
    // Counting afresh gives the continuation the same capacity; when that is used up as well, the
    // run ends with exit code 2.
    st.table_rows = 0;
    ++ser1_table_count;
    emit(output_streams.tmp_ser1, "struct s_dbug_var _dbug_var%d[]={\n", 0);
}

char shown_code(char serv_code) { return serv_code == '#' && st.var_table == 0 ? '*' : serv_code; }

// `shown` rows write a calibration code '#' as '*' while the first table is current.
void write_var_row(char kind, char code, int size, const std::string& value_item, const std::string& prompt_item,
                   const char* trailer, const std::string& rg_name, bool shown = false) {
    // This call can switch to the continuation table, so it has to come before shown_code and
    // var_stream, which both depend on the current table.
    before_var_row();
    if (shown) code = shown_code(code);
    emit(var_stream(), " {%s,%s,%d,%s %s, \"%s\"}%s\n", char_literal(kind).c_str(), char_literal(code).c_str(), size,
         value_item.c_str(), prompt_item.c_str(), c_literal_escape(rg_name).c_str(), trailer);
    ++st.var_rows;
    ++st.table_rows;
}

std::string address_of(const char* value) {
    return value == nullptr ? std::string("(ADDRESS)NULL,") : format_text("(ADDRESS)&%s,", value);
}

// The range ends at the newest row, so the call has to follow the category's last row and precede
// the next one: first 5 with 9 rows written gives {5,8,...}. A first of 0 marks a dummy row, as
// row 0 of _dbug_var is itself a dummy; its last index is a macro because the header count is not
// known yet.
void add_dbug_hdr_row(int first, const std::string& prompt, const char* trailer) {
    FILE* out = st.hdr_stream.f;
    const std::string p = plain_prompt(prompt);
    if (first == 0)
        emit(out, " {%d, _LAST_DBUG_HDR_INDEX, \"%s\"}%s\n", first, p.c_str(), trailer);
    else
        emit(out, " {%d,%d, \"%s\"}%s\n", first, st.var_rows - 1, p.c_str(), trailer);
    ++st.hdr_rows;
}

// Returns the key's index in the table and enters the key when it is new: the first gets 0, the
// next 1. A repeated key keeps its index and the tune block of its first entry, so the limits
// written are the ones from there.
int list_index(int table, block_rec* tune, const std::string& key) {
    tune_index_list& list = st.tune[table];
    auto found = list.by_key.find(key);
    if (found != list.by_key.end()) return found->second;
    const int index = static_cast<int>(list.rows.size());
    list.rows.push_back({key, index, tune});
    list.by_key.emplace(key, index);
    return index;
}

// ---- Rows of the application's blocks ------------------------------------------

std::string dbug_category_of(const block_rec* b) { return b->name.substr(0, b->name.find('.')); }

// The block name's last part, a dot and the field name.
std::string prompt_of(const std::string& refname) {
    // ENGINE.PID.KP gives PID.KP: the search goes back from the end over two dots. With fewer than
    // two, as in PID.KP, the whole name is kept.
    const size_t last = refname.rfind('.');
    if (last == std::string::npos || last == 0) return refname;
    const size_t before = refname.rfind('.', last - 1);
    return before == std::string::npos ? refname : refname.substr(before + 1);
}

// The value text as the application file gave it, with its '*' or '#' mark.
std::string source_text(const field_rec& f) {
    // For a tunable field, value serves as the C reference in the tables, so the text to show
    // comes from saved_value where there is one.
    const std::string& text = f.has_saved_value ? f.saved_value : f.value;
    if (!field_is_tunable(f)) return text;
    std::string out = "*";
    out.append(text);
    return out;
}

// Returns a reference, so a missing block or position has to give a string that outlives the call;
// the static empty one does.
const std::string& tune_limit(block_rec* tune, int pos) {
    static const std::string none;
    return tune != nullptr && static_cast<int>(tune->fields.size()) > pos ? tune->fields[pos].value : none;
}

bool is_optimised_away(const std::string& value) {
    for (const char* t : {"tr1", "tb1", "ti1", "tc1", "tt1", "tiDummy", "tbDummy", "trDummy", "ttDummy", "tcDummy"})
        if (value == t) return true;
    // Matches anywhere in the text: a value such as mr_temp3 counts as optimised away too.
    return value.find("temp") != std::string::npos;
}

// The tune blocks of every value kind hold their low and their high limit at the same
// positions.
static_assert(fld::A_TUNE::LO_LIM == fld::I_TUNE::LO_LIM && fld::A_TUNE::HI_LIM == fld::I_TUNE::HI_LIM &&
              fld::A_TUNE::LO_LIM == fld::T_TUNE::LO_LIM && fld::A_TUNE::HI_LIM == fld::T_TUNE::HI_LIM);
void info_tune_line(const std::string& prompt, const field_rec& f, block_rec* tune, bool limits) {
    FILE* info = output_streams.info;
    emit(info, "     %-23s", prompt.c_str());
    if (!limits) {
        emit(info, "%15s\n", source_text(f).c_str());
        return;
    }
    emit(info, "%15s", source_text(f).c_str());
    emit(info, "%15s", tune_limit(tune, fld::A_TUNE::LO_LIM).c_str());
    emit(info, "%15s\n", tune_limit(tune, fld::A_TUNE::HI_LIM).c_str());
}

// Tries the cases in order and writes at most one row per field: manager configuration, output,
// input named like its block's type, tunable value. A group is no row itself but is walked member
// by member. A tunable field's index call also enters the value in its tune list, even where no
// debug rows are wanted, so its limits still reach the generated tables.
void add_serv_dbug_vars(std::vector<field_rec>& fields, const std::string& rg_name) {
    for (field_rec& f : fields) {
        if (f.tfield == nullptr) continue;
        if (f.tfield->kind == 1) {
            add_serv_dbug_vars(f.instances, rg_name);
            continue;
        }
        const char* dir = f.tfield->direction;
        const char kind = type_letter(f);
        // The configuration of a manager block is served as the block's structure: an
        // item of the description, no row.
        if (is_manager_config_field(f)) {
            HMI_dbugPt(&f, 0, "", "");
            continue;
        }
        // An output that was optimised away fails this test and goes on to the checks below, where
        // it gets a row only if one of them fits.
        if (has_char(dir, '>') && !is_optimised_away(f.value)) {
            if (flash_opt != 1 && flash_opt != 3) HMI_dbugPt(&f, 0, "", "");
            add_dbug_value_row(kind, ' ', 0, f.value.c_str(), prompt_of(f.refname), ",", rg_name);
            continue;
        }
        if (has_char(dir, '<') && std::strcmp(f.tfield->name, type_name(f.owner)) == 0) {
            // The prompt drops the name's first part, which is the category shown by the header:
            // PUMP.CTRL.SP becomes CTRL.SP.
            const size_t dot = f.refname.find('.');
            add_dbug_value_row(kind, ' ', 0, f.value.c_str(),
                               dot == std::string::npos ? f.refname : f.refname.substr(dot + 1), ",", rg_name);
            continue;
        }
        if (f.refname.empty()) continue;
        block_rec* tune = find_tune_block(f.refname);
        if (tune == nullptr) continue;
        const std::string src = source_text(f);
        // The template's S flag wins over the '#' of the source text; '*' is what remains.
        const char code = has_char(f.tfield->flags, 'S') ? 'S' : (!src.empty() && src[0] == '#') ? '#' : '*';
        const std::string prompt = prompt_of(f.refname);
        if (flash_opt != 1 && flash_opt != 3) HMI_dbugPt(&f, 0, "", "");
        int index = -1;
        if (is_type(tune, "A_TUNE")) {
            index = code == '#' ? get_an_cal_index(tune, f.value) : get_an_tune_index(tune, f.value);
            add_dbug_tune_row('A', code, 0, index, prompt, ",", rg_name);
            info_tune_line(prompt, f, tune, true);
        } else if (is_type(tune, "I_TUNE")) {
            index = code == '#' ? get_int_cal_index(tune, f.value) : get_int_tune_index(tune, f.value);
            add_dbug_tune_row('I', code, 0, index, prompt, ",", rg_name);
            info_tune_line(prompt, f, tune, true);
        } else if (is_type(tune, "T_TUNE")) {
            index = get_tmr_tune_index(tune, f.value);
            add_dbug_tune_row('T', code, 0, index, prompt, ",", rg_name);
            info_tune_line(prompt, f, tune, true);
        } else {
            add_dbug_value_row(is_type(tune, "B_TUNE") ? 'B' : 'C', code, 0, f.value.c_str(), prompt, ",", rg_name);
            info_tune_line(prompt, f, tune, false);
        }
        if (f.name == "TUNE" && is_type(f.owner, "SAMP_TUNE") && (is_type(tune, "A_TUNE") || is_type(tune, "I_TUNE")))
            add_samp_tune_list(f.owner, 'D', is_type(tune, "A_TUNE") ? 'A' : 'I', index);
    }
}

void category_heading(const std::string& name) {
    FILE* info = output_streams.info;
    emit(info, "DEBUG Service Category %s\n", name.c_str());
    emit(info, "%-28s", "     Blockname");
    emit(info, "%15s", "Value");
    emit(info, "%15s", "Low Limit");
    emit(info, "%15s\n", "High Limit");
}

// Goes through left subtree, block, right subtree. Blocks of one category have to follow each
// other in this order, or the category gets several headers. Blocks of template category SERV
// write no rows and only pass on to their children.
void list_dbug_category(block_rec* b) {
    while (b != nullptr) {
        list_dbug_category(b->left);
        const bool serv = b->tmpl != nullptr && std::strcmp(b->tmpl->category, "SERV") == 0;
        if (serv) {
            list_dbug_category(b->child);
        } else {
            const std::string category = dbug_category_of(b);
            if (category != st.category) {
                // A category that wrote no rows gets no header, since its range would end before
                // it starts.
                if (st.var_rows > st.category_first) add_dbug_hdr_row(st.category_first, st.category, ",");
                st.category = category;
                st.category_first = st.var_rows;
                category_heading(category);
            }
            list_dbug_category(b->child);
            const int g = b->rategroup >= 0 && b->rategroup < 10 ? b->rategroup : 0;
            const char* rg = rategroup_table[g].name != nullptr ? rategroup_table[g].name : "";
            add_serv_dbug_vars(b->fields, rg);
        }
        b = b->right;  // the right subtree, without a further level of recursion
    }
}

// ---- Quick-service and quick-configure lists -----------------------------------

void add_quick_value_row(char kind, char code, const std::string& value, const std::string& prompt) {
    // Quick prompts bring their own quotes from the field value, so they are cut as quoted text
    // and neither escaped nor quoted again.
    if (!table_rows_wanted()) return;
    write_var_row(kind, code, 0, format_text("(ADDRESS)&%s,", value.c_str()), cut_prompt(prompt, true), ",", "");
}

void add_quick_tune_row(char kind, char code, int index, const std::string& prompt) {
    if (!table_rows_wanted()) return;
    const char* table = kind == 'A' ? "_an_tune" : kind == 'T' ? "_tmr_tune" : "_int_tune";
    write_var_row(kind, code, 0, format_text("(ADDRESS)&%s[%d],", table, index), cut_prompt(prompt, true), ",", "");
}

// Writes the row for the field that drives a list entry; an unconnected entry has no such field
// and adds nothing. An output is shown as it is, an analog, integer or timer tune through its tune
// table, and an input only if it is named like its block's type.
void add_quick_field_row(const std::string& prompt, field_rec* f, bool conf) {
    if (f == nullptr || f->tfield == nullptr) return;
    const char kind = type_letter(*f);
    if (has_char(f->tfield->direction, '>')) {
        add_quick_value_row(kind, ' ', f->value, prompt);
        return;
    }
    if (field_is_tunable(*f)) {
        block_rec* tune = find_tune_block(f->refname);
        if (tune == nullptr) return;
        char code = has_char(f->tfield->flags, 'S') ? 'S' : '*';
        // The step below would overwrite the S code with '#', so a special-case tune is refused
        // with exit code 2 before it loses its mark.
        if (conf && code == 'S') {
            con_error("\n\n\n\n");
            con_error("ERROR:  Block: %s\n", f->refname.c_str());
            con_error("        Special Case Tunes are not allowed in Quick\n");
            con_error("        Configure.\n");
            con_error("\n\n\n\n");
            coder_exit(2);
        }
        // The '#' marks a quick-configure row here, but the index still comes from the tune lists,
        // as add_quick_tune_row names only those tables. These rows are not written as `shown`, so
        // the '#' stays even in the first table.
        if (conf) code = '#';
        if (is_type(tune, "A_TUNE"))
            add_quick_tune_row('A', code, get_an_tune_index(tune, f->value), prompt);
        else if (is_type(tune, "I_TUNE"))
            add_quick_tune_row('I', code, get_int_tune_index(tune, f->value), prompt);
        else if (is_type(tune, "T_TUNE"))
            add_quick_tune_row('T', code, get_tmr_tune_index(tune, f->value), prompt);
        else
            add_quick_value_row(is_type(tune, "B_TUNE") ? 'B' : 'C', code, f->value, prompt);
        return;
    }
    if (has_char(f->tfield->direction, '<') && std::strcmp(f->tfield->name, type_name(f->owner)) == 0)
        add_quick_value_row(kind, ' ', f->value, prompt);
}

std::string unquoted(const std::string& text) {
    std::string t = text;
    if (!t.empty() && t.front() == '"') t.erase(0, 1);
    if (!t.empty() && t.back() == '"') t.pop_back();
    return t;
}

// Handles one header with its prompt and variable pairs. Description items and table rows are
// separate outputs with separate conditions: items need an enable that is connected or TRUE, while
// rows depend only on the table options and are written even with a constant FALSE.
void add_quick_hdr_rows(block_rec* hdr, bool conf) {
    if (hdr->fields.size() < fld::QSERV_HDR::element_count) return;
    field_rec& enbl = hdr->fields[fld::QSERV_HDR::ENBL];
    const bool enable_connected = enbl.producer != nullptr;
    const bool points = flash_opt != 1 && flash_opt != 3 && (enable_connected || equals_nocase(enbl.value, "TRUE"));
    const bool rows = table_rows_wanted();
    if (!points && !rows) return;
    const int first = st.var_rows;
    field_rec& group = hdr->fields[fld::QSERV_HDR::RPT];
    namespace hdr_m = fld::QSERV_HDR::RPT_m;
    // Members lie flat in one list, one set after the other. The test on i plus the set size
    // leaves out an incomplete last set; were the size 2, five instances would give sets at 0 and
    // 2.
    for (size_t i = 0; i + hdr_m::element_count <= group.instances.size(); i += hdr_m::element_count) {
        field_rec& prompt = group.instances[i + hdr_m::PROMPT_];
        field_rec& var = group.instances[i + hdr_m::VAR_];
        if (rows) add_quick_field_row(prompt.value, var.producer, conf);
        if (points) HMI_dbugPt(var.producer, conf ? 2 : 1, hdr->fields[fld::QSERV_HDR::PROMPT].value, prompt.value);
    }
    // Without new rows the range would be first to first - 1, so the header is left out and not
    // counted.
    if (!rows || st.var_rows == first) return;
    const std::string prompt = cut_prompt(hdr->fields[fld::QSERV_HDR::PROMPT].value, true);
    FILE* out = st.hdr_stream.f;
    if (simulate_mode) {
        // The simulation rows carry the enable's number in the pointer's place.
        emit(out, " {%d,%d, %s, (const QXBOOLEAN *)%d}%s\n", first, st.var_rows - 1, prompt.c_str(),
             first_int_in_str(enbl.value), ",");
    } else if (enable_connected) {
        emit(out, " {%d,%d, %s, &%s}%s\n", first, st.var_rows - 1, prompt.c_str(), enbl.value.c_str(), ",");
    } else {
        // A constant enable has no storage of its own: the row points to a constant of that value.
        emit(out, " {%d,%d, %s, &%s}%s\n", first, st.var_rows - 1, prompt.c_str(),
             equals_nocase(enbl.value, "TRUE") ? "_quick_hdr_on" : "_quick_hdr_off", ",");
    }
    ++(conf ? st.qconf_rows : st.qserv_rows);
}

// An empty level takes the fallback, here the system-wide level; a fraction is cut by the cast, so
// 2.7 counts as 2.
int level_of(const field_rec& f, int fallback) {
    return f.value.empty() ? fallback : static_cast<int>(rc_value(f.value));
}

// QUICKSERV and QUICKCONF lists share their layout.
static_assert(fld::QUICKSERV::RD_SEC == fld::QUICKCONF::RD_SEC && fld::QUICKSERV::WR_SEC == fld::QUICKCONF::WR_SEC &&
              fld::QUICKSERV::RPT == fld::QUICKCONF::RPT &&
              fld::QUICKSERV::element_count == fld::QUICKCONF::element_count);

// Entries that name no block in the tree are passed over. The levels kept here are what
// quick_list_levels returns.
void gen_quick_rows(block_rec* list, bool conf) {
    if (list->fields.size() < fld::QUICKSERV::element_count) return;
    (conf ? st.qconf_rd : st.qserv_rd) = level_of(list->fields[fld::QUICKSERV::RD_SEC], sys_security_levels[sec_rd]);
    (conf ? st.qconf_wr : st.qserv_wr) = level_of(list->fields[fld::QUICKSERV::WR_SEC], sys_security_levels[sec_wr]);
    for (field_rec& entry : list->fields[fld::QUICKSERV::RPT].instances) {
        block_rec* hdr = find_block(block_tree_root, unquoted(entry.value));
        if (hdr != nullptr) add_quick_hdr_rows(hdr, conf);
    }
}

// Has to run between the end of _dbug_hdr and the end row of _dbug_var: the tables go into the
// header stream after the closed array, while their fields add rows to the still open variable
// table. The two enable constants come first because rows take their addresses.
void gen_quick_hdr_tables() {
    FILE* out = st.hdr_stream.f;
    st.qserv_rows = 0;
    st.qconf_rows = 0;
    emit(out, "static const QXBOOLEAN _quick_hdr_on = TRUE;\n");
    emit(out, "static const QXBOOLEAN _quick_hdr_off = FALSE;\n");
    const struct {
        const char* head;
        const char* last;
        block_rec* list;
        bool conf;
    } tables[] = {{"_quickserv_hdr", "_LAST_QSERV_HDR_INDEX", st.quickserv, false},
                  {"_quickconf_hdr", "_LAST_QCONF_HDR_INDEX", st.quickconf, true}};
    for (const auto& t : tables) {
        emit(out, "const struct s_quick_hdr %s[] = {\n", t.head);
        emit(out, " {%d, %s, \"%s\", &mr_b[0]}%s\n", 0, t.last, "", ", /* Dummy */");
        if (t.list != nullptr) gen_quick_rows(t.list, t.conf);
        emit(out, " {%d, %s, \"%s\", &mr_b[0]}%s\n", 0, t.last, "", "  /* Dummy */");
        emit(out, "};\n");
    }
}

// ---- Tuning and calibration tables ---------------------------------------------

std::string int_limit(block_rec* tune, int pos) {
    if (tune == nullptr || static_cast<int>(tune->fields.size()) <= pos) return "0";
    const field_rec& f = tune->fields[pos];
    const std::string& text = f.value;
    char* end = nullptr;
    // strtol sets end to the first character it could not use, so 12a or 1.5 leaves it short of
    // the terminating zero and the field is refused. The text itself is returned, not the parsed
    // number.
    if (text.empty() || (std::strtol(text.c_str(), &end, 10), end == nullptr || *end != '\0'))
        refuse_field(*tune, f, "must be a whole number: it is a limit of the integer tuning table");
    return text;
}

// A limit of the time tuning table in whole seconds (the table holds an int): the
// limit's milliseconds cut toward zero; a limit beyond the int range is refused.
long long time_limit_seconds(block_rec* tune, int pos) {
    // 2500 ms gives 2 and -2500 ms gives -2.
    const double seconds = std::trunc(rc_value(tune_limit(tune, pos)) / 1000.0);
    // Written as a negated range test, so that a NaN, for which both comparisons are false, is
    // refused as well.
    if (tune != nullptr && !(seconds >= INT_MIN && seconds <= INT_MAX))
        refuse_field(*tune, tune->fields[pos], "is beyond 2147483647 seconds, the range of the time tuning table");
    return static_cast<long long>(seconds);
}

// Writes one {address, low, high} row per entry in index order and closes the array that the
// caller opened. The order must not change, because the debug rows already refer to these
// positions.
void tune_rows(const std::vector<tune_index_entry>& rows, int table) {
    FILE* init = output_streams.tmp_init;
    for (size_t i = 0; i < rows.size(); ++i) {
        const tune_index_entry& e = rows[i];
        emit(init, "   {(ADDRESS)&%s,", e.key.c_str());
        if (table == tt_an_tune || table == tt_an_cal) {
            emit(init, "   %s,", rc_fixed_text(rc_value(tune_limit(e.tune, fld::A_TUNE::LO_LIM))).c_str());
            emit(init, "   %s}", rc_fixed_text(rc_value(tune_limit(e.tune, fld::A_TUNE::HI_LIM))).c_str());
        } else if (table == tt_tmr_tune) {
            emit(init, "   %lld,", time_limit_seconds(e.tune, fld::T_TUNE::LO_LIM));
            emit(init, "   %lld}", time_limit_seconds(e.tune, fld::T_TUNE::HI_LIM));
        } else {
            const std::string lo = int_limit(e.tune, fld::I_TUNE::LO_LIM);
            // In C, -2147483648 is a minus applied to 2147483648, which does not fit in a 32-bit
            // int; the hexadecimal form gives the same bits without that step.
            if (table == tt_int_tune && lo == "-2147483648")
                emit(init, "   0x80000000,");
            else
                emit(init, "   %s,", lo.c_str());
            emit(init, "   %s}", int_limit(e.tune, fld::I_TUNE::HI_LIM).c_str());
        }
        emit(init, i + 1 < rows.size() ? ",\n" : "\n");
    }
    emit(init, "};\n");
    emit(init, "\n");
}

void sim_count(const char* name, size_t n) {
    if (!simulate_mode) return;
    emit(output_streams.tmp_ram, "const INTEGER %s = %d;\n", name, static_cast<int>(n));
    emit(output_streams.tmp_ram, "\n");
}

void gen_an_tune() {
    output_streams_t& o = output_streams;
    const auto& rows = st.tune[tt_an_tune].rows;
    emit(o.tmp_hdr, "extern int _numEEATUNE;\n");
    // Standard C has no arrays of length 0, so an empty list still gets one zero row; _numEEATUNE
    // is 0 to say that it does not count.
    if (rows.empty()) {
        emit(o.tmp_ram, "int _numEEATUNE = 0;\n");
        emit(o.tmp_init, "const struct s_tune_r_blk _an_tune[1] = {{0,0,0}};\n");
        emit(o.tmp_ram, "const INTEGER num_an_tune = 0;\n");
        emit(o.tmp_ram, "\n");
        return;
    }
    emit(o.tmp_ram, "int _numEEATUNE = %d;\n", static_cast<int>(rows.size()));
    emit(o.tmp_init, "const struct s_tune_r_blk _an_tune[%d] = { \n", static_cast<int>(rows.size()));
    tune_rows(rows, tt_an_tune);
    sim_count("num_an_tune", rows.size());
}

void gen_an_cal() {
    const auto& rows = st.tune[tt_an_cal].rows;
    // An empty list leaves out the array altogether: with no index given out, no debug row refers
    // to _an_cal.
    if (!rows.empty()) {
        emit(output_streams.tmp_init, "const struct s_cal_r_blk _an_cal[%d] = { \n", static_cast<int>(rows.size()));
        tune_rows(rows, tt_an_cal);
    }
    sim_count("num_an_cal", rows.size());
}

void gen_int_tune() {
    output_streams_t& o = output_streams;
    const auto& rows = st.tune[tt_int_tune].rows;
    emit(o.tmp_hdr, "extern int _numEEITUNES;\n");
    if (rows.empty()) {
        if (simulate_mode) {
            emit(o.tmp_init, "const struct s_tune_i_blk _int_tune[1] = {0,0,0};\n");
            emit(o.tmp_ram, "const INTEGER num_int_tune = 0;\n");
            emit(o.tmp_ram, "\n");
        } else {
            emit(o.tmp_init, "const struct s_tune_i_blk _int_tune[1] = {{(ADDRESS)-1,-1,-1}};\n");
        }
        emit(o.tmp_ram, "int _numEEITUNES = 0;\n");
        return;
    }
    emit(o.tmp_ram, "int _numEEITUNES = %d;\n", static_cast<int>(rows.size()));
    // The marker comment carries a fixed line number, so that the generated text does
    // not move when this file is edited.
    constexpr int k_marker_line = 550;
    emit(o.tmp_init, "/* Build in %s, %s, %i */\n", "blk_serv", "gen_int_tune", k_marker_line);
    emit(o.tmp_init, "const struct s_tune_i_blk _int_tune[%d] = { \n", static_cast<int>(rows.size()));
    tune_rows(rows, tt_int_tune);
    sim_count("num_int_tune", rows.size());
}

void gen_int_cal() {
    const auto& rows = st.tune[tt_int_cal].rows;
    if (!rows.empty()) {
        emit(output_streams.tmp_init, "const struct s_tune_i_blk _int_cal[%d] = { \n", static_cast<int>(rows.size()));
        tune_rows(rows, tt_int_cal);
    }
    sim_count("num_int_cal", rows.size());
}

void gen_tmr_tune() {
    output_streams_t& o = output_streams;
    const auto& rows = st.tune[tt_tmr_tune].rows;
    emit(o.tmp_hdr, "extern int _numEETTUNES;\n");
    if (rows.empty()) {
        if (simulate_mode) {
            emit(o.tmp_ram, "const INTEGER num_tmr_tune = 0;\n");
            emit(o.tmp_ram, "\n");
            emit(o.tmp_init, "const struct s_tune_t_blk _tmr_tune[1] = {0,0,0};\n");
        } else {
            emit(o.tmp_init, "const struct s_tune_t_blk _tmr_tune[1] = {{(ADDRESS)-1,-1,-1}};\n");
        }
        emit(o.tmp_ram, "int _numEETTUNES = 0;\n");
        return;
    }
    emit(o.tmp_ram, "int _numEETTUNES = %d;\n", static_cast<int>(rows.size()));
    emit(o.tmp_init, "const struct s_tune_t_blk _tmr_tune[%d] = { \n", static_cast<int>(rows.size()));
    tune_rows(rows, tt_tmr_tune);
    sim_count("num_tmr_tune", rows.size());
}

// The name of the category and value that hold an address, for the service protocol.
// The search stops at the end row of _dbug_var; an address that no row holds gives an
// empty name and NOT_FOUND.
void gen_get_block_name() {
    // The generated function finds the row by its address, then the first header whose last index
    // reaches that row. This relies on the headers standing in ascending order of their ranges:
    // with ranges 1-4 and 5-9, row 6 passes the first and stops at the second. The check of
    // first_var_index afterwards turns away a row that lies between two ranges. bName has to hold
    // category, dot, prompt and terminator.
    FILE* out = output_streams.tmp_serv;
    static const char* const text[] = {
        "/**************************************************************************/\n",
        "int get_block_name(ADDRESS xTuneVal, char *bName)\n",
        "{\n",
        "   int iVar, iHdr;\n",
        "   bName[0] = '\\0';\n",
        "   for (iVar = 1; _dbug_var[iVar].var_type != '\\0'; ++iVar)\n",
        "      if (_dbug_var[iVar].value_ptr == xTuneVal)\n",
        "         break;\n",
        "   /* printf(\"get_block_name: row %d\\n\", iVar); */\n",
        "   if (_dbug_var[iVar].var_type == '\\0')\n",
        "      return NOT_FOUND;\n",
        "   for (iHdr = 1; iHdr < _SIZE_DBUG_HDRS - 1; ++iHdr)\n",
        "      if (_dbug_hdr[iHdr].last_var_index >= iVar)\n",
        "         break;\n",
        "   /* printf(\"get_block_name: header %d\\n\", iHdr); */\n",
        "   if (iHdr >= _SIZE_DBUG_HDRS - 1 || _dbug_hdr[iHdr].first_var_index > iVar)\n",
        "      return NOT_FOUND;\n",
        "   strcpy(bName, _dbug_hdr[iHdr].prompt_str);\n",
        "   strcat(bName, \".\");\n",
        "   strcat(bName, _dbug_var[iVar].prompt_str);\n",
        "   return OK;\n",
        "}\n",
        "/**************************************************************************/\n",
    };
    // Passed as an argument and not as the format, because some of the lines contain %d.
    for (const char* line : text) emit(out, "%s", line);
}
}  // namespace

// What the service tasks (serv_tasks.cpp) read of this pass.
namespace serv_pass {
// The leading :: reaches the file-local function; without it the name would find this wrapper,
// which would call itself.
bool table_rows_wanted() { return ::table_rows_wanted(); }
std::string quoted(const std::string& text) { return ::quoted(text); }
std::string unquoted(const std::string& text) { return ::unquoted(text); }
void add_dbug_hdr_row(int first, const std::string& prompt, const char* trailer) {
    ::add_dbug_hdr_row(first, prompt, trailer);
}
int dbug_var_rows() { return st.var_rows; }
}  // namespace serv_pass

void set_using_quick_serv(const char*, block_rec*, void*) { using_quick_serv = 1; }
void set_using_quick_conf(const char*, block_rec*, void*) { using_quick_conf = 1; }

const std::vector<tune_index_entry>& tune_table_rows(int table) { return st.tune[table].rows; }

// Asking for an index enters the key, so these calls have to come after begin_serv_tables, which
// empties the lists, and before gen_serv_tables writes them; a later new index would point beyond
// the array.
int get_an_tune_index(block_rec* tune, const std::string& key) { return list_index(tt_an_tune, tune, key); }
int get_int_tune_index(block_rec* tune, const std::string& key) { return list_index(tt_int_tune, tune, key); }
int get_tmr_tune_index(block_rec* tune, const std::string& key) { return list_index(tt_tmr_tune, tune, key); }
int get_an_cal_index(block_rec* tune, const std::string& key) { return list_index(tt_an_cal, tune, key); }
int get_int_cal_index(block_rec* tune, const std::string& key) { return list_index(tt_int_cal, tune, key); }

// Entries made before gen_dbug_tables are lost, as it clears the list before its own tree walk.
void add_samp_tune_list(block_rec* block, char table, char kind, int index) {
    st.samp_tunes.push_back({table, kind, index, block});
}

int get_dbug_var_count() { return st.var_rows; }

void add_dbug_value_row(char kind, char serv_code, int size, const char* value, const std::string& prompt,
                        const char* trailer, const std::string& rg_name) {
    // The zero code belongs to the dummy rows that frame the table; they are written under every
    // option so that the array keeps its row 0 and its end row.
    if (serv_code != '\0' && !table_rows_wanted()) return;
    write_var_row(kind, serv_code, size, address_of(value), quoted(plain_prompt(prompt)), trailer, rg_name,
                  true);
}

// Writes whatever the table options are. With access 'F' the value text is cast as it stands, so
// it has to be an address already; for other accesses the row takes the address of the value.
void add_dbug_var_row(char kind, char access, char serv_code, int size, const char* value,
                      const std::string& prompt, const char* trailer, const std::string& rg_name) {
    const std::string item =
        value == nullptr ? "(ADDRESS)NULL," : access == 'F' ? format_text("(ADDRESS)%s,", value) : address_of(value);
    write_var_row(kind, serv_code, size, item, quoted(plain_prompt(prompt)), trailer, rg_name);
}

void add_dbug_tune_row(char kind, char serv_code, int size, int index, const std::string& prompt,
                       const char* trailer, const std::string& rg_name) {
    if (!table_rows_wanted()) return;
    std::string item;
    // The index has to come from the list that kind and code select here, '#' meaning the
    // calibration arrays; a timer has no such array.
    if (kind == 'A')
        item = format_text(serv_code == '#' ? "(ADDRESS)&_an_cal[%d]," : "(ADDRESS)&_an_tune[%d],", index);
    else if (kind == 'I')
        item = format_text(serv_code == '#' ? "(ADDRESS)&_int_cal[%d]," : "(ADDRESS)&_int_tune[%d],", index);
    else
        item = format_text("(ADDRESS)&_tmr_tune[%d],", index);
    write_var_row(kind, serv_code, size, item, quoted(plain_prompt(prompt)), trailer, rg_name, true);
}

// The service lists, the special_case_tune head and the tables are added with the
// service-table writers; the globals below are what every generated start-up needs.
void begin_serv_tables() {
    // The hook's body stays open when this returns: gen_init_blks_tail writes the restore(ps) that
    // pairs with disable(&ps) and the closing brace. Text for file level in tmp_serv has to wait
    // until then.
    output_streams_t& o = output_streams;
    // A new run's description and event routines (tests run several in one process).
    reset_sid_build();
    reset_latch_ae_list();
    sid_begin_run();
    emit(o.tmp_ram, "short _FIRST_DBUG_HDR_INDEX;\n");
    emit(o.tmp_ram, "short _FIRST_SERV_HDR_INDEX;\n");
    emit(o.tmp_ram, "short _FIRST_CONF_HDR_INDEX;\n \n");
    emit(o.tmp_ram, "int using_quick_serv;\n \n");
    emit(o.tmp_ram, "int using_quick_conf;\n \n");
    emit(o.tmp_hdr, "extern int using_quick_serv;\n \n");
    emit(o.tmp_hdr, "extern int using_quick_conf;\n \n");
    // The head of the service write hook, whose body the block generators fill.
    if (simulate_mode)
        emit(o.tmp_serv, "__declspec( dllexport ) void special_case_tune(ADDRESS tune_addr, int serv_num);\n");
    else
        emit(o.tmp_hdr, "extern void special_case_tune(ADDRESS tune_addr, int serv_num);\n");
    emit(o.tmp_serv, "void special_case_tune(ADDRESS tune_addr, int serv_num)\n");
    emit(o.tmp_serv, "{\n");
    emit(o.tmp_serv, "Uint16 ioflag=0;\n");
    emit(o.tmp_serv, "int ti1,ti2;\n");
    emit(o.tmp_serv, "QXBOOLEAN tb1,tb2;\n");
    emit(o.tmp_serv, "   PSW ps;\n\n");
    emit(o.tmp_serv, "   disable(&ps);\n");
    for (tune_index_list& l : st.tune) {
        l.rows.clear();
        l.by_key.clear();
    }
}

// QUICKSERV and QUICKCONF, as the registry calls them: the block is kept for the
// quick tables. The tune blocks and QSERV_HDR are taken without code of their own.
namespace blk_serv {
// Only the address is kept, so the block has to live until gen_dbug_tables has used it; with
// several blocks the last one counts.
void take_quickserv(block_rec& block) { st.quickserv = &block; }
void take_quickconf(block_rec& block) { st.quickconf = &block; }
}  // namespace blk_serv

// Needs the hook in tmp_serv and init_blks in tmp_init to be closed already, because it writes
// tables and a function at file level. The row counters restart at 0, so the dummy rows written
// first take index 0 in both tables.
void gen_dbug_tables() {
    output_streams_t& o = output_streams;
    st.var_rows = 0;
    st.hdr_rows = 0;
    st.samp_tunes.clear();
    if (open_tmpfile(st.hdr_stream) == nullptr) {
        con_error("Out of files in init_service\n");
        coder_exit(2);
    }
    emit(o.tmp_serv, "struct s_dbug_var _dbug_var[] = {\n");
    add_dbug_value_row('\0', '\0', 0, nullptr, "", ", /* Dummy first var */", "");
    emit(st.hdr_stream.f, "const struct s_dbug_hdr _dbug_hdr[_SIZE_DBUG_HDRS] = {\n");
    add_dbug_hdr_row(0, "", ", /* Dummy first hdr */");

    emit(o.info, "\n");
    emit(o.info, "%50s", "Debug Service Information\n");
    if (block_tree_root != nullptr) {
        // At this point one dummy row exists, so the first category starts at row 1.
        st.category = dbug_category_of(block_tree_root);
        st.category_first = st.var_rows;
        list_dbug_category(block_tree_root);
        // The walk writes a category's header when the next category begins, so the last one is
        // closed here.
        if (st.var_rows > st.category_first) add_dbug_hdr_row(st.category_first, st.category, ",");
    }
    // DEBUG variables of the process-language programs, one category per type; they
    // are listed whatever the table options.
    for (const qxspl_dbug_category& cat : collect_qxspl_dbug_vars()) {
        const int first = get_dbug_var_count();
        for (const qxspl_dbug_row& row : cat.rows)
            add_dbug_var_row(row.letter, 'W', ' ', 0, row.value.c_str(), row.prompt, ",", "");
        if (!cat.rows.empty()) add_dbug_hdr_row(first, cat.name, ",");
    }
    serv_pass::gen_identity_rows();
    add_identity_entries();

    add_dbug_hdr_row(0, "", "  /* Dummy last  hdr */");
    emit(st.hdr_stream.f, "};\n \n");
    gen_quick_hdr_tables();
    // The end row comes after the quick tables, whose fields still add rows. var_stream then
    // closes whichever of the two variable tables is current.
    add_dbug_value_row('\0', '\0', 0, nullptr, "", "  /* Dummy last  var */", "");
    emit(var_stream(), "};\n \n");
    append_file(o.tmp_serv, st.hdr_stream.f);
    close_tmpfile(st.hdr_stream);
    end_hmi_tables();

    emit(o.tmp_hdr, "#define _SIZE_DBUG_VARS       %d\n", st.var_rows);
    emit(o.tmp_hdr, "#define _SIZE_DBUG_HDRS       %d\n", st.hdr_rows);
    // Minus the closing dummy and minus one for counting from 0: three categories and two dummies
    // make 5 rows, and the last real one is 3.
    emit(o.tmp_hdr, "#define _LAST_DBUG_HDR_INDEX  %d\n", st.hdr_rows - 2);
    emit(o.tmp_hdr, "#define _LAST_QSERV_HDR_INDEX %d\n", st.qserv_rows);
    emit(o.tmp_hdr, "#define _LAST_QCONF_HDR_INDEX %d\n", st.qconf_rows);
    emit(o.tmp_hdr, "#define _SIZE_CONF_BLKS       %d\n", 0);
    emit(o.tmp_hdr, "#define _SIZE_CONF_HDRS       %d\n", 0);
    emit(o.tmp_hdr, "#define _LAST_CONF_HDR_INDEX  %d\n", -1);
    emit(o.tmp_hdr, "#define _SIZE_SERV_BLKS       %d\n", 0);
    emit(o.tmp_hdr, "#define _SIZE_SERV_HDRS       %d\n", 0);
    emit(o.tmp_hdr, "#define _LAST_SERV_HDR_INDEX  %d\n", -1);
    for (const char* name : {"iSizeConfBlks", "iSizeConfHdrs", "iSizeHotBlks", "iSizeServBlks", "iSizeServHdrs"}) {
        emit(o.tmp_hdr, "extern const INTEGER %s;\n", name);
        emit(o.tmp_init, "const INTEGER %s = %d;\n", name, 0);
    }

    emit(o.tmp_hdr, "/****************************************************************************/\n");
    emit(o.tmp_hdr, "extern void init_first_dbug_service(void);\n");
    emit(o.tmp_init, "void init_first_dbug_service(void)\n");
    emit(o.tmp_init, "{\n");
    emit(o.tmp_init, "   _FIRST_DBUG_HDR_INDEX = 1;\n");
    if (using_quick_serv) emit(o.tmp_init, "   _FIRST_SERV_HDR_INDEX = 1;\n");
    if (using_quick_conf) emit(o.tmp_init, "   _FIRST_CONF_HDR_INDEX = 1;\n");
    emit(o.tmp_init, "}\n");

    emit(o.tmp_serv, "const struct s_samp_tune _samp_tunes[] = {\n");
    emit(o.tmp_serv, "  {'[',(ADDRESS)NULL,(ADDRESS)NULL}, /*Dummy First Entry*/\n");
    int samp_rows = 0;
    for (const samp_tune_entry& e : st.samp_tunes) {
        if (e.kind != 'A' && e.kind != 'I') continue;
        // A block without EN_ENT_OUT has no enable address to put in the row; it is left out and
        // not counted. The count also leaves out the '[' and ']' framing rows.
        field_rec* enable = find_field_in_array(e.block->fields, "EN_ENT_OUT");
        if (enable == nullptr) continue;
        emit(o.tmp_serv, "  {'%c',(ADDRESS)&%s[%d],(ADDRESS)&%s},\n", e.table, e.kind == 'A' ? "_an_tune" : "_int_tune",
             e.index, enable->value.c_str());
        ++samp_rows;
    }
    emit(o.tmp_serv, "  {']',(ADDRESS)NULL,(ADDRESS)NULL}  /*Dummy Last Entry*/\n};\n\n");
    emit(o.tmp_ram, "const int num_samp_tunes = %d;\n", samp_rows);
}

void gen_serv_tables() {
    output_streams_t& o = output_streams;
    gen_get_block_name();

    // End of the Ethernet-port settings of the port generators.
    if (f_InitEthPorts.f != nullptr) {
        emit(f_InitEthPorts.f, "   }\n");
        append_and_remove(o.tmp_init, f_InitEthPorts);
    }

    emit(o.tmp_hdr, "extern void init_ll_ram(void);\n");
    // The prototype is written in both cases; without values, the empty body gives it a
    // definition.
    if (!ll_values_present) {
        emit(o.tmp_init, "void init_ll_ram(void)\n");
        emit(o.tmp_init, "   {}\n");
    }

    emit(o.tmp_ram, "short _last_serv_index[1];\n \n");
    emit(o.tmp_init, "const struct s_serv_blk _serv_blk[1];\n \n");
    emit(o.tmp_init, "const struct s_serv_hdr _serv_hdr[1];\n \n");
    const std::string zero = rc_fixed_text(0.0);
    emit(o.tmp_serv, "const struct hot_ptrs hot_pointers[] = \n   {\n");
    emit(o.tmp_serv, " {(QXBOOLEAN *)-1,(QXBOOLEAN *)-1,-1,-1,-1,(QXBOOLEAN *)-1,\n");
    emit(o.tmp_serv, "-1,(QXBOOLEAN *)-1,-1,(REAL *)-1,%s,\n-1,(REAL *)-1,", zero.c_str());
    emit(o.tmp_serv, "%s,\n(QXBOOLEAN *)-1,(QXBOOLEAN *)-1,(REAL *)-1,", zero.c_str());
    emit(o.tmp_serv, "\"\",(QXBOOLEAN *)-1}\n");
    emit(o.tmp_serv, "   };\n\n");
    emit(o.tmp_serv, "const struct hot_ptrs_m hot_pointers_m[] = \n   {\n");
    emit(o.tmp_serv, " {(QXBOOLEAN *)-1,(QXBOOLEAN *)-1,-1,-1,-1,(QXBOOLEAN *)-1,-1,FALSE}\n");
    emit(o.tmp_serv, "   };\n\n");

    emit(o.tmp_hdr, "extern void _load_conf_values(void);\n");
    // The function body in tmp_serv stays empty: the two lines before its closing brace go to
    // tmp_init.
    emit(o.tmp_serv, "\n\nvoid _load_conf_values(void)\n{\n");
    emit(o.tmp_init, "const struct s_conf_blk _conf_blk[1];\n \n");
    emit(o.tmp_init, "const struct s_conf_hdr _conf_hdr[1];\n \n");
    emit(o.tmp_serv, "}\n \n");
    emit(o.tmp_serv, "const struct s_hot_serv_blk _hot_serv_blk[1];\n");

    serv_pass::gen_service_tasks(serv_pass::service_task_count);

    // The tune tables are written after the debug rows and the service tasks, so that the indexes
    // handed out until then have their rows.
    gen_an_tune();
    gen_an_cal();
    gen_int_tune();
    gen_int_cal();
    gen_tmr_tune();

    write_final_a2l();
    write_final_sid();
    embed_sid_zip();
}

// Ends the two start-up routines that the code writer opened.
void gen_init_blks_tail(int pass) {
    // End of the service write hook.
    emit(output_streams.tmp_serv, "   restore(ps);\n");
    // Ends special_case_tune, which begin_serv_tables opened; statements for the hook have to be
    // in tmp_serv before this.
    emit(output_streams.tmp_serv, "}\n \n");
    gen_tail_service_indexes();
    gen_ll_memory_init(block_tree_root);
    gen_freerun_tasks();
    gen_tail_keypad();
    // The number of actuator corrections, read by the generated start-up code.
    emit(output_streams.tmp_ram, "int num_of_act_corrs;\n");
    emit(output_streams.tmp_hdr, "extern int num_of_act_corrs;\n");
    emit(output_streams.tmp_init, "num_of_act_corrs = %d;\n", act_corr_count);
    emit(output_streams.tmp_hdr, "#define const_num_of_act_corrs  %d\n", act_corr_count);
    // The Modbus slave ports are registered first, then the master ports started.
    walk_modbus_s_blocks(block_tree_root);
    walk_modbus_m_ports(block_tree_root, pass);
    gen_tail_gdx_and_kep();
    // Relies on the serial ports that the QUILLON blocks registered, and writes statements of
    // init_blks, hence its place before the closing brace below.
    gen_InitializeQuillon();
    gen_tail_data_log();
    gen_tail_terminal();
    // Start-up statements have to be written before this; what follows it in tmp_init is at file
    // level.
    emit(output_streams.tmp_init, "} /* close init_blks routine */ \n \n");
    emit(output_streams.tmp_rtx, "   }\n");
    gen_hmi_tables();
    gen_event_routines();
}

block_rec* recorded_quick_list(bool conf) { return conf ? st.quickconf : st.quickserv; }

// gen_quick_rows sets the levels while gen_dbug_tables runs, so they mean nothing before it;
// without a list they keep their old value, 0 at program start.
void quick_list_levels(bool conf, int& read_level, int& write_level) {
    read_level = conf ? st.qconf_rd : st.qserv_rd;
    write_level = conf ? st.qconf_wr : st.qserv_wr;
}

// Clears what a second run in one process would otherwise inherit: a leftover table_rows would
// bring the switch to the continuation table forward, and old quick-list pointers would refer to
// the earlier run's blocks.
void reset_serv_tables() {
    reset_quillon();
    reset_hmi_state();
    reset_sid_build();
    reset_latch_ae_list();
    hmi_description_sink = nullptr;
    st.hdr_stream = section_stream{};
    for (tune_index_list& l : st.tune) {
        l.rows.clear();
        l.by_key.clear();
    }
    st.samp_tunes.clear();
    st.quickserv = st.quickconf = nullptr;
    st.var_rows = st.hdr_rows = st.var_table = st.table_rows = st.category_first = 0;
    st.category.clear();
    st.qserv_rows = st.qconf_rows = 0;
    using_quick_serv = using_quick_conf = 0;
    ser1_table_count = 0;
    serv_pass::reset_service_tasks();
}
