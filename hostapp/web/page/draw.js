// Builds the page's elements from the host's state: a window per form with its controls at
// their designed rectangles (each carries its component name in data-name), grids from the
// canvas operations of their draw events, the menu bar, and the boxes over everything.
import { cssFont } from './metrics.js';
import { hangList, hangGridMenu, gridMenuFor, openGridMenu, closeGridMenu } from './popups.js';
import { pageScale } from './zoom.js';
import { announce, describeControl, describeGrid } from './aria.js';
import { shiftBits } from './keys.js';

// Where the planner moved each window by its caption (form key -> [x, y]), for as long as
// the window stays open.
const moved = new Map();

const FRAME = 8, CAPTION = 26;

function el(tag, cls, parent) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (parent) parent.appendChild(e);
  return e;
}

function place(e, x, y, w, h) {
  e.style.left = x + 'px';
  e.style.top = y + 'px';
  if (w !== undefined) e.style.width = w + 'px';
  if (h !== undefined) e.style.height = h + 'px';
}

// A caption with its '&' letter underlined.
export function hotText(parent, caption) {
  let hot = false;
  for (let i = 0; i < caption.length; i++) {
    const ch = caption[i];
    if (ch === '&' && i + 1 < caption.length) {
      if (caption[i + 1] === '&') { parent.append('&'); i++; continue; }
      if (!hot) {
        hot = true;
        el('span', 'hot', parent).textContent = caption[++i];
        continue;
      }
    }
    parent.append(ch);
  }
}

// Text with its selection and caret, as an edit or the grid's editor shows it.
function editText(parent, text, caret, selStart, selLength, focused) {
  const chars = [...text];
  const span = el('span', 'text', parent);
  const part = (from, to, cls) => {
    if (to <= from) return;
    const s = el('span', cls, span);
    s.textContent = chars.slice(from, to).join('');
  };
  const caretMark = () => { if (focused) el('span', 'caret', span); };
  if (focused && selLength > 0) {
    const end = selStart + selLength;
    part(0, selStart, '');
    if (caret === selStart) caretMark();
    part(selStart, end, 'sel');
    if (caret !== selStart) caretMark();
    part(end, chars.length, '');
  } else {
    part(0, caret, '');
    caretMark();
    part(caret, chars.length, '');
  }
  return span;
}

// The character index under the pointer in an edit's text (its end right of the text).
function charAt(span, length, ev) {
  const range = document.caretRangeFromPoint(ev.clientX, ev.clientY);
  if (!range || !span.contains(range.startContainer)) {
    const r = span.getBoundingClientRect();
    return ev.clientX < r.left ? 0 : length;
  }
  let index = 0;
  const walker = document.createTreeWalker(span, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node === range.startContainer) return Math.min(index + [...node.data.slice(0, range.startOffset)].length, length);
    index += [...node.data].length;
  }
  return length;
}

// A button's picture, pixel for pixel; '.' is transparent.
function glyph(parent, g) {
  const canvas = el('canvas', 'glyph', parent);
  canvas.width = g.w;
  canvas.height = g.h;
  const ctx = canvas.getContext('2d');
  [...g.px].forEach((ch, i) => {
    if (ch === '.') return;
    ctx.fillStyle = g.pal[ch.charCodeAt(0) - 97];
    ctx.fillRect(i % g.w, Math.floor(i / g.w), 1, 1);
  });
  return canvas;
}

class FormDrawer {
  constructor(form, send, redraw) {
    this.form = form;
    this.send = msg => send(Object.assign({ form: form.key }, msg));
    this.redraw = redraw;
  }

  window() {
    const f = this.form;
    const win = el('div', 'window' + (f.active ? ' active' : ''));
    win.setAttribute('role', 'dialog');
    win.setAttribute('aria-label', f.caption);
    if (f.kind === 'modal') win.setAttribute('aria-modal', 'true');
    win.dataset.form = f.key;
    win.dataset.name = f.key;
    win.dataset.kind = f.kind;
    place(win, f.x, f.y, f.w, f.h);
    const caption = el('div', 'wcaption', win);
    caption.textContent = f.caption;
    const close = el('div', 'wclose', win);
    close.textContent = '×';
    close.dataset.name = f.key + '.close';
    close.setAttribute('role', 'button');
    close.setAttribute('aria-label', 'Fechar a janela');
    // As Ctrl+W does: it closes the window that takes input.
    close.addEventListener('click', ev => {
      ev.stopPropagation();
      if (f.active) this.send({ t: 'key', key: 87, shift: 4 });
    });
    const client = el('div', 'client', win);
    // The window's frame is drawn inside its rectangle: the client lies where the host has it.
    place(client, FRAME - 2, CAPTION - 2, f.cw, f.ch);
    client.style.background = f.bg;
    client.style.font = cssFont(f.font);
    client.style.color = f.fg;
    client.dataset.client = f.key;
    for (const c of f.c) this.control(c, client, f.c);
    return win;
  }

