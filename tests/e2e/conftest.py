"""What the end-to-end scenarios share: the real Kestrane.exe under Wine, with the stand-in
powershell.exe replaying a recorded machine.

The fixtures set up, once per run: the Windows build and the program under test, the Wine prefix
(made once, or the copy a parallel shard was given) with the stand-in installed as its
powershell.exe, a scratch folder with its Windows path, the recorded laptop, and an X display for
the window's scenarios. `check` collects a scenario's failures: `check.fail(text)` notes one and
the scenario goes on; `check.die(text)` notes one and ends the scenario; the scenario fails with
every note, in the order they came.

Run from the repository's top folder or anywhere: paths are the repository's. `--shard I/N` runs
the scenarios whose index modulo N is I; tests/e2e/run.py starts N such shards side by side.
"""

import os
import re
import shutil
import subprocess
import tempfile
from pathlib import Path

import pytest

TOP = Path(__file__).resolve().parents[2]
DATA = TOP / "tests" / "data"

# The recorded laptop's computer name, and the date and time in a report's file name.
COMPUTER = "HALDEN-LT07"
DATE_PART = r"[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{4}"

# Wine talks to nobody, and never offers to fetch Mono or Gecko.
WINE_ENV = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}


# --- The program's texts -------------------------------------------------------------------


def _maker_define(name):
    text = (TOP / "src" / "base" / "maker.h").read_text(encoding="utf-8")
    found = re.search(rf"^#define {name} (.*)$", text, re.M)
    return found.group(1) if found else ""


def kestrane_version():
    """The program's version for people ("1.3"), from the one place that holds it."""
    return f"{_maker_define('KESTRANE_VERSION_MAJOR')}.{_maker_define('KESTRANE_VERSION_MINOR')}"


def kestrane_maker():
    """The maker's name, from the same place."""
    return _maker_define("KESTRANE_MAKER").strip('"')


def native_build():
    return TOP / os.environ.get("KESTRANE_BUILD_DIR", "build/native")


def program_headings(kind):
    """The column headings the program writes, in order: "summary" (the summary CSV's header)
    or "overview" (the site overview's table of PCs). The program itself says them, through the
    test-only build/native/kestrane_headings, so that a new column changes no scenario."""
    tool = native_build() / "kestrane_headings"
    if not tool.is_file():
        raise RuntimeError(f"{tool} is missing; build the native preset first")
    out = subprocess.run([str(tool), kind], capture_output=True, check=True)
    return out.stdout.decode("utf-8").replace("\r", "").splitlines()


# --- Wine ----------------------------------------------------------------------------------


