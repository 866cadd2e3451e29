/*
 * Answers screen and device questions through HelperHooks, filters text by Unicode category and
 * computes percentages. The shorter SanitizeInput overloads fill in defaults and end in the
 * three-argument one. GetPercentage turns each float into a whole mantissa and a power of ten,
 * divides in 128-bit integers, and goes back to float by parsing the decimal text, so binary
 * rounding enters only at the end; very large or small scales take a long double path instead.
 */
#include "core/helpers/utilities.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/helpers/helper_hooks.h"
#include "core/helpers/utf8_text.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

float Utilities::AspectRatio() {
  const auto& size = HelperHooks::Get().screenSize;
  ScreenSize s = size ? size() : ScreenSize{};
  // An unset hook gives 0 by 0, which stops here before the division.
  if (s.width <= 0 || s.height <= 0) return 0.0f;
  return static_cast<float>(s.width) / static_cast<float>(s.height);
}

bool Utilities::IsIPhonePlus() {
  static const char* const kModels[] = {"iPhone7,1", "iPhone8,2", "iPhone9,2", "iPhone9,4", "iPhone10,2", "iPhone10,5"};
  const auto& model = HelperHooks::Get().deviceModel;
  if (!model) return false;
  std::string name = model();
  return std::any_of(std::begin(kModels), std::end(kModels), [&](const char* m) { return name == m; });
}

bool Utilities::GetRandomBool() { return engine::Random::Gameplay().Value() < 0.5f; }

engine::Vec2 Utilities::GetClosestToVectorFromList(engine::Vec2 needle, const std::vector<engine::Vec2>& haystack) {
  engine::Vec2 best(engine::Mathf::Infinity, engine::Mathf::Infinity);
  float bestDistance = engine::Mathf::Infinity;
  bool found = false;
  for (engine::Vec2 p : haystack) {
    float dx = p.x - needle.x, dy = p.y - needle.y;
    float d = dx * dx + dy * dy;
    // The found test takes the first point even when its distance is infinite or NaN, so a
    // non-empty list yields one of its own points.
    if (!found || d < bestDistance) {
      best = p;
      bestDistance = d;
      found = true;
    }
  }
  return best;
}

// ---- Input sanitizing ----------------------------------------------------------------

static_assert(static_cast<int>(UnicodeCategory::UppercaseLetter) == UTF8PROC_CATEGORY_LU);
// SanitizeInput casts utf8proc's category numbers straight to this enum. These checks near the
// start, middle and end catch an enumerator added or removed between them.
static_assert(static_cast<int>(UnicodeCategory::DecimalDigitNumber) == UTF8PROC_CATEGORY_ND);
static_assert(static_cast<int>(UnicodeCategory::PrivateUse) == UTF8PROC_CATEGORY_CO);

const std::vector<char32_t>& Utilities::DefaultAllowedSpecial() {
  static const std::vector<char32_t> specials = {U'.', U'_', U'-', U'*'};
  return specials;
}

const std::vector<UnicodeCategory>& Utilities::DefaultAllowedTypes() {
  static const std::vector<UnicodeCategory> types = {
      UnicodeCategory::UppercaseLetter, UnicodeCategory::LowercaseLetter, UnicodeCategory::TitlecaseLetter,
      UnicodeCategory::OtherLetter, UnicodeCategory::DecimalDigitNumber};
  return types;
}

std::string Utilities::SanitizeInput(std::string_view input) {
  return SanitizeInput(input, DefaultAllowedSpecial(), DefaultAllowedTypes());
}

std::string Utilities::SanitizeInput(std::string_view input, const std::vector<char32_t>& allowedSpecial) {
  return SanitizeInput(input, allowedSpecial, DefaultAllowedTypes());
}

std::string Utilities::SanitizeInput(std::string_view input, const std::vector<char32_t>& allowedSpecial,
                                     const std::vector<UnicodeCategory>& allowedTypes) {
  std::string out;
  // The output is a subset of the input's bytes, so it never outgrows this.
  out.reserve(input.size());
  ForEachCodePoint(input, [&](int32_t cp, std::string_view encoded) {
    if (cp < 0) return;  // not UTF-8
    auto category = static_cast<UnicodeCategory>(utf8proc_category(cp));
    if (std::find(allowedSpecial.begin(), allowedSpecial.end(), static_cast<char32_t>(cp)) != allowedSpecial.end() ||
        std::find(allowedTypes.begin(), allowedTypes.end(), category) != allowedTypes.end())
      out += encoded;
  });
  return out;
}

// ---- Percentages in decimal arithmetic -------------------------------------------------

