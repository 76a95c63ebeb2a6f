#include "access_locks.h"

#include "codeutil.h"
#include "console.h"
#include "platform/host.h"
#include "settings.h"
#include "template_lib.h"

namespace {
// The answer is read into a line of this many characters; a longer answer is wrong.
constexpr size_t k_answer_max = 63;

// Compares without an early exit, so the time taken says nothing about the password.
bool same_secret(const std::string& answer, const std::string& secret) {
    const size_t n = answer.size() > secret.size() ? answer.size() : secret.size();
    unsigned diff = answer.size() == secret.size() ? 0u : 1u;
    for (size_t i = 0; i < n; ++i) {
        unsigned a = i < answer.size() ? static_cast<unsigned char>(answer[i]) : 0u;
        unsigned b = i < secret.size() ? static_cast<unsigned char>(secret[i]) : 0u;
        diff |= a ^ b;
    }
    return diff == 0;
}

bool bypass() { return autorun_mode && simulate_mode; }

// Asks for the password; true when the answer opens the lock. Under AUTORUN the
// prompt never waits: it takes an answer that standard input already holds, and
// with none there the run ends with exit code 4 as every waiting prompt does.
bool ask(const lock_password& password) {
    con_printf("Please enter the password. ---\n");
    std::string answer;
    if (autorun_mode) {
        if (host_read_line_now(answer) == input_would_wait) {
            con_error("No answer is waiting on standard input, and AUTORUN does not wait for one.\n");
            coder_exit(4);
        }
    } else {
        host_read_line(answer);
    }
    bool ok = password.has_value() && answer.size() <= k_answer_max && same_secret(answer, *password);
    answer.assign(answer.size(), '\0');
    return ok;
}
}  // namespace

std::optional<std::string> coder_setting(const std::string& name) {
    std::string value;
    if (host_get_env(name, value)) return value;
    std::string self = host_program_path();
    if (self.empty()) return std::nullopt;
    std::string content;
    if (!host_read_file(host_path_join(host_dirname(self), "coder.settings"), content)) return std::nullopt;
    size_t pos = 0;
    while (pos < content.size()) {
        size_t end = content.find('\n', pos);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t eq = line.find('=');
        if (eq == std::string::npos || line[0] == '#') continue;
        if (trim_right(trim_left(line.substr(0, eq))) == name) return line.substr(eq + 1);
    }
    return std::nullopt;
}

lock_password access_lock_password(const std::string& lock) {
    if (std::optional<std::string> v = coder_setting("CODER_LOCK_" + lock)) return v;
    const char* fallback = type_properties(lock.c_str()).lock_default;
    if (fallback != nullptr) return std::string(fallback);
    return std::nullopt;
}

int in_house_block_password(const std::string& block_type, const std::string& block_name,
                            const lock_password& password) {
    con_printf("\n\n");
    con_printf("Caution:  %s block -%s- is for Brennick use only.\n", block_type.c_str(), block_name.c_str());
    con_printf("\n\n");
    if (bypass()) {
        con_printf("Bypassing password required for control build. ---\n");
        return 1;
    }
    if (!ask(password)) coder_exit(2);
    con_printf("Vorev Continuing .........\n");
    return 1;
}

int password_prompt(const std::string& message, const lock_password& password) {
    con_printf("\n\n");
    con_printf("%s.\n", message.c_str());
    con_printf("\n\n");
    if (bypass()) {
        con_printf("Bypassing password required for control build. ---\n");
        return 1;
    }
    if (!ask(password)) return 0;
    con_printf("Vorev Continuing .........\n");
    return 1;
}
