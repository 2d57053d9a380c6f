// The script engine: gathers the script text, runs it once at start-up, and
// afterwards runs script functions when the host calls them by name.
//
// The public part is what the rest of the program relies on; the private part
// is the engine's fixed storage and its phases (tokenizer, symbols and frames,
// statements, expressions, calls, loading), each in a file pair of its own.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/file_system.h"
#include "script/calls.h"
#include "script/script_engine_types.h"
#include "script/script_loading.h"
#include "script/script_problems.h"
#include "script/symbol_table.h"
#include "script/tokenizer.h"

namespace korvanel {

struct ArgumentBlock;  // 64 argument slots of 256 bytes (script/calls.h)

// The built-in "loadscript" that LoadStartupScripts registers.
double NativeLoadScript(Session*, const char* const* args);

// Whether `folder` (empty: the current directory) holds scripts to start
// from: an "autoexec.txt" that is no directory, or a "*.als" file that the
// loading would read. Looks only; creates nothing.
bool FolderHasScripts(const char* folder);

class ScriptEngine {
 public:
  // Back to the empty engine of program start (no text, no symbols, depth 0).
  void Reset();

  // Adds a function symbol bound to `function`; true, except when the symbol
  // table is full (1,024 symbols), which refuses the symbol and gives false.
  // With a `shape` (see NativeShape) the check of the scripts counts the
  // arguments of its calls, and a run tells of text given where it reads a number.
  bool RegisterNative(const char* name, NativeFunction function, NativeShape shape = nullptr);

  // The folder the scripts are read from (the layout folder): "autoexec.txt",
  // the "*.als" files and every name "loadscript" is given that is not
  // absolute. Empty, as at program start and after Reset: the current
  // directory. False, keeping the folder it had, when `folder` is longer
  // than kScriptFolderCapacity - 1 bytes.
  static constexpr int kScriptFolderCapacity = 1024;
  bool SetScriptFolder(const char* folder);
  const char* ScriptFolder() const { return scriptFolder; }

  // Loads "autoexec.txt" (created empty when missing), appends every "*.als"
  // file of the script folder and registers "loadscript".
  bool LoadStartupScripts(const char* path);
  bool LoadScriptDirectory();
  bool AppendScriptFile(const char* path);
  // Appends `length` bytes of text held in memory (for tests, benchmarks and
  // tools), read exactly as a file's text would be: CR LF reads as LF, 0x1A
  // ends the text, a zero byte stops it, and the script text never exceeds
  // 131,071 characters (the rest is dropped). Always true.
  bool AppendScriptText(const char* text, int32_t length);

  // Tokenizes the whole text and runs it once; false while a block executes.
  bool RunScript();

  // Runs one line of script text that a user typed (the console, korvanel-cli's
  // eval and call): its statements run as top-level statements do at start-up,
  // against the loaded scripts and the open image, and `value` is the last
  // statement's value (`valueKind` says whether it is a string). The line's
  // tokens stay after the script's until the next Reset, so a string or a
  // function it makes stays valid. False, running nothing, while a run is in
  // progress or when the token store has no room left for the line.
  bool RunLine(const char* text, double& value, int32_t& valueKind);
  // Why the last RunLine ran nothing: a run was in progress, the token store
  // had no room, or a bracket of the line was never closed or never opened
  // (told as a problem line "(console):1: ...").
  enum class LineRefusal { None, Busy, NoRoom, Brackets };
  LineRefusal LastLineRefusal() const { return lineRefusal; }
  // The problem line reported last, "" before any.
  const char* LastProblem() const { return lastProblem; }
  // The text of a string value, or nullptr when `value` is a plain number.
  const char* StringValueText(double value) const { return StringText(value); }

