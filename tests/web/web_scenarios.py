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
from websession import (AppServer, Failure, Host, Keys, Page, start_browser, wait_until, CHROMIUM,
                        CHROMEDRIVER)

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


@scenario
def walk(p, server, host, pictures):
    open_module(p)
    fill_filter(p, pictures)
    if pictures:
        p.shot(f'{pictures}/web-mac03000-servico.png')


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
