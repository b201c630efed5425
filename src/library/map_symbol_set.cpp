// The two members of MapSymbol_FindTagOrChain that reach the session; the rest are in client/reference/.

#include "velmora/map_symbol.h"
#include "velmora/parameters.h"
#include "velmora/velmora_client.h"

namespace velmora {

MapSymbol_FindTagOrChain::MapSymbol_FindTagOrChain(const char* text, int mode) { Set(text, mode); }

bool MapSymbol_FindTagOrChain::Set(const char* text, int mode) {
  Init(text, mode);
  if (mode != 0) pVelmoraClient->SetParam(kParamMapCompositeSymbol, reinterpret_cast<uintptr_t>(this));
  return result_ != 0;
}

}  // namespace velmora
