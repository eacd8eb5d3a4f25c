// The printer filter's byte stream: state 0 (text, glyphs, control
// characters, line ends), the ESC command byte, the parameter states, glyph
// drawing and the line-end passes.
#include "print_driver/filter.h"

#include <algorithm>

#include "print_driver/glyph_font.h"

namespace qv {
namespace {

constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kIntegralTop = 244;  // ⌠

// The character that continues a graphic character's shape below its line,
// or a blank when nothing does. Index: character - 176.
constexpr std::uint8_t kStrokesFrom176[47] = {
    176, 177, 178, 179, 179, 179, 186, 186, 179, 186, 186, 186, ' ', ' ', ' ', 179,  // 176-191
    ' ', ' ', 179, 179, ' ', 179, 179, 186, ' ', 186, ' ', 186, 186, ' ', 186, ' ',  // 192-207
    ' ', 179, 186, ' ', ' ', 179, 186, 186, 179, ' ', 179, 219, 219, 221, 222,       // 208-222
};

std::uint8_t downward_stroke(std::uint8_t c) {
    if (c >= 176 && c <= 222) return kStrokesFrom176[c - 176];
    return c == kIntegralTop ? kIntegralTop : kBlank;
}

// The pins kept in a pass r line-spacing units short of a full one: the
// lowest ceil(r / 3) of them.
constexpr std::uint8_t remainder_mask(int r) {
    return static_cast<std::uint8_t>((1u << std::min((r + 2) / 3, 8)) - 1);
}

constexpr int density_slot(std::uint8_t command) {
    switch (command) {
        case 'Y':
            return 0;
        case 'Z':
            return 1;
        case 'K':
            return 2;
        default:
            return 3;  // L
    }
}

bool is_bit_image(EscCode state) {
    return state == EscCode::bit_image || state == EscCode::bit_image_9pin ||
           state == EscCode::bit_image_mode;
}

struct AttributeChange {
    EscCode action;
    std::uint16_t set;
    std::uint16_t clear;
};

using namespace attribute;

constexpr AttributeChange kAttributeChanges[] = {
    {EscCode::set_one_line_double_width, kOneLineDoubleWidth, 0},
    {EscCode::set_condensed, kCondensed, 0},
    {EscCode::set_emphasized, kEmphasized, 0},
    {EscCode::set_double_strike, kDoubleStrike, 0},
    {EscCode::clear_emphasized, 0, kEmphasized},
    {EscCode::clear_condensed, 0, kCondensed},
    {EscCode::clear_one_line_double_width, 0, kOneLineDoubleWidth},
    {EscCode::clear_double_strike, 0, kDoubleStrike},
    {EscCode::pica, 0, kElite | kFifteenCpi},
    {EscCode::elite, kElite, kFifteenCpi},
    {EscCode::fifteen_cpi, kFifteenCpi, kElite},
};

struct ClassChange {
    CharClass cls;
    std::uint16_t set;
    std::uint16_t clear;
};

constexpr ClassChange kClassChanges[] = {
    {CharClass::end_double_width, 0, kOneLineDoubleWidth},
    {CharClass::double_width, kOneLineDoubleWidth, 0},
    {CharClass::condensed, kCondensed, 0},
    {CharClass::end_condensed, 0, kCondensed},
};

std::uint16_t with_bit(std::uint16_t word, std::uint16_t bit, bool on) {
    return on ? word | bit : word & ~bit;
}

}  // namespace

// Where the filter's bytes go: through the stage found at installation, if
// any, to the port's sink.
class PrinterFilter::Output {
  public:
    Output(platform::ByteStage* previous, platform::ByteSink& next)
        : previous_(previous), next_(next) {}
    void put(std::uint8_t b) {
        if (previous_ != nullptr) {
            previous_->put(b, next_);
        } else {
            next_.put(b);
        }
    }
    // Carriage return and the line spacing n: ESC 3 n.
    void spacing(std::uint8_t n) {
        for (const std::uint8_t b : {kCr, kEsc, std::uint8_t{'3'}, n}) put(b);
    }
    // The paper n units on, the head at the left: the spacing n and a LF.
    void feed(std::uint8_t n) {
        spacing(n);
        put(kLf);
    }

