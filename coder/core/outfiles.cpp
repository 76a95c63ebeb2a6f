#include "outfiles.h"

#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "family_hooks.h"
#include "console.h"
#include "file_headers.h"
#include "settings.h"

output_streams_t output_streams;
section_stream f_kep_files;

namespace {
// The text of every open section stream, by its handle. A section lives in memory: it is
// written, appended to an output file (once or more) and dropped, and never needs a file
// of its own. The buffer and its length are where the stream keeps them up to date at
// every flush, so they must not move while the stream is open.
struct section_text {
    char* data = nullptr;
    size_t size = 0;
};
// Never destroyed: a stream still open when the process ends (one a pass dropped without
// closing) keeps its text until the end.
std::unordered_map<FILE*, std::unique_ptr<section_text>>& open_sections() {
    static auto* sections = new std::unordered_map<FILE*, std::unique_ptr<section_text>>;
    return *sections;
}

// The buffers of the open output files, by handle (a big application writes over a
// hundred megabytes; the C library's own buffer is one disk block). Never destroyed, like
// the sections: a file still open when the process ends is flushed after every static
// object is gone.
constexpr size_t k_output_buffer_size = 1 << 16;
std::unordered_map<FILE*, std::unique_ptr<char[]>>& output_buffers() {
    static auto* buffers = new std::unordered_map<FILE*, std::unique_ptr<char[]>>;
    return *buffers;
}

// Takes the entry of `f` out of a table of open handles (null when it has none).
template <class T>
std::unique_ptr<T> take_entry(std::unordered_map<FILE*, std::unique_ptr<T>>& table, FILE* f) {
    auto known = table.find(f);
    if (known == table.end()) return nullptr;
    std::unique_ptr<T> entry = std::move(known->second);
    table.erase(known);
    return entry;
}

// Closes `f`; a section's text or a file's buffer goes with it. Both leave their tables
// before the close (the handle names nothing after it) and live until it has flushed.
void close_handle(FILE* f) {
    const std::unique_ptr<char[]> buffer = take_entry(output_buffers(), f);
    const std::unique_ptr<section_text> section = take_entry(open_sections(), f);
    std::fclose(f);
    if (section != nullptr) std::free(section->data);
}

struct open_row {
    FILE** handle;
    const char* name;   // null: the SYM file, named after the application
};
}  // namespace

bool create_output_file(FILE** handle, const std::string& name) {
    FILE* f = std::fopen(output_path(name).c_str(), "w");
    if (f == nullptr) {
        con_error("Unable to open output file %s\n", name.c_str());
        return false;
    }
    std::unique_ptr<char[]>& buffer = output_buffers()[f];
    buffer.reset(new char[k_output_buffer_size]);
    std::setvbuf(f, buffer.get(), _IOFBF, k_output_buffer_size);
    // A seek at the start tells the C library where the stream stands, so that it keeps
    // the position from then on and ftell needs no system call (the code writer asks
    // twice a block whether a generator wrote start-up code).
    std::fseek(f, 0, SEEK_END);
    *handle = f;
    return true;
}

