// Access locks: restricted block types and output files ask for a password.
#pragma once

#include <optional>
#include <string>

// A lock's password. A lock without a configured password opens to no answer
// (except through the AUTORUN with SIMULATE bypass).
using lock_password = std::optional<std::string>;

// The value of an installation setting: the environment variable of that name,
// else the line "NAME=value" of the settings file coder.settings beside the
// running program; none when neither gives it.
std::optional<std::string> coder_setting(const std::string& name);

// The password of the lock `lock` (a block type name, or a file's lock name):
// the setting CODER_LOCK_<lock>, else the default that the lock_default line of the
// block type of that name gives, if there is one.
lock_password access_lock_password(const std::string& lock);

// Guards a restricted block type: prints the caution line and asks for the
// password. A wrong answer ends the run with exit code 2; otherwise returns 1.
int in_house_block_password(const std::string& block_type, const std::string& block_name,
                            const lock_password& password);
// Asks for a password after the caller's message; 1 when the lock opens, 0 otherwise.
int password_prompt(const std::string& message, const lock_password& password);
