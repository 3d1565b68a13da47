"""The real Kestrane.exe under Wine in window mode, its form worked from outside the way a
technician would, through tests/gui_driver.exe (controls named as in src/app/control_ids.h,
clicks, typed texts, message boxes; its answers read by their labels), with the stand-in
powershell.exe replaying the recorded laptop and pausing at each step.

One test per scenario; its docstring's first line says what it checks. Each scenario starts its
own program from the same prefix state (the prefilled settings file, the stand-in, 96 DPI), so
each one also runs alone, and a failed one does not stop the others. The form's controls are
checked against tests/data/gui-controls.txt; KESTRANE_RECORD=gui-controls with the form scenario
writes it anew from the form as it is. Screenshots of the form at 96 and 144 DPI and the guide's
picture go to $KESTRANE_SCREENSHOT_DIR (default build/screenshots).
"""

import json
import os
import re
import shutil
import subprocess
import time
from fnmatch import fnmatchcase
from pathlib import Path

import pytest

from conftest import COMPUTER, DATE_PART, TOP, kestrane_version
from gui_support import (ADDED, CLOSE_QUESTION, FORM_CONTROLS, GENERATE_TEXT, GuiSession,
                         Scenario, audit_error_box, esc, listing, starts_with_more, success_box,
                         summary_rows, with_programs)


@pytest.fixture(scope="session")
def gui(display, prefix, windows_build, program, scratch_dir, win_scratch, recording):
    # The display fixture, asked for first, goes last, when no program of the prefix uses it.
    session = GuiSession(prefix, windows_build, program, scratch_dir, win_scratch, recording,
                         display)
    try:
        session.setup()
        yield session
    finally:
        session.close()


@pytest.fixture
def s(gui, check):
    """The scenario's own runs, from the prefilled settings; the prefix put back after it."""
    gui.prefill_settings()
    yield Scenario(gui, check)
    gui.after_scenario(check.has_failed())


def test_form(s):
    """The form as it opens: its controls at 96 DPI, access keys, About, a cancelled "Change...".

    Prefilled from the settings, the user box from USERNAME, the product-key box clear; an access
    key on every label and button and no two the same; a cancelled "Change..." leaves the folder
    as it was.
    """
    s.open_form("form", s.recording, 0)
    s.check_form("form-96", 96)
    # Every label and button has an access key, and no two the same.
    keys = []
    for row in s.outputs["form-96"]:
        fields = row.split(" ")
        name = fields[1].removesuffix(":") if len(fields) > 1 else ""
        if not name.endswith("-label") and (fields[3] if len(fields) > 3 else "") != "Button":
            continue
        parts = row.split(" ", 11)
        found = re.search(r"&[^&]", parts[11] if len(parts) > 11 else "")
        keys.append((name, found.group(0)[1].upper() if found else "none"))
    listed = " ".join(f"{name} {key}" for name, key in keys)
    if len(keys) != 15:
        s.fail(f"expected 15 labels and buttons, found: {listed}")
    if any(key == "none" for _, key in keys):
        s.fail("without an access key: "
               + " ".join(f"{name} none" for name, key in keys if key == "none"))
    letters = [key for _, key in keys]
    if len(set(letters)) != len(letters):
        s.fail(f"access keys used twice: {listed}")
    s.drive("key", "checked", "key")
    if s.value("key", "checked key") != "0":
        s.fail("the product-key box is ticked at start")
    s.screenshot("main-96.png")

    s.drive("about", "click", "about", "--", "wait-box", "10", "--", "press", "ok", "10")
    about = (f"About Kestrane|Kestrane\\r\\nVersion {kestrane_version()}\\r\\n\\r\\n"
             f"Made by {s.maker}\\r\\n")
    if not s.value("about", "box").startswith(about):
        s.fail(f"the About box reads: {s.value('about', 'box')}")
    s.drive("change", "click", "change", "--", "wait-box", "10", "--", "press", "cancel", "10",
            "--", "text", "folder")
    if "|Choose the folder to save audit reports (e.g. your pen drive).|" not in \
            s.value("change", "box"):
        s.fail(f"'Change...' did not open the folder chooser: {s.value('change', 'box')}")
    if s.value("change", "text folder") != esc(s.reports_a):
        s.fail("a cancelled 'Change...' changed the folder box")
    s.close_form("form")


def test_audit(s):
    """Two fast clicks make one audit: every status step, success box, report, row, settings.

    Values with blanks around them, and two clicks before the program has taken the first: one
    audit, whose status line goes through every step in order; the success box with the
    information icon, the summary row with the trimmed form values.
    """
    before = s.count_rows(s.folder_a)
    s.open_form("audit", s.many_programs, 300)
    s.drive("audit", "set", "customer", "  Smith & Sons Ltd  ", "--", "set", "location",
            " Werk 2 ", "--", "set", "asset", "\t INV-0042 ", "--", "set", "folder",
            f"  {s.reports_a}  ", "--", "click", "generate", "2", "--", "command", "generate",
            "--", "watch", "status", "120", "Report saved", "Error:", "--", "wait-box", "30",
            "--", "box-details")
    report_name = s.check_statuses("audit")
    if s.value("audit", "box-icon") != "information":
        s.fail(f"the success box shows the {s.value('audit', 'box-icon')} icon")
    if s.value("audit", "box") != success_box(s.reports_a, ADDED):
        s.fail(f"success box: {s.value('audit', 'box')}")
    s.drive("audit-end", "press", "ok", "10", "--", "text", "generate", "--", "enabled",
            "generate", "--", "no-box")
    if f"{s.value('audit-end', 'text generate')}|{s.value('audit-end', 'enabled generate')}" \
            != f"{GENERATE_TEXT}|1":
        s.fail("after the audit the button reads/enabled: " + " ".join(s.outputs["audit-end"]))

    if report_name and not (s.folder_a / report_name).is_file():
        s.fail(f"the report '{report_name}' is not in {s.folder_a}: "
               f"{' '.join(listing(s.folder_a))}")
    if not (s.folder_a / "Site Overview - Smith & Sons Ltd.html").is_file():
        s.fail(f"no site overview of the customer in {s.folder_a}: "
               f"{' '.join(listing(s.folder_a))}")
    rows = summary_rows(s.folder_a)[before:]
    if len(rows) != 1:
        s.fail(f"two fast clicks: expected 1 summary row, found: {rows}")
    if f",{COMPUTER},Smith & Sons Ltd,Werk 2,{s.user_name},INV-0042," not in "\n".join(rows):
        s.fail(f"the summary row does not hold the trimmed form values: {rows}")
    # Saved beside the program, the folder relative to it; nothing written to APPDATA.
    expected_config = ('{\n "folder": "..\\\\Reports A",\n "customer": "Smith \\u0026 Sons Ltd",'
                       '\n "location": "Werk 2",\n "auditor": "Jürgen Maaß"\n}')
    beside = s.beside.read_text(encoding="utf-8") if s.beside.is_file() else "(none)"
    if beside != expected_config:
        s.fail(f"the settings file beside the program holds: {beside}")
    config = s.config.read_text(encoding="utf-8")
    if '"Smith & Sons"' not in config:
        s.fail(f"the settings in APPDATA were changed: {config}")
    s.close_form("audit")


