// The application information file <app>.Appinfo: a banner, then one "name : value"
// line per call.
#pragma once

#include <string>

// Appends "name : value" to <app>.Appinfo; the first call of a run replaces an older
// file and writes the banner first. A file that cannot be written ends the run with
// exit code 2.
void write_appinfo(const std::string& name, const std::string& value);

// The next call starts a new file; for tests and for the start of a run.
void reset_appinfo();