  // Calls every function symbol of `name` in definition order; the last
  // result counts, 0 when the name names nothing. The host passes no arguments.
  // The natives the call reaches are handed the engine's own session.
  double CallFunction(const char* name, ArgumentBlock* arguments = nullptr);
  // The same in `in`: every native the call reaches, however deep, is handed
  // `in`; afterwards the session before it serves again, whichever way the call ends.
  double CallFunction(Session& in, const char* name, ArgumentBlock* arguments = nullptr);

  // The session natives are handed when no host call names one: at start-up,
  // for a typed line, and for host calls without a session. The program sets
  // its own edited session; Reset keeps it (it is the host's, not the scripts').
  void SetSession(Session* own) { session = own; }
  Session* CurrentSession() const { return session; }

  // End of program: depth back to 0, input closed; symbols stay callable.
  void Teardown();

  // A run of script code (start-up, or one host call with everything it
  // causes) does at most this much work; past it every further statement,
  // block, call and evaluation yields 0 at once until the run returns. A unit
  // is one statement, block, loop pass, call of a function symbol or bound
  // parameter, or 64 tokens passed by an evaluation or a block scan. The pass limits bound
  // every single loop, but nested loops, blocks and calls can still multiply
  // work without end; this ends such runs. A limit of 0 means none.
  static constexpr int64_t kDefaultWorkLimit = kRunWorkLimit;
  // Reset brings back the default. A limit set here applies to host calls
  // and to actions alike.
  void SetWorkLimit(int64_t units) { workLimit = units > 0 ? units : -1; }

  // One user action (an Open with all its populating, a Save, a repaint, a
  // control's handler, a menu command, a command-line step) shares one budget
  // over all the host calls it makes, however many: an action that calls a
  // layout function per cell ends as soon as the whole action has done this
  // much work. Actions nest; only the outermost one starts a budget, inner
  // ones share it. When the budget runs out, the rest of the action's script
  // calls yield 0 at once, and when the outermost action ends one message
  // ("Script function 'NAME' stopped: it ran past the work limit") names the
  // script function that was running. An ordinary 3000 x 3000 nested loop
  // needs 18 to 45 million units; the default ends a runaway action within
  // about two seconds.
  static constexpr int64_t kDefaultActionWorkLimit = kActionWorkLimit;
  void BeginAction();
  void EndAction();
  bool InAction() const { return actionNesting > 0; }
  // A built-in whose work is more than one unit's (a file opened and read, a
  // line shown on the desktop, a map generated) takes `units` more from the
  // budget of the run in progress; once it is used up the run stops as at any
  // other unit. Nothing without a limit.
  void ChargeWork(int64_t units) {
    if (workLimit < 0 || units <= 0) return;
    const bool hadWork = workLeft > 0;
    workLeft -= units;
    if (hadWork && workLeft <= 0) NoteOutOfWork();
  }
  // Whether the budget of the run (or action) in progress is used up: every
  // further script call then yields 0 without running.
  bool WorkUsedUp() const { return OutOfWork(); }

