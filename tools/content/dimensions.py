"""Dimensions of physics and chemistry formulas, from the units of their page's legends.

Every relation's sides, every sum's terms and every condition's sides must have one
dimension; arguments of exponentials, logarithms and circular functions, and exponents,
must have dimension one. Each legend row's unit must be a unit of the quantity its meaning
names, after the table of quantities in quantities/*.tsv.
"""

from __future__ import annotations

import functools
import pathlib
import re
from fractions import Fraction

import sympy as sp

from . import chemistry
from . import latex as L
from . import units as U
from .scene import Block, Page

HERE = pathlib.Path(__file__).resolve().parent


class DimensionError(ValueError):
    pass


ANY = "any"  # the dimension of zero: it agrees with every other


def _same(a, b) -> bool:
    return a == ANY or b == ANY or a == b


def _times(a, b, power=1):
    if a == ANY or b == ANY:
        return ANY
    out = dict(a)
    for k, v in b.items():
        out[k] = out.get(k, 0) + v * power
    return {k: v for k, v in out.items() if v}


def _scale(a, power):
    if a == ANY:
        return ANY
    return {k: v * power for k, v in a.items() if v * power}


def show(dim) -> str:
    return "any" if dim == ANY else U.dimension_text(dim)


# --- Legends ----------------------------------------------------------------------------------


def _legend_rows(page: Page):
    for block in page.blocks:
        if block.kind == "legend":
            for row in block.rows:
                yield block, row


def split_top_commas(text: str) -> list[str]:
    """Pieces of `text` between commas outside braces and parentheses (C_{p,\\mathrm{m}})."""
    return L.split_outside(text, ",", "{}()")


def _symbol_cells(cell: str) -> list[str]:
    out = []
    for span in re.findall(r"(?<!\\)\$(.+?)(?<!\\)\$", cell):
        out.extend(split_top_commas(span))
    return out


def legend_functions(page: Page) -> set[str]:
    """Symbols that a legend writes as functions, ψ(x, t): on this page ψ(...) is a value."""
    out = set()
    for _, row in _legend_rows(page):
        for cell in _symbol_cells(row[0]):
            m = re.fullmatch(r"\s*(.+?)\s*\(([^()]*)\)\s*", cell)
            if m:
                try:
                    out.add(L.symbol_name(m.group(1)))
                except L.LatexError:
                    pass
    return out


def read_legend_row(symbol_cell: str, unit_cell: str) -> tuple[dict | None, list[str], list[str]]:
    """A legend row's dimension (None if its unit cannot be read), symbol names and problems."""
    try:
        _, dim = U.read_unit(unit_cell)
    except U.UnitError as error:
        return None, [], [str(error)]
    names, problems = [], []
    for cell in _symbol_cells(symbol_cell):
        m = re.fullmatch(r"\s*(.+?)\s*\(([^()]*)\)\s*", cell)
        try:
            names.append(L.symbol_name(m.group(1) if m else cell))
        except L.LatexError as error:
            problems.append(str(error))
    return dim, names, problems


class Ambiguous:
    """The dimension of a symbol that the page's legends give two units."""

    def __init__(self, dims) -> None:
        self.dims = dims


@functools.lru_cache(maxsize=None)
def _legend(page_key: str, rows: tuple) -> tuple[dict, list[str]]:
    dims, problems = {}, []
    for source, symbol_cell, meaning, unit_cell in rows:
        dim, names, _ = read_legend_row(symbol_cell, unit_cell)
        for name in names:
            known = dims.get(name)
            if known is not None and not isinstance(known, Ambiguous) and known != dim:
                dims[name] = Ambiguous([known, dim])
            elif isinstance(known, Ambiguous):
                known.dims.append(dim)
            else:
                dims[name] = dim
    return dims, problems


def legend_dimensions(page: Page) -> tuple[dict, list[str]]:
    rows = tuple((block.source, row[0], row[1], row[2]) for block, row in _legend_rows(page))
    return _legend(page.id, rows)


# --- The walk ---------------------------------------------------------------------------------

_DIMENSIONLESS_FUNCTIONS = (sp.exp, sp.log, sp.sin, sp.cos, sp.tan, sp.cot, sp.sec, sp.csc,
                            sp.asin, sp.acos, sp.atan, sp.acot, sp.sinh, sp.cosh, sp.tanh,
                            sp.coth, sp.asinh, sp.acosh, sp.atanh, sp.erf, sp.erfc, sp.gamma,
                            sp.factorial, sp.binomial, sp.sinc, sp.Si, sp.Ci, sp.Ei)


