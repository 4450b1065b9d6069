# Sourced by the start-up benchmarks: use_display keeps $DISPLAY when set,
# else starts an Xvfb of its own (its process in $xvfb_pid, for the caller's
# clean-up; scratch files in $work).
use_display() {
    [ -n "${DISPLAY:-}" ] && return
    Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 5>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; exit 2; }
    export DISPLAY=:$(head -n 1 "$work/display")
}
