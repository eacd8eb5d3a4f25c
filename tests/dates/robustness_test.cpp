// Every reader of typed or stored text meets garbage of up to 32 bytes, held
// in buffers of exactly that size so that the sanitizers see any read past
// the end; what a reader accepts must be a value the rest of the program can
// store and read back.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "dates/date_text.h"
#include "dates/leading_number.h"
#include "dates/stored_date.h"
#include "dates/time_text.h"

namespace qv {
namespace {

constexpr std::string_view kTypedBytes = "0123456789/:.-* aApPnNlLsmtwhfdecjuijanm\r\x84\x8e";

constexpr const char* kGoodTexts[] = {"12/25/95", "25/12/95", "25dec95", "3m\x84r95", "0930-1045",
                                      "9:30p",    "12a",      "n fr",    "l we",      "02/29/00"};

// A garbage text: mostly characters the readers look for, sometimes any byte;
// every other one a good text with a few bytes changed and its end cut off.
std::string random_text(std::mt19937& random) {
    std::uniform_int_distribution<int> length(0, 32), any_byte(0, 255), coin(0, 3);
    std::uniform_int_distribution<std::size_t> typed(0, kTypedBytes.size() - 1);
    const auto some_byte = [&] {
        return coin(random) == 0 ? static_cast<char>(any_byte(random)) : kTypedBytes[typed(random)];
    };
    if (coin(random) < 2) {
        std::string text(length(random), ' ');
        for (char& c : text) c = some_byte();
        return text;
    }
    std::string text = kGoodTexts[std::uniform_int_distribution<std::size_t>(0, 9)(random)];
    for (int changes = coin(random); changes > 0; --changes) {
        text[std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random)] = some_byte();
    }
    text.resize(std::uniform_int_distribution<std::size_t>(0, text.size())(random));
    return text;
}

void check_every_reader(std::string_view text) {
    leading_number(text);
    read_stored_date(text, 1900);
    read_stored_time(text);
    time_display_text(text);
    for (DateOrder order :
         {DateOrder::MonthDayYear, DateOrder::DayMonthYear, DateOrder::YearMonthDay}) {
        date_display_text(text, order);
        list_date_text(text, order, 1900);
        for (int language = 0; language < kLanguageCount; ++language) {
            for (int century : {0, 1900, 2000}) {
                const auto date =
                    read_typed_date(text, order, century,
                                    date_names(static_cast<Language>(language)), Date{2, 29, 2000});
                if (!date) continue;
                const auto stored = stored_date_text(*date, century);
                ASSERT_TRUE(stored.has_value()) << text;
                ASSERT_EQ(read_stored_date(*stored, century), date) << text;
            }
        }
    }
    if (const auto times = read_typed_time(text)) {
        for (const std::string& time : {times->start, times->end}) {
            ASSERT_TRUE(time == kNoTime || read_stored_time(time).has_value()) << text;
        }
    }
    for (Weekday shown = 0; shown < 7; ++shown) {
        if (const auto move = read_weekday_move(text, shown)) {
            ASSERT_TRUE(move->days != 0 && move->days >= -7 && move->days <= 7) << text;
        }
    }
}

TEST(Robustness, ReadersAreSafeOnGarbage) {
    std::mt19937 random(20260101);
    for (int round = 0; round < 20000; ++round) {
        const std::string text = random_text(random);
        const auto exact = std::make_unique<char[]>(text.size());
        std::copy(text.begin(), text.end(), exact.get());
        check_every_reader(std::string_view(exact.get(), text.size()));
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace qv
