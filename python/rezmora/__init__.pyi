"""Type stubs of the module rezmora, so that editors complete its keywords."""

import os
from typing import Iterable, Iterator, Literal, Sequence, Tuple, Union

__version__: str

_Number = Union[int, float]
# A number, or a text as the command line reads it: "3.3", "100n", "4k7", "2.2M".
_NumberOrText = Union[int, float, str]
# A tolerance: a fraction (0.01) or a percentage text ("1%").
_Tolerance = Union[float, str]

COLUMNS: Tuple[str, ...]

class OptionError(ValueError):
    """A design option that cannot be used, with the command line's message."""

    option: str

class DesignRow:
    """One resistor pair of a design, with the columns of rezmora-calc design as attributes
    and as items, in its order (COLUMNS); a pair that names its parts (legs=2, bom, max_new,
    sort="new") has r1a_ohm to on_board after them; a pair of an RSS or yield listing then
    has rss_lo_v and rss_hi_v, and a pair accepted by its yield then yield_pct; a pair of a
    listing with one row per ratio ends with other_decades and other_r1_ohm."""

    def __init__(
        self, columns: Iterable[Union[float, int, str, None, Tuple[float, ...]]], /
    ) -> None: ...
    @property
    def r1_ohm(self) -> float: ...
    @property
    def r2_ohm(self) -> float: ...
    @property
    def code1(self) -> str: ...
    @property
    def code2(self) -> str: ...
    @property
    def vnom_v(self) -> float: ...
    @property
    def vmin_v(self) -> float: ...
    @property
    def vmax_v(self) -> float: ...
    @property
    def error_pct(self) -> float: ...
    @property
    def margin_v(self) -> float: ...
    @property
    def idiv_a(self) -> float: ...
    @property
    def rtot_ohm(self) -> float: ...
    @property
    def power_w(self) -> float: ...
    @property
    def r1a_ohm(self) -> float | None: ...
    @property
    def r1b_ohm(self) -> float | None: ...
    @property
    def r1_form(self) -> Literal["single", "series", "parallel"] | None: ...
    @property
    def r2a_ohm(self) -> float | None: ...
    @property
    def r2b_ohm(self) -> float | None: ...
    @property
    def r2_form(self) -> Literal["single", "series", "parallel"] | None: ...
    @property
    def parts(self) -> int | None: ...
    @property
    def new_values(self) -> int | None: ...
    @property
    def on_board(self) -> str | None: ...
    @property
    def rss_lo_v(self) -> float | None: ...
    @property
    def rss_hi_v(self) -> float | None: ...
    @property
    def yield_pct(self) -> float | None: ...
    @property
    def other_decades(self) -> int | None: ...
    @property
    def other_r1_ohm(self) -> Tuple[float, ...] | None: ...
    def __len__(self) -> int: ...
    def __getitem__(self, index: int, /) -> Union[float, int, str, None, Tuple[float, ...]]: ...
    def __iter__(self) -> Iterator[Union[float, int, str, None, Tuple[float, ...]]]: ...
    def to_dict(self) -> dict[str, Union[float, int, str, None, Tuple[float, ...]]]: ...

class DesignResult(list[DesignRow]):
    """The pairs of a design in the requested order, with what the search found besides."""

    feasible_count: int
    closest_misses: list[DesignRow]
    value_count: int
    leg_count: int | None
    tolerance_class: float | None
    ratio_count: int | None
    def to_json(self) -> str:
        """The listing as one JSON document, as rezmora-calc design --format json writes it."""

def design(
    *,
    vout: _NumberOrText | None = None,
    window: Tuple[_NumberOrText, _NumberOrText] | str | None = None,
    vsense: _NumberOrText | Tuple[_NumberOrText, _NumberOrText, _NumberOrText] | None = None,
    vsense_min: _NumberOrText | None = None,
    vsense_max: _NumberOrText | None = None,
    ipin: _NumberOrText | Tuple[_NumberOrText, _NumberOrText, _NumberOrText] | None = None,
    ipin_min: _NumberOrText | None = None,
    ipin_max: _NumberOrText | None = None,
    topology: Literal["fb", "adj"] | None = None,
    regulator: str | None = None,
    series: str | Sequence[str] | None = None,
    values: str | os.PathLike[str] | None = None,
    range: Tuple[_NumberOrText, _NumberOrText] | str | None = None,
    exclude: Sequence[_NumberOrText] | str | None = None,
    tol: _Tolerance | None = None,
    tol1: _Tolerance | None = None,
    tol2: _Tolerance | None = None,
    idiv_min: _NumberOrText | None = None,
    idiv_max: _NumberOrText | None = None,
    rtot_min: _NumberOrText | None = None,
    rtot_max: _NumberOrText | None = None,
    bias_ratio: _NumberOrText | None = None,
    sort: Literal["table", "error", "margin", "current", "new", "parts", "yield"] | None = None,
    target_current: _NumberOrText | None = None,
    top: int | str | None = None,
    accept: str | None = None,
    tcr: _NumberOrText | None = None,
    tcr1: _NumberOrText | None = None,
    tcr2: _NumberOrText | None = None,
    temp: Tuple[_NumberOrText, _NumberOrText] | str | None = None,
    dist: Literal["uniform", "normal"] | None = None,
    samples: int | str | None = None,
    seed: int | str | None = None,
    find_class: bool = False,
    distinct_ratios: bool = False,
    legs: Literal[1, 2, "1", "2"] | None = None,
    leg_forms: Literal["series", "parallel", "both", "all"] | None = None,
    bom: Sequence[_NumberOrText] | str | None = None,
    max_new: int | str | None = None,
) -> DesignResult:
    """Every resistor pair whose output stays inside the window: by the worst case, or with
    accept= by the RSS band ("rss") or a Monte Carlo yield ("yield:99")."""

