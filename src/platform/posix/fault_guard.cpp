#include "platform/fault_guard.h"

namespace velmora {

void RunWithFaultTranslation(const std::function<void()>& body) { body(); }

bool TranslatesFaults() { return false; }

}  // namespace velmora
