"""The real Kestrane.exe under Wine in command-line mode, with the stand-in powershell.exe replaying
the recorded laptop (and the office desktop): what a technician would see, the exit status, the
report and the summary rows in the folder, and nothing else. Also that the .exe is a 32-bit
GUI-subsystem program importing only Windows' own DLLs, with its version record and manifest
(tests/pe_check).

Expects the native and Windows builds (build/native and build/windows, or $KESTRANE_BUILD_DIR
and $KESTRANE_WINDOWS_BUILD_DIR); the program itself may be another build's, named by
$KESTRANE_EXE. Where the program is the x86_64 build (a host that runs no 32-bit code), the
format check reads the shipped 32-bit release build instead. An empty "/out=" opens the window:
the window's scenarios cover that case with a display.
"""

import datetime
import fnmatch
import json
import os
import re
import shutil
import subprocess
import time
import urllib.parse
from html.parser import HTMLParser
from pathlib import Path

import pytest

from conftest import (COMPUTER, DATA, DATE_PART, TOP, flat, kestrane_maker, kestrane_version,
                      native_build, program_headings, require_files)

COMPLAINT = "stand-in: standard error is not part of the output"
NO_WMI = "could not read system information (PowerShell / WMI not available): "


# --- Reading what the program wrote ----------------------------------------------------------


def files_in(folder):
    """The files and folders under a folder, paths relative to it, sorted; [] when it does not
    exist."""
    folder = Path(folder)
    if not folder.is_dir():
        return []
    found = []
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            found.append(os.path.relpath(os.path.join(root, name), folder))
    return sorted(found, key=lambda name: name.encode("utf-8", "surrogateescape"))


def read_bytes(path):
    try:
        return Path(path).read_bytes()
    except OSError:
        return b""


def holds(path, text):
    """Whether the file holds the text, as UTF-8 bytes."""
    return text.encode("utf-8") in read_bytes(path)


def lines_of(data):
    """A file's lines as grep and mapfile see them: split at LF, CRs kept, no empty last one
    after a final LF."""
    lines = data.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return lines


def last_line(path, keep_cr=False):
    """The file's last line as text; "" when there is none."""
    lines = lines_of(read_bytes(path))
    line = lines[-1].decode("utf-8", "replace") if lines else ""
    return line if keep_cr else line.replace("\r", "")


def log_has(path, pattern):
    """Whether a line of the stand-in's log matches the pattern from its start (grep '^...')."""
    text = read_bytes(path).decode("utf-8", "replace")
    return any(re.match(pattern, line) for line in text.split("\n"))


def log_lines_matching(path, pattern):
    text = read_bytes(path).decode("utf-8", "replace")
    return [line for line in text.split("\n") if re.match(pattern, line)]


def js(value):
    """A value as JavaScript's string concatenation writes it."""
    if value is True:
        return "true"
    if value is False:
        return "false"
    if value is None:
        return "null"
    return str(value)


def data_fields(path):
    """The data file's format, version and form values and the computer, one "name=value" a
    line; "" when it is not JSON."""
    try:
        data = json.loads(read_bytes(path).decode("utf-8"))
    except (ValueError, UnicodeDecodeError):
        return ""
    keys = ["format", "version", "customer", "location", "user", "asset", "auditor", "fullKeys",
            "computer", "oemKey"]
    return "\n".join(f"{k}={js(data[k]) if k in data else 'undefined'}" for k in keys)


class _PcsTable(HTMLParser):
    """The rows of the overview's table of PCs: the first cell's text and link, the last cell's
    text with its markup read as blanks."""

    def __init__(self):
        super().__init__()
        self.state = "before"
        self.rows = []
        self.row = None
        self.cell = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if self.state == "before":
            if tag == "table" and attrs.get("class") == "pcs":
                self.state = "in"
            return
        if self.state != "in":
            return
        if tag == "tr":
            self.row = {"name": None, "link": "", "cells": [], "first": True}
        elif tag in ("td", "th") and self.row is not None:
            if self.row["first"] and tag == "th":
                self.row = None
                return
            self.cell = {"text": "", "named": False}
            self.row["cells"].append(self.cell)
        elif self.cell is not None:
            if tag == "a" and len(self.row["cells"]) == 1 and not self.cell["text"]:
                self.row["link"] = urllib.parse.unquote(attrs.get("href") or "")
            else:
                self._name_ends()
            self.cell["text"] += " "

    def _name_ends(self):
        if self.row is not None and len(self.row["cells"]) == 1 and not self.cell["named"]:
            self.row["name"] = self.cell["text"].strip()
            self.cell["named"] = True

    def handle_endtag(self, tag):
        if self.state != "in":
            return
        if tag == "table":
            self.state = "after"
        elif tag in ("td", "th") and self.cell is not None:
            self._name_ends()
            self.cell = None
        elif tag == "tr" and self.row is not None:
            self.rows.append(self.row)
            self.row = None
        elif self.cell is not None:
            self._name_ends()
            self.cell["text"] += " "

    def handle_data(self, data):
        if self.state == "in" and self.cell is not None:
            self.cell["text"] += data


def pcs_of(overview):
    """The overview's table of PCs, one row a line: the computer, a blank, and the report its
    name links to (percent-encoding undone); then the row's last cell, its text alone."""
    parser = _PcsTable()
    parser.feed(read_bytes(overview).decode("utf-8", "replace"))
    out = []
    for row in parser.rows:
        last = " ".join(row["cells"][-1]["text"].split()) if len(row["cells"]) > 1 else ""
        out.append(f"{row['name'] or ''} {row['link']}\n  {last}")
    return "\n".join(out)


def glob(text, pattern):
    """Whether the text matches a shell pattern (* and ? only: backslashes are plain)."""
    return fnmatch.fnmatchcase(text, pattern)


def today():
    return datetime.datetime.now().strftime("%d-%m-%Y")


# --- The program under Wine ------------------------------------------------------------------


class Cli:
    """The scenario's runs of the program; their failures go to `check`."""

    def __init__(self, setup, check):
        self.__dict__.update(setup)
        self.check = check
        self.status = 0

    def fail(self, *words):
        self.check.fail(*words)

    def run(self, name, output, *args, misbehave=None, exe=None):
        """Runs the program with the stand-in replaying OUTPUT (empty: it prints nothing) and
        logging into scratch/NAME.log, misbehaving as `misbehave` says; returns and keeps the
        exit status. The program must print nothing. No display: a run that wrongly lands in
        window mode hangs until the limit, which fails it."""
        env = self.wine.env(KESTRANE_STANDIN_OUTPUT=output,
                            KESTRANE_STANDIN_LOG=f"{self.win_scratch}\\{name}.log",
                            KESTRANE_STANDIN_PAUSE_MS="", **(misbehave or {}))
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        out_path = self.scratch / f"{name}.out"
        with open(out_path, "wb") as out:
            try:
                self.status = subprocess.run(
                    [self.wine.loader, str(exe or self.exe), *args], env=env, stdout=out,
                    stderr=subprocess.STDOUT, timeout=120).returncode
            except subprocess.TimeoutExpired:
                self.status = 124
        if self.status == 124:
            self.fail(f"{name}: no exit within 120 s (did it show a window?)")
        printed = read_bytes(out_path)
        if printed:
            self.fail(f"{name}: printed something: {printed[:300].decode('utf-8', 'replace')}")
        return self.status

    def expect_status(self, name, want):
        if self.status != want:
            self.fail(f"{name}: exit status {self.status}, expected {want}")

    def log_lines(self):
        """The number of lines in the error log (0 when there is none)."""
        return read_bytes(self.error_log).count(b"\n")

    def last_log_line(self, keep_cr=False):
        return last_line(self.error_log, keep_cr)

    def left_in_temp(self):
        """What the program left in its temporary folder, "./NAME" each."""
        if not self.temp.is_dir():
            return []
        return [f"./{name}" for name in sorted(os.listdir(self.temp))
                if name.startswith("kestrane-") and name != "kestrane-error.log"]

    def standins_running(self):
        """Stand-ins of this run still running (not zombies waiting to be reaped): the Windows
        processes whose environment names this run's scratch folder."""
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                cmdline = read_bytes(f"/proc/{pid}/cmdline").replace(b"\0", b" ").decode(
                    "utf-8", "replace")
                if not re.search(r"WindowsPowerShell.v1.0.powershell.exe", cmdline):
                    continue
                stat = read_bytes(f"/proc/{pid}/stat").decode("utf-8", "replace")
                if stat.rsplit(")", 1)[-1].split()[:1] == ["Z"]:
                    continue
                if self.win_scratch.encode("utf-8") in read_bytes(f"/proc/{pid}/environ"):
                    found.append(pid)
            except OSError:
                continue
        return found

    def failed_run(self, name, output, text, *args, misbehave=None, exe=None):
        """A run that must fail: exit status 1, exactly one new line in the error log ending with
        TEXT, nothing in its folder scratch/NAME but the empty report folder (made before the
        collection), the temporary folder clean and no stand-in left running."""
        before = self.log_lines()
        self.run(name, output, f"/out={self.win_scratch}\\{name}\\Reports", *args,
                 misbehave=misbehave, exe=exe)
        self.expect_status(name, 1)
        if self.log_lines() != before + 1:
            self.fail(f"{name}: expected one new line in {self.error_log}, found "
                      f"{self.log_lines() - before}")
        else:
            line = self.last_log_line()
            stamp = r"[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} [+-][0-9]{4} "
            if not (re.match(stamp, line) and line.endswith(f" {text}")):
                self.fail(f"{name}: the log line is '{line}', expected the date and time, then "
                          f"'{text}'")
        written = [f for f in files_in(self.scratch / name) if f != "Reports"]
        if written:
            self.fail(f"{name}: wrote {flat(written)}")
        left = self.left_in_temp()
        if left:
            self.fail(f"{name}: left in the temporary folder: {flat(left)}")
        running = self.standins_running()
        if running:
            listed = subprocess.run(["ps", "-o", "pid,args", "-p", ",".join(running)],
                                    capture_output=True, text=True, errors="replace").stdout
            self.fail(f"{name}: stand-ins still running: {flat(listed.rstrip())}")

    def windows_path(self, path):
        return self.wine.windows_path(path)

    def report_named(self, name, folder, title):
        """The report "Audit - TITLE - <date>.html" in the folder; None, and a failure, when
        there is none."""
        listing = files_in(folder)
        named = [f for f in listing
                 if re.fullmatch(rf"Audit - {re.escape(title)} - {DATE_PART}\.html", f)]
        if not named:
            self.fail(f"{name}: no report 'Audit - {title} - <date>.html' in: {flat(listing)}")
            return None
        return Path(folder) / named[0]

    def expect_holds(self, name, path, texts):
        """Each text in the report at PATH, or a failure naming it."""
        for text in texts:
            if not holds(path, text):
                self.fail(f"{name}: the report does not hold '{text}'")


