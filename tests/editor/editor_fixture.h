// A virtual PC with the editor's frame drawn, for key-script tests of the
// forms and the exit menu. The scripted keyboard throws when the script runs
// out, which ends a form that keeps waiting for keys.
#pragma once

#include <gtest/gtest.h>

#include <functional>  // for function
#include <string>      // for string

#include "console/line_editor.h"
#include "datafile/data_file.h"
#include "editor/curve2_display.h"
#include "editor/editing_frame.h"
#include "editor/editor_form.h"
#include "editor/labelling_screen.h"
#include "editor/numeric_screen.h"
#include "model/graph_input.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "tests/support/test_pc.h"

namespace dorvak {

class EditorTest : public ::testing::Test {
 protected:
  EditorTest() {
    SetDefaultInput(input);
    DrawEditingFrame(pc(), kName);
  }

  platform::Pc& pc() { return test.pc(); }
  platform::ScriptedKeyboard& keys() { return test.keys(); }
  platform::Console& console() { return test.console(); }

  // Runs a routine until it returns (true) or the script runs out (false).
  static bool Runs(const std::function<void()>& routine) {
    try {
      routine();
      return true;
    } catch (const platform::KeyScriptExhausted&) {
      return false;
    }
  }
  bool RunLabelling() { return Runs([&] { LabellingScreen(pc(), input, kName, form); }); }
  bool RunNumeric() { return Runs([&] { NumericScreen(pc(), input, kName, form); }); }

  // The cursor in the working window's coordinates (screen row - 2).
  std::pair<int, int> Cursor() {
    return {console().CursorColumn(), console().CursorRow() - 2};
  }

  // The message row (screen row 23) holds `message` centred, blinking black
  // on light grey; an empty message means the row is blank.
  void ExpectMessage(const std::string& message) {
    SCOPED_TRACE("message row: [" + test.Row(23) + "]");
    if (message.empty()) {
      EXPECT_EQ(test.Row(23), std::string(80, ' '));
      return;
    }
    const int start = 38 - static_cast<int>(message.size()) / 2;
    EXPECT_EQ(test.Row(23, start, static_cast<int>(message.size()) + 4), "  " + message + "  ");
    const platform::Cell& cell = console().At(start + 2, 23);
    EXPECT_TRUE(cell.blink);
    EXPECT_EQ(cell.fg, 0);
    EXPECT_EQ(cell.bg, 7);
  }

  static constexpr const char* kName = "C:\\WORK\\MYDATA.DAT";
  testing_support::TestPc test;
  GraphInput input;
  EditorForm form = EditorForm::kLabelling;
};

}  // namespace dorvak
