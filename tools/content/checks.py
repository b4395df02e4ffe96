"""The checks of one block: what its check line asks (docs/content-style.md), against the
formula or table as the reader sees it.

`check_block(page, index)` returns the problems of a block, each a sentence that names the
relation and a point where it fails. Sections: fingerprints; domains and random points;
relations at a point; the kinds of check.
"""

from __future__ import annotations

import dataclasses
import hashlib
import random
import re

import mpmath
import sympy as sp

from . import latex as L
from . import numeric as N
from .scene import Block, Page

POINTS = 10  # points at which a relation must hold
DISTRIBUTIONS = 6  # random distributions of the random variables a relation is tried on
TRIES = 600  # random draws allowed to find them
EXACT = 1e-20  # relative difference allowed where every part is computed exactly
APPROXIMATE = 1e-11  # where a sum, product or integral is computed numerically
LIMIT = 1e-7  # where a limit is found by extrapolation


class CheckError(ValueError):
    pass


# --- Fingerprints -------------------------------------------------------------------------


def fingerprint(block: Block) -> str:
    """8 hex digits that change whenever the block's text does (spacing aside)."""
    if block.rows:
        text = "\n".join(" | ".join(c.strip() for c in row) for row in block.rows)
    else:
        text = block.text
    text = " ".join(text.split())
    return hashlib.sha256(text.encode("utf-8")).hexdigest()[:8]


# --- Domains --------------------------------------------------------------------------------


def joint_distribution(variables: list, independent: bool, rng: random.Random):
    """Random finite distributions of random variables: a list of (probability, values)."""
    supports = [[N.random_value("R", rng) for _ in range(3)] for _ in variables]
    if independent:
        marginals = []
        for _ in variables:
            weights = [sp.Rational(rng.randint(1, 9)) for _ in range(3)]
            marginals.append([w / sum(weights) for w in weights])
        outcomes = [(sp.Integer(1), {})]
        for v, support, probabilities in zip(variables, supports, marginals):
            outcomes = [(p * q, {**values, v: x}) for p, values in outcomes
                        for x, q in zip(support, probabilities)]
        return outcomes
    import itertools  # noqa: PLC0415

    cells = list(itertools.product(*supports))
    weights = [sp.Rational(rng.randint(0, 9)) for _ in cells]
    weights[0] += 1  # never all zero
    return [(w / sum(weights), dict(zip(variables, cell))) for w, cell in zip(weights, cells)]


def with_moments(expr, outcomes: list):
    """E, Var and Cov replaced by their values over a finite joint distribution."""
    if not hasattr(expr, "has") or not expr.has(L.Expectation, L.Variance, L.Covariance):
        return expr

    def mean(e):
        e = with_moments(e, outcomes)
        return sum((p * e.xreplace(values) for p, values in outcomes), sp.Integer(0))

    expr = expr.replace(L.Variance, lambda e: mean(e**2) - mean(e) ** 2)
    expr = expr.replace(L.Covariance, lambda a, b: mean(a * b) - mean(a) * mean(b))
    return expr.replace(L.Expectation, mean)


@dataclasses.dataclass
class Domain:
    kinds: dict  # symbol -> R, N, N+, Z, P, C
    constraints: list  # (op, lhs, rhs)
    definitions: dict  # symbol or function -> expression
    limits: list  # (symbol, target) or ("<<", small, large)
    excluded: list  # (symbol, "Z") for z \notin \mathbb{Z}
    functions: dict  # name -> arity
    random: list = dataclasses.field(default_factory=list)  # random variables
    independent: bool = False
    test_functions: dict = dataclasses.field(default_factory=dict)  # f -> its random stand-in

    def substitute(self, expr):
        """Definitions put in, repeatedly, so that they may use each other."""
        if not self.definitions or not hasattr(expr, "xreplace"):
            return expr
        if isinstance(expr, sp.Basic) and expr.has(sp.Integral, sp.Sum, sp.Product):
            expr = N.fresh_bound(expr)  # an integration variable is not the x a clause defines
        symbols = {k: v for k, v in self.definitions.items() if isinstance(k, sp.Symbol)}
        applied = {k: v for k, v in self.definitions.items() if not isinstance(k, sp.Symbol)}
        if hasattr(expr, "atoms"):
            # dy/dx with y defined in a clause: y(x) is that definition.
            for call in expr.atoms(sp.core.function.AppliedUndef):
                defined = L.symbol(call.func.__name__)
                if defined in symbols and call not in applied:
                    expr = expr.xreplace({call: symbols[defined]})
        # A symbol is put in where it stands, so that d/dr u with u = f(r) differentiates f;
        # but a symbol that is a variable of differentiation (d/dR at R = r) is put in only
        # once its derivatives are taken.
        for _ in range(12):
            before = expr
            variables = _derivative_variables(expr)
            plain = {k: v for k, v in symbols.items() if k not in variables}
            if plain:
                expr = _xreplace(expr, plain)
            if any(k in variables for k in symbols):
                expr = _derivatives_done(expr)
                expr = _xreplace(expr, {k: v for k, v in symbols.items() if k in variables})
            for lhs, rhs in applied.items():
                fn = sp.Lambda(lhs.args, rhs)
                expr = expr.replace(lhs.func, fn)
            if expr == before:
                return expr
        raise CheckError("definitions that go round in a circle")


