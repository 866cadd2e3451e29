// Rich-text labels drawn with SDL2_ttf and the DejaVu fonts.
//
// Tags: <color=#RRGGBB> or <color=#RRGGBBAA> (or a few names: white, black, red,
// green, blue, yellow, orange, grey) ... </color>, <b> ... </b>, <size=N> ... </size>.
// A tag that is not one of these, or is malformed, shows as written. Lines wrap at
// spaces to the element's width; "\n" breaks a line. With autoSize the font size is
// the largest from autoSizeMax down to autoSizeMin at which the text fits.
//
// The label renders its text into one picture when something it shows changes and
// draws that picture until the next change, so an unchanged label costs one quad. Text
// works headless: SDL2_ttf renders to memory without a display.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class TextAlignment {
  TopLeft, Top, TopRight,
  Left, Center, Right,
  BottomLeft, Bottom, BottomRight,
};

// One styled piece of a rich text.
struct TextRun {
  std::string text;
  Color color = Color::White();
  bool bold = false;
  int size = 0;  // 0: the label's size
  bool operator==(const TextRun&) const = default;
};

// Splits rich text into runs; tags it does not know stay as text.
std::vector<TextRun> ParseRichText(const std::string& text, Color baseColor, bool baseBold);
// The text without its tags.
std::string StripRichText(const std::string& text);

class Text : public Graphic {
 public:
  std::string font = "DejaVuSans";  // a DejaVu family; bold picks its "-Bold" face
  bool richText = true;
  bool bold = false;
  bool wrap = true;
  bool autoSize = false;
  int autoSizeMin = 10;
  int autoSizeMax = 40;
  TextAlignment alignment = TextAlignment::TopLeft;
  float lineSpacing = 1;
  // A vertical colour gradient over the glyphs (top to bottom), times the colour.
  bool useGradient = false;
  Color gradientTop = Color::White();
  Color gradientBottom = Color::White();
  // A four-corner gradient over the glyphs (blended across the text's picture), times
  // the colour; effects animate it, and each change renders the label again.
  bool useCornerGradient = false;
  Color cornerTopLeft = Color::White();
  Color cornerTopRight = Color::White();
  Color cornerBottomLeft = Color::White();
  Color cornerBottomRight = Color::White();

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);

  // The size the text needs unwrapped at its font size (for native size and layouts).
  Vec2 PreferredSize() const;
  // Opens the faces the present text needs at its size and measures it once: a text
  // shown later (a battle's intro banner) then opens no font in the frame it appears.
  void Prepare() const;
  // Sizes the element to PreferredSize.
  void SetNativeSize();
  // The font size used after auto-size (the font size when it is off).
  int ResolvedFontSize() const;

  // The rendered picture (rendered now if out of date); for tests and drawing.
  const std::shared_ptr<const Image>& Rendered() const;
  // How many times the picture was rendered (the cache's measure).
  int renderCount() const { return renderCount_; }

  void Draw(UiDrawContext& ctx) const override;

  struct Layout;  // lines of measured pieces (text.cpp)

 private:
  std::string CacheKey() const;
  void Render() const;

  std::string text_;
  int fontSize_ = 24;
  mutable std::string cachedKey_;
  mutable std::shared_ptr<const Image> image_;
  mutable Vec2 imageOffset_;  // bottom-left of the picture in the element's space
  mutable int resolvedSize_ = 0;
  mutable int renderCount_ = 0;
};

// The fonts: opened once per face and size, closed at exit.
class Fonts {
 public:
  // Starts SDL2_ttf (no video needed); false (logged once) when it cannot.
  static bool Init();
  // Width and height of one line of plain text.
  static Vec2 Measure(const std::string& family, bool bold, int size, const std::string& utf8);
  static int LineHeight(const std::string& family, bool bold, int size);
  static int Ascent(const std::string& family, bool bold, int size);
  // The glyphs of one line, white, with their coverage as alpha (empty for "").
  static std::shared_ptr<Image> RenderLine(const std::string& family, bool bold, int size, const std::string& utf8);
  static bool FamilyExists(const std::string& family);
  static void CloseAll();
};

}  // namespace engine
