#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed tavrin offscreen on an
# empty home: the library must be seeded from the installed samples, the manual must lie where
# the program looks for it, and the desktop files must pass their validators.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
home=$work/home
mkdir -p "$home"

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

[ -x "$prefix/bin/tavrin" ] || fail "no installed tavrin"
# The program looks for its resources in ../share/tavrin/resources from its own folder.
resources=$prefix/share/tavrin/resources
manual=$resources/TavrinUserManual.pdf
[ -s "$manual" ] || fail "no manual at $manual"
[ "$(head -c 5 "$manual")" = "%PDF-" ] || fail "$manual is not a PDF"
[ ! -e "$resources/desktop" ] || fail "desktop files copied among the resources"

env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
  timeout 60 "$prefix/bin/tavrin" --quit-after-start || fail "installed tavrin did not start and quit"

library=$home/.local/share/Tavrin
for folder_count in filter:6 signal:5 projectOne:1 projectTwo:1; do
  folder=${folder_count%%:*}
  want=${folder_count##*:}
  have=$(find "$library/$folder" -maxdepth 1 -type f | wc -l)
  [ "$have" -eq "$want" ] || fail "$folder holds $have designs, expected $want"
  for sample in "$library/$folder"/*; do
    cmp -s "$sample" "$resources/samples/$(basename "$sample")" || fail "$sample differs from its sample"
  done
done

desktop=$prefix/share/applications/org.tavrin.Tavrin.desktop
metainfo=$prefix/share/metainfo/org.tavrin.Tavrin.metainfo.xml
[ -s "$prefix/share/icons/hicolor/scalable/apps/org.tavrin.Tavrin.svg" ] || fail "no icon"
desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
appstreamcli validate --no-net "$metainfo" >/dev/null || fail "appstreamcli refused $metainfo"
echo "installed tavrin started, seeded $library and found its manual"
