// The notifications sent so far, by key ("2027-01-04 14:00 start 17 Team
// meeting"); a key begins with its day. Kept as a text file of one key a
// line, so that a restart sends nothing twice.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace qv::notify {

class SentSet {
  public:
    // From the file's text: one key a line; empty lines are skipped.
    static SentSet from_text(std::string_view text);
    std::string text() const;

    bool contains(const std::string& key) const { return keys_.count(key) > 0; }
    void add(const std::string& key) { keys_.insert(key); }
    // Forgets the keys of days before `first_day` ("yyyy-mm-dd").
    void forget_before(std::string_view first_day);
    std::size_t size() const { return keys_.size(); }

  private:
    std::set<std::string> keys_;
};

}  // namespace qv::notify
