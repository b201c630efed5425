#pragma once

#include <string>

#include "connection/file_messages.h"
#include "platform/file_system.h"

namespace velmora {

FileTimes TimesOf(const FileInfo& file);

// As far as the system allows.
void SetFileTimes(const std::string& path, FileTimes times);

}  // namespace velmora
