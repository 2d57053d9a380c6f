// The types that scripts and the host exchange: native functions and their arguments.
#pragma once

namespace korvanel {

// The image the scripts are working in: the host's, defined above the script
// layer (rom/session.h). The engine only carries it from a host call to the
// native functions that call makes; it never looks inside.
class Session;

// Arguments reach a native function as eight zero-terminated texts; a missing
// argument is empty text, never a null pointer. `session` is the session of
// the host call the native runs under, or the engine's own session (see
// ScriptEngine::SetSession); nullptr when the host gave none.
constexpr int kNativeArgumentCount = 8;
using NativeFunction = double (*)(Session* session, const char* const* args);

}  // namespace korvanel
