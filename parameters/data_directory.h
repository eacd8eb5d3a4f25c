// The data directory, where both programs keep their data files: the value
// of the environment variable QUORV5, or the current directory without it.
#pragma once

#include <string>
#include <vector>

namespace qv {

// Every entry whose first six characters are "QUORV5" sets the data directory
// to the text after its '=' followed by '/'; the last one wins. The printer
// variables QUORV5_LPT1 ... QUORV5_LPT9 name printers, not the directory.
// "" when none is set: the current directory.
std::string data_directory_from(const std::vector<std::string>& environment);

}  // namespace qv
