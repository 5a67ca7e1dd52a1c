#!/usr/bin/env bash
# Runs one desktop test; a failed one gets one more try, named in $VELMORA3_RETRIED_FILE when that
# passes. These tests draw through Xvfb, WebKitGTK and GStreamer beside the other suites, so a load
# spike can starve one, as the page suites' retries allow for; a fault fails both tries.
# Usage: retry_once.sh <test name> <script> <velmora3-test-host> <artifacts dir> [script arguments...]
set -uo pipefail
name=$1
shift
"$@" && exit 0
artifacts=$3
if [[ -d $artifacts ]]; then
  rm -rf "$artifacts-first-try"
  mv "$artifacts" "$artifacts-first-try"
fi
echo "$name failed; one more try (the first try's artifacts: $artifacts-first-try)"
"$@" || exit 1
[[ -n ${VELMORA3_RETRIED_FILE:-} ]] && echo "  ↻ native › $name (passed on retry 1)" >>"$VELMORA3_RETRIED_FILE"
exit 0