def _dotted_definitions(definitions: dict) -> dict:
    """ẋ and ẍ of a quantity x defined as a function of t: its first and second derivatives."""
    t = L.symbol("t")
    out = {}
    for lhs, rhs in definitions.items():
        if isinstance(lhs, sp.Symbol) and hasattr(rhs, "has") and rhs.has(t):
            for suffix, order in (("_dot", 1), ("_ddot", 2), ("_dddot", 3)):
                dotted = L.symbol(lhs.name + suffix)
                if dotted not in definitions:
                    out[dotted] = sp.Derivative(rhs, t, order)
    return out


def _xreplace(expr, mapping: dict):
    if isinstance(expr, sp.MatrixBase):
        return expr.applyfunc(lambda e: e.xreplace(mapping))
    return expr.xreplace(mapping)


def _derivative_variables(expr) -> set:
    if isinstance(expr, sp.MatrixBase):
        return set().union(*[_derivative_variables(e) for e in expr]) if expr else set()
    if not hasattr(expr, "atoms"):
        return set()
    return {v for d in expr.atoms(sp.Derivative) for v, _ in d.variable_count}


def _derivatives_done(expr):
    if isinstance(expr, sp.MatrixBase):
        return expr.applyfunc(_derivatives_done)
    return expr.replace(lambda e: isinstance(e, sp.Derivative), lambda e: e.doit())


def domain_of(clauses: list[L.Clause], ctx: L.Context) -> Domain:
    d = Domain({}, [], {}, [], [], dict(ctx.functions))
    for clause in clauses:
        if clause.kind == "member":
            for s in clause.symbols:
                if clause.shape:
                    continue
                if clause.domain.startswith("not"):
                    d.excluded.append((s, clause.domain[3:]))
                elif clause.domain == "interval":
                    low, high, closed_low, closed_high = clause.shape or (None, None, None, None)
                else:
                    d.kinds[s] = clause.domain
            if clause.domain == "interval":
                raise CheckError("an interval as a domain: write a < x < b")
        elif clause.kind == "prime":
            for s in clause.symbols:
                d.kinds[s] = "P"
        elif clause.kind == "define":
            r = clause.relation
            d.definitions[r.lhs] = r.rhs
        elif clause.kind == "constraint":
            r = clause.relation
            if r.op in ("<<", ">>"):
                small, large = (r.lhs, r.rhs) if r.op == "<<" else (r.rhs, r.lhs)
                d.limits.append(("<<", small, large))
            else:
                d.constraints.append((r.op, r.lhs, r.rhs))
        elif clause.kind == "limit":
            d.limits.append(("->", clause.symbols[0], clause.value))
        elif clause.kind == "random":
            d.random.extend(clause.symbols)
            d.independent = d.independent or clause.domain == "independent"
    d.definitions.update(_dotted_definitions(d.definitions))
    return d


_HOLDS = {
    "<": lambda a, b: a < b, ">": lambda a, b: a > b, "<=": lambda a, b: a <= b,
    ">=": lambda a, b: a >= b, "!=": lambda a, b: abs(a - b) > 1e-12 * max(1, abs(a), abs(b)),
    "=": lambda a, b: abs(a - b) <= 1e-12 * max(1, abs(a), abs(b)),
}


def _real(v) -> float:
    z = complex(v)
    if abs(z.imag) > 1e-12 * max(1.0, abs(z.real)):
        raise N.EvaluationError("a complex number in a comparison")
    return z.real


def points(free: list, domain: Domain, rng: random.Random, wanted: int = POINTS):
    """Random points of the domain: dicts from symbol to number, and how many draws it took."""
    found, tries = [], 0
    bounds = _constant_bounds(free, domain)
    while len(found) < wanted and tries < TRIES:
        tries += 1
        values = {}
        for s in free:
            kind = domain.kinds.get(s, "R")
            if kind == "R" and s in bounds and tries % 4:
                values[s] = N.random_between(*bounds[s], rng)
            else:
                values[s] = N.random_value(kind, rng)
        if _in_domain(values, domain):
            found.append(values)
    return found


def _constant_bounds(free: list, domain: Domain) -> dict:
    """For each variable, the constant bounds its conditions give it (x > 0, 0 < t < 2π)."""
    bounds: dict = {}
    for op, lhs, rhs in domain.constraints:
        if op not in ("<", "<=", ">", ">="):
            continue
        for var, other, var_left in ((lhs, rhs, True), (rhs, lhs, False)):
            if var in free and not _free(other):
                try:
                    value = float(sp.N(domain.substitute(other)))
                except (TypeError, ValueError):
                    continue
                low, high = bounds.get(var, (None, None))
                upper = (op in ("<", "<=")) == var_left
                if upper:
                    high = value if high is None else min(high, value)
                else:
                    low = value if low is None else max(low, value)
                bounds[var] = (low, high)
    return bounds


def _in_domain(values: dict, domain: Domain) -> bool:
    if any(L.PM in _free(lhs) | _free(rhs) for _, lhs, rhs in domain.constraints) and L.PM not in values:
        return all(_in_domain({**values, L.PM: sp.Integer(sign)}, domain) for sign in (1, -1))
    try:
        for op, lhs, rhs in domain.constraints:
            a = N.value_at(N.with_test_functions(domain.substitute(lhs), domain.test_functions), values)
            b = N.value_at(N.with_test_functions(domain.substitute(rhs), domain.test_functions), values)
            if op == "=":
                # A definition is put in already; any other equality (gcd(a, p) = 1) must hold.
                if not N.close(a, b, 1e-20):
                    return False
                continue
            if op == "!=":
                if abs(complex(a) - complex(b)) <= 1e-12 * max(1, abs(complex(a))):
                    return False
                continue
            if not _HOLDS[op](_real(a), _real(b)):
                return False
        for s, kind in domain.excluded:
            v = N.value_at(domain.substitute(s), values)
            if kind == "Z" and abs(complex(v) - round(complex(v).real)) < 1e-9:
                return False
        return True
    except N.EvaluationError:
        return False


