#!/usr/bin/env bash
# Installs the Debian package on this machine, checks that a comment bank file is of Quillon's own
# type and opens in Quillon for a plain user, starts Quillon by its menu entry's command as that
# user, whose home is a fresh folder, closes it like a user would, and checks that the settings
# went to that user's configuration folder and nowhere near the program. Then removes the package
# and checks that it is gone, its type with it.
#
# Needs root (to install); exits 77, which CTest reports as skipped, otherwise.
#   QUILLON_DEB=/path/to/quillon.deb  test this package instead of building one with scripts/package
#   QUILLON_PACKAGE_FROM=FOLDER       make it from the program of this build folder
#                                     (scripts/package FOLDER) rather than a build of its own
set -euo pipefail

src="$(cd "$(dirname "$0")/.." && pwd)"
tools="$src/tests/tools"
source "$tools/xvfb.sh"
python=/usr/bin/python3 # python3-xlib lives here, not in whatever python3 is first on PATH
package=quillon
test_user=quillon-test
desktop_file=/usr/share/applications/org.example.quillon.desktop
mime_package=/usr/share/mime/packages/org.example.quillon.xml
bank_type=application/x-quillon-bank
bank_type_file=/usr/share/mime/$bank_type.xml # written by update-mime-database
start_timeout=60
close_timeout=30
# Set while this run has the package installed, so an interrupted run can be told apart from a
# copy someone installed on purpose.
installed_marker=/var/lib/quillon-package-test.installed

say() { echo "package_install: $*"; }
fail() {
    say "FAIL: $*"
    exit 1
}

if [ "$(id -u)" -ne 0 ]; then
    say "SKIP: installing a package needs root"
    exit 77
fi

# Two runs at once (another worktree's tests) would install and remove the package under each
# other's feet.
lock_dir=/run/lock
[ -d "$lock_dir" ] || lock_dir=/tmp
exec 9>"$lock_dir/quillon-package-test.lock"
if ! flock -n 9; then
    say "waiting for another run of this test to finish"
    flock -w 1800 9 || fail "another run of this test held the lock for half an hour"
fi

work=""
xvfb_pid=""
app_pid=""
we_installed=""
we_created_user=""

stop_process() { # pid: TERM, then KILL when it does not end within five seconds
    local pid=$1 i
    kill -0 "$pid" 2>/dev/null || return 0
    kill "$pid" 2>/dev/null || true
    for i in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

remove_package() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 remove -y -qq "$package"
}

is_installed() {
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"
}

cleanup() {
    local rc=$?
    trap - EXIT INT TERM HUP
    [ -n "$app_pid" ] && stop_process "$app_pid"
    [ -n "$xvfb_pid" ] && stop_process "$xvfb_pid"
    if [ -n "$we_installed" ] && is_installed; then
        say "removing the package left installed by this run"
        remove_package >/dev/null 2>&1 || dpkg -r "$package" >/dev/null 2>&1 || true
    fi
    is_installed || rm -f "$installed_marker"
    [ -n "$we_created_user" ] && userdel "$test_user" >/dev/null 2>&1
    [ -n "$work" ] && rm -rf "$work"
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

if is_installed; then
    if [ -f "$installed_marker" ]; then
        say "removing the package an interrupted run left installed"
        remove_package
        rm -f "$installed_marker"
    else
        say "SKIP: a $package package is already installed here; not replacing it"
        exit 77
    fi
fi

deb="${QUILLON_DEB:-}"
if [ -z "$deb" ]; then
    say "building the package with scripts/package ${QUILLON_PACKAGE_FROM:-}"
    deb="$("$src/scripts/package" ${QUILLON_PACKAGE_FROM:+"$QUILLON_PACKAGE_FROM"} | tail -n 1)"
fi
[ -f "$deb" ] || fail "no package at '$deb'"
deb="$(realpath "$deb")"
say "package: $deb"
say "Depends: $(dpkg-deb --field "$deb" Depends)"

# A plain user with no rights to /usr/bin.
if ! id -u "$test_user" >/dev/null 2>&1; then
    useradd --system --user-group --no-create-home --home-dir /nonexistent \
        --shell /usr/sbin/nologin "$test_user"
    we_created_user=yes
fi
test_uid="$(id -u "$test_user")"
[ "$test_uid" -ne 0 ] || fail "$test_user is root"

work="$(mktemp -d /tmp/quillon-package-test.XXXXXX)"
chmod 755 "$work"
home="$work/home"
runtime="$work/runtime"
mkdir -m 700 "$home" "$runtime"
chown "$test_user:" "$home" "$runtime"

touch "$installed_marker"
we_installed=yes
say "installing"
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "$deb" >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log"
    fail "the package did not install"
}
is_installed || fail "dpkg does not list $package as installed"
for f in /usr/bin/quillon "$desktop_file" /usr/share/icons/hicolor/scalable/apps/quillon.svg \
    /usr/share/metainfo/org.example.quillon.metainfo.xml "$mime_package"; do
    [ -f "$f" ] || fail "$f was not installed"
done

# The menu entry's command, found the way a desktop finds it: on PATH; the file opened is passed.
exec_line="$(sed -n 's/^Exec=//p' "$desktop_file")"
[ "$exec_line" = "quillon %f" ] || fail "unexpected Exec line '$exec_line'"
exec_line=${exec_line% %f} # started from the menu, with no file
user_path=/usr/local/bin:/usr/bin:/bin
resolved="$(PATH=$user_path command -v "$exec_line")"
[ "$resolved" = /usr/bin/quillon ] || fail "'$exec_line' runs '$resolved', not /usr/bin/quillon"

