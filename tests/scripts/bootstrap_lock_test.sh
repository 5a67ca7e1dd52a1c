#!/usr/bin/env bash
# Bootstrap while another package manager holds the locks: it waits and then installs, instead
# of failing at once. Runs the real apt-get against a package database of its own, in which the
# one wanted package is already installed, so nothing on the machine changes.
# Usage: bootstrap_lock_test.sh <repository>
set -euo pipefail
repo=$(realpath "$1")
work=$(mktemp -d /tmp/velmora-bootstrap-XXXXXX)
holder=''
trap '[[ -z $holder ]] || kill "$holder" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "bootstrap lock test failed: $*" >&2; exit 1; }

# A clone with the script, one wanted package, and npm packages already installed.
mkdir -p "$work/clone/scripts" "$work/clone/node_modules"
cp "$repo/scripts/bootstrap.sh" "$work/clone/scripts/"
echo velmora-lock-probe >"$work/clone/scripts/debian-packages.txt"
echo '{}' >"$work/clone/package-lock.json"
cp "$work/clone/package-lock.json" "$work/clone/node_modules/.bootstrap-lock"

# apt's own folders, holding the probe package as installed.
apt=$work/apt
mkdir -p "$apt/dpkg" "$apt/state/lists/partial" "$apt/cache/archives/partial" "$apt/etc/apt.conf.d" \
  "$apt/etc/preferences.d" "$apt/etc/sources.list.d" "$apt/log"
touch "$apt/etc/sources.list"
printf '%s\n' 'Package: velmora-lock-probe' 'Status: install ok installed' 'Architecture: all' 'Version: 1.0' \
  'Maintainer: Velmora tests <tests@example.com>' 'Description: lock probe' '' >"$apt/dpkg/status"
cat >"$work/apt.conf" <<CONF
Dir::State::status "$apt/dpkg/status";
Dir::State "$apt/state";
Dir::Cache "$apt/cache";
Dir::Etc "$apt/etc";
Dir::Etc::main "/dev/null";
Dir::Log "$apt/log";
CONF
export APT_CONFIG=$work/apt.conf

# dpkg-query sees the package missing, so bootstrap asks apt for it; sudo just runs the command.
mkdir -p "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/dpkg-query" "$work/bin/sudo"
export PATH="$work/bin:$PATH"

# Another package manager holds the package lists and the dpkg lock for two seconds.
readonly held_for=2
python3 - "$apt/state/lists/lock" "$apt/dpkg/lock-frontend" "$apt/dpkg/lock" "$held_for" >"$work/holder.log" <<'PY' &
import fcntl, sys, time
locks = [open(path, "w") for path in sys.argv[1:4]]
for lock in locks:
    fcntl.lockf(lock, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(float(sys.argv[4]))
PY
holder=$!
for _ in $(seq 100); do grep -q held "$work/holder.log" && break; sleep 0.1; done
grep -q held "$work/holder.log" || fail "the lock holder did not start"

start=$SECONDS
output=$("$work/clone/scripts/bootstrap.sh" 2>&1) || fail "bootstrap failed while the locks were held:
$output"
waited=$((SECONDS - start))
[[ $output == *"bootstrap: installing velmora-lock-probe"* ]] || fail "bootstrap did not ask for the package: $output"
((waited >= held_for - 1)) || fail "bootstrap finished in ${waited} s, before the locks were let go"
echo "bootstrap waited ${waited} s for the package manager and then went on"