def test_exit_no(s):
    """"Exit" while running asks; "No" keeps the window and lets the audit finish."""
    before = s.count_rows(s.folder_a)
    s.open_form("exit-no", s.many_programs, 300)
    s.drive("exit-no", "click", "generate", "--", "wait-text", "status", "60", "Reading: ", "--",
            "click", "exit", "--", "wait-box", "10", "--", "press", "no", "10")
    if s.value("exit-no", "box") != CLOSE_QUESTION:
        s.fail(f"'Exit' while running: {s.value('exit-no', 'box')}")
    s.drive("exit-no-end", "wait-window", "1", "--", "watch", "status", "120", "Report saved:",
            "Error:", "--", "wait-box", "30", "--", "press", "ok", "10")
    if not s.last_watched("exit-no-end", "status").startswith("Report saved: "):
        s.fail(f"after 'No' the audit did not finish: {s.last_watched('exit-no-end', 'status')}")
    if s.count_rows(s.folder_a) != before + 1:
        s.fail("after 'No': expected one more summary row")
    s.close_form("exit-no")


def test_exit_idle(s):
    """"Exit" while idle closes at once."""
    s.open_form("exit-idle", s.recording, 0)
    s.close_form("exit-idle")


def test_no_powershell(s):
    """No PowerShell: the error in the status line and a box, and the button usable again."""
    s.hide_standin()
    s.open_form("nops", s.recording, 0)
    s.drive("nops", "click", "generate", "--", "watch", "status", "60", "Error:",
            "Report saved:", "--", "wait-box", "30", "--", "press", "ok", "10", "--", "text",
            "generate", "--", "enabled", "generate")
    s.restore_standin()
    status = s.last_watched("nops", "status")
    if not starts_with_more(status, "Error: could not start PowerShell: "):
        s.fail(f"no PowerShell: status '{status}'")
    if s.value("nops", "box") != audit_error_box(status):
        s.fail(f"no PowerShell: box '{s.value('nops', 'box')}'")
    if f"{s.value('nops', 'text generate')}|{s.value('nops', 'enabled generate')}" != \
            f"{GENERATE_TEXT}|1":
        s.fail("no PowerShell: the button after the error: " + " ".join(s.outputs["nops"][-2:]))
    s.close_form("nops")


def test_empty_folder(s):
    """An empty folder box and a customer of over 10,000 characters.

    The default folder is written into the box, used and saved. The customer has one character
    outside the Basic Multilingual Plane: it comes through the box, the settings file and the
    report whole.
    """
    long_customer = "Ünïcode 𝄞 " + "k" * 10000
    s.open_form("empty", s.recording, 0)
    s.drive("empty", "set", "folder", "   ", "--", "set", "customer", long_customer, "--",
            "click", "generate", "--", "watch", "status", "60", "Report saved:", "Error:", "--",
            "wait-box", "30", "--", "press", "ok", "10", "--", "text", "customer", "--", "text",
            "folder")
    if not s.last_watched("empty", "status").startswith("Report saved: "):
        s.fail(f"empty folder box: the audit ended with '{s.last_watched('empty', 'status')}'")
    if s.value("empty", "text folder") != esc(s.default_folder):
        s.fail(f"empty folder box: the box now reads '{s.value('empty', 'text folder')}'")
    reports_folder = s.scratch / "app/Audit Reports"
    reports = sorted(reports_folder.glob("Audit - *.html"))
    if not reports:
        s.fail(f"empty folder box: no report in {reports_folder}")
    beside = s.beside.read_text(encoding="utf-8") if s.beside.is_file() else ""
    if '"folder": "Audit Reports",' not in beside:
        s.fail("empty folder box: the settings hold "
               + " ".join(line for line in beside.splitlines() if "folder" in line))
    if s.value("empty", "text customer") != long_customer:
        s.fail("long customer: the box no longer holds it whole")
    if f'"customer": "{long_customer}",' not in beside:
        s.fail("long customer: not whole in the settings file")
    if not any(long_customer.encode() in report.read_bytes() for report in reports):
        s.fail("long customer: not whole in the report")
    s.close_form("empty")


def test_unwritable_summary(s):
    """A summary file that cannot be opened for writing: the report stands, the box says why.

    A folder has the summary's name; the success box, with the warning icon, says the row is
    missing and why, and so does the status line.
    """
    reports_c = f"{s.win_scratch}\\Reports C"
    (s.scratch / "Reports C/Kestrane Summary.csv").mkdir(parents=True)
    box, status = s.warned_audit("locked", "unwritable summary", "set", "folder", reports_c,
                                 "--", "set", "customer", "Smith & Sons Ltd")
    if not re.search(r"^Report saved, but NOT added to the summary: Audit - Smith & Sons Ltd - "
                     rf"{COMPUTER} - {DATE_PART}\.html  \([0-9]+ observations\)$", status):
        s.fail(f"unwritable summary: the status line reads '{status}'")
    prefix_text = success_box(reports_c, "This PC could NOT be added to 'Kestrane Summary.csv': ")
    prefix_text = prefix_text.removesuffix("|OK")
    suffix_text = ". Close the file if it is open in Excel, then audit again.|OK"
    if not (box.startswith(prefix_text) and box.endswith(suffix_text)
            and len(box) > len(prefix_text) + len(suffix_text)) or box.endswith("." + suffix_text):
        s.fail(f"unwritable summary: box '{box}'")
    if not list((s.scratch / "Reports C").glob("Audit - *.html")):
        s.fail("unwritable summary: no report")
    s.close_form("locked")


