# Sourced by scripts/test and scripts/bench: when DISPLAY is unset, starts one virtual X
# server for the run (Mesa's software OpenGL draws there), exports DISPLAY, and stops the
# server by its own process id when the script exits. When none can start, the window tests
# and drawing benchmarks skip, and this says why.
corvel_xvfb_pid=
corvel_xvfb_stop() {
  if [[ -n "$corvel_xvfb_pid" ]]; then
    kill "$corvel_xvfb_pid" 2>/dev/null || true
    wait "$corvel_xvfb_pid" 2>/dev/null || true
    corvel_xvfb_pid=
  fi
}
corvel_xvfb_start() {
  local what="$1"
  [[ -z "${DISPLAY:-}" ]] || return 0
  if ! command -v Xvfb >/dev/null; then
    echo "$what skipped: Xvfb is not installed (scripts/setup test installs it)"
    return 0
  fi
  local dir
  dir=$(mktemp -d)
  mkfifo "$dir/display"
  # Xvfb writes the display number it took to the descriptor, once it listens.
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$dir/display" >"$dir/log" 2>&1 &
  corvel_xvfb_pid=$!
  local number=
  if ! read -r -t 20 number <"$dir/display" || [[ -z "$number" ]]; then
    corvel_xvfb_stop
    local reason
    reason=$(tail -n 1 "$dir/log" 2>/dev/null || true)
    echo "$what skipped: Xvfb did not start (${reason:-it reported no display number})"
    rm -rf "$dir"
    return 0
  fi
  rm -rf "$dir"
  export DISPLAY=":$number"
  echo "Xvfb: display $DISPLAY for the window tests"
}
