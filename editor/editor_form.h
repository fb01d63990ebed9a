// Which input form the editing loop runs next; kNone means the exit menu.
#pragma once

namespace dorvak {

enum class EditorForm { kLabelling, kNumeric, kNone };

}  // namespace dorvak
