// The save-file bytes: writer, the three accepted forms, and bad input.
#include <gtest/gtest.h>

#include "core/save/base64.h"
#include "core/save/save_format.h"
#include "engine/core/random.h"

namespace {

// Checks the save format in both directions: a dictionary becomes JSON, is scrambled and put in
// Base64, and the reader takes that form as well as plain JSON and plain JSON in Base64. The fixed
// bytes and round trips pin the writer, while the tables and random inputs pin what the reader
// refuses. The scramble strings are shared static state, so the fixture sets them before each test
// and clears them afterwards.
class SaveFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixed file bytes below depend on this pair. Changing either string makes that comparison
    // fail.
    SaveFormat::SetScrambleStrings("kemubc_rdlsbqgbcnnchcrnb_sdhuusbssmb", "hbrejnerdsjr_vfdssugldrwcsbtgpvrnykos");
  }
  void TearDown() override { SaveFormat::SetScrambleStrings("", ""); }
};

// Keys are written in the order they are set, so the order here is part of the expected bytes as
// much as the values are.
ProfileDictionary Sample() {
  ProfileDictionary d;
  d.Set("coins", ProfileValue::Int(250));
  d.Set("name", ProfileValue::Text("Zo\xC3\xAB \xF0\x9F\x9A\x80"));  // "Zoë 🚀": the rocket is two UTF-16 units
  d.Set("level0Unlocked", ProfileValue::Int(1));
  return d;
}

TEST_F(SaveFormatTest, MatchesAFileWrittenByHandFromTheFormat) {
  // Made outside the game: the JSON's UTF-16 units XOR key XOR salt, as UTF-8, in Base64.
  const std::string golden = "eCV8f2FjSSI6LSwgAjNqZnB4NDUtTHPDvhzwn5qGPj4naXVrb2o9TWNjaGRiVHM0MjF1";
  EXPECT_EQ(SaveFormat::FileBytes(Sample()), golden);
  ProfileDictionary back;
  ASSERT_TRUE(SaveFormat::ReadFileBytes(golden, back));
  EXPECT_EQ(back, Sample());
}

TEST_F(SaveFormatTest, EmptyTextsAreLeftOutAndAnEmptyProfileIsBraces) {
  ProfileDictionary d;
  EXPECT_EQ(SaveFormat::SerializeDictionary(d), "{}");
  std::string text;
  // Undoes just the Base64 layer. The text is still scrambled until Decrypt.
  ASSERT_TRUE(SaveFormat::GetDataString(SaveFormat::FileBytes(d), text));
  EXPECT_EQ(SaveFormat::Decrypt(text), "{}");
  d.Set("empty", ProfileValue::Text(""));
  d.Set("quote", ProfileValue::Text("a\"b\\c\n"));
  d.Set("n", ProfileValue::Int(-7));
  EXPECT_EQ(SaveFormat::SerializeDictionary(d), R"({"quote":"a\"b\\c\n","n":-7})");
}

struct ReadCase {
  const char* name;
  std::string bytes;
  bool readable;
  std::string json;  // expected profile when readable
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadForms : public SaveFormatTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadForms, ReadsAsTheFormSays) {
  const ReadCase& c = GetParam();
  ProfileDictionary d;
  bool ok = SaveFormat::ReadFileBytes(c.bytes, d);
  EXPECT_EQ(ok, c.readable);
  if (ok) {
    EXPECT_EQ(SaveFormat::SerializeDictionary(d), c.json);
  }
}

