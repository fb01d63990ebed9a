/*
 * Selects the console window for each screen part; rows then count from its top, so dialogue row 1
 * is screen row 11.
 */
#include "install/install_screen.h"

#include "platform/console.h"

namespace dorvak {

void SetDialogueArea(Pc& pc) { pc.console.SetWindow(1, 11, platform::kScreenColumns, 24); }

void SetHeaderWindow(Pc& pc) { pc.console.SetWindow(1, 1, platform::kScreenColumns, 24); }

void SetCheckMessageWindow(Pc& pc) { pc.console.SetWindow(1, 10, platform::kScreenColumns, 24); }

}  // namespace dorvak
