#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh" release
if [ -x "$here/build/tavrin" ]; then
  exec "$here/build/tavrin" "$@"
fi
exec "$here/build/tavrin-cli" filter --type lowpass --taps 25 --window hamming --cutoff 0.3 --width 16 "$@"
