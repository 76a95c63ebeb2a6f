// A page of docs/ that an engineer sets up and runs applications from, kept true: its
// records are the applications of one folder of tests/apps/, and each section's
// commands, run as the page gives them, print what the page shows.
//
// The page's fenced blocks are tagged: "cdr start" is the start of every application,
// "cdr <APP>.CDR" the records of one (notes from "<-" on; "<- N empty lines" stands for N
// empty lines); "sh <APP>" the commands of a first terminal (build, then the host
// controller), "sh <APP> client" those of a second one while the controller runs (a
// section may have several, run one after the other); "text <APP>" what the second
// terminal prints, one after each of its blocks (without one, what the first prints),
// "text <APP> controller" lines of the host controller's output. A shown line matches an
// output line with the runs of blanks taken as one, "..." standing for any text; the
// shown lines come in that order.
//
// The commands run with bash in a folder laid out as the repository's top folder after
// scripts/run-example.sh (build/root and build/tools of this build tree, the page's
// applications in their folder under tests/apps), with the page's fixed ports (6660,
// 5020, 18246) replaced by free ones of this host.
#pragma once

#include <string>
#include <vector>

struct doc_page {
    std::string page;   // the page, under PROJECT_SOURCE_DIR
    std::string apps;   // its applications' folder, under PROJECT_SOURCE_DIR "/tests/apps"
    // The page whose "cdr start" block starts every application: the page itself when
    // empty.
    std::string start_page;
};

// Every record on the page is its file, every file of the folder is on the page, and
// every application has its commands and what they print.
void check_page_records(const doc_page& p);

// Runs the section of `app` with a second terminal: the first terminal until its host
// controller runs, each block of the second terminal's commands, then Ctrl-C; each
// output compared with the page.
void run_page_section(const doc_page& p, const std::string& app);

// Runs the section of `app` in one terminal: its commands to their end (exit code 0),
// what they print compared with the page.
void run_page_commands(const doc_page& p, const std::string& app);

// The file lines that a record block's lines stand for.
std::vector<std::string> record_file_lines(const std::vector<std::string>& shown);

// The first shown line that `output` does not have after the lines before it; empty
// when it has them all.
std::string missing_line(const std::vector<std::string>& shown, const std::string& output);
