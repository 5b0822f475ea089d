#!/usr/bin/env bash
# The terminal front end as a user drives it: mac-host under tmux against a real application
# server over the demo data. At each terminal size it opens the module from the menu, walks
# the filter to the services (lookups for airline and flight, the leg from its list), reads
# the screen, switches to page "Sub-Grupo", changes a proportion, saves it, reads it back
# from the server, opens the variable-proportion dialog with F9 (and with Ctrl+J, the
# fallback of Ctrl+Enter), closes it, opens the loading preview and the copy of rules from
# their keys, opens the proportion's pick list with F4, steps the
# services with the navigator's keys and the pages with F6 (the fallback of Ctrl+Tab),
# checks that the status line always ends in F1 and never cuts a key, that a resized
# terminal is painted anew, and leaves with Ctrl+Q. Last, on a terminal that calls itself a
# vt100: F10 opens the menu and leaving clears the screen.
#
#   run_tui_session.sh --host BIN --appserver BIN --module SO [--size COLSxROWS]...
#                      [--pictures DIR]
#
# --pictures writes the text captures of the screens there (the user guide's pictures), from
# the first size. Exits 0 when every check holds, 1 otherwise (printing the screen it
# waited on), 77 when tmux is not installed.
set -uo pipefail

host="" appserver="" module="" pictures=""
sizes=()
while (($#)); do
  case "$1" in
    --host) host=$2; shift 2 ;;
    --appserver) appserver=$2; shift 2 ;;
    --module) module=$2; shift 2 ;;
    --size) sizes+=("$2"); shift 2 ;;
    --pictures) pictures=$2; shift 2 ;;
    *) echo "run_tui_session.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
