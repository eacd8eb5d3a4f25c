/*
 * Turns an event record into X- properties of a VEVENT and back again. One table of text fields
 * drives both directions, so what add_record_properties writes, read_record_properties expects
 * under the same name and width; the numbers go through range-checked decimal text. Reading first
 * gathers the X- properties in one pass, then fills the record, and gives up with a reason at a
 * missing or ill-fitting value rather than return half a record. Reschedule entries travel as a
 * place, a blank and encoded bytes, a format placed_text and read_placed share.
 */
#include "ical/record_properties.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>

#include "ical/field_text.h"
#include "ical/libical_support.h"

namespace qv::ical {
namespace {

// A text field of the record: its property, its width and how it is reached.
struct TextField {
    const char* property;
    // The exact number of decoded bytes. The reader checks it before calling set, and the setters
    // that index into the text rely on that check.
    std::size_t width;
    std::function<std::string(const EventRecord&)> get;
    std::function<void(EventRecord&, std::string_view)> set;
};

std::string repeat_text(const EventRecord& record) {
    // Both iterators below must come from one block, so it is held in a local. The copy stops
    // before kDisplayOn, whose byte travels in X-QUORVEL-CALENDARS.
    const RepeatBlock block = record.repeat_block();
    return std::string(block.bytes().begin(), block.bytes().begin() + RepeatBlock::kDisplayOn);
}

void set_repeat_text(EventRecord& record, std::string_view text) {
    // Changes the record's present block rather than a fresh one, so the bytes from kDisplayOn on
    // survive. The calendars setter works the same way, so the two may run in either order.
    RepeatBlock block = record.repeat_block();
    for (std::size_t i = 0; i < RepeatBlock::kDisplayOn; ++i)
        block.bytes()[i] = static_cast<std::uint8_t>(text[i]);
    record.set_repeat_block(block);
}

std::string reserved_text(const EventRecord& record) {
    // Six bytes from three places: the spare byte at 0, the reserved text at 1 to 4, the last byte
    // at 5. set_reserved cuts at the same offsets, so both must change together.
    std::string text;
    text += static_cast<char>(record.spare_byte());
    text += record.reserved_text();
    text += static_cast<char>(record.last_byte());
    return text;
}

void set_reserved(EventRecord& record, std::string_view text) {
    record.set_spare_byte(static_cast<std::uint8_t>(text[0]));
    record.set_reserved_text(text.substr(1, 4));
    record.set_last_byte(static_cast<std::uint8_t>(text[5]));
}

const std::vector<TextField>& text_fields() {
    // Built on the first call and kept. The order of the entries is the order the properties are
    // written in, and on reading decides which bad field is reported first.
    static const std::vector<TextField> fields = {
        {"X-QUORVEL-START-DATE", 8,
         [](const EventRecord& r) { return std::string(r.start_date_text()); },
         [](EventRecord& r, std::string_view t) { r.set_start_date_text(t); }},
        {"X-QUORVEL-START-TIME", 4,
         [](const EventRecord& r) { return std::string(r.start_time_text()); },
         [](EventRecord& r, std::string_view t) { r.set_start_time_text(t); }},
        {"X-QUORVEL-END-TIME", 4,
         [](const EventRecord& r) { return std::string(r.end_time_text()); },
         [](EventRecord& r, std::string_view t) { r.set_end_time_text(t); }},
        {"X-QUORVEL-PRINT", 3,
         [](const EventRecord& r) { return std::string(r.special_print_text()); },
         [](EventRecord& r, std::string_view t) { r.set_special_print_text(t); }},
        {"X-QUORVEL-REPEAT-ANSWER", 1,
         [](const EventRecord& r) { return std::string(1, static_cast<char>(r.repeat_answer())); },
         [](EventRecord& r, std::string_view t) {
             r.set_repeat_answer(static_cast<std::uint8_t>(t[0]));
         }},
        {"X-QUORVEL-REPEAT", RepeatBlock::kDisplayOn, repeat_text, set_repeat_text},
        {"X-QUORVEL-CALENDARS", 1,
         [](const EventRecord& r) { return std::string(1, static_cast<char>(r.display_on())); },
         [](EventRecord& r, std::string_view t) {
             RepeatBlock block = r.repeat_block();
             block.set_display_on(static_cast<std::uint8_t>(t[0]));
             r.set_repeat_block(block);
         }},
        {"X-QUORVEL-DESCRIPTION", EventRecord::kDescriptionLength,
         [](const EventRecord& r) { return std::string(r.description_field()); },
         [](EventRecord& r, std::string_view t) { r.set_description(t); }},
        {"X-QUORVEL-RESERVED", 6, reserved_text, set_reserved},
    };
    return fields;
}

// A number property: decimal, with a sign allowed.
struct NumberField {
    const char* property;
    std::int64_t low;
    std::int64_t high;
};
constexpr NumberField kTypeField{"X-QUORVEL-TYPE", 0, 255};
// The bounds match the 32-bit members, so the casts in read_record_properties lose nothing.
constexpr NumberField kNumberField{kEventNumberProperty, INT32_MIN, INT32_MAX};
constexpr NumberField kLinkField{"X-QUORVEL-LINK", INT32_MIN, INT32_MAX};
constexpr const char* kRescheduleProperty = "X-QUORVEL-RESCHEDULE";

std::optional<std::int64_t> number_of(std::string_view text) {
    std::int64_t value = 0;
    // from_chars takes a minus but no plus, so a leading plus is dropped first: "+7" gives 7.
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12a" and " 12" are refused, and so is a lone plus, which
    // is empty by now.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// The first value of each X- property of a VEVENT, and every value of the
// entries', read in one pass.
struct XValues {
    std::map<std::string, std::string, std::less<>> first;
    std::vector<std::string> entries;

    explicit XValues(icalcomponent* vevent) {
        for (icalproperty* property = icalcomponent_get_first_property(vevent, ICAL_X_PROPERTY);
             property != nullptr;
             property = icalcomponent_get_next_property(vevent, ICAL_X_PROPERTY)) {
            const char* name = icalproperty_get_x_name(property);
            const char* value = icalproperty_get_x(property);
            if (name == nullptr) continue;
            // A std::string must not be built from a null pointer; a property without a value
            // counts as present but empty.
            std::string text = value != nullptr ? value : "";
            if (std::string_view(name) == kRescheduleProperty) {
                entries.push_back(std::move(text));
            } else {
                // emplace does nothing when the name is there already, so a repeated property
                // keeps its first value.
                first.emplace(name, std::move(text));
            }
        }
    }
    // The view points into the map, so it is good only while this XValues lives.
    std::optional<std::string_view> value(std::string_view name) const {
        const auto found = first.find(name);
        if (found == first.end()) return std::nullopt;
        return std::string_view(found->second);
    }
};

std::optional<std::int64_t> read_number(const XValues& values, const NumberField& field,
                                        std::string& problem) {
    const auto text = values.value(field.property);
    const auto value = text ? number_of(*text) : std::nullopt;
    if (!value || *value < field.low || *value > field.high) {
        problem =
            std::string(field.property) + (text ? " is not a number it can hold" : " is missing");
        return std::nullopt;
    }
    return value;
}

}  // namespace

void add_record_properties(icalcomponent* vevent, const RecordFields& fields) {
    const EventRecord& record = fields.record;
    add_x_property(vevent, kNumberField.property, std::to_string(record.event_number()));
    add_x_property(vevent, kTypeField.property, std::to_string(static_cast<int>(record.type())));
    add_x_property(vevent, kLinkField.property, std::to_string(record.link()));
    for (const TextField& field : text_fields())
        add_x_property(vevent, field.property, encode_field(field.get(record)));
    for (const PlacedReschedule& entry : fields.reschedules) {
        const auto& bytes = entry.record.bytes();
        add_x_property(vevent, kRescheduleProperty,
                       placed_text(static_cast<std::size_t>(entry.place),
                                   std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                    bytes.size())));
    }
}

std::string placed_text(std::size_t place, std::string_view bytes) {
    return std::to_string(place) + " " + encode_field(bytes);
}

std::optional<std::pair<int, std::string>> read_placed(std::string_view text, std::size_t size) {
    const auto blank = text.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const auto place = number_of(text.substr(0, blank));
    auto bytes = decode_field(text.substr(blank + 1));
    // number_of accepts a minus, hence the test for a negative place; the upper bound keeps the
    // cast to int whole. Bytes of another length would not fit the record they are copied into.
    if (!place || *place < 0 || *place > INT32_MAX || !bytes || bytes->size() != size)
        return std::nullopt;
    return std::pair<int, std::string>(static_cast<int>(*place), std::move(*bytes));
}

bool has_record_properties(icalcomponent* vevent) {
    // The event number alone stands for the whole set, so a VEVENT with it but without, say, the
    // type passes here and fails in read_record_properties.
    return x_property_value(vevent, kEventNumberProperty).has_value();
}

std::optional<RecordFields> read_record_properties(icalcomponent* vevent, std::string& problem) {
    RecordFields fields;
    EventRecord& record = fields.record;
    const XValues values(vevent);
    const auto number = read_number(values, kNumberField, problem);
    const auto type = read_number(values, kTypeField, problem);
    const auto link = read_number(values, kLinkField, problem);
    // All three are read before the test, so with several bad ones the reason names the last of
    // them.
    if (!number || !type || !link) return std::nullopt;
    record.set_event_number(static_cast<std::int32_t>(*number));
    record.set_type(EventType{static_cast<std::uint8_t>(*type)});
    record.set_link(static_cast<std::int32_t>(*link));
    for (const TextField& field : text_fields()) {
        const auto text = values.value(field.property);
        const auto bytes = text ? decode_field(*text) : std::nullopt;
        if (!bytes || bytes->size() != field.width) {
            problem = std::string(field.property) +
                      (text ? " does not hold its " + std::to_string(field.width) + " bytes"
                            : " is missing");
            return std::nullopt;
        }
        field.set(record, *bytes);
    }
    for (const std::string& value : values.entries) {
        const auto placed = read_placed(value, RescheduleRecord::kSize);
        if (!placed) {
            problem = std::string(kRescheduleProperty) + " is not a place and 30 bytes";
            return std::nullopt;
        }
        RescheduleRecord entry;
        // read_placed has made sure of exactly kSize bytes, so the copy fills the entry and no
        // more.
        std::copy(placed->second.begin(), placed->second.end(), entry.bytes().begin());
        fields.reschedules.push_back({placed->first, entry});
    }
    return fields;
}

}  // namespace qv::ical
