/*
 * Feeds scripted keys to EditField on a simulated PC and checks the edited text, the key that
 * ended the edit, the cursor, the beeps and the keys left unread. The table-driven test covers
 * single editing rules; the tests after it cover bursts of keys, screen output and type-ahead.
 * Keys are queued before the call, and Pause() in a script separates keys that arrive together
 * from those that come later, which decides how refused keys beep.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <functional>  // for function
#include <string>      // for string

#include "console/console_conventions.h"
#include "platform/keyboard.h"
#include "tests/support/test_names.h"
#include "tests/support/test_pc.h"

namespace dorvak {
namespace {

using platform::ScriptedKeyboard;
using testing_support::TestPc;

// The field starts away from the screen corner, so a mix-up of field places and screen columns
// shows: place 4 is column 11 + 4 - 1 = 14.
constexpr int kX = 11;
constexpr int kY = 6;

// One edit from start to leaving key. The beeps come last with a default of 0, so rows without
// refused keys can omit them.
struct FieldCase {
  const char* what;
  std::string text;  // before editing
  int max_length;
  std::function<void(ScriptedKeyboard&)> keys;  // the leaving key included
  std::string expected;
  int cursor_place;  // 1-based place of the cursor when the field was left
  std::uint8_t leaving_key;
  int beeps = 0;
};

// The instantiated suite is registered as Cases/EditFieldTest. That is why the plain TEST cases
// below can share this name although their fixture class differs.
class EditFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(EditFieldTest, EditsKeyByKey) {
  const FieldCase& c = GetParam();
  TestPc t;
  std::string text = c.text;
  // The script has to end with a leaving key; without one EditField runs out of keys and throws.
  c.keys(t.keys());
  const std::uint8_t key = EditField(t.pc(), kX, kY, c.max_length, text);
  EXPECT_EQ(text, c.expected);
  EXPECT_EQ(key, c.leaving_key);
  EXPECT_EQ(t.console().WhereX(), kX + c.cursor_place - 1);
  EXPECT_EQ(t.console().WhereY(), kY);
  EXPECT_EQ(t.speaker().Beeps(), c.beeps);
  EXPECT_EQ(t.keys().Remaining(), 0u);
}

// Editing starts at place 1 whatever the text, and typing inserts there: "x" in a full
// "ABCDEFGHIJ" pushes out J. At the last place typing replaces instead, so "abcde" in three places
// gives "ab", then c, d and e in turn, ending as "abe". In the CTRL-T row the first code 20 finds
// nothing at place 3; after Left the second removes b at place 2.
const FieldCase kFieldCases[] = {
    {"typing into an empty field", "", 10, [](auto& k) { k.Type("abc").Return(); }, "abc", 4, KeyReturn},
    {"a full field pushes its last character out", "ABCDEFGHIJ", 10,
     [](auto& k) { k.Type("x").Return(); }, "xABCDEFGHI", 2, KeyReturn},
    {"the last place of a full field replaces", "ABCDEFGHIJ", 10,
     [](auto& k) {
       // Nine steps from place 1 reach place 10, the last one, where x replaces J instead of
       // pushing it out.
       for (int i = 0; i < 9; ++i) k.Right();
       k.Type("x").Return();
     },
     "ABCDEFGHIx", 10, KeyReturn},
    {"typing stays at the last place", "", 3, [](auto& k) { k.Type("abcde").Tab(); }, "abe", 3, KeyTab},
    {"BackSpace at place 1 changes nothing", "abc", 10, [](auto& k) { k.Code(8).Return(); }, "abc", 1,
     KeyReturn},
    {"BackSpace deletes before the cursor", "abc", 10,
     [](auto& k) { k.Right().Right().Code(8).Return(); }, "ac", 2, KeyReturn},
    {"DEL at place 1", "abc", 10, [](auto& k) { k.Delete().Return(); }, "bc", 1, KeyReturn},
    {"CTRL-T deletes too; nothing past the end", "ab", 10,
     [](auto& k) { k.Right().Right().Code(20).Left().Code(20).Return(); }, "a", 2, KeyReturn},
    {"the right arrow stops one place after the end", "abc", 10,
     [](auto& k) {
       // The cursor halts at place 4 after three steps, so d is appended directly to "abc" with no
       // gap and the cursor ends at place 5.
       for (int i = 0; i < 6; ++i) k.Right();
       k.Type("d").Return();
     },
     "abcd", 5, KeyReturn},
    {"the right arrow never passes the last place", "abc", 3,
     [](auto& k) {
       // A full field has no free place after its text, so the cursor halts on the last character,
       // at place 3.
       for (int i = 0; i < 5; ++i) k.Right();
       k.Return();
     },
     "abc", 3, KeyReturn},
    {"CTRL-D and shift-TAB move right, CTRL-S left", "abc", 10,
     [](auto& k) { k.Code(4).Extended(15).Code(19).Return(); }, "abc", 2, KeyReturn},
    {"the left arrow stops at place 1", "abc", 10, [](auto& k) { k.Left().Type("z").Return(); },
     "zabc", 2, KeyReturn},
    {"CTRL-Y empties the field", "abc", 10, [](auto& k) { k.Right().Code(25).Return(); }, "", 1,
     KeyReturn},
    {"ESC keeps the changed text", "abc", 10, [](auto& k) { k.Type("x").Escape(); }, "xabc", 2,
     KeyEscape},
    {"F1, Home, End and CTRL-A beep and are ignored", "", 10,
     [](auto& k) {
       // Each refused key stands alone between pauses and therefore beeps, which makes four.
       // Without the pauses they would count as one burst with one beep.
       k.F1().Pause().Extended(71).Pause().Extended(79).Pause().Code(1).Pause().Type("a").Return();
     },
     "a", 2, KeyReturn, 4},
    {"DEL 127 and characters from 128 are refused", "", 10,
     [](auto& k) { k.Code(127).Pause().Code(200).Pause().Type("a").Return(); }, "a", 2, KeyReturn,
     2},
};

INSTANTIATE_TEST_SUITE_P(Cases, EditFieldTest, ::testing::ValuesIn(kFieldCases),
                         [](const ::testing::TestParamInfo<FieldCase>& case_info) {
                           // Test names may hold only letters, digits and underscores and must
                           // differ, so every `what` in the table has to stay distinct once turned
                           // into a name.
                           return testing_support::WordsAsName(case_info.param.what);
                         });

// A burst of refused keys gives one beep, however many it holds. The 300 ms are waited out only
// when nothing else is queued behind the refused key.
TEST(EditFieldTest, RefusedKeysThatArriveTogetherBeepOnceAndDoNotWait) {
  struct Case {
    const char* what;
    std::function<void(ScriptedKeyboard&)> keys;
    std::string expected;
    std::uint8_t leaving_key;
    int beeps;
    long waited_ms;
  };
  const auto paste_of_refused = [](ScriptedKeyboard& k) {
    for (int i = 0; i < 60; ++i) k.Code(1).Code(200).F1();  // 180 refused keys
  };
  // In the mixed paste the string is split after each hex escape, because "\x01b" would be read as
  // one longer escape. Its four refused codes share one beep, and the accepted letters between
  // them are all kept. In the last row three lone keys cost 3 x 300 = 900 ms.
  const Case cases[] = {
      {"one refused key typed alone", [](auto& k) { k.Code(1).Pause().Type("a").Return(); }, "a",
       KeyReturn, 1, 300},
      {"a paste of 180 refused keys, ESC behind it",
       [&](auto& k) {
         // At 300 ms each, 180 refused keys would hold up ESC for 54 seconds; the expected wait is
         // 0.
         paste_of_refused(k);
         k.Escape();
       },
       "", KeyEscape, 1, 0},
      {"refused keys among accepted ones in one paste",
       [](auto& k) { k.Type("a\x01" "b\x7f" "c\x1f").Code(0x80).Type("d").Return(); }, "abcd",
       KeyReturn, 1, 0},
      {"a burst that ends in a refused key, then one typed alone",
       [&](auto& k) {
         // The pause ends the burst, so code 2 counts as typed alone: a second beep, this time
         // with its 300 ms wait.
         paste_of_refused(k);
         k.Pause().Code(2).Pause().Return();
       },
       "", KeyReturn, 2, 300},
      {"two bursts, a pause between", [](auto& k) { k.Code(1).Code(2).Pause().Code(3).F1().Pause().Return(); },
       "", KeyReturn, 2, 0},
      {"refused keys typed one by one",
       [](auto& k) { k.Code(1).Pause().F1().Pause().Code(255).Pause().Return(); }, "", KeyReturn, 3,
       900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new PC for each case starts the beep count and the waited time at zero.
    TestPc t;
    std::string text;
    c.keys(t.keys());
    EXPECT_EQ(EditField(t.pc(), kX, kY, 10, text), c.leaving_key);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(t.speaker().Beeps(), c.beeps);
    EXPECT_EQ(t.clock().WaitedMilliseconds(), c.waited_ms);
    EXPECT_EQ(t.keys().Remaining(), 0u);
  }
}

TEST(EditFieldTest, EveryLeavingKeyIsReturned) {
  struct Case {
    std::function<void(ScriptedKeyboard&)> key;
    std::uint8_t expected;
  };
  // Several keys have a control code that returns the same value: 5 for Up, 24 for Down, 17 for
  // PageUp and 26 for PageDown. None of the leaving keys may change the text.
  const Case cases[] = {
      {[](auto& k) { k.Up(); }, KeyUp},           {[](auto& k) { k.Code(5); }, KeyUp},
      {[](auto& k) { k.Down(); }, KeyDown},       {[](auto& k) { k.Code(24); }, KeyDown},
      {[](auto& k) { k.PageUp(); }, KeyPageUp},   {[](auto& k) { k.Code(17); }, KeyPageUp},
      {[](auto& k) { k.PageDown(); }, KeyPageDown}, {[](auto& k) { k.Code(26); }, KeyPageDown},
      {[](auto& k) { k.Code(7); }, KeyView},      {[](auto& k) { k.Tab(); }, KeyTab},
      {[](auto& k) { k.Code(13); }, KeyReturn},   {[](auto& k) { k.Escape(); }, KeyEscape},
  };
  for (const Case& c : cases) {
    TestPc t;
    std::string text = "abc";
    c.key(t.keys());
    EXPECT_EQ(EditField(t.pc(), kX, kY, 10, text), c.expected);
    EXPECT_EQ(text, "abc");
  }
}

TEST(EditFieldTest, TheFirstKeyClearsTheMessageLineAndWritesInFieldColours) {
  TestPc t;
  // This leaves blinking colours set and text on the message row, so the edit has to set its own
  // colours and clear that row.
  ShowError(t.pc(), "No previous screen");
  t.speaker().Reset();
  std::string text;
  t.keys().Type("ab").Return();
  EditField(t.pc(), kX, kY, 5, text);
  EXPECT_EQ(t.Row(kMessageRow), std::string(80, ' '));
  EXPECT_EQ(t.Row(kY, kX, 6), "ab    ");
  // All five cells carry the field colours although only two letters were typed.
  for (int column = kX; column < kX + 5; ++column) {
    EXPECT_EQ(t.console().At(column, kY).fg, 0);
    EXPECT_EQ(t.console().At(column, kY).bg, 2);
  }
  EXPECT_EQ(t.console().At(kX + 5, kY).bg, 0);  // nothing beyond the field
}

TEST(EditFieldTest, ARedrawBlanksTheFieldAndNothingBeyondIt) {
  TestPc t;
  t.console().GotoXY(kX, kY);
  t.console().Write("abcdefgh");  // the field (5 cells) as a form drew it, and more
  std::string text = "abcde";
  // Right goes to place 2, BackSpace removes a and returns to place 1, and DEL removes b. The
  // remaining "cde" is padded to five cells, while "fgh" beyond the field survives.
  t.keys().Right().Code(8).Delete().Return();
  EditField(t.pc(), kX, kY, 5, text);
  EXPECT_EQ(text, "cde");
  EXPECT_EQ(t.Row(kY, kX, 8), "cde  fgh");
}

TEST(EditFieldTest, TypeAheadAndPastedTextAreKept) {
  // Everything is waiting at once, as when pasted: no character may be taken
  // for the second half of an extended key.
  TestPc t;
  std::string text;
  // Left steps back before the 1, so x is inserted there. The edit ends at Return and leaves the
  // four letters of "next" for the following reader.
  t.keys().Type("C:\\WORK\\TEST1").Left().Type("x").Return().Type("next");
  EXPECT_EQ(EditField(t.pc(), kX, kY, 40, text), KeyReturn);
  EXPECT_EQ(text, "C:\\WORK\\TESTx1");
  EXPECT_EQ(t.speaker().Beeps(), 0);
  EXPECT_EQ(t.keys().Remaining(), 4u);
}

TEST(EditFieldTest, ScriptEndsWhileTheFieldWaits) {
  TestPc t;
  std::string text;
  t.keys().Type("ab");
  // Running out of keys throws instead of blocking, so a script without a leaving key fails the
  // test and does not hang it.
  EXPECT_THROW(EditField(t.pc(), kX, kY, 10, text), platform::KeyScriptExhausted);
  EXPECT_EQ(text, "ab");  // every change before the leaving key is kept
}

}  // namespace
}  // namespace dorvak
