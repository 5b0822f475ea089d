// Who is logged in, and their way out, when the page is served by the session gateway. A page
// of a plain host has no gateway to ask: it shows neither (the menus' Sair and Ctrl+Q leave).

const INFO = '/gateway/session';

async function sessionInfo() {
  try {
    const answer = await fetch(INFO, { cache: 'no-store', credentials: 'same-origin' });
    if (!answer.ok || !(answer.headers.get('Content-Type') || '').startsWith('application/json')) return null;
    const info = await answer.json();
    return typeof info.planner === 'string' && typeof info.form === 'string' ? info : null;
  } catch {
    return null;
  }
}

// The gateway asks the host to leave as Ctrl+Q does, so a row in edit is still asked about on
// this page; the page's link then closes and a reload shows the gateway's login page.
async function leave(form, button) {
  button.disabled = true;
  try {
    await fetch('/logout', {
      method: 'POST',
      credentials: 'same-origin',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: new URLSearchParams({ form }),
    });
  } finally {
    button.disabled = false;
  }
}

// The module takes Tab, so Sair is not in the page's tab order: the page's own key Alt+Shift+S
// (beside Alt+Shift+Z, the zoom's) takes the focus there, Enter or Space presses it, and Esc,
// Tab or Shift+Tab give the focus back to the module where it was (`backToModule`).
export const SESSION_KEY = 'Alt+Shift+S';

export function isSessionKey(e) {
  return e.altKey && e.shiftKey && !e.ctrlKey && !e.metaKey && e.code === 'KeyS';
}

// Moves the focus to Sair; false on a page without one (a plain host's).
export function focusSession() {
  const button = document.querySelector('#session button');
  if (!button) return false;
  button.focus();
  return true;
}

// The name and Sair go just before `beside`, in the caption bar above the desktop.
export async function showSession(beside, backToModule) {
  const info = await sessionInfo();
  if (!info) return;
  const box = document.createElement('span');
  box.id = 'session';
  box.setAttribute('role', 'group');
  box.setAttribute('aria-label', 'Sessão');
  const name = document.createElement('span');
  name.className = 'planner';
  name.textContent = info.planner;
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = 'Sair';
  button.setAttribute('aria-label', `Sair (${info.planner})`);
  button.setAttribute('aria-keyshortcuts', SESSION_KEY);
  button.title = `Sair (${SESSION_KEY})`;
  button.addEventListener('click', () => leave(info.form, button));
  button.addEventListener('keydown', e => {
    if (e.key !== 'Escape' && e.key !== 'Tab') return;
    e.preventDefault();
    button.blur();
    backToModule();
  });
  box.append(name, button);
  beside.before(box);
}
