// Script loading: "autoexec.txt", the "*.als" files, "loadscript" and the one run of the text.
#include "script/script_loading.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "script/script_engine.h"

namespace korvanel {
namespace {

// A file's bytes before the text rules apply. Each character of text takes at
// most two bytes (CR LF), so this holds all a file can add to a full text.
constexpr int32_t kFileBytesCapacity = 2 * kScriptTextCapacity;
uint8_t fileBytes[kFileBytesCapacity];

// The directory search matches what "*.als.*" matches for the plain case:
// names ending in ".als", in any letter case as the Windows file system
// compares them.
constexpr char kScriptExtension[] = ".als";

// Reads an open file's text into the script text at `textLength`, never past
// its capacity; returns how many characters came.
int32_t AppendFileText(FileHandle file, char* scriptText, int32_t textLength) {
  int32_t count = 0;
  FileError error;
  if (!ReadFromStart(file, fileBytes, kFileBytesCapacity, count, error)) count = 0;
  const int32_t room = kScriptTextCapacity - 1 - textLength;
  const int32_t read = ReadScriptMemory(reinterpret_cast<const char*>(fileBytes), count,
                                        scriptText + textLength, room);
  scriptText[textLength + read] = 0;
  return read;
}

// Collects the names that the directory search yields for script files:
// names starting with "." and directories are skipped, and so is an entry
// whose kind cannot be found out (a dangling link, which opening would create).
void CollectScriptName(const DirectoryEntry& entry, void* context) {
  if (entry.name[0] == '.') return;
  if (entry.kind == FileKind::Directory || entry.kind == FileKind::Missing) return;
  static_cast<std::vector<std::string>*>(context)->emplace_back(entry.name);
}

}  // namespace

int32_t ReadScriptMemory(const char* text, int32_t length, char* out, int32_t room) {
  int32_t n = 0;
  for (int32_t i = 0; i < length && n < room; ++i) {
    char c = text[i];
    if (c == 0x1A || c == 0) break;
    if (c == '\r' && i + 1 < length && text[i + 1] == '\n') c = text[++i];
    out[n++] = c;
  }
  return n;
}

bool ScriptEngine::LoadStartupScripts(const char* path) {
  if (inputHeld) CloseFile(input);
  inputHeld = false;
  FileError error;
  if (!OpenOrCreateRegularFile(path, input, error)) return false;
  inputHeld = true;
  files.Add(path, 0);
  textLength = AppendFileText(input, scriptText, 0);
  LoadScriptDirectory();
  RegisterNative("loadscript", NativeLoadScript);
  return true;
}

// Every "*.als" entry of the current directory in byte order of the names, so
// that every system loads them in the same order.
bool ScriptEngine::LoadScriptDirectory() {
  char directory[512];
  if (!CurrentDirectory(directory, sizeof directory)) return true;
  std::vector<std::string> names;
  FileError error;
  if (!ListDirectory(directory, kScriptExtension, CollectScriptName, &names, error)) return true;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) AppendScriptFile(name.c_str());
  return true;
}

bool ScriptEngine::AppendScriptFile(const char* path) {
  FileHandle file;
  FileError error;
  if (!OpenOrCreateRegularFile(path, file, error)) return false;
  files.Add(path, textLength);
  textLength += AppendFileText(file, scriptText, textLength);
  CloseFile(file);
  return true;
}
bool ScriptEngine::AppendScriptText(const char* text, int32_t length) {
  const int32_t n = textLength;
  files.Add("(text)", n);
  const int32_t read = ReadScriptMemory(text, length, scriptText + n, kScriptTextCapacity - 1 - n);
  scriptText[n + read] = 0;
  textLength += read;
  return true;
}

bool ScriptEngine::RunScript() {
  if (depth != 0) return false;
  if (actionNesting == 0) workLeft = StartingBudget();
  Tokenize(scriptText, textLength, tokens);
  CheckTokens();
  frames[0].tokens = TokenStore::kFirst;
  frames[0].tokenCount = tokens.count;
  int32_t valueKind = 0;
  ExecuteBlock(0, valueKind);
  return true;
}

bool ScriptEngine::RunLine(const char* text, double& value, int32_t& valueKind) {
  value = 0;
  valueKind = 0;
  if (depth != 0 || text == nullptr) return false;
  const int32_t kept = tokens.count;
  AppendTokens(text, static_cast<int32_t>(std::strlen(text)), tokens);
  // A statement left open at the end of the text never runs; a typed line
  // need not end with ";" (an empty statement after a complete one does nothing).
  AppendTokens(";", 1, tokens);
  if (tokens.count >= kTokenCapacity) {
    // The line may have been cut short: run none of it, and give the slots back.
    TokenizeAfter("", 0, tokens, kept, false);
    return false;
  }
  workLeft = workLimit == 0 ? kDefaultWorkLimit : workLimit;
  // Functions run with the top frame's token count from their body on, so it
  // covers every token, the line's included.
  frames[0].tokens = TokenStore::kFirst + kept;
  frames[0].tokenCount = tokens.count;
  frames[0].result = 0;
  ExecuteBlock(0, valueKind);
  value = frames[0].result;
  frames[0].tokens = TokenStore::kFirst;
  return true;
}

// "loadscript"(path): appends the file's text, exactly as the argument reads
// (a string literal keeps its quotes); 1 when it could be opened or created.
double NativeLoadScript(const char* const* args) {
  return Engine().AppendScriptFile(args[0]) ? 1 : 0;
}

}  // namespace korvanel
