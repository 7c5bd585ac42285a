#!/usr/bin/env bash
# Installs a build into a scratch folder and checks the tree as a software centre sees it: every
# file in its place, and the metainfo valid together with the desktop entry it launches. Then, as
# a file manager sees it: a comment bank has its own type, opened by Quillon's desktop entry.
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
    share/icons/hicolor/scalable/apps/quillon.svg share/metainfo/org.example.quillon.metainfo.xml \
    share/mime/packages/org.example.quillon.xml; do
    if [ ! -f "$stage/usr/$f" ]; then
        echo "not installed: /usr/$f"
        status=1
    fi
done
"$appstreamcli" validate-tree --no-net --strict "$stage" || status=1

bank_type=application/x-quillon-bank
fail_type() {
    echo "comment bank type: $*"
    status=1
}
for tool in update-mime-database update-desktop-database gio; do
    if ! command -v $tool >/dev/null; then
        echo "$tool not found: the comment bank type check is skipped"
        exit $status
    fi
done
# What dpkg's triggers do on the installed system, here on the scratch tree alone.
mime="$stage/usr/share/mime"
XDG_DATA_DIRS="$stage/usr/share" update-mime-database "$mime" || fail_type "update-mime-database failed"
update-desktop-database "$stage/usr/share/applications" || fail_type "update-desktop-database failed"
[ -f "$mime/$bank_type.xml" ] || fail_type "no $bank_type in the database"
grep -qx "$bank_type text/plain" "$mime/subclasses" || fail_type "not a kind of text/plain"

# Files of the type, looked at with the scratch tree before the system's own data, by a user with
# nothing of their own.
home="$stage/home"
mkdir -p "$home/data" "$home/config"
for name in "Year 7.qbk" "ENGLISH.QBA" "notes.txt"; do
    printf 'Title\r\nComment\r\n' >"$stage/$name"
done
gio_() {
    env -i PATH="$stage/usr/bin:$PATH" HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
        XDG_DATA_DIRS="$stage/usr/share:/usr/local/share:/usr/share" GIO_USE_VFS=local \
        gio "$@"
}
for case in "Year 7.qbk=$bank_type" "ENGLISH.QBA=$bank_type" "notes.txt=text/plain"; do
    name=${case%%=*}
    want=${case#*=}
    got="$(gio_ info -a standard::content-type "$stage/$name" | sed -n 's/^ *standard::content-type: //p')"
    [ "$got" = "$want" ] || fail_type "$name is '$got', not $want"
done
# GIO lists only applications whose program is on the PATH.
default="$(gio_ mime "$bank_type" | sed -n '1p')"
case "$default" in
*org.example.quillon.desktop*) ;;
*) fail_type "opened by default with: $default" ;;
esac
exit $status