@pytest.fixture(scope="session")
def cli_setup(prefix, windows_build, program, scratch_dir, win_scratch, recording):
    """What every scenario uses: the program, the format check and the shipped .exe it reads,
    and the program's temporary folder in the prefix (its collector files and error log),
    without an error log to begin with."""
    pe_check = native_build() / "pe_check"
    shipped = program if prefix.arch == "win32" else TOP / "build" / "release" / "Kestrane.exe"
    require_files("the native and windows presets", pe_check,
                  None if prefix.arch == "win32" else shipped)
    temp = prefix.unix_path(prefix.output("cmd", "/c", "echo %TEMP%"))
    error_log = temp / "kestrane-error.log"
    error_log.unlink(missing_ok=True)
    return dict(wine=prefix, build=windows_build, exe=program, scratch=scratch_dir,
                win_scratch=win_scratch, recording=recording, pe_check=pe_check,
                shipped=shipped, temp=temp, error_log=error_log)


@pytest.fixture
def cli(cli_setup, check):
    yield Cli(cli_setup, check)
    cli_setup["wine"].restore_standin()


def summary_header():
    return ",".join(program_headings("summary"))


# --- The scenarios ---------------------------------------------------------------------------


def test_pe_format(cli):
    """The shipped .exe: a GUI program importing only Windows' own DLLs, with version and manifest.
    GUI subsystem (no console) and, being linked statically, no MinGW runtime DLLs; its version
    record and manifest."""
    pe = subprocess.run([str(cli.pe_check), str(cli.shipped), f"{kestrane_version()}.0.0"],
                        capture_output=True, text=True, errors="replace")
    said = (pe.stdout + pe.stderr).rstrip("\n")
    if pe.returncode == 0:
        imports = re.findall(r"imports ([^;]*);", said)
        print(f"check-cli: {cli.shipped} imports {flat(imports)}")
    else:
        cli.fail(flat(said))


def test_two_runs(cli):
    """Two runs into one folder four levels deep: two reports, their data files, one summary.
    The first: option names in other letter cases, a customer with blanks inside and around it,
    an earlier "/out=" that the later one overrides, arguments to ignore, and the other form
    fields with the full product keys. The second adds a report and a row under the same header;
    without "/user=" the user is the signed-in one, and the keys stay masked."""
    ws, scratch = cli.win_scratch, cli.scratch
    reports = scratch / "deep" / "a" / "b" / "c"
    cli.run("first", cli.recording, f"/out={ws}\\overridden", "/help", "report",
            f"/OUT={ws}\\deep\\a\\b\\c", "/Customer=  Acme  Traders ", "/LOCATION=Head office",
            "/user=Marta Brandt", "/ASSET=HC-0042", "/Auditor=Jonas Weir", "/Keys")
    cli.expect_status("first", 0)
    if (scratch / "overridden").exists():
        cli.fail("first: the overridden /out= folder was created")
    if not log_has(scratch / "first.log", "exit-ms="):
        cli.fail("first: the stand-in did not run")
    listing = files_in(reports)
    named = [f for f in listing
             if re.fullmatch(rf"Audit - Acme  Traders - {COMPUTER} - {DATE_PART}\.html", f)]
    first_report = named[0] if named else ""
    if (len(listing) != 4 or not first_report
            or first_report[:-len(".html")] + ".json" not in listing
            or "Kestrane Summary.csv" not in listing
            or "Site Overview - Acme  Traders.html" not in listing):
        cli.fail(f"first: expected the report 'Audit - Acme  Traders - {COMPUTER} - <date>.html', "
                 "its data file '.json', 'Kestrane Summary.csv' and 'Site Overview - Acme  "
                 f"Traders.html' in {reports}, found: {flat(listing)}")
    else:
        page = reports / first_report
        if read_bytes(page)[:15].lower() != b"<!doctype html>":
            cli.fail("first: the report is not an HTML page")
        cli.expect_holds("first", page, [
            COMPUTER, "Acme  Traders", "Head office", "Corvell Systems", "</html>",
            "<th>User</th><td>Marta Brandt</td>", "<th>Asset tag</th><td>HC-0042</td>",
            "Audited by: Jonas Weir<br>", "N7QKD-2VRJ3-XT8HC-6WM4B-QF9YP"])
        want = "\n".join([
            "format=kestrane-audit", "version=1", "customer=  Acme  Traders ",
            "location=Head office", "user=Marta Brandt", "asset=HC-0042", "auditor=Jonas Weir",
            "fullKeys=true", f"computer={COMPUTER}",
            "oemKey=N7QKD-2VRJ3-XT8HC-6WM4B-QF9YP ([4.0] Professional OEM:DM)"])
        got = data_fields(page.with_suffix(".json"))
        if got != want:
            cli.fail(f"first: the data file holds '{flat(got)}', expected '{flat(want)}'")

    # The second run.
    # Wine names the signed-in user after the Linux one, whatever the environment says.
    signed_in = cli.wine.output("cmd", "/c", "echo %USERNAME%")
    if not signed_in:
        cli.fail("second: Wine names no signed-in user")
    cli.run("second", cli.recording, f"/out={ws}\\deep\\a\\b\\c", "/customer=Müller & Söhne")
    cli.expect_status("second", 0)
    listing = files_in(reports)
    second_report = cli.report_named("second", reports, f"Müller & Söhne - {COMPUTER}")
    if second_report:
        cli.expect_holds("second", second_report,
                         [f"<th>User</th><td>{signed_in}</td>", "XXXXX-XXXXX-XXXXX-XXXXX-QF9YP"])
        want = "\n".join([
            "format=kestrane-audit", "version=1", "customer=Müller & Söhne", "location=",
            f"user={signed_in}", "asset=", "auditor=", "fullKeys=false", f"computer={COMPUTER}",
            "oemKey=XXXXX-XXXXX-XXXXX-XXXXX-QF9YP ([4.0] Professional OEM:DM)"])
        got = data_fields(second_report.with_suffix(".json"))
        if got != want:
            cli.fail(f"second: the data file holds '{flat(got)}', expected '{flat(want)}'")
    # The second customer's overview beside the first's.
    if "Site Overview - Müller & Söhne.html" not in listing:
        cli.fail("second: no 'Site Overview - Müller & Söhne.html'")
    if len(listing) != 7:
        cli.fail(f"second: expected 7 files, found: {flat(listing)}")

    summary = reports / "Kestrane Summary.csv"
    if not summary.is_file():
        cli.fail(f"summary: {summary} is missing")
        return
    data = summary.read_bytes()
    if data[:3] != b"\xef\xbb\xbf":
        cli.fail("summary: does not start with the UTF-8 byte-order mark")
    if sum(b"\xef\xbb\xbf" in line for line in lines_of(data)) != 1:
        cli.fail("summary: more than one byte-order mark")
    lines = [line.decode("utf-8", "replace") for line in lines_of(data[3:])]
    if len(lines) != 3:
        cli.fail(f"summary: {len(lines)} lines, expected the header and two rows")
    if sum(line.endswith(b"\r") for line in lines_of(data)) != data.count(b"\n"):
        cli.fail("summary: not every line ends with CR LF")
    lines += [""] * 3
    if lines[0] != summary_header() + "\r":
        cli.fail(f"summary: header is '{lines[0]}'")
    if f',{COMPUTER},"  Acme  Traders ",Head office,Marta Brandt,HC-0042,' not in lines[1]:
        cli.fail("summary: first row does not hold the computer, the quoted customer, the location,"
                 f" the user and the asset tag: {lines[1]}")
    if f",{COMPUTER},Müller & Söhne,,{signed_in}," not in lines[2]:
        cli.fail("summary: second row does not hold the computer, the customer and the signed-in "
                 f"user '{signed_in}': {lines[2]}")


def test_uncreatable_folder(cli):
    """A folder that cannot be created (its parent is a file): exit status 1 at once.
    The collection never runs (PowerShell never starts), and nothing is written."""
    (cli.scratch / "blocked").mkdir()
    (cli.scratch / "blocked" / "file").write_bytes(b"")
    cli.run("blocked", cli.recording, f"/out={cli.win_scratch}\\blocked\\file\\Reports",
            "/customer=Acme")
    cli.expect_status("blocked", 1)
    if read_bytes(cli.scratch / "blocked.log"):
        cli.fail("blocked: the stand-in ran before the folder failed")
    listing = files_in(cli.scratch / "blocked")
    if listing != ["file"]:
        cli.fail(f"blocked: expected only 'file' in the folder, found: {flat(listing)}")


