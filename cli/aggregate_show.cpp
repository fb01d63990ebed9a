#include "cli/aggregate_show.h"

#include <string>  // for string

#include "cli/exit_codes.h"
#include "graph/screen_graph.h"
#include "platform/console.h"
#include "platform/pictures/graphics_device.h"
#include "platform/pc.h"
#include "platform/program_end.h"
#include "platform/terminal/terminal.h"
#include "platform/characters/upper_case.h"

namespace dorvak::cli {

int ShowGraphInTerminal(platform::Environment& environment, platform::DosFileSystem& files,
                        const GraphSpec& spec, const GraphResults& results, std::FILE* err) {
  std::string why;
  auto session = platform::TerminalSession::Open(environment, &why);
  if (!session) {
    std::fprintf(err, "dv927: --show: %s; run it in a terminal window.\n", why.c_str());
    return kExitUsage;
  }
  auto graphics = platform::MakeTerminalGraphics(*session, environment);
  platform::Console console;
  session->Attach(console);
  platform::Pc pc{console,     session->keyboard(), session->speaker(), session->clock(),
                  environment, files,               *graphics};
  // As the graph command shows a file's request.
  GraphSpec shown = spec;
  shown.Xlabel = UpperCase(shown.Xlabel);
  ShowScreenGraph(pc, shown, results);
  // The text screen behind the graph still says what a machine without VGA
  // would have shown; nothing of it belongs on the shell's screen.
  console.ClearWindow();
  session->Finish(console, platform::NormalEnd());
  return kExitDone;
}

}  // namespace dorvak::cli
