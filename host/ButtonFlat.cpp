/*
 * Picks the part of a side-by-side glyph that matches the button's enabled state.
 */
#include "host/ButtonFlat.h"

namespace mac {

TButtonFlat::TButtonFlat(TComponent* owner) : TSpeedButton(owner) {
  SetFlat(true);
  SetNumGlyphs(2);
}

TGlyph TButtonFlat::CurrentGlyph() const {
  if (glyph_.Empty()) return glyph_;
  const int pictures = NumGlyphs() > 0 ? NumGlyphs() : 1;
  const int width = glyph_.Width() / pictures;
  // Two pictures in 32 pixels: disabled slices from 16.
  const int index = !Enabled() && pictures > 1 ? 1 : 0;
  return glyph_.Slice(index * width, width);
}

}  // namespace mac
