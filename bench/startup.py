"""Start-up time (process start to the window visible with its first frame painted)
and peak memory of the program, on a private X desktop.

    /usr/bin/python3 bench/startup.py build/velmoracle [runs]
"""

import os
import statistics
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import desktop  # noqa: E402

BASE_PIXEL = (60, 10)  # inside the title bar of the base picture


def painted(d, wid, path):
    # An unpainted window is black under Xvfb. Read the pixel from the XWD dump itself:
    # converting each frame would cost more than the start-up being measured.
    if d.run(["xwd", "-silent", "-id", str(wid), "-out", path]).returncode != 0:
        return False
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header, bpp, stride, ncolors = fields[0], fields[11], fields[12], fields[19]
    at = header + 12 * ncolors + BASE_PIXEL[1] * stride + BASE_PIXEL[0] * bpp // 8
    return any(data[at:at + bpp // 8])


def vm_hwm_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    d = desktop.Desktop().start()
    visible, painted_at, hwm, cpu = [], [], [], []
    try:
        for _ in range(runs):
            s = desktop.Session(d, program)
            try:
                t0 = time.monotonic()
                proc = s.start()
                wid = desktop.wait_for(d.windows, 20, 0.01)
                t1 = time.monotonic()
                desktop.wait_for(lambda: painted(d, wid[0], s.path("f.xwd")), 20, 0.01)
                t2 = time.monotonic()
                time.sleep(3)  # the opening and the light effect running
                visible.append(t1 - t0)
                painted_at.append(t2 - t0)
                hwm.append(vm_hwm_kib(proc.pid))
                cpu.append(cpu_seconds(proc.pid))
            finally:
                s.close()
    finally:
        d.stop()
    print("window visible   median %.0f ms (min %.0f, max %.0f)" %
          tuple(1000 * v for v in (statistics.median(visible), min(visible), max(visible))))
    print("first frame      median %.0f ms (min %.0f, max %.0f)" %
          tuple(1000 * v for v in (statistics.median(painted_at), min(painted_at), max(painted_at))))
    print("peak memory      VmHWM median %.1f MiB" % (statistics.median(hwm) / 1024))
    print("CPU in first ~3 s median %.2f s" % statistics.median(cpu))


if __name__ == "__main__":
    main()
