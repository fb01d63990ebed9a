/*
 * Refuses a curve by a message and a normal end: CurveSpecFault picks the text, CheckCurveSpec
 * passes it to RefusePrint, and an empty result lets the caller go on.
 */
#include "model/print_command.h"

#include "platform/console.h"
#include "shell/console_conventions.h"

namespace dorvak {

platform::ProgramEnd RefusePrint(platform::Pc& pc, std::string_view message) {
  SetReverseColours(pc, 15);
  pc.console.GotoXY(18, 15);
  pc.console.Write(message);
  pc.console.RestoreStartupColours();
  pc.console.GotoXY(1, 18);
  Beep(pc);
  return platform::NormalEnd();
}

std::optional<std::string_view> CurveSpecFault(const GraphSpec& spec, int curve) {
  const CurveSpec& c = spec.Curves[static_cast<std::size_t>(curve - 1)];
  // The negated form also refuses a NaN, for which every comparison is false.
  if (!(0 < c.MP && c.MP <= 1)) return "  Input for marginal probability is out of range  ";
  // The fit takes logarithms of F95 - Shift and F05 - Shift, so equality is refused too.
  if (!(c.Shift < c.F95 && c.F95 < c.F05))
    return "  Input for Shift and fractiles is not monotone  ";
  return std::nullopt;
}

platform::MaybeEnd CheckCurveSpec(platform::Pc& pc, const GraphSpec& spec, int curve) {
  if (const auto message = CurveSpecFault(spec, curve)) return RefusePrint(pc, *message);
  return std::nullopt;
}

}  // namespace dorvak
