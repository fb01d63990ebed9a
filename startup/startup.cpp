#include "startup/startup.h"

#include <array>  // for array

#include "console/console_conventions.h"
#include "console/line_editor.h"
#include "datafile/data_file.h"
#include "datafile/data_file_name.h"
#include "editor/edit_file.h"
#include "platform/console.h"
#include "platform/characters/upper_case.h"
#include "report/print_command.h"

namespace dorvak {

namespace {

constexpr std::size_t kTypedNameLength = 40;
constexpr std::uint8_t kDoubleHorizontal = 205;  // code page 437
constexpr std::uint8_t kUpArrow = 24;

// One key without echo, as a capital; an extended key is read whole.
char ReadMenuKey(Pc& pc) { return static_cast<char>(UpperCase(ReadWholeKey(pc))); }

platform::ProgramEnd EndAtStartupColours(Pc& pc) {
  pc.console.ClearWindow();
  pc.console.RestoreStartupColours();
  return platform::NormalEnd();
}

}  // namespace

void TitleScreen(Pc& pc) {
  platform::Console& console = pc.console;
  console.SetWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
  SetPlainColours(pc, 10);
  console.ClearWindow();

  // The title box, columns 16 to 63 and rows 2 to 11; its texts are placed by
  // screen position.
  constexpr int kBoxLeft = 16, kBoxTop = 2;
  SetReverseColours(pc, 11);
  console.SetWindow(kBoxLeft, kBoxTop, 63, 11);
  console.ClearWindow();
  WriteAt(pc, 35 - kBoxLeft + 1, 5 - kBoxTop + 1, "D O R V A K");
  WriteAt(pc, 1, 8 - kBoxTop + 1, std::string(48, static_cast<char>(kDoubleHorizontal)));
  WriteAt(pc, 34 - kBoxLeft + 1, 10 - kBoxTop + 1, "Version 92.7");

  console.SetWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
  SetPlainColours(pc, 15);
  WriteAt(pc, 16, 13, "Resource assessment with shifted lognormal distributions");
  WriteAt(pc, 20, 16, "C++ and Linux terminal port by the DORVAK port team");
  WriteAt(pc, 29, 17, "The DORVAK port project");
  WriteAt(pc, 27, 18, "Resource assessment software");
  WriteAt(pc, 29, 19, "Contact: see the README");
  WriteAt(pc, 26, 20, "Free software, without warranty");

  SetPlainColours(pc, 10);
  WriteAt(pc, 18, 23, "Name of data file (either new or old file)");
  SetReverseColours(pc, 10);
  WriteAt(pc, 18, 24, std::string(42, ' '));
}

platform::MaybeEnd AskFileName(Pc& pc, std::string& name) {
  std::string typed;
  EditField(pc, 19, 24, static_cast<int>(kTypedNameLength), typed);  // any leaving key ends it
  SetPlainColours(pc, 10);
  if (typed.empty()) return EndAtStartupColours(pc);
  name = NormaliseFileName(typed, pc.files.CurrentDirectory());
  return std::nullopt;
}

void ShowFileName(Pc& pc, const std::string& name) {
  pc.console.ClearWindow();
  pc.console.GotoXY(10, 9);
  SetReverseColours(pc, 10);
  pc.console.Write("   " + name + "   ");
  SetPlainColours(pc, 10);
}

platform::IoResult<platform::DosFile> TryOpen(Pc& pc, const std::string& name) {
  return pc.files.OpenRead(name);
}

platform::MaybeEnd OfferToCreate(Pc& pc, const std::string& name) {
  // Only a name that is not taken is tried: a file that exists but cannot be
  // read must not be truncated and erased by the test.
  auto created = pc.files.CreateNew(name);
  if (!created) {
    pc.console.Write("is an illegal file (or directory) name. RETURN to continue.");
    Beep(pc);
    WaitForReturn(pc);
    return std::nullopt;
  }
  pc.console.Write("does not exist. OK to create it? Enter Y or N: ");
  // The test file only showed that the name is usable: a new file comes into
  // being with its first save. It is erased before the answer is waited for,
  // so that a program ended at the question (a kill, a closed window) leaves
  // no empty file behind.
  if (const platform::DosError closed = created->Close(); closed != platform::DosError::kNone)
    return platform::RuntimeErrorEnd(closed);
  if (const platform::DosError erased = pc.files.Erase(name); erased != platform::DosError::kNone)
    return platform::RuntimeErrorEnd(erased);
  const char answer = ReadMenuKey(pc);
  if (answer != 'Y') return std::nullopt;
  pc.console.Write("YES");
  return EditFile(pc, name);
}

platform::MaybeEnd FileMenu(Pc& pc, const std::string& name) {
  const std::string indent(10, ' ');
  pc.console.GotoXY(1, 12);
  pc.console.WriteLine(indent + "Do what with this file?");
  pc.console.WriteLine();
  pc.console.WriteLine(indent + "E = Edit the file");
  pc.console.WriteLine(indent + "P = Print the graph");
  pc.console.WriteLine(indent + "Q = Quit");
  pc.console.WriteLine();
  // The arrow points up at the letters; the prompt is the line below it.
  pc.console.WriteLine(indent + static_cast<char>(kUpArrow));
  pc.console.Write("          Select one : ");
  RefusedKeyBeep refused;
  for (;;) {
    switch (ReadMenuKey(pc)) {
      case 'E':
        return EditFile(pc, name);
      case 'P':
        return PrintCommand(pc, name);
      case 'Q':
        return EndAtStartupColours(pc);
      default:  // the menu is not drawn again
        refused.Refused(pc);
        break;
    }
  }
}

platform::ProgramEnd MainLoop(Pc& pc, const std::string& first_name) {
  for (bool first = true;; first = false) {
    std::string name;
    if (first && !first_name.empty()) {
      name = first_name;
    } else {
      TitleScreen(pc);
      if (platform::MaybeEnd end = AskFileName(pc, name)) return *end;
    }
    ShowFileName(pc, name);
    pc.console.GotoXY(10, 12);

    if (IsReservedDeviceName(name)) {
      pc.console.Write("conflicts with a reserved DOS name. RETURN to continue ...");
      Beep(pc);
      WaitForReturn(pc);
      continue;
    }
    auto file = TryOpen(pc, name);
    if (!file) {
      if (platform::MaybeEnd end = OfferToCreate(pc, name)) return *end;
      continue;
    }
    const bool valid = CheckSignature(pc, *file);
    file->Close();  // the editor and the print command open it again
    if (!valid) continue;
    if (platform::MaybeEnd end = FileMenu(pc, name)) return *end;
  }
}

}  // namespace dorvak
