// User-code and model blocks: the table of generated models.
#pragma once

#include <string>
#include <vector>

// One generated model: its name and the index of its block's rate group.
struct matlab_model {
    std::string name;
    int rategroup = 0;
};

// Models in generation order (at most 200).
extern std::vector<matlab_model> matlab_models;
// Index of the fastest rate group that holds a model block; 0 when there is none.
extern int matlab_group_index;

struct block_rec;

// The generators of C_FUNCTION and MATLAB blocks.
int gen_c_function_block(block_rec& block);
// Ends the run (exit code 2), naming the block, the field and the file as written, when
// a C_FUNCTION block that the build takes names a file that the application's directory
// does not hold: called once the application is read, before anything is written.
void check_user_files(block_rec* root);
int gen_matlab_block(block_rec& block);

// Empties the model table and the user file table; for tests.
void reset_usercode_tables();