def test_silent(cli):
    """PowerShell that prints nothing: exit status 1, nothing written but the folder asked for.
    The folder is made before the collection."""
    cli.failed_run("silent", "", NO_WMI + COMPLAINT)
    if not log_has(cli.scratch / "silent.log", "exit-ms="):
        cli.fail("silent: the stand-in did not run")


def test_hang(cli):
    """PowerShell that never ends, or leaves something behind that holds its output.
    The limit ends them all."""
    hung = ("PowerShell did not finish within 5 seconds (WMI may be hanging); nothing was saved: "
            + COMPLAINT)
    for mode in ["first-step", "closed", "child"]:
        cli.failed_run(f"hang-{mode}", cli.recording, hung, "/timeout=5",
                       misbehave={"KESTRANE_STANDIN_HANG": mode})
    if not log_has(cli.scratch / "hang-child.log", "child-pid="):
        cli.fail("hang-child: the stand-in left no child")


def test_cut_off(cli):
    """Killed half-way, or failing at the end: never taken for a whole audit."""
    recorded = (DATA / "collector-output.txt").read_bytes()
    lines = lines_of(recorded)
    if b"@@bat\r" in lines:
        lines = lines[:lines.index(b"@@bat\r")]
    (cli.scratch / "cut.txt").write_bytes(b"".join(line + b"\n" for line in lines))
    cut_path = cli.windows_path(cli.scratch / "cut.txt")
    stopped = ("PowerShell stopped before the end of the collection (last step: Security and "
               "battery")
    cli.failed_run("cut", cut_path, f"{stopped}, exit code 0); nothing was saved: {COMPLAINT}")
    crash = {"KESTRANE_STANDIN_EXIT": "0xC0000409"}
    cli.failed_run("cut-crashed", cut_path,
                   f"{stopped}, exit code 0xC0000409); nothing was saved: {COMPLAINT}",
                   misbehave=crash)
    cli.failed_run("crashed", cli.recording,
                   "PowerShell failed at the end of the collection (exit code 0xC0000409); "
                   f"nothing was saved: {COMPLAINT}", misbehave=crash)


def test_scripts_forbidden(cli):
    """Scripts forbidden by policy: PowerShell says why on its standard error only."""
    blocked = ("File C:\\Temp\\kestrane-1.ps1 cannot be loaded because running scripts is disabled"
               " on this system.")
    cli.failed_run("blocked-script", "", NO_WMI + blocked,
                   misbehave={"KESTRANE_STANDIN_EXIT": "1", "KESTRANE_STANDIN_STDERR": blocked})


def test_flood_out(cli):
    """Far too much output: not read beyond 256 MB."""
    cli.failed_run("flood-out", cli.recording,
                   f"PowerShell printed more than 256 MB; nothing was saved: {COMPLAINT}",
                   misbehave={"KESTRANE_STANDIN_FILL_MB": "300"})


def test_flood_err(cli):
    """100 MB on standard error neither blocks nor spoils an audit."""
    before = cli.log_lines()
    cli.run("flood-err", cli.recording, f"/out={cli.win_scratch}\\flood-err",
            misbehave={"KESTRANE_STANDIN_FLOOD_MB": "100"})
    cli.expect_status("flood-err", 0)
    if cli.log_lines() != before:
        cli.fail(f"flood-err: wrote to the error log: {cli.last_log_line(keep_cr=True)}")
    listing = files_in(cli.scratch / "flood-err")
    if len(listing) != 4:
        cli.fail("flood-err: expected a report, its data file, the summary and the overview, "
                 f"found {flat(listing)}")
    if cli.left_in_temp():
        cli.fail("flood-err: left files in the temporary folder")


def test_no_row(cli):
    """A summary that cannot be written to: the report stands, exit status 2 and a log line."""
    (cli.scratch / "no-row" / "Kestrane Summary.csv").mkdir(parents=True)
    before = cli.log_lines()
    cli.run("no-row", cli.recording, f"/out={cli.win_scratch}\\no-row")
    cli.expect_status("no-row", 2)
    listing = files_in(cli.scratch / "no-row")
    if not any(re.fullmatch(rf"Audit - {COMPUTER} - {DATE_PART}\.html", f) for f in listing):
        cli.fail(f"no-row: no report in: {flat(listing)}")
    if cli.log_lines() != before + 1:
        cli.fail("no-row: expected one new line in the error log")
    else:
        line = cli.last_log_line(keep_cr=True)
        if ("was saved, but its row could not be added to the summary: open "
                f"{cli.win_scratch}\\no-row\\Kestrane Summary.csv: ") not in line:
            cli.fail(f"no-row: the log line is '{line}'")


def one_new_log_line(cli, name, before):
    """The error log's last line when the run named name added exactly one to the before lines;
    otherwise a failure and None."""
    if cli.log_lines() != before + 1:
        cli.fail(f"{name}: expected one new line in the error log, found "
                 f"{cli.log_lines() - before}")
        return None
    return cli.last_log_line(keep_cr=True)


def test_overview(cli, check):
    """Three audits of two PCs for one customer and one of another: an overview for each customer.
    The laptop twice (its first data file dated a week back) and the office desktop for "Acme", a
    storeroom PC (the laptop's recording under another name and serial) for "Bergmann GmbH".
    Beside the four reports, their data files and the summary: the two overviews and nothing
    else. Acme's lists the laptop and the desktop, the laptop once, linked to its latest report,
    with today's date, "audited 2 times" and no change since the first; Bergmann's the storeroom
    PC alone. "/overview" on the folder then writes the same bytes again, an overview deleted
    before included, and nothing else."""
    ws, scratch = cli.win_scratch, cli.scratch
    site = scratch / "site"
    desktop = cli.windows_path(DATA / "collector-office-desktop.txt")
    lager = scratch / "lager.txt"
    lager.write_bytes((DATA / "collector-output.txt").read_bytes()
                      .replace(b"HALDEN-LT07", b"LAGER-PC-01")
                      .replace(b"CVL8K2M4Q7", b"LGR0000419"))
    cli.run("site-1", cli.recording, f"/out={ws}\\site", "/customer=Acme")
    cli.expect_status("site-1", 0)
    firsts = [site / f for f in files_in(site)
              if fnmatch.fnmatchcase(f, f"Audit - Acme - {COMPUTER} - *.json")]
    if not firsts:
        check.die(f"site-1: no data file in: {flat(files_in(site))}")
    first = firsts[0]
    now = datetime.datetime.now(datetime.timezone.utc)
    week_ago = (now - datetime.timedelta(days=7)).strftime("%Y-%m-%dT%H:%M:%S+00:00")
    first.write_bytes(re.sub(rb'"date": "[^"]*"', f'"date": "{week_ago}"'.encode(),
                             first.read_bytes(), count=1))
    cli.run("site-2", desktop, f"/out={ws}\\site", "/customer=Acme")
    cli.expect_status("site-2", 0)
    cli.run("site-3", cli.recording, f"/out={ws}\\site", "/customer=Acme")
    cli.expect_status("site-3", 0)
    cli.run("site-4", cli.windows_path(lager), f"/out={ws}\\site", "/customer=Bergmann GmbH")
    cli.expect_status("site-4", 0)
    listing = files_in(site)
    if (sum(bool(re.fullmatch(r"Audit - .*\.html", f)) for f in listing) != 4
            or sum(bool(re.fullmatch(r"Audit - .*\.json", f)) for f in listing) != 4
            or [f for f in listing if not f.startswith("Audit - ")]
            != ["Kestrane Summary.csv", "Site Overview - Acme.html",
                "Site Overview - Bergmann GmbH.html"]):
        cli.fail("expected four reports, their data files, the summary and the overviews of "
                 f"'Acme' and 'Bergmann GmbH', found: {flat(listing)}")
    first_page = first.with_suffix(".html").name
    latest = "\n".join(
        f for f in listing
        if re.fullmatch(rf"Audit - Acme - {COMPUTER} - {DATE_PART}( \([0-9]+\))?\.html", f)
        and f != first_page)
    desktop_page = "\n".join(f for f in listing
                             if re.fullmatch(r"Audit - Acme - BUERO-PC-03 - .*\.html", f))
    local_week_ago = (datetime.datetime.now() - datetime.timedelta(days=7)).strftime("%d-%m-%Y")
    # The laptop's second audit is compared with its first: the same recording, nothing changed.
    want = (f"BUERO-PC-03 {desktop_page}\n  {today()}\n{COMPUTER} {latest}\n"
            f"  {today()} audited 2 times 0 changes since {local_week_ago}")
    acme = site / "Site Overview - Acme.html"
    bergmann = site / "Site Overview - Bergmann GmbH.html"
    if pcs_of(acme) != want:
        cli.fail(f"Acme's overview lists (computer, link, latest audit): {flat(pcs_of(acme))},"
                 f" expected: {flat(want)}")
    names = [line.split(" ")[0] for line in pcs_of(bergmann).split("\n")
             if line and not line.startswith(" ")]
    if names != ["LAGER-PC-01"]:
        cli.fail(f"Bergmann GmbH's overview lists: {flat(pcs_of(bergmann))}")
    acme_before, bergmann_before = read_bytes(acme), read_bytes(bergmann)
    acme.unlink(missing_ok=True)

    before = cli.log_lines()
    cli.run("site-overview", "", "/overview", f"/out={ws}\\site")
    cli.expect_status("site-overview", 0)
    if cli.log_lines() != before:
        cli.fail(f"/overview: wrote to the error log: {cli.last_log_line(keep_cr=True)}")
    if files_in(site) != listing:
        cli.fail(f"/overview: the folder now holds {flat(files_in(site))}")
    if (scratch / "site-overview.log").exists():
        cli.fail("/overview: PowerShell was started")
    if not acme.is_file() or read_bytes(acme) != acme_before:
        cli.fail("/overview: Acme's overview is not the one the audits wrote")
    if not bergmann.is_file() or read_bytes(bergmann) != bergmann_before:
        cli.fail("/overview: Bergmann GmbH's overview is not the one the audits wrote")


