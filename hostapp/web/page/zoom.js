// The planner's scale of the whole desktop: the windows keep their designed geometry in
// logical pixels and the page draws them at 100% (pixel for pixel, the default), 125%, 150%,
// 200%, or at the scale that fits the largest open window into the browser's window. The
// choice is remembered by this browser. The browser lays the page out anew at each scale, so
// text and lines stay crisp.
export const CHOICES = [['1', '100%'], ['1.25', '125%'], ['1.5', '150%'], ['2', '200%'], ['fit', 'Ajustar à janela']];
const KEY = 'mac.zoom';
// Room around the windows that a fitting scale keeps: the page's caption, menu bar and
// status line, and a margin.
const CHROME_HEIGHT = 20 + 20 + 20 + 16, MARGIN = 16;

let choice = localStorage.getItem(KEY) || '1';
if (!CHOICES.some(c => c[0] === choice)) choice = '1';
let scale = 1;

export function pageScale() { return scale; }
export function zoomChoice() { return choice; }

export function setZoomChoice(value) {
  if (!CHOICES.some(c => c[0] === value)) return;
  choice = value;
  localStorage.setItem(KEY, value);
}

// The next choice after the current one, round.
export function nextZoomChoice() {
  const i = CHOICES.findIndex(c => c[0] === choice);
  setZoomChoice(CHOICES[(i + 1) % CHOICES.length][0]);
}

// Applies the choice to the page for the forms shown (their designed sizes).
export function applyZoom(forms) {
  if (choice === 'fit') {
    const w = Math.max(1, ...forms.map(f => f.w)) + MARGIN;
    const h = Math.max(1, ...forms.map(f => f.h)) + CHROME_HEIGHT;
    scale = Math.max(0.25, Math.min(innerWidth / w, innerHeight / h));
  } else {
    scale = parseFloat(choice);
  }
  document.body.style.zoom = String(scale);
  return scale;
}
