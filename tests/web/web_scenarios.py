#!/usr/bin/python3
"""The browser front end's scenarios, each against a fresh application server, host and
browser:

  web_scenarios.py SCENARIO --host BIN --appserver BIN --module SO [--pictures DIR]

Exits 0 when every check of the scenario holds, 1 otherwise (saying what was awaited and
leaving a screenshot beside the test's log), 77 when Chromium or its driver is missing."""
import argparse
import datetime
import os
import re
import shutil
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.common.action_chains import ActionChains

from websession import (AppServer, Failure, Host, Keys, Page, start_browser, wait_until, click_cell, grid_pick,
                        layout, cell_point, click_at, element_point, pointer_at, topmost_at, CHROMIUM, CHROMEDRIVER)

FORM = 'frmManCheckListAb'
TODAY = datetime.date.today().strftime('%d/%m/%Y')
SCENARIOS = {}
host_binary = module_path = None


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


def open_module(p):
    p.keys(Keys.F10)
    wait_until('the open menu', lambda: p.d.find_elements('css selector', '.menu .item'))
    p.keys(Keys.ENTER)
    p.window(FORM)
    p.wait_focus(FORM, 'medFilial')


def fill_filter(p, pictures=None, pick_leg=True):
    """The filter as a planner fills it: the branch from its lookup, the date typed, airline
    and flight from their lookups, the leg from its list; leaving the strip reads the services.
    Without pick_leg it stops in the leg combo, its legs read and none picked."""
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
        p.shot(f'{pictures}/web-mac03000-lookup.png', FORM)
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
    if not pick_leg:
        return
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
    # The service grid's hints are more than the line holds: those that do not fit go, the key
    # list at its end stays whole.
    status = p.d.execute_script('''
        const line = document.getElementById('status'), hints = line.querySelectorAll('.hint');
        const end = line.getBoundingClientRect().right - parseFloat(getComputedStyle(line).paddingRight);
        return [hints[hints.length - 1].textContent, hints[hints.length - 1].getBoundingClientRect().right <= end];''')
    if status != ['F1 Teclas', True]:
        raise Failure(f'the status line ends in {status!r}')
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
        p.shot(f'{pictures}/web-mac03000-subgrupo.png', FORM)
    variable_ranges(p, server, pictures)
    # F5 reads the list again; the saved types come back from the server.
    p.keys(Keys.F5)
    wait_until('the list read again', lambda: '1 por Pax' in p.grid_texts(FORM, 'dbgSubGrupo') or
               'Refeição quente econômica' in p.grid_texts(FORM, 'dbgPadrao'))
    # Fechar (Alt+F) closes the screen; the menu opens it again; Ctrl+Q leaves the host.
    p.chord(Keys.ALT, 'f')
    wait_until('the screen closed', lambda: FORM not in p.forms())
    open_module(p)
    p.chord(Keys.CONTROL, 'q')
    if host.wait_end() != 0:
        raise Failure('the host ended with an error')
    wait_until('the page saying the host ended', lambda: p.d.find_element('css selector', '#notice').is_displayed())


DIALOG = 'frmPropSGProd'


def ranges(server):
    rows = server.rows('GetPropVarSg', ['0000000101', '0000000003'])
    return sorted((r['QTPAXINI'], r['QTPAXFIN'], r['QTSUBGRUPO']) for r in rows)


def add_range(p, first, last, quantity):
    p.keys(Keys.INSERT, Keys.HOME)
    p.type(first)
    p.keys(Keys.TAB)
    p.type(last)
    p.keys(Keys.TAB)
    p.type(quantity)
    p.keys(Keys.ENTER)


def open_ranges(p):
    """F9 in the parameter cell of the variable subgroup opens MAC03001."""
    click_cell(p, FORM, 'dbgSubGrupo', 'Água mineral 300 ml', 'CONFIGSUBGRUPO')
    p.keys(Keys.F9)
    p.window(DIALOG)
    wait_until('the stored ranges', lambda: '121' in p.grid_texts(DIALOG, 'dbgPropVarSG'))


def variable_ranges(p, server, pictures):
    open_ranges(p)
    p.wait_text(DIALOG, 'dbdServico', 'Água mineral 300 ml')
    if pictures:
        p.shot(f'{pictures}/web-mac03001.png', DIALOG)
    before = ranges(server)
    # A range beyond the stored ones is saved by OK.
    add_range(p, '201', '250', '220')
    p.click(DIALOG, 'sbtConfirma')
    wait_until('the new range on the server', lambda: (201.0, 250.0, 220.0) in ranges(server))
    # One that overlaps a stored range is refused, the focus on its first bound.
    add_range(p, '230', '260', '5')
    p.click(DIALOG, 'sbtConfirma')
    p.wait_message('Já existe quantidade de subgrupos cadastrada para o intervalo de passageiros informado.')
    if pictures:
        p.shot(f'{pictures}/web-mac03001-refused.png')
    p.keys(Keys.ENTER)
    p.wait_no_message()
    p.wait_cell_focus(DIALOG, 'dbgPropVarSG', 'QTPAXINI')
    p.keys(Keys.ESCAPE)
    # Ctrl+Delete in the quantity column deletes the current range after its question.
    click_cell(p, DIALOG, 'dbgPropVarSG', '201', 'QTSUBGRUPO')
    p.chord(Keys.CONTROL, Keys.DELETE)
    p.wait_message('')
    p.click_box_button('Sim')
    wait_until('the range deleted on the server', lambda: ranges(server) == before)
    p.chord(Keys.ALT, 'f')
    wait_until('the dialog closed', lambda: DIALOG not in p.forms())


# The form descriptions: each control's left, top, width and height within its parent
# (None where the description leaves it to the control, as a label's size), and the grid
# columns' widths.
MAC03000_LAYOUT = {
    '_window': (336, 136, 544, 388),
    'lblCodTela': (None, None, 53, None),
    'panFiltro': (0, 28, 528, 66),
    'panFiliData': (2, 2, 524, 30),
    'lblFilial': (6, 11, None, None),
    'medFilial': (48, 8, 52, 21),
    'btpFilial': (103, 8, 21, 21),
    'edtFilial': (130, 8, 261, 21),
    'lblData': (396, 11, None, None),
    'depData': (431, 8, 89, 21),
    'lblCiaVooTrecho': (6, 38, None, None),
    'medCia': (107, 35, 54, 21),
    'btpCia': (166, 35, 21, 21),
    'MedVoo': (192, 35, 54, 21),
    'btpVoo': (251, 35, 21, 21),
    'cbbTrecho': (278, 35, 245, 21),
    'pgcPadrao': (None, 94, 528, 217),
    'panDbgPadrao': (None, None, 520, 189),
    'scbFolhaDados': (3, 3, 514, 183),
    'dbgPadrao': (0, 0, 514, 183),
    'panNavigator': (None, 311, 528, None),
    'dbgPadrao.CDARVPROD': (None, None, 100, None),
    'dbgPadrao.NMPRODUTO': (None, None, 200, None),
    'dbgPadrao.QTSERVPREVPROD': (None, None, 60, None),
}
MAC03000_SUBGROUP_LAYOUT = {
    'dbgSubGrupo.NMPRODUTO': (None, None, 200, None),
    'dbgSubGrupo.IDPROPSGPROD': (None, None, 80, None),
    'dbgSubGrupo.CONFIGSUBGRUPO': (None, None, 70, None),
}
MAC03001_LAYOUT = {
    '_window': (519, 119, None, None),
    '_client': (396, 142),
    'lblCodTela': (None, None, 53, None),
    'grbDadosRel': (None, None, 341, 142),
    'dbdServico': (10, 10, 320, 17),
    'dbgPropVarSG': (2, 39, 337, 101),
    'panMenu': (341, None, None, 142),
    'sbtExcluir': (10, 68, 40, 21),
    'dbgPropVarSG.QTPAXINI': (None, None, 75, None),
    'dbgPropVarSG.QTPAXFIN': (None, None, 72, None),
}


def check_layout(p, form, expected):
    found = layout(p, form)
    wrong = []
    for name, want in expected.items():
        got = found.get(name)
        if got is None:
            wrong.append(f'{name}: not on the page')
            continue
        if any(w is not None and round(g) != w for w, g in zip(want, got)):
            wrong.append(f'{name}: designed {want}, drawn {tuple(round(g) if g is not None else None for g in got)}')
    if wrong:
        raise Failure(f'{form} is not drawn as designed:\n  ' + '\n  '.join(wrong))


