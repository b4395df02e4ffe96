"""Numbers for the checks: random points of a domain, and the value of an expression there.

Values are computed with mpmath at 30 digits. Sums, products, integrals and limits are
computed numerically once every variable has its value; derivatives symbolically before.
"""

from __future__ import annotations

import math
import random

import mpmath
import sympy as sp

from . import latex as L

PRECISION = 30
mpmath.mp.dps = PRECISION

PRIMES = [2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53]


class EvaluationError(ValueError):
    pass


# --- Random points ------------------------------------------------------------------------


def _decimal(x: float) -> sp.Float:
    """A random real as a 30-digit float of six decimals: exact rationals would make powers
    such as (123/100)^(-2817/1000) crawl through exact arithmetic."""
    return sp.Float(repr(round(x, 6)), PRECISION)


def random_value(kind: str, rng: random.Random):
    """A random number of a kind: R (real), N, N+, Z, P (prime), C (complex), Q."""
    if kind in ("R", "Q", "interval"):
        pick = rng.random()
        if pick < 0.45:
            return _decimal(rng.uniform(-3, 3))
        if pick < 0.7:
            return _decimal(rng.uniform(-0.6, 0.6))
        sign = rng.choice((-1, 1))
        return _decimal(sign * 10 ** rng.uniform(-1.5, 1.3))
    if kind == "N":
        return sp.Integer(rng.randint(0, 12))
    if kind == "N+":
        return sp.Integer(rng.randint(1, 12))
    if kind == "Z":
        return sp.Integer(rng.randint(-9, 12))
    if kind == "P":
        return sp.Integer(rng.choice(PRIMES))
    if kind == "C":
        return random_value("R", rng) + sp.I * random_value("R", rng)
    raise EvaluationError(f"no random numbers of kind {kind}")


def random_between(low, high, rng: random.Random):
    """A random real within bounds, either of which may be missing."""
    if low is not None and high is not None:
        return _decimal(rng.uniform(low, high))
    if low is not None:
        return _decimal(low + 10 ** rng.uniform(-1.5, 1.3))
    return _decimal(high - 10 ** rng.uniform(-1.5, 1.3))


# --- Test functions for declared functions ---------------------------------------------------


def test_function(name: str, arity: int, rng: random.Random) -> sp.Lambda:
    """A smooth function of `arity` variables with random coefficients, for f, g, u, ..."""
    xs = sp.symbols(f"_{name}_0:{arity}")
    # Coefficients never zero: an affine stand-in would let identities that need curvature pass.
    a = [sp.Rational(rng.randint(1, 9) * rng.choice((-1, 1)), rng.randint(2, 7)) for _ in range(3 * arity + 3)]
    body = a[0]
    for i, x in enumerate(xs):
        body += a[1 + i] * x + a[1 + arity + i] * x**2 / 3
    phase = sum(a[1 + 2 * arity + i] * x for i, x in enumerate(xs)) / 2
    body += a[-2] * sp.sin(phase + a[-1]) + sp.exp(phase / 4) / 5
    return sp.Lambda(xs, body)


def positive_function(name: str, arity: int, rng: random.Random) -> sp.Lambda:
    """A random smooth function that is positive everywhere: the exponential of one."""
    inner = test_function(name, arity, rng)
    return sp.Lambda(inner.variables, sp.exp(inner.expr / 4))


def sequence(name: str, rng: random.Random, complex_values: bool = False) -> sp.Lambda:
    """Random terms x_1, x_2, ... of both signs (and complex if asked): sines of a quickly
    turning angle, so that neighbouring terms are unlike."""
    t = sp.Symbol(f"_{name}_i")
    def part():
        a, b = sp.Rational(rng.randint(5, 30), 7), sp.Rational(rng.randint(1, 9), 3)
        return sp.Rational(rng.randint(3, 9), 4) * sp.sin(a * t + b) + sp.Rational(rng.randint(-4, 4), 10)
    body = part() + (sp.I * part() if complex_values else 0)
    return sp.Lambda((t,), body)


def positive_sequence(name: str, rng: random.Random) -> sp.Lambda:
    """Random positive terms x_1, x_2, ... for a sequence whose terms a condition keeps > 0."""
    t = sp.Symbol(f"_{name}_i")
    a, b = sp.Rational(rng.randint(-9, 9), 10), sp.Rational(rng.randint(1, 9), 5)
    return sp.Lambda((t,), sp.exp(a * sp.sin(b * t + 1) + sp.cos(t) / 3))


def with_test_functions(expr, functions: dict[str, sp.Lambda]):
    if not functions or not hasattr(expr, "atoms"):
        return expr
    for name, fn in functions.items():
        expr = expr.replace(sp.Function(name), fn)
    return expr


