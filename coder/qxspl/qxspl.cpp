// Driver of the process-language compiler: the entry for QXSPL blocks, the
// per-file compilation with its console report, and the error reporter with
// its pause, its limit and the invalid-code marker.

#include "qxspl/qxspl.h"

#include <new>

#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/sections.h"
#include "core/settings.h"
#include "platform/host.h"
#include "qxspl/qx_internal.h"
#include "template_fields.h"

unsigned char qxspl_compiled = 0;
// Raised by report_error_at; compile_qxspl_file tests it after parsing and ends the run on a
// non-zero value, so the next file starts only from zero.
int qx_error_count = 0;
unsigned char qx_pause = 0;

FILE* qx_out() { return output_streams.tmp_qxsp; }
FILE* qx_hdr() { return output_streams.tmp_hdr; }
FILE* qx_stop() { return f_kill.f; }

namespace {
// Source lines that this many errors end.
constexpr int error_limit = 16;

// Clearing the pointer makes a second call do nothing instead of closing the same FILE twice.
void close_source() {
    if (qx_reader.file != nullptr) std::fclose(qx_reader.file);
    qx_reader.file = nullptr;
}

}  // namespace

void mark_invalid_code() { emit(qx_out(), "*** ERROR *** in QXSPL COMPILATION *** INVALID CODE GENERATED"); }

void abort_compile() { coder_exit(3); }

void qxspl_out_of_memory() {
    con_error("QXSPL is out of Memory.\n");
    con_error("/nexpr_cnt = %ld malloc_cnt = %ld malloc_size = %ld  \n", qx_alloc.expr_count, qx_alloc.malloc_count,
              qx_alloc.malloc_size);
    coder_exit(255);
}

// The error is counted first, so the 16th error itself reaches the limit: it is still printed,
// then the marker goes into the output and the run ends with exit code 3.
void report_error_at(const char* message, const std::string& token_text) {
    qx_error_count += 1;
    if (!qx_options.listing) con_error(" %4d:  %s\n", qx_reader.line_number, qx_reader.line.c_str());
    con_error("***>> ERROR DETECTED NEAR TOKEN '%s' <<***\n", token_text.c_str());
    con_error("   %s\n", message);
    if (qx_pause) {
        con_printf("   Press <RETURN> to continue");
        // An automatic run does not wait for a key: it ends with exit code 4 at the first error
        // that would pause.
        if (autorun_mode) coder_exit(4);
        std::string line;
        host_read_line(line);
    }
    if (qx_error_count >= error_limit) {
        con_error("\n >>>> TOO MANY ERRORS -- ABORTING COMPILATION\n");
        con_error("        NO VALID CODE GENERATED\n\n");
        mark_invalid_code();
        close_source();
        abort_compile();
    }
}

void report_error(const char* message) { report_error_at(message, qx_token.text); }

void compile_qxspl_file(const std::string& file_name) {
    qx_pause = 1;
    qx_options.listing = 0;
    qx_nesting = 0;
    con_printf("QXSPL file %s: ", file_name.c_str());
    bool not_regular = false;
    FILE* f = host_open_regular_file(file_name, not_regular);
    if (f == nullptr) {
        con_error("Unable to open file %s.\n", file_name.c_str());
        coder_exit(2);
    }
    qx_reader_start(f);
    try {
        get_token();
        parse_program();
    } catch (const std::bad_alloc&) {
        // The source is closed first because qxspl_out_of_memory ends the run.
        close_source();
        qxspl_out_of_memory();
    }
    close_source();
    // With fewer than 16 errors parsing reaches this point; the output is then marked, the total
    // is shown and the run ends.
    if (qx_error_count != 0) mark_invalid_code();
    con_printf(" %3d ERRORS Detected.\n", qx_error_count);
    if (qx_error_count != 0) abort_compile();
}

void compile_qxspl_block(block_rec* block) {
    // Only the first block resets the compiler and sets up the global scope; later blocks go on
    // with the state that earlier ones left.
    if (!qxspl_compiled) {
        qx_reset_compiler();
        init_global_scope();
        qxspl_compiled = 1;
    }
    con_printf("\nQXSPL compiler %s %s %s %.2f %s\n", "-C Code-", "REV 3.00", " **** Extended Harvo", 1.0,
               "Version ****");
    if (block == nullptr || block->field_count() <= fld::QXSPL::RPT) return;
    field_rec& group = block->fields[fld::QXSPL::RPT];
    for (field_rec& member : group.instances) {
        // Messages count lines from the start of each file.
        qx_reader.line_number = 0;
        compile_qxspl_file(unquote(member.value));
    }
}

void qxspl_block_callback(const char* template_name, block_rec* block, void*) {
    if (template_name == nullptr || std::string(template_name) != "QXSPL") return;
    compile_qxspl_block(block);
}
