/*
 * Checks that SentSet survives being written as text and read back, one key a line, and that old
 * days can be dropped from it.
 */
#include "notify/sent_set.h"

#include <gtest/gtest.h>

namespace qv::notify {
namespace {

TEST(SentSet, KeepsItsKeysThroughItsText) {
    SentSet sent;
    sent.add("2027-01-04 14:00 start 17 Team meeting");
    sent.add("2027-01-04 morning");
    sent.add("2027-01-04 morning");
    // The key added twice counts once, hence a size of 2.
    const SentSet read = SentSet::from_text(sent.text());
    EXPECT_EQ(read.size(), 2u);
    EXPECT_TRUE(read.contains("2027-01-04 morning"));
    EXPECT_TRUE(read.contains("2027-01-04 14:00 start 17 Team meeting"));
    EXPECT_FALSE(read.contains("2027-01-04 14:00 before 17 Team meeting"));
}

TEST(SentSet, ReadsAFileCutShortOrWithEmptyLines) {
    // Empty lines give no keys, and a last line without a line feed is kept as it stands.
    const SentSet read = SentSet::from_text("\n2027-01-03 morning\n\n2027-01-04 09:00 start 3 Di");
    EXPECT_EQ(read.size(), 2u);
    EXPECT_TRUE(read.contains("2027-01-04 09:00 start 3 Di"));
}

TEST(SentSet, ForgetsTheDaysBeforeOne) {
    SentSet sent = SentSet::from_text(
        "2026-12-31 morning\n2027-01-03 23:50 start 1 A\n2027-01-04 morning\n2027-01-05 morning\n");
    // The day named stays, along with its timed keys; only earlier days go.
    sent.forget_before("2027-01-03");
    EXPECT_EQ(sent.text(), "2027-01-03 23:50 start 1 A\n2027-01-04 morning\n2027-01-05 morning\n");
}

}  // namespace
}  // namespace qv::notify
