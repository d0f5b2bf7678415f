#!/usr/bin/env python3
"""Runs the examples of a Markdown file and compares what they print with what the file shows.

A fenced block whose first line starts with "$ " is a terminal session: each command (its
lines continued with a trailing backslash) runs in bash from the repository's root, and its
output (stdout and stderr, as a terminal shows them) must be the lines that follow it, up to
the next "$ " line. A line "..." stands for any number of lines. A ```python block whose
first line starts with ">>> " is a doctest, run with the module on the path.

    readme_examples.py README.md ROOT --calc-dir DIR [--python-path DIR]
"""

import argparse
import doctest
import os
import re
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^```(\w*)\s*$")


def blocks(text):
    """(language, first line number, lines) of every fenced block."""
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        match = FENCE.match(lines[i])
        if not match:
            i += 1
            continue
        start = i + 1
        end = start
        while end < len(lines) and lines[end] != "```":
            end += 1
        yield match.group(1), start + 1, lines[start:end]
        i = end + 1


def sessions(body):
    """(command, expected lines) of a terminal session."""
    commands = []
    i = 0
    while i < len(body):
        line = body[i]
        if not line.startswith("$ "):
            raise ValueError(f"output before a command: {line!r}")
        command = [line[2:]]
        while command[-1].endswith("\\") and i + 1 < len(body):
            i += 1
            command.append(body[i])
        i += 1
        expected = []
        while i < len(body) and not body[i].startswith("$ "):
            expected.append(body[i])
            i += 1
        commands.append(("\n".join(command), expected))
    return commands


def matches(expected, actual):
    """Whether the actual lines are the expected ones, "..." standing for any lines."""
    if not expected:
        return not actual
    if expected[0] == "...":
        return any(matches(expected[1:], actual[k:]) for k in range(len(actual) + 1))
    return bool(actual) and expected[0] == actual[0] and matches(expected[1:], actual[1:])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("markdown")
    parser.add_argument("root")
    parser.add_argument("--calc-dir", required=True)
    parser.add_argument("--python-path")
    args = parser.parse_args()

    with open(args.markdown, encoding="utf-8") as f:
        text = f.read()
    # The examples show the shipped library alone, in English, whatever the machine holds.
    home = tempfile.mkdtemp(prefix="rezmora-readme-")
    env = dict(os.environ, PATH=args.calc_dir + os.pathsep + os.environ.get("PATH", ""),
               XDG_DATA_HOME=home, HOME=home, LC_ALL="C.UTF-8", LANG="C.UTF-8",
               REZMORA_DATA_DIR=os.path.join(args.root, "data"), PYTHONDONTWRITEBYTECODE="1")
    env.pop("LANGUAGE", None)

    failures = 0
    ran = 0
    for language, line, body in blocks(text):
        if body and body[0].startswith("$ "):
            for command, expected in sessions(body):
                ran += 1
                done = subprocess.run(["bash", "-c", command], cwd=args.root, env=env,
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                      text=True, timeout=600)
                actual = done.stdout.rstrip("\n").split("\n") if done.stdout else []
                while expected and expected[-1] == "":
                    expected = expected[:-1]
                if matches(expected, actual):
                    print(f"ok   {args.markdown}:{line}: {command.splitlines()[0]}")
                else:
                    failures += 1
                    print(f"FAIL {args.markdown}:{line}: {command}")
                    print("  shown:\n" + "\n".join("    " + l for l in expected))
                    print("  printed:\n" + "\n".join("    " + l for l in actual))
        elif language == "python" and body and body[0].startswith(">>> "):
            ran += 1
            if not args.python_path:
                print(f"skip {args.markdown}:{line}: no --python-path")
                continue
            script = ("import doctest, sys\n"
                      "text = sys.stdin.read()\n"
                      "test = doctest.DocTestParser().get_doctest(text, {}, 'README', 'README', 0)\n"
                      "runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)\n"
                      "runner.run(test)\n"
                      "sys.exit(1 if runner.failures else 0)\n")
            done = subprocess.run([sys.executable, "-c", script], input="\n".join(body) + "\n",
                                  cwd=args.root, text=True, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT,
                                  env=dict(env, PYTHONPATH=args.python_path), timeout=600)
            if done.returncode == 0:
                print(f"ok   {args.markdown}:{line}: python example")
            else:
                failures += 1
                print(f"FAIL {args.markdown}:{line}: python example\n{done.stdout}")
    print(f"{args.markdown}: {ran} examples, {failures} differ from what they print")
    return 1 if failures or not ran else 0


if __name__ == "__main__":
    sys.exit(main())
