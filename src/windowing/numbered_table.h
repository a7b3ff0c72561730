#pragma once
// The table behind every kind of numbered object (windows, gadgets, fonts): records
// addressed by small numbers that the caller chooses, growing to hold the highest number
// used. A creation with -1 asks the table for a free number instead.
#include <optional>
#include <vector>

namespace ekranix::runtime {

template <typename Record>
class NumberedTable {
 public:
  // Numbers run from 0 to max_number; anything else names no object.
  explicit NumberedTable(int max_number) : max_number_(max_number) {}

  bool IsValidNumber(int number) const { return number >= 0 && number <= max_number_; }

  Record* Find(int number) {
    if (number < 0 || number >= static_cast<int>(slots_.size()) || !slots_[number]) return nullptr;
    return &*slots_[number];
  }
  const Record* Find(int number) const { return const_cast<NumberedTable*>(this)->Find(number); }

  // The number a creation with -1 gets: the lowest free one from 1 up, so that it never
  // reads as the failure result 0. -1 when the table is full.
  int FreeNumber() const {
    for (int number = 1; number <= max_number_; ++number)
      if (!Find(number)) return number;
    return -1;
  }

  // Stores the record under a valid number, replacing whatever was there.
  Record& Put(int number, Record record) {
    if (number >= static_cast<int>(slots_.size())) slots_.resize(static_cast<size_t>(number) + 1);
    slots_[number] = std::move(record);
    return *slots_[number];
  }

  void Remove(int number) {
    if (Find(number)) slots_[number].reset();
  }

  // The numbers in use, lowest first (a copy, so that the caller may remove while walking).
  std::vector<int> Numbers() const {
    std::vector<int> numbers;
    for (int number = 0; number < static_cast<int>(slots_.size()); ++number)
      if (slots_[number]) numbers.push_back(number);
    return numbers;
  }

 private:
  int max_number_;
  std::vector<std::optional<Record>> slots_;
};

}  // namespace ekranix::runtime
