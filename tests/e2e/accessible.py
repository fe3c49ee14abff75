"""Reads a program's accessible tree over AT-SPI, in a process of its own so that it talks to
the bus its environment names. As a script: prints the tree of the application named argv[1]
as JSON lines; with 'press NAME' after it, does the press action of the object so named; with
'watch SECONDS [NAME]', prints each object that takes the focus (as a screen reader hears of a
menu's items) until SECONDS have passed or, if NAME is given, it pressed the object so named."""

import json
import select
import subprocess
import sys


def _walk(obj, depth=0):
    import pyatspi
    states = sorted(pyatspi.stateToString(s) for s in obj.getState().getStates())
    try:
        ext = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        rect = [ext.x, ext.y, ext.width, ext.height]
    except NotImplementedError:
        rect = None
    try:
        act = obj.queryAction()
        actions = [act.getName(i) for i in range(act.nActions)]
    except NotImplementedError:
        actions = []
    try:
        v = obj.queryValue()
        value = [v.currentValue, v.maximumValue]
    except NotImplementedError:
        value = None
    yield obj, dict(depth=depth, role=obj.getRoleName(), name=obj.name, states=states, rect=rect,
                    actions=actions, value=value)
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield from _walk(child, depth + 1)


def _application(name):
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def _describe(obj):
    return next(_walk(obj))[1]


def _watch(app_name, seconds, press_name):
    import pyatspi
    from gi.repository import GLib

    def focused(event):
        if not event.detail1 or event.host_application is None or event.host_application.name != app_name:
            return
        item = _describe(event.source)
        print(json.dumps(item, ensure_ascii=False), flush=True)
        if press_name and item["name"] == press_name and "Press" in item["actions"]:
            event.source.queryAction().doAction(item["actions"].index("Press"))
            pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop())
    print("watching", flush=True)
    pyatspi.Registry.start()


def _events(app_name, seconds, kinds):
    import pyatspi
    from gi.repository import GLib

    def heard(event):
        if event.host_application is None or event.host_application.name != app_name:
            return
        item = dict(type=event.type, detail1=event.detail1, detail2=event.detail2)
        try:
            event.source.clearCache()  # the name as it is now, not as last read
            item["source"] = _describe(event.source)
        except Exception:  # gone already: a child removed
            item["source"] = None
        if isinstance(event.any_data, pyatspi.Accessible):
            try:
                item["child"] = _describe(event.any_data)
            except Exception:
                item["child"] = None
        print(json.dumps(item, ensure_ascii=False), flush=True)

    for kind in kinds:
        pyatspi.Registry.registerEventListener(heard, kind)
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop())
    print("listening", flush=True)
    pyatspi.Registry.start()


def _main(argv):
    if len(argv) > 3 and argv[2] == "events":
        _events(argv[1], float(argv[3]), argv[4:])
        return 0
    if len(argv) > 3 and argv[2] == "watch":
        _watch(argv[1], float(argv[3]), argv[4] if len(argv) > 4 else None)
        return 0
    app = _application(argv[1])
    if app is None:
        return 3
    if len(argv) > 3 and argv[2] == "press":
        for obj, item in _walk(app):
            if item["name"] == argv[3] and item["actions"]:
                obj.queryAction().doAction(item["actions"].index("Press"))
                return 0
        return 4
    for _, item in _walk(app):
        print(json.dumps(item, ensure_ascii=False))
    return 0


def tree(env, app="Velmoracle"):
    """The application's objects as dicts (depth, role, name, states, rect, actions, value),
    in tree order; None while it is not on the bus."""
    out = subprocess.run(["/usr/bin/python3", __file__, app], env=env, capture_output=True, text=True,
                         timeout=30)
    if out.returncode != 0:
        return None
    return [json.loads(line) for line in out.stdout.splitlines()]


def press(env, name, app="Velmoracle"):
    """Does the press action of the object named name; whether it was found."""
    return subprocess.run(["/usr/bin/python3", __file__, app, "press", name], env=env, capture_output=True,
                          timeout=30).returncode == 0


def _started(args, env, word, what, bound=30):
    """A helper process of this file, once it has said word: it is on the bus and listening."""
    proc = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    said = select.select([proc.stdout], [], [], bound)[0] and proc.stdout.readline().strip()
    if said != word:
        proc.kill()
        proc.wait()
        raise RuntimeError("%s did not start within %d s: %r" % (what, bound, said))
    return proc


class Watcher:
    """What takes the focus in the application, as the watcher process reports it."""

    def __init__(self, env, seconds=30, press_name=None, app="Velmoracle"):
        args = ["/usr/bin/python3", __file__, app, "watch", str(seconds)] + ([press_name] if press_name else [])
        self.proc = _started(args, env, "watching", "the focus watcher")

    def focused(self, stop=False):
        """Every object that took the focus until the watcher ended, or was stopped now."""
        if stop and self.proc.poll() is None:
            self.proc.kill()
        out, _ = self.proc.communicate(timeout=60)
        return [json.loads(line) for line in out.splitlines() if line.startswith("{\"depth\"")]

    def close(self):
        if self.proc.returncode is None:
            self.focused(stop=True)


class Listener:
    """The events of the given kinds ("object:children-changed", "focus:" ...) that the
    application sends, as a screen reader hears them, gathered as they come."""

    def __init__(self, env, kinds, seconds=60, app="Velmoracle"):
        import threading
        args = ["/usr/bin/python3", __file__, app, "events", str(seconds), *kinds]
        self.proc = _started(args, env, "listening", "the event listener")
        self.heard = []
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for line in self.proc.stdout:
            if line.startswith("{"):
                self.heard.append(json.loads(line))

    def announcements(self):
        """The texts said, in order: each notification that showed."""
        return [e["source"]["name"] for e in list(self.heard)
                if e["type"] == "object:state-changed:showing" and e["detail1"] == 1 and e["source"]
                and e["source"]["role"] == "notification"]

    def focused(self):
        """What took the focus, in order."""
        return [e["source"] for e in list(self.heard)
                if e["type"].startswith("object:state-changed:focused") and e["detail1"] == 1 and e["source"]]

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait(timeout=30)


if __name__ == "__main__":
    sys.exit(_main(sys.argv))
