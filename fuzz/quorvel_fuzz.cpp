// The whole quorvel program off-screen: fuzzed data files and fuzzed
// terminal input (keys and mouse reports, decoded as a terminal's), run to
// its end. Input ending answers Esc, and the main loop then ends as with
// option 9.
//
// Input parts: terminal bytes, then calevent.qv5, calparm.cp5, calhelp.ch5,
// EPSON.PD5 and the calendar file calprint.prt (an empty part leaves the
// file out), then the command line (words apart by blanks).
#include <cstdlib>
#include <string>
#include <variant>

#include "fuzz_input.h"
#include "platform/keys.h"
#include "platform/terminal.h"
#include "quorvel_program/quorvel_app.h"

namespace {

using namespace qv;

void push_terminal_bytes(platform::OffscreenTerminal& terminal, std::string_view bytes) {
    platform::KeyDecoder decoder;
    auto push = [&](const std::vector<platform::Input>& inputs) {
        for (const platform::Input& input : inputs) terminal.push(input);
    };
    push(decoder.feed(bytes));
    push(decoder.timeout());
}

std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size() && words.size() < 4) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) words.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool printers = [] {
        for (char n = '1'; n <= '9'; ++n)
            ::setenv((std::string("QUORV5_LPT") + n).c_str(), "/dev/null", 1);
        return true;
    }();
    (void)printers;
    const auto parts = fuzz::split_parts(data, size);
    const fuzz::ScratchDirectory& dir = fuzz::scratch();
    dir.clear();
    const char* files[] = {"calevent.qv5", "calparm.cp5", "calhelp.ch5", "EPSON.PD5",
                           "calprint.prt"};
    for (std::size_t i = 0; i < std::size(files); ++i) {
        if (!fuzz::part(parts, i + 1).empty()) dir.write(files[i], fuzz::part(parts, i + 1));
    }

    platform::OffscreenTerminal terminal;
    push_terminal_bytes(terminal, fuzz::part(parts, 0));
    ProgramContext context;
    context.arguments = words_of(fuzz::part(parts, std::size(files) + 1));
    context.environment = {"QUORV5=" + dir.path().substr(0, dir.path().size() - 1)};
    context.clock = [] { return platform::LocalTime{2026, 3, 15, 10, 0, 0, 74, 0}; };
    context.run_setup = [] { return -1; };
    context.run_shell = [] { return 0; };
    QuorvelApp(terminal, std::move(context)).run();
    return 0;
}
