# What the network's operator supplies. Set them when configuring, for example:
#   cmake --preset release -DVELMORA_WEB_DOMAIN=example.org
# They reach the code as the constants of "foundation/settings.h".

set(VELMORA_WEB_DOMAIN "velmora.example" CACHE STRING "The domain under which the web links lie")

configure_file(src/foundation/settings.h.in generated/foundation/settings.h @ONLY)
