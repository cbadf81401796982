#include "ui/main/u_key_hook.h"

namespace quillmap {

bool KeyHookSuspended = false;

} // namespace quillmap
