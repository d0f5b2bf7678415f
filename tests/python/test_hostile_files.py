"""Files that are no board, stock list or regulator library, given to the module: each raises
its error naming the file, and none blocks, eats memory or kills the interpreter. Each runs in
a child interpreter, so that a fault's return fails here instead of hanging the tests or
ending them."""

import os
import resource
import subprocess
import sys
import textwrap
from pathlib import Path

import pytest

import rezmora

DATA = Path(__file__).resolve().parents[2] / "data"

# Prints the type and message of the error `call` raises, with the hostile file at `path`.
SCRIPT = textwrap.dedent("""
    import sys, rezmora
    call, path = sys.argv[1], sys.argv[2]
    try:
        if call == "board":
            rezmora.board(path)
        elif call == "values":
            rezmora.design(vout=3.3, window="5%", vsense=0.8, values=path, tol=0.01)
        elif call in ("regulators", "data_dir"):
            rezmora.regulators()
        elif call == "regulator":
            rezmora.design(vout=5, window="5%", regulator="LM317", series="E24", tol=0.01)
        print("read")
    except Exception as error:
        print(type(error).__name__, error)
""")


def _capped():
    # A reader that never stops reading fails soon instead of taking the machine's memory; the
    # address sanitizer reserves far more for itself.
    if "asan" not in os.environ.get("LD_PRELOAD", ""):
        resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))


def _deep(path):
    # 100 KB, far below the cap: the TOML parser recursed once per part.
    path.write_text("[" + ".".join(["a"] * 50000) + "]\n")


HOSTILE = {
    "deep_toml": (_deep, "1: nests tables, arrays or dotted keys more than 32 levels deep"),
    "named_pipe": (lambda path: os.mkfifo(path), "is a named pipe, not a"),
    "device": (lambda path: path.symlink_to("/dev/zero"), "is a device, not a"),
    "random_device": (lambda path: path.symlink_to("/dev/urandom"), "is a device, not a"),
    "folder": (lambda path: path.mkdir(), "is a folder, not a"),
    "symlink_loop": (lambda path: path.symlink_to(path.name), "Too many levels of symbolic links"),
}

# Where the call takes its file from, and the error it raises.
CALLS = {
    "board": ("board.toml", "OptionError"),
    "values": ("stock.txt", "OptionError"),
    "regulators": ("xdg/rezmora/regulators.toml", "ValueError"),
    "regulator": ("xdg/rezmora/regulators.toml", "OptionError"),
    # REZMORA_DATA_DIR names the folder the hostile library is in.
    "data_dir": ("data/regulators.toml", "ValueError"),
}


@pytest.mark.parametrize("hostile", HOSTILE)
@pytest.mark.parametrize("call", CALLS)
def test_a_hostile_file_raises_the_modules_error_naming_it(tmp_path, call, hostile):
    make, problem = HOSTILE[hostile]
    where, error = CALLS[call]
    if call == "values" and hostile == "deep_toml":
        problem = "line 1: "  # a stock list is no TOML: its first line is no value
    path = tmp_path / where
    path.parent.mkdir(parents=True, exist_ok=True)
    make(path)
    # The module this interpreter imported, wherever the child runs.
    module = str(Path(rezmora.__file__).resolve().parents[1])
    data = tmp_path / "data" if call == "data_dir" else DATA
    env = dict(os.environ, REZMORA_DATA_DIR=str(data), XDG_DATA_HOME=str(tmp_path / "xdg"),
               PYTHONPATH=os.pathsep.join([module, os.environ.get("PYTHONPATH", "")]))
    done = subprocess.run([sys.executable, "-c", SCRIPT, call, where], env=env, cwd=tmp_path,
                          capture_output=True, text=True, timeout=10, preexec_fn=_capped)
    assert done.returncode == 0, done.stderr
    assert done.stdout.startswith(error + " "), done.stdout
    assert where in done.stdout and problem in done.stdout, done.stdout
