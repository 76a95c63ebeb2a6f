// Operator-display (HMI) points: collection from HMI_PT and HMI_ENUM blocks, their
// order and alias checks, the service handles and rows of HmiDataVals / HmiDataName,
// the point list HMI_PT.xls, and the entries of the service-interface description
// that these writers make (a plain record list that the description writer replays).
#pragma once

#include <string>
#include <vector>

struct block_rec;
struct field_rec;

// ---- Point table ----------------------------------------------------------------

constexpr int k_hmi_points_max = 100000;

struct hmi_point {
    std::string reference;   // reference text of the field that feeds the HMI block's VAR
    std::string block_name;  // name of the HMI_PT or HMI_ENUM block
    int order = 0;           // order number; 0 for an unordered point
};
// The points in collection order; reordered by gen_hmi_database.
extern std::vector<hmi_point> hmi_points;
// 1 when any collected point has a non-zero order.
extern int hmi_points_ordered;

// Tree-walk callbacks on HMI_PT and HMI_ENUM blocks: each appends one point.
void collect_hmi_pt(const char* template_name, block_rec* block, void* user);
void collect_hmi_enum(const char* template_name, block_rec* block, void* user);
// Alias check over every point and every enabled QSERV_HDR list; ends the run when a
// tunable or configurable value is shown by two aliases.
void check_all_aliases();
// Checks the order numbers (no duplicates, no gaps), sorts the ordered points first
// and the unordered ones by reference after them. Ends the run on a fault.
void check_hmi_order();
// Stable sort of the points from `first` to the end by reference text.
void sort_points_by_reference(size_t first);

// ---- Handles, levels and value addresses (hmi_handles.cpp) ----------------------

// Kinds given back with a handle: writable 1 REAL, 2 INTEGER, 3 BOOLEAN, 4 TIME,
// 6 STRING; read-only the same + 6.
enum {
    hk_real = 1, hk_int = 2, hk_bool = 3, hk_time = 4, hk_string = 6,
    hk_real_ro = 7, hk_int_ro = 8, hk_bool_ro = 9, hk_time_ro = 10, hk_string_ro = 12
};
// Handles a run can form: the running number of a handle has 20 bits.
constexpr unsigned k_hmi_handles_max = 0x100000;
// Rows of HmiDataVals written so far: the running number of the next handle.
extern int hmi_handle_count;
// Whether QUILLON_LOCK_WRITE_HANDLE was defined: the first writable handle of a QUILLON
// block's LOCK_WRITE defines it; a later handle of the same value (an operator-display
// point on it) leaves the definition alone.
extern bool quillon_lock_write_defined;

// Forms a handle and writes its HmiDataVals, HmiDataName (and, simulating,
// HmiDataValsRG) row. Mode 2: `field` itself; mode 1 and 0: the field that feeds
// `field`. An array row > 0 forms an array handle. 0 for a value of no known type
// (no row, `kind_out` untouched).
unsigned GetSymbolHandle(field_rec* field, int* kind_out, int array_row, int mode, int read_level, int write_level);
unsigned field_handle(field_rec* field, int read_level, int write_level);
unsigned compose_event_handle(unsigned low, int flag, unsigned code, unsigned base);
// Security levels of a value: the alias read level or the application's defaults.
int hmi_read_level(const field_rec* field);
int hmi_write_level(const field_rec* field);
// 1 when a tunable boolean starts TRUE.
int initial_bool_of(const field_rec* field);
// 1 when a time value is a span rather than a point in time.
int is_time_span(const field_rec* field);
// Controller addresses of a tunable's non-volatile copy, from its tune-limits block.
unsigned ee_address_real(const block_rec* tune);
unsigned ee_address_int(const block_rec* tune);
unsigned ee_address_bool(const block_rec* tune);
unsigned ee_address_string(const block_rec* tune);

// Alias marks kept per field by the alias check.
bool hmi_field_aliased(const field_rec* field);
// True for a tunable or configurable value (a '*' or '#' value text).
bool hmi_field_tunable(const field_rec* field);

// ---- Entries of the service-interface description --------------------------------