  control(c, parent, siblings) {
    const e = el('div', `ctl k-${c.k}`, parent);
    e.dataset.name = c.n;
    e.dataset.kind = c.k;
    place(e, c.x, c.y, c.w, c.h);
    e.style.font = cssFont(c.font);
    e.style.color = c.fg;
    if (!['label', 'dbtext', 'tool', 'button', 'lookup', 'nav'].includes(c.k)) e.style.backgroundColor = c.bg;
    if (!c.en) e.classList.add('disabled');
    if (c.f) e.classList.add('focused');
    if (c.hint) e.title = c.hint;
    const draw = this[c.k];
    if (draw) draw.call(this, c, e);
    describeControl(c, e, siblings || []);
    if (c.c) for (const child of c.c) this.control(child, e, c.c);
    if (!['pages', 'page', 'panel', 'group', 'box', 'grid', 'nav', 'edit'].includes(c.k))
      e.addEventListener('click', ev => { ev.stopPropagation(); this.send({ t: 'click', name: c.n }); });
    return e;
  }

  label(c, e) {
    e.textContent = c.caption;
    if (!c.auto) e.style.textAlign = c.align;
    else e.style.width = 'auto';
  }

  dbtext(c, e) {
    e.textContent = c.caption;
    e.style.textAlign = c.align;
  }

  edit(c, e) {
    const span = editText(e, c.text, c.caret, c.ss, c.sl, c.f);
    const chars = [...c.text];
    e.dataset.copy = c.sl > 0 ? chars.slice(c.ss, c.ss + c.sl).join('') : c.text;
    // The mouse places the caret: a click where it points, a drag selects from where it went
    // down, a double-click selects the word.
    const send = (start, length) => this.send({ t: 'caret', name: c.n, start, length });
    let from = null;
    // The double-click is taken at its second press, which the browser counts by time and place:
    // its own dblclick wants both clicks on one element, and a state drawn between them
    // replaces the element.
    e.addEventListener('mousedown', ev => {
      if (ev.button !== 0) return;
      from = null;
      if (ev.detail !== 2) {
        from = charAt(span, chars.length, ev);
        return;
      }
      const at = Math.min(charAt(span, chars.length, ev), chars.length - 1);
      const word = ch => ch !== undefined && /[\p{L}\p{N}]/u.test(ch);
      let start = at, end = at;
      while (start > 0 && word(chars[start - 1])) start--;
      while (end < chars.length && word(chars[end])) end++;
      send(start, Math.max(end - start, 0));
    });
    e.addEventListener('mouseup', ev => {
      if (from === null || ev.detail > 1) return;
      const to = charAt(span, chars.length, ev);
      send(Math.min(from, to), Math.abs(to - from));
      from = null;
    });
  }

  combo(c, e) {
    const text = el('span', 'text', e);
    text.textContent = c.text;
    if (c.f && !c.items) text.classList.add('sel');
    const drop = el('div', 'drop', e);
    drop.textContent = '▼';
    drop.dataset.name = c.n + '.drop';
    // The button opens (or closes) the list, as Alt+Down does, once the box has the focus.
    drop.addEventListener('click', ev => {
      ev.stopPropagation();
      if (!c.f) this.send({ t: 'click', name: c.n });
      this.send({ t: 'key', key: 40, shift: 2 });
    });
    // The list hangs below the box, over every window.
    if (c.items)
      hangList(e, c.n + '.list', c.items, c.hl, c.rows, c.w, i => this.send({ t: 'item', name: c.n, index: i }));
  }

  button(c, e) {
    e.style.backgroundColor = 'var(--face)';
    if (c.default) e.classList.add('default');
    hotText(el('span', 'cap', e), c.caption);
  }

  tool(c, e) {
    if (c.down) e.classList.add('down');
    if (c.glyph) return glyph(e, c.glyph);
    const cap = el('span', 'cap', e);
    // Alt+letter presses a tool button by its first letter.
    el('span', 'hot', cap).textContent = c.caption.slice(0, 1);
    cap.append(c.caption.slice(1));
  }