# --- Relations at a point --------------------------------------------------------------------


def _literals(text: str) -> list[str]:
    """The numbers written in a piece of LaTeX, but exponents: the digits a reader trusts."""
    cleaned = re.sub(r"\^\s*\{[^}]*\}|\^\s*-?\d", "", text)
    cleaned = re.sub(r"\\times\s*10", "", cleaned)
    return [m.replace("\\,", "") for m in re.findall(r"\d+(?:\\,\d{3})*(?:\.\d+(?:\\,\d{1,3})*)?", cleaned)]


def approximate_tolerance(side_text: str) -> float:
    """Relative half unit in the last place of the least precise number of a side."""
    worst = 0.0
    literals = _literals(side_text)
    if any("." in x for x in literals):
        literals = [x for x in literals if "." in x]
    for literal in literals:
        value = float(literal)
        if value == 0:
            continue
        decimals = len(literal.partition(".")[2])
        worst = max(worst, 0.5 * 10.0 ** (-decimals) / value)
    return worst


def relation_holds(op: str, a, b, tolerance: float, modulus=None) -> bool:
    if op in ("=", "==") and modulus is not None:
        m = N.to_mp(modulus).real
        q = (N.to_mp(a) - N.to_mp(b)) / m
        return abs(q - mpmath.nint(q.real)) < 1e-9
    if op == "~":
        return N.close(a, b, tolerance, floor=0.0)  # its digits are relative to its size
    if op in ("=", "=="):
        return N.close(a, b, tolerance)
    if op == "!=":
        return not N.close(a, b, 1e-15)
    za, zb = N.to_mp(a), N.to_mp(b)
    if abs(za.imag) > 1e-20 * max(1, abs(za)) or abs(zb.imag) > 1e-20 * max(1, abs(zb)):
        raise N.EvaluationError("a complex number in a comparison")
    ra, rb = za.real, zb.real
    slack = tolerance * max(mpmath.mpf(1), abs(ra), abs(rb))
    return {"<": ra < rb + slack, ">": ra > rb - slack, "<=": ra <= rb + slack,
            ">=": ra >= rb - slack}[op]


def _show(values: dict) -> str:
    return ", ".join(f"{k} = {sp.N(v, 6)}" for k, v in sorted(values.items(), key=lambda kv: str(kv[0])))


@dataclasses.dataclass
class Prepared:
    """A relation ready for numbers: sides with definitions in and test functions in place."""

    op: str
    lhs: object
    rhs: object
    text: str
    tolerance: float
    modulus: object = None


def prepare(relation: L.Relation, domain: Domain, ctx: L.Context, functions: dict,
            rhs_text: str, lhs_text: str = "", seed: int = 0) -> Prepared:
    lhs, rhs = relation.lhs, relation.rhs
    if isinstance(lhs, L.SeriesSum) or isinstance(rhs, L.SeriesSum):
        raise CheckError("a series with \\cdots: checked against its Taylor expansion")
    args = None
    both = [lhs, rhs]
    for side in both:
        if hasattr(side, "atoms"):
            guess = L._guess_arguments(side, None) if any(
                isinstance(a, L._Bare) for a in side.atoms(sp.Symbol)) else None
            args = args or guess
    lhs = L.resolve_bare(lhs, ctx, args)
    rhs = L.resolve_bare(rhs, ctx, args)
    lhs, rhs = domain.substitute(lhs), domain.substitute(rhs)
    lhs, rhs = N.with_test_functions(lhs, functions), N.with_test_functions(rhs, functions)
    lhs, rhs = _real_derivatives(lhs, domain), _real_derivatives(rhs, domain)
    if domain.random:
        outcomes = joint_distribution(domain.random, domain.independent,
                                      random.Random(f"{relation.text}:{seed}"))
        lhs, rhs = with_moments(lhs, outcomes), with_moments(rhs, outcomes)
        left = (_free(lhs) | _free(rhs)) & set(domain.random)
        if left:
            raise CheckError(f"a random variable outside E, Var or Cov: {sorted(map(str, left))}")
    op = relation.op
    tolerance = APPROXIMATE if (N.has_approximate_parts(lhs) or N.has_approximate_parts(rhs)) else EXACT
    if any(hasattr(side, "has") and side.has(sp.Limit) for side in (lhs, rhs)):
        tolerance = LIMIT  # extrapolated to the limit point, not computed there
    if op == "~":
        tolerance = approximate_side_tolerance(lhs_text, rhs_text) * 1.0001
        if tolerance == 0:
            raise CheckError("a \\approx with no decimal number and no limit clause (x \\to a, x \\ll y)")
    modulus = domain.substitute(relation.modulus) if relation.modulus is not None else None
    return Prepared(op, lhs, rhs, relation.text, tolerance, modulus)


def _real_derivatives(expr, domain: Domain):
    """Derivatives taken with the variables real unless declared complex: sympy differentiates
    |x| and ln|x| only for real x."""
    if not hasattr(expr, "has") or not expr.has(sp.Derivative):
        return N.differentiate_out(expr)
    real = {s: sp.Dummy(s.name, real=True) for s in _free(expr)
            if domain.kinds.get(s, "R") != "C" and s != L.PM and not s.name.startswith("base:")}
    done = N.differentiate_out(_xreplace(expr, real))
    return _xreplace(done, {v: k for k, v in real.items()})


