"""board(): rezmora-calc board for scripts, from a board file or from rails given in code."""

import json
from pathlib import Path

import pytest

import rezmora

EXAMPLE = Path(__file__).resolve().parents[2] / "examples" / "board.toml"

# examples/board.toml, given in code.
SHARED = dict(vsense=(0.8, 0.788, 0.812), window="4%", series="E96", range="1k:100k", tol="1%",
              bom=["10k", "100k"])
RAILS = [
    {"name": "3V3", "vout": 3.3},
    {"name": "1V8", "vout": 1.8},
    {"name": "1V2", "vout": 1.2},
    {"name": "5V", "vout": 5},
    {"name": "12V", "regulator": "LM317", "vout": 12, "window": "8%", "range": (100, 10e3)},
]

# A rail no pair fits beside two that share their values.
WITHOUT_PAIR = """\
vsense = 0.8
series = "E24"
range = "1k:100k"
tol = "1%"
[[rail]]
name = "3V3"
vout = 3.3
window = "3%"
[[rail]]
name = "exact"
vout = 2.0
window = "0.01%"
[[rail]]
name = "1V8"
vout = 1.8
window = "3%"
"""


def _board_file(tmp_path, text):
    path = tmp_path / "board.toml"
    path.write_text(text)
    return path


@pytest.mark.parametrize("text", [None, WITHOUT_PAIR], ids=["example", "rail_without_pair"])
def test_a_board_file_gives_the_command_lines_document_and_the_same_objects(calc, tmp_path, text):
    path = EXAMPLE if text is None else _board_file(tmp_path, text)
    status, out, err = calc.run("board", str(path), "--format", "json")
    assert status in (0, 1), err
    result = rezmora.board(path)
    assert result.to_json() == out
    document = json.loads(out)

    assert [r.name for r in result.rails] == [r["name"] for r in document["rails"]]
    for rail, expected in zip(result.rails, document["rails"]):
        assert isinstance(rail.row, rezmora.DesignRow)
        for key in ("r1_ohm", "r2_ohm", "vmin_v", "vmax_v", "margin_v", "r1_form", "parts",
                    "new_values"):
            assert getattr(rail.row, key) == expected[key], (rail.name, key)
        assert rail.relative_margin == expected["relative_margin"]
        assert rail.pairs_kept >= 1
    assert [(b.ohms, b.tolerance, b.quantity, b.on_board, b.used_in) for b in result.bom] == [
        (b["ohms"], b["tolerance"], b["quantity"], b["on_board"],
         [(u["rail"], u["position"]) for u in b["used_in"]]) for b in document["bom"]]
    for key in ("distinct_values", "new_values", "smallest_margin", "parts", "proven"):
        assert getattr(result, key) == document[key], key
    assert [(r.name, [m.r1_ohm for m in r.closest_misses]) for r in result.rails_without_pair] == [
        (r["name"], [m["r1_ohm"] for m in r["closest_misses"]])
        for r in document["rails_without_pair"]]

    if text is not None:
        # The rail without a pair is named with its misses; the others are chosen without it.
        assert [r.name for r in result.rails_without_pair] == ["exact"]
        assert all(m.margin_v < 0 for m in result.rails_without_pair[0].closest_misses)
        assert [r.name for r in result.rails] == ["3V3", "1V8"]


def test_rails_in_code_are_the_same_board_as_the_file():
    from_file = rezmora.board(file=str(EXAMPLE))
    in_code = rezmora.board(rails=RAILS, **SHARED)
    assert in_code.to_json() == from_file.to_json()
    # The rail with its own part takes the part's reference, not the shared one: without the
    # shared reference it is still the same rail.
    assert rezmora.board(rails=RAILS[-1:], **SHARED).to_json() == rezmora.board(
        rails=RAILS[-1:], **{**SHARED, "vsense": None}).to_json()


def test_a_faulty_file_is_refused_with_the_command_lines_message(calc, tmp_path):
    path = _board_file(tmp_path, EXAMPLE.read_text().replace('vout = 1.8', 'vout = "1.8x"'))
    with pytest.raises(rezmora.OptionError) as error:
        rezmora.board(path)
    assert str(error.value) == calc.error("board", str(path))
    assert f"{path}:" in str(error.value) and "rail 1V8: vout:" in str(error.value)


