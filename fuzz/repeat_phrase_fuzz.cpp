// The repeat phrase parser in the four languages, the renderer, and the
// occurrences of the phrase parsed. The first byte picks the language and
// the previous link; the rest is the phrase, and the same bytes, read as a
// repeat block and a link, are rendered and searched for occurrences too.
#include <cstdlib>
#include <cstring>

#include "repeat/occurrence.h"
#include "repeat/occurrence_sources.h"
#include "repeat/phrase_parser.h"
#include "repeat/phrase_renderer.h"
#include "repeat/phrase_windows.h"

namespace {

using namespace qv;

const RepeatVocabulary& vocabulary(std::uint8_t selector) {
    static const RepeatVocabulary all[] = {
        repeat_vocabulary(Language::English), repeat_vocabulary(Language::French),
        repeat_vocabulary(Language::Spanish), repeat_vocabulary(Language::German)};
    return all[selector % 4];
}

std::optional<std::string> find_event(std::int32_t number) {
    if (number % 2) return std::nullopt;
    return std::string(static_cast<std::size_t>(number % 50), 'x');
}

// The occurrences of a block over a few days around its start, the event on
// its own or linked to a second one.
void search_occurrences(const RepeatBlock& block, std::int32_t link, std::uint8_t selector) {
    EventRecord events[2];
    for (EventRecord& e : events) {
        e.set_type(selector & 0x10 ? EventType::SpecialRepeater : EventType::Repeating);
        e.set_start_date_text("03/15/26");
        e.set_start_time_text("0930");
        e.set_end_time_text("1000");
    }
    events[0].set_event_number(1);
    events[0].set_link(link);
    events[0].set_repeat_block(block);
    events[1].set_event_number(2);
    events[1].set_repeat_block(RepeatBlock::neutral());
    OccurrenceObserver quiet;
    OccurrenceSources sources(events, {}, 2000, quiet);
    for (int day = 1; day <= 28; day += 9) {
        const Date date{1 + selector % 12, day, 2026 + (selector >> 6)};
        occurs_on(events[0], date, sources);
        counts_on(events[0], date, sources);
    }
    look_ahead(events[0], {3, 15, 2026}, selector % 100, sources);
    first_occurrence(events[0], {1, 1, 2026}, 2000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const RepeatVocabulary& words = vocabulary(data[0]);
    const std::string_view phrase(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::int32_t previous_link = (data[0] >> 2) % 3 == 0 ? 0 : 12;
    ParsedPhrase parsed = parse_phrase(phrase, words, {phrase.substr(0, size / 2), previous_link});
    if (parsed.outcome == ParseOutcome::UnknownWord)
        acceptable_words_window(parsed.unknown_word, words);
    parsed = with_chosen_event(parsed, 2);

    RepeatBlock block = RepeatBlock::neutral();
    if (parsed.ok()) {
        store_codes(parsed.codes, block);
        if (render_phrase(block, parsed.link, words, find_event).text.size() > kMaxRenderedPhrase)
            std::abort();
        search_occurrences(block, parsed.link, data[0]);
    }
    std::memcpy(block.bytes().data(), phrase.data(), std::min(phrase.size(), RepeatBlock::kSize));
    std::int32_t link = 0;
    if (size >= 1 + RepeatBlock::kSize + 4) std::memcpy(&link, data + 1 + RepeatBlock::kSize, 4);
    if (render_phrase(block, link, words, find_event).text.size() > kMaxRenderedPhrase)
        std::abort();
    search_occurrences(block, link % 4, data[0]);
    return 0;
}
