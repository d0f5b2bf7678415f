"""rezmora.analyze against rezmora-calc analyze: the same record, the same messages."""

import json
import threading
import time

import pytest

import rezmora

WORKED_EXAMPLE = (("33k", "10k"), dict(vsense=(0.8, 0.788, 0.812), tol=0.01, window=(3.2, 3.5)))
WORKED_EXAMPLE_ARGS = ["33k", "10k", "--vsense", "0.8", "--vsense-min", "0.788", "--vsense-max",
                       "0.812", "--tol", "1%", "--window", "3.2:3.5"]

# Each case: the pair and keywords, and the command line that means the same.
SAME_AS_CLI = {
    "worked_example_in_a_window": (WORKED_EXAMPLE, WORKED_EXAMPLE_ARGS),
    "drift_normal_parts_around_vout": (
        ((33e3, 10e3), dict(vsense=0.8, tol="1%", tcr=100, temp=(-40, 85), dist="normal",
                            vout=3.44, window="3%", samples=5000, seed=7, min_yield=99.5)),
        ["33k", "10k", "--vsense", "0.8", "--tol", "1%", "--tcr", "100", "--temp", "-40:85",
         "--dist", "normal", "--vout", "3.44", "--window", "3%", "--samples", "5000",
         "--seed", "7", "--min-yield", "99.5"]),
    "adjustable_with_pin_current_and_no_window": (
        ((240, "720"), dict(vsense=1.25, vsense_min=1.2, vsense_max=1.3, topology="adj",
                            ipin=(50e-6, 20e-6, 100e-6), tol1=0.005, tol2="2%", tcr1=25,
                            tcr2="50", temp="0:70", samples="3k")),
        ["240", "720", "--vsense", "1.25", "--vsense-min", "1.2", "--vsense-max", "1.3",
         "--topology", "adj", "--ipin", "50u", "--ipin-min", "20u", "--ipin-max", "100u",
         "--tol1", "0.5%", "--tol2", "2%", "--tcr1", "25", "--tcr2", "50", "--temp", "0:70",
         "--samples", "3000"]),
}


COUNTS = ("samples", "seed", "in_window")


def _cli_record(calc, args):
    status, out, err = calc.run("analyze", *args, "--format", "json")
    assert status == 0, err
    return json.loads(out)


@pytest.mark.parametrize("case", SAME_AS_CLI.values(), ids=SAME_AS_CLI.keys())
def test_the_analysis_equals_the_command_lines_record(calc, case):
    (pair, keywords), args = case
    expected = _cli_record(calc, args)
    result = rezmora.analyze(*pair, **keywords)
    record = result.to_dict()
    assert record == expected
    assert list(record) == list(expected)
    for key, value in expected.items():
        # The record's "33000" is the float 33000.0; counts stay whole, flags bools.
        kind = type(value) if key in COUNTS or type(value) is not int else float
        assert getattr(result, key) == value and type(getattr(result, key)) is kind, key


def test_each_method_gives_its_own_verdict_on_the_worked_example():
    pair, keywords = WORKED_EXAMPLE
    a = rezmora.analyze(*pair, **keywords)
    assert a.vnom_v == pytest.approx(3.44)
    assert a.vmin_v < a.rss_lo_v < a.vnom_v < a.rss_hi_v < a.vmax_v
    assert a.vmin_v < a.p0_135_v < a.mean_v < a.p99_865_v < a.vmax_v
    assert (a.window_lo_v, a.window_hi_v) == (3.2, 3.5)
    # The RSS band reaches 3.5037 V, the worst case 3.5457 V: 3.2 to 3.5 V takes neither, and
    # 94.455 % of the samples fall inside.
    assert (a.accept_worst, a.accept_rss, a.accept_yield) == (False, False, False)
    assert (a.in_window, a.samples, a.yield_pct) == (18891, 20000, 94.455)
    # Up to 3.51 V the band fits and 97.37 % of the samples do, enough for a 95 % minimum.
    wider = rezmora.analyze(*pair, **dict(keywords, window=(3.2, 3.51), min_yield=95))
    assert (wider.accept_worst, wider.accept_rss, wider.accept_yield) == (False, True, True)
    assert a == rezmora.analyze(33000, 10000, **keywords) and a != wider
    assert repr(a).startswith("rezmora.AnalyzeResult(r1_ohm=33000.0, r2_ohm=10000.0, ")


def test_without_a_window_the_windows_fields_are_none():
    a = rezmora.analyze(33e3, 10e3, vsense=0.8, samples=100)
    window_fields = ["window_lo_v", "window_hi_v", "in_window", "yield_pct", "min_yield_pct",
                     "accept_worst", "accept_rss", "accept_yield"]
    assert [getattr(a, key) for key in window_fields] == [None] * len(window_fields)
    assert a.samples == 100 and a.seed == 1 and a.dist == "uniform" and a.topology == "fb"


