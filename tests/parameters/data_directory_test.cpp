/*
 * Checks how the data directory is picked out of NAME=value strings: a slash is added to the
 * value, and no match gives an empty string.
 */
#include "parameters/data_directory.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(DataDirectory, FromQuorv5ButNotFromThePrinterVariables) {
    EXPECT_EQ(data_directory_from({"HOME=/root"}), "");
    EXPECT_EQ(data_directory_from({"QUORV5=/cal", "QUORV5_LPT1=/tmp/printer.out"}), "/cal/");
    EXPECT_EQ(data_directory_from({"QUORV5_LPT9=|lp", "QUORV5=/cal"}), "/cal/");
    EXPECT_EQ(data_directory_from({"QUORV5_LPT1=/tmp/printer.out"}), "");
    // A longer name with the same beginning counts too, and here the later entry wins.
    EXPECT_EQ(data_directory_from({"QUORV5=/a", "QUORV5X=/b"}), "/b/");
}

}  // namespace
}  // namespace qv
