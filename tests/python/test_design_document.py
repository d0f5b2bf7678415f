"""rezmora-calc design --format json: one document that a script reads whole, holding the
conditions the engine listed under and the rows --format jsonl writes."""

import copy
import inspect
import json
import pickle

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
                              "ratio_count", "rows", "closest_misses"]
    assert document["ratio_count"] is None and document["conditions"]["distinct_ratios"] is False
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


# ---- DesignResult.to_json ----------------------------------------------------------------

# Each case: design()'s keywords, and the command line that means the same.
SAME_DOCUMENT = {
    "worst_case_by_margin": (
        dict(vout=3.3, window=(3.168, 3.432), vsense=(0.8, 0.788, 0.812), series="E24",
             range=(1e3, 1e5), tol=0.01, sort="margin", top=5),
        RAIL_ARGS + ["--sort", "margin", "--top", "5"]),
    "yield_over_temperature_with_a_seed": (
        dict(vout=3.3, window=(3.168, 3.432), vsense=(0.8, 0.788, 0.812), series="E24",
             range=(1e3, 1e5), tol=0.01, accept="yield:99.5", sort="yield", tcr=50,
             temp=(-40, 85), dist="normal", samples=2000, seed=2**64 - 1, top=4),
        RAIL_ARGS + ["--accept", "yield:99.5", "--sort", "yield", "--tcr", "50", "--temp",
                     "-40:85", "--dist", "normal", "--samples", "2000", "--seed",
                     "18446744073709551615", "--top", "4"]),
    "class_search_by_rss": (
        dict(vout=3.3, window=(3.2, 3.4), vsense=(0.8, 0.788, 0.812), series="E24",
             range=(1e3, 1e5), accept="rss", find_class=True, idiv_min="20u"),
        ["--vout", "3.3", "--window", "3.2:3.4", "--vsense", "0.8", "--vsense-min", "0.788",
         "--vsense-max", "0.812", "--series", "E24", "--range", "1k:100k", "--accept", "rss",
         "--find-class", "--idiv-min", "20u"]),
    "one_row_per_ratio_by_rss": (
        dict(vout=3.3, window=(3.168, 3.432), vsense=(0.8, 0.788, 0.812), series="E96",
             tol=0.01, accept="rss", sort="margin", top=3, distinct_ratios=True),
        ["--vout", "3.3", "--window", "3.168:3.432", "--vsense", "0.8", "--vsense-min", "0.788",
         "--vsense-max", "0.812", "--series", "E96", "--tol", "1%", "--accept", "rss", "--sort",
         "margin", "--top", "3", "--distinct-ratios"]),
    "one_row_per_ratio_of_the_misses": (
        dict(vout=3.3, window=(3.29, 3.31), vsense=0.8, series="E12", distinct_ratios=True),
        ["--vout", "3.3", "--window", "3.29:3.31", "--vsense", "0.8", "--series", "E12",
         "--distinct-ratios"]),
    "nothing_fits_with_the_misses": (
        dict(vout=3.3, window=(3.29, 3.31), vsense=0.8, tol="1%", ipin=(1e-7, 0, 2e-7)),
        ["--vout", "3.3", "--window", "3.29:3.31", "--vsense", "0.8", "--tol", "1%", "--ipin",
         "100n", "--ipin-min", "0", "--ipin-max", "200n"]),
}


@pytest.mark.parametrize("case", SAME_DOCUMENT.values(), ids=SAME_DOCUMENT.keys())
def test_to_json_is_the_command_lines_document(calc, case):
    keywords, args = case
    status, out, err = calc.run("design", *args, "--format", "json")
    assert status in (0, 1), err
    result = rezmora.design(**keywords)
    assert result.to_json() == out
    document = json.loads(out)
    # JSON has arrays where a row has tuples (other_r1_ohm).
    as_json = lambda rows: json.loads(json.dumps([row.to_dict() for row in rows]))
    assert document["rows"] == as_json(result)
    assert document["closest_misses"] == as_json(result.closest_misses)
    assert document["tolerance_class"] == result.tolerance_class
    assert document["ratio_count"] == result.ratio_count
    assert document["conditions"]["distinct_ratios"] == keywords.get("distinct_ratios", False)


def test_to_json_outlives_changes_to_the_list_pickles_and_copies():
    result = rezmora.design(**SAME_DOCUMENT["worst_case_by_margin"][0])
    document = result.to_json()
    result.reverse()
    del result[0]
    assert result.to_json() == document
    for again in (pickle.loads(pickle.dumps(result)), copy.copy(result), copy.deepcopy(result)):
        assert again == result and again.feasible_count == result.feasible_count
        assert again.to_json() == document
    with pytest.raises(ValueError, match="to_json"):
        rezmora.DesignResult([]).to_json()