class Walker:
    def __init__(self, legend: dict, ctx: L.Context) -> None:
        self.legend = legend
        self.ctx = ctx

    def of_symbol(self, s: sp.Symbol):
        name = s.name
        if s == L.PM:
            return {}
        if name.startswith("base:"):
            return {name[5:]: Fraction(1)}
        if name.startswith("unit:"):
            return U.read_unit(self.ctx.units[name])[1]
        found = self.lookup(name)
        if found is None:
            raise DimensionError(f"{self.latexish(name)} is not in a legend of its page")
        if isinstance(found, Ambiguous):
            raise DimensionError(f"{self.latexish(name)} has several units on its page ("
                                 + ", ".join(show(d) for d in found.dims) + "): say which it is here")
        return found

    def lookup(self, name: str):
        """A symbol's dimension from the legend, or from the legend entry of what it is made
        from: Δx and dx as x, E° and p* as E and p, ẋ as x per time. None if not found."""
        if name in self.legend:
            return self.legend[name]
        for mark in L._MARKS:
            if name.endswith(mark):
                found = self.lookup(name[: -len(mark)])
                if found is not None:
                    return found
        for prefix in ("Delta:", "delta:", "d:"):
            if name.startswith(prefix):
                return self.lookup(name[len(prefix):])
        if name.startswith("p:"):
            return {}
        if name == "nabla":
            return {"m": Fraction(-1)}
        if name.startswith("conc:"):
            return {"mol": Fraction(1), "m": Fraction(-3)}
        for accent, order in (("_dddot", 3), ("_ddot", 2), ("_dot", 1)):
            if name.endswith(accent):
                found = self.lookup(name[: -len(accent)])
                return None if found is None else _times(found, {"s": Fraction(-order)})
        return None

    @staticmethod
    def latexish(name: str) -> str:
        return name.replace("bold_", "bold ").replace("Delta:", "Δ")

    def __call__(self, e):
        if isinstance(e, L.SeriesSum):
            return self(sum(e.terms[1:], e.terms[0])) if e.terms else ANY
        if isinstance(e, sp.MatrixBase):
            dims = [self(x) for x in e]
            first = next((d for d in dims if d != ANY), ANY)
            for d in dims:
                if not _same(d, first):
                    raise DimensionError("a vector whose components differ in dimension")
            return first
        if isinstance(e, (int, float)) or (isinstance(e, sp.Basic) and e.is_number and not e.free_symbols):
            return ANY if e == 0 else {}
        if isinstance(e, sp.Symbol):
            return self.of_symbol(e)
        if isinstance(e, sp.Add):
            dims = [self(a) for a in e.args]
            first = next((d for d in dims if d != ANY), ANY)
            for d, a in zip(dims, e.args):
                if not _same(d, first):
                    raise DimensionError(f"terms of different dimensions: {first and show(first)} "
                                         f"and {show(d)} ({a})")
            return first
        if isinstance(e, sp.Mul):
            out = {}
            for a in e.args:
                out = _times(out, self(a))
            return out
        if isinstance(e, sp.Pow):
            base, exponent = e.args
            ed = self(exponent)
            if ed not in ({}, ANY):
                raise DimensionError(f"an exponent with a dimension ({exponent})")
            bd = self(base)
            if exponent.is_number:
                return _scale(bd, Fraction(str(sp.nsimplify(exponent))))
            if bd not in ({}, ANY):
                raise DimensionError(f"a power {e} of a quantity with a dimension to a symbolic exponent")
            return {}
        if isinstance(e, sp.Derivative):
            d = self(e.expr)
            for var, count in e.variable_count:
                d = _times(d, self(var), -int(count))
            return d
        if isinstance(e, sp.Integral):
            d = self(e.function)
            for limit in e.limits:
                d = _times(d, self(limit[0]))
                for bound in limit[1:]:
                    if not _same(self(bound), self(limit[0])):
                        raise DimensionError(f"an integral's limit {bound} of another dimension")
            return d
        if isinstance(e, (sp.Sum, sp.Product)):
            return self(e.function)
        if isinstance(e, sp.Abs) or isinstance(e, (sp.re, sp.im, sp.conjugate, sp.floor, sp.ceiling)):
            return self(e.args[0])
        if isinstance(e, (sp.Max, sp.Min)):
            dims = [self(a) for a in e.args]
            return dims[0]
        if isinstance(e, sp.core.function.AppliedUndef):
            return self.of_symbol(L.symbol(e.func.__name__))
        if isinstance(e, sp.Limit):
            return self(e.args[0])
        if isinstance(e, _DIMENSIONLESS_FUNCTIONS) or isinstance(e, sp.Function):
            for a in e.args:
                d = self(a)
                if d not in ({}, ANY):
                    raise DimensionError(f"{type(e).__name__} of a quantity with dimension "
                                         f"{show(d)} ({a})")
            return {}
        if isinstance(e, sp.Piecewise):
            return self(e.args[0][0])
        raise DimensionError(f"cannot tell the dimension of {e}")


