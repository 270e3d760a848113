#!/usr/bin/python3
"""A display manager and a login manager for a nested gnome-shell under test.

gnome-shell locks only when a display manager answers on the system bus, and
its unlock dialog asks that display manager to check the password. This
serves the few calls it makes: org.gnome.DisplayManager.Manager with its
Version and OpenReauthenticationChannel, which hands out a peer-to-peer
address where a UserVerifier asks "Password:" and reports
VerificationComplete for the one right answer (ZELVAR_TEST_PASSWORD in the
environment) and a failed conversation for any other. As a real display
manager does, a right answer then has the login manager unlock the session:
the shell leaves its lock screen on the session's Unlock signal. So this also
serves org.freedesktop.login1 for the one session of the test (its id is
XDG_SESSION_ID): GetSession, GetSessionByPID, the session's Lock and Unlock
(methods and signals), SetLockedHint and the LockedHint property.

Only this process's own user is served: the reauthentication channel is for
the user of the session being unlocked, and a peer of another user is
refused. Prints "ready" once the name is owned.
"""

import os
import pwd
import shutil
import signal
import sys
import tempfile

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

MANAGER_PATH = "/org/gnome/DisplayManager/Manager"
SESSION_PATH = "/org/gnome/DisplayManager/Session"
PASSWORD_SERVICE = "gdm-password"

MANAGER_XML = """
<node>
  <interface name="org.gnome.DisplayManager.Manager">
    <method name="RegisterDisplay"><arg name="details" type="a{ss}" direction="in"/></method>
    <method name="RegisterSession"><arg name="details" type="a{sv}" direction="in"/></method>
    <method name="OpenSession"><arg name="address" type="s" direction="out"/></method>
    <method name="OpenReauthenticationChannel">
      <arg name="username" type="s" direction="in"/>
      <arg name="address" type="s" direction="out"/>
    </method>
    <property name="Version" type="s" access="read"/>
  </interface>
</node>
"""

VERIFIER_XML = """
<node>
  <interface name="org.gnome.DisplayManager.UserVerifier">
    <method name="EnableExtensions"><arg name="extensions" type="as" direction="in"/></method>
    <method name="BeginVerification"><arg name="service_name" type="s" direction="in"/></method>
    <method name="BeginVerificationForUser">
      <arg name="service_name" type="s" direction="in"/>
      <arg name="username" type="s" direction="in"/>
    </method>
    <method name="AnswerQuery">
      <arg name="service_name" type="s" direction="in"/>
      <arg name="answer" type="s" direction="in"/>
    </method>
    <method name="Cancel"/>
    <signal name="ConversationStarted"><arg name="service_name" type="s"/></signal>
    <signal name="ConversationStopped"><arg name="service_name" type="s"/></signal>
    <signal name="ReauthenticationStarted"><arg name="pid_of_caller" type="i"/></signal>
    <signal name="Info"><arg name="service_name" type="s"/><arg name="info" type="s"/></signal>
    <signal name="Problem"><arg name="service_name" type="s"/><arg name="problem" type="s"/></signal>
    <signal name="InfoQuery"><arg name="service_name" type="s"/><arg name="query" type="s"/></signal>
    <signal name="SecretInfoQuery">
      <arg name="service_name" type="s"/><arg name="query" type="s"/>
    </signal>
    <signal name="Reset"/>
    <signal name="ServiceUnavailable">
      <arg name="service_name" type="s"/><arg name="message" type="s"/>
    </signal>
    <signal name="VerificationFailed"><arg name="service_name" type="s"/></signal>
    <signal name="VerificationComplete"><arg name="service_name" type="s"/></signal>
  </interface>
  <interface name="org.gnome.DisplayManager.UserVerifier.ChoiceList">
    <method name="SelectChoice">
      <arg name="service_name" type="s" direction="in"/>
      <arg name="choice" type="s" direction="in"/>
    </method>
    <signal name="ChoiceQuery">
      <arg name="service_name" type="s"/><arg name="prompt_message" type="s"/>
      <arg name="list" type="a{ss}"/>
    </signal>
  </interface>
</node>
"""

LOGIN_XML = """
<node>
  <interface name="org.freedesktop.login1.Manager">
    <method name="GetSession">
      <arg name="session_id" type="s" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="GetSessionByPID">
      <arg name="pid" type="u" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="LockSession"><arg name="session_id" type="s" direction="in"/></method>
    <method name="UnlockSession"><arg name="session_id" type="s" direction="in"/></method>
    <signal name="PrepareForSleep"><arg type="b"/></signal>
  </interface>
</node>
"""

