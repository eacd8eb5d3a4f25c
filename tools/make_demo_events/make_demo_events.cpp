// make_demo_events: builds the demo events file from its readable list.
//
//   make_demo_events <events.txt> <calevent.qv5>
//
// The list is UTF-8 text, one event a line: date (yyyy-mm-dd) | time (empty,
// "09:30" or "09:30-10:45") | description | calendars (b, d, m, x) | days of
// early warning | print letters (b, i, u) [| repeat phrase]; '#' begins a
// comment line. An event with a phrase ("every 2 weeks", "last workday",
// "3 days after easter") repeats from its date, the phrase read by the
// program's own English parser; the others happen once. Years are of the
// century 2000. The file is made the way the program makes it: an empty
// events file, loaded, each event appended with the next event number, and
// saved (which sorts it).
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dates/stored_date.h"
#include "dates/time_text.h"
#include "events/events_table.h"
#include "events/records.h"
#include "platform/cp437.h"
#include "repeat/phrase_parser.h"
#include "repeat/vocabulary.h"

namespace {

constexpr int kCentury = 2000;
constexpr std::size_t kFieldCount = 6;  // and the optional repeat phrase

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const auto bar = line.find('|', start);
        fields.push_back(trimmed(line.substr(start, bar - start)));
        if (bar == std::string_view::npos) return fields;
        start = bar + 1;
    }
}

std::optional<int> number_of(std::string_view digits) {
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "yyyy-mm-dd" as the stored "mm/dd/yy".
std::optional<std::string> stored_date_of(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto year = number_of(text.substr(0, 4));
    const auto month = number_of(text.substr(5, 2));
    const auto day = number_of(text.substr(8, 2));
    if (!year || !month || !day) return std::nullopt;
    return qv::stored_date_text(qv::Date{*month, *day, *year}, kCentury);
}

// The print letters at their own places: 'b' first, 'i' second, 'u' third.
std::optional<std::string> print_letters_of(std::string_view text) {
    std::string letters = "   ";
    for (const char c : text) {
        const auto at = std::string_view("biu").find(c);
        if (at == std::string_view::npos) return std::nullopt;
        letters[at] = c;
    }
    return letters;
}

// The record of one line of the list, or the reason it has none.
std::optional<qv::EventRecord> event_of(std::string_view line, std::string& problem) {
    const auto fields = fields_of(line);
    if (fields.size() != kFieldCount && fields.size() != kFieldCount + 1) {
        problem = "expected 6 or 7 fields apart by '|'";
        return std::nullopt;
    }
    const auto date = stored_date_of(fields[0]);
    if (!date) {
        problem = "not a date of 2000-2099: " + std::string(fields[0]);
        return std::nullopt;
    }
    const auto times =
        fields[1].empty() ? qv::TimeRange{"0000", "0000"} : qv::read_typed_time(fields[1]);
    if (!times) {
        problem = "not a time: " + std::string(fields[1]);
        return std::nullopt;
    }
    const std::string description = qv::platform::utf8_to_cp437(fields[2]);
    if (description.empty() || description.size() > qv::EventRecord::kDescriptionLength) {
        problem = "the description must have 1 to 32 characters";
        return std::nullopt;
    }
    if (fields[3].size() != 1 || std::string_view("bdmx").find(fields[3][0]) == std::string::npos) {
        problem = "calendars must be b, d, m or x";
        return std::nullopt;
    }
    const auto warning = number_of(fields[4]);
    if (!warning || *warning > 99) {
        problem = "the early warning must be 0 to 99 days";
        return std::nullopt;
    }
    const auto print = print_letters_of(fields[5]);
    if (!print) {
        problem = "print letters must be b, i or u";
        return std::nullopt;
    }

    const std::string_view phrase = fields.size() > kFieldCount ? fields[kFieldCount] : "";
    qv::ParsedPhrase parsed;
    if (!phrase.empty()) {
        static const qv::RepeatVocabulary english = qv::repeat_vocabulary(qv::Language::English);
        parsed = qv::parse_phrase(phrase, english);
        if (!parsed.ok() || parsed.too_many_words) {
            problem =
                "not a repeat phrase of its own (no links to other events): " + std::string(phrase);
            return std::nullopt;
        }
    }

    qv::EventRecord record;
    record.set_type(phrase.empty() ? qv::EventType::NonRepeating : qv::EventType::Repeating);
    record.set_start_date_text(*date);
    record.set_start_time_text(times->start);
    record.set_end_time_text(times->end);
    record.set_special_print_text(*print);
    record.set_repeat_answer(phrase.empty() ? 'n' : 'y');
    record.set_link(parsed.link);
    record.set_reserved_text("nnnn");
    qv::RepeatBlock block = qv::RepeatBlock::neutral();
    block.set_early_warning_text(std::string{char('0' + *warning / 10), char('0' + *warning % 10)});
    block.set_display_on(static_cast<std::uint8_t>(fields[3][0]));
    if (!phrase.empty()) qv::store_codes(parsed.codes, block);
    record.set_repeat_block(block);
    record.set_description(description);
    return record;
}

bool fail(const std::string& message) {
    std::cerr << "make_demo_events: " << message << '\n';
    return false;
}

bool build(const std::string& list_name, const std::string& output) {
    std::ifstream list(list_name);
    if (!list) return fail("cannot read " + list_name);
    std::vector<qv::EventRecord> events;
    std::string line;
    for (int number = 1; std::getline(list, line); ++number) {
        const std::string_view text = trimmed(line);
        if (text.empty() || text.front() == '#') continue;
        std::string problem;
        const auto record = event_of(text, problem);
        if (!record) return fail(list_name + ":" + std::to_string(number) + ": " + problem);
        events.push_back(*record);
    }

    const auto created = qv::create_empty_events_file(output);
    if (created.status == qv::SaveStatus::Failed)
        return fail("cannot write " + output + ": " + created.reason);
    qv::EventsTable table;
    const qv::EventsTableOptions options{.century = kCentury, .auto_sort = true};
    if (table.load(output, options).status != qv::LoadStatus::Loaded)
        return fail("cannot read back " + output);
    for (qv::EventRecord& record : events) {
        record.set_event_number(table.next_event_number());
        if (!table.append(record)) return fail("the events table is full");
    }
    const auto saved = table.save(qv::SaveMode::Release);
    if (saved.status == qv::SaveStatus::Failed)
        return fail("cannot write " + output + ": " + saved.reason);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_demo_events <events.txt> <calevent.qv5>\n";
        return EXIT_FAILURE;
    }
    return build(argv[1], argv[2]) ? EXIT_SUCCESS : EXIT_FAILURE;
}
