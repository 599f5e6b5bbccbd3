#!/usr/bin/env bash
# Runs COMMAND... beside a throwaway PostgreSQL server of its own: initdb into a temporary folder,
# a Unix socket in that folder and a free TCP port on 127.0.0.1 (for the tests of TLS), trust for
# local connections; stopped and removed when COMMAND ends, however it ends. COMMAND finds the server in QUOLAR_TEST_POSTGRES (a libpq
# connection text) and gets the exit code passed through. QUOLAR_POSTGRES_OPTIONS adds server
# settings ("-c fsync=on" for figures comparable with a file that is synced).
#
#   scripts/with-postgres.sh ctest --test-dir build/dev --output-on-failure
set -euo pipefail
[ $# -gt 0 ] || {
  echo "usage: $0 COMMAND [ARGUMENTS...]" >&2
  exit 2
}

bindir="$(pg_config --bindir 2>/dev/null || true)"
[ -x "$bindir/initdb" ] || bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$bindir/initdb" ] || {
  echo "$0: PostgreSQL's server programs are missing: run scripts/setup.sh" >&2
  exit 1
}

# initdb and the server refuse to run as root: as root, the server runs as the unprivileged
# system user the postgresql package made.
as_server=()
if [ "$(id -u)" -eq 0 ]; then
  server_user="${QUOLAR_POSTGRES_USER:-postgres}"
  id "$server_user" >/dev/null 2>&1 || {
    echo "$0: running as root needs an unprivileged user for the server ($server_user is missing)" >&2
    exit 1
  }
  as_server=(runuser -u "$server_user" --)
fi

# A short path: a Unix socket's path must stay under about 100 bytes.
folder="$(mktemp -d /tmp/quolar-pg.XXXXXX)"
data="$folder/data"
[ ${#as_server[@]} -eq 0 ] || chown "$server_user" "$folder"
chmod 700 "$folder"

stop() {
  if [ -f "$data/postmaster.pid" ]; then
    "${as_server[@]}" "$bindir/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$folder"
}
trap stop EXIT
trap 'exit 130' INT TERM

"${as_server[@]}" "$bindir/initdb" -D "$data" --auth=trust --username=quolar \
  --encoding=UTF8 --locale=C >"$folder/initdb.log" 2>&1 || {
  cat "$folder/initdb.log" >&2
  exit 1
}
# Durability is worth nothing in a server thrown away after the tests. Other servers may run on
# the machine: a port taken meanwhile is tried again with another. The control script stops the
# server and starts it again as it was, for tests of a server that goes away
# (QUOLAR_TEST_POSTGRES_CONTROL stop|start).
control="$folder/control.sh"
prefix=""
[ ${#as_server[@]} -eq 0 ] || prefix="$(printf '%q ' "${as_server[@]}")"
write_control() {
  local options="-k $folder -p $1 -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off ${QUOLAR_POSTGRES_OPTIONS:-}"
  {
    echo '#!/usr/bin/env bash'
    echo 'case "${1:-}" in'
    printf '  stop) exec %s %q -D %q -m fast -w stop >/dev/null ;;\n' \
      "$prefix" "$bindir/pg_ctl" "$data"
    printf '  start) exec %s %q -D %q -l %q -w -o %q start >/dev/null ;;\n' \
      "$prefix" "$bindir/pg_ctl" "$data" "$folder/server.log" "$options"
    echo '  *) echo "usage: $0 stop|start" >&2; exit 2 ;;'
    echo 'esac'
  } >"$control"
  chmod 700 "$control"
}
started=""
for _ in $(seq 20); do
  port=$((20000 + RANDOM % 40000))
  write_control "$port"
  if "$control" start; then
    started=yes
    break
  fi
  grep -q "could not bind\|could not create any TCP/IP sockets" "$folder/server.log" || break
done
[ -n "$started" ] || {
  cat "$folder/server.log" >&2
  exit 1
}

export QUOLAR_TEST_POSTGRES="host=$folder port=$port user=quolar dbname=postgres"
export QUOLAR_TEST_POSTGRES_CONTROL="$control"
set +e
"$@"
status=$?
set -e
exit "$status"
