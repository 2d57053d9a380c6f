// Tests of the tokenizer: the worked examples, comments and strings, and its limits.
#include "script/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvanel {
namespace {

TokenStore store;  // 2 MB: static storage, never on the stack

std::vector<std::string> Tokens(const std::string& text) {
  const int32_t n = Tokenize(text.data(), static_cast<int32_t>(text.size()), store);
  std::vector<std::string> out;
  for (int32_t i = 0; i < n; ++i) out.emplace_back(store.TextAt(TokenStore::kFirst + i));
  return out;
}

struct TokenCase {
  const char* text;
  std::vector<std::string> tokens;
};

class TokenizerCases : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerCases, SplitsAsTheLanguageReadsIt) {
  EXPECT_EQ(Tokens(GetParam().text), GetParam().tokens) << "text: " << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TokenizerCases,
    ::testing::Values(
        TokenCase{"", {}},
        TokenCase{" \t\r\n ", {}},
        TokenCase{"num lofuel = 0x1F;", {"num", "lofuel", "=", "0x1F", ";"}},
        TokenCase{"if(a==b){x=x+1;}",
                  {"if", "(", "a", "==", "b", ")", "{", "x", "=", "x", "+", "1", ";", "}"}},
        TokenCase{"i++;", {"i", "++", ";"}},
        TokenCase{"a<==b", {"a", "<=", "=", "b"}},
        TokenCase{"x=-1;", {"x", "=-", "1", ";"}},
        TokenCase{"x = -1;", {"x", "=", "-", "1", ";"}},
        TokenCase{"a != b", {"a", "!", "=", "b"}},
        TokenCase{"x *= 2 /= 3", {"x", "*", "=", "2", "/", "=", "3"}},
        TokenCase{"1e-5 3.5", {"1e", "-", "5", "3.5"}},
        TokenCase{"a&&b||c<>d", {"a", "&&", "b", "||", "c", "<>", "d"}},
        TokenCase{"MsgBox(\"two words\", \"\");",
                  {"MsgBox", "(", "\"two words\"", ",", "\"\"", ")", ";"}},
        TokenCase{"abc\"d e\"f", {"abc\"d e\"", "f"}},
        TokenCase{"\"s\"word", {"\"s\"", "word"}},
        TokenCase{"x // old value\ny;", {"x", "y", ";"}},
        TokenCase{"x // comment to the end", {"x"}},
        TokenCase{"a/b", {"a", "/", "b"}},
        // The comment inside the literal skips the rest of its line; the line
        // end joins the still open string, which closes at the next quote.
        TokenCase{"s = \"a//b\nc\" d", {"s", "=", "\"a\nc\"", "d"}},
        TokenCase{"\"line\none\"", {"\"line\none\""}},
        TokenCase{"word", {"word"}},
        TokenCase{"\"open", {"\"open"}},
        TokenCase{"[x].y_z\x80", {"[x].y_z\x80"}},
        TokenCase{"~!%^", {"~", "!", "%", "^"}}));

TEST(Tokenizer, CachesClassAndKindBesideEachToken) {
  Tokens("num Void STRING ( } 7 0x1 \"s\" name == while");
  struct Expect {
    TokenClass tokenClass;
    TokenKind kind;
    Keyword keyword;
  };
  const Expect expected[] = {
      {TokenClass::TypeKeyword, TokenKind::Name, Keyword::Num},
      {TokenClass::TypeKeyword, TokenKind::Name, Keyword::Void},
      {TokenClass::TypeKeyword, TokenKind::Name, Keyword::String},
      {TokenClass::Parenthesis, TokenKind::LeftParen, Keyword::None},
      {TokenClass::Brace, TokenKind::RightBrace, Keyword::None},
      {TokenClass::Number, TokenKind::Decimal, Keyword::None},
      {TokenClass::Number, TokenKind::Hex, Keyword::None},
      {TokenClass::Other, TokenKind::String, Keyword::None},
      {TokenClass::Other, TokenKind::Name, Keyword::None},
      {TokenClass::Other, TokenKind::Equal, Keyword::None},
      {TokenClass::Other, TokenKind::Name, Keyword::While},
  };
  ASSERT_EQ(store.count, 11);
  for (int i = 0; i < 11; ++i) {
    const TokenInfo& info = store.info[TokenStore::kFirst + i];
    EXPECT_EQ(info.tokenClass, expected[i].tokenClass) << i;
    EXPECT_EQ(info.kind, expected[i].kind) << i;
    EXPECT_EQ(info.keyword, expected[i].keyword) << i;
  }
  EXPECT_EQ(store.info[store.EndIndex()].kind, TokenKind::End);
  EXPECT_EQ(store.info[0].kind, TokenKind::End);
  EXPECT_EQ(ClassifyToken("nUm"), TokenClass::TypeKeyword);
  EXPECT_TRUE(IsTypeKeyword("string"));
  EXPECT_FALSE(IsTypeKeyword("strings"));
}

