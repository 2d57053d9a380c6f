// Every fixed limit of the script engine, each with its reason. The engine's
// storage is sized by these once, at build time; a script that reaches one is
// cut or refused as each comment says, never read past its storage.
#pragma once

#include <cstdint>

namespace korvanel {

// --- Script text and tokens -------------------------------------------------

// The script text with its terminating zero byte; at most 131,071 characters.
constexpr int32_t kScriptTextCapacity = 0x20000;
// A token keeps at most 1,023 characters (and its terminating zero byte).
constexpr int32_t kTokenLength = 1023;
// Slots in the token store; text beyond the 65,536th token is not tokenized.
constexpr int32_t kTokenCapacity = 65536;
// The pool of token texts. A token's text is never longer than the characters
// it was read from, so the script text needs at most its length plus one
// terminator per token: that always fits, and the rest is room for console
// lines, whose tokens stay until the next reset. The pool never cuts a token:
// a text stops being tokenized where the pool would no longer hold a token of
// the full 1,023 characters.
constexpr int32_t kScriptTextRoom = kScriptTextCapacity;
constexpr int32_t kLineTextRoom = 0x40000;
constexpr int32_t kTokenTextCapacity =
    kScriptTextRoom + kTokenCapacity + 16 + kLineTextRoom + kTokenLength + 1;

// --- Symbols and frames -----------------------------------------------------

// Symbols in the global table; a 1,025th declaration, definition or
// registration is refused (the name stays unknown).
constexpr int32_t kSymbolCapacity = 1024;
// Names are significant to their first 31 characters: a longer name is stored
// cut to 31, and lookups compare only the first 31 characters, so the long
// name keeps finding its own symbol.
constexpr int32_t kNameLength = 31;
// A symbol's `text` holds the first 31 characters of a string parameter's text.
constexpr int32_t kSymbolTextLength = 31;
// Frame 0 is the global frame; a block or call that would need frame 1,024
// does not run and yields 0.
constexpr int32_t kFrameCount = 1024;

// --- Calls ------------------------------------------------------------------

// A call keeps at most 64 arguments; further arguments are still evaluated
// (their side effects happen, in order) but their texts are dropped.
constexpr int32_t kArgumentSlots = 64;
// An argument text keeps its first 255 characters.
constexpr int32_t kArgumentLength = 255;
// Arguments reach a native function as eight zero-terminated texts; a missing
// argument is empty text, never a null pointer.
constexpr int kNativeArgumentCount = 8;
// A parameter list must reach its "{" within 100 steps of the scan; a
// definition whose "{" comes later (or never) binds what it met and runs nothing.
constexpr int32_t kParameterScanSteps = 100;
// Calls written inside the arguments of calls nest at most this deep; a call
// deeper than that is passed over to its ")" and yields 0.
constexpr int32_t kCallNesting = 1024;

// --- Evaluation and statements ----------------------------------------------

// An evaluation looks at most this many tokens from its first one.
constexpr int32_t kEvaluationSteps = 4096;
// Evaluations nested inside one another (right-hand sides, groups, arguments,
// blocks and the calls they make, and the statements that "if", "else" and
// "for" run inside their own) are refused past this depth: the refused
// evaluation yields 0 and stops where it began, the refused statement does not
// run. It keeps deep operator chains, nested statements and recursion from
// exhausting the machine stack: the deepest nesting it allows needs about
// 350 KB of stack in a release build and 700 KB with the sanitizers, so it
// fits the 1 MB a program's main thread gets on Windows with room for the host.
constexpr int32_t kEvaluationNesting = 2400;
// A nested block, the body of a "for" and a script function's call take more
// machine stack than one evaluation (about two, two and six times as much),
// so they count as that many levels of the same limit; one that would pass it
// does not run and yields 0.
constexpr int32_t kBlockNestingCost = 1;  // on top of the evaluation that opens it
constexpr int32_t kForBodyNestingCost = 2;
constexpr int32_t kCallNestingCost = 4;  // on top of the evaluation that makes it
// A host call made while scripts run (a built-in calling back into them) adds
// the built-in's own frames: two levels more.
constexpr int32_t kCallBackNestingCost = 2;
// "while" and "for" run their body at most 4,096 times.
constexpr int32_t kPassLimit = 4096;

// --- Work -------------------------------------------------------------------

// A run of script code (start-up, or one host call with everything it
// causes) does at most this much work; past it every further statement,
// block, call and evaluation yields 0 at once until the run returns. A unit
// is one statement, block, loop pass, call of a function symbol or bound
// parameter, or 64 tokens passed by an evaluation or a block scan. The pass
// limits bound every single loop, but nested loops, blocks and calls can still
// multiply work without end; this ends such runs. About half a second.
constexpr int64_t kRunWorkLimit = int64_t{1} << 25;
// One user action (an Open with all its populating, a Save, a repaint, a
// control's handler, a menu command, a command-line step) shares one budget
// over all the host calls it makes. An ordinary 3000 x 3000 nested loop needs
// 18 to 45 million units; this ends a runaway action within about two seconds.
constexpr int64_t kActionWorkLimit = int64_t{1} << 26;

// What a built-in that does more than a unit's work takes from the budget, so
// that a runaway loop calling it ends within the same time as any other (a
// unit is some 30 ns of the engine's own work; the charges were set from what
// each built-in took per call in such loops, with room to spare).
// A file opened, read and closed ("loadscript", "ImportTable"): a few system calls.
constexpr int64_t kFileWorkCharge = 4096;
// And one unit for every this many bytes read from it.
constexpr int64_t kBytesPerWorkUnit = 64;
// A line shown on the desktop ("StatusText"): a repaint, or a line printed.
constexpr int64_t kDesktopLineWorkCharge = 1024;
// Each map cell a built-in computes or copies ("SetBoostFuelMaps", "ImportTable").
constexpr int64_t kCellWorkCharge = 16;

// --- Problems ---------------------------------------------------------------

// Problem lines kept for the rest of the run; further ones are counted and
// shown as they happen, but not kept.
constexpr int32_t kProblemCapacity = 256;
// A problem line keeps this many characters.
constexpr int32_t kProblemLength = 255;
// Script files whose names are kept, to name them in problem lines; a token
// from a later file is placed in the last one kept.
constexpr int32_t kScriptFileCapacity = 256;
constexpr int32_t kScriptFileNameLength = 255;

}  // namespace korvanel
