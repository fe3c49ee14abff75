"""A desktop notification service that takes its time: it owns org.freedesktop.Notifications on
the session bus, notes each notice in a file and answers it after a delay."""

import sys

from gi.repository import Gio, GLib

INTERFACE = """<node><interface name="org.freedesktop.Notifications">
<method name="Notify"><arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
<arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
<arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/></method>
</interface></node>"""


def main():
    delay, noted = float(sys.argv[1]), sys.argv[2]
    loop = GLib.MainLoop()

    def called(connection, sender, path, interface, method, parameters, invocation):
        with open(noted, "a") as f:
            f.write("%s\n" % parameters.unpack()[4].replace("\n", " "))
        GLib.timeout_add(int(delay * 1000), lambda: invocation.return_value(GLib.Variant("(u)", (1,))) and False)

    def acquired(connection, name):
        with open(noted + ".ready", "w"):
            pass

    def bus_acquired(connection, name):
        node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
        connection.register_object("/org/freedesktop/Notifications", node.interfaces[0], called, None, None)

    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications", Gio.BusNameOwnerFlags.NONE,
                     bus_acquired, acquired, None)
    loop.run()


if __name__ == "__main__":
    main()
