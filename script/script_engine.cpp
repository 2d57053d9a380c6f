// The script engine object: its one instance, reset for tests and teardown at exit.
#include "script/script_engine.h"

#include <cstring>

namespace korvanel {
namespace {

// All zero at static initialisation, so the fixed storage lives in .bss and
// costs nothing until it is touched.
ScriptEngine theEngine;

}  // namespace

ScriptEngine& Engine() { return theEngine; }

void ScriptEngine::Reset() {
  if (inputHeld) CloseFile(input);
  inputHeld = false;
  scriptText[0] = 0;
  textLength = 0;
  tokenizedLength = 0;
  std::memset(frames, 0, sizeof frames);
  tokens.Clear();
  depth = 0;
  std::memset(boundTexts, 0, sizeof(boundTexts[0]) * static_cast<size_t>(symbols.Count()));
  symbols.Clear();
  std::memset(nativeShapes, 0, sizeof nativeShapes);
  callSite = 0;
  nestingStopped = false;
  lineRefusal = LineRefusal::None;
  lastProblem[0] = 0;
  std::memset(hostNames, 0, sizeof hostNames);
  callNesting = 0;
  evaluationNesting = 0;
  workLimit = 0;
  workLeft = 0;
  actionNesting = 0;
  plainRun = false;
  runningFunction = -1;
  hostFunction = -1;
  stoppedFunction = -1;
  depthStoppedFunction = kNoStop;
  firstStop = kNoStop;
  files.Clear();
  scriptFolder[0] = 0;
  problems.Clear();
  std::memset(reportedAt, 0, sizeof reportedAt);
  std::memset(&dropped, 0, sizeof dropped);
}

void ScriptEngine::Teardown() {
  depth = 0;
  if (inputHeld) CloseFile(input);
  inputHeld = false;
}

const char* ScriptEngine::TokenText(int32_t index) const {
  if (index < 0 || index >= tokens.count) return "";
  return tokens.TextAt(TokenStore::kFirst + index);
}

}  // namespace korvanel
