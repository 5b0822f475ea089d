#pragma once
// Colours, fonts, rectangles and the canvas. A canvas is abstract: front ends paint on their
// own, tests use the recording canvas that keeps every operation with the colours in force.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Sets.h"

namespace mac {

// A colour is an RGB value (0x00BBGGRR) or a system colour (clSystemColor | index).
using TColor = std::int32_t;

inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clActiveBorder = clSystemColor | 10;
inline constexpr TColor clInactiveBorder = clSystemColor | 11;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

constexpr bool IsSystemColor(TColor c) { return (c & clSystemColor) == clSystemColor; }
constexpr int SystemColorIndex(TColor c) { return c & 0xFF; }
// "clInfoBk", "clBlue", or "$00BBGGRR" for other values.
std::string ColorToString(TColor c);

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr bool Contains(TPoint p) const {
    return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
  }
  friend bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
constexpr TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

inline constexpr int DEFAULT_CHARSET = 1;

class TFont {
public:
  const std::string& Name() const { return name_; }
  void SetName(std::string n);
  // Negative heights are character heights in pixels (-11 is 8 points at 96 dots per inch).
  int Height() const { return height_; }
  void SetHeight(int h);
  int Size() const;  // points
  void SetSize(int points);
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles s);
  int Charset() const { return charset_; }
  void SetCharset(int c);
  // Copies the values (and fires OnChange once).
  void Assign(const TFont& other);

  // Fired after every change; controls use it to stop following their parent's font.
  std::function<void()> OnChange;

private:
  void Changed();
  std::string name_ = "MS Sans Serif";
  int height_ = -11;
  TColor color_ = clWindowText;
  TFontStyles style_;
  int charset_ = DEFAULT_CHARSET;
};

class TBrush {
public:
  TColor Color() const { return color_; }
  void SetColor(TColor c) { color_ = c; }

private:
  TColor color_ = clWhite;
};

// Painting surface. Coordinates are pixels; text metrics belong to the implementation.
class TCanvas {
public:
  virtual ~TCanvas() = default;
  TBrush& Brush() { return brush_; }
  TFont& Font() { return font_; }
  const TBrush& Brush() const { return brush_; }
  const TFont& Font() const { return font_; }

  // Fills with the brush colour.
  virtual void FillRect(const TRect& r) = 0;
  // Text in the font's colour on the brush colour, top left corner at (x, y).
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // Like TextOut, clipped to the rectangle, which is filled first.
  virtual void TextRect(const TRect& r, int x, int y, std::string_view text) = 0;
  // The platform's dotted focus frame.
  virtual void DrawFocusRect(const TRect& r) = 0;
  virtual int TextWidth(std::string_view text) const = 0;
  virtual int TextHeight(std::string_view text) const = 0;

private:
  TBrush brush_;
  TFont font_;
};

// Fixed-width metrics used headless: every character is CharWidth pixels wide and
// LineHeight high, whatever the font. Front ends map pixels onto cells with the same numbers.
inline constexpr int kHeadlessCharWidth = 6;
inline constexpr int kHeadlessLineHeight = 13;

enum class TCanvasOpKind { FillRect, TextOut, TextRect, FocusRect };

struct TCanvasOp {
  TCanvasOpKind Kind = TCanvasOpKind::FillRect;
  TRect Rect;         // FillRect, TextRect (clip), FocusRect
  int X = 0, Y = 0;   // TextOut, TextRect
  std::string Text;   // TextOut, TextRect
  TColor BrushColor = clWhite;
  TColor FontColor = clWindowText;
  TFontStyles FontStyle;
};

// Keeps the operations in the order they were made.
class TRecordingCanvas : public TCanvas {
public:
  explicit TRecordingCanvas(int charWidth = kHeadlessCharWidth, int lineHeight = kHeadlessLineHeight);

  void FillRect(const TRect& r) override;
  void TextOut(int x, int y, std::string_view text) override;
  void TextRect(const TRect& r, int x, int y, std::string_view text) override;
  void DrawFocusRect(const TRect& r) override;
  int TextWidth(std::string_view text) const override;
  int TextHeight(std::string_view text) const override;

  const std::vector<TCanvasOp>& Ops() const { return ops_; }
  void Clear() { ops_.clear(); }
  // The text operations whose origin lies inside the rectangle, in order.
  std::vector<const TCanvasOp*> TextsIn(const TRect& r) const;
  // The last fill that covers the whole rectangle, or null.
  const TCanvasOp* LastFillCovering(const TRect& r) const;
  // The last text drawn inside the rectangle after the last fill (or text rectangle) covering
  // it: what stays visible there; null when none.
  const TCanvasOp* VisibleText(const TRect& r) const;
  // Whether a focus frame was drawn on exactly that rectangle.
  bool HasFocusRect(const TRect& r) const;

private:
  TCanvasOp Make(TCanvasOpKind kind) const;
  int charWidth_;
  int lineHeight_;
  std::vector<TCanvasOp> ops_;
};

}  // namespace mac
