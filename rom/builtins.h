// The built-in functions of the image and its tables that belong to no other
// part of the program. The program registers them with the rest (see app/program.h).
#pragma once

#include <cstdint>

namespace korvanel {

// "ResizeTable", "PopulateTables", "round", "DumpTableBuffers", "refresh",
// "gettablevalue", "settablevalue", the raw byte, word and float access,
// "MsgBox" and "assemble".
double NativeResizeTable(const char* const* args);
double NativePopulateTables(const char* const* args);
double NativeRound(const char* const* args);
double NativeDumpTableBuffers(const char* const* args);
double NativeRefresh(const char* const* args);
double NativeGetTableValue(const char* const* args);
double NativeSetTableValue(const char* const* args);
double NativeWriteByte(const char* const* args);
double NativeReadByte(const char* const* args);
double NativeWriteWord(const char* const* args);
double NativeReadWord(const char* const* args);
double NativeReadFloat(const char* const* args);
double NativeWriteFloat(const char* const* args);
double NativeMsgBox(const char* const* args);
double NativeAssemble(const char* const* args);

// "round": x to n decimals, halves away from zero; a negative n rounds to
// tens, hundreds and so on.
double RoundDecimal(double x, double n);

// The longest assembler source "assemble" takes: an argument text holds at
// most 255 characters, and the source is used whole, not cut to a pool entry.
constexpr int kAssemblySourceCapacity = 256;

}  // namespace korvanel
