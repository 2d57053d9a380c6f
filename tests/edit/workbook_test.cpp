// .xlsx workbooks: a map written and read back, what spreadsheet programs put
// into their sheets, and archives and XML that must be refused.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "table/workbook.h"

namespace korvanel::testing {
namespace {

// A zip archive made by hand, so that each part can be stored, deflated, or
// made to lie about its size.
class Zip {
 public:
  // `declared` overrides the size the directory gives (0: the true one).
  void Add(const std::string& name, const std::string& content, bool deflate = true,
           uint32_t declared = 0) {
    std::string packed = content;
    uint16_t method = 0;
    if (compress) {
      method = 8;
      z_stream s{};
      deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
      packed.assign(deflateBound(&s, static_cast<uLong>(content.size())), '\0');
      s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
      s.avail_in = static_cast<uInt>(content.size());
      s.next_out = reinterpret_cast<Bytef*>(packed.data());
      s.avail_out = static_cast<uInt>(packed.size());
      ::deflate(&s, Z_FINISH);
      packed.resize(s.total_out);
      deflateEnd(&s);
    }
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    const uint32_t size = declared ? declared : static_cast<uint32_t>(content.size());
    const auto offset = static_cast<uint32_t>(out.size());
    Put32(out, 0x04034b50), Put16(out, 20), Put16(out, 0), Put16(out, method), Put32(out, 0);
    Put32(out, crc), Put32(out, static_cast<uint32_t>(packed.size())), Put32(out, size);
    Put16(out, static_cast<uint32_t>(name.size())), Put16(out, 0);
    out += name + packed;
    Put32(dir, 0x02014b50), Put16(dir, 20), Put16(dir, 20), Put16(dir, 0), Put16(dir, method);
    Put32(dir, 0), Put32(dir, crc), Put32(dir, static_cast<uint32_t>(packed.size()));
    Put32(dir, size), Put16(dir, static_cast<uint32_t>(name.size())), Put16(dir, 0), Put16(dir, 0);
    Put16(dir, 0), Put16(dir, 0), Put32(dir, 0), Put32(dir, offset);
    dir += name;
    ++count;
  }
  std::string Finish() const {
    std::string all = out + dir;
    Put32(all, 0x06054b50), Put16(all, 0), Put16(all, 0), Put16(all, count), Put16(all, count);
    Put32(all, static_cast<uint32_t>(dir.size())), Put32(all, static_cast<uint32_t>(out.size()));
    Put16(all, 0);
    return all;
  }

 private:
  static void Put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  }
  static void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
  }
  std::string out, dir;
  uint32_t count = 0;
};

const char* kWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
    "<sheet name=\"First\" sheetId=\"1\" r:id=\"rId7\"/><sheet name=\"Second\" sheetId=\"2\" "
    "r:id=\"rId8\"/></sheets></workbook>";
const char* kRelations =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId8\" Target=\"worksheets/sheet2.xml\"/>"
    "<Relationship Id=\"rId7\" Target=\"/xl/worksheets/first.xml\"/></Relationships>";

std::string Sheet(const std::string& rows) {
  return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/"
         "spreadsheetml/2006/main\"><sheetData>" + rows + "</sheetData></worksheet>";
}

// A workbook of two sheets whose first (by the workbook's order) holds `rows`.
std::string Book(const std::string& rows, const std::string& styles = "",
                 const std::string& strings = "") {
  Zip zip;
  zip.Add("xl/workbook.xml", kWorkbook);
  zip.Add("xl/_rels/workbook.xml.rels", kRelations);
  zip.Add("xl/worksheets/sheet2.xml", Sheet("<row r=\"1\"><c r=\"A1\"><v>99</v></c></row>"));
  zip.Add("xl/worksheets/first.xml", Sheet(rows));
  if (!styles.empty()) zip.Add("xl/styles.xml", styles);
  if (!strings.empty()) zip.Add("xl/sharedStrings.xml", strings);
  return zip.Finish();
}

std::string Text(const std::string& book, std::string* why = nullptr) {
  std::string text;
  int64_t beyond = 0;
  GridError error;
  if (ReadWorkbookText(book.data(), book.size(), text, beyond, error)) return text;
  if (why) *why = GridErrorMessage("Import Map", error);
  return "refused";
}

TEST(Workbook, TheFirstSheetReadsAsTextOfItsCells) {
  const std::string strings =
      "<sst><si><t>in/Hg</t></si><si><r><t>20.68 </t></r><r><t>In/Hg</t></r></si></sst>";
  const std::string styles =
      "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"0.00&quot;x&quot;\"/>"
      "</numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>";
  // Shared strings, a styled number, a formula with its saved value, an inline
  // string, a merged area's empty cells, a gap of a column and a row.
  const std::string rows =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>703</v></c><c r=\"B2\" s=\"1\"><v>1.5</v></c>"
      "<c r=\"D2\"><f>B2*1.05</f><v>1.5750000000000002</v></c></row>"
      "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>a &amp; &#x42;</t></is></c></row>";
  EXPECT_EQ(Text(Book(rows, styles, strings)),
            "in/Hg\t20.68 In/Hg\n703\t1.5\t\t1.5750000000000002\n\na & B\n");
}

