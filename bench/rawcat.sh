#!/bin/sh
# The floor of keystroke-to-screen through a pseudo-terminal on this machine: a raw-mode echo.
stty raw -echo
exec cat
