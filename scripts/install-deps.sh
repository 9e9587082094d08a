#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are not installed yet.
# Works as root and, through sudo, as a normal user; does nothing when all are present.
# While another program installs packages, it waits for the package manager, saying so, for up to
# QUORVEL_APT_WAIT seconds (default 600), then gives up.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
wait_seconds=${QUORVEL_APT_WAIT:-600}

mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$here/packages.txt")
missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "Installing ${missing[*]} needs root or sudo." >&2; exit 1; }
    as_root=(sudo)
fi

# The locks apt and dpkg take, where apt's configuration puts them.
eval "$(apt-config shell status Dir::State::status/f lists Dir::State::Lists/d \
                         archives Dir::Cache::Archives/d)"
admin=$(dirname "$status")
locks=("$admin/lock-frontend" "$admin/lock" "${lists}lock" "${archives}lock")

# Whether a process holds one of the locks, read from the kernel's table of file locks (apt and
# dpkg lock with fcntl, which leaves the lock files themselves unchanged).
package_manager_busy() {
    local lock major minor inode id
    for lock in "${locks[@]}"; do
        [[ -e $lock ]] || continue
        read -r major minor inode < <(stat -L -c '%Hd %Ld %i' "$lock") || continue
        printf -v id '%02x:%02x:%s' "$major" "$minor" "$inode"
        grep -q " $id " /proc/locks && return 0
    done
    return 1
}

# Waits while the package manager is busy; gives up after wait_seconds in all.
waited=0
wait_for_package_manager() {
    local told=
    while package_manager_busy; do
        if (( waited >= wait_seconds )); then
            echo "The package manager is still busy after ${wait_seconds} s; run this again once" \
                 "the other installation has finished." >&2
            exit 1
        fi
        if [[ -z $told ]]; then
            echo "Another program is installing packages; waiting for it" \
                 "(at most ${wait_seconds} s)..."
            told=1
        fi
        sleep 1
        waited=$((waited + 1))
    done
}

echo "Installing: ${missing[*]}"
# apt-get itself waits for dpkg's lock should another installation take it in between; it never
# waits for the package lists' lock.
wait_for_package_manager
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout="$wait_seconds" update -qq
wait_for_package_manager
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout="$wait_seconds" \
    install -y -qq --no-install-recommends "${missing[@]}"