class Wine:
    """The loader, prefix and Windows build of this host, as scripts/lib.sh's wine_setup picks
    them: a host that runs 32-bit code runs the i686 build under the 32-bit loader in a win32
    prefix; one that does not (found by trying the loader) the x86_64 build under the 64-bit one.
    KESTRANE_WINE_ARCH=win32 or win64 forces one kind. KESTRANE_E2E_PREFIX names another prefix
    (a shard's copy of the ready one)."""

    def __init__(self):
        arch = os.environ.get("KESTRANE_WINE_ARCH", "")
        if not arch:
            try:
                ok = subprocess.run(["/usr/lib/wine/wine", "--version"], capture_output=True)
                arch = "win32" if ok.returncode == 0 else "win64"
            except OSError:
                arch = "win64"
        if arch not in ("win32", "win64"):
            raise ValueError(f"KESTRANE_WINE_ARCH is '{arch}'; it must be win32 or win64")
        self.arch = arch
        self.loader = "/usr/lib/wine/wine" if arch == "win32" else "/usr/lib/wine/wine64"
        self.preset = "windows" if arch == "win32" else "windows64"
        default = TOP / "build" / ("wine" if arch == "win32" else "wine-win64")
        self.prefix = Path(os.environ.get("KESTRANE_E2E_PREFIX") or default)
        # Both kinds of program find PowerShell in system32 of their own prefix.
        self.powershell_dir = (
            self.prefix / "drive_c" / "windows" / "system32" / "WindowsPowerShell" / "v1.0"
        )

    def env(self, **more):
        """The environment Windows programs run in: this prefix, and UTF-8, without which Wine
        would hand non-ASCII arguments to the program mangled."""
        env = dict(os.environ)
        env.update(WINE_ENV)
        env.update(WINEPREFIX=str(self.prefix), WINEARCH=self.arch, LC_ALL="C.UTF-8")
        env.update(more)
        return env

    def run(self, *args, **kw):
        """Runs a Windows program or one of Wine's tools; subprocess.run's keywords."""
        kw.setdefault("env", self.env())
        return subprocess.run([self.loader, *map(str, args)], **kw)

    def output(self, *args):
        """What a Windows program or tool printed, CRs dropped, as text."""
        out = self.run(*args, capture_output=True).stdout
        return out.decode("utf-8", "replace").replace("\r", "").rstrip("\n")

    def windows_path(self, path):
        return self.output("winepath", "-w", str(path))

    def unix_path(self, path):
        return Path(self.output("winepath", "-u", path))

    def wineserver(self, *args):
        subprocess.run(["wineserver", *args], env=self.env(), capture_output=True)

    def ensure_prefix(self):
        """Makes the prefix once. A failure keeps Wine's own words; a half-made prefix goes."""
        if (self.prefix / "system.reg").is_file():
            return
        self.prefix.mkdir(parents=True, exist_ok=True)
        boot = self.run("wineboot", "-i", capture_output=True)
        self.wineserver("-w")
        if boot.returncode != 0 or not (self.prefix / "system.reg").is_file():
            shutil.rmtree(self.prefix, ignore_errors=True)
            said = (boot.stdout + boot.stderr).decode("utf-8", "replace")
            raise RuntimeError(
                f"could not create the Wine prefix {self.prefix} with '{self.loader} wineboot -i'."
                f" Wine said:\n{said}"
            )

    def install_standin(self, build):
        """Our stand-in becomes the prefix's powershell.exe, in place of Wine's silent stub."""
        self.powershell_dir.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(build / "standin_powershell.exe", self.powershell_dir / "powershell.exe")

    def hide_standin(self):
        """No powershell.exe where the program looks for it, until restore_standin."""
        os.replace(self.powershell_dir / "powershell.exe", self.powershell_dir / "powershell.away")

    def restore_standin(self):
        away = self.powershell_dir / "powershell.away"
        if away.is_file():
            os.replace(away, self.powershell_dir / "powershell.exe")


# --- Shards --------------------------------------------------------------------------------


def pytest_addoption(parser):
    parser.addoption(
        "--shard",
        default=None,
        metavar="I/N",
        help="run only the scenarios whose index modulo N is I (0 <= I < N)",
    )


def parse_shard(text):
    found = re.fullmatch(r"(\d+)/(\d+)", text or "")
    if not found or int(found.group(2)) < 1 or int(found.group(1)) >= int(found.group(2)):
        raise pytest.UsageError(f"--shard takes I/N with 0 <= I < N, not '{text}'")
    return int(found.group(1)), int(found.group(2))


def pytest_collection_modifyitems(config, items):
    text = config.getoption("--shard")
    if not text:
        return
    index, count = parse_shard(text)
    kept = [item for at, item in enumerate(items) if at % count == index]
    dropped = [item for at, item in enumerate(items) if at % count != index]
    if dropped:
        config.hook.pytest_deselected(items=dropped)
    items[:] = kept


# --- Failures ------------------------------------------------------------------------------


class Stop(Exception):
    """A failure after which the scenario cannot go on."""


class Check:
    """A scenario's failures, in the order they were found."""

    def __init__(self, name):
        self.name = name
        self.failures = []

    def fail(self, *words):
        """One reason the scenario fails; it goes on."""
        self.failures.append(" ".join(str(w) for w in words))

    def die(self, *words):
        """A failure after which the scenario cannot go on."""
        self.fail(*words)
        raise Stop(self.failures[-1])

    def has_failed(self):
        return bool(self.failures)


