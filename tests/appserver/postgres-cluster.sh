#!/usr/bin/env bash
# The PostgreSQL cluster that the server tests share under ctest:
#   postgres-cluster.sh start DIR   initdb in DIR and start the server on the socket DIR only
#   postgres-cluster.sh stop DIR [LOG]  stop it and remove DIR, keeping the server's log as LOG
#   postgres-cluster.sh restart DIR stop it (closing every session) and start it again; returns
#                                   once it accepts connections
# Without PostgreSQL's server programs, start does nothing and the tests skip PostgreSQL.
set -uo pipefail
cmd=$1 dir=$2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
as=()
[[ $(id -u) -eq 0 ]] && as=(runuser -u postgres --)

case $cmd in
  start)
    rm -rf "$dir"
    [[ -n $bin && -x $bin/initdb ]] || exit 0
    mkdir -p "$dir" && chmod 700 "$dir"
    [[ $(id -u) -eq 0 ]] && chown postgres "$dir"
    "${as[@]}" "$bin/initdb" -D "$dir/data" -A trust -U mac --no-locale -E UTF8 >"$dir/initdb.log" 2>&1 || exit 1
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -w -l "$dir/server.log" \
      -o "-k $dir -c listen_addresses= -c fsync=off" start >/dev/null || exit 1
    touch "$dir/ready"
    ;;
  restart)
    [[ -f $dir/ready ]] || exit 1
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -w -m fast -l "$dir/server.log" restart >/dev/null || exit 1
    ;;
  stop)
    # A cluster that was never started (no PostgreSQL) has nothing to stop; one that was must
    # stop, or its server would outlive the tests.
    status=0
    if [[ -f $dir/ready ]]; then
      "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1
      status=$?
    fi
    if [[ -n ${3:-} && -f $dir/server.log ]]; then
      mv "$dir/server.log" "$3"
    fi
    rm -rf "$dir"
    exit $status
    ;;
esac
exit 0
