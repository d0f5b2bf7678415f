"""Texts and numbers no Python keyword can carry to the engine as given: a lone surrogate (which
os.fsdecode makes of a byte that is not UTF-8), an integer beyond the double range and a NUL in
a file's name. Each raises the module's own OptionError naming the keyword, never a failed cast
that names nothing, and a NUL never lets the system read the name only up to it."""

import pytest

import rezmora

BASE = dict(vout=3.3, window="3%", vsense=0.8)
SURROGATE = "\udc80"


@pytest.mark.parametrize("call, keyword", [
    (lambda: rezmora.design(**{**BASE, "series": "E96" + SURROGATE}), "series"),
    (lambda: rezmora.design(**{**BASE, "window": "3%" + SURROGATE}), "window"),
    (lambda: rezmora.design(**{**BASE, "tol": "1%" + SURROGATE}), "tol"),
    (lambda: rezmora.design(**{**BASE, "values": "stock" + SURROGATE + ".txt"}), "values"),
    (lambda: rezmora.design(**{**BASE, "range": ("1k" + SURROGATE, "1M")}), "range"),
    (lambda: rezmora.design(**{**BASE, "bom": ["10k" + SURROGATE]}), "bom"),
    (lambda: rezmora.analyze("10k", "3.3k" + SURROGATE, vsense=0.8), "r2"),
    (lambda: rezmora.forward("4.7K" + SURROGATE, "1.5K"), "r1"),
    (lambda: rezmora.board("board" + SURROGATE + ".toml"), "file"),
    (lambda: rezmora.board(rails=[{"name": "3V3" + SURROGATE, "vout": 3.3}], **BASE), "name"),
    (lambda: rezmora.board(rails=[{"name": "3V3", "vout": 3.3, "v" + SURROGATE: 1}], **BASE),
     "a key"),
])
def test_a_lone_surrogate_in_a_text_keyword_is_the_keywords_option_error(call, keyword):
    with pytest.raises(rezmora.OptionError) as raised:
        call()
    assert keyword in str(raised.value)
    assert "no UTF-8 form" in str(raised.value)


@pytest.mark.parametrize("call, keyword", [
    (lambda: rezmora.forward(10**400, 1500), "r1"),
    (lambda: rezmora.forward(1500, -10**400, vsense=0.8), "r2"),
    (lambda: rezmora.forward(1500, 1500, vsense=10**400), "vsense"),
    (lambda: rezmora.design(**{**BASE, "tol": 10**400}), "tol"),
    (lambda: rezmora.marking_code(10**400), "ohms"),
])
def test_an_integer_beyond_the_double_range_is_the_keywords_option_error(call, keyword):
    with pytest.raises(rezmora.OptionError) as raised:
        call()
    assert str(raised.value).startswith(keyword + ": is too large")


@pytest.mark.parametrize("ohms, type_name", [("4k7", "str"), (None, "NoneType"), (True, "bool")])
def test_a_marking_code_of_no_number_is_a_type_error_naming_ohms(ohms, type_name):
    with pytest.raises(TypeError, match=f"^ohms: expected a number, not {type_name}$"):
        rezmora.marking_code(ohms)


def test_a_nul_in_a_files_name_is_refused_not_cut(tmp_path):
    stock = tmp_path / "stock.txt"
    stock.write_text("10k 1%\n4.7k 1%\n")
    assert rezmora.design(**BASE, values=str(stock)).value_count == 2
    with pytest.raises(rezmora.OptionError, match="holds a NUL character") as raised:
        rezmora.design(**BASE, values=str(stock) + "\x00garbage")
    assert raised.value.option == "--values"
    board = tmp_path / "board.toml"
    board.write_text('vsense = 0.8\nwindow = "3%"\n[[rail]]\nname = "A"\nvout = 3.3\n')
    with pytest.raises(rezmora.OptionError, match=r"board\.toml\\0x: cannot be read: its name "
                                                  r"holds a NUL character"):
        rezmora.board(str(board) + "\x00x")