def test_unwritable_overview(s):
    """An overview that cannot be written after an audit: the report stands, the status and box say why.

    A folder has the name of the customer's overview; the success box, with the warning icon, ends
    with the reason, which names the overview, and the status line says it was not written.
    """
    reports_v = f"{s.win_scratch}\\Reports V"
    (s.scratch / "Reports V/Site Overview - Smith & Sons.html").mkdir(parents=True)
    box, status = s.warned_audit("no-overview", "unwritable overview", "set", "folder",
                                 reports_v)
    if not re.search(r"^Report saved, but the site overview NOT written: Audit - Smith & Sons - "
                     rf"{COMPUTER} - {DATE_PART}\.html  \([0-9]+ observations\)$", status):
        s.fail(f"unwritable overview: the status line reads '{status}'")
    start = success_box(reports_v, f"{ADDED}\\nThe site overview could NOT be written: ")
    start = start.removesuffix("|OK")
    named = esc("Reports V\\Site Overview - Smith & Sons.html")
    if not re.fullmatch(f"{re.escape(start)}.*{re.escape(named)}.*\\.\\|OK", box, re.S):
        s.fail(f"unwritable overview: box '{box}'")
    if not list((s.scratch / "Reports V").glob("Audit - *.html")):
        s.fail("unwritable overview: no report")
    if s.count_rows(s.scratch / "Reports V") != 1:
        s.fail("unwritable overview: expected one summary row")
    s.close_form("no-overview")


def test_overview(s):
    """"Site Overview" writes the form's customer's overview into the form's folder and opens it.

    The page opens in the prefix's program for .html pages (here a stand-in), and the status line
    names it. A folder in the place of another customer's overview: the status line and an error
    box say why, and nothing opens.
    """
    reports_o = f"{s.win_scratch}\\Reports O"
    folder_o = s.scratch / "Reports O"
    (folder_o / "Site Overview - Blocked Ltd.html").mkdir(parents=True)
    if not s.use_browser():
        s.die("could not make the stand-in the program for .html pages")
    s.open_form("overview", s.recording, 0)
    s.drive("overview", "set", "folder", reports_o, "--", "click", "overview", "--", "watch",
            "status", "30", "Site overview saved:", "Error:")
    if s.last_watched("overview", "status") != \
            "Site overview saved: Site Overview - Smith & Sons.html":
        s.fail(f"the status line reads '{s.last_watched('overview', 'status')}'")
    if not (folder_o / "Site Overview - Smith & Sons.html").is_file():
        s.fail(f"no overview in {folder_o}: {' '.join(listing(folder_o))}")
    if s.opened("overview") != f"{reports_o}\\Site Overview - Smith & Sons.html":
        s.fail(f"the browser was started on '{s.opened('overview')}'")

    log = s.scratch / "overview.log"
    log.unlink(missing_ok=True)
    # The status line still names the first overview: only the error ends the watch.
    s.drive("overview-blocked", "set", "customer", "Blocked Ltd", "--", "click", "overview",
            "--", "watch", "status", "30", "Error:", "--", "wait-box", "10", "--", "press", "ok",
            "10")
    status = s.last_watched("overview-blocked", "status")
    if not (status.startswith("Error: ")
            and esc("Reports O\\Site Overview - Blocked Ltd.html") in status[len("Error: "):]):
        s.fail(f"blocked overview: status '{status}'")
    if s.value("overview-blocked", "box") != \
            f"Kestrane|Could not create the site overview:\\n{status.removeprefix('Error: ')}|OK":
        s.fail(f"blocked overview: box '{s.value('overview-blocked', 'box')}'")
    time.sleep(2)
    if log.exists():
        s.fail(f"blocked overview: the browser was started: {s.opened('overview')}")
    s.close_form("overview")
    s.restore_browser()


def test_open_folder(s):
    """"Open Reports Folder" creates a missing folder (and opens it in a file browser)."""
    s.open_form("open-folder", s.recording, 0)
    s.drive("open-folder", "set", "folder", f"{s.win_scratch}\\New\\Reports D", "--", "click",
            "open")
    created = s.scratch / "New/Reports D"
    for _ in range(100):
        if created.is_dir():
            break
        time.sleep(0.1)
    if not created.is_dir():
        s.fail("'Open Reports Folder' did not create the missing folder")
    s.drive("open-folder-close", "close", "--", "wait-gone", "10")
    s.expect_ended("open-folder")


def test_open_file(s):
    """"Open Reports Folder" on a program's path: an error box, and the program is not started.

    The program is a copy of the stand-in, which writes its log when it runs.
    """
    shutil.copy(s.build / "standin_powershell.exe", s.scratch / "setup.exe")
    s.open_form("open-file", s.recording, 0)
    s.drive("open-file", "set", "folder", f"{s.win_scratch}\\setup.exe", "--", "click", "open",
            "--", "wait-box", "10", "--", "press", "ok", "10")
    box = s.value("open-file", "box")
    if box != f"Kestrane|Not a folder: {esc(s.win_scratch)}\\\\setup.exe|OK":
        s.fail(f"open-file: box '{box}'")
    time.sleep(2)
    if (s.scratch / "open-file.log").exists():
        s.fail("open-file: the program named in the box was started")
    s.close_form("open-file")
    (s.scratch / "setup.exe").unlink(missing_ok=True)