bool open_files() {
    output_streams_t& o = output_streams;
    const std::string sym_name = app_base_name + ".SYM";
    const open_row rows[] = {
        {&o.tmp_hdr, "tmp_hdr.h"},     {&o.i_function, "i_function.h"}, {&o.tmp_ram, "tmp_ram.c"},
        {&o.tmp_ee, "tmp_ee.c"},       {&o.working, "working"},         {&o.tmp_rt, "tmp_rt.c"},
        {&o.tmp_rt_v, "tmp_rt_v.c"},   {&o.tmp_rtx, "tmp_rtx.c"},       {&o.tmp_init, "tmp_init.c"},
        {&o.tmp_blk, "tmp_blk.c"},     {&o.tmp_qxsp, "tmp_qxsp.c"},     {&o.tmp_serv, "tmp_serv.c"},
        {&o.cf, "cf"},                 {&o.ld, "ld"},                   {&o.info, "info"},
        {&o.info_pp, "infoPP.txt"},    {&o.sid_text, "SidText.txt"},    {&o.sym, nullptr},
        {&o.hmi_pt, "HMI_PT.xls"},     {&o.hmi_database, "tmp_HMI_database.txt"},
        {&o.tmp_nv_param, "tmp_nv_param.c"},
    };
    for (const open_row& r : rows) {
        const std::string name = r.name != nullptr ? r.name : sym_name;
        const bool announce_first = r.handle == &o.hmi_database || r.handle == &o.tmp_nv_param;
        if (announce_first)
            con_printf("Creating %s\n", r.handle == &o.tmp_nv_param ? "tmp_nv_param" : name.c_str());
        if (!create_output_file(r.handle, name)) return false;
        if (!announce_first) con_printf("Creating %s\n", name.c_str());
        if (r.handle == &o.tmp_ram && open_tmpfile(f_kep_files) == nullptr) {
            con_error("Unable to open output file %s\n", "f_kep_files");
            return false;
        }
        if (r.handle == &o.info_pp)
            emit(o.info_pp, "   Config Address,      number of values,      size,       BlockName\n");
        if (r.handle == &o.sym)
            emit(o.sym, "%s:  Symbol Table Information File. Harvo Version# %4.2f\n", name.c_str(),
                 system_revision);
    }
    return true;
}

void close_stream(FILE** handle) {
    if (handle != nullptr && *handle != nullptr) {
        close_handle(*handle);
        *handle = nullptr;
    }
}

void close_files() {
    output_streams_t& o = output_streams;
    FILE** ordered[] = {&o.tmp_hdr, &o.i_function, &o.tmp_ram, &o.tmp_ee, &o.tmp_rt, &o.tmp_rt_v,
                        &o.tmp_rtx, &o.tmp_init, &o.tmp_blk};
    for (FILE** h : ordered) close_stream(h);
    for (int i = 1; i < 20; ++i) close_stream(&o.block_files[i]);
    FILE** rest[] = {&o.tmp_qxsp, &o.tmp_serv, &o.tmp_ser1, &o.working, &o.cf,         &o.ld,
                     &o.info,     &o.info_pp,  &o.sym,      &o.hmi_pt,  &o.sid_text,   &o.hmi_database,
                     &o.tmp_nv_param};
    for (FILE** h : rest) close_stream(h);
    o.current_block = nullptr;
}

void append_file(FILE* dest, FILE* src) {
    if (dest == nullptr || src == nullptr) return;
    std::fflush(src);
    auto section = open_sections().find(src);
    if (section != open_sections().end()) {
        const section_text& t = *section->second;
        if (t.size > 0) std::fwrite(t.data, 1, t.size, dest);
        return;
    }
    std::rewind(src);
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, src)) > 0) std::fwrite(buf, 1, n, dest);
    std::fseek(src, 0, SEEK_END);
}

FILE* open_block_file(FILE* current_file, FILE** slot, const std::string& next_name) {
    append_file(current_file, output_streams.current_block);
    if (!create_output_file(slot, next_name)) return nullptr;
    con_printf("Creating %s\n", next_name.c_str());
    gen_file_header(*slot, next_name);
    if (simulate_mode) family_simulation_includes(*slot);
    return *slot;
}

FILE* open_tmpfile(section_stream& s) {
    auto text = std::make_unique<section_text>();
    FILE* f = open_memstream(&text->data, &text->size);
    if (f == nullptr) {
        con_error("Error in creating tmpfilename in open_tmpfile");
        coder_exit(2);
    }
    open_sections().emplace(f, std::move(text));
    s.name = "(section)";
    s.f = f;
    return s.f;
}

void close_tmpfile(section_stream& s) {
    close_stream(&s.f);
    s.name.clear();
}