enum class hmi_desc_op {
    secured_commands,  // `levels` and `commands`: the list of secured commands
    begin_namespace,   // `name`
    end_namespace,
    item,              // one data item of `type`
    enumeration,       // `name`, `enum_names` (count + 1: the last is the Else text), `enum_values`
    float_array,       // an array item of `size` floats with `values`
    lookup_table,      // a lookup table: the array item with its `indexes`
    invoke_item,       // a momentary input: `function_name`, `invoke_value`, `timeout` and the item
    latch_ae_events,   // the alarm and event items of the LATCH_AE block `ident_name`
    constant_string,   // a constant text item: `name` and its value `initial_text`
};
enum class hmi_item_type { float_item, integer_item, boolean_item, datetime_item, string_item };

struct hmi_lookup_index {
    std::string name;   // the breakpoint array's reference
    std::string input;  // the input item's reference
};

struct hmi_desc_entry {
    hmi_desc_op op = hmi_desc_op::item;
    hmi_item_type type = hmi_item_type::float_item;
    std::string name;
    unsigned handle = 0;
    std::string units;
    std::string description;
    int read_level = 0;
    std::string ident_name;          // block that identifies the item
    bool name_in_ident = false;
    unsigned address = 0;
    // Limits: floats for float items and arrays, integers for integer and time items.
    double fmin = 0, fmax = 0;
    long long imin = 0, imax = 0;
    bool time_span = false;
    std::string enum_ref;            // the enumeration an integer or boolean item shows
    // Write part, for values a tool may write.
    bool writable = false;
    int write_level = 0;
    double initial_real = 0;
    long long initial_int = 0;       // integer, boolean, or whole seconds of a time item
    std::string initial_text;        // string items
    unsigned write_address = 0;      // non-volatile copy; 0 for time items
    // Enumerations.
    std::vector<std::string> enum_names;
    std::vector<long long> enum_values;
    // Arrays and lookup tables.
    int size = 0;
    std::vector<double> values;
    std::vector<hmi_lookup_index> indexes;
    // Momentary inputs.
    std::string function_name;
    std::string invoke_value;
    double timeout = 0;
    std::string item_name;
    // Secured commands.
    std::vector<int> levels;
    std::vector<std::string> commands;
};
// Every entry in the order made, while hmi_keep_description is set (the default).
// When a sink is set, each entry is also handed to it as it is made, so a writer can
// keep them in order with entries of its own; a writer that takes them so may clear
// hmi_keep_description, since the list holds some hundred bytes per value.
extern std::vector<hmi_desc_entry> hmi_description;
extern bool hmi_keep_description;
using hmi_desc_sink = void (*)(const hmi_desc_entry& entry);
extern hmi_desc_sink hmi_description_sink;
// 1 while the description is copied from a template (set by the description writer):
// quick-list items are then named by their field.
extern int hmi_sid_template_mode;
// Open namespaces of the description made by these writers.
extern int hmi_namespace_depth;
// Closes every namespace still open.
void hmi_close_namespaces();
// The application's and the system's identity as constant texts in the namespaces
// "_APP_VARS" and "_SYS_VARS", after closing every open namespace, each pair also in
// the application information file.
void add_identity_entries();

// ---- Writers ----------------------------------------------------------------------

// Start-up tail: locSecurity, and the heads of ArrayValuesHMI0, HmiDataValsRG,
// HmiDataName and HmiDataVals; then the point walks and gen_hmi_database; then the end
// of ArrayValuesHMI0 and numHMIblocks.
void gen_hmi_tables();
// Deletes this application's old descriptions, checks and sorts the points, writes
// HMI_PT.xls and gives every point its handle and description entries.
void gen_hmi_database();
// One variable of the debug-table pass: kind 1 quick service, 2 quick configure,
// other a block's own variable.
void HMI_dbugPt(field_rec* field, int kind, const std::string& hdr_prompt, const std::string& var_prompt);
// Items and point-list rows of the momentary inputs that HMI_PT blocks show.
void add_hmi_dbug_rows();
// End of the debug-table pass: closes the namespaces, writes the momentary rows and
// closes HmiDataVals, HmiDataName, HmiDataValsRG; writes sizeofHMIValueArray.
void end_hmi_tables();

// Removes, in `dir` (empty: the working directory), the description files of the
// application `base`: "<base> <stamp>.sid", "<base> <stamp>.unzipped.sid" and
// "<base> <stamp>.a2l", the base name taken literally.
void delete_old_descriptions(const std::string& dir, const std::string& base, const std::string& stamp);

// Rows written into ArrayValuesHMI0.
extern int numHMIblocks;

// Back to program start; for tests.
void reset_hmi_state();
