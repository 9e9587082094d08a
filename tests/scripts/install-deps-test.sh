#!/usr/bin/env bash
# scripts/install-deps.sh while another program holds one of the package manager's locks: it says
# that it waits, goes on once the lock is free, and gives up after its bounded wait. Everything
# happens in a package root of its own (APT_CONFIG for apt, DPKG_ADMINDIR for dpkg-query), whose
# only wanted package does not exist, so the machine's own packages and locks are never touched;
# the real apt-get runs there, which needs root.
# Argument: the script under test.
set -euo pipefail
if [[ $(id -u) -ne 0 ]]; then
    echo "apt-get runs only as root, and this test asks for no password: skipped"
    exit 77
fi
work=$(mktemp -d)
holder=
trap '[[ -n $holder ]] && kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT

root=$work/root
mkdir -p "$root"/etc/apt/{apt.conf.d,sources.list.d,preferences.d} "$root"/var/lib/dpkg/updates \
         "$root"/var/lib/apt/lists/partial "$root"/var/cache/apt/archives/partial \
         "$root"/var/log/apt
touch "$root"/etc/apt/sources.list "$root"/var/lib/dpkg/status
printf 'Dir "%s/";\nDir::State::status "%s/var/lib/dpkg/status";\n' "$root" "$root" \
    > "$work/apt.conf"
export APT_CONFIG=$work/apt.conf DPKG_ADMINDIR=$root/var/lib/dpkg
mkdir "$work/scripts"
cp "$1" "$work/scripts/install-deps.sh"
echo quorvel-test-absent-package > "$work/scripts/packages.txt"

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Holds `lock` as apt and dpkg take theirs (fcntl) for `seconds`, from a process of its own.
hold() {
    local lock=$1 seconds=$2
    touch "$lock"
    # The word of the holder before, still in the file, would let the script start unheld.
    rm -f "$work/held"
    python3 -c '
import fcntl, sys, time
with open(sys.argv[1], "w") as lock:
    fcntl.lockf(lock, fcntl.LOCK_EX)
    print("held", flush=True)
    time.sleep(float(sys.argv[2]))
' "$lock" "$seconds" > "$work/held" &
    holder=$!
    until grep -q held "$work/held" 2>/dev/null; do sleep 0.1; done
}

# Runs the script with at most `wait` seconds of waiting; its output in $work/out, its status and
# the whole seconds it took in `status` and `took`.
run() {
    local start=$SECONDS
    status=0
    QUORVEL_APT_WAIT=$1 bash "$work/scripts/install-deps.sh" > "$work/out" 2>&1 || status=$?
    took=$((SECONDS - start))
    sed "s|^|    |" "$work/out"
}

# Freed after 3 seconds: the package lists' lock (which apt-get update does not wait for) and
# dpkg's. Once it is free, apt-get update runs and apt-get install finds no package of that name:
# apt-get's status 100, after the wait.
for lock in "$root/var/lib/apt/lists/lock" "$root/var/lib/dpkg/lock-frontend"; do
    echo "$lock held for 3 s:"
    hold "$lock" 3
    run 60
    wait "$holder" || true
    holder=
    grep -q "Another program is installing packages; waiting for it" "$work/out" \
        || fail "no word of the wait"
    [[ $status -eq 100 && $took -ge 2 ]] || fail "status $status after $took s"
done

# Held for longer than the wait: the script gives up and says why, with its own status, 1, before
# any apt-get.
echo "dpkg's lock held for longer than the wait:"
hold "$root/var/lib/dpkg/lock-frontend" 30
run 2
kill "$holder"
holder=
grep -q "The package manager is still busy after 2 s" "$work/out" || fail "no word of giving up"
[[ $status -eq 1 && $took -lt 10 ]] || fail "gave up with status $status after $took s"

exit $((failures > 0))
