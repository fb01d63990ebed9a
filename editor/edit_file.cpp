#include "editor/edit_file.h"

#include "console/console_conventions.h"
#include "datafile/data_file.h"
#include "editor/editing_frame.h"
#include "editor/editor_form.h"
#include "editor/exit_menu.h"
#include "editor/labelling_screen.h"
#include "editor/numeric_screen.h"
#include "model/graph_input.h"
#include "platform/console.h"
#include "platform/dos/dos_files.h"
#include "platform/host/environment.h"
#include "platform/pictures/graphics_device.h"
#include "platform/host/hang_up_rescue.h"
#include "platform/dos/recovery_file.h"

namespace dorvak {

namespace {

platform::ProgramEnd RegistrationFailure(platform::Pc& pc, const std::string& first_line,
                                         const std::string* error_text) {
  pc.console.ClearWindow();
  pc.console.WriteLine(first_line);
  if (error_text != nullptr) pc.console.WriteLine(*error_text);
  pc.console.WriteLine("RETURN to continue");
  WaitForReturn(pc);
  return platform::NormalEnd();
}

// The edits go to a recovery file unless the data file already holds them
// (as loaded, or as just saved); the data file itself is never touched.
std::vector<std::string> KeepUnsavedEdits(platform::Pc& pc, const std::string& file_name,
                                          const std::string& text, const std::string& loaded) {
  if (text == loaded) return {};
  if (auto file = pc.files.OpenRead(file_name)) {
    const auto on_disk = file->ReadAll();
    if (on_disk && *on_disk == text) return {};
  }
  const auto kept = platform::WriteRecoveryFile(pc.environment, file_name, text, pc.clock.Now());
  if (!kept)
    return {"DORVAK was stopped with unsaved edits to " + file_name + ",",
            "and could not keep them in a recovery file (error " +
                std::to_string(platform::Code(kept.error())) + ": " +
                platform::DosErrorText(kept.error()) + ")."};
  std::vector<std::string> lines = {"DORVAK was stopped with unsaved edits to " + file_name + "."};
  if (!kept->notice.empty()) lines.push_back(kept->notice);
  lines.push_back("The assessment is kept in " + kept->path);
  return lines;
}

}  // namespace

platform::ProgramEnd EditFile(platform::Pc& pc, const std::string& file_name) {
  // The graph view needs the driver and the font; both are built into the
  // program and registered before anything is loaded.
  if (pc.graphics.RegisterDriver() != 0) {
    return RegistrationFailure(pc, "Error registering VGA video driver", nullptr);
  }
  if (pc.graphics.RegisterSmallFont() != 0) {
    const std::string error_text = pc.graphics.LastErrorText();
    return RegistrationFailure(pc, "Error registering Roman font file", &error_text);
  }

  GraphInput input;
  if (platform::MaybeEnd end = LoadOrDefault(pc, file_name, input)) return *end;
  // A hang-up or termination while the forms hold unsaved edits keeps them.
  const platform::HangUpRescue rescue(
      [&pc, &file_name, &input, loaded = DataFileText(input)] {
        return KeepUnsavedEdits(pc, file_name, DataFileText(input), loaded);
      });

  pc.console.SetTextMode();
  DrawEditingFrame(pc, file_name);

  for (;;) {
    EditorForm form = EditorForm::kLabelling;
    while (form != EditorForm::kNone) {
      if (form == EditorForm::kLabelling) {
        LabellingScreen(pc, input, file_name, form);
      } else {
        NumericScreen(pc, input, file_name, form);
      }
    }
    if (platform::MaybeEnd end = ExitMenu(pc, file_name, input)) return *end;
  }
}

}  // namespace dorvak
