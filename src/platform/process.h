#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// The full path of the host's executable; empty when the system does not tell.
std::string HostProgramPath();

// The process's current folder; empty when the system does not tell.
std::string WorkingFolder();

// The folder of the host's executable, ending with a separator. When the system does not tell where the executable
// is, the current folder stands for it.
std::string HostFolder();

// The system's folder for temporary files.
std::string TemporaryFolder();

// Where the logs of all hosts on the machine go; nothing when each host keeps its own.
std::optional<std::string> MachineLogFolder();

uint32_t CurrentProcessNumber();
// Whether a process with this number is running now. A number that the system reuses may name another program.
bool IsProcessAlive(uint32_t number);
uint32_t ProcessorCount();

// Ends the host at once, from any thread.
[[noreturn]] void EndProcess(int exit_code);

}  // namespace velmora