SESSION_XML = """
<node>
  <interface name="org.freedesktop.login1.Session">
    <method name="Lock"/>
    <method name="Unlock"/>
    <method name="SetLockedHint"><arg type="b" direction="in"/></method>
    <signal name="Lock"/>
    <signal name="Unlock"/>
    <property name="Id" type="s" access="read"/>
    <property name="Active" type="b" access="read"/>
    <property name="Class" type="s" access="read"/>
    <property name="Type" type="s" access="read"/>
    <property name="State" type="s" access="read"/>
    <property name="Remote" type="b" access="read"/>
    <property name="LockedHint" type="b" access="read"/>
  </interface>
</node>
"""

LOGIN_PATH = "/org/freedesktop/login1"
SESSION_INTERFACE = "org.freedesktop.login1.Session"
VERIFIER_INTERFACE = "org.gnome.DisplayManager.UserVerifier"
OWN_USER = pwd.getpwuid(os.getuid()).pw_name


class Verifier:
    """One peer-to-peer connection: one unlock attempt of the shell."""

    def __init__(self, connection, password, on_verified):
        self.connection = connection
        self.password = password
        self.on_verified = on_verified
        self.asking = False
        node = Gio.DBusNodeInfo.new_for_xml(VERIFIER_XML)
        for interface in node.interfaces:
            connection.register_object(SESSION_PATH, interface, self.on_call)

    def emit(self, name, signature=None, values=()):
        params = GLib.Variant(signature, values) if signature else None
        self.connection.emit_signal(None, SESSION_PATH, VERIFIER_INTERFACE, name, params)

    def begin(self, service):
        if service != PASSWORD_SERVICE:
            self.emit("ServiceUnavailable", "(ss)", (service, "not offered here"))
            return
        self.emit("ConversationStarted", "(s)", (service,))
        self.asking = True
        self.emit("SecretInfoQuery", "(ss)", (service, "Password:"))

    def on_call(self, _connection, _sender, _path, _interface, method, params, invocation):
        args = params.unpack()
        # What the shell asked, for a failing test's message (never the answer).
        print("verifier:", method, *(args if method != "AnswerQuery" else args[:1]),
              file=sys.stderr, flush=True)
        if method == "BeginVerification":
            invocation.return_value(None)
            self.begin(args[0])
        elif method == "BeginVerificationForUser":
            if args[1] != OWN_USER:
                invocation.return_dbus_error(
                    "org.freedesktop.DBus.Error.AccessDenied", "not this session's user")
                return
            invocation.return_value(None)
            self.begin(args[0])
        elif method == "AnswerQuery":
            invocation.return_value(None)
            service, answer = args
            if not self.asking or service != PASSWORD_SERVICE:
                return
            self.asking = False
            if answer == self.password:
                self.emit("VerificationComplete", "(s)", (service,))
                self.on_verified()
            else:
                # The shell takes the end of the conversation as the
                # failure and begins a new one for the next try.
                self.emit("Problem", "(ss)", (service, "Sorry, that didn't work."))
                self.emit("VerificationFailed", "(s)", (service,))
                self.emit("ConversationStopped", "(s)", (service,))
        elif method == "Cancel":
            self.asking = False
            invocation.return_value(None)
            self.emit("Reset")
        else:  # EnableExtensions, SelectChoice: nothing to do here
            invocation.return_value(None)


