// Parses any text as a request, and checks that its interval's short form reads back.

#include <cstdlib>

#include "foundation/text.h"
#include "operators/framework/request/request_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  OpRequest request(ETime::FromCalendar(2003, 6, 18));
  if (ParseRequest(request, UpToTerminator(AsText({data, size})), {})) {
    BarInterval again;
    ParseInterval(again, FormatIntervalShort(request.interval), /*intraday_allowed=*/true);
    if (again.length != request.interval.length) std::abort();
  }
  GlobalDictionary().Clear();
  return 0;
}
