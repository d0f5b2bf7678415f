"""rezmora.design against rezmora-calc design: the same rows, the same keywords, the same
messages."""

import inspect
import json
import pickle
import re
import threading
import time
from pathlib import PurePosixPath

import pytest

import rezmora

RAIL_3V3 = dict(vout=3.3, window=(3.168, 3.432), vsense=(0.8, 0.788, 0.812), series="E96",
                range=(1e3, 1e6), tol=0.01)
RAIL_3V3_ARGS = ["--vout", "3.3", "--window", "3.168:3.432", "--vsense", "0.8",
                 "--vsense-min", "0.788", "--vsense-max", "0.812", "--series", "E96",
                 "--range", "1k:1M", "--tol", "1%"]

# Each case: the keywords, and the command line that means the same.
SAME_AS_CLI = {
    "every_e96_pair_of_a_3v3_rail": (RAIL_3V3, RAIL_3V3_ARGS),
    "adjustable_regulator_with_pin_current_by_margin": (
        dict(vout=5, window="5%", vsense=1.25, vsense_min=1.225, vsense_max=1.275,
             topology="adj", ipin=(50e-6, 20e-6, 100e-6), series="E24", tol=0.01,
             range=("100", "10k"), sort="margin", top=4),
        ["--vout", "5", "--window", "5%", "--vsense", "1.25", "--vsense-min", "1.225",
         "--vsense-max", "1.275", "--topology", "adj", "--ipin", "50u", "--ipin-min", "20u",
         "--ipin-max", "100u", "--series", "E24", "--tol", "1%", "--range", "100:10k",
         "--sort", "margin", "--top", "4"]),
    "union_with_current_limits_by_error": (
        dict(vout=1.8, window="3%", vsense=0.6, ipin_min="-100n", ipin_max=100e-9,
             series=["E96", "E24"], idiv_min=20e-6, idiv_max="1m", rtot_max=200e3,
             sort="error", top=10),
        ["--vout", "1.8", "--window", "3%", "--vsense", "0.6", "--ipin-min", "-100n",
         "--ipin-max", "100n", "--series", "E96+E24", "--idiv-min", "20u", "--idiv-max", "1m",
         "--rtot-max", "200k", "--sort", "error", "--top", "10"]),
    "separate_tolerances_bias_ratio_and_current_order": (
        dict(vout=12, window=(11.5, 12.5), vsense=1.2, ipin=1e-6, series="E48", tol1=0.005,
             tol2="2%", bias_ratio=50, rtot_min="10k", sort="current", target_current=100e-6,
             exclude=[1e3, "1.1k"]),
        ["--vout", "12", "--window", "11.5:12.5", "--vsense", "1.2", "--ipin", "1u",
         "--series", "E48", "--tol1", "0.5%", "--tol2", "2%", "--bias-ratio", "50",
         "--rtot-min", "10k", "--sort", "current", "--target-current", "100u",
         "--exclude", "1k,1.1k"]),
}


@pytest.mark.parametrize("case", SAME_AS_CLI.values(), ids=SAME_AS_CLI.keys())
def test_rows_equal_the_command_lines_json_rows(calc, case):
    keywords, args = case
    expected = calc.design_rows(*args)
    rows = rezmora.design(**keywords)
    assert len(rows) > 0
    assert [row.to_dict() for row in rows] == expected


def test_a_stock_list_gives_the_command_lines_rows(calc, tmp_path):
    stock = tmp_path / "stock.txt"
    stock.write_text("# drawer 3\n10k 1%\n4.7k\n4k7\n2.2k 5%\n33k 1%\n\n47k\n1M 0.1%\n")
    keywords = dict(vout=3.3, window="10%", vsense=0.8, values=stock, tol=0.02,
                    exclude="47k")
    expected = calc.design_rows("--vout", "3.3", "--window", "10%", "--vsense", "0.8",
                                "--values", str(stock), "--tol", "2%", "--exclude", "47k")
    assert [row.to_dict() for row in rezmora.design(**keywords)] == expected


def test_count_and_totals_match_the_command_line(calc):
    status, out, _ = calc.run("design", *RAIL_3V3_ARGS)
    assert status == 0
    fits = int(re.search(r"^(\d+) pairs? fits?", out, re.M).group(1))
    rows = rezmora.design(**RAIL_3V3)
    assert isinstance(rows, list)
    assert len(rows) == rows.feasible_count == fits
    assert rows.closest_misses == []
    assert rows.value_count == len(rezmora.series("E96", lo=1e3, hi=1e6))


def test_top_keeps_the_first_rows_and_counts_them_all():
    everything = rezmora.design(**RAIL_3V3, sort="margin")
    first = rezmora.design(**RAIL_3V3, sort="margin", top=7)
    assert list(first) == everything[:7]
    assert first.feasible_count == len(everything)
    assert [r.margin_v for r in everything] == sorted((r.margin_v for r in everything),
                                                      reverse=True)