  // Stops: a run that ran past the work limit, or a call refused at the
  // call-depth limit (nested calls, frames or nesting beyond their limits),
  // did not finish what it was asked. The engine remembers the script
  // function of the first stop since the last TakeFirstStop; ScriptStopWatch
  // below is how the host asks whether its calls finished.
  // The first stop's function: a symbol index, kNoStop when there was none,
  // kUnnamedStop when no function was running.
  static constexpr int32_t kNoStop = -1;
  static constexpr int32_t kUnnamedStop = -2;
  int32_t TakeFirstStop() {
    const int32_t first = firstStop;
    firstStop = kNoStop;
    return first;
  }
  // Puts back an outer watch's first stop, unless it had none.
  void KeepFirstStop(int32_t outer) {
    if (outer != kNoStop) firstStop = outer;
  }
  int32_t FirstStop() const { return firstStop; }
  // The name of a stop's function ("" for an unnamed one).
  const char* StopName(int32_t stop) const {
    return stop >= 0 && stop < symbols.Count() ? symbols[stop].name : "";
  }
  // What is almost certainly a mistake in the scripts, found while loading
  // (braces and parentheses never closed or never opened, strings never
  // closed, names the table refused, text past the limits) and while running
  // (a call of an undeclared name, an assignment to one; once per place).
  // Finding them changes nothing of how the scripts run.
  const ScriptProblems& Problems() const { return problems; }
  // Reads every statement of the loaded scripts again, run or not, and
  // reports what it finds that was not reported before (the start-up run
  // does this once, after its statements ran): names that nothing declares
  // (called, read or assigned), calls whose arguments do not fit the
  // built-in's shape or the script function's parameters, text where a
  // built-in reads a number, handler names that name no function, a "return"
  // outside any function. Names declared anywhere in the text, or in text
  // that "loadscript" added, count as declared. Returns how many problems it
  // reported. Changes nothing of what the scripts do.
  int32_t CheckScripts();
  // Tells of a script file that was not loaded, or not wholly, as a problem
  // "FILE:LINE: text" (the loading itself tells the desktop too).
  void ReportFile(const char* file, int32_t line, const char* format, ...);
  // A problem of the built-in call running now, at the place of that call in
  // the scripts, once per place ("settablevalue: the value 1e+39 is too large
  // for a cell"); a call the host made from outside the scripts has no place
  // and reports nothing here.
  void ReportAtCall(const char* text);
  // "FILE:LINE" of the last definition of the script function `name` (the one
  // whose result counts); false, leaving `out` empty, when no script defines it.
  bool DefinitionPlace(const char* name, char* out, size_t capacity) const;
  // Whether any symbol (variable, function or built-in) has this name.
  bool Declares(const char* name) const { return name != nullptr && symbols.Find(name) >= 0; }
  // Whether a script defines a function of this name (a built-in of the same
  // name does not count): a hook the program calls only when scripts ask for it.
  bool DefinesScriptFunction(const char* name) const {
    for (int32_t i = name ? symbols.Find(name) : -1; i >= 0; i = symbols[i].nextSameName)
      if (symbols[i].type == SymbolType::Function && symbols[i].native == nullptr) return true;
    return false;
  }

  // With `plain` set, every cache and short-cut the engine keeps for speed
  // is left out and each step is worked out the long way, exactly as it is
  // described; what a script does (its values, the texts built-ins receive,
  // its messages) is the same either way, which the differential tests and
  // fuzzer check. Off by default; Reset turns it off.
  void SetPlainRun(bool plain) { plainRun = plain; }
  bool PlainRun() const { return plainRun; }

  // Read-only views for tests and tools.
  int32_t TextLength() const { return textLength; }
  const char* ScriptText() const { return scriptText; }
  int32_t TokenCount() const { return tokens.count; }
  const char* TokenText(int32_t index) const;  // "" outside 0 .. TokenCount() - 1
  int32_t SymbolCount() const { return symbols.Count(); }
  // The symbol at `index`, 0 .. SymbolCount() - 1.
  const Symbol& SymbolAt(int32_t index) const { return symbols[index]; }
  int32_t Depth() const { return depth; }

 private:
  // Symbols (symbol_table.cpp).
  // A token's name looked up in the global table, with the answer cached
  // beside the token (see TokenInfo).
  int32_t FindTokenSymbol(int32_t token) {
    if (plainRun) return FindTokenSymbolSlow(token);
    const int32_t cached = tokens.info[token].symbol;
    if (cached > 0) return cached - 1;
    if (cached < 0 && -cached - 1 == symbols.Count()) return -1;
    return FindTokenSymbolSlow(token);
  }
  int32_t FindTokenSymbolSlow(int32_t token);
  int32_t FindHostSymbol(const char* name);
  int32_t DeclareSymbol(const char* name, SymbolType type);
  int32_t DeclareParameter(int32_t nameToken, SymbolType type);
  bool DefineFunction(int32_t nameToken, int32_t bodyToken);
  bool AssignVariable(int32_t nameToken, double value, int32_t valueKind);
  // A name's value, 0 when undeclared; reading a string variable makes the
  // value kind string.
  double ReadVariable(int32_t nameToken, int32_t& valueKind) {
    const int32_t found = FindTokenSymbol(nameToken);
    if (found < 0) return 0;
    const Symbol& symbol = symbols[found];
    if (symbol.type == SymbolType::String) valueKind = static_cast<int32_t>(SymbolType::String);
    return symbol.value;
  }
  const char* StringText(double value) const;

