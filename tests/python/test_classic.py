"""The classic calculation of the window through rezmora: forward, reverse, series values and
marking codes."""

import pytest

import rezmora

FIRST_LINE = "R1 = 4.7K,  R2 = 1.5K;    Vout = 3.3067 V   ( 3.0679 ~ 3.5705)"
LAST_LINE = "R1 = 75K,  R2 = 24K;    Vout = 3.3000 V   ( 3.0619 ~ 3.5632)"


def test_the_classic_reverse_example_lists_its_13_lines(calc):
    pairs = rezmora.reverse(3.3, 3.0, 3.6, vsense=0.8)
    assert [(p.r1_kohm, p.r2_kohm) for p in pairs] == [
        (4.7, 1.5), (5.6, 1.8), (6.2, 2), (6.8, 2.2), (7.5, 2.4), (11, 3.6), (12, 3.9),
        (16, 5.1), (47, 15), (56, 18), (62, 20), (68, 22), (75, 24)]
    assert pairs.lines[0] == FIRST_LINE
    assert pairs.lines[2].startswith("R1 = 6.2K,  R2 = 2K;")
    assert pairs.lines[-1] == LAST_LINE
    assert not pairs.too_many
    _, out, _ = calc.run("reverse", "3.3", "3.0", "3.6", "--vsense", "0.8")
    assert pairs.lines == out.splitlines()
    assert [p.line for p in pairs] == pairs.lines


def test_reverse_rows_equal_the_command_lines_csv(calc):
    pairs = rezmora.reverse("3.3", "3.2", "3.4", vsense="0.8", tol="1%")
    _, out, _ = calc.run("reverse", "3.3", "3.2", "3.4", "--vsense", "0.8", "--tol", "1%", "--csv")
    rows = out.splitlines()[1:]
    assert len(pairs) == len(rows) == 382
    assert (pairs[0].r1_kohm, pairs[0].r2_kohm) == (3.09, 1)
    assert tuple(pairs[0].to_dict()) == tuple(out.splitlines()[0].split(","))
    assert [line.split(",")[:2] for line in rows] == [
        [f"{p.r1_kohm:g}", f"{p.r2_kohm:g}"] for p in pairs]


def test_a_full_list_ends_with_the_too_many_line():
    pairs = rezmora.reverse(2, 1, 3, vsense=1, tol=0.01)
    assert len(pairs) == 4560 and pairs.too_many
    assert pairs.lines[0] == "R1 = 1K,  R2 = 1K;    Vout = 2.0000 V   ( 1.9802 ~ 2.0202)"
    assert pairs.lines[-1] == "符合条件的电阻太多，停止输出，请检查输出电压范围是否合理。"
    assert len(pairs.lines) == 4561


@pytest.mark.parametrize("tol, hint", [
    ("5%", "没有合适的电阻组合,要不把输出电压范围放宽一点或把电阻精度换成1%试下?"),
    ("1%", "没有合适的电阻组合,要不把输出电压范围放宽一点试下?"),
])
def test_no_fitting_pair_shows_the_windows_hint(tol, hint):
    pairs = rezmora.reverse(3.3, 3.29, 3.31, vsense=0.8, tol=tol)
    assert pairs == [] and pairs.lines == [hint]


def test_boundary_pairs_follow_the_windows_extended_arithmetic():
    # Every R1 = R2 pair sits exactly on the lowest bound; the window lists 28 of the 48.
    pairs = rezmora.reverse(4.2, 4, 10, vsense=2.1)
    equal = [p.r1_kohm for p in pairs if p.r1_kohm == p.r2_kohm]
    assert len(pairs) == 536
    assert equal == [1, 1.2, 1.6, 1.8, 2, 2.4, 3.3, 3.6, 3.9, 4.3, 5.1, 5.6, 6.8, 7.5, 8.2,
                     9.1, 10, 13, 15, 16, 20, 27, 30, 33, 43, 47, 75, 91]


@pytest.mark.parametrize("args, keywords, texts", [
    (("4.7K", "1.5K"), dict(vsense=0.8, tol1="5%", tol2=0.05), ["3.3067", "3.0679", "3.5705"]),
    ((10, 10), dict(tol1="5%", tol2="5%"), ["2.0000", "1.9048", "2.1053"]),
    (("10K", "10"), dict(vsense="0.5"), ["500.5000"]),
    ((0, 1), dict(vsense=1.25, tol1="1%"), ["1.2500"]),
    ((1, 1), dict(vsense=1, vsense_min=0.9, vsense_max=1.1, tol1=0.01, tol2="1%"),
     ["2.0000", "1.7822", "2.2222"]),
])
def test_forward_gives_the_windows_texts(args, keywords, texts):
    result = rezmora.forward(*args, **keywords)
    assert result.texts == texts
    assert (result.vout_min is None) == (len(texts) == 1)


