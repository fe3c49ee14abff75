"""The browser lookup two ways, on a private desktop with one browser entry: GIO in the
program's own process (loading the library, the first lookup, a later one), against a run of
xdg-mime, which the program used to start for it. Each figure is a median over fresh processes.

    /usr/bin/python3 bench/lookup.py [runs]
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

GIO = """
import ctypes, time
t0 = time.perf_counter()
gio = ctypes.CDLL("libgio-2.0.so.0")
t1 = time.perf_counter()
gio.g_app_info_get_default_for_type.restype = ctypes.c_void_p
assert gio.g_app_info_get_default_for_type(b"x-scheme-handler/https", 0)
t2 = time.perf_counter()
gio.g_app_info_get_default_for_type(b"x-scheme-handler/https", 0)
t3 = time.perf_counter()
print((t1 - t0) * 1e3, (t2 - t1) * 1e3, (t3 - t2) * 1e3)
"""


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 15
    with tempfile.TemporaryDirectory() as root:
        apps = os.path.join(root, "data", "applications")
        os.makedirs(apps)
        os.makedirs(os.path.join(root, "config"))
        with open(os.path.join(apps, "web.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Web\nExec=true %u\n")
        with open(os.path.join(root, "config", "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\nx-scheme-handler/https=web.desktop\n")
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(root, "data"), XDG_CONFIG_HOME=os.path.join(root, "config"))
        env.pop("XDG_CURRENT_DESKTOP", None)
        gio = [list(map(float, subprocess.run([sys.executable, "-c", GIO], env=env, capture_output=True,
                                              text=True, check=True).stdout.split())) for _ in range(runs)]
        xdg = []
        for _ in range(runs):
            start = time.perf_counter()
            subprocess.run(["xdg-mime", "query", "default", "x-scheme-handler/https"], env=env,
                           capture_output=True, check=True)
            xdg.append((time.perf_counter() - start) * 1e3)
    for i, what in enumerate(("GIO: load the library", "GIO: first lookup", "GIO: a later lookup")):
        print("%-24s median %7.2f ms" % (what, statistics.median(r[i] for r in gio)))
    print("%-24s median %7.2f ms (min %.2f, max %.2f)" % ("xdg-mime run", statistics.median(xdg), min(xdg), max(xdg)))


if __name__ == "__main__":
    main()
