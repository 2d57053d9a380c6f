// Reading the first sheet of an .xlsx workbook (a zip archive of XML parts) and
// writing a map as one: the archive's directory is checked before anything is
// inflated, and the XML is scanned by a reader that knows no entities but the
// five predefined ones and character references.
#include "table/workbook.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace korvanel {

namespace {

constexpr const char* kDamaged = "is a damaged workbook";
// An archive of more entries than this is no workbook of a map.
constexpr uint32_t kMaxEntries = 4096;

// Puts the bytes together low byte first, as a zip archive stores its numbers, so the position
// needs no alignment. The caller must already know that the bytes lie inside the data.
uint32_t Read16(const unsigned char* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Starts from a fresh GridError, so no line or field of an earlier fault stays behind; both are 0,
// which marks a fault of the whole file. It returns nothing, hence the callers' "return Fail(...),
// false".
void Fail(GridError& error, const char* reason, const std::string& detail = "") {
  error = GridError{};
  error.reason = reason;
  error.detail = detail;
}

// One file of the archive, as its central directory gives it.
struct Entry {
  std::string name;
  // `packed` is the size as stored and `size` the size after inflating; `offset` is where the
  // part's local header starts, not its data.
  uint32_t method = 0, flags = 0, crc = 0, packed = 0, size = 0, offset = 0;
};

// The archive's central directory: every check that needs no inflating.
class Archive {
 public:
  Archive(const char* data, size_t size)
      : bytes(reinterpret_cast<const unsigned char*>(data)), length(size) {}

  // Finds the end record, checks the directory it points to and collects the entries. Find and
  // Extract work on what this leaves behind, so it must have returned true before they are used.
  bool Open(GridError& error) {
    // The end record alone takes 22 bytes. The test also keeps `length - 22` below from wrapping
    // round.
    if (length < 22) return Fail(error, kDamaged), false;
    // The end record lies in the last 22 bytes plus a comment of at most 65,535.
    size_t at = length - 22;
    // The lowest place the end record can start. For a file of 100,000 bytes that is 100,000 - 22
    // - 65,535 = 34,443; for one of up to 65,557 bytes it is 0.
    const size_t lowest = length > 22 + 65535 ? length - 22 - 65535 : 0;
    // Searches backwards, so the signature nearest the end of the file is taken. The bound is
    // tested before stepping down, so `at` cannot pass below 0.
    while (Read32(bytes + at) != 0x06054b50) {
      if (at == lowest) return Fail(error, kDamaged), false;
      --at;
    }
    const unsigned char* end = bytes + at;
    const uint32_t count = Read16(end + 10), directorySize = Read32(end + 12);
    const uint32_t directory = Read32(end + 16);
    // Disk numbers other than 0 mean an archive in several volumes. A count or offset with all
    // bits set is how zip64 says that the real value is kept in another record, which is not read
    // here.
    if (Read16(end + 4) != 0 || Read16(end + 6) != 0 || count == 0xFFFF ||
        directory == 0xFFFFFFFF)
      return Fail(error, "is a workbook split over several files or too large to read"), false;
    if (count > kMaxEntries) return Fail(error, "holds too many parts for a workbook"), false;
    // Added in 64 bits, since the sum of two 32-bit numbers could wrap and look small. The
    // directory has to end at or before the end record.
    if (static_cast<uint64_t>(directory) + directorySize > at) return Fail(error, kDamaged), false;
    size_t p = directory;
    for (uint32_t i = 0; i < count; ++i) {
      // The fixed 46 bytes of a directory record must lie before the end record before any of them
      // is read.
      if (p + 46 > at || Read32(bytes + p) != 0x02014b50) return Fail(error, kDamaged), false;
      const unsigned char* h = bytes + p;
      Entry entry;
      entry.flags = Read16(h + 8);
      entry.method = Read16(h + 10);
      entry.crc = Read32(h + 16);
      entry.packed = Read32(h + 20);
      entry.size = Read32(h + 24);
      const uint32_t nameLength = Read16(h + 28), extra = Read16(h + 30), comment = Read16(h + 32);
      entry.offset = Read32(h + 42);
      // The name, the extra field and the comment vary in length, so the whole record is checked
      // again before the name is copied out of it.
      if (p + 46 + nameLength + extra + comment > at) return Fail(error, kDamaged), false;
      entry.name.assign(reinterpret_cast<const char*>(h + 46), nameLength);
      entries.push_back(std::move(entry));
      p += 46 + nameLength + extra + comment;
    }
    return true;
  }

  // Compares names exactly, case included, and gives the first match when a name occurs twice. The
  // pointer leads into `entries`, so it holds only while the archive lives and Open is not called
  // again.
  const Entry* Find(const std::string& name) const {
    for (const Entry& entry : entries)
      if (entry.name == name) return &entry;
    return nullptr;
  }

  // The part's bytes; refused before inflating when it says it is larger
  // than the limit, and when it inflates to anything but what it says.
  bool Extract(const Entry& entry, std::string& out, GridError& error) const {
    // Bit 0 of the flags marks an encrypted entry.
    if (entry.flags & 1) return Fail(error, "is an encrypted workbook"), false;
    // Tested on the declared size before `out` and `room` are allocated, so a small file that
    // declares a huge part costs no memory.
    if (entry.size > kMaxWorkbookPartBytes) {
      char detail[240];
      std::snprintf(detail, sizeof detail,
                    "the workbook's part %s would inflate to %u bytes, more than the %zu MB a "
                    "map's workbook may hold",
                    entry.name.c_str(), entry.size, kMaxWorkbookPartBytes >> 20);
      return Fail(error, "is too large", detail), false;
    }
    const uint64_t local = entry.offset;
    if (local + 30 > length || Read32(bytes + local) != 0x04034b50)
      return Fail(error, kDamaged), false;
    // The local header has its own name and extra lengths, which may differ from those in the
    // directory, so the start of the data is worked out from the local ones.
    const uint64_t start = local + 30 + Read16(bytes + local + 26) + Read16(bytes + local + 28);
    if (start + entry.packed > length) return Fail(error, kDamaged), false;
    out.assign(entry.size, '\0');
    if (entry.method == 0) {
      // A stored part is copied as it stands, so both sizes must agree; otherwise the copy below
      // could read more than the `packed` bytes that were checked.
      if (entry.packed != entry.size) return Fail(error, kDamaged), false;
      if (entry.size) std::memcpy(out.data(), bytes + start, entry.size);
    } else if (entry.method == 8) {
      z_stream stream{};
      // Negative window bits tell zlib to expect a raw deflate stream without its own header and
      // checksum, which is how a zip archive holds it.
      if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return Fail(error, kDamaged), false;
      stream.next_in = const_cast<Bytef*>(bytes + start);
      stream.avail_in = entry.packed;
      // One byte of room more than declared, to see an archive that lies.
      std::string room(static_cast<size_t>(entry.size) + 1, '\0');
      stream.next_out = reinterpret_cast<Bytef*>(room.data());
      stream.avail_out = entry.size + 1;
      // The whole stream is inflated in one call. If a part declares 10 bytes and yields 11,
      // `produced` is 11 and the part is refused; if it yields more, the room runs out and the
      // result is not Z_STREAM_END.
      const int result = inflate(&stream, Z_FINISH);
      const uLong produced = stream.total_out;
      inflateEnd(&stream);
      if (result != Z_STREAM_END || produced != entry.size) return Fail(error, kDamaged), false;
      std::memcpy(out.data(), room.data(), entry.size);
    } else {
      return Fail(error, "is a workbook compressed in a way that is not read"), false;
    }
    // The checksum is taken over the unpacked bytes, so it covers stored and deflated parts alike.
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data()),
                            static_cast<uInt>(out.size()));
    if (crc != entry.crc) return Fail(error, kDamaged), false;
    return true;
  }

