"""What the window scenarios (test_gui.py) share: an X display of their own, the program copied
into a folder of its own with its settings prefilled, tests/gui_driver.exe to work the form from
outside, and the prefix put back as it was found after every scenario (no program of ours left
running, 96 DPI, the stand-in in place, no stand-in browser, the settings file that was there).

A scenario notes its failures with fail() and goes on; die() ends it (the shared `check`).
"""

import difflib
import os
import re
import shutil
import signal
import subprocess
import time
from pathlib import Path

import pytest

from conftest import COMPUTER, DATE_PART, TOP, Check, Stop, kestrane_maker, require_files


# The steps the status line names during an audit, and texts of the form that scenarios meet.
STEPS = ["Computer", "Processor and memory", "Disks", "Display and network",
         "Security and battery", "Windows and Office licence", "Installed software",
         "Creating report"]
READY = "Ready. Click 'Generate Audit Report' (takes about 30-60 seconds)."
GENERATE_TEXT = "&Generate Audit Report"
ADDED = "This PC was also added to 'Kestrane Summary.csv' (opens in Excel)."
CLOSE_QUESTION = "Kestrane|The audit is still running. Close anyway?|&Yes/&No"

# The form as the driver dumps it, idle and prefilled from the settings, at 96 DPI: client size,
# then per control its name and id, class, place and size in pixels, styles, extended styles,
# enabled, text; <user> and <folder> stand for the signed-in user and the report folder. Style
# bits that matter: BS_DEFPUSHBUTTON (0x1) on "Generate" (Enter in a box presses it),
# SS_NOPREFIX (0x80) on the status line (an ampersand in a report name shows as itself) and
# SS_ENDELLIPSIS (0x4000) there (a text too long stays on one line).
RECORDED_FORM = TOP / "tests/data/gui-controls.txt"

# What an audit reads at its start, and the keyboard focus that goes with it.
FORM_CONTROLS = ["customer-label", "customer", "location-label", "location", "user-label",
                 "user", "asset-label", "asset", "auditor-label", "auditor", "folder-label",
                 "folder", "change", "key", "inventory", "letterhead", "generate"]


def esc(text):
    """A text as the driver prints it, for texts without line breaks: backslashes doubled."""
    return text.replace("\\", "\\\\")


def success_box(folder, last_sentence):
    """The success message box as the driver prints it."""
    return (f"Kestrane|Audit report created for {COMPUTER}.\\n\\nIt is now open in your browser"
            f" - use Print > Save as PDF to make a PDF.\\n\\nFolder: {esc(folder)}\\n"
            f"{last_sentence}|OK")


def audit_error_box(status):
    """The error box of an audit whose status line reads STATUS ("Error: ..."), as printed."""
    return f"Kestrane|Could not create the audit report:\\n{status.removeprefix('Error: ')}|OK"


def starts_with_more(text, prefix):
    """Whether TEXT is PREFIX and something more."""
    return text.startswith(prefix) and len(text) > len(prefix)


def expected_statuses():
    """The status texts of one audit, from the click to its end, as the driver sees them change."""
    return ["Reading computer details..."] + [f"Reading: {step}..." for step in STEPS]


def with_programs(count, digits, target):
    """The recorded laptop with COUNT more installed programs (numbered with DIGITS digits),
    written to TARGET: building their report takes long enough for an observer outside the
    program to see the late steps."""
    with open(TOP / "tests/data/collector-output.txt", "rb") as src, open(target, "wb") as out:
        for line in src:
            out.write(line)
            if line.startswith(b"@@step=Installed software"):
                out.write(b"".join(
                    b"@@sw\r\nDisplayName=Fieldwork Utility %0*d\r\nDisplayVersion=1.0.%d\r\n"
                    b"Publisher=Fieldwork Ltd\r\nInstallDate=20240101\r\n" % (digits, i, i)
                    for i in range(1, count + 1)))


def control_fields(row):
    """A dump row split into its 11 fields and its text (None when it has no text part)."""
    parts = row.split(" ", 11)
    return (parts[:11], parts[11]) if len(parts) == 12 else (parts, None)


