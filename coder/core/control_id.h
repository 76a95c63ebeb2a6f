// Generated code that follows a change of the controller's control identifier.
#pragma once

struct block_rec;

// Tree-walk callback over SYS_INFO blocks: writes the control-identifier code of the
// block into the current block-code stream.
void gen_control_id(const char* template_name, block_rec* sys_info, void* user);
