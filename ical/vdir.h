// A vdir (one .ics file per event, the layout vdirsyncer syncs with CalDAV
// servers) kept in step with an events file. A hidden state file in the
// directory, ".quorvel-sync", remembers for each .ics file the event it
// stands for and a hash of its text when last written or read, so that each
// side tells what changed:
//
//   export  writes the files of new and changed events (keeping the name and
//           UID a file already has), removes the files of events deleted
//           since, and leaves files it has not imported alone;
//   import  takes added files as new events, changed files over their
//           events, and deletes the events whose files were removed.
#pragma once

#include <iosfwd>
#include <string>

#include "events/events_file.h"
#include "ical/ics_export.h"
#include "ical/ics_import.h"

namespace qv::ical {

inline constexpr const char* kVdirStateFile = ".quorvel-sync";

struct VdirReport {
    int written = 0;
    int removed = 0;
    int unchanged = 0;
    int added = 0;    // events
    int updated = 0;  // events
    int deleted = 0;  // events
    int not_imported = 0;
    std::vector<Refusal> refusals;
    std::string problem;  // the directory could not be read or written
};

VdirReport export_vdir(const DecodedEventsFile& file, const ExportSettings& settings,
                       const std::string& directory);

// Changes `file` in memory; the caller writes it.
VdirReport import_vdir(DecodedEventsFile& file, const ImportSettings& settings,
                       const std::string& file_id, const std::string& directory);

}  // namespace qv::ical
