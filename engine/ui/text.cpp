/*
 * Turns a label's tagged text into one cached picture and draws it as a single quad. ParseRichText
 * cuts the text into styled runs, MakeLayoutFor measures their words through Fonts and breaks them
 * into lines, and Render paints the pieces into an image, applies the gradients and works out
 * where the image sits in the element. Rendered repeats that work only when the key from CacheKey
 * changes, and Draw goes through it. Open fonts and the bytes of their files live in one shared
 * table, which FontFor fills on first use.
 */
#include "engine/ui/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/utf8.h"

namespace engine {

// ---- Rich text ------------------------------------------------------------------

namespace {

bool ColorByName(const std::string& v, Color& out) {
  static const std::map<std::string, Color> names = {
      {"white", Color::White()}, {"black", Color::Black()}, {"red", Color::Red()},
      {"green", Color::Green()}, {"blue", Color::Blue()},   {"yellow", Color::Yellow()},
      {"orange", {1, 0.65f, 0, 1}}, {"grey", Color::Gray()}, {"gray", Color::Gray()}};
  if (!v.empty() && v[0] == '#') return Color::FromHex(v.c_str(), out);
  auto it = names.find(v);
  if (it == names.end()) return false;
  out = it->second;
  return true;
}

}  // namespace

// Each property has its own stack with the base value at the bottom, so bold may close before a
// colour that was opened inside it. The size checks on closing tags keep the base value from being
// popped; a stray closing tag stays as text.
std::vector<TextRun> ParseRichText(const std::string& text, Color baseColor, bool baseBold) {
  std::vector<TextRun> runs;
  std::vector<Color> colors{baseColor};
  std::vector<bool> bolds{baseBold};
  std::vector<int> sizes{0};
  std::string current;
  // Ends the current run in the style now on top of the stacks. It must come before each push or
  // pop, or the text gathered so far would take the new style.
  auto flush = [&] {
    if (current.empty()) return;
    runs.push_back({current, colors.back(), bolds.back(), sizes.back()});
    current.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i + 1);
      if (close != std::string::npos) {
        std::string tag = text.substr(i + 1, close - i - 1);
        bool handled = true;
        Color c;
        if (tag == "b") { flush(); bolds.push_back(true); }
        else if (tag == "/b" && bolds.size() > 1) { flush(); bolds.pop_back(); }
        else if (tag == "/color" && colors.size() > 1) { flush(); colors.pop_back(); }
        else if (tag == "/size" && sizes.size() > 1) { flush(); sizes.pop_back(); }
        else if (tag.rfind("color=", 0) == 0 && ColorByName(tag.substr(6), c)) { flush(); colors.push_back(c); }
        else if (tag.rfind("size=", 0) == 0) {
          char* end = nullptr;
          long v = std::strtol(tag.c_str() + 5, &end, 10);
          // The whole value must be a number from 1 to 512: 12px stops at the p and fails, and an
          // empty value gives 0 and fails.
          if (end && *end == '\0' && v > 0 && v <= 512) { flush(); sizes.push_back(static_cast<int>(v)); }
          else handled = false;
        } else handled = false;
        if (handled) {
          i = close + 1;
          continue;
        }
      }
    }
    // For a tag that was not handled, only its opening bracket is taken here, so the scan goes on
    // inside it and can still find a real tag there.
    current += text[i++];
  }
  flush();
  return runs;
}

std::string StripRichText(const std::string& text) {
  std::string out;
  for (auto& r : ParseRichText(text, Color::White(), false)) out += r.text;
  return out;
}

// ---- Fonts ----------------------------------------------------------------------

namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

struct FontKey {
  std::string family;
  bool bold;
  int size;
  auto operator<=>(const FontKey&) const = default;
};

bool started = false;

// The open fonts; closed (and SDL2_ttf stopped) when the program ends, by the table's
// own destructor so that nothing outlives it. Each font file is read once and kept: a
// face at another size opens from memory, without touching the disk.
struct FontTable {
  std::map<std::string, std::string> files;  // by path; outlives the fonts opened over it
  std::map<FontKey, TTF_Font*> fonts;
  ~FontTable() { Fonts::CloseAll(); }
};

FontTable& Table() {
  static FontTable table;
  return table;
}