  // Statements (statements.cpp).
  double ExecuteBlock(int32_t frame, int32_t& valueKind);
  double ExecuteBlockPlain(int32_t frame, int32_t& valueKind);
  int32_t ScanStatement(int32_t start, StatementEnd& kind) const;
  void CacheStatementEnd(int32_t start);
  double ExecuteStatement(int32_t first, int32_t count, double previous, int32_t frame,
                          int32_t& valueKind);
  double ExecuteNestedStatement(int32_t first, int32_t count, double previous, int32_t frame,
                                int32_t& valueKind, int32_t cost = 1);
  bool IsDeclaration(int32_t first, int32_t count) const;
  bool IsFunctionDefinition(int32_t first, int32_t count) const;
  double ExecuteWhile(int32_t first, int32_t count, double previous, int32_t frame,
                      int32_t& valueKind);
  double ExecuteFor(int32_t first, int32_t count, double previous, int32_t frame,
                    int32_t& valueKind);
  bool ForConditionStillHolds(int32_t condition, int32_t semicolon, int32_t frame);
  double RunNestedBlock(int32_t firstToken, int32_t count, int32_t parent, int32_t& valueKind);
  int32_t BracedBodyAfterPlainCondition(int32_t first, int32_t count) const;
  double RunWhileBody(int32_t first, int32_t count, int32_t brace, int32_t frame,
                      int32_t& valueKind);

  // Expressions (expressions.cpp).
  double Evaluate(int32_t first, int32_t count, int32_t frame, int32_t& valueKind,
                  int32_t& stop);
  double EvaluateOperand(int32_t token, int32_t& valueKind);
  bool IsPlainAssignment(int32_t first) const;
  double EvaluatePlainAssignment(int32_t first, int32_t& valueKind, int32_t& stop);
  double ReadOperand(int32_t token, int32_t& valueKind);  // EvaluateOperand, callable from other files
  int32_t SkipOperand(int32_t first) const;
  double IncrementSymbol(int32_t symbol, double delta);

  // Calls (calls.cpp).
  double CallExpression(int32_t leftParen, int32_t count, int32_t frame, int32_t& close);
  int32_t SkipGroup(int32_t open);
  double CallSymbols(int32_t firstSymbol, const ArgumentBlock* arguments);
  double RunScriptFunction(int32_t body, int32_t plainBrace, const ArgumentBlock* arguments);
  int32_t PlainBrace(int32_t body) const;
  void BindStringParameter(int32_t symbol, const char* text);
  void WriteArgument(ArgumentBlock& block, double value, int32_t valueKind);

