/*
 * Copies a symbol list to a scratch file, parses the copy into calls and puts, and removes the
 * copy. The companion file is tried first and the named file second.
 */
#include "indicators/option_list.h"

#include "foundation/text.h"
#include "platform/file.h"
#include "platform/path.h"

namespace velmora {
namespace {

std::string CompanionOf(const std::string& path) {
  // The position is within the upper-cased file name, so the folder's length is added to cut the
  // full path. A name without the extension is returned as it is.
  const size_t extension = ToUpper(FileNameOf(path)).find(".SYM");
  return extension == std::string::npos ? path : path.substr(0, FolderOf(path).size() + extension) + ".syn";
}

OptionList ReadList(File file) {
  OptionList list;
  bool in_puts = false;
  list.cut_short = !ForEachLine(file, [&](std::string_view line) {
    // Upper-casing the line lets section marks match in any case, and also makes the stored
    // symbols upper case.
    const std::string text = ToUpper(line);
    const std::string_view symbol = Trim(std::string_view(text).substr(0, text.find(',')));
    // Marks are tested first, or they would be listed as symbols. Symbols ahead of any mark count
    // as calls.
    if (text.starts_with("#CALLS") || text.starts_with("#PUTS")) {
      in_puts = text.starts_with("#PUTS");
    } else if (!symbol.empty()) {
      list.options.push_back({std::string(symbol), in_puts});
    }
  });
  return list;
}

}  // namespace

OptionList LoadSymbolList(std::string_view file_name, const std::string& scratch_path) {
  // Creating it anew makes sure that the scratch file is nobody else's.
  if (!File::Open(scratch_path, OpenMode::kCreateNew)) return {};
  const std::string path = ToNativePath(file_name);
  OptionList list;
  if (CopyWholeFile(CompanionOf(path), scratch_path) || CopyWholeFile(path, scratch_path)) {
    list = ReadList(File::Open(scratch_path, OpenMode::kRead));
  }
  // Runs whether or not a copy succeeded, since the scratch file was already created above.
  Files().Remove(scratch_path);
  return list;
}

}  // namespace velmora