@scenario
def layout_check(p, server, host, pictures):
    open_module(p)
    check_layout(p, FORM, MAC03000_LAYOUT)
    fill_filter(p)
    to_subgroups(p)
    check_layout(p, FORM, MAC03000_SUBGROUP_LAYOUT)
    open_ranges(p)
    check_layout(p, DIALOG, MAC03001_LAYOUT)
    # The delete button shows its waste bin, greyed while it is disabled, and no caption.
    button = p.find(DIALOG, 'sbtExcluir')
    if button.text != '' or not button.find_elements('css selector', 'canvas.glyph'):
        raise Failure(f'sbtExcluir shows {button.text!r} and no picture')
    enabled_bin = glyph_pixels(p, DIALOG, 'sbtExcluir')
    click_cell(p, DIALOG, 'dbgPropVarSG', '121', 'QTSUBGRUPO')
    p.type('5')
    wait_until('the delete button greyed while the range is edited',
               lambda: glyph_pixels(p, DIALOG, 'sbtExcluir') not in (None, enabled_bin))
    p.keys(Keys.ESCAPE)
    caption = p.d.execute_script(f'return document.querySelector(\'.window[data-form="{DIALOG}"] .wcaption\').textContent')
    if caption != 'Proporção Variável  de SubGrupo':
        raise Failure(f'the dialog\'s caption is {caption!r}')
    # Right-aligned numbers end 2 pixels from their cell's edge, measured on the page.
    gaps = p.d.execute_script('''
        const g = document.querySelector(`.window[data-form="${arguments[0]}"] [data-name="dbgPropVarSG"] .cells`);
        const col = g.querySelector('[data-col="QTPAXFIN"]').getBoundingClientRect();
        return [...g.querySelectorAll('.op > span')].filter(s => /^[0-9]+$/.test(s.textContent))
          .map(s => s.getBoundingClientRect()).filter(r => r.left >= col.left && r.right <= col.right + 1)
          .map(r => col.right - r.right);''', DIALOG)
    if not gaps or any(abs(gap - 2) > 0.75 for gap in gaps):
        raise Failure(f'right-aligned numbers end {gaps} pixels from the edge, not 2')


def glyph_pixels(p, form, name):
    """The colours a button's picture was drawn in, as a data URL of its canvas."""
    return p.d.execute_script('''
        const c = document.querySelector(`.window[data-form="${arguments[0]}"] [data-name="${arguments[1]}"] canvas`);
        return c ? c.toDataURL() : null;''', form, name)


def refused(p, text, form, name, field=None):
    """The message box shows the text; once answered the focus is where the screen puts it."""
    p.wait_message(text)
    if p.message() != text:
        raise Failure(f'the message reads {p.message()!r}, not {text!r}')
    p.keys(Keys.ENTER)
    p.wait_no_message()
    if field:
        p.wait_cell_focus(form, name, field)
    else:
        p.wait_focus(form, name)


@scenario
def refusals(p, server, host, pictures):
    open_module(p)
    # The filter: each check of the strip, from the first field on.
    p.erase(4)
    p.type('9999')
    p.keys(Keys.TAB)
    refused(p, 'Filial não cadastrada.', FORM, 'medFilial')
    p.erase(4)
    p.type('0001')
    p.keys(Keys.TAB)
    p.wait_focus(FORM, 'depData')
    p.keys(Keys.TAB)
    refused(p, 'Data deve ser informada.', FORM, 'depData')
    p.type(TODAY.replace('/', ''))
    p.keys(Keys.TAB)
    p.wait_focus(FORM, 'medCia')
    p.type('XYZ')
    p.keys(Keys.TAB)
    refused(p, 'Companhia não cadastrada.', FORM, 'medCia')
    p.erase(3)
    p.keys(Keys.TAB)
    refused(p, 'Companhia deve ser informada.', FORM, 'medCia')
    p.type('AZL')
    p.keys(Keys.TAB)
    p.wait_focus(FORM, 'MedVoo')
    p.type('9999')
    p.keys(Keys.TAB)
    refused(p, 'Vôo não cadastrado.', FORM, 'MedVoo')
    p.erase(4)
    p.type('4510')
    p.keys(Keys.TAB)
    p.wait_focus(FORM, 'cbbTrecho')
    p.keys(Keys.TAB)
    refused(p, 'Trecho deve ser informado.', FORM, 'cbbTrecho')
    p.keys(Keys.DOWN, Keys.TAB)
    wait_until('the services', lambda: 'Refeição quente econômica' in p.grid_texts(FORM, 'dbgPadrao'))

    # The subgroup page: a parameter each type needs, missing or out of bounds.
    to_subgroups(p)
    for kind, typed, text in [('Loading', None, 'Valor de Loading deve ser informado.'),
                              ('Loading', '150', 'Valor de Loading deve estar entre 0 e 100'),
                              ('Qtde. Fixa', None, 'Quantidade deve ser informada.')]:
        click_cell(p, FORM, 'dbgSubGrupo', 'Salada de folhas', 'IDPROPSGPROD')
        choose_type(p, kind)
        if typed:
            p.keys(Keys.TAB)
            p.type(typed)
            p.keys(Keys.ENTER)
        p.keys(Keys.ARROW_UP)
        refused(p, text, FORM, 'dbgSubGrupo', 'CONFIGSUBGRUPO')
        p.keys(Keys.ESCAPE)
    if server_subgroups(server)['Salada de folhas'] != ('2', 2.0):
        raise Failure(f'a refused row reached the server: {server_subgroups(server)["Salada de folhas"]}')

    # MAC03001: a range's bounds and quantity.
    open_ranges(p)
    for first, last, quantity, text, field in [
            ('300', '250', '5', 'Quantidade de passageiros inicial deve ser menor que quantidade  de passageiros final.',
             'QTPAXFIN'),
            ('300', '350', '', 'Quantidade deve ser informada.', 'QTSUBGRUPO'),
            ('150', '350', '5', 'Já existe quantidade de subgrupos cadastrada para o intervalo de passageiros informado.',
             'QTPAXINI')]:
        add_range(p, first, last, quantity)
        p.click(DIALOG, 'sbtConfirma')
        refused(p, text, DIALOG, 'dbgPropVarSG', field)
        p.keys(Keys.ESCAPE)
    if len(ranges(server)) != 3:
        raise Failure(f'a refused range reached the server: {ranges(server)}')
    # A save on a server that is gone says so, that nothing was saved, and shows the old value.
    p.chord(Keys.ALT, 'f')
    wait_until('the dialog closed', lambda: DIALOG not in p.forms())
    server.stop()
    click_cell(p, FORM, 'dbgSubGrupo', 'Guardanapo de papel', 'CONFIGSUBGRUPO')
    p.type('77')
    p.keys(Keys.ENTER, Keys.ARROW_UP)
    text = p.wait_message('Nada foi gravado: o valor anterior foi restaurado.')
    if not text.startswith('Servidor de aplicação indisponível em'):
        raise Failure(f'the failed save says {text!r}')
    p.keys(Keys.ENTER)
    p.wait_no_message()
    if '77' in p.grid_texts(FORM, 'dbgSubGrupo'):
        raise Failure('the unsaved value is still shown')


def busy_clock(p):
    return p.d.execute_script(
        "const c = document.querySelector('#overlays .box.busy .clock'); return c ? c.textContent : null;")


@scenario
def slow_call(p, server, host, pictures):
    # A server that holds the save (stopped, its socket still listening): the busy box says
    # from 3 s on how long the call has waited and when it gives up, counting while it waits.
    open_module(p)
    # Ctrl+Z reaches the field being edited and steps back through what was typed.
    p.erase(4)
    p.type('0002')
    for text in ['0002', '000', '00']:
        if text != '0002':
            p.chord(Keys.CONTROL, 'z')
        wait_until(f'{text!r} in the branch', lambda: p.text(FORM, 'medFilial').strip() == text)
    p.type('01')
    fill_filter(p)
    to_subgroups(p)
    click_cell(p, FORM, 'dbgSubGrupo', 'Guardanapo de papel', 'CONFIGSUBGRUPO')
    p.type('12')
    os.kill(server.proc.pid, signal.SIGSTOP)
    try:
        # Neither key is handled before the held call returns: they are awaited after it.
        ActionChains(p.d).send_keys(Keys.ENTER, Keys.ARROW_UP).perform()
        seen = []

        def waited():
            text = busy_clock(p)
            if text not in seen:
                seen.append(text)
            m = re.fullmatch(r'(\d+) s \(desiste aos 30 s\)', text or '')
            return int(m.group(1)) if m else None

        first = wait_until('the busy clock', waited)
        if not 3 <= first < 30:
            raise Failure(f'the busy clock first shows {seen}')
        wait_until('the busy clock to count on', lambda: (waited() or 0) > first)
    finally:
        os.kill(server.proc.pid, signal.SIGCONT)
    wait_until('the busy box gone', lambda: busy_clock(p) is None)
    p.settle()
    if server_subgroups(server)['Guardanapo de papel'][1] != 12.0:
        raise Failure(f'the held save did not arrive: {server_subgroups(server)["Guardanapo de papel"]}')


