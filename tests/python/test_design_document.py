"""rezmora-calc design --format json: one document that a script reads whole, holding the
conditions the engine listed under and the rows --format jsonl writes."""

import inspect

import pytest

import rezmora

RAIL_ARGS = ["--vout", "3.3", "--window", "3.168:3.432", "--vsense", "0.8", "--vsense-min", "0.788",
             "--vsense-max", "0.812", "--series", "E24", "--range", "1k:100k", "--tol", "1%"]

# Each case: the command line, and some conditions the document must hold for it.
DOCUMENTS = {
    "worst_case_by_margin": (
        RAIL_ARGS + ["--sort", "margin", "--top", "5"],
        dict(vout=3.3, window=[3.168, 3.432], vsense_min=0.788, series=["E24"], range=[1e3, 1e5],
             tol1=0.01, tol2=0.01, sort="margin", top=5, accept="worst", samples=None)),
    "rss_band_over_temperature_with_filters": (
        RAIL_ARGS + ["--accept", "rss", "--tcr1", "25", "--tcr2", "100", "--temp", "0:70",
                     "--idiv-min", "10u", "--exclude", "1.1k,2k", "--topology", "FB"],
        dict(accept="rss", tcr1=25, tcr2=100, temp=[0, 70], idiv_min=1e-5, exclude=[1100, 2000],
             topology="fb", tol1_with_drift=0.01 + 25 * 1e-6 * 45,
             tol2_with_drift=0.01 + 100 * 1e-6 * 45)),
    "yield_in_yield_order_with_a_seed": (
        RAIL_ARGS + ["--accept", "yield:99.5%", "--sort", "yield", "--dist", "normal", "--samples",
                     "2k", "--seed", "18446744073709551615", "--top", "4"],
        dict(accept="yield", min_yield_pct=99.5, sort="yield", dist="normal", samples=2000,
             seed=2**64 - 1)),
    "series_defaults_filled_in": (
        ["--vout", "5", "--window", "4.4:5.6", "--vsense", "1.25", "--ipin", "1u", "--top", "2"],
        dict(series=["E24"], range=[1000, 1000000], tol1=None, tol1_with_drift=0.05, ipin=1e-6,
             ipin_max=1e-6, window=[4.4, 5.6], values=None, exclude=[], find_class=False)),
}


def _keywords_of(conditions):
    """The design() keywords that ask for the same listing as the conditions."""
    keywords = {k: v for k, v in conditions.items()
                if k not in ("tol1_with_drift", "tol2_with_drift", "min_yield_pct")}
    if not keywords["exclude"]:
        keywords["exclude"] = None
    if keywords["accept"] == "yield":
        keywords["accept"] = f"yield:{conditions['min_yield_pct']!r}"
    return keywords


@pytest.mark.parametrize("case", DOCUMENTS.values(), ids=DOCUMENTS.keys())
def test_the_document_holds_the_conditions_the_count_and_the_json_lines_rows(calc, case):
    args, expected = case
    document, status = calc.design_document(*args)
    assert status == 0
    assert list(document) == ["conditions", "feasible_count", "value_count", "tolerance_class",
                              "rows", "closest_misses"]
    conditions = document["conditions"]
    assert {k: conditions[k] for k in expected} == expected
    assert document["rows"] == calc.design_rows(*args)
    assert document["closest_misses"] == []
    assert document["feasible_count"] >= len(document["rows"]) > 0
    # The conditions are complete and exact: fed back to design(), they list the same rows.
    again = rezmora.design(**_keywords_of(conditions))
    assert [row.to_dict() for row in again] == document["rows"]
    assert (again.feasible_count, again.value_count) == (document["feasible_count"],
                                                         document["value_count"])


def test_the_conditions_are_the_keywords_of_design_and_what_the_tolerances_came_to(calc):
    document, _ = calc.design_document(*RAIL_ARGS, "--top", "1")
    # tol and tcr stand for both resistors: the conditions give each resistor's own.
    keywords = set(inspect.signature(rezmora.design).parameters) - {"tol", "tcr"}
    assert set(document["conditions"]) == keywords | {"tol1_with_drift", "tol2_with_drift",
                                                      "min_yield_pct"}


def test_nothing_fitting_lists_the_closest_misses_in_the_document(calc, tmp_path):
    stock = tmp_path / "odd \"stock\" list.txt"
    stock.write_text("33k 1%\n10k 1%\n")
    args = ["--vout", "3.44", "--window", "3.43:3.45", "--vsense", "0.8", "--vsense-min", "0.788",
            "--vsense-max", "0.812", "--values", str(stock)]
    document, status = calc.design_document(*args)
    assert status == 1
    assert document["rows"] == [] and document["feasible_count"] == 0
    misses = document["closest_misses"]
    assert misses and misses[0]["r1_ohm"] == 33000 and misses[0]["margin_v"] < 0
    conditions = document["conditions"]
    assert (conditions["values"], conditions["series"], conditions["range"]) == (str(stock), None,
                                                                               None)
    assert conditions["tol1_with_drift"] is None
    assert calc.design_rows(*args) == []
