#!/usr/bin/python3
"""wait_window.py DISPLAY NAME TIMEOUT: waits until a window titled NAME is shown.

Prints the window's id; exit status 0 when shown, 1 on timeout. The same as
close_window.py --wait.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.argv.insert(1, "--wait")

import close_window  # noqa: E402

sys.exit(close_window.main())