def test_nothing_fits_gives_an_empty_list_with_the_closest_misses(calc):
    keywords = dict(vout=3.3, window=(3.29, 3.31), vsense=0.8, series="E12")
    status, out, _ = calc.run("design", "--vout", "3.3", "--window", "3.29:3.31", "--vsense",
                              "0.8", "--series", "E12")
    assert status == 1
    rows = rezmora.design(**keywords)
    assert rows == [] and rows.feasible_count == 0
    misses = rows.closest_misses
    assert 0 < len(misses) <= 5
    assert all(m.margin_v < 0 for m in misses)
    # The text table lists the misses by R1 and R2 as the rows' values show them.
    assert len(re.findall(r"^\s*\d", out.split("Closest misses")[1], re.M)) == len(misses)


def test_numbers_and_texts_read_the_same():
    as_numbers = rezmora.design(vout=1.2, window=(1.164, 1.236), vsense=0.6, series="E192",
                                range=(4.7e3, 2.2e6), tol=0.005, ipin=(0, -1e-7, 1e-7))
    as_texts = rezmora.design(vout="1.2", window="1.164:1.236", vsense="600m",
                              series="e192", range="4k7:2.2M", tol="0.5%",
                              ipin=("0", "-100n", "100n"))
    assert len(as_numbers) > 0 and list(as_numbers) == list(as_texts)


# 0.028 x 100 is 2.8000000000000003, which reads back as another fraction than 0.028.
FRACTIONS = [(0.028, "2.8%"), (0.0055, "0.55%"), (0.007, "0.7%"), (0.0001, "0.01%"),
             (0.123456789, "12.3456789%"), (0.1, "10%")]


@pytest.mark.parametrize("fraction, percent", FRACTIONS)
def test_a_fraction_is_the_percentage_with_the_same_digits(fraction, percent):
    base = dict(vout=5, window="20%", vsense=1.25, series="E24", range=(1e3, 2e3))
    assert list(rezmora.design(**base, tol=fraction)) == list(rezmora.design(**base, tol=percent))
    with pytest.raises(rezmora.OptionError, match=f"^--tol1: '-{percent}' must be at least 0%"):
        rezmora.design(**base, tol1=-fraction)


def test_every_option_of_the_command_has_a_keyword(calc):
    _, out, _ = calc.run("design", "--help")
    # --format and --report say where the listing goes, not what is listed: the module returns it.
    outputs = {"--help", "--format", "--report"}
    options = set(re.findall(r"^\s+(--[a-z][a-z0-9-]*)", out, re.M)) - outputs
    assert len(options) >= 24
    keywords = {"--" + name.replace("_", "-")
                for name in inspect.signature(rezmora.design).parameters}
    assert keywords == options


# Each case: keywords that the engine refuses and the command line that means the same.
REFUSED = {
    "missing_vout": (dict(window="3%", vsense=0.8), ["--window", "3%", "--vsense", "0.8"]),
    "vsense_min_above_vsense": (
        dict(vout=3.3, window="3%", vsense=0.8, vsense_min=0.9),
        ["--vout", "3.3", "--window", "3%", "--vsense", "0.8", "--vsense-min", "0.9"]),
    "window_without_vout": (dict(vout=3.3, window=(3.4, 3.5), vsense=0.8),
                            ["--vout", "3.3", "--window", "3.4:3.5", "--vsense", "0.8"]),
    "unknown_series": (dict(vout=3.3, window="3%", vsense=0.8, series="E97"),
                       ["--vout", "3.3", "--window", "3%", "--vsense", "0.8", "--series", "E97"]),
    "empty_range": (dict(vout=3.3, window="3%", vsense=0.8, range=(10e3, 1e3)),
                    ["--vout", "3.3", "--window", "3%", "--vsense", "0.8", "--range", "10000:1000"]),
    "tolerance_of_a_whole": (dict(vout=3.3, window="3%", vsense=0.8, tol=1.5),
                             ["--vout", "3.3", "--window", "3%", "--vsense", "0.8", "--tol", "150%"]),
    "text_that_is_no_number": (dict(vout="3v3", window="3%", vsense=0.8),
                               ["--vout", "3v3", "--window", "3%", "--vsense", "0.8"]),
    "top_zero": (dict(vout=3.3, window="3%", vsense=0.8, top=0),
                 ["--vout", "3.3", "--window", "3%", "--vsense", "0.8", "--top", "0"]),
    "current_order_without_target": (
        dict(vout=3.3, window="3%", vsense=0.8, sort="current"),
        ["--vout", "3.3", "--window", "3%", "--vsense", "0.8", "--sort", "current"]),
    "pin_current_beyond_an_amp": (dict(vout=3.3, window="3%", vsense=0.8, ipin=2),
                                  ["--vout", "3.3", "--window", "3%", "--vsense", "0.8", "--ipin", "2"]),
    "missing_stock_list": (dict(vout=3.3, window="3%", vsense=0.8, values="/nonexistent/stock"),
                           ["--vout", "3.3", "--window", "3%", "--vsense", "0.8", "--values",
                            "/nonexistent/stock"]),
    # A file that opens but fails to read part way.
    "unreadable_stock_list": (dict(vout=3.3, window="3%", vsense=0.8, values="/proc/self/mem"),
                              ["--vout", "3.3", "--window", "3%", "--vsense", "0.8", "--values",
                               "/proc/self/mem"]),
    "empty_window": (dict(vout=3.3, window="", vsense=0.8),
                     ["--vout", "3.3", "--window=", "--vsense", "0.8"]),
    "empty_top": (dict(vout=3.3, window="3%", vsense=0.8, top=""),
                  ["--vout", "3.3", "--window", "3%", "--vsense", "0.8", "--top="]),
    "vout_too_small": (dict(vout=1e-307, window=(0, 1), vsense=0.8),
                       ["--vout", "1e-307", "--window", "0:1", "--vsense", "0.8"]),
    "pin_current_below_a_double": (dict(vout=3.3, window="3%", vsense=0.8, ipin="1e-400"),
                                   ["--vout", "3.3", "--window", "3%", "--vsense", "0.8", "--ipin",
                                    "1e-400"]),
}


