/*
 * Runs a copy of this program as a separate process that opens the same sets from nothing, and
 * brings back what they show. `AskFreshHost` is the parent's side: it starts the copy and parses
 * its output. `RunFreshHost` logs on, opens the sets, waits until they settle and prints them.
 * `Write` and `Read` share one line format and must change together.
 */
#include "soak/fresh_host.h"

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "foundation/text.h"
#include "velmora/velmora_client.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

constexpr auto kLongestSettling = 60s;
// Long enough for a series to hear of its last records after it has stopped asking.
constexpr int kQuietDrawings = 3;
// Drawn text always follows a mark, so a line that itself begins with "= " is not taken for the
// name of a set.
constexpr std::string_view kSetMark = "= ", kLineMark = "  ";

// The list names that a top list is opened by arrive soon after the logon.
bool AwaitTopLists(steady_clock::time_point limit) {
  // Each set made here is only a probe and is destroyed at once.
  while (!std::unique_ptr<TopListSet>(pVelmoraClient->CreateTopListSet("MostActive"))) {
    if (steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

bool Pending(Sets& series, const OtherSets& others) {
  for (const auto& set : series) {
    if (set && set->IsRequestPending()) return true;
  }
  for (const auto& set : others.snapshots) {
    if (set && set->IsRequestPending()) return true;
  }
  return false;
}

// Until they have asked for nothing and drawn alike for a while.
std::optional<Drawings> Settle(Sets& series, const OtherSets& others, steady_clock::time_point limit) {
  Drawings last;
  for (int quiet = 0; quiet < kQuietDrawings;) {
    if (steady_clock::now() > limit) return std::nullopt;
    std::this_thread::sleep_for(1s);
    Drawings drawings = Draw(series, others);
    // A pending request or any change starts the count again. The first drawing has only an empty
    // one to compare with, so settling takes at least four drawings, a second apart.
    quiet = !Pending(series, others) && drawings == last ? quiet + 1 : 0;
    last = std::move(drawings);
  }
  return last;
}

void Write(const Drawings& drawings) {
  for (const Drawing& drawing : drawings) {
    std::printf("%.*s%s\n", int(kSetMark.size()), kSetMark.data(), drawing.set.c_str());
    for (const std::string& line : drawing.lines) {
      std::printf("%.*s%s\n", int(kLineMark.size()), kLineMark.data(), line.c_str());
    }
  }
  std::fflush(stdout);
}

std::optional<std::string> ReadLine(std::FILE* in) {
  std::string line;
  for (int c; (c = std::fgetc(in)) != EOF;) {
    if (c == '\n') return line;
    line += static_cast<char>(c);
  }
  // A last line without a line break still counts, while an empty line inside the stream is
  // returned as an empty string, which `Read` then refuses.
  return line.empty() ? std::nullopt : std::optional(line);
}

std::optional<Drawings> Read(std::FILE* in) {
  Drawings drawings;
  while (const auto line = ReadLine(in)) {
    if (line->starts_with(kSetMark)) {
      // The kind is not sent, so what is read back has the default one. `FirstDifference` takes
      // the kind from its first argument only.
      drawings.push_back({line->substr(kSetMark.size()), {}});
    } else if (line->starts_with(kLineMark) && !drawings.empty()) {
      drawings.back().lines.push_back(line->substr(kLineMark.size()));
    } else {
      return std::nullopt;
    }
  }
  return drawings;
}

}  // namespace

bool LogOn(std::string_view address, RecordedStatus& status) {
  VelmoraClient& client = *pVelmoraClient;
  AddServerBlock server{};
  CopyText(server.host, sizeof server.host, address);
  client.SetParam(kParamAddServer, reinterpret_cast<uintptr_t>(&server));
  // Set before `Connect`, so that the handler is there when the logon is asked for.
  status.on_need_logon = [&client](char*, char*) { client.SendLogon("alice", "secret"); };
  return client.Connect(&status) && status.Await("<ready>");
}

int RunFreshHost(std::string_view address) {
  const auto limit = steady_clock::now() + kLongestSettling;
  RecordedStatus status;
  std::optional<Drawings> drawings;
  if (LogOn(address, status) && AwaitTopLists(limit)) {
    // This scope ends before `Shutdown`, so the sets are gone by then. The drawings are plain text
    // and outlive them.
    Listeners sinks;
    Sets series = OpenAllSeries();
    const OtherSets others = OpenOtherSets(sinks);
    drawings = Settle(series, others, limit);
  }
  if (drawings) Write(*drawings);
  pVelmoraClient->Shutdown();
  return drawings ? 0 : 1;
}

std::optional<Drawings> AskFreshHost(const std::string& address) {
  namespace fs = std::filesystem;
  std::string folder = (fs::temp_directory_path() / "fresh-host-XXXXXX").string();
  if (!mkdtemp(folder.data())) return std::nullopt;
  const fs::path host = fs::path(folder) / "soak";
  std::error_code error;
  // The path is resolved in this process. In the shell that `popen` starts, it would name the
  // shell.
  fs::copy_file("/proc/self/exe", host, error);
  std::optional<Drawings> drawings;
  if (std::FILE* out = error ? nullptr : popen(Format("'%s' --fresh %s", host.string(), address).c_str(), "r")) {
    drawings = Read(out);
    const int status = pclose(out);
    // Output that was cut short could still parse, so it counts only if the copy exited normally
    // with 0.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) drawings.reset();
  }
  fs::remove_all(folder, error);
  return drawings;
}

}  // namespace velmora