 private:
  // The caller's data, not copied: it must outlive the archive.
  const unsigned char* bytes;
  size_t length;
  std::vector<Entry> entries;
};

// XML, as the parts of a workbook use it: elements with attributes, text,
// comments, processing instructions and CDATA. A document type declaration is
// refused, so no entity is ever defined, let alone expanded.
struct XmlToken {
  // Stays End when Next returns false. The views below point into the scanned part, so a token
  // must not be used after that string is changed or gone.
  enum Kind { Open, Close, Text, End } kind = End;
  std::string_view name;   // Open, Close: the element's name, prefix and all
  std::string_view attributes;  // Open: the raw text after the name
  std::string_view text;   // Text: the raw text, references not yet decoded
  bool empty = false;      // Open: "<x/>", which closes at once
  bool cdata = false;      // Text from a CDATA section: taken as it stands
};

// Hands out one token at a time and does not check that tags nest or match; the callers keep their
// own flags for where they are. Next returns false both at the end and on a fault, so Failed must
// be asked after the loop.
class XmlScanner {
 public:
  explicit XmlScanner(std::string_view part) : s(part) {}
  bool Failed() const { return failed; }
  bool HasDoctype() const { return doctype; }

  bool Next(XmlToken& token) {
    token = XmlToken{};
    if (p >= s.size()) return false;
    // Everything up to the next tag is one Text token, including the blanks and line ends between
    // tags; callers drop what lies outside the elements they want.
    if (s[p] != '<') {
      const size_t next = s.find('<', p);
      token.kind = XmlToken::Text;
      token.text = s.substr(p, (next == std::string_view::npos ? s.size() : next) - p);
      p = next == std::string_view::npos ? s.size() : next;
      return true;
    }
    if (s.compare(p, 4, "<!--") == 0) return Skip("-->") && Next(token);
    if (s.compare(p, 2, "<?") == 0) return Skip("?>") && Next(token);
    if (s.compare(p, 9, "<![CDATA[") == 0) {
      const size_t close = s.find("]]>", p + 9);
      if (close == std::string_view::npos) return Stop();
      token.kind = XmlToken::Text;
      token.cdata = true;
      token.text = s.substr(p + 9, close - p - 9);
      p = close + 3;
      return true;
    }
    // This test must come after those for comments and CDATA, which also begin with "<!".
    if (s.compare(p, 2, "<!") == 0) {
      doctype = true;  // <!DOCTYPE, <!ENTITY: never read
      return Stop();
    }
    const size_t close = TagEnd(p + 1);
    if (close == std::string_view::npos) return Stop();
    std::string_view inside = s.substr(p + 1, close - p - 1);
    p = close + 1;
    if (!inside.empty() && inside[0] == '/') {
      token.kind = XmlToken::Close;
      token.name = Trim(inside.substr(1));
      return true;
    }
    token.kind = XmlToken::Open;
    // For `<c r="A1"/>` the slash is cut off, leaving the name "c" and the attributes ` r="A1"`.
    // No Close token follows such an element, so callers must look at `empty` before they wait for
    // one.
    if (!inside.empty() && inside.back() == '/') {
      token.empty = true;
      inside.remove_suffix(1);
    }
    size_t nameEnd = 0;
    while (nameEnd < inside.size() && !IsSpace(inside[nameEnd])) ++nameEnd;
    token.name = inside.substr(0, nameEnd);
    token.attributes = inside.substr(nameEnd);
    return true;
  }

  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

