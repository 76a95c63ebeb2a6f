// The service-interface description <identifier>.sid: one operation per kind of
// element. In description mode the operations write the XML; in template mode they
// only register the handles and addresses of the items, which fill the placeholders
// of the editor's template <base>.kepsid at the end of the run.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// 0 description mode, 1 template mode; set before SidOpen.
extern int sid_template_mode;

// What a scalar item shows. `level` is the read level (for a momentary function the
// write level); with `name_in_identifier` the item's name is registered as the field
// part of its identifier.
struct sid_item {
    std::string name;
    unsigned handle = 0;
    unsigned mux_number = 0;
    std::string units;
    std::string description;
    unsigned level = 0;
    std::string identifier_name;
    bool name_in_identifier = false;
    unsigned address = 0;
};
// Write parts; an item given none is read-only.
struct sid_int_write {
    int initial = 0;
    unsigned level = 0;
    unsigned address = 0;
};
struct sid_float_write {
    float initial = 0.0f;
    unsigned level = 0;
    unsigned address = 0;
};
struct sid_time_write {
    int initial_sec = 0;
    int initial_usec = 0;
    unsigned level = 0;
};
struct sid_string_write {
    std::string initial;
    unsigned level = 0;
    unsigned address = 0;
};
// A float array; writable when initial values are given (one per element).
struct sid_float_array {
    std::string name;
    unsigned handle = 0;
    std::string units;
    int size = 1;
    float minimum = 0.0f;
    float maximum = 0.0f;
    std::vector<float> initial;
    std::string description;
    unsigned read_level = 0;
    unsigned write_level = 0;
    unsigned address = 0;
    std::string identifier_name;
};
struct sid_lookup_index {
    std::string name;
    std::string input;
};
// An event status; a command or selector handle of 0 means none.
struct sid_event_status {
    std::string name;
    unsigned handle = 0, address = 0;
    unsigned command_handle = 0, command_address = 0;
    unsigned selector_handle = 0, selector_address = 0;
    unsigned state_handle = 0, state_address = 0;
    unsigned read_level = 0, write_level = 0;
    std::string identifier_name;
};
struct sid_level_entry {
    int number = 0;
    std::string name;
};

// The identifier address that the description names.
constexpr unsigned k_sid_identifier_address = 0xEE000;

// Every operation returns 1 when done (also when template mode made it write
// nothing), 0 where stated.

// Starts the description (opens <identifier>.sid and the root element), or in
// template mode the identifier table (output_fields + 5000 records). 0 when the file
// cannot be created; the later operations then write nothing.
int SidOpen(const std::string& identifier, unsigned identifier_address, bool msb_first, int output_fields);
// Whether SidOpen was called in this run.
bool sid_is_open();
// Closes every element still open (the root last) and the file.
int SidClose();

int SidSecurityProtocolMsg(int count, const sid_level_entry* levels);
int SidSecurityAccountBased(int count, const sid_level_entry* commands, int account_based);
int SidBeginNamespace(const std::string& name);
int SidEndNamespace();
// `names` holds count + 1 texts: the last is the text for values outside the list.
int SidEnumeration(const std::string& name, int count, const std::string* names, const int* values);
int SidInvokeDataItem(const std::string& function, const std::string& invoke_value, double timeout,
                      const std::string& item_name, const sid_item& item);
int SidIntegerItem(const sid_item& item, int minimum, int maximum, const std::string& enumeration,
                   const sid_int_write* write);
int SidFloatItem(const sid_item& item, float minimum, float maximum, const sid_float_write* write);
int SidBooleanItem(const sid_item& item, const std::string& enumeration, const sid_int_write* write);
int SidDateTimeItem(const sid_item& item, int minimum, int maximum, const sid_time_write* write, bool time_span);
int SidStringItem(const sid_item& item, const sid_string_write* write);
int SidConstantString(const std::string& name, const std::string& value);
int SidFloatArrayItem(const sid_float_array& array);
int SidLookupTable(const sid_float_array& array, int count, const sid_lookup_index* indexes);
// An event status stays open from SidEventStatus to SidEndEventStatus; its
// attributes and events are written in between.
int SidEventStatus(const sid_event_status& status);
int SidIntegerAttribute(const std::string& name, bool is_const);
int SidDateTimeAttribute(const std::string& name);
int SidStringAttribute(const std::string& name);
int SidEvent(int identifier, const std::string& text, int count, const std::string* constants);
int SidEndEventStatus();

// The identifier table of template mode.
struct sid_identifier {
    unsigned handle = 0;
    unsigned address = 0;
    unsigned can_mux = 0;
    unsigned mux_number = 0;
    std::string name;
    std::string field;
};
// Registers one identifier; 0 when there is no table or it is full.
int SidAddIdentifier(const std::string& name, const std::string& field, unsigned handle, unsigned address,
                     unsigned mux_number, unsigned sub_index);
// The first record whose "name[.field]" equals `text`, searched from the record of
// the last match on and then from the start; 0 when none matches.
int SidFindIdentifier(const std::string& text, unsigned* handle, unsigned* address, unsigned* can_mux,
                      unsigned* mux_number);
void SidFreeIdentifiers();
// The records registered so far; for tests.
const std::vector<sid_identifier>& sid_identifiers();

// Opens <base>.kepsid for reading; null when it cannot be opened.
FILE* open_kepsid_template();
int kepsid_template_exists();

// The name of the run's description file: <identifier>.sid, with the identifier in
// its file-name form.
std::string sid_file_name();

// Ends the description: in description mode closes it (opening an empty one first
// when no writer opened it in this run), in template mode fills the template's
// placeholders into <identifier>.sid.
void write_final_sid();
// No .a2l file is made; returns 0.
int write_final_a2l();

// Back to program start; for tests.
void reset_sid_build();