def _relation_problems(walk: Walker, relation: L.Relation) -> list[str]:
    if relation.op in ("->", "in", "notin", "iff", "implies", "subset", "subseteq", "prop"):
        return []
    try:
        a, b = walk(relation.lhs), walk(relation.rhs)
    except DimensionError as error:
        return [f"{relation.text!r}: {error}"]
    if not _same(a, b):
        return [f"{relation.text!r}: its sides differ in dimension: {show(a)} against {show(b)}"]
    return []


def check_formula(text: str, page: Page, make) -> list[str]:
    if chemistry.is_reaction(text):
        return chemistry.check_reaction(text)
    legend, _ = legend_dimensions(page)
    ctx = make()
    try:
        formula = L.read_formula(text, ctx)
    except L.LatexError as error:
        return [f"cannot read it for its dimensions: {error}"]
    walk = Walker(legend, ctx)
    out = check_constant_values(formula, page, ctx, text)
    for relation in formula.relations:
        out.extend(_relation_problems(walk, relation))
    if formula.expression is not None:
        try:
            walk(formula.expression)
        except DimensionError as error:
            out.append(f"{text!r}: {error}")
    for clause in formula.condition:
        if clause.relation is not None:
            out.extend(_relation_problems(walk, clause.relation))
    return out


def check_block(page: Page, index: int, make) -> list[str]:
    block = page.blocks[index]
    out = []
    if block.kind == "legend":
        out.extend(check_legend(block))
    elif block.kind == "formula":
        out.extend(check_formula(block.text, page, make))
    elif block.kind == "table":
        for r, row in enumerate(block.rows[1:], start=2):
            for cell in row:
                for span in re.findall(r"(?<!\\)\$(.+?)(?<!\\)\$", cell):
                    if chemistry.is_reaction(span) or _plain_data(span):
                        continue
                    found = check_formula(span, page, make)
                    # A cell that cannot be read is data, not a formula; only real faults count.
                    out.extend(f"row {r}: {p}" for p in found if not p.startswith("cannot read"))
    return out


def _plain_data(span: str) -> bool:
    """A cell of data rather than a formula: numbers, and upright names such as NH_4^+."""
    rest = re.sub(r"\\(?:mathrm|mathsf)\{(?:[^{}]|\{[^{}]*\})*\}", "", span)
    return not re.search(r"[A-Za-z]", re.sub(r"\\(?:times|cdot|,|;|!|circ|text\{[^}]*\})", "", rest))




# --- Quantities -------------------------------------------------------------------------------


@functools.lru_cache(maxsize=1)
def quantities() -> dict[str, dict]:
    """Quantity names (lower case) and the dimension of their coherent SI unit."""
    import warnings  # noqa: PLC0415

    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        import pint  # noqa: PLC0415

        registry = pint.UnitRegistry()
    table = {}
    pint_names = {"[length]": "m", "[mass]": "kg", "[time]": "s", "[current]": "A",
                  "[temperature]": "K", "[substance]": "mol", "[luminosity]": "cd"}
    for path in sorted((HERE / "quantities").glob("*.tsv")):
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
            if not line.strip() or line.startswith("#"):
                continue
            name, _, unit = line.partition("\t")
            if not unit:
                raise ValueError(f"{path.name}:{number}: a quantity needs a tab and its unit")
            unit = unit.strip()
            if unit == "dimensionless":
                dim = {}
            else:
                dimensionality = registry.parse_expression(unit).dimensionality
                dim = {pint_names[k]: Fraction(v).limit_denominator(12) for k, v in dimensionality.items() if v}
            table[name.strip().lower()] = dim
    return table


_PREPOSITIONS = {"of", "on", "per", "in", "at", "for", "with", "from", "to", "by", "between",
                 "across", "through", "along", "around", "into", "under", "over", "the", "a", "an"}


def quantity_of(meaning: str) -> str | None:
    """The quantity a legend row's meaning names. Of the quantity names it holds as whole
    words (or plurals), those that do not follow a preposition are its head ("force on
    charge 1" is a force); of those, the longest ("molar heat capacity", not "heat capacity")."""
    plain = re.sub(r"[‐‑‒–—−]", "-", meaning.lower().replace("$", " "))
    text = " " + re.sub(r"[^a-z0-9' -]+", " ", plain) + " "
    spans = []
    for name in quantities():
        for form in (f" {name} ", f" {name}s ", f" {name}es "):
            at = text.find(form)
            if at >= 0:
                spans.append((at, at + len(form), name))
    # A name inside a longer one ("volume" in "specific volume") is not a candidate.
    whole = [s for s in spans if not any(o != s and o[0] <= s[0] and s[1] <= o[1] for o in spans)]
    found = [(bool(text[:at].split()) and text[:at].split()[-1] in _PREPOSITIONS, -len(name), name)
             for at, _, name in whole]
    return min(found)[2] if found else None


