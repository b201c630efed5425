#pragma once

#include "client/client_core.h"
#include "client/parameters/client_parameters.h"

namespace velmora {

class OpManager;

// The process's one client, with its operators. It is made when the library loads and ended when it unloads.
class Session {
 public:
  // Null when there was no memory for it, and once the library is unloading.
  static Session* Current();

  Session();

  ClientCore& client() { return client_; }
  ClientParameters& parameters() { return parameters_; }
  // Null before the first Connect.
  OpManager* manager();

 private:
  ClientCore client_;
  ClientParameters parameters_{client_};
};

}  // namespace velmora
