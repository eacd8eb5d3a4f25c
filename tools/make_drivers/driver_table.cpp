/*
 * Turns the text of a driver table into finished records, or into one message with the line at
 * fault. The reader goes line by line, building one driver at a time, and a map from label to
 * setter decides how each value is checked and stored. That same map lists what a driver must
 * have: labels already set are remembered and compared with it when the driver is closed. The
 * first error stops the reading and no drivers are returned.
 */
#include "tools/make_drivers/driver_table.h"

#include <array>
#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace qv::tools {
namespace {

// A value's tokens; a quoted token keeps its quotes so it can be told apart.
using Tokens = std::vector<std::string>;

bool is_quoted(const std::string& token) {
    return token.size() >= 2 && token.front() == '"' && token.back() == '"';
}

// Splits at blanks outside quotes and drops a '#' comment; nothing on an open quote.
std::optional<Tokens> tokenize(const std::string& line) {
    // A quote may open in the middle of a token, and blanks or '#' inside it are kept. So ESC "a
    // #b" # note gives two tokens, ESC and "a #b", the second still in its quotes.
    Tokens tokens;
    std::string current;
    bool quoted = false;
    for (const char c : line) {
        if (quoted) {
            current += c;
            if (c == '"') quoted = false;
        } else if (c == '#') {
            break;
        } else if (c == ' ' || c == '\t') {
            if (!current.empty()) tokens.push_back(std::move(current));
            // After the move the string's content is unspecified, so it is cleared before the next
            // token is gathered.
            current.clear();
        } else {
            if (c == '"') quoted = true;
            current += c;
        }
    }
    if (quoted) return std::nullopt;
    if (!current.empty()) tokens.push_back(std::move(current));
    return tokens;
}

std::optional<int> integer(const std::string& token) {
    int value = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // Both tests are needed: the error code catches overflow and text that is no number, while the
    // end pointer catches trailing characters, as in "12x".
    if (ec != std::errc{} || end != token.data() + token.size()) return std::nullopt;
    return value;
}

const std::map<std::string, std::uint8_t>& control_names() {
    static const std::map<std::string, std::uint8_t> names{
        {"ESC", 27}, {"FF", 12},  {"SI", 15}, {"SO", 14},
        {"DC2", 18}, {"DC4", 20}, {"LF", 10}, {"CR", 13},
    };
    return names;
}

// The bytes a list of string tokens stands for.
std::optional<std::string> control_bytes(const Tokens& tokens, std::string& error) {
    // Each token adds to one byte string: ESC "x" 1 becomes the three bytes 27, 120, 1. An empty
    // list gives an empty string, which is a valid value and not an error. Zero is refused as a
    // decimal byte.
    std::string bytes;
    for (const auto& token : tokens) {
        if (is_quoted(token)) {
            bytes += token.substr(1, token.size() - 2);
        } else if (const auto it = control_names().find(token); it != control_names().end()) {
            bytes += static_cast<char>(it->second);
        } else if (const auto value = integer(token); value && *value >= 1 && *value <= 255) {
            bytes += static_cast<char>(*value);
        } else {
            error = "unknown byte \"" + token + "\"";
            return std::nullopt;
        }
    }
    if (bytes.size() > PrintDriver::kMaxStringLength) {
        error = "control string longer than 30 bytes";
        return std::nullopt;
    }
    return bytes;
}

// Joins the tokens of a word value ("Non-LQ Mode").
std::string words(const Tokens& tokens) {
    // Exactly one space goes between tokens, so extra blanks in the table don't matter when a
    // setter compares the result. Quotes are kept, so "Laser" in quotes doesn't match Laser.
    std::string text;
    for (const auto& t : tokens) text += (text.empty() ? "" : " ") + t;
    return text;
}

std::optional<std::vector<int>> numbers(const Tokens& tokens, std::size_t count) {
    if (tokens.size() != count) return std::nullopt;
    std::vector<int> values;
    for (const auto& t : tokens) {
        const auto v = integer(t);
        // The upper bound is the largest 16-bit signed value, which lets callers narrow to
        // std::int16_t without loss.
        if (!v || *v < 0 || *v > 32767) return std::nullopt;
        values.push_back(*v);
    }
    return values;
}

// One field of the table: sets it from the tokens, or says what is wrong.
using Setter = std::function<std::string(PrintDriver&, const Tokens&)>;

// Wraps a one-number member function of the driver as a setter, so plain numeric fields share one
// check and one message.
Setter number_field(void (PrintDriver::*set)(std::int16_t)) {
    return [set](PrintDriver& d, const Tokens& tokens) -> std::string {
        const auto v = numbers(tokens, 1);
        if (!v) return "expected one number";
        (d.*set)(static_cast<std::int16_t>((*v)[0]));
        return {};
    };
}

std::string set_description(PrintDriver& d, const Tokens& tokens) {
    if (tokens.size() != 1 || !is_quoted(tokens[0])) return "expected one quoted text";
    const std::string text = tokens[0].substr(1, tokens[0].size() - 2);
    if (text.size() >= PrintDriver::kDescriptionSize) return "description longer than 35";
    d.set_description(text);
    return {};
}

std::string set_printer_filter_mode(PrintDriver& d, const Tokens& tokens) {
    const std::string w = words(tokens);
    if (w == "Disabled")
        d.set_printer_filter_mode(PrinterFilterMode::Disabled);
    else if (w == "Non-LQ Mode")
        d.set_printer_filter_mode(PrinterFilterMode::NonLq);
    else if (w == "LQ Mode")
        d.set_printer_filter_mode(PrinterFilterMode::Lq);
    else
        return "expected Disabled, Non-LQ Mode or LQ Mode";
    return {};
}

std::string set_tab_logic(PrintDriver& d, const Tokens& tokens) {
    const std::string w = words(tokens);
    if (w == "Laser")
        d.set_tab_logic(TabLogic::Laser);
    else if (w == "Dot Matrix")
        d.set_tab_logic(TabLogic::DotMatrix);
    else
        return "expected Laser or Dot Matrix";
    return {};
}

std::string set_tab_positions(PrintDriver& d, const Tokens& tokens) {
    const auto v = numbers(tokens, PrintDriver::kTabPositions);
    if (!v) return "expected eight numbers";
    for (int i = 0; i < PrintDriver::kTabPositions; ++i) {
        d.set_tab_position(i, static_cast<std::int16_t>((*v)[i]));
    }
    return {};
}

std::string set_box_characters(PrintDriver& d, const Tokens& tokens) {
    const std::string w = words(tokens);
    if (w == "Normal")
        d.set_box_chars(kNormalBoxChars);
    else if (w == "Plain")
        d.set_box_chars(kPlainBoxChars);
    else if (w == "Gemini")
        d.set_box_chars(kGeminiBoxChars);
    else if (const auto v = numbers(tokens, kBoxChars); v) {
        BoxCharSet set;
        for (int i = 0; i < kBoxChars; ++i) {
            // The shared number check lets values up to 32767 through, so this one must come
            // before the narrowing: 256 would otherwise be stored as 0. The set is handed to the
            // driver only once it is filled, so an error leaves the driver's characters as they
            // were.
            if ((*v)[i] > 255) return "box character above 255";
            set[i] = static_cast<std::uint8_t>((*v)[i]);
        }
        d.set_box_chars(set);
    } else {
        return "expected Normal, Plain, Gemini or eleven numbers";
    }
    return {};
}

Setter string_field(DriverString which) {
    return [which](PrintDriver& d, const Tokens& tokens) -> std::string {
        std::string error;
        const auto bytes = control_bytes(tokens, error);
        if (!bytes) return error;
        d.set_string(which, *bytes);
        return {};
    };
}

// Built once, on first use. A label added here is accepted in the table and at the same time
// becomes required of every driver, because the closing check walks this map.
const std::map<std::string, Setter>& fields() {
    static const std::map<std::string, Setter> table = [] {
        std::map<std::string, Setter> t{
            {"Description", set_description},
            {"Box Height", number_field(&PrintDriver::set_box_height)},
            {"Normal Width", number_field(&PrintDriver::set_normal_width)},
            {"Compressed Width", number_field(&PrintDriver::set_compressed_width)},
            {"MPM Status", set_printer_filter_mode},
            {"Tab Logic", set_tab_logic},
            {"Tab Positions", set_tab_positions},
            {"Box Characters", set_box_characters},
        };
        for (int i = 0; i < kDriverStrings; ++i) {
            const auto which = static_cast<DriverString>(i);
            t.emplace(std::string(driver_string_label(which)), string_field(which));
        }
        return t;
    }();
    return table;
}

std::string trim(const std::string& s) {
    const auto start = s.find_first_not_of(" \t\r");
    // For blank text there is no start position, and substr would throw if given npos.
    if (start == std::string::npos) return {};
    return s.substr(start, s.find_last_not_of(" \t\r") - start + 1);
}

// Reads the table line by line, one driver after another.
class TableReader {
  public:
    // Meant for one call on each reader, since the line count and drivers are not reset. The last
    // driver has no following "driver" line to close it, so it is closed after the loop.
    TableResult read(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            ++line_number_;
            if (const std::string why = read_line(line); !why.empty()) return fail(why);
        }
        if (const std::string why = finish_driver(); !why.empty()) return fail(why);
        return {std::move(drivers_), {}};
    }

