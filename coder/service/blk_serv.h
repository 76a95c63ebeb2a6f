// Service and configure lists, the debug and tuning tables and the service-port display.
#pragma once

#include <string>
#include <vector>

struct block_rec;
struct field_rec;

extern unsigned char using_quick_serv;
extern unsigned char using_quick_conf;

// Tree-walk callbacks on QUICKSERV and QUICKCONF blocks.
void set_using_quick_serv(const char* template_name, block_rec* block, void* user);
void set_using_quick_conf(const char* template_name, block_rec* block, void* user);
// Writes the service-port display routines for the first INTERFACE block (or none).
void gen_service_display(block_rec* interface_block);

// Before the rate groups: the head of the service write hook special_case_tune.
void begin_serv_tables();
// QUICKSERV and QUICKCONF in the pass over the blocks without a rate group: the block
// is kept for the quick tables.
namespace blk_serv {
void take_quickserv(block_rec& block);
void take_quickconf(block_rec& block);
}  // namespace blk_serv
// After the rate groups: closes RTinit_blks and init_blks, writes the initialisation tables.
void gen_init_blks_tail(int flag);
// The debug variable and header tables, the quick headers and the size definitions.
void gen_dbug_tables();
// get_block_name, the empty programmable tables, the tuning and calibration tables.
void gen_serv_tables();

// One row of a tuning or calibration table: the value's C reference, its row and
// the tune block that carries its limits (LO_LIM, then HI_LIM).
struct tune_index_entry {
    std::string key;
    int index = 0;
    block_rec* tune = nullptr;
};
// Rows of _an_tune, _int_tune, _tmr_tune, _an_cal and _int_cal, in table order.
enum { tt_an_tune = 0, tt_int_tune, tt_tmr_tune, tt_an_cal, tt_int_cal, tt_count };
const std::vector<tune_index_entry>& tune_table_rows(int table);
// Row of `key` in its table; a new key is appended and gets the next row.
int get_an_tune_index(block_rec* tune, const std::string& key);
int get_int_tune_index(block_rec* tune, const std::string& key);
int get_tmr_tune_index(block_rec* tune, const std::string& key);
int get_an_cal_index(block_rec* tune, const std::string& key);
int get_int_cal_index(block_rec* tune, const std::string& key);
// Appends one entry to the sampled-tune table.
void add_samp_tune_list(block_rec* block, char table, char kind, int index);


// Debug table rows. The prompt is cut to the service prompt limit with a warning;
// `value` null writes a null value pointer.
void add_dbug_value_row(char kind, char serv_code, int size, const char* value, const std::string& prompt,
                        const char* trailer, const std::string& rg_name);
// As add_dbug_value_row; access 'F' writes the value text itself as the pointer.
void add_dbug_var_row(char kind, char access, char serv_code, int size, const char* value,
                      const std::string& prompt, const char* trailer, const std::string& rg_name);
void add_dbug_tune_row(char kind, char serv_code, int size, int index, const std::string& prompt,
                       const char* trailer, const std::string& rg_name);
// Number of _dbug_var rows written so far: the index of the next row.
int get_dbug_var_count();
// Rows of the first _dbug_var table before it continues in tmp_ser1.c.
constexpr int k_dbug_var_table_rows = 30001;

// The QUICKSERV (conf false) or QUICKCONF block recorded by the service-table pass, or null.
block_rec* recorded_quick_list(bool conf);
// Read and write security levels of the quick-service or quick-configure items.
void quick_list_levels(bool conf, int& read_level, int& write_level);

// Back to program start; for tests.
void reset_serv_tables();

// Tables written into tmp_ser1.c; at least one puts TMP_ser1.o into the object list.
extern int ser1_table_count;

// Ladder-logic memory type, written into the EE checksum routine.
extern int ll_memory_type;
