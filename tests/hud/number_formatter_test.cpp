// Short number formatting: the ranges, exact decimal rounding and the numeric patterns.

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "hud/number_formatter.h"
#include "support/case_name.h"

namespace {

// Checks the formatter through tables: each row gives a number, a pattern and the exact text
// expected, and FormatTest runs one comparison per row. FormatCaseName builds the test names from
// the same rows. FormatDecimal is checked separately, because it takes a decimal as whole digits
// plus a count of decimal places and adds no K, M or B.
struct FormatCase {
    int number;
    const char* format;
    const char* expected;
};

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

// "1005_HpHH": the number, then the pattern with '#' as H, '.' as p and ',' as c ("default"
// for none).
std::string FormatCaseName(const ::testing::TestParamInfo<FormatCase>& info) {
    std::string pattern;
    // Test names may hold only letters, digits and underscores, so other pattern characters become
    // '_'. Two rows of one table with the same number must still differ after this mapping, since
    // names have to be unique.
    for (const char* p = info.param.format; *p; ++p)
        pattern += *p == '#' ? 'H' : *p == '.' ? 'p' : *p == ',' ? 'c' : *p == '0' ? '0' : '_';
    return testnames::Word(std::to_string(info.param.number)) + "_" + (pattern.empty() ? "default" : pattern);
}

TEST_P(FormatTest, Writes) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(game::NumberFormatter::Format(c.number, c.format), c.expected) << c.number << " with \"" << c.format << "\"";
}

// Suffixes begin at exactly 1000, 1000000 and 1000000000, and negative numbers get none. The unit
// is chosen before rounding, so 999999 becomes 999.999, rounds to 1000 and stays "1000K" instead
// of turning into "1M".
INSTANTIATE_TEST_SUITE_P(
    Ranges, FormatTest,
    ::testing::Values(FormatCase{0, "#.##", "0"}, FormatCase{999, "#.##", "999"}, FormatCase{-5, "#.##", "-5"},
                      FormatCase{-250000, "#.##", "-250000"}, FormatCase{1000, "#.##", "1K"},
                      FormatCase{1500, "#.##", "1.5K"}, FormatCase{999999, "#.##", "1000K"},
                      FormatCase{1000000, "#.##", "1M"}, FormatCase{1234567, "#.##", "1.23M"},
                      FormatCase{999999999, "#.##", "1000M"}, FormatCase{1000000000, "#.##", "1B"},
                      FormatCase{INT_MAX, "#.##", "2.15B"}),
    FormatCaseName);

// Halves go away from zero on the exact decimal: 1.005 (from 1005) rounds up, which a binary
// float (1.00499999...) would not.
INSTANTIATE_TEST_SUITE_P(
    Rounding, FormatTest,
    ::testing::Values(FormatCase{1005, "#.##", "1.01K"}, FormatCase{1004, "#.##", "1K"},
                      FormatCase{1995, "#.##", "2K"}, FormatCase{2675, "#.##", "2.68K"},
                      FormatCase{1015000, "#.##", "1.02M"}, FormatCase{1250, "#.#", "1.3K"},
                      FormatCase{1249, "#.#", "1.2K"}, FormatCase{1500, "#", "2K"}, FormatCase{2499, "#", "2K"}),
    FormatCaseName);

// A '0' forces a digit and a '#' drops it when it is not needed: 1.5 gives "1.50" with "0.00", and
// 1.234 gives "01.234" with "00.###". An empty pattern keeps all digits. Quoted or backslashed
// characters are copied as text, and the suffix comes after them.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatTest,
    ::testing::Values(FormatCase{1500, "0.00", "1.50K"}, FormatCase{1000, "0.0#", "1.0K"},
                      FormatCase{1234, "00.###", "01.234K"}, FormatCase{1234567, "#,##0.0", "1.2M"},
                      FormatCase{123456789, "#,##0.00", "123.46M"}, FormatCase{1500, "", "1.5K"},
                      FormatCase{1234567, "", "1.234567M"}, FormatCase{1500, "0.0 'x'", "1.5 xK"},
                      FormatCase{1500, "\\##.#", "#1.5K"}, FormatCase{1500, "#.##;(#.##)", "1.5K"},
                      FormatCase{1500, ".##", "1.5K"}),
    FormatCaseName);

TEST(FormatDecimalTest, GroupsScalesAndHandlesSigns) {
    using game::NumberFormatter;
    EXPECT_EQ(NumberFormatter::FormatDecimal(1234567, 0, "#,##0"), "1,234,567");
    EXPECT_EQ(NumberFormatter::FormatDecimal(1234567, 0, "#,##0,"), "1,235") << "a comma before the end divides by 1000";
    // 125 with 3 decimal places is 0.125, and the percent sign multiplies it by 100.
    EXPECT_EQ(NumberFormatter::FormatDecimal(125, 3, "0.0%"), "12.5%");
    EXPECT_EQ(NumberFormatter::FormatDecimal(-1005, 3, "0.00"), "-1.01") << "away from zero for negatives too";
    EXPECT_EQ(NumberFormatter::FormatDecimal(-4, 3, "0.00"), "0.00") << "no sign on a value that rounds to zero";
    EXPECT_EQ(NumberFormatter::FormatDecimal(5, 3, "0.00"), "0.01");
    // The magnitude of LLONG_MIN does not fit in a long long, so this fails if the sign is removed
    // by simple negation.
    EXPECT_EQ(NumberFormatter::FormatDecimal(LLONG_MIN, 0, "0"), "-9223372036854775808");
}

}  // namespace