 private:
  bool Skip(const char* until) {
    const size_t at = s.find(until, p);
    if (at == std::string_view::npos) return Stop();
    p = at + std::strlen(until);
    return true;
  }
  // Moves to the end of the text as well, so every later call of Next returns false too. Returning
  // false lets callers end with "return Stop()".
  bool Stop() {
    failed = true;
    p = s.size();
    return false;
  }
  // The '>' that ends a tag, outside quoted attribute values.
  size_t TagEnd(size_t from) const {
    // The quote character that is open, or 0. In `<a b="x>y">` the first '>' lies inside the value
    // and is passed over.
    char quote = 0;
    for (size_t i = from; i < s.size(); ++i) {
      if (quote) {
        if (s[i] == quote) quote = 0;
      } else if (s[i] == '"' || s[i] == '\'') {
        quote = s[i];
      } else if (s[i] == '>') {
        return i;
      }
    }
    return std::string_view::npos;
  }
  // Trims the right end only, enough for a closing tag written as "</row >".
  static std::string_view Trim(std::string_view v) {
    while (!v.empty() && IsSpace(v.back())) v.remove_suffix(1);
    return v;
  }

  std::string_view s;
  size_t p = 0;
  bool failed = false, doctype = false;
};

// The name without its namespace prefix: "x:c" is "c".
std::string_view Local(std::string_view name) {
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Appends a character as UTF-8.
void PutUtf8(std::string& out, uint32_t c) {
  // The caller keeps `c` at or below 0x10FFFF. As an example, 0x20AC takes the three-byte branch
  // and becomes E2 82 AC.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Text with its references decoded: the five predefined entities and
// character references; false for any other (they could only come from a
// document type, which is never read).
bool Decode(std::string_view raw, std::string& out) {
  // Adds to `out` without clearing it, so text that arrives in pieces can be joined. On false,
  // what was decoded before the fault is still in `out`.
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      out += raw[i];
      continue;
    }
    const size_t semi = raw.find(';', i);
    // Leaves room for a name of up to 11 characters; the longest plain reference, "#x10FFFF", has
    // 8. A lone '&' far from any ';' is refused here.
    if (semi == std::string_view::npos || semi - i > 12) return false;
    const std::string_view name = raw.substr(i + 1, semi - i - 1);
    if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "amp") out += '&';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name.size() > 1 && name[0] == '#') {
      // "&#x41;" is read with base 16 and "&#65;" with base 10; both give 65, the letter A.
      const bool hex = name[1] == 'x';
      const std::string digits(name.substr(hex ? 2 : 1));
      char* stop = nullptr;
      const unsigned long c = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
      // Digits that do not read to their end, the character 0 and anything past the last Unicode
      // code point are refused.
      if (digits.empty() || *stop || c == 0 || c > 0x10FFFF) return false;
      PutUtf8(out, static_cast<uint32_t>(c));
    } else {
      return false;
    }
    i = semi;
  }
  return true;
}

