/*
 * Builds a pseudo-random events file from a seed. The events are drawn one after another, with
 * those already drawn at hand so that a phrase can link to one of them. Deleted and moved
 * occurrences follow, then some events are marked deleted, an entry with an unused number is put
 * in and the header is brought into step. One generator supplies these draws from a single stream,
 * so an added or removed draw changes what comes after it for the same seed.
 */
#include "support/random_events.h"

#include <array>
#include <random>
#include <string>
#include <vector>

#include "dates/stored_date.h"
#include "ical/merge.h"
#include "repeat/occurrence.h"
#include "repeat/phrase_parser.h"
#include "repeat/vocabulary.h"

namespace qv::test {
namespace {

// Phrases for every unit and form the parser knows; "@" ones link to an event.
constexpr std::array<const char*, 36> kPhrases = {"daily",
                                                  "every 3 days",
                                                  "every 2 weeks",
                                                  "biweekly",
                                                  "weekly",
                                                  "fortnight",
                                                  "monthly",
                                                  "every 3 months",
                                                  "yearly",
                                                  "every 2 years",
                                                  "first monday of the month",
                                                  "last friday",
                                                  "3rd wednesday of the month",
                                                  "4th thursday of november",
                                                  "last sunday of october",
                                                  "mon, wed, fri",
                                                  "sat, sun",
                                                  "tue-thu",
                                                  "monday-friday",
                                                  "workdays",
                                                  "last workday",
                                                  "3rd workday",
                                                  "first workday of january",
                                                  "every 2 workdays",
                                                  "15th day of march",
                                                  "10th day of month",
                                                  "31st day of month",
                                                  "every 2 mondays",
                                                  "easter",
                                                  "3 days after easter",
                                                  "2 days before easter",
                                                  "@2 days before",
                                                  "@1 days after",
                                                  "@first monday after",
                                                  "@every 3 days",
                                                  "@5 days after"};

// Use one Generator for one file: it also counts the Special Repeaters made so far, and the limit
// on them is one for a file.
class Generator {
  public:
    explicit Generator(std::uint32_t seed) : random_(seed) {}

    // From 0 to n - 1, both included; n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    Date date_between(int first_year, int last_year) {
        const JulianDay first = to_day_number(Date{1, 1, first_year});
        const JulianDay last = to_day_number(Date{12, 31, last_year});
        // The + 1 lets the last day be drawn too: for a single year of 365 days the offset runs
        // from 0 to 364.
        return from_day_number(first + below(last - first + 1));
    }

    // The date must have a stored form in the century, as the result is dereferenced without a
    // test.
    std::string stored(const Date& date) { return *stored_date_text(date, kCentury); }

    std::string time_text() {
        // One draw in three has no time. The others lie between 07:00 and 20:45 in quarter hours,
        // which leaves room for a later end on the same day.
        if (below(3) == 0) return "0000";
        return stored_time_text(TimeOfDay{7 + below(14), below(4) * 15});
    }

    std::string description() {
        // The words hold characters that iCalendar text has to escape (comma, semicolon,
        // backslash), bytes above 0x7F and a control byte. One literal is split after \xE1 because
        // the e that follows is a hex digit and would be read as part of the escape.
        static constexpr std::array<const char*, 6> kWords = {"Dentist",
                                                              "Caf\x82 au lait",
                                                              "Meeting, room 4",
                                                              "Stra\xE1"
                                                              "enfest",
                                                              "Choir; alto",
                                                              "\x10 Deadline \\ review"};
        std::string text = kWords[below(static_cast<int>(kWords.size()))];
        text += " " + std::to_string(below(1000));
        return text;
    }

