"""The Debian package, built once from the build tree and unpacked with dpkg -x into a
temporary root: its files, the validators' verdicts, lintian, and the unpacked program."""

import glob
import gzip
import io
import os
import shutil
import subprocess
import struct
import sys
import tarfile
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
import desktop  # noqa: E402

SOURCE_DIR = os.path.dirname(os.path.dirname(HERE))
BUILD_DIR = os.environ.get("VELMORACLE_BUILD_DIR", "")
CPACK = os.environ.get("VELMORACLE_CPACK", "cpack")
APP_ID = "org.velmoracle.velmoracle"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
PROGRAM = "usr/games/velmoracle"

EXPECTED_FILES = {
    PROGRAM,
    "usr/share/applications/%s.desktop" % APP_ID,
    "usr/share/metainfo/%s.metainfo.xml" % APP_ID,
    "usr/share/man/man6/velmoracle.6.gz",
    "usr/share/doc/velmoracle/copyright",
    "usr/share/doc/velmoracle/changelog.gz",
    "usr/share/velmoracle/installed",
    "usr/share/icons/hicolor/scalable/apps/velmoracle.svg",
} | {"usr/share/icons/hicolor/%dx%d/apps/velmoracle.png" % (n, n) for n in ICON_SIZES} \
  | {"usr/share/icons/hicolor/%dx%d@2/apps/velmoracle.png" % (n, n) for n in ICON_SIZES if n <= 128}


def files_under(root):
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            st = os.lstat(path)
            found[os.path.relpath(path, root)] = (st.st_size, st.st_mtime_ns)
    return found


def bare_environment():
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY")}
    return env


PACKAGE = {}


def setUpModule():
    if not os.path.isfile(os.path.join(BUILD_DIR, "CPackConfig.cmake")):
        raise RuntimeError("no build tree to package (set VELMORACLE_BUILD_DIR)")
    work = tempfile.mkdtemp(prefix="velmoracle-package-")
    made = subprocess.run([CPACK, "-G", "DEB", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"),
                           "-B", work], capture_output=True, text=True, timeout=600)
    debs = glob.glob(os.path.join(work, "velmoracle_*.deb"))
    if made.returncode != 0 or len(debs) != 1:
        shutil.rmtree(work, ignore_errors=True)
        raise RuntimeError("cpack failed:\n" + made.stdout + made.stderr)
    root = os.path.join(work, "root")
    subprocess.run(["dpkg", "-x", debs[0], root], check=True)
    PACKAGE.update(work=work, deb=debs[0], root=root)


def tearDownModule():
    shutil.rmtree(PACKAGE.get("work", ""), ignore_errors=True)


