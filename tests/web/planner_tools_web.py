#!/usr/bin/python3
"""The planners' tools in Debian's headless Chromium, against a fresh demo server and host,
as one more of web_scenarios.py's scenarios:

  planner_tools_web.py planner_tools --host BIN --appserver BIN --module SO [--pictures DIR]

The loading preview, a copy of rules across flights (rows without a match listed and skipped),
the export downloaded as CSV (read back by Python's csv module) and as XLSX (by openpyxl), and
the print view of the loading list. Exits 0 when every check holds, 1 otherwise (with a
screenshot), 77 when Chromium or its driver is missing."""
import csv
import datetime
import os
import sqlite3
import sys
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import openpyxl

import web_scenarios
from websession import Failure, Keys, wait_until
from web_scenarios import TODAY, fill_filter, open_module

PREVIEW, COPY, EXPORT = 'frmPreviaCarga', 'frmCopiaRegras', 'frmGravaLista'


def preview(p, pictures):
    p.chord(Keys.CONTROL, 'l')
    p.window(PREVIEW)
    wait_until('the preview', lambda: any('210' in t for t in p.grid_texts(PREVIEW, 'dbgPrevia')))
    p.wait_text(PREVIEW, 'lblPrevisto', 'Passageiros previstos: 128')
    texts = ' '.join(p.grid_texts(PREVIEW, 'dbgPrevia'))
    for text in ['Prop. Fixa 1:2', 'Loading 95,00%', '122', '64']:
        if text not in texts:
            raise Failure(f'the preview lacks {text}: {texts}')
    if pictures:
        p.shot(f'{pictures}/web-mac03003.png', PREVIEW)
    p.click(PREVIEW, 'sbtFechar')


def subgroups_of(server, flight, leg, service):
    rows = server.rows('GetSubGrupo', ['0001', '0010', flight, leg, '0001', service, TODAY])
    return {r['CDSUBGRUPO']: (r['IDPROPSGPROD'], r['CONFIGSUBGRUPO']) for r in rows}


def copy_across_flights(p, server, work, pictures):
    # Another planner gave AZL 4512's fixed proportions other values today; the copy from
    # 4510 puts 4510's back on both of 4512's legs.
    today = datetime.date.today().isoformat()
    with sqlite3.connect(f'{work}/app.db') as db:
        db.execute("UPDATE SUBGRUPO_SERVICO SET CONFIGSUBGRUPO = 7 WHERE NRVOO = '4512' AND IDPROPSGPROD = '2'"
                   " AND DTVOO = ?", (f'{today} 00:00:00',))
    before = subgroups_of(server, '4512', '0001', '0000000101')
    p.chord(Keys.CONTROL, 'r')
    p.window(COPY)
    p.wait_focus(COPY, 'cbbOrigem')
    p.keys(Keys.TAB)
    p.wait_focus(COPY, 'cbbDestino')
    p.keys(Keys.DOWN)
    p.wait_text(COPY, 'cbbDestino', 'Outros vôos')
    p.click(COPY, 'edtVoos')
    p.type('4512')
    p.click(COPY, 'sbtPrevia')
    wait_until('the copy preview', lambda: any('4512' in t for t in p.grid_texts(COPY, 'dbgCopia')))
    summary = p.text(COPY, 'lblResumo')
    if summary != '2 trechos: 6 alteram, 24 iguais, 0 sem correspondente':
        raise Failure(f'the copy preview says {summary}')
    if pictures:
        p.shot(f'{pictures}/web-mac03002.png', COPY)
    p.click(COPY, 'sbtConfirma')
    p.wait_message('Confirma a cópia das regras?')
    p.click_box_button('Sim')
    p.wait_message('Regras copiadas.')
    p.click_box_button('OK')
    p.click(COPY, 'sbtFechar')
    after = subgroups_of(server, '4512', '0001', '0000000101')
    source = subgroups_of(server, '4510', '0001', '0000000101')
    if after != source:
        raise Failure(f'4512 holds {after} after the copy of {source} (before: {before})')


def downloaded(folder, suffix):
    return wait_until(f'a downloaded {suffix} file',
                      lambda: [f for f in Path(folder).glob(f'*{suffix}')])[0]


def export_and_print(p, download_dir, pictures):
    p.chord(Keys.CONTROL, 'e')
    p.window(EXPORT)
    p.wait_text(EXPORT, 'lblAviso', 'O navegador baixa o arquivo.')
    p.click(EXPORT, 'sbtConfirma')
    name = downloaded(download_dir, '.csv')
    with open(name, newline='', encoding='utf-8-sig') as f:
        rows = list(csv.reader(f, delimiter=';'))
    water = [r for r in rows if r[10] == 'Água mineral 300 ml' and r[6] == 'Refeição quente econômica']
    if [w[11:] for w in water] != [['Prop. Variável', '', '210']]:
        raise Failure(f'the CSV holds {water}')

    p.chord(Keys.CONTROL, 'e')
    p.window(EXPORT)
    p.wait_focus(EXPORT, 'cbbFormato')
    p.keys(Keys.DOWN)
    p.wait_text(EXPORT, 'cbbFormato', 'XLSX')
    p.click(EXPORT, 'sbtConfirma')
    sheet = openpyxl.load_workbook(downloaded(download_dir, '.xlsx')).active
    cells = [[c.value for c in row] for row in sheet.iter_rows()]
    if len(cells) != len(rows) or cells[0] != rows[0]:
        raise Failure(f'the XLSX has {len(cells)} rows beside the CSV\'s {len(rows)}: {cells[:1]}')

    p.chord(Keys.CONTROL, 'p')
    view = wait_until('the print view', lambda: p.d.execute_script(
        "const v = document.getElementById('print-view'); return v && v.textContent;"))
    for text in ['Lista de carregamento', 'Vôo AZL 4510', 'Trecho GRU-GIG', 'Água mineral 300 ml']:
        if text not in view:
            raise Failure(f'the print view lacks {text}: {view[:200]}')
    if pictures:
        p.d.execute_cdp_cmd('Emulation.setEmulatedMedia', {'media': 'print'})
        p.d.save_screenshot(f'{pictures}/web-print-view.png')
        p.d.execute_cdp_cmd('Emulation.setEmulatedMedia', {'media': ''})


@web_scenarios.scenario
def planner_tools(p, server, host, pictures):
    download_dir = f'{server.work}/downloads'
    os.makedirs(download_dir)
    p.d.execute_cdp_cmd('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': download_dir})
    open_module(p)
    fill_filter(p)
    preview(p, pictures)
    copy_across_flights(p, server, server.work, pictures)
    export_and_print(p, download_dir, pictures)


if __name__ == '__main__':
    sys.exit(web_scenarios.main())
