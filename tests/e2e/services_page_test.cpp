// docs/services.md, the page an engineer sets up an application's services from, stays
// true: its records are the applications of tests/apps/services/, and each section's
// commands, run as the page gives them, print what the page shows.
//
// The page's fenced blocks are tagged: "cdr start" is the start of every application,
// "cdr <APP>.CDR" the records of one (notes from "<-" on; "<- N empty lines" stands for N
// empty lines); "sh <APP>" the commands of a first terminal (build, then the host
// controller), "sh <APP> client" those of a second one while the controller runs;
// "text <APP>" what the second terminal (or, without one, the first) prints, "text
// <APP> controller" lines of the host controller's output. A shown line matches an
// output line with the runs of blanks taken as one, "..." standing for any text; the
// shown lines come in that order.
//
// The commands run with bash in a folder laid out as the repository's top folder after
// scripts/run-example.sh (build/root and build/tools of this build tree, the page's
// applications under tests/apps/services), with the page's fixed ports replaced by free
// ones of this host.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "../common/free_port.h"

namespace {

const std::string k_page = PROJECT_SOURCE_DIR "/docs/services.md";
const std::string k_apps = PROJECT_SOURCE_DIR "/tests/apps/services";

struct fenced {
    std::string info;                 // the words after the opening fence
    std::vector<std::string> lines;
};

std::vector<fenced> page_blocks() {
    std::vector<fenced> out;
    std::istringstream in(file_text(k_page));
    std::string line;
    fenced* open = nullptr;
    while (std::getline(in, line)) {
        if (line.rfind("```", 0) == 0) {
            if (open != nullptr) {
                open = nullptr;
            } else {
                out.push_back({line.substr(3), {}});
                open = &out.back();
            }
        } else if (open != nullptr) {
            open->lines.push_back(line);
        }
    }
    return out;
}

std::string trim_right(const std::string& s) {
    const size_t end = s.find_last_not_of(" \t");
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// The file lines a record block stands for.
std::vector<std::string> file_lines(const std::vector<std::string>& shown) {
    static const std::regex empties("(\\d+) empty lines.*");
    std::vector<std::string> out;
    for (const std::string& line : shown) {
        size_t at = line.find("<-");
        while (at != std::string::npos && at > 0 && line[at - 1] != ' ' && line[at - 1] != '\t')
            at = line.find("<-", at + 2);
        if (at == std::string::npos) {
            out.push_back(trim_right(line));
            continue;
        }
        const std::string value = trim_right(line.substr(0, at));
        const size_t text = line.find_first_not_of(' ', at + 2);
        const std::string note = text == std::string::npos ? std::string() : line.substr(text);
        std::smatch m;
        if (value.empty() && std::regex_match(note, m, empties))
            out.insert(out.end(), std::stoul(m[1]), std::string());
        else
            out.push_back(value);
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// The blocks whose tag is `info`.
std::vector<const fenced*> tagged(const std::vector<fenced>& blocks, const std::string& info) {
    std::vector<const fenced*> out;
    for (const fenced& b : blocks)
        if (b.info == info) out.push_back(&b);
    return out;
}

TEST(ServicesPage, RecordsAreTheApplicationFiles) {
    const std::vector<fenced> blocks = page_blocks();
    ASSERT_EQ(tagged(blocks, "cdr start").size(), 1u) << "the page has one start of every application";
    const std::vector<std::string> start = file_lines(tagged(blocks, "cdr start")[0]->lines);
    std::map<std::string, std::vector<std::string>> shown;
    for (const fenced& b : blocks) {
        if (b.info.rfind("cdr ", 0) != 0 || b.info == "cdr start") continue;
        const std::string name = b.info.substr(4);
        auto it = shown.find(name);
        if (it == shown.end()) it = shown.emplace(name, start).first;
        const std::vector<std::string> lines = file_lines(b.lines);
        it->second.insert(it->second.end(), lines.begin(), lines.end());
    }
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(k_apps)) files.push_back(e.path().filename().string());
    EXPECT_EQ(files.size(), shown.size()) << "every application of tests/apps/services is on the page, and only they";
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        ASSERT_EQ(shown.count(f), 1u) << f << " is not on the page";
        EXPECT_EQ(joined(shown[f]), file_text(k_apps + "/" + f));
    }
    // Every application has its commands and what they print.
    for (const auto& kv : shown) {
        const std::string app = kv.first.substr(0, kv.first.find('.'));
        EXPECT_EQ(tagged(blocks, "sh " + app).size(), 1u) << app;
        EXPECT_EQ(tagged(blocks, "text " + app).size(), 1u) << app;
    }
}

// ---- Running a section's commands --------------------------------------------------

std::string squeezed(const std::string& s) {
    std::string out;
    for (char c : s) {
        const bool blank = c == ' ' || c == '\t' || c == '\r';
        if (blank) {
            if (!out.empty() && out.back() != ' ') out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// A shown line against an output line: equal with "..." standing for any text.
bool line_matches(const std::string& shown, const std::string& line) {
    const std::string want = squeezed(shown), have = squeezed(line);
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        const size_t dots = want.find("...", at);
        parts.push_back(want.substr(at, dots == std::string::npos ? std::string::npos : dots - at));
        if (dots == std::string::npos) break;
        at = dots + 3;
    }
    if (parts.size() == 1) return want == have;
    if (have.compare(0, parts.front().size(), parts.front()) != 0) return false;
    size_t at = parts.front().size();
    for (size_t k = 1; k + 1 < parts.size(); ++k) {
        at = have.find(parts[k], at);
        if (at == std::string::npos) return false;
        at += parts[k].size();
    }
    const std::string& last = parts.back();
    return have.size() >= at + last.size() && have.compare(have.size() - last.size(), last.size(), last) == 0;
}

// The first shown line that the output does not have after the lines before it; empty
// when it has them all.
std::string missing_line(const std::vector<std::string>& shown, const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    size_t at = 0;
    for (const std::string& want : shown) {
        if (squeezed(want).empty()) continue;
        while (at < lines.size() && !line_matches(want, lines[at])) ++at;
        if (at == lines.size()) return want;
        ++at;
    }
    return std::string();
}

// A bash running a block's commands in its own process group, as a terminal runs
// them; its output goes to a file.
struct shell {
    pid_t pid = -1;
    std::string log;
    int exit_code = -1;

    shell(const std::string& script, const std::string& cwd, const std::vector<std::string>& env, std::string log_file)
        : log(std::move(log_file)) {
        pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int null = ::open("/dev/null", O_RDONLY);
            if (fd < 0 || null < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(126);
            ::dup2(null, 0);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
            ::execl("/bin/bash", "bash", "-c", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid > 0) ::setpgid(pid, pid);
    }
    ~shell() {
        if (pid > 0) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    shell(const shell&) = delete;
    shell& operator=(const shell&) = delete;

    std::string output() const { return file_text(log); }
    bool running() {
        if (pid <= 0) return false;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != pid) return true;
        exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid = -1;
        return false;
    }
    // Waits for the end, at most `ms`; true when it ended.
    bool wait(int ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (running()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
    // Waits until `done` holds for the output, at most `ms` and no longer than the run.
    template <class F>
    bool await(F done, int ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const bool alive = running();
            if (done(output())) return true;
            if (!alive || std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    // Ctrl-C: SIGINT to the whole group, then the end (at most 30 s).
    void interrupt() {
        if (pid > 0) ::kill(-pid, SIGINT);
        wait(30000);
    }
};

// Upper bound for anything a step does, however loaded the host.
constexpr int k_patience_ms = 120000;

// Waits until a TCP server listens on `port` of 127.0.0.1 (the controller's network
// tasks start beside its rate groups, a moment after it says it runs); false after
// `ms`.
bool await_listening(int port, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a;
        std::memset(&a, 0, sizeof a);
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        const bool up = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        if (up) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// The page's commands of one application, with the page's fixed ports replaced.
struct section {
    std::vector<fenced> blocks = page_blocks();
    std::string app;
    std::map<std::string, std::string> ports;

    explicit section(std::string name) : app(std::move(name)) {
        for (const char* p : {"6660", "5020"}) ports[p] = std::to_string(testing_ports::free_tcp_port());
        ports["18246"] = std::to_string(testing_ports::free_udp_port());
    }
    // The commands of block `info`, continued lines joined, ports replaced.
    std::string script(const std::string& info) const {
        const std::vector<const fenced*> b = tagged(blocks, info);
        if (b.size() != 1) return std::string();
        std::string text = joined(b[0]->lines);
        text = std::regex_replace(text, std::regex("\\\\\n"), "");
        for (const auto& kv : ports) text = std::regex_replace(text, std::regex("\\b" + kv.first + "\\b"), kv.second);
        return text;
    }
    std::vector<std::string> shown(const std::string& info) const {
        const std::vector<const fenced*> b = tagged(blocks, info);
        return b.size() == 1 ? b[0]->lines : std::vector<std::string>{};
    }
};

// The top folder of a fresh clone after scripts/run-example.sh, as far as the page's
// commands use it.
void lay_out_top(const work_dir& d) {
    namespace fs = std::filesystem;
    fs::create_directories(d.file("build"));
    fs::create_directories(d.file("tests/apps"));
    fs::create_directory_symlink(fs::path(CODER_SYSDIR).parent_path().parent_path(), d.file("build/root"));
    fs::create_directory_symlink(TOOLS_DIR, d.file("build/tools"));
    fs::create_directory_symlink(k_apps, d.file("tests/apps/services"));
}

// The environment beside the page's settings: the producer's own UDP port of the
// global-data application on a free port.
const std::vector<std::string> k_env = {"QX_UDP_PORT_18250=0"};

// Runs the section of `app`: the first terminal until its host controller runs, the
// second terminal's commands, then Ctrl-C; each output compared with the page.
void run_with_client(const std::string& app) {
    const section s(app);
    const std::string first = s.script("sh " + app), second = s.script("sh " + app + " client");
    ASSERT_FALSE(first.empty() || second.empty()) << "no commands for " << app << " on the page";
    work_dir d;
    lay_out_top(d);
    shell controller(first, d.path(), k_env, d.file("first.log"));
    ASSERT_TRUE(controller.await([](const std::string& o) { return o.find("host-controller: running") != std::string::npos; },
                                 k_patience_ms))
        << controller.output();
    // The TCP servers that the controller line gives a port: up before the second
    // terminal's commands, as for an engineer who types them.
    for (const char* tcp : {"6660", "5020"}) {
        const std::string port = s.ports.at(tcp);
        if (!std::regex_search(first, std::regex("\\b" + port + "\\b"))) continue;
        ASSERT_TRUE(await_listening(std::stoi(port), k_patience_ms)) << port << "\n" << controller.output();
    }
    shell client(second, d.path(), k_env, d.file("second.log"));
    ASSERT_TRUE(client.wait(k_patience_ms)) << client.output();
    const std::string printed = client.output();
    if (printed.find("You don't have permission to capture") != std::string::npos)
        GTEST_SKIP() << "packet capture on loopback is not permitted here: " << printed;
    EXPECT_EQ(missing_line(s.shown("text " + app), printed), "") << printed << "\n" << controller.output();
    // The controller's lines, once its status shows what the commands did.
    const std::vector<std::string> shown = s.shown("text " + app + " controller");
    EXPECT_TRUE(controller.await([&](const std::string& o) { return missing_line(shown, o).empty(); }, 30000))
        << missing_line(shown, controller.output()) << "\n" << controller.output();
    controller.interrupt();
    EXPECT_EQ(controller.exit_code, 0) << controller.output();
    EXPECT_NE(controller.output().find("host-controller: stopped: "), std::string::npos) << controller.output();
}

TEST(ServicesPage, LongServiceProtocolReadsWritesAndRefuses) { run_with_client("QL"); }

TEST(ServicesPage, LongOperatorPointsListsNamespaceAndLevels) { run_with_client("POINTS"); }

TEST(ServicesPage, LongModbusSlaveAnswersMbpoll) { run_with_client("MBSLAVE"); }

TEST(ServicesPage, LongGlobalDataPacketsOnTheirPort) { run_with_client("GDX"); }

// The CAN section runs in one terminal: the host controller for a few seconds, then
// tshark over the recording.
TEST(ServicesPage, LongCanNetworkSendsItsMessage) {
    const section s("CANNET");
    const std::string script = s.script("sh CANNET");
    ASSERT_FALSE(script.empty());
    work_dir d;
    lay_out_top(d);
    shell run(script, d.path(), k_env, d.file("run.log"));
    ASSERT_TRUE(run.wait(k_patience_ms)) << run.output();
    EXPECT_EQ(run.exit_code, 0) << run.output();
    EXPECT_EQ(missing_line(s.shown("text CANNET"), run.output()), "") << run.output();
}

// The matching itself: blanks, "..." and the order of the shown lines.
TEST(ServicesPage, ShownLinesMatchInOrder) {
    const std::string out = "a\tb  c\nstatus: ticks 400 late 0 X.Y=1\nlast\n";
    EXPECT_EQ(missing_line({"a b c", "status: ... X.Y=1", "last"}, out), "");
    EXPECT_EQ(missing_line({"last", "a b c"}, out), "a b c");
    EXPECT_EQ(missing_line({"status: ... X.Y=2"}, out), "status: ... X.Y=2");
    EXPECT_EQ(missing_line({"a b"}, out), "a b");
    EXPECT_EQ(file_lines({"A    <- note", "     <- 3 empty lines: x", "    <- a note", "B<-C"}),
              (std::vector<std::string>{"A", "", "", "", "", "B<-C"}));
}

}  // namespace