def _real_diff(expr, variable, domain: Domain):
    """d/dx of an expression with indefinite integrals in it (∫f dx gives f, never an
    integration), the variables real unless declared complex."""
    real = {s: sp.Dummy(s.name, real=True) for s in _free(expr) | {variable}
            if domain.kinds.get(s, "R") != "C" and s != L.PM and not s.name.startswith("base:")}
    done = sp.diff(_xreplace(expr, real), real.get(variable, variable))
    return _xreplace(done, {v: k for k, v in real.items()})


def _indefinite(expr) -> sp.Symbol | None:
    if not hasattr(expr, "atoms"):
        return None
    for node in expr.atoms(sp.Integral):
        if any(len(lim) == 1 for lim in node.limits):
            return node.limits[0][0]
    return None


def _free(expr) -> set:
    if isinstance(expr, sp.MatrixBase):
        out = set()
        for e in expr:
            out |= _free(e)
        return out
    return set(getattr(expr, "free_symbols", set()))


def check_relations(relations: list[L.Relation], sides: list[str], domain: Domain,
                    ctx: L.Context, rng: random.Random, lefts: list[str] | None = None) -> list[str]:
    """Every relation holds at random points of the domain: the problems found."""
    problems = []
    functions = {name: N.test_function(name, arity, rng) for name, arity in domain.functions.items()}
    for name in _positive_functions(domain) & set(functions):
        functions[name] = N.positive_function(name, domain.functions[name], rng)
    for name in ctx.complex_functions & set(functions):
        functions[name] = N.sequence(name, rng, complex_values=True) if domain.functions[name] == 1 \
            else functions[name]
    functions.update(_sequences(relations, domain, functions, rng))
    domain.test_functions = functions
    lefts = lefts or [""] * len(relations)
    for relation, rhs_text, lhs_text in zip(relations, sides, lefts):
        if relation.op in ("<<", ">>", "prop", "sim", "->", "iff", "implies", "subset",
                           "subseteq", "in", "notin"):
            problems.append(f"{relation.text!r}: the relation {relation.op} cannot be checked by numbers")
            continue
        if isinstance(relation.lhs, L.SeriesSum) or isinstance(relation.rhs, L.SeriesSum):
            problems.extend(check_series(relation, domain, ctx, rng))
            continue
        if relation.op == "~" and domain.limits:
            problems.extend(check_limit(relation, domain, ctx, rng, functions))
            continue
        # Random variables: several random distributions, since one could happen to satisfy
        # a false inequality.
        for seed in range(DISTRIBUTIONS if domain.random else 1):
            try:
                prepared = prepare(relation, domain, ctx, functions, rhs_text, lhs_text, seed)
            except (CheckError, L.LatexError) as error:
                problems.append(f"{relation.text!r}: {error}")
                break
            variable = _indefinite(prepared.lhs) or _indefinite(prepared.rhs)
            if variable is not None:
                # An antiderivative: the two sides have the same derivative (real x: ln|x|).
                prepared.lhs = _real_diff(prepared.lhs, variable, domain)
                prepared.rhs = _real_diff(prepared.rhs, variable, domain)
            found = _at_points(prepared, domain, rng)
            if found:
                problems.extend(found)
                break
    return problems


def _positive_functions(domain: Domain) -> set:
    """Declared functions that a condition keeps positive: u(x) > 0, f(x) \\ge 0."""
    out = set()
    for op, lhs, rhs in domain.constraints:
        if op in (">", ">=") and rhs == 0 and L._is_applied(lhs):
            out.add(lhs.func.__name__)
    return out


def _sequences(relations, domain: Domain, functions: dict, rng: random.Random) -> dict:
    """Test terms for the sequences of sums (x_i inside a sum over i): positive ones where a
    condition says x_i > 0 or x_i \\ge 0."""
    out = {}
    sides = [side for r in relations for side in (r.lhs, r.rhs)] + list(domain.definitions.values())
    for relation in [L.Relation("=", side, 0) for side in sides]:
        for side in (relation.lhs,):
            if not hasattr(side, "atoms"):
                continue
            for applied in side.atoms(sp.core.function.AppliedUndef):
                name = applied.func.__name__
                if name in functions or name in out or any(
                        getattr(k, "func", None) == applied.func for k in domain.definitions):
                    continue
                positive = any(op in (">", ">=") and rhs == 0 and str(lhs).startswith(name + "_")
                               for op, lhs, rhs in domain.constraints)
                out[name] = N.positive_sequence(name, rng) if positive else \
                    N.sequence(name, rng) if len(applied.args) == 1 else N.test_function(name, len(applied.args), rng)
    # Conditions on the terms hold for every term, not for a symbol x_i of their own.
    domain.constraints = [c for c in domain.constraints
                          if not any(str(c[1]).startswith(n + "_") for n in out)]
    return out


