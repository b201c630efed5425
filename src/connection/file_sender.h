#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

// Sends one message; false when it could not.
using MessageSender = std::function<bool(std::span<const uint8_t>)>;

// Sends a file under `name`, as chunks and an end. Nothing is sent of a file that does not open or that may hold
// credentials. Any later failure is told in the end message.
void SendFileInChunks(const std::string& path, std::string_view name, const MessageSender& send);

}  // namespace velmora
