#!/usr/bin/env bash
# Installs a build into a scratch folder and checks the tree as a software centre sees it: every
# file in its place, and the metainfo valid together with the desktop entry it launches.
#   install_tree_check.sh BUILD_DIR [CMAKE [APPSTREAMCLI]]
set -euo pipefail
build=$1
cmake=${2:-cmake}
appstreamcli=${3:-appstreamcli}
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" "$cmake" --install "$build" --prefix /usr >/dev/null
status=0
for f in bin/quillon share/applications/org.example.quillon.desktop \
    share/icons/hicolor/scalable/apps/quillon.svg share/metainfo/org.example.quillon.metainfo.xml; do
    if [ ! -f "$stage/usr/$f" ]; then
        echo "not installed: /usr/$f"
        status=1
    fi
done
"$appstreamcli" validate-tree --no-net --strict "$stage" || status=1
exit $status