std::map<FontKey, TTF_Font*>& OpenFonts() { return Table().fonts; }

// Returns null when SDL2_ttf did not start or the face cannot be opened. The table owns the font,
// so callers must not close it, and the pointer holds only until CloseAll.
TTF_Font* FontFor(const std::string& family, bool bold, int size) {
  if (!Fonts::Init()) return nullptr;
  size = std::clamp(size, 1, 512);
  FontKey key{family, bold, size};
  auto& fonts = OpenFonts();
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  // The key keeps the name that was asked for, even when DejaVuSans stands in for a missing
  // family.
  std::string base = Fonts::FamilyExists(family) ? family : "DejaVuSans";
  std::string boldPath = std::string(kFontDir) + base + "-Bold.ttf";
  bool boldFile = bold && std::filesystem::exists(boldPath);
  std::string path = boldFile ? boldPath : std::string(kFontDir) + base + ".ttf";
  auto file = Table().files.find(path);
  if (file == Table().files.end()) {
    std::string bytes;
    if (SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb")) {
      Sint64 n = SDL_RWsize(in);
      if (n > 0) {
        bytes.resize(static_cast<size_t>(n));
        if (SDL_RWread(in, bytes.data(), 1, bytes.size()) != bytes.size()) bytes.clear();
      }
      SDL_RWclose(in);
    }
    file = Table().files.emplace(path, std::move(bytes)).first;
  }
  TTF_Font* f = nullptr;
  // SDL_RWFromConstMem does not copy, so an open font goes on reading from the stored string. A
  // std::map leaves its elements in place as others are added, which keeps that memory valid. The
  // 1 hands the stream to SDL2_ttf to close.
  if (!file->second.empty())
    if (SDL_RWops* rw = SDL_RWFromConstMem(file->second.data(), static_cast<int>(file->second.size())))
      f = TTF_OpenFontRW(rw, 1, size);
  if (!f) {
    Log::Error(Str("Fonts: cannot open ", path, ": ", TTF_GetError()));
  } else if (bold && !boldFile) {
    TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  }
  // A null is stored too, so a face that fails is logged once and not at each measurement.
  fonts[key] = f;
  return f;
}

}  // namespace

bool Fonts::Init() {
  static bool failed = false;
  if (started) return true;
  if (failed) return false;
  if (TTF_Init() != 0) {
    failed = true;
    Log::Error(Str("Fonts: SDL2_ttf did not start: ", TTF_GetError()));
    return false;
  }
  started = true;
  Table();  // made after SDL2_ttf started, so it is destroyed (and closes) first
  return true;
}

// Fonts are closed before the file bytes they read from are freed, and before SDL2_ttf stops. A
// later Init can start it again.
void Fonts::CloseAll() {
  for (auto& [k, f] : OpenFonts())
    if (f) TTF_CloseFont(f);
  OpenFonts().clear();
  Table().files.clear();
  if (started) TTF_Quit();
  started = false;
}

bool Fonts::FamilyExists(const std::string& family) {
  return family.find('/') == std::string::npos && std::filesystem::exists(std::string(kFontDir) + family + ".ttf");
}

