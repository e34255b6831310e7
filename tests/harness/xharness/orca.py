"""The screen reader itself: Orca (Debian's `orca`) in the session, with
what it speaks caught as text.

    orca = Orca(server, log_dir, lang="C.UTF-8")   # a case with bus=True
    orca.start()                      # until Orca has said it is on
    mark = orca.mark()
    ... keys ...
    said = orca.quiet(mark)           # the utterances since `mark`

Orca speaks through speech-dispatcher, started here before Orca on the
socket where Orca looks for it (Orca would start it itself, but in the
language it runs in, whose C library locale speech-dispatcher insists on).
It gets a private configuration in the session's home whose only output
module is sd_generic, and the module's "synthesiser" is a command that appends each
text to a file, one line an utterance: the text after speech-dispatcher's
own processing (the punctuation it reads as words at Orca's punctuation
level, "、" as テン in Japanese, say), that is what a person would hear.
The sound goes nowhere (an ALSA null device), so no sound card is needed.

Orca's debug log (`orca-debug.log` in `log_dir`) says, for each
utterance, "SPEECH OUTPUT: '...'", and names the events it drops or fails
on: the place to look when a case fails.

Orca refuses to start while another Orca of the same user runs anywhere on
the machine (it looks for one by user and name among all processes). So
Orca and speech-dispatcher each run in a PID namespace of their own, with a
/proc of their own: a player's own Orca, or the cases of another checkout,
are not there to be found, and the cases may run side by side.
"""

import os
import re
import signal
import subprocess
import time

from .program import TIMEOUT, until

# Each utterance gets a line: a newline inside one becomes a space.
_SYNTH = """GenericExecuteSynth "printf '%s\\\\n' \\"$DATA\\" | tr '\\\\n' ' ' >> '{said}'; echo >> '{said}'"
"""

_MODULE = """# The "synthesiser": each text as one line of a file.
{synth}
GenericCmdDependency "printf"
# One text, one line: no splitting at punctuation or length.
GenericDelimiters "\\x7f"
GenericMaxChunkLength 100000
AddVoice "en" "MALE1" "en"
AddVoice "ja" "MALE1" "ja"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "ja" "ja" "utf-8"
# Orca 48 in the C locale asks for the language "c"; a language without a
# line of its own is recoded to ISO 8859-1, every Japanese letter a "?".
GenericLanguage "c" "en" "utf-8"
DefaultVoice "MALE1"
"""

# speech-dispatcher's own settings as Debian ships them (the symbol
# dictionaries make its punctuation words), with only the generic module.
_SPEECHD = """LogLevel 3
LogDir "{logs}"
DefaultVolume 100
SymbolsPreproc "char"
SymbolsPreprocFile "gender-neutral.dic"
SymbolsPreprocFile "font-variants.dic"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "emojis.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
AudioOutputMethod "alsa"
AddModule "generic" "sd_generic" "generic.conf"
DefaultModule generic
"""

QUIET = 1.0
# What Orca says, and ends with, when it finds another Orca of its user.
_REFUSAL = "Another screen reader process is already running"


def _alone():
    """The command prefix that runs a process as the first one of a PID
    namespace with a fresh /proc, as the same user: root may make one
    directly, anyone else in a user namespace that maps the user to itself
    (so the session bus still knows the caller's uid). --kill-child: should
    the harness die, what runs in it dies too."""
    private = ["--pid", "--fork", "--mount-proc", "--kill-child"]
    if os.geteuid() != 0:
        private = ["--map-current-user"] + private
    return ["unshare"] + private + ["--"]


def _stop_alone(process, timeout=5.0):
    """Ends a process started behind _alone(). unshare neither passes a
    SIGTERM on nor ends on one: the namespace's first process gets it (Orca
    and speech-dispatcher end cleanly on it, their logs written out), and
    SIGKILL to unshare, which takes the namespace with it, is the fallback."""
    if process is None or process.poll() is not None:
        return
    try:
        with open(f"/proc/{process.pid}/task/{process.pid}/children") as f:
            children = [int(pid) for pid in f.read().split()]
    except OSError:
        children = []
    for pid in children:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    try:
        process.wait(timeout if children else 0)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def _locale_exists(name):
    wanted = name.lower().replace("utf-8", "utf8")
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    return wanted in (n.lower() for n in listed)


