// Script loading: "autoexec.txt", the "*.als" files, "loadscript" and the one run of the text.
#include "script/script_loading.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "script/script_engine.h"

namespace korvanel {
namespace {

// Opens a file for reading; a file that does not exist is created empty and
// opened. A directory does not open (it holds no text to read).
std::FILE* OpenOrCreate(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr && errno == ENOENT) {
    std::FILE* created = std::fopen(path, "ab");
    if (created == nullptr) return nullptr;
    std::fclose(created);
    file = std::fopen(path, "rb");
  }
  if (file == nullptr) return nullptr;
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

// The directory search matches what "*.als.*" matches for the plain case:
// names ending in ".als", in any letter case as the Windows file system
// compares them.
bool HasScriptExtension(const char* name) {
  const size_t n = std::strlen(name);
  if (n < 4) return false;
  const char* tail = name + n - 4;
  return tail[0] == '.' && (tail[1] | 32) == 'a' && (tail[2] | 32) == 'l' && (tail[3] | 32) == 's';
}

}  // namespace

int32_t ReadScriptStream(std::FILE* stream, char* out, int32_t room) {
  int32_t n = 0;
  while (n < room) {
    int c = std::getc(stream);
    if (c == EOF || c == 0x1A) break;
    if (c == 0) {
      std::ungetc(c, stream);  // the zero byte is not consumed
      break;
    }
    if (c == '\r') {
      const int next = std::getc(stream);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, stream);
      }
    }
    out[n++] = static_cast<char>(c);
  }
  return n;
}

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
  if (input != nullptr) std::fclose(input);
  input = OpenOrCreate(path);
  if (input == nullptr) return false;
  files.Add(path, 0);
  textLength = ReadScriptStream(input, scriptText, kScriptTextCapacity - 1);
  scriptText[textLength] = 0;
  LoadScriptDirectory();
  RegisterNative("loadscript", NativeLoadScript);
  return true;
}

// Every "*.als" entry of the current directory in byte order of the names;
// names starting with "." and directories are skipped, and so is an entry
// whose kind cannot be found out (a dangling link, which opening would create).
bool ScriptEngine::LoadScriptDirectory() {
  char directory[512];
  if (getcwd(directory, sizeof directory) == nullptr) return true;
  DIR* search = opendir(directory);
  if (search == nullptr) return true;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(search)) {
    const char* name = entry->d_name;
    if (name[0] == '.' || !HasScriptExtension(name)) continue;
    struct stat info {};
    if (stat(name, &info) != 0 || S_ISDIR(info.st_mode)) continue;
    names.emplace_back(name);
  }
  closedir(search);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) AppendScriptFile(name.c_str());
  return true;
}

bool ScriptEngine::AppendScriptFile(const char* path) {
  std::FILE* file = OpenOrCreate(path);
  if (file == nullptr) return false;
  const int32_t n = textLength;
  files.Add(path, n);
  const int32_t read = ReadScriptStream(file, scriptText + n, kScriptTextCapacity - 1 - n);
  scriptText[n + read] = 0;
  textLength += read;
  std::fclose(file);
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
  workLeft = workLimit == 0 ? kDefaultWorkLimit : workLimit;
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
