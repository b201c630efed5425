#include "router/scripted_router.h"

#include <algorithm>

#include "foundation/text.h"

namespace velmora::router {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

auto HasType(MessageType type) {
  return [type](const Message& message) { return !message.empty() && message[0] == ToByte(type); };
}

}  // namespace

ScriptedRouter::ScriptedRouter() {
  const SocketError error = listener_.Listen({kLocalHost, 0});
  if (error != SocketError::kNone) throw ScriptError(Format("The router cannot listen: error %d", error));
}

std::string ScriptedRouter::address() const { return Format("%s:%u", endpoint().address.ToString(), port()); }

void ScriptedRouter::Accept() {
  Forget();
  auto socket = listener_.Accept(static_cast<uint32_t>(milliseconds(kPatience).count()));
  if (!socket) Fail("a connection");
  peer_ = std::make_unique<Peer>(std::move(*socket));
}

Message ScriptedRouter::Next() {
  return Expect("a message", [](const Message&) { return true; });
}

Message ScriptedRouter::Expect(MessageType type) { return Expect(Format("a message of type %u", type), HasType(type)); }

Message ScriptedRouter::Expect(std::string_view description, const std::function<bool(const Message&)>& matches) {
  auto message = Await(matches);
  if (!message) Fail(description);
  return std::move(*message);
}

std::vector<Message> ScriptedRouter::TakeArrived(MessageType type) {
  CollectArrived();
  std::vector<Message> taken;
  std::ranges::copy_if(inbox_, std::back_inserter(taken), HasType(type));
  std::erase_if(inbox_, HasType(type));
  return taken;
}

LogonRequest ScriptedRouter::ExpectLogon() {
  auto message = Await(HasType(MessageType::kLogon));
  while (!message && peer_->HasEnded()) {
    Accept();
    message = Await(HasType(MessageType::kLogon));
  }
  const auto logon = message ? ParseLogonRequest(*message) : std::nullopt;
  if (!logon) Fail("a well-formed logon");
  return *logon;
}

LogonRequest ScriptedRouter::ExpectLogon(std::string_view user) {
  LogonRequest logon = ExpectLogon();
  if (logon.user != user) Fail(Format("a logon of %s, not of %s", user, logon.user));
  return logon;
}

LogonRequest ScriptedRouter::AcceptLogon(uint32_t account) {
  LogonRequest logon = ExpectLogon();
  Send(LogonAnswer(LogonResult::kAccepted, account));
  return logon;
}

FileRequest ScriptedRouter::ExpectFileRequest(std::string_view name) {
  return *ParseFileRequest(Expect(Format("a request for %s", name), [name](const Message& message) {
    const auto request = ParseFileRequest(message);
    return request && request->name == name;
  }));
}

void ScriptedRouter::SendFile(std::string_view name, std::string_view contents, std::optional<FileDates> dates) {
  for (const Message& message : WholeFile(name, contents, dates)) Send(message);
}

void ScriptedRouter::AnswerEcho() { Send(Expect("a link echo", IsLinkEcho)); }

void ScriptedRouter::Send(const Message& message) { SendBytes(Frame(message)); }

void ScriptedRouter::SendBytes(const std::vector<uint8_t>& bytes) {
  if (!peer().SendBytes(bytes)) Fail("the client to take what was sent");
}

void ScriptedRouter::FallSilent() {
  peer();
  silent_peers_.push_back(std::move(peer_));
  Forget();
}

void ScriptedRouter::Close() {
  // Closing over unread bytes would reset the connection.
  CollectArrived();
  Forget();
}

void ScriptedRouter::Reset() {
  peer().Reset();
  Forget();
}

std::vector<Message> ScriptedRouter::ExpectClose() {
  Await([](const Message&) { return false; });
  if (!peer_->HasEnded()) Fail("the client to close");
  std::vector<Message> rest(inbox_.begin(), inbox_.end());
  Forget();
  return rest;
}

Peer& ScriptedRouter::peer() {
  if (!peer_) Accept();
  return *peer_;
}

std::optional<Message> ScriptedRouter::Await(const std::function<bool(const Message&)>& matches) {
  Peer& client = peer();
  if (const auto found = std::ranges::find_if(inbox_, matches); found != inbox_.end()) {
    Message message = std::move(*found);
    inbox_.erase(found);
    return message;
  }
  const auto deadline = steady_clock::now() + kPatience;
  while (auto message = client.Receive(std::chrono::ceil<milliseconds>(deadline - steady_clock::now()))) {
    if (matches(*message)) return message;
    inbox_.push_back(std::move(*message));
  }
  return std::nullopt;
}

void ScriptedRouter::CollectArrived() {
  while (auto message = peer().Receive(milliseconds(0))) inbox_.push_back(std::move(*message));
}

void ScriptedRouter::Forget() {
  peer_.reset();
  inbox_.clear();
}

void ScriptedRouter::Fail(std::string_view expected) const {
  std::string text = Format("The router expected %s.", expected);
  if (peer_ && peer_->HasEnded()) text += " The client has closed the connection.";
  if (!inbox_.empty()) text += " Types not taken:";
  for (const Message& message : inbox_) text += message.empty() ? " none" : Format(" %u", message[0]);
  throw ScriptError(text);
}

}  // namespace velmora::router
