#include "connection/shared_memory_channel.h"

#include "foundation/byte_writer.h"

namespace velmora {
namespace {

std::unique_ptr<NamedMemory> CreateBuffer(const std::string& name, uint32_t size) {
  if (size < SharedMemoryChannel::kHeaderSize) return nullptr;
  auto memory = NamedMemory::Create(name, size);
  // One that existed already may be too small.
  if (!memory || memory->bytes().size() < size) return nullptr;
  ByteWriter header(memory->bytes());
  for (const uint32_t word : {size - SharedMemoryChannel::kHeaderSize, 0u, 0u, 0u}) header.U32(word);
  return memory;
}

}  // namespace

bool SharedMemoryChannel::Open(bool create, const std::string& base_name, uint32_t out_size, uint32_t in_size) {
  const auto event = [&](const char* suffix) {
    return create ? NamedEvent::Create(base_name + suffix) : NamedEvent::Open(base_name + suffix);
  };
  const auto buffer = [&](const char* suffix, uint32_t size) {
    return create ? CreateBuffer(base_name + suffix, size) : NamedMemory::Open(base_name + suffix);
  };
  Close();
  server_event_ = event("EvServer");
  client_event_ = event("EvClient");
  server_out_ = buffer("MMFServerOut", out_size);
  server_in_ = buffer("MMFServerIn", in_size);
  if (server_event_ && client_event_ && server_out_ && server_in_) return true;
  Close();
  return false;
}

void SharedMemoryChannel::Close() {
  client_event_.reset();
  server_event_.reset();
  server_out_.reset();
  server_in_.reset();
}

}  // namespace velmora
