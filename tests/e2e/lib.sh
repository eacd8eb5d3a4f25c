# Shared by the end-to-end scripts: a private tmux server, a pane of 80x25,
# waiting for text to appear, and comparing screens with stored ones.
set -euo pipefail
export LC_ALL=C.UTF-8 TERM=xterm-256color
# faketime preloads itself ahead of the sanitizer runtime of test builds.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
E2E_SOCKET="qv-e2e-$$-$RANDOM"
E2E_DIR=$(mktemp -d /tmp/qv-e2e-XXXXXX)
# faketime keeps a semaphore and a shared memory block named by its process
# id, removed only when it ends normally; a program still running when the
# server is killed leaves them, and a later faketime with the same id fails.
remove_stale_faketime_files() {
  local file pid
  for file in /dev/shm/faketime_shm_* /dev/shm/sem.faketime_sem_*; do
    [ -e "$file" ] || continue
    pid=${file##*_}
    kill -0 "$pid" 2>/dev/null || rm -f "$file"
  done
}
trap 'tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true; sleep 0.2; remove_stale_faketime_files; rm -rf "$E2E_DIR"' EXIT

# What the pane's shell prints when the program has ended, as an interactive
# shell prints its prompt: whatever the program left must stay above it.
E2E_PROMPT='qv-e2e$'

# start_pane <command...>: runs the command in the data directory, then prints
# $E2E_PROMPT; its exit status lands in $E2E_DIR/status.
start_pane() {
  local command="cd '$E2E_DIR/data' && QUORV5='$E2E_DIR/data' $*; s=\$?; printf '%s' '$E2E_PROMPT'; echo \$s > '$E2E_DIR/status'; sleep 600"
  mkdir -p "$E2E_DIR/data"
  # Right after a kill-server the old server may still be going away and take
  # the new session with it ("server exited unexpectedly"): try again.
  local attempt
  for attempt in 1 2 3 4 5; do
    tmux -L "$E2E_SOCKET" -f /dev/null new-session -d -s e2e -x 80 -y 25 "$command" 2>/dev/null &&
      break
    sleep 0.3
  done
  tmux -L "$E2E_SOCKET" set-option -t e2e status off >/dev/null
}

screen() { tmux -L "$E2E_SOCKET" capture-pane -p -t e2e; }
keys() { tmux -L "$E2E_SOCKET" send-keys -t e2e "$@"; }

# wait_for <text>: polls the pane until the text appears (at most 30 s).
wait_for() {
  local i
  for i in $(seq 1 300); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "never appeared: $1"; screen; exit 1
}

# wait_exit: waits for the program to end; prints its status.
wait_exit() {
  local i
  for i in $(seq 1 300); do
    if [ -s "$E2E_DIR/status" ]; then cat "$E2E_DIR/status"; return 0; fi
    sleep 0.1
  done
  echo "did not end"; screen; exit 1
}

# text_at <row> <column> <text>: the pane shows the text there (0-based).
text_at() {
  local line
  line=$(screen | sed -n "$(($1 + 1))p")
  if [ "${line:$2:${#3}}" != "$3" ]; then
    echo "row $1 column $2: expected '$3', found '${line:$2:${#3}}'"; screen; exit 1
  fi
}

# same_screen <expected file>: the pane equals the stored screen
# (QV_UPDATE_EXPECTED=1 stores the pane instead).
same_screen() {
  if [ -n "${QV_UPDATE_EXPECTED:-}" ]; then screen > "$QV_EXPECTED/$1"; return; fi
  if ! diff -u "$QV_EXPECTED/$1" <(screen); then echo "screen differs from $1"; exit 1; fi
}

# leave_setup: without a parameter file quorvel starts qv5setup first; Esc on
# its first screen leaves it, and quorvel writes the default parameters.
leave_setup() {
  wait_for "Please press ESC to quit or any other key to continue."
  keys Escape
}

# start_new_events_file <moment>: quorvel at that moment (faketime) on an empty
# data directory: the setup left, a new events file made, the main menu waiting.
start_new_events_file() {
  start_pane "faketime '$1' '$QV_BIN/quorvel_program/quorvel'"
  leave_setup
  wait_for "cannot locate"
  keys y
  wait_for "Hit any key"
  keys x
  wait_for "4) Add an Event to the file"
}
