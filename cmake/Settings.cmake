# What the network's operator supplies. Set them when configuring, for example:
#   cmake --preset release -DVELMORA_WEB_DOMAIN=example.org
# They reach the code as the constants of "foundation/settings.h".

set(VELMORA_WEB_DOMAIN "velmora.example" CACHE STRING "The domain under which the web links lie")

# The names that CheckPermission answers to.
set(VELMORA_ENTITLEMENT_NEVER "Reserved" CACHE STRING "The entitlement that no account holds")
set(VELMORA_ENTITLEMENT_FULL_SERVICE "FullService" CACHE STRING "The entitlement held at the highest service level")
set(VELMORA_ENTITLEMENT_SERVICE_LEVEL "ServiceLevel" CACHE STRING "The entitlement that gives the service level, 0 to 3")
set(VELMORA_ENTITLEMENT_END_OF_DAY "EndOfDay" CACHE STRING "The entitlement held by end-of-day accounts")
set(VELMORA_ENTITLEMENT_FIRST_OPTION "Option1" CACHE STRING "The entitlement in bits 8-9 of permission word 3")
set(VELMORA_ENTITLEMENT_SECOND_OPTION "Option2" CACHE STRING "The entitlement in bits 12-13 of permission word 3")

configure_file(src/foundation/settings.h.in generated/foundation/settings.h @ONLY)