def check_legend(block: Block) -> list[str]:
    """Each row: its symbols read, its unit read and a unit of the quantity it names."""
    out = []
    for r, row in enumerate(block.rows, start=1):
        symbol_cell, meaning, unit_cell = row
        where = f"row {r} ({symbol_cell})"
        dim, _, problems = read_legend_row(symbol_cell, unit_cell)
        out.extend(f"{where}: {p}" for p in problems)
        if dim is None:
            continue
        name = quantity_of(meaning)
        if name is None:
            out.append(f"{where}: no known quantity in {meaning!r} "
                       "(add it to tools/content/quantities/)")
        elif quantities()[name] != dim:
            out.append(f"{where}: {unit_cell} is not a unit of {name} ({show(quantities()[name])})")
    return out


# --- Constants --------------------------------------------------------------------------------

# Quantity name -> (SI value, relative tolerance of the page's value, its symbol): an exact
# value cut short with \ldots is known to one unit of its last digit.
CONSTANTS: dict[str, list[tuple[object, float, str]]] = {}


def _constant_name(name: str) -> str:
    """A constant's name as legends write it: CODATA's abbreviations spelt out."""
    name = name.lower().replace("mag. mom.", "magnetic moment").replace("mag.", "magnetic")
    return re.sub(r"[‐‑‒–—−]", "-", name).strip()


def load_constants(pages: list[Page]) -> None:
    """The values of the universal constants page, for the pages that use them."""
    CONSTANTS.clear()
    for page in pages:
        if page.sheet != "universal-constants.sheet":
            continue
        for block in page.blocks:
            if block.kind != "table" or [c.lower() for c in block.rows[0][:3]] != ["quantity", "symbol", "value"]:
                continue
            for row in block.rows[1:]:
                value_latex = " ".join(re.findall(r"(?<!\\)\$(.+?)(?<!\\)\$", row[2]))
                cut = r"\ldots" in value_latex
                value_latex = value_latex.replace(r"\ldots", "")
                try:
                    value = L.read_expression(value_latex, L.Context(physics=True))
                    factor, _ = U.read_unit(row[4])
                except (L.LatexError, U.UnitError):
                    continue
                si = sp.Rational(factor.numerator, factor.denominator) * value
                mantissa = re.match(r"[\d\\,.]+", value_latex.strip())
                digits = mantissa.group().replace("\\,", "") if mantissa else ""
                decimals = len(digits.partition(".")[2])
                ulp = 10.0 ** -decimals / float(digits) if cut and digits and float(digits) else 0.0
                CONSTANTS.setdefault(_constant_name(row[0]), []).append((si, ulp, row[1]))


def constants_of(page: Page) -> dict[str, list]:
    """Symbols of the page whose legend names a constant of the constants page."""
    out = {}
    names = sorted(CONSTANTS, key=len, reverse=True)
    for _, row in _legend_rows(page):
        meaning = " " + _constant_name(re.sub(r"\$[^$]*\$", " ", row[1])) + " "
        found = next((n for n in names if f" {n} " in meaning or meaning.strip() == n), None)
        if found is None:
            continue
        dim, symbols, _ = read_legend_row(row[0], row[2])
        for name in symbols:
            out[name] = CONSTANTS[found]
    return out


def check_constant_values(formula: L.Formula, page: Page, ctx: L.Context, text: str) -> list[str]:
    """A value written for a constant (c = 2.998 × 10^8 m s⁻¹) agrees with the constants page
    to the digits written: to its last digit under ≈, exactly under =."""
    from . import checks as C  # noqa: PLC0415

    known = constants_of(page)
    if not known:
        return []
    out = []
    unit_values = {L.symbol(name): U.as_sympy(latex) for name, latex in ctx.units.items()}
    base = set(U.BASE_SYMBOLS.values())
    sides = C._sides(text, len(formula.relations))
    for relation, side_text in zip(formula.relations, sides):
        if not isinstance(relation.lhs, sp.Symbol) or relation.lhs.name not in known:
            continue
        value = relation.rhs.xreplace(unit_values) if hasattr(relation.rhs, "xreplace") else relation.rhs
        if not hasattr(value, "free_symbols") or value.free_symbols - base:
            continue
        number = value.xreplace({b: 1 for b in base})
        tolerance = C.approximate_tolerance(side_text) * 1.0001 if relation.op == "~" else 1e-12
        if relation.op not in ("=", "~"):
            continue
        if not any(abs(complex(number) / complex(v) - 1) <= max(tolerance, ulp, 1e-12)
                   for v, ulp, _ in known[relation.lhs.name]):
            reference = ", ".join(str(sp.N(v, 12)) for v, _, _ in known[relation.lhs.name])
            out.append(f"{relation.text!r}: {relation.lhs.name} = {sp.N(number, 12)} in SI units, "
                       f"but the constants page gives {reference}")
    return out
