// What the service-table pass (blk_serv.cpp) and its service tasks (serv_tasks.cpp)
// share.
#pragma once

#include <string>

namespace serv_pass {

// blk_serv.cpp: whether the service rows are written (flash option 4, a simulation,
// or a multi-channel data log present); a text between double quotes, and a text
// without its surrounding quotes; a _dbug_hdr row; the _dbug_var rows so far.
bool table_rows_wanted();
std::string quoted(const std::string& text);
std::string unquoted(const std::string& text);
void add_dbug_hdr_row(int first, const std::string& prompt, const char* trailer);
int dbug_var_rows();

// serv_tasks.cpp: the service tasks, one per service port (the display routine's
// port list counts them); the identity rows of the debug tables; the start state.
extern int service_task_count;
void gen_service_tasks(int n);
void gen_identity_rows();
void reset_service_tasks();

}  // namespace serv_pass
