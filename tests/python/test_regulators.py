"""regulators() and regulator=: the library as the file holds it, and its parts in a design."""

import json
import pathlib
import tomllib

import pytest

import rezmora

DATA = pathlib.Path(__file__).resolve().parents[2] / "data"


@pytest.fixture(autouse=True)
def library(monkeypatch, tmp_path):
    """The source tree's library and a user folder of the test's own."""
    monkeypatch.setenv("REZMORA_DATA_DIR", str(DATA))
    monkeypatch.setenv("XDG_DATA_HOME", str(tmp_path))
    return tmp_path


def test_regulators_hold_every_field_of_the_file_and_equal_the_command_line(calc, monkeypatch):
    with (DATA / "regulators.toml").open("rb") as f:
        parts = tomllib.load(f)["regulator"]
    listed = rezmora.regulators()
    assert len(listed) == len(parts)
    for part, entry in zip(parts, listed):
        example = {key: None for key in ("example_r1", "example_r2", "example_vout",
                                          "example_rounding")}
        expected = {"aliases": [], "vref_note": "", "ipin_note": "", "limits_at_25c": [],
                    **example, "example_source": "", "no_example": "", **part,
                    "proven": "example_vout" in part, "origin": "shipped"}
        assert entry == expected
    status, out, err = calc.run("regulators", "--format", "json")
    assert status == 0, err
    assert json.loads(out) == {"regulators": listed}


def test_a_user_part_replaces_the_shipped_one_and_a_broken_file_is_named(library):
    user = library / "rezmora" / "regulators.toml"
    user.parent.mkdir()
    part = (DATA / "regulators.toml").read_text().split("\n[[regulator]]\n")[1]
    user.write_text("[[regulator]]\n" + part.replace("vref_typ = 1.25", "vref_typ = 1.26"))
    lm317 = next(p for p in rezmora.regulators() if p["name"] == "LM317")
    assert lm317["vref_typ"] == 1.26 and lm317["origin"] == str(user)
    user.write_text("[[regulator]]\nname = 'X'\ncolour = 'red'\n")
    with pytest.raises(ValueError, match=r"regulators\.toml:3: colour: no such key"):
        rezmora.regulators()


def test_regulator_gives_the_results_of_its_numbers():
    lm317 = {"vsense": (1.25, 1.2, 1.3), "ipin": (50e-6, 0, 100e-6), "topology": "adj"}
    request = {"vout": 5, "window": "10%", "series": "E24", "tol": 0.001, "top": 5}
    named = rezmora.design(regulator="LM317", **request)
    assert len(named) > 0
    document = json.loads(named.to_json())
    assert document["conditions"].pop("regulator") == "LM317"
    typed = json.loads(rezmora.design(**lm317, **request).to_json())
    assert typed["conditions"].pop("regulator") is None
    assert document == typed
    assert (rezmora.analyze(240, 720, regulator="lm317").to_dict()
            == rezmora.analyze(240, 720, **lm317).to_dict())
    # A vsense given replaces the part's whole spread; its pin current stays.
    mixed = rezmora.analyze(240, 720, regulator="lm317", vsense=1.24)
    assert mixed.to_dict() == rezmora.analyze(240, 720, vsense=1.24, ipin=lm317["ipin"],
                                              topology="adj").to_dict()
    with pytest.raises(rezmora.OptionError, match="did you mean LM317") as error:
        rezmora.design(regulator="LM3l7", **request)
    assert error.value.option == "--regulator"
