// Script loading: "autoexec.txt", the "*.als" files, "loadscript" and the one run of the text.
#include "script/script_loading.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/desktop.h"
#include "platform/file_system.h"
#include "script/limits.h"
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

// The names that the directory search yields for script files, and those of
// entries that lead to no file.
struct ScriptNames {
  std::vector<std::string> files;
  std::vector<std::string> broken;
};

// Names starting with "." and directories are skipped, and so is an entry
// whose kind cannot be found out (a dangling link or a loop of links, which
// opening would create or fail on): that one is told of.
void CollectScriptName(const DirectoryEntry& entry, void* context) {
  if (entry.name[0] == '.' || entry.kind == FileKind::Directory) return;
  auto& names = *static_cast<ScriptNames*>(context);
  (entry.kind == FileKind::Missing ? names.broken : names.files).emplace_back(entry.name);
}

}  // namespace

int32_t ReadScriptMemory(const char* text, int32_t length, char* out, int32_t room,
                         int32_t* consumed) {
  int32_t n = 0;
  int32_t i = 0;
  for (; i < length && n < room; ++i) {
    char c = text[i];
    if (c == 0x1A || c == 0) break;
    if (c == '\r' && i + 1 < length && text[i + 1] == '\n') c = text[++i];
    out[n++] = c;
  }
  if (consumed) *consumed = i;
  return n;
}

