// A vdir (one .ics file per event, the layout vdirsyncer syncs with CalDAV
// servers) kept in step with an events file. A hidden state file in the
// directory, ".quorvel-sync", remembers for each .ics file the events it
// gives (its event, and the dates of their own that another program's
// overriding VEVENTs give it: events here of their own), its UID, a hash
// of its text and a hash of each event as both sides last agreed on it, so
// that each side tells what changed:
//
//   import  takes added files as new events (or as the event they already
//           are here), changed files over their events, and deletes the
//           events whose files were removed;
//   export  writes the files of new and changed events, and removes the
//           files of events deleted since. A file another program wrote is
//           changed in place: what this program does not hold stays as it
//           was. Events not changed here are not written.
//
// An event changed on both sides keeps the version of this side; the other
// side's file is kept in the folder ".quorvel-conflicts" of the directory and
// the event is named in the report. Files refused are named once, until
// they change. The state only ever records what the events file holds: the
// caller writes it (keep_vdir_state) after the events file is saved, and a
// run that ends between the two takes the same files again next time
// without adding their events twice.
#pragma once

#include <string>
#include <vector>

#include "events/events_file.h"
#include "ical/foreign_uids.h"
#include "ical/ics_export.h"
#include "ical/ics_import.h"

namespace qv::ical {

inline constexpr const char* kVdirStateFile = ".quorvel-sync";
inline constexpr const char* kVdirConflictsFolder = ".quorvel-conflicts";

struct VdirReport {
    int written = 0;
    int removed = 0;
    int unchanged = 0;
    int added = 0;    // events
    int updated = 0;  // events
    int deleted = 0;  // events
    int not_imported = 0;
    int held_back = 0;  // export: events new here, waiting for the import of new files
    std::vector<Refusal> refusals;
    std::vector<std::string> conflicts;  // one line each, the event's name first
    // What was mended or left out of a file on the way, and libical's
    // messages: "FILE: VEVENT "label": text" (notice_line).
    std::vector<std::string> notices;
    // Summaries with characters a description cannot hold (lost_characters_line).
    std::vector<std::string> characters_lost;
    std::string problem;     // the directory could not be read or written
    std::string state_text;  // import: the state to keep once the file is saved
    std::vector<std::pair<std::string, std::string>> written_files;  // export: name, text hash
};

VdirReport export_vdir(const DecodedEventsFile& file, const ExportSettings& settings,
                       const std::string& directory);

// Changes `file` and `uids` in memory; the caller saves the file, then keeps
// the state.
VdirReport import_vdir(DecodedEventsFile& file, const ImportSettings& settings,
                       const std::string& file_id, ForeignUids& uids, const std::string& directory);

bool keep_vdir_state(const std::string& directory, const VdirReport& report, std::string& problem);

// After vdirsyncer has synced the files an export wrote: one it replaced with
// the server's version (another device changed the event in between, and
// vdirsyncer's conflict resolution took the server's) is marked, so that the
// next import keeps this side's change and the other side's version as a
// conflict instead of taking the other one over it.
bool mark_replaced_writes(const std::string& directory, const VdirReport& exported,
                          std::string& problem);

}  // namespace qv::ical
