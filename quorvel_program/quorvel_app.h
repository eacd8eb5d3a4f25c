// The main program: start-up, the main screen and its menu loop, the DOS
// shell and quitting. Everything the program keeps for its whole run lives
// in one QuorvelApp.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calendars/print_dialog.h"
#include "days/gather_day.h"
#include "events/events_file_reader.h"
#include "events/events_table.h"
#include "parameters/system_parameters.h"
#include "platform/terminal.h"
#include "print_driver/driver.h"
#include "quorvel_program/command_line.h"
#include "quorvel_program/help_text.h"
#include "quorvel_program/main_screen.h"
#include "screen/ui.h"
#include "views/prompt_windows.h"

namespace qv {

// What the program takes from outside; tests replace any of it.
struct ProgramContext {
    std::vector<std::string> arguments;    // without the program name
    std::vector<std::string> environment;  // "NAME=value" entries in order
    InputPoll::ClockSource clock;
    std::function<int()> run_setup;  // exit status of qv5setup, -1 when it cannot run
    std::function<int()> run_shell;  // the interactive shell
};

// The context of a real run: this process's arguments, environment and clock.
ProgramContext system_context(int argc, char** argv);

class QuorvelApp {
  public:
    QuorvelApp(platform::Terminal& terminal, ProgramContext context);
    // Runs the program to its end; the exit status.
    int run();

  private:
    enum class Next { Continue, Quit };

    bool start_up();
    bool load_events();
    void offer_rescued_events();
    void take_rescued_events(const std::string& rescue);
    void end_on_fault(const std::string& what);
    LoadOutcome open_events();
    bool create_events_file();
    void conversion_required();
    FileAccess events_access() const;
    EventsTableOptions table_options() const;
    bool save_failed(const SaveOutcome& outcome);
    void read_today();
    void read_clock();
    void redraw_in_new_colours();
    void redraw_status_date();
    void draw_main_screen();
    void redraw_panel();
    void main_loop();
    Next act_on(int command);
    bool move_day(int command);
    bool function_key(int command);
    Next day_agenda_option();
    Next menu_option(int command);
    int command_from_click(platform::Click click);
    CalendarContext calendar_context();
    void print_calendar();
    bool events_list_manager(bool look);
    void dos_shell();
    Next system_menu();
    void choose_events_file();
    std::optional<std::string> new_events_file_name();
    bool test_print(const PrintDriver& driver);
    bool offer_new_events_file(const std::string& name, const std::string& path);
    bool write_parameters();
    bool write_parameter_changes();
    void read_parameters_back(const SystemParameters& before);
    void quit();
    void fail(const std::string& message, int status);
    void today_report();

    platform::Terminal& terminal_;
    ProgramContext context_;
    StartupOptions options_;
    SystemParameters parameters_;
    // The parameters as this session last read or wrote them: what differs
    // from them is what the session changed, and only that is written.
    SystemParameters parameters_read_;
    Ui ui_;
    EventsTable events_;
    // The today report reads the file as it goes instead of loading the table.
    EventsFileReader report_file_;
    std::optional<HelpText> help_;  // read when help is first asked for
    GatherDay gather_{events_, parameters_};
    PromptWindows prompts_{ui_};
    Today today_;
    Date selected_;
    bool picked_by_mouse_ = false;
    MonthPanel panel_;
    int exit_status_ = 0;
};

}  // namespace qv
