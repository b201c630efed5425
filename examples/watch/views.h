#pragma once

#include <memory>
#include <string>
#include <vector>

#include "options.h"
#include "wake_up.h"

namespace watch {

using Row = std::vector<std::string>;

// One set of any kind, seen as a table of texts.
class View {
 public:
  // Creates the set and asks for its data; `changed` is raised whenever the set tells of anything. Throws
  // std::runtime_error when there is no such set.
  static std::unique_ptr<View> Open(const Options& options, WakeUp& changed);

  virtual ~View() = default;

  virtual std::string Title() const = 0;
  virtual bool IsComplete() const = 0;
  virtual Row Header() const = 0;
  // A row keeps its place as the set changes.
  virtual std::vector<Row> Rows() const = 0;
};

}  // namespace watch
