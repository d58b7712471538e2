#!/usr/bin/env bash
# scripts/wine-test-wrap.sh [--host NAME]... [--] <command...>
#
# Runs one test command inside the Wine test environment of scripts/wine-env.sh (CTest puts it in front
# of `wine` for the tests that need it) and gives the command two things the environment alone cannot.
#
# Wine's debug output of the processes the test starts. Wine writes a process's debug channels to the
# Unix stderr it inherited, which for every process a test starts is the test's own, whatever standard
# handles the test hands it. So the command's stderr is also copied into a file, whose Windows path is in
# TAVIMO_TEST_WINE_LOG; it still reaches CTest's output too, less the relay channel's flood.
#
# --host NAME (repeatable): a network of the command's own. It runs in new network and mount namespaces
# with only a loopback device, and an /etc/hosts in which each NAME is 127.0.0.1: a server the test runs
# on loopback plays that host, and nothing can reach a real one. Wine opens its sockets in its server
# process, so the command needs a wineserver inside the namespaces too: the prefix is overlaid with an
# in-memory layer, whose new identity makes Wine start a fresh server there (and whatever the test writes
# into the prefix vanishes with it). TAVIMO_TEST_PRIVATE_NETWORK=1 tells the command it is inside. When
# the namespaces can't be made (not root, no unshare, no overlay), the command runs without them and
# TAVIMO_TEST_NO_PRIVATE_NETWORK says why, so that a test needing them reports itself skipped.
set -euo pipefail

prog=wine-test-wrap
self=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")
usage() {
    echo "usage: scripts/wine-test-wrap.sh [--host NAME]... [--] <command...>" >&2
    exit 2
}

hosts=()
inside=
while [[ $# -gt 0 ]]; do
    case $1 in
        --host) [[ $# -ge 2 && -n $2 ]] || usage; hosts+=("$2"); shift 2 ;;
        --inside) [[ $# -ge 2 ]] || usage; inside=$2; shift 2 ;; # internal: the namespaces are made
        --) shift; break ;;
        -*) usage ;;
        *) break ;;
    esac
done
[[ $# -ge 1 ]] || usage

# Linux path -> the same file through Wine's Z: drive.
winpath() { local p=$1; echo "Z:${p//\//\\}"; }

# The command with its stderr copied into the log; returns the command's status. STOP runs after the
# command, before the copy is awaited: the copy ends once every process that inherited the stderr is gone,
# and is ended after a few seconds when a leftover process still holds it.
run_logged() { # run_logged LOG STOP COMMAND...
    local log=$1 stop=$2 status=0 copy tries
    shift 2
    : >"$log"
    mkfifo "$log.pipe"
    # The relay channel's traffic (every DLL's start, every call it lists) is for the test to read, not
    # for the output; nor are the marker lines the test writes to learn that the copy has caught up.
    tee -a "$log" <"$log.pipe" > >(grep --line-buffered -Ev \
        '^([0-9a-f]+:[0-9a-f]+:(Call|Ret|Starting) |tavimo-wine-log-marker )' >&2) &
    copy=$!
    TAVIMO_TEST_WINE_LOG=$(winpath "$log") "$@" 2>"$log.pipe" || status=$?
    $stop
    for ((tries = 0; tries < 50; tries++)); do
        kill -0 "$copy" 2>/dev/null || break
        sleep 0.1
    done
    kill "$copy" 2>/dev/null || true
    wait "$copy" || true
    return "$status"
}

# The private prefix's server and everything it still runs (its services and desktop inherited the
# test's stderr) go before the namespaces do.
# shellcheck disable=SC2317 # called through run_logged's STOP
stop_private_server() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}

# Makes the loopback device, the hosts file and the prefix's overlay in the new namespaces.
enter() { # enter LAYER
    local layer=$1 name
    ip link set lo up || return 1
    mount -t tmpfs -o mode=0700 tavimo-test "$layer" || return 1
    {
        echo "127.0.0.1 localhost"
        for name in "${hosts[@]}"; do echo "127.0.0.1 $name"; done
    } >"$layer/hosts" || return 1
    mount --bind "$layer/hosts" /etc/hosts || return 1
    [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]] || { echo "no WINEPREFIX to overlay" >&2; return 1; }
    mkdir "$layer/upper" "$layer/work" "$layer/prefix" || return 1
    mount -t overlay tavimo-test -o "lowerdir=$WINEPREFIX,upperdir=$layer/upper,workdir=$layer/work" \
        "$layer/prefix"
}

if [[ -n $inside ]]; then
    # Everything written from here on lives in memory and goes with the namespaces.
    layer=$inside/layer
    enter "$layer" 2>"$inside/setup.log" || exit 125
    : >"$inside/entered"
    export WINEPREFIX=$layer/prefix TAVIMO_TEST_PRIVATE_NETWORK=1
    status=0
    run_logged "$layer/wine.log" stop_private_server "$@" || status=$?
    exit "$status"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tavimo-test-wrap.XXXXXX")
trap 'rm -rf "$work"' EXIT

if ((${#hosts[@]} == 0)); then
    status=0
    run_logged "$work/wine.log" : "$@" || status=$?
    exit "$status"
fi

mkdir "$work/layer"
host_args=()
for name in "${hosts[@]}"; do host_args+=(--host "$name"); done
status=0
if ! command -v ip >/dev/null; then
    echo "ip is missing" >"$work/setup.log"
elif unshare --net --mount true 2>"$work/setup.log"; then
    unshare --net --mount --propagation private -- "$self" "${host_args[@]}" --inside "$work" -- "$@" ||
        status=$?
fi
[[ -f $work/entered ]] && exit "$status"

reason=$(tr '\n' ' ' <"$work/setup.log" 2>/dev/null || true)
reason="no network namespace of its own could be made (root is needed): ${reason:-unknown failure}"
echo "$prog: $reason" >&2
status=0
TAVIMO_TEST_NO_PRIVATE_NETWORK=$reason run_logged "$work/wine.log" : "$@" || status=$?
exit "$status"
