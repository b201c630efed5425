#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

std::string ShownOnStandardError(const std::string& caption, const std::string& text) {
  testing::internal::CaptureStderr();
  Dialogs::System().Show(caption, text, DialogStyle::kInformation);
  return testing::internal::GetCapturedStderr();
}

TEST(DialogsTest, AServersTextCannotDriveTheTerminal) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"Server going down at 5", "Server going down at 5"},
      {"\x1b]0;title\x07\x1b[2JHi\x7f", "?]0;title??[2JHi?"},
      {"one\r\ntwo\tthree", "one  two three"},
      {std::string("a\0b", 3), "a?b"},
      // C1 controls, as single bytes and as UTF-8.
      {"\x9bH\x9d;x\x9c", "?H?;x?"},
      {"\xc2\x9bH", "?H"},
      // Overlong forms of ESC; a code point beyond the last.
      {"\xc0\x9b\xe0\x80\x9b", "\xc0?\xe0??"},
      {"\xf4\x90\x80\x80", "\xf4???"},
      // Printable text, in UTF-8 or in Latin-1, passes as it is.
      {"Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x88 \xc2\xa0", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x88 \xc2\xa0"},
      {"Caf\xe9 \xa3!", "Caf\xe9 \xa3!"},
      {"cut \xe2\x82", "cut \xe2?"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownOnStandardError("", c.text), c.shown + "\n") << c.text;
  EXPECT_EQ(ShownOnStandardError("Be\x1bware", "x"), "Be?ware: x\n");
}

}  // namespace
}  // namespace velmora
