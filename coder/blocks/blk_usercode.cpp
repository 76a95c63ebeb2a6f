#include "blocks/blk_usercode.h"

std::vector<matlab_model> matlab_models;
int matlab_group_index = 0;