def active_page(p):
    return p.d.execute_script(
        f"const t = document.querySelector('.window[data-form=\"{FORM}\"] [data-name=\"pgcPadrao\"] > .tabs .tab.on');"
        "return t ? t.dataset.name : null;")


@scenario
def keys(p, server, host, pictures):
    # The page keeps the keys the browser would take: F5 does not reload the page.
    p.d.execute_script('window.stillTheSamePage = true')
    open_module(p)
    fill_filter(p)
    # Shift+Tab goes back through the filter in its tab order.
    for name in ['cbbTrecho', 'MedVoo', 'medCia', 'depData', 'medFilial']:
        p.chord(Keys.SHIFT, Keys.TAB)
        p.wait_focus(FORM, name)
    if p.message():
        raise Failure(f'going back through a valid filter showed {p.message()!r}')
    # Entering the filter closed the list; Tab forward through it reads it again, and the
    # mouse picks the leg from the combo box's list.
    for name in ['depData', 'medCia', 'MedVoo', 'cbbTrecho']:
        p.keys(Keys.TAB)
        p.wait_focus(FORM, name)
    p.click(FORM, 'cbbTrecho.drop')
    row = wait_until('the leg list', lambda: [r for r in p.d.find_elements(
        'css selector', '#float-layer [data-name="cbbTrecho.list"] div') if r.text == 'GRU-GIG'])
    row[0].click()
    p.settle()
    p.wait_text(FORM, 'cbbTrecho', 'GRU-GIG')
    p.keys(Keys.TAB)
    wait_until('the services', lambda: 'Refeição quente econômica' in p.grid_texts(FORM, 'dbgPadrao'))
    # F10 opens the bar; the screen's own menu is merged in after the host's.
    p.keys(Keys.F10)
    titles = wait_until('the menu bar', lambda: [t.text for t in p.d.find_elements('css selector', '#menubar .title')])
    if titles != ['Módulos', 'Sair', 'Operação']:
        raise Failure(f'the menu bar shows {titles}')
    p.keys(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT)
    wait_until('the screen\'s menu', lambda: [i.text for i in p.d.find_elements('css selector', '.menu .item')][:1] ==
               ['✓ Serviço'])
    p.keys(Keys.ARROW_DOWN, Keys.ENTER)
    wait_until('the subgroup page from the menu', lambda: active_page(p) == 'tshSubGrupo.tab')
    # F6 and Shift+F6 stand for Ctrl+Tab and Ctrl+Shift+Tab, which a windowed browser keeps;
    # the status line names the keys that act here, from the key table, and ends in F1.
    p.keys(Keys.TAB)
    p.chord(Keys.SHIFT, Keys.F6)
    wait_until('the service page by Shift+F6', lambda: active_page(p) == 'tshPadrao.tab')
    p.keys(Keys.F6)
    wait_until('the subgroup page by F6', lambda: active_page(p) == 'tshSubGrupo.tab')
    status = wait_until('the status line', lambda: p.d.find_element('id', 'status').text)
    if 'Ctrl+Tab(F6) página' not in status or not status.endswith('F1 Teclas') or 'Esc 0' in status:
        raise Failure(f'the status line reads {status!r}')
    # Alt+letter opens a menu by its letter; Esc closes it.
    p.chord(Keys.ALT, 'o')
    wait_until('the menu Operação', lambda: p.d.find_elements('css selector', '.menu .item'))
    p.keys(Keys.ESCAPE)
    wait_until('the menu closed', lambda: not p.d.find_elements('css selector', '.menu .item'))
    # F1 lists the keys.
    p.keys(Keys.F1)
    p.wait_message('Ctrl+W')
    p.keys(Keys.ENTER)
    p.wait_no_message()
    # Alt+V is the toolbar's Verificar: the list is read again (F5 the same), and the page
    # was never reloaded by the browser.
    p.chord(Keys.ALT, 'v')
    p.keys(Keys.F5)
    wait_until('the subgroups again', lambda: 'Guardanapo de papel' in p.grid_texts(FORM, 'dbgSubGrupo'))
    if not p.d.execute_script('return window.stillTheSamePage === true'):
        raise Failure('the browser reloaded the page on F5')
    # Ctrl+Enter presses the parameter cell's ellipsis; Ctrl+W closes the dialog.
    click_cell(p, FORM, 'dbgSubGrupo', 'Água mineral 300 ml', 'CONFIGSUBGRUPO')
    p.chord(Keys.CONTROL, Keys.ENTER)
    p.window(DIALOG)
    p.chord(Keys.CONTROL, 'w')
    wait_until('the dialog closed', lambda: DIALOG not in p.forms())
    # The wheel over the grid moves its current row; the mouse picks a tab and a toolbar
    # button as well as the keys do.
    before = p.find(FORM, 'dbnPadrao').get_attribute('data-name')
    p.click(FORM, 'tshPadrao.tab')
    wait_until('the service page by a click', lambda: active_page(p) == 'tshPadrao.tab')
    p.click(FORM, 'dbgPadrao')
    first = p.text(FORM, 'dbtNome')
    from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
    from selenium.webdriver.common.action_chains import ActionChains
    ActionChains(p.d).scroll_from_origin(ScrollOrigin.from_element(p.find(FORM, 'dbgPadrao')), 0, 120).perform()
    wait_until('the wheel to move the row', lambda: p.text(FORM, 'dbtNome') not in ('', first))
    p.click(FORM, 'dbnPadrao.Next')
    wait_until('the navigator to move the row', lambda: p.text(FORM, 'dbtNome') not in ('', first))
    p.click(FORM, 'sbtFechar')
    wait_until('the screen closed by its button', lambda: FORM not in p.forms())
    del before
    # The mouse alone: the menu, a lookup button and a row of its list.
    p.click_menu('Módulos', 'Manutenção Check List (Abordagem)')
    p.window(FORM)
    p.click(FORM, 'btpFilial')
    rows = wait_until('the branch lookup', lambda: [r for r in p.pick_rows() if 'Cozinha Guarulhos' not in r])
    code, name = rows[0].split(' ', 1)
    p.click_pick_row(name)
    p.wait_text(FORM, 'medFilial', code)
    p.wait_text(FORM, 'edtFilial', name)


def menu_items(p, grid):
    """The grid's right-click menu: [caption, enabled] of each command, [] while it is closed."""
    return p.d.execute_script('''
        return [...document.querySelectorAll(`#float-layer [data-name="${arguments[0]}.menu"] .item`)]
          .map(i => [i.firstChild.textContent, i.getAttribute('aria-disabled') !== 'true']);''', grid)


def click_menu_command(p, grid, caption):
    point = wait_until(f'the command {caption}', lambda: element_point(
        p, f'#float-layer [data-name="{grid}.menu.{caption}"]'))
    click_at(p, point)