namespace {

using Int128 = __int128;

// A float at its 7 significant decimal digits: mantissa × 10^exponent.
struct Decimal7 {
  // 12.5 prints as 1.250000e+01 and is held as mantissa 1250000 with exponent -5.
  int64_t mantissa = 0;
  int exponent = 0;
};

Decimal7 ToDecimal7(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(f));  // "-d.dddddde+XX"
  const char* c = buf;
  bool negative = *c == '-';
  if (negative) ++c;
  int64_t mantissa = 0;
  // Skips whatever is not a digit, so the decimal separator of the current locale does not matter.
  for (; *c && *c != 'e'; ++c)
    if (*c >= '0' && *c <= '9') mantissa = mantissa * 10 + (*c - '0');
  Decimal7 d;
  d.mantissa = negative ? -mantissa : mantissa;
  // Dropping the point made the mantissa 10^6 times too large; the 6 taken off here makes up for
  // it.
  d.exponent = (*c == 'e' ? std::atoi(c + 1) : 0) - 6;
  return d;
}

Int128 Pow10(int n) {
  Int128 r = 1;
  for (int i = 0; i < n; ++i) r *= 10;
  return r;
}

// n / d rounded to the nearest whole number, halves to even. d > 0.
Int128 DivideHalfEven(Int128 n, Int128 d) {
  // Division truncates toward zero and the remainder takes the sign of n. 5 / 2 is a tie with q =
  // 2, even, and stays 2; 7 / 2 has q = 3 and becomes 4; -7 / 2 becomes -4.
  Int128 q = n / d, r = n % d;
  if (r < 0) r = -r;
  Int128 twice = r * 2;
  if (twice > d || (twice == d && q % 2 != 0)) q += n < 0 ? -1 : 1;
  return q;
}

std::string ToText(Int128 v) {
  if (v == 0) return "0";
  bool negative = v < 0;
  std::string s;
  while (v != 0) {
    // Takes the digit's absolute value instead of negating v, since the lowest 128-bit value has
    // no positive counterpart.
    int digit = static_cast<int>(v % 10);
    s += static_cast<char>('0' + (digit < 0 ? -digit : digit));
    v /= 10;
  }
  if (negative) s += '-';
  return std::string(s.rbegin(), s.rend());
}

}  // namespace

float Utilities::GetPercentage(float numerator, float denominator, int decimals) {
  constexpr float kDecimalMax = 7.9228162e28f;
  if (!std::isfinite(numerator) || !std::isfinite(denominator) || std::fabs(numerator) > kDecimalMax ||
      std::fabs(denominator) > kDecimalMax) {
    engine::Log::Error(engine::Str("GetPercentage: ", numerator, " / ", denominator, " is out of range"));
    return 0.0f;
  }
  decimals = std::clamp(decimals, 0, 28);
  Decimal7 n = ToDecimal7(numerator), d = ToDecimal7(denominator);
  if (d.mantissa == 0) {
    engine::Log::Error(engine::Str("GetPercentage: ", numerator, " / 0"));
    return 0.0f;
  }
  if (n.mantissa == 0) return 0.0f;
  // DivideHalfEven needs a positive divisor, so the sign moves to the numerator.
  if (d.mantissa < 0) {
    n.mantissa = -n.mantissa;
    d.mantissa = -d.mantissa;
  }
  // result × 10^decimals = n.mantissa / d.mantissa × 10^scale
  int scale = n.exponent - d.exponent + 2 + decimals;
  // A mantissa has at most 7 digits, so with a scale up to 30 the products stay below 10^37, and
  // twice a remainder still fits in 128 bits.
  if (scale > 30 || scale < -30) {
    // Beyond exact 128-bit reach: the quotient is either enormous or rounds to 0.
    long double q = static_cast<long double>(numerator) / denominator * 100.0L;
    long double p = std::pow(10.0L, decimals);
    // In the default rounding mode nearbyint also takes halves to even, matching the exact path.
    return static_cast<float>(std::nearbyint(q * p) / p);
  }
  // For 1 / 3 with 2 decimals both exponents are -6, so scale is 0 + 2 + 2 = 4. 1000000 × 10^4 /
  // 3000000 rounds to 3333, and the text "3333e-2" gives 33.33.
  Int128 num = n.mantissa, den = d.mantissa;
  if (scale >= 0)
    num *= Pow10(scale);
  else
    den *= Pow10(-scale);
  Int128 rounded = DivideHalfEven(num, den);
  std::string text = ToText(rounded) + "e-" + std::to_string(decimals);
  return std::strtof(text.c_str(), nullptr);
}
