#!/usr/bin/python3
"""Stand-ins for the services that tell a session's lock, for tests.

On the bus named by --session (a private session bus): org.gnome.ScreenSaver
and org.freedesktop.ScreenSaver (on /ScreenSaver and
/org/freedesktop/ScreenSaver), each with GetActive and ActiveChanged. On the
bus named by --system (a private "system" bus): org.freedesktop.login1 with a
Manager and two sessions, c1 and c2, each with LockedHint, Lock and
PropertiesChanged. GetSessionByPID names c1 for every process; GetSession
names the session asked for.

A test drives it through org.zelvar.LockControl.Do(s) on the session bus:
  gnome-on / gnome-off            GNOME's shield up or down (ActiveChanged)
  kde-on / kde-off                the freedesktop service, on /ScreenSaver
  freedesktop-on                  the same, on /org/freedesktop/ScreenSaver
  logind-lock                     session c1's Lock signal
  logind-lock-c2                  session c2's Lock signal
  hint-on / hint-off              LockedHint changed (PropertiesChanged)
  spoof                           another connection, owning none of the
                                  names, emits every "locked" signal and a
                                  NameOwnerChanged of its own
Do returns once what it sent has been flushed. "ready" is printed once every
name is owned.
"""

import argparse
import sys

from gi.repository import Gio, GLib

SCREEN_SAVER_XML = """
<node>
  <interface name="{name}">
    <method name="GetActive"><arg type="b" direction="out"/></method>
    <signal name="ActiveChanged"><arg type="b"/></signal>
  </interface>
</node>"""

LOGIND_XML = """
<node>
  <interface name="org.freedesktop.login1.Manager">
    <method name="GetSession">
      <arg type="s" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="GetSessionByPID">
      <arg type="u" direction="in"/><arg type="o" direction="out"/>
    </method>
  </interface>
</node>"""

SESSION_XML = """
<node>
  <interface name="org.freedesktop.login1.Session">
    <property name="LockedHint" type="b" access="read"/>
    <signal name="Lock"/>
    <signal name="Unlock"/>
  </interface>
</node>"""

CONTROL_XML = """
<node>
  <interface name="org.zelvar.LockControl">
    <method name="Do"><arg type="s" direction="in"/></method>
  </interface>
</node>"""

SESSION_PATH = "/org/freedesktop/login1/session/c1"
SESSION_PATHS = {"c1": SESSION_PATH, "c2": "/org/freedesktop/login1/session/c2"}


def interface(xml, name):
    return Gio.DBusNodeInfo.new_for_xml(xml).lookup_interface(name)


