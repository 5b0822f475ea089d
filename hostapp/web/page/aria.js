// What assistive technology reads of the drawn controls: a WAI-ARIA role and a name for every
// control (an edit is named by the label beside it), its disabled and read-only states, the
// grids as grids with their header and data rows, and the one live region through which
// messages and the busy box are announced. The control holding the host's focus holds the
// DOM focus; the others can be reached by the mouse only, as the host orders the focus.

const ROLES = {
  edit: 'textbox', combo: 'combobox', button: 'button', tool: 'button', lookup: 'button',
  pages: 'group', page: 'tabpanel', grid: 'grid', group: 'group', nav: 'toolbar',
};
const FOCUSABLE = new Set(['edit', 'combo', 'button', 'tool', 'lookup', 'pages', 'grid', 'nav']);

// The label that names a control: among its siblings, the nearest label that ends left of it
// on the same line.
function labelFor(c, siblings) {
  let best = null;
  for (const s of siblings) {
    if (s.k !== 'label' || !s.caption) continue;
    const sameLine = Math.abs(s.y + 3 - c.y - c.h / 2) <= c.h / 2 + 4;
    if (!sameLine || s.x >= c.x) continue;
    if (!best || s.x > best.x) best = s;
  }
  return best ? best.caption : null;
}

export function describeControl(c, e, siblings) {
  const role = ROLES[c.k];
  if (role) e.setAttribute('role', role);
  if (!c.en) e.setAttribute('aria-disabled', 'true');
  if (FOCUSABLE.has(c.k)) e.tabIndex = -1;
  const name = c.k === 'edit' || c.k === 'combo'
    ? labelFor(c, siblings) || c.hint || c.n
    : c.k === 'tool' || c.k === 'lookup' || c.k === 'button'
      ? (c.caption || '').replace(/&/g, '') || c.hint || c.n
      : c.k === 'grid' || c.k === 'nav' || c.k === 'pages' ? c.hint || c.n : null;
  if (name) e.setAttribute('aria-label', name);
  if (c.k === 'combo') {
    e.setAttribute('aria-expanded', String(!!c.items));
    e.setAttribute('aria-readonly', 'true');
  }
}

// The grid's cells for assistive technology: a header row of the column titles, then a row a
// record, each cell the text its drawing put there; the drawing itself is hidden from it.
export function describeGrid(c, e, cells) {
  const texts = [...cells.querySelectorAll('.op > span')].map(s => {
    const r = s.parentElement;
    return { x: parseFloat(r.style.left) + parseFloat(s.style.left || 0) + 1,
             y: parseFloat(r.style.top) + parseFloat(s.style.top || 0) + 1, text: s.textContent };
  });
  // A cell's text is the last one drawn in it: the draw event paints over the grid's own.
  const textIn = (x0, x1, y0, y1) => {
    const inside = texts.filter(t => t.x >= x0 && t.x < x1 && t.y >= y0 && t.y < y1);
    return inside.length ? inside[inside.length - 1].text.trim() : '';
  };
  for (const child of cells.children) child.setAttribute('aria-hidden', 'true');
  const table = document.createElement('div');
  table.className = 'sr-only';
  e.setAttribute('aria-rowcount', String((c.records || 0) + (c.titles ? 1 : 0)));
  e.setAttribute('aria-colcount', String(c.cols.length));
  const row = index => {
    const r = document.createElement('div');
    r.setAttribute('role', 'row');
    r.setAttribute('aria-rowindex', String(index));
    table.appendChild(r);
    return r;
  };
  const top = c.rows.length ? c.rows[0][0] : 18;
  if (c.titles) {
    const head = row(1);
    for (const [x0, x1] of c.cols) {
      const h = document.createElement('div');
      h.setAttribute('role', 'columnheader');
      h.textContent = textIn(x0, x1, 0, top);
      head.appendChild(h);
    }
  }
  const marked = new Set(c.marked || []);
  for (const [y0, y1, rec] of c.rows) {
    const r = row(rec + (c.titles ? 1 : 0));
    if (marked.has(rec)) r.setAttribute('aria-selected', 'true');
    for (const [x0, x1, field] of c.cols) {
      const cell = document.createElement('div');
      cell.setAttribute('role', 'gridcell');
      cell.textContent = textIn(x0, x1, y0, y1);
      const current = c.field === field && c.cur && c.cur[1] === y0;
      if (current) cell.setAttribute('aria-selected', 'true');
      if ((c.ro || []).includes(field) || (current && c.curRo)) cell.setAttribute('aria-readonly', 'true');
      r.appendChild(cell);
    }
  }
  e.appendChild(table);
}

// Gives the DOM focus to the control that holds the host's focus.
export function followFocus(root) {
  const focused = root.querySelector('.window.active .ctl.focused');
  // The session's Sair keeps the focus it was given until the planner leaves it.
  const onSession = document.activeElement && document.activeElement.closest('#session');
  if (focused && !onSession && document.activeElement !== focused && !document.querySelector('#overlays .box')) {
    focused.tabIndex = 0;
    focused.focus({ preventScroll: true });
  }
}

// Announces a text once through the live region (a message, the busy box).
let announced = '';
export function announce(text) {
  if (text === announced) return;
  announced = text;
  document.getElementById('live').textContent = text;
}