def expected_form(dpi, user_name, folder):
    """The recorded form at DPI, each measure (in 1/96 inch) scaled on its own and truncated,
    with the prefilled user and folder."""
    def scale(value):
        return str(int(value) * dpi // 96)

    lines = []
    for row in RECORDED_FORM.read_text(encoding="utf-8").splitlines():
        fields, text = control_fields(row)
        if fields[0] == "client:":
            lines.append(" ".join(["client:", scale(fields[1]), scale(fields[2])]))
        elif fields[0] == "control" and text is not None:
            text = {"<user>": esc(user_name), "<folder>": esc(folder)}.get(text, text)
            lines.append(" ".join(fields[:4] + [scale(v) for v in fields[4:8]] + fields[8:]
                                  + [text]))
        else:
            lines.append(row)
    return lines


def record_form(dump, user_name, folder):
    """The dump at 96 DPI becomes the recorded form, the user and the folder as placeholders."""
    lines = []
    for row in dump:
        fields, text = control_fields(row)
        if fields[0] == "control" and text is not None:
            placeholder = {("user:", esc(user_name)): "<user>",
                           ("folder:", esc(folder)): "<folder>"}.get((fields[1], text))
            if placeholder:
                row = " ".join(fields + [placeholder])
        lines.append(row)
    RECORDED_FORM.write_text("".join(line + "\n" for line in lines), encoding="utf-8")


def differences(expected, found):
    """Two lists of lines' differences, "<" expected and ">" found, for a message."""
    marks = {"-": "< ", "+": "> "}
    # The first two lines name the two sides.
    changes = list(difflib.unified_diff(expected, found, lineterm="", n=0))[2:]
    return "\n" + "\n".join(marks[line[0]] + line[1:] for line in changes if line[:1] in marks)


def summary_rows(folder):
    """The data rows of the summary file in FOLDER (none when there is none)."""
    try:
        text = (Path(folder) / "Kestrane Summary.csv").read_bytes().decode("utf-8", "replace")
    except OSError:
        return []
    return [row for row in text.split("\n")[1:] if row]


def listing(folder):
    """The names in FOLDER, sorted; none when it is missing."""
    try:
        return sorted(os.listdir(folder))
    except OSError:
        return []


class GuiSession:
    """The set-up every scenario shares: made once, put back at the end (close())."""

    def __init__(self, wine, build, exe, scratch, win_scratch, recording, display):
        self.wine = wine  # the shared conftest's Wine, its prefix ready with the stand-in
        self.build = Path(build)
        self.exe = Path(exe)
        self.scratch = Path(scratch)
        self.win_scratch = win_scratch
        self.recording = recording
        self.display = display
        self.driver = self.build / "gui_driver.exe"
        self.shots = Path(os.environ.get("KESTRANE_SCREENSHOT_DIR", TOP / "build/screenshots"))
        self.maker = kestrane_maker()
        self.env = wine.env(DISPLAY=display)
        self.pids = []
        self.dpi_changed = False
        self.browser_set = False
        self.config = None
        self.config_saved = None

    # --- Wine -------------------------------------------------------------------------------

    def wine_run(self, *args, timeout=60, env=None, **kwargs):
        return subprocess.run([self.wine.loader, *map(str, args)], env=env or self.env,
                              timeout=timeout, **kwargs)

    def quiet(self, *args, timeout=60):
        """A Wine tool's run; whether it succeeded."""
        try:
            return self.wine_run(*args, timeout=timeout, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL).returncode == 0
        except subprocess.TimeoutExpired:
            return False

    def wineserver(self, flag, timeout=60):
        try:
            return subprocess.run(["wineserver", flag], env=self.env, timeout=timeout,
                                  stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL).returncode == 0
        except subprocess.TimeoutExpired:
            return False

    def path_w(self, path):
        return self.wine.windows_path(path)

    def hide_standin(self):
        self.wine.hide_standin()

    def restore_standin(self):
        self.wine.restore_standin()

    def set_dpi(self, dpi):
        """The prefix's screen DPI for the programs started next; restore_dpi puts 96 back."""
        # The server stops only when no program of the prefix runs: a browser that an earlier
        # scenario's report opened may still be up.
        self.wineserver("-k")
        self.quiet("reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t",
                   "REG_DWORD", "/d", str(dpi), "/f")
        self.dpi_changed = True
        return self.wineserver("-w")

    def restore_dpi(self):
        if not self.dpi_changed:
            return
        self.quiet("reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t",
                   "REG_DWORD", "/d", "96", "/f")
        self.wineserver("-w")
        self.dpi_changed = False

    def use_browser(self):
        """A copy of the stand-in becomes the prefix's program for .html pages, so that a page
        the program opens is seen without a browser: the copy logs its arguments ("arg=PATH")
        to the log of the scenario's launch. restore_browser puts back what was there."""
        shutil.copy(self.build / "standin_powershell.exe", self.scratch / "browser.exe")
        before = self.scratch / "html-before.reg"
        before.unlink(missing_ok=True)
        if not self.quiet("reg", "export", "HKCR\\.html", self.path_w(before)):
            before.unlink(missing_ok=True)
        self.browser_set = True
        browser = f'"{self.win_scratch}\\browser.exe" "%1"'
        return (self.quiet("reg", "add", "HKCR\\.html", "/ve", "/d", "KestraneTestPage", "/f")
                and self.quiet("reg", "add", "HKCR\\KestraneTestPage\\shell\\open\\command",
                               "/ve", "/d", browser, "/f"))

    def restore_browser(self):
        if not self.browser_set:
            return
        self.quiet("reg", "delete", "HKCR\\KestraneTestPage", "/f")
        self.quiet("reg", "delete", "HKCR\\.html", "/f")
        before = self.scratch / "html-before.reg"
        if before.is_file():
            self.quiet("reg", "import", self.path_w(before))
        self.browser_set = False

    def end_started(self):
        """Ends every program a scenario started."""
        for process in self.pids:
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
        self.pids = []

    # --- set-up and taking down ---------------------------------------------------------------

    def setup(self):
        """Prepares what every scenario uses."""
        require_files(f"the {self.wine.preset} preset", self.driver,
                      self.build / "kestrane_tests.exe")
        # A check run just before (the command-line checks' floods) can leave the prefix's
        # server busy ending its programs; the first window must not spend its minute waiting
        # for that.
        if not self.wineserver("-w"):
            self.wineserver("-k")
        # The program runs from a folder of its own, so its default report folder is
        # scratch/app/Audit Reports.
        (self.scratch / "app").mkdir()
        self.app = self.scratch / "app/Kestrane.exe"
        shutil.copy(self.exe, self.app)
        self.default_folder = f"{self.win_scratch}\\app\\Audit Reports"
        # The recording with 100,000 more programs: building their report takes long enough
        # (about half a second) for an observer outside the program to see "Creating report"
        # in the status line.
        with_programs(100000, 6, self.scratch / "many-programs.txt")
        self.many_programs = f"{self.win_scratch}\\many-programs.txt"

        # The prefix's settings file.
        setup = Scenario(self, Check("setup"))
        try:
            setup.drive("env", "env", "APPDATA", "--", "env", "USERNAME")
        except Stop:
            pytest.exit(f"check-gui: FAILED before the first scenario: {setup.check.failures[0]}",
                        returncode=1)
        appdata = setup.value("env", "env APPDATA")
        self.user_name = setup.value("env", "env USERNAME")
        if not appdata:
            pytest.exit("check-gui: FAILED before the first scenario: APPDATA is not set in the"
                        " prefix", returncode=1)
        self.config = self.wine.unix_path(appdata) / "Kestrane/config.json"
        if self.config.is_file():
            self.config_saved = self.scratch / "config.json.before"
            shutil.copy(self.config, self.config_saved)
        self.beside = self.scratch / "app/Kestrane.json"
        self.reports_a = f"{self.win_scratch}\\Reports A"
        self.folder_a = self.scratch / "Reports A"

    def prefill_settings(self):
        """Every scenario starts from these settings, prefilled with values that need care: an
        ampersand, non-ASCII letters, a folder path with backslashes. The program runs from a
        folder of its own, so it keeps its settings beside itself; with none there yet it reads
        them from APPDATA, where it never writes."""
        self.config.parent.mkdir(parents=True, exist_ok=True)
        json_folder = self.reports_a.replace("\\", "\\\\")
        self.config.write_text(
            '{"auditor": "Jürgen Maaß", "customer": "Smith & Sons", "location": "Head office",\n'
            f' "folder": "{json_folder}", "other": 1}}\n', encoding="utf-8")
        self.beside.unlink(missing_ok=True)

    def after_scenario(self, failed):
        self.end_started()
        self.restore_standin()
        self.restore_dpi()
        self.restore_browser()
        # Whatever a failed scenario left open (a message box, the window) must not meet the
        # next one.
        if failed:
            self.wineserver("-k")

    def close(self):
        """Puts the prefix back as it was: no program of ours left running, 96 DPI, the settings
        file that was there before."""
        self.end_started()
        # The file browser that "Open Reports Folder" starts, and anything else still up.
        self.wineserver("-k")
        self.restore_dpi()
        self.restore_browser()
        self.restore_standin()
        if self.config is not None:
            if self.config_saved is not None:
                shutil.copy(self.config_saved, self.config)
            else:
                self.config.unlink(missing_ok=True)
                try:
                    self.config.parent.rmdir()
                except OSError:
                    pass


class Scenario:
    """One scenario's runs of the program and the driver, and its failures."""

    def __init__(self, gui, check):
        self.g = gui
        self.check = check
        self.outputs = {}
        self.app_process = None
        self.app = gui.__dict__.get("app")

    def __getattr__(self, name):
        # The session's values (folders, recordings, the user) read as the scenario's own.
        return getattr(self.g, name)

    def fail(self, text):
        """One reason the scenario fails; it goes on."""
        self.check.fail(text)

    def die(self, text):
        """A failure after which the scenario cannot go on."""
        self.check.die(text)

    # --- the driver ---------------------------------------------------------------------------

    def drive(self, name, *steps):
        """Runs the driver's steps (separated by "--"); their output is kept under NAME (and in
        scratch/NAME.out). Every step has a limit of its own; the timeout is the last resort."""
        out_file = self.g.scratch / f"{name}.out"
        err_file = self.g.scratch / f"{name}.err"
        with open(out_file, "wb") as out, open(err_file, "wb") as err:
            try:
                status = self.g.wine_run(self.g.driver, *steps, timeout=300, stdout=out,
                                         stderr=err).returncode
            except subprocess.TimeoutExpired:
                status = "timeout"
        text = out_file.read_bytes().decode("utf-8", "replace")
        self.outputs[name] = text.split("\n")[:-1] if text.endswith("\n") else text.split("\n")
        if status != 0:
            self.die(f"{name}: {err_file.read_bytes()[:600].decode('utf-8', 'replace')}")

    def values(self, name, label):
        """What the driver printed after "LABEL: " in the run NAME, one item per time it
        printed that label."""
        label += ": "
        return [line[len(label):] for line in self.outputs.get(name, [])
                if line.startswith(label)]

    def value(self, name, label, index=None):
        """The values as one text (lines), or the one at INDEX ("" when there is none)."""
        found = self.values(name, label)
        if index is None:
            return "\n".join(found)
        try:
            return found[index]
        except IndexError:
            return ""

    def last_watched(self, name, control):
        """The last of the texts watch printed for a control."""
        return self.value(name, f"watch {control}", -1)

    # --- the program --------------------------------------------------------------------------

    def launch(self, name, output, pause, *args, env=None):
        """Starts the program from self.app with the stand-in replaying the recording OUTPUT
        and pausing PAUSE ms after each step marker."""
        run_env = dict(self.g.env, KESTRANE_STANDIN_OUTPUT=str(output),
                       KESTRANE_STANDIN_PAUSE_MS=str(pause),
                       KESTRANE_STANDIN_LOG=f"{self.g.win_scratch}\\{name}.log", **(env or {}))
        with open(self.g.scratch / f"{name}.app.out", "wb") as log:
            self.app_process = subprocess.Popen([self.g.wine.loader, str(self.app), *args],
                                                env=run_env, stdout=log,
                                                stderr=subprocess.STDOUT)
        self.g.pids.append(self.app_process)

    def expect_ended(self, name):
        """Waits until the program started last has ended."""
        try:
            self.app_process.wait(10)
        except subprocess.TimeoutExpired:
            self.fail(f"{name}: the program still runs 10 s after its window closed")

    def open_form(self, name, output, pause, *args, env=None):
        """launch, then wait for the window."""
        self.launch(name, output, pause, *args, env=env)
        self.drive(f"{name}-open", "wait-window", "60")

    def close_form(self, name):
        """"Exit" on the idle form; the program ends."""
        self.drive(f"{name}-close", "click", "exit", "--", "wait-gone", "10")
        self.expect_ended(name)

    def opened(self, name):
        """The page the stand-in browser was started on in the run NAME, waiting up to 10 s for
        it to end (its log's last line)."""
        log = self.g.scratch / f"{name}.log"
        for _ in range(100):
            if log.is_file() and re.search(rb"^exit-ms=", log.read_bytes(), re.M):
                break
            time.sleep(0.1)
        try:
            lines = log.read_bytes().decode("utf-8", "replace").split("\n")
        except OSError:
            return ""
        return "\n".join(line[4:].replace("\r", "") for line in lines if line.startswith("arg="))

    # --- checks the scenarios share -----------------------------------------------------------

    def check_form(self, name, dpi):
        """The driver's dump of the prefilled form against the recorded one."""
        self.drive(name, "dump")
        dump = self.outputs[name]
        if os.environ.get("KESTRANE_RECORD") == "gui-controls" and dpi == 96:
            record_form(dump, self.g.user_name, self.g.reports_a)
        expected = expected_form(dpi, self.g.user_name, self.g.reports_a)
        if expected != dump:
            self.fail(f"{name}: the form differs from the expected one (< expected, > found): "
                      f"{differences(expected, dump)}")

    def check_statuses(self, name):
        """The status texts watched in the run NAME from the click on are the expected ones in
        order with nothing between them, the last one tells the saved report; returns the
        report's name. The form's "Ready..." may still show at the first look, and the click's
        own "Reading computer details..." may already be gone."""
        watched = self.values(name, "watch status")
        last = watched[-1] if watched else ""
        seen = [text for text in watched[:-1] if text != READY]
        if seen[:1] != ["Reading computer details..."]:
            seen.insert(0, "Reading computer details...")
        if seen != expected_statuses():
            self.fail(f"{name}: the status line went another way (< expected, > seen): "
                      f"{differences(expected_statuses(), seen)}")
        found = re.search(rf"^Report saved: (Audit - .* - {COMPUTER} - {DATE_PART}\.html)"
                          r"  \(([0-9]+) observations\)$", last)
        if not found:
            self.fail(f"{name}: the status line ends with '{last}'")
            return ""
        return found.group(1)

    def warned_audit(self, name, what, *form_steps):
        """Opens the form, fills it with FORM_STEPS and audits: the success box must show the
        warning icon. Returns the box and the status line at the end."""
        self.open_form(name, self.g.recording, 0)
        self.drive(name, *form_steps, "--", "click", "generate", "--", "watch", "status", "60",
                   "Report saved", "Error:", "--", "wait-box", "30", "--", "box-details", "--",
                   "press", "ok", "10")
        if self.value(name, "box-icon") != "warning":
            self.fail(f"{what}: the box shows the {self.value(name, 'box-icon')} icon")
        return self.value(name, "box"), self.last_watched(name, "status")

    def count_rows(self, folder):
        return len(summary_rows(folder))

    def screenshot(self, file, *convert_options):
        """The whole screen, through ImageMagick with the options."""
        self.g.shots.mkdir(parents=True, exist_ok=True)
        # Let the window finish painting.
        time.sleep(0.5)
        env = dict(os.environ, DISPLAY=self.g.display)
        xwd = subprocess.Popen(["xwd", "-root", "-silent"], env=env, stdout=subprocess.PIPE)
        convert = subprocess.run(["convert", "xwd:-", *convert_options,
                                  f"png:{self.g.shots / file}"], stdin=xwd.stdout, env=env)
        xwd.stdout.close()
        if xwd.wait() != 0 or convert.returncode != 0:
            self.fail(f"screenshot {file} could not be taken")

    def enabled_steps(self):
        """The driver's steps reading whether each of the form's controls is enabled."""
        return [word for control in FORM_CONTROLS for word in ("enabled", control, "--")]

    def enabled_all(self, name):
        """"1" or "0" per form control in the run NAME, one text."""
        return "".join(self.value(name, f"enabled {control}") for control in FORM_CONTROLS)
