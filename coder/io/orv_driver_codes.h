// The small shared routines of the serial digital driver channels: the encoders of a
// channel's driver model, demand source and failure action texts, the configuration
// words that carry them to the driver, and the case split of the message cycle.
#pragma once

#include <cstdio>
#include <string>

struct block_rec;

// Channel type codes: they select the positions of the configuration fields.
enum { dig_type_rvlv = 2, dig_type_ebv = 3, dig_type_ract = 4, dig_type_lvlv = 5, dig_type_lact = 6 };

// The type code of a channel block type; 0 for any other type.
int dig_type_code(const std::string& type);

// Each encoder ends the run (exit code 2) on a text it does not know.
int encode_dvr_type(int type_code, block_rec& channel);
int encode_dmd_cfig(int type_code, block_rec& channel);
int encode_fail_state(int type_code, block_rec& channel);

// The value of a quoted decimal number ("18" with its quotes), or -1 when the text is
// not one (also for more than 60 digits or a value beyond an int).
int quoted_number_value(const std::string& text);

// The five configuration words of one driver into `out`: the header word and the four
// slot words of pass `set` (0 or 1). `word(k)` is the destination of word k (0 the
// header, 1..4 the slots), written as the left side of an assignment or as the
// address argument of a bus write; `indent` precedes every line.
struct dig_config_codes {
    int demand = 0, driver = 0, fail = 0;
    double update_period = 0.0;  // the board's frame in 5 ms units
    int driver_number = 0;
};
// The value of word k (0..4) of pass `set`, as the generated code writes it.
std::string dig_config_word(int set, int k, const dig_config_codes& c);

// Counts one message line of a channel's cycle; after every fourth it closes the
// open case and opens case `case_number`, which then counts on.
void next_dig_case_label(FILE* out, int& message_count, int& case_number);