TEST(Tokenizer, ATokenKeepsItsFirst1023CharactersAndGoesOnToItsEnd) {
  const std::string word(1500, 'w');
  const std::string literal = "\"" + std::string(1200, 's') + "\"";
  const std::vector<std::string> tokens = Tokens(word + " " + literal + " next");
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0], std::string(kTokenLength, 'w'));
  EXPECT_EQ(tokens[1], literal.substr(0, kTokenLength));
  EXPECT_EQ(tokens[2], "next");
}

TEST(Tokenizer, TextBeyondTheLastSlotIsNotTokenized) {
  // One token per operator character: 70,000 of them overflow the store.
  std::string text(70000, ';');
  text += "tail";
  EXPECT_EQ(Tokenize(text.data(), static_cast<int32_t>(text.size()), store), kTokenCapacity);
  EXPECT_STREQ(store.TextAt(TokenStore::kFirst + kTokenCapacity - 1), ";");
  EXPECT_EQ(store.info[store.EndIndex()].kind, TokenKind::End);
  // Exactly full with a last word still counts it.
  std::string exact(kTokenCapacity - 1, ',');
  exact += "last";
  EXPECT_EQ(Tokenize(exact.data(), static_cast<int32_t>(exact.size()), store), kTokenCapacity);
  EXPECT_STREQ(store.TextAt(TokenStore::kFirst + kTokenCapacity - 1), "last");
}

TEST(Tokenizer, ScansOnlyTheGivenLength) {
  const char text[] = "abc def";
  EXPECT_EQ(Tokenize(text, 5, store), 2);
  EXPECT_STREQ(store.TextAt(TokenStore::kFirst + 1), "d");
  EXPECT_EQ(Tokenize(text, -3, store), 0);
}

TEST(Tokenizer, AppendedTextStopsWholeWhenThePoolIsFull) {
  // Lines of long words appended after a script, as console lines are, fill
  // the text pool; the scan then stops before a token it could not hold, and
  // every token kept reads back exactly.
  const std::string script = "num first = 1;";
  Tokenize(script.data(), static_cast<int32_t>(script.size()), store);
  const std::string word(1000, 'w');
  int32_t lines = 0;
  while (!store.textFull && lines < 1000) {
    const std::string line = word + std::to_string(lines) + " ;";
    TokenizeAfter(line.data(), static_cast<int32_t>(line.size()), store, store.count, false);
    ++lines;
  }
  ASSERT_TRUE(store.textFull);
  EXPECT_LE(store.textUsed, kTokenTextCapacity);
  EXPECT_STREQ(store.TextAt(TokenStore::kFirst), "num");
  EXPECT_STREQ(store.TextAt(TokenStore::kFirst + 3), "1");
  // Every appended word before the stop is whole: 1,000 letters and its number.
  const int32_t last = TokenStore::kFirst + store.count - 1;
  const std::string lastText = store.TextAt(last);
  EXPECT_TRUE(lastText == ";" || lastText.rfind(word, 0) == 0) << lastText.substr(0, 20);
  EXPECT_EQ(store.info[store.EndIndex()].kind, TokenKind::End);
  // Giving the appended tokens back makes room again.
  TokenizeAfter("", 0, store, 5, false);
  EXPECT_FALSE(store.textFull);
  EXPECT_EQ(TokenizeAfter("x", 1, store, store.count, false), 6);
  EXPECT_STREQ(store.TextAt(TokenStore::kFirst + 5), "x");
}

}  // namespace
}  // namespace korvanel