TextStart TextStartOf(const uint8_t* bytes, int32_t count) {
  if (count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return TextStart::Utf8Mark;
  if (count >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
    return TextStart::Utf16;
  // UTF-16 without a mark: one byte of the first character is zero.
  if (count >= 2 && (bytes[0] == 0) != (bytes[1] == 0)) return TextStart::Utf16;
  return TextStart::Plain;
}

// Reads an open file's text into the script text at its end, never past its
// capacity: a UTF-8 byte-order mark is skipped, UTF-16 text is left out with a
// message. Text the capacity leaves out is noted for one message (see
// TellWhatWasCut). Returns how many characters came.
int32_t ScriptEngine::AppendFileText(const char* name, FileHandle file) {
  int32_t count = 0;
  FileError error;
  if (!ReadFromStart(file, fileBytes, kFileBytesCapacity, count, error)) {
    ReportFileFailure(nullptr, name, error.text);
    ReportFile(name, 1, "could not be read (%s): it was not loaded", error.text);
    return 0;
  }
  int32_t from = 0;
  switch (TextStartOf(fileBytes, count)) {
    case TextStart::Utf16: {
      char message[DroppedText::kNameLength + 128];
      std::snprintf(message, sizeof message,
                    "%s is UTF-16 text: none of it was loaded (scripts are read as UTF-8 or ANSI "
                    "text)", name);
      TheDesktop().ShowMessage(message, "");
      ReportFile(name, 1, "UTF-16 text: none of it was loaded (scripts are read as UTF-8 or ANSI text)");
      return 0;
    }
    case TextStart::Utf8Mark: from = 3; break;
    case TextStart::Plain: break;
  }
  const int32_t room = kScriptTextCapacity - 1 - textLength;
  int32_t consumed = 0;
  const int32_t read = ReadScriptMemory(reinterpret_cast<const char*>(fileBytes) + from,
                                        count - from, scriptText + textLength, room, &consumed);
  const int32_t next = from + consumed;
  const bool droppedSome = next < count && fileBytes[next] != 0 && fileBytes[next] != 0x1A;
  if (droppedSome) {
    NoteCut(name, textLength, read);
    int32_t line = 1;
    for (int32_t i = textLength; i < textLength + read; ++i)
      if (scriptText[i] == '\n') ++line;
    if (read == 0) {
      ReportFile(name, 1, "the script text is full (%d characters): nothing of this file was loaded",
                 static_cast<int>(kScriptTextCapacity - 1));
    } else {
      ReportFile(name, line, "the script text is full (%d characters): the rest of this file from here "
                 "was dropped", static_cast<int>(kScriptTextCapacity - 1));
    }
  }
  scriptText[textLength + read] = 0;
  return read;
}

// Remembers the first file the capacity cut, and counts the later ones.
void ScriptEngine::NoteCut(const char* name, int32_t start, int32_t read) {
  if (dropped.textFullShown) return;
  if (dropped.cut) {
    ++dropped.laterFiles;
    return;
  }
  dropped.cut = true;
  std::snprintf(dropped.cutFile, sizeof dropped.cutFile, "%s", name);
  dropped.cutLine = 1;
  for (int32_t i = start; i < start + read; ++i)
    if (scriptText[i] == '\n') ++dropped.cutLine;
}

// "NAME could not be read (REASON): WHAT" as a message, counted as a failure.
void ScriptEngine::TellUnreadable(const char* name, const FileError& error, const char* what) {
  char why[FileError::kCapacity];
  std::snprintf(why, sizeof why, "%s", error.text);
  if (why[0] >= 'A' && why[0] <= 'Z') why[0] = static_cast<char>(why[0] - 'A' + 'a');
  char message[DroppedText::kNameLength + FileError::kCapacity + 64];
  std::snprintf(message, sizeof message, "%s could not be read (%s): %s", name, why, what);
  ReportFailure(message, nullptr);
}

// The place of a token as "FILE, line N".
void ScriptEngine::PlaceOf(int32_t token, char* out, size_t capacity) const {
  const char* file = "(text)";
  int32_t line = 1;
  const int32_t offset = tokens.textOffset[token];
  if (offset != TokenStore::kNoTextOffset) files.Place(scriptText, offset, file, line);
  std::snprintf(out, capacity, "%s, line %d", file, static_cast<int>(line));
}

// Text beyond the last token the store could take: one message naming where
// the kept tokens end.
void ScriptEngine::TellOfTokensLeftOut() {
  if (dropped.tokensFullShown || tokens.count < kTokenCapacity) return;
  const int32_t last = TokenStore::kFirst + tokens.count - 1;
  const int32_t offset = tokens.textOffset[last];
  if (offset == TokenStore::kNoTextOffset) return;
  bool more = false;
  for (int32_t i = offset + static_cast<int32_t>(std::strlen(Text(last))); i < textLength && !more; ++i)
    more = scriptText[i] != ' ' && scriptText[i] != '\t' && scriptText[i] != '\n' && scriptText[i] != '\r';
  if (!more) return;
  dropped.tokensFullShown = true;
  char place[DroppedText::kNameLength + 32];
  PlaceOf(last, place, sizeof place);
  char message[sizeof place + 128];
  std::snprintf(message, sizeof message,
                "The scripts hold more than %d tokens: everything after %s was dropped",
                static_cast<int>(kTokenCapacity), place);
  TheDesktop().ShowMessage(message, "");
}

// The first name the full symbol table refuses: one message naming it and its place.
void ScriptEngine::TellOfNamesLeftOut(int32_t nameToken) {
  if (dropped.namesFullShown) return;
  dropped.namesFullShown = true;
  char place[DroppedText::kNameLength + 32];
  PlaceOf(nameToken, place, sizeof place);
  char message[sizeof place + kTokenLength + 128];
  std::snprintf(message, sizeof message,
                "The scripts declare more than %d names: '%s' (%s) and every new name after it "
                "were dropped",
                static_cast<int>(kSymbolCapacity), Text(nameToken), place);
  TheDesktop().ShowMessage(message, "");
}

// One message for all the text the capacity left out, once in a run.
void ScriptEngine::TellWhatWasCut() {
  if (!dropped.cut || dropped.textFullShown) return;
  dropped.textFullShown = true;
  char message[DroppedText::kNameLength + 256];
  int length = std::snprintf(message, sizeof message,
                             "The script text is full (%d characters): the rest of %s from line %d "
                             "was dropped",
                             static_cast<int>(kScriptTextCapacity - 1), dropped.cutFile,
                             static_cast<int>(dropped.cutLine));
  if (dropped.laterFiles > 0 && length > 0 && static_cast<size_t>(length) < sizeof message)
    std::snprintf(message + length, sizeof message - static_cast<size_t>(length),
                  ", and %d later file%s added nothing", static_cast<int>(dropped.laterFiles),
                  dropped.laterFiles == 1 ? "" : "s");
  TheDesktop().ShowMessage(message, "");
}

bool ScriptEngine::SetScriptFolder(const char* folder) {
  if (folder == nullptr) folder = "";
  if (std::strlen(folder) >= sizeof scriptFolder) return false;
  std::snprintf(scriptFolder, sizeof scriptFolder, "%s", folder);
  return true;
}

bool FolderHasScripts(const char* folder) {
  char directory[ScriptEngine::kScriptFolderCapacity];
  if (folder == nullptr || folder[0] == 0) {
    if (!CurrentDirectory(directory, sizeof directory)) return false;
  } else {
    std::snprintf(directory, sizeof directory, "%s", folder);
  }
  char startup[ScriptEngine::kScriptFolderCapacity + 16];
  if (!PathInFolder(directory, "autoexec.txt", startup, sizeof startup)) return false;
  const FileKind kind = KindOf(startup);
  if (kind != FileKind::Missing && kind != FileKind::Directory) return true;
  ScriptNames names;
  FileError error;
  return ListDirectory(directory, kScriptExtension, CollectScriptName, &names, error) &&
         !names.files.empty();
}

bool ScriptEngine::LoadStartupScripts(const char* name) {
  if (inputHeld) CloseFile(input);
  inputHeld = false;
  // Messages and problems name the file as given; it is read from the script folder.
  const char* path = name;
  char joined[kScriptFolderCapacity + 256];
  if (scriptFolder[0] != 0) {
    if (!PathInFolder(scriptFolder, name, joined, sizeof joined)) {
      FileError tooLong;
      tooLong.Set("the path is too long");
      TellUnreadable(name, tooLong, "no script file was loaded");
      return false;
    }
    path = joined;
  }
  FileError error;
  if (!OpenOrCreateRegularFile(path, input, error)) {
    // Nothing else loads without it, as ever; now it says so.
    TellUnreadable(name, error, "no script file was loaded");
    ReportFile(name, 1, "could not be opened (%s): no script file was loaded", error.text);
    return false;
  }
  inputHeld = true;
  files.Add(name, 0);
  dropped.loadingStartup = true;
  textLength = 0;
  textLength = AppendFileText(name, input);
  LoadScriptDirectory();
  dropped.loadingStartup = false;
  TellWhatWasCut();
  RegisterNative("loadscript", NativeLoadScript, "s");
  return true;
}

// Every "*.als" entry of the script folder in byte order of the names, so
// that every system loads them in the same order.
bool ScriptEngine::LoadScriptDirectory() {
  char directory[kScriptFolderCapacity];
  if (scriptFolder[0] != 0) std::snprintf(directory, sizeof directory, "%s", scriptFolder);
  else if (!CurrentDirectory(directory, sizeof directory)) return true;
  ScriptNames names;
  FileError error;
  if (!ListDirectory(directory, kScriptExtension, CollectScriptName, &names, error)) return true;
  std::sort(names.files.begin(), names.files.end());
  std::sort(names.broken.begin(), names.broken.end());
  for (const std::string& name : names.broken)
    ReportFile(name.c_str(), 1, "a link that leads to no file (dangling, or a loop of links): it was not loaded");
  for (const std::string& name : names.files) AppendScriptFile(name.c_str());
  return true;
}

bool ScriptEngine::AppendScriptFile(const char* name) {
  FileHandle file;
  FileError error;
  // A name that is not absolute is read from the script folder; messages and
  // problems name it as given. A file that is not there is not made:
  // "loadscript" of a missing name loads nothing and leaves the folder as it was.
  char path[kScriptFolderCapacity + 256];
  const bool fits = PathInFolder(scriptFolder, name, path, sizeof path);
  if (!fits) error.Set("the path is too long");
  if (!fits || !OpenRegularFile(path, file, error)) {
    // At start-up there is no status bar yet: the reason goes into a message.
    if (dropped.loadingStartup) TellUnreadable(name, error, "it was not loaded");
    else ReportFileFailure(nullptr, name, error.text);
    ReportFile(name, 1, "could not be opened (%s): it was not loaded", error.text);
    return false;
  }
  files.Add(name, textLength);
  textLength += AppendFileText(name, file);
  CloseFile(file);
  // A file appended after start-up ("loadscript" in a run) tells of its own cut.
  if (!dropped.loadingStartup) TellWhatWasCut();
  return true;
}
bool ScriptEngine::AppendScriptText(const char* text, int32_t length) {
  const int32_t n = textLength;
  files.Add("(text)", n);
  if (length >= 3 && TextStartOf(reinterpret_cast<const uint8_t*>(text), length) == TextStart::Utf8Mark) {
    text += 3;
    length -= 3;
  }
  const int32_t read = ReadScriptMemory(text, length, scriptText + n, kScriptTextCapacity - 1 - n);
  scriptText[n + read] = 0;
  textLength += read;
  return true;
}

bool ScriptEngine::RunScript() {
  if (depth != 0) return false;
  if (actionNesting == 0) workLeft = StartingBudget();
  Tokenize(scriptText, textLength, tokens);
  tokenizedLength = textLength;
  CheckTokens(TokenStore::kFirst, tokens.EndIndex());
  TellOfTokensLeftOut();
  frames[0].tokens = TokenStore::kFirst;
  frames[0].tokenCount = tokens.count;
  int32_t valueKind = 0;
  ExecuteBlock(0, valueKind);
  // After the run, so that text "loadscript" added counts for its declarations.
  CheckFunctions(TokenStore::kFirst, tokens.EndIndex());
  return true;
}

bool ScriptEngine::RunLine(const char* text, double& value, int32_t& valueKind) {
  value = 0;
  valueKind = 0;
  if (depth != 0 || text == nullptr) {
    lineRefusal = LineRefusal::Busy;
    return false;
  }
  const int32_t kept = tokens.count;
  AppendTokens(text, static_cast<int32_t>(std::strlen(text)), tokens);
  // A statement left open at the end of the text never runs; a typed line
  // need not end with ";" (an empty statement after a complete one does nothing).
  AppendTokens(";", 1, tokens);
  lineRefusal = LineRefusal::None;
  if (tokens.count >= kTokenCapacity || tokens.textFull) {
    // The line may have been cut short: run none of it, and give the slots back.
    TokenizeAfter("", 0, tokens, kept, false);
    lineRefusal = LineRefusal::NoRoom;
    return false;
  }
  // A bracket left open would swallow or cut the line: it is a problem, and
  // nothing of the line runs. The line's names are checked as the scripts' are.
  const int32_t lineStart = TokenStore::kFirst + kept;
  if (CheckTokens(lineStart, tokens.EndIndex()) > 0) {
    TokenizeAfter("", 0, tokens, kept, false);
    lineRefusal = LineRefusal::Brackets;
    return false;
  }
  CheckFunctions(lineStart, tokens.EndIndex());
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
double NativeLoadScript(Session*, const char* const* args) {
  ScriptEngine& engine = Engine();
  const int32_t before = engine.TextLength();
  const bool loaded = engine.AppendScriptFile(args[0]);
  // The file's opening and reading are work of the run, whether or not it loaded.
  engine.ChargeWork(kFileWorkCharge + (engine.TextLength() - before) / kBytesPerWorkUnit);
  return loaded ? 1 : 0;
}

}  // namespace korvanel
