#pragma once

#include <cstdint>

#include "velmora/econnect_status.h"
#include "velmora/export.h"
#include "velmora/parameters.h"
#include "velmora/server_time.h"
#include "velmora/window_messages.h"

namespace velmora {

class LevelIISet;
class SnapshotSet;
class SymbolSet;
class TopListSet;
class TRecordSet;

// The way into the library. Reach it through pVelmoraClient; every object of this class drives the same one session.
//
//   pVelmoraClient->Connect(&status);
//   ... status.OnReady() is called ...
//   TRecordSet* bars = pVelmoraClient->CreateTRecordSet("ABC,5");
//   ...
//   pVelmoraClient->DeleteTRecordSet(bars);
//   pVelmoraClient->Shutdown();
//
// Any thread may call any method, and no method throws. The library calls back on threads of its own: see
// EConnectStatus and the sink of each kind of set. Two things the host must not do:
//  - create sets before "Ready." has been reported, because permissions and market hours are not known until then;
//  - unload the library, or destroy its status object and sinks, without calling Shutdown first.
class VELMORA_API VelmoraClient {
 public:
  // Starts connecting and returns at once; `status` hears how it goes and is asked for the credentials. From then on
  // the library keeps the connection up by itself. False when the library could not start.
  bool Connect(EConnectStatus* status);

  // The same, reporting to a window with kNotificationMessage.
  bool Connect(WindowHandle window);

  // Connects, logs on and waits for the answer, which is one of the kLogon... results. Anything but kLogonSuccessful
  // leaves the library disconnected. "Ready." comes later: call SetNotificationWnd first to hear of it.
  signed char Connect(const char* user, const char* password, uint32_t timeout_ms);

  // Closes the connection, waits for the library's threads (10 s at most) and forgets the status object. Called from a
  // callback, on one of those threads, it returns without waiting. Sets stay valid, and resume after the next Connect.
  // The two methods do the same.
  void Disconnect();
  void Shutdown();

  // Leaves the current server for the next one, within a second.
  void NextServer();

  // Logs on, in answer to a request for credentials. `password` may be the hash that GetUserPswd gave earlier. A null
  // `user` keeps the user name that the library remembers, and takes the new password for it; with a null `password`
  // as well, it logs on with the credentials that the library remembers.
  void SendLogon(const char* user, const char* password);

  // Sends all notifications to `window` from now on; null hands them back to the status object.
  void SetNotificationWnd(WindowHandle window);

  // What the connection did last: 1 timed out, 2 connecting, 3 connected, 4 could not connect, 5 disconnected, 6 logged
  // on, 7 logon refused, 8 logging on, 9 shutting down, 10 shut down, 11 receiving, 12 silent for five seconds or more,
  // 13 a better server is available, 14 leaving the server at the host's wish.
  int GetConnectionStatus();

  // The result of the last logon in words. The text is constant and stays valid while the library is loaded.
  const char* GetLogonResultString();

  // The credentials in use or remembered. These texts, like GetServerName's, belong to the library, keep their address
  // and hold at most 127 characters. Each call brings its text up to date in place, so a host that calls from several
  // threads should copy what it reads.
  const char* GetUserNameA();
  const char* GetUserPswd(bool hashed);

  // Each Create... gives a set that the host owns and hands back to the matching Delete..., which accepts null. The
  // result is null before Connect, for a text that cannot be understood and for data that the account may not have.

  // A time series: "ABC,5" is five-minute bars, "MA(ABC,Close,20),D" a 20-day moving average of the closes. Its
  // window scrolls with new records.
  TRecordSet* CreateTRecordSet(const char* request);
  void DeleteTRecordSet(TRecordSet* set);

  // The current trading data of one symbol.
  SnapshotSet* CreateSnapshotSet(const char* request);
  void DeleteSnapshotSet(SnapshotSet* set);

  // One of the server's top lists; "TopNList" lists their names.
  TopListSet* CreateTopListSet(const char* name);
  void DeleteTopListSet(TopListSet* set);

  // The market depth of one symbol.
  LevelIISet* CreateLevelIISet(const char* request);
  void DeleteLevelIISet(LevelIISet* set);

  // A list of symbols, sectors or industries.
  SymbolSet* CreateSymbolSet(const char* list);
  void DeleteSymbolSet(SymbolSet* set);

  // Settings, queries and commands by number: see ParamId. A value is a number or an address.
  uintptr_t GetParam(int id);
  void SetParam(int id, uintptr_t value);

  // Sets how often, in ms, unused data is looked for and dropped (30000). Returns the previous period.
  uint32_t SetTimer(uint32_t period_ms);

  // Mode 1 suits a program that works through many symbols in turn: creating a set waits until its symbol is known,
  // requests are not paced, and unused data is kept for five minutes. Any other mode ends the first two and sets the
  // timer to 10000 ms.
  void SetUserMode(int mode);

  // The account's level for an entitlement; 0 when it has none or the name is unknown.
  unsigned char CheckPermission(const char* entitlement);

  // 0 when the symbol is known, 2 when the server does not know it, 1 while the answer is outstanding. Asks the server
  // when necessary and never waits.
  short CheckSymbolStatus(const char* symbol);

  // The current server: its host name or dotted address, its IPv4 address in network byte order, its port, and the
  // average time in ms that it takes to answer.
  const char* GetServerName();
  uint32_t GetServerIP();
  uint16_t GetServerPort();
  uint32_t GetServerDelay();

  // The server's clock, in the host's time zone (kParamTimeZone). While logged off the clock stands still, at a time
  // that was read in the first two seconds of a minute; it is all zero when there is none.
  void GetServerTime(ServerTime* time);

  // Record times count units of two seconds since 1801-01-01 on the server's clock. These convert from and to the
  // host's time zone. Null outputs are skipped.
  uint32_t MakeTime(int year, int month, int day, int hour, int minute, int second);
  void GetHMS(uint32_t time, int* hour, int* minute, int* second);
  void GetYMD(uint32_t time, int* year, int* month, int* day);

  // Bytes received since the start or kParamResetCounters, and how many of them still wait to be handled.
  uint32_t GetNBytesReceived();
  uint32_t GetBytesInRecvMessageQ();

  // One line with the number of live operators of each kind, cut to `size`; 170 bytes always suffice. False before
  // Connect.
  bool GetStats(char* buffer, int size);

  // Writes a price the way its price type displays it, cut to `size`.
  void PriceToBuff(uint32_t value, unsigned char price_type, char* buffer, int size);

  // These do nothing. They exist so that programs that call them keep linking.
  void EditBASaleRecord(const char* symbol, unsigned char action, void* record);
  void EditSummaryRecord(const char* symbol, unsigned char action, void* record);
  void BuildDemoFile(const char* path);
};

}  // namespace velmora

extern "C" {
VELMORA_API extern velmora::VelmoraClient* pVelmoraClient;
}
