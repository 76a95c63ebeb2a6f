// The run statistics report written into the info file at the end of a run.
#pragma once

// Use of the cross-group temporary buffer per rate-group index and value kind
// (vk_real .. vk_string).
struct temp_buffer_use {
    int gets = 0;
    int puts = 0;
    int max_value = 0;
};
extern temp_buffer_use temp_buffer_stats[10][5];

void print_statistics();
