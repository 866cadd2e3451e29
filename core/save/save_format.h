// The bytes of a save file and of the cloud copy.
//
// A save file is the profile as one flat JSON object, scrambled unit by unit (as UTF-16)
// with two fixed strings, encoded as UTF-8 and then as Base64. The reader also accepts
// plain JSON in Base64 and plain JSON. The cloud copy is the JSON in Base64, unscrambled.
//
// The scramble is obfuscation against casual editing, not protection: the strings ship
// with the game (data/settings.json) and anyone can undo it.
#pragma once

#include <string>
#include <string_view>

#include "core/save/profile_dictionary.h"

namespace SaveFormat {

// The two scramble strings (lower-case letters and underscores, 36 and 37 long).
void SetScrambleStrings(const std::string& key, const std::string& salt);

// Profile JSON without white space; keys with an empty text are left out.
std::string SerializeDictionary(const ProfileDictionary& dictionary);
// Reads the JSON tokens in order: a name becomes the current key, an integer or a text is
// stored under it, everything else is skipped. False (and out unchanged) on bad JSON or
// an integer outside 32 bits. An empty text reads as an empty dictionary.
bool DeserializeDictionary(const std::string& json, ProfileDictionary& out);

// UTF-8 texts; the scramble works on their UTF-16 code units.
std::string XOR(const std::string& text, const std::string& chars);
std::string Encrypt(const std::string& text);
std::string Decrypt(const std::string& text);
bool IsEncrypted(const std::string& text);
bool IsBase64String(std::string_view text);

// File bytes of a scrambled text: Base64 of its UTF-8.
std::string GetStringData(const std::string& scrambled);
// Text of file bytes: the bytes as UTF-8, Base64-decoded when they are Base64. False
// when the bytes or the decoded bytes are not valid UTF-8, or the Base64 does not decode.
bool GetDataString(const std::string& bytes, std::string& text);

// The whole writer and the whole reader. The reader takes nothing that is not valid
// UTF-8 at every step: such a file is damaged, and reading it would change its texts.
std::string FileBytes(const ProfileDictionary& dictionary);
bool ReadFileBytes(const std::string& bytes, ProfileDictionary& out);

// Cloud payload: Base64 of the profile JSON (no scramble), and its reader.
std::string CloudPayload(const ProfileDictionary& dictionary);
bool ReadCloudPayload(const std::string& payload, ProfileDictionary& out);

// UTF-8 <-> UTF-16 for the game's own texts (invalid UTF-8 becomes U+FFFD, as a
// lenient decoder does).
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);
// For what is read from outside: false on any malformed sequence, overlong form or
// encoded surrogate (UTF-8), or lone surrogate (UTF-16).
bool IsValidUtf8(std::string_view utf8);
bool ToUtf8Strict(std::u16string_view utf16, std::string& out);

}  // namespace SaveFormat
