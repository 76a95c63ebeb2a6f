#include "staging.h"

#include <fnmatch.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "access_locks.h"
#include "child_process.h"
#include "console.h"
#include "settings.h"
#include "platform/host.h"

namespace {
constexpr char k_folder_prefix[] = ".coder-run.";
// The journal of a swap in the folder, and the name it is written under first.
constexpr char k_journal[] = ".coder-swap";
constexpr char k_journal_part[] = ".coder-swap.part";
constexpr char k_journal_head[] = "coder swap 1";
// The staged files whose final names lie outside the application's directory (a base
// name with an absolute path or a ".."), each under a name of its own.
constexpr char k_outside[] = ".coder-outside";

struct staged_file {
    std::string final_name;
    std::string staged;   // relative to the folder
};
// A removal of the previous build: delete_files's directory and pattern.
struct noted_removal {
    std::string dir;
    std::string pattern;
};
struct staging_state {
    bool active = false;
    bool building = false;   // the working directory is the folder
    bool keep_failed_run = false;   // the setting CODER_KEEP_FAILED_RUN=1
    std::string app_dir;   // the working directory where the run began
    std::string folder;    // the run's folder, an absolute path
    std::vector<staged_file> outside;
    std::vector<noted_removal> removals;
    std::vector<std::string> last;
    std::vector<std::string> kept_on_failure;
};
staging_state& staging() {
    static auto* state = new staging_state;
    return *state;
}

// The folder's path for the signal handler, which reads only this.
char g_folder[PATH_MAX];
volatile sig_atomic_t g_folder_set = 0;
constexpr int k_staging_signals[] = {SIGINT, SIGTERM, SIGHUP};

void on_stop_signal(int sig) {
    host_stop_running_program(sig);
    if (g_folder_set) host_remove_tree_now(g_folder);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Holds the staging signals while the state or the directory changes; the previous
// mask is restored by the destructor.
class signals_held {
public:
    signals_held() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : k_staging_signals) sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, &saved_);
    }
    ~signals_held() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    signals_held(const signals_held&) = delete;
    signals_held& operator=(const signals_held&) = delete;

private:
    sigset_t saved_;
};

void set_stop_handlers(void (*handler)(int)) {
    for (int sig : k_staging_signals) std::signal(sig, handler);
}

// Forgets the run's folder (it is gone, in place, or kept).
void clear_staging() {
    staging_state& st = staging();
    g_folder_set = 0;
    if (st.active) set_stop_handlers(SIG_DFL);
    st = staging_state{};
}

void leave_build_folder() {
    staging_state& st = staging();
    if (!st.building) return;
    st.building = false;
    if (!host_change_directory(st.app_dir)) con_error("Unable to return to the directory %s\n", st.app_dir.c_str());
}

// A final name that lies below the application's directory: relative, without "."
// or ".." or an empty part.
bool inside_application(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    size_t at = 0;
    for (;;) {
        const size_t end = std::min(name.find('/', at), name.size());
        const std::string part = name.substr(at, end - at);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == name.size()) return true;
        at = end + 1;
    }
}

// Makes the directories of `rel` (a path below `base`) up to its last part.
void make_parents(const std::string& base, const std::string& rel) {
    for (size_t cut = rel.find('/'); cut != std::string::npos; cut = rel.find('/', cut + 1))
        host_make_directory(base.empty() ? rel.substr(0, cut) : host_path_join(base, rel.substr(0, cut)));
}

