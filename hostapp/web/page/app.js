// The page's side of the session: one WebSocket to the host (ws: or wss: after the page's
// own scheme, relative to the page's address), the state it sends drawn after each message,
// the user's keys, clicks and wheel sent back. A socket that drops is opened again and the
// host sends the whole state; one the host closes with a code 4000-4999 ends the session and
// its reason is shown.
import { drawBusyClock, drawForm, drawMenuBar, drawOverlays, drawStatus, forgetClosed } from './draw.js';
import { followFocus, announce } from './aria.js';
import { placeHanging, gridMenuKey, gridMenuOpen, closeGridMenu, openGridMenu } from './popups.js';
import { applyZoom, CHOICES, nextZoomChoice, setZoomChoice, zoomChoice } from './zoom.js';
import { keyMessage, isClipboardKey } from './keys.js';
import { measure } from './metrics.js';
import { handleDocument } from './documents.js';
import { focusSession, isSessionKey, showSession } from './session.js';

const desktop = document.getElementById('desktop');
const menubar = document.getElementById('menubar');
const menuLayer = document.getElementById('menu-layer');
const overlayLayer = document.getElementById('overlays');
const floatLayer = document.getElementById('float-layer');
const zoomSelect = document.getElementById('zoom');
const statusLine = document.getElementById('status');
const notice = document.getElementById('notice');

// key -> {head: the form's own entry, controls: name -> the control's entry}; each entry
// names its children, as the host sends them.
const forms = new Map();
let order = [];
let rest = { title: '', menu: { bar: [], open: -1 }, overlays: [], fonts: [] };
const measured = new Set();
let socket = null;
let retry = 250;
let ended = false;

// What the tests and the measurements read: each state's size, the time from a key press to
// the state it caused being drawn, and the numbers of this connection's messages: the last
// sent, and the last the host has handled as far as a drawn state says ("ack").
const stats = window.macStats = { messages: [], latencies: [], serial: 0, connected: false, sent: 0, acked: 0 };
let pendingKeys = [];

function send(msg) {
  if (socket && socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify(Object.assign({}, msg, { seq: ++stats.sent })));
}

function sendMetrics(fonts) {
  const wanted = fonts.filter(f => !measured.has(f));
  if (!wanted.length) return;
  const widths = {};
  for (const f of wanted) {
    widths[f] = measure(f);
    measured.add(f);
  }
  send({ t: 'metrics', fonts: widths });
}

function draw() {
  document.title = rest.title || document.title;
  applyZoom(order.map(key => forms.get(key)).filter(f => f && f.head).map(f => f.head));
  zoomSelect.value = zoomChoice();
  // The desktop scrolls where the windows do not fit; its place is kept across the rebuild.
  const [left, top] = [desktop.scrollLeft, desktop.scrollTop];
  desktop.replaceChildren();
  for (const key of order) {
    const f = forms.get(key);
    if (f && f.head) desktop.appendChild(drawForm(tree(f.head, f.controls), send, desktop, draw));
  }
  forgetClosed(order);
  desktop.scrollLeft = left;
  desktop.scrollTop = top;
  const focused = desktop.querySelector('.window.active .ctl.focused');
  if (focused) focused.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  drawMenuBar(menubar, menuLayer, rest.menu, send);
  placeHanging(floatLayer);
  drawOverlays(overlayLayer, rest.overlays, send);
  drawStatus(statusLine, rest.keys);
  if (!rest.overlays.length) announce('');
  followFocus(desktop);
  // The DOM focus goes to the topmost box's focused button, or to that box when it has none.
  const topBox = [...overlayLayer.querySelectorAll('.box')].pop();
  const box = topBox && (topBox.querySelector('.bb.focus') || topBox);
  if (box) { box.tabIndex = box.tabIndex >= 0 ? box.tabIndex : -1; box.focus({ preventScroll: true }); }
}

for (const [value, text] of CHOICES) {
  const option = document.createElement('option');
  option.value = value;
  option.textContent = text;
  zoomSelect.appendChild(option);
}
showSession(zoomSelect.closest('label'), draw);
zoomSelect.addEventListener('change', () => { setZoomChoice(zoomSelect.value); draw(); });

// An entry with its children's entries in place of their names.
function tree(entry, controls) {
  if (!entry.c) return entry;
  const c = entry.c.map(name => controls.get(name)).filter(Boolean).map(child => tree(child, controls));
  return Object.assign({}, entry, { c });
}