  lookup(c, e) {
    e.style.backgroundColor = 'var(--face)';
    if (c.glyph) glyph(e, c.glyph);
    else e.textContent = c.caption;
  }

  nav(c, e) {
    for (const b of c.buttons) {
      const nb = el('div', 'nb' + (b.en ? '' : ' off'), e);
      nb.setAttribute('role', 'button');
      nb.setAttribute('aria-label', b.hint || b.n);
      if (!b.en) nb.setAttribute('aria-disabled', 'true');
      nb.textContent = b.mark;
      nb.title = b.hint;
      nb.dataset.name = c.n + '.' + b.n;
      nb.addEventListener('click', ev => { ev.stopPropagation(); this.send({ t: 'nav', name: c.n, button: b.b }); });
    }
  }

  pages(c, e) {
    const tabs = el('div', 'tabs', e);
    tabs.setAttribute('role', 'tablist');
    tabs.setAttribute('aria-label', c.n);
    for (const t of c.tabs) {
      const tab = el('div', 'tab' + (t.on ? ' on' : '') + (t.en ? '' : ' off'), tabs);
      tab.setAttribute('role', 'tab');
      tab.setAttribute('aria-selected', String(t.on));
      if (!t.en) tab.setAttribute('aria-disabled', 'true');
      el('span', '', tab).textContent = t.caption;
      tab.dataset.name = t.n + '.tab';
      tab.addEventListener('click', ev => { ev.stopPropagation(); this.send({ t: 'tab', name: c.n, page: t.n }); });
    }
    const frame = el('div', 'frame', e);
    frame.style.top = c.top - 2 + 'px';
  }

  panel(c, e) {
    if (c.caption) el('div', 'pcaption', e).textContent = c.caption;
  }

  group(c, e) {
    if (c.caption) {
      const cap = el('div', 'gcaption', e);
      cap.textContent = c.caption;
      cap.style.backgroundColor = c.bg;
    }
  }