def test_overview_blocked(cli):
    """An overview that cannot be written: the report and its row stay, exit status 2 and a log line.
    A folder has the name of the customer's overview. "/overview" on that folder: exit status 2
    and a log line naming the customer and the overview."""
    folder = cli.scratch / "ov-blocked"
    overview = f"{cli.win_scratch}\\ov-blocked\\Site Overview - Acme.html"
    (folder / "Site Overview - Acme.html").mkdir(parents=True)
    before = cli.log_lines()
    cli.run("ov-blocked", cli.recording, f"/out={cli.win_scratch}\\ov-blocked", "/customer=Acme")
    cli.expect_status("ov-blocked", 2)
    listing = files_in(folder)
    if not (any(re.fullmatch(rf"Audit - Acme - {COMPUTER} - {DATE_PART}\.html", f)
                for f in listing)
            and any(re.fullmatch(rf"Audit - Acme - {COMPUTER} - {DATE_PART}\.json", f)
                    for f in listing)):
        cli.fail(f"ov-blocked: no report and data file in: {flat(listing)}")
    rows = [line for line in lines_of(read_bytes(folder / "Kestrane Summary.csv")[3:]) if line]
    if len(rows) != 2:
        cli.fail("ov-blocked: expected the summary's header and one row")
    if not (folder / "Site Overview - Acme.html").is_dir():
        cli.fail("ov-blocked: the folder in the way went")
    line = one_new_log_line(cli, "ov-blocked", before)
    if line is not None and ("was saved, but its site overview could not be written: " not in line
                             or overview not in line):
        cli.fail(f"ov-blocked: the log line is '{line}'")
    before = cli.log_lines()
    cli.run("ov-blocked-again", "", "/overview", f"/out={cli.win_scratch}\\ov-blocked")
    cli.expect_status("ov-blocked-again", 2)
    line = cli.last_log_line(keep_cr=True)
    if not (cli.log_lines() == before + 1
            and 'The site overview of "Acme" could not be written: ' in line
            and overview in line):
        cli.fail(f"/overview: expected one new log line naming Acme's overview, the last is "
                 f"'{line}'")


def test_overview_clash(cli):
    """Two customers whose names make one overview file name, "A/B" and "A:B": the first audit
    writes "Site Overview - A_B.html"; the second, of another PC, writes neither customer's
    overview, removes that one, exits with status 2 and logs one line naming both customers."""
    ws, scratch = cli.win_scratch, cli.scratch
    folder = scratch / "ov-clash"
    other = scratch / "clash-other.txt"
    other.write_bytes((DATA / "collector-output.txt").read_bytes()
                      .replace(b"HALDEN-LT07", b"LAGER-PC-01")
                      .replace(b"CVL8K2M4Q7", b"LGR0000419"))
    overview = folder / "Site Overview - A_B.html"
    cli.run("ov-clash-1", cli.recording, f"/out={ws}\\ov-clash", "/customer=A/B")
    cli.expect_status("ov-clash-1", 0)
    if not overview.is_file():
        cli.fail(f"ov-clash-1: no overview in: {flat(files_in(folder))}")
    before = cli.log_lines()
    cli.run("ov-clash-2", cli.windows_path(other), f"/out={ws}\\ov-clash", "/customer=A:B")
    cli.expect_status("ov-clash-2", 2)
    if overview.exists():
        cli.fail("ov-clash-2: the overview that can no longer be made is still there")
    line = one_new_log_line(cli, "ov-clash-2", before)
    if line is not None and not ("was saved, but its site overview could not be written: " in line
                                 and '"A:B"' in line and '"A/B"' in line):
        cli.fail(f"ov-clash-2: the log line is '{line}'")


def test_overview_folder(cli):
    """"/overview" alone: in the folder the window would save into; one that is missing: exit status 1.
    The program on a pen drive, its settings beside it naming the report folder "Site" relative
    to it: while that is missing, exit status 1, a log line naming it and nothing made; once it
    is there, exit status 0. A data file that cannot be read and names no customer there: exit
    status 2 and a log line naming it. PowerShell never starts."""
    ws, scratch = cli.win_scratch, cli.scratch
    pen = scratch / "pen-overview"
    pen.mkdir()
    shutil.copyfile(cli.exe, pen / "Kestrane.exe")
    (pen / "Kestrane.json").write_bytes(b'{"folder": "Site"}')
    exe = pen / "Kestrane.exe"
    before = cli.log_lines()
    cli.run("ov-missing", "", "/overview", exe=exe)
    cli.expect_status("ov-missing", 1)
    line = cli.last_log_line()
    if not (cli.log_lines() == before + 1
            and glob(line, f"* list {ws}\\pen-overview\\Site: ?*")):
        cli.fail(f"ov-missing: expected one new log line 'list {ws}\\pen-overview\\Site: ...', the"
                 f" last is '{line}'")
    if (pen / "Site").exists():
        cli.fail("ov-missing: the folder was made")
    (pen / "Site").mkdir()
    cli.run("ov-empty", "", "/OVERVIEW", exe=exe)
    cli.expect_status("ov-empty", 0)
    if files_in(pen / "Site"):
        cli.fail(f"ov-empty: wrote {flat(files_in(pen / 'Site'))}")
    (pen / "Site" / "Audit - broken.json").write_bytes(
        b'{"format": "kestrane-audit", "version": 1, "customer": ')
    before = cli.log_lines()
    cli.run("ov-unplaced", "", "/overview", exe=exe)
    cli.expect_status("ov-unplaced", 2)
    line = cli.last_log_line()
    if not (cli.log_lines() == before + 1
            and glob(line, f"* {ws}\\pen-overview\\Site\\Audit - broken.json is on no site "
                           "overview, as it could not be read: ?*")):
        cli.fail(f"ov-unplaced: expected one new log line naming the data file, the last is "
                 f"'{line}'")
    if any((scratch / f"{name}.log").exists() for name in ["ov-missing", "ov-empty", "ov-unplaced"]):
        cli.fail("/overview: PowerShell was started")


def test_planted(cli):
    """No PowerShell in the Windows folder, but a powershell.exe beside the program: not started.
    The program runs from a pen drive anyone can write to."""
    pen = cli.scratch / "pen"
    pen.mkdir()
    shutil.copyfile(cli.exe, pen / "Kestrane.exe")
    shutil.copyfile(cli.build / "standin_powershell.exe", pen / "powershell.exe")
    cli.wine.hide_standin()
    # Wine's SystemRoot is C:\windows.
    cli.failed_run("planted", "",
                   "could not start PowerShell: not found in "
                   "C:\\windows\\System32\\WindowsPowerShell\\v1.0",
                   exe=pen / "Kestrane.exe")
    cli.wine.restore_standin()
    if (cli.scratch / "planted.log").exists():
        cli.fail("planted: the powershell.exe beside the program was started")


def test_names_taken(cli):
    """A second audit in the same minute never replaces a report: the new pair takes " (2)".
    An earlier report lies there and the data file's name is taken by a folder: once the page
    replaced the earlier report, then the data file failed and the page went too."""
    taken = cli.scratch / "taken"
    taken.mkdir()
    now = datetime.datetime.now()
    minutes = [now.strftime("%Y-%m-%d %H%M"),
               (now + datetime.timedelta(minutes=1)).strftime("%Y-%m-%d %H%M")]
    for minute in minutes:
        (taken / f"Audit - {COMPUTER} - {minute}.html").write_bytes(b"earlier report\n")
        (taken / f"Audit - {COMPUTER} - {minute}.json").mkdir()
    before = files_in(taken)
    cli.run("taken", cli.recording, f"/out={cli.win_scratch}\\taken")
    cli.expect_status("taken", 0)
    listing = files_in(taken)
    added = [f for f in listing if f not in before]
    pairs = [f for f in added
             if re.fullmatch(rf"Audit - {COMPUTER} - {DATE_PART} \(2\)\.html", f)]
    pair = pairs[0] if pairs else ""
    if (not pair or len(added) != 4 or pair[:-len(".html")] + ".json" not in added
            or "Kestrane Summary.csv" not in added or "Site Overview.html" not in added):
        cli.fail(f"taken: expected 'Audit - {COMPUTER} - <date> (2).html', its '.json', the "
                 f"summary and 'Site Overview.html' added, found: {flat(added)}")
    else:
        fields = data_fields(taken / (pair[:-len(".html")] + ".json")).split("\n")
        if [f for f in fields if f.startswith("computer=")] != [f"computer={COMPUTER}"]:
            cli.fail(f"taken: the data file '{pair[:-len('.html')]}.json' is not the audit's")
    if [f for f in before if f not in listing]:
        cli.fail("taken: earlier entries went")
    for minute in minutes:
        page = taken / f"Audit - {COMPUTER} - {minute}.html"
        if read_bytes(page).rstrip(b"\n") != b"earlier report":
            cli.fail(f"taken: the earlier report of {minute} was replaced")


