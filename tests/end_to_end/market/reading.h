#pragma once

namespace velmora {

// Holds the data of all sets still.
template <class Set>
class Reading {
 public:
  explicit Reading(const Set& set) : set_(set) { set_.EnterRead(); }
  ~Reading() { set_.LeaveRead(); }

 private:
  const Set& set_;
};

}  // namespace velmora