[[ -n $host && -n $appserver && -n $module ]] || { echo "run_tui_session.sh: --host, --appserver and --module are required" >&2; exit 2; }
((${#sizes[@]})) || sizes=(80x24)
host=$(realpath "$host") appserver=$(realpath "$appserver") module=$(realpath -m "$module")
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/mac-tui.XXXXXX")
session="mac-tui-$$"
# A tmux server of the test's own, apart from any the user runs.
socket="mac-tui-$$"
tm() { tmux -L "$socket" "$@"; }
server_pid=""
cleanup() {
  tm kill-server 2>/dev/null
  if [[ -n $server_pid ]]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  echo "--- screen"
  tm capture-pane -p -t "$session" 2>/dev/null
  echo "--- host's standard error"
  cat "$work/host.err" 2>/dev/null
  echo "--- application server"
  tail -n 20 "$work/appserver.log"
  exit 1
}

screen() { tm capture-pane -p -t "$session" 2>/dev/null; }
host_ended() { [[ -s $work/host.status ]]; }
keys() { tm send-keys -t "$session" "$@"; }
typed() { tm send-keys -t "$session" -l "$1"; }

# Waits (up to 10 s) until the screen shows the text.
wait_for() {
  local text=$1
  for _ in $(seq 100); do
    screen | grep -qF -- "$text" && return 0
    host_ended && fail "the host ended before showing \"$text\""
    sleep 0.1
  done
  fail "the screen never showed \"$text\""
}

# The status line (the last row) ends in "F1 Teclas": what does not fit was left out whole.
status_ends_in_f1() {
  local last
  for _ in $(seq 100); do
    last=$(screen | tail -n 1)
    [[ $last =~ F1\ Teclas\ *$ ]] && return 0
    sleep 0.1
  done
  fail "the status line does not end in F1 Teclas: \"$last\""
}

# Ctrl+Q, then the host ends with status 0 and no errors.
leave_cleanly() {
  keys C-q
  for _ in $(seq 100); do
    host_ended && break
    sleep 0.1
  done
  host_ended || fail "the host did not end $1"
  [[ $(cat "$work/host.status") == 0 ]] || fail "the host ended with status $(cat "$work/host.status") $1"
  [[ ! -s $work/host.err ]] || fail "the host wrote errors $1"
}

# Waits until the screen no longer shows the text.
wait_gone() {
  local text=$1
  for _ in $(seq 100); do
    screen | grep -qF -- "$text" || return 0
    sleep 0.1
  done
  fail "the screen kept showing \"$text\""
}

# Waits (up to 10 s) until the screen holds a line with all the texts, in that order: keys sent
# just before may still be on their way, the more so under the sanitizers.
expect_line() {
  local pattern="" part
  for part in "$@"; do pattern+="$(printf '%s' "$part" | sed 's/[][\.*^$/]/\\&/g').*"; done
  for _ in $(seq 100); do
    screen | grep -q -- "$pattern" && return 0
    sleep 0.1
  done
  fail "no line with: $*"
}

picture() { [[ -n $pictures && $first_size == 1 ]] && screen >"$pictures/$1"; }

# GetSubGrupo of the demo's flight AZL 4510, leg 0001, service 0000000101, as the server
# answers it now: one "CDSUBGRUPO=CONFIGSUBGRUPO" line a subgroup.
server_subgroups() {
  python3 - "$port" "$day" <<'PY'
import json, sys, urllib.request
port, day = sys.argv[1], sys.argv[2]
body = json.dumps({"jsonrpc": "2.0", "id": 1, "method": "GetSubGrupo",
                   "params": ["0001", "0010", "4510", "0001", "0001", "0000000101", day]}).encode()
req = urllib.request.Request(f"http://127.0.0.1:{port}/rpc/Mac03000.rdmManCheckListAb", body,
                             {"Content-Type": "application/json"})
answer = json.load(urllib.request.urlopen(req, timeout=5))["result"]
names = [f["name"] for f in answer["data"]["fields"]]
for row in answer["data"]["rows"]:
    r = dict(zip(names, row))
    print(f'{r["CDSUBGRUPO"]}={r["CONFIGSUBGRUPO"]}')
PY
}

"$appserver" init-db --db "sqlite:$work/app.db" --demo >"$work/init-db.log" 2>&1 ||
  { echo "init-db failed:"; cat "$work/init-db.log"; exit 1; }
# Port 0: the system picks a free port, which the server's "serving ... on" line names.
"$appserver" serve --listen "127.0.0.1:0" --db "sqlite:$work/app.db" 2>"$work/appserver.log" &
server_pid=$!
port=""
for _ in $(seq 100); do
  line=$(grep -o -m1 ' on 127\.0\.0\.1:[0-9]*' "$work/appserver.log" 2>/dev/null) && port=${line##*:}
  [[ -n $port ]] && python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/ready', timeout=1)" 2>/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || { echo "the application server stopped:"; cat "$work/appserver.log"; exit 1; }
  sleep 0.1
done
cat >"$work/host.toml" <<TOML
[context]
branch = "0001"
branch_name = "Cozinha Guarulhos"
server_host = "127.0.0.1"
server_port = $port

[local_db]
path = "$work/local.db"

[module]
path = "$module"
TOML
"$host" init-local-db --config "$work/host.toml" --demo >"$work/init-local-db.log" 2>&1 ||
  { echo "init-local-db failed:"; cat "$work/init-local-db.log"; exit 1; }

# The demo's flights are on the days around today.
day=$(date +%d/%m/%Y)
first_size=1
quantity=44
for size in "${sizes[@]}"; do
  cols=${size%x*} rows=${size#*x}
  quantity=$((quantity + 1))
  rm -f "$work/host.status"
  tm new-session -d -s "$session" -x "$cols" -y "$rows" \
    "LANG=C.UTF-8 '$host' --config '$work/host.toml' 2>'$work/host.err'; echo \$? >'$work/host.status'"
  [[ $(tm display -p -t "$session" '#{window_width}x#{window_height}') == "$size" ]] ||
    fail "tmux did not make a $size window"

  wait_for "Planejamento de Bordo"
  wait_for "F10(Esc 0) Menu"
  # F10 opens the menu bar; at the other sizes its fallback, Esc then 0.
  if ((first_size)); then keys F10; else keys Escape 0; fi
  wait_for "Manutenção Check List (Abordagem)"
  status_ends_in_f1
  # F1 lists the keys over the open menu as everywhere; the menu stays open.
  keys F1
  wait_for "Onde o terminal não as envia"
  keys Enter
  wait_gone "Onde o terminal não as envia"
  wait_for "Manutenção Check List (Abordagem)"
  keys Enter
  wait_for "MAC03000"
  wait_for "Cozinha Guarulhos"
  expect_line "Incluir" "Alterar" "Excluir" "Gravar" "Cancelar" "Verificar" "Fechar"
  expect_line "Módulos" "Sair" "Operação" "Planejamento de Bordo"

  # The filter: the branch is preset; the date typed; airline and flight from their lookups.
  keys Tab
  typed "${day//\//}"
  wait_for "$day"
  keys Tab
  keys F2
  wait_for "Azaleia Linhas Aéreas"
  picture mac03000-lookup.txt
  keys Enter
  wait_gone "Azaleia Linhas Aéreas"
  keys Tab F2
  wait_for "4512"
  keys Enter
  wait_gone "Enter escolhe"
  keys Tab Down
  wait_for "GRU-GIG"
  keys Tab
  wait_for "Refeição quente econômica"
  expect_line "Filial" "0001" "Cozinha Guarulhos" "Data" "$day"
  expect_line "Cia/Vôo/Trecho" "AZL" "4510" "GRU-GIG"
  expect_line "[Serviço]" "Sub-Grupo"
  expect_line "Código" "Descrição" "Class"
  expect_line "1.01.0001" "Refeição quente econômica" "ECO"
  expect_line "1.01.0002" "Lanche frio econômica" "ECO"
  expect_line "1.02.0001" "Refeição executiva" "EXE"
  expect_line "1.02.0002" "Café da manhã executivo" "EXE"
  picture mac03000-servico.txt

  # Page "Sub-Grupo": the subgroups of the first service; the napkins' fixed quantity changes.
  keys Right
  wait_for "[Sub-Grupo]"
  wait_for "Guardanapo de papel"
  expect_line "Código" "Descrição" "Proporção" "Configura"
  expect_line "2.02.0001" "Frango grelhado com legumes" "1 por Pax" "-"
  expect_line "2.02.0002" "Salada de folhas" "Prop. Fixa" "1:2"
  expect_line "2.02.0004" "Sobremesa do dia" "Loading" "95,00%"
  keys Tab
  # Code cells take no typing and subgroups are never added here: neither is offered.
  wait_for "Ctrl+Tab(F6) página"
  status_ends_in_f1
  screen | tail -n 1 | grep -qE "Enter edita|Ins inclui|exclui" && fail "the status line offers keys that do nothing here"
  keys Down Down Down Tab Tab Tab
  typed "$quantity"
  keys Enter
  expect_line "2.01.0005" "Guardanapo de papel" "Qtde. Fixa" "$quantity"
  picture mac03000-subgrupo.txt
  keys M-g
  saved=""
  for _ in $(seq 50); do
    server_subgroups | grep -qx "0000000004=$quantity.0" && { saved=yes; break; }
    sleep 0.1
  done
  [[ -n $saved ]] || fail "the server does not hold $quantity for the napkins: $(server_subgroups | tr '\n' ' ')"

  # The napkins' history (Ctrl+U) lists that save, newest first, with the rule before and after.
  keys C-u
  wait_for "Histórico do sub-grupo"
  expect_line "Guardanapo de papel"
  expect_line "Regra" "Qtde. Fixa $quantity"
  picture mac03004.txt
  keys C-w
  wait_gone "Histórico do sub-grupo"

  # F9 on the water's variable proportion opens MAC03001 with its passenger ranges.
  keys Up
  wait_for "F9/Ctrl+Enter(^J) proporção variável"
  status_ends_in_f1
  keys F9
  wait_for "Proporção Variável  de SubGrupo"
  wait_for "MAC03001"
  expect_line "Água mineral 300 ml"
  expect_line "OK"
  expect_line "Pax Inicial" "Pax Final" "Quantidade"
  expect_line "Fechar"
  expect_line " 0│" " 60│" " 70│"
  expect_line " 61│" " 120│" " 130│"
  expect_line " 121│" " 200│" " 210│"
  picture mac03001.txt
  keys M-f
  wait_gone "MAC03001"
  # Ctrl+Enter's fallback Ctrl+J presses the ellipsis too; Ctrl+W closes the window.
  keys C-j
  wait_for "MAC03001"
  keys C-w
  wait_gone "MAC03001"

  # The planners' tools from their keys: the loading preview (Ctrl+L) and the copy of rules
  # (Ctrl+R), each closed with Alt+F.
  keys C-l
  wait_for "Prévia de carregamento"
  expect_line "Passageiros previstos: 128"
  expect_line "Água mineral 300 ml" "Prop. Variável"
  picture mac03003.txt
  keys M-f
  wait_gone "Passageiros previstos"
  keys C-r
  wait_for "Copiar regras"
  expect_line "Origem" "Todos os serviços"
  picture mac03002.txt
  keys M-f
  wait_gone "Todos os serviços"

  # F4 opens the proportion type's pick list, framed in its own colours; Esc closes it.
  keys Left F4
  wait_for "Enter escolhe"
  expect_line "│ Prop. Fixa"
  expect_line "│ Qtde. Fixa"
  picture mac03000-lista.txt
  keys Escape
  wait_gone "Enter escolhe"

  # The navigator from the subgroup page: Alt+PgDn (Esc then PgDn) the next service, Alt+PgUp
  # back; F6 steps the pages as Ctrl+Tab does.
  wait_for "Alt+PgUp/PgDn registro"
  keys Escape PageDown
  expect_line "Lanche frio econômica" "|<"
  keys M-PageUp
  expect_line "Refeição quente econômica" "|<"
  keys F6
  wait_for "[Serviço]"
  keys F6
  wait_for "[Sub-Grupo]"
  wait_for "Guardanapo de papel"

  # A resized terminal is painted anew at its new size.
  wider=$((cols + 20))
  tm resize-window -t "$session" -x "$wider" -y "$rows"
  for _ in $(seq 100); do
    (($(screen | head -n 1 | wc -m) >= wider - 1)) && break
    sleep 0.1
  done
  (($(screen | head -n 1 | wc -m) >= wider - 1)) || fail "the screen was not painted again at $wider columns"
  expect_line "Módulos" "Sair" "Operação" "Planejamento de Bordo"
  expect_line "2.01.0005" "Guardanapo de papel" "Qtde. Fixa" "$quantity"

  # Leaving the host closes the screen and ends the program cleanly.
  leave_cleanly "at $size"
  tm kill-session -t "$session" 2>/dev/null
  first_size=0
done

# A terminal that calls itself a vt100 (tmux still sends its own keys): F10 opens the menu,
# and leaving leaves no screen behind.
rm -f "$work/host.status"
tm new-session -d -s "$session" -x 80 -y 24 \
  "TERM=vt100 LANG=C.UTF-8 '$host' --config '$work/host.toml' 2>'$work/host.err'; echo \$? >'$work/host.status'; sleep 30"
wait_for "F10(Esc 0) Menu"
keys F10
wait_for "Manutenção Check List (Abordagem)"
keys Escape
wait_gone "Manutenção Check List (Abordagem)"
leave_cleanly "on a vt100"
screen | grep -qE "Planejamento|Módulos|F1 Teclas" && fail "the last screen stayed on the vt100"
tm kill-session -t "$session" 2>/dev/null
echo "terminal session ok at ${sizes[*]} and on a vt100"