  private:
    platform::ByteStage* previous_;
    platform::ByteSink& next_;
};

PrinterFilter::Output PrinterFilter::output(platform::ByteSink& next) {
    return {previous_.value_or(nullptr), next};
}

// ---- Entry points -------------------------------------------------------------------

void PrinterFilter::put(std::uint8_t c, platform::ByteSink& next) {
    Output out = output(next);
    if (!enabled_) {
        out.put(c);
        return;
    }
    ++column_;
    switch (state_) {
        case EscCode::none:
            print_text(c, out);
            break;
        case EscCode::command_byte:
            command_byte(c, out);
            break;
        default:
            (this->*parameter_handler(state_))(c);
            out.put(c);
            break;
    }
}

void PrinterFilter::flush(platform::ByteSink& next) {
    Output out = output(next);
    flush_queue(out);
    if (previous_.value_or(nullptr) != nullptr) (*previous_)->flush(next);
}

InstallResult PrinterFilter::install(int table, StageSlot& port) {
    table_ = printer_table(table);
    if (previous_) return InstallResult::already_installed;
    previous_ = port.stage();
    port.set_stage(this);
    return InstallResult::installed;
}

RemoveResult PrinterFilter::remove(StageSlot& port) {
    if (!previous_) return RemoveResult::not_installed;
    if (port.stage() != this) return RemoveResult::hooked_over;
    port.set_stage(*previous_);
    previous_.reset();
    return RemoveResult::removed;
}

std::optional<ControlAnswer> PrinterFilter::control_call(std::uint16_t ax, std::int16_t bx) {
    if (ax != kFilterControlCall) return std::nullopt;
    if (bx == -1) enabled_ = false;
    if (bx == 1) enabled_ = true;
    return ControlAnswer{kFilterControlAnswer, 0, static_cast<std::uint8_t>(enabled_), reserved_};
}

PrinterFilter& resident_printer_filter() {
    static PrinterFilter filter;
    return filter;
}

// ---- State 0 --------------------------------------------------------------------------

void PrinterFilter::print_text(std::uint8_t c, Output& out) {
    if (c == kBlank && queue_.empty()) {
        log(kBlank);
        out.put(c);
        return;
    }
    // A blank between glyphs joins their drawing.
    CharClass cls = c == kBlank ? CharClass::glyph : table_.char_class(c);
    if (cls == CharClass::printable) {
        log(kBlank);
        flush_queue(out);
        out.put(c);
        return;
    }
    if (screen_print_active_) {
        // Screen cells are drawn, never obeyed; past the row come its CR LF.
        if (column_ <= screen_columns_) {
            cls = CharClass::glyph;
        } else if (column_ == screen_columns_ + 1) {
            c = kCr;
            cls = CharClass::carriage_return;
        } else {
            column_ = 0;
            c = kLf;
            cls = CharClass::line_end;
        }
    }
    if (cls == CharClass::glyph) {
        queue_glyph(c, out);
    } else {
        control_character(c, cls, out);
    }
}

void PrinterFilter::queue_glyph(std::uint8_t c, Output& out) {
    if (!log_.full()) {
        const std::uint8_t stroke = downward_stroke(c);
        log(stroke);
        if (stroke != kBlank) ++strokes_;
    }
    enqueue(glyph_number(c), out);
}

void PrinterFilter::control_character(std::uint8_t c, CharClass cls, Output& out) {
    flush_queue(out);
    const bool logged = log(c);
    for (const ClassChange& change : kClassChanges) {
        if (change.cls == cls) attributes_ = (attributes_ | change.set) & ~change.clear;
    }
    if (cls == CharClass::escape) {
        state_ = EscCode::command_byte;
        escape_logged_ = logged;
    }
    if (cls == CharClass::line_end) {
        line_end(c, out);
    } else {
        out.put(c);
    }
}

void PrinterFilter::line_end(std::uint8_t c, Output& out) {
    if (strokes_ == 0) {
        clear_line();
        attributes_ &= ~kOneLineDoubleWidth;
        out.put(c);
        return;
    }
    const std::uint16_t remembered = attributes_;
    line_end_passes(c, remembered, out);
    clear_line();
    attributes_ = remembered & ~kOneLineDoubleWidth;
}

void PrinterFilter::clear_line() {
    log_.clear();
    strokes_ = 0;
    graphics_.clear();
    recording_graphics_ = false;
}

bool PrinterFilter::log(std::uint8_t ch, bool parameter) {
    return log_.push({attributes_, ch, parameter});
}

// Takes the ESC of the current command off the log, when it got there.
void PrinterFilter::drop_escape() {
    if (escape_logged_) log_.pop_back();
    escape_logged_ = false;
}

// ---- Drawing --------------------------------------------------------------------------

void PrinterFilter::enqueue(std::uint8_t glyph, Output& out) {
    queue_.push(glyph);
    if (queue_.full()) flush_queue(out);
}

// Sends the queued glyphs as one graphics command in the current pitch.
void PrinterFilter::flush_queue(Output& out) {
    if (queue_.empty()) return;
    const int index = table_.attribute_index(attributes_);
    const GlyphFont& font = glyph_font(table_.font_code(index));
    for (const std::uint8_t b : graphics_command_bytes(table_.graphics_code(index))) out.put(b);
    const std::size_t count = queue_.size() * static_cast<std::size_t>(font.width);
    out.put(static_cast<std::uint8_t>(count & 0xFF));
    out.put(static_cast<std::uint8_t>(count >> 8));
    // Plain pitch on a variant 0 printer never fires a pin in two adjacent columns.
    const bool adjacent_dot_rule = table_.output_variant() == 0 && index == 0;
    std::uint8_t sent = 0;
    for (const std::uint8_t glyph : queue_) {
        const GlyphShape shape = glyph_shape(font, glyph);
        const int data_end = shape.leading + static_cast<int>(shape.data.size());
        for (int col = 0; col < font.width; ++col) {
            std::uint8_t bits = 0;
            if (col >= shape.leading && col < data_end) {
                bits = shape.data[col - shape.leading] & mask_;
                if (adjacent_dot_rule) bits &= ~sent;
            }
            out.put(bits);
            sent = bits;
        }
    }
    queue_.clear();
}

// ---- ESC commands --------------------------------------------------------------------

void PrinterFilter::command_byte(std::uint8_t b, Output& out) {
    state_ = EscCode::none;
    const EscDescriptor descriptor = b > 127 ? EscDescriptor{} : table_.esc_descriptor(b);
    if (descriptor.has_no_parameters()) {
        drop_escape();
    } else if (descriptor.is_fixed_count()) {
        drop_escape();
        start_data(descriptor.fixed_count());
    } else if (descriptor.is_immediate()) {
        immediate_action(b, descriptor.code());
    } else {
        enter_parameter_state(b, descriptor.code());
    }
    out.put(b);
}

void PrinterFilter::enter_parameter_state(std::uint8_t b, EscCode state) {
    parameter_count_ = 0;
    previous_tab_ = 0;
    state_ = state;
    if (is_bit_image(state)) {
        if (state == EscCode::bit_image) density_index_ = density_slot(b);
        // The line log marks where the command stands, for the passes to
        // replay it from the graphics log.
        recording_graphics_ = escape_logged_ && graphics_.push({b});
        if (recording_graphics_) {
            log_.back() = {attributes_, kBitImageMarker};
            escape_logged_ = false;
        } else {
            drop_escape();
        }
    } else if (state == EscCode::double_width || state == EscCode::print_mode) {
        log(b);
        escape_logged_ = false;
    } else {
        drop_escape();
    }
}

void PrinterFilter::immediate_action(std::uint8_t b, EscCode action) {
    switch (action) {
        case EscCode::spacing_preset0:
        case EscCode::spacing_preset1:
        case EscCode::spacing_preset2:
            drop_escape();
            table_.set_line_spacing(table_.spacing_preset(
                (static_cast<int>(action) - static_cast<int>(EscCode::spacing_preset0)) / 2));
            return;
        case EscCode::reset:
            escape_logged_ = false;
            table_.set_line_spacing(table_.spacing_preset(2));
            attributes_ = 0;
            clear_line();
            return;
        default:
            break;
    }
    log(b);
    escape_logged_ = false;
    for (const AttributeChange& change : kAttributeChanges) {
        if (change.action == action) attributes_ = (attributes_ | change.set) & ~change.clear;
    }
}

// Lets the next `length` bytes pass untouched.
void PrinterFilter::start_data(std::uint32_t length) {
    pass_count_ = length;
    state_ = length > 0 ? EscCode::pass_through : EscCode::none;
}

void PrinterFilter::record_graphics(std::uint8_t mode, std::uint8_t low, std::uint8_t high,
                                    std::uint32_t length) {
    if (recording_graphics_) {
        GraphicsLogEntry& entry = graphics_.back();
        entry.mode = mode;
        entry.count_low = low;
        entry.count_high = high;
        entry.data_length = length;
        recording_graphics_ = false;
    }
}

// Keeps a parameter byte of a counted command; the number kept so far.
std::size_t PrinterFilter::collect(std::uint8_t b) {
    if (parameter_count_ < parameters_.size()) parameters_[parameter_count_] = b;
    return ++parameter_count_;
}

PrinterFilter::ParameterHandler PrinterFilter::parameter_handler(EscCode state) {
    struct Row {
        EscCode state;
        ParameterHandler handle;
    };
    static constexpr Row kHandlers[] = {
        {EscCode::pass_through, &PrinterFilter::pass_through},
        {EscCode::bit_image, &PrinterFilter::bit_image},
        {EscCode::bit_image_9pin, &PrinterFilter::bit_image_9pin},
        {EscCode::bit_image_mode, &PrinterFilter::bit_image_mode},
        {EscCode::page_length, &PrinterFilter::page_length},
        {EscCode::tab_list, &PrinterFilter::tab_list},
        {EscCode::download_9pin, &PrinterFilter::download_9pin},
        {EscCode::double_width, &PrinterFilter::double_width},
        {EscCode::print_mode, &PrinterFilter::print_mode},
        {EscCode::spacing, &PrinterFilter::spacing},
        {EscCode::spacing_multiplied, &PrinterFilter::spacing_multiplied},
        {EscCode::underline, &PrinterFilter::underline},
        {EscCode::download_24pin, &PrinterFilter::download_24pin},
        {EscCode::justification, &PrinterFilter::justification},
        {EscCode::channel_tabs, &PrinterFilter::channel_tabs},
        {EscCode::proportional, &PrinterFilter::proportional},
        {EscCode::letter_quality, &PrinterFilter::letter_quality},
        {EscCode::reassign_density, &PrinterFilter::reassign_density},
    };
    for (const Row& row : kHandlers) {
        if (row.state == state) return row.handle;
    }
    return &PrinterFilter::pass_through;
}

// ---- Parameter states -------------------------------------------------------------

void PrinterFilter::pass_through(std::uint8_t) {
    if (pass_count_ > 0) --pass_count_;
    if (pass_count_ == 0) state_ = EscCode::none;
}

void PrinterFilter::print_mode(std::uint8_t b) {
    log(b, true);
    attributes_ = static_cast<std::uint16_t>((attributes_ & 0xFF00) | (b & ~kOneLineDoubleWidth));
    attributes_ &= ~kFifteenCpi;
    state_ = EscCode::none;
}

void PrinterFilter::spacing(std::uint8_t b) {
    table_.set_line_spacing(b);
    state_ = EscCode::none;
}

void PrinterFilter::spacing_multiplied(std::uint8_t b) {
    table_.set_line_spacing(static_cast<std::uint8_t>(b * table_.multiplier()));
    state_ = EscCode::none;
}

void PrinterFilter::double_width(std::uint8_t b) {
    log(b & 1, true);
    attributes_ = with_bit(attributes_, kDoubleWidth, b & 1);
    state_ = EscCode::none;
}

void PrinterFilter::underline(std::uint8_t b) {
    attributes_ = with_bit(attributes_, kUnderline, b & 1);
    state_ = EscCode::none;
}

void PrinterFilter::proportional(std::uint8_t b) {
    attributes_ = with_bit(attributes_, kProportional, b & 1);
    state_ = EscCode::none;
}

void PrinterFilter::letter_quality(std::uint8_t b) {
    attributes_ = with_bit(attributes_, kLetterQuality, b & 1);
    state_ = EscCode::none;
}

// ESC K, L, Y, Z nL nH: n columns, of three bytes when the command's density
// is a 24-pin one (32 or more).
void PrinterFilter::bit_image(std::uint8_t b) {
    if (collect(b) < 2) return;
    const std::uint32_t n = parameters_[0] + 256u * parameters_[1];
    const std::uint32_t length = densities_[density_index_] >= 32 ? 3 * n : n;
    record_graphics(0, parameters_[0], parameters_[1], length);
    start_data(length);
}

// ESC ^ m nL nH: n columns of two bytes.
void PrinterFilter::bit_image_9pin(std::uint8_t b) {
    if (collect(b) < 3) return;
    const std::uint32_t length = 2 * (parameters_[1] + 256u * parameters_[2]);
    record_graphics(parameters_[0], parameters_[1], parameters_[2], length);
    start_data(length);
}

// ESC * m nL nH: n columns, of three bytes in the 24-pin modes (32 or more).
void PrinterFilter::bit_image_mode(std::uint8_t b) {
    if (collect(b) < 3) return;
    const std::uint32_t n = parameters_[1] + 256u * parameters_[2];
    const std::uint32_t length = parameters_[0] >= 32 ? 3 * n : n;
    record_graphics(parameters_[0], parameters_[1], parameters_[2], length);
    start_data(length);
}

// ESC ? s m: s names ESC Y, Z, K or L by its low four bits (9-12); any other
// s keeps the command chosen last.
void PrinterFilter::reassign_density(std::uint8_t b) {
    if (collect(b) == 1) {
        const int slot = (b & 0x0F) - 9;
        if (slot >= 0 && slot < 4) density_index_ = slot;
        return;
    }
    densities_[density_index_] = b;
    state_ = EscCode::none;
}

// ESC C n, or ESC C 0 n.
void PrinterFilter::page_length(std::uint8_t b) {
    if (collect(b) == 1 && b == 0) return;
    state_ = EscCode::none;
}

// ESC B and ESC D: rising tab stops; the first byte that does not rise ends them.
void PrinterFilter::tab_list(std::uint8_t b) {
    if (b > previous_tab_) {
        previous_tab_ = b;
    } else {
        state_ = EscCode::none;
    }
}

void PrinterFilter::channel_tabs(std::uint8_t b) {
    if (b == 0) state_ = EscCode::none;
}

// ESC & 0 nL nH, then twelve bytes for each character nL to nH.
void PrinterFilter::download_9pin(std::uint8_t b) {
    if (collect(b) < 3) return;
    const int characters = parameters_[2] - parameters_[1] + 1;
    start_data(characters > 0 ? 12u * characters : 0u);
}

// ESC & 0 nL nH a0 a1, then 3 x a1 x (nH - nL + 1) + 1 bytes.
void PrinterFilter::download_24pin(std::uint8_t b) {
    if (collect(b) < 5) return;
    const int characters = parameters_[2] - parameters_[1] + 1;
    start_data(characters > 0 ? 3u * parameters_[4] * characters + 1 : 0u);
}

// ESC a: the bytes that follow are matched against ESC, 'a', NUL; the first
// that differs, or the third that matches, ends the command.
void PrinterFilter::justification(std::uint8_t b) {
    static constexpr std::uint8_t kExpected[3] = {kEsc, 'a', 0};
    if (b != kExpected[parameter_count_] || ++parameter_count_ == 3) state_ = EscCode::none;
}

// ---- Line-end passes ---------------------------------------------------------------

void PrinterFilter::line_end_passes(std::uint8_t c, std::uint16_t remembered, Output& out) {
    fill_pass_ = true;
    trim_log_end();
    const std::uint8_t s = table_.line_spacing();
    const std::uint8_t h = table_.char_height();
    const bool taller = h > 0 && s > h;
    // Each pass is printed on paper fed on by its own spacing, so that the
    // strokes reach down to the next line and the line, passes and final line
    // end together, advances S: r, then H for each of the q full passes, then H.
    if (taller) {
        const int q = (s - h) / h;
        const int r = (s - h) % h;
        if (r != 0) {
            out.feed(static_cast<std::uint8_t>(r));
            mask_ = remainder_mask(r);
            run_pass(remembered, out);
        }
        mask_ = 0xFF;
        for (int i = 0; i < q; ++i) {
            out.feed(h);
            run_pass(remembered, out);
        }
        out.spacing(h);
    }
    out.put(c);
    if (taller) out.spacing(s);
    fill_pass_ = false;
}

// Drops the blanks, CRs and LFs at the end of the line, keeping one entry
// after the last that draws or moves anything.
void PrinterFilter::trim_log_end() {
    if (log_.size() <= 3) return;
    while (log_.size() >= 2) {
        const LineLogEntry& before_last = log_[log_.size() - 2];
        const bool trailing =
            !before_last.parameter &&
            (before_last.ch == kBlank || before_last.ch == kCr || before_last.ch == kLf);
        if (!trailing) return;
        log_.pop_back();
    }
}

// Replays the line: a leading entry with the remembered attributes and a
// NUL, then every entry but the last.
void PrinterFilter::run_pass(std::uint16_t remembered, Output& out) {
    std::size_t next_graphics = 0;
    if (!replay({remembered, 0}, next_graphics, out)) return;
    for (std::size_t i = 0; i + 1 < log_.size(); ++i) {
        if (!replay(log_[i], next_graphics, out)) return;
    }
    flush_queue(out);
}

// Replays one entry; false when the pass stops (proportional text cannot be
// followed).
bool PrinterFilter::replay(const LineLogEntry& entry, std::size_t& next_graphics, Output& out) {
    attributes_ = entry.attributes;
    if (attributes_ & kProportional) {
        flush_queue(out);
        return false;
    }
    if (entry.parameter) {
        flush_queue(out);
        out.put(entry.ch);
    } else if (entry.ch == kBitImageMarker) {
        flush_queue(out);
        if (next_graphics < graphics_.size()) replay_graphics(graphics_[next_graphics++], out);
    } else if (entry.ch <= 127) {
        if (!queue_.empty() && entry.ch == kBlank) {
            enqueue(glyph_number(kBlank), out);
        } else {
            flush_queue(out);
            out.put(entry.ch);
        }
    } else {
        const bool special = fill_pass_ && entry.ch == kIntegralTop;
        enqueue(special ? kSpecialGlyph : glyph_number(entry.ch), out);
    }
    return true;
}

// The command again with blank columns, so the head moves as it did.
void PrinterFilter::replay_graphics(const GraphicsLogEntry& entry, Output& out) {
    out.put(kEsc);
    out.put(entry.command);
    if (entry.command == '*' || entry.command == '^') out.put(entry.mode);
    out.put(entry.count_low);
    out.put(entry.count_high);
    for (std::uint32_t i = 0; i < entry.data_length; ++i) out.put(0);
}

}  // namespace qv