function apply(state, bytes) {
  if (state.whole) forms.clear();
  for (const [key, head] of Object.entries(state.forms)) {
    if (head === null) forms.delete(key);
    else if (forms.has(key)) forms.get(key).head = head;
    else forms.set(key, { head, controls: new Map() });
  }
  for (const [key, entries] of Object.entries(state.controls || {})) {
    const f = forms.get(key);
    if (!f) continue;
    for (const [name, entry] of Object.entries(entries)) {
      if (entry === null) f.controls.delete(name);
      else f.controls.set(name, entry);
    }
  }
  if (state.order) order = state.order;
  if (state.rest) rest = state.rest;
  draw();
  sendMetrics(rest.fonts || []);
  const keys = pendingKeys;
  pendingKeys = [];
  requestAnimationFrame(() => {
    const drawn = performance.now();
    // The last key press is the one this state answers; earlier ones changed nothing.
    if (keys.length) stats.latencies.push(drawn - keys[keys.length - 1]);
    stats.messages.push({ serial: state.serial, bytes, whole: state.whole, keys: keys.length });
    stats.serial = state.serial;
    if (state.ack !== undefined) stats.acked = state.ack;
  });
}

function showNotice(text) {
  notice.querySelector('.text').textContent = text;
  notice.hidden = false;
}

function connect() {
  const url = new URL('ws', location.href);
  url.protocol = location.protocol === 'https:' ? 'wss:' : 'ws:';
  socket = new WebSocket(url);
  socket.onopen = () => {
    retry = 250;
    Object.assign(stats, { connected: true, sent: 0, acked: 0 });
    measured.clear();
  };
  socket.onmessage = ev => {
    const state = JSON.parse(ev.data);
    if (state.t === 'state') apply(state, new Blob([ev.data]).size);
    else if (state.t === 'busyclock') drawBusyClock(overlayLayer, state.clock);
    else handleDocument(state);
  };
  socket.onclose = ev => {
    stats.connected = false;
    if (ev.code >= 4000 && ev.code <= 4999) {
      ended = true;
      showNotice(ev.reason || 'A sessão terminou.');
      return;
    }
    if (!ended) setTimeout(connect, retry);
    retry = Math.min(retry * 2, 2000);
  };
}

document.addEventListener('keydown', e => {
  if (ended || isClipboardKey(e)) return;
  // The session's own controls are the browser's, not the host's: Enter and Space press Sair.
  if (e.target instanceof Element && e.target.closest('#session')) return;
  if (gridMenuOpen() && gridMenuKey(e)) {
    e.preventDefault();
    e.stopPropagation();
    return;
  }
  // The page's own keys: the zoom, and the focused grid's menu (Shift+F10 or the menu key).
  if (e.altKey && e.shiftKey && !e.ctrlKey && e.code === 'KeyZ') {
    e.preventDefault();
    nextZoomChoice();
    draw();
    return;
  }
  if (isSessionKey(e) && focusSession()) {
    e.preventDefault();
    e.stopPropagation();
    return;
  }
  if ((e.key === 'F10' && e.shiftKey) || e.key === 'ContextMenu') {
    const grid = desktop.querySelector('.window.active .k-grid.focused');
    if (grid) {
      e.preventDefault();
      const cur = grid.querySelector('.curcell, .editor') || grid;
      const r = cur.getBoundingClientRect();
      openGridMenu(grid.closest('.window').dataset.form, grid.dataset.name, r.left, r.bottom);
      draw();
      return;
    }
  }
  const msg = keyMessage(e);
  if (!msg) return;
  e.preventDefault();
  e.stopPropagation();
  pendingKeys.push(performance.now());
  send(msg);
}, true);

// Pasted text goes to the host, which types it into the focused control.
document.addEventListener('paste', e => {
  const text = e.clipboardData ? e.clipboardData.getData('text') : '';
  e.preventDefault();
  if (text && !ended) send({ t: 'paste', text });
});

// A copy with nothing selected on the page takes what the focus shows: the focused edit's
// selection (or its whole text), the marked rows of the focused grid (as the host wrote them:
// a line a row, a tab between cells), or its current cell.
document.addEventListener('copy', e => {
  if (String(window.getSelection()) !== '') return;
  const focused = desktop.querySelector('.window.active .ctl.focused');
  if (!focused) return;
  const cell = focused.querySelector('[role="gridcell"][aria-selected="true"]');
  const text = focused.dataset.copy !== undefined ? focused.dataset.copy : cell ? cell.textContent : undefined;
  if (text === undefined) return;
  e.clipboardData.setData('text/plain', text);
  e.preventDefault();
});

// A click beside the windows closes an open menu.
document.addEventListener('click', () => {
  if (closeGridMenu()) draw();
  if (rest.menu && rest.menu.open >= 0) send({ t: 'menu', index: rest.menu.open });
});

window.addEventListener('resize', draw);
connect();
