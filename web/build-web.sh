#!/usr/bin/env bash
# Builds the web app into a folder of static files:
#
#   web/build-web.sh SCENE.json OUT
#
# the native side with the web preset (emscripten, build/web), the site's npm packages as
# package-lock.json fixes them, then the site from the shipped scene SCENE.json into OUT.
set -euo pipefail
cd "$(dirname "$0")/.."
scene=$(realpath "$1")
out=$(realpath -m "$2")

cmake --preset web >/dev/null
cmake --build --preset web
if [[ ! -d web/node_modules ]] || [[ web/package-lock.json -nt web/node_modules/.package-lock.json ]]; then
    npm ci --prefix web --no-audit --no-fund --loglevel=error
fi
node web/build/build-site.mjs --scene "$scene" --native build/web/web --out "$out"