def test_missing_drive(s):
    """A report folder on a drive letter that is gone fails at once, before PowerShell.

    The audit fails before the collection, so the stand-in never starts and writes no log, and the
    status line never reads a step.
    """
    s.open_form("missing", s.recording, 0)
    s.drive("missing", "set", "folder", "Q:\\Audit Reports", "--", "click", "generate", "--",
            "watch", "status", "60", "Error:", "Report saved", "--", "wait-box", "30", "--",
            "press", "ok", "10", "--", "enabled", "customer")
    status = s.last_watched("missing", "status")
    if not starts_with_more(status, "Error: mkdir Q:\\"):
        s.fail(f"missing drive: status '{status}'")
    if s.value("missing", "box") != audit_error_box(status):
        s.fail(f"missing drive: box '{s.value('missing', 'box')}'")
    watched = s.values("missing", "watch status")
    if any(text.startswith("Reading: ") for text in watched):
        s.fail(f"missing drive: the collection ran: {'|'.join(watched)}|")
    log = s.scratch / "missing.log"
    if log.is_file() and log.stat().st_size > 0:
        s.fail(f"missing drive: PowerShell was started: {log.read_text(errors='replace')}")
    if s.value("missing", "enabled customer") != "1":
        s.fail("missing drive: the form stays locked")
    s.close_form("missing")


def test_no_temp(s):
    """A temporary folder that cannot be written: the status line and the box say why.

    A file in the folder's place: the collection fails, and the text names the collector's script
    there and the system's reason.
    """
    temp = s.wine_run("cmd", "/c", "echo %TEMP%", capture_output=True).stdout
    no_temp = s.wine.unix_path(temp.decode("utf-8", "replace").replace("\r", "").strip())
    # Swapped once the window is up: Wine itself starts more surely with its folder in place.
    s.open_form("no-temp", s.recording, 0)
    away = Path(f"{no_temp}.away")
    os.replace(no_temp, away)
    try:
        no_temp.touch()
        s.drive("no-temp", "click", "generate", "--", "watch", "status", "60", "Error:",
                "Report saved", "--", "wait-box", "30", "--", "press", "ok", "10", "--",
                "enabled", "customer")
        status = s.last_watched("no-temp", "status")
        if not re.search(r"^Error: write .*kestrane-[0-9a-f]{16}\.ps1: .+", status):
            s.fail(f"no-temp: status '{status}'")
        if s.value("no-temp", "box") != audit_error_box(status):
            s.fail(f"no-temp: box '{s.value('no-temp', 'box')}'")
        log = s.scratch / "no-temp.log"
        if log.is_file() and log.stat().st_size > 0:
            s.fail(f"no-temp: PowerShell was started: {log.read_text(errors='replace')}")
        s.close_form("no-temp")
    finally:
        # The folder comes back however the scenario ends.
        no_temp.unlink(missing_ok=True)
        os.replace(away, no_temp)


def test_empty_out(s):
    """Window mode chosen by an empty "/out=": the form, no audit, no folder.

    An empty "/out=" after a folder, with a customer, means the window: the form shows the
    remembered customer, and closing it runs no audit and makes no folder.
    """
    s.launch("window-args", s.recording, 0, f"/out={s.win_scratch}\\cli", "/customer=Acme",
             "/out=")
    s.drive("window-args", "wait-window", "60", "--", "text", "customer", "--", "close", "--",
            "wait-gone", "10")
    s.expect_ended("window-args")
    if s.value("window-args", "text customer") != "Smith & Sons":
        s.fail("window after an empty /out=: the customer box reads "
               f"'{s.value('window-args', 'text customer')}'")
    if (s.scratch / "window-args.log").exists():
        s.fail("window after an empty /out=: the collection ran")
    if (s.scratch / "cli").exists():
        s.fail("window after an empty /out=: a report folder was made")


def test_exit_saving(s):
    """"Exit" while the report is saved, answered "Yes": the save finishes, then the process ends.

    The report, its data file and the summary row are all there; once the process ended between
    the page and the data file. 600,000 programs make the save last a few seconds.
    """
    with_programs(600000, 7, s.scratch / "saving.txt")
    s.open_form("exit-saving", f"{s.win_scratch}\\saving.txt", 0)
    s.drive("exit-saving", "set", "folder", f"{s.win_scratch}\\Reports S", "--", "click",
            "generate", "--", "wait-text", "status", "120", "Reading: Creating report", "--",
            "click", "exit", "--", "wait-box", "10", "--", "press", "yes", "10", "--",
            "wait-gone", "120")
    s.expect_ended("exit-saving")
    (s.scratch / "saving.txt").unlink(missing_ok=True)
    folder_s = s.scratch / "Reports S"
    names = listing(folder_s)
    pages = [name for name in names
             if re.fullmatch(rf"Audit - .* - {COMPUTER} - {DATE_PART}\.html", name)]
    if len(pages) != 1 or pages[0].removesuffix(".html") + ".json" not in names \
            or s.count_rows(folder_s) != 1 or "Site Overview - Smith & Sons.html" not in names:
        s.fail("'Exit' while saving, 'Yes': expected the report, its data file, a summary row and"
               f" the overview, found: {' '.join(names)}")
    elif (folder_s / pages[0]).read_bytes()[-7:].rstrip(b"\n") != b"</html>":
        s.fail("'Exit' while saving, 'Yes': the report is cut short")
    shutil.rmtree(folder_s, ignore_errors=True)


def test_exit_yes(s):
    """"Exit" while running answered "Yes": the process ends at once, nothing written.

    The window closes and the audit is abandoned before it writes anything. The steps are slow
    here: without a window manager Wine holds the program up to two seconds after any message box
    closes.
    """
    s.open_form("exit-yes", s.recording, 1500)
    s.drive("exit-yes", "set", "folder", f"{s.win_scratch}\\Reports E", "--", "click",
            "generate", "--", "wait-text", "status", "60", "Reading: ", "--", "click", "exit",
            "--", "wait-box", "10", "--", "press", "yes", "10", "--", "wait-gone", "10")
    s.expect_ended("exit-yes")
    # The folder itself is made before the collection starts; nothing may go into it.
    written = listing(s.scratch / "Reports E")
    if written:
        s.fail(f"'Exit' while running, 'Yes': the abandoned audit wrote files: {' '.join(written)}")


