// Real-time network between chassis: per-group buffers of a 5200-family CPU.
#pragma once

// The group's output scatter routine and remote buffer declarations.
void gen_output_scatter(int rategroup);
// The group's real-time network buffer code.
void gen_rtn_io_buffers(int rategroup);
