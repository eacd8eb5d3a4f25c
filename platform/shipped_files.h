// The files that ship with the programs (the help file, the print drivers,
// the demo events): where they lie beside the running executable, and the
// data directory's own copy of one, which always wins.
#pragma once

#include <string>
#include <vector>

namespace qv::platform {

// The directory of the running executable, ending in '/'; empty when unknown.
std::string executable_directory();

// The shipped files' directory, ending in '/': share/quorvel of the
// installation the executable belongs to; empty for a program that is not
// installed (in the build tree the data directory holds copies).
std::string shipped_files_directory();

// The path of a data file: the data directory's own file when it has one
// (names compared without regard to case), else the shipped file of that
// name when there is one, else the data directory's path.
std::string data_or_shipped_file(const std::string& data_directory, const std::string& name);

// Copies into the data directory each shipped help file and print driver it
// does not hold yet; a file already there is never replaced. The names of
// the files copied.
std::vector<std::string> copy_missing_shipped_files(const std::string& data_directory);

}  // namespace qv::platform
