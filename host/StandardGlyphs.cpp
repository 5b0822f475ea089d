/*
 * Draws two 16 by 16 pictures as rows of letters, with a list giving the colour of each letter,
 * and hands them to TGlyph::TwoState. Each function builds its glyph on the first call and returns
 * the same object afterwards, so callers share it.
 */
#include "host/StandardGlyphs.h"

namespace mac {

const TGlyph& LookupGlyph() {
  // The reference stays valid until the program's statics are destroyed. The last argument is the
  // letter that fills the area around the drawing.
  static const TGlyph glyph = TGlyph::TwoState(
      {
          "................",
          "....kkkk........",
          "...kwwwwk.......",
          "..kwwssswk......",
          "..kwsswwwk......",
          "..kwswwwwk......",
          "..kwwwwwwk......",
          "...kwwwwkk......",
          "....kkkkkkk.....",
          ".........kkk....",
          "..........kkk...",
          "...........kkk..",
          "............kk..",
          "................",
          "................",
          "................",
      },
      {{'.', clBtnFace}, {'k', clBlack}, {'w', clWhite}, {'s', clSilver}}, '.');
  return glyph;
}

// Here the surround is 'o', olive, instead of the button face colour, so the final argument
// changes with it.
const TGlyph& WasteBinGlyph() {
  static const TGlyph glyph = TGlyph::TwoState(
      {
          "oooooooooooooooo",
          "oooooookkkoooooo",
          "ookkkkkkkkkkkkoo",
          "ooksssssssssskoo",
          "oookkkkkkkkkkooo",
          "oookswswswswkooo",
          "oookswswswswkooo",
          "oookswswswswkooo",
          "oookswswswswkooo",
          "oookswswswswkooo",
          "oookswswswswkooo",
          "oookswswswswkooo",
          "oookswswswswkooo",
          "ooookkkkkkkkoooo",
          "oooooooooooooooo",
          "oooooooooooooooo",
      },
      {{'o', clOlive}, {'k', clBlack}, {'w', clWhite}, {'s', clSilver}}, 'o');
  return glyph;
}

}  // namespace mac