def drag(p, start, end):
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    actions = ActionBuilder(p.d)
    actions.pointer_action.move_to_location(*start).pointer_down().move_to_location(
        (start[0] + end[0]) // 2, end[1]).move_to_location(*end).pointer_up()
    actions.perform()
    p.settle()


def columns(p, form, grid):
    """The grid's columns on the page, in order: (field, width)."""
    return p.d.execute_script('''
        return [...document.querySelectorAll(`.window[data-form="${arguments[0]}"] [data-name="${arguments[1]}"] [data-col]`)]
          .map(c => [c.dataset.col, Math.round(c.getBoundingClientRect().width)]);''', form, grid)


def title_point(p, form, grid, field, edge):
    """A point on a column's title: its middle, or just inside its right border."""
    return p.d.execute_script('''
        const c = document.querySelector(`.window[data-form="${arguments[0]}"] [data-name="${arguments[1]}"] [data-col="${arguments[2]}"]`);
        const r = c.getBoundingClientRect();
        return [Math.round(arguments[3] ? r.right - 1 : r.left + r.width / 2), Math.round(r.top + 8)];''',
                             form, grid, field, edge)


def move_columns_by_mouse(p):
    """The subgroup grid's columns: a border dragged widens its column, a title dragged onto
    another takes its place, and the cells are drawn by the new layout."""
    border = title_point(p, FORM, 'dbgSubGrupo', 'NMPRODUTO', True)
    drag(p, border, (border[0] + 40, border[1]))
    wait_until('the description column widened', lambda: dict(columns(p, FORM, 'dbgSubGrupo')).get('NMPRODUTO') == 240)
    drag(p, title_point(p, FORM, 'dbgSubGrupo', 'IDPROPSGPROD', False), title_point(p, FORM, 'dbgSubGrupo', 'CDARVPROD', False))
    wait_until('the type column moved first', lambda: [f for f, w in columns(p, FORM, 'dbgSubGrupo')][:2] ==
               ['IDPROPSGPROD', 'CDARVPROD'])
    texts = p.grid_texts(FORM, 'dbgSubGrupo')
    if texts[:2] != ['Proporção', 'Código']:
        raise Failure(f'the titles are drawn as {texts[:4]}')


@scenario
def mouse(p, server, host, pictures):
    """The tasks of both screens with the mouse where the keyboard used to be needed: the leg
    from its list, the type from its pick list, ranges added and deleted from the grid's menu."""
    open_module(p)
    p.click(FORM, 'btpFilial')
    p.click_pick_row('Cozinha Guarulhos')
    p.click(FORM, 'depData')
    p.type(TODAY.replace('/', ''))
    p.click(FORM, 'btpCia')
    p.click_pick_row('Azaleia Linhas Aéreas')
    p.click(FORM, 'btpVoo')
    p.click_pick_row('4512')
    p.click(FORM, 'cbbTrecho.drop')
    # The leg list hangs over the filter panel and the pages: every leg whole, each the
    # element a click at its middle reaches.
    rows = [f'#float-layer [data-name="cbbTrecho.list"] [data-index="{i}"]' for i in (0, 1)]
    points = wait_until('the leg list', lambda: all(element_point(p, r) for r in rows) and
                        [element_point(p, r) for r in rows])
    heights = p.d.execute_script(
        'return arguments[0].map(s => document.querySelector(s).getBoundingClientRect().height)', rows)
    if any(h < 13 for h in heights):
        raise Failure(f'the legs are cut: heights {heights}')
    if [topmost_at(p, pt) for pt in points] != ['GRU-BSB', 'BSB-MAO']:
        raise Failure(f'the legs cannot be reached: {[topmost_at(p, pt) for pt in points]}')
    click_at(p, points[1])
    p.wait_text(FORM, 'cbbTrecho', 'BSB-MAO')
    # Another flight and its leg, by the mouse again.
    p.click(FORM, 'btpVoo')
    p.click_pick_row('4510')
    p.click(FORM, 'cbbTrecho.drop')
    click_at(p, wait_until('the leg GRU-GIG', lambda: element_point(
        p, '#float-layer [data-name="cbbTrecho.list"] [data-index="0"]')))
    p.wait_text(FORM, 'cbbTrecho', 'GRU-GIG')
    # A click on the service grid leaves the filter, which reads the services.
    click_at(p, element_point(p, f'.window[data-form="{FORM}"] [data-name="dbgPadrao"]'))
    wait_until('the services', lambda: 'Refeição quente econômica' in p.grid_texts(FORM, 'dbgPadrao'))
    click_at(p, element_point(p, f'.window[data-form="{FORM}"] [data-name="tshSubGrupo.tab"]'))
    wait_until('the subgroups', lambda: 'Sobremesa do dia' in p.grid_texts(FORM, 'dbgSubGrupo'))
    names = ['Sobremesa do dia']
    # The type's pick list opens from the cell's button, hangs over the grid's edge, takes the
    # wheel without moving the grid's row, and a click on an item.
    click_cell(p, FORM, 'dbgSubGrupo', names[-1], 'IDPROPSGPROD')
    click_at(p, wait_until('the pick button', lambda: element_point(
        p, f'.window[data-form="{FORM}"] [data-name="dbgSubGrupo.pick"]')))
    item = '#float-layer [data-name="dbgSubGrupo.list"] [data-index="3"]'
    point = wait_until('the type pick list', lambda: element_point(p, item))
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
    ActionChains(p.d).scroll_from_origin(ScrollOrigin.from_viewport(*point), 0, 120).perform()
    p.settle()
    if topmost_at(p, point) != 'Loading':
        raise Failure(f'the pick list did not stay open under the wheel: {topmost_at(p, point)!r}')
    click_at(p, point)
    wait_until('Loading picked', lambda: 'Loading' in p.grid_texts(FORM, 'dbgSubGrupo'))
    p.wait_cell_focus(FORM, 'dbgSubGrupo', 'IDPROPSGPROD')
    p.keys(Keys.ESCAPE)
    # The subgroup grid's menu offers the row commands greyed: no subgroup is added or removed.
    pointer_at(p, cell_point(p, FORM, 'dbgSubGrupo', names[-1], 'NMPRODUTO'), 'context')
    items = wait_until('the subgroup grid\'s menu', lambda: menu_items(p, 'dbgSubGrupo'))
    if items != [['Incluir', False], ['Excluir', False]]:
        raise Failure(f'the subgroup grid\'s menu holds {items}')
    p.keys(Keys.ESCAPE)
    wait_until('the menu closed by Esc', lambda: not menu_items(p, 'dbgSubGrupo'))
    move_columns_by_mouse(p)
    # MAC03001 by the mouse: the ellipsis, a range added from the menu (its typing starts in
    # the first column, wherever the right-click was), OK, and a range deleted from the menu.
    click_cell(p, FORM, 'dbgSubGrupo', 'Água mineral 300 ml', 'CONFIGSUBGRUPO')
    click_at(p, wait_until('the ellipsis', lambda: element_point(
        p, f'.window[data-form="{FORM}"] [data-name="dbgSubGrupo.ellipsis"]')))
    p.window(DIALOG)
    wait_until('the stored ranges', lambda: '121' in p.grid_texts(DIALOG, 'dbgPropVarSG'))
    before = ranges(server)
    pointer_at(p, cell_point(p, DIALOG, 'dbgPropVarSG', '121', 'QTPAXINI'), 'context')
    items = wait_until('the range grid\'s menu', lambda: menu_items(p, 'dbgPropVarSG'))
    if items != [['Incluir', True], ['Excluir', False]]:
        raise Failure(f'the range grid\'s menu in a passenger column holds {items}')
    click_menu_command(p, 'dbgPropVarSG', 'Incluir')
    p.wait_cell_focus(DIALOG, 'dbgPropVarSG', 'QTPAXINI')
    p.type('901')
    p.keys(Keys.TAB)
    p.type('950')
    p.keys(Keys.TAB)
    p.type('920')
    p.keys(Keys.ENTER)
    p.click(DIALOG, 'sbtConfirma')
    wait_until('the new range on the server', lambda: (901.0, 950.0, 920.0) in ranges(server))
    # A double-click on a quantity is Enter there: its editor opens.
    pointer_at(p, cell_point(p, DIALOG, 'dbgPropVarSG', '920', 'QTSUBGRUPO'), 'double')
    wait_until('the editor opened by a double-click', lambda: p.d.find_elements(
        'css selector', f'.window[data-form="{DIALOG}"] [data-name="dbgPropVarSG.editor"]'))
    p.keys(Keys.ESCAPE)
    pointer_at(p, cell_point(p, DIALOG, 'dbgPropVarSG', '920', 'QTSUBGRUPO'), 'context')
    items = wait_until('the range grid\'s menu', lambda: menu_items(p, 'dbgPropVarSG'))
    if items != [['Incluir', True], ['Excluir', True]]:
        raise Failure(f'the range grid\'s menu in the quantity column holds {items}')
    click_menu_command(p, 'dbgPropVarSG', 'Excluir')
    p.wait_message('Excluir registro?')
    p.click_box_button('Sim')
    wait_until('the range deleted on the server', lambda: ranges(server) == before)
    # Shift+F10 opens the menu of the focused grid from the keyboard; Esc closes it.
    p.chord(Keys.SHIFT, Keys.F10)
    wait_until('the menu from the keyboard', lambda: menu_items(p, 'dbgPropVarSG'))
    p.keys(Keys.ESCAPE)
    wait_until('the menu closed', lambda: not menu_items(p, 'dbgPropVarSG'))
    click_at(p, element_point(p, f'.window[data-form="{DIALOG}"] [data-name="{DIALOG}.close"]'))
    wait_until('the dialog closed by its × button', lambda: DIALOG not in p.forms())


def status_keys(p):
    """The status line's keys as it names them to assistive technology, a comma between."""
    return p.d.find_element('id', 'status').get_attribute('aria-label')


def click_target_at(p, point):
    """A real click at the point; the window (form key) or box layer its target lay in."""
    p.d.execute_script('''
        window.clickedIn = null;
        document.addEventListener('click', e => {
          const w = e.target.closest('.window, #overlays');
          window.clickedIn = w ? (w.dataset.form || w.id) : 'elsewhere';
        }, {capture: true, once: true});''')
    click_at(p, point)
    return wait_until('the click', lambda: p.d.execute_script('return window.clickedIn'))


def owner_at(p, point):
    """The window (form key) or box layer of the element the browser finds at the point."""
    return p.d.execute_script('''
        const e = document.elementFromPoint(arguments[0], arguments[1]);
        const w = e && e.closest('.window, #overlays');
        return w ? (w.dataset.form || w.id) : null;''', point[0], point[1])


@scenario
def boxes(p, server, host, pictures):
    """A modal dialog and a message box lie over every part of the windows beneath them, the
    raised tab of a page control too; under a box the status line names the box's keys."""
    open_module(p)
    p.keys(Keys.F2)
    wait_until('the branch lookup', lambda: any('Cozinha Guarulhos' in r for r in p.pick_rows()))
    wait_until('the pick list\'s keys', lambda: status_keys(p) ==
               '↑↓ PgUp/PgDn linha, Enter escolhe, Esc cancela, letra busca, F1 Teclas')
    p.keys(Keys.ESCAPE)
    wait_until('the screen\'s keys again', lambda: 'F2 Pesquisar' in (status_keys(p) or ''))
    fill_filter(p)
    # The shade of a message box covers the raised tab of the service page.
    service = element_point(p, f'.window[data-form="{FORM}"] [data-name="tshPadrao.tab"]')
    p.keys(Keys.F1)
    p.wait_message('Ctrl+W')
    wait_until('the key list\'s keys', lambda: status_keys(p) == 'Enter aciona, Esc OK, F1 Teclas')
    if owner_at(p, service) != 'overlays' or click_target_at(p, service) != 'overlays':
        raise Failure(f'under a message box the service tab is {owner_at(p, service)!r}\'s')
    p.keys(Keys.ENTER)
    p.wait_no_message()
    to_subgroups(p)
    open_ranges(p)
    # The dialog dragged by its caption over the subgroup tab, raised above its page.
    tab = f'.window[data-form="{FORM}"] [data-name="tshSubGrupo.tab"]'
    target = element_point(p, tab)
    caption = element_point(p, f'.window[data-form="{DIALOG}"] .wcaption')
    corner = p.d.execute_script('''
        const r = document.querySelector(`.window[data-form="${arguments[0]}"]`).getBoundingClientRect();
        return [Math.round(r.left), Math.round(r.top)];''', DIALOG)
    drag(p, caption, (caption[0] + target[0] - corner[0] - 60, caption[1] + target[1] - corner[1] - 60))
    wait_until('the dialog over the tab', lambda: p.d.execute_script('''
        const t = document.querySelector(arguments[0]).getBoundingClientRect();
        const d = document.querySelector(`.window[data-form="${arguments[1]}"]`).getBoundingClientRect();
        return d.left < t.left && d.top < t.top && d.right > t.right && d.bottom > t.bottom;''', tab, DIALOG))
    if owner_at(p, target) != DIALOG:
        raise Failure(f'at the tab\'s place the browser finds {topmost_at(p, target)!r} of {owner_at(p, target)!r}')
    if click_target_at(p, target) != DIALOG or DIALOG not in p.forms():
        raise Failure(f'a click over the tab reached {p.d.execute_script("return window.clickedIn")!r}')
    # A message box over the dialog over the tab: the box and its shade take the point.
    click_cell(p, DIALOG, 'dbgPropVarSG', '121', 'QTSUBGRUPO')
    p.chord(Keys.CONTROL, 'd')
    p.wait_message('Excluir registro?')
    wait_until('the question\'s keys', lambda: status_keys(p) == 'Enter aciona, ←→/Tab botão, Esc Não, F1 Teclas')
    if owner_at(p, target) != 'overlays' or click_target_at(p, target) != 'overlays':
        raise Failure(f'under a message box the tab\'s place is {owner_at(p, target)!r}\'s')
    if p.message() != 'Excluir registro?':
        raise Failure('a click beside the message box went through it')
    p.keys(Keys.ESCAPE)
    p.wait_no_message()
    wait_until('the grid\'s keys again', lambda: 'Ins inclui' in (status_keys(p) or ''))


def device_metrics(p, width, height, scale):
    """The browser's window as a screen of width x height device pixels at a zoom of scale
    (1366x768 at 2: a CSS viewport of 683x384)."""
    p.d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
        'width': round(width / scale), 'height': round(height / scale), 'deviceScaleFactor': scale, 'mobile': False})
    wait_until('the new viewport', lambda: p.d.execute_script('return [innerWidth, devicePixelRatio]') ==
               [round(width / scale), scale])


