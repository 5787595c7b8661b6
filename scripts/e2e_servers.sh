# Sourced by the two-game runs: an account backend on a free port and a room service of their
# own (so no game starts its embedded one on the default port), their logs in $work.
# Needs $backend, $rooms and $work; sets $server, $port and $roomServer, exports TOLVAN_ROOMS.
start_servers() {
  "$backend" --port 0 --data "$work/server" >"$work/server.log" 2>&1 &
  server=$!
  port=
  for _ in $(seq 50); do
    port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\).*|\1|p' "$work/server.log")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "the backend did not start:"; cat "$work/server.log"; exit 1; }
  local roomPort
  roomPort=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  "$rooms" --port "$roomPort" >"$work/rooms.log" 2>&1 &
  roomServer=$!
  export TOLVAN_ROOMS=127.0.0.1:$roomPort
}