std::string base_of(const std::string& name) {
    const size_t cut = name.find_last_of('/');
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

// ---- The swap ------------------------------------------------------------------------

struct swap_plan {
    std::vector<std::string> removals;                        // final names
    std::vector<std::pair<std::string, std::string>> moves;  // staged (in the folder), final
    std::vector<std::string> dirs;                            // the set's directories, final names
};

// Every file the folder holds, with the directories between: the links to the
// application's own files (the build's inputs) stay out.
void walk_folder(const std::string& folder, const std::string& rel, swap_plan& plan) {
    for (const std::string& name : host_list_directory(rel.empty() ? folder : host_path_join(folder, rel))) {
        if (rel.empty() && (name == k_journal || name == k_journal_part || name == k_outside)) continue;
        const std::string entry = rel.empty() ? name : rel + "/" + name;
        const std::string path = host_path_join(folder, entry);
        if (host_is_symlink(path)) continue;
        if (host_is_real_directory(path)) {
            plan.dirs.push_back(entry);
            walk_folder(folder, entry, plan);
        } else {
            plan.moves.emplace_back(entry, entry);
        }
    }
}

// What the swap of the run does, worked out before anything changes (the working
// directory is the application's).
swap_plan plan_swap(const staging_state& st) {
    swap_plan plan;
    for (const noted_removal& r : st.removals) {
        for (const std::string& name : host_list_directory(r.dir.empty() ? std::string(".") : r.dir)) {
            if (::fnmatch(r.pattern.c_str(), name.c_str(), 0) != 0) continue;
            const std::string path = r.dir + name;
            if (host_is_directory(path)) continue;
            if (std::find(plan.removals.begin(), plan.removals.end(), path) == plan.removals.end())
                plan.removals.push_back(path);
        }
    }
    walk_folder(st.folder, std::string(), plan);
    for (const staged_file& f : st.outside)
        if (host_file_exists(host_path_join(st.folder, f.staged))) plan.moves.emplace_back(f.staged, f.final_name);
    // The files named last go last, in their order.
    auto rank = [&st](const std::pair<std::string, std::string>& m) {
        const auto at = std::find(st.last.begin(), st.last.end(), m.second);
        return at == st.last.end() ? 0 : 1 + static_cast<int>(at - st.last.begin());
    };
    std::stable_sort(plan.moves.begin(), plan.moves.end(),
                     [&rank](const auto& a, const auto& b) { return rank(a) < rank(b); });
    return plan;
}

void add_field(std::string& text, const std::string& field) {
    text += field;
    text.push_back('\0');
}

// The journal: NUL-separated fields, "R name" per removal, "D name" per directory and
// "M staged final" per move, after a head line.
std::string journal_text(const swap_plan& plan) {
    std::string text;
    add_field(text, k_journal_head);
    for (const std::string& r : plan.removals) {
        add_field(text, "R");
        add_field(text, r);
    }
    for (const std::string& d : plan.dirs) {
        add_field(text, "D");
        add_field(text, d);
    }
    for (const auto& [staged, final_name] : plan.moves) {
        add_field(text, "M");
        add_field(text, staged);
        add_field(text, final_name);
    }
    return text;
}

// False when the text is no whole journal.
bool read_journal(const std::string& text, swap_plan& plan) {
    std::vector<std::string> fields;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\0', at);
        if (end == std::string::npos) return false;
        fields.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (fields.empty() || fields[0] != k_journal_head) return false;
    for (size_t i = 1; i < fields.size();) {
        const std::string& kind = fields[i];
        const size_t needed = kind == "M" ? 3 : 2;
        if ((kind != "R" && kind != "D" && kind != "M") || i + needed > fields.size()) return false;
        if (kind == "R") plan.removals.push_back(fields[i + 1]);
        if (kind == "D") plan.dirs.push_back(fields[i + 1]);
        if (kind == "M") plan.moves.emplace_back(fields[i + 1], fields[i + 2]);
        i += needed;
    }
    return true;
}

// Carries out a swap whose journal is in `folder` (the working directory is the
// application's): the removals, unless a move has already been made; the set's
// directories; every move not made yet. Then the folder goes. False with the final name
// of the file that could not be put in place; the folder then stays with its journal.
bool carry_out(const std::string& folder, const swap_plan& plan, std::string& failed) {
    bool begun = false;
    for (const auto& m : plan.moves) begun = begun || !host_file_exists(host_path_join(folder, m.first));
    if (!begun)
        for (const std::string& r : plan.removals) host_remove_file(r);
    for (const std::string& d : plan.dirs) {
        make_parents(std::string(), d);
        host_make_directory(d);
    }
    for (const auto& [staged, final_name] : plan.moves) {
        const std::string from = host_path_join(folder, staged);
        if (!host_file_exists(from)) continue;   // put in place before a stop
        make_parents(std::string(), final_name);
        if (!host_rename(from, final_name)) {
            failed = final_name;
            return false;
        }
    }
    host_sync_directory(".");
    host_remove_tree(folder);
    return true;
}

bool write_journal(const std::string& folder, const swap_plan& plan) {
    const std::string part = host_path_join(folder, k_journal_part);
    return host_write_file_synced(part, journal_text(plan)) && host_rename(part, host_path_join(folder, k_journal)) &&
           host_sync_directory(folder);
}

// The folders of earlier runs in the working directory: a swap that was stopped is
// finished, every other folder whose run has ended is removed.
void finish_earlier_runs() {
    const size_t prefix = std::strlen(k_folder_prefix);
    for (const std::string& name : host_list_directory(".")) {
        if (name.compare(0, prefix, k_folder_prefix) != 0 || !host_is_real_directory(name)) continue;
        const long pid = std::strtol(name.c_str() + prefix, nullptr, 10);
        if (pid != static_cast<long>(::getpid()) && host_process_exists(pid)) continue;   // its run goes on
        std::string text;
        swap_plan plan;
        if (host_read_file(host_path_join(name, k_journal), text) && read_journal(text, plan)) {
            con_printf("Putting in place the build that an earlier run left in %s when it was stopped\n", name.c_str());
            std::string failed;
            if (!carry_out(name, plan, failed)) {
                con_error("Unable to put output file %s in place from %s\n", failed.c_str(), name.c_str());
                coder_exit(k_exit_build_failed);
            }
        } else {
            con_printf("Removing %s, the folder of an earlier run that did not finish\n", name.c_str());
            host_remove_tree(name);
        }
    }
}

// Removes from the folder every file but the kept ones (top-level names); false when
// it holds none of them (the folder is then empty).
bool keep_only(const std::string& folder, const std::vector<std::string>& kept) {
    bool any = false;
    for (const std::string& name : host_list_directory(folder)) {
        if (std::find(kept.begin(), kept.end(), name) != kept.end() && !host_is_directory(host_path_join(folder, name))) {
            any = true;
            continue;
        }
        host_remove_tree(host_path_join(folder, name));
    }
    return any;
}

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}
}  // namespace