// In the nested case 1 and then 2 land on "b", and the later one stays. The two big integers lie
// one step outside the range -2147483648 to 2147483647 and make the whole file unreadable, whereas
// floats, booleans and nulls are skipped.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReadForms,
    ::testing::Values(
        ReadCase{"PlainJson", R"({"coins":5,"name":"x"})", true, R"({"coins":5,"name":"x"})"},
        ReadCase{"PlainJsonInBase64", Base64::Encode(R"({"coins":5})"), true, R"({"coins":5})"},
        ReadCase{"EmptyFile", "", true, "{}"},
        ReadCase{"FloatsBoolsAndNullsAreSkipped", R"({"a":1.5,"b":true,"c":null,"d":2})", true, R"({"d":2})"},
        ReadCase{"NestedValuesLandOnTheLastKey", R"({"a":{"b":[1,2]}})", true, R"({"b":2})"},
        ReadCase{"LaterValueWins", R"({"a":1,"a":"two"})", true, R"({"a":"two"})"},
        ReadCase{"TruncatedJson", R"({"coins":5,"na)", false, ""},
        ReadCase{"IntegerBeyond32Bits", R"({"coins":2147483648})", false, ""},
        ReadCase{"NegativeBeyond32Bits", R"({"coins":-2147483649})", false, ""},
        ReadCase{"ThreePadsPassTheTestButDoNotDecode", "AAAAA===", false, ""},
        ReadCase{"NotJsonAtAll", "hello there", false, ""}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(SaveFormatTest, Base64TestFollowsTheRule) {
  // The rule ignores spaces around the text, wants a length divisible by four and allows up to
  // three pads, at the end only. So "QUJ" is too short, "Q=QQ" has a pad inside and "-" is outside
  // the alphabet.
  EXPECT_TRUE(SaveFormat::IsBase64String("  QUJD  "));
  EXPECT_TRUE(SaveFormat::IsBase64String("QQ=="));
  EXPECT_TRUE(SaveFormat::IsBase64String("A==="));
  EXPECT_FALSE(SaveFormat::IsBase64String("QUJ"));
  EXPECT_FALSE(SaveFormat::IsBase64String("Q=QQ"));
  EXPECT_FALSE(SaveFormat::IsBase64String("QU-D"));
  std::string out;
  // The test above is looser than the decoder: "A===" passes it, yet holds too few bits for a
  // byte.
  EXPECT_FALSE(Base64::Decode("A===", out));
  // The length is given because the text starts with a zero byte, which would otherwise end it at
  // once.
  ASSERT_TRUE(Base64::Decode(Base64::Encode(std::string("\0\xFF\x10", 3)), out));
  EXPECT_EQ(out, std::string("\0\xFF\x10", 3));
}

TEST_F(SaveFormatTest, RandomBytesNeverCrashTheReader) {
  // A bounded fuzz run over random and mutated inputs: every outcome is a value. A refused
  // input leaves the profile as it was; an accepted one is a profile that writes and
  // reads back as itself.
  engine::RandomStream random(2024);
  ProfileDictionary before;
  before.Set("untouched", ProfileValue::Int(7));
  std::string valid = SaveFormat::FileBytes(Sample());
  int refused = 0, accepted = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string bytes;
    // Even rounds use pure noise, and odd ones change a few bytes of a valid file to get deeper
    // into the reader.
    if (i % 2 == 0) {
      int n = random.Range(0, 200);
      for (int k = 0; k < n; ++k) bytes.push_back(static_cast<char>(random.Range(0, 256)));
    } else {
      bytes = valid;
      int flips = random.Range(1, 6);
      for (int k = 0; k < flips; ++k)
        bytes[static_cast<size_t>(random.Range(0, static_cast<int>(bytes.size())))] =
            static_cast<char>(random.Range(0, 256));
    }
    // Starts from a filled profile, so that a reader that clears or half fills it before refusing
    // is caught.
    ProfileDictionary d = before;
    if (!SaveFormat::ReadFileBytes(bytes, d)) {
      ++refused;
      ASSERT_EQ(d, before) << "input " << i << " was refused but changed the profile";
      continue;
    }
    ++accepted;
    std::string again = SaveFormat::FileBytes(d);
    ProfileDictionary back;
    ASSERT_TRUE(SaveFormat::ReadFileBytes(again, back)) << "input " << i;
    // Bytes are compared, not dictionaries, because the writer leaves out empty texts: one held in
    // d would be absent from back.
    ASSERT_EQ(SaveFormat::FileBytes(back), again) << "input " << i;
  }
  // Both outcomes must occur, or one half of the checks above would have tested nothing.
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted, 0);
}