// The value of attribute `name` (without prefix when `local`), decoded; false when absent.
bool Attribute(std::string_view attributes, std::string_view name, std::string& value,
               bool local = false) {
  // Walks the name="value" pairs in order and stops at the first match. Broken syntax before the
  // match also returns false, like an absent attribute, and in both cases `value` keeps its old
  // content, so callers that reuse a string must clear it themselves.
  size_t i = 0;
  while (i < attributes.size()) {
    while (i < attributes.size() && XmlScanner::IsSpace(attributes[i])) ++i;
    const size_t nameStart = i;
    while (i < attributes.size() && attributes[i] != '=' && !XmlScanner::IsSpace(attributes[i])) ++i;
    std::string_view key = attributes.substr(nameStart, i - nameStart);
    while (i < attributes.size() && XmlScanner::IsSpace(attributes[i])) ++i;
    if (i >= attributes.size() || attributes[i] != '=') return false;
    ++i;
    while (i < attributes.size() && XmlScanner::IsSpace(attributes[i])) ++i;
    if (i >= attributes.size()) return false;
    const char quote = attributes[i];
    if (quote != '"' && quote != '\'') return false;
    const size_t close = attributes.find(quote, i + 1);
    if (close == std::string_view::npos) return false;
    // With `local`, "r:id" matches "id", whatever prefix the document chose; "sheetId" still does
    // not.
    if ((local ? Local(key) : key) == name) {
      value.clear();
      return Decode(attributes.substr(i + 1, close - i - 1), value);
    }
    i = close + 1;
  }
  return false;
}

// A cell reference's column and row, from 0: "B3" is (1, 2).
bool CellPlace(const std::string& reference, int64_t& column, int64_t& row) {
  // The letters count in base 26 with A as 1, since there is no letter for zero. "AB3" gives 1,
  // then 1 * 26 + 2 = 28, less one is column 27, and row 2. Lower-case letters and '$' are
  // refused.
  size_t i = 0;
  column = 0;
  while (i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z') {
    column = column * 26 + (reference[i] - 'A' + 1);
    // The cap inside the loop keeps a long run of letters from overflowing; the row below has its
    // own.
    if (column > 1 << 20) return false;
    ++i;
  }
  // There must be at least one letter and something after the letters.
  if (i == 0 || i == reference.size()) return false;
  row = 0;
  for (; i < reference.size(); ++i) {
    if (reference[i] < '0' || reference[i] > '9') return false;
    row = row * 10 + (reference[i] - '0');
    if (row > 1 << 21) return false;
  }
  --column;
  --row;
  // "A0" ends up as row -1 and is refused here.
  return row >= 0;
}

// The reverse of CellPlace, used for messages and for written cells. Column 27, row 2: c = 28
// gives 'B', then c = 27 / 26 = 1 gives 'A' in front of it, so "AB3".
std::string CellName(int64_t column, int64_t row) {
  std::string letters;
  for (int64_t c = column + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row + 1);
}

// To be called once the scanner has failed. It sets the error and returns false, so a caller can
// return its result directly.
bool BadXml(GridError& error, const XmlScanner& scanner, const char* part) {
  if (scanner.HasDoctype())
    Fail(error, "holds XML with a document type",
         std::string("the workbook's part ") + part +
             " declares a document type, which a workbook never needs: it is not read");
  else
    Fail(error, kDamaged);
  return false;
}

// A part's text, or "" with no error when the archive has no such part.
bool PartText(const Archive& archive, const std::string& name, std::string& text, bool needed,
              GridError& error) {
  text.clear();
  const Entry* entry = archive.Find(name);
  // A missing part that is not needed counts as success with empty text; ReadWorkbookText then
  // skips it by testing for empty.
  if (!entry) {
    if (needed) Fail(error, kDamaged, "the workbook has no part " + name);
    return !needed;
  }
  return archive.Extract(*entry, text, error);
}

// The shared strings: each <si>'s <t> texts joined.
bool SharedStrings(const std::string& part, std::vector<std::string>& strings, GridError& error) {
  XmlScanner scanner(part);
  XmlToken token;
  bool inItem = false, inText = false;
  while (scanner.Next(token)) {
    const std::string_view name = Local(token.name);
    if (token.kind == XmlToken::Open && name == "si") {
      // An empty <si/> gets its slot too: cells name a shared string by its position, and a
      // skipped one would shift all that follow.
      strings.emplace_back();
      inItem = !token.empty;
    } else if (token.kind == XmlToken::Close && name == "si") {
      inItem = false;
    } else if (token.kind == XmlToken::Open && name == "t" && inItem) {
      inText = !token.empty;
    } else if (token.kind == XmlToken::Close && name == "t") {
      inText = false;
    } else if (token.kind == XmlToken::Text && inText && !strings.empty()) {
      // Adds to the last string, so an item in several runs, "Bo" and "ost", becomes "Boost".
      if (token.cdata) strings.back() += token.text;
      else if (!Decode(token.text, strings.back())) return Fail(error, kDamaged), false;
    }
  }
  if (scanner.Failed()) return BadXml(error, scanner, "xl/sharedStrings.xml");
  return true;
}

// Whether a number format's code shows a date or a time: d, m, y, h or s
// outside quotes and brackets ("[Red]" is a colour, "[h]" a duration).
bool DateCode(const std::string& code) {
  bool quoted = false;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    // A closing quote turns the flag off and then falls through the tests below, none of which it
    // matches.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    // A backslash shows the next character literally, so the h in "0\h" says nothing about time.
    if (c == '\\') {
      ++i;
      continue;
    }
    // The whole bracket is skipped, so "[Red]0.0" is a number, while "[h]:mm" still counts as a
    // time through its m.
    if (c == '[') {
      const size_t close = code.find(']', i);
      if (close == std::string::npos) return false;
      i = close;
      continue;
    }
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower == 'd' || lower == 'm' || lower == 'y' || lower == 'h' || lower == 's') return true;
  }
  return false;
}

