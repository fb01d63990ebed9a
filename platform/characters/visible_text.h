// Text that came from a file, a name or an argument, made safe to write to a
// terminal or standard error: its control bytes would otherwise act (set the
// window title, move the cursor, ring the bell). Each C0 control and DEL is
// shown in caret form ("^[" for ESC, "^G" for BEL, "^?" for DEL); a C1
// control, as a lone byte or in UTF-8, as "\x9b". Everything else, UTF-8
// and bytes of other character sets included, is kept.
#pragma once

#include <string>       // for string
#include <string_view>  // for string_view

namespace platform {

std::string VisibleControls(std::string_view text);

}  // namespace platform
