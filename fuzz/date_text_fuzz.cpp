// The date and time text readers: typed dates in every order, language and
// century, typed times, weekday moves, and stored date texts shown. A date
// read is one that can be stored.
#include <cstdlib>

#include "dates/date_text.h"
#include "dates/leading_number.h"
#include "dates/stored_date.h"
#include "dates/time_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    if (size == 0) return 0;
    const std::uint8_t selector = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    static const DateNames names[] = {date_names(Language::English), date_names(Language::French),
                                      date_names(Language::Spanish), date_names(Language::German)};
    const DateNames& language = names[selector % 4];
    const int century = selector & 4 ? 1900 : 2000;

    for (const DateOrder order :
         {DateOrder::MonthDayYear, DateOrder::DayMonthYear, DateOrder::YearMonthDay}) {
        const std::optional<Date> date =
            read_typed_date(text, order, century, language, {3, 15, 2026});
        if (date) {
            if (!stored_date_text(*date, century)) std::abort();
            long_date_text(*date, language);
        }
        date_display_text(text, order);
        list_date_text(text, order, century);
    }
    read_typed_time(text);
    if (const std::optional<Date> stored = read_stored_date(text, century)) {
        if (!is_valid_date(*stored)) std::abort();
    }
    if (const std::optional<TimeOfDay> time = read_stored_time(text)) stored_time_text(*time);
    time_display_text(text);
    date_order_of(text);
    read_weekday_move(text, selector % 7);
    leading_number(text);
    return 0;
}