void begin_output_staging() {
    // An exit that does not pass coder_exit ends the staging as well.
    static const bool at_exit = std::atexit([] { discard_output_staging(); }) == 0;
    (void)at_exit;
    discard_output_staging();
    const std::string app_dir = host_current_directory();
    if (app_dir.empty()) {
        con_error("Unable to read the working directory\n");
        coder_exit(2);
    }
    finish_earlier_runs();
    const std::string folder =
        host_make_private_dir_in(app_dir, k_folder_prefix + std::to_string(static_cast<long>(::getpid())) + ".");
    if (folder.empty() || folder.size() >= sizeof g_folder) {
        con_error("Unable to make the folder for the files of this run in %s\n", app_dir.c_str());
        coder_exit(2);
    }
    const std::optional<std::string> keep = coder_setting("CODER_KEEP_FAILED_RUN");
    const signals_held held;
    staging_state& st = staging();
    st.app_dir = app_dir;
    st.folder = folder;
    st.keep_failed_run = keep.has_value() && *keep == "1";
    std::memcpy(g_folder, folder.c_str(), folder.size() + 1);
    g_folder_set = 1;
    st.active = true;
    set_stop_handlers(on_stop_signal);
}

std::string output_path(const std::string& name) {
    staging_state& st = staging();
    if (!st.active) return name;
    // A directory in the way is reported by the caller's open, as without staging.
    const std::string final_path = name.empty() || name[0] != '/' ? host_path_join(st.app_dir, name) : name;
    if (host_is_directory(final_path)) return final_path;
    if (inside_application(name)) {
        make_parents(st.folder, name);
        return host_path_join(st.folder, name);
    }
    for (const staged_file& f : st.outside)
        if (f.final_name == name) return host_path_join(st.folder, f.staged);
    const std::string staged = std::string(k_outside) + "/" + std::to_string(st.outside.size()) + "-" + base_of(name);
    make_parents(st.folder, staged);
    st.outside.push_back({name, staged});
    return host_path_join(st.folder, staged);
}

