#include "quorvel_program/quorvel_app.h"

#include <cctype>

#include "calendars/calendar_output.h"
#include "calendars/lunar_predictions.h"
#include "calendars/print_dialog.h"
#include "days/today_report.h"
#include "events/events_file.h"
#include "parameters/parameter_file.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/printer_port.h"
#include "platform/process.h"
#include "print_driver/test_page.h"
#include "quorvel_program/date_moves.h"
#include "quorvel_program/file_statistics.h"
#include "quorvel_program/help_viewer.h"
#include "screen/colour_changer.h"
#include "screen/colour_screen.h"
#include "screen/field_editor.h"
#include "screen/file_picker.h"
#include "screen/message_window.h"
#include "system_menu/defaults_screen.h"
#include "system_menu/driver_window.h"
#include "system_menu/printer_setup.h"
#include "system_menu/system_menu.h"
#include "views/day_agenda.h"
#include "views/event_form.h"
#include "views/event_list.h"
#include "views/upcoming_window.h"

namespace qv {
namespace {

using platform::scan::kDel;
using platform::scan::kDown;
using platform::scan::kF1;
using platform::scan::kF2;
using platform::scan::kF3;
using platform::scan::kHome;
using platform::scan::kIns;
using platform::scan::kLeft;
using platform::scan::kPgDn;
using platform::scan::kPgUp;
using platform::scan::kRight;
using platform::scan::kUp;

using platform::folded_extended;

constexpr int kNoCommand = 0;
constexpr int kEventsFileDeclined = 215;
// A file that could not be written or read ends the program with this status,
// so that a script running quorvel sees the failure.
constexpr int kFileFailure = 1;
constexpr int kProgressRow = 8, kProgressCol = 15;

}  // namespace

ProgramContext system_context(int argc, char** argv) {
    ProgramContext context;
    for (int i = 1; i < argc; ++i) context.arguments.emplace_back(argv[i]);
    context.environment = platform::environment_entries();
    context.clock = platform::now;
    context.run_setup = [] {
        const std::string setup = platform::find_program("qv5setup");
        return setup.empty() ? -1 : platform::run_program(setup, {});
    };
    context.run_shell = [] { return platform::run_shell(); };
    return context;
}

QuorvelApp::QuorvelApp(platform::Terminal& terminal, ProgramContext context)
    : terminal_(terminal),
      context_(std::move(context)),
      ui_(terminal, parameters_, context_.clock) {
    ui_.help = [this](int topic) {
        if (!help_) help_ = load_help_text(options_.help_path());
        show_help_topic(ui_, *help_, topic);
    };
    ui_.change_colours = [this] {
        colour_changer(ui_, parameters_, [this] {
            // Only the colours: other settings being edited may still be cancelled.
            // A parameter file that cannot be written is reported when the program ends.
            if (write_colour_table(options_.parameter_path(), parameters_)) {
                for (int s = 0; s < kColourSlots; ++s) {
                    parameters_read_.set_colour(s, parameters_.colour(s));
                }
            }
        });
    };
}

int QuorvelApp::run() {
    if (!start_up()) return exit_status_;
    draw_main_screen();
    try {
        main_loop();
    } catch (const std::exception& error) {
        end_on_fault(error.what());
    } catch (...) {
        end_on_fault("an unknown fault");
    }
    return exit_status_;
}

// A fault that reached the top ends the program, but the session's events
// are saved first, and where they went is said after the full screen.
void QuorvelApp::end_on_fault(const std::string& what) {
    FaultSaveOutcome saved;
    try {
        saved = events_.save_after_fault();
    } catch (const std::exception& again) {
        saved = {FaultSaveStatus::Failed, {}, again.what()};
    }
    std::string text = "quorvel: " + what + "\n";
    switch (saved.status) {
        case FaultSaveStatus::NothingToSave:
            text += "The events file " + options_.events_path() +
                    " holds every change of the session.\n";
            break;
        case FaultSaveStatus::Saved:
            text += "The events of the session were saved in " + saved.file + ".\n";
            break;
        case FaultSaveStatus::Rescued:
            text += "The events of the session were saved in " + saved.file +
                    ";\nthe next start of quorvel offers to take them up.\n";
            break;
        case FaultSaveStatus::Failed:
            text += "The events of the session could not be saved: " + saved.reason + "\n";
            break;
    }
    terminal_.suspend();
    terminal_.write_error(text);
    exit_status_ = kFileFailure;
}

// A session that ended on a fault may have left its events in the rescue
// file beside the events file: they are offered before the session starts.
// Left there, they are offered again at the next start.
void QuorvelApp::offer_rescued_events() {
    const std::string rescue = rescue_file_of(options_.events_path());
    if (!platform::file_exists(rescue)) return;
    constexpr std::size_t kRoom = 65;
    const std::string shown =
        rescue.size() <= kRoom ? rescue : "..." + rescue.substr(rescue.size() - (kRoom - 3));
    WindowStack& w = ui_.windows;
    w.open(9, 5, 15, 75, "Rescued events", slot::kWarning);
    w.write(0, 2, "A session that ended on a fault saved its events in");
    w.write(1, 2, shown);
    w.write(3, 2, "Press 'Y' to take them up, or any other key to leave them there.");
    const platform::Key key = ui_.input.read_key();
    w.close();
    if (key.ch == 'Y' || key.ch == 'y') take_rescued_events(rescue);
}

// The rescued events become the events file; the file they replace is kept
// beside it, so that nothing saved since the fault is lost either.
void QuorvelApp::take_rescued_events(const std::string& rescue) {
    const std::string events = platform::resolve_path(options_.events_path());
    const std::string kept = events + ".before-rescue";
    const auto not_taken = [&](const std::string& problem) {
        show_message(ui_, "Rescued events not taken",
                     {problem, "The events file " + events + " is used as it was."});
    };
    EventsTable rescued;
    const LoadOutcome probe = rescued.load(rescue, table_options(), FileAccess::Shared);
    const auto rescued_bytes = platform::read_file(rescue);
    if (probe.status != LoadStatus::Loaded || !rescued_bytes) {
        not_taken(probe.problem.empty() ? rescue + ": the file cannot be read" : probe.problem);
        return;
    }
    const auto current = platform::read_file(events);
    if (!current) {
        not_taken(events + ": the file cannot be read");
        return;
    }
    std::string why;
    if (!platform::write_file_atomic(kept, *current, &why)) {
        not_taken(kept + " cannot be written: " + why);
        return;
    }
    if (!platform::write_file_atomic(events, *rescued_bytes, &why)) {
        not_taken(events + " cannot be written: " + why);
        return;
    }
    // The rescue file goes only once its events are in use.
    const LoadOutcome reloaded = events_.reload();
    if (reloaded.status != LoadStatus::Loaded) {
        not_taken(reloaded.problem);
        return;
    }
    platform::remove_file(rescue);
    show_message(ui_, "Rescued events taken up",
                 {"The events of the session that ended on a fault are in " + events + ";",
                  "the file as it was before is kept in " + kept + "."});
}

// Ends the program with a message on standard output, readable after the end.
void QuorvelApp::fail(const std::string& message, int status) {
    terminal_.suspend();
    terminal_.write_plain(message);
    exit_status_ = status;
}

// The today report only reads the events file, so it runs beside a session
// that holds it; every other run may save and holds its events file alone.
FileAccess QuorvelApp::events_access() const {
    return options_.today_report ? FileAccess::Shared : FileAccess::Exclusive;
}

EventsTableOptions QuorvelApp::table_options() const {
    const platform::LocalTime now = context_.clock();
    return EventsTableOptions{parameters_.century(), parameters_.yes(Field::AutoSortData),
                              parameters_.yes(Field::ImmediatePurge),
                              parameters_.yes(Field::SortByTimeAlso),
                              Date{now.month, now.day, now.year}};
}

// A failed save has left the previous file as it was; the program ends.
bool QuorvelApp::save_failed(const SaveOutcome& outcome) {
    if (outcome.status != SaveStatus::Failed) return false;
    fail(outcome.message + "\n" + outcome.reason + "\n", kFileFailure);
    return true;
}

// The table, or for the today report the file opened to be read as it goes.
LoadOutcome QuorvelApp::open_events() {
    const auto progress = [this](ProgressStep, std::string_view line) {
        ui_.windows.write(kProgressRow, kProgressCol, line);
        ui_.present();
    };
    if (options_.today_report) {
        progress(ProgressStep::Reading, kReadingEventsFile);
        return report_file_.open(options_.events_path());
    }
    events_.set_progress(progress);
    const LoadOutcome outcome =
        events_.load(options_.events_path(), table_options(), events_access());
    events_.set_progress({});
    return outcome;
}

bool QuorvelApp::load_events() {
    const LoadOutcome outcome = open_events();
    switch (outcome.status) {
        case LoadStatus::Loaded:
            return true;
        case LoadStatus::NotFound:
            return create_events_file();
        case LoadStatus::Unconverted:
            conversion_required();
            return false;
        case LoadStatus::InUse:
            // Nothing was read, so nothing is written: the other session keeps the file.
            terminal_.suspend();
            terminal_.write_error(outcome.problem + "\n");
            exit_status_ = kFileFailure;
            return false;
        case LoadStatus::Unreadable:
        case LoadStatus::Damaged:
            // Neither used nor replaced: the user's file stays as it is.
            fail(outcome.problem + "\n", kFileFailure);
            return false;
    }
    return false;
}

// The missing events file is offered for creation; declining ends the program.
// Without a terminal nobody saw the question (cron, a pipe): the reason for
// the ending goes to standard error.
bool QuorvelApp::create_events_file() {
    const std::string cannot_locate = std::string(kCannotLocateFile) + options_.events_file;
    ui_.windows.open(9, 5, 14, 75, "", slot::kWarning);
    ui_.windows.write(1, 2, cannot_locate);
    ui_.windows.write(2, 2, kCreateOrExit);
    const platform::Key key = ui_.input.read_key();
    ui_.windows.close();
    if (key.ch != 'Y' && key.ch != 'y') {
        terminal_.suspend();
        if (!terminal_.interactive()) terminal_.write_error(cannot_locate + "\n");
        exit_status_ = kEventsFileDeclined;
        return false;
    }
    if (save_failed(create_empty_events_file(options_.events_path()))) return false;
    const LoadOutcome outcome = open_events();
    if (outcome.status != LoadStatus::Loaded) {
        fail(outcome.problem + "\n", kFileFailure);
        return false;
    }
    return true;
}

// The window goes with the full screen as the program ends, so its words are
// printed after it as well, where they stay readable.
void QuorvelApp::conversion_required() {
    const std::string header_words =
        header_words_text(options_.today_report ? report_file_.header() : events_.header());
    ui_.clear_screen();
    ui_.console.write(header_words);
    ui_.input.read_key();
    ui_.windows.open(10, 10, 16, 70, kConversionRequiredTitle, 0);
    std::string text = header_words + "\n\n" + std::string(kConversionRequiredTitle) + "\n";
    for (std::size_t i = 0; i < kConversionRequiredLines.size(); ++i) {
        ui_.windows.write(static_cast<int>(i), 5, kConversionRequiredLines[i]);
        text += std::string(kConversionRequiredLines[i]) + "\n";
    }
    ui_.windows.set_cursor(23, 0);
    ui_.present();
    terminal_.suspend();
    terminal_.write_plain(text);
    exit_status_ = 0;
}

bool QuorvelApp::start_up() {
    ui_.clear_screen();
    // The colour table is still empty: slot 0 draws grey on black.
    ui_.windows.open(5, 15, 18, 65, "", 0);
    ui_.windows.write(1, 14, kVersionBanner);
    ui_.present();

    options_.data_directory = data_directory_from(context_.environment);
    read_command_line(context_.arguments, options_);
    for (int i = 0; i < options_.bells; ++i) ui_.bell();
    // A save that was killed midway left its new file beside the old one.
    platform::remove_save_leftovers(options_.events_path());
    platform::remove_save_leftovers(options_.parameter_path());

    const platform::LocalTime now = context_.clock();
    auto parameters = load_parameters_at_startup(
        options_.parameter_path(),
        [&] {
            terminal_.suspend();
            const int status = context_.run_setup();
            terminal_.resume();
            return status;
        },
        terminal_.monochrome(), now.year);
    if (!parameters) {
        fail(std::string(kParameterWriteFailure) + "\n", kFileFailure);
        return false;
    }
    parameters_ = *parameters;
    parameters_read_ = parameters_;
    if (!load_events()) return false;
    if (!options_.today_report) offer_rescued_events();

    if (!options_.today_report) {
        ui_.windows.write_at("Hit any key to continue...", 26, 24, 50, platform::kGreyOnBlack);
        ui_.input.read_key();
    }
    ui_.windows.close();
    ui_.input.poll(kMouseSetup);
    read_today();
    ui_.windows.set_cursor(1, 1);

    if (options_.today_report) {
        today_report();
        return false;
    }
    return true;
}

// The /t report: on a terminal it stays readable after the end; into a pipe
// or a file only the report's text is written.
void QuorvelApp::today_report() {
    if (!gather_today_report(gather_, report_file_, today_.date, parameters_, prompts_)) {
        fail(report_file_.path() + ": the file cannot be read\n", kFileFailure);
        return;
    }
    terminal_.suspend();
    write_today_report(gather_, parameters_, [this](std::string_view text) {
        terminal_.write_plain(platform::cp437_to_utf8(text, true));
    });
    if (!write_parameter_changes()) {
        fail(std::string(kParameterWriteFailure) + "\n", kFileFailure);
        return;
    }
    if (const std::string error = terminal_.output_error(); !error.empty()) {
        terminal_.write_error("quorvel: the report could not be written: " + error + "\n");
        exit_status_ = kFileFailure;
        return;
    }
    if (terminal_.interactive()) {
        terminal_.write_plain("\n\nPress any key to continue");
        ui_.input.read_key();
        terminal_.write_plain("\n");
    }
}

void QuorvelApp::read_today() {
    read_clock();
    selected_ = today_.date;
}

void QuorvelApp::read_clock() {
    const platform::LocalTime now = context_.clock();
    today_.date = Date{now.month, now.day, now.year};
    today_.day_of_year = now.day_of_year;
    today_.weekday = now.weekday;
}

// The main screen rebuilt in new colours: its two windows closed, today read
// again, everything drawn anew.
void QuorvelApp::redraw_in_new_colours() {
    ui_.windows.close();  // the month panel
    ui_.windows.close();  // "Available Options"
    panel_.forget();
    read_clock();
    draw_main_screen();
    ui_.input.redraw_clock();
}

void QuorvelApp::draw_main_screen() {
    ui_.windows.fill_background();
    draw_status_line(ui_.windows, today_, date_names(parameters_.language()));
    open_options_window(ui_.windows);
    redraw_panel();
}

void QuorvelApp::redraw_panel() {
    panel_.draw(ui_.windows, selected_, parameters_, ui_.input.mouse_present());
}

void QuorvelApp::main_loop() {
    for (;;) {
        if (save_failed(events_.save_if_due(parameters_.number(Field::AutoSaveNumber)))) return;
        ui_.windows.hide_cursor();
        const platform::Input input = ui_.input.next();
        const auto* key = std::get_if<platform::Key>(&input);
        const int command =
            key ? key->folded() : command_from_click(std::get<platform::Click>(input));
        if (act_on(command) == Next::Quit) return;
        if (terminal_.input_ended()) {  // no more keys will come: end as with option 9
            quit();
            return;
        }
    }
}

// The command of a click on the month panel, the options window or the key line.
int QuorvelApp::command_from_click(platform::Click click) {
    const int row = click.row, col = click.col;
    if (row == 10 && col >= 15 && col <= 31) {
        const auto key = panel_key_at(click);
        return key ? key->folded() : kNoCommand;
    }
    if (row >= 5 && row <= 10 && col >= 4 && col <= 31) {
        const int column_index = (col - 4) / 4;
        const int day = 7 * row + column_index - panel_.first_weekday_offset() - 34;
        if (day < 1) return kNoCommand;
        if (day > panel_.month_length()) {
            selected_.day = today_.date.day;
            return kNoCommand;
        }
        selected_.day = day;
        picked_by_mouse_ = true;
        return '1';
    }
    if (row >= 18 && row <= 22) {
        if (col >= 6 && col <= 43) return '0' + (row - 17);
        if (col >= 46 && col <= 69 && row <= 21) return '0' + (row - 12);
        return kNoCommand;
    }
    const auto key = function_key_at(click);
    return key ? key->folded() : kNoCommand;
}

QuorvelApp::Next QuorvelApp::act_on(int command) {
    if (move_day(command) || function_key(command)) return Next::Continue;
    return menu_option(command);
}

// The keys that move the selected date; false for any other command.
bool QuorvelApp::move_day(int command) {
    std::optional<DateMove> how;
    switch (command) {
        case folded_extended(kPgUp):
            how = DateMove::PreviousDay;
            break;
        case folded_extended(kPgDn):
            how = DateMove::NextDay;
            break;
        case folded_extended(kRight):
            how = DateMove::NextMonth;
            break;
        case folded_extended(kLeft):
            how = DateMove::PreviousMonth;
            break;
        case folded_extended(kUp):
            how = DateMove::NextYear;
            break;
        case folded_extended(kDown):
            how = DateMove::PreviousYear;
            break;
        case folded_extended(kIns):
            how = DateMove::NextCentury;
            break;
        case folded_extended(kDel):
            how = DateMove::PreviousCentury;
            break;
        case folded_extended(kHome):
            how = DateMove::Today;
            break;
        default:
            return false;
    }
    selected_ = move_date(selected_, *how, today_.date);
    redraw_panel();
    return true;
}

// The function keys and the control keys of the main menu; false for any
// other command.
bool QuorvelApp::function_key(int command) {
    switch (command) {
        case platform::ch::kCtrlN:
            header_view(ui_, events_);
            return true;
        case platform::ch::kCtrlE:
            ui_.change_colours();
            return true;
        case folded_extended(kF2):
            show_upcoming_window(ui_, gather_, selected_, parameters_);
            return true;
        case folded_extended(kF1):
            ui_.show_help(0);
            return true;
        case folded_extended(kF3):
            lunar_predictions(ui_, selected_.month, displayed_year(selected_.year));
            return true;
        case folded_extended(platform::scan::kF6):
        case folded_extended(platform::scan::kF7): {
            CalendarContext context = calendar_context();
            const bool on_printer = command == folded_extended(platform::scan::kF7);
            print_weekly_calendar(context, selected_, on_printer);
            return true;
        }
        case folded_extended(platform::scan::kF8): {
            CalendarContext context = calendar_context();
            print_daily_calendar(context, selected_, true);
            return true;
        }
        default:
            return false;
    }
}

// Option 1: the day's agenda. Quit when File Maintenance could not save.
QuorvelApp::Next QuorvelApp::day_agenda_option() {
    EventScreens screens(ui_, events_, parameters_, today_.date);
    CalendarContext context = calendar_context();
    const AgendaPrinting printing{
        [&](const Date& day) { print_weekly_calendar(context, day, true); },
        [&](const Date& day) { print_daily_calendar(context, day, true); },
        [&](const Date& day) { print_daily_calendar(context, day, false); }};
    day_agenda(screens, gather_, selected_, printing);
    if (picked_by_mouse_) {
        selected_.day = today_.date.day;
        picked_by_mouse_ = false;
    }
    if (screens.failed_save && save_failed(*screens.failed_save)) return Next::Quit;
    return Next::Continue;
}

// The options of the main menu, by number or letter; any other command
// does nothing.
QuorvelApp::Next QuorvelApp::menu_option(int command) {
    switch (command) {
        case '1':
        case 'E':
        case 'e':
            return day_agenda_option();
        case '2':
        case 'F':
        case 'f':
            file_statistics(ui_, events_, options_.events_file);
            break;
        case '3':
        case 'L':
        case 'l':
        case '4':
        case 'A':
        case 'a':
            if (!events_list_manager(command == '3' || command == 'L' || command == 'l'))
                return Next::Quit;
            break;
        case '5':
        case 'S':
        case 's':
            return system_menu();
        case '6':
        case 'D':
        case 'd':
            dos_shell();
            break;
        case '7':
        case 'P':
        case 'p':
            print_calendar();
            break;
        case '8':
        case 'B':
        case 'b': {
            CalendarContext context = calendar_context();
            browse_calendar(context);
            break;
        }
        case '9':
        case 'Q':
        case 'q':
            quit();
            return Next::Quit;
        default:
            break;  // the other screens are not part of this program yet
    }
    return Next::Continue;
}

CalendarContext QuorvelApp::calendar_context() {
    CalendarContext context{
        ui_,
        parameters_,
        events_,
        gather_,
        prompts_,
        options_.data_directory,
        PrinterChoice{options_.printer_device, options_.printer_port,
                      options_.ignore_printer_status},
        [this] { return today_.date; },
        [this](const DriverFailure& failure) { show_driver_failure(ui_, failure); }};
    return context;
}

void QuorvelApp::print_calendar() {
    CalendarContext context = calendar_context();
    print_calendar_dialog(context);
}

// Option 3 looks at, changes and deletes events in the list; option 4 adds
// one. False when File Maintenance could not save: the program has ended.
bool QuorvelApp::events_list_manager(bool look) {
    EventScreens screens(ui_, events_, parameters_, today_.date);
    if (look) {
        list_of_events(screens, selected_);
    } else {
        event_form(screens, FormMode::Define, std::nullopt, TimeOfDay{}, selected_);
    }
    return !(screens.failed_save && save_failed(*screens.failed_save));
}

void QuorvelApp::dos_shell() {
    terminal_.suspend();
    terminal_.write_plain("Type 'EXIT' to return to Quorvel\n");
    context_.run_shell();
    terminal_.resume();
    ui_.present();
}

// Runs one action of the system menu; then the parameter file is written when
// the action ended by saving, or read back to drop what it changed.
QuorvelApp::Next QuorvelApp::system_menu() {
    const SystemOption option = choose_system_option(ui_);
    if (option == SystemOption::None) return Next::Continue;
    const SystemParameters before = parameters_;
    bool saved = false;
    bool redraw = false;
    switch (option) {
        case SystemOption::Defaults: {
            const DefaultsOutcome outcome = defaults_screen(ui_, parameters_);
            saved = outcome.saved;
            redraw = outcome.redraw;
            if (saved && outcome.new_language) {
                parameters_.change_language(*outcome.new_language);
                if (!write_parameters()) return Next::Quit;
                read_parameters_back(parameters_);
            }
            break;
        }
        case SystemOption::Printer:
            saved = printer_setup(ui_, parameters_, options_.data_directory,
                                  [this](const PrintDriver& driver) { return test_print(driver); });
            break;
        case SystemOption::Colours:
            saved = window_colours_screen(ui_, parameters_);
            if (saved) redraw_in_new_colours();
            break;
        case SystemOption::EventsFile:
            choose_events_file();
            break;
        case SystemOption::None:
            break;
    }
    if (saved) {
        if (!write_parameters()) return Next::Quit;
    } else {
        read_parameters_back(before);
    }
    events_.set_options(table_options());
    if (redraw) {
        redraw_status_date();
        redraw_panel();
    }
    return Next::Continue;
}

// The date in another language may be shorter: the shade under it comes back first.
void QuorvelApp::redraw_status_date() {
    constexpr int kStatusRow = 1, kDateFrom = 2, kDateTo = 28;
    constexpr std::uint8_t kShade = 0xB1;
    const std::uint8_t attr = ui_.windows.slot_attribute(slot::kBackground);
    for (int col = kDateFrom; col <= kDateTo; ++col) ui_.cells.put(kStatusRow, col, kShade, attr);
    draw_status_line(ui_.windows, today_, date_names(parameters_.language()));
}

// Option 4 of the system menu: the current events file is saved, then the
// chosen one is loaded. When either fails the current one stays in use, so
// nothing unsaved is ever lost.
void QuorvelApp::choose_events_file() {
    FilePick pick = pick_file(
        ui_, {options_.data_directory, "*.qv5", options_.events_file, 33, "Pick a file", true});
    if (pick.end == FilePick::End::NewFile) {
        const auto name = new_events_file_name();
        if (!name) return;
        pick.name = *name;
    } else if (!pick.chosen()) {
        return;
    }
    WindowStack& windows = ui_.windows;
    windows.open(10, 10, 15, 45, "Get another file ", slot::kGeneralInfo);
    const std::string closing = "Closing    " + options_.events_file;
    windows.write(0, 0, closing, kHighlighted);
    ui_.present();
    const SaveOutcome saved = events_.save(SaveMode::Keep);
    if (saved.status == SaveStatus::Failed) {
        windows.close();
        show_message(
            ui_, "Events file not saved",
            {saved.message, saved.reason, "The events file stays " + options_.events_file});
        return;
    }
    windows.write(0, 0, closing);
    windows.write(2, 0, "Opening       " + pick.name, kHighlighted);

    const std::string path = options_.data_directory + pick.name;
    const ProgressReport progress = [this](ProgressStep, std::string_view line) {
        ui_.windows.write(3, 15, line);
        ui_.present();
    };
    // The file in use read again under its own lock, which a second load could not take.
    if (events_.holds_lock_of(path)) {
        events_.set_progress(progress);
        const LoadOutcome reloaded = events_.reload();
        events_.set_progress({});
        windows.close();
        if (reloaded.status != LoadStatus::Loaded) {
            show_message(ui_, "Events file not opened",
                         {reloaded.problem, "The events file stays " + options_.events_file});
            return;
        }
        options_.events_file = pick.name;
        return;
    }
    // The new file's lock is taken before the old one goes, and the old file
    // stays in use when the new one is held by another session.
    // A new file is offered over the window and then read inside it, as any other.
    EventsTable next;
    next.set_progress(progress);
    LoadOutcome loaded = next.load(path, table_options(), FileAccess::Exclusive);
    if (loaded.status == LoadStatus::NotFound && offer_new_events_file(pick.name, path)) {
        loaded = next.load(path, table_options(), FileAccess::Exclusive);
    }
    windows.close();
    next.set_progress({});
    if (loaded.status != LoadStatus::Loaded) {
        if (loaded.status == LoadStatus::Unconverted) {
            loaded.problem = path + " is of an earlier release: it needs converting by qv5setup";
        }
        if (!loaded.problem.empty()) {
            show_message(ui_, "Events file not opened",
                         {loaded.problem, "The events file stays " + options_.events_file});
        }
        return;
    }
    events_ = std::move(next);
    options_.events_file = pick.name;
}

// The name of an events file that is not listed yet: up to eight characters,
// stored upper case with ".QV5" as a name from the command line is.
std::optional<std::string> QuorvelApp::new_events_file_name() {
    WindowStack& windows = ui_.windows;
    if (!windows.open(10, 10, 14, 55, "New events file", slot::kGeneralInfo)) return std::nullopt;
    windows.write(1, 1, "Name of the file:");
    std::optional<std::string> name;
    for (;;) {
        std::string typed;
        const FieldExit exit = edit_field(ui_, typed, 8, 1, 19);
        if (exit.clicked) continue;
        if (exit.key == platform::ch::kEsc) break;
        std::string stem = typed.substr(0, typed.find_first_of(" ."));
        for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (platform::is_dos_file_name(stem + ".QV5")) {
            name = stem + ".QV5";
            break;
        }
        show_message(ui_, "Not an events file name",
                     {"An events file lies in the data directory: its name has one to eight",
                      "letters, digits or !#$%&'()-@^_`{}~, and \".QV5\" is added."});
    }
    windows.close();
    return name;
}

// A chosen file that does not exist (new, or gone meanwhile) is offered for
// creation, as at start-up.
bool QuorvelApp::offer_new_events_file(const std::string& name, const std::string& path) {
    ui_.windows.open(9, 5, 14, 75, "", slot::kWarning);
    ui_.windows.write(1, 2, std::string(kCannotLocateFile) + name);
    ui_.windows.write(2, 2, "Please press 'Y' to create it or any other key to go back.");
    const platform::Key key = ui_.input.read_key();
    ui_.windows.close();
    if (key.ch != 'Y' && key.ch != 'y') return false;
    const SaveOutcome created = create_empty_events_file(path);
    if (created.status != SaveStatus::Failed) return true;
    show_message(ui_, "Events file not created", {created.message, created.reason});
    return false;
}

// The driver editor's test page, on the printer of the command line.
bool QuorvelApp::test_print(const PrintDriver& driver) {
    const PrinterChoice printer{options_.printer_device, options_.printer_port,
                                options_.ignore_printer_status};
    const int port = options_.printer_port + 1;
    if (port < platform::kFirstPort || port > platform::kLastPort) {
        show_message(ui_, "Printer Problem?",
                     {"There is no printer " + options_.printer_device + "."});
        return false;
    }
    if (!wait_for_printer(ui_, printer)) return false;
    platform::PrinterPort lpt = platform::PrinterPort::lpt(port);
    return print_test_page(driver, lpt);
}

// Writes what this session changed into the parameter file as it is on disk,
// so that what another session or the setup program wrote meanwhile stays;
// the parameters in use are then the file's. False when it cannot be written.
bool QuorvelApp::write_parameter_changes() {
    const auto written =
        qv::write_parameter_changes(options_.parameter_path(), parameters_read_, parameters_);
    if (!written) return false;
    parameters_ = parameters_read_ = *written;
    return true;
}

// False, with the program ending, when the file cannot be written.
bool QuorvelApp::write_parameters() {
    if (write_parameter_changes()) return true;
    // The program ends here: the events are saved first, so that they are not lost too.
    if (save_failed(events_.save(SaveMode::Release))) return false;
    fail(std::string(kParameterWriteFailure) + "\n", kFileFailure);
    return false;
}

// The parameters as the file holds them. Should the file have gone, the
// settings from before the action come back, with the colours saved since.
void QuorvelApp::read_parameters_back(const SystemParameters& before) {
    if (auto read = read_parameter_file(options_.parameter_path())) {
        parameters_ = parameters_read_ = *read;
        return;
    }
    SystemParameters restored = before;
    for (int s = 0; s < kColourSlots; ++s) restored.set_colour(s, parameters_.colour(s));
    parameters_ = restored;
}

void QuorvelApp::quit() {
    if (save_failed(events_.save(SaveMode::Release))) return;
    if (!write_parameter_changes()) {
        fail(std::string(kParameterWriteFailure) + "\n", kFileFailure);
        return;
    }
    ui_.clear_screen();
    ui_.present();
    exit_status_ = 0;
}

}  // namespace qv
