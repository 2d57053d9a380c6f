// The built-in functions of the image and its tables that belong to no other
// part of the program. The program registers them with the rest (see app/program.h).
#pragma once

#include <cstdint>

namespace korvanel {

class Session;

// Each works in the session it is handed: its image and its tables.
// "ResizeTable", "PopulateTables", "round", "DumpTableBuffers", "refresh",
// "gettablevalue", "settablevalue", the raw byte, word and float access,
// "MsgBox" and "assemble".
double NativeResizeTable(Session& session, const char* const* args);
double NativePopulateTables(Session& session, const char* const* args);
double NativeRound(Session& session, const char* const* args);
double NativeDumpTableBuffers(Session& session, const char* const* args);
double NativeRefresh(Session& session, const char* const* args);
double NativeGetTableValue(Session& session, const char* const* args);
double NativeSetTableValue(Session& session, const char* const* args);
double NativeWriteByte(Session& session, const char* const* args);
double NativeReadByte(Session& session, const char* const* args);
double NativeWriteWord(Session& session, const char* const* args);
double NativeReadWord(Session& session, const char* const* args);
double NativeReadFloat(Session& session, const char* const* args);
double NativeWriteFloat(Session& session, const char* const* args);
double NativeMsgBox(Session& session, const char* const* args);
double NativeAssemble(Session& session, const char* const* args);

// "round": x to n decimals, halves away from zero; a negative n rounds to
// tens, hundreds and so on.
double RoundDecimal(double x, double n);

// The longest assembler source "assemble" takes: an argument text holds at
// most 255 characters, and the source is used whole, not cut to a pool entry.
constexpr int kAssemblySourceCapacity = 256;

}  // namespace korvanel
