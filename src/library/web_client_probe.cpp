/*
 * Constructs a CRobotInternet and destroys it on return.
 */
#include "library/web_client_probe.h"

#include "web/robot_internet.h"

namespace velmora {

void ProbeWebClient() { const CRobotInternet client; }

}  // namespace velmora