class StandIn:
    def __init__(self, session_address, system_address):
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                 | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        self.session = Gio.DBusConnection.new_for_address_sync(session_address, flags)
        self.system = Gio.DBusConnection.new_for_address_sync(system_address, flags)
        self.spoofer = Gio.DBusConnection.new_for_address_sync(session_address, flags)
        self.system_spoofer = Gio.DBusConnection.new_for_address_sync(system_address, flags)
        self.active = {"org.gnome.ScreenSaver": False, "org.freedesktop.ScreenSaver": False}
        self.locked_hint = False
        self.pending_names = 0

        for name, paths in (("org.gnome.ScreenSaver", ["/org/gnome/ScreenSaver"]),
                            ("org.freedesktop.ScreenSaver",
                             ["/ScreenSaver", "/org/freedesktop/ScreenSaver"])):
            for path in paths:
                self.session.register_object(
                    path, interface(SCREEN_SAVER_XML.format(name=name), name),
                    self.screen_saver_call, None, None)
            self.own(self.session, name)
        self.session.register_object("/Control", interface(CONTROL_XML, "org.zelvar.LockControl"),
                                     self.control_call, None, None)
        self.own(self.session, "org.zelvar.LockControl")
        self.system.register_object("/org/freedesktop/login1",
                                    interface(LOGIND_XML, "org.freedesktop.login1.Manager"),
                                    self.manager_call, None, None)
        for path in SESSION_PATHS.values():
            self.system.register_object(path,
                                        interface(SESSION_XML, "org.freedesktop.login1.Session"),
                                        None, self.get_property, None)
        self.own(self.system, "org.freedesktop.login1")

    def own(self, connection, name):
        self.pending_names += 1
        reply = connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "RequestName",
                                     GLib.Variant("(su)", (name, 4)), None,
                                     Gio.DBusCallFlags.NONE, -1, None)
        if reply.unpack()[0] != 1:
            sys.exit("cannot own " + name)
        self.pending_names -= 1

    def screen_saver_call(self, connection, sender, path, iface, method, params, invocation):
        invocation.return_value(GLib.Variant("(b)", (self.active[iface],)))

    def manager_call(self, connection, sender, path, iface, method, params, invocation):
        if method == "GetSessionByPID":
            invocation.return_value(GLib.Variant("(o)", (SESSION_PATH,)))
            return
        session = params.unpack()[0]
        if session not in SESSION_PATHS:
            invocation.return_dbus_error("org.freedesktop.login1.NoSuchSession",
                                         "No session '%s' known" % session)
            return
        invocation.return_value(GLib.Variant("(o)", (SESSION_PATHS[session],)))

    def get_property(self, connection, sender, path, iface, name):
        return GLib.Variant("b", self.locked_hint and path == SESSION_PATH)

    def set_active(self, name, path, active):
        self.active[name] = active
        self.session.emit_signal(None, path, name, "ActiveChanged", GLib.Variant("(b)", (active,)))

    def set_hint(self, locked):
        self.locked_hint = locked
        self.system.emit_signal(None, SESSION_PATH, "org.freedesktop.DBus.Properties",
                                "PropertiesChanged",
                                GLib.Variant("(sa{sv}as)", ("org.freedesktop.login1.Session",
                                                            {"LockedHint": GLib.Variant("b", locked)},
                                                            [])))

    def spoof(self):
        for name, path in (("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"),
                           ("org.freedesktop.ScreenSaver", "/ScreenSaver"),
                           ("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver")):
            self.spoofer.emit_signal(None, path, name, "ActiveChanged", GLib.Variant("(b)", (True,)))
            # A name change that the bus did not send: were it believed, the
            # spoofer would become the owner and its next signal would count.
            self.spoofer.emit_signal(None, "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     "NameOwnerChanged",
                                     GLib.Variant("(sss)", (name, "", self.spoofer.get_unique_name())))
            self.spoofer.emit_signal(None, path, name, "ActiveChanged", GLib.Variant("(b)", (True,)))
        spoofer = self.system_spoofer
        spoofer.emit_signal(None, SESSION_PATH, "org.freedesktop.login1.Session", "Lock", None)
        spoofer.emit_signal(None, SESSION_PATH, "org.freedesktop.DBus.Properties",
                            "PropertiesChanged",
                            GLib.Variant("(sa{sv}as)", ("org.freedesktop.login1.Session",
                                                        {"LockedHint": GLib.Variant("b", True)},
                                                        [])))
        spoofer.flush_sync(None)
        self.spoofer.flush_sync(None)

    def control_call(self, connection, sender, path, iface, method, params, invocation):
        what = params.unpack()[0]
        actions = {
            "gnome-on": lambda: self.set_active("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", True),
            "gnome-off": lambda: self.set_active("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", False),
            "kde-on": lambda: self.set_active("org.freedesktop.ScreenSaver", "/ScreenSaver", True),
            "kde-off": lambda: self.set_active("org.freedesktop.ScreenSaver", "/ScreenSaver", False),
            "freedesktop-on": lambda: self.set_active("org.freedesktop.ScreenSaver",
                                                      "/org/freedesktop/ScreenSaver", True),
            "logind-lock": lambda: self.system.emit_signal(None, SESSION_PATH,
                                                           "org.freedesktop.login1.Session", "Lock",
                                                           None),
            "logind-lock-c2": lambda: self.system.emit_signal(None, SESSION_PATHS["c2"],
                                                              "org.freedesktop.login1.Session",
                                                              "Lock", None),
            "hint-on": lambda: self.set_hint(True),
            "hint-off": lambda: self.set_hint(False),
            "spoof": self.spoof,
        }
        if what not in actions:
            invocation.return_dbus_error("org.zelvar.Error", "unknown action " + what)
            return
        actions[what]()
        self.session.flush_sync(None)
        self.system.flush_sync(None)
        invocation.return_value(None)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--session", required=True)
    parser.add_argument("--system", required=True)
    parser.add_argument("--start", default="", help="actions done before ready, comma-separated")
    args = parser.parse_args()
    stand_in = StandIn(args.session, args.system)
    for what in filter(None, args.start.split(",")):
        if what == "gnome-on":
            stand_in.active["org.gnome.ScreenSaver"] = True
        elif what == "hint-on":
            stand_in.locked_hint = True
        else:
            sys.exit("unknown start action " + what)
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