class PackageTest(unittest.TestCase):

    def setUp(self):
        self.deb, self.root = PACKAGE["deb"], PACKAGE["root"]

    def path(self, relative):
        return os.path.join(self.root, relative)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], capture_output=True, text=True,
                              check=True).stdout.strip()

    def test_holds_exactly_the_installed_files(self):
        self.assertEqual(set(files_under(self.root)), EXPECTED_FILES)
        self.assertTrue(os.access(self.path(PROGRAM), os.X_OK))

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "velmoracle")
        self.assertEqual(self.field("Section"), "games")
        self.assertEqual(self.field("Priority"), "optional")
        depends = [d.strip().split(" ")[0] for d in self.field("Depends").split(",")]
        # the fonts and the libraries loaded at run time by name, the others worked out from the binary
        for package in ("fonts-ipafont-gothic", "libqt6gui6", "libqt6widgets6", "libqt6dbus6",
                        "libpulse0", "libglib2.0-0", "libjpeg62-turbo", "libc6"):
            self.assertIn(package, depends)
        # the single instance needs no network library (and its Kerberos and proxy stack)
        self.assertNotIn("libqt6network6", depends)

    def test_every_time_in_the_package_is_the_last_commits(self):
        # These are what made two builds of one commit differ: the members' times in the ar
        # archive, the gzip headers' times and the times and owners of the tar entries.
        if shutil.which("git") is None:
            self.skipTest("no git to read the last commit's time")
        commit = subprocess.run(["git", "-C", SOURCE_DIR, "log", "-1", "--format=%ct"],
                                capture_output=True, text=True)
        if commit.returncode != 0:
            self.skipTest("not a git checkout: " + commit.stderr)
        when = int(commit.stdout)
        with open(self.deb, "rb") as f:
            data = f.read()
        self.assertEqual(data[:8], b"!<arch>\n")
        at, members = 8, {}
        while at < len(data):
            header = data[at:at + 60]
            name, size = header[:16].decode().strip().rstrip("/"), int(header[48:58])
            members[name] = (int(header[16:28]), data[at + 60:at + 60 + size])
            at += 60 + size + (size & 1)
        self.assertEqual(set(members), {"debian-binary", "control.tar.gz", "data.tar.gz"})
        for name, (mtime, body) in members.items():
            with self.subTest(member=name):
                self.assertEqual(mtime, when)
                if name.endswith(".gz"):
                    self.assertIn(struct.unpack("<I", body[4:8])[0], (0, when))
                    with tarfile.open(fileobj=gzip.GzipFile(fileobj=io.BytesIO(body))) as tar:
                        entries = [(e.name, e.mtime, e.uid, e.gid) for e in tar]
                    self.assertEqual([e for e in entries if e[1:] != (when, 0, 0)], [])

    def test_desktop_entry_validates(self):
        entry = self.path("usr/share/applications/%s.desktop" % APP_ID)
        result = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        with open(entry, encoding="utf-8") as f:
            lines = f.read().splitlines()
        self.assertIn("Exec=velmoracle", lines)
        self.assertIn("Icon=velmoracle", lines)

    def test_metainfo_validates_offline_and_online_and_names_no_address(self):
        metainfo = self.path("usr/share/metainfo/%s.metainfo.xml" % APP_ID)
        for options in (["--no-net"], []):
            with self.subTest(options=options):
                result = subprocess.run(["appstreamcli", "validate", *options, metainfo],
                                        capture_output=True, text=True, timeout=120)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        component = ET.parse(metainfo).getroot()
        lang = "{http://www.w3.org/XML/1998/namespace}lang"
        summaries = {s.get(lang): s.text for s in component.findall("summary")}
        self.assertEqual(set(summaries), {None, "ja"})
        self.assertEqual(component.findtext("id"), APP_ID)
        self.assertEqual(component.findtext("launchable"), APP_ID + ".desktop")
        self.assertEqual(component.findtext("project_license"), "MIT")
        # No home page or screenshot until the project has an address of its own.
        self.assertEqual((component.findall("url"), component.findall("screenshots")), ([], []))
        self.assertEqual(self.field("Homepage"), "")

    def test_copyright_is_machine_readable_and_grants_the_expat_licence(self):
        with open(self.path("usr/share/doc/velmoracle/copyright"), encoding="utf-8") as f:
            paragraphs = [p for p in f.read().split("\n\n") if p.strip()]
        fields = [dict(line.split(": ", 1) for line in p.splitlines() if not line.startswith(" "))
                  for p in paragraphs]
        self.assertTrue(fields[0]["Format"].endswith("/copyright-format/1.0/"))
        self.assertEqual(fields[1]["Files"], "*")
        self.assertEqual(fields[1]["License"], "Expat")
        self.assertEqual(fields[2]["License"], "Expat")
        # the voices, spoken with a CC-BY 3.0 voice model, are credited and carry its licence
        voices = [f for f in fields if f.get("License") == "CC-BY-3.0"]
        self.assertEqual(len(voices), 2)
        self.assertIn("resources/sounds/b*.wav", voices[0]["Files"] + " " + paragraphs[fields.index(voices[0])])
        self.assertIn("Nagoya Institute of Technology", paragraphs[fields.index(voices[0])])
        with open(os.path.join(HERE, "..", "..", "LICENSE"), encoding="utf-8") as f:
            self.assertIn("Permission is hereby granted, free of charge", f.read())

    def test_manual_names_both_files_in_both_places(self):
        with gzip.open(self.path("usr/share/man/man6/velmoracle.6.gz"), "rt", encoding="utf-8") as f:
            page = f.read()
        files = page[page.index(".SH FILES"):page.index(".SH EXIT STATUS")]
        # the italic file names of the section, with the macro's word breaks taken out
        names = {"".join(line.split()[1:]) for line in files.splitlines() if line.startswith((".I ", ".IR "))}
        for place in ("$XDG_CONFIG_HOME/velmoracle/Quorix.ini", "$XDG_DATA_HOME/velmoracle/Wall2006.bmp",
                      "program-folder/Quorix.ini", "program-folder/Wall2006.bmp"):
            self.assertIn(place, names)

    def test_every_icon_is_a_png_of_its_size(self):
        from PIL import Image
        for n in ICON_SIZES:
            with self.subTest(size=n):
                with Image.open(self.path("usr/share/icons/hicolor/%dx%d/apps/velmoracle.png" % (n, n))) as im:
                    self.assertEqual((im.format, im.size), ("PNG", (n, n)))
        svg = ET.parse(self.path("usr/share/icons/hicolor/scalable/apps/velmoracle.svg")).getroot()
        self.assertEqual(svg.tag, "{http://www.w3.org/2000/svg}svg")

    def test_lintian_finds_no_error(self):
        result = subprocess.run(["lintian", "--no-tag-display-limit", self.deb],
                                capture_output=True, text=True, timeout=300)
        tags = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
        errors = [line for line in tags if line.startswith("E:")]
        self.assertEqual(errors, [], result.stdout + result.stderr)
        if tags:
            print("lintian:", *tags, sep="\n  ", file=sys.stderr)

    def test_help_and_version_answer_without_a_display(self):
        usage = "Usage: velmoracle [-h | --help | --version]"
        for option, first_line in (("--help", usage), ("-h", usage),
                                   ("--version", "velmoracle " + self.field("Version"))):
            with self.subTest(option=option):
                result = subprocess.run([self.path(PROGRAM), option], env=bare_environment(),
                                        capture_output=True, text=True, timeout=10)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertEqual(result.stdout.splitlines()[0], first_line)
        for arguments in (["--bogus"], ["-x"], ["wish"], ["--bogus", "--version"]):
            with self.subTest(arguments=arguments):
                result = subprocess.run([self.path(PROGRAM), *arguments], env=bare_environment(),
                                        capture_output=True, text=True, timeout=10)
                self.assertEqual((result.returncode, result.stdout), (2, ""))
                self.assertIn(usage, result.stderr.splitlines())