def zoom_to(p, choice):
    """Alt+Shift+Z steps the page's zoom setting round until it shows the choice."""
    for _ in range(6):
        if p.d.execute_script("return document.getElementById('zoom').value") == choice:
            return
        ActionChains(p.d).key_down(Keys.ALT).key_down(Keys.SHIFT).send_keys('z').key_up(Keys.SHIFT).key_up(Keys.ALT).perform()
    raise Failure(f'the zoom setting never showed {choice}')


def outside_viewport(p, form):
    """The controls of the window that lie, even in part, outside the browser's window."""
    return p.d.execute_script('''
        const win = document.querySelector(`.window[data-form="${arguments[0]}"]`);
        return [...win.querySelectorAll('.ctl[data-name]')].filter(e => {
          const r = e.getBoundingClientRect();
          return r.width && (r.left < 0 || r.top < 0 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5);
        }).map(e => e.dataset.name);''', form)


@scenario
def zoom(p, server, host, pictures):
    """1366x768 at 200%: at the page's 100% the desktop scrolls to every control; the fitting
    zoom shows the whole screen; the setting is kept by the browser; windows move by their
    caption. With --pictures, both screens at 1920x1080 and at 200%."""
    open_module(p)
    fill_filter(p)
    device_metrics(p, 1366, 768, 2)
    zoom_to(p, '1')
    if not outside_viewport(p, FORM):
        raise Failure('at 200% the whole screen fits the window at the page\'s 100%')
    # The focus scrolls the desktop to the control that holds it.
    p.chord(Keys.SHIFT, Keys.TAB)
    p.wait_focus(FORM, 'cbbTrecho')
    p.keys(Keys.TAB)
    wait_until('the focus past the filter', lambda: p.focused(FORM) not in (None, 'cbbTrecho'))
    wait_until('the focused control on screen', lambda: p.focused(FORM) not in outside_viewport(p, FORM))
    zoom_to(p, 'fit')
    wait_until('the whole screen in the window', lambda: outside_viewport(p, FORM) == [])
    scale = p.d.execute_script("return parseFloat(document.body.style.zoom)")
    if not 0.5 < scale < 1:
        raise Failure(f'the fitting zoom is {scale}')
    # The mouse reaches a control at its place on the scaled page: the navigator's next button.
    first = p.text(FORM, 'dbtNome')
    click_at(p, element_point(p, f'.window[data-form="{FORM}"] [data-name="dbnPadrao.Next"]'))
    wait_until('the navigator clicked at its scaled place', lambda: p.text(FORM, 'dbtNome') not in ('', first))
    # The setting outlives a reload.
    p.d.refresh()
    wait_until('the zoom kept by the browser', lambda: p.d.execute_script(
        "return document.getElementById('zoom').value") == 'fit')
    # The caption drags the window.
    win = p.window(FORM)
    before = win.rect
    caption = win.find_element('css selector', '.wcaption')
    ActionChains(p.d).drag_and_drop_by_offset(caption, 40, 20).perform()
    wait_until('the window moved by its caption', lambda: round(p.window(FORM).rect['x']) > round(before['x']) + 20)
    if pictures:
        p.d.refresh()
        zoom_to(p, '1')
        for width, height, scale, suffix in [(1920, 1080, 1, '1920x1080'), (1920, 1080, 2, '200')]:
            device_metrics(p, width, height, scale)
            p.d.refresh()
            p.wait_text(FORM, 'MedVoo', '4510')
            p.shot(f'{pictures}/web-mac03000-{suffix}.png')
        p.click(FORM, 'dbnPadrao.First')
        to_subgroups_by_click(p)
        open_ranges(p)
        for width, height, scale, suffix in [(1920, 1080, 1, '1920x1080'), (1920, 1080, 2, '200')]:
            device_metrics(p, width, height, scale)
            p.d.refresh()
            p.window(DIALOG)
            p.shot(f'{pictures}/web-mac03001-{suffix}.png')


def to_subgroups_by_click(p):
    p.click(FORM, 'tshSubGrupo.tab')
    wait_until('the subgroups', lambda: 'Guardanapo de papel' in p.grid_texts(FORM, 'dbgSubGrupo'))


AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'node_modules', 'axe-core', 'axe.min.js')


