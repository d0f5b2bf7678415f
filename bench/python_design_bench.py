#!/usr/bin/env python3
"""How much the Python call adds to the design engine.

Times rezmora.design on the engine's benchmark case (E192 from 10 ohms to 10 megohms, 1153
values, a -/+3 % window around 3.3 V, 0.5 % parts, a fixed 0.8 V reference) and runs the
engine's own Google Benchmark (rezmora_design_bench, BM_DesignEngine) on the same case in the
same run, then compares the medians of the processor time each spends (the wall-clock medians
are printed too; on a machine shared with other work they mostly measure the waiting). Exits 1
when the Python call takes more than twice the engine's median.

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_design_bench.py \\
        [--cpp-bench build/release/bench/rezmora_design_bench] [--runs 60]
"""

import argparse
import json
import os
import platform
import statistics
import subprocess
import sys
import time
from pathlib import Path

import rezmora

ROOT = Path(__file__).resolve().parents[1]

# The request of bench/DesignBench.cpp, number for number.
CASE = dict(vout=3.3, window=(3.3 * 0.97, 3.3 * 1.03), vsense=0.8, series="E192",
            range=(10, 10e6), tol=0.005)


def python_medians_ms(runs):
    """The medians of wall-clock and processor time of one call, the rows and the values."""
    rezmora.design(**CASE)  # warm the caches as the benchmark's first iterations do
    wall, cpu = [], []
    for _ in range(runs):
        start_wall, start_cpu = time.perf_counter(), time.process_time()
        rows = rezmora.design(**CASE)
        cpu.append((time.process_time() - start_cpu) * 1e3)
        wall.append((time.perf_counter() - start_wall) * 1e3)
    return statistics.median(wall), statistics.median(cpu), len(rows), rows.value_count


def engine_medians_ms(bench, repetitions):
    """The medians of wall-clock and processor time of one run of the engine, and its pairs."""
    done = subprocess.run(
        [str(bench), "--benchmark_filter=^BM_DesignEngine$",
         f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true",
         "--benchmark_format=json"],
        capture_output=True, text=True, check=True)
    report = json.loads(done.stdout)
    for entry in report["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
            return (entry["real_time"] * scale, entry["cpu_time"] * scale,
                    int(entry.get("pairs", 0)))
    raise RuntimeError("the benchmark reported no median")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cpp-bench", type=Path,
                        default=ROOT / "build" / "release" / "bench" / "rezmora_design_bench")
    parser.add_argument("--runs", type=int, default=60, help="timed Python calls")
    parser.add_argument("--repetitions", type=int, default=15,
                        help="repetitions of the engine's benchmark")
    args = parser.parse_args()

    python_wall, python_cpu, rows, values = python_medians_ms(args.runs)
    engine_wall, engine_cpu, pairs = engine_medians_ms(args.cpp_bench, args.repetitions)
    ratio = python_cpu / engine_cpu
    print(f"machine: {platform.machine()}, {os.cpu_count()} cores, load {os.getloadavg()[0]:.1f}, "
          f"Python {platform.python_version()}")
    print(f"case: E192 10 ohm to 10 Mohm ({values} values), 3.3 V -/+3 %, 0.5 %: {rows} pairs")
    print("medians                         processor   wall clock")
    print(f"engine (C++, BM_DesignEngine)  {engine_cpu:8.3f} ms  {engine_wall:8.3f} ms")
    print(f"rezmora.design (Python)        {python_cpu:8.3f} ms  {python_wall:8.3f} ms")
    print(f"Python / engine (processor time): {ratio:.2f} (target at most 2)")
    if pairs and pairs != rows:
        print("the two did not list the same number of pairs", file=sys.stderr)
        return 1
    return 0 if ratio <= 2 else 1


if __name__ == "__main__":
    sys.exit(main())
