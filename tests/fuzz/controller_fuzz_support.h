// What the fuzz targets of the controller's stored files share: a private file
// root made once per process, the input stored there as the file under test,
// and the console sent nowhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Stores the input as `name` in the default application directory.
void controller_fuzz_file(const std::string &name, const uint8_t *data, size_t size);