class BoardRail:
    """One rail of a board and the pair chosen for it."""

    @property
    def name(self) -> str: ...
    @property
    def row(self) -> DesignRow: ...
    @property
    def relative_margin(self) -> float: ...
    @property
    def pairs_kept(self) -> int: ...

class BomLine:
    """One value of a board's bill of materials."""

    @property
    def ohms(self) -> float: ...
    @property
    def tolerance(self) -> float: ...
    @property
    def quantity(self) -> int: ...
    @property
    def on_board(self) -> bool: ...
    @property
    def used_in(self) -> list[Tuple[str, str]]: ...

class RailWithoutPair:
    """A rail of a board that no pair fits, with the pairs that come closest."""

    @property
    def name(self) -> str: ...
    @property
    def closest_misses(self) -> list[DesignRow]: ...
    @property
    def listing_stopped(self) -> bool: ...

class BoardResult:
    """A board's dividers: a pair a rail, and the bill of materials they make."""

    @property
    def rails(self) -> list[BoardRail]: ...
    @property
    def bom(self) -> list[BomLine]: ...
    @property
    def distinct_values(self) -> int: ...
    @property
    def new_values(self) -> int: ...
    @property
    def smallest_margin(self) -> float: ...
    @property
    def parts(self) -> int: ...
    @property
    def proven(self) -> bool: ...
    @property
    def not_proven_because(self) -> list[str]: ...
    @property
    def rails_without_pair(self) -> list[RailWithoutPair]: ...
    @property
    def rails_cut(self) -> list[dict[str, object]]: ...
    def to_json(self) -> str:
        """The board as one JSON document, as rezmora-calc board --format json writes it."""

# A rail of board(rails=...): its "name" and design()'s keywords but the statistics'.
_Rail = dict[str, object]

def board(
    file: str | os.PathLike[str] | None = None,
    *,
    rails: Sequence[_Rail] | None = None,
    vout: _NumberOrText | None = None,
    window: Tuple[_NumberOrText, _NumberOrText] | str | None = None,
    vsense: _NumberOrText | Tuple[_NumberOrText, _NumberOrText, _NumberOrText] | None = None,
    vsense_min: _NumberOrText | None = None,
    vsense_max: _NumberOrText | None = None,
    ipin: _NumberOrText | Tuple[_NumberOrText, _NumberOrText, _NumberOrText] | None = None,
    ipin_min: _NumberOrText | None = None,
    ipin_max: _NumberOrText | None = None,
    topology: Literal["fb", "adj"] | None = None,
    regulator: str | None = None,
    series: str | Sequence[str] | None = None,
    values: str | os.PathLike[str] | None = None,
    range: Tuple[_NumberOrText, _NumberOrText] | str | None = None,
    exclude: Sequence[_NumberOrText] | str | None = None,
    tol: _Tolerance | None = None,
    tol1: _Tolerance | None = None,
    tol2: _Tolerance | None = None,
    idiv_min: _NumberOrText | None = None,
    idiv_max: _NumberOrText | None = None,
    rtot_min: _NumberOrText | None = None,
    rtot_max: _NumberOrText | None = None,
    bias_ratio: _NumberOrText | None = None,
    sort: Literal["table", "error", "margin", "current", "new", "parts"] | None = None,
    target_current: _NumberOrText | None = None,
    top: int | str | None = None,
    distinct_ratios: bool | None = None,
    legs: Literal[1, 2, "1", "2"] | None = None,
    leg_forms: Literal["series", "parallel", "both", "all"] | None = None,
    bom: Sequence[_NumberOrText] | str | None = None,
    max_new: int | str | None = None,
    per_rail_limit: int | None = None,
    time_limit: float | None = None,
) -> BoardResult:
    """Every rail of a board at once, as rezmora-calc board designs a board file: a pair a
    rail with the fewest new values, then the largest smallest margin, then the fewest
    resistors."""

