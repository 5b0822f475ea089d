#!/usr/bin/python3
"""Leaving a session with a subgroup row in edit, in a headless Chromium behind the session
gateway (the real mac-gateway, a mac-host --web per session, the real application server over a
fresh demo database):

  leaving_with_edits.py --gateway BIN --host BIN --appserver BIN --module SO

The caption's Sair, pressed by a real click or from the keyboard (Alt+Shift+S takes the focus
there with a visible mark, Esc and Tab give it back to the module, Enter presses it), and the
gateway's idle time close the host through its own leave path: the row in edit is asked about
("Confirma gravação das alterações em edição ?"), Sim saves it and Não discards it, as the
application server's data shows; then the login page says why it is back.
Exits 0 when all of it holds, 1 otherwise, 77 when Chromium or its driver is missing. Every
wait is bounded; every process started here is ended here."""
import contextlib
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'web'))
sys.path.insert(0, HERE)
from websession import AppServer, Failure, Keys, Page, click_at, start_browser, wait_until  # noqa: E402
from web_scenarios import FORM, choose_type, click_cell, server_subgroups, to_subgroups  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from gatewayprocess import Gateway, browser_test_arguments  # noqa: E402
from two_planners import PLANNERS, ROW, filter_after_branch, open_module, row_shows  # noqa: E402

QUESTION = 'Confirma gravação das alterações em edição ?'
LEFT = 'Você saiu do Planejamento de Bordo. Entre novamente.'
IDLE = 'Sua sessão foi encerrada por falta de uso. Entre novamente.'
# Long enough for a planner's steps between two keys on a busy machine, short for the test.
IDLE_SECONDS = 10


def enter(driver, gateway):
    """Maria logs in through the gateway's login page."""
    driver.get(gateway.url)
    wait_until('the login page', lambda: driver.find_elements(By.ID, 'password'))
    driver.find_element(By.ID, 'planner').send_keys('maria')
    driver.find_element(By.ID, 'password').send_keys(PLANNERS['maria'][0])
    driver.find_element(By.CSS_SELECTOR, 'button[type=submit]').click()
    page = Page(driver)
    wait_until('the first state', lambda: page.serial() > 0)
    return page


def row_in_edit(p, server, kind, typed):
    """The subgroup row changed to `kind` with `typed`, its cell written and the row not posted;
    gives what the server holds for it."""
    open_module(p)
    wait_until("Maria's branch", lambda: p.text(FORM, 'medFilial') == '0001')
    filter_after_branch(p)
    to_subgroups(p)
    stored = server_subgroups(server)[ROW]
    click_cell(p, FORM, 'dbgSubGrupo', ROW, 'IDPROPSGPROD')
    choose_type(p, kind)
    p.keys(Keys.TAB)
    p.type(typed)
    p.keys(Keys.ENTER)
    wait_until('the row drawn as changed', lambda: row_shows(p, ROW) == (kind, typed))
    if server_subgroups(server)[ROW] != stored:
        raise Failure('the row was saved before the planner left')
    return stored


def answer(p, gateway, caption):
    """Answers the question about the row in edit; the host then leaves and the session ends."""
    p.wait_message(QUESTION)
    ended = gateway.text().count('the process ended with status 0')
    p.click_box_button(caption)
    wait_until('the host gone', lambda: gateway.text().count('the process ended with status 0') > ended)


def login_page_says(p, gateway, text):
    p.d.get(gateway.url)
    wait_until('the login page again', lambda: p.d.find_elements(By.ID, 'password'))
    notice = p.d.find_element(By.CSS_SELECTOR, '.notice').text
    if notice != text:
        raise Failure(f'the login page says {notice!r}, not {text!r}')


def sair_point(p):
    return wait_until('Sair in the caption', lambda: p.d.execute_script('''
        const b = document.querySelector('#session button');
        if (!b) return null;
        const r = b.getBoundingClientRect();
        return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];'''))


def on_sair(p):
    """Whether Sair holds the focus, and with a mark that shows."""
    return p.d.execute_script('''
        const b = document.activeElement;
        if (!b || !b.matches('#session button')) return false;
        const s = getComputedStyle(b);
        return s.outlineStyle === 'solid' && s.outlineWidth === '2px' && s.outlineColor === 'rgb(255, 255, 255)';''')