def test_huge(cli):
    """2,000,000 programs in the 32-bit program limited to 2 GB: the audit fails as too large and
    writes nothing.
    The 240 MB output outgrows the program's memory: once the page stayed behind without its data
    file and row, and the process ended on an uncaught std::bad_alloc without a log line. Only
    where the shipped 32-bit program runs: the 64-bit build has the memory, and would write two
    files of 240 MB."""
    if cli.wine.arch != "win32":
        return
    huge = cli.scratch / "huge.txt"
    with open(huge, "wb") as out:
        for line in lines_of((DATA / "collector-output.txt").read_bytes()):
            out.write(line + b"\n")
            if line.startswith(b"@@step=Installed software"):
                block = []
                for i in range(1, 2000001):
                    block.append(b"@@sw\r\nDisplayName=Fieldwork Utility %07d\r\n"
                                 b"DisplayVersion=1.0.%d\r\nPublisher=Fieldwork Ltd\r\n"
                                 b"InstallDate=20240101\r\n" % (i, i))
                    if len(block) == 100000:
                        out.write(b"".join(block))
                        block = []
                out.write(b"".join(block))
    # The shipped program may use 4 GB under 64-bit Windows (and Wine), where this output fits: a
    # copy without that mark keeps the 2 GB in which it does not, so that running out is seen.
    exe = bytearray(read_bytes(cli.exe))
    characteristics = int.from_bytes(exe[0x3C:0x40], "little") + 4 + 18
    exe[characteristics] &= ~0x20
    small = cli.scratch / "Kestrane-2GB.exe"
    small.write_bytes(bytes(exe))
    before = cli.log_lines()
    cli.run("huge", cli.windows_path(huge), f"/out={cli.win_scratch}\\huge", exe=small)
    huge.unlink()
    cli.expect_status("huge", 1)
    line = cli.last_log_line()
    if not (cli.log_lines() == before + 1
            and glob(line, "* This PC's data is too large to report (out of memory while *)")):
        cli.fail(f"huge: expected one new log line saying the data is too large, the last is "
                 f"'{line}'")
    if files_in(cli.scratch / "huge"):
        cli.fail(f"huge: wrote {flat(files_in(cli.scratch / 'huge'))}")


def test_desktop(cli):
    """The office desktop, as the collector script itself printed it: its report and summary row.
    The recording is what the script printed in PowerShell on that recorded machine."""
    folder = cli.scratch / "desktop"
    cli.run("desktop", cli.windows_path(DATA / "collector-office-desktop.txt"),
            f"/out={cli.win_scratch}\\desktop", "/customer=Kanzlei", "/user=")
    cli.expect_status("desktop", 0)
    page = cli.report_named("desktop", folder, "Kanzlei - BUERO-PC-03")
    if page:
        cli.expect_holds("desktop", page, ["Jürgen Weiß", "Windows 11 Pro",
                                           "Sentavo Endpoint Security", "スキャンユーティリティ 2.3"])
    row = last_line(folder / "Kestrane Summary.csv")
    # Everything after the date up to the observations, whose update age grows with the calendar.
    desktop_row = (
        ",BUERO-PC-03,Kanzlei,,,KW-0317,Tellwin AG,Officeline D520,TW5D20-8841937,Desktop,"
        "Windows 11 Pro 23H2 (build 22631.3737),Activated,Vantic(R) Core(TM) V7-10700 CPU @ "
        "2.90GHz,16 GB  (4 of 4 slots used),256 GB SSD + 1.0 TB HDD,Yes,20 GB (8%),"
        'Microsoft Office Standard 2016 16.0.4266.1001,"Windows Defender, Sentavo Endpoint '
        'Security",10.20.1.43,A4:BB:6D:12:7E:C0,"Windows 11 version 23H2 is no longer supported '
        "by Microsoft (since 11-11-2025) - install the latest feature update. | Disk "
        '""Halvard HD1000 1TB"" health is Warning')
    if desktop_row not in row:
        cli.fail(f"desktop: the summary row is not the desktop's: {row}")


def _later_visit(recorded):
    """The laptop's recording on a later visit: the second memory module's section (and any after
    it up to a third) larger, one program updated, one removed, one installed."""
    out, ram, skip = [], 0, False
    for line in lines_of(recorded):
        if line == b"@@ram\r":
            ram += 1
        if ram == 2 and line.startswith(b"Capacity="):
            out.append(b"Capacity=17179869184\r")
            continue
        if ram == 2 and line.startswith(b"PartNumber="):
            out.append(b"PartNumber=KM16D4S32B1-XC\r")
            continue
        if line == b"DisplayVersion=5.8.0.412\r":
            out.append(b"DisplayVersion=6.0.1.100\r")
            continue
        if line == b"DisplayName=Quillnote 8.6.4\r":
            skip = True
        if skip and line.startswith(b"@@"):
            skip = False
        if skip:
            continue
        if line == b"@@end\r":
            out.append(b"@@sw\r\nDisplayName=Fenwick Notes\r\nDisplayVersion=2.0.3\r\n"
                       b"Publisher=Fenwick Software\r\nInstallDate=20250110\r")
        out.append(line)
    return b"\n".join(out) + b"\n"


def _changes_section(page):
    """The report's changes section as lines of cells, "a | b | c", the markup dropped."""
    found = []
    for line in read_bytes(page).decode("utf-8", "replace").split("\n"):
        match = re.fullmatch(r".*(<h2>CHANGES SINCE [^<]*</h2>.*)<h2>SYSTEM</h2>.*", line, re.S)
        if match:
            text = match.group(1).replace("</h2>", "\n", 1).replace("</tr>", "\n")
            text = re.sub(r"</t[dh]><t[dh][^>]*>", " | ", text)
            text = re.sub(r"<[^>]*>", "", text).replace("&amp;", "&")
            found.append(text)
    return "\n".join(found)


def _changes_of(data_file):
    """What the data file records as changed, one kind a line; the reason when it cannot be
    read."""
    try:
        d = json.loads(read_bytes(data_file).decode("utf-8"))
        c = d["changes"]
        out = [f"previous={js(d['previous']['file'])}",
               f"memory={js(c['memory']['wasBytes'])} {js(c['memory']['nowBytes'])}"]
        for k in ["memoryModulesAdded", "memoryModulesRemoved"]:
            out.append(f"{k}=" + ", ".join(f"{js(m.get('slot'))} {js(m.get('bytes'))} "
                                           f"{js(m.get('part'))}" for m in c[k]))
        for k in ["programsInstalled", "programsRemoved"]:
            out.append(f"{k}=" + ", ".join(f"{js(p.get('name'))} {js(p.get('version'))} "
                                           f"{js(p.get('publisher'))}" for p in c[k]))
        out.append("programsUpdated=" + ", ".join(
            f"{js(p.get('name'))} {js(p.get('wasVersion'))} {js(p.get('nowVersion'))} "
            f"{js(p.get('publisher'))}" for p in c["programsUpdated"]))
        told = ["memory", "memoryModulesAdded", "memoryModulesRemoved", "programsInstalled",
                "programsRemoved", "programsUpdated", "drives", "batteryHealthPercent"]
        unchanged = [k for k, v in c.items() if k not in told and v is not None
                     and not (isinstance(v, (list, str)) and len(v) == 0)]
        out.append("other=" + ", ".join(unchanged))
        return "\n".join(out)
    except (ValueError, UnicodeDecodeError, KeyError, TypeError, AttributeError) as error:
        return f"{type(error).__name__}: {error}"


def test_changes(cli):
    """A second visit: the report and data file say what changed since the first, and only that.
    The laptop again with a program installed, one removed, one updated and a larger memory
    module in DIMM B; between the two audits another PC was audited into the folder, and a
    broken data file of a third lies there."""
    ws, scratch = cli.win_scratch, cli.scratch
    folder = scratch / "changes"
    recorded = (DATA / "collector-output.txt").read_bytes()
    (scratch / "changes-later.txt").write_bytes(_later_visit(recorded))
    other = re.sub(rb"^Name=HALDEN-LT07\r$", b"Name=FRONT-DESK\r", recorded, flags=re.M)
    other = re.sub(rb"^SerialNumber=CVL8K2M4Q7\r$", b"SerialNumber=FD0001\r", other, flags=re.M)
    (scratch / "changes-other.txt").write_bytes(other)
    later = cli.windows_path(scratch / "changes-later.txt")
    cli.run("changes-first", cli.recording, f"/out={ws}\\changes", "/customer=Halden & Co")
    cli.expect_status("changes-first", 0)
    first = "\n".join(f for f in files_in(folder) if f.endswith(".json"))
    cli.run("changes-other", cli.windows_path(scratch / "changes-other.txt"), f"/out={ws}\\changes")
    cli.expect_status("changes-other", 0)
    (folder / "Audit - BROKEN-PC - 2020-01-01 0900.json").write_bytes(
        b'{"format": "kestrane-audit", "version": 1, "computer": "BROKEN')
    # An audit is dated to the second, and only an earlier one is its previous: the stand-in
    # answers at once, so without this the two could share a second.
    time.sleep(1.1)
    cli.run("changes-later", later, f"/out={ws}\\changes", "/customer=Halden & Co")
    cli.expect_status("changes-later", 0)
    pages = sorted(folder.glob("Audit -*.html"), key=lambda p: (-p.stat().st_mtime_ns, p.name))
    if not pages:
        cli.check.die(f"changes: no report in: {flat(files_in(folder))}")
    page = pages[0]
    got = _changes_section(page)
    heading = got.split("\n")[0]
    want = rf"CHANGES SINCE {today()} [0-9][0-9]:[0-9][0-9] [AP]M"
    if not re.fullmatch(want, heading):
        cli.fail(f"changes: the section's heading: {heading}")
    want = """Hardware | Then | Now
Total RAM | 16 GB | 24 GB
Memory module added | - | 16 GB DDR4 Keldmar KM16D4S32B1-XC
Memory module removed | 8.0 GB DDR4 Keldmar KM8D4S32A1-XC | -
Programs: 1 installed, 1 removed, 1 updated | Then | Now
Fenwick Notes (Fenwick Software) | - | 2.0.3
Quillnote 8.6.4 (Quillnote Project) | 8.6.4 | -
Harbor VPN Client (Harbor Networks Ltd.) | 5.8.0.412 | 6.0.1.100
Free space and battery | Then | Now
C: | 58 GB free of 250 GB | 58 GB free of 250 GB
D: | 185 GB free of 226 GB | 185 GB free of 226 GB
Battery health | 79% | 79%"""
    rest = got.split("\n")[1:]
    if "\n".join(line for line in rest if line) != want:
        cli.fail(f"changes: the section reads: {chr(10).join(rest)}")
    got = _changes_of(page.with_suffix(".json"))
    want = f"""previous={first}
memory=17179869184 25769803776
memoryModulesAdded=DIMM B 17179869184 KM16D4S32B1-XC
memoryModulesRemoved=DIMM B 8589934592 KM8D4S32A1-XC
programsInstalled=Fenwick Notes 2.0.3 Fenwick Software
programsRemoved=Quillnote 8.6.4 8.6.4 Quillnote Project
programsUpdated=Harbor VPN Client 5.8.0.412 6.0.1.100 Harbor Networks Ltd.
other="""
    if got != want:
        cli.fail(f"changes: the data file holds: {flat(got)}")
    # The broken file is another PC's by its name: no reason to log.
    logged = [line for line in read_bytes(cli.error_log).decode("utf-8", "replace").split("\n")
              if "changes section" in line]
    if logged:
        cli.fail(f"changes: logged {flat(logged)}")


