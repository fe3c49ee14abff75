"""What the set-up scripts do when packages are missing: as root, as a user with sudo, and
as a user without it. apt-get, sudo and cmake are stand-ins that write down how they were
called; dpkg-query says that nothing is installed."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NOBODY = 65534
TOOLS = ("bash", "env", "dirname", "basename", "grep", "nproc", "cat")

RECORDER = """#!/bin/bash
echo "$(basename "$0") DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} $*" >> "%(log)s"
%(then)s
"""


def setUpModule():
    # A test that cannot run fails: these run the scripts as another user.
    if os.geteuid() != 0:
        raise RuntimeError("needs root to run the scripts as another user")


class SetupScriptTest(unittest.TestCase):

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="velmoracle-setup-")
        self.addCleanup(shutil.rmtree, self.work, True)
        os.chmod(self.work, 0o755)
        self.scripts = os.path.join(self.work, "checkout", "scripts")
        shutil.copytree(os.path.join(SOURCE_DIR, "scripts"), self.scripts)
        self.bin = os.path.join(self.work, "bin")
        os.makedirs(self.bin)
        for tool in TOOLS:
            os.symlink(shutil.which(tool), os.path.join(self.bin, tool))
        self.log = os.path.join(self.work, "calls.log")
        open(self.log, "w").close()
        os.chmod(self.log, 0o666)
        self.stub("dpkg-query", "exit 1")
        self.stub("apt-get", "exit 0")
        self.stub("cmake", "exit 0")
        self.stub("ctest", "exit 0")
        self.stub("cpack", "exit 0")

    def stub(self, name, then):
        path = os.path.join(self.bin, name)
        with open(path, "w") as f:
            f.write(RECORDER % {"log": self.log, "then": then})
        os.chmod(path, 0o755)

    def run_script(self, script, *args, uid=0):
        command = [os.path.join(self.scripts, script), *args]
        if uid != 0:
            command = [shutil.which("setpriv") or "/usr/bin/setpriv", "--reuid=%d" % uid, "--regid=%d" % uid, "--clear-groups", *command]
        return subprocess.run(command, env={"PATH": self.bin, "HOME": self.work}, cwd=self.work,
                              capture_output=True, text=True, timeout=60)

    def calls(self, tool):
        with open(self.log) as f:
            return [line.split(" ", 2)[1:] for line in f.read().splitlines() if line.startswith(tool + " ")]

    def test_a_user_without_sudo_is_told_in_one_line_what_is_needed(self):
        for script, args in (("setup", ()), ("setup", ("test",)), ("run", ()), ("test", ()), ("package", ())):
            with self.subTest(script=script, args=args):
                result = self.run_script(script, *args, uid=NOBODY)
                self.assertEqual(result.returncode, 1, result.stderr)
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertIn("run this as root, or install sudo", lines[0])
                self.assertIn("qt6-base-dev", lines[0])
                self.assertEqual(self.calls("apt-get") + self.calls("cmake"), [])

    def test_sudo_gets_the_front_end_on_its_command_line_and_no_recommendations(self):
        self.stub("sudo", 'exec env "$@"')
        result = self.run_script("setup", uid=NOBODY)
        self.assertEqual(result.returncode, 0, result.stderr)
        sudo = self.calls("sudo")
        self.assertEqual([args.split()[:2] for _, args in sudo],
                         [["DEBIAN_FRONTEND=noninteractive", "apt-get"]] * 2)
        self.assertEqual([args.split()[:3] for _, args in self.calls("apt-get")],
                         [["update", "-q"], ["install", "-y", "-q"]])
        self.assertIn("--no-install-recommends", self.calls("apt-get")[1][1].split())

    def test_root_installs_without_recommendations_and_run_builds_only_the_program(self):
        result = self.run_script("setup")
        self.assertEqual(result.returncode, 0, result.stderr)
        apt = self.calls("apt-get")
        self.assertEqual([frontend for frontend, _ in apt], ["DEBIAN_FRONTEND=noninteractive"] * 2)
        installed = apt[1][1].split()
        self.assertIn("--no-install-recommends", installed)
        self.assertIn("fonts-ipafont-gothic", installed)
        for test_only in ("libgtest-dev", "libbenchmark-dev", "xvfb", "lintian"):
            self.assertNotIn(test_only, installed)
        configure, build = [args.split() for _, args in self.calls("cmake")]
        self.assertIn("-DBUILD_TESTING=OFF", configure)
        self.assertEqual(build[-2:], ["--target", "velmoracle"])

    def test_the_test_and_bench_set_ups_name_what_they_use_and_no_more(self):
        tests = ["libgtest-dev", "xvfb", "openbox", "pulseaudio", "desktop-file-utils", "appstream",
                 "lintian", "dpkg-dev", "clang"]
        # Only the comparison of sound paths in bench/ uses these.
        sound_paths = ["qt6-multimedia-dev", "libsdl2-dev"]
        for mode, wanted, unwanted in (("test", tests, sound_paths), ("bench", tests + sound_paths, [])):
            with self.subTest(mode=mode):
                open(self.log, "w").close()
                result = self.run_script("setup", mode)
                self.assertEqual(result.returncode, 0, result.stderr)
                installed = self.calls("apt-get")[1][1].split()
                self.assertEqual([p for p in wanted if p not in installed], [])
                self.assertEqual([p for p in unwanted if p in installed], [])


if __name__ == "__main__":
    unittest.main()
