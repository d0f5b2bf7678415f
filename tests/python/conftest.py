"""Shared helpers of the module's tests: the built rezmora-calc, run as scripts run it."""

import json
import os
import subprocess
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]


def _calc_path():
    path = os.environ.get("REZMORA_CALC")
    return Path(path) if path else ROOT / "build" / "release" / "cli" / "rezmora-calc"


class Calc:
    """rezmora-calc with its exit status, output and messages."""

    def __init__(self, path):
        self.path = path

    def run(self, *args):
        done = subprocess.run([str(self.path), *args], capture_output=True, text=True, timeout=60)
        return done.returncode, done.stdout, done.stderr

    def design_rows(self, *args):
        status, out, err = self.run("design", *args, "--format", "jsonl")
        assert status in (0, 1), err
        return [json.loads(line) for line in out.splitlines()]

    def design_document(self, *args):
        """The JSON document of a design, read whole, and the exit status."""
        status, out, err = self.run("design", *args, "--format", "json")
        assert status in (0, 1), err
        return json.loads(out), status

    def error(self, *args):
        """The message of a command that is refused, without the program's name."""
        status, _, err = self.run(*args)
        assert status == 2, err
        prefix = "rezmora-calc: "
        return "\n".join(line[len(prefix):] if line.startswith(prefix) else line
                         for line in err.strip().splitlines())


@pytest.fixture(scope="session")
def calc():
    path = _calc_path()
    if not path.exists():
        pytest.fail(f"rezmora-calc not found at {path}: build it, or set REZMORA_CALC")
    return Calc(path)