// Bytes that are not UTF-8 make the file unreadable at whichever step they show: a
// lenient reader would turn them into U+FFFD and read a profile with changed texts.
TEST_F(SaveFormatTest, InvalidUtf8AnywhereMakesTheFileUnreadable) {
  ProfileDictionary d;
  d.Set("name", ProfileValue::Text("abcdef"));
  std::string good = SaveFormat::FileBytes(d);
  std::string scrambled;
  ASSERT_TRUE(Base64::Decode(good, scrambled));
  size_t inName = SaveFormat::SerializeDictionary(d).find("cd");  // ASCII: same offset
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Swaps the one scrambled byte that stands for "c" and encodes again, so the Base64 stays valid
  // and the UTF-8 alone is at fault.
  auto withInName = [&](const std::string& seq) {
    std::string s = scrambled;
    s.replace(inName, 1, seq);
    return Base64::Encode(s);
  };
  // C1 81 spells U+0041 in two bytes where one is enough, ED A0 80 is the surrogate U+D800, and F4
  // 90 80 80 would be U+110000, one past the last code point.
  const Case cases[] = {
      {"StrayByteInTheScrambledText", withInName("\xFF")},
      {"OverlongForm", withInName("\xC1\x81")},
      {"EncodedSurrogate", withInName("\xED\xA0\x80")},
      {"CutFourByteSequence", withInName("\xF0\x9F\x9A")},
      {"BeyondU10FFFF", withInName("\xF4\x90\x80\x80")},
      {"StrayByteInPlainJson", "{\"name\":\"ab\xFF\"}"},
      {"StrayByteInPlainJsonInBase64", Base64::Encode("{\"name\":\"ab\xFE\"}")},
      {"StrayByteAroundTheBase64", good + "\x80"},
  };
  for (const Case& c : cases) {
    ProfileDictionary out;
    EXPECT_FALSE(SaveFormat::ReadFileBytes(c.bytes, out)) << c.name;
  }
  ProfileDictionary out;
  // The counter-check: the same swap with a valid sequence is accepted, so the refusals above are
  // not caused by the swap itself.
  ASSERT_TRUE(SaveFormat::ReadFileBytes(withInName("\xC3\xAB"), out)) << "valid UTF-8 there reads";
  EXPECT_NE(out.GetString("name", ""), "abcdef");
  EXPECT_FALSE(SaveFormat::ReadCloudPayload(Base64::Encode("{\"name\":\"ab\xFF\"}"), out));
}

TEST_F(SaveFormatTest, CloudPayloadIsUnscrambledJsonInBase64) {
  std::string payload = SaveFormat::CloudPayload(Sample());
  std::string json;
  ASSERT_TRUE(Base64::Decode(payload, json));
  EXPECT_EQ(json, SaveFormat::SerializeDictionary(Sample()));
  ProfileDictionary back;
  ASSERT_TRUE(SaveFormat::ReadCloudPayload(payload, back));
  EXPECT_EQ(back, Sample());
  // The space and the "!" are outside the Base64 alphabet.
  EXPECT_FALSE(SaveFormat::ReadCloudPayload("not base64!", back));
}

TEST(ProfileDictionary, TypedReadsFollowTheRules) {
  ProfileDictionary d;
  d.Set("digits", ProfileValue::Text("42"));
  d.Set("word", ProfileValue::Text("abc"));
  d.Set("empty", ProfileValue::Text(""));
  d.Set("int", ProfileValue::Int(3));
  EXPECT_EQ(d.GetInt("digits", -1), 42);
  EXPECT_EQ(d.GetInt("word", -1), -1);
  EXPECT_EQ(d.GetInt("missing", -1), -1);
  // An empty text reads as if the key were absent, which fits the writer leaving it out.
  EXPECT_EQ(d.GetString("empty", "def"), "def");
  EXPECT_EQ(d.GetString("int", "def"), "def");
  // A new value may change the kind: the key that held 3 now reads as a text.
  d.Set("int", ProfileValue::Text("now text"));
  EXPECT_EQ(d.GetString("int", "def"), "now text");
  EXPECT_TRUE(d.Remove("digits"));
  // Removing the first entry moves the rest up by one, and a lookup by key must still find "word"
  // at its new place.
  EXPECT_EQ(d.entries().front().key, "word");
  EXPECT_EQ(d.GetString("word", ""), "abc");
}

}  // namespace