  grid(c, e) {
    const edge = c.edge;
    if (c.field) e.dataset.field = c.field;
    e.style.borderWidth = edge + 'px';
    const cells = el('div', 'cells', e);
    place(cells, 0, 0, c.w - 2 * edge, c.h - 2 * edge);
    // Marked rows are drawn in the highlight's colours, as the desktop draws selected rows.
    const marked = new Set(c.marked || []);
    const markedRows = c.rows.filter(r => marked.has(r[2]));
    const inMarked = y => markedRows.some(([y0, y1]) => y >= y0 && y < y1);
    if (c.copy !== undefined) e.dataset.copy = c.copy;
    for (const op of c.ops) {
      const kind = op[0];
      if (kind === 'f') {
        const d = el('div', 'op', cells);
        place(d, op[1], op[2], op[3] - op[1], op[4] - op[2]);
        d.style.backgroundColor = inMarked(op[2]) ? 'var(--hl)' : op[5];
      } else if (kind === 't' || kind === 'r') {
        const clipped = kind === 'r';
        const [l, t, r, b] = clipped ? op.slice(1, 5) : [op[1], op[2], undefined, undefined];
        const shown = clipped ? op.slice(5) : op.slice(1);
        if (inMarked(op[2])) shown.splice(3, 2, '#ffffff', 'var(--hl)');
        const [x, y, text, fg, bg, bold] = shown;
        const d = el('div', 'op', cells);
        if (clipped) {
          place(d, l, t, r - l, b - t);
          d.style.backgroundColor = bg;
        } else {
          place(d, x, y);
          d.style.overflow = 'visible';
        }
        const s = el('span', '', d);
        place(s, clipped ? x - l : 0, clipped ? y - t : 0);
        s.textContent = text;
        s.style.color = fg;
        if (bold) s.style.fontWeight = 'bold';
      } else if (kind === 'x') {
        const d = el('div', 'op', cells);
        place(d, op[1], op[2], op[3] - op[1], op[4] - op[2]);
        d.style.outline = '1px dotted #000';
        d.style.outlineOffset = '-1px';
      }
    }
    const rows = c.rows, cols = c.cols;
    const bottom = rows.length ? rows[rows.length - 1][1] : (c.titles && cols.length ? 0 : 0);
    const linesBottom = Math.max(bottom, c.titles ? 18 : 0);
    // Each column's extent, named by its field: for clicks in tests and for reading its width.
    for (const [x0, x1, field] of cols) {
      const mark = el('div', 'colmark', cells);
      place(mark, x0, 0, x1 - x0, Math.max(linesBottom, 1));
      mark.dataset.col = field;
    }
    if (c.colLines) {
      const edges = cols.map(col => col[1]);
      if (c.indicator) edges.unshift(c.indicator - 1);
      for (const x of edges) {
        const v = el('div', 'vline', cells);
        place(v, x, 0, 1, linesBottom + 1);
      }
    }
    if (c.rowLines) {
      const ys = rows.map(r => r[1]);
      if (c.titles) ys.unshift(rows.length ? rows[0][0] - 1 : 17);
      const right = cols.length ? cols[cols.length - 1][1] : 0;
      for (const y of ys) {
        const h = el('div', 'hline', cells);
        place(h, 0, y, right + 1, 1);
      }
    }
    if (c.cur) {
      const [l, t, r, b] = c.cur;
      // Where the current cell's list and menu hang.
      const anchor = el('div', 'curcell', cells);
      place(anchor, l, t, r - l, b - t);
      if (c.editor) {
        const ed = el('div', 'editor', cells);
        place(ed, l, t, r - l, b - t);
        ed.dataset.name = c.n + '.editor';
        const len = [...c.editor.text].length;
        editText(ed, c.editor.text, c.editor.caret, 0, c.editor.sel ? len : 0, true);
      }
      if (c.button) {
        const btn = el('div', 'cellbutton', cells);
        place(btn, r - 16, t, 16, b - t);
        btn.textContent = c.button === 'ellipsis' ? '…' : '▼';
        btn.dataset.name = c.n + '.' + c.button;
        btn.addEventListener('click', ev => {
          ev.stopPropagation();
          this.send(c.button === 'ellipsis' ? { t: 'ellipsis', name: c.n } : { t: 'key', key: 40, shift: 2 });
        });
      }
      if (c.pick) {
        hangList(anchor, c.n + '.list', c.pick.items, c.pick.hl, 8, Math.max(r - l, 60),
                 i => this.send({ t: 'item', name: c.n, index: i }));
      }
    }
    describeGrid(c, e, cells);
    if (c.cmds && gridMenuFor(this.form.key, c.n)) hangGridMenu(e, c.cmds, cmd => this.send({ t: 'key', key: cmd.key, shift: cmd.shift }));
    // The cell under a point of the page, in the grid's own pixels.
    const cellAt = ev => {
      const box = cells.getBoundingClientRect();
      const s = pageScale();
      const x = (ev.clientX - box.left) / s, y = (ev.clientY - box.top) / s;
      const col = cols.find(k => x >= k[0] && x < k[1]);
      const row = rows.find(k => y >= k[0] && y < k[1]);
      return col && row ? { t: 'cell', name: c.n, field: col[2], rec: row[2] } : null;
    };
    // Shift or Ctrl with a click marks rows for a copy. The second click of a double-click is
    // the Enter its press sent.
    e.addEventListener('click', ev => {
      ev.stopPropagation();
      closeGridMenu();
      if (ev.detail > 1) return;
      const cell = cellAt(ev);
      this.send(cell ? Object.assign(cell, { shift: shiftBits(ev) }) : { t: 'click', name: c.n });
    });
    // A title's right border drags its column's width, the title itself the column's place.
    const titleAt = ev => {
      const box = cells.getBoundingClientRect();
      const s = pageScale();
      const x = (ev.clientX - box.left) / s, y = (ev.clientY - box.top) / s;
      if (!c.titles || y < 0 || y >= (rows.length ? rows[0][0] : 18)) return null;
      return { x, border: cols.find(k => Math.abs(x - k[1]) <= 3), title: cols.find(k => x >= k[0] && x < k[1]) };
    };
    e.addEventListener('mousemove', ev => {
      const at = titleAt(ev);
      e.style.cursor = at && at.border ? 'col-resize' : '';
    });
    e.addEventListener('mousedown', down => {
      // A double-click on a cell is Enter there, as on the desktop; taken at the second press,
      // as in an edit.
      if (down.button === 0 && down.detail === 2 && cellAt(down)) {
        this.send({ t: 'key', key: 13, shift: 0 });
        return;
      }
      const at = down.button === 0 ? titleAt(down) : null;
      if (!at || !(at.border || at.title)) return;
      down.preventDefault();
      const up = ev => {
        document.removeEventListener('mouseup', up, true);
        const dx = (ev.clientX - down.clientX) / pageScale();
        if (at.border) {
          if (Math.abs(dx) >= 1) this.send({ t: 'colwidth', name: c.n, field: at.border[2], width: Math.round(at.border[1] - at.border[0] + dx) });
          return;
        }
        if (Math.abs(dx) < 5) return;
        const x = at.x + dx;
        const onto = cols.find(k => x >= k[0] && x < k[1]) || (x < cols[0][0] ? cols[0] : cols[cols.length - 1]);
        if (onto[2] !== at.title[2]) this.send({ t: 'colmove', name: c.n, field: at.title[2], to: onto[2] });
      };
      document.addEventListener('mouseup', up, true);
    });
    // The right button picks the cell and opens the grid's menu at the pointer.
    e.addEventListener('contextmenu', ev => {
      ev.preventDefault();
      ev.stopPropagation();
      this.send(cellAt(ev) || { t: 'click', name: c.n });
      openGridMenu(this.form.key, c.n, ev.clientX, ev.clientY);
      this.redraw();
    });
    e.addEventListener('wheel', ev => {
      ev.preventDefault();
      this.send({ t: 'wheel', name: c.n, delta: Math.sign(ev.deltaY) * Math.max(1, Math.round(Math.abs(ev.deltaY) / 40)) });
    }, { passive: false });
  }
}

