// One script run with everything a user or the host could observe written down, so that a
// run with the engine's caches and short-cuts and a plain run can be compared byte for byte.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/headless_desktop.h"
#include "script/calls.h"
#include "script/script_engine.h"

namespace korvanel::differential {

// What the scripts' built-ins act on: a small image and a log of calls.
struct World {
  unsigned char image[256];
  std::string log;
};

inline World& TheWorld() {
  static World world;
  return world;
}

inline void Append(const char* format, double value) {
  char text[64];
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(bits));
  TheWorld().log += text;
}

// Every call of a built-in with its eight argument texts.
inline void LogNative(const char* name, const char* const* args) {
  std::string& log = TheWorld().log;
  log += name;
  log += '(';
  for (int i = 0; i < kNativeArgumentCount; ++i) {
    log += args[i];
    log += i + 1 < kNativeArgumentCount ? "|" : ")\n";
  }
}

inline int ByteAddress(const char* text) { return std::atoi(text) & 255; }

inline double Record(Session*, const char* const* args) {
  LogNative("record", args);
  return std::atof(args[0]) + 1;
}
inline double ReadByte(Session*, const char* const* args) {
  LogNative("readbyte", args);
  return TheWorld().image[ByteAddress(args[0])];
}
inline double WriteByte(Session*, const char* const* args) {
  LogNative("writebyte", args);
  TheWorld().image[ByteAddress(args[0])] = static_cast<unsigned char>(std::atoi(args[1]));
  return 1;
}
inline double MessageBox(Session*, const char* const* args) {
  LogNative("MsgBox", args);
  TheDesktop().ShowMessage(args[0], args[1]);
  return 1;
}
// Calls back into the scripts, as the program's table decoding does.
inline double Decode(Session*, const char* const* args) {
  LogNative("decode", args);
  return HostCall("getlofuel") + std::atof(args[0]);
}

// The names the host calls after start-up, as the program would.
inline const char* const kHostNames[] = {"open", "getlofuel", "getlofuelx", "save", "f", "g",
                                         "loop", "close"};

// Runs `text` as the whole script, then host calls: some alone, some inside
// one action, one with number arguments. Returns everything observable.
inline std::string Run(const char* text, int32_t length, bool plain, int64_t workLimit) {
  World& world = TheWorld();
  world.log.clear();
  for (int i = 0; i < 256; ++i) world.image[i] = static_cast<unsigned char>(i * 7);
  HeadlessDesktop desktop;
  InstallDesktop(&desktop);
  ScriptEngine& engine = Engine();
  engine.Reset();
  engine.SetPlainRun(plain);
  engine.SetWorkLimit(workLimit);
  engine.RegisterNative("record", Record);
  engine.RegisterNative("readbyte", ReadByte);
  engine.RegisterNative("writebyte", WriteByte);
  engine.RegisterNative("MsgBox", MessageBox);
  engine.RegisterNative("decode", Decode);
  engine.AppendScriptText(text, length);
  engine.RunScript();
  for (const char* name : kHostNames) {
    world.log += name;
    Append(" = %llx\n", HostCall(name));
  }
  {
    ScriptAction action;
    for (const char* name : kHostNames) {
      world.log += name;
      Append(" in an action = %llx\n", HostCall(name));
    }
  }
  ArgumentBlock arguments;
  const double numbers[] = {3, 1234567, 0.1, -0.0, 1e300, -42, 999999, 0.5};
  for (const char* name : {"f", "g", "getlofuel"}) {
    arguments.Clear();
    for (double n : numbers) arguments.AddNumber(n);
    arguments.AddText("text");
    world.log += name;
    Append(" with arguments = %llx\n", engine.CallFunction(name, &arguments));
  }
  if (engine.Depth() != 0) world.log += "depth left over\n";
  for (int32_t i = 0; i < engine.SymbolCount(); ++i) {
    const Symbol& s = engine.SymbolAt(i);
    world.log += std::string("symbol ") + s.name + " " + std::to_string(static_cast<int>(s.type)) +
                 " [" + s.text + "] " + std::to_string(s.body);
    Append(" %llx\n", s.value);
  }
  for (const auto& m : desktop.messages) world.log += "message " + m.text + " [" + m.caption + "]\n";
  for (int32_t i = 0; i < engine.Problems().Count(); ++i)
    world.log += std::string("problem ") + engine.Problems().At(i) + "\n";
  world.log += "image";
  for (unsigned char b : world.image) world.log += " " + std::to_string(b);
  world.log += "\n";
  engine.Teardown();
  InstallDesktop(nullptr);
  return world.log;
}

}  // namespace korvanel::differential
