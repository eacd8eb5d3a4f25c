// Directories made as they are needed.
#pragma once

#include <string>

namespace qv::platform {

// Makes the directory and those above it that are missing, the directory
// itself for the user alone; false with the system's reason when it cannot.
bool make_directories(const std::string& path, std::string* error);

}  // namespace qv::platform