def test_new_drive(s):
    """A pen drive that comes back under another letter: the report folder follows the drive.

    The settings beside the program name the report folder relative to it.
    """
    stick = s.scratch / "stick"
    (stick / "Kestrane").mkdir(parents=True, exist_ok=True)
    shutil.copy(s.exe, stick / "Kestrane/Kestrane.exe")
    (stick / "Kestrane/Kestrane.json").write_text(
        '{\n "folder": "Audit Reports",\n "customer": "Halden \\u0026 Co",\n "location": "",\n'
        ' "auditor": ""\n}', encoding="utf-8")
    drive_app = s.app
    for letter in "KL":
        device = Path(s.wine.prefix) / f"dosdevices/{letter.lower()}:"
        device.unlink(missing_ok=True)
        device.symlink_to(stick)
        try:
            s.app = f"{letter}:\\Kestrane\\Kestrane.exe"
            s.open_form(f"drive-{letter}", s.recording, 0)
            s.app = drive_app
            s.drive(f"drive-{letter}-form", "text", "folder", "--", "text", "customer")
            shown = s.value(f"drive-{letter}-form", "text folder")
            if shown != esc(f"{letter}:\\Kestrane\\Audit Reports"):
                s.fail(f"run from {letter}: the folder box reads '{shown}'")
            if s.value(f"drive-{letter}-form", "text customer") != "Halden & Co":
                s.fail(f"run from {letter}: the settings beside the program were not read")
            s.close_form(f"drive-{letter}")
        finally:
            s.app = drive_app
            device.unlink(missing_ok=True)


def test_hang(s):
    """PowerShell that hangs: the time limit's error, then a normal audit in the same window.

    The window is started with a 5-second limit: the limit's error in the status line and a box,
    the form usable again (the stand-in hangs on its first run only).
    """
    s.open_form("hang", s.recording, 0, "/timeout=5",
                env={"KESTRANE_STANDIN_HANG_ONCE": f"{s.win_scratch}\\hang-once.mark"})
    s.drive("hang", "set", "folder", f"{s.win_scratch}\\Reports H", "--", "click", "generate",
            "--", "watch", "status", "60", "Error:", "Report saved:", "--", "wait-box", "30",
            "--", "press", "ok", "10", "--", "enabled", "generate", "--", "enabled", "customer")
    status = s.last_watched("hang", "status")
    if not status.startswith("Error: PowerShell did not finish within 5 seconds (WMI may be "
                             "hanging); nothing was saved"):
        s.fail(f"hang: status '{status}'")
    if f"{s.value('hang', 'enabled generate')}|{s.value('hang', 'enabled customer')}" != "1|1":
        s.fail("hang: the form is not usable after the error")
    if listing(s.scratch / "Reports H"):
        s.fail("hang: the failed audit wrote files")
    s.drive("hang-again", "click", "generate", "--", "watch", "status", "60", "Report saved:",
            "Error:", "--", "wait-box", "30", "--", "press", "ok", "10")
    if not s.last_watched("hang-again", "status").startswith("Report saved: "):
        s.fail(f"hang: the next audit ended with '{s.last_watched('hang-again', 'status')}'")
    s.close_form("hang")
    (s.scratch / "hang-once.mark").unlink(missing_ok=True)


def test_keyboard(s):
    """The form from the keyboard alone: Enter, Escape and the access keys.

    The focus starts in the customer box, Enter there starts an audit, Escape asks to close while
    it runs, and closes at once when idle.
    """
    before = s.count_rows(s.folder_a)
    s.open_form("keyboard", s.many_programs, 300)
    s.drive("keyboard", "focus", "--", "key", "enter", "--", "wait-text", "status", "60",
            "Reading: ", "--", "key", "escape", "--", "wait-box", "10", "--", "press", "no", "10",
            "--", "watch", "status", "120", "Report saved", "Error:", "--", "wait-box", "30",
            "--", "press", "ok", "10")
    if s.value("keyboard", "focus") != "customer":
        s.fail(f"the focus starts on '{s.value('keyboard', 'focus')}'")
    if s.value("keyboard", "box", 0) != CLOSE_QUESTION:
        s.fail(f"Escape while running: {s.value('keyboard', 'box', 0)}")
    if not s.last_watched("keyboard", "status").startswith("Report saved: "):
        s.fail("Enter in the customer box: the audit ended with "
               f"'{s.last_watched('keyboard', 'status')}'")
    if s.count_rows(s.folder_a) != before + 1:
        s.fail("Enter in the customer box: expected one more summary row")
    # The access keys: Alt with a label's letter moves to its box, with a button's presses it.
    # "focus" first each time: it waits while a closed box still holds the focus.
    s.drive("keyboard-alt", "focus", "--", "key", "alt+d", "--", "focus", "--", "key", "alt+c",
            "--", "focus", "--", "key", "alt+b", "--", "wait-box", "10", "--", "press", "ok",
            "10", "--", "focus", "--", "key", "alt+g", "--", "wait-box", "10", "--", "press",
            "yes", "10", "--", "wait-text", "status", "60", "Reading: ", "--", "key", "alt+x",
            "--", "wait-box", "10", "--", "box-details", "--", "key", "enter", "--",
            "wait-window", "1", "--", "watch", "status", "120", "Report saved", "Error:", "--",
            "wait-box", "30", "--", "press", "ok", "10")
    focus = "".join(f"{text} " for text in s.values("keyboard-alt", "focus"))
    if focus != "customer auditor customer about ":
        s.fail(f"Alt+D, Alt+C: the focus went {focus}")
    if not s.value("keyboard-alt", "box", 0).startswith("About Kestrane|"):
        s.fail(f"Alt+B: {s.value('keyboard-alt', 'box', 0)}")
    # Alt+G audits this PC a second time within minutes: asked first (scenario repeat), answered
    # Yes.
    if not s.value("keyboard-alt", "box", 1).startswith("Kestrane|This PC was audited at "):
        s.fail(f"Alt+G after an audit: {s.value('keyboard-alt', 'box', 1)}")
    if s.value("keyboard-alt", "box", 2) != CLOSE_QUESTION:
        s.fail(f"Alt+X while running: {s.value('keyboard-alt', 'box', 2)}")
    default_icon = (f"{s.value('keyboard-alt', 'box-default')}|"
                    f"{s.value('keyboard-alt', 'box-icon')}")
    if default_icon != "&No|warning":
        s.fail(f"the close question's default button and icon: {default_icon}")
    if not s.last_watched("keyboard-alt", "status").startswith("Report saved: "):
        s.fail("Enter in the close question: the audit ended with "
               f"'{s.last_watched('keyboard-alt', 'status')}'")
    if s.count_rows(s.folder_a) != before + 2:
        s.fail("Alt+G: expected one more summary row")
    s.drive("keyboard-escape", "focus", "--", "key", "escape", "--", "wait-gone", "10")
    s.expect_ended("keyboard")