  private:
    TableResult fail(const std::string& why) const {
        return {{}, "line " + std::to_string(line_number_) + ": " + why};
    }

    std::string read_line(const std::string& line) {
        const auto tokens = tokenize(line);
        if (!tokens) return "unclosed quote";
        if (tokens->empty()) return {};
        if ((*tokens)[0] == "driver") return start_driver(*tokens);
        // The raw line is passed on, not the tokens, because a label may contain blanks and must
        // be cut at the '='.
        return set_field(line);
    }

    std::string start_driver(const Tokens& tokens) {
        // The previous driver has to be closed first, so that the searches below can see it. If it
        // lacks a field, the error therefore carries the number of this new line.
        if (const std::string why = finish_driver(); !why.empty()) return why;
        if (tokens.size() != 2 && !(tokens.size() == 4 && tokens[2] == "like")) {
            return "expected \"driver NAME\" or \"driver NAME like OTHER\"";
        }
        if (find(tokens[1])) return "driver " + tokens[1] + " given twice";
        current_ = NamedDriver{tokens[1], PrintDriver{}};
        set_.clear();
        if (tokens.size() == 4) {
            const NamedDriver* base = find(tokens[3]);
            if (!base) return "driver " + tokens[3] + " is not defined above";
            current_->driver = base->driver;
            // A copied driver already has a value for every field, so all labels count as set and
            // the lines that follow only override.
            for (const auto& [label, setter] : fields()) set_.insert(label);
        }
        return {};
    }

