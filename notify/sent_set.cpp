/*
 * Turns the sent keys into text and back and drops old ones; the set keeps them sorted and takes a
 * repeated line once.
 */
#include "notify/sent_set.h"

#include <algorithm>

namespace qv::notify {

SentSet SentSet::from_text(std::string_view text) {
    SentSet sent;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        if (end > 0) sent.keys_.emplace(text.substr(0, end));
        // The last line may lack its line feed, and remove_prefix must not pass the end.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return sent;
}

std::string SentSet::text() const {
    std::string text;
    for (const std::string& key : keys_) text += key + "\n";
    return text;
}

void SentSet::forget_before(std::string_view first_day) {
    // Days "yyyy-mm-dd" order as their texts do.
    std::erase_if(keys_, [&](const std::string& key) {
        return std::string_view(key).substr(0, first_day.size()) < first_day;
    });
}

}  // namespace qv::notify