@pytest.mark.parametrize("case", REFUSED.values(), ids=REFUSED.keys())
def test_a_refused_value_raises_the_command_lines_message(calc, case):
    keywords, args = case
    message = calc.error("design", *args)
    with pytest.raises(ValueError) as raised:
        rezmora.design(**keywords)
    assert isinstance(raised.value, rezmora.OptionError)
    assert str(raised.value) == message
    assert message.startswith(raised.value.option + ": ")


def test_a_refused_number_is_quoted_in_its_shortest_form():
    with pytest.raises(rezmora.OptionError, match=r"^--vsense-min: '0\.9' is above --vsense \(0\.8\)$"):
        rezmora.design(vout=3.3, window="3%", vsense=(0.8, 0.9, 0.812))


def test_series_needs_a_series():
    with pytest.raises(TypeError, match="^series: expected a text or a list, not NoneType$"):
        rezmora.series(None)


@pytest.mark.parametrize("keywords, error, text", [
    (dict(window=(3.0, 3.5, 4.0)), ValueError, "window: expected a pair (lo, hi), not 3 values"),
    (dict(vsense=(0.8, 0.79)), ValueError, "vsense: expected a value or (typ, min, max), not 2 values"),
    (dict(vsense=(0.8, 0.79, 0.81), vsense_max=0.82), ValueError, "vsense: the tuple gives min and max"),
    (dict(top=True), TypeError, "top: expected a number or a text, not bool"),
    (dict(window=3.3), TypeError, "window: expected a pair (lo, hi) or a text, not float"),
    (dict(series=96), TypeError, "series: expected a list or a text, not int"),
    (dict(tol=[0.01]), TypeError, "tol: expected a fraction such as 0.01"),
])
def test_a_keyword_of_the_wrong_shape_names_itself(keywords, error, text):
    arguments = dict(vout=3.3, window="3%", vsense=0.8)
    arguments.update(keywords)
    with pytest.raises(error) as raised:
        rezmora.design(**arguments)
    assert str(raised.value).startswith(text)


def test_rows_carry_the_columns_in_the_command_lines_order():
    row = rezmora.design(**RAIL_3V3, top=1)[0]
    assert rezmora.COLUMNS == ("r1_ohm", "r2_ohm", "code1", "code2", "vnom_v", "vmin_v",
                               "vmax_v", "error_pct", "margin_v", "idiv_a", "rtot_ohm", "power_w")
    assert tuple(row.to_dict()) == rezmora.COLUMNS
    assert tuple(row) == tuple(getattr(row, name) for name in rezmora.COLUMNS)
    assert tuple(row.to_dict().values()) == tuple(row)
    assert pickle.loads(pickle.dumps(row)) == row
    assert rezmora.DesignRow(tuple(row)) == row and hash(rezmora.DesignRow(row)) == hash(row)
    for i, value in enumerate(row):
        changed = list(row)
        changed[i] = value + "0" if isinstance(value, str) else value * 2 + 1
        assert rezmora.DesignRow(changed) != row, rezmora.COLUMNS[i]
    assert len(row) == 12 and row[-1 + 12] == row.power_w
    with pytest.raises(IndexError):
        row[12]
    assert repr(row).startswith("rezmora.DesignRow(r1_ohm=")