def flat(text):
    """A list of lines as one line, for a message."""
    if isinstance(text, (list, tuple)):
        text = "\n".join(text)
    return " ".join(str(text).split("\n")).rstrip()


@pytest.fixture
def check(request):
    found = Check(request.node.name)
    request.node.kestrane_check = found
    return found


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """A scenario with noted failures fails with all of them as its reason; one ended by `die`
    shows the notes, not a traceback."""
    outcome = yield
    report = outcome.get_result()
    found = getattr(item, "kestrane_check", None)
    if call.when != "call" or found is None or not found.failures:
        return
    notes = "\n".join(f"- {line}" for line in found.failures)
    if call.excinfo is None or call.excinfo.errisinstance(Stop):
        report.outcome = "failed"
        report.longrepr = notes
    else:
        report.longrepr = f"{notes}\n\n{report.longrepr}"


# --- Session set-up ------------------------------------------------------------------------


@pytest.fixture(scope="session")
def wine():
    found = Wine()
    os.environ.update(found.env())
    return found


@pytest.fixture(scope="session")
def windows_build(wine):
    """The Windows build: build/windows, or build/windows64 on a host that runs no 32-bit code,
    or $KESTRANE_WINDOWS_BUILD_DIR."""
    return TOP / os.environ.get("KESTRANE_WINDOWS_BUILD_DIR", f"build/{wine.preset}")


@pytest.fixture(scope="session")
def program(windows_build):
    """The program under test: the Windows build's, or another named by $KESTRANE_EXE."""
    named = os.environ.get("KESTRANE_EXE")
    return (TOP / named) if named else windows_build / "Kestrane.exe"


def require_files(presets, *files):
    """Ends the run when one of the files is missing, telling to build PRESETS."""
    for path in files:
        if path and not Path(path).is_file():
            pytest.exit(f"{path} is missing; build {presets} first", returncode=1)


@pytest.fixture(scope="session")
def prefix(wine, windows_build, program):
    """The prefix, made if need be, with the stand-in as its powershell.exe; a stand-in a
    scenario hid comes back at the end."""
    require_files(f"the {wine.preset} preset", program, windows_build / "standin_powershell.exe")
    wine.ensure_prefix()
    wine.install_standin(windows_build)
    yield wine
    wine.restore_standin()


@pytest.fixture(scope="session")
def scratch_dir():
    """A scratch folder of the run's own, removed at the end."""
    made = Path(tempfile.mkdtemp(prefix="kestrane-e2e."))
    yield made
    shutil.rmtree(made, ignore_errors=True)


@pytest.fixture(scope="session")
def win_scratch(prefix, scratch_dir):
    """The scratch folder as Windows programs see it."""
    return prefix.windows_path(scratch_dir)


@pytest.fixture(scope="session")
def recording(prefix):
    """The recorded laptop's collector output, as the stand-in is told it."""
    return prefix.windows_path(DATA / "collector-output.txt")


@pytest.fixture(scope="session")
def display():
    """An X display for the window's scenarios: $DISPLAY, or, when there is none or the run is a
    shard (KESTRANE_E2E_OWN_DISPLAY), an Xvfb of the run's own, on a number the server picks
    itself so that shards started together never race for one."""
    if os.environ.get("DISPLAY") and not os.environ.get("KESTRANE_E2E_OWN_DISPLAY"):
        yield os.environ["DISPLAY"]
        return
    read, write = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
        pass_fds=(write,),
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    os.close(write)
    with os.fdopen(read) as said:
        number = said.readline().strip()
    if not number:
        server.kill()
        pytest.exit("could not start an Xvfb display", returncode=1)
    os.environ["DISPLAY"] = f":{number}"
    yield os.environ["DISPLAY"]
    server.terminate()
    server.wait()
