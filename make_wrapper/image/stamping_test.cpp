#include "make_wrapper/image/stamping.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// SOURCE_DATE_EPOCH as the header's 32 bits hold it, and what is refused: anything but decimal
// digits, and a number past them, however many digits it runs to.
TEST(HeaderTimeStamp, TakesTheSecondsThatThirtyTwoBitsHold) {
  struct Case {
    std::string epoch;
    std::optional<uint32_t> seconds;  // nullopt: refused
  };
  const Case cases[] = {
      {.epoch = "", .seconds = 0},
      {.epoch = "0", .seconds = 0},
      {.epoch = "1700000000", .seconds = 1700000000},
      {.epoch = "4294967295", .seconds = 4294967295u},
      {.epoch = "4294967296", .seconds = std::nullopt},
      {.epoch = "18446744073709551617", .seconds = std::nullopt},
      {.epoch = "-1", .seconds = std::nullopt},
      {.epoch = " 1", .seconds = std::nullopt},
      {.epoch = "1e9", .seconds = std::nullopt},
  };
  for (const Case& c : cases) {
    uint32_t seconds = 7;
    Problem problem = header_time_stamp(c.epoch, &seconds);
    if (c.seconds) {
      EXPECT_FALSE(problem) << c.epoch << ": " << problem.message;
      EXPECT_EQ(seconds, *c.seconds) << c.epoch;
      continue;
    }
    EXPECT_EQ(problem.status, failed_status) << c.epoch;
    EXPECT_EQ(problem.message,
              "SOURCE_DATE_EPOCH must be a number of seconds since 1970 that fits in 32 bits: '" +
                  c.epoch + "'");
    EXPECT_EQ(seconds, 7u) << c.epoch << ": refused, it leaves the seconds as they were";
  }
}

}  // namespace
