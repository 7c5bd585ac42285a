#!/usr/bin/python3
"""Waits for, lists or closes top-level X11 windows by their title.

    close_window.py DISPLAY NAME TIMEOUT          close: wait for the window, send it
                                                  WM_DELETE_WINDOW, wait until it is gone
    close_window.py --wait DISPLAY NAME TIMEOUT   only wait until the window is shown
    close_window.py --list DISPLAY                print every shown top-level window

A window counts when it is viewable and its title (_NET_WM_NAME, else WM_NAME) equals NAME
exactly. Exit status: 0 done, 1 timed out, 2 bad arguments or no X server.
Needs python3-xlib, hence /usr/bin/python3 rather than whatever python3 is first on PATH.
"""

import argparse
import sys
import time

from Xlib import X, Xatom, display as xdisplay, error as xerror
from Xlib.protocol import event as xevent

POLL_SECONDS = 0.1


def connect(name, deadline):
    """Connects to the X server, retrying while it may still be starting."""
    while True:
        try:
            return xdisplay.Display(name)
        except (xerror.DisplayError, ConnectionError, OSError) as failure:
            if time.monotonic() >= deadline:
                raise SystemExit(f"cannot open display {name}: {failure}") from None
            time.sleep(POLL_SECONDS)


def window_title(dpy, window):
    utf8 = dpy.intern_atom("UTF8_STRING")
    prop = window.get_full_property(dpy.intern_atom("_NET_WM_NAME"), utf8)
    if prop is not None and prop.value:
        value = prop.value
        return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
    prop = window.get_full_property(Xatom.WM_NAME, X.AnyPropertyType)
    if prop is not None and prop.value:
        value = prop.value
        return value.decode("latin-1") if isinstance(value, bytes) else str(value)
    return None


def window_types(dpy, window):
    prop = window.get_full_property(dpy.intern_atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM)
    if prop is None:
        return []
    prefix = "_NET_WM_WINDOW_TYPE_"
    names = (dpy.get_atom_name(atom) for atom in prop.value)
    return [n[len(prefix):].lower() if n.startswith(prefix) else n for n in names]


def client_windows(dpy):
    """Top-level client windows: children of the root, or, under a window manager that
    reparents, the child of a frame that carries WM_STATE."""
    wm_state = dpy.intern_atom("WM_STATE")
    found = []
    for child in dpy.screen().root.query_tree().children:
        try:
            if child.get_full_property(wm_state, X.AnyPropertyType) is not None \
                    or window_title(dpy, child) is not None:
                found.append(child)
                continue
            for inner in child.query_tree().children:
                if inner.get_full_property(wm_state, X.AnyPropertyType) is not None:
                    found.append(inner)
        except xerror.XError:
            pass  # the window went away while we looked at it
    return found


def shown_windows(dpy):
    """(window, title, types, geometry) of every viewable top-level client window."""
    shown = []
    for window in client_windows(dpy):
        try:
            attributes = window.get_attributes()
            if attributes.map_state != X.IsViewable or attributes.override_redirect:
                continue
            geometry = window.get_geometry()
            shown.append((window, window_title(dpy, window), window_types(dpy, window),
                          (geometry.width, geometry.height)))
        except xerror.XError:
            pass
    return shown


def matching(dpy, title):
    return [entry[0] for entry in shown_windows(dpy) if entry[1] == title]


def wait_for(dpy, title, deadline):
    while True:
        windows = matching(dpy, title)
        if windows:
            return windows
        if time.monotonic() >= deadline:
            return []
        time.sleep(POLL_SECONDS)


def send_delete(dpy, window):
    protocols = dpy.intern_atom("WM_PROTOCOLS")
    delete = dpy.intern_atom("WM_DELETE_WINDOW")
    message = xevent.ClientMessage(window=window, client_type=protocols,
                                   data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    dpy.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--wait", action="store_true", help="only wait for the window")
    mode.add_argument("--list", action="store_true", help="list the shown windows")
    parser.add_argument("display")
    parser.add_argument("name", nargs="?")
    parser.add_argument("timeout", nargs="?", type=float, default=30.0)
    args = parser.parse_args()
    if not args.list and args.name is None:
        parser.error("the window name is required")

    deadline = time.monotonic() + args.timeout
    try:
        dpy = connect(args.display, deadline)
    except SystemExit as failure:
        print(failure, file=sys.stderr)
        return 2

    if args.list:
        for window, title, types, (width, height) in shown_windows(dpy):
            print(f"0x{window.id:08x} {width}x{height} {','.join(types) or '-'} {title or ''}")
        return 0

    windows = wait_for(dpy, args.name, deadline)
    if not windows:
        print(f"no window named {args.name!r} within {args.timeout:g} s", file=sys.stderr)
        return 1
    if args.wait:
        print(" ".join(f"0x{w.id:08x}" for w in windows))
        return 0

    for window in windows:
        try:
            send_delete(dpy, window)
        except xerror.XError:
            pass  # already gone
    # The close counts once the window is unmapped or destroyed, within a fresh timeout.
    deadline = time.monotonic() + args.timeout
    while matching(dpy, args.name):
        if time.monotonic() >= deadline:
            print(f"window {args.name!r} still shown {args.timeout:g} s after the close request",
                  file=sys.stderr)
            return 1
        time.sleep(POLL_SECONDS)
    return 0


if __name__ == "__main__":
    sys.exit(main())
