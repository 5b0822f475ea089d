#!/usr/bin/env bash
# scripts/cluster's command line and its stop, without building or starting the arrangement:
#   cluster_script_test.sh SOURCE_DIR
# the options in every order, unknown ones refused; PostgreSQL's log kept when its data goes.
set -uo pipefail
source_dir=$1
failed=0
fail() { echo "FAIL: $*"; failed=1; }
source "$source_dir/scripts/cluster-options.sh"

while read -r expected args; do
  out=$(read_cluster_options $args 2>&1 && echo "$with_web $instances")
  status=$?
  if [[ $expected == refused ]]; then
    [[ $status -eq 2 && $out == *"unknown or repeated argument"* ]] || fail "\"$args\" not refused: $out"
  else
    [[ $status -eq 0 && $out == "${expected/,/ }" ]] || fail "\"$args\": expected ${expected/,/ }, got \"$out\""
  fi
done <<'CASES'
no,2
yes,2 --web
yes,3 --web 3
yes,3 3 --web
no,7 7
refused --wbe
refused 2 3
refused 0
refused 100
refused --web=2
CASES

# PostgreSQL's own log outlives the data directory.
pg=$(mktemp -d "${TMPDIR:-/tmp}/mac-pg-log.XXXXXX")
[[ $(id -u) -eq 0 ]] && chmod 755 "$pg"
bash "$source_dir/tests/appserver/postgres-cluster.sh" start "$pg/data"
if [[ -f $pg/data/ready ]]; then
  bash "$source_dir/tests/appserver/postgres-cluster.sh" stop "$pg/data" "$pg/postgres.log"
  [[ ! -d $pg/data ]] || fail "the data directory is still there"
  grep -q "database system is ready to accept connections" "$pg/postgres.log" 2>/dev/null ||
    fail "PostgreSQL's log was not kept"
else
  echo "PostgreSQL's server programs are not installed: the log's part is skipped"
fi
rm -rf "$pg"
exit "$failed"
