#!/usr/bin/python3
"""Two planners of different branches at once, each in a headless Chromium of their own, behind
the session gateway (the real mac-gateway, a mac-host --web per session, the real application
server over a fresh demo database):

  two_planners.py --gateway BIN --host BIN --appserver BIN --module SO

Each sees their own branch preset; a subgroup saved by one is read by the other after F5; when
both edit the same row from the same reading, the second is refused with the server's message
and sees the row as it was. A page of another port can neither log a planner out nor log them in
as someone else; Ctrl+Q logs out, and so does the caption's Sair beside the planner's name.
Exits 0 when all of it holds, 1 otherwise, 77 when Chromium or its
driver is missing. Every wait is bounded; every process started here is ended here."""
import contextlib
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'web'))
sys.path.insert(0, HERE)
from websession import AppServer, Failure, Keys, Page, start_browser, wait_until  # noqa: E402
from web_scenarios import FORM, TODAY, choose_type, click_cell, server_subgroups, to_subgroups  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from gatewayprocess import Gateway, browser_test_arguments  # noqa: E402

PLANNERS = {
    # name: (password, branch, branch name, fixed)
    'maria': ('senha-da-maria', '0001', 'Cozinha Guarulhos', True),
    'jose': ('senha-do-jose', '0002', 'Cozinha Galeão', False),
}
ROW = 'Salada de folhas'
# A stale save is refused, and the planner told that nothing was saved.
STALE = 'Registro alterado ou excluído por outro usuário.\nNada foi gravado: o valor anterior foi restaurado.'


def log_in(url, work, name, password, cleanup, browser_arguments=()):
    """A browser of its own, logged in at the gateway's url; the page of the session."""
    driver = start_browser(f'{work}/{name}', arguments=browser_arguments)
    cleanup.callback(driver.quit)
    driver.get(url)
    driver.find_element(By.ID, 'planner').send_keys(name)
    driver.find_element(By.ID, 'password').send_keys(password)
    driver.find_element(By.CSS_SELECTOR, 'button[type=submit]').click()
    page = Page(driver)
    wait_until(f'the first state of {name}', lambda: page.serial() > 0)
    return page


def open_module(p):
    p.keys(Keys.F10)
    wait_until('the open menu', lambda: p.d.find_elements(By.CSS_SELECTOR, '.menu .item'))
    p.keys(Keys.ENTER)
    p.window(FORM)


def filter_after_branch(p):
    """Today's AZL 4510 on its first leg, typed; leaving the strip reads the services."""
    p.wait_focus(FORM, 'depData')
    p.type(TODAY.replace('/', ''))
    p.keys(Keys.TAB)
    p.wait_focus(FORM, 'medCia')
    p.type('AZL')
    p.keys(Keys.TAB)
    p.wait_focus(FORM, 'MedVoo')
    p.type('4510')
    p.keys(Keys.TAB)
    p.wait_focus(FORM, 'cbbTrecho')
    p.keys(Keys.DOWN, Keys.TAB)
    wait_until('the services', lambda: 'Refeição quente econômica' in p.grid_texts(FORM, 'dbgPadrao'))


def row_shows(p, row):
    """The proportion type and configuration the subgroup grid draws for the row."""
    texts = p.grid_texts(FORM, 'dbgSubGrupo')
    i = texts.index(row)
    # Each cell's text comes twice (its draw and its hint), the description first.
    return texts[i + 2], texts[i + 4]


def set_row(p, kind, typed):
    click_cell(p, FORM, 'dbgSubGrupo', ROW, 'IDPROPSGPROD')
    choose_type(p, kind)
    p.keys(Keys.TAB)
    p.type(typed)
    p.keys(Keys.ENTER)
    # Leaving the row posts it, and the post saves it.
    p.keys(Keys.ARROW_UP)


def scenario(maria, jose, server):
    for p in (maria, jose):
        open_module(p)
    # Each planner's own branch: Maria's fixed, José's preset and his to change.
    wait_until("Maria's branch", lambda: maria.text(FORM, 'medFilial') == '0001')
    if 'disabled' not in maria.find(FORM, 'medFilial').get_attribute('class').split():
        raise Failure("Maria's fixed branch can be changed")
    wait_until("José's branch", lambda: jose.text(FORM, 'medFilial') == '0002')
    jose.wait_focus(FORM, 'medFilial')
    jose.type('0001')
    jose.keys(Keys.TAB)
    jose.wait_text(FORM, 'medFilial', '0001')
    for p in (maria, jose):
        filter_after_branch(p)
        to_subgroups(p)
    before = row_shows(jose, ROW)

    # Maria saves; José reads it after F5.
    set_row(maria, 'Qtde. Fixa', '7')
    wait_until('Maria\'s change stored', lambda: server_subgroups(server)[ROW] == ('5', 7.0))
    if row_shows(jose, ROW) != before:
        raise Failure('José saw the change before reading again')
    jose.keys(Keys.F5)
    wait_until('José reading the change', lambda: row_shows(jose, ROW) == ('Qtde. Fixa', '7'))

    # Both edit the row from that reading: Maria first, José refused.
    set_row(maria, 'Loading', '80')
    wait_until('Maria\'s second change stored', lambda: server_subgroups(server)[ROW] == ('4', 80.0))
    set_row(jose, 'Prop. Fixa', '3')
    jose.wait_message(STALE)
    # The server's text comes first; the host adds what became of the change after it.
    if not jose.message().startswith(STALE):
        raise Failure(f'José read {jose.message()!r}, not {STALE!r} first')
    jose.keys(Keys.ENTER)
    jose.wait_no_message()
    wait_until('José seeing the row as it was', lambda: row_shows(jose, ROW) == ('Qtde. Fixa', '7'))
    if server_subgroups(server)[ROW] != ('4', 80.0):
        raise Failure(f'José\'s refused change reached the server: {server_subgroups(server)[ROW]}')