# --- Values -----------------------------------------------------------------------------------


def _finite(value) -> bool:
    try:
        z = complex(value)
    except (TypeError, ValueError):
        return False
    return math.isfinite(z.real) and math.isfinite(z.imag)


def _mp(value):
    z = complex(sp.N(value, PRECISION)) if not isinstance(value, (int, float, complex)) else value
    return mpmath.mpc(z) if isinstance(z, complex) and z.imag else mpmath.mpf(z.real if isinstance(z, complex) else z)


def _sympy(value):
    """An mpmath number as a sympy one, complex or not."""
    if isinstance(value, mpmath.mpc):
        return sp.Float(value.real, PRECISION) + sp.I * sp.Float(value.imag, PRECISION)
    return sp.Float(value, PRECISION)


def _lambda(var, body):
    # mpmath for numbers; sympy's names for what mpmath lacks (a Product inside a limit).
    return sp.lambdify(var, body, modules=["mpmath", "sympy"])


def _numeric_sum(node: sp.Sum):
    """A sum, single or nested (sympy keeps Σ_k Σ_m as one Sum of two limits, innermost
    first): finite ones term by term, infinite ones by mpmath.nsum."""
    if len(node.limits) > 1:
        # The outermost index is the last limit: the inner sums are done for each of its values.
        *inner_limits, (k, low, high) = node.limits
        inner = sp.Sum(node.function, *inner_limits)
        low_v, high_v = sp.N(low, PRECISION), sp.N(high, PRECISION)
        if not (low_v.is_number and high_v.is_number) or high == sp.oo or high_v - low_v > 5000:
            raise EvaluationError("a nested sum the checker cannot do term by term")
        return sum((_numeric_sum(inner.subs(k, i)) if inner.subs(k, i).has(sp.Sum) else inner.subs(k, i)
                    for i in range(int(sp.floor(low_v)), int(sp.floor(high_v)) + 1)), sp.Integer(0))
    body, (k, low, high) = node.function, node.limits[0]
    low_v = sp.N(low, PRECISION)
    if not low_v.is_number:
        raise EvaluationError(f"a sum from {low}")
    if high in (sp.oo,) or (high.is_number and sp.N(high) > 20000):
        if body.free_symbols - {k}:
            raise EvaluationError("an infinite sum whose terms hold an unknown")
        fn = _lambda(k, body)
        return _sympy(mpmath.nsum(fn, [int(low_v), mpmath.inf]))
    high_v = sp.N(high, PRECISION)
    if not high_v.is_number:
        raise EvaluationError(f"a sum to {high}")
    lo, hi = int(sp.floor(low_v)), int(sp.floor(high_v))
    total = sp.Integer(0)
    for i in range(lo, hi + 1):
        term = body.subs(k, i)
        if term.has(sp.Subs):
            term = term.replace(lambda e: isinstance(e, sp.Subs), lambda e: e.doit())
        total += numeric_nodes(term) if term.has(sp.Sum, sp.Product, sp.Integral) else term
    return total


def _numeric_product(node: sp.Product):
    body, (k, low, high) = node.function, node.limits[0]
    lo, hi = sp.N(low), sp.N(high)
    if high == sp.oo:
        fn = _lambda(k, body)
        return _sympy(mpmath.nprod(fn, [int(lo), mpmath.inf]))
    total = sp.Integer(1)
    for i in range(int(lo), int(hi) + 1):
        total *= body.subs(k, i)
    return total


def _bound(value):
    return mpmath.inf if value == sp.oo else -mpmath.inf if value == -sp.oo else None


def _numeric_integral(node: sp.Integral):
    """A definite integral, single or multiple (∫∫ with inner limits that depend on the outer
    variables), by mpmath quadrature, innermost variable first."""
    if any(len(limit) != 3 for limit in node.limits):
        raise EvaluationError("an indefinite integral where a number is needed")
    variables = [limit[0] for limit in node.limits]
    body = _lambda(variables, node.function)
    bounds = []
    for k, (_, low, high) in enumerate(node.limits):
        outer = variables[k + 1 :]
        bounds.append(tuple(_bound(b) if _bound(b) is not None else _lambda(outer, b)
                            for b in (low, high)))

    def integrate(k: int, outer_values: list):
        low, high = (b if not callable(b) else b(*outer_values) for b in bounds[k])
        points = [low, 0, high] if (low, high) == (-mpmath.inf, mpmath.inf) else [low, high]
        if k == 0:
            return mpmath.quad(lambda v: body(v, *outer_values), points, maxdegree=8)
        return mpmath.quad(lambda v: integrate(k - 1, [v] + outer_values), points, maxdegree=6)

    return _sympy(mpmath.mpc(integrate(len(variables) - 1, [])))


