// The child types of the parent block types: the blocks that a parent block names
// in its channel fields or lists (the I/O blocks of a field-bus master, the channels
// of a chassis module or of the CPU board, the data items of a CAN message) are
// written, bound and modelled by their parent, not by a code pass of their own. Which
// parent takes which child type, with which writer of its family and which model of
// the simulation library, is the parent line of the child's template record
// (coder/templates/data/FORMAT.md, "Child types"); the generator registry
// (generators.cpp), the one unit that sees every family and the simulation library,
// holds the table, and core names it here so that a family and simlib can look up a
// child they meet.
#pragma once

struct block_rec;

// What a parent hands to the writer or the model of a child: its family derives its
// own site from child_site_of<its site>, with what the children need (the step of the
// parent's code being written, the child's place, the parent's settings and running
// state). `kind` tells the derived site, so that a writer that takes another family's
// site is never called with this one.
struct child_site {
    const void* kind;
};
template <class Site>
inline constexpr char child_site_tag = 0;
template <class Site>
struct child_site_of : child_site {
    child_site_of() : child_site{&child_site_tag<Site>} {}
};

// A child's writer (in its parent's family) or model (in the simulation library):
// `call` takes the child and its parent's site and gives what the parent's family
// asks for (a count of rows, a width, a kind; 0 where it asks nothing); `site` is
// the tag of the site it takes, null for one that takes the block alone. A null
// `call`: the parent's record says "none".
struct child_fn {
    int (*call)(block_rec& child, child_site& site) = nullptr;
    const void* site = nullptr;
};

// One child type under one parent type.
struct child_row {
    const char* type;
    const char* parent;
    child_fn write;  // the family's writer of the child's part of its parent's code
    child_fn model;  // the simulation library's model of the child
    // The positions in the parent's field array of the fields the child may be named
    // in, first to last; -1, -1: any field.
    int first_field, last_field;
};

// The row of `type` under `parent`, or null when the parent takes no such child.
const child_row* find_child(const char* parent, const char* type);
// Every row, ordered by parent, then by type.
const child_row* child_rows(int& count);

// Whether a child of the row may be named in the parent's field at `pos`.
inline bool child_takes_field(const child_row& row, int pos) {
    return row.first_field < 0 || (pos >= row.first_field && pos <= row.last_field);
}

// The child's writer or model called with the site; 0 for a "none".
inline int child_write(const child_row& row, block_rec& child, child_site& site) {
    return row.write.call != nullptr ? row.write.call(child, site) : 0;
}
inline int child_model(const child_row& row, block_rec& child, child_site& site) {
    return row.model.call != nullptr ? row.model.call(child, site) : 0;
}
