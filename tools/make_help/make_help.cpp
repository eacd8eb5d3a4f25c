// make_help: builds the help file calhelp.ch5 from its readable source.
//
//   make_help --topics <count> <source.txt> <calhelp.ch5>
//
// The source is UTF-8 text. A line "::topic <n> <label>" begins topic n
// (topics come in order from 0, each once); a line "::" followed by a blank,
// or "::" alone, is a comment. Every other line is a line of the current topic,
// written as the window shows it; trailing blanks and the blank lines that end
// a topic are dropped.
//
// The output gives every line of topic n the marker character n of
// "0-9A-Za-z" (so topic 0 has '0' and neighbours always differ), converts it
// to code page 437 and ends it with CR LF. Nothing is written unless the whole
// source fits the help window: at most 19 lines a topic, at most 69 columns a
// line (marker and closed-up span counted), at most one span a line (a pair of
// '%', '#' or '@' and no other delimiter), every character in code page 437,
// all topics present, and the file within the 26000 bytes the reader uses.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/files.h"

namespace {

constexpr std::size_t kFileLimit = 26000;
constexpr int kTopicLimit = 80;
constexpr std::size_t kLinesPerTopic = 19;
constexpr std::size_t kLineWidth = 69;  // interior columns of the help window
constexpr std::string_view kMarkers =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDelimiters = "%#@";
constexpr std::string_view kDirective = "::";
constexpr std::string_view kTopicDirective = "::topic ";

struct Topic {
    int source_line = 0;
    std::vector<std::string> lines;  // code page 437, without marker and line end
};

class Converter {
  public:
    explicit Converter(std::string source_name) : source_name_(std::move(source_name)) {}

    void read(std::istream& in) {
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            ++number;
            if (!text.empty() && text.back() == '\r') text.pop_back();
            read_line(number, text);
        }
        drop_trailing_blank_lines();
    }

    void check_topic_count(int expected) {
        if (static_cast<int>(topics_.size()) != expected) {
            error(0, "the help needs topics 0 to " + std::to_string(expected - 1) + ", found " +
                         std::to_string(topics_.size()));
        }
    }

    std::string output() {
        std::string file;
        for (std::size_t t = 0; t < topics_.size(); ++t) {
            const char marker = kMarkers[t % kMarkers.size()];
            for (const std::string& line : topics_[t].lines) file += marker + line + "\r\n";
        }
        if (file.size() > kFileLimit) {
            error(0, "the help file has " + std::to_string(file.size()) +
                         " bytes; the reader uses " + std::to_string(kFileLimit));
        }
        return file;
    }

    bool ok() const { return errors_ == 0; }

  private:
    void read_line(int number, std::string text) {
        if (text.starts_with(kTopicDirective)) return begin_topic(number, text);
        if (text.starts_with(kDirective)) {
            if (text.size() > kDirective.size() && text[kDirective.size()] != ' ') {
                error(number, "unknown directive: " + text);
            }
            return;
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        if (topics_.empty()) {
            if (!text.empty()) error(number, "text before the first ::topic");
            return;
        }
        add_line(number, text);
    }

    void begin_topic(int number, const std::string& text) {
        drop_trailing_blank_lines();
        std::istringstream words(text.substr(kTopicDirective.size()));
        int topic = -1;
        words >> topic;
        const int expected = static_cast<int>(topics_.size());
        if (!words || topic != expected) {
            error(number, "expected ::topic " + std::to_string(expected));
        }
        topics_.push_back({number, {}});
    }

    // Lines with a fault are kept too, so that one fault is reported once.
    void add_line(int number, const std::string& utf8) {
        std::string cp437 = qv::platform::utf8_to_cp437(utf8);
        if (const std::string fault = line_fault(utf8, cp437); !fault.empty()) {
            error(number, fault);
        }
        Topic& topic = topics_.back();
        topic.lines.push_back(std::move(cp437));
        if (topic.lines.size() == kLinesPerTopic + 1) {
            error(number, "topic " + std::to_string(topics_.size() - 1) + " has more than " +
                              std::to_string(kLinesPerTopic) + " lines");
        }
    }

    // Why the line cannot go into the help window, or nothing.
    static std::string line_fault(const std::string& utf8, const std::string& cp437) {
        for (const char ch : utf8) {
            const auto byte = static_cast<unsigned char>(ch);
            if (byte < 0x20 || byte == 0x7F) return "control character (a tab?)";
        }
        if (std::count(cp437.begin(), cp437.end(), '?') !=
            std::count(utf8.begin(), utf8.end(), '?')) {
            return "a character that code page 437 lacks";
        }
        if (cp437.find_first_of(std::string_view("\0\n\r", 3)) != std::string::npos) {
            return "a character that would end the line";
        }
        const std::size_t delimiters = count_delimiters(cp437);
        if (delimiters != 0 && !is_one_span(cp437)) {
            return "a line may hold one span: two equal delimiters of %, # or @";
        }
        const std::size_t width = 1 + cp437.size() - delimiters;  // the marker shows as a blank
        if (width > kLineWidth) {
            return "line is " + std::to_string(width) + " columns wide; at most " +
                   std::to_string(kLineWidth);
        }
        return {};
    }

    static std::size_t count_delimiters(const std::string& text) {
        std::size_t count = 0;
        for (const char ch : text) count += kDelimiters.find(ch) != std::string_view::npos;
        return count;
    }

    static bool is_one_span(const std::string& text) {
        const std::size_t first = text.find_first_of(kDelimiters);
        const std::size_t second = text.find_first_of(kDelimiters, first + 1);
        return count_delimiters(text) == 2 && text[first] == text[second];
    }

    void drop_trailing_blank_lines() {
        if (topics_.empty()) return;
        Topic& topic = topics_.back();
        while (!topic.lines.empty() && topic.lines.back().empty()) topic.lines.pop_back();
        if (topic.lines.empty()) {
            error(topic.source_line, "topic " + std::to_string(topics_.size() - 1) + " is empty");
        }
    }

    void error(int number, const std::string& message) {
        std::cerr << source_name_ << ':';
        if (number > 0) std::cerr << number << ':';
        std::cerr << " error: " << message << '\n';
        ++errors_;
    }

    std::string source_name_;
    std::vector<Topic> topics_;
    int errors_ = 0;
};

int usage() {
    std::cerr << "usage: make_help --topics <count> <source.txt> <calhelp.ch5>\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || std::string_view(argv[1]) != "--topics") return usage();
    const int topic_count = std::atoi(argv[2]);
    if (topic_count < 1 || topic_count > kTopicLimit) return usage();

    std::ifstream source(argv[3]);
    if (!source) {
        std::cerr << argv[3] << ": cannot be read\n";
        return 1;
    }
    Converter converter(argv[3]);
    converter.read(source);
    converter.check_topic_count(topic_count);
    const std::string file = converter.output();
    if (!converter.ok()) return 1;

    std::string reason;
    if (!qv::platform::write_file_atomic(argv[4], file.data(), file.size(), &reason)) {
        std::cerr << argv[4] << ": cannot be written: " << reason << '\n';
        return 1;
    }
    return 0;
}
