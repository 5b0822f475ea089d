#!/usr/bin/python3
"""The browser front end's scenarios, each against a fresh application server, host and
browser:

  web_scenarios.py SCENARIO --host BIN --appserver BIN --module SO [--pictures DIR]

Exits 0 when every check of the scenario holds, 1 otherwise (saying what was awaited and
leaving a screenshot beside the test's log), 77 when Chromium or its driver is missing."""
import argparse
import datetime
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from websession import (AppServer, Failure, Host, Keys, Page, start_browser, wait_until, click_cell, grid_pick,
                        CHROMIUM, CHROMEDRIVER)

FORM = 'frmManCheckListAb'
TODAY = datetime.date.today().strftime('%d/%m/%Y')
SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


def open_module(p):
    p.keys(Keys.F10)
    wait_until('the open menu', lambda: p.d.find_elements('css selector', '.menu .item'))
    p.keys(Keys.ENTER)
    p.window(FORM)
    p.wait_focus(FORM, 'medFilial')


def fill_filter(p, pictures=None):
    """The filter as a planner fills it: the branch from its lookup, the date typed, airline
    and flight from their lookups, the leg from its list; leaving the strip reads the services."""
    p.keys(Keys.F2)
    wait_until('the branch lookup', lambda: any('Cozinha Guarulhos' in r for r in p.pick_rows()))
    p.keys(Keys.ENTER)
    p.wait_text(FORM, 'medFilial', '0001')
    p.keys(Keys.TAB)
    p.wait_focus(FORM, 'depData')
    p.type(TODAY.replace('/', ''))
    p.wait_text(FORM, 'depData', TODAY)
    p.keys(Keys.TAB)
    p.wait_focus(FORM, 'medCia')
    p.keys(Keys.F2)
    wait_until('the airline lookup', lambda: any('Azaleia Linhas Aéreas' in r for r in p.pick_rows()))
    if pictures:
        p.shot(f'{pictures}/web-mac03000-lookup.png')
    p.keys(Keys.ENTER)
    p.wait_text(FORM, 'medCia', 'AZL')
    p.keys(Keys.TAB)
    p.wait_focus(FORM, 'MedVoo')
    p.keys(Keys.F2)
    wait_until('the flight lookup', lambda: any('4510' in r for r in p.pick_rows()))
    p.keys(Keys.ENTER)
    p.wait_text(FORM, 'MedVoo', '4510')
    p.keys(Keys.TAB)
    p.wait_focus(FORM, 'cbbTrecho')
    p.keys(Keys.DOWN)
    p.wait_text(FORM, 'cbbTrecho', 'GRU-GIG')
    p.keys(Keys.TAB)
    wait_until('the services', lambda: 'Refeição quente econômica' in p.grid_texts(FORM, 'dbgPadrao'))


# GetSubGrupo's arguments for the demo's AZL 4510, leg 0001, first service, today.
def server_subgroups(server):
    rows = server.rows('GetSubGrupo', ['0001', '0010', '4510', '0001', '0001', '0000000101', TODAY])
    return {r['NMPRODUTO']: (r['IDPROPSGPROD'], r['CONFIGSUBGRUPO']) for r in rows}


def choose_type(p, text):
    """Opens the type cell's pick list with Alt+Down and walks it with Down to the text."""
    p.chord(Keys.ALT, Keys.DOWN)
    items, hl = wait_until('the type pick list', lambda: grid_pick(p, FORM, 'dbgSubGrupo')[0] and grid_pick(p, FORM, 'dbgSubGrupo'))
    if text not in items:
        raise Failure(f'"{text}" is not offered: {items}')
    for _ in items:
        hl = grid_pick(p, FORM, 'dbgSubGrupo')[1]
        if hl == text:
            break
        p.keys(Keys.DOWN if hl is None or items.index(hl) < items.index(text) else Keys.UP)
    p.keys(Keys.ENTER)


def to_subgroups(p):
    p.keys(Keys.ARROW_RIGHT)
    wait_until('the subgroups', lambda: 'Guardanapo de papel' in p.grid_texts(FORM, 'dbgSubGrupo'))


# Each proportion type with a parameter, set on one subgroup row: (row, type, typed, stored).
CHANGES = [
    ('Frango grelhado com legumes', 'Qtde. Fixa', '12', 12.0),
    ('Salada de folhas', 'Loading', '80', 80.0),
    ('Sobremesa do dia', 'Prop. Fixa', '3', 3.0),
    ('Guardanapo de papel', 'Prop. Variável', None, None),
    ('Frango grelhado com legumes', '1 por Pax', None, None),
]
FIRST_ROW = 'Frango grelhado com legumes'
CODES = {'1 por Pax': '1', 'Prop. Fixa': '2', 'Prop. Variável': '3', 'Loading': '4', 'Qtde. Fixa': '5'}


@scenario
def walk(p, server, host, pictures):
    open_module(p)
    fill_filter(p, pictures)
    if pictures:
        p.shot(f'{pictures}/web-mac03000-servico.png')
    to_subgroups(p)
    names = set(server_subgroups(server))
    for row, kind, typed, stored in CHANGES:
        if row not in names:
            raise Failure(f'the demo has no subgroup "{row}": {sorted(names)}')
        # The mouse picks the cell; the keyboard does the rest.
        click_cell(p, FORM, 'dbgSubGrupo', row, 'IDPROPSGPROD')
        choose_type(p, kind)
        if typed is not None:
            p.keys(Keys.TAB)
            p.type(typed)
            p.keys(Keys.ENTER)
        # Leaving the row posts it, and the post saves it.
        p.keys(Keys.ARROW_DOWN if row == FIRST_ROW else Keys.ARROW_UP)
        wait_until(f'{row} saved as {kind} {stored}',
                   lambda: server_subgroups(server)[row] == (CODES[kind], stored))
    if pictures:
        p.shot(f'{pictures}/web-mac03000-subgrupo.png')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('scenario', choices=sorted(SCENARIOS))
    parser.add_argument('--host', required=True)
    parser.add_argument('--appserver', required=True)
    parser.add_argument('--module', required=True)
    parser.add_argument('--pictures')
    args = parser.parse_args()
    if not (os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)):
        print('Chromium or chromedriver is not installed: skipped')
        return 77
    work = tempfile.mkdtemp(prefix='mac-web.')
    server = host = driver = None
    try:
        server = AppServer(args.appserver, work)
        host = Host(args.host, args.module, server, work)
        driver = start_browser(work)
        page = Page(driver)
        page.open(host.url)
        SCENARIOS[args.scenario](page, server, host, args.pictures)
        print(f'{args.scenario}: ok')
        return 0
    except Failure as e:
        print(f'FAILED: {e}')
        if driver:
            shot = os.path.abspath(f'web-{args.scenario}-failed.png')
            driver.save_screenshot(shot)
            print(f'screenshot: {shot}')
        if host:
            print('--- host\'s standard error\n' + host.errors())
        return 1
    finally:
        if driver:
            driver.quit()
        if host:
            host.stop()
        if server:
            server.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
