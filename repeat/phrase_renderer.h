// The repeat phrase shown for a record: the repeat block and link read back
// as words of the calendar language, at most 31 characters ("every 14 days",
// "1st Monday of month", "Mon, Wed, Fri", "3 days after easter").
#pragma once

#include <cstdint>
#include <string>

#include "events/records.h"
#include "events/repeat_block.h"
#include "repeat/event_link.h"
#include "repeat/vocabulary.h"

namespace qv {

inline constexpr std::size_t kMaxRenderedPhrase = 31;

struct RenderedPhrase {
    std::string text;
    // The link named no event. The phrase is the one the record has once the
    // link is repaired (set to 0); the record screens show "Problem!" and
    // repair it.
    bool dangling_link = false;
};

// Renders a repeating record's block and link; the lookup gives the
// descriptions of linked events.
RenderedPhrase render_phrase(const RepeatBlock& block, std::int32_t link,
                             const RepeatVocabulary& vocabulary, const EventLookup& find_event);

// The phrase of a record of type 2 or 3, for "Expand the record".
inline RenderedPhrase render_phrase(const EventRecord& record, const RepeatVocabulary& vocabulary,
                                    const EventLookup& find_event) {
    return render_phrase(record.repeat_block(), record.link(), vocabulary, find_event);
}

// The quiet form, for the entry form's Frequency field: the same phrase,
// with nothing to show and the record left as it is.
inline std::string quiet_phrase(const EventRecord& record, const RepeatVocabulary& vocabulary,
                                const EventLookup& find_event) {
    return render_phrase(record, vocabulary, find_event).text;
}

}  // namespace qv