@pytest.mark.parametrize("rails, shared, message", [
    ([{"name": "5V", "vout": 5, "vsense_min": 0.9}], {},
     "rail 5V: vsense-min: '0.9' is above --vsense (0.8)"),
    ([{"name": "5V", "vout": -5}], {}, "rail 5V: vout: '-5' must be above zero"),
    ([{"name": "5V", "vout": 5, "accept": "rss"}], {}, "rail 5V: accept: no such key of a rail"),
    ([{"name": "5V", "vout": 5, "bom": [10e3]}], {}, "rail 5V: bom: the board's values are"),
    ([{"name": "5V", "vout": 5}, {"name": "5V", "vout": 3.3}], {}, "rail: name: '5V' names two"),
    ([{"name": "5V", "vout": 5}, {"vout": 3.3}], {},
     "rail: the rail at position 2 of the board has no name"),
    ([], {}, "rail: a board needs at least one rail"),
    ([{"name": "5V", "vout": 5}], {"per_rail_limit": -1}, "per-rail-limit: must be a whole"),
    ([{"name": "5V", "vout": 5}], {"legs": 3}, "rail 5V: legs: '3' is not 1 or 2"),
], ids=["against_a_default", "value", "statistics", "board_values", "twice", "no_name",
        "no_rail", "board_key", "default_named_by_rail"])
def test_a_faulty_rail_in_code_names_the_rail_and_the_key(rails, shared, message):
    with pytest.raises(rezmora.OptionError, match="^" + message.replace("(", r"\(").replace(")", r"\)")):
        rezmora.board(rails=rails, **{**SHARED, **shared})


def test_a_rail_whose_listing_is_refused_is_named_with_the_boards_limit():
    legs = {"name": "core", "vout": 3.3, "legs": 2, "range": (100, 1e6), "window": "10%"}
    with pytest.raises(rezmora.OptionError) as error:
        rezmora.board(rails=[legs], vsense=0.8, series="E96", tol=0.01, per_rail_limit=2_000_000)
    assert str(error.value) == (
        "rail core: per-rail-limit: more than 1000000 pairs fit; narrow the rail's window or "
        "range, or keep fewer with per_rail_limit=N (each rail's pairs adding up to two values "
        "and N more)")
    assert error.value.option == "per-rail-limit"


def test_legs_of_two_by_the_million_need_no_limit_and_say_what_is_proven():
    legs = {"name": "core", "vout": 3.3, "legs": 2, "range": (100, 1e6), "window": "10%"}
    result = rezmora.board(rails=[legs], vsense=0.8, series="E96", tol=0.01, bom=[10e3])
    assert [r.name for r in result.rails] == ["core"]
    assert result.proven == (result.rails_cut == [])
    document = json.loads(result.to_json())
    assert document["rails_cut"] == result.rails_cut
    # One rail's best pair adds at most two values, all of which the limit keeps: still proven.
    cut = rezmora.board(rails=[legs], vsense=0.8, series="E96", tol=0.01, bom=[10e3],
                        per_rail_limit=0)
    assert cut.proven and cut.rails_cut == []
    assert (cut.new_values, cut.smallest_margin) == (result.new_values, result.smallest_margin)


@pytest.mark.parametrize("args, keywords", [
    ((), {}),
    ((EXAMPLE,), {"vout": 3.3}),
    ((), {"rails": RAILS, "accept": "rss"}),
    ((), {"rails": [("3V3", 3.3)]}),
], ids=["nothing", "file_and_keywords", "statistics", "rail_not_a_dict"])
def test_calls_that_make_no_board_are_type_errors(args, keywords):
    with pytest.raises(TypeError):
        rezmora.board(*args, **keywords)


# Two rails of legs in parallel whose best board needs pairs a per-rail limit of 1 leaves out.
LEGS = dict(rails=[{"name": "3V3", "vout": 3.3}, {"name": "5V", "vout": 5.0}], vsense=0.8,
            window="2%", series="E12", range=(1e3, 10e3), tol=0.01, legs=2, leg_forms="parallel")


@pytest.mark.parametrize("limits, reasons", [
    ({}, []),
    (dict(per_rail_limit=1), ["rails-cut"]),
    # A limit already spent ends the listings, whatever they would keep.
    (dict(time_limit=1e-9, per_rail_limit=1), ["time-limit"]),
])
def test_a_board_not_proven_says_which_limit_stopped_the_proof(limits, reasons):
    result = rezmora.board(**LEGS, **limits)
    assert result.not_proven_because == reasons
    assert result.proven == (reasons == [])
    assert json.loads(result.to_json())["not_proven_because"] == reasons