// Which cell styles show dates, by their index in <cellXfs>.
bool DateStyles(const std::string& part, std::vector<bool>& dates, GridError& error) {
  XmlScanner scanner(part);
  XmlToken token;
  std::vector<std::pair<long, bool>> formats;  // custom formats: id, shows a date
  bool inCellXfs = false;
  std::string value;
  while (scanner.Next(token)) {
    const std::string_view name = Local(token.name);
    // Collected as they come and looked up when an <xf> is met, so a custom format has to stand
    // before <cellXfs> in the part to be found.
    if (token.kind == XmlToken::Open && name == "numFmt") {
      std::string id, code;
      if (Attribute(token.attributes, "numFmtId", id) && Attribute(token.attributes, "formatCode", code))
        formats.emplace_back(std::strtol(id.c_str(), nullptr, 10), DateCode(code));
    } else if (token.kind == XmlToken::Open && name == "cellXfs") {
      // Other lists in the styles part hold <xf> elements as well; counting those would shift the
      // indices that cells use.
      inCellXfs = !token.empty;
    } else if (token.kind == XmlToken::Close && name == "cellXfs") {
      inCellXfs = false;
    } else if (token.kind == XmlToken::Open && name == "xf" && inCellXfs) {
      long id = 0;
      if (Attribute(token.attributes, "numFmtId", value)) id = std::strtol(value.c_str(), nullptr, 10);
      // The built-in formats 14 to 22 and 45 to 47 are dates and times.
      bool date = (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
      // A custom format with the same id overrides the built-in answer, and of several the last
      // one wins.
      for (const auto& format : formats)
        if (format.first == id) date = format.second;
      // One entry for each <xf>, date or not, so that the index here equals the number in a cell's
      // "s" attribute.
      dates.push_back(date);
    }
  }
  if (scanner.Failed()) return BadXml(error, scanner, "xl/styles.xml");
  return true;
}

// The path of the first sheet, from the workbook and its relationships.
bool FirstSheetPath(const Archive& archive, std::string& path, GridError& error) {
  std::string part;
  if (!PartText(archive, "xl/workbook.xml", part, true, error)) return false;
  std::string id;
  {
    // The block ends this scanner before `part` is filled again below, since its views point into
    // that string. Scanning stops at the first <sheet>, so Failed speaks only of the text up to
    // there.
    XmlScanner scanner(part);
    XmlToken token;
    while (scanner.Next(token))
      if (token.kind == XmlToken::Open && Local(token.name) == "sheet") {
        if (!Attribute(token.attributes, "id", id, true)) return Fail(error, kDamaged), false;
        break;
      }
    if (scanner.Failed()) return BadXml(error, scanner, "xl/workbook.xml");
  }
  if (id.empty()) return Fail(error, "is a workbook without sheets"), false;
  if (!PartText(archive, "xl/_rels/workbook.xml.rels", part, true, error)) return false;
  XmlScanner scanner(part);
  XmlToken token;
  std::string value, target;
  // Finds the relationship whose Id is the one the sheet named; `target` is filled only for that
  // one.
  while (scanner.Next(token))
    if (token.kind == XmlToken::Open && Local(token.name) == "Relationship" &&
        Attribute(token.attributes, "Id", value) && value == id &&
        Attribute(token.attributes, "Target", target))
      break;
  if (scanner.Failed()) return BadXml(error, scanner, "xl/_rels/workbook.xml.rels");
  if (target.empty()) return Fail(error, kDamaged, "the workbook's first sheet is missing"), false;
  // A target is relative to the workbook's folder unless it starts with a slash:
  // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and "/xl/worksheets/sheet1.xml"
  // just loses its slash, as archive names have none.
  path = target[0] == '/' ? target.substr(1) : "xl/" + target;
  return true;
}

// Appends a text field, quoted when it holds a tab, a quote or a line end.
void AppendTextField(std::string& out, const std::string& text) {
  if (text.find_first_of("\t\"\r\n") == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    // Quotes inside a quoted field are doubled, the form FieldReader describes: a field 5" pipe is
    // written as "5"" pipe".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

// The convention for the text that ReadWorkbookText makes: tabs between fields and a point as the
// decimal mark, with no grouping mark. Nothing is guessed from the text, so `assumed` stays false.
TextConvention WorkbookConvention() {
  TextConvention convention;
  convention.separator = '\t';
  convention.decimal = '.';
  convention.grouping = 0;
  return convention;
}

// Turns the first sheet into tab-separated lines, so that a workbook can go on as a pasted grid
// would. Shared strings and styles are read before the sheet because its cells refer to both by
// index. On false, `text` may hold the part written so far and must not be used.
bool ReadWorkbookText(const char* data, size_t size, std::string& text, int64_t& beyond,
                      GridError& error) {
  text.clear();
  beyond = 0;
  error = GridError{};
  if (size > kMaxWorkbookBytes) return Fail(error, "is a workbook larger than 16 MB"), false;
  Archive archive(data, size);
  if (!archive.Open(error)) return false;
  std::string sheetPath, part;
  if (!FirstSheetPath(archive, sheetPath, error)) return false;
  std::vector<std::string> strings;
  // Shared strings and styles may be missing, as in a workbook that WriteWorkbook made; the sheet
  // itself may not.
  if (!PartText(archive, "xl/sharedStrings.xml", part, false, error)) return false;
  if (!part.empty() && !SharedStrings(part, strings, error)) return false;
  std::vector<bool> dates;
  if (!PartText(archive, "xl/styles.xml", part, false, error)) return false;
  if (!part.empty() && !DateStyles(part, dates, error)) return false;
  if (!PartText(archive, sheetPath, part, true, error)) return false;

  XmlScanner scanner(part);
  XmlToken token;
  // `row` and `column` are the place in the sheet of the cell being read, `line` and `field` the
  // place the written text has reached. finishCell brings the second pair up to the first.
  int64_t row = -1, column = -1, line = 0, field = 0;  // the text's place: line, field
  std::string type, style, value, inline_, reference, formula;
  bool inCell = false, inValue = false, inInline = false, inFormula = false, hasValue = false;
  bool hasFormula = false;
  // Writes the cell just read, once its value is complete; false means that `error` is set and
  // reading must stop.
  auto finishCell = [&]() -> bool {
    // Cells past the limits are dropped before any other check, so a date or an unsaved formula
    // out there stops nothing. Numbers among them are counted, so the caller can learn that data
    // was left out.
    if (row >= kMaxSheetRows || column >= kMaxSheetColumns) {
      if (hasValue && (type.empty() || type == "n")) ++beyond;
      return true;
    }
    // Formulas are not calculated here; the value saved beside the formula is what can be read.
    if (hasFormula && !hasValue) {
      Fail(error, "holds a formula without a saved value",
           "cell " + CellName(column, row) + " is a formula with no saved value: open the "
           "workbook in its spreadsheet program and save it again");
      return false;
    }
    // An empty cell writes nothing; the next filled one makes up the distance. After A1, a value
    // in C3 first adds two line ends, then two tabs, so it lands in the third field of the third
    // line.
    if (!hasValue && type != "inlineStr") return true;
    while (line < row) text += '\n', ++line, field = 0;
    while (field < column) text += '\t', ++field;
    if (type == "s") {
      char* stop = nullptr;
      const unsigned long index = std::strtoul(value.c_str(), &stop, 10);
      if (*stop || index >= strings.size()) return Fail(error, kDamaged), false;
      AppendTextField(text, strings[index]);
    } else if (type == "inlineStr") {
      AppendTextField(text, inline_);
    } else if (type == "str" || type == "e" || type == "b") {
      // A formula's text, an error such as "#DIV/0!", TRUE or FALSE: no number.
      AppendTextField(text, type == "b" ? (value == "1" ? "TRUE" : "FALSE") : value);
    } else if (type == "d") {
      Fail(error, "holds a date", "cell " + CellName(column, row) + " holds a date, not a number");
      return false;
    } else {
      // A cell without a style uses the first one, index 0. An index past the list, as when the
      // workbook has no styles part, is taken as a plain number.
      const unsigned long index = style.empty() ? 0 : std::strtoul(style.c_str(), nullptr, 10);
      if (index < dates.size() && dates[index]) {
        Fail(error, "holds a date",
             "cell " + CellName(column, row) + " holds a date, not a number");
        return false;
      }
      // The number is copied as the file spells it; turning it into a value is left to whoever
      // reads the text.
      AppendTextField(text, value);
    }
    return true;
  };
  while (scanner.Next(token)) {
    const std::string_view name = Local(token.name);
    if (token.kind == XmlToken::Open) {
      if (name == "row") {
        if (Attribute(token.attributes, "r", value)) {
          const long r = std::strtol(value.c_str(), nullptr, 10);
          if (r <= row || r < 1 || r > (1 << 21)) return Fail(error, kDamaged), false;
          row = r - 1;
        } else {
          // A row without a number follows the one before it; from -1, the first becomes row 0.
          ++row;
        }
        // So that a first cell without a reference lands in column 0.
        column = -1;
      } else if (name == "c") {
        if (row < 0) return Fail(error, kDamaged), false;
        if (Attribute(token.attributes, "r", reference)) {
          int64_t c = 0, r = 0;
          // A reference must name the current row and lie to the right of the last cell. The text
          // can only be added to at its end, so a cell further left, or the same one twice, could
          // not be placed.
          if (!CellPlace(reference, c, r) || r != row || c <= column)
            return Fail(error, kDamaged), false;
          column = c;
        } else {
          ++column;
        }
        // Attribute leaves the string alone when it finds nothing, so without the clearing this
        // cell would inherit the type or style of the one before.
        if (!Attribute(token.attributes, "t", type)) type.clear();
        if (!Attribute(token.attributes, "s", style)) style.clear();
        value.clear();
        inline_.clear();
        hasValue = hasFormula = false;
        inCell = !token.empty;
        // "<c/>" has no closing tag, so it is finished at once.
        if (token.empty && !finishCell()) return false;
      } else if (inCell && name == "v") {
        inValue = !token.empty;
        hasValue = true;
      } else if (inCell && name == "f") {
        hasFormula = true;
        inFormula = !token.empty;
      } else if (inCell && name == "is") {
        inInline = !token.empty;
      }
    } else if (token.kind == XmlToken::Close) {
      if (name == "c" && inCell) {
        inCell = false;
        if (!finishCell()) return false;
      } else if (name == "v") {
        inValue = false;
      } else if (name == "f") {
        inFormula = false;
      } else if (name == "is") {
        inInline = false;
      }
    } else if (token.kind == XmlToken::Text) {
      // Text outside a value, an inline string or a formula, such as the blanks between tags,
      // belongs to nothing and is dropped.
      std::string* into = inValue ? &value : (inInline ? &inline_ : (inFormula ? &formula : nullptr));
      if (!into) continue;
      if (token.cdata) *into += token.text;
      else if (!Decode(token.text, *into)) return Fail(error, kDamaged), false;
      // Text inside <is> makes the cell an inline string whatever its "t" said, so finishCell
      // writes `inline_`.
      if (inInline) type = "inlineStr";
    }
    // Tested while reading, not after, so the text stops growing soon after it passes the limit.
    if (text.size() > kMaxGridTextBytes) return Fail(error, "is longer than 4 MB"), false;
  }
  if (scanner.Failed()) return BadXml(error, scanner, sheetPath.c_str());
  // Ends the last line. Rows after the last filled cell have written nothing, so they do not
  // appear in the text.
  if (row >= 0) text += '\n';
  return true;
}

namespace {

// The archive of the written workbook: its parts stored, not compressed (a
// map's sheet is a few kilobytes), each with its checksum.
class ArchiveWriter {
 public:
  // Writes the local header and the content to `out` at once and keeps the matching directory
  // record aside, because the directory has to follow the last part.
  void Add(const char* name, const std::string& content) {
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(content.data()),
                            static_cast<uInt>(content.size()));
    // Must be taken before the header is appended: the directory record points at the header's
    // first byte.
    const auto offset = static_cast<uint32_t>(out.size());
    const auto size = static_cast<uint32_t>(content.size());
    const auto nameLength = static_cast<uint16_t>(std::strlen(name));
    Put32(out, 0x04034b50);
    // Flag 0x0800 says that names are UTF-8, and method 0 that the content is stored. Time and
    // date are constants, so the same map gives the same bytes.
    Put16(out, 20), Put16(out, 0x0800), Put16(out, 0), Put16(out, 0), Put16(out, 0x21);
    // The size stands twice, packed and unpacked, which are equal for a stored part.
    Put32(out, static_cast<uint32_t>(crc)), Put32(out, size), Put32(out, size);
    Put16(out, nameLength), Put16(out, 0);
    out += name;
    out += content;
    Put32(directory, 0x02014b50);
    Put16(directory, 20), Put16(directory, 20), Put16(directory, 0x0800), Put16(directory, 0);
    Put16(directory, 0), Put16(directory, 0x21);
    Put32(directory, static_cast<uint32_t>(crc)), Put32(directory, size), Put32(directory, size);
    Put16(directory, nameLength), Put16(directory, 0), Put16(directory, 0);
    Put16(directory, 0), Put16(directory, 0), Put32(directory, 0), Put32(directory, offset);
    directory += name;
    ++count;
  }
  // Closes the archive with the directory and the end record. It moves `out` away, so it is to be
  // called once, after the last Add.
  std::string Finish() {
    const auto start = static_cast<uint32_t>(out.size());
    out += directory;
    Put32(out, 0x06054b50);
    Put16(out, 0), Put16(out, 0), Put16(out, count), Put16(out, count);
    // The closing 0 is the length of the archive's comment; with none, the end record is exactly
    // the last 22 bytes, where Archive::Open looks first.
    Put32(out, static_cast<uint32_t>(directory.size())), Put32(out, start), Put16(out, 0);
    return std::move(out);
  }

 private:
  static void Put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  }
  static void Put32(std::string& s, uint32_t v) {
    // Low half first: 0x04034b50 is written as 50 4B 03 04, which Read32 puts together again.
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
  }
  std::string out, directory;
  uint16_t count = 0;
};

// Quotes are escaped too, since the sheet's name goes into an attribute. Bytes of 0x80 and above
// pass unchanged, which keeps UTF-8 text whole.
void AppendXmlText(std::string& out, const std::string& text) {
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters other than tab and line ends are not allowed in XML.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += c;
    }
  }
}