# The comment bank type, as a file manager sees it: dpkg's triggers have built it into the MIME
# database and indexed the desktop entry under it. GIO is what GNOME's file manager asks.
[ -f "$bank_type_file" ] || fail "no $bank_type_file: the MIME database was not rebuilt"
grep -q "^$bank_type=.*org.example.quillon.desktop" /usr/share/applications/mimeinfo.cache ||
    fail "the desktop entry is not indexed under $bank_type"
if ! command -v gio >/dev/null; then
    say "installing gio (libglib2.0-bin)"
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
        --no-install-recommends libglib2.0-bin >/dev/null
fi
as_user() {
    env -i HOME="$home" USER="$test_user" LOGNAME="$test_user" PATH="$user_path" LANG=C.UTF-8 \
        XDG_RUNTIME_DIR="$runtime" GIO_USE_VFS=local \
        setpriv --reuid="$test_user" --regid="$test_user" --init-groups -- "$@"
}
for name in "Year 7.qbk" "ENGLISH.QBA"; do
    printf 'Attitude\r\n# works hard.\r\n' >"$home/$name"
    chown "$test_user:" "$home/$name"
    type="$(as_user gio info -a standard::content-type "$home/$name" |
        sed -n 's/^ *standard::content-type: //p')" || true
    [ "$type" = "$bank_type" ] || fail "$name is of type '$type', not $bank_type"
done
default_app="$(as_user gio mime "$bank_type" | sed -n '1p')" || true
case "$default_app" in
*org.example.quillon.desktop*) ;;
*) fail "a comment bank opens with: $default_app" ;;
esac
say "comment banks: $bank_type, opened by org.example.quillon.desktop"
rm -f "$home/Year 7.qbk" "$home/ENGLISH.QBA"

# An X server on a free display; it writes the display number once it accepts clients.
start_xvfb "$work" 1280x800 || fail "Xvfb did not start"
say "Xvfb on $display"

(
    cd "$home"
    exec env -i HOME="$home" USER="$test_user" LOGNAME="$test_user" PATH="$user_path" \
        LANG=C.UTF-8 DISPLAY="$display" XDG_RUNTIME_DIR="$runtime" \
        setpriv --reuid="$test_user" --regid="$test_user" --init-groups -- "$exec_line"
) >"$work/quillon.log" 2>&1 &
app_pid=$!

if ! "$python" "$tools/wait_window.py" "$display" Quillon "$start_timeout" >/dev/null; then
    cat "$work/quillon.log"
    fail "no window titled Quillon within $start_timeout s"
fi
uid_line="$(grep '^Uid:' "/proc/$app_pid/status" 2>/dev/null)" || fail "the program ended at once"
read -r _ app_uid _ <<<"$uid_line"
[ "$app_uid" = "$test_uid" ] || fail "the program runs as uid $app_uid, not $test_user ($test_uid)"

# An error box at start-up would be a second window (it is titled Quillon too, but it is a
# dialog); give anything queued a moment to show.
sleep 1
"$python" "$tools/close_window.py" --list "$display" >"$work/windows"
say "windows shown:"
sed 's/^/    /' "$work/windows"
[ "$(wc -l <"$work/windows")" -eq 1 ] || fail "expected the main window alone"
read -r _ _ window_type window_title <"$work/windows"
[ "$window_type" = normal ] && [ "$window_title" = Quillon ] ||
    fail "the one window shown is not the main window"

"$python" "$tools/close_window.py" "$display" Quillon "$close_timeout" ||
    fail "the main window did not close on WM_DELETE_WINDOW"
for _ in $(seq $((close_timeout * 10))); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program still runs $close_timeout s after its window closed"
app_rc=0
wait "$app_pid" || app_rc=$?
app_pid=""
say "program output:"
sed 's/^/    /' "$work/quillon.log"
[ "$app_rc" -eq 0 ] || fail "the program ended with status $app_rc"

settings="$home/.config/quillon/qbk.cfg"
say "files in the user's home:"
(cd "$home" && find . -mindepth 1 | sort | sed 's/^/    /')
[ -f "$settings" ] || fail "no settings file at ~/.config/quillon/qbk.cfg"
[ "$(stat -c %U "$settings")" = "$test_user" ] || fail "the settings file is not the user's"
lines="$(wc -l <"$settings")"
crlf_lines="$(grep -c $'\r$' "$settings" || true)"
[ "$lines" -eq 25 ] && [ "$crlf_lines" -eq 25 ] ||
    fail "settings file has $lines lines, $crlf_lines ending in CR LF; expected 25 and 25"
[ "$(sed -n '1p' "$settings")" = $'his\r' ] && [ "$(sed -n '14p' "$settings")" = $'---\r' ] ||
    fail "the settings file does not hold the first-run values"
say "settings file: ~/.config/quillon/qbk.cfg, $lines lines"

# Nothing beside the program: no settings file (nor its temporary), nothing of the user's, and
# every packaged file unchanged.
written="$(find /usr/bin -maxdepth 1 \( -name 'qbk.cfg*' -o -user "$test_user" \) -print)"
[ -z "$written" ] || fail "written beside the program: $written"
dpkg --verify "$package" || fail "installed files of the package changed"

say "removing"
remove_package >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log"
    fail "the package did not remove"
}
rm -f "$installed_marker"
we_installed=""
! is_installed || fail "dpkg still lists $package as installed"
for f in /usr/bin/quillon "$desktop_file" /usr/share/icons/hicolor/scalable/apps/quillon.svg \
    /usr/share/metainfo/org.example.quillon.metainfo.xml "$mime_package" "$bank_type_file"; do
    [ ! -e "$f" ] || fail "$f is still there after removal"
done
! grep -q "org.example.quillon.desktop" /usr/share/applications/mimeinfo.cache ||
    fail "the desktop entry is still indexed after removal"
say "PASS"
