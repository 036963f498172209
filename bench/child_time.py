#!/usr/bin/env python3
"""bench/child_time.py COMMAND...: runs COMMAND once (no input, output thrown away) and prints
"ELAPSED CPU" in seconds with six decimals: the wall time from starting the child to reaping
it, and the child's user and system time as the kernel counts them (os.wait4). /usr/bin/time
reports both in steps of 10 ms, too coarse for a run of a few tens of milliseconds."""
import os
import subprocess
import sys
import time


def main():
    start = time.perf_counter()
    child = subprocess.Popen(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    print(f"{elapsed:.6f} {usage.ru_utime + usage.ru_stime:.6f}")


if __name__ == "__main__":
    main()
