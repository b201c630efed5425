#pragma once

namespace velmora {

// Builds the HTTP and FTP client and destroys it again. The library has no other use for that client.
void ProbeWebClient();

}  // namespace velmora
