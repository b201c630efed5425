#include <velmora/velmora_client.h>
#include <velmora/version.h>

// Written to the oldest standard, so that only the headers can ask for a newer one.
constexpr bool Same(const char* a, const char* b) { return *a == *b && (*a == '\0' || Same(a + 1, b + 1)); }

static_assert(VELMORA_VERSION_MAJOR == PACKAGE_VERSION_MAJOR, "the headers' major version is not the package's");
static_assert(VELMORA_VERSION_MINOR == PACKAGE_VERSION_MINOR, "the headers' minor version is not the package's");
static_assert(VELMORA_VERSION_PATCH == PACKAGE_VERSION_PATCH, "the headers' patch version is not the package's");
static_assert(Same(VELMORA_VERSION_STRING, PACKAGE_VERSION), "the headers' version text is not the package's");

int main() { return pVelmoraClient ? 0 : 1; }