bool queue_output_removal(const std::string& dir, const std::string& pattern) {
    staging_state& st = staging();
    if (!st.active) return false;
    st.removals.push_back({dir == std::string(".") + host_path_separator() ? std::string() : dir, pattern});
    return true;
}

void remove_output_file(const std::string& name) {
    const size_t cut = name.find_last_of('/');
    const std::string dir = cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
    if (!queue_output_removal(dir, literal_pattern(base_of(name)))) host_remove_file(name);
}

bool enter_build_folder() {
    staging_state& st = staging();
    if (!st.active) return true;
    // A failed build keeps its logs only with CODER_KEEP_FAILED_RUN=1: the compiler's
    // messages say why it failed.
    st.kept_on_failure.clear();
    const signals_held held;
    if (!host_change_directory(st.folder)) {
        con_error("Unable to enter the folder %s\n", st.folder.c_str());
        return false;
    }
    // The tools of the build learn where its files will lie once it is put in place,
    // so that what they record of the folder (the debug information's directory) names
    // that place, not the folder, which goes.
    (void)host_set_env("CODER_BUILD_DIRECTORY", st.app_dir);
    st.building = true;
    return true;
}

std::string application_file(const std::string& name) {
    const staging_state& st = staging();
    return st.building && (name.empty() || name[0] != '/') ? host_path_join(st.app_dir, name) : name;
}

std::string application_directory() {
    const staging_state& st = staging();
    return st.active ? st.app_dir : host_current_directory();
}

void put_in_place_last(const std::string& name) {
    if (staging().active) staging().last.push_back(name);
}

bool commit_output_staging() {
    staging_state& st = staging();
    if (!st.active) return true;
    const signals_held held;
    leave_build_folder();
    const swap_plan plan = plan_swap(st);
    if (!write_journal(st.folder, plan)) {
        con_error("Unable to write %s: the previous build stays as it was\n",
                  host_path_join(st.folder, k_journal).c_str());
        host_remove_tree(st.folder);
        clear_staging();
        return false;
    }
    std::string failed;
    const bool ok = carry_out(st.folder, plan, failed);
    if (!ok)
        con_error("Unable to put output file %s in place; the rest of this build stays in %s, and the next run of "
                  "coder in this directory puts it in place\n",
                  failed.c_str(), st.folder.c_str());
    clear_staging();
    return ok;
}

void discard_output_staging() {
    const signals_held held;
    staging_state& st = staging();
    if (!st.active) return;
    leave_build_folder();
    if (st.keep_failed_run) {
        con_error("The files of this failed run are kept in %s\n", st.folder.c_str());
    } else if (!st.kept_on_failure.empty() && keep_only(st.folder, st.kept_on_failure)) {
        con_error("The files %s of this failed run are kept in %s\n", listed(st.kept_on_failure).c_str(),
                  st.folder.c_str());
    } else {
        host_remove_tree(st.folder);
    }
    clear_staging();
}

void keep_on_failure(const std::vector<std::string>& names) {
    if (staging().active) staging().kept_on_failure = names;
}
