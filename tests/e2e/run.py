#!/usr/bin/python3
"""Runs one end-to-end suite (tests/e2e/test_SUITE.py) the way scripts/check-SUITE is used.

usage: tests/e2e/run.py SUITE [--list | SCENARIO...]

A scenario is a function test_NAME in the suite; its name on the command line is NAME, with
"-" or "_" between the words ("two-runs"). --list prints each with the first line of its
docstring. With no names every scenario runs, in the order they are defined in.

KESTRANE_E2E_JOBS=N (more than 1) runs N shards side by side (pytest --shard I/N), each in a copy
of the ready Wine prefix (build/<prefix>-shardI, removed afterwards) and, for the window, on an
Xvfb display of its own. Prints pytest's account of each shard, then one line per scenario and
last one line: "check-SUITE: passed (...)", or the failed scenarios (exit status 1).
"""

import ast
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
TOP = HERE.parents[1]


def scenarios(suite_file):
    """The suite's scenarios in the order they are defined in: (name, first docstring line)."""
    tree = ast.parse(suite_file.read_text(encoding="utf-8"))
    found = []
    for node in tree.body:
        if isinstance(node, ast.FunctionDef) and node.name.startswith("test_"):
            doc = ast.get_docstring(node) or ""
            found.append((node.name[len("test_"):].replace("_", "-"), doc.split("\n")[0]))
    return found


def pytest_command(suite_file, chosen, extra=()):
    ids = [f"{suite_file}::test_{name.replace('-', '_')}" for name in chosen]
    return [sys.executable, "-m", "pytest", "-p", "no:cacheprovider", "-v", "-rfE",
            "--tb=short", "--rootdir", str(HERE), *extra, *ids]


RESULT = re.compile(r"::test_(\w+) (PASSED|FAILED|ERROR)\b")


def results_of(output):
    """Each scenario's result as pytest -v printed it; a setup error counts as a failure."""
    found = {}
    for line in output.splitlines():
        match = RESULT.search(line)
        if match:
            name = match.group(1).replace("_", "-")
            if found.get(name) != "FAILED":
                found[name] = "PASSED" if match.group(2) == "PASSED" else "FAILED"
    return found


def run_shards(suite_file, chosen, jobs):
    """N pytest processes, each in its own copy of the ready prefix; their output, in order."""
    sys.path.insert(0, str(HERE))
    import conftest  # noqa: E402 - the suites' own Wine set-up

    wine = conftest.Wine()
    wine.ensure_prefix()
    # A prefix copied while its wineserver still writes could be half a registry.
    wine.wineserver("-w")
    copies = [wine.prefix.with_name(f"{wine.prefix.name}-shard{i}") for i in range(jobs)]
    shards = []
    try:
        for index, copy in enumerate(copies):
            shutil.rmtree(copy, ignore_errors=True)
            subprocess.run(["cp", "-a", "--reflink=auto", str(wine.prefix), str(copy)], check=True)
            env = dict(os.environ, KESTRANE_E2E_PREFIX=str(copy), KESTRANE_E2E_OWN_DISPLAY="1",
                       PYTHONDONTWRITEBYTECODE="1")
            log = open(copy.with_name(copy.name + ".log"), "w+", encoding="utf-8")
            command = pytest_command(suite_file, chosen, ["--shard", f"{index}/{jobs}"])
            shards.append((subprocess.Popen(command, cwd=TOP, env=env, stdout=log,
                                            stderr=subprocess.STDOUT), log))
        outputs = []
        for index, (process, log) in enumerate(shards):
            process.wait()
            log.seek(0)
            outputs.append(f"== shard {index}/{jobs}\n{log.read()}")
            log.close()
        return outputs
    finally:
        for index, copy in enumerate(copies):
            if index < len(shards) and shards[index][0].poll() is None:
                shards[index][0].kill()
            subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=str(copy)),
                           capture_output=True)
            shutil.rmtree(copy, ignore_errors=True)
            copy.with_name(copy.name + ".log").unlink(missing_ok=True)


def main(argv):
    if not argv:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    suite, args = argv[0], argv[1:]
    check = f"check-{suite}"
    suite_file = HERE / f"test_{suite}.py"
    if not suite_file.is_file():
        print(f"{check}: there is no suite {suite_file}", file=sys.stderr)
        return 2
    known = scenarios(suite_file)
    names = [name for name, _ in known]
    for name, purpose in known:
        if not purpose:
            print(f"{check}: test_{name.replace('-', '_')} has no docstring saying what it checks",
                  file=sys.stderr)
            return 2
    if args[:1] == ["--list"]:
        for name, purpose in known:
            print(f"{name:<20} {purpose}")
        return 0
    chosen = [arg.replace("_", "-") for arg in args] or names
    for name in chosen:
        if name not in names:
            print(f"{check}: no scenario is called '{name}'; there are: {' '.join(names)}",
                  file=sys.stderr)
            return 2

    jobs = min(int(os.environ.get("KESTRANE_E2E_JOBS") or 1), len(chosen))
    if jobs > 1:
        outputs = run_shards(suite_file, chosen, jobs)
        print("\n".join(outputs), flush=True)
        output = "\n".join(outputs)
    else:
        env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
        process = subprocess.Popen(pytest_command(suite_file, chosen), cwd=TOP, env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                   errors="replace")
        lines = []
        for line in process.stdout:
            print(line, end="", flush=True)
            lines.append(line)
        process.wait()
        output = "".join(lines)

    results = results_of(output)
    failed = [name for name in chosen if results.get(name) != "PASSED"]
    for name in chosen:
        print(f"{check}: {name}: {results.get(name, 'FAILED (did not run)')}")
    if failed:
        print(f"{check}: FAILED: {' '.join(failed)} ({len(failed)} of {len(chosen)} scenarios)",
              file=sys.stderr)
        return 1
    plural = "" if len(chosen) == 1 else "s"
    shards = f"; {jobs} shards" if jobs > 1 else ""
    print(f"{check}: passed ({len(chosen)} scenario{plural}: {' '.join(chosen)}{shards})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
