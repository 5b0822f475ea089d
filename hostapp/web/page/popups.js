// What hangs over every window: the drop-down list of a combo box or of a grid column, and a
// grid's right-click menu. Each is built while its window is drawn and placed in the top
// layer once the windows are on the page, at its anchor's place, so that no window, panel or
// grid clips it; its items take clicks, and the wheel scrolls a list that holds more items
// than it shows.
import { pageScale } from './zoom.js';

const ROW = 13;
let hanging = [];
// The grid whose right-click menu is open: {form, grid, x, y, hl} (page coordinates), or null.
let menu = null;

function el(tag, cls, parent) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (parent) parent.appendChild(e);
  return e;
}

// A list of items under the anchor element (its left edge, its bottom), at least minWidth
// wide, showing up to rows items.
export function hangList(anchor, name, items, highlight, rows, minWidth, onPick) {
  const list = el('div', 'droplist');
  list.dataset.name = name;
  list.setAttribute('role', 'listbox');
  list.style.maxHeight = rows * ROW + 2 + 'px';
  items.forEach((item, i) => {
    const row = el('div', i === highlight ? 'hl' : '', list);
    row.textContent = item;
    row.dataset.index = i;
    row.setAttribute('role', 'option');
    row.setAttribute('aria-selected', String(i === highlight));
    row.addEventListener('click', ev => { ev.stopPropagation(); onPick(i); });
  });
  // The wheel scrolls the list, never what lies under it.
  list.addEventListener('wheel', ev => ev.stopPropagation());
  hanging.push({ anchor, element: list, minWidth, highlight });
}

// The right-click menu of a grid, opened at a point of the page (client coordinates).
export function openGridMenu(form, grid, x, y) {
  menu = { form, grid, x, y, hl: -1 };
}

export function closeGridMenu() {
  const was = menu !== null;
  menu = null;
  for (const e of document.querySelectorAll('#float-layer .gridmenu')) e.remove();
  return was;
}

export function gridMenuOpen() { return menu !== null; }

export function gridMenuFor(form, grid) { return menu && menu.form === form && menu.grid === grid; }

// The menu's commands as the grid's last state has them; send(command) runs one.
export function hangGridMenu(anchor, commands, run) {
  if (!menu) return;
  const box = el('div', 'menu gridmenu');
  box.dataset.name = menu.grid + '.menu';
  box.setAttribute('role', 'menu');
  const usable = commands.map((c, i) => (c.en ? i : -1)).filter(i => i >= 0);
  if (menu.hl >= 0 && !usable.includes(menu.hl)) menu.hl = -1;
  commands.forEach((c, i) => {
    const row = el('div', 'item' + (i === menu.hl ? ' hl' : '') + (c.en ? '' : ' off'), box);
    row.dataset.name = menu.grid + '.menu.' + c.caption;
    row.setAttribute('role', 'menuitem');
    row.setAttribute('aria-disabled', String(!c.en));
    el('span', '', row).textContent = c.caption;
    if (c.keys) el('span', '', row).textContent = c.keys;
    row.addEventListener('click', ev => {
      ev.stopPropagation();
      if (!c.en) return;
      closeGridMenu();
      run(c);
    });
  });
  const s = pageScale();
  hanging.push({ anchor: null, element: box, at: [menu.x / s, menu.y / s] });
  menu.commands = commands;
  menu.run = run;
}

// The keys of the open menu: arrows move, Enter runs, Esc closes. True when the key was the
// menu's.
export function gridMenuKey(e) {
  if (!menu || !menu.commands) return false;
  const usable = menu.commands.map((c, i) => (c.en ? i : -1)).filter(i => i >= 0);
  if (e.key === 'Escape') {
    closeGridMenu();
  } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
    if (!usable.length) return true;
    const at = usable.indexOf(menu.hl);
    const next = e.key === 'ArrowDown' ? (at + 1) % usable.length : (at <= 0 ? usable.length - 1 : at - 1);
    menu.hl = usable[next];
    for (const [i, row] of [...document.querySelectorAll('#float-layer .gridmenu .item')].entries())
      row.classList.toggle('hl', i === menu.hl);
  } else if (e.key === 'Enter') {
    const c = menu.commands[menu.hl];
    const run = menu.run;
    closeGridMenu();
    if (c && c.en) run(c);
  } else {
    return false;
  }
  return true;
}

// Places everything built since the last call in the layer, replacing what it held.
export function placeHanging(layer) {
  layer.replaceChildren();
  const s = pageScale();
  for (const h of hanging) {
    layer.appendChild(h.element);
    if (h.anchor) {
      const r = h.anchor.getBoundingClientRect();
      h.element.style.left = r.left / s + 'px';
      h.element.style.top = r.bottom / s + 'px';
      h.element.style.minWidth = Math.max(h.minWidth || 0, r.width / s) + 'px';
      const hl = h.element.children[h.highlight];
      if (hl) hl.scrollIntoView({ block: 'nearest' });
    } else {
      h.element.style.left = h.at[0] + 'px';
      h.element.style.top = h.at[1] + 'px';
    }
    // Kept on the page: a list or menu that would leave the window's bottom or right edge
    // opens above or to the left of where it hangs.
    const box = h.element.getBoundingClientRect();
    if (box.bottom > innerHeight && h.anchor) {
      const r = h.anchor.getBoundingClientRect();
      h.element.style.top = Math.max(0, (r.top - box.height) / s) + 'px';
    } else if (box.bottom > innerHeight) {
      h.element.style.top = Math.max(0, (innerHeight - box.height) / s) + 'px';
    }
    if (box.right > innerWidth) h.element.style.left = Math.max(0, (innerWidth - box.width) / s) + 'px';
  }
  hanging = [];
}