def _base(**changes):
    keywords = dict(vsense=0.8, window=(3.2, 3.5))
    keywords.update(changes)
    return keywords


# Each case: the pair and keywords that the command refuses, and the command line that means
# the same.
REFUSED = {
    "missing_vsense": ((33e3, 10e3, {}), ["33k", "10k"]),
    "negative_r1": ((-5, 10e3, _base()),
                    ["--vsense", "0.8", "--window", "3.2:3.5", "--", "-5", "10k"]),
    "r1_that_looks_like_an_option_is_a_value": (("--help", 10e3, _base()),
                                                ["--vsense", "0.8", "--window", "3.2:3.5", "--",
                                                 "--help", "10k"]),
    "r2_that_is_no_number": ((33e3, "ten", _base()),
                             ["33k", "ten", "--vsense", "0.8", "--window", "3.2:3.5"]),
    "vsense_max_below_vsense": ((33e3, 10e3, _base(vsense=(0.8, 0.79, 0.795))),
                                ["33k", "10k", "--vsense", "0.8", "--vsense-min", "0.79",
                                 "--vsense-max", "0.795", "--window", "3.2:3.5"]),
    "window_without_vout": ((33e3, 10e3, _base(vout=3.3, window=(3.4, 3.5))),
                            ["33k", "10k", "--vsense", "0.8", "--vout", "3.3", "--window",
                             "3.4:3.5"]),
    "temperatures_the_wrong_way_round": ((33e3, 10e3, _base(temp=(85, -40))),
                                         ["33k", "10k", "--vsense", "0.8", "--window", "3.2:3.5",
                                          "--temp", "85:-40"]),
    "drift_beyond_a_whole_tolerance": ((33e3, 10e3, _base(tcr=1e4, temp=(-55, 125))),
                                       ["33k", "10k", "--vsense", "0.8", "--window", "3.2:3.5",
                                        "--tcr", "10000", "--temp", "-55:125"]),
    "no_samples": ((33e3, 10e3, _base(samples=0)),
                   ["33k", "10k", "--vsense", "0.8", "--window", "3.2:3.5", "--samples", "0"]),
    "negative_seed": ((33e3, 10e3, _base(seed=-1)),
                      ["33k", "10k", "--vsense", "0.8", "--window", "3.2:3.5", "--seed=-1"]),
    "yield_above_a_hundred": ((33e3, 10e3, _base(min_yield=100.5)),
                              ["33k", "10k", "--vsense", "0.8", "--window", "3.2:3.5",
                               "--min-yield", "100.5"]),
    "unknown_distribution": ((33e3, 10e3, _base(dist="gauss")),
                             ["33k", "10k", "--vsense", "0.8", "--window", "3.2:3.5", "--dist",
                              "gauss"]),
    "empty_vsense": ((33e3, 10e3, _base(vsense="")),
                     ["33k", "10k", "--vsense=", "--window", "3.2:3.5"]),
    "vsense_too_small": ((33e3, 10e3, _base(vsense=1e-9)),
                         ["33k", "10k", "--vsense", "1e-9", "--window", "3.2:3.5"]),
}


def test_a_result_compared_with_anything_else_is_left_to_python():
    result = rezmora.analyze(33e3, 10e3, vsense=0.8)
    assert result.__eq__(5) is NotImplemented
    assert (result == 5) is False
    assert result != "text"
    assert result == rezmora.analyze(33e3, 10e3, vsense=0.8)


@pytest.mark.parametrize("case", REFUSED.values(), ids=REFUSED.keys())
def test_a_refused_value_raises_the_command_lines_message(calc, case):
    (r1, r2, keywords), args = case
    message = calc.error("analyze", *args)
    with pytest.raises(rezmora.OptionError) as raised:
        rezmora.analyze(r1, r2, **keywords)
    assert str(raised.value) == message
    assert message.startswith(raised.value.option + ": ")


def test_a_text_that_looks_like_an_option_stays_a_value(calc):
    message = calc.error("analyze", "33k", "10k", "--vsense=--help")
    with pytest.raises(rezmora.OptionError, match="^--vsense: '--help' is not a number") as raised:
        rezmora.analyze("33k", "10k", vsense="--help")
    assert str(raised.value) == message


def test_the_lock_is_released_during_the_run():
    # While the worker's run holds no lock the main thread keeps ticking; were the lock held,
    # the main thread would sleep through the whole run and tick only before and after it.
    ticks = 0
    worker = threading.Thread(
        target=rezmora.analyze, args=(33e3, 10e3),
        kwargs=dict(vsense=(0.8, 0.788, 0.812), window=(3.2, 3.5), samples=3_000_000))
    worker.start()
    while worker.is_alive():
        ticks += 1
        time.sleep(0.001)
    assert ticks >= 20
