/*
 * Converts a profile to the bytes of its save file and back, and to a plainer form for the cloud.
 * FileBytes writes the dictionary as one JSON object, XORs its UTF-16 units with two repeating
 * strings and encodes the result in Base64; ReadFileBytes undoes these steps and also takes
 * unscrambled JSON. The cloud pair leaves the scramble out. The two strings are state shared by
 * the whole process, so SetScrambleStrings has to run before files that depend on them are read or
 * written.
 */
#include "core/save/save_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <numeric>

#include <nlohmann/json.hpp>
#include <utf8proc.h>

#include "core/save/base64.h"

namespace SaveFormat {
namespace {

struct Strings {
  // Set from the settings at start-up (Globals). Without them nothing is scrambled; the
  // reader takes such files too (plain JSON in Base64), so no save becomes unreadable.
  std::u16string key;
  // If either string is empty, ScrambleUnits changes nothing.
  std::u16string salt;
  // key[i mod 36] XOR salt[i mod 37] for one whole period, as bytes, when every unit of
  // both is ASCII: an ASCII text then scrambles byte by byte into ASCII.
  std::string pad;
};
// Created at first use and shared by every function here; no lock guards it against a change
// during use.
Strings& S() {
  static Strings s;
  return s;
}

// Collects (key, value) pairs from the token stream as the reader rule says.
struct TokenReader : nlohmann::json_sax<nlohmann::json> {
  ProfileDictionary dict;
  // Holds the last key seen at any depth, so nesting is flattened: {"a":{"b":1}} stores only b =
  // 1, and {"a":[1,2]} sets a twice and leaves 2.
  std::string currentKey;
  bool failed = false;

  // Nulls, booleans, fractions and binary values are passed over without an entry, while the parse
  // goes on.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  // The parser reports negative numbers here and the others through number_unsigned, so each
  // checks its own range. A number beyond 32 bits fails the whole read instead of being cut.
  bool number_integer(number_integer_t v) override {
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return Fail();
    dict.Set(currentKey, ProfileValue::Int(static_cast<int32_t>(v)));
    return true;
  }
  bool number_unsigned(number_unsigned_t v) override {
    if (v > static_cast<number_unsigned_t>(std::numeric_limits<int32_t>::max())) return Fail();
    dict.Set(currentKey, ProfileValue::Int(static_cast<int32_t>(v)));
    return true;
  }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t& s) override {
    dict.Set(currentKey, ProfileValue::Text(s));
    return true;
  }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t& k) override {
    currentKey = k;
    return true;
  }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return Fail(); }
  // Returning false makes the parser stop; failed keeps the reason visible to
  // DeserializeDictionary.
  bool Fail() {
    failed = true;
    return false;
  }
};

}  // namespace

void SetScrambleStrings(const std::string& key, const std::string& salt) {
  Strings& s = S();
  s.key = ToUtf16(key);
  s.salt = ToUtf16(salt);
  s.pad.clear();
  if (s.key.empty() || s.salt.empty()) return;
  // The combined pattern repeats after the least common multiple of both lengths: lengths 4 and 6
  // repeat after 12 units.
  size_t period = std::lcm(s.key.size(), s.salt.size());
  // Past this size the pad stays empty, and ScrambleText takes the slower way through UTF-16 with
  // the same result.
  if (period > 65536) return;
  for (size_t i = 0; i < period; ++i) {
    char16_t u = s.key[i % s.key.size()] ^ s.salt[i % s.salt.size()];
    // Such a unit could turn an ASCII byte into a character of several bytes, so the byte-by-byte
    // way is given up for good.
    if (u >= 0x80) {
      s.pad.clear();
      return;
    }
    s.pad.push_back(static_cast<char>(u));
  }
}

std::u16string ToUtf16(std::string_view s) {
  // Never more units than bytes.
  std::u16string out(s.size(), u'\0');
  size_t n = 0;
  size_t i = 0;
  // Also checks the bounds, so a sequence cut off at the end of the text is never read past.
  auto cont = [&](size_t at) { return at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80; };
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    size_t len;
    if (c < 0x80) {
      out[n++] = c;
      ++i;
      continue;
    }
    // The smallest value for each length is checked, so overlong forms become U+FFFD: C1 81 would
    // give 0x41, which fits in one byte. Bytes that start no valid sequence are replaced one at a
    // time.
    if ((c & 0xE0) == 0xC0 && cont(i + 1)) { cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu); len = 2; if (cp < 0x80) cp = 0xFFFD; }
    else if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
      cp = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
      len = 3;
      if (cp < 0x800) cp = 0xFFFD;
      // Encoded surrogates are kept as units: the scramble preserves them in pairs.
    } else if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      cp = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
      len = 4;
      if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
    } else { cp = 0xFFFD; len = 1; }
    i += len;
    if (cp >= 0x10000) {
      // Code points above 0xFFFF become a surrogate pair: U+1F600 leaves 0xF600, whose upper and
      // lower ten bits give D83D and DE00.
      cp -= 0x10000;
      out[n++] = static_cast<char16_t>(0xD800 + (cp >> 10));
      out[n++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out[n++] = static_cast<char16_t>(cp);
    }
  }
  out.resize(n);
  return out;
}