def test_changes_broken(cli):
    """A previous data file of this PC that cannot be read: no section, a log line, exit status 0."""
    folder = cli.scratch / "changes-broken"
    folder.mkdir(parents=True)
    (folder / f"Audit - {COMPUTER} - 2020-01-01 0900.json").write_bytes(
        b'{"format": "kestrane-audit", "version": 7}')
    before = cli.log_lines()
    cli.run("changes-broken", cli.recording, f"/out={cli.win_scratch}\\changes-broken")
    cli.expect_status("changes-broken", 0)
    pages = sorted(f for f in files_in(folder) if fnmatch.fnmatchcase(f, "Audit -*.html"))
    if not pages or holds(folder / pages[0], "CHANGES SINCE"):
        cli.fail(f"changes-broken: expected a report without a changes section: "
                 f"{chr(10).join(files_in(folder))}")
    line = cli.last_log_line()
    if not (cli.log_lines() == before + 1
            and glob(line, f"*.html has no changes section: read *Audit - {COMPUTER} - "
                           "2020-01-01 0900.json: written by a newer Kestrane (data file "
                           "version 7; this one reads version 1)")):
        cli.fail(f"changes-broken: the log's last line: {line}")


def test_risky_desktop(cli):
    """The carelessly set up reception desktop: its security observations reach the report, the data
    file and the summary; its stored sign-in password reaches nothing that the audit writes.
    The recording is what the script printed in PowerShell on that recorded machine."""
    folder = cli.scratch / "risky"
    cli.run("risky", cli.windows_path(DATA / "collector-risky-desktop.txt"),
            f"/out={cli.win_scratch}\\risky", "/customer=Empfang")
    cli.expect_status("risky", 0)
    page = cli.report_named("risky", folder, "Empfang - EMPFANG-PC")
    if page:
        cli.expect_holds("risky", page, [
            "<h2>SECURITY SETTINGS</h2>", "User Account Control is switched off",
            "A sign-in password is stored in the registry in plain text",
            '<td>Guest account</td><td>On</td><td class="bad">',
            "Old file sharing (SMB 1) is on (server and client)",
            '<td>Screen lock</td><td>Never locks</td><td class="bad">',
            "Local accounts without a password: Gast, Praxis",
            # An edition without BitLocker's property: unknown, never off.
            '<td>Disk encryption (BitLocker)</td><td>Could not be read</td><td>?</td>',
            "No backup found on this PC - ask how its data is backed up",
            "0 of 10 checks in order, 1 could not be read"])
        if not holds(page.with_suffix(".json"), '"storedPassword": true'):
            cli.fail("risky: the data file does not say that a password is stored")
        if not holds(page.with_suffix(".json"), '"bitLockerProtection": null'):
            cli.fail("risky: the data file does not leave the unread BitLocker protection null")
    if not holds(folder / "Kestrane Summary.csv",
                 "The guest account is switched on - switch it off."):
        cli.fail("risky: the summary row lacks the guest account's observation")
    machine = (DATA / "machines" / "risky-desktop.json").read_text(encoding="utf-8")
    password = "\n".join(re.findall(r'^.*"DefaultPassword": "([^"]*)".*$', machine, re.M))
    if not password:
        cli.fail("risky: the recorded machine holds no stored password")
        return
    written = [folder, cli.scratch / "risky.log", cli.scratch / "risky.out"]
    files = []
    for path in written:
        if path.is_dir():
            files += sorted(p for p in path.rglob("*") if p.is_file())
        elif path.is_file():
            files.append(path)
    reached = [str(p) for p in files
               if any(part.encode() in read_bytes(p) for part in password.split("\n"))]
    if reached:
        cli.fail(f"risky: the stored password reached: {' '.join(reached)} ")


def test_oem_code_page(cli):
    """A line in the console's OEM code page reaches the page, summary and data file as it reads.
    PowerShell prints so when the script cannot switch it to UTF-8 (Constrained Language Mode):
    here the office desktop's maker's line in code page 437 (Wine's), every other line in UTF-8
    as recorded. The UTF-8 lines are not read in the code page too, and no file holds anything
    but UTF-8."""
    folder = cli.scratch / "oem"
    recorded = (DATA / "collector-office-desktop.txt").read_bytes()
    (cli.scratch / "oem.txt").write_bytes(re.sub(
        rb"^Manufacturer=Tellwin AG\r$", b"Manufacturer=J\x94rg M\x81ller EDV\r", recorded,
        count=1, flags=re.M))
    cli.run("oem", cli.windows_path(cli.scratch / "oem.txt"), f"/out={cli.win_scratch}\\oem",
            "/customer=Kanzlei", "/user=")
    cli.expect_status("oem", 0)
    pages = [f for f in files_in(folder) if fnmatch.fnmatchcase(Path(f).name, "Audit - *.html")]
    if not pages:
        cli.fail(f"oem: no report in: {flat(files_in(folder))}")
    else:
        page = folder / pages[0]
        cli.expect_holds("oem", page, ["<th>Manufacturer</th><td>Jörg Müller EDV</td>",
                                       "Jürgen Weiß", "スキャンユーティリティ 2.3"])
        data = page.with_suffix(".json")
        if not holds(data, '"manufacturer": "Jörg Müller EDV"'):
            makers = [line.decode("utf-8", "replace") for line in lines_of(read_bytes(data))
                      if b'"manufacturer"' in line]
            cli.fail(f"oem: the data file's maker is {chr(10).join(makers)}")
    summary = folder / "Kestrane Summary.csv"
    if not holds(summary, ",KW-0317,Jörg Müller EDV,Officeline D520,"):
        cli.fail(f"oem: the summary row is {last_line(summary, keep_cr=True)}")
    for name in files_in(folder):
        try:
            (folder / name).read_bytes().decode("utf-8")
        except (OSError, UnicodeDecodeError):
            cli.fail(f"oem: {name} is not UTF-8")


def test_planted_names(cli):
    """Collector files nobody can swap: names planted in advance, a script nobody can change.
    Where the script and the error file used to go (kestrane-<process id>, and Wine's ids are
    small multiples of 4): folders, which blocked every run, and hard links to another file,
    which were written through. The audit runs, and they stay as they were. A program that tries
    to change or delete the script while PowerShell runs is refused."""
    temp, log = cli.temp, cli.scratch / "planted-names.log"
    # The linked file sits beside them: a hard link cannot leave its file system.
    target = temp / "planted-target.txt"
    target.write_bytes(b"not yours\r\n")
    try:
        for id in range(4, 4097, 4):
            (temp / f"kestrane-{id}.ps1").mkdir()
            os.link(target, temp / f"kestrane-{id}-errors.txt")
        cli.run("planted-names", cli.recording, f"/out={cli.win_scratch}\\planted-names",
                misbehave={"KESTRANE_STANDIN_TAMPER": "yes"})
        cli.expect_status("planted-names", 0)
        listing = files_in(cli.scratch / "planted-names")
        if len(listing) != 4:
            cli.fail("planted-names: expected a report, its data file, the summary and the "
                     f"overview, found {flat(listing)}")
        if read_bytes(target).rstrip(b"\n") != b"not yours\r":
            cli.fail(f"planted-names: the linked file was changed: "
                     f"{read_bytes(target)[:100].decode('utf-8', 'replace')}")
        planted = 0
        for entry in os.scandir(temp):
            if fnmatch.fnmatchcase(entry.name, "kestrane-*.ps1") and entry.is_dir():
                planted += 1
            elif (fnmatch.fnmatchcase(entry.name, "kestrane-*-errors.txt")
                  and entry.stat(follow_symlinks=False).st_nlink == 1025):
                planted += 1
        if planted != 2048:
            cli.fail(f"planted-names: {planted} of the 2048 planted names are as they were")
        for key in ["script-write", "script-delete"]:
            if not log_has(log, rf"{key}=refused$"):
                said = log_lines_matching(log, f"{key}=")
                cli.fail(f"planted-names: {chr(10).join(said) or 'no ' + key} while PowerShell "
                         "ran; expected refused")
        if not log_has(log, r"script=.*\\kestrane-[0-9a-f]{16}\.ps1$"):
            cli.fail("planted-names: the script's name is not fresh: "
                     f"{chr(10).join(log_lines_matching(log, 'script='))}")
    finally:
        for entry in os.scandir(temp):
            if fnmatch.fnmatchcase(entry.name, "kestrane-*.ps1") and entry.is_dir():
                shutil.rmtree(entry.path)
            elif fnmatch.fnmatchcase(entry.name, "kestrane-*.ps1") or \
                    fnmatch.fnmatchcase(entry.name, "kestrane-*-errors.txt"):
                os.unlink(entry.path)
        target.unlink(missing_ok=True)
    left = cli.left_in_temp()
    if left:
        cli.fail(f"planted-names: left in the temporary folder: {flat(left)}")