def test_repeat(s):
    """After an audit Enter starts none; another of this PC within 30 minutes is asked, No the default.

    The audit is started from the button: afterwards the focus is in the first box and Enter there
    does nothing. The button asks before a second audit of this PC into the folder, with "No" the
    default, and Enter on the question starts none. A changed form makes Enter start one again,
    asked and answered Yes: two audits in all.
    """
    before = s.count_rows(s.folder_a)
    s.open_form("repeat", s.recording, 0)
    s.drive("repeat", "click", "generate", "--", "watch", "status", "120", "Report saved",
            "Error:", "--", "wait-box", "30", "--", "press", "ok", "10", "--", "focus", "--",
            "key", "enter", "--", "sleep", "1500", "--", "no-box", "--", "text", "status", "--",
            "click", "generate", "--", "wait-box", "10", "--", "box-details", "--", "key",
            "enter", "--", "sleep", "1500", "--", "no-box", "--", "text", "status", "--", "set",
            "location", "Werk 3", "--", "focus", "--", "key", "enter", "--", "wait-box", "10",
            "--", "press", "yes", "10", "--", "watch", "status", "120", "Report saved", "Error:",
            "--", "wait-box", "30", "--", "press", "ok", "10")
    if s.value("repeat", "focus", 0) != "customer":
        s.fail(f"after the audit the focus is on '{s.value('repeat', 'focus', 0)}'")
    if not s.value("repeat", "text status", 0).startswith("Report saved: "):
        s.fail(f"Enter after the audit: the status reads '{s.value('repeat', 'text status', 0)}'")
    if not re.search(r"^Kestrane\|This PC was audited at [0-2][0-9]:[0-5][0-9] into this "
                     r"folder\. Audit it again\?\|&Yes/&No$", s.value("repeat", "box", 1)):
        s.fail(f"the second click: {s.value('repeat', 'box', 1)}")
    default_icon = f"{s.value('repeat', 'box-default')}|{s.value('repeat', 'box-icon')}"
    if default_icon != "&No|question":
        s.fail(f"the question's default button and icon: {default_icon}")
    if s.value("repeat", "text status", 1) != s.value("repeat", "text status", 0):
        s.fail(f"Enter on the question: the status reads '{s.value('repeat', 'text status', 1)}'")
    if not s.value("repeat", "box", 2).startswith("Kestrane|This PC was audited at "):
        s.fail(f"Enter after a changed form: {s.value('repeat', 'box', 2)}")
    if s.count_rows(s.folder_a) != before + 2:
        s.fail(f"expected two more summary rows, found {s.count_rows(s.folder_a) - before}")
    s.close_form("repeat")


def test_letterhead(s):
    """The letterhead dialog from the keyboard: typed, a refused colour, a refused and a chosen logo.

    Alt+T opens it with the focus in the company box; Enter in a box saves, but a colour that is
    not #rgb or #rrggbb is refused with the focus back in its box; Alt+H opens the file chooser,
    (the path is put into its file name box by the driver), the dialog refuses a GIF by its bytes
    and takes a PNG, showing its name; Alt+S saves: Kestrane.json beside the program holds the
    letterhead with the logo copied beside it, and the next report wears it. Escape leaves without
    a change. A logo gone missing: the report is made without it and the status line says why.
    """
    png = s.scratch / "logo.png"
    png.write_bytes(b"\x89PNG\r\n\x1a\nmade by check-gui")
    (s.scratch / "picture.png").write_bytes(b"GIF89a made by check-gui")
    picture = f"{s.win_scratch}\\picture.png"
    s.open_form("letterhead", s.recording, 0)
    # "focus" first where a box or the chooser closed: it waits while they still hold the focus.
    s.drive("letterhead", "key", "alt+t", "--", "wait-letterhead", "10", "--", "focus", "--",
            "type", "Fenwick IT & Repair", "--", "key", "alt+1", "--", "focus", "--", "type",
            "12 Mill Lane", "--", "key", "alt+c", "--", "focus", "--", "type", "blue", "--",
            "key", "enter", "--", "wait-box", "10", "--", "press", "ok", "10", "--", "focus",
            "--", "set", "lh-accent", "#7a2e8c", "--", "key", "alt+h", "--", "wait-box", "10",
            "--", "choose-file", picture, "10", "--", "focus", "--",
            "text", "lh-logo", "--", "key", "alt+h", "--", "wait-box", "10", "--",
            "choose-file", f"{s.win_scratch}\\logo.png", "10", "--", "focus", "--", "text",
            "lh-logo", "--", "key", "alt+s", "--", "wait-no-letterhead", "10", "--", "text",
            "status", "--", "focus")
    focus = "".join(f"{text} " for text in s.values("letterhead", "focus"))
    if focus != "lh-company lh-line1 lh-accent lh-accent lh-choose lh-choose letterhead ":
        s.fail(f"the focus went {focus}(Alt+T, Alt+1, Alt+C, the refused colour, the two logos,"
               " closed)")
    if s.value("letterhead", "box", 0) != ("Letterhead|The accent colour must be # and 3 or 6 "
                                           "hexadecimal digits, such as #0b4f8a.|OK"):
        s.fail(f"the colour 'blue': {s.value('letterhead', 'box', 0)}")
    logo_lines = "".join(f"{text}|" for text in s.values("letterhead", "text lh-logo"))
    if logo_lines != (f"Logo left out: {esc(picture)} is not a "
                      "PNG or JPEG image|logo.png|"):
        s.fail(f"the logo line read: {logo_lines}")
    if s.value("letterhead", "text status") != "Letterhead saved; the next reports wear it.":
        s.fail(f"after saving, the status line reads '{s.value('letterhead', 'text status')}'")
    want = {"company": "Fenwick IT & Repair", "line1": "12 Mill Lane", "line2": "", "line3": "",
            "logo": "Kestrane logo.png", "accent": "#7a2e8c", "customer": "Smith & Sons"}
    try:
        saved = json.loads(s.beside.read_text(encoding="utf-8"))
        wrong = [f"{key} is {json.dumps(saved.get(key))}" for key in want
                 if saved.get(key) != want[key]]
        if wrong:
            s.fail(f"the saved settings: {wrong[0]}")
    except (OSError, ValueError) as error:
        s.fail(f"the saved settings: {error}")
    kept = s.scratch / "app/Kestrane logo.png"
    if not kept.is_file() or kept.read_bytes() != png.read_bytes():
        s.fail("the logo was not kept beside the settings")

    s.drive("letterhead-audit", "click", "generate", "--", "watch", "status", "120",
            "Report saved", "Error:", "--", "wait-box", "30", "--", "press", "ok", "10")
    saved_at = s.beside.stat().st_mtime_ns if s.beside.is_file() else 0
    pages = [Path(folder) / name for folder, _, names in os.walk(s.folder_a) for name in names
             if fnmatchcase(name, "Audit - Smith & Sons - *.html")
             and (Path(folder) / name).stat().st_mtime_ns > saved_at]
    page = pages[0] if pages else None
    text = page.read_text(encoding="utf-8", errors="replace") if page else ""
    if not ('<div class="co">Fenwick IT &amp; Repair</div>' in text
            and 'src="data:image/png;base64,iVBORw0K' in text):
        s.fail(f"the report after saving does not wear the letterhead: {page or 'no report'}")

    # Escape: nothing changes.
    before = s.beside.read_bytes()
    s.drive("letterhead-escape", "focus", "--", "key", "alt+t", "--", "wait-letterhead", "10",
            "--", "focus", "--", "type", "Other", "--", "key", "escape", "--",
            "wait-no-letterhead", "10", "--", "focus")
    if s.beside.read_bytes() != before:
        s.fail("Escape in the dialog changed the settings")
    # The first "focus" only waits for the success box to be gone.
    focus = "".join(f"{text} " for text in s.values("letterhead-escape", "focus")[-2:])
    if focus != "lh-company letterhead ":
        s.fail(f"the focus went {focus}(Alt+T, Escape)")

    kept.unlink()
    # The window's second audit of this PC within minutes: asked first, and answered Yes.
    s.drive("letterhead-no-logo", "click", "generate", "--", "wait-box", "10", "--", "press",
            "yes", "10", "--", "watch", "status", "120", "Report saved", "Error:", "--",
            "wait-box", "30", "--", "press", "ok", "10")
    status = s.last_watched("letterhead-no-logo", "status")
    gone = esc(f"{s.win_scratch}\\app\\Kestrane logo.png")
    left_out = f"  (Logo left out: read {gone}: "
    if not (status.startswith("Report saved: ") and left_out in status[len("Report saved: "):]):
        s.fail(f"with the logo gone, the status line reads '{status}'")
    s.close_form("letterhead")


