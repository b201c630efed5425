/*
 * Supplies the system's object namespace, which returns each name unchanged, so processes using
 * the same name meet at one object.
 */
#include "platform/named_objects.h"

#include "platform/replaceable.h"

namespace velmora {
namespace {

class MachineNamespace final : public ObjectNamespace {
 public:
  std::string Qualify(std::string_view name) override { return std::string(name); }
};

}  // namespace

ObjectNamespace& ObjectNamespace::System() {
  static constinit MachineNamespace names;
  return names;
}

}  // namespace velmora
