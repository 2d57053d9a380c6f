// Tests of the string pool: quote stripping, case-blind sharing, and its limits.
#include <gtest/gtest.h>

#include <string>

#include "rom/string_pool.h"

namespace korvanel {
namespace {

TEST(StringPool, StripsQuotesAndSharesEntriesRegardlessOfCase) {
  StringPool pool;
  const char* first = pool.Intern("\"OnClick\"");
  EXPECT_STREQ(first, "OnClick");
  EXPECT_EQ(pool.Intern("\"onclick\""), first);
  EXPECT_EQ(pool.Count(), 1);
  EXPECT_STREQ(pool.Intern("\"Other\""), "Other");
  EXPECT_EQ(pool.Count(), 2);
  EXPECT_STREQ(first, "OnClick");  // earlier entries never change
}

TEST(StringPool, ShortTextsInternAsEmptyWithoutTakingAnEntry) {
  StringPool pool;
  EXPECT_STREQ(pool.Intern(""), "");
  EXPECT_STREQ(pool.Intern("x"), "");
  EXPECT_STREQ(pool.Intern(nullptr), "");
  EXPECT_STREQ(pool.Intern("\"\""), "");  // the empty literal takes an entry of its own
  EXPECT_EQ(pool.Count(), 1);
}

TEST(StringPool, LongTextsAreCutTo127Characters) {
  StringPool pool;
  std::string text = "\"" + std::string(300, 'a') + "\"";
  EXPECT_EQ(std::string(pool.Intern(text.c_str())), std::string(127, 'a'));
}

TEST(StringPool, AFullPoolStillFindsOldTextsAndGivesEmptyForNewOnes) {
  StringPool pool;
  for (int i = 0; i < StringPool::kEntryCount; ++i)
    pool.Intern(("\"t" + std::to_string(i) + "\"").c_str());
  EXPECT_EQ(pool.Count(), StringPool::kEntryCount);
  EXPECT_STREQ(pool.Intern("\"T5\""), "t5");
  EXPECT_STREQ(pool.Intern("\"new\""), "");
  EXPECT_EQ(pool.Count(), StringPool::kEntryCount);
}

}  // namespace
}  // namespace korvanel
