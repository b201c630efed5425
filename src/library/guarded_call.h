#pragma once

#include <type_traits>

#include "library/session.h"

// The frame of every exported call: no exception may reach the host, and the session may not be there.

namespace velmora {

// The result of `call(session)`; when it has none, `failure`, which is by default zero.
template <typename Call, typename... Failure>
auto WithSession(Call call, Failure... failure) noexcept {
  using Result = std::invoke_result_t<Call, Session&>;
  try {
    if (Session* session = Session::Current()) return call(*session);
  } catch (...) {
    // Memory has run out, or a callback of the host has thrown.
  }
  return Result(failure...);
}

// The same for a call on the client.
template <typename Call, typename... Failure>
auto WithClient(Call call, Failure... failure) noexcept {
  return WithSession([&](Session& session) { return call(session.client()); }, failure...);
}

// The same for a call on the operator manager. Before the first Connect the result is null or false.
template <typename Call>
auto WithManager(Call call) noexcept {
  using Result = std::invoke_result_t<Call, OpManager&>;
  return WithSession([&](Session& session) {
    OpManager* manager = session.manager();
    return manager ? call(*manager) : Result();
  });
}

}  // namespace velmora
