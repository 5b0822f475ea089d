#!/usr/bin/env python3
"""Runs export_print.script through the host's script driver in a folder of its own, then reads
what it wrote back as a spreadsheet would: the CSV with Python's csv module (the pt-BR list
separator ';', UTF-8 with its byte order mark), the XLSX with openpyxl, and the PDF's text.

  export_check.py RUNNER --host BIN --appserver BIN --module SO
"""
import csv
import subprocess
import sys
import tempfile
from pathlib import Path

import openpyxl

HERE = Path(__file__).resolve().parent

# AZL 4510 today: 150 passengers, 128 foreseen in economy (1.01.0001 family), 18 in
# executive; the rows of the economy hot meal's five subgroups.
ECONOMY_HOT_MEAL = [
    ["Frango grelhado com legumes", "1 por Pax", "", "128"],
    ["Salada de folhas", "Prop. Fixa", "1:2", "64"],
    ["Água mineral 300 ml", "Prop. Variável", "", "210"],
    ["Guardanapo de papel", "Qtde. Fixa", "40", "40"],
    ["Sobremesa do dia", "Loading", "95,00%", "122"],
]
HEADER = ["Filial", "Data", "Cia", "Vôo", "Trecho", "Serviço", "Descrição do serviço", "Classe",
          "Passageiros previstos", "Sub-grupo", "Descrição", "Proporção", "Configuração", "Quantidade"]


def fail(message):
    print(message)
    sys.exit(1)


def main():
    runner, args = sys.argv[1], sys.argv[2:]
    with tempfile.TemporaryDirectory() as work:
        run = subprocess.run(["bash", runner, "--script", str(HERE / "export_print.script"), *args],
                             cwd=work, capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            fail("the host script failed:\n" + run.stdout + run.stderr)
        folder = Path(work)

        raw = (folder / "lista.csv").read_bytes()
        if not raw.startswith(b"\xef\xbb\xbf"):
            fail("the CSV has no UTF-8 byte order mark")
        with open(folder / "lista.csv", newline="", encoding="utf-8-sig") as f:
            rows = list(csv.reader(f, delimiter=";"))
        if rows[0] != HEADER:
            fail(f"CSV header {rows[0]}")
        hot = [[r[10], r[11], r[12], r[13]] for r in rows[1:] if r[6] == "Refeição quente econômica"]
        if hot != ECONOMY_HOT_MEAL:
            fail(f"CSV rows of the hot meal {hot}")
        first = rows[1]
        if first[:5] != ["0001", first[1], "AZL", "4510", "GRU-GIG"] or first[8] != "128":
            fail(f"CSV first row {first}")

        sheet = openpyxl.load_workbook(folder / "lista.xlsx").active
        cells = [[c.value for c in row] for row in sheet.iter_rows()]
        if cells[0] != HEADER:
            fail(f"XLSX header {cells[0]}")
        if len(cells) != len(rows):
            fail(f"XLSX has {len(cells)} rows, the CSV {len(rows)}")
        hot = [[r[10], r[11], r[12] or "", r[13]] for r in cells[1:] if r[6] == "Refeição quente econômica"]
        expected = [[n, p, c, float(q)] for n, p, c, q in ECONOMY_HOT_MEAL]
        if hot != expected:
            fail(f"XLSX rows of the hot meal {hot}")

        pdf = (folder / "lista.pdf").read_bytes()
        if not pdf.startswith(b"%PDF-1.4") or b"%%EOF" not in pdf[-8:]:
            fail("the PDF has no header or end")
        for text in ["Lista de carregamento AZL 4510 GRU-GIG".encode("cp1252"),
                     "Água mineral 300 ml".encode("cp1252")]:
            if text not in pdf:
                fail(f"the PDF lacks {text!r}")
    print("CSV, XLSX and PDF read back")


if __name__ == "__main__":
    main()
