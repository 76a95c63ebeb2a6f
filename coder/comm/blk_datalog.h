// The data-log blocks: the writer routines of the compressed data-log file, shared by
// every block that prints a log, and the DATA_LOG block with its print task.
#pragma once

#include <string>

struct block_rec;
struct field_rec;

// ---- Writer routines and print statements of the compressed data-log file ---------
// Each writes into tmp_qxsp.c; `indent` is the indentation text of the lines.
void emit_cdf_write_text(const std::string& text, const char* indent);
void emit_cdf_write_string(const std::string& expression, const char* indent);
void emit_cdf_write_int(const std::string& name, const char* indent);
void emit_cdf_write_time(const std::string& name, const char* indent);
void emit_cdf_put_real(const char* indent, const std::string& expression);
void emit_cdf_flush_reals(const char* indent);
void emit_cdf_put_int(const char* indent, const std::string& expression);
void emit_cdf_flush_ints(const char* indent);
// The abort of a print: event (when `message` is given), location marker (when
// `marker` is not 0), printing flag FALSE, error flag TRUE, the working file closed and
// deleted, and the print task's next pass.
void emit_cdf_print_abort(const std::string& printing, const std::string& error, const char* indent,
                          const char* message, unsigned marker, int marker_number);
// The check after a write step: a failed write or a stop request aborts the print.
void emit_cdf_write_check(const std::string& stop_print, const std::string& printing, const std::string& error,
                          const char* indent, const char* message, unsigned marker, int marker_number);
// The file header: signature, version, header size, log name, time stamp, variable
// count and the system information.
void emit_cdf_file_header(const std::string& time_ref, const std::string& log_name, int variables, bool dynamic,
                          const std::string* config_ref, const std::string* interval_ref, const char* indent);
// Larger of `block_ms` and the period of the rate group of the producer's block.
int variable_sample_interval(const field_rec* producer, int block_ms);
// The generated routines, each written once per run.
void gen_write_cdf_var_header();
void gen_write_cdf_data();
void gen_boolean_bit_packing();

// ---- DATA_LOG ---------------------------------------------------------------------
// Writes everything of one DATA_LOG block; the result is not read.
int gen_data_log(block_rec& block);

// Back to the state at program start; for tests.
void reset_data_log_state();

// ---- DATA_LOG_M -------------------------------------------------------------------
// Back to the state at program start; for tests.
void reset_datalog_m_state();