class UnpackedProgramTest(unittest.TestCase):
    """The program run in place from the unpacked root, as root, writes nothing there: its
    settings go to the user's own folder."""

    @classmethod
    def setUpClass(cls):
        missing = desktop.missing_tools()
        if missing:
            raise RuntimeError("no desktop to test on (missing %s)" % ", ".join(missing))
        cls.root = PACKAGE["root"]
        cls.desktop = desktop.Desktop().start()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    def test_a_fortune_and_a_close_leave_the_unpacked_tree_as_it_was(self):
        session = desktop.Session(self.desktop, os.path.join(self.root, PROGRAM))
        self.addCleanup(session.close)
        session.program = os.path.join(self.root, PROGRAM)
        before = files_under(self.root)
        proc = session.start()
        wid = session.wait_window(20)
        self.assertIsNotNone(wid, "no window; exit status %s" % proc.poll())
        time.sleep(0.8)
        card = (slice(48, 548), slice(36, 376))
        first = self.desktop.screenshot(wid, session.path("before.png"))[card]
        run = self.desktop.run
        run(["xdotool", "mousemove", "--window", str(wid), "560", "150", "click", "1"])
        run(["xdotool", "type", "--window", str(wid), "--delay", "60", "kaze"])
        run(["xdotool", "key", "--window", str(wid), "Return"])
        time.sleep(2.5)
        turned = self.desktop.screenshot(wid, session.path("after.png"))[card]
        self.assertGreater(abs(turned - first).mean(), 10, "the card did not turn")
        run(["wmctrl", "-i", "-c", hex(wid)])
        self.assertEqual(proc.wait(timeout=10), 0)
        self.assertEqual(files_under(self.root), before)
        # The settings went to the user's folder, with the wish of this run.
        settings = os.path.join(session.env()["XDG_CONFIG_HOME"], "velmoracle", "Quorix.ini")
        with open(settings, "rb") as f:
            self.assertIn(b"Wish=kaze\r\n", f.read())
        self.assertEqual(os.stat(os.path.dirname(settings)).st_mode & 0o777, 0o700)


if __name__ == "__main__":
    unittest.main()