bool IsValidUtf8(std::string_view s) {
  auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
  utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(s.size());
  while (left > 0) {
    // ASCII bytes skip the library call, which matters because most of a save is ASCII.
    if (*p < 0x80) {
      ++p;
      --left;
      continue;
    }
    utf8proc_int32_t cp;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
    if (n <= 0 || cp < 0) return false;  // also overlong forms and encoded surrogates
    p += n;
    left -= n;
  }
  return true;
}

// Checks that each high surrogate is followed by a low one before converting, so a failure leaves
// out untouched. ToUtf8 would put U+FFFD in place of a lone one and hide the problem.
bool ToUtf8Strict(std::u16string_view s, std::string& out) {
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t u = s[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return false;
    }
  }
  out = ToUtf8(s);
  return true;
}

std::string ToUtf8(std::u16string_view s) {
  // At most three bytes per unit (a surrogate pair, two units, takes four).
  std::string out(s.size() * 3, '\0');
  char* o = out.data();
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    if (cp < 0x80) {
      *o++ = static_cast<char>(cp);
      continue;
    }
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // Joins the pair again: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = U+1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    // The lead byte carries the top bits and each following byte six more: U+00E9 becomes C3 A9.
    if (cp < 0x800) {
      *o++ = static_cast<char>(0xC0 | (cp >> 6));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *o++ = static_cast<char>(0xE0 | (cp >> 12));
      *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *o++ = static_cast<char>(0xF0 | (cp >> 18));
      *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  // Cuts the buffer from its largest possible size to what was written.
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

// A JSON string: texts of printable ASCII without quote or backslash (nearly every key
// and value) go in as they are; the rest through the JSON writer's escapes.
static void AppendJsonString(std::string& out, const std::string& text) {
  bool plain = true;
  for (char c : text)
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
      plain = false;
      break;
    }
  if (!plain) {
    // Bytes that are not valid UTF-8 are replaced, where the writer's default would throw.
    out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

std::string SerializeDictionary(const ProfileDictionary& dictionary) {
  std::string out = "{";
  // Follows what was written and not the position, since a skipped first entry must not leave a
  // leading comma.
  bool first = true;
  for (const auto& e : dictionary.entries()) {
    // Empty texts are not saved; GetString answers with its default for an empty text and for a
    // missing key alike.
    if (!e.value.isInt && e.value.text.empty()) continue;
    if (!first) out += ',';
    first = false;
    AppendJsonString(out, e.key);
    out += ':';
    if (e.value.isInt) {
      // The longest value, -2147483648, takes 11 characters.
      char digits[16];
      auto end = std::to_chars(digits, digits + sizeof digits, e.value.intValue).ptr;
      out.append(digits, end);
    } else {
      AppendJsonString(out, e.value.text);
    }
  }
  out += '}';
  return out;
}

bool DeserializeDictionary(const std::string& json, ProfileDictionary& out) {
  bool blank = true;
  for (char c : json)
    if (!std::isspace(static_cast<unsigned char>(c))) blank = false;
  // Blank text is an empty profile and not an error.
  if (blank) {
    out.Clear();
    return true;
  }
  TokenReader reader;
  // The last argument makes text after the JSON value an error.
  bool ok = nlohmann::json::sax_parse(json, &reader, nlohmann::json::input_format_t::json, true);
  if (!ok || reader.failed) return false;
  // Handed over only after a full parse, so a failed read leaves the caller's dictionary as it
  // was.
  out = std::move(reader.dict);
  return true;
}

// Works with the string passed in, not with the shared ones; an empty one returns the text
// unchanged.
std::string XOR(const std::string& text, const std::string& chars) {
  std::u16string units = ToUtf16(text);
  std::u16string key = ToUtf16(chars);
  if (key.empty()) return text;
  for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(units[i] ^ key[i % key.size()]);
  return ToUtf8(units);
}

// Both strings repeat on their own lengths. XOR with the same values a second time restores each
// unit, so one routine serves both directions.
static void ScrambleUnits(std::u16string& units) {
  const std::u16string& key = S().key;
  const std::u16string& salt = S().salt;
  if (key.empty() || salt.empty()) return;
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(units[i] ^ key[i % key.size()] ^ salt[i % salt.size()]);
}

// Scrambles (or unscrambles: the same step) a UTF-8 text. With strict, a result that
// has a lone surrogate (text that was never scrambled UTF-8) gives false.
static bool ScrambleText(const std::string& text, std::string& out, bool strict) {
  const std::string& pad = S().pad;
  // One byte from 0x80 up sends the whole text the long way, because the pad counts UTF-16 units
  // and these match bytes only in pure ASCII.
  if (!pad.empty() && std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    out.resize(text.size());
    // k wraps to 0 at the end of the pad, which spares a division for each byte.
    for (size_t i = 0, k = 0; i < text.size(); ++i, k = k + 1 == pad.size() ? 0 : k + 1) out[i] = text[i] ^ pad[k];
    return true;
  }
  std::u16string units = ToUtf16(text);
  ScrambleUnits(units);
  if (strict) return ToUtf8Strict(units, out);
  out = ToUtf8(units);
  return true;
}

static std::string Scramble(const std::string& text) {
  std::string out;
  ScrambleText(text, out, false);
  return out;
}

std::string Encrypt(const std::string& text) { return Scramble(text); }
std::string Decrypt(const std::string& text) { return Scramble(text); }

bool IsEncrypted(const std::string& text) {
  ProfileDictionary probe;
  std::string plain = Decrypt(text);
  // Only an object counts as a profile; a scrambled number or string is not one.
  size_t p = plain.find_first_not_of(" \t\r\n");
  // Blank text stops here; DeserializeDictionary would accept it as an empty profile.
  if (p == std::string::npos || plain[p] != '{') return false;
  return DeserializeDictionary(plain, probe);
}

// Judges the form only, without decoding. Empty text passes, as its length of 0 is a multiple of
// 4.
bool IsBase64String(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  std::string_view t = text.substr(b, e - b);
  if (t.size() % 4 != 0) return false;
  size_t pads = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c == '=') {
      ++pads;
      continue;
    }
    if (pads > 0) return false;  // '=' only at the end
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/')) return false;
  }
  return pads <= 3;
}

std::string GetStringData(const std::string& scrambled) { return Base64::Encode(scrambled); }

bool GetDataString(const std::string& bytes, std::string& text) {
  if (!IsValidUtf8(bytes)) return false;
  // Plain JSON holds characters outside the alphabet, such as its opening brace, and so is taken
  // as it stands.
  if (!IsBase64String(bytes)) {
    text = bytes;
    return true;
  }
  std::string decoded;
  if (!Base64::Decode(bytes, decoded) || !IsValidUtf8(decoded)) return false;
  text = std::move(decoded);
  return true;
}

// With no scramble strings set, a profile holding only a = 1 becomes {"a":1} and then
// "eyJhIjoxfQ==".
std::string FileBytes(const ProfileDictionary& dictionary) {
  return GetStringData(Encrypt(SerializeDictionary(dictionary)));
}

bool ReadFileBytes(const std::string& bytes, ProfileDictionary& out) {
  std::string text;
  if (!GetDataString(bytes, text)) return false;
  // The current form first: unscramble and read; else the text is plain JSON.
  std::string json;
  // Strict, so text that unscrambles into broken surrogates goes on to the plain reading below.
  if (ScrambleText(text, json, true)) {
    size_t p = json.find_first_not_of(" \t\r\n");
    // The brace is required because blank text would otherwise pass as an empty profile before the
    // plain reading is tried.
    if (p != std::string::npos && json[p] == '{' && DeserializeDictionary(json, out)) return true;
  }
  return DeserializeDictionary(text, out);
}

// Not scrambled, so the payload can be read whatever strings are set.
std::string CloudPayload(const ProfileDictionary& dictionary) {
  return Base64::Encode(SerializeDictionary(dictionary));
}

// Unlike ReadFileBytes, it accepts Base64 only and has no fallback to bare JSON.
bool ReadCloudPayload(const std::string& payload, ProfileDictionary& out) {
  std::string decoded;
  if (!Base64::Decode(payload, decoded) || !IsValidUtf8(decoded)) return false;
  return DeserializeDictionary(decoded, out);
}

}  // namespace SaveFormat
