// Writes the files that a client reads from its host folder and data folder, each as a file number, a 16-bit length and
// the contents, then has a new client start on them, choose its servers and load its symbols as a logon does.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "client/client_core.h"
#include "foundation/byte_reader.h"
#include "library/operator_table.h"
#include "operators/framework/op_manager.h"
#include "support/fake_clock.h"
#include "support/fake_network.h"
#include "support/silent_dialogs.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

constexpr uint32_t kAccount = 100;

struct InputFile {
  bool in_data_folder;
  std::string_view name;
};

constexpr std::array<InputFile, 21> kFiles = {{
    {false, "VelmoraClient.ini"},
    {false, "VelmoraClient2.ini"},
    {false, "CompSyms2.inf"},
    {false, "CompSyms.anf"},
    {false, "CompSyms.unf"},
    {false, "CompSyms.znf"},
    {false, "CorpActs.inf"},
    {false, "CorpActs.unf"},
    {false, "IndCodes.inf"},
    {false, "MktHours.inf"},
    {false, "MktHours.unf"},
    {true, "DNS.dat"},
    {true, "Aliases.KEY"},
    {true, "Aliases.STR"},
    {true, "Delay.DAT"},
    {true, "Perms.DAT"},
    {true, "SymNames.DAT"},
    {true, "AmbSyms.DAT"},
    {true, "Yomark.ok"},
    {true, "100.KEY"},  // The server ids of kAccount.
    {true, "100.DAT"},
}};

// What keeps the client to this process and to loopback, for the whole run.
struct Isolation {
  SilentDialogs dialogs;
  LoopbackGate loopback_only;
  FakeResolver no_real_name_service;
  PrivateObjectNames no_shared_objects;
  FakeClock clock;
};

std::unique_ptr<OperatorPort> MakeOperators(ClientCore& client) {
  return std::make_unique<OpManager>(client, CreateOperator);
}

void WriteFiles(const TempFolder& folder, std::span<const uint8_t> input) {
  for (ByteReader in(input); !in.AtEnd();) {
    const InputFile& file = kFiles[in.U8() % kFiles.size()];
    const auto contents = in.Bytes(in.U16());
    if (in.ok())
      folder.Write(file.in_data_folder ? "TEMP/" + std::string(file.name) : std::string(file.name), contents);
  }
}

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  static const auto& isolation = *new Isolation;
  (void)isolation;
  const TempFolder folder;
  std::filesystem::create_directory(folder.PathOf("TEMP"));
  WriteFiles(folder, {data, size});

  ClientCore client(folder.path(), MakeOperators);
  client.options().wipe_data_folder = false;
  if (!client.Start()) return 0;
  client.servers().GetServerList();
  WriteFiles(folder, {data, size});  // The start has deleted the symbol files.
  const DataFolder data_folder(folder.path());
  client.symbols().LoadLocalDataFiles(data_folder);
  client.symbols().OnLoggedOn(data_folder, kAccount);
  return 0;
}
