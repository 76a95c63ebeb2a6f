// Generated routines whose length grows with the application are written in numbered
// parts of bounded size, so that the compiler's time and memory on each routine stay
// bounded however large the application is.
#pragma once

#include <cstdio>
#include <string>

#include "outfiles.h"

// Items of a generated routine that is split once it holds `per_part` of them: the
// first `per_part` items stay in the routine itself, and each further `per_part` go
// into a routine of their own, "<part_name><k>(void)" for k from 1, which the routine
// calls where those items would have stood. The calls follow one another in the
// routine, so the items run in the order they were written. A routine of at most
// `per_part` items is written exactly as it would be without parts.
class routine_parts {
public:
    // `body` is the stream of the routine, open at the place of its first item; each
    // part is declared in `header`; `call_indent` comes before each call.
    routine_parts(FILE* body, FILE* header, std::string part_name, int per_part, const char* call_indent = "   ");
    ~routine_parts();
    routine_parts(const routine_parts&) = delete;
    routine_parts& operator=(const routine_parts&) = delete;

    // The stream the next item goes into: the routine's, or the current part's, which
    // it opens (calling it from the routine) when the previous one is full.
    FILE* next_item();
    // Ends the last part and appends every part's text to `out`; parts are routines
    // of their own, so `out` must be outside any routine.
    void finish(FILE* out);
    // Parts opened beyond the routine itself.
    int parts() const { return part_; }

private:
    FILE* body_;
    FILE* header_;
    std::string part_name_;
    int per_part_;
    const char* call_indent_;
    int in_part_ = 0;
    int part_ = 0;
    section_stream parts_;
};
