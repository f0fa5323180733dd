#!/usr/bin/env bash
# scripts/play without a display, on a copy of the script whose build, dependency step and
# program are stand-ins: the headless demo must play in a data folder of its own, say which,
# start it empty, and leave the player's data folder alone.
set -uo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; ((++failures)); }

mkdir -p "$work/tree/scripts" "$work/tree/build/release" "$work/bin" "$work/home"
cp "$repo/scripts/play" "$work/tree/scripts/play"
printf '#!/usr/bin/env bash\nexit 0\n' > "$work/tree/scripts/deps.sh"
printf '#!/usr/bin/env bash\nexit 0\n' > "$work/bin/cmake"
# The program: no window; otherwise records its arguments and writes a save where it was told
# to (or where the game would by default: $XDG_DATA_HOME/timberhaven).
cat > "$work/tree/build/release/timberhaven" <<'PROGRAM'
#!/usr/bin/env bash
[ "${1:-}" = --has-window ] && exit 1
printf '%s\n' "$@" > "$ARGS_FILE"
data="$XDG_DATA_HOME/timberhaven"
while [ $# -gt 0 ]; do
  if [ "$1" = --data-dir ]; then data="$2"; fi
  shift
done
mkdir -p "$data" && echo '{}' > "$data/SaveData"
PROGRAM
chmod +x "$work/tree/scripts/deps.sh" "$work/bin/cmake" "$work/tree/build/release/timberhaven"

run() {
    env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" HOME="$work/home" \
        XDG_DATA_HOME="$work/home/data" ARGS_FILE="$work/args" bash "$work/tree/scripts/play" 2>"$work/stderr"
}

demo="$work/tree/build/demo-data"
mkdir -p "$demo" && echo left-over > "$demo/SaveData.bak"
run || fail "scripts/play exited with $?: $(cat "$work/stderr")"
grep -qx -- --autoplay "$work/args" || fail "the demo did not run the bot: $(tr '\n' ' ' < "$work/args")"
grep -A1 -x -- --data-dir "$work/args" | tail -n 1 | grep -qx -- "$demo" ||
    fail "the demo did not get its own data folder: $(tr '\n' ' ' < "$work/args")"
grep -qF -- "$demo" "$work/stderr" || fail "the demo did not say where it saves: $(cat "$work/stderr")"
[ -e "$work/home/data/timberhaven" ] && fail "the demo wrote into the player's data folder"
[ -e "$demo/SaveData.bak" ] && fail "the demo kept the last demo's files"
[ -e "$demo/SaveData" ] || fail "the demo's save is not in its folder"

if [[ $failures -ne 0 ]]; then exit 1; fi
echo "scripts/play headless demo: ok"
