#!/usr/bin/python3
"""cold_start.py DISPLAY PAIRS FOLDER:PROGRAM:TITLE FOLDER:PROGRAM:TITLE

What a teacher waits for: the time from launching a program to its main window being mapped on
the X server. The two programs are launched alternately, PAIRS times each (after one untimed
launch of each), and ended once mapped. Prints "metric cold_start_<PROGRAM> <median ms> ms" for
each, in the order given. Needs python3-xlib, hence /usr/bin/python3.
"""

import os
import signal
import statistics
import subprocess
import sys
import time

from Xlib import X, display as xdisplay

TIMEOUT_SECONDS = 60


def title_of(window):
    try:
        name = window.get_wm_name()
    except Exception:  # the window may be gone already
        return None
    return name.decode("utf-8", "replace") if isinstance(name, bytes) else name


def launch_until_mapped(dpy, folder, program, title):
    root = dpy.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    dpy.sync()
    while dpy.pending_events():
        dpy.next_event()
    env = dict(os.environ, DISPLAY=dpy.get_display_name())
    start = time.monotonic()
    proc = subprocess.Popen([os.path.join(folder, program)], cwd=folder, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while True:
            if time.monotonic() - start > TIMEOUT_SECONDS or proc.poll() is not None:
                raise SystemExit(f"cold_start: {program} mapped no window titled {title}")
            if not dpy.pending_events():
                time.sleep(0.0005)
                continue
            event = dpy.next_event()
            if event.type == X.MapNotify and title_of(event.window) == title:
                return (time.monotonic() - start) * 1000.0
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def main():
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    dpy = xdisplay.Display(sys.argv[1])
    pairs = int(sys.argv[2])
    programs = [arg.split(":", 2) for arg in sys.argv[3:5]]
    for folder, program, title in programs:
        launch_until_mapped(dpy, folder, program, title)
    times = {program: [] for _, program, _ in programs}
    for i in range(pairs):
        # Alternating which goes first keeps drift from favouring either.
        order = programs if i % 2 == 0 else list(reversed(programs))
        for folder, program, title in order:
            times[program].append(launch_until_mapped(dpy, folder, program, title))
    for _, program, _ in programs:
        print(f"metric cold_start_{program} {statistics.median(times[program]):.3f} ms", flush=True)


if __name__ == "__main__":
    main()