def in_module(p):
    return p.d.execute_script(
        "const e = document.activeElement; return !!e && !!e.closest('#desktop .window.active');")


def session_key(p):
    """Alt+Shift+S, the page's key to Sair."""
    ActionChains(p.d).key_down(Keys.ALT).key_down(Keys.SHIFT).send_keys('s').key_up(Keys.SHIFT).key_up(Keys.ALT).perform()


def sair_saves_with_sim(p, server, gateway):
    """A real click on Sair; Sim posts the row and it is saved."""
    row_in_edit(p, server, 'Qtde. Fixa', '7')
    click_at(p, sair_point(p))
    answer(p, gateway, 'Sim')
    if server_subgroups(server)[ROW] != ('5', 7.0):
        raise Failure(f'Sim did not save the row: {server_subgroups(server)[ROW]}')
    login_page_says(p, gateway, LEFT)


def sair_by_keyboard_discards_with_nao(p, server, gateway):
    """Alt+Shift+S reaches Sair without taking Tab from the module; Esc and Tab give the focus
    back to where it was, keys the module never sees (the row stays in edit); Enter presses Sair
    and Não throws the row away."""
    stored = row_in_edit(p, server, 'Loading', '80')
    for leave_by in (Keys.ESCAPE, Keys.TAB):
        session_key(p)
        wait_until('Sair focused with its mark', lambda: on_sair(p))
        p.keys(leave_by)
        wait_until('the focus back in the module', lambda: in_module(p))
        if p.focused(FORM) != 'dbgSubGrupo' or row_shows(p, ROW) != ('Loading', '80'):
            raise Failure(f'the module saw the key that left Sair: {p.focused(FORM)}, {row_shows(p, ROW)}')
    session_key(p)
    wait_until('Sair focused again', lambda: on_sair(p))
    p.keys(Keys.ENTER)
    answer(p, gateway, 'Não')
    if server_subgroups(server)[ROW] != stored:
        raise Failure(f'Não saved the row: {server_subgroups(server)[ROW]}, not {stored}')
    login_page_says(p, gateway, LEFT)


def idle_time_asks(p, server, gateway):
    """Nothing from the page for the idle time: the question comes by itself, Sim saves."""
    row_in_edit(p, server, 'Prop. Fixa', '3')
    wait_until('the question after the idle time', lambda: QUESTION in (p.message() or ''), timeout=IDLE_SECONDS + 60)
    answer(p, gateway, 'Sim')
    if server_subgroups(server)[ROW] != ('2', 3.0):
        raise Failure(f'Sim did not save the row: {server_subgroups(server)[ROW]}')
    login_page_says(p, gateway, IDLE)


def main():
    args = browser_test_arguments()
    if not args:
        return 77
    work = tempfile.mkdtemp(prefix='mac-gateway-leaving.')
    driver = None
    with contextlib.ExitStack() as cleanup:
        cleanup.callback(shutil.rmtree, work, ignore_errors=True)
        gateways = []
        try:
            server = AppServer(args.appserver, work)
            cleanup.callback(server.stop)
            for name, extra in (('sair', ''), ('idle', f'idle_timeout = {IDLE_SECONDS}\n')):
                os.makedirs(f'{work}/{name}')
                gateways.append(Gateway(args.gateway, args.host, args.module, server.port, f'{work}/{name}',
                                        {'maria': PLANNERS['maria']}, extra))
                cleanup.callback(gateways[-1].stop)
            sair, idle = gateways
            driver = start_browser(f'{work}/browser')
            cleanup.callback(driver.quit)
            sair_saves_with_sim(enter(driver, sair), server, sair)
            sair_by_keyboard_discards_with_nao(enter(driver, sair), server, sair)
            idle_time_asks(enter(driver, idle), server, idle)
            print('leaving with edits: ok')
            return 0
        except Failure as e:
            print(f'FAILED: {e}')
            if driver:
                shot = os.path.abspath('gateway-leaving-failed.png')
                driver.save_screenshot(shot)
                print(f'screenshot: {shot}')
            for g in gateways:
                print(f'--- the gateway\'s log ({g.work})\n' + g.text())
            return 1


if __name__ == '__main__':
    sys.exit(main())