class LoginSession:
    """The test's one session in the login manager."""

    def __init__(self, bus, session_id):
        self.bus = bus
        self.session_id = session_id
        self.path = LOGIN_PATH + "/session/" + "".join(
            c if c.isalnum() else "_" for c in session_id)
        self.locked_hint = False
        manager = Gio.DBusNodeInfo.new_for_xml(LOGIN_XML).interfaces[0]
        bus.register_object(LOGIN_PATH, manager, self.on_manager_call, None, None)
        session = Gio.DBusNodeInfo.new_for_xml(SESSION_XML).interfaces[0]
        bus.register_object(self.path, session, self.on_session_call, self.on_get_property, None)

    def emit(self, name):
        self.bus.emit_signal(None, self.path, SESSION_INTERFACE, name, None)

    def unlock(self):
        self.emit("Unlock")

    def on_manager_call(self, _connection, _sender, _path, _interface, method, params, invocation):
        args = params.unpack()
        print("login1:", method, *args, file=sys.stderr, flush=True)
        if method in ("GetSession", "LockSession", "UnlockSession") and args[0] != self.session_id:
            invocation.return_dbus_error(
                "org.freedesktop.login1.NoSuchSession", "no session " + args[0])
        elif method in ("GetSession", "GetSessionByPID"):
            # Every process of the test runs in its one session.
            invocation.return_value(GLib.Variant("(o)", (self.path,)))
        else:
            invocation.return_value(None)
            self.emit("Lock" if method == "LockSession" else "Unlock")

    def on_session_call(self, _connection, _sender, _path, _interface, method, params, invocation):
        print("login1 session:", method, *params.unpack(), file=sys.stderr, flush=True)
        invocation.return_value(None)
        if method == "SetLockedHint":
            self.locked_hint = params.unpack()[0]
            changed = GLib.Variant("(sa{sv}as)", (
                SESSION_INTERFACE, {"LockedHint": GLib.Variant("b", self.locked_hint)}, []))
            self.bus.emit_signal(None, self.path, "org.freedesktop.DBus.Properties",
                                 "PropertiesChanged", changed)
        else:
            self.emit(method)

    def on_get_property(self, _connection, _sender, _path, _interface, name):
        values = {
            "Id": GLib.Variant("s", self.session_id),
            "Active": GLib.Variant("b", True),
            "Class": GLib.Variant("s", "user"),
            "Type": GLib.Variant("s", "wayland"),
            "State": GLib.Variant("s", "active"),
            "Remote": GLib.Variant("b", False),
            "LockedHint": GLib.Variant("b", self.locked_hint),
        }
        return values.get(name)


class DisplayManager:
    def __init__(self, password, session):
        self.password = password
        self.session = session
        self.folder = tempfile.mkdtemp(prefix="zelvar-dm-")
        self.servers = []
        self.verifiers = []

    def open_channel(self):
        observer = Gio.DBusAuthObserver()
        observer.connect("authorize-authenticated-peer", self.on_authorize)
        server = Gio.DBusServer.new_sync(
            "unix:dir=" + self.folder, Gio.DBusServerFlags.NONE, Gio.dbus_generate_guid(),
            observer, None)
        server.connect("new-connection", self.on_new_connection)
        server.start()
        self.servers.append(server)
        return server.get_client_address()

    @staticmethod
    def on_authorize(_observer, _stream, credentials):
        return credentials is not None and credentials.get_unix_user() == os.getuid()

    def on_new_connection(self, _server, connection):
        self.verifiers.append(Verifier(connection, self.password, self.session.unlock))
        return True

    def on_call(self, _connection, _sender, _path, _interface, method, params, invocation):
        if method == "OpenReauthenticationChannel":
            if params.unpack()[0] != OWN_USER:
                invocation.return_dbus_error(
                    "org.freedesktop.DBus.Error.AccessDenied", "no session of that user")
                return
            invocation.return_value(GLib.Variant("(s)", (self.open_channel(),)))
        elif method == "OpenSession":
            invocation.return_dbus_error(
                "org.freedesktop.DBus.Error.AccessDenied", "no greeter here")
        else:  # RegisterDisplay, RegisterSession
            invocation.return_value(None)

    @staticmethod
    def on_get_property(_connection, _sender, _path, _interface, name):
        return GLib.Variant("s", "43.0") if name == "Version" else None


def main():
    password = os.environ.get("ZELVAR_TEST_PASSWORD")
    if not password:
        print("ZELVAR_TEST_PASSWORD is not set", file=sys.stderr)
        return 1
    session_id = os.environ.get("XDG_SESSION_ID")
    if not session_id:
        print("XDG_SESSION_ID is not set", file=sys.stderr)
        return 1
    loop = GLib.MainLoop()
    system_bus = Gio.bus_get_sync(Gio.BusType.SYSTEM, None)
    manager = DisplayManager(password, LoginSession(system_bus, session_id))
    interface = Gio.DBusNodeInfo.new_for_xml(MANAGER_XML).interfaces[0]
    system_bus.register_object(MANAGER_PATH, interface, manager.on_call,
                               manager.on_get_property, None)

    names = ["org.freedesktop.login1", "org.gnome.DisplayManager"]
    owned = []

    def on_name_acquired(_connection, name):
        owned.append(name)
        if len(owned) == len(names):
            print("ready", flush=True)

    def on_name_lost(_connection, name):
        print("cannot own", name, file=sys.stderr, flush=True)
        loop.quit()

    for name in names:
        Gio.bus_own_name_on_connection(system_bus, name, Gio.BusNameOwnerFlags.NONE,
                                       on_name_acquired, on_name_lost)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    loop.run()
    shutil.rmtree(manager.folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
