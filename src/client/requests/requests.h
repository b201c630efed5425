#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string_view>

#include "client/op_tag.h"
#include "client/realtime/subscription_kind.h"
#include "client/requests/awaited_replies.h"
#include "client/requests/code_table.h"
#include "client/requests/history_request.h"
#include "client/requests/logon_upload.h"
#include "client/requests/top_list_slots.h"

namespace velmora {

class ServerLink;
class SymbolTable;

enum class TopListAction : uint8_t { kUnbind = 0, kBind = 2 };

// Builds and sends the client's requests, and keeps the tables that requests share with their replies.
//
// Any thread. Every sender answers whether the message went out; none but SendTopicRequest sends while the client
// is not logged on.
class Requests {
 public:
  Requests(ServerLink& link, const SymbolTable& symbols) : link_(link), symbols_(symbols) {}

  // The permissions are the client's own; their request awaits one answer under this tag.
  static constexpr OpTag kPermissionsTag = OpTag::kNone;

  // Asks for the server's time.
  bool SendEcho();
  bool RequestPermissions();
  bool RequestServerList();

  // False for a text of 255 characters or more.
  bool SendCommandText(std::string_view text);
  bool SendMaskedText(uint8_t subtype, std::string_view text);
  bool SendLogonUpload(const LogonUploadInfo& info);
  bool SendTopicRequest(std::string_view text, uint8_t subtype);

  // Outside user mode these two pause the caller afterwards, for 40 and 5 ms, to pace the requests of many operators.
  // A history request awaits one reply.
  bool SendHistoryRequest(const HistoryRequest& request);
  bool SendSnapshotRequest(uint32_t symbol_index, OpTag tag, bool delayed, uint8_t chunk_mask);

  bool SendUnsubscribe(uint32_t server_id, SubscriptionKind kind);

  // `level_ii` asks for the book by participants rather than by market centres.
  bool SendLevelIISubscription(uint32_t symbol_index, OpTag tag, bool level_ii);
  // Asks for the name of one participant.
  bool SendLevelIIRequest(OpTag tag, uint16_t code_index);
  // Asks for those names that are neither known nor asked for already; it is sent even when that leaves none.
  bool SendLevelIIListRequest(OpTag tag, std::span<const uint16_t> code_indexes);

  bool SendSymbolListRequest(uint8_t kind, std::string_view text, OpTag tag);
  bool SendTopListRequest(uint8_t slot, TopListAction action, OpTag tag);

  AwaitedReplies& awaited() { return awaited_; }
  TopListSlots& top_lists() { return top_lists_; }
  CodeTable& codes() { return codes_; }

  uint8_t top_list_size() const { return top_list_size_; }
  void SetTopListSize(uint8_t rows) { top_list_size_ = rows; }
  void SetUserMode(bool on) { user_mode_ = on; }

 private:
  bool Send(std::span<const uint8_t> message);
  static constexpr uint32_t kNoPause = 0;
  bool SendAndPause(std::span<const uint8_t> message, uint32_t pause_ms);
  bool SendCodeRequest(OpTag tag, std::span<const uint16_t> code_indexes);
  // Sends a request whose reply `tag` awaits.
  bool SendAwaited(OpTag tag, std::span<const uint8_t> message, uint32_t pause_ms);

  ServerLink& link_;
  const SymbolTable& symbols_;
  AwaitedReplies awaited_;
  TopListSlots top_lists_;
  CodeTable codes_;
  std::atomic<uint8_t> top_list_size_{30};
  std::atomic<bool> user_mode_{false};
};

}  // namespace velmora
