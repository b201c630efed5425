#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "connection/message_type.h"
#include "platform/tcp_socket.h"
#include "router/peer.h"
#include "router/session_messages.h"

namespace velmora::router {

// Thrown by a step that could not be taken; the text says which.
class ScriptError : public std::runtime_error {
 public:
  using runtime_error::runtime_error;
};

// A router for tests, which talks to one client at a time and does nothing but the steps it is told. It has no thread:
// it listens on a free loopback port from the start, so a client can connect before the first step. Steps wait in real
// time, whatever clock the library runs on.
class ScriptedRouter {
 public:
  static constexpr std::chrono::seconds kPatience{20};

  ScriptedRouter();

  Endpoint endpoint() const { return listener_.local(); }
  uint16_t port() const { return endpoint().port; }
  // "127.0.0.1:port"
  std::string address() const;

  // Takes the client's next connection, and forgets the previous one. Every step does so when there is none.
  void Accept();

  // The oldest message not yet taken.
  Message Next();
  // The oldest one of a kind. Those passed over stay for later steps.
  Message Expect(MessageType type);
  Message Expect(std::string_view description, const std::function<bool(const Message&)>& matches);
  // Takes those that have arrived by now. To show that something was not sent, first expect what would follow it.
  std::vector<Message> TakeArrived(MessageType type);

  // Expects a logon, without answering. When the client has left the connection, it is expected on the next one.
  LogonRequest ExpectLogon();
  LogonRequest ExpectLogon(std::string_view user);
  // Expects a logon and accepts it.
  LogonRequest AcceptLogon(uint32_t account = kDefaultAccount);

  FileRequest ExpectFileRequest(std::string_view name);
  void SendFile(std::string_view name, std::string_view contents, std::optional<FileDates> dates = {});

  // Expects a link echo and sends it back.
  void AnswerEcho();

  void Send(const Message& message);
  // Bytes as they are, without a frame around them.
  void SendBytes(const std::vector<uint8_t>& bytes);

  // Leaves the connection open, but never reads or writes it again.
  void FallSilent();
  void Close();
  // Closes abortively.
  void Reset();
  // Waits until the client has closed the connection, and returns the messages that were never taken.
  std::vector<Message> ExpectClose();

 private:
  Peer& peer();
  std::optional<Message> Await(const std::function<bool(const Message&)>& matches);
  void CollectArrived();
  void Forget();
  [[noreturn]] void Fail(std::string_view expected) const;

  TcpListener listener_;
  std::unique_ptr<Peer> peer_;
  std::deque<Message> inbox_;
  std::vector<std::unique_ptr<Peer>> silent_peers_;
};

}  // namespace velmora::router