    EventRecord event(std::int32_t number, const std::vector<EventRecord>& earlier) {
        static const RepeatVocabulary english = repeat_vocabulary(Language::English);
        EventRecord record;
        const Date start = date_between(2024, 2028);
        record.set_start_date_text(stored(start));
        const std::string start_time = time_text();
        record.set_start_time_text(start_time);
        // The end is half past the next hour, so it comes after the start: 07:45 gives 08:30 and
        // 20:00 gives 21:30. An event without a start time gets no end time.
        record.set_end_time_text(
            start_time != "0000" && below(2) == 0
                ? stored_time_text(TimeOfDay{std::stoi(start_time.substr(0, 2)) + 1, 30})
                : "0000");
        record.set_event_number(number);
        record.set_special_print_text(std::string(below(2) ? "b" : " ") + (below(2) ? "i" : " ") +
                                      (below(2) ? "u" : " "));
        record.set_reserved_text("nnnn");
        record.set_description(description());
        if (below(5) == 0) {  // NUL padding, as older files have it
            std::string padded(record.description());
            while (!padded.empty() && padded.back() == ' ') padded.pop_back();
            // The blanks were cut first so that the NULs begin right after the text; resize then
            // fills the field to its full length.
            padded.resize(EventRecord::kDescriptionLength, '\0');
            record.set_description(padded);
        }
        RepeatBlock block = RepeatBlock::neutral();
        // 0 to 14, written below as two digits: 3 becomes 03.
        const int warning = below(3) == 0 ? below(15) : 0;
        block.set_early_warning_text(
            std::string{char('0' + warning / 10), char('0' + warning % 10)});
        block.set_display_on(static_cast<std::uint8_t>("bdmx"[below(4)]));

        // 0 to 2 do not repeat, 3 is a Special Repeater and the rest repeat. Once the limit of
        // Special Repeaters is reached, 3 falls to the repeating branch.
        const int kind = below(10);
        if (kind < 3) {
            record.set_type(EventType::NonRepeating);
            record.set_repeat_answer('n');
            record.set_repeat_block(block);
            return record;
        }
        if (kind == 3 && special_repeaters_ < EventsFileHeader::kMaxSpecialRepeaters) {
            ++special_repeaters_;  // a Special Repeater, monthly or yearly, moved off weekends
            record.set_type(EventType::SpecialRepeater);
            record.set_repeat_answer('s');
            store_codes(parse_phrase(below(2) ? "monthly" : "yearly", english).codes, block);
            block.set_special_process(static_cast<std::uint8_t>("npd"[below(3)]));
        } else {
            record.set_type(EventType::Repeating);
            record.set_repeat_answer('y');
            std::string_view phrase = kPhrases[below(static_cast<int>(kPhrases.size()))];
            const bool linked = phrase[0] == '@';
            if (linked && earlier.empty()) phrase = "every 2 weeks";
            // linked still describes the phrase as drawn, even when it has just been replaced, so
            // emptiness is tested again; without that, substr would cut the first letter of "every
            // 2 weeks".
            ParsedPhrase parsed =
                parse_phrase(linked && !earlier.empty() ? phrase.substr(1) : phrase, english);
            // The event chosen here is still live but may be marked deleted later on, which leaves
            // a link to an event that the export does not carry.
            if (parsed.outcome == ParseOutcome::NeedsEvent)
                parsed = with_chosen_event(
                    parsed,
                    earlier[static_cast<std::size_t>(below(static_cast<int>(earlier.size())))]
                        .event_number());
            if (!parsed.ok()) parsed = parse_phrase("daily", english);
            store_codes(parsed.codes, block);
            record.set_link(parsed.link);
        }
        // One third each: a date, "Eternity" or eight blanks. The second draw halves the two
        // thirds that remain.
        if (below(3) == 0) {
            block.set_expiry_text(stored(date_between(2026, 2031)));
        } else if (below(2) == 0) {
            block.set_expiry_text("Eternity");
        } else {
            block.set_expiry_text("        ");
        }
        // The block is a local value, so it goes into the record last, when its codes and expiry
        // are set.
        record.set_repeat_block(block);
        return record;
    }