def test_damaged_settings(s):
    """Settings beside the program cut short: the window says at once that the letterhead is not
    used, and again after the audit; the audit saves the settings whole.

    Read as empty settings, a damaged file once gave reports under the maker's placeholder
    details with nothing said.
    """
    s.beside.write_text('{"company": "Fenwick IT", "line1": "12 Mill La', encoding="utf-8")
    beside = esc(f"{s.win_scratch}\\app\\Kestrane.json")
    note = f"  (Letterhead not used: read {beside}: not valid JSON)"
    s.open_form("damaged-settings", s.recording, 0)
    s.drive("damaged-settings", "text", "status", "--", "set", "customer", "Smith & Sons", "--",
            "set", "folder", s.reports_a, "--", "click", "generate", "--", "watch", "status",
            "120", "Report saved", "Error:", "--", "wait-box", "30", "--", "press", "ok", "10")
    ready = s.value("damaged-settings", "text status")
    if not ready.endswith(note):
        s.fail(f"at start the status line reads '{ready}'")
    status = s.last_watched("damaged-settings", "status")
    if not (status.startswith("Report saved: ") and status.endswith(note)):
        s.fail(f"after the audit the status line reads '{status}'")
    try:
        json.loads(s.beside.read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        s.fail(f"the settings were not saved whole: {error}")
    s.close_form("damaged-settings")


def test_inventory(s):
    """The GLPI check box: ticked, the audit writes the inventory file; kept ticked for next time.

    Starts clear. Ticked and audited into a folder of its own: the report, its data file and
    "<same name>.inventory.json" beside them, and the settings file beside the program says
    "inventory": true. The program started again shows the box ticked.
    """
    folder = s.scratch / "Reports GLPI"
    s.open_form("inventory", s.recording, 0)
    s.drive("inventory", "checked", "inventory", "--", "click", "inventory", "--", "checked",
            "inventory", "--", "set", "folder", f"{s.win_scratch}\\Reports GLPI", "--", "click",
            "generate", "--", "watch", "status", "120", "Report saved", "Error:", "--",
            "wait-box", "30", "--", "press", "ok", "10")
    if s.values("inventory", "checked inventory") != ["0", "1"]:
        s.fail("the GLPI box before and after the click: "
               f"{s.values('inventory', 'checked inventory')}")
    found = re.search(rf"^Report saved: (Audit - .* - {COMPUTER} - {DATE_PART})\.html",
                      s.last_watched("inventory", "status"))
    s.close_form("inventory")
    stem = found.group(1) if found else ""
    files = [f for f in listing(folder) if f.startswith("Audit - ")]
    if not stem or files != [f"{stem}.html", f"{stem}.inventory.json", f"{stem}.json"]:
        s.fail(f"expected the report, its data file and its inventory file, found: {files}")
    elif json.loads((folder / f"{stem}.inventory.json").read_text(encoding="utf-8")).get(
            "itemtype") != "Computer":
        s.fail("the inventory file is no GLPI inventory of a computer")
    beside = s.beside.read_text(encoding="utf-8") if s.beside.is_file() else "(none)"
    if not beside.endswith(',\n "inventory": true\n}'):
        s.fail(f"the settings file beside the program holds: {beside}")

    s.open_form("inventory-again", s.recording, 0)
    s.drive("inventory-again", "checked", "inventory")
    if s.value("inventory-again", "checked inventory") != "1":
        s.fail("started again, the GLPI box is clear")
    s.close_form("inventory-again")


def test_locked_form(s):
    """While an audit runs the form is locked: typing reaches nothing, the report has the start's.

    Its boxes, labels, "Change...", the check box, "Letterhead..." and the button are disabled;
    the report holds the values of the start. At the end the form and the focus are back.
    """
    before = s.count_rows(s.folder_a)
    s.open_form("locked-form", s.many_programs, 300)
    s.drive("locked-form", "click", "generate", "--", "wait-text", "status", "60", "Reading: ",
            "--", "focus", "--", *s.enabled_steps(), "type", "Typed late", "--", "text",
            "customer", "--", "watch", "status", "120", "Report saved", "Error:", "--",
            "wait-box", "30", "--", "press", "ok", "10")
    s.drive("locked-form-end", *s.enabled_steps(), "focus")
    if s.enabled_all("locked-form") != "0" * len(FORM_CONTROLS):
        s.fail(f"while running, enabled: {s.enabled_all('locked-form')} (in the order "
               f"{' '.join(FORM_CONTROLS)})")
    if s.enabled_all("locked-form-end") != "1" * len(FORM_CONTROLS):
        s.fail(f"after the audit, enabled: {s.enabled_all('locked-form-end')}")
    if s.value("locked-form", "focus", 0) != "window":
        s.fail(f"while running the focus is on '{s.value('locked-form', 'focus', 0)}', not the "
               "window")
    # Started from the button, whose focus would make the next Enter another audit: the focus
    # goes to the first box instead (scenario repeat).
    if s.value("locked-form-end", "focus") != "customer":
        s.fail(f"after the audit the focus is on '{s.value('locked-form-end', 'focus')}'")
    if s.value("locked-form", "text customer") != "Smith & Sons":
        s.fail("typing during the audit reached the customer box: "
               f"{s.value('locked-form', 'text customer')}")
    rows = "\n".join(summary_rows(s.folder_a)[before:])
    if f",{COMPUTER},Smith & Sons,Head office," not in rows or "Typed late" in rows:
        s.fail(f"the summary row does not hold the values of the start: {rows}")
    s.close_form("locked-form")


def test_long_names(s):
    """60-byte customer and computer names at 96 and 144 DPI: the status line stays one line.

    The longest names a report's file name takes whole: the status line after the audit is far
    too long for its width, and must stay on one line with its end in view. Screenshots of the
    form after the audit with Alt held (long-names-96.png, long-names-144.png) show it with an
    ellipsis and the access keys underlined.
    """
    long_computer = "WORKSTATION-" + "X" * 43 + "-0042"
    long_customer = "Halden Regional Logistics & Warehousing Cooperative Ltd 2026"
    if len(long_computer.encode()) != 60 or len(long_customer.encode()) != 60:
        s.die("the names are not 60 bytes")
    lines = (TOP / "tests/data/collector-output.txt").read_bytes().split(b"\n")
    (s.scratch / "long-computer.txt").write_bytes(b"\n".join(
        f"Name={long_computer}\r".encode() if line == f"Name={COMPUTER}\r".encode() else line
        for line in lines))
    for dpi in (96, 144):
        if dpi != 96 and not s.set_dpi(dpi):
            s.die("the Wine server did not stop after the DPI change")
        s.open_form(f"long-{dpi}", f"{s.win_scratch}\\long-computer.txt", 0)
        # A folder of its own: where an earlier scenario audited the recorded PC for another
        # customer, the status line rightly goes on to say that the PC moved.
        s.drive(f"long-{dpi}", "set", "customer", long_customer, "--", "set", "folder",
                f"{s.win_scratch}\\Reports long", "--", "click", "generate", "--",
                "watch", "status", "60", "Report saved", "Error:", "--", "wait-box", "30", "--",
                "press", "ok", "10", "--", "focus", "--", "key", "alt")
        status = s.last_watched(f"long-{dpi}", "status")
        # Both audits go into one folder, often in the same minute: the second takes " (2)".
        if not re.search(rf"^Report saved: Audit - Halden .* 2026 - {long_computer} - "
                         rf"{DATE_PART}( \([0-9]+\))?\.html  \([0-9]+ observations\)$", status):
            s.fail(f"{dpi} DPI: the status line holds '{status}'")
        s.screenshot(f"long-names-{dpi}.png")
        s.close_form(f"long-{dpi}")
        s.restore_dpi()


def test_guide(s):
    """The guide's picture of the window with sample values (guide-main-window.png).

    The form cut out of the screen, with a pen drive's folder: first every other window of the
    prefix goes (a file browser among them).
    """
    s.wineserver("-k")
    s.config.write_text('{"auditor": "Jonas Weir", "customer": "Halden & Co", "location": '
                        '"Head office",\n "folder": "E:\\\\Audit Reports"}\n', encoding="utf-8")
    s.open_form("guide", s.recording, 0)
    s.drive("guide", "set", "user", "m.brandt", "--", "set", "asset", "HC-0142")
    s.screenshot("guide-main-window.png", "-trim", "+repage")
    s.close_form("guide")


def test_dpi_144(s):
    """The window-layer tests once more at 144 DPI, and the form scaled by 1.5.

    96 DPI again after.
    """
    if not s.set_dpi(144):
        s.die("the Wine server did not stop after the DPI change")
    env = dict(s.g.env, KESTRANE_EXPECT_DPI="144",
               KESTRANE_TEST_DATA=s.path_w(TOP / "tests/data"))
    try:
        run = s.wine_run(s.build / "kestrane_tests.exe", "--gtest_filter=Window*",
                         "--gtest_brief=1", timeout=300, env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT)
        out, status = run.stdout.decode("utf-8", "replace"), run.returncode
    except subprocess.TimeoutExpired as timeout:
        out, status = (timeout.stdout or b"").decode("utf-8", "replace"), "timeout"
    (s.scratch / "window-144.out").write_text(out, encoding="utf-8")
    lines = out.splitlines()
    if status != 0:
        s.fail(f"window-layer tests at 144 DPI: {' '.join(lines[-20:])}")
    elif not re.search(r"^\[  PASSED  \] [1-9][0-9]* tests?\.", out, re.M):
        s.fail(f"window-layer tests at 144 DPI: none ran: {' '.join(lines[-5:])}")
    s.open_form("dpi144", s.recording, 0)
    s.check_form("form-144", 144)
    s.screenshot("main-144.png")
    s.close_form("dpi144")
    s.restore_dpi()
