#!/usr/bin/env python3
"""Start-up of the real game: the time from exec to its first frame (the main
menu's, the splash being skipped) and the process time and resident memory
at that moment, over several runs. Needs an X display; run with
LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software renderer.

Usage: startup_bench.py <zelvane binary> [runs] [--safe_mode ...extra flags]
"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

MARK = b"First frame drawn."


def one_run(game, flags):
    hz = os.sysconf("SC_CLK_TCK")
    start = time.monotonic()
    process = subprocess.Popen([os.path.join(game, "zelvane")] + flags, cwd=game, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    menu = None
    try:
        for line in process.stdout:
            if MARK in line:
                seconds = time.monotonic() - start
                with open(f"/proc/{process.pid}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
                cpu = (int(fields[11]) + int(fields[12])) / hz
                with open(f"/proc/{process.pid}/status") as status:
                    rss = next(int(l.split()[1]) for l in status if l.startswith("VmRSS:")) / 1024.0
                menu = (seconds, cpu, rss)
                break
    finally:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    return menu


def main():
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    flags = sys.argv[3:]
    folder = os.path.dirname(binary)
    with tempfile.TemporaryDirectory() as work:
        game = os.path.join(work, "game")
        os.makedirs(game)
        shutil.copy(binary, os.path.join(game, "zelvane"))
        os.symlink(os.path.join(folder, "media"), os.path.join(game, "media"))
        for name in os.listdir(folder):
            if name.startswith("OpeningBook"):
                os.symlink(os.path.join(folder, name), os.path.join(game, name))
        with open(os.path.join(game, "config.cfg"), "w") as config:
            config.write('"/Game/RunCount" "20"\n')
        os.environ["HOME"] = work
        os.environ["XDG_CONFIG_HOME"] = os.path.join(work, ".config")
        one_run(game, flags)  # warms the page cache and the shader cache
        results = [r for r in (one_run(game, flags) for _ in range(runs)) if r]
    if not results:
        sys.exit("the game never drew its first frame")
    for name, index, unit in (("to the first frame", 0, "s"), ("process time", 1, "s"), ("resident", 2, "MB")):
        values = [r[index] for r in results]
        print(f"{name}: median {statistics.median(values):.3f} {unit}, min {min(values):.3f}, max {max(values):.3f}"
              f" ({len(values)} runs)")


if __name__ == "__main__":
    main()