def test_error_text(cli):
    """PowerShell's words in the error log: on one line, and cut between two characters.
    A CR or another control character inside its first line is a blank, so it cannot forge a
    line of its own; a line longer than is read back is cut whole, so the rest is not read in the
    OEM code page."""
    (cli.scratch / "forged.txt").write_bytes(
        b"Blocked.\r2026-01-01 00:00:00.000 +0000 UTC forged\tline\a\r\nsecond\r\n")
    cli.failed_run("forged-line", "",
                   NO_WMI + "Blocked. 2026-01-01 00:00:00.000 +0000 UTC forged line",
                   misbehave={"KESTRANE_STANDIN_EXIT": "1",
                              "KESTRANE_STANDIN_STDERR_FILE": f"{cli.win_scratch}\\forged.txt"})
    raw = lines_of(read_bytes(cli.error_log))
    if (raw[-1] if raw else b"").count(b"\r") != 1:
        cli.fail(f"forged-line: the log line holds a CR of its own: {raw[-1] if raw else b''!r}")
    accents = "é" * 3000
    (cli.scratch / "long.txt").write_bytes(f"x{accents}\r\n".encode("utf-8"))
    cli.failed_run("long-line", "", NO_WMI + "x" + accents[:2047],
                   misbehave={"KESTRANE_STANDIN_EXIT": "1",
                              "KESTRANE_STANDIN_STDERR_FILE": f"{cli.win_scratch}\\long.txt"})


def test_share(cli):
    """A share that cannot be reached: the error names the folder asked for on it.
    It used to name "\\\\" alone."""
    before = cli.log_lines()
    cli.run("share", cli.recording, "/out=\\\\nosuchserver\\share\\Audit Reports")
    cli.expect_status("share", 1)
    line = cli.last_log_line()
    if not (cli.log_lines() == before + 1
            and glob(line, "* mkdir \\\\nosuchserver\\share\\Audit Reports: ?*")):
        cli.fail("share: expected a log line 'mkdir \\\\nosuchserver\\share\\Audit Reports: ...',"
                 f" found '{line}'")
    if read_bytes(cli.scratch / "share.log"):
        cli.fail("share: the stand-in ran before the folder failed")


def test_no_temp(cli):
    """A temporary folder that cannot be written: the log line beside the program, else in the report folder.
    A file in the folder's place: the audit fails for it, and the line goes into
    kestrane-error.log beside the program; where that cannot be written either (a folder in the
    log's place), into the report folder."""
    stick = cli.scratch / "stick"
    exe = stick / "Kestrane.exe"
    pattern = r"[0-9]{4}-[0-9]{2}-[0-9]{2} .* write .*\\kestrane-[0-9a-f]{16}\.ps1: .+"
    stick.mkdir()
    shutil.copyfile(cli.exe, exe)
    temp, away = cli.temp, cli.temp.with_name(cli.temp.name + ".away")
    os.rename(temp, away)
    try:
        temp.write_bytes(b"")
        cli.run("no-temp", cli.recording, f"/out={cli.win_scratch}\\no-temp", exe=exe)
        cli.expect_status("no-temp", 1)
        line = read_bytes(stick / "kestrane-error.log").decode("utf-8", "replace")
        line = line.replace("\r", "").rstrip("\n")
        if not re.fullmatch(pattern, line, re.S):
            cli.fail("no-temp: expected beside the program one line 'write "
                     f"...\\kestrane-<16 digits>.ps1: ...', found '{line}'")
        (stick / "kestrane-error.log").unlink(missing_ok=True)
        (stick / "kestrane-error.log").mkdir()
        cli.run("no-temp-stick", cli.recording, f"/out={cli.win_scratch}\\no-temp-stick", exe=exe)
        cli.expect_status("no-temp-stick", 1)
        line = read_bytes(cli.scratch / "no-temp-stick" / "kestrane-error.log").decode(
            "utf-8", "replace").replace("\r", "").rstrip("\n")
        if not re.fullmatch(pattern, line, re.S):
            cli.fail("no-temp: expected in the report folder one line 'write "
                     f"...\\kestrane-<16 digits>.ps1: ...', found '{line}'")
    finally:
        temp.unlink(missing_ok=True)
        os.rename(away, temp)


def test_columns(cli):
    """A summary keeps its columns. "Location" deleted in a spreadsheet: each value goes under its own
    heading, where once every later value moved one column to the left."""
    folder = cli.scratch / "columns"
    folder.mkdir()
    header = summary_header().replace("Location,", "", 1)
    (folder / "Kestrane Summary.csv").write_bytes(b"\xef\xbb\xbf" + header.encode() + b"\r\n")
    cli.run("columns", cli.recording, f"/out={cli.win_scratch}\\columns", "/customer=Acme",
            "/location=Hall", "/user=Ann")
    cli.expect_status("columns", 0)
    row = last_line(folder / "Kestrane Summary.csv")
    if f",{COMPUTER},Acme,Ann,,Corvell Systems,Lumen 14 G3," not in row or "Hall" in row:
        cli.fail(f"columns: the row does not follow the header without Location: {row}")


def test_utf16_summary(cli):
    """A summary saved as Excel's "Unicode Text" (UTF-16 with its byte-order mark, tabs): once it got
    a UTF-8 row, garbage in every program, and exit status 0. Now the report stands, the summary
    stays as it was, and exit status 2 with the reason in the error log."""
    folder = cli.scratch / "utf16"
    summary = folder / "Kestrane Summary.csv"
    folder.mkdir()
    written = (summary_header().replace(",", "\t") + "\r\n").encode("utf-16")
    summary.write_bytes(written)
    before = cli.log_lines()
    cli.run("utf16", cli.recording, f"/out={cli.win_scratch}\\utf16")
    cli.expect_status("utf16", 2)
    listing = files_in(folder)
    if not any(re.fullmatch(rf"Audit - {COMPUTER} - {DATE_PART}\.html", f) for f in listing):
        cli.fail(f"utf16: no report in: {flat(listing)}")
    if read_bytes(summary) != written:
        cli.fail("utf16: the summary was changed")
    if cli.log_lines() != before + 1:
        cli.fail("utf16: expected one new line in the error log")
    else:
        line = cli.last_log_line()
        if ("was saved, but its row could not be added to the summary: "
                f"{cli.win_scratch}\\utf16\\Kestrane Summary.csv is not a Kestrane summary in "
                "UTF-8; start a new summary file") not in line:
            cli.fail(f"utf16: the log line is '{cli.last_log_line(keep_cr=True)}'")


def test_letterhead(cli):
    """The letterhead of another settings file (/letterhead=): its company, lines, colour and logo
    (a file beside it, named relative to it) head the report, sign under the auditor and name the
    page, and the maker's contacts are gone. A file that cannot be used (missing, cut short): the
    report on the maker's details all the same, exit status 2, and one line in the error log
    naming the file and saying why."""
    ws, scratch = cli.win_scratch, cli.scratch
    folder = scratch / "letterhead"
    maker = kestrane_maker()
    folder.mkdir(parents=True)
    (folder / "Kestrane logo.png").write_bytes(b"\x89PNG\r\n\x1a\nmade by check-cli")
    (folder / "company.json").write_bytes(
        b'{"company": "Fenwick IT \\u0026 Repair", "line1": "12 Mill Lane",\n'
        b'    "line2": "01632 960 123", "logo": "Kestrane logo.png", "accent": "#7a2e8c"}')
    cli.run("letterhead", cli.recording, f"/out={ws}\\letterhead\\Reports",
            f"/Letterhead={ws}\\letterhead\\company.json", "/auditor=Jonas Weir")
    cli.expect_status("letterhead", 0)
    pages = [f for f in files_in(folder / "Reports")
             if fnmatch.fnmatchcase(Path(f).name, "Audit - *.html")]
    if not pages:
        cli.fail(f"letterhead: no report in {folder / 'Reports'}")
    else:
        page = folder / "Reports" / pages[0]
        cli.expect_holds("letterhead", page, [
            f"<title>Fenwick IT &amp; Repair - {COMPUTER}</title>",
            '<div class="co">Fenwick IT &amp; Repair</div><div class="sm">12 Mill '
            "Lane<br>01632 960 123</div>",
            '<img class="lg" alt="" src="data:image/png;base64,iVBORw0K',
            "Audited by: Jonas Weir<br>Fenwick IT &amp; Repair</div>",
            "h2{background:#7a2e8c}",
            f'<div class="ft">Report generated by Kestrane v{kestrane_version()}</div>'])
        if holds(page, maker):
            cli.fail(f"letterhead: the report names the maker {maker}")

    (folder / "cut.json").write_bytes(b'{"company": "Cut Lt')
    for name, file, reason in (("missing", "none.json", ""), ("cut", "cut.json", "not valid JSON")):
        run = f"letterhead-{name}"
        before = cli.log_lines()
        cli.run(run, cli.recording, f"/out={ws}\\{run}", f"/letterhead={ws}\\letterhead\\{file}")
        cli.expect_status(run, 2)
        out = scratch / run
        pages = [f for f in files_in(out) if fnmatch.fnmatchcase(Path(f).name, "Audit - *.html")]
        if not pages or not holds(out / pages[0], f'<div class="co">{maker}</div>'):
            cli.fail(f"{run}: no report on the maker's details in {out}")
        if cli.log_lines() != before + 1:
            cli.fail(f"{run}: expected one new line in the error log")
        else:
            line = cli.last_log_line(keep_cr=True)
            if f" Letterhead not used: read {ws}\\letterhead\\{file}: {reason}" not in line:
                cli.fail(f"{run}: the log line is '{line}'")