export function drawForm(form, send, desktop, redraw) {
  const win = new FormDrawer(form, send, redraw).window();
  if (moved.has(form.key)) {
    const [x, y] = moved.get(form.key);
    place(win, x, y);
  } else if (form.centred) {
    // Centred on the desktop, as on the screen.
    win.style.left = Math.max(0, Math.round((desktop.clientWidth - form.w) / 2)) + 'px';
    win.style.top = Math.max(0, Math.round((desktop.clientHeight - form.h) / 2)) + 'px';
  }
  movableByCaption(win, form.key);
  return win;
}

// Dragging the caption moves the window, never above or left of the desktop's corner.
function movableByCaption(win, key) {
  const caption = win.querySelector('.wcaption');
  caption.addEventListener('mousedown', down => {
    if (down.button !== 0) return;
    down.preventDefault();
    const s = pageScale();
    const x0 = parseFloat(win.style.left), y0 = parseFloat(win.style.top);
    const move = ev => {
      const x = Math.max(0, Math.round(x0 + (ev.clientX - down.clientX) / s));
      const y = Math.max(0, Math.round(y0 + (ev.clientY - down.clientY) / s));
      place(win, x, y);
      moved.set(key, [x, y]);
    };
    const up = () => {
      document.removeEventListener('mousemove', move, true);
      document.removeEventListener('mouseup', up, true);
    };
    document.addEventListener('mousemove', move, true);
    document.addEventListener('mouseup', up, true);
  });
}

// Forgets the places of windows that are no longer open.
export function forgetClosed(keys) {
  for (const key of [...moved.keys()]) if (!keys.includes(key)) moved.delete(key);
}

export function drawMenuBar(bar, layer, menu, send) {
  bar.replaceChildren();
  layer.replaceChildren();
  menu.bar.forEach((m, i) => {
    if (!m.vis) return;
    const t = el('div', 'title' + (menu.open === i ? ' open' : '') + (m.en ? '' : ' off'), bar);
    t.setAttribute('role', 'menuitem');
    t.setAttribute('aria-haspopup', 'menu');
    t.setAttribute('aria-expanded', String(menu.open === i));
    if (!m.en) t.setAttribute('aria-disabled', 'true');
    hotText(t, m.caption);
    t.dataset.name = 'menu.' + i;
    t.addEventListener('click', ev => { ev.stopPropagation(); send({ t: 'menu', index: i }); });
  });
  if (menu.open < 0 || !menu.items) return;
  const title = bar.children[menu.open];
  const box = el('div', 'menu', layer);
  box.setAttribute('role', 'menu');
  const r = title ? title.getBoundingClientRect() : { left: 0, bottom: 40 };
  place(box, r.left / pageScale(), r.bottom / pageScale());
  menu.items.forEach((item, i) => {
    if (item.line) { el('div', 'line', box); return; }
    const row = el('div', 'item' + (i === menu.hl ? ' hl' : '') + (item.en ? '' : ' off'), box);
    row.dataset.name = item.n;
    row.setAttribute('role', item.chk ? 'menuitemcheckbox' : 'menuitem');
    if (item.chk) row.setAttribute('aria-checked', 'true');
    if (!item.en) row.setAttribute('aria-disabled', 'true');
    hotText(el('span', '', row), (item.chk ? '✓ ' : '') + item.caption);
    if (item.sc) el('span', '', row).textContent = item.sc;
    row.addEventListener('click', ev => { ev.stopPropagation(); send({ t: 'menuitem', index: i }); });
  });
}