class AnalyzeResult:
    """One pair by every method, with the fields of rezmora-calc analyze's record."""

    @property
    def r1_ohm(self) -> float: ...
    @property
    def r2_ohm(self) -> float: ...
    @property
    def topology(self) -> str: ...
    @property
    def tol1_pct(self) -> float: ...
    @property
    def tol2_pct(self) -> float: ...
    @property
    def vnom_v(self) -> float: ...
    @property
    def vmin_v(self) -> float: ...
    @property
    def vmax_v(self) -> float: ...
    @property
    def rss_lo_v(self) -> float: ...
    @property
    def rss_hi_v(self) -> float: ...
    @property
    def dist(self) -> str: ...
    @property
    def samples(self) -> int: ...
    @property
    def seed(self) -> int: ...
    @property
    def mean_v(self) -> float: ...
    @property
    def stddev_v(self) -> float: ...
    @property
    def p0_135_v(self) -> float: ...
    @property
    def p99_865_v(self) -> float: ...
    @property
    def window_lo_v(self) -> float | None: ...
    @property
    def window_hi_v(self) -> float | None: ...
    @property
    def in_window(self) -> int | None: ...
    @property
    def yield_pct(self) -> float | None: ...
    @property
    def min_yield_pct(self) -> float | None: ...
    @property
    def accept_worst(self) -> bool | None: ...
    @property
    def accept_rss(self) -> bool | None: ...
    @property
    def accept_yield(self) -> bool | None: ...
    def to_dict(self) -> dict[str, Union[float, int, str, bool, None]]: ...

def regulators() -> list[dict[str, Union[str, float, bool, None, list[str]]]]:
    """The regulator library: a dict a part with the keys of rezmora-calc regulators --format json."""

def analyze(
    r1: _NumberOrText,
    r2: _NumberOrText,
    *,
    vsense: _NumberOrText | Tuple[_NumberOrText, _NumberOrText, _NumberOrText] | None = None,
    vsense_min: _NumberOrText | None = None,
    vsense_max: _NumberOrText | None = None,
    ipin: _NumberOrText | Tuple[_NumberOrText, _NumberOrText, _NumberOrText] | None = None,
    ipin_min: _NumberOrText | None = None,
    ipin_max: _NumberOrText | None = None,
    topology: Literal["fb", "adj"] | None = None,
    regulator: str | None = None,
    tol: _Tolerance | None = None,
    tol1: _Tolerance | None = None,
    tol2: _Tolerance | None = None,
    tcr: _NumberOrText | None = None,
    tcr1: _NumberOrText | None = None,
    tcr2: _NumberOrText | None = None,
    temp: Tuple[_NumberOrText, _NumberOrText] | str | None = None,
    vout: _NumberOrText | None = None,
    window: Tuple[_NumberOrText, _NumberOrText] | str | None = None,
    dist: Literal["uniform", "normal"] | None = None,
    samples: int | str | None = None,
    seed: int | str | None = None,
    min_yield: _NumberOrText | None = None,
) -> AnalyzeResult:
    """One resistor pair by worst case, RSS band and Monte Carlo run, and with a window
    whether each accepts it."""

def series(
    series: str | Sequence[str], lo: _NumberOrText = 1e3, hi: _NumberOrText = 1e6
) -> list[float]:
    """The values of a standard series (or a union "E96+E24") from lo to hi ohms."""

def marking_code(ohms: float) -> str:
    """The SMD marking code of an E24 or E96 value, '' for any other."""

class ForwardResult:
    """The output of one resistor pair, as the window's forward mode shows it."""

    @property
    def vout(self) -> float: ...
    @property
    def vout_min(self) -> float | None: ...
    @property
    def vout_max(self) -> float | None: ...
    @property
    def texts(self) -> list[str]: ...

def forward(
    r1: _NumberOrText,
    r2: _NumberOrText,
    *,
    vsense: _NumberOrText = 1.0,
    vsense_min: _NumberOrText | None = None,
    vsense_max: _NumberOrText | None = None,
    tol1: Literal["5%", "1%"] | float | None = None,
    tol2: Literal["5%", "1%"] | float | None = None,
) -> ForwardResult:
    """The output voltage of the divider R1 over R2, as the window's forward mode computes it."""

class ReversePair:
    """One pair of the classic reverse search, resistors in kilo-ohms."""

    @property
    def r1_kohm(self) -> float: ...
    @property
    def r2_kohm(self) -> float: ...
    @property
    def vout_v(self) -> float: ...
    @property
    def vout_min_v(self) -> float: ...
    @property
    def vout_max_v(self) -> float: ...
    @property
    def line(self) -> str: ...
    def to_dict(self) -> dict[str, float]: ...

class ReverseResult(list[ReversePair]):
    """The pairs of the classic reverse search, with the window's result lines."""

    too_many: bool
    lines: list[str]

def reverse(
    vout: _NumberOrText,
    vout_min: _NumberOrText,
    vout_max: _NumberOrText,
    *,
    vsense: _NumberOrText = 1.0,
    vsense_min: _NumberOrText | None = None,
    vsense_max: _NumberOrText | None = None,
    tol: Literal["5%", "1%"] | float = "5%",
) -> ReverseResult:
    """Every E24 (5%) or E96+E24 (1%) pair of 1 to 97.6 kilo-ohm that keeps the output in the window."""