def test_forward_values_equal_the_command_line(calc):
    result = rezmora.forward("4.7K", "1.5K", vsense=0.8, vsense_min=0.79, vsense_max=0.81,
                             tol1="1%", tol2="5%")
    _, out, _ = calc.run("forward", "4.7K", "1.5K", "--vsense", "0.8", "--vsense-min", "0.79",
                         "--vsense-max", "0.81", "--tol1", "1%", "--tol2", "5%")
    assert [line.split(" = ")[1].removesuffix(" V") for line in out.splitlines()] == result.texts


# Each case: a call the window refuses and the command line that means the same.
REFUSED = {
    "zero_r2": (lambda: rezmora.forward(1, 0), ["forward", "1", "0"]),
    "zero_over_zero": (lambda: rezmora.forward(0, 0), ["forward", "0", "0"]),
    "k_inside_a_value": (lambda: rezmora.forward("4K7", 1), ["forward", "4K7", "1"]),
    "vsense_bounds_reversed": (
        lambda: rezmora.forward(1, 1, vsense=0.8, vsense_min=0.9, vsense_max=0.7),
        ["forward", "1", "1", "--vsense", "0.8", "--vsense-min", "0.9", "--vsense-max", "0.7"]),
    "window_reversed": (lambda: rezmora.reverse(3.3, 3.4, 3.2),
                        ["reverse", "3.3", "3.4", "3.2"]),
    "voltage_text_no_number": (lambda: rezmora.reverse("3,3", 3, 3.6),
                               ["reverse", "3,3", "3", "3.6"]),
    "zero_sense_bound": (lambda: rezmora.reverse(3.3, 3, 3.6, vsense=0, vsense_max=0.1),
                         ["reverse", "3.3", "3", "3.6", "--vsense", "0", "--vsense-max", "0.1"]),
    # Floats the command line cannot even be given: it reads 'inf' and 'nan' as no number.
    "infinite_vout": (lambda: rezmora.reverse(float("inf"), 3, 3.6),
                      ["reverse", "inf", "3", "3.6"]),
    "minus_infinite_sense_bound": (
        lambda: rezmora.reverse(3.3, 3.0, 3.6, vsense=0.8, vsense_min=float("-inf")),
        ["reverse", "3.3", "3.0", "3.6", "--vsense", "0.8", "--vsense-min", "-inf"]),
    "nan_sense": (lambda: rezmora.forward("4.7K", "1.5K", vsense=float("nan")),
                  ["forward", "4.7K", "1.5K", "--vsense", "nan"]),
}


@pytest.mark.parametrize("case", REFUSED.values(), ids=REFUSED.keys())
def test_a_refused_classic_call_raises_the_command_lines_message(calc, case):
    call, args = case
    message = calc.error(*args)
    with pytest.raises(ValueError) as raised:
        call()
    assert str(raised.value) == message


@pytest.mark.parametrize("r1, r2", [(float("inf"), 1000), (1000, float("nan")), (1e308, float("-inf"))])
def test_a_resistor_that_is_no_finite_number_is_refused(r1, r2):
    with pytest.raises(ValueError, match=r"^'-?(inf|nan)' is not a valid floating point value$"):
        rezmora.forward(r1, r2)


def test_a_tolerance_other_than_the_two_classes_is_refused():
    with pytest.raises(ValueError, match=r"^--tol1: must be 5% or 1%, not '2%'$"):
        rezmora.forward(1, 1, tol1=0.02, tol2="1%")


def test_series_values_lie_in_the_range_inclusive():
    assert rezmora.series("E12", lo=10, hi=100) == [10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68,
                                                    82, 100]
    assert rezmora.series("E6", lo="4k7", hi="6.8k") == [4700, 6800]
    e96_e24 = rezmora.series("E96+E24", lo=1e3, hi=9.99e3)
    assert len(e96_e24) == 114 and e96_e24 == sorted(set(e96_e24))
    assert rezmora.series(["E24", "E96"], lo=1e3, hi=9.99e3) == e96_e24
    assert 1070.0 in e96_e24 and 1200.0 in e96_e24
    assert len(rezmora.series("E192", lo=10, hi=10e6)) == 1153


@pytest.mark.parametrize("keywords, message", [
    (dict(series="E7"), "--series: 'E7' is not a series"),
    (dict(series="E24", lo=2e3, hi=1e3), "--range: '2000:1000' is empty"),
    (dict(series="E24", lo=1.11e3, hi=1.19e3), "--range: '1110:1190' holds no E24 value"),
])
def test_series_refuses_what_the_command_line_refuses(keywords, message):
    with pytest.raises(ValueError, match="^" + message.replace("(", r"\(")):
        rezmora.series(**keywords)


@pytest.mark.parametrize("ohms, code", [
    (4700, "472"), (10200, "02C"), (4.7, "4R7"), (100, "101"), (9.1e6, "915"),
    (976e3, "96D"), (4701, ""), (10e6, ""),
])
def test_marking_codes_are_the_reference_tables(ohms, code):
    assert rezmora.marking_code(ohms) == code
