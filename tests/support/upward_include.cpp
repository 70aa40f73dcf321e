// Compiled with only what the core library may see: its own headers and those below it are found,
// a window's header is not.
#include "core/app_state.h"
#include "records/sitter_record.h"
#include "windows/options_window.h"
