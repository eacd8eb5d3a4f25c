// Times the start of the full-screen program on a data directory: from the
// moment quorvel begins until the main screen waits for its first key, with
// the events file read, the month panel drawn and today's moon worked out.
// The screen is off-screen, so the terminal's own start is left out (the
// start of an empty `quorvel /t` process measures that part). Each run works
// on a fresh copy of the directory's files, since quitting saves them.
//
//   qv_startup DIR [RUNS]     prints the median and the fastest run in ms
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/terminal.h"
#include "quorvel_program/quorvel_app.h"

namespace {

using Clock = std::chrono::steady_clock;

// Answers the "Hit any key" wait with a key and notes when the main screen
// first waits; every later wait ends the input, which quits.
class TimedTerminal : public qv::platform::OffscreenTerminal {
  public:
    std::optional<qv::platform::Input> wait_input(int timeout_ms) override {
        if (++waits_ == 2) main_screen_at = Clock::now();
        if (waits_ == 1) push_key(' ');
        return OffscreenTerminal::wait_input(timeout_ms);
    }
    Clock::time_point main_screen_at{};

  private:
    int waits_ = 0;
};

double run_once(const std::filesystem::path& source, const std::filesystem::path& work) {
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    for (const auto& entry : std::filesystem::directory_iterator(source))
        if (entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), work / entry.path().filename());
    TimedTerminal terminal;
    qv::ProgramContext context;
    context.environment = {"QUORV5=" + work.string()};
    context.clock = qv::platform::now;
    context.run_setup = [] { return -1; };
    context.run_shell = [] { return 0; };
    const auto start = Clock::now();
    qv::QuorvelApp app(terminal, context);
    app.run();
    return std::chrono::duration<double, std::milli>(terminal.main_screen_at - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qv_startup DIR [RUNS]\n");
        return 2;
    }
    const std::filesystem::path source = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const auto work =
        std::filesystem::temp_directory_path() / ("qv-startup-" + std::to_string(getpid()));
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(run_once(source, work));
    std::filesystem::remove_all(work);
    std::sort(times.begin(), times.end());
    std::printf("%.2f %.2f\n", times[times.size() / 2], times.front());
    return 0;
}
