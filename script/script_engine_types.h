// The types that scripts and the host exchange: native functions and their arguments.
#pragma once

#include "script/limits.h"

namespace korvanel {

// The image the scripts are working in: the host's, defined above the script
// layer (rom/session.h). The engine only carries it from a host call to the
// native functions that call makes; it never looks inside.
class Session;

// Arguments reach a native function as eight zero-terminated texts (see
// kNativeArgumentCount); a missing argument is empty text, never a null
// pointer. `session` is the session of the host call the native runs under, or
// the engine's own session (see ScriptEngine::SetSession); nullptr when the
// host gave none.
using NativeFunction = double (*)(Session* session, const char* const* args);

// What a native function takes, for the check of the scripts and the traps of
// a run (a native registered without one is not checked): one letter per
// argument in order, the required ones before a '|' and the optional ones
// after it. The letters say what the argument is read as:
//   a an address, v a value, t a table number, n another number (a column, a
//     size, a page, an index, a percentage, digits): text there reads as 0;
//   h the name of a script function to run (a handler), given as a string literal;
//   s a text; x a text or a number.
// So "av" is "writebyte", "|x" is "refresh" (nothing, or one argument of any kind).
using NativeShape = const char*;

// Whether an argument letter of a NativeShape is read as a number.
constexpr bool IsNumberArgument(char letter) {
  return letter == 'a' || letter == 'v' || letter == 't' || letter == 'n';
}

// What the argument letter stands for, as problems name it ("address").
constexpr const char* ArgumentNoun(char letter) {
  switch (letter) {
    case 'a': return "address";
    case 'v': return "value";
    case 't': return "table number";
    case 'n': return "number";
    case 'h': return "handler name";
    case 's': return "text";
    default: return "text or number";
  }
}

}  // namespace korvanel
