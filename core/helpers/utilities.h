// Screen, device and input helpers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

// Unicode general categories (the values are utf8proc's).
enum class UnicodeCategory {
  Unassigned = 0,
  UppercaseLetter, LowercaseLetter, TitlecaseLetter, ModifierLetter, OtherLetter,
  NonSpacingMark, SpacingCombiningMark, EnclosingMark,
  DecimalDigitNumber, LetterNumber, OtherNumber,
  ConnectorPunctuation, DashPunctuation, OpenPunctuation, ClosePunctuation,
  InitialQuotePunctuation, FinalQuotePunctuation, OtherPunctuation,
  MathSymbol, CurrencySymbol, ModifierSymbol, OtherSymbol,
  SpaceSeparator, LineSeparator, ParagraphSeparator,
  Control, Format, Surrogate, PrivateUse,
};

class Utilities {
 public:
  // Screen width over height in pixels; 0 while the screen size is unknown.
  static float AspectRatio();
  // One of the large-screen iPhone models that need their own safe area.
  static bool IsIPhonePlus();
  // True when the engine's uniform draw is below 0.5.
  static bool GetRandomBool();
  // The point with the smallest squared distance to needle (the first of equals);
  // (+inf, +inf) for an empty list.
  static engine::Vec2 GetClosestToVectorFromList(engine::Vec2 needle, const std::vector<engine::Vec2>& haystack);

  // The characters of the UTF-8 input that are in allowedSpecial or whose general
  // category is in allowedTypes, in order. Whole code points count, so a letter beyond
  // the basic plane (U+20000) is one letter and an emoji one symbol; bytes that are not
  // UTF-8 are dropped. Defaults: ". _ - *" and the upper-, lower-, title-case and other
  // letters and the decimal digits (modifier letters are not among them).
  static std::string SanitizeInput(std::string_view input);
  static std::string SanitizeInput(std::string_view input, const std::vector<char32_t>& allowedSpecial);
  static std::string SanitizeInput(std::string_view input, const std::vector<char32_t>& allowedSpecial,
                                   const std::vector<UnicodeCategory>& allowedTypes);
  static const std::vector<char32_t>& DefaultAllowedSpecial();
  static const std::vector<UnicodeCategory>& DefaultAllowedTypes();

  // numerator / denominator × 100 in decimal arithmetic (each float first taken at its
  // 7 significant digits), rounded to `decimals` places with halves to the even
  // neighbour. A zero denominator, a non-finite input or one beyond the decimal range
  // (about 7.9e28) gives 0 (logged); decimals is kept in 0..28.
  static float GetPercentage(float numerator, float denominator, int decimals);
};
