// The glyph widths of a font as this browser draws it, measured once, in 1/64 pixel, from
// U+0020 to U+00FF: the host places text with them.
export const FIRST = 32, COUNT = 224;
export const FAMILY = getComputedStyle(document.body).fontFamily;

// The page's font of a host font key ("11" or "11b": pixel height, bold).
export function cssFont(key) {
  const bold = key.endsWith('b');
  return `${bold ? 'bold ' : ''}${parseInt(key, 10)}px ${FAMILY}`;
}

const ctx = document.createElement('canvas').getContext('2d');
if ('fontKerning' in ctx) ctx.fontKerning = 'none';

export function measure(key) {
  ctx.font = cssFont(key);
  const widths = [];
  for (let i = 0; i < COUNT; i++) widths.push(Math.round(ctx.measureText(String.fromCharCode(FIRST + i)).width * 64));
  return widths;
}
