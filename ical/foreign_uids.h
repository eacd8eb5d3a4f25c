// The UIDs other programs gave the events imported from them, kept beside the
// events file in "<events file>.uids" (lines "<event number> <UID>"), so that
// an event goes out again under its own UID and a second import of the same
// file finds its events instead of adding them twice. The file is written
// after the events file it describes; numbers it names that the events file
// does not hold are not used.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace qv::ical {

using ForeignUids = std::map<std::int32_t, std::string>;  // by event number

std::string foreign_uids_path(const std::string& events_path);

ForeignUids read_foreign_uids(const std::string& events_path);

// Writes the UIDs (nothing when the file already holds them); false with the
// reason when the file cannot be written.
bool write_foreign_uids(const std::string& events_path, const ForeignUids& uids,
                        std::string& problem);

}  // namespace qv::ical