def axe_violations(p, what):
    """axe-core's serious and critical violations on the page as it stands (others printed)."""
    if not os.path.exists(AXE):
        raise Failure(f'axe-core is not installed at {AXE} (scripts/setup installs it)')
    if not p.d.execute_script('return !!window.axe'):
        p.d.execute_script(open(AXE).read())
    found = p.d.execute_async_script('''
        const done = arguments[arguments.length - 1];
        axe.run(document, {resultTypes: ['violations']}).then(r => done(r.violations.map(
          v => [v.id, v.impact, v.nodes.length, v.nodes[0].target.join(' ')])));''')
    for rule, impact, count, target in found:
        print(f'{what}: {impact} {rule} on {count} element(s), first {target}')
    return [v for v in found if v[1] in ('serious', 'critical')]


def check_axe(p, what):
    bad = axe_violations(p, what)
    if bad:
        raise Failure(f'{what}: axe-core finds {bad}')


def focus_mark(p):
    """The DOM focus's data-name and whether it shows a focus mark."""
    return p.d.execute_script('''
        const e = document.activeElement;
        if (!e || e === document.body) return [null, false];
        const s = getComputedStyle(e);
        return [e.dataset.name || null, s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) > 0];''')


def wait_marked_focus(p, name):
    wait_until(f'the DOM focus with a visible mark on {name}', lambda: focus_mark(p) == [name, True])


@scenario
def accessibility(p, server, host, pictures):
    """Roles, names and the DOM focus, checked with axe-core in Chromium on both screens, a
    message box and a lookup; the focus mark on each focusable control reached."""
    open_module(p)
    wait_marked_focus(p, 'medFilial')
    check_axe(p, 'the filter')
    fill_filter(p, pick_leg=False)
    wait_marked_focus(p, 'cbbTrecho')
    role, text = p.d.execute_script(
        "const e = document.activeElement; return [e.getAttribute('role'), e.querySelector('.text').textContent]")
    if role != 'combobox' or text != '':
        raise Failure(f'the empty leg combo is {role!r} showing {text!r}')
    p.keys(Keys.DOWN, Keys.TAB)
    wait_until('the services', lambda: 'Refeição quente econômica' in p.grid_texts(FORM, 'dbgPadrao'))
    check_axe(p, 'the service page')
    named = p.d.execute_script('''
        return [...document.querySelectorAll('.window [role="textbox"], .window [role="combobox"]')]
          .map(e => [e.dataset.name, e.getAttribute('aria-label')]);''')
    if ['medFilial', 'Filial'] not in named or ['depData', 'Data'] not in named:
        raise Failure(f'the edits are named {named}')
    # A lookup and a message box.
    p.click(FORM, 'btpCia')
    wait_until('the airline lookup', lambda: any('Azaleia' in r for r in p.pick_rows()))
    check_axe(p, 'a lookup')
    p.keys(Keys.ESCAPE)
    p.keys(Keys.F1)
    p.wait_message('F1')
    role = p.d.execute_script("return document.querySelector('#overlays .box.message').getAttribute('role')")
    if role != 'alertdialog':
        raise Failure(f'a message box is a {role!r}')
    wait_marked_focus(p, 'MessageBox.OK')
    wait_until('the message announced', lambda: 'F1' in p.d.find_element('id', 'live').get_attribute('textContent'))
    check_axe(p, 'a message box')
    p.keys(Keys.ENTER)
    p.wait_no_message()
    to_subgroups(p)
    p.keys(Keys.TAB)
    wait_marked_focus(p, 'dbgSubGrupo')
    grid = p.d.execute_script('''
        const g = document.querySelector('[data-name="dbgSubGrupo"]');
        return [g.getAttribute('role'), [...g.querySelectorAll('[role="columnheader"]')].map(h => h.textContent),
                [...g.querySelectorAll('[role="row"]')].map(r => r.getAttribute('aria-rowindex')).slice(0, 3),
                [...g.querySelectorAll('[role="row"]')][1].querySelector('[role="gridcell"]').getAttribute('aria-readonly')];''')
    if grid != ['grid', ['Código', 'Descrição', 'Proporção', 'Configuração'], ['1', '2', '3'], 'true']:
        raise Failure(f'the subgroup grid reads {grid}')
    check_axe(p, 'the subgroup page')
    open_ranges(p)
    wait_marked_focus(p, 'dbgPropVarSG')
    check_axe(p, 'MAC03001')


def grant_clipboard(p):
    p.d.execute_cdp_cmd('Browser.grantPermissions', {
        'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite'], 'origin': p.d.current_url.split('?')[0].rstrip('/')})


def set_clipboard(p, text):
    p.d.execute_async_script('navigator.clipboard.writeText(arguments[0]).then(arguments[1])', text)


def clipboard(p):
    return p.d.execute_async_script('navigator.clipboard.readText().then(arguments[0])')


def char_point(p, form, name, index):
    """The page coordinates just inside the left edge of an edit's character at index."""
    return p.d.execute_script('''
        const e = document.querySelector(`.window[data-form="${arguments[0]}"] [data-name="${arguments[1]}"] .text`);
        let left = arguments[2];
        const walker = document.createTreeWalker(e, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          if (left < node.data.length) {
            const r = document.createRange();
            r.setStart(node, left);
            r.setEnd(node, left + 1);
            const box = r.getBoundingClientRect();
            return [Math.round(box.left + 1), Math.round(box.top + box.height / 2)];
          }
          left -= node.data.length;
        }
        return null;''', form, name, index)


def caret_and_selection(p, form, name):
    """What an edit shows before its caret, and its selected text."""
    return p.d.execute_script('''
        const e = document.querySelector(`.window[data-form="${arguments[0]}"] [data-name="${arguments[1]}"] .text`);
        let before = '';
        for (const s of e.children) { if (s.classList.contains('caret')) break; before += s.textContent; }
        const sel = e.querySelector('.sel');
        return [before, sel ? sel.textContent : ''];''', form, name)


def paste(p, text):
    set_clipboard(p, text)
    p.chord(Keys.CONTROL, 'v')


@scenario
def clipboard_caret(p, server, host, pictures):
    """A click places the caret, a drag and a double-click select; Ctrl+C copies the field's
    selection and the current cell; Ctrl+V pastes through the browser's paste event into a
    field and, a line a row, into a grid column, stopping at the first refused row."""
    grant_clipboard(p)
    open_module(p)
    p.keys(Keys.TAB)
    p.wait_focus(FORM, 'depData')
    p.type(TODAY.replace('/', ''))
    p.wait_text(FORM, 'depData', TODAY)
    click_at(p, char_point(p, FORM, 'depData', 4))
    wait_until('the caret where the click was', lambda: caret_and_selection(p, FORM, 'depData') == [TODAY[:4], ''])
    p.keys(Keys.DELETE)
    if p.text(FORM, 'depData').strip() in ('', '/  /'):
        raise Failure(f'Delete after a click emptied the date: {p.text(FORM, "depData")!r}')
    # A double-click selects a word; a drag selects what it went over; Ctrl+C copies it.
    p.erase(12)
    p.type(TODAY.replace('/', ''))
    p.wait_text(FORM, 'depData', TODAY)
    pointer_at(p, char_point(p, FORM, 'depData', 7), 'double')
    wait_until('the year selected', lambda: caret_and_selection(p, FORM, 'depData')[1] == TODAY[6:])
    start, end = char_point(p, FORM, 'depData', 0), char_point(p, FORM, 'depData', 2)
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    actions = ActionBuilder(p.d)
    actions.pointer_action.move_to_location(start[0] - 1, start[1]).pointer_down().move_to_location(end[0] - 1, end[1]).pointer_up()
    actions.perform()
    p.settle()
    wait_until('the day selected by a drag', lambda: caret_and_selection(p, FORM, 'depData')[1] == TODAY[:2])
    p.chord(Keys.CONTROL, 'c')
    wait_until('the day copied', lambda: clipboard(p) == TODAY[:2])
    # A paste into a field is typed through its rules: the airline edit takes five letters in
    # upper case, so the rest of a longer line is dropped.
    p.keys(Keys.TAB)
    p.wait_focus(FORM, 'medCia')
    paste(p, 'azlxyz9\nsecond line')
    p.wait_text(FORM, 'medCia', 'AZLXY')
    p.erase(5)
    p.type('AZL')
    p.keys(Keys.TAB)
    p.type('4510')
    p.keys(Keys.TAB, Keys.DOWN, Keys.TAB)
    wait_until('the services', lambda: 'Refeição quente econômica' in p.grid_texts(FORM, 'dbgPadrao'))
    to_subgroups(p)
    # The current cell is copied; a block pasted into the parameter column saves a row a line,
    # until the loading row refuses 150.
    click_cell(p, FORM, 'dbgSubGrupo', 'Salada de folhas', 'NMPRODUTO')
    p.chord(Keys.CONTROL, 'c')
    wait_until('the cell copied', lambda: clipboard(p) == 'Salada de folhas')
    click_cell(p, FORM, 'dbgSubGrupo', 'Guardanapo de papel', 'CONFIGSUBGRUPO')
    before = server_subgroups(server)
    paste(p, '46\r\n150\r\n')
    refused(p, 'Valor de Loading deve estar entre 0 e 100', FORM, 'dbgSubGrupo', 'CONFIGSUBGRUPO')
    p.keys(Keys.ESCAPE)
    after = server_subgroups(server)
    if after['Guardanapo de papel'] != ('5', 46.0) or after['Sobremesa do dia'] != before['Sobremesa do dia']:
        raise Failure(f'the paste saved {after}')
    # Into MAC03001's quantities: each range saved with its line.
    open_ranges(p)
    click_cell(p, DIALOG, 'dbgPropVarSG', '0', 'QTSUBGRUPO')
    paste(p, '71\n131\n211')
    wait_until('the pasted quantities saved', lambda: [r[2] for r in ranges(server)] == [71.0, 131.0, 211.0])


