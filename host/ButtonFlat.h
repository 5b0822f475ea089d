#pragma once
// A flat tool button with a two-state glyph: the normal picture and, beside it, the one shown
// while the button is disabled.
#include "host/Glyph.h"
#include "platform/ui/StdCtrls.h"

namespace mac {

class TButtonFlat : public TSpeedButton {
public:
  explicit TButtonFlat(TComponent* owner);

  const TGlyph& Glyph() const { return glyph_; }
  void SetGlyph(TGlyph glyph) { glyph_ = std::move(glyph); }
  // The picture for the button's state: the first for an enabled button, the second for a
  // disabled one (the first when the glyph has one picture only).
  TGlyph CurrentGlyph() const;

private:
  TGlyph glyph_;
};

}  // namespace mac
