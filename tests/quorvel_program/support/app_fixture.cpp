/*
 * Gives a test a new directory with an empty events file, runs the app there on the test's
 * terminal and clock, and deletes it afterwards. Both hooks count their calls, and the terminal,
 * counters and files carry over from one run to the next.
 */
#include "support/app_fixture.h"

#include <cstdlib>

#include "events/events_table.h"
#include "support/cells.h"

namespace qv::testing {

void AppFixture::SetUp() {
    char name[] = "/tmp/qv-app-XXXXXX";
    // mkdtemp writes the final name into this array, so it cannot be a literal.
    dir_ = ::mkdtemp(name);
    create_empty_events_file(dir_ + "/CALEVENT.QV5");
}

void AppFixture::TearDown() { std::system(("rm -rf '" + dir_ + "'").c_str()); }

int AppFixture::run(std::vector<std::string> arguments) {
    ProgramContext context;
    context.arguments = std::move(arguments);
    context.environment = {"HOME=/nowhere", "QUORV5=" + dir_};
    context.clock = [this] { return clock_; };
    context.run_setup = [this] {
        ++setup_runs_;
        return -1;
    };
    context.run_shell = [this] {
        ++shell_runs_;
        if (shell_action_) shell_action_();
        return 0;
    };
    QuorvelApp app(terminal_, std::move(context));
    return app.run();
}

std::string AppFixture::chars(const platform::CellScreen& screen, int row, int col, int length) {
    return testing::chars(screen, row, col, length);
}

}  // namespace qv::testing