def click_holding(p, key, point):
    """A real click at the point with the key (Shift or Ctrl) held down."""
    ActionChains(p.d).key_down(key).perform()
    try:
        click_at(p, point)
    finally:
        ActionChains(p.d).key_up(key).perform()


def marked(p, form, grid, column=1):
    """The grid's rows marked for assistive technology (aria-selected), by the text of their
    cell in that column."""
    return p.d.execute_script('''
        const g = document.querySelector(`.window[data-form="${arguments[0]}"] [data-name="${arguments[1]}"]`);
        return [...g.querySelectorAll('[role="row"][aria-selected="true"]')].map(r => r.children[arguments[2]].textContent);''',
                              form, grid, column)


def highlighted(p, form, grid):
    """The texts of the grid's data cells drawn white on the highlight, in drawing order."""
    return p.d.execute_script('''
        const g = document.querySelector(`.window[data-form="${arguments[0]}"] [data-name="${arguments[1]}"]`);
        return [...g.querySelectorAll('.cells > .op > span')]
          .filter(s => getComputedStyle(s).color === 'rgb(255, 255, 255)' &&
                       getComputedStyle(s.parentElement).backgroundColor === 'rgb(10, 36, 106)')
          .map(s => s.textContent);''', form, grid)


def copied(p):
    """Ctrl+C through the browser's copy event; what the clipboard then holds."""
    set_clipboard(p, '(nothing copied)')
    p.chord(Keys.CONTROL, 'c')
    return clipboard(p)


@scenario
def marked_rows(p, server, host, pictures):
    """Rows marked as on the desktop, Shift with a click or Up/Down from where the marking
    began, Ctrl with a click for one row; Ctrl+C copies them as tab-separated lines, the
    visible columns in their shown order with their shown texts."""
    grant_clipboard(p)
    open_module(p)
    fill_filter(p)
    to_subgroups(p)
    grid = 'dbgSubGrupo'
    row = lambda text: cell_point(p, FORM, grid, text, 'NMPRODUTO')
    salad, water, napkin, chicken = 'Salada de folhas', 'Água mineral 300 ml', 'Guardanapo de papel', 'Frango grelhado com legumes'
    # Shift+click: the run from the current row, drawn highlighted; the parameter as shown
    # (1:2 for a fixed proportion of 2), an empty cell kept as an empty field.
    click_cell(p, FORM, grid, salad, 'NMPRODUTO')
    click_holding(p, Keys.SHIFT, row(napkin))
    wait_until('three rows marked', lambda: marked(p, FORM, grid) == [salad, water, napkin])
    if pictures:
        p.shot(f'{pictures}/web-mac03000-marked.png', FORM)
    check_axe(p, 'marked rows')
    shown = highlighted(p, FORM, grid)
    if not {salad, water, napkin} <= set(shown) or chicken in shown or 'Sobremesa do dia' in shown:
        raise Failure(f'the marked rows are drawn as {shown}')
    wait_until('the rows copied', lambda: copied(p) == '2.02.0002\tSalada de folhas\tProp. Fixa\t1:2\n'
               '2.01.0003\tÁgua mineral 300 ml\tProp. Variável\t\n2.01.0005\tGuardanapo de papel\tQtde. Fixa\t40')
    # Ctrl+click takes one row out and puts another in.
    click_holding(p, Keys.CONTROL, row(water))
    wait_until('the middle row unmarked', lambda: marked(p, FORM, grid) == [salad, napkin])
    click_holding(p, Keys.CONTROL, row(chicken))
    wait_until('the first row marked', lambda: marked(p, FORM, grid) == [chicken, salad, napkin])
    wait_until('the three rows copied', lambda: copied(p) == '2.02.0001\tFrango grelhado com legumes\t1 por Pax\t-\n'
               '2.02.0002\tSalada de folhas\tProp. Fixa\t1:2\n2.01.0005\tGuardanapo de papel\tQtde. Fixa\t40')
    # A plain click forgets the marks; Ctrl+C copies the current cell again.
    click_cell(p, FORM, grid, chicken, 'NMPRODUTO')
    wait_until('the marks forgotten by a click', lambda: marked(p, FORM, grid) == [])
    wait_until('the cell copied', lambda: copied(p) == chicken)
    # Shift+Down and Shift+Up mark from the row where the marking began; Down forgets.
    p.chord(Keys.SHIFT, Keys.DOWN)
    p.chord(Keys.SHIFT, Keys.DOWN)
    wait_until('three rows marked by Shift+Down', lambda: marked(p, FORM, grid) == [chicken, salad, water])
    p.chord(Keys.SHIFT, Keys.UP)
    wait_until('two rows marked after Shift+Up', lambda: marked(p, FORM, grid) == [chicken, salad])
    wait_until('the two rows copied', lambda: copied(p) == '2.02.0001\tFrango grelhado com legumes\t1 por Pax\t-\n'
               '2.02.0002\tSalada de folhas\tProp. Fixa\t1:2')
    p.keys(Keys.DOWN)
    wait_until('the marks forgotten by a move', lambda: marked(p, FORM, grid) == [])
    # Columns in their shown order: the type moved before the code.
    drag(p, title_point(p, FORM, grid, 'IDPROPSGPROD', False), title_point(p, FORM, grid, 'CDARVPROD', False))
    wait_until('the type column moved first', lambda: [f for f, w in columns(p, FORM, grid)][:2] == ['IDPROPSGPROD', 'CDARVPROD'])
    click_cell(p, FORM, grid, napkin, 'NMPRODUTO')
    p.chord(Keys.SHIFT, Keys.DOWN)
    wait_until('the last two rows copied', lambda: copied(p) == 'Qtde. Fixa\t2.01.0005\tGuardanapo de papel\t40\n'
               'Loading\t2.02.0004\tSobremesa do dia\t95,00%')
    # In MAC03001, where Down on the last row adds one, Shift+Down there only marks it.
    open_ranges(p)
    stored = p.grid_texts(DIALOG, 'dbgPropVarSG')
    click_cell(p, DIALOG, 'dbgPropVarSG', '121', 'QTPAXINI')
    p.chord(Keys.SHIFT, Keys.DOWN)
    wait_until('the last range marked', lambda: marked(p, DIALOG, 'dbgPropVarSG', 0) == ['121'])
    if p.grid_texts(DIALOG, 'dbgPropVarSG') != stored:
        raise Failure(f'Shift+Down on the last row changed the ranges to {p.grid_texts(DIALOG, "dbgPropVarSG")}')
    p.chord(Keys.SHIFT, Keys.UP)
    wait_until('the last two ranges copied', lambda: copied(p) == '61\t120\t130\n121\t200\t210')


def request(url, path, headers=None, method='GET'):
    """One request to the host's server on loopback: (status, headers)."""
    import http.client
    import urllib.parse
    u = urllib.parse.urlparse(url)
    conn = http.client.HTTPConnection(u.hostname, u.port, timeout=5)
    try:
        conn.request(method, path, headers=headers or {})
        r = conn.getresponse()
        return r.status, dict(r.getheaders())
    finally:
        conn.close()


def raw_status(url, text):
    """The status of the answer to a request written out by hand (what http.client will not send)."""
    import socket as sockets
    import urllib.parse
    u = urllib.parse.urlparse(url)
    with sockets.create_connection((u.hostname, u.port), timeout=5) as s:
        s.sendall(text.encode())
        head = s.recv(4096).decode(errors='replace')
    return int(head.split(' ', 2)[1]) if head.startswith('HTTP/') else head


def upgrade(origin=None, cookie=None):
    h = {'Upgrade': 'websocket', 'Connection': 'Upgrade', 'Sec-WebSocket-Version': '13',
         'Sec-WebSocket-Key': 'dGhlIHNhbXBsZSBub25jZQ=='}
    if origin:
        h['Origin'] = origin
    if cookie:
        h['Cookie'] = cookie
    return h


