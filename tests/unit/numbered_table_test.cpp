// The table behind numbered windows, gadgets and fonts.
#include <gtest/gtest.h>

#include <string>

#include "windowing/numbered_table.h"

using ekranix::runtime::NumberedTable;

// Exercises a table that holds values under int numbers, up to a limit given to its constructor.
// Put stores or replaces a value, Find gives a pointer to it or null, and Remove makes the number
// free again, which FreeNumber and Numbers then reflect.
TEST(NumberedTable, UnusedAndInvalidNumbersNameNothing) {
  NumberedTable<std::string> table(100);
  table.Put(3, "three");
  for (const int number : {-1, 0, 2, 4, 99, 100, 101, 1000}) EXPECT_EQ(table.Find(number), nullptr) << number;
  ASSERT_NE(table.Find(3), nullptr);
  EXPECT_EQ(*table.Find(3), "three");
}

TEST(NumberedTable, ValidNumbersRunFromZeroToTheLimit) {
  const NumberedTable<int> table(65535);
  // The limit is itself a valid number, so a limit of 65535 allows 65536 entries.
  for (const int number : {0, 1, 65535}) EXPECT_TRUE(table.IsValidNumber(number)) << number;
  for (const int number : {-1, -2, 65536}) EXPECT_FALSE(table.IsValidNumber(number)) << number;
}

TEST(NumberedTable, PutReplacesAndRemoveFrees) {
  NumberedTable<std::string> table(10);
  table.Put(0, "old");
  table.Put(0, "new");
  EXPECT_EQ(*table.Find(0), "new");
  table.Remove(0);
  EXPECT_EQ(table.Find(0), nullptr);
  table.Remove(7);  // nothing there: nothing happens
  EXPECT_TRUE(table.Numbers().empty());
}

TEST(NumberedTable, FreeNumberIsTheLowestFreeFromOneUp) {
  struct Case {
    std::vector<int> used;
    int expected;
  };
  const Case cases[] = {
      {{}, 1}, {{0}, 1}, {{1}, 2}, {{0, 1, 2, 4}, 3}, {{1, 2, 3}, 4},
  };
  for (const Case& c : cases) {
    NumberedTable<int> table(10);
    for (const int number : c.used) table.Put(number, number);
    EXPECT_EQ(table.FreeNumber(), c.expected);
  }
}

TEST(NumberedTable, FullTableHasNoFreeNumber) {
  NumberedTable<int> table(3);
  for (int number = 0; number <= 3; ++number) table.Put(number, number);
  EXPECT_EQ(table.FreeNumber(), -1);
}

TEST(NumberedTable, NumbersListsTheUsedOnesLowestFirst) {
  NumberedTable<int> table(20);
  for (const int number : {13, 0, 5}) table.Put(number, number);
  EXPECT_EQ(table.Numbers(), (std::vector<int>{0, 5, 13}));
}