// Empty text has no width but keeps the font's height; without a font both are zero.
Vec2 Fonts::Measure(const std::string& family, bool bold, int size, const std::string& utf8) {
  TTF_Font* f = FontFor(family, bold, size);
  if (!f) return {};
  int w = 0, h = 0;
  if (utf8.empty() || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return {0, static_cast<float>(TTF_FontHeight(f))};
  return {static_cast<float>(w), static_cast<float>(h)};
}

int Fonts::LineHeight(const std::string& family, bool bold, int size) {
  TTF_Font* f = FontFor(family, bold, size);
  return f ? TTF_FontLineSkip(f) : size;
}

int Fonts::Ascent(const std::string& family, bool bold, int size) {
  TTF_Font* f = FontFor(family, bold, size);
  return f ? TTF_FontAscent(f) : size;
}

// The result is never null: with no font, no text or a failed SDL call it is an empty image, so
// Render can loop over it without a check.
std::shared_ptr<Image> Fonts::RenderLine(const std::string& family, bool bold, int size, const std::string& utf8) {
  auto out = std::make_shared<Image>();
  TTF_Font* f = FontFor(family, bold, size);
  if (!f || utf8.empty()) return out;
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return out;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return out;
  out->Resize(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Copied row by row, since the surface's pitch may be larger than its width times 4.
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    std::copy_n(reinterpret_cast<const uint32_t*>(row), rgba->w, out->Row(y));
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

// ---- Layout ---------------------------------------------------------------------

struct Text::Layout {
  // One word or one space in a single style. The run pointer leads into the vector given to
  // MakeLayoutFor, so that vector must outlive the layout; x counts from the start of the line,
  // before alignment.
  struct Piece {
    std::string text;
    const TextRun* run;
    int size;
    float x = 0, width = 0;
  };
  struct Line {
    std::vector<Piece> pieces;
    float width = 0, height = 0, ascent = 0;
  };
  std::vector<Line> lines;
  float width = 0, height = 0;
  // Set when a line is still too wide after wrapping, as with one long word, which is not broken.
  // Auto-size then tries a smaller size.
  bool overflowsWidth = false;
};

namespace {

// Words, spaces and line breaks of the runs, in order.
void Split(const std::vector<TextRun>& runs, int baseSize,
           std::vector<std::tuple<std::string, const TextRun*, int>>& out) {
  for (auto& r : runs) {
    // A run with a size of its own keeps it whatever the base size is, so auto-size does not scale
    // it.
    int size = r.size > 0 ? r.size : baseSize;
    std::string word;
    for (char ch : r.text) {
      if (ch == ' ' || ch == '\n') {
        if (!word.empty()) out.emplace_back(word, &r, size);
        word.clear();
        out.emplace_back(std::string(1, ch), &r, size);
      } else {
        word += ch;
      }
    }
    if (!word.empty()) out.emplace_back(word, &r, size);
  }
}

}  // namespace

void Text::SetText(std::string text) { text_ = Utf8::Sanitize(text); }

void Text::SetFontSize(int size) { fontSize_ = std::clamp(size, 1, 512); }

// A new setting that affects Render must be added here too, or changing it would leave the old
// picture in place. The element's size is rounded, so going from 100.2 to 100.4 does not render
// again.
std::string Text::CacheKey() const {
  Vec2 s = rectTransform() ? rectTransform()->size() : Vec2{};
  return Str(text_, '\x1f', font, '\x1f', fontSize_, bold, wrap, autoSize, autoSizeMin, '/', autoSizeMax, '/',
             static_cast<int>(alignment), '/', lineSpacing, '/', useGradient, gradientTop.ToRGBA32(), '/',
             gradientBottom.ToRGBA32(), '/', useCornerGradient, cornerTopLeft.ToRGBA32(), ',',
             cornerTopRight.ToRGBA32(), ',', cornerBottomLeft.ToRGBA32(), ',', cornerBottomRight.ToRGBA32(), '/', richText, '/', std::lround(s.x), 'x', std::lround(s.y));
}

namespace {

// Fills lines greedily, starting a new one at a word that would pass maxWidth; a maxWidth of 0
// leaves only the explicit breaks. L is cleared first, so Render can reuse one Layout for its
// trial sizes.
Text::Layout* MakeLayoutFor(const std::vector<TextRun>& runs, const std::string& font, int size, float maxWidth,
                            float lineSpacing, Text::Layout& L) {
  L = {};
  std::vector<std::tuple<std::string, const TextRun*, int>> pieces;
  Split(runs, size, pieces);
  L.lines.emplace_back();
  auto newLine = [&] { L.lines.emplace_back(); };
  for (auto& [word, run, psize] : pieces) {
    if (word == "\n") {
      newLine();
      continue;
    }
    float w = Fonts::Measure(font, run->bold, psize, word).x;
    auto& line = L.lines.back();
    bool space = word == " ";
    // The half unit absorbs rounding: with maxWidth 100, a line at 70 and a word of 35 make 105,
    // above 100.5, so the word wraps. A word on an empty line stays, as moving it would gain
    // nothing.
    if (maxWidth > 0 && !space && !line.pieces.empty() && line.width + w > maxWidth + 0.5f) {
      // Trailing spaces of the full line do not count.
      while (!line.pieces.empty() && line.pieces.back().text == " ") {
        line.width -= line.pieces.back().width;
        line.pieces.pop_back();
      }
      newLine();
    }
    auto& target = L.lines.back();
    if (space && target.pieces.empty() && L.lines.size() > 1) continue;  // no leading space on a wrapped line
    target.pieces.push_back({word, run, psize, target.width, w});
    target.width += w;
  }
  for (auto& line : L.lines) {
    int base = size;
    for (auto& p : line.pieces) base = std::max(base, p.size);
    float lh = 0, asc = 0;
    // A blank line has no pieces to measure, so it takes its height from the label's regular face.
    if (line.pieces.empty()) {
      lh = static_cast<float>(Fonts::LineHeight(font, false, size));
      asc = static_cast<float>(Fonts::Ascent(font, false, size));
    }
    for (auto& p : line.pieces) {
      lh = std::max(lh, static_cast<float>(Fonts::LineHeight(font, p.run->bold, p.size)));
      asc = std::max(asc, static_cast<float>(Fonts::Ascent(font, p.run->bold, p.size)));
    }
    line.height = lh * lineSpacing;
    line.ascent = asc;
    L.width = std::max(L.width, line.width);
    L.height += line.height;
    if (maxWidth > 0 && line.width > maxWidth + 0.5f) L.overflowsWidth = true;
  }
  return &L;
}

}  // namespace

// The auto-size result comes out of rendering, so an out-of-date picture is rendered first.
int Text::ResolvedFontSize() const {
  if (!autoSize) return fontSize_;
  Rendered();
  return resolvedSize_;
}

Vec2 Text::PreferredSize() const {
  auto runs = richText ? ParseRichText(text_, Color::White(), bold) : std::vector<TextRun>{{text_, Color::White(), bold, 0}};
  Layout L;
  MakeLayoutFor(runs, font, fontSize_, 0, lineSpacing, L);
  return {std::ceil(L.width), std::ceil(L.height)};
}

void Text::Prepare() const { PreferredSize(); }

void Text::SetNativeSize() {
  if (auto* rt = rectTransform()) {
    Vec2 p = PreferredSize();
    Rect pr = rt->parentRect();
    // The size delta is what remains after the part the anchors span. For a text 120 wide in a
    // parent of 400, anchors from 0 to 1 give 120 - 400 = -280, and anchors at one point give 120.
    rt->SetSizeDelta(p - Vec2::Scale(pr.size(), rt->anchorMax() - rt->anchorMin()));
  }
}

const std::shared_ptr<const Image>& Text::Rendered() const {
  std::string key = CacheKey();
  // Render also sets imageOffset_ and resolvedSize_, so those are up to date only after this
  // check.
  if (!image_ || key != cachedKey_) {
    cachedKey_ = std::move(key);
    Render();
  }
  return image_;
}

void Text::Render() const {
  ++renderCount_;
  Rect r = rectTransform() ? rectTransform()->rect() : Rect{};
  auto runs = richText ? ParseRichText(text_, Color::White(), bold) : std::vector<TextRun>{{text_, Color::White(), bold, 0}};
  float maxWidth = wrap ? r.width : 0;
  Layout L;
  int size = fontSize_;
  if (autoSize) {
    // A minimum of 40 with a maximum of 10 searches size 10 only. When no size fits, the smallest
    // is used and the text may pass the rectangle.
    int lo = std::max(1, std::min(autoSizeMin, autoSizeMax)), hi = std::max(lo, autoSizeMax);
    size = lo;
    // The largest size that fits (fitting shrinks as the size grows).
    while (lo <= hi) {
      // From 10 to 40 the first try is 25; if it fits, 26 to 40 remains and 33 is next, otherwise
      // 10 to 24 remains and 17 is next.
      int mid = (lo + hi) / 2;
      MakeLayoutFor(runs, font, mid, maxWidth, lineSpacing, L);
      bool fits = L.height <= r.height + 0.5f && (maxWidth > 0 ? !L.overflowsWidth : L.width <= r.width + 0.5f);
      if (fits) {
        size = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
  }
  resolvedSize_ = size;
  // Laid out again, because the last size tried need not be the one chosen.
  MakeLayoutFor(runs, font, size, maxWidth, lineSpacing, L);

  int w = std::max(0, static_cast<int>(std::ceil(L.width)));
  int h = std::max(0, static_cast<int>(std::ceil(L.height)));
  auto img = std::make_shared<Image>(w, h, 0);
  // The alignments are listed in rows of three: Center is 4, so column 1 and row 1; BottomLeft is
  // 6, so column 0 and row 2.
  int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  float y = 0;
  for (auto& line : L.lines) {
    float lx = col == 0 ? 0 : col == 1 ? (L.width - line.width) / 2 : L.width - line.width;
    for (auto& p : line.pieces) {
      if (p.text == " ") continue;
      auto glyphs = Fonts::RenderLine(font, p.run->bold, p.size, p.text);
      int ox = static_cast<int>(std::lround(lx + p.x));
      // Puts mixed sizes on one baseline: on a line with ascent 30, a piece with ascent 20 starts
      // 10 rows lower.
      int oy = static_cast<int>(std::lround(y + line.ascent - Fonts::Ascent(font, p.run->bold, p.size)));
      uint32_t tint = PackColor(p.run->color);
      for (int gy = 0; gy < glyphs->height(); ++gy) {
        int ty = oy + gy;
        // Glyphs can reach past the picture, for example when a small lineSpacing makes it shorter
        // than they are, so pixels outside are skipped.
        if (ty < 0 || ty >= h) continue;
        const uint32_t* src = glyphs->Row(gy);
        uint32_t* dst = img->Row(ty);
        for (int gx = 0; gx < glyphs->width(); ++gx) {
          int tx = ox + gx;
          if (tx < 0 || tx >= w || (src[gx] >> 24) == 0) continue;
          dst[tx] = BlendOver(dst[tx], Modulate(src[gx], tint));
        }
      }
    }
    y += line.height;
  }
  if (useGradient && h > 0) {
    for (int yy = 0; yy < h; ++yy) {
      uint32_t g = PackColor(Color::Lerp(gradientTop, gradientBottom, h > 1 ? static_cast<float>(yy) / (h - 1) : 0));
      uint32_t* px = img->Row(yy);
      for (int xx = 0; xx < w; ++xx) px[xx] = Modulate(px[xx], g);
    }
  }
  if (useCornerGradient && h > 0 && w > 0) {
    for (int yy = 0; yy < h; ++yy) {
      // Blends down both side edges first, then across between them. With both gradients on, this
      // one multiplies onto the other.
      float fy = h > 1 ? static_cast<float>(yy) / (h - 1) : 0;
      Color left = Color::Lerp(cornerTopLeft, cornerBottomLeft, fy);
      Color right = Color::Lerp(cornerTopRight, cornerBottomRight, fy);
      uint32_t* px = img->Row(yy);
      for (int xx = 0; xx < w; ++xx) {
        float fx = w > 1 ? static_cast<float>(xx) / (w - 1) : 0;
        px[xx] = Modulate(px[xx], PackColor(Color::Lerp(left, right, fx)));
      }
    }
  }
  // Place the block in the rectangle by the alignment.
  float bx = col == 0 ? r.x : col == 1 ? r.x + (r.width - L.width) / 2 : r.xMax() - L.width;
  // Here y grows upwards, unlike the picture's rows. In a rectangle from 0 to 100, a block 30 high
  // starts at 70 for the top row, 35 for the middle and 0 for the bottom.
  float by = row == 0 ? r.yMax() - L.height : row == 1 ? r.y + (r.height - L.height) / 2 : r.y;
  imageOffset_ = {std::round(bx), std::round(by)};
  image_ = std::move(img);
}

void Text::Draw(UiDrawContext& ctx) const {
  const auto& img = Rendered();
  if (!img || img->empty()) return;
  float w = static_cast<float>(img->width()), h = static_cast<float>(img->height());
  Vec2 o = imageOffset_;
  // Kept between calls to spare an allocation per draw. The corners below must follow the order of
  // uv: bottom left, top left, top right, bottom right.
  thread_local std::vector<Vec2> pts(4), uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  pts[0] = {o.x, o.y};
  pts[1] = {o.x, o.y + h};
  pts[2] = {o.x + w, o.y + h};
  pts[3] = {o.x + w, o.y};
  AddPolygon(ctx, pts, uv, img, PackedColor(ctx, Color::White()));
}

}  // namespace engine
