/*
 * Turns a repeat block and its link back into a phrase, the reverse of what the parser does.
 * render_phrase resolves the link first, because whether it leads to Easter or to an event decides
 * how phrase_body words the block. The body is built left to right from count, ordinal, unit and
 * second code; the link's direction and target follow it. The block is only read, and nothing is
 * kept between calls.
 */
#include "repeat/phrase_renderer.h"

namespace qv {
namespace {

bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }
bool is_letter(std::uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The number at the start of a fixed-width digit field; 0 when there is none.
int field_number(std::string_view field) {
    // Stops at the first character that is no digit, so "015" gives 15 and "00l" gives 0.
    int value = 0;
    for (std::size_t i = 0; i < field.size() && is_digit(field[i]); ++i)
        value = value * 10 + (field[i] - '0');
    return value;
}

// The interval count; a Special Repeater keeps its process letter in the
// first count byte and the count in the other two.
int repeat_count(const RepeatBlock& block) {
    const std::string_view count = block.count_text();
    return field_number(is_letter(block.special_process()) ? count.substr(1) : count);
}

std::string_view ordinal_suffix(int number, const RepeatVocabulary& vocabulary) {
    const int last_digit = number % 10;
    // Numbers 11 to 19 share the fourth suffix with the last digits 0 and 4 to 9: 12 takes the
    // fourth, 22 the second.
    if ((number >= 11 && number <= 19) || last_digit < 1 || last_digit > 3)
        return vocabulary.ordinal_suffixes[3];
    return vocabulary.ordinal_suffixes[last_digit - 1];
}

// Appends a suffix unless the word already ends with it ("workdays" stays).
void append_suffix(std::string& text, std::string_view suffix) {
    if (!std::string_view(text).ends_with(suffix)) text += suffix;
}

std::string weekday_set_text(std::uint8_t set, const RepeatVocabulary& vocabulary) {
    std::string text;
    for (int day = 0; day < 7; ++day) {
        // The mark 0x80 lies above the first mask, so only weekdays are tested. 0xAA has 0x20,
        // 0x08 and 0x02 set, which are days 1, 3 and 5: "Mon, Wed, Fri" in English. The order runs
        // from Sunday, whatever order was typed.
        if (!(set & (0x40 >> day))) continue;
        const std::size_t entry = day == 0 ? kSundayEntry : kMondayEntry + day - 1;
        if (!text.empty()) text += ", ";
        text += vocabulary.rendering[entry].substr(0, 3);
    }
    return text;
}

// The shown word of the first entry with a code; empty for codes without one.
std::string_view code_word(std::uint8_t code, const RepeatVocabulary& vocabulary) {
    for (std::size_t entry = 0; entry < kRecognitionEntries; ++entry)
        if (kEntryCodes[entry] == code) return vocabulary.rendering[entry];
    return {};
}

std::string unit_text(std::uint8_t unit, bool linked, const RepeatVocabulary& vocabulary) {
    if (unit & 0x80) return weekday_set_text(unit, vocabulary);
    if (unit == 'h') return linked ? std::string() : vocabulary.month_unit_shown;
    return std::string(code_word(unit, vocabulary));
}

// The phrase up to the link: count, ordinal, "last", unit and second code.
std::string phrase_body(const RepeatBlock& block, bool linked, const RepeatVocabulary& vocabulary) {
    const int count = repeat_count(block);
    const int ordinal = field_number(block.ordinal_text());
    const std::uint8_t unit = block.unit_code();

    std::string text;
    if (count != 0) {
        if (!linked) text = std::string(vocabulary.connector(Connector::Every).word) + ' ';
        text += std::to_string(count) + ' ';
    }
    // Assigns rather than appends, so an ordinal replaces the count text built above.
    if (ordinal != 0)
        text = std::to_string(ordinal) + std::string(ordinal_suffix(ordinal, vocabulary));
    // "00l" reads as ordinal 0 above, so "last" has to be recognised by its letter.
    if (block.ordinal_text()[2] == 'l') text += vocabulary.ordinal_word(kLastOrdinal);

    std::string unit_word = unit_text(unit, linked, vocabulary);
    if (!unit_word.empty()) {
        if (count == 0 && ordinal == 0 && (unit == 'e' || unit == 'h'))
            append_suffix(unit_word, vocabulary.every_period_suffix);
        if (count != 0 && unit == 'k') append_suffix(unit_word, "s");
    }
    text += unit_word;

    const std::uint8_t second = block.second_code();
    if (second != ' ') {
        // The parser's complete() adds 'h' after a lone weekday even in a before/after phrase;
        // dropping it here keeps the month out of a linked phrase.
        const std::string_view second_word =
            linked && second == 'h' ? std::string_view{} : code_word(second, vocabulary);
        if (!second_word.empty()) {
            text += linked ? std::string(" ")
                           : " " + std::string(vocabulary.connector(Connector::Of).word);
            text += second_word;
        }
    }
    return text;
}

}  // namespace

RenderedPhrase render_phrase(const RepeatBlock& block, std::int32_t link,
                             const RepeatVocabulary& vocabulary, const EventLookup& find_event) {
    const ResolvedLink target = resolve_link(link, find_event);
    // A dangling link counts as unlinked, so its phrase gets the "every" and "of" wording.
    const bool linked = target.state == LinkState::Easter || target.state == LinkState::Found;

    RenderedPhrase rendered;
    rendered.dangling_link = target.state == LinkState::Dangling;
    rendered.text = phrase_body(block, linked, vocabulary);
    if (linked) {
        rendered.text += ' ';
        rendered.text += link < 0 ? vocabulary.before : vocabulary.after;
        rendered.text += ' ';
        rendered.text += target.state == LinkState::Easter ? vocabulary.rendering[kEasterEntry]
                                                           : target.description;
    }
    // The test matters because resize would pad a shorter text with null characters. The cut takes
    // the end, so a long event description loses its tail.
    if (rendered.text.size() > kMaxRenderedPhrase) rendered.text.resize(kMaxRenderedPhrase);
    return rendered;
}

}  // namespace qv