class Orca:
    """Orca in `server` (an XServer with a bus), its language that of
    `lang` (LANG for Orca, its messages and the voice's language)."""

    def __init__(self, server, log_dir, lang="C.UTF-8", timeout=TIMEOUT):
        if not server.bus_address:
            raise RuntimeError("the session has no bus: mark the case with bus=True")
        self.server, self.log_dir, self.lang, self.timeout = server, log_dir, lang, timeout
        self.said_file = os.path.join(log_dir, "orca-said.txt")
        self.debug_file = os.path.join(log_dir, "orca-debug.log")
        self.process = self._speechd = None
        self._log = None

    @staticmethod
    def version():
        """The installed Orca's version, (major, minor): (43, 1), (48, 1)."""
        out = subprocess.run(["/usr/bin/python3", "-c",
                              "from orca import orca_platform; print(orca_platform.version)"],
                             capture_output=True, text=True, check=True).stdout
        return tuple(int(n) for n in re.findall(r"\d+", out)[:2])

    def _configure(self):
        home = self.server.home
        config = os.path.join(home, "config", "speech-dispatcher")
        os.makedirs(os.path.join(config, "modules"), exist_ok=True)
        logs = os.path.join(self.log_dir, "speech-dispatcher")
        os.makedirs(logs, exist_ok=True)
        with open(os.path.join(config, "speechd.conf"), "w", encoding="utf-8") as f:
            f.write(_SPEECHD.format(logs=logs))
        with open(os.path.join(config, "modules", "generic.conf"), "w", encoding="utf-8") as f:
            f.write(_MODULE.format(synth=_SYNTH.format(said=self.said_file)))
        with open(os.path.join(home, ".asoundrc"), "w", encoding="utf-8") as f:
            f.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
        # No echo of the keys: the cases press them, and an echo that comes
        # while a long text is being spoken interrupts it, which
        # speech-dispatcher 0.12.0's generic module (Debian 13) can answer
        # by handing the capture stray bytes and then nothing more. Orca
        # runs this file of the user's when it starts.
        orca_data = os.path.join(home, ".local", "share", "orca")
        os.makedirs(orca_data, exist_ok=True)
        with open(os.path.join(orca_data, "orca-customizations.py"), "w", encoding="utf-8") as f:
            f.write("import orca.settings\norca.settings.enableKeyEcho = False\n")

    def env(self):
        env = self.server.env({"LANG": self.lang})
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE"):
            env.pop(name, None)
        # Orca takes its voice's language from the C library's locale: one
        # the system has not generated is made for Orca alone (Debian's
        # `locales` has the sources).
        if self.lang not in ("C", "C.UTF-8", "POSIX") and not _locale_exists(self.lang):
            folder = os.path.join(self.server.home, "locales")
            name, _, charset = self.lang.partition(".")
            if not os.path.isdir(os.path.join(folder, self.lang)):
                os.makedirs(folder, exist_ok=True)
                subprocess.run(["localedef", "-i", name, "-f", charset or "UTF-8",
                                os.path.join(folder, self.lang)], check=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            env["LOCPATH"] = folder
        return env

    def start(self):
        """Starts Orca and waits until it has said that it is on."""
        try:
            self._start()
        except BaseException:
            self.stop()
            raise
        return self

    def _start(self):
        for path in (self.said_file, self.debug_file):
            if os.path.exists(path):
                os.remove(path)
        open(self.said_file, "w").close()
        self._configure()
        self._log = open(os.path.join(self.log_dir, "orca.log"), "ab")
        socket = os.path.join(self.server.home, "runtime", "speech-dispatcher", "speechd.sock")
        os.makedirs(os.path.dirname(socket), exist_ok=True)
        self._speechd = subprocess.Popen(
            _alone() + ["speech-dispatcher", "--run-single", "--communication-method", "unix_socket",
             "--socket-path", socket, "--timeout", "0",
             "--config-dir", os.path.join(self.server.home, "config", "speech-dispatcher")],
            env=self.server.env({"LANG": "C.UTF-8"}), cwd=self.server.home,
            stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT)
        until(lambda: os.path.exists(socket) or self._speechd.poll() is not None, self.timeout,
              "speech-dispatcher's socket")
        if self._speechd.poll() is not None:
            raise RuntimeError(f"speech-dispatcher ended with {self._speechd.returncode}")
        env = self.env()
        self.process = subprocess.Popen(
            _alone() + ["orca", "--debug-file", self.debug_file], env=env, cwd=self.server.home,
            stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT)
        # An Orca that ends before it speaks (its refusal to run beside
        # another, a namespace it may not have) is told at once, in its
        # own words.
        until(lambda: self.said() or self.process.poll() is not None, self.timeout * 2,
              "Orca's first words")
        if not self.said():
            self._log.flush()
            with open(self._log.name, encoding="utf-8", errors="replace") as f:
                output = f.read()[-4000:]
            what = ("it found another Orca of this user" if _REFUSAL in output
                    else f"it ended with {self.process.returncode}")
            raise RuntimeError(f"Orca did not start: {what}; its output ({self._log.name}):\n"
                               f"{output}")
        self.quiet(0)

    def stop(self):
        _stop_alone(self.process)
        _stop_alone(self._speechd)
        self.process = self._speechd = None
        if self._log:
            self._log.close()
            self._log = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        return False

    def said(self, since=0):
        """The utterances caught so far, from number `since` on."""
        with open(self.said_file, encoding="utf-8", errors="replace") as f:
            lines = [line.strip() for line in f.read().split("\n")]
        return [line for line in lines if line][since:]

    def debug_log(self):
        """Orca's debug log as written so far (all of it once Orca has
        stopped): "" before it has written any."""
        try:
            with open(self.debug_file, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def spoken(self):
        """What Orca has handed to the speech server so far, from its debug
        log ("SPEECH OUTPUT: '...'"), before the speech server's own
        processing. Orca writes that log in blocks, so this is for waiting
        until something was said, not for what was said last. It holds
        what the capture can lose: speech-dispatcher 0.12.0's generic module
        (Debian 13) sometimes hands its command a few stray bytes in place
        of a long text."""
        return re.findall(r"SPEECH OUTPUT: '(.*)'", self.debug_log())

    def mark(self):
        """The number of utterances so far, for said() and quiet()."""
        return len(self.said())

    def quiet(self, since, quiet=QUIET):
        """The utterances from `since` on, once nothing new has been said
        for `quiet` seconds."""
        deadline = time.monotonic() + self.timeout
        count, last = self.mark(), time.monotonic()
        while time.monotonic() - last < quiet:
            if self.process is not None and self.process.poll() is not None:
                raise RuntimeError(f"Orca ended with {self.process.returncode}")
            if time.monotonic() > deadline:
                raise TimeoutError("Orca never fell quiet")
            time.sleep(0.05)
            now = self.mark()
            if now != count:
                count, last = now, time.monotonic()
        return self.said(since)


def start_accessibility_bus(server, timeout=TIMEOUT):
    """Starts the session's accessibility bus without switching
    accessibility on, as a desktop session does when it begins."""
    from gi.repository import Gio
    bus = Gio.DBusConnection.new_for_address_sync(
        server.bus_address,
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, None,
                  Gio.DBusCallFlags.NONE, int(timeout * 1000), None)
    bus.close_sync(None)


def accessible_processes(server):
    """The processes whose programs the accessibility registry knows, each
    with its toolkit's version as it answers ("6.8.2"; "" if it does not),
    asked as a client that switches nothing on."""
    os.environ.update({"DBUS_SESSION_BUS_ADDRESS": server.bus_address, "DISPLAY": server.name})
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    apps = (desktop.getChildAtIndex(i) for i in range(desktop.childCount))
    found = {}
    for app in apps:
        if app is None:
            continue
        try:
            version = app.get_toolkit_version() or ""
        except Exception:  # an application that does not answer
            version = ""
        found[app.get_process_id()] = version
    return found