def test_threads_run_designs_side_by_side_with_the_same_results():
    expected = list(rezmora.design(**RAIL_3V3))
    results = [None] * 4

    def run(i):
        results[i] = list(rezmora.design(**RAIL_3V3))

    threads = [threading.Thread(target=run, args=(i,)) for i in range(len(results))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert all(r == expected for r in results)


def test_the_lock_is_released_while_the_engine_reads_its_input_and_runs(tmp_path):
    # Were the interpreter's lock held through the call, the main thread could not run until it
    # returned: none of its ticks would fall in the middle of the call. (A named pipe, which
    # once showed this by blocking the read, is now refused at once.)
    stock = tmp_path / "stock.txt"
    stock.write_text("\n".join(str(ohms) for ohms in rezmora.series("E192", 100, 1e6)) + "\n")
    span = {}

    def run():
        span["start"] = time.monotonic()
        rezmora.design(vout=3.3, window="3%", vsense=0.8, values=stock, tol=0.01, legs=2, top=1)
        span["end"] = time.monotonic()

    worker = threading.Thread(target=run)
    ticks = []
    worker.start()
    while worker.is_alive():
        ticks.append(time.monotonic())
        time.sleep(0.001)
    worker.join()
    third = (span["end"] - span["start"]) / 3
    assert any(span["start"] + third < tick < span["end"] - third for tick in ticks)


# ---- The statistics' keywords ------------------------------------------------------------

YIELD_RAIL = dict(vout=3.3, window=(3.2, 3.4), vsense=(0.8, 0.788, 0.812), series="E24",
                  range=(1e3, 1e5), tol=0.01)
YIELD_RAIL_ARGS = ["--vout", "3.3", "--window", "3.2:3.4", "--vsense", "0.8", "--vsense-min",
                   "0.788", "--vsense-max", "0.812", "--series", "E24", "--range", "1k:100k",
                   "--tol", "1%"]

# Each case: the keywords, and the command line that means the same.
STATISTICS_SAME_AS_CLI = {
    "yield_of_99_in_yield_order": (
        dict(YIELD_RAIL, accept="yield:99", sort="yield"),
        YIELD_RAIL_ARGS + ["--accept", "yield:99", "--sort", "yield"]),
    "yield_of_normal_parts_over_temperature_with_a_seed": (
        dict(YIELD_RAIL, accept="yield:95%", tcr=50, temp=(-40, 85), dist="normal",
             samples="5k", seed=2**64 - 1, top=6),
        YIELD_RAIL_ARGS + ["--accept", "yield:95%", "--tcr", "50", "--temp", "-40:85", "--dist",
                           "normal", "--samples", "5000", "--seed", "18446744073709551615",
                           "--top", "6"]),
    "rss_band_with_separate_drifts_by_margin": (
        dict(YIELD_RAIL, accept="rss", tcr1=25, tcr2="100", temp="0:70", sort="margin"),
        YIELD_RAIL_ARGS + ["--accept", "rss", "--tcr1", "25", "--tcr2", "100", "--temp", "0:70",
                           "--sort", "margin"]),
}


@pytest.mark.parametrize("case", STATISTICS_SAME_AS_CLI.values(),
                         ids=STATISTICS_SAME_AS_CLI.keys())
def test_statistics_rows_equal_the_command_lines_json_rows(calc, case):
    keywords, args = case
    expected = calc.design_rows(*args)
    rows = rezmora.design(**keywords)
    assert len(rows) > 0
    assert all("rss_lo_v" in r and "rss_hi_v" in r for r in expected)
    assert [row.to_dict() for row in rows] == expected
    assert rows.tolerance_class is None


# Each case: what a listing's rows carry after the columns.
ROW_EXTRAS = {
    "worst_case_rows_end_with_the_columns": (None, ()),
    "rss_rows_carry_the_band": ("rss", ("rss_lo_v", "rss_hi_v")),
    "yield_rows_carry_the_band_then_the_yield": ("yield:99", ("rss_lo_v", "rss_hi_v", "yield_pct")),
}


@pytest.mark.parametrize("accept, extras", ROW_EXTRAS.values(), ids=ROW_EXTRAS.keys())
def test_rows_carry_what_their_listing_adds_after_the_columns(accept, extras):
    keywords = dict(RAIL_3V3, range=(1e3, 1e4), accept=accept, sort="margin", top=3)
    if accept == "yield:99":
        keywords["samples"] = 2000
    row = rezmora.design(**keywords)[-1]
    names = rezmora.COLUMNS + extras
    assert tuple(row.to_dict()) == names
    assert tuple(row) == tuple(getattr(row, name) for name in names)
    assert [getattr(row, name) for name in ("rss_lo_v", "rss_hi_v", "yield_pct")
            if name not in extras] == [None] * (3 - len(extras))
    if extras:
        assert row.rss_lo_v < row.vnom_v < row.rss_hi_v
        assert rezmora.DesignRow(tuple(row)[:12]) != row
    assert pickle.loads(pickle.dumps(row)) == row
    assert rezmora.DesignRow(tuple(row)) == row and hash(rezmora.DesignRow(row)) == hash(row)
    assert repr(row).endswith(f", {names[-1]}={row[-1]!r})")
    with pytest.raises(IndexError):
        row[len(names)]


def test_a_row_is_built_from_the_columns_with_a_yield_a_band_or_both():
    columns = tuple(rezmora.design(**RAIL_3V3, top=1)[0])
    assert rezmora.DesignRow(columns + (99.5,)).yield_pct == 99.5
    banded = rezmora.DesignRow(columns + (3.2, 3.4))
    assert (banded.rss_lo_v, banded.rss_hi_v, banded.yield_pct) == (3.2, 3.4, None)
    assert tuple(rezmora.DesignRow(columns + (3.2, 3.4, 99.5)))[12:] == (3.2, 3.4, 99.5)
    with pytest.raises(ValueError):
        rezmora.DesignRow(columns + (3.2, 3.4, 99.5, 1))


def test_yield_rows_in_yield_order_reach_the_minimum():
    rows = rezmora.design(**YIELD_RAIL, accept="yield:99", sort="yield")
    yields = [row.yield_pct for row in rows]
    assert all(99 <= y <= 100 for y in yields) and yields == sorted(yields, reverse=True)


# ---- One row per ratio ---------------------------------------------------------------------

# Each case: the keywords, and the command line that means the same.
DISTINCT_SAME_AS_CLI = {
    "by_margin_with_top": (dict(RAIL_3V3, sort="margin", top=5),
                           RAIL_3V3_ARGS + ["--sort", "margin", "--top", "5"]),
    "rss_by_error": (dict(YIELD_RAIL, accept="rss", sort="error"),
                     YIELD_RAIL_ARGS + ["--accept", "rss", "--sort", "error"]),
    "yield_by_yield": (dict(YIELD_RAIL, accept="yield:99", sort="yield", samples=2000, top=4),
                       YIELD_RAIL_ARGS + ["--accept", "yield:99", "--sort", "yield", "--samples",
                                          "2000", "--top", "4"]),
    "closest_misses": (dict(vout=3.3, window=(3.29, 3.31), vsense=0.8, series="E12"),
                       ["--vout", "3.3", "--window", "3.29:3.31", "--vsense", "0.8", "--series",
                        "E12"]),
}


@pytest.mark.parametrize("case", DISTINCT_SAME_AS_CLI.values(), ids=DISTINCT_SAME_AS_CLI.keys())
def test_distinct_ratios_give_the_command_lines_rows(calc, case):
    keywords, args = case
    expected = calc.design_rows(*args, "--distinct-ratios")
    rows = rezmora.design(**keywords, distinct_ratios=True)
    # JSON has arrays where the row has tuples.
    for row in expected:
        row["other_r1_ohm"] = tuple(row["other_r1_ohm"])
    assert [row.to_dict() for row in rows] == expected
    every = rezmora.design(**keywords)
    assert rows.feasible_count == every.feasible_count
    if every.feasible_count == 0:
        assert rows.ratio_count == 0 and rows.closest_misses
        assert all(m.other_decades == len(m.other_r1_ohm) for m in rows.closest_misses)
    else:
        assert 0 < len(rows) <= rows.ratio_count < rows.feasible_count
    assert every.ratio_count is None


def test_a_distinct_ratio_row_ends_with_its_other_decades():
    row = rezmora.design(**RAIL_3V3, sort="margin", top=1, distinct_ratios=True)[0]
    assert (row.r1_ohm, row.r2_ohm) == (3570.0, 1150.0)
    assert row.other_decades == 2 and row.other_r1_ohm == (35700.0, 357000.0)
    assert len(row) == 14 and tuple(row)[12:] == (2, (35700.0, 357000.0))
    assert list(row.to_dict())[12:] == ["other_decades", "other_r1_ohm"]
    assert pickle.loads(pickle.dumps(row)) == row and hash(rezmora.DesignRow(row)) == hash(row)
    assert rezmora.DesignRow(tuple(row)[:12]) != row
    assert repr(row).endswith(", other_decades=2, other_r1_ohm=(35700.0, 357000.0))")
    with pytest.raises(ValueError, match="other_decades must count other_r1_ohm"):
        rezmora.DesignRow(tuple(row)[:12] + (1, (35700.0, 357000.0)))
    yielded = rezmora.design(**YIELD_RAIL, accept="yield:99", samples=1000, top=1,
                             distinct_ratios=True)[0]
    assert list(yielded.to_dict())[12:] == ["rss_lo_v", "rss_hi_v", "yield_pct", "other_decades",
                                            "other_r1_ohm"]
    assert rezmora.DesignRow(tuple(yielded)) == yielded
    with pytest.raises(TypeError, match="^distinct_ratios: expected True or False, not int$"):
        rezmora.design(**RAIL_3V3, distinct_ratios=1)


def test_nothing_accepted_by_yield_lists_the_highest_yields_among_the_misses():
    rows = rezmora.design(**dict(YIELD_RAIL, window=(3.28, 3.32)), accept="yield:99.9",
                          samples=2000)
    assert rows == [] and rows.feasible_count == 0
    yields = [miss.yield_pct for miss in rows.closest_misses]
    assert yields and all(y < 99.9 for y in yields) and yields == sorted(yields, reverse=True)


def test_find_class_gives_the_loosest_class_and_its_rows(calc):
    args = [a for a in YIELD_RAIL_ARGS if a not in ("--tol", "1%")] + ["--find-class"]
    status, out, err = calc.run("design", *args, "--format", "jsonl")
    assert status == 0
    assert "Loosest tolerance class with a pair: 0.5% for both resistors." in err
    keywords = {k: v for k, v in YIELD_RAIL.items() if k != "tol"}
    rows = rezmora.design(**keywords, find_class=True)
    assert rows.tolerance_class == 0.005
    assert [row.to_dict() for row in rows] == [json.loads(line) for line in out.splitlines()]


# Each case, one per keyword the statistics add: keywords that are refused and the command
# line that means the same.
BASE = dict(vout=3.3, window="3%", vsense=0.8)
BASE_ARGS = ["--vout", "3.3", "--window", "3%", "--vsense", "0.8"]
STATISTICS_REFUSED = {
    "accept_yield_above_a_hundred": (dict(accept="yield:101"), ["--accept", "yield:101"]),
    "accept_unknown_method": (dict(accept="best"), ["--accept", "best"]),
    "tcr_negative": (dict(tcr=-5), ["--tcr=-5"]),
    "tcr1_no_number": (dict(tcr1="lots"), ["--tcr1", "lots"]),
    "tcr2_widening_past_a_whole": (dict(tcr2=1e4, temp=(-55, 125)),
                                   ["--tcr2", "10000", "--temp", "-55:125"]),
    "temp_the_wrong_way_round": (dict(temp=(85, -40)), ["--temp", "85:-40"]),
    "dist_unknown": (dict(accept="yield:99", dist="gauss"),
                     ["--accept", "yield:99", "--dist", "gauss"]),
    "dist_without_yield": (dict(dist="normal"), ["--dist", "normal"]),
    "samples_zero": (dict(accept="yield:99", samples=0), ["--accept", "yield:99", "--samples", "0"]),
    "seed_beyond_64_bits": (dict(accept="yield:99", seed=2**64),
                            ["--accept", "yield:99", "--seed", "18446744073709551616"]),
    "find_class_with_a_tolerance": (dict(find_class=True, tol=0.01),
                                    ["--find-class", "--tol", "1%"]),
    "sort_by_yield_without_yields": (dict(sort="yield"), ["--sort", "yield"]),
}


@pytest.mark.parametrize("case", STATISTICS_REFUSED.values(), ids=STATISTICS_REFUSED.keys())
def test_a_refused_statistics_value_raises_the_command_lines_message(calc, case):
    keywords, args = case
    message = calc.error("design", *BASE_ARGS, *args)
    with pytest.raises(rezmora.OptionError) as raised:
        rezmora.design(**BASE, **keywords)
    assert str(raised.value) == message
    assert message.startswith(raised.value.option + ": ")


@pytest.mark.parametrize("keywords, error, text", [
    (dict(find_class=1), TypeError, "find_class: expected True or False, not int"),
    (dict(temp=(-40, 0, 85)), ValueError, "temp: expected a pair (lo, hi), not 3 values"),
    (dict(accept=99), TypeError, "accept: expected a text, not int"),
])
def test_a_statistics_keyword_of_the_wrong_shape_names_itself(keywords, error, text):
    with pytest.raises(error) as raised:
        rezmora.design(**BASE, **keywords)
    assert str(raised.value) == text


# ---- Legs of two and the board's values ------------------------------------------------------

PART_COLUMNS = ("r1a_ohm", "r1b_ohm", "r1_form", "r2a_ohm", "r2b_ohm", "r2_form", "parts",
                "new_values", "on_board")
LEGS_RAIL = dict(vout=3.3, window="3.5%", vsense=(0.8, 0.788, 0.812), series="E12",
                 range=(1e3, 1e5), tol=0.01)
LEGS_RAIL_ARGS = ["--vout", "3.3", "--window", "3.5%", "--vsense", "0.8", "--vsense-min",
                  "0.788", "--vsense-max", "0.812", "--series", "E12", "--range", "1k:100k",
                  "--tol", "1%"]
BOARD = [10e3, "4.7k 1%", 33000, "2.2k"]
BOARD_FILE = "10000\n4.7k 1%\n33000\n2.2k\n"

# Each case: the keywords, and the command line that means the same ({board}: a file of BOARD).
LEGS_SAME_AS_CLI = {
    "legs_of_two_by_margin": (
        dict(LEGS_RAIL, legs=2, sort="margin", top=25),
        LEGS_RAIL_ARGS + ["--legs", "2", "--sort", "margin", "--top", "25"]),
    "parallel_legs_with_a_board_by_new_values": (
        dict(LEGS_RAIL, legs="2", leg_forms="parallel", bom=BOARD, sort="new", max_new=2,
             top=25),
        LEGS_RAIL_ARGS + ["--legs", "2", "--leg-forms", "parallel", "--bom", "{board}",
                          "--sort", "new", "--max-new", "2", "--top", "25"]),
    "every_leg_form_by_parts": (
        dict(LEGS_RAIL, legs=2, leg_forms="all", sort="parts", top=25),
        LEGS_RAIL_ARGS + ["--legs", "2", "--leg-forms", "all", "--sort", "parts", "--top", "25"]),
}


@pytest.mark.parametrize("case", LEGS_SAME_AS_CLI.values(), ids=LEGS_SAME_AS_CLI.keys())
def test_legs_and_the_board_give_the_command_lines_rows(calc, tmp_path, case):
    keywords, args = case
    board = tmp_path / "board.txt"
    board.write_text(BOARD_FILE)
    expected = calc.design_rows(*(a.format(board=board) for a in args))
    rows = rezmora.design(**keywords)
    assert len(rows) == 25
    assert [row.to_dict() for row in rows] == expected
    assert rows.leg_count > rows.value_count


def test_a_pair_of_the_boards_values_alone_ranks_first_by_new_values():
    # 33k over 10k gives 3.44 V; 33k is no E96 value, so only the board offers it.
    rows = rezmora.design(vout=3.3, window="10%", vsense=0.8, series="E96", tol=0.01,
                          bom=["33k", 10e3], sort="new")
    first = rows[0]
    assert (first.r1_ohm, first.r2_ohm, first.new_values, first.parts) == (33e3, 10e3, 0, 2)
    assert (first.r1a_ohm, first.r1b_ohm, first.r1_form) == (33e3, None, "single")
    assert rows[1].new_values > 0
    news = [r.new_values for r in rows]
    assert news == sorted(news)
    # The board's values join the list's, and every value is a leg of its own.
    assert rows.leg_count == rows.value_count == len(rezmora.series("E96")) + 1
    limited = rezmora.design(vout=3.3, window="10%", vsense=0.8, series="E96", tol=0.01,
                             bom="33k\n10k\n", sort="new", max_new=1)
    assert list(limited) == [r for r in rows if r.new_values <= 1]


def test_a_board_part_coarser_than_the_lists_is_told_apart_from_it():
    # 30k over 10k: with the board's 5 % 10k it gives 3.063 to 3.349 V, with a new 1 % 10k
    # 3.152 to 3.248 V; a 5 % window takes both, and the rows say which 10k each is.
    rows = rezmora.design(vout=3.2, window="5%", vsense=0.8, series="E24", tol=0.01,
                          bom=["10k 5%"])
    pairs = sorted((r.on_board, r.new_values, round(r.vmin_v, 5)) for r in rows
                   if (r.r1_ohm, r.r2_ohm) == (30e3, 10e3))
    assert pairs == [("", 2, 3.15248), ("R2", 1, 3.06286)]


def test_a_row_with_parts_carries_them_after_the_columns():
    rows = rezmora.design(**LEGS_RAIL, legs=2, sort="margin", top=200)
    row = next(r for r in rows if r.r1_form == "series" and r.r2_form == "parallel")
    assert tuple(row.to_dict()) == rezmora.COLUMNS + PART_COLUMNS
    assert tuple(row) == tuple(getattr(row, name) for name in row.to_dict())
    assert row.r1_ohm == pytest.approx(row.r1a_ohm + row.r1b_ohm)
    assert row.r2_ohm == pytest.approx(1 / (1 / row.r2a_ohm + 1 / row.r2b_ohm))
    assert row.parts == 4 and " + " in row.code1 and " \u2225 " in row.code2
    assert pickle.loads(pickle.dumps(row)) == row
    assert rezmora.DesignRow(tuple(row)) == row and hash(rezmora.DesignRow(row)) == hash(row)
    assert repr(row).endswith(f", r2_form='parallel', parts=4, new_values={row.new_values}, "
                              f"on_board={row.on_board!r})")
    others = {"series": "single", "parallel": "single", 4: 3}
    for i, name in enumerate(PART_COLUMNS, start=12):
        changed = list(row)
        value = changed[i]
        if name == "on_board":
            changed[i] = "" if value else "R1a R2b"
        else:
            changed[i] = others.get(value, value + 1 if isinstance(value, int) else value * 2)
        assert rezmora.DesignRow(changed) != row, name
    yielded = rezmora.DesignRow(tuple(row) + (3.2, 3.4, 99.5))
    assert list(yielded.to_dict())[12:] == list(PART_COLUMNS) + ["rss_lo_v", "rss_hi_v",
                                                                 "yield_pct"]
    # A listing without parts has none of their keys, and counts no legs.
    plain = rezmora.design(**RAIL_3V3, top=1)
    assert tuple(plain[0].to_dict()) == rezmora.COLUMNS and plain[0].parts is None
    assert plain.leg_count is None


def test_the_statistics_follow_the_parts():
    rows = rezmora.design(**LEGS_RAIL, legs=2, accept="yield:99", samples=2000, sort="margin",
                          top=20)
    assert rows and all(r.parts is not None for r in rows)
    assert list(rows[0].to_dict())[12:] == list(PART_COLUMNS) + ["rss_lo_v", "rss_hi_v",
                                                                 "yield_pct"]


@pytest.mark.parametrize("parts, message", [
    ((1e3, None, "both", 1e3, None, "single", 2, 0, ""),
     "r1_form must be 'single', 'series' or 'parallel', not 'both'"),
    ((1e3, None, "single", 1e3, None, "single", 5, 0, ""), "parts must be 2 to 4, not 5"),
    ((1e3, None, "single", 1e3, None, "single", 2, -1, ""), "new_values must be 0 to 4, not -1"),
    ((1e3, None, "single", 1e3, None, "single", 2, 0, "R1a"),
     "on_board must name places of the pair's parts (R1 or R1a and R1b, R2 or R2a and R2b), "
     "not 'R1a'"),
    ((1e3, None, "single", 1e3, None, "single", 2, 0), "DesignRow needs the twelve columns"),
])
def test_a_row_refuses_parts_it_cannot_hold(parts, message):
    columns = tuple(rezmora.design(**RAIL_3V3, top=1)[0])
    with pytest.raises(ValueError, match=re.escape(message)):
        rezmora.DesignRow(columns + parts)


# Each case: keywords that are refused and the command line that means the same.
LEGS_REFUSED = {
    "three_legs": (dict(legs=3), ["--legs", "3"]),
    "legs_no_number": (dict(legs="two"), ["--legs", "two"]),
    "unknown_leg_form": (dict(legs=2, leg_forms="mixed"), ["--legs", "2", "--leg-forms", "mixed"]),
    "leg_forms_without_legs_of_two": (dict(leg_forms="all"), ["--leg-forms", "all"]),
    "negative_max_new": (dict(max_new=-1), ["--max-new=-1"]),
    "unknown_order": (dict(sort="newest"), ["--sort", "newest"]),
    "legs_with_one_row_per_ratio": (dict(legs=2, distinct_ratios=True),
                                    ["--legs", "2", "--distinct-ratios"]),
}


@pytest.mark.parametrize("case", LEGS_REFUSED.values(), ids=LEGS_REFUSED.keys())
def test_a_refused_legs_value_raises_the_command_lines_message(calc, case):
    keywords, args = case
    message = calc.error("design", *BASE_ARGS, *args)
    with pytest.raises(rezmora.OptionError) as raised:
        rezmora.design(**BASE, **keywords)
    assert str(raised.value) == message
    assert message.startswith(raised.value.option + ": ")


@pytest.mark.parametrize("bom, error, text", [
    (["10k", "ten"], rezmora.OptionError, "ten"),
    ([10e3, None], TypeError, "bom: expected a number or a text, not NoneType"),
    ([True], TypeError, "bom: expected a number or a text, not bool"),
    (10e3, TypeError, 'bom: expected a list of values such as [10e3, "4.7k 1%"], not float'),
    # The values are given, not read from a file.
    (PurePosixPath("board.txt"), TypeError, "bom: expected a list of values"),
])
def test_a_bad_board_value_names_the_keyword(bom, error, text):
    with pytest.raises(error) as raised:
        rezmora.design(**BASE, bom=bom)
    assert text in str(raised.value)
    if error is rezmora.OptionError:
        assert raised.value.option == "--bom"
