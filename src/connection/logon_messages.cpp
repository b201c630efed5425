#include "connection/logon_messages.h"

#include "connection/message_type.h"
#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "foundation/text.h"

namespace velmora {
namespace {

constexpr size_t kUnusedReplyBytes = 11;
constexpr size_t kLongestLogonText = 127;

}  // namespace

const char* DescribeLogonResult(LogonResult result) {
  switch (result) {
    case LogonResult::kAccepted:
      return "Logon Successful.";
    case LogonResult::kIncorrectPassword:
      return "Logon failed: Incorrect password.";
    case LogonResult::kAccountNotFound:
      return "Logon failed: User account not found.";
    case LogonResult::kTooManyConnections:
      return "Logon failed: Too many connections for this account!";
    case LogonResult::kServerClosed:
      return "Logon failed: Server closed.";
    case LogonResult::kUnsupportedVersion:
      return "Logon failed: Unsupported version of VelmoraClient.dll.";
    default:
      return "Logon result unknown";
  }
}

std::vector<uint8_t> BuildLogon(std::string_view user, std::string_view password, uint8_t version, Ipv4Address host) {
  ByteWriter out;
  out.U8(ToByte(MessageType::kLogon)).TerminatedText(user).TerminatedText(password).U8(version).U32(host.value());
  return out.Take();
}

std::optional<LogonReply> ParseLogonReply(std::span<const uint8_t> message) {
  ByteReader in(message);
  in.Skip(1);
  LogonReply reply;
  reply.result = static_cast<LogonResult>(in.I8());
  reply.value = in.U32();
  if (!in.ok()) return std::nullopt;

  // The rest is optional, and the text may run to the end without a terminator.
  in.Skip(kUnusedReplyBytes);
  const std::string_view text = UpToTerminator(AsText(in.Peek()));
  reply.text = text.substr(0, kLongestLogonText);
  in.Skip(text.size() + 1);
  reply.account_number = in.U32();
  return reply;
}

}  // namespace velmora