def _numeric_limit(node: sp.Limit):
    """A limit by numbers: the value at the point where the function is continuous there,
    else Richardson extrapolation (mpmath.limit)."""
    body, var, target, direction = node.args
    side = str(direction)
    if target in (sp.oo, -sp.oo) and body.has(sp.Sum, sp.Product):
        outside = body.replace(lambda e: isinstance(e, (sp.Sum, sp.Product)), lambda e: sp.Integer(1))
        if var not in outside.free_symbols:
            # lim Σ_{k=0}^{n} a_k as n → ∞, with n nowhere else: the infinite sum itself.
            return numeric_nodes(body.subs(var, target))
    if side == "+-" and target not in (sp.oo, -sp.oo):
        try:
            direct = sp.N(body.subs(var, target), PRECISION)
            if direct.is_number and _finite(direct) and not direct.has(sp.nan, sp.zoo):
                return direct
        except (ZeroDivisionError, TypeError, ValueError):
            pass
    if body.has(sp.Integral, sp.Sum, sp.Product):
        # Numbers cannot run through an integral or a sum with a moving bound: sympy first.
        try:
            exact = sp.limit(body.doit(), var, target, dir=side)
            if exact.is_number and _finite(sp.N(exact)):
                return sp.N(exact, PRECISION)
        except Exception:  # sympy fails in many ways; numbers are tried next
            pass
    fn = _lambda(var, body)
    point = mpmath.inf if target == sp.oo else -mpmath.inf if target == -sp.oo else _mp(target)

    def sided(sign: int, step: str):
        # Approached at steps δ/n, δ small, so that extrapolation starts near the point.
        if point in (mpmath.inf, -mpmath.inf):
            return mpmath.limit(lambda n: fn(point.real / abs(point.real) * n / mpmath.mpf(step)), mpmath.inf)
        return mpmath.limit(lambda n: fn(point + sign * mpmath.mpf(step) / n), mpmath.inf)

    def settled(sign: int):
        """The numbers' limit, if two step sizes agree on it; else None."""
        first, second = sided(sign, "1e-3"), sided(sign, "1e-5")
        if abs(first - second) <= 1e-15 * max(1, abs(second)):
            return second
        return None

    try:
        signs = (1, -1) if side == "+-" and point not in (mpmath.inf, -mpmath.inf) else \
            ((-1,) if side == "-" else (1,))
        found = [settled(sign) for sign in signs]
        if all(f is not None for f in found):
            if len(found) == 2 and abs(found[0] - found[1]) > 1e-10 * max(1, abs(found[0])):
                raise EvaluationError("a limit whose sides differ")
            return _sympy(mpmath.mpc(found[0]))
    except (ZeroDivisionError, ValueError, TypeError, OverflowError):
        pass
    # Numbers converge slowly here (x ln x at 0⁺, n^(1/n)): sympy takes it exactly.
    try:
        exact = sp.limit(body, var, target, dir=side)
        if exact.is_number and _finite(sp.N(exact)):
            return sp.N(exact, PRECISION)
    except Exception as error:  # sympy's limit fails in many ways
        raise EvaluationError(f"a limit that cannot be computed: {error}") from None
    raise EvaluationError("a limit that cannot be computed")


def numeric_nodes(expr):
    """Replaces sums, products, integrals and limits, innermost first, by their values, at
    the checks' precision (sympy may have left mpmath at another)."""
    with mpmath.workdps(PRECISION):
        return _numeric_nodes(expr)


def _numeric_nodes(expr):
    if not hasattr(expr, "args") or not expr.args:
        return expr
    if isinstance(expr, (sp.Sum, sp.Product, sp.Integral, sp.Limit)):
        inner_body = _numeric_nodes(expr.args[0]) if not isinstance(expr, sp.Limit) else expr.args[0]
        rebuilt = expr.func(inner_body, *expr.args[1:])
        if isinstance(rebuilt, sp.Sum):
            return _numeric_sum(rebuilt)
        if isinstance(rebuilt, sp.Product):
            return _numeric_product(rebuilt)
        if isinstance(rebuilt, sp.Integral):
            return _numeric_integral(rebuilt)
        return _numeric_limit(rebuilt)
    args = [_numeric_nodes(a) for a in expr.args]
    if all(a is b for a, b in zip(args, expr.args)):
        return expr
    return expr.func(*args)


