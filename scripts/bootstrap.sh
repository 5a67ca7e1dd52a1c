#!/usr/bin/env bash
# Installs what is missing, and only that: Debian packages from debian-packages.txt, then the
# page's npm packages from the lock file.
set -euo pipefail
cd "$(dirname "$0")/.."

# A second make in the same clone waits here rather than run npm ci over the first one's.
exec 9<"${BASH_SOURCE[0]}"
flock 9

mapfile -t wanted < <(grep -Ev '^\s*(#|$)' scripts/debian-packages.txt)
missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if ((${#missing[@]})); then
  echo "bootstrap: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  # Another package manager at work (an upgrade, another clone's bootstrap) is waited for.
  apt_get=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300)
  # The package lists have no lock wait of their own.
  for attempt in $(seq 150); do
    if output=$("${apt_get[@]}" update -qq 2>&1); then break; fi
    if ! grep -q 'Could not get lock' <<<"$output" || ((attempt == 150)); then
      echo "$output" >&2
      exit 1
    fi
    sleep 2
  done
  "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi

# Node is Debian's own package on a plain Debian 12, which is too old for the page's tools.
node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if [ "$node_major" -lt 20 ]; then
  echo "bootstrap: Node.js 20 or newer is needed (found ${node_major}); install it and run again" >&2
  exit 1
fi

stamp=node_modules/.bootstrap-lock
if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
  echo "bootstrap: npm ci"
  # better-sqlite3 compiles its native part on every core.
  JOBS=max npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json "$stamp"
fi