// The text stands in the cell itself, so the written workbook needs no shared strings part.
void TextCell(std::string& out, int64_t column, int64_t row, const std::string& text) {
  out += "<c r=\"" + CellName(column, row) + "\" t=\"inlineStr\"><is><t>";
  AppendXmlText(out, text);
  out += "</t></is></c>";
}

// Without a "t" attribute the cell is a number. `number` goes in unescaped, so it must already be
// a plain number with a point as its decimal mark.
void NumberCell(std::string& out, int64_t column, int64_t row, const char* number) {
  out += "<c r=\"" + CellName(column, row) + "\"><v>";
  out += number;
  out += "</v></c>";
}

constexpr const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// These are namespace names that a reader compares as text; they must stay exactly as they are,
// and nothing is fetched from them.
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelations = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kDocumentRelations =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

}  // namespace

// Lays the table out as one sheet, with a row of column labels and a column of row labels where
// the codec has them, then wraps it in the parts a workbook needs.
std::string WriteWorkbook(const HexTable& table, const char* sheetName) {
  const bool columnLabels = table.codec.ColumnLabel != nullptr;
  const bool rowLabels = table.codec.RowLabel != nullptr;
  // How far the labels push the values: with both kinds, the value at column 0, row 0 goes to B2;
  // with none, to A1.
  const int64_t top = columnLabels ? 1 : 0, left = rowLabels ? 1 : 0;
  std::string sheet = std::string(kXmlHead) + "<worksheet xmlns=\"" + kMain + "\"><sheetData>";
  if (columnLabels) {
    sheet += "<row r=\"1\">";
    AxisLabel axis;
    const char* corner = table.ColumnLabelText(-1, axis);
    if (left) TextCell(sheet, 0, 0, corner ? corner : "");
    for (int32_t c = 0; c < table.columns; ++c) {
      const char* label = table.ColumnLabelText(c, axis);
      std::string text = label ? label : "";
      // The unit makes the heading a text such as "20 psi". A column without a label gets an empty
      // text cell and no unit.
      if (label) text += axis.psi ? " psi" : " In/Hg";
      TextCell(sheet, c + left, 0, text);
    }
    sheet += "</row>";
  }
  char number[64];
  for (int32_t r = 0; r < table.rows; ++r) {
    // Rows count from 1 in the sheet, so with column labels the first row of values is row 2.
    sheet += "<row r=\"" + std::to_string(r + top + 1) + "\">";
    if (rowLabels) {
      AxisLabel axis;
      const char* label = table.RowLabelText(r, axis);
      std::string text = label ? label : "";
      char* stop = nullptr;
      std::strtod(text.c_str(), &stop);
      // A label that reads as a number to its end, like "1500", becomes a number cell; "1500 rpm"
      // stays text. An empty label must be excluded first, because strtod stops at its end as
      // well.
      if (!text.empty() && *stop == '\0') NumberCell(sheet, 0, r + top, text.c_str());
      else TextCell(sheet, 0, r + top, text);
    }
    for (int32_t c = 0; c < table.columns; ++c) {
      // The point is passed explicitly because sheet XML uses it whatever the desktop's locale.
      FormatExact(table.GetValue(c, r), '.', number, sizeof number);
      NumberCell(sheet, c + left, r + top, number);
    }
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";

  // A null or empty name becomes "Map". It is escaped here because it is put into the workbook
  // part as it stands.
  std::string name;
  AppendXmlText(name, sheetName && sheetName[0] ? sheetName : "Map");
  ArchiveWriter archive;
  // The part names listed here must match the names given to Add below, or a reader will not know
  // what the parts are.
  archive.Add("[Content_Types].xml",
              std::string(kXmlHead) +
                  "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                  "<Default Extension=\"rels\" ContentType=\"application/"
                  "vnd.openxmlformats-package.relationships+xml\"/>"
                  "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                  "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                  "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                  "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
                  "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>");
  archive.Add("_rels/.rels", std::string(kXmlHead) + "<Relationships xmlns=\"" + kRelations +
                                 "\"><Relationship Id=\"rId1\" Type=\"" + kDocumentRelations +
                                 "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  // "rId1" ties this sheet to the relationship of that Id in the next part; FirstSheetPath follows
  // the same link when the file is read back.
  archive.Add("xl/workbook.xml", std::string(kXmlHead) + "<workbook xmlns=\"" + kMain +
                                     "\" xmlns:r=\"" + kDocumentRelations + "\"><sheets><sheet name=\"" +
                                     name + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  archive.Add("xl/_rels/workbook.xml.rels",
              std::string(kXmlHead) + "<Relationships xmlns=\"" + kRelations +
                  "\"><Relationship Id=\"rId1\" Type=\"" + kDocumentRelations +
                  "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
  archive.Add("xl/worksheets/sheet1.xml", sheet);
  return archive.Finish();
}

}  // namespace korvanel
