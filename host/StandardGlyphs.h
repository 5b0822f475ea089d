#pragma once
// The host's stock glyphs: 32 by 16, the normal picture beside its greyed form.
#include "host/Glyph.h"

namespace mac {

const TGlyph& LookupGlyph();    // a magnifying glass: the lookup buttons
const TGlyph& WasteBinGlyph();  // a waste bin on olive: delete buttons

}  // namespace mac