def from_another_port(driver, page, awaited):
    """Opens `page`, served from another port of this host (the same site for the browser's
    cookie rules), and waits for what the gateway's log must show of it."""
    import http.server
    import threading

    class Attack(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            self.send_response(200)
            self.send_header('Content-Type', 'text/html')
            self.end_headers()
            self.wfile.write(page.encode())

        def log_message(self, *args):
            pass
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Attack)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        driver.get(f'http://127.0.0.1:{server.server_address[1]}/')
        awaited()
    finally:
        server.shutdown()
        server.server_close()


def posting(url, fields):
    """A page that posts a form of its own making to `url` as it loads."""
    inputs = ''.join(f'<input name="{name}" value="{value}">' for name, value in fields.items())
    return (f'<!DOCTYPE html><form id="f" method="post" action="{url}">{inputs}</form>'
            '<script>document.getElementById("f").submit()</script>')


def foreign_logout(maria, gateway):
    """A page of another port posts the logout form to the gateway: refused, and Maria's
    session goes on."""
    from_another_port(maria.d, posting(f'{gateway.url}logout', {'form': 'guess'}),
                      lambda: wait_until('the foreign logout refused', lambda: 'a logout of session #1 of maria from '
                                         'another site\'s page' in gateway.text()))
    maria.d.get(gateway.url)
    wait_until('Maria back in her session', lambda: maria.serial() > 0)


def foreign_login(maria, gateway):
    """A page of another port posts a login of its own (José's, to have Maria work as him):
    refused, no session opened, and Maria's goes on."""
    fields = {'planner': 'jose', 'password': PLANNERS['jose'][0], 'form': 'guess'}
    from_another_port(maria.d, posting(f'{gateway.url}login', fields),
                      lambda: wait_until('the foreign login refused', lambda: 'a login from another site\'s page'
                                         in gateway.text()))
    if gateway.text().count('login of jose from 127.0.0.1 accepted') != 1:
        raise Failure('a page of another port logged José in')
    maria.d.get(gateway.url)
    wait_until('Maria back in her session', lambda: maria.serial() > 0)


def leaving_logs_out(maria, gateway):
    """Ctrl+Q (the module's Sair) ends the session: a reload shows the login page, saying why."""
    from selenium.webdriver.common.keys import Keys as SeleniumKeys
    maria.chord(SeleniumKeys.CONTROL, 'q')
    wait_until('Maria\'s session ended', lambda: 'session #1 of maria: the process ended with status 0' in gateway.text())
    maria.d.get(gateway.url)
    wait_until('the login page again', lambda: maria.d.find_elements(By.ID, 'password'))
    notice = maria.d.find_element(By.CSS_SELECTOR, '.notice').text
    if notice != 'Você saiu do Planejamento de Bordo. Entre novamente.':
        raise Failure(f'the login page says {notice!r}')


def sair_logs_out(jose, gateway):
    """The caption shows who is logged in; a real click on its Sair ends the session through the
    gateway's logout, and a reload shows the login page saying the planner left."""
    wait_until('José\'s name in the caption', lambda: jose.d.find_elements(By.CSS_SELECTOR, '#session .planner'))
    shown = jose.d.find_element(By.CSS_SELECTOR, '#session .planner').text
    if shown != 'jose':
        raise Failure(f'the caption names {shown!r}')
    point = jose.d.execute_script('''
        const b = document.querySelector('#session button');
        if (b.getAttribute('aria-label') !== 'Sair (jose)') return null;
        const r = b.getBoundingClientRect();
        return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];''')
    if point is None:
        raise Failure('Sair has no accessible name naming the planner')
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    actions = ActionBuilder(jose.d)
    actions.pointer_action.move_to_location(point[0], point[1]).click()
    actions.perform()
    wait_until('José\'s session ended', lambda: 'session #2 of jose: the process ended with status 0' in gateway.text())
    jose.d.get(gateway.url)
    wait_until('the login page again', lambda: jose.d.find_elements(By.ID, 'password'))
    notice = jose.d.find_element(By.CSS_SELECTOR, '.notice').text
    if notice != 'Você saiu do Planejamento de Bordo. Entre novamente.':
        raise Failure(f'the login page says {notice!r}')


def main():
    args = browser_test_arguments()
    if not args:
        return 77
    work = tempfile.mkdtemp(prefix='mac-gateway-web.')
    pages = {}
    with contextlib.ExitStack() as cleanup:
        cleanup.callback(shutil.rmtree, work, ignore_errors=True)
        gateway = None
        try:
            server = AppServer(args.appserver, work)
            cleanup.callback(server.stop)
            gateway = Gateway(args.gateway, args.host, args.module, server.port, work, PLANNERS)
            cleanup.callback(gateway.stop)
            for name in PLANNERS:
                pages[name] = log_in(gateway.url, work, name, PLANNERS[name][0], cleanup)
            scenario(pages['maria'], pages['jose'], server)
            foreign_logout(pages['maria'], gateway)
            foreign_login(pages['maria'], gateway)
            leaving_logs_out(pages['maria'], gateway)
            sair_logs_out(pages['jose'], gateway)
            print('two planners: ok')
            return 0
        except Failure as e:
            print(f'FAILED: {e}')
            for name, p in pages.items():
                shot = os.path.abspath(f'gateway-{name}-failed.png')
                p.d.save_screenshot(shot)
                print(f'screenshot: {shot}')
            if gateway:
                print('--- gateway\'s log\n' + gateway.text())
            return 1

if __name__ == '__main__':
    sys.exit(main())
