// The screens around the repeat phrase parser: "Acceptable words" for a word
// it does not know, "Show records" to pick the event a "before"/"after"
// phrase refers to, "Too many entries", and "Problem!" for a link to an event
// that no longer exists.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "events/events_table.h"
#include "repeat/phrase_parser.h"
#include "screen/covered_cells.h"
#include "screen/ui.h"

namespace qv {

void show_acceptable_words(Ui& ui, std::string_view word, const RepeatVocabulary& vocabulary);

// The event number chosen in "Show records", or nothing after Esc.
std::optional<std::int32_t> select_event(Ui& ui, const EventsTable& events);

// The note for a phrase of more than six words, at the top of the screen;
// the cells it wrote over are kept in `covered`, to be put back when the
// screen that asked for the phrase closes.
void show_too_many_entries(Ui& ui, std::string_view phrase, CoveredCells& covered);

// "Problem!" for the record with this description; waits for a key.
void show_dangling_link(Ui& ui, std::string_view description);

// The phrase of the event at index, for a record screen. A link to an event
// that no longer exists is shown as "Problem!" and set to 0 (one change).
std::string phrase_for_screen(Ui& ui, EventsTable& events, std::size_t index,
                              const RepeatVocabulary& vocabulary);

// Parses a typed phrase with its screens: the note for too many words (its
// cells kept in `covered`), the list of acceptable words for a word not
// understood or a phrase with nothing to repeat by, the choice of a
// referenced event. Nothing when the phrase is refused (the caller edits it
// again; an empty phrase shows no window).
std::optional<ParsedPhrase> read_repeat_phrase(Ui& ui, std::string_view text,
                                               const RepeatVocabulary& vocabulary,
                                               const PreviousPhrase& previous,
                                               const EventsTable& events, CoveredCells& covered);

}  // namespace qv