    // Deleted and moved occurrences of the repeating events, found by the occurrence code.
    std::vector<RescheduleRecord> reschedules(std::vector<EventRecord>& events) {
        std::vector<RescheduleRecord> entries;
        OccurrenceObserver quiet;
        OccurrenceSources sources(events, {}, kCentury, quiet);
        for (EventRecord& event : events) {
            if (!event.is_repeating() || below(2) == 0) continue;
            EventRule rule(event, sources);
            std::vector<std::string> taken;
            const int wanted = 1 + below(3);
            JulianDay from = to_day_number(Date{1, 1, 2025 + below(5)});
            for (int found = 0; found < wanted;) {
                const auto next = rule.look_ahead(from, 400);
                // A search that finds nothing ends the loop early, so an event may get fewer
                // entries than wanted.
                if (!next) break;
                from = to_day_number(next->date);
                const std::string occurrence = stored(next->date);
                // Counted before the century test below, so a move that is skipped there still
                // uses up one of the wanted entries.
                ++found;
                if (below(2) == 0) {
                    entries.push_back(RescheduleRecord::in_force(
                        event.event_number(), occurrence, RescheduleRecord::kDeletedOccurrence,
                        "0000", "0000"));
                } else {
                    // Four days back to four days on: a draw of 6 moves it two days later, and a
                    // draw of 4 keeps the date and leaves the time to make the difference.
                    const Date moved = from_day_number(from + below(9) - 4);
                    if (!is_in_century(moved.year, kCentury)) continue;
                    const std::string time = time_text();
                    // An end of 22:15 lies after the latest start that time_text gives, 20:45.
                    entries.push_back(RescheduleRecord::in_force(
                        event.event_number(), occurrence, stored(moved), time,
                        time != "0000" && below(2) ? stored_time_text(TimeOfDay{22, 15}) : "0000"));
                }
            }
        }
        // The block's order is not the events' order.
        for (std::size_t i = entries.size(); i > 1; --i)
            std::swap(entries[i - 1],
                      entries[static_cast<std::size_t>(below(static_cast<int>(i)))]);
        return entries;
    }

  private:
    // The standard fixes the numbers of mt19937 but not the method of uniform_int_distribution, so
    // a seed may mean another file under another standard library.
    std::mt19937 random_;
    int special_repeaters_ = 0;
};

}  // namespace

DecodedEventsFile random_events_file(std::uint32_t seed, int events) {
    Generator generator(seed);
    DecodedEventsFile file;
    file.status = DecodeStatus::Ok;
    file.header = EventsFileHeader::empty();
    file.header.set_file_text("Random " + std::to_string(seed));
    // Numbers rise by 1 or 2 from a start below 20, so there are gaps, and a file of 40 events
    // ends at 97 at the highest.
    std::int32_t number = generator.below(20);
    for (int i = 0; i < events; ++i) {
        file.events.push_back(generator.event(number, file.events));
        number += 1 + generator.below(2);  // clones leave gaps
    }
    // Drawn while the events are still live, so an entry can end up belonging to a deleted event.
    file.reschedules = generator.reschedules(file.events);
    // Deleted events waiting for a sorted save, and an entry of no event.
    for (EventRecord& event : file.events)
        if (generator.below(12) == 0)
            event.set_type(event.is_repeating() ? EventType::DeletedRepeating
                                                : EventType::DeletedNonRepeating);
    // The + 1 allows the place after the last entry and keeps the bound at 1 when there are no
    // entries.
    const auto at =
        static_cast<std::ptrdiff_t>(generator.below(static_cast<int>(file.reschedules.size()) + 1));
    file.reschedules.insert(
        file.reschedules.begin() + at,
        RescheduleRecord::in_force(900000, "01/05/26", "00/00/00", "0000", "0000"));
    // The loop has already moved number past the last event, so it is free.
    file.header.set_next_event_number(number);
    // Called for its effect on the header's counts; the bytes it returns are dropped.
    ical::encode_with_counts(file);
    return file;
}

}  // namespace qv::test
