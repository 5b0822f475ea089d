"""The browser front end as a planner uses it: the real application server over a fresh demo
database, the real mac-host --web, and Debian's headless Chromium driven by chromedriver.

Every wait is bounded; every process started here is ended here, by its own handle."""
import json
import os
import re
import socket
import subprocess
import time
import urllib.request

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'
WAIT = 20.0
# Chromium's first page can take a while on a machine busy with other tests.
PAGE_LOAD = 60.0


class Failure(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def end_process(proc, timeout=10):
    """SIGTERM, then SIGKILL after the timeout; the exit status, None when it had to be killed."""
    proc.terminate()
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return None


def wait_until(what, check, timeout=WAIT):
    """Polls check() until it returns something true; Failure naming what was awaited."""
    end = time.monotonic() + timeout
    last = None
    while time.monotonic() < end:
        try:
            last = check()
            if last:
                return last
        except WebDriverException as e:
            last = e
        time.sleep(0.05)
    raise Failure(f'waited {timeout:.0f} s for {what}; last seen: {last!r}')


class ServerCalls:
    """Calls of the check-list methods to an application server on a loopback port."""

    def __init__(self, port):
        self.port = port

    def call(self, method, params):
        body = json.dumps({'jsonrpc': '2.0', 'id': 1, 'method': method, 'params': params}).encode()
        req = urllib.request.Request(f'http://127.0.0.1:{self.port}/rpc/Mac03000.rdmManCheckListAb', body,
                                     {'Content-Type': 'application/json'})
        return json.load(urllib.request.urlopen(req, timeout=5))['result']

    def rows(self, method, params):
        answer = self.call(method, params)
        names = [f['name'] for f in answer['data']['fields']]
        return [dict(zip(names, r)) for r in answer['data']['rows']]


class AppServer(ServerCalls):
    """mac-appserver over a fresh SQLite database with the demo data."""

    def __init__(self, binary, work):
        self.work = work
        db = f'sqlite:{work}/app.db'
        subprocess.run([binary, 'init-db', '--db', db, '--demo'], check=True, capture_output=True, timeout=60)
        super().__init__(free_port())
        self.log = open(f'{work}/appserver.log', 'w')
        self.proc = subprocess.Popen([binary, 'serve', '--listen', f'127.0.0.1:{self.port}', '--db', db],
                                     stdout=self.log, stderr=subprocess.STDOUT)
        wait_until('the application server', self.healthy)

    def healthy(self):
        if self.proc.poll() is not None:
            raise Failure('the application server stopped: ' + open(f'{self.work}/appserver.log').read())
        try:
            urllib.request.urlopen(f'http://127.0.0.1:{self.port}/ready', timeout=1)
            return True
        except OSError:
            return False

    def stop(self):
        end_process(self.proc)
        self.log.close()


class Host:
    """mac-host --web on a free loopback port, with the demo branches."""

    def __init__(self, binary, module, server, work, listen='127.0.0.1:0', env=None):
        self.work = work
        config = f'{work}/host.toml'
        with open(config, 'w') as f:
            f.write(f'[context]\nbranch = "0001"\nbranch_name = "Cozinha Guarulhos"\n'
                    f'server_host = "127.0.0.1"\nserver_port = {server.port}\n\n'
                    f'[local_db]\npath = "{work}/local.db"\n\n[module]\npath = "{module}"\n')
        subprocess.run([binary, 'init-local-db', '--config', config, '--demo'], check=True, capture_output=True,
                       timeout=30)
        self.err = open(f'{work}/host.err', 'w')
        self.proc = subprocess.Popen([binary, '--config', config, '--web', listen], stdout=subprocess.PIPE,
                                     stderr=self.err, text=True, env=dict(os.environ, **(env or {})))
        line = self.proc.stdout.readline()
        m = re.match(r'mac-host: open (\S+)', line)
        if not m:
            raise Failure(f'mac-host printed no address: {line!r} {open(f"{work}/host.err").read()}')
        self.url = m.group(1)

    def wait_end(self, timeout=WAIT):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure('the host did not end')

    def stop(self):
        end_process(self.proc)
        self.err.close()

    def errors(self):
        return open(f'{self.work}/host.err').read()


def start_browser(work, width=1280, height=900, arguments=()):
    """A headless Chromium; arguments: more of its command line."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    # As root the sandbox cannot start; a private profile keeps runs apart.
    for arg in ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage',
                f'--user-data-dir={work}/profile', f'--window-size={width},{height}', '--force-device-scale-factor=1',
                '--lang=pt-BR', *arguments]:
        options.add_argument(arg)
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.set_page_load_timeout(PAGE_LOAD)
    driver.set_script_timeout(WAIT)
    return driver


class Page:
    """The page as the tests read it: controls by form and component name."""

    def __init__(self, driver):
        self.d = driver

    def open(self, url):
        self.d.get(url)
        wait_until('the first state', lambda: self.stats()['serial'] > 0)

    def stats(self):
        return self.d.execute_script('return window.macStats || {serial: 0}')

    def serial(self):
        return self.stats()['serial']

    def keys(self, *keys):
        """Each key is sent and its effect awaited (the host acknowledges every message it
        handles, with the state that follows, even when nothing changed)."""
        for k in keys:
            ActionChains(self.d).send_keys(k).perform()
            self.settle()

    def chord(self, modifier, key):
        ActionChains(self.d).key_down(modifier).send_keys(key).key_up(modifier).perform()
        self.settle()

    def erase(self, count):
        for _ in range(count):
            self.keys(Keys.BACKSPACE)

    def type(self, text):
        for ch in text:
            self.keys(ch)

    def settle(self, timeout=WAIT):
        """Waits until the host has handled every message the page sent on its connection and
        the page has drawn the state that says so. A page whose connection closed (the session
        ended) has nothing more to wait for."""
        end = time.monotonic() + timeout
        while True:
            st = self.d.execute_script('const s = window.macStats || {}; '
                                       'return {sent: s.sent || 0, acked: s.acked || 0, connected: !!s.connected};')
            if st['acked'] >= st['sent'] or not st['connected']:
                return
            if time.monotonic() >= end:
                raise Failure(f'the page sent message {st["sent"]}, but after {timeout:.0f} s the host had '
                              f'acknowledged only up to {st["acked"]}')
            time.sleep(0.01)

    def forms(self):
        return [e.get_attribute('data-form') for e in self.d.find_elements(By.CSS_SELECTOR, '#desktop > .window')]

    def window(self, form):
        return wait_until(f'the window {form}',
                          lambda: self.d.find_elements(By.CSS_SELECTOR, f'.window[data-form="{form}"]'))[0]

    def find(self, form, name):
        return wait_until(f'{name} on {form}', lambda: self.d.find_elements(
            By.CSS_SELECTOR, f'.window[data-form="{form}"] [data-name="{name}"]'))[0]

    def click(self, form, name):
        self.find(form, name).click()
        self.settle()

    def text(self, form, name):
        return self.find(form, name).text

    def focused(self, form):
        found = self.d.find_elements(By.CSS_SELECTOR, f'.window[data-form="{form}"] .ctl.focused')
        return found[-1].get_attribute('data-name') if found else None

    def wait_focus(self, form, name):
        wait_until(f'the focus on {name}', lambda: self.focused(form) == name)

    def wait_text(self, form, name, text):
        wait_until(f'"{text}" in {name}', lambda: text in self.text(form, name))

    def selected_field(self, form, grid):
        return self.find(form, grid).get_attribute('data-field')

    def wait_cell_focus(self, form, grid, field):
        wait_until(f'the focus on {grid}.{field}',
                   lambda: self.focused(form) == grid and self.selected_field(form, grid) == field)

    def message(self):
        return self.d.execute_script(
            "const t = document.querySelector('#overlays .box.message .text'); return t ? t.textContent : null;")

    def wait_message(self, text):
        return wait_until(f'the message "{text}"', lambda: (self.message() or '') if text in (self.message() or '') else None)

    def click_box_button(self, caption):
        wait_until(f'the button {caption}', lambda: self.d.find_elements(
            'css selector', f'#overlays [data-name="MessageBox.{caption}"]'))[0].click()
        self.settle()

    def wait_no_message(self):
        wait_until('the message box to close', lambda: self.message() is None)

    def pick_rows(self):
        return [r.text for r in self.d.find_elements(By.CSS_SELECTOR, '#overlays .box.pick tbody tr')]

    def click_menu(self, title, item):
        titles = wait_until('the menu bar', lambda: [t for t in self.d.find_elements(By.CSS_SELECTOR, '#menubar .title')
                                                     if t.text == title])
        titles[0].click()
        self.settle()
        items = wait_until(f'the item {item}', lambda: [i for i in self.d.find_elements(By.CSS_SELECTOR, '.menu .item')
                                                         if i.text.replace('✓ ', '') == item])
        items[0].click()
        self.settle()

    def click_pick_row(self, text):
        rows = wait_until(f'the row {text}', lambda: [r for r in self.d.find_elements(
            By.CSS_SELECTOR, '#overlays .box.pick tbody tr') if text in r.text])
        rows[0].click()
        self.settle()

    def grid_texts(self, form, grid):
        """The texts the grid's draw event put in each cell, row by row (titles first)."""
        return self.d.execute_script('''
            const g = document.querySelector(`.window[data-form="${arguments[0]}"] [data-name="${arguments[1]}"]`);
            return [...g.querySelectorAll('.cells > .op > span')].map(s => s.textContent);''', form, grid)

    def shot(self, path, form=None):
        """A PNG of the page, or of one window (what lies over it included)."""
        if path and form:
            self.window(form).screenshot(path)
        elif path:
            self.d.save_screenshot(path)


def cell_point(page, form, grid, row_text, field):
    """The page coordinates of the middle of a grid cell: the row that shows row_text, the
    column of the field."""
    return page.d.execute_script('''
        const [form, grid, rowText, field] = arguments;
        const g = document.querySelector(`.window[data-form="${form}"] [data-name="${grid}"]`);
        const cells = g.querySelector('.cells');
        const span = [...cells.querySelectorAll('.op > span')].find(s => s.textContent === rowText);
        if (!span) return null;
        const box = cells.getBoundingClientRect();
        const y = span.parentElement.getBoundingClientRect().top + 4;
        const col = [...g.querySelectorAll('[data-col]')].find(c => c.dataset.col === field);
        if (!col) return null;
        const r = col.getBoundingClientRect();
        return [Math.round(r.left + r.width / 2), Math.round(y)];''', form, grid, row_text, field)


def click_at(page, point):
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    actions = ActionBuilder(page.d)
    actions.pointer_action.move_to_location(point[0], point[1]).click()
    actions.perform()
    page.settle()


def pointer_at(page, point, how):
    """A real pointer action at page coordinates: 'context' (the right button) or 'double'."""
    if how == 'double':
        # The browser's own mouse input with its click counts given: the driver's double-click
        # counts the second press by the time between them, which a loaded machine stretches.
        x, y = point
        page.d.execute_cdp_cmd('Input.dispatchMouseEvent', {'type': 'mouseMoved', 'x': x, 'y': y})
        for count in (1, 2):
            for kind, buttons in (('mousePressed', 1), ('mouseReleased', 0)):
                page.d.execute_cdp_cmd('Input.dispatchMouseEvent', {
                    'type': kind, 'x': x, 'y': y, 'button': 'left', 'buttons': buttons, 'clickCount': count})
        page.settle()
        return
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    actions = ActionBuilder(page.d)
    actions.pointer_action.move_to_location(point[0], point[1]).context_click()
    actions.perform()
    page.settle()


def element_point(page, css):
    """The page coordinates of the middle of the first element the selector finds."""
    return page.d.execute_script('''
        const e = document.querySelector(arguments[0]);
        if (!e) return null;
        const r = e.getBoundingClientRect();
        return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];''', css)


def topmost_at(page, point):
    """The data-name or text of the element the browser would hand a click at that point."""
    return page.d.execute_script('''
        const e = document.elementFromPoint(arguments[0], arguments[1]);
        return e ? (e.dataset.name || e.textContent) : null;''', point[0], point[1])


def click_cell(page, form, grid, row_text, field):
    point = wait_until(f'the cell {field} of "{row_text}"', lambda: cell_point(page, form, grid, row_text, field))
    click_at(page, point)


def grid_pick(page, form, grid):
    """The open pick list of the grid's current cell: its items and the highlighted one."""
    items = page.d.find_elements('css selector', f'#float-layer [data-name="{grid}.list"] div')
    texts = [i.text for i in items]
    hl = [i.text for i in items if 'hl' in i.get_attribute('class').split()]
    return texts, hl[0] if hl else None


def layout(page, form):
    """Every control of the window: its rectangle relative to the element of its parent
    control (or the client area), and the window's own place on the desktop."""
    return page.d.execute_script('''
        const win = document.querySelector(`.window[data-form="${arguments[0]}"]`);
        const desktop = document.getElementById('desktop').getBoundingClientRect();
        const w = win.getBoundingClientRect();
        const client = win.querySelector('.client').getBoundingClientRect();
        const out = {_window: [w.left - desktop.left, w.top - desktop.top, w.width, w.height],
                     _client: [client.width, client.height]};
        for (const e of win.querySelectorAll('.ctl[data-name]')) {
          const parent = e.parentElement.closest('.ctl, .client').getBoundingClientRect();
          const r = e.getBoundingClientRect();
          out[e.dataset.name] = [r.left - parent.left, r.top - parent.top, r.width, r.height];
        }
        for (const c of win.querySelectorAll('[data-col]')) {
          const grid = c.closest('.ctl').dataset.name;
          out[grid + '.' + c.dataset.col] = [null, null, c.getBoundingClientRect().width, null];
        }
        return out;''', form)
