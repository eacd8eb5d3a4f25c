// The four calendar languages. Messages and prompts stay English; month and
// weekday names, repeat words and calendar titles follow the language.
#pragma once

#include <string_view>

namespace qv {

enum class Language : int { English = 0, French = 1, Spanish = 2, German = 3 };

inline constexpr int kLanguageCount = 4;

inline constexpr int index_of(Language language) { return static_cast<int>(language); }

}  // namespace qv
