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
#include <string_view>

namespace qv::ical {

using ForeignUids = std::map<std::int32_t, std::string>;  // by event number

// An event made of another program's overriding VEVENT (one date of its
// event given a SUMMARY or a day of its own) is known by the VEVENT's UID
// and RECURRENCE-ID, "<UID> TAB RECURRENCE-ID <TZID>:<value>"; it goes out under a
// UID of its own, its event's being that of the whole series.
std::string override_identity(std::string_view uid, std::string_view recurrence_id);
bool is_override_identity(std::string_view identity);

std::string foreign_uids_path(const std::string& events_path);

ForeignUids read_foreign_uids(const std::string& events_path);

// Writes the UIDs (nothing when the file already holds them); false with the
// reason when the file cannot be written.
bool write_foreign_uids(const std::string& events_path, const ForeignUids& uids,
                        std::string& problem);

}  // namespace qv::ical
