#!/usr/bin/env bash
# Runs mac-host on a script against a real application server and checks the transcript.
#
#   run_host_script.sh --host BIN --script FILE [--appserver BIN] [--module SO]
#                      [--expect FILE] [--status N] [--stderr-contains TEXT] [--env NAME=VALUE]...
#                      [--token-file-content TEXT]
#
# With --appserver: a fresh demo database (init-db --demo) and the server on a free loopback
# port, stopped at the end. Always: a fresh local database (init-local-db --demo) and a
# host.toml pointing at both; --module sets the module path (a missing file is allowed, for
# the loader's error path). --expect compares the transcript (standard output) line by line;
# --status is the exit status wanted (default 0); --stderr-contains checks the diagnostics.
# --env adds a variable to the host's environment (MAC_HOST_* overrides). "@TODAY@" in the
# script and the expected transcript is today's date (dd/mm/yyyy). --token-file-content writes
# TEXT (printf %b escapes: \t, \r, \n) to one token file that both the server and the host
# read. Exits 0 when all checks hold, 1 otherwise, printing what differed.
set -uo pipefail

host="" script="" appserver="" module="" expect="" status=0 stderr_part="" token_content=""
host_env=()
while (($#)); do
  case "$1" in
    --host) host=$2; shift 2 ;;
    --script) script=$2; shift 2 ;;
    --appserver) appserver=$2; shift 2 ;;
    --module) module=$2; shift 2 ;;
    --expect) expect=$2; shift 2 ;;
    --status) status=$2; shift 2 ;;
    --stderr-contains) stderr_part=$2; shift 2 ;;
    --env) host_env+=("$2"); shift 2 ;;
    --token-file-content) token_content=$2; shift 2 ;;
    *) echo "run_host_script.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
[[ -n $host && -n $script ]] || { echo "run_host_script.sh: --host and --script are required" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/mac-e2e.XXXXXX")
server_pid=""
cleanup() {
  if [[ -n $server_pid ]]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The demo flights are dated around today: "@TODAY@" in a script and in its transcript stands
# for today's date in the default short date format.
today=$(date +%d/%m/%Y)
for file in script expect; do
  if [[ -n ${!file} ]] && grep -qF '@TODAY@' "${!file}" 2>/dev/null; then
    sed "s|@TODAY@|$today|g" "${!file}" >"$work/$file.$(basename "${!file}")"
    printf -v "$file" '%s' "$work/$file.$(basename "${!file}")"
  fi
done

# The port the server took, from its "serving ... on 127.0.0.1:PORT" line; it listens on port 0,
# so that no other test can take the port between a pick and the bind.
listening_port() {
  local line
  line=$(grep -o -m1 ' on 127\.0\.0\.1:[0-9]*' "$work/appserver.log" 2>/dev/null) || return 1
  echo "${line##*:}"
}

# Whether GET /ready answers 200 (or, with a token, refuses the call that carries none).
server_ready() {
  (
    exec 3<>"/dev/tcp/127.0.0.1/$1" || exit 1
    printf 'GET /ready HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3
    read -r -t 2 _ status _ <&3
    [[ $status == 200 || ( -n $token_content && $status == 401 ) ]]
  ) 2>/dev/null
}

token_args=()
if [[ -n $token_content ]]; then
  printf '%b' "$token_content" >"$work/token"
  token_args=(--token-file "$work/token")
fi

port=1
# Starts the server on a port of the system's choosing and waits until it answers; false when
# it stopped or never answered.
start_server() {
  "$appserver" serve --listen "127.0.0.1:0" --db "sqlite:$work/app.db" "${token_args[@]}" \
    2>"$work/appserver.log" &
  server_pid=$!
  for _ in $(seq 100); do
    if port=$(listening_port) && server_ready "$port"; then return 0; fi
    if ! kill -0 "$server_pid" 2>/dev/null; then
      wait "$server_pid" 2>/dev/null
      server_pid=""
      return 1
    fi
    sleep 0.1
  done
  kill "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
  server_pid=""
  return 1
}

if [[ -n $appserver ]]; then
  "$appserver" init-db --db "sqlite:$work/app.db" --demo >"$work/init-db.log" 2>&1 ||
    { echo "init-db failed:"; cat "$work/init-db.log"; exit 1; }
  start_server || { echo "the application server did not start:"; cat "$work/appserver.log"; exit 1; }
fi

cat >"$work/host.toml" <<TOML
[context]
branch = "0001"
branch_name = "Cozinha Guarulhos"
branch_fixed = false
server_host = "127.0.0.1"
server_port = $port
${token_content:+server_token_file = \"$work/token\"}

[local_db]
path = "$work/local.db"
TOML
if [[ -n $module ]]; then
  printf '\n[module]\npath = "%s"\n' "$module" >>"$work/host.toml"
fi

"$host" init-local-db --config "$work/host.toml" --demo >"$work/init-local-db.log" 2>&1 ||
  { echo "init-local-db failed:"; cat "$work/init-local-db.log"; exit 1; }

env "${host_env[@]}" "$host" --config "$work/host.toml" --script "$script" >"$work/transcript" 2>"$work/stderr" </dev/null
got=$?

failed=0
if [[ $got != "$status" ]]; then
  echo "exit status $got, wanted $status"
  failed=1
fi
if [[ -n $expect ]] && ! diff -u --label expected --label transcript "$expect" "$work/transcript"; then
  failed=1
fi
if [[ -n $stderr_part ]] && ! grep -qF -- "$stderr_part" "$work/stderr"; then
  echo "standard error lacks: $stderr_part"
  failed=1
fi
if ((failed)); then
  echo "--- transcript"; cat "$work/transcript"
  echo "--- standard error"; cat "$work/stderr"
  [[ -f $work/appserver.log ]] && { echo "--- application server"; tail -n 50 "$work/appserver.log"; }
fi
exit "$failed"
