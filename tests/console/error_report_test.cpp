// The run-time error report that ends the program after a failed file
// operation.
#include <gtest/gtest.h>

#include <regex>

#include "console/console.h"
#include "platform/doorfs/dos_error.h"
#include "tests/support/console_fixture.h"

namespace vak::test {
namespace {

class ErrorReportTest : public ConsoleTest {};

TEST_F(ErrorReportTest, ReportTextHasTheDosForm) {
  const std::regex form(R"(Runtime error (\d{3}) at [0-9A-F]{4}:[0-9A-F]{4}\.)");
  for (int code : {2, 3, 5, 101, 106, 150, 162}) {
    std::string text = ErrorReportText(code);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(text, match, form)) << text;
    EXPECT_EQ(std::stoi(match[1]), code);
  }
  EXPECT_EQ(ErrorReportText(2).substr(0, 17), "Runtime error 002");
}

TEST_F(ErrorReportTest, ReportIsWrittenAtTheCursorWithALineEnd) {
  console.PlaceCursor(7, 24);
  console.WriteText("abc");
  io.RequestBreak();  // a break does not interrupt the report
  console.WriteErrorReport(5);
  EXPECT_EQ(Row(24), "      abc" + ErrorReportText(5));
  EXPECT_EQ(screen().CursorColumn(), 1);
  EXPECT_EQ(screen().CursorRow(), 25);
}

}  // namespace
}  // namespace vak::test