def test_replacement_plan(cli):
    """The replacement plan through the real program: the recorded laptop's estimated age from
    its processor on its report, and on the site overview its row in REPLACEMENT PLAN with the
    notebook price of the /letterhead= file, in its currency. A hostile price in that file is
    left out: exit status 2 and one log line saying why."""
    ws, scratch = cli.win_scratch, cli.scratch
    folder = scratch / "plan"
    folder.mkdir(parents=True)
    (folder / "prices.json").write_bytes(
        b'{"company": "Fenwick IT", "priceNotebook": "950", "priceDesktop": "1250",\n'
        b'    "priceSsd": "-5", "currency": "\\u20ac"}')
    before = cli.log_lines()
    cli.run("plan", cli.recording, f"/out={ws}\\plan\\Reports", "/customer=Acme",
            f"/letterhead={ws}\\plan\\prices.json")
    cli.expect_status("plan", 2)
    if cli.log_lines() != before + 1:
        cli.fail("plan: expected one new line in the error log")
    elif "Prices left out: the SSD upgrade price cannot be negative" not in cli.last_log_line():
        cli.fail(f"plan: the log line is '{cli.last_log_line()}'")
    out = folder / "Reports"
    pages = [f for f in files_in(out) if fnmatch.fnmatchcase(Path(f).name, "Audit - *.html")]
    if not pages:
        cli.fail(f"plan: no report in {out}")
        return
    years = datetime.date.today().year - 2016
    cli.expect_holds("plan", out / pages[0], [
        f"<tr><th>Estimated age</th><td>about {years} years (processor from 2016)</td></tr>",
        "<tr><th>Replace by</th><td>01-07-2021 (Q3 2021): replacement age</td></tr>"])
    cli.expect_holds("plan", out / "Site Overview - Acme.html", [
        "<h2>REPLACEMENT PLAN</h2><svg",
        "<tr><td>Overdue</td><td>1</td><td><div>" + COMPUTER +
        ", 01-07-2021, replacement age (\u20ac950)</div></td><td>\u20ac950</td></tr>",
        "<tr><th>Next twelve months (overdue included)</th><th>1</th><th></th>"
        "<th>\u20ac950</th></tr>"])


def test_inventory(cli, check):
    """The inventory file for GLPI, only when asked for. Without "/inventory": the report, its
    data file, the summary and the overview, and no inventory file. With "/inventory" and
    "/keys": the report, the data file and "<same name>.inventory.json" a GLPI inventory of the
    computer that holds no full product key, though the report shows them. A second audit with
    "/inventory" into the same folder compares with the first's data file, not its inventory
    file, and the overview names no file it could not read."""
    ws, scratch = cli.win_scratch, cli.scratch
    plain = scratch / "inv-none"
    cli.run("inv-none", cli.recording, f"/out={ws}\\inv-none", "/customer=Acme")
    cli.expect_status("inv-none", 0)
    if [f for f in files_in(plain) if f.endswith(".inventory.json")]:
        cli.fail(f"inv-none: an inventory file without /inventory: {flat(files_in(plain))}")

    folder = scratch / "inv"
    cli.run("inv-1", cli.recording, f"/out={ws}\\inv", "/customer=Acme", "/Inventory", "/keys")
    cli.expect_status("inv-1", 0)
    listing = files_in(folder)
    stems = [f[:-len(".inventory.json")] for f in listing if f.endswith(".inventory.json")]
    want = rf"Audit - Acme - {COMPUTER} - {DATE_PART}"
    if len(stems) != 1 or not re.fullmatch(want, stems[0]) \
            or sorted(f for f in listing if f.startswith("Audit - ")) != \
            [stems[0] + ".html", stems[0] + ".inventory.json", stems[0] + ".json"]:
        check.die(f"inv-1: expected the report, data file and inventory file of one name, found: "
                  f"{flat(listing)}")
    stem = folder / stems[0]
    cli.expect_holds("inv-1", f"{stem}.html", ["N7QKD-2VRJ3-XT8HC-6WM4B-QF9YP"])
    text = read_bytes(f"{stem}.inventory.json").decode("utf-8")
    keys = [k for k in re.findall(r"[A-Z0-9]{5}(?:-[A-Z0-9]{5}){4}", text)
            if not k.startswith("XXXXX-XXXXX-XXXXX-XXXXX-")]
    if keys:
        cli.fail(f"inv-1: the inventory file holds full product keys: {flat(keys)}")
    try:
        doc = json.loads(text)
    except ValueError as e:
        check.die(f"inv-1: the inventory file is not JSON: {e}")
    if doc.get("itemtype") != "Computer" or \
            doc.get("content", {}).get("hardware", {}).get("name") != COMPUTER or \
            not doc["content"].get("versionclient", "").startswith("Kestrane_v"):
        cli.fail(f"inv-1: not an inventory of {COMPUTER}: {flat(text[:300])}")

    # Audits are dated to the second and only an earlier one is compared with, as a real second
    # visit always is.
    time.sleep(1.1)
    cli.run("inv-2", cli.recording, f"/out={ws}\\inv", "/customer=Acme", "/inventory")
    cli.expect_status("inv-2", 0)
    second = [f for f in files_in(folder) if f.endswith(".html") and f.startswith("Audit - ")
              and f != f"{stems[0]}.html"]
    if len(second) != 1 or not holds(folder / second[0], "CHANGES SINCE"):
        cli.fail(f"inv-2: no second report compared with the first in: {flat(files_in(folder))}")
    overview = folder / "Site Overview - Acme.html"
    if not overview.is_file() or holds(overview, "DATA FILES NOT READ") \
            or holds(overview, ".inventory.json"):
        cli.fail("inv-2: the site overview is missing or names a file it did not read")


def test_notes(cli):
    """The technician's notes from "/notes=": in the data file as given (blanks at the ends
    dropped), on the report in TECHNICIAN'S NOTES above the signatures and on the customer's
    overview below the table of PCs, their markup shown as text; a second audit without notes
    shows none on its report, and the overview keeps the notes of each PC's latest audit only."""
    ws, scratch = cli.win_scratch, cli.scratch
    folder = scratch / "notes"
    notes = "Fan cleaned; <b>PSU</b> noisy & 'loud' - Grüße  "
    kept = "Fan cleaned; <b>PSU</b> noisy & 'loud' - Grüße"
    shown = "Fan cleaned; &lt;b&gt;PSU&lt;/b&gt; noisy &amp; &#39;loud&#39; - Grüße"
    cli.run("notes-1", cli.recording, f"/out={ws}\\notes", "/customer=Acme", f"/notes={notes}")
    cli.expect_status("notes-1", 0)
    data = [folder / f for f in files_in(folder) if fnmatch.fnmatchcase(f, "Audit - *.json")]
    if len(data) != 1:
        cli.fail(f"notes-1: expected one data file, found: {flat(files_in(folder))}")
        return
    written = json.loads(read_bytes(data[0]).decode("utf-8")).get("notes")
    if written != kept:
        cli.fail(f"notes-1: the data file's notes are {written!r}, expected {kept!r}")
    report = read_bytes(data[0].with_suffix(".html")).decode("utf-8")
    box = ("<h2>TECHNICIAN&#39;S NOTES</h2><div class=\"box\" style=\"white-space:pre-wrap\">"
           f"{shown}</div>")
    at = report.find(box)
    if at < 0 or at > report.find("<div class=\"sg\">"):
        cli.fail("notes-1: the report has no notes box above the signatures")
    overview = folder / "Site Overview - Acme.html"
    if not holds(overview, shown) or not holds(overview, "see notes"):
        cli.fail("notes-1: the overview does not show the notes")
    # The same PC again, in a later second, without notes.
    time.sleep(1.1)
    cli.run("notes-2", cli.recording, f"/out={ws}\\notes", "/customer=Acme")
    cli.expect_status("notes-2", 0)
    pages = [f for f in files_in(folder) if fnmatch.fnmatchcase(f, "Audit - *.html")
             and f != data[0].with_suffix(".html").name]
    if len(pages) != 1 or holds(folder / pages[0], "NOTES"):
        cli.fail(f"notes-2: expected a second report without notes, found: {flat(pages)}")
    if holds(overview, "PSU") or holds(overview, "see notes"):
        cli.fail("notes-2: the overview still shows the earlier audit's notes")