  // The run-wide work budget.
  bool OutOfWork() const { return workLimit >= 0 && workLeft <= 0; }
  // Takes one unit of work; false when the run has none left.
  bool Spend() {
    if (workLimit < 0) return true;
    if (workLeft > 0) {
      if (--workLeft == 0) NoteOutOfWork();
      return true;
    }
    return false;
  }
  // Takes the units of `tokensPassed` tokens.
  void ChargeTokens(int32_t tokensPassed) {
    if (workLimit < 0 || tokensPassed < 64) return;
    const bool hadWork = workLeft > 0;
    workLeft -= tokensPassed >> 6;
    if (hadWork && workLeft <= 0) NoteOutOfWork();
  }
  // Remembers, when an action's budget runs out, which script function was
  // running as its last unit was taken.
  void NoteOutOfWork() {
    NoteStop(hostFunction);
    if (actionNesting > 0 && stoppedFunction < 0)
      stoppedFunction = runningFunction >= 0 ? runningFunction : hostFunction;
  }
  // A run or call that did not finish. The stop is the host's: `symbol` is the
  // script function the host called (-1: none known).
  void NoteStop(int32_t symbol) {
    if (firstStop == kNoStop) firstStop = symbol >= 0 ? symbol : kUnnamedStop;
  }
  // A call refused at the call-depth limit: a stop of the function the host
  // called, and the action's message names the function refused (`symbol`;
  // -1 names the one running).
  void NoteCallDepthStop(int32_t symbol) {
    if (symbol < 0) symbol = runningFunction >= 0 ? runningFunction : hostFunction;
    NoteStop(hostFunction >= 0 ? hostFunction : symbol);
    if (actionNesting > 0 && depthStoppedFunction == kNoStop)
      depthStoppedFunction = symbol >= 0 ? symbol : kUnnamedStop;
  }
  int64_t StartingBudget() const {
    if (workLimit != 0) return workLimit;
    return actionNesting > 0 ? kDefaultActionWorkLimit : kDefaultWorkLimit;
  }

  // Loading (script_loading.cpp).
  int32_t AppendFileText(const char* name, FileHandle file);
  void NoteCut(const char* name, int32_t start, int32_t read);
  void TellWhatWasCut();
  void TellUnreadable(const char* name, const FileError& error, const char* what);
  void TellOfTokensLeftOut();
  void TellOfNamesLeftOut(int32_t nameToken);
  void PlaceOf(int32_t token, char* out, size_t capacity) const;

  // Problems (script_problems.cpp): a line "FILE:LINE: text" for the place of
  // `token`, once per token with `oncePerPlace`.
  void ReportAt(int32_t token, bool oncePerPlace, const char* format, ...);
  // Braces, parentheses and strings of the tokens from `from` to `to`; how
  // many problems were found.
  int32_t CheckTokens(int32_t from, int32_t to);
  // A block, call or evaluation that the nesting limit did not run, at the
  // place it stands (once per place); `function` the symbol of a script
  // function that was not run, -1 for a block or an evaluation.
  void ReportNestingStop(int32_t token, int32_t function);
  // A run's text given where a built-in of that shape reads a number.
  void ReportTextArguments(int32_t symbol, const ArgumentBlock& arguments);

  // The check of the scripts (static_check.cpp).
  void CheckFunctions(int32_t from, int32_t to);
  int32_t CloseOfGroup(int32_t open) const;
  int32_t CloseOfBlock(int32_t open) const;
  int32_t DefinitionBrace(int32_t t) const;
  int32_t ParameterCount(int32_t body) const;
  int32_t SplitArguments(int32_t open, int32_t* first, int32_t capacity, int32_t& close) const;
  void CheckNativeCall(int32_t name, NativeShape shape);
  void CheckHandlerName(int32_t literal);
  void CheckScriptCall(int32_t name, uint32_t parameterCounts);
  void ReportRefusedName(int32_t nameToken) {
    TellOfNamesLeftOut(nameToken);
    ReportAt(nameToken, true, "'%s' is not declared: the table of %d names is full", Text(nameToken),
             static_cast<int>(kSymbolCapacity));
  }

  const char* Text(int32_t token) const { return tokens.TextAt(token); }
  TokenKind Kind(int32_t token) const { return tokens.info[token].kind; }
  int32_t ClampToken(int32_t token) const {
    return token > tokens.EndIndex() ? tokens.EndIndex() : token;
  }