def _at_points(prepared: Prepared, domain: Domain, rng: random.Random) -> list[str]:
    free = sorted(_free(prepared.lhs) | _free(prepared.rhs) | _free(prepared.modulus), key=str)
    free = [s for s in free if s != L.PM]
    signs = [1, -1] if (L.PM in _free(prepared.lhs) | _free(prepared.rhs)) else [1]
    for s in list(domain.kinds):
        if s not in free and isinstance(s, sp.Symbol):
            pass
    constrained = set()
    for op, lhs, rhs in domain.constraints:
        constrained |= _free(domain.substitute(lhs)) | _free(domain.substitute(rhs))
    free_all = sorted(set(free) | (constrained - {L.PM}), key=str)
    found = points(free_all, domain, rng) if free_all else [{}]
    if not found:
        return [f"{prepared.text!r}: no point of its domain found in {TRIES} draws"]
    evaluated = 0
    for values in found:
        for sign in signs:
            at = dict(values)
            at[L.PM] = sp.Integer(sign)
            try:
                if prepared.modulus is not None:
                    # Congruences in exact integers: 6^40 has more digits than any float keeps.
                    exact = [sp.sympify(e).xreplace(at).doit() for e in (prepared.lhs, prepared.rhs, prepared.modulus)]
                    if all(e.is_Integer for e in exact):
                        if (exact[0] - exact[1]) % exact[2] != 0:
                            return [f"{prepared.text!r} fails at {_show(values)}: {exact[0]} is not "
                                    f"{exact[1]} modulo {exact[2]}"]
                        evaluated += 1
                        continue
                a = N.value_at(prepared.lhs, at)
                b = N.value_at(prepared.rhs, at)
                modulus = None if prepared.modulus is None else N.value_at(prepared.modulus, at)
            except N.EvaluationError:
                continue
            evaluated += 1
            try:
                holds = relation_holds(prepared.op, a, b, prepared.tolerance, modulus)
            except N.EvaluationError as error:
                return [f"{prepared.text!r}: {error} at {_show(values)}"]
            if not holds:
                where = _show(values) + (f", ± = {'+' if sign > 0 else '-'}" if len(signs) > 1 else "")
                return [f"{prepared.text!r} fails at {where or 'its only value'}: "
                        f"{sp.N(a, 12)} against {sp.N(b, 12)}"]
    if evaluated < max(1, len(found) // 2):
        return [f"{prepared.text!r}: could be evaluated at only {evaluated} of {len(found)} points"]
    return []


def _with_constrained(free: list, domain: Domain, exclude: set) -> list:
    """The variables to draw: those of the formula and those its conditions hold."""
    held = set(free)
    for _, lhs, rhs in domain.constraints:
        held |= _free(domain.substitute(lhs)) | _free(domain.substitute(rhs))
    return sorted(held - exclude - {L.PM}, key=str)


def check_series(relation: L.Relation, domain: Domain, ctx: L.Context, rng: random.Random) -> list[str]:
    series, other = (relation.rhs, relation.lhs) if isinstance(relation.rhs, L.SeriesSum) else \
        (relation.lhs, relation.rhs)
    if relation.op != "=":
        return [f"{relation.text!r}: a series with \\cdots must be an equality"]
    variable, point = None, sp.Integer(0)
    for kind, a, b in domain.limits:
        if kind == "->":
            variable, point = a, b
    functions = {name: N.test_function(name, arity, rng) for name, arity in domain.functions.items()}
    terms = [N.differentiate_out(N.with_test_functions(domain.substitute(t), functions)) for t in series.terms]
    other = N.differentiate_out(N.with_test_functions(domain.substitute(L.resolve_bare(other, ctx, None)), functions))
    if variable is None:
        free = set().union(*[_free(t) for t in terms]) if terms else set()
        candidates = [s for s in free if s.name in ("x", "z", "t", "h", "u", "w", "theta")]
        if len(candidates) != 1:
            return [f"{relation.text!r}: say about which variable the series is (x \\to 0)"]
        variable = candidates[0]
    t = sp.Symbol("series_t")
    order = 0
    for term in terms:
        shifted = sp.expand(term.subs(variable, point + t))
        try:
            order = max(order, sp.Poly(shifted, t).degree())
        except sp.PolynomialError:
            return [f"{relation.text!r}: a term {term} that is not a power of {variable} - {point}"]
    others = sorted((_free(other) | set().union(*[_free(x) for x in terms])) - {variable}, key=str)
    fixed = dataclasses.replace(domain, constraints=[
        c for c in domain.constraints if variable not in _free(domain.substitute(c[1])) | _free(domain.substitute(c[2]))])
    others = _with_constrained(others, fixed, exclude={variable})
    found = points(others, fixed, rng, wanted=3) if others else [{}]
    if not found:
        return [f"{relation.text!r}: no point of its domain found for the series"]
    for values in found:
        given = sp.expand(sum(terms).subs(values).subs(variable, point + t))
        try:
            expansion = sp.series(other.subs(values).subs(variable, point + t), t, 0, order + 1).removeO()
        except Exception as error:  # sympy's series fails in several ways
            return [f"{relation.text!r}: sympy cannot expand it ({error})"]
        difference = sp.expand(expansion - given)
        size = max([abs(complex(c)) for c in sp.Poly(sp.expand(expansion), t).coeffs()] + [1.0]) \
            if sp.expand(expansion).is_polynomial(t) else 1.0
        try:
            leftover = [abs(complex(c)) for c in sp.Poly(difference, t).coeffs()] if difference != 0 else []
        except (sp.PolynomialError, TypeError):
            leftover = [] if sp.simplify(difference) == 0 else [1.0]
        if any(c > 1e-18 * size for c in leftover):
            return [f"{relation.text!r}: the terms differ from the expansion about {variable} = {point} "
                    f"by {difference.subs(t, variable - point)} (at {_show(values)})"]
    return []


def check_limit(relation: L.Relation, domain: Domain, ctx: L.Context, rng: random.Random,
                functions: dict) -> list[str]:
    """a \\approx b under x \\to a or x \\ll y: the ratio of the sides tends to 1."""
    lhs = N.with_test_functions(domain.substitute(L.resolve_bare(relation.lhs, ctx, None)), functions)
    rhs = N.with_test_functions(domain.substitute(L.resolve_bare(relation.rhs, ctx, None)), functions)
    kind, a, b = domain.limits[0]
    ratio = N.differentiate_out(lhs) / N.differentiate_out(rhs)
    # The error must vanish against the approximation's smallest term, not only against the
    # whole: 1 + x/3 is no approximation of sqrt(1 + x), though their ratio tends to 1.
    approximation = N.differentiate_out(rhs)
    expanded = sp.expand(approximation) if isinstance(approximation, sp.Basic) else approximation
    terms = list(expanded.args) if isinstance(expanded, sp.Add) else []
    free = sorted(_free(lhs) | _free(rhs), key=str)
    if kind == "->":
        movable = a
    else:
        # x ≪ y: one variable of the small side is made small (|x| ≪ 1, α ΔT ≪ 1), or, if it
        # has none, one of the large side large (N ≫ 1).
        small_free = [s for s in sorted(_free(a), key=str) if s in free]
        large_free = [s for s in sorted(_free(b), key=str) if s in free]
        movable = small_free[-1] if small_free else (large_free[-1] if large_free else None)
        if movable is None:
            return [f"{relation.text!r}: its limit clause names no variable of the formula"]
    others = [s for s in free if s != movable]
    # The other variables are drawn from the conditions that do not hold the one that moves.
    fixed = dataclasses.replace(domain, constraints=[
        c for c in domain.constraints if movable not in _free(domain.substitute(c[1])) | _free(domain.substitute(c[2]))])
    others = _with_constrained(others, fixed, exclude={movable})
    found = points(others, fixed, rng, wanted=3) if others else [{}]
    if not found:
        return [f"{relation.text!r}: no point of its domain found for the limit"]
    for values in found:
        errors = []
        # Floats, not exact numbers: n! at n = 10^6 is then a value of the gamma function. Not
        # too small: a difference quotient loses as many digits as the step is small.
        for eps in (sp.Float("1e-4", N.PRECISION), sp.Float("1e-6", N.PRECISION)):
            at = dict(values)
            try:
                if kind == "->":
                    target = b
                    at[a] = (1 / eps) if target == sp.oo else (-1 / eps if target == -sp.oo else target + eps)
                elif movable in _free(a):
                    at[movable] = N.random_value("R", rng) * 0 + abs(
                        N.value_at(domain.substitute(b), {**values, movable: 1})) * eps
                else:
                    at[movable] = abs(N.value_at(domain.substitute(a), values)) / eps
                r = N.value_at(ratio, at)
                scale = 1.0
                if terms:
                    sizes = [sp.Abs(N.value_at(t, at)) for t in terms]
                    smallest = min(x for x in sizes if x != 0) if any(x != 0 for x in sizes) else 0
                    whole = sp.Abs(N.value_at(approximation, at))
                    scale = N.to_mp(whole / smallest) if smallest else 1.0
            except N.EvaluationError as error:
                return [f"{relation.text!r}: {error} in the limit"]
            errors.append(float(abs(N.to_mp(r) - 1) * abs(scale)))
        # The error tends to zero: it is negligible, or it shrinks as the limit is neared (a
        # wrong first-order term leaves it constant). √ε errors (a weak acid's pH) shrink too.
        if not (errors[1] < 1e-8 or (errors[1] <= 0.5 * errors[0] and errors[1] < 1e-2)):
            return [f"{relation.text!r}: the ratio of its sides does not tend to 1 in the limit "
                    f"(off by {errors[1]:.3g} at {_show(values)})"]
    return []


# --- The kinds of check -------------------------------------------------------------------


def split_check(check: str) -> tuple[str, str, str]:
    """'rows: #1 = #2; x > 0' -> ('rows', '#1 = #2', 'x > 0')."""
    m = re.match(r"\s*(identity|rows|satisfies|example|ref|read)\b:?\s*(.*)", check, re.S)
    if not m:
        raise CheckError(f"an unknown kind of check {check.split()[0] if check.split() else check!r}")
    kind, rest = m.group(1), m.group(2)
    if kind in ("ref", "read"):
        return kind, rest, ""
    if kind in ("identity", "example"):
        return kind, "", rest.lstrip(";").strip()
    body, _, clauses = rest.partition(";")
    return kind, body.strip(), clauses.strip()


def math_spans(cell: str) -> list[str]:
    return re.findall(r"(?<!\\)\$(.+?)(?<!\\)\$", cell)


def cell_latex(cell: str) -> str | None:
    spans = math_spans(cell)
    if spans:
        return ", ".join(spans)
    plain = cell.strip()
    if re.fullmatch(r"-?\d+(?:\.\d+)?", plain):
        return plain
    return None


def side_texts(src: str) -> list[str]:
    """The text of each relation's right-hand side, in order, for \\approx tolerances."""
    body, _ = L.split_condition(src)
    parts = re.split(r"(?<![\\a-zA-Z])(=|<|>)|\\(?:approx|le|ge|leq|geq|ne|neq|equiv|simeq|ll|gg)(?![a-zA-Z])", body)
    texts = [p for p in parts[2::2]] if parts else []
    return [t or "" for t in texts]


def _lefts(src: str, count: int) -> list[str]:
    """The text of each relation's left-hand side, as _sides gives the right-hand ones."""
    body, _ = L.split_condition(src)
    pieces = re.split(r"\\approx|\\simeq|=|\\le(?:q)?(?![a-z])|\\ge(?:q)?(?![a-z])|<|>|\\ne(?:q)?(?![a-z])|\\equiv",
                      body)
    lefts = [re.split(r",?\s*\\quad", p)[-1] for p in pieces[:-1]] or [""]
    while len(lefts) < count:
        lefts.append("")
    return lefts[:count]


_PLAIN_NUMBER = re.compile(r"\s*[-−]?\s*[\d\\,.{}]+(?:\s*\\times\s*10\^\{?-?\d+\}?)?\s*(?:\\[ ,]\s*\\mathrm\{[^{}]*\}.*)?")


def approximate_side_tolerance(left: str, right: str) -> float:
    """The tolerance of a ≈: the last digit of the side that is a rounded number (either
    side: 0.052 \\approx 1/19), else of the numbers on its right."""
    plain = [t for t in (left, right) if t and _PLAIN_NUMBER.fullmatch(t.strip("{} "))]
    if plain:
        return max(approximate_tolerance(t) for t in plain)
    return approximate_tolerance(right)


def _sides(src: str, count: int) -> list[str]:
    body, _ = L.split_condition(src)
    pieces = re.split(r"\\approx|\\simeq|=|\\le(?:q)?(?![a-z])|\\ge(?:q)?(?![a-z])|<|>|\\ne(?:q)?(?![a-z])|\\equiv",
                      body)
    rhs = pieces[1:] if len(pieces) > 1 else [""]
    rhs = [re.split(r",?\s*\\quad", p)[0] for p in rhs]
    while len(rhs) < count:
        rhs.append("")
    return rhs[:count]


def _with_cells(text: str, cells: dict) -> str:
    """A row's relation with its cells written in: where \\approx finds its digits."""
    return re.sub(r"#(\d+)", lambda m: "{" + cells.get(m.group(1), "") + "}", text)


def _split_clauses(text: str) -> list[str]:
    """A check line's clauses, split at the semicolons outside braces."""
    return L.split_outside(text, ";")


def read_check_clauses(clauses_text: str, ctx: L.Context, rng: random.Random,
                       cells: dict | None = None) -> list[L.Clause]:
    """A check line's clauses, read twice: once for what they declare (functions, matrices,
    vectors), skipping what cannot be read before those are in force, then one by one with
    them in force; a definition whose right-hand side is a matrix makes its symbol that
    matrix for the clauses after it (P = A(AᵀA)⁻¹Aᵀ, then R = I cos θ + K sin θ)."""
    if not clauses_text:
        return []
    pieces = _split_clauses(clauses_text)
    for piece in pieces:
        try:
            L.declare(L.read_clauses(piece, ctx, cells), ctx, rng)
        except L.LatexError:
            pass  # read again below, once the declarations are known
    clauses = []
    for piece in pieces:
        read = L.read_clauses(piece, ctx, cells)
        for clause in read:
            if clause.kind == "define" and isinstance(clause.relation.rhs, sp.MatrixBase) and \
                    isinstance(clause.relation.lhs, sp.Symbol):
                ctx.matrices[clause.relation.lhs.name] = clause.relation.rhs
        clauses.extend(read)
    return clauses


def check_formula_identity(text: str, clauses_text: str, ctx_factory, rng: random.Random,
                           cells: dict | None = None, extra_clauses: list | None = None,
                           sides_text: str | None = None) -> list[str]:
    ctx = ctx_factory()
    clauses = read_check_clauses(clauses_text, ctx, rng, cells)
    formula = L.read_formula(text, ctx, cells)
    all_clauses = clauses + formula.condition + (extra_clauses or [])
    domain = domain_of(all_clauses, ctx)
    if not formula.relations:
        return [f"{text!r}: no relation to check"]
    written = sides_text or text
    sides = _sides(written, len(formula.relations))
    return check_relations(formula.relations, sides, domain, ctx, rng, _lefts(written, len(formula.relations)))


def check_rows(block: Block, body: str, clauses_text: str, ctx_factory, rng) -> list[str]:
    problems = []
    if block.kind != "table":
        return ["a rows check on a block that is not a table"]
    for clause in clauses_text.split(";"):
        if "#" in clause.partition("=")[0] and re.search(r"(?<![<>\\])=", clause):
            return [f"the clause {clause.strip()!r} relates cells: write each relation of a row "
                    "before the first ';', separated by \\quad"]
    parts = _split_top(body)
    for r, row in enumerate(block.rows[1:], start=2):
        cells = {}
        for i, cell in enumerate(row, start=1):
            latex = cell_latex(cell)
            if latex is not None:
                cells[str(i)] = latex
        for part in parts:
            used = set(re.findall(r"#(\d+)", part + " " + clauses_text))
            if not used <= set(cells):
                continue
            whole = re.fullmatch(r"\s*#(\d+)\s*", part)
            relation_text = cells[whole.group(1)] if whole else part
            try:
                found = check_formula_identity(relation_text, clauses_text, ctx_factory, rng, cells,
                                               sides_text=_with_cells(relation_text, cells))
            except (L.LatexError, CheckError, N.EvaluationError) as error:
                found = [str(error)]
            problems.extend(f"row {r}: {p}" for p in found)
    return problems


def _split_top(text: str) -> list[str]:
    parts, depth, current, i = [], 0, "", 0
    while i < len(text):
        c = text[i]
        if c in "{(":
            depth += 1
        elif c in "})":
            depth -= 1
        if depth == 0 and (text.startswith("\\quad", i) and not text.startswith("\\qquad", i)):
            parts.append(current.strip().rstrip(","))
            current = ""
            i += 5
            continue
        current += c
        i += 1
    parts.append(current.strip().rstrip(","))
    return [p for p in parts if p]


def check_satisfies(formula_text: str, target: str, clauses_text: str, above: str | None,
                    ctx_factory, rng) -> list[str]:
    ctx = ctx_factory()
    clauses = read_check_clauses(clauses_text, ctx, rng)
    formula = L.read_formula(formula_text, ctx)
    if not formula.relations or formula.relations[0].op != "=":
        return [f"{formula_text!r}: a satisfies check needs a formula y = ..."]
    lhs, rhs = formula.relations[0].lhs, formula.relations[0].rhs
    if isinstance(lhs, sp.Symbol) and isinstance(rhs, sp.MatrixBase):
        ctx.matrices[lhs.name] = rhs  # H = I − 2vvᵀ/(vᵀv): H is that matrix in what it satisfies
    if target == "above":
        if above is None:
            return ["satisfies above: no formula above it on the page"]
        target = above
    aim = L.read_formula(target, ctx)
    all_clauses = clauses + formula.condition + aim.condition
    domain = domain_of(all_clauses, ctx)
    if isinstance(lhs, L._Bare):
        args = L._guess_arguments(rhs, None) if _free(rhs) else (L.symbol("x"),)
        lhs = sp.Function(lhs.fname)(*args[:1])
    if L._is_applied(lhs):
        domain.definitions[lhs] = rhs
        domain.functions.pop(lhs.func.__name__, None)
    elif isinstance(lhs, sp.Symbol):
        if lhs.name in ctx.functions:
            x = L._guess_arguments(rhs, None)[0]
            fn = sp.Function(lhs.name)(x)
            domain.definitions[fn] = rhs
            domain.functions.pop(lhs.name, None)
        else:
            domain.definitions[lhs] = rhs
    else:
        return [f"{formula_text!r}: its left-hand side is not a symbol or a function"]
    for more in formula.relations[1:]:
        if more.op == "=" and isinstance(more.lhs, sp.Symbol) and not isinstance(more.lhs, L._Bare):
            domain.definitions[more.lhs] = more.rhs
    return check_relations(aim.relations, _sides(target, len(aim.relations)), domain, ctx, rng)


def check_example(text: str, clauses_text: str, ctx_factory, rng) -> list[str]:
    """Sides that are numbers (with units) agree, each with the next, in each chain."""
    from . import units  # noqa: PLC0415

    ctx = ctx_factory()
    clauses = read_check_clauses(clauses_text, ctx, rng)
    formula = L.read_formula(text, ctx)
    domain = domain_of(clauses + formula.condition, ctx)
    unit_values = {L.symbol(name): units.as_sympy(latex) for name, latex in ctx.units.items()}
    base = set(units.BASE_SYMBOLS.values())
    sides = _sides(text, len(formula.relations))
    chains: list[list[int]] = []
    for k, relation in enumerate(formula.relations):
        if k and relation.text == formula.relations[k - 1].text:
            chains[-1].append(k)
        else:
            chains.append([k])
    compared = 0
    for chain in chains:
        relations = [formula.relations[k] for k in chain]
        values = [relations[0].lhs] + [r.rhs for r in relations]
        texts = [""] + [sides[k] for k in chain]
        ops = [r.op for r in relations]
        previous = None
        for k, side in enumerate(values):
            value = domain.substitute(side)
            value = value.xreplace(unit_values) if hasattr(value, "xreplace") else value
            if _free(value) - base:
                previous = None
                continue
            if previous is not None:
                prev_value, prev_k = previous
                op = "~" if "~" in ops[prev_k:k] else "="
                tolerance = approximate_tolerance(texts[k]) * 1.0001 if op == "~" else 1e-12
                ratio = sp.simplify(value / prev_value)
                if _free(ratio):
                    return [f"{text!r}: sides {prev_k + 1} and {k + 1} differ in units ({ratio})"]
                r = complex(sp.N(ratio, 20))
                if op == "~" and tolerance == 0:
                    return [f"{text!r}: a \\approx with no decimal number"]
                if abs(r - 1) > max(tolerance, 1e-12):
                    return [f"{text!r}: side {k + 1} is {sp.N(value, 8)}, side {prev_k + 1} gives "
                            f"{sp.N(prev_value, 8)}"]
                compared += 1
            previous = (value, k)
    if compared == 0:
        return [f"{text!r}: no two sides are numbers to compare"]
    return []


def check_read_mark(block: Block, kind: str, rest: str) -> tuple[list[str], bool]:
    """(problems, whether the block still waits for its second reading)."""
    if kind == "ref":
        if not rest.strip():
            return ["a ref check names no source"], True
        return [], True
    m = re.match(r"([0-9a-f]{8})\s+(\S.*)", rest)
    if not m:
        return ["a read mark is 'read FINGERPRINT SOURCE'"], False
    if m.group(1) != fingerprint(block):
        return [f"read mark {m.group(1)} is stale: the block changed (now {fingerprint(block)}); "
                "it must be read again"], True
    return [], False