TEST(Workbook, WhatIsNoNumberOrCannotBeReadIsRefusedWithItsCause) {
  const std::string dates =
      "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
  struct {
    const char* name;
    std::string book;
    const char* message;
  } cases[] = {
      {"a formula without a saved value",
       Book("<row r=\"1\"><c r=\"C1\"><f>A1*1.05</f></c></row>"),
       "Import Map: cell C1 is a formula with no saved value: open the workbook in its "
       "spreadsheet program and save it again"},
      {"a date by its style", Book("<row r=\"2\"><c r=\"B2\" s=\"1\"><v>45000</v></c></row>", dates),
       "Import Map: cell B2 holds a date, not a number"},
      {"an ISO date cell", Book("<row r=\"1\"><c r=\"A1\" t=\"d\"><v>2024-01-01</v></c></row>"),
       "Import Map: cell A1 holds a date, not a number"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_EQ(Text(c.book, &why), "refused");
    EXPECT_EQ(why, c.message);
  }
}

TEST(Workbook, EntitiesAreNeverExpanded) {
  // The billion laughs and an external entity: a document type is refused
  // before any entity could be defined.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 "
      "\"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]><worksheet><sheetData><row r=\"1\">"
      "<c r=\"A1\" t=\"inlineStr\"><is><t>&lol2;</t></is></c></row></sheetData></worksheet>";
  const std::string external =
      "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
      "<worksheet/>";
  for (const std::string& sheet : {laughs, external}) {
    Zip zip;
    zip.Add("xl/workbook.xml", kWorkbook);
    zip.Add("xl/_rels/workbook.xml.rels", kRelations);
    zip.Add("xl/worksheets/first.xml", sheet);
    std::string why;
    EXPECT_EQ(Text(zip.Finish(), &why), "refused");
    EXPECT_EQ(why, "Import Map: the workbook's part xl/worksheets/first.xml declares a document "
                   "type, which a workbook never needs: it is not read");
  }
  // An entity without a document type is no entity: the text is damaged.
  std::string why;
  EXPECT_EQ(Text(Book("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&lol;</t></is></c></row>"),
                 &why),
            "refused");
  EXPECT_EQ(why, "Import Map: the text is a damaged workbook");
}

TEST(Workbook, ArchivesThatLieOrAreDamagedAreRefusedBeforeTheyHarm) {
  std::string why;
  // A zip bomb: 24 MB of zeros that deflate to about 24 KB, declared as what
  // they are: refused by the size the directory gives, before inflating.
  {
    Zip zip;
    zip.Add("xl/workbook.xml", kWorkbook);
    zip.Add("xl/_rels/workbook.xml.rels", kRelations);
    zip.Add("xl/worksheets/first.xml", std::string(24u << 20, '0'));
    EXPECT_EQ(Text(zip.Finish(), &why), "refused");
    EXPECT_EQ(why, "Import Map: the workbook's part xl/worksheets/first.xml would inflate to "
                   "25165824 bytes, more than the 16 MB a map's workbook may hold");
  }
  // The same bomb declaring a small size: inflating stops at that size.
  {
    Zip zip;
    zip.Add("xl/workbook.xml", kWorkbook);
    zip.Add("xl/_rels/workbook.xml.rels", kRelations);
    zip.Add("xl/worksheets/first.xml", std::string(20u << 20, '0'), true, 1000);
    EXPECT_EQ(Text(zip.Finish(), &why), "refused");
    EXPECT_EQ(why, "Import Map: the text is a damaged workbook");
  }
  const std::string good = Book("<row r=\"1\"><c r=\"A1\"><v>5</v></c></row>");
  ASSERT_EQ(Text(good), "5\n");
  // Cut anywhere, or with a byte changed anywhere, the archive is refused or
  // read whole; it never reads past its end.
  for (size_t cut = 0; cut < good.size(); cut += 7) {
    SCOPED_TRACE(cut);
    const std::string text = Text(good.substr(0, cut));
    EXPECT_EQ(text, "refused");
  }
  for (size_t at = 0; at < good.size(); at += 3) {
    std::string spoilt = good;
    spoilt[at] = static_cast<char>(spoilt[at] ^ 0x5A);
    const std::string text = Text(spoilt);
    EXPECT_TRUE(text == "refused" || text == "5\n") << at << ": " << text;
  }
  // An archive that is no workbook.
  Zip other;
  other.Add("readme.txt", "hello");
  EXPECT_EQ(Text(other.Finish(), &why), "refused");
  EXPECT_EQ(why, "Import Map: the workbook has no part xl/workbook.xml");
}

TEST(Workbook, AMillionRowsAreRefusedOrCountedNeverHeld) {
  // A million rows of one number each take 40 MB of XML: refused by size.
  std::string rows;
  rows.reserve(45u << 20);
  for (int r = 1; r <= 1000000; ++r)
    rows += "<row r=\"" + std::to_string(r) + "\"><c><v>1</v></c></row>";
  std::string why;
  EXPECT_EQ(Text(Book(rows), &why), "refused");
  EXPECT_NE(why.find("more than the 16 MB"), std::string::npos) << why;
  // 5,000 rows fit the part: those past the rows turned into text are counted.
  rows.clear();
  for (int r = 1; r <= 5000; ++r) rows += "<row r=\"" + std::to_string(r) + "\"><c><v>1</v></c></row>";
  const std::string book = Book(rows);
  std::string text;
  int64_t beyond = 0;
  GridError error;
  ASSERT_TRUE(ReadWorkbookText(book.data(), book.size(), text, beyond, error)) << error.reason;
  EXPECT_EQ(beyond, 5000 - kMaxSheetRows);
}

}  // namespace
}  // namespace korvanel::testing