  char scriptText[kScriptTextCapacity];
  int32_t textLength;
  // How much of the text the start-up run tokenized; text after it came from
  // "loadscript" and is never run.
  int32_t tokenizedLength;
  Frame frames[kFrameCount];
  TokenStore tokens;
  int32_t depth;
  FileHandle input;  // "autoexec.txt", held open until teardown while inputHeld
  bool inputHeld;
  SymbolTable symbols;
  // The shape each native symbol was registered with (nullptr: none).
  NativeShape nativeShapes[kSymbolCapacity];
  // The name token of the call a script is making now, 0 for a host call:
  // where a problem of the call itself (text given for a number, nesting
  // too deep) is placed.
  int32_t callSite;
  // Set by a script function that the nesting limit kept from running, for
  // its caller to tell where the call stands.
  bool nestingStopped;
  LineRefusal lineRefusal;
  char lastProblem[kProblemLength + 1];
  // The full text bound to each symbol as a string parameter (its `text` keeps
  // the first 31 characters); string values of bound parameters refer here.
  char boundTexts[kSymbolCapacity][kArgumentLength + 1];
  ArgumentBlock argumentBlocks[kCallNesting];
  static constexpr int32_t kHostNameCache = 64;
  struct HostName {
    const char* name;
    int32_t symbol;
  };
  HostName hostNames[kHostNameCache];
  int32_t callNesting;
  int32_t evaluationNesting;
  // 0 stands for kDefaultWorkLimit and -1 for no limit, so that the engine
  // stays all zero at static initialisation (and in .bss, not in the binary).
  int64_t workLimit;
  int64_t workLeft;
  int32_t actionNesting;
  bool plainRun;
  // The script function whose body runs now, the one the host called last
  // from outside the scripts, and the one running when the action's budget
  // ran out; -1 for none (the outermost action sets them).
  int32_t runningFunction;
  int32_t hostFunction;
  int32_t stoppedFunction;
  // The first script function refused at the call-depth limit in the action
  // (kNoStop for none), and the first stop since the host last asked.
  int32_t depthStoppedFunction;
  int32_t firstStop;
  ScriptFileTable files;
  char scriptFolder[kScriptFolderCapacity];
  ScriptProblems problems;
  // One flag per token slot: a problem at this place was reported already.
  bool reportedAt[TokenStore::kSlotCount];
  DroppedText dropped;
  // The session natives are handed now (see SetSession and CallFunction).
  Session* session = nullptr;
};

// The one engine of the program.
ScriptEngine& Engine();

// Opens an action for as long as it lives (see ScriptEngine::BeginAction).
class ScriptAction {
 public:
  ScriptAction() { Engine().BeginAction(); }
  ~ScriptAction() { Engine().EndAction(); }
  ScriptAction(const ScriptAction&) = delete;
  ScriptAction& operator=(const ScriptAction&) = delete;
};

// Whether the script calls made while it lives all finished: none ran past the
// work limit or was refused at the call-depth limit. Watches nest; an outer
// one sees the stops of an inner one too.
class ScriptStopWatch {
 public:
  ScriptStopWatch() : outer(Engine().TakeFirstStop()) {}
  ~ScriptStopWatch() {
    if (Engine().FirstStop() == ScriptEngine::kNoStop) Engine().KeepFirstStop(outer);
  }
  ScriptStopWatch(const ScriptStopWatch&) = delete;
  ScriptStopWatch& operator=(const ScriptStopWatch&) = delete;
  // True when a call stopped, or the budget was used up before they ran.
  bool Stopped() const {
    return Engine().FirstStop() != ScriptEngine::kNoStop || Engine().WorkUsedUp();
  }
  // The script function that stopped first ("" when none is known).
  const char* Function() const { return Engine().StopName(Engine().FirstStop()); }

 private:
  int32_t outer;
};

// The message of a script function refused at the call-depth limit (an empty
// name for a run with no function): "Script function 'NAME' stopped: it ran
// past the call-depth limit of 1024 nested calls". One place, for every report of it.
void FormatCallDepthStop(const char* function, char* out, size_t capacity);

// Shorthand for a host call: Engine().CallFunction(name).
double HostCall(const char* name);
// A host call in `session`: Engine().CallFunction(session, name).
double HostCall(Session& session, const char* name);

}  // namespace korvanel
