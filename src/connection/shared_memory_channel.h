#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/named_objects.h"

namespace velmora {

// What two processes of one machine need to exchange messages: a buffer and an event for each direction. How they use
// them is up to the two. Not thread-safe.
class SharedMemoryChannel {
 public:
  // Each buffer begins with four u32: the size of the rest, and three that start as 0.
  static constexpr uint32_t kHeaderSize = 16;

  // The server creates the objects, with buffers of the given sizes; the client opens them, and its sizes are not used.
  // After a failure the channel is closed.
  [[nodiscard]] bool Open(bool create, const std::string& base_name, uint32_t out_size, uint32_t in_size);
  void Close();

  // Only while open. Out and in are as the server sees them.
  NamedEvent& server_event() const { return *server_event_; }
  NamedEvent& client_event() const { return *client_event_; }
  std::span<uint8_t> server_out() const { return server_out_->bytes(); }
  std::span<uint8_t> server_in() const { return server_in_->bytes(); }

 private:
  std::unique_ptr<NamedEvent> client_event_;
  std::unique_ptr<NamedMemory> server_out_;
  std::unique_ptr<NamedEvent> server_event_;
  std::unique_ptr<NamedMemory> server_in_;
};

}  // namespace velmora