def expect_status(what, got, want):
    if got != want:
        raise Failure(f'{what}: status {got}, not {want}')


@scenario
def security(p, server, host, pictures):
    import urllib.parse
    here = host.url.rstrip('/')
    authority = urllib.parse.urlparse(host.url).netloc
    # On loopback: the page for this machine's name only, the socket for its own pages only.
    expect_status('the page', request(host.url, '/')[0], 200)
    expect_status('another site\'s name', request(host.url, '/', {'Host': f'planner.example:{authority.split(":")[1]}'})[0], 403)
    expect_status('a file not there', request(host.url, '/static/secrets.txt')[0], 404)
    expect_status('a POST', request(host.url, '/', method='POST')[0], 405)
    expect_status('the socket from another site', request(host.url, '/ws', upgrade('http://evil.example'))[0], 403)
    expect_status('the socket without an Origin', request(host.url, '/ws', upgrade())[0], 403)
    expect_status('the socket from its own name over https', request(host.url, '/ws', upgrade('https://' + authority))[0],
                  403)
    expect_status('two Host headers', raw_status(host.url, f'GET / HTTP/1.1\r\nHost: {authority}\r\n'
                                                           f'Host: planner.example\r\nConnection: close\r\n\r\n'), 400)

    # With a secret: nothing without it; given once, it is kept in a cookie the page's socket sends.
    secret = 'correct-horse-battery-staple-0123456789'
    work = tempfile.mkdtemp(prefix='mac-web-secret.')
    with open(f'{work}/web.token', 'w') as f:
        f.write(secret + '\n')
    guarded = Host(host_binary, module_path, server, work, env={'MAC_HOST_WEB_TOKEN_FILE': f'{work}/web.token'})
    try:
        url = guarded.url
        origin = url.rstrip('/')
        expect_status('the page without the secret', request(url, '/')[0], 403)
        expect_status('the page with a wrong secret', request(url, '/?token=' + secret[:-1] + 'x')[0], 403)
        expect_status('a file without the secret', request(url, '/static/app.js')[0], 403)
        status, headers = request(url, '/?token=' + secret)
        expect_status('the page with the secret', status, 303)
        cookie = headers.get('Set-Cookie', '')
        if 'HttpOnly' not in cookie or 'SameSite=Strict' not in cookie or headers.get('Location') != '/':
            raise Failure(f'the secret is not moved into a safe cookie: {headers}')
        jar = cookie.split(';')[0]
        expect_status('the socket without the cookie', request(url, '/ws', upgrade(origin))[0], 403)
        expect_status('the socket with the cookie', request(url, '/ws', upgrade(origin, jar))[0], 101)
        # The browser opens the address with the secret and works from the cookie on.
        p.open(url + '?token=' + secret)
        open_module(p)
        if 'token' in p.d.current_url:
            raise Failure(f'the secret stays in the address bar: {p.d.current_url}')
    finally:
        guarded.stop()
        printed = open(f'{work}/host.err').read() + guarded.url
        shutil.rmtree(work, ignore_errors=True)
    if secret in printed:
        raise Failure('the host wrote the secret out')
    del here
    unix_socket(server)


def unix_request(path, target, headers):
    import http.client
    import socket as sockets

    class UnixConnection(http.client.HTTPConnection):
        def connect(self):
            self.sock = sockets.socket(sockets.AF_UNIX, sockets.SOCK_STREAM)
            self.sock.settimeout(5)
            self.sock.connect(path)

    conn = UnixConnection('session')
    try:
        conn.request('GET', target, headers=headers)
        r = conn.getresponse()
        return r.status, r.read() if r.status != 101 else b''
    finally:
        conn.close()


def unix_socket(server):
    """Behind the gateway: the page and its socket on a Unix socket; a socket file left by a
    host that was ended does not keep the next one from listening there."""
    work = tempfile.mkdtemp(prefix='mac-web-unix.')
    path = f'{work}/session.sock'
    behind = Host(host_binary, module_path, server, work, listen='unix:' + path)
    try:
        if behind.url != 'unix:' + path:
            raise Failure(f'the host says it listens on {behind.url}')
        status, body = unix_request(path, '/', {'Host': 'planner.example'})
        expect_status('the page on the Unix socket', status, 200)
        if b'static/app.js' not in body:
            raise Failure('the Unix socket does not serve the page')
        origin = upgrade('http://planner.example')
        origin['Host'] = 'planner.example'
        expect_status('the socket on the Unix socket', unix_request(path, '/ws', origin)[0], 101)
        origin['Origin'] = 'https://evil.example'
        expect_status('another site\'s socket on the Unix socket', unix_request(path, '/ws', origin)[0], 403)
    finally:
        behind.stop()
    try:
        again = Host(host_binary, module_path, server, work, listen='unix:' + path)
        try:
            expect_status('the page on the socket again', unix_request(path, '/', {'Host': 'planner.example'})[0], 200)
        finally:
            again.stop()
    finally:
        shutil.rmtree(work, ignore_errors=True)


@scenario
def reconnect(p, server, host, pictures):
    open_module(p)
    fill_filter(p)
    # A page loaded anew gets the whole state: the screen as it was left.
    p.d.refresh()
    wait_until('the whole state again', lambda: p.stats().get('messages') and p.stats()['messages'][0]['whole'])
    p.wait_text(FORM, 'MedVoo', '4510')
    wait_until('the services again', lambda: 'Refeição quente econômica' in p.grid_texts(FORM, 'dbgPadrao'))
    # and takes input as before.
    to_subgroups(p)
    # A second window takes the session over; the first one says so and stops.
    first = p.d.current_window_handle
    p.d.switch_to.new_window('tab')
    p.open(host.url)
    wait_until('the screen in the new window', lambda: 'Guardanapo de papel' in p.grid_texts(FORM, 'dbgSubGrupo'))
    p.d.switch_to.window(first)
    notice = wait_until('the old window\'s notice', lambda: p.d.execute_script(
        "const n = document.getElementById('notice'); return n.hidden ? null : n.textContent;"))
    if 'Esta sessão foi aberta em outra janela do navegador.' not in notice:
        raise Failure(f'the old window says {notice!r}')


def percentile(values, q):
    values = sorted(values)
    return values[min(len(values) - 1, int(q * len(values)))] if values else float('nan')


@scenario
def measure(p, server, host, pictures):
    """Not a test: prints the time from a key press to the changed screen drawn, and the bytes
    the host sends per key press and per whole state, on loopback."""
    open_module(p)
    p.keys(Keys.TAB)
    p.d.execute_script('window.macStats.latencies = []; window.macStats.messages = [];')
    for _ in range(5):
        p.type('18122026')
        p.erase(10)
    editing = p.stats()
    p.chord(Keys.SHIFT, Keys.TAB)
    fill_filter(p)
    to_subgroups(p)
    click_cell(p, FORM, 'dbgSubGrupo', 'Guardanapo de papel', 'CONFIGSUBGRUPO')
    p.d.execute_script('window.macStats.latencies = []; window.macStats.messages = [];')
    for _ in range(5):
        p.type('1234567890')
        p.erase(10)
    typing = p.stats()
    p.type('40')
    p.keys(Keys.ENTER)
    p.d.execute_script('window.macStats.latencies = []; window.macStats.messages = [];')
    for _ in range(10):
        p.keys(Keys.ARROW_UP, Keys.ARROW_UP, Keys.ARROW_DOWN, Keys.ARROW_DOWN)
    moving = p.stats()
    p.d.refresh()
    whole = wait_until('the whole state', lambda: [m for m in p.stats().get('messages', []) if m['whole']])
    for what, st in [('typing in the date edit', editing), ('typing in a grid cell', typing),
                     ('moving the grid row', moving)]:
        lat = st['latencies']
        sizes = [m['bytes'] for m in st['messages'] if not m['whole']]
        print(f'{what}: {len(lat)} key presses; key press to drawn: median {percentile(lat, 0.5):.1f} ms, '
              f'p95 {percentile(lat, 0.95):.1f} ms, max {max(lat):.1f} ms; bytes per key press: '
              f'median {percentile(sizes, 0.5)}, max {max(sizes)}')
    print(f'whole state (MAC03000 on the subgroup page): {whole[0]["bytes"]} bytes')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('scenario', choices=sorted(SCENARIOS))
    parser.add_argument('--host', required=True)
    parser.add_argument('--appserver', required=True)
    parser.add_argument('--module', required=True)
    parser.add_argument('--pictures')
    args = parser.parse_args()
    global host_binary, module_path
    host_binary, module_path = args.host, args.module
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
    except (Failure, WebDriverException) as e:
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