export function drawOverlays(layer, overlays, send) {
  layer.replaceChildren();
  for (const o of overlays) {
    el('div', 'modal-shade', layer);
    const box = el('div', 'box ' + o.k, layer);
    box.dataset.name = o.k === 'message' ? 'MessageBox' : o.k === 'pick' ? 'PickList' : 'Busy';
    box.setAttribute('role', o.k === 'message' ? 'alertdialog' : o.k === 'pick' ? 'dialog' : 'status');
    if (o.k !== 'busy') box.setAttribute('aria-modal', 'true');
    box.setAttribute('aria-label', o.title || o.text || '');
    if (o.title) el('div', 'bcaption', box).textContent = o.title;
    announce(o.k === 'pick' ? o.title : o.text);
    if (o.k === 'message') {
      box.dataset.type = o.type;
      el('div', 'text', box).textContent = o.text;
      const buttons = el('div', 'buttons', box);
      o.buttons.forEach((b, i) => {
        const bb = el('div', 'bb' + (i === o.focus ? ' focus' : ''), buttons);
        bb.setAttribute('role', 'button');
        bb.tabIndex = i === o.focus ? 0 : -1;
        hotText(el('span', '', bb), '&' + b.caption);
        bb.dataset.name = 'MessageBox.' + b.caption;
        bb.addEventListener('click', ev => { ev.stopPropagation(); send({ t: 'answer', result: b.result }); });
      });
    } else if (o.k === 'pick') {
      const rows = el('div', 'rows', box);
      const table = el('table', '', rows);
      const head = el('tr', '', el('thead', '', table));
      for (const c of o.cols) el('th', '', head).textContent = c;
      const body = el('tbody', '', table);
      o.rows.forEach((r, i) => {
        const tr = el('tr', i === o.hl ? 'hl' : '', body);
        tr.setAttribute('aria-selected', String(i === o.hl));
        tr.dataset.index = i;
        for (const cell of r) el('td', '', tr).textContent = cell;
        tr.addEventListener('click', ev => { ev.stopPropagation(); send({ t: 'row', index: i }); });
      });
      el('div', 'hintline', box).textContent = 'Enter escolhe   Esc cancela   uma letra procura';
      const hl = body.children[o.hl];
      if (hl) requestAnimationFrame(() => hl.scrollIntoView({ block: 'nearest' }));
    } else if (o.k === 'busy') {
      el('div', 'text', box).textContent = o.text;
      el('div', 'clock', box).textContent = o.clock || '';
      document.body.style.cursor = 'wait';
    }
  }
  if (!overlays.some(o => o.k === 'busy')) document.body.style.cursor = '';
}

// The host's clock for the busy box, sent aside while the call holds its state still.
export function drawBusyClock(layer, clock) {
  const shown = layer.querySelector('.busy .clock');
  if (shown) shown.textContent = clock;
}

// The keys that act where the focus is, as the host's key table has them; what does not fit
// the line is left out whole, and the key list's key always ends it.
export function drawStatus(line, keys) {
  line.replaceChildren();
  line.removeAttribute('aria-label');
  if (!keys || !keys.length) return;
  const spans = keys.map(h => {
    const span = el('span', 'hint', line);
    el('b', '', span).textContent = h.k;
    if (h.a) span.append(' ' + h.a);
    return span;
  });
  // The hints that do not fit go, the latest first, so that the last (the key list) shows whole:
  // measured where they were laid out, inside the line's padding, at fractional widths.
  const end = line.getBoundingClientRect().right - parseFloat(getComputedStyle(line).paddingRight);
  const last = spans[spans.length - 1];
  for (let i = spans.length - 2; i >= 0 && last.getBoundingClientRect().right > end; i--) spans[i].remove();
  line.setAttribute('aria-label', keys.map(h => (h.a ? h.k + ' ' + h.a : h.k)).join(', '));
}
