# What the network's operator supplies. Set them when configuring, for example:
#   cmake --preset release -DVELMORA_WEB_DOMAIN=example.org
# They reach the code as the constants of "foundation/settings.h".

set(VELMORA_WEB_DOMAIN "velmora.example" CACHE STRING "The domain under which the web links lie")
set(VELMORA_WEB_LINKS "" CACHE STRING "Links that differ from those below, each as KEY=URL")
set(web_links
  "NDR_SIMPLE_DATA=data.${VELMORA_WEB_DOMAIN}"
  "EMAIL_LINK_TO_SYMBOL_S=http://www.${VELMORA_WEB_DOMAIN}/share?symbol=%s"
  "RAGING_BULL_MESSAGES_S=http://www.${VELMORA_WEB_DOMAIN}/boards?symbol=%s"
  "SYSTEM_STATUS_CONTENT=http://www.${VELMORA_WEB_DOMAIN}/status"
  "SYSTEM_STATUS_CHECK=http://www.${VELMORA_WEB_DOMAIN}/status/update.txt"
  "PLOTWELL_SUBSCRIBE=http://www.${VELMORA_WEB_DOMAIN}/subscribe"
  "HEADLINES_S=http://www.${VELMORA_WEB_DOMAIN}/news?symbol=%s"
  "SEC_S=http://www.${VELMORA_WEB_DOMAIN}/filings?symbol=%s"
  "PRESS_S=http://www.${VELMORA_WEB_DOMAIN}/press?symbol=%s"
  "COMPANY_PROFILE_S=http://www.${VELMORA_WEB_DOMAIN}/profile?symbol=%s"
  "PREMIUM_PROFILE_S=http://www.${VELMORA_WEB_DOMAIN}/profile/premium?symbol=%s"
  "FIRST_CALL_S=http://www.${VELMORA_WEB_DOMAIN}/estimates?symbol=%s"
  "ZACKS_S=http://www.${VELMORA_WEB_DOMAIN}/research?symbol=%s"
  "INSIDER_TRADING_S=http://www.${VELMORA_WEB_DOMAIN}/insiders?symbol=%s"
  "QUOTE_S=http://www.${VELMORA_WEB_DOMAIN}/quote?symbol=%s"
  "FAQ=http://www.${VELMORA_WEB_DOMAIN}/help/faq"
  "SYMBOLS=http://www.${VELMORA_WEB_DOMAIN}/help/symbols"
  "GETTING_HELP=http://www.${VELMORA_WEB_DOMAIN}/help"
  "PRODUCT_INDEX=http://www.${VELMORA_WEB_DOMAIN}/product"
  "WHATS_NEW=http://www.${VELMORA_WEB_DOMAIN}/product/new"
  "DOWNLOAD_INDEX=http://www.${VELMORA_WEB_DOMAIN}/downloads"
  "ACCOUNT_HELP=http://www.${VELMORA_WEB_DOMAIN}/help/account"
  "SUPPORT_REQUEST=http://www.${VELMORA_WEB_DOMAIN}/support/request"
  "ENHANCEMENT_REQUEST=http://www.${VELMORA_WEB_DOMAIN}/support/enhancement"
  "BUG_REPORT=http://www.${VELMORA_WEB_DOMAIN}/support/defect"
  "DATA_PROBLEM=http://www.${VELMORA_WEB_DOMAIN}/support/data"
  "NETWORK_UPDATE_CONTENT=http://www.${VELMORA_WEB_DOMAIN}/status/network"
  "IDENTIFY_MMID_S=http://www.${VELMORA_WEB_DOMAIN}/participants?symbol=%s"
  ${VELMORA_WEB_LINKS})
list(TRANSFORM web_links REPLACE "^([^=]+)=(.*)$" [[{"\1", "\2"}]])
list(JOIN web_links ", " web_link_rows)

# The names that CheckPermission answers to.
set(VELMORA_ENTITLEMENT_NEVER "Reserved" CACHE STRING "The entitlement that no account holds")
set(VELMORA_ENTITLEMENT_FULL_SERVICE "FullService" CACHE STRING "The entitlement held at the highest service level")
set(VELMORA_ENTITLEMENT_SERVICE_LEVEL "ServiceLevel" CACHE STRING "The entitlement that gives the service level, 0 to 3")
set(VELMORA_ENTITLEMENT_END_OF_DAY "EndOfDay" CACHE STRING "The entitlement held by end-of-day accounts")
set(VELMORA_ENTITLEMENT_FIRST_OPTION "Option1" CACHE STRING "The entitlement in bits 8-9 of permission word 3")
set(VELMORA_ENTITLEMENT_SECOND_OPTION "Option2" CACHE STRING "The entitlement in bits 12-13 of permission word 3")

# The exchange codes 30, 32, 40 to 45 and 50 to 53, in this order. A kind is 1 to 4.
set(VELMORA_OWN_FEEDS
  "FEED30,Feed 30,0,2" "FEED32,Feed 32,0,2" "FEED40,Feed 40,0,2" "FEED41,Feed 41,0,2" "FEED42,Feed 42,0,2"
  "FEED43,Feed 43,0,2" "FEED44,Feed 44,0,2" "FEED45,Feed 45,0,2" "FEED50,Feed 50,0,2" "FEED51,Feed 51,0,2"
  "FEED52,Feed 52,0,2" "FEED53,Feed 53,0,2"
  CACHE STRING "The network's twelve own feeds, each as PREFIX,LONG NAME,PERMISSION SLOT,KIND")
list(TRANSFORM VELMORA_OWN_FEEDS REPLACE "^([^,]+),(.*),([0-9]+),([1-4])$" [[{"\1", "\2", \3, \4}]]
  OUTPUT_VARIABLE own_feed_rows)
list(JOIN own_feed_rows ", " own_feed_rows)

set(VELMORA_ROUTER_HOSTS "" CACHE STRING "The routers to try when none is configured: host names, separated by blanks")
set(VELMORA_REPLAY_HOSTS "" CACHE STRING "The same for replay mode")

set(VELMORA_SALT_ALPHABET "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    CACHE STRING "The 64 characters of a password's salt, in the order that the routers use")
set(VELMORA_PASSWORD_SUBSTITUTION "8IATmrHsfh.J/E6K9qpeMRGVSQlxgcFkavybC5YniXjDtOP30BUuZL4Wo21zN7wd"
    CACHE STRING "The salt alphabet in another order, which disguises the password in VelmoraClient.ini")

configure_file(src/foundation/settings.h.in generated/foundation/settings.h @ONLY)