    std::string set_field(const std::string& line) {
        if (!current_) return "a field before the first driver";
        // The first '=' divides the line, so a later one inside a quoted value stays part of that
        // value.
        const auto equals = line.find('=');
        if (equals == std::string::npos) return "expected \"Label = value\"";
        const std::string label = trim(line.substr(0, equals));
        const auto field = fields().find(label);
        if (field == fields().end()) return "unknown field \"" + label + "\"";
        const auto tokens = tokenize(line.substr(equals + 1));
        if (!tokens) return "unclosed quote";
        if (const std::string why = field->second(current_->driver, *tokens); !why.empty()) {
            return label + ": " + why;
        }
        // Setting a label twice is no error: the later value replaces the earlier one.
        set_.insert(label);
        return {};
    }

    // Moves the current driver to the finished list if no label is missing; before the first
    // driver it does nothing. The map is sorted, so the missing label reported is the first in
    // that order.
    std::string finish_driver() {
        if (!current_) return {};
        for (const auto& [label, setter] : fields()) {
            if (!set_.count(label)) return current_->name + " does not set \"" + label + "\"";
        }
        drivers_.push_back(std::move(*current_));
        // Moving the value out leaves the optional engaged, so it is emptied explicitly.
        current_.reset();
        return {};
    }

    // Searches finished drivers only, so a driver can't be "like" itself. The pointer goes into
    // the vector and may dangle after the next push_back; the caller copies from it before that.
    const NamedDriver* find(const std::string& name) const {
        for (const auto& d : drivers_) {
            if (d.name == name) return &d;
        }
        return nullptr;
    }

    int line_number_ = 0;
    std::vector<NamedDriver> drivers_;
    std::optional<NamedDriver> current_;
    // Labels set so far for the current driver; cleared when a new one starts.
    std::set<std::string> set_;
};

}  // namespace

TableResult parse_driver_table(const std::string& text) { return TableReader{}.read(text); }

}  // namespace qv::tools