def has_approximate_parts(expr) -> bool:
    if not hasattr(expr, "atoms"):
        return False
    if expr.atoms(sp.Limit):
        return True
    for node in expr.atoms(sp.Sum, sp.Product, sp.Integral):
        if any(lim in (sp.oo, -sp.oo) for lim in node.limits[0][1:]) or isinstance(node, sp.Integral):
            return True
    return False


def fresh_bound(expr):
    """Every bound variable of a sum, product or integral renamed to a symbol of its own, so
    that values put into free variables never reach it (and inner and outer indices stay
    apart, which sympy's as_dummy does not promise)."""
    def rename(node):
        args = [fresh_bound(a) for a in node.args]
        node = node.func(*args)
        if isinstance(node, (sp.Sum, sp.Product, sp.Integral)):
            # An indefinite integral's variable is free: ∫ dx/q is a function of x.
            mapping = {limit[0]: sp.Dummy(str(limit[0])) for limit in node.limits if len(limit) == 3}
            node = node.xreplace(mapping)
        return node
    if not isinstance(expr, sp.Basic) or not expr.args:
        return expr
    return rename(expr)


def value_at(expr, values: dict):
    """The value of `expr` with `values` put in: a sympy number, or EvaluationError."""
    if isinstance(expr, sp.MatrixBase):
        if expr.shape == (1, 1):
            return value_at(expr[0, 0], values)  # xᵀAx is a number
        return expr.applyfunc(lambda e: value_at(e, values))
    try:
        if isinstance(expr, sp.Basic) and expr.has(sp.Limit):
            # Exact values inside a limit: √(0.142629) as a float would be a constant cut to
            # 30 digits, which extrapolation to h → 0 cannot bear, and sympy would see a pole.
            values = {k: sp.Rational(str(v)) if isinstance(v, sp.Float) else v for k, v in values.items()}
        if isinstance(expr, sp.Basic) and expr.has(sp.Sum, sp.Product, sp.Integral):
            expr = fresh_bound(expr)
        e = expr.xreplace(values) if hasattr(expr, "xreplace") else expr
        e = e.doit(deep=True) if isinstance(e, sp.Basic) and e.has(sp.Derivative) else e
        e = numeric_nodes(e)
        if isinstance(e, sp.Basic) and e.has(sp.Subs):
            e = e.replace(lambda x: isinstance(x, sp.Subs), lambda x: x.doit())
        e = e.doit() if isinstance(e, sp.Basic) and e.has(sp.Sum, sp.Product) else e
        v = sp.N(e, PRECISION)
    except (ZeroDivisionError, OverflowError, ValueError, TypeError, NotImplementedError,
            RecursionError, mpmath.libmp.libhyper.NoConvergence) as error:
        raise EvaluationError(str(error)) from None
    if isinstance(v, sp.MatrixBase):
        return v
    if v.free_symbols:
        raise EvaluationError(f"still holds {sorted(map(str, v.free_symbols))}")
    if v.has(sp.zoo, sp.nan, sp.oo, -sp.oo) or not _finite(v):
        raise EvaluationError("not a finite number")
    return v


def to_mp(value):
    """A sympy number at the checks' full precision, as mpmath (not a 16-digit double)."""
    v = sp.N(value, PRECISION)
    re_part, im_part = v.as_real_imag()
    return mpmath.mpc(mpmath.mpf(str(sp.N(re_part, PRECISION))), mpmath.mpf(str(sp.N(im_part, PRECISION))))


def close(a, b, relative: float, floor: float = 1.0) -> bool:
    """a and b agree to `relative`, measured against the larger of them or `floor`: 1 where
    a difference near zero must count as zero, 0 for a value rounded to its digits."""
    if isinstance(a, sp.MatrixBase) or isinstance(b, sp.MatrixBase):
        if not isinstance(a, sp.MatrixBase):
            a, b = b, a
        if not isinstance(b, sp.MatrixBase):
            # A matrix equals the number 0 when every entry does.
            return b == 0 and all(close(x, 0, relative, floor) for x in a)
        if a.shape != b.shape:
            return False
        return all(close(x, y, relative, floor) for x, y in zip(a, b))
    za, zb = to_mp(a), to_mp(b)
    scale = max(mpmath.mpf(floor), abs(za), abs(zb))
    return abs(za - zb) <= relative * scale


def differentiate_out(expr):
    """Derivatives done symbolically, so that only numbers are left to put in."""
    if isinstance(expr, sp.MatrixBase):
        return expr.applyfunc(differentiate_out)
    if hasattr(expr, "has") and expr.has(sp.Derivative):
        return expr.doit(deep=True) if not expr.has(sp.Integral, sp.Sum) else _derivatives_only(expr)
    return expr


def _derivatives_only(expr):
    return expr.replace(lambda e: isinstance(e, sp.Derivative), lambda e: e.doit())
