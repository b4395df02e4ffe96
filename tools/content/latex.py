"""Reads the LaTeX of a formula as mathematics: sympy expressions and relations.

The dialect is the one pages are written in (docs/content-style.md): ISO 80000-2 notation,
upright e, i and d, conditions after \\qquad, relations separated by \\quad. What it cannot
read is a LatexError that says what and where, never a guess.

Sections: tokens; the reading context (declared functions, matrices, units); the parser,
from relations down to atoms; conditions and clauses.
"""

from __future__ import annotations

import dataclasses
import re
from fractions import Fraction

import sympy as sp


class LatexError(ValueError):
    pass


# --- Tokens -------------------------------------------------------------------------------


@dataclasses.dataclass(frozen=True)
class Tok:
    kind: str  # cmd, num, letter, char, {, }, ^, _, ', &, hash, end
    text: str
    pos: int


_SPACING = {",", ";", ":", "!", " ", "quad", "qquad", "enspace", "thinspace", "medspace",
            "thickspace", "negthinspace", "displaystyle", "textstyle", "limits", "nolimits",
            "left", "right", "big", "Big", "bigg", "Bigg", "bigl", "bigr", "Bigl", "Bigr",
            "biggl", "biggr", "Biggl", "Biggr", "middle", "phantom"}


def tokenize(src: str) -> list[Tok]:
    toks: list[Tok] = []
    i, n = 0, len(src)
    while i < n:
        c = src[i]
        if c.isspace():
            i += 1
            continue
        if c == "%":
            raise LatexError(f"a comment sign % at {i}")
        if c == "\\":
            j = i + 1
            if j < n and src[j].isalpha():
                while j < n and src[j].isalpha():
                    j += 1
                toks.append(Tok("cmd", src[i + 1 : j], i))
                i = j
            elif j < n:
                toks.append(Tok("cmd", src[j], i))
                i = j + 1
            else:
                raise LatexError("a lone backslash at the end")
            continue
        if c.isdigit() or (c == "." and i + 1 < n and src[i + 1].isdigit()):
            j, digits = i, ""
            while j < n:
                if src[j].isdigit():
                    digits += src[j]
                    j += 1
                elif src[j] == "." and "." not in digits and j + 1 < n and src[j + 1].isdigit():
                    digits += "."
                    j += 1
                elif src.startswith("\\,", j) and j + 2 < n and src[j + 2].isdigit() and digits:
                    j += 2  # a thin space between digit groups
                else:
                    break
            toks.append(Tok("num", digits, i))
            i = j
            continue
        if c.isalpha():
            toks.append(Tok("letter", c, i))
        elif c == "#" and i + 1 < n and src[i + 1].isdigit():
            j = i + 1
            while j < n and src[j].isdigit():
                j += 1
            toks.append(Tok("hash", src[i + 1 : j], i))
            i = j
            continue
        elif c in "{}^_'&":
            toks.append(Tok(c, c, i))
        else:
            toks.append(Tok("char", c, i))
        i += 1
    toks.append(Tok("end", "", n))
    return toks


# --- What the reader knows ------------------------------------------------------------------

GREEK = {
    "alpha", "beta", "gamma", "delta", "epsilon", "varepsilon", "zeta", "eta", "theta",
    "vartheta", "iota", "kappa", "varkappa", "lambda", "mu", "nu", "xi", "omicron", "rho",
    "varrho", "sigma", "varsigma", "tau", "upsilon", "phi", "varphi", "chi", "psi", "omega",
    "Gamma", "Delta", "Theta", "Lambda", "Xi", "Pi", "Sigma", "Upsilon", "Phi", "Psi", "Omega",
    "ell", "hbar", "aleph", "varpi", "digamma", "partial_sym",
}

# Named functions of one argument written as commands or with \operatorname.
_FUNCTIONS = {
    "sin": sp.sin, "cos": sp.cos, "tan": sp.tan, "cot": sp.cot, "sec": sp.sec, "csc": sp.csc,
    "arcsin": sp.asin, "arccos": sp.acos, "arctan": sp.atan,
    "arccot": lambda x: sp.pi / 2 - sp.atan(x),  # ISO 80000-2: values in (0, π) for every x
    "arcsec": sp.asec, "arccsc": sp.acsc,
    "sinh": sp.sinh, "cosh": sp.cosh, "tanh": sp.tanh, "coth": sp.coth, "sech": sp.sech,
    "csch": sp.csch, "arsinh": sp.asinh, "arcosh": sp.acosh, "artanh": sp.atanh,
    "arcoth": sp.acoth, "arsech": sp.asech, "arcsch": sp.acsch,
    "exp": sp.exp, "ln": sp.log, "lg": lambda x: sp.log(x, 10), "lb": lambda x: sp.log(x, 2),
    "erf": sp.erf, "erfc": sp.erfc, "sgn": sp.sign, "Si": sp.Si, "Ci": sp.Ci, "Ei": sp.Ei,
    "li": sp.li, "Re": sp.re, "Im": sp.im, "arg": sp.arg,
    "sinc": lambda x: sp.sinc(sp.pi * x),  # the normalised sinc, sin(πx)/(πx)
    "det": None, "tr": None, "rank": None, "adj": None, "deg": None,
}
# Functions of several arguments, always written with parentheses.
class Expectation(sp.Function):
    """E[X]: the mean of an expression in random variables, computed by the checks over a
    random finite distribution of those variables."""


class Variance(sp.Function):
    """Var(X) = E[X²] − E[X]²."""


class Covariance(sp.Function):
    """Cov(X, Y) = E[XY] − E[X] E[Y]."""


_MOMENTS = {"E": Expectation, "Var": Variance, "Cov": Covariance}


class Gcd(sp.Function):
    """gcd(a, b, ...) of integers, left unevaluated until its arguments are numbers: sympy's
    own gcd of symbols is the polynomial one, gcd(a, b) = 1."""

    @classmethod
    def eval(cls, *args):
        if all(a.is_Integer for a in args):
            return sp.Integer(sp.igcd(*[int(a) for a in args]))
        return None


class Lcm(sp.Function):
    """lcm(a, b, ...) of integers, unevaluated until its arguments are numbers (lcm ≥ 0)."""

    @classmethod
    def eval(cls, *args):
        if all(a.is_Integer for a in args):
            return sp.Integer(abs(sp.ilcm(*[int(a) for a in args])))
        return None


_MULTI = {"gcd": Gcd, "lcm": Lcm, "max": sp.Max, "min": sp.Min}


def _det(m):
    return m.det() if isinstance(m, sp.MatrixBase) else m


def _matrix_function(name: str, arg):
    if not isinstance(arg, sp.MatrixBase):
        if name == "det":
            return arg
        raise LatexError(f"\\{name} of something that is not a matrix")
    if name == "det":
        return arg.det()
    if name == "tr":
        return arg.trace()
    if name == "rank":
        return sp.Integer(arg.rank())
    if name == "adj":
        return arg.adjugate()
    raise LatexError(f"\\{name} of a matrix")


# Relations, by command or character, with the name the checks use.
RELATIONS = {
    "=": "=", "ne": "!=", "neq": "!=", "<": "<", ">": ">", "le": "<=", "leq": "<=",
    "ge": ">=", "geq": ">=", "leqslant": "<=", "geqslant": ">=", "approx": "~",
    "equiv": "==", "ll": "<<", "gg": ">>", "propto": "prop", "sim": "sim", "simeq": "~",
    "to": "->", "in": "in", "notin": "notin", "subset": "subset", "subseteq": "subseteq",
    "iff": "iff", "implies": "implies", "Rightarrow": "implies", "Leftrightarrow": "iff",
    "colon": "colon", "rightarrow": "->", "mapsto": "->",
}


@dataclasses.dataclass
class Relation:
    op: str
    lhs: object
    rhs: object
    text: str = ""
    modulus: object = None  # a \pmod{n} of a congruence


@dataclasses.dataclass
class Formula:
    """A formula read: its relations (or a lone expression), and its condition clauses."""

    relations: list[Relation]
    expression: object | None  # a formula that is no relation
    condition: list["Clause"]
    text: str


@dataclasses.dataclass
class Clause:
    kind: str  # constraint, member, define, function, limit, prime
    symbols: list = dataclasses.field(default_factory=list)
    relation: Relation | None = None
    domain: str = ""  # for members: N, Z, Q, R, C, matrix, vector, notZ
    shape: tuple = ()
    value: object = None


class Context:
    """What a formula is read against: declared functions, matrices and vectors, the mode."""

    def __init__(self, physics: bool = False) -> None:
        self.physics = physics
        self.functions: dict[str, int] = {}  # name -> number of arguments
        self.matrices: dict[str, object] = {}  # symbol name -> sympy Matrix
        self.symbol_functions: set[str] = set()  # physics: legend symbols written f(x)
        self.units: dict[str, object] = {}  # unit symbol name -> its LaTeX
        self.bare: dict[str, tuple] = {}  # the arguments of functions declared as f(x, y)
        self.dimensions: dict = {}  # matrix sizes written as letters, and the size each got
        self.complex_functions: set[str] = set()  # declared functions with complex values


_ALL_SYMBOLS: dict[str, sp.Symbol] = {}


def symbol(name: str) -> sp.Symbol:
    """The one sympy symbol of a name: every formula of a page shares it."""
    if name not in _ALL_SYMBOLS:
        _ALL_SYMBOLS[name] = sp.Symbol(name)
    return _ALL_SYMBOLS[name]


class Differential:
    """The d of d x: it ends the body of an integral and marks a derivative."""

    def __init__(self, var, order=1) -> None:
        self.var, self.order = var, order


class Ellipsis_:
    pass


ELLIPSIS = Ellipsis_()


class SeriesSum:
    """A sum whose last term is \\cdots: its terms, for a comparison with a Taylor series.
    It stands only as a whole side of a relation; anything else done with it is refused."""

    def __init__(self, terms) -> None:
        self.terms = terms

    def _refuse(self, *_):
        raise LatexError("an ellipsis inside an expression: only a whole side may end in + \\cdots")

    __add__ = __radd__ = __sub__ = __rsub__ = __mul__ = __rmul__ = _refuse
    __truediv__ = __rtruediv__ = __pow__ = __rpow__ = __neg__ = _refuse


class Interval:
    def __init__(self, low, high, discrete=False) -> None:
        self.low, self.high, self.discrete = low, high, discrete


# --- The parser ---------------------------------------------------------------------------


class Parser:
    def __init__(self, src: str, ctx: Context, cells: dict[str, str] | None = None) -> None:
        self.src = src
        self.ctx = ctx
        self.toks = tokenize(src)
        self.at = 0
        self.bound: list[set[str]] = []  # summation indices in force
        self.stop_at_differential = 0
        self.cells = cells or {}
        self.abs_depth = 0  # bars |...| open around the current position

    # Token helpers.
    def peek(self, k: int = 0) -> Tok:
        return self.toks[min(self.at + k, len(self.toks) - 1)]

    def next(self) -> Tok:
        tok = self.toks[self.at]
        self.at = min(self.at + 1, len(self.toks) - 1)
        return tok

    def fail(self, what: str, tok: Tok | None = None) -> LatexError:
        tok = tok or self.peek()
        near = self.src[tok.pos : tok.pos + 20]
        return LatexError(f"{what} at {tok.pos} (near {near!r}) in {self.src!r}")

    def is_cmd(self, *names: str, k: int = 0) -> bool:
        t = self.peek(k)
        return t.kind == "cmd" and t.text in names

    def is_char(self, *chars: str, k: int = 0) -> bool:
        t = self.peek(k)
        return t.kind in ("char", "{", "}", "^", "_", "'", "&") and t.text in chars

    def expect(self, kind: str, text: str | None = None) -> Tok:
        t = self.peek()
        if t.kind != kind or (text is not None and t.text != text):
            raise self.fail(f"expected {text or kind}")
        return self.next()

    def skip_spacing(self) -> None:
        while True:
            t = self.peek()
            if t.kind == "cmd" and t.text in ("!", ",", ";", ":", " ", "displaystyle",
                                             "textstyle", "limits", "nolimits"):
                self.next()
            elif t.kind == "cmd" and t.text in ("big", "Big", "bigg", "Bigg"):
                self.next()
            elif t.kind == "cmd" and t.text == "phantom":
                self.next()
                self.group_tokens()
            else:
                return

    def group_tokens(self) -> list[Tok]:
        """The tokens of a braced group (without its braces), or of one token."""
        if self.peek().kind != "{":
            return [self.next()]
        self.next()
        depth, out = 1, []
        while True:
            t = self.next()
            if t.kind == "end":
                raise self.fail("an unclosed {")
            if t.kind == "{":
                depth += 1
            elif t.kind == "}":
                depth -= 1
                if depth == 0:
                    return out
            out.append(t)

    def take_one(self) -> Tok:
        """One token as a TeX argument: of a number, only its first digit (\\frac12)."""
        t = self.peek()
        if t.kind == "num" and len(t.text) > 1:
            self.toks[self.at] = Tok("num", t.text[1:], t.pos + 1)
            return Tok("num", t.text[0], t.pos)
        return self.next()

    def raw_group(self) -> str:
        """The source text of a braced group, or of one token, or of \\mathrm{..} and the like."""
        start = self.peek()
        if start.kind == "cmd" and start.text in ("mathrm", "text", "mathit", "operatorname",
                                                   "mathbf", "boldsymbol", "textrm"):
            self.next()
            inner = self.raw_group()
            return "\\" + start.text + "{" + inner + "}"
        if start.kind != "{":
            t = self.take_one()
            return ("\\" + t.text) if t.kind == "cmd" else t.text
        toks = self.group_tokens()
        end = self.toks[self.at - 1]
        return self.src[start.pos + 1 : end.pos]

    def sub_parser(self, src: str) -> "Parser":
        p = Parser(src, self.ctx, self.cells)
        p.bound = self.bound
        return p

    def parse_group_expr(self):
        """A braced group (or one token) read as an expression."""
        if self.peek().kind == "{":
            p = self.sub_parser(self.raw_group())
            value = p.expression()
            p.end()
            return value
        return self.atom()

    def end(self) -> None:
        self.skip_spacing()
        if self.peek().kind != "end":
            raise self.fail("cannot read")

    # Relations and conditions.
    def formula(self) -> Formula:
        """A display formula: relations separated by \\quad, then the condition after \\qquad."""
        relations: list[Relation] = []
        expression = None
        condition: list[Clause] = []
        while True:
            start = self.at
            first = self.expression()
            chain = [first]
            ops = []
            while self.relation_ahead():
                ops.append(self.relation_op())
                chain.append(self.expression())
            text = self.src[self.toks[start].pos : self.peek().pos].strip()
            if not ops:
                if expression is not None or relations:
                    raise self.fail("an expression that is no relation beside others")
                expression = first
            modulus = None
            self.skip_spacing()
            if self.is_cmd("pmod"):
                self.next()
                modulus = self.parse_group_expr()
            for op, lhs, rhs in zip(ops, chain, chain[1:]):
                relations.append(Relation(op, lhs, rhs, text, modulus))
            self.skip_spacing()
            if self.is_char(","):
                self.next()
                self.skip_spacing()
            if self.is_cmd("quad"):
                self.next()
                if self.is_cmd("qquad"):
                    continue
                if self.is_cmd("text"):
                    # "\quad \text{for } ..." is a condition, like \qquad.
                    condition = self.clauses()
                    break
                continue
            if self.is_cmd("qquad"):
                self.next()
                condition = self.clauses()
                break
            if self.is_cmd("text"):
                condition = self.clauses()
                break
            break
        self.end()
        return Formula(relations, expression, condition, self.src)

    def relation_ahead(self) -> bool:
        self.skip_spacing()
        t = self.peek()
        if t.kind == "char" and t.text in "=<>":
            return True
        if t.kind == "cmd" and t.text == "not":
            return True
        return t.kind == "cmd" and t.text in RELATIONS and t.text not in ("in", "colon", "to",
                                                                            "notin", "mapsto")

    def relation_op(self) -> str:
        t = self.next()
        if t.kind == "cmd" and t.text == "not":
            inner = self.next()
            if inner.text in ("=",):
                return "!="
            raise self.fail("a negated relation other than \\not=", inner)
        if t.kind == "char":
            if t.text == "<" and self.is_char("="):
                self.next()
                return "<="
            return {"=": "=", "<": "<", ">": ">"}[t.text]
        return RELATIONS[t.text]

    def clauses(self) -> list[Clause]:
        """Condition clauses: relations and memberships separated by commas or words."""
        out: list[Clause] = []
        pending: list = []
        while True:
            self.skip_spacing()
            while self.is_cmd("text", "quad", "qquad", "mathrm") and self.text_is_word():
                self.skip_word()
                self.skip_spacing()
                if self.is_char(",", ";"):
                    self.next()
                    self.skip_spacing()
            if self.peek().kind == "end":
                break
            if self.is_char("(") and self.closing_paren_ends():
                self.next()
                inner = self.clauses_until(")")
                out.extend(inner)
                continue
            clause = self.clause(pending)
            if clause is None:
                continue
            out.extend(clause)
            pending = []
        if pending:
            raise self.fail("a list of symbols with no condition after it")
        return out

    def closing_paren_ends(self) -> bool:
        depth = 0
        for k in range(self.at, len(self.toks)):
            t = self.toks[k]
            if t.kind == "char" and t.text == "(":
                depth += 1
            elif t.kind == "char" and t.text == ")":
                depth -= 1
                if depth == 0:
                    rest = self.toks[k + 1]
                    return rest.kind == "end"
        return False

    def clauses_until(self, closer: str) -> list[Clause]:
        start = self.at
        depth = 1
        while True:
            t = self.peek()
            if t.kind == "end":
                raise self.fail("an unclosed (")
            if t.kind == "char" and t.text == "(":
                depth += 1
            elif t.kind == "char" and t.text == closer:
                depth -= 1
                if depth == 0:
                    break
            self.next()
        inner_src = self.src[self.toks[start].pos : self.peek().pos]
        self.next()
        return self.sub_parser(inner_src).clauses()

    def text_is_word(self) -> bool:
        t = self.peek()
        if t.text in ("quad", "qquad"):
            return True
        if t.text == "mathrm":
            return False
        return True

    def skip_word(self) -> None:
        t = self.next()
        if t.text == "text":
            self.raw_group()

    def clause(self, pending: list) -> list[Clause] | None:
        """One clause, or None after a bare symbol of a list such as 'x, y > 0'."""
        start = self.at
        # Functions declared as f, g \colon A \to B.
        lhs = self.expression()
        self.skip_spacing()
        if self.is_char(","):
            self.next()
            pending.append(lhs)
            return None
        if self.is_cmd("colon") or (self.is_char(":")):
            self.next()
            domain = self.raw_until_comma()
            names = [lhs] + pending
            return [Clause("function", names, value=domain)]
        if self.is_cmd("text"):
            words = self.peek_text()
            if "random variable" in words:
                self.skip_word()
                self.finish_clause()
                return [Clause("random", [lhs] + pending, domain="independent" if "independent" in words else "")]
            if words.strip().startswith("prime"):
                self.skip_word()
                self.finish_clause()
                return [Clause("prime", [lhs] + pending)]
        if not self.relation_ahead() and not self.is_cmd("in", "notin", "to"):
            raise self.fail("a condition that is no relation")
        clauses: list[Clause] = []
        left = lhs
        while self.relation_ahead() or self.is_cmd("in", "notin", "to"):
            if self.is_cmd("in", "notin"):
                negated = self.next().text == "notin"
                domain, shape = self.number_set()
                if negated:
                    domain = "not" + domain
                clauses.append(Clause("member", [left] + pending, domain=domain, shape=shape))
                self.finish_clause()
                return clauses
            if self.is_cmd("to"):
                self.next()
                target = self.expression()
                side = ""
                clauses.append(Clause("limit", [left], value=target))
                self.finish_clause()
                return clauses
            op = self.relation_op()
            right = self.expression()
            for each in [left] + ([] if clauses else pending):
                if op == "=" and not clauses and (isinstance(each, sp.Symbol) or _is_applied(each)):
                    clauses.append(Clause("define", [each], Relation(op, each, right)))
                else:
                    clauses.append(Clause("constraint", [each], Relation(op, each, right)))
            left = right
        self.finish_clause()
        return clauses

    def peek_text(self) -> str:
        save = self.at
        self.next()
        words = self.raw_group()
        self.at = save
        return words

    def finish_clause(self) -> None:
        self.skip_spacing()
        if self.is_char(",", ";"):
            self.next()

    def raw_until_comma(self) -> str:
        start = self.peek().pos
        depth = 0
        while True:
            t = self.peek()
            if t.kind == "end" or (depth == 0 and t.kind == "char" and t.text in ",;"):
                break
            if t.kind == "{":
                depth += 1
            elif t.kind == "}":
                depth -= 1
            self.next()
        text = self.src[start : self.peek().pos]
        if self.peek().kind != "end":
            self.next()
        return text.strip()

    def number_set(self):
        """After \\in: \\mathbb{N}, \\mathbb{R}^{m \\times n}, an interval, or a finite set."""
        self.skip_spacing()
        if self.is_cmd("mathbb"):
            self.next()
            letter = self.raw_group().strip()
            if letter not in ("N", "Z", "Q", "R", "C", "P"):
                raise self.fail(f"the set \\mathbb{{{letter}}}")
            shape = ()
            if self.peek().kind == "^":
                self.next()
                inner = self.raw_group()
                dims = re.split(r"\\times|\\cdot|×", inner)
                shape = tuple(self.sub_parser(d).expression() for d in dims)
            if letter == "N" and self.peek().kind == "_":
                self.next()
                sub = self.raw_group().strip()
                if sub in ("+", ">0", "{>0}", "1"):
                    letter = "N+"
            return letter, shape
        if self.is_char("[", "(", "]"):
            return "interval", self.interval()
        raise self.fail("a set that the checker does not know")

    def interval(self):
        opener = self.next().text
        low = self.expression()
        self.expect("char", ",")
        high = self.expression()
        closer = self.next()
        if closer.text not in ")][":
            raise self.fail("an interval's end", closer)
        return (low, high, opener == "[", closer.text == "]")

    # Expressions.
    def expression(self):
        """A sum of terms; \\pm and \\mp; a trailing + \\cdots makes a SeriesSum."""
        self.skip_spacing()
        terms = []
        sign = 1
        if self.is_char("+"):
            self.next()
        elif self.is_char("-"):
            self.next()
            sign = -1
        elif self.is_cmd("pm", "mp"):
            sign = PM if self.next().text == "pm" else -PM
        series = False
        while True:
            self.skip_spacing()
            if self.is_cmd("cdots", "dots", "ldots", "dotsb"):
                self.next()
                series = True
                self.skip_spacing()
                if self.is_char("+", "-"):
                    raise self.fail("an ellipsis between terms: write the sum with \\sum")
                break
            term = self.term()
            if isinstance(term, SeriesSum) and not terms and sign == 1 and self.term_ends() and \
                    not self.is_char("+", "-"):
                return term  # a table cell that is a series, put in for #n
            terms.append(sign * term if not isinstance(term, sp.MatrixBase) else term * sign)
            self.skip_spacing()
            if self.is_char("+"):
                self.next()
                sign = 1
            elif self.is_char("-"):
                self.next()
                sign = -1
            elif self.is_cmd("pm"):
                self.next()
                sign = PM
            elif self.is_cmd("mp"):
                self.next()
                sign = -PM
            else:
                break
        if series:
            return SeriesSum(terms)
        total = terms[0]
        for t in terms[1:]:
            total = total + t
        return total

    def term_ends(self) -> bool:
        self.skip_spacing()
        t = self.peek()
        if t.kind in ("end", "}", "&"):
            return True
        if t.kind == "char" and t.text in "+-=<>,;)]":
            return True
        if (t.kind == "char" and t.text == "|" or t.kind == "cmd" and t.text in ("|", "Vert")) \
                and self.abs_depth > 0:
            return True  # the bar that closes |x| or ‖x‖
        if t.kind == "cmd" and (t.text in RELATIONS or t.text in (
                "pm", "mp", "quad", "qquad", "right", "rangle", "rfloor", "rceil", "rvert",
                "rVert", "cdots", "dots", "ldots", "dotsb", "\\", "text", "pmod",
                "end", "}", "mid", "middle", "Bigr", "bigr", "biggr", "rbrace")):
            return True
        if self.stop_at_differential and self.differential_ahead():
            return True
        return False

    def differential_ahead(self) -> bool:
        return (self.is_cmd("mathrm") and self.peek(1).kind == "{" and
                self.peek(2).text == "d" and self.peek(3).kind == "}") or self.is_cmd("partial")

    def term(self):
        """A product of factors: juxtaposition, \\cdot, \\times, /."""
        value = self.factor()
        while True:
            after_space = self.at > 0 and self.toks[self.at - 1].text == " " and self.is_cmd("mathrm")
            if (after_space or self.is_cmd(" ") and self.is_cmd("mathrm", k=1)):
                # "10 \lg(I/I_0)\ \mathrm{dB}": a unit after a quantity, not only a number.
                unit = self.unit_ahead()
                if unit is not None:
                    value = value * unit
                    continue
            if self.term_ends():
                return value
            if self.is_cmd("cdots", "dots", "ldots") or (self.is_cmd("cdot") and self.is_cmd("cdots", k=1)):
                raise self.fail("an ellipsis between factors: write the product with \\prod")
            if self.is_cmd("cdot"):
                self.next()
                right = self.factor()
                value = _dot(value, right)
            elif self.is_cmd("times"):
                self.next()
                right = self.factor()
                value = _cross(value, right)
            elif self.is_char("/"):
                self.next()
                right = self.factor()
                value = value / right
            elif self.is_cmd("bmod"):
                self.next()
                value = sp.Mod(value, self.factor())
            else:
                right = self.factor()
                if self.ctx.physics and isinstance(right, _Tuple):
                    # B_λ(λ, T): a quantity with its arguments; its value has its dimension.
                    continue
                value = _mul(value, right)

    def factor(self):
        """A signed power: -x, x^2, x!, f'(x)."""
        self.skip_spacing()
        if self.is_char("-"):
            self.next()
            return -self.factor()
        if self.is_char("+"):
            self.next()
            return self.factor()
        base = self.postfix(self.atom())
        return base

    def postfix(self, base):
        while True:
            t = self.peek()
            if t.kind == "^":
                self.next()
                base = self.power(base)
            elif t.kind == "char" and t.text == "!":
                self.next()
                if self.is_char("!"):
                    self.next()
                    base = sp.factorial2(base)
                else:
                    base = sp.factorial(base)
            elif t.kind == "cmd" and t.text == "%":
                self.next()
                base = base / 100
            elif t.kind == "'" and not self.ctx.physics:
                order = 0
                while self.peek().kind == "'":
                    self.next()
                    order += 1
                base = self.prime(base, order)
            elif t.kind == "_" and isinstance(base, sp.MatrixBase):
                raise self.fail("a subscript on a matrix")
            elif t.kind == "_" and isinstance(base, sp.Symbol) and (
                    base.name.endswith(_ACCENTS) or self.ctx.physics and base.name.endswith(_MARKS)):
                # E^\\circ_{cell}: the same symbol as E_{cell}^\\circ.
                self.next()
                sub = _subscript_name(self.raw_group())
                stem, mark = base.name.rsplit("_", 1)
                base = symbol(_with_mark(f"{stem}_{sub}", mark))
            else:
                return base

    def superscript_mark(self) -> str | None:
        """^\\circ, ^\\ominus, ^*, ^\\ddagger after a symbol: its mark, consumed; else None."""
        marks = {"circ": "std", "ominus": "std", "minuso": "std", "ddagger": "ddagger", "*": "star",
                 "prime": "prime"}
        t = self.peek()
        if t.kind == "cmd" and t.text in marks or t.kind == "char" and t.text == "*":
            self.next()
            return marks[t.text]
        if t.kind == "{" and self.peek(2).kind == "}" and (
                self.peek(1).kind == "cmd" and self.peek(1).text in marks or self.peek(1).text == "*"):
            mark = marks[self.peek(1).text]
            self.group_tokens()
            return mark
        return None

    def power(self, base):
        if self.ctx.physics and isinstance(base, sp.Symbol) and not base.name.startswith("unit:"):
            save = self.at
            mark = self.superscript_mark()
            if mark is not None:
                return symbol(_with_mark(base.name, mark))
            self.at = save
        if self.peek().kind == "{" and self.peek(1).kind == "cmd" and \
                self.peek(1).text in ("mathsf", "mathrm", "top", "intercal") and \
                self.group_is_transpose():
            self.group_tokens()
            if not isinstance(base, sp.MatrixBase):
                raise self.fail("a transpose of something that is not a matrix")
            return base.T
        if self.is_cmd("top", "intercal"):
            self.next()
            return base.T
        if self.is_cmd("circ"):
            self.next()
            return base * sp.pi / 180
        if self.peek().kind == "{" and self.peek(1).kind == "cmd" and self.peek(1).text == "circ" \
                and self.peek(2).kind == "}":
            self.group_tokens()
            return base * sp.pi / 180
        if self.peek().kind == "{" and self.peek(1).kind == "char" and self.peek(1).text == "*" \
                and self.peek(2).kind == "}":
            self.group_tokens()
            return _conjugate(base)
        if self.is_char("*"):
            self.next()
            return _conjugate(base)
        exponent = self.script_expr()
        if isinstance(base, sp.MatrixBase):
            if exponent == -1:
                return base.inv()
            if exponent.is_Integer and exponent >= 0:
                return base ** int(exponent)
            raise self.fail("a matrix power other than an integer")
        if isinstance(base, sp.MatrixBase) or isinstance(exponent, sp.MatrixBase):
            raise self.fail("a power of a matrix")
        return sp.Pow(base, exponent)

    def group_is_transpose(self) -> bool:
        k = self.at + 1
        t = self.toks[k]
        if t.text in ("top", "intercal"):
            return self.toks[k + 1].kind == "}"
        if t.text in ("mathsf", "mathrm"):
            return (self.toks[k + 1].kind == "{" and self.toks[k + 2].text == "T" and
                    self.toks[k + 3].kind == "}" and self.toks[k + 4].kind == "}")
        return False

    def script_expr(self):
        """The argument of ^ or _: a braced group read as an expression, or one token."""
        self.skip_spacing()
        if self.peek().kind == "{":
            p = self.sub_parser(self.raw_group())
            value = p.expression()
            p.end()
            return value
        t = self.take_one()
        if t.kind == "num":
            return _number(t.text)
        if t.kind == "letter":
            return self.named_symbol(t.text)
        if t.kind == "cmd":
            self.at -= 1
            return self.atom()
        raise self.fail("a script", t)

    def prime(self, base, order):
        if isinstance(base, sp.Function) or _is_applied(base):
            args = base.args
            if len(args) != 1:
                raise self.fail("a prime on a function of several variables")
            return sp.Derivative(base, args[0], order)
        if isinstance(base, sp.Symbol) and base.name in self.ctx.functions:
            # f' without arguments, resolved to f(x) when the formula is complete.
            return _Bare(base.name, order)
        if isinstance(base, _Bare):
            base.order += order
            return base
        if isinstance(base, sp.Expr) and base.free_symbols:
            return _PrimeOf(base, order)
        raise self.fail("a prime on something that is not a declared function")

    # Atoms.
    def atom(self):
        self.skip_spacing()
        t = self.peek()
        if t.kind == "num":
            self.next()
            value = _number(t.text)
            return self.maybe_unit(value)
        if t.kind == "letter":
            self.next()
            return self.after_name(t.text)
        if t.kind == "hash":
            self.next()
            if t.text not in self.cells:
                raise self.fail(f"#{t.text} beyond the row's cells", t)
            cell = self.cells[t.text]
            p = self.sub_parser(cell)
            value = p.expression()
            p.end()
            return value
        if t.kind == "{":
            return self.postfix_group()
        if t.kind == "char":
            if t.text == "(":
                self.next()
                inner = self.parenthesised(")")
                return self.maybe_applied_paren(inner)
            if t.text == "[":
                self.next()
                if self.ctx.physics and self.is_cmd("mathrm"):
                    save = self.at
                    self.next()
                    species = self.raw_group()
                    if self.is_char("]"):
                        self.next()
                        return symbol("conc:" + _plain_name(species))
                    self.at = save
                return self.parenthesised("]")
            if t.text == "|":
                self.next()
                self.abs_depth += 1
                inner = self.expression()
                self.abs_depth -= 1
                self.skip_spacing()
                self.expect("char", "|")
                return _abs(inner)
            raise self.fail(f"the character {t.text!r}")
        if t.kind == "cmd":
            return self.command()
        raise self.fail("cannot read")

    def postfix_group(self):
        src = self.raw_group()
        p = self.sub_parser(src)
        value = p.expression()
        if isinstance(value, SeriesSum):
            raise self.fail("a series inside braces")
        p.end()
        return value

    def tuple_rest(self, first, closer: str) -> "_Tuple":
        """(a, b, ...): a pair or more, only ever the arguments of a function."""
        items = [first]
        while self.is_char(","):
            self.next()
            items.append(self.expression())
            self.skip_spacing()
        if self.is_cmd("right", "bigr", "Bigr", "biggr", "Biggr"):
            self.next()
        self.expect("char", closer)
        return _Tuple(items)

    def parenthesised(self, closer: str):
        value = self.expression()
        self.skip_spacing()
        if self.is_char(","):
            return self.tuple_rest(value, closer)
        if self.is_cmd("right"):
            self.next()
        t = self.next()
        if t.text != closer:
            raise self.fail(f"expected {closer}", t)
        return value

    def maybe_applied_paren(self, inner):
        return inner

    def command(self):
        t = self.next()
        name = t.text
        if name in ("left", "bigl", "Bigl", "biggl", "Biggl", "bigr", "Bigr", "big", "Big",
                    "bigg", "Bigg"):
            return self.delimited()
        if name in ("frac", "dfrac", "tfrac", "cfrac"):
            return self.fraction()
        if name in ("binom", "dbinom", "tbinom"):
            n = self.parse_group_expr()
            k = self.parse_group_expr()
            return sp.binomial(n, k)
        if name == "sqrt":
            index = None
            if self.is_char("["):
                self.next()
                index = self.expression()
                self.expect("char", "]")
            arg = self.parse_group_expr()
            if index is None:
                return sp.sqrt(arg)
            if index.is_Integer and int(index) % 2 == 1:
                return sp.real_root(arg, index)
            return sp.root(arg, index)
        if name in ("sum", "prod"):
            return self.big_operator(name)
        if name in ("int", "iint", "iiint", "oint", "oiint"):
            return self.integral(name)
        if name == "lim":
            return self.limit()
        if name in ("mathrm", "mathit", "operatorname", "text", "textrm", "mathsf"):
            return self.upright(name)
        if name in ("mathbf", "boldsymbol", "bm", "vec"):
            return self.bold()
        if name in ("bar", "hat", "tilde", "check", "breve", "acute", "grave", "widehat",
                    "widetilde", "underline", "mathring"):
            inner = self.raw_group()
            return self.decorated(inner, name)
        if name in ("dot", "ddot", "dddot"):
            inner = self.raw_group()
            order = {"dot": 1, "ddot": 2, "dddot": 3}[name]
            return self.time_derivative(inner, order)
        if name == "overline":
            if self.ctx.physics:
                inner = self.raw_group()
                value = self.sub_parser(inner).expression()
                return symbol(f"{value.name}_bar") if isinstance(value, sp.Symbol) else value
            arg = self.parse_group_expr()
            return _conjugate(arg)
        if name == "infty":
            return sp.oo
        if name == "pi":
            return self.postfix_name(sp.pi)
        if name in ("lfloor", "lceil"):
            inner = self.expression()
            self.skip_spacing()
            closer = self.next()
            if closer.text not in ("rfloor", "rceil"):
                raise self.fail("an unclosed floor or ceiling", closer)
            return sp.floor(inner) if name == "lfloor" else sp.ceiling(inner)
        if name in ("lvert", "vert", "|", "lVert", "Vert"):
            self.abs_depth += 1
            inner = self.expression()
            self.abs_depth -= 1
            self.skip_spacing()
            closer = self.next()
            if closer.text not in ("rvert", "vert", "|", "rVert", "Vert"):
                raise self.fail("an unclosed |", closer)
            return _abs(inner)
        if name == "langle":
            a = self.expression()
            self.expect("char", ",")
            b = self.expression()
            self.expect("cmd", "rangle")
            return _dot(a, b)
        if name in ("nabla",):
            return self.nabla()
        if name == "partial":
            raise self.fail("a \\partial outside a derivative")
        if name == "Gamma" and self.is_open_paren():
            return sp.gamma(self.call_args(1)[0])
        if name == "zeta" and self.is_open_paren() and not self.ctx.physics:
            return sp.zeta(*self.call_args(1))
        if name == "psi" and self.is_open_paren() and not self.ctx.physics:
            return sp.digamma(self.call_args(1)[0])
        if name == "varphi" and self.is_open_paren() and not self.ctx.physics and \
                "varphi" not in self.ctx.functions:
            return sp.totient(self.call_args(1)[0])
        if name in _MULTI:
            return self.multi_function(name)
        if name in _FUNCTIONS:
            return self.function(name)
        if name in ("log",):
            return self.logarithm()
        if name in GREEK:
            return self.after_name(name)
        if name in ("cdots", "dots", "ldots"):
            raise self.fail("an ellipsis that is not the last term of a sum", t)
        if name == "begin":
            return self.environment()
        if name == "Re":
            return self.function("Re")
        if name == "Im":
            return self.function("Im")
        if name in ("mathcal", "mathscr"):
            return self.after_name("cal_" + _plain_name(self.raw_group()))
        if name == "mathbb" and self.peek().kind == "{" and self.peek(1).text == "E" and self.peek(2).kind == "}":
            self.group_tokens()
            return self.moment("E")
        if name in ("mathbb", "mathfrak"):
            raise self.fail(f"\\{name} inside an expression", t)
        if name in ("pmod",):
            raise self.fail("\\pmod outside a congruence", t)
        raise self.fail(f"the command \\{name}", t)

    def is_open_paren(self) -> bool:
        self.skip_spacing()
        return self.is_char("(") or self.is_cmd("left", "bigl", "Bigl", "biggl", "Biggl", "big", "Big") \
            and self.peek(1).text == "("

    def call_args(self, count: int | None = None) -> list:
        self.skip_spacing()
        if self.is_cmd("left", "bigl", "Bigl", "biggl", "Biggl", "big", "Big"):
            self.next()
        self.expect("char", "(")
        args = [self.expression()]
        while self.is_char(","):
            self.next()
            args.append(self.expression())
        self.skip_spacing()
        if self.is_cmd("right", "bigr", "Bigr", "biggr", "Biggr", "big", "Big"):
            self.next()
        self.expect("char", ")")
        if count is not None and len(args) != count:
            raise self.fail(f"a call with {len(args)} arguments, not {count}")
        return args

    def delimited(self):
        self.skip_spacing()
        t = self.next()
        opener = t.text
        if t.kind == "char" and opener in "([":
            closer = ")" if opener == "(" else "]"
            value = self.expression()
            self.skip_spacing()
            if self.is_char(","):
                return self.tuple_rest(value, closer)
            if self.is_cmd("right", "bigr", "Bigr", "biggr", "Biggr", "big", "Big"):
                self.next()
            closing = self.next()
            if closing.text == "|":
                return self.evaluation_bar(value)
            if closing.text not in (")", "]", "."):
                raise self.fail(f"expected {closer}", closing)
            if closing.text == "]" and self.peek().kind == "_":
                return self.evaluation_bar(value)
            return value
        if t.kind == "char" and opener == "|" or t.kind == "cmd" and opener in ("|", "lvert", "vert",
                                                                               "lVert", "Vert"):
            self.abs_depth += 1
            value = self.expression()
            self.abs_depth -= 1
            self.skip_spacing()
            if self.is_cmd("right", "bigr", "Bigr", "big", "Big"):
                self.next()
            self.next()
            return _abs(value)
        if t.kind == "cmd" and opener == "{":
            value = self.expression()
            self.skip_spacing()
            if self.is_cmd("right"):
                self.next()
            self.expect("cmd", "}")
            return value
        if t.kind == "char" and opener == ".":
            value = self.expression()
            self.skip_spacing()
            self.expect("cmd", "right")
            bar = self.next()
            if bar.text != "|":
                raise self.fail("\\left. without \\right|", bar)
            return self.evaluation_bar(value)
        if t.kind == "cmd" and opener in ("lfloor", "lceil"):
            self.at -= 1
            return self.command()
        if t.kind == "cmd" and opener == "langle":
            self.at -= 1
            return self.command()
        raise self.fail(f"a \\left{opener}", t)

    def evaluation_bar(self, value):
        """F(x) evaluated between limits: [F]_a^b or F|_{x=a}^{b}."""
        low = high = None
        var = None
        for _ in range(2):
            if self.peek().kind == "_":
                self.next()
                src = self.raw_group()
                m = re.match(r"\s*([A-Za-z])\s*=(.*)", src)
                if m:
                    var = self.named_symbol(m.group(1))
                    low = self.sub_parser(m.group(2)).expression()
                else:
                    low = self.sub_parser(src).expression()
            elif self.peek().kind == "^":
                self.next()
                high = self.script_expr()
        if low is None or high is None:
            raise self.fail("an evaluation bar without both limits")
        if var is None:
            free = sorted(value.free_symbols, key=lambda s: s.name) if hasattr(value, "free_symbols") else []
            if len(free) != 1:
                raise self.fail("an evaluation bar whose variable is not clear: write x = a")
            var = free[0]
        return value.subs(var, high) - value.subs(var, low)

    def fraction(self):
        num_src = self.raw_group()
        den_src = self.raw_group()
        derivative = self.derivative(num_src, den_src)
        if derivative is not None:
            return derivative
        if self.stop_at_differential and re.fullmatch(r"\s*\\mathrm\{d\}\s*(\\?[A-Za-z]+)\s*", num_src):
            # \int \frac{\mathrm{d}x}{f(x)}: the differential stands in the numerator.
            var = self.sub_parser(num_src.strip()[len("\\mathrm{d}"):]).atom()
            den = self.sub_parser(den_src).expression()
            self.pending_differential = var
            return 1 / den
        num = self.sub_parser(num_src).expression()
        den = self.sub_parser(den_src).expression()
        if isinstance(num, sp.MatrixBase):
            return num / den
        return num / den

    def derivative(self, num_src: str, den_src: str):
        """d/dx, dy/dx, d^2y/dx^2, ∂f/∂x, ∂^2f/∂x∂y: a derivative, or None."""
        d = r"(?:\\mathrm\{d\}|\\partial)"
        m = re.fullmatch(rf"\s*({d})\s*(?:\^\s*\{{?\s*(\d+)\s*\}}?)?(.*)", num_src, re.S)
        if not m:
            return None
        partial = m.group(1) == "\\partial"
        order = int(m.group(2) or 1)
        target_src = m.group(3).strip()
        variable = r"\\?[A-Za-z]+(?:_\{(?:[^{}]|\{[^{}]*\})*\}|_[A-Za-z0-9])?"
        pattern = rf"({d})\s*({variable})\s*(?:\^\s*\{{?\s*(\d+)\s*\}}?)?"
        parts = re.findall(pattern, den_src)
        rest = re.sub(pattern, "", den_src)
        if not parts or rest.replace("\\,", "").replace("\\;", "").strip():
            return None
        variables = []
        for _, var_src, power in parts:
            var = self.sub_parser(var_src).atom()
            variables += [var] * int(power or 1)
        if len(variables) != order:
            raise self.fail("a derivative whose orders do not add up")
        if target_src:
            target = self.sub_parser(target_src).expression()
            target = self.as_function_of(target, variables)
            return _derivative(target, variables)
        operand = self.term()
        operand = self.as_function_of(operand, variables)
        return _derivative(operand, variables)

    def as_function_of(self, target, variables):
        """In dy/dx, a bare symbol y depends on x."""
        if isinstance(target, sp.Symbol) and target.name not in self.ctx.matrices and \
                all(v != target for v in variables):
            if target.name in self.ctx.functions or not self.ctx.physics:
                return _Bare(target.name, 0)
        return target

    def time_derivative(self, inner_src: str, order: int):
        base = self.sub_parser(inner_src).atom()
        if self.ctx.physics or not (isinstance(base, sp.Symbol) and base.name in self.ctx.functions):
            name = base.name if isinstance(base, sp.Symbol) else inner_src
            return self.postfix_name(symbol(name + "_" + "d" * order + "ot"))
        t = symbol("t")
        return sp.Derivative(sp.Function(base.name)(t), t, order)

    def decorated(self, inner_src: str, accent: str):
        base = self.sub_parser(inner_src).atom()
        name = base.name if isinstance(base, sp.Symbol) else inner_src.strip()
        decorated = f"{name}_{accent}"
        if decorated in self.ctx.functions:
            return self.after_name(decorated)  # \hat{f}(ξ), a declared function of its own
        return self.postfix_name(symbol(decorated))

    def big_operator(self, name: str):
        var = low = high = None
        domain = None
        for _ in range(2):
            if self.peek().kind == "_":
                self.next()
                src = self.raw_group()
                m = re.match(r"\s*([A-Za-z](?:_\{?[A-Za-z0-9]\}?)?)\s*=(.*)", src, re.S)
                m_in = re.match(r"\s*([A-Za-z])\s*\\in(.*)", src, re.S)
                if m:
                    var = self.named_symbol(m.group(1))
                    low = self.sub_parser(m.group(2)).expression()
                elif m_in:
                    var = self.named_symbol(m_in.group(1))
                    domain = self.sub_parser(m_in.group(2)).index_set()
                elif self.ctx.physics and re.fullmatch(r"\s*[A-Za-z]\s*", src):
                    self.skip_spacing()
                    return self.term()
                else:
                    raise self.fail(f"a \\{name} whose index is not k = a or k \\in S")
            elif self.peek().kind == "^":
                self.next()
                high = self.script_expr()
        if domain is not None:
            low, high = domain
        if var is None or low is None or high is None:
            raise self.fail(f"a \\{name} without both limits")
        self.bound.append({var.name})
        body = self.term()
        self.bound.pop()
        cls = sp.Sum if name == "sum" else sp.Product
        return cls(body, (var, low, high))

    def index_set(self):
        """\\mathbb{N}, \\{0, 1, \\ldots, n\\} or a #cell holding one: (low, high)."""
        self.skip_spacing()
        if self.is_cmd("mathbb"):
            self.next()
            letter = self.raw_group().strip()
            low = 1 if self.peek().kind == "_" else 0
            if self.peek().kind == "_":
                self.next()
                self.raw_group()
            if letter != "N":
                raise self.fail("an index set other than \\mathbb{N}")
            return (sp.Integer(low), sp.oo)
        if self.peek().kind == "hash":
            t = self.next()
            return self.sub_parser(self.cells[t.text]).index_set()
        if self.is_cmd("{"):
            self.next()
            first = self.expression()
            items = [first]
            while self.is_char(","):
                self.next()
                self.skip_spacing()
                if self.is_cmd("ldots", "dots", "cdots"):
                    self.next()
                    items.append(ELLIPSIS)
                else:
                    items.append(self.expression())
            self.expect("cmd", "}")
            if ELLIPSIS in items:
                last = items[-1]
                return (items[0], sp.oo if last is ELLIPSIS else last)
            return (items[0], items[-1])
        raise self.fail("an index set")

    def physics_integral(self):
        """On physics pages an integral is its body times its differential, for dimensions."""
        while self.peek().kind in ("_", "^"):
            self.next()
            self.raw_group()
        self.skip_spacing()
        if self.is_cmd("int", "iint", "iiint", "oint", "oiint"):
            self.next()
            return self.physics_integral()
        return self.expression()

    def integral(self, name: str):
        if self.ctx.physics:
            state = (self.at, self.stop_at_differential, self.abs_depth, list(self.bound))
            if name == "int":
                try:
                    self.ctx.physics = False
                    value = self.integral(name)
                    self.ctx.physics = True
                    return value
                except LatexError:
                    self.ctx.physics = True
                    self.at, self.stop_at_differential, self.abs_depth, self.bound = state
            return self.physics_integral()
        low = high = None
        region = None
        for _ in range(2):
            if self.peek().kind == "_":
                self.next()
                src = self.raw_group()
                inner = self.sub_parser(src)
                if inner.is_char("[", "(") or inner.peek().kind == "hash" and \
                        self.cells.get(inner.peek().text, "").strip()[:1] in "[(":
                    if inner.peek().kind == "hash":
                        inner = self.sub_parser(self.cells[inner.next().text])
                    lo, hi, _, _ = inner.interval()
                    low, high = lo, hi
                else:
                    low = inner.expression()
                    region = src
            elif self.peek().kind == "^":
                self.next()
                high = self.script_expr()
        if name in ("iint", "iiint", "oint") or (low is not None and high is None):
            raise self.fail(f"an integral over a region ({name}): check a worked case instead")
        self.skip_spacing()
        if self.is_cmd("int"):
            # Nested integrals: the inner one takes the first differential.
            self.next()
            inner = self.integral("int")
            body = inner
        else:
            self.stop_at_differential += 1
            self.pending_differential = None
            body = self.expression_until_differential()
            self.stop_at_differential -= 1
            if self.pending_differential is not None:
                var = self.pending_differential
                self.pending_differential = None
                return _integral(body, var, low, high)
        self.skip_spacing()
        if not self.differential_ahead():
            raise self.fail("an integral without its differential \\mathrm{d}x")
        self.expect("cmd", "mathrm")
        self.group_tokens()
        var = self.atom()
        if self.peek().kind == "'":
            raise self.fail("a primed variable of integration")  # on physics pages, t' is a name
        if _is_applied(var) or isinstance(var, _Bare):
            # ∫ u dv with v a function: ∫ u v'(x) dx.
            fn = self.resolve(var)
            x = fn.args[0]
            return _integral(body * sp.Derivative(fn, x), x, low, high)
        return _integral(body, var, low, high)

    pending_differential = None

    def expression_until_differential(self):
        """An integral's body: terms stop at its differential (see term_ends)."""
        self.skip_spacing()
        if self.differential_ahead():
            return sp.Integer(1)
        return self.expression()

    def limit(self):
        self.expect("_")
        src = self.raw_group()
        m = re.match(r"\s*(.*?)\\to(.*)", src, re.S)
        if not m:
            raise self.fail("a limit whose subscript is not x \\to a")
        var = self.sub_parser(m.group(1)).atom()
        target_src = m.group(2).strip()
        direction = "+-"
        side = re.fullmatch(r"(.*)\^\{?\s*([+-])\s*\}?", target_src, re.S)
        if side:
            target_src, direction = side.group(1), side.group(2)
        target = self.sub_parser(target_src).expression()
        body = self.term()
        return sp.Limit(body, var, target, dir=direction)

    def moment(self, name: str):
        """E[X], E(X), Var(X), Cov(X, Y) of random variables declared in a clause."""
        self.skip_spacing()
        if self.is_cmd("left"):
            self.next()
        opener = self.next()
        closer = {"(": ")", "[": "]"}.get(opener.text)
        if closer is None:
            raise self.fail(f"{name} without its argument in brackets", opener)
        args = [self.expression()]
        while self.is_char(","):
            self.next()
            args.append(self.expression())
        self.skip_spacing()
        if self.is_cmd("right"):
            self.next()
        self.expect("char", closer)
        return _MOMENTS[name](*args)

    def upright(self, name: str):
        src = self.raw_group()
        text = src.strip()
        if name == "operatorname":
            if text in _FUNCTIONS:
                return self.function(text)
            if text in _MULTI:
                return self.multi_function(text)
            if text in _MOMENTS:
                return self.moment(text)
            raise self.fail(f"the function \\operatorname{{{text}}}")
        if name in ("text", "textrm") and text in ("const", "constant"):
            return symbol("C")
        if name in ("text", "textrm"):
            raise self.fail(f"text {text!r} inside an expression")
        if text in _MOMENTS and (self.is_open_paren() or self.is_char("[") or self.is_cmd("left")):
            return self.moment(text)
        if text == "e":
            return self.postfix_name(sp.E)
        if text == "i":
            return self.postfix_name(sp.I)
        if text == "d":
            if self.names_follow():
                inner = self.atom()
                return symbol(f"d:{getattr(inner, 'name', inner)}")
            raise self.fail("a differential d outside an integral or derivative")
        if text == "p" and self.ctx.physics and self.names_follow():
            inner = self.atom()
            return symbol(f"p:{getattr(inner, 'name', inner)}")
        if text == "B" and self.is_open_paren():
            a, b = self.call_args(2)
            return sp.beta(a, b)
        if text in ("const", "C"):
            return symbol("C")
        return self.after_name(_plain_name(text), upright=True)

    def bold(self):
        src = self.raw_group()
        if src.strip() == "0":
            # The zero vector or matrix, of the shape of the last one declared.
            shaped = list(self.ctx.matrices.values())
            return sp.zeros(*shaped[-1].shape) if shaped else sp.Integer(0)
        if src.strip() == "I" and "bold_I" not in self.ctx.matrices and self.peek().kind != "_":
            square = [m for m in self.ctx.matrices.values() if m.shape[0] == m.shape[1]]
            if square:
                return sp.eye(square[-1].shape[0])  # the identity of the matrices in use
        if re.fullmatch(r"\s*[A-Za-z]{2,}\s*", src):
            value = sp.Integer(1)
            for letter in src.strip():
                name = "bold_" + letter
                value = _mul(value, self.ctx.matrices.get(name, symbol(name)))
            return value
        base = self.sub_parser(src).atom()
        name = base.name if isinstance(base, sp.Symbol) else src.strip()
        bold_name = "bold_" + name
        if bold_name in self.ctx.matrices:
            return self.postfix_name(self.ctx.matrices[bold_name])
        return self.after_name(bold_name, bold=True)

    def nabla(self):
        self.skip_spacing()
        if self.ctx.physics:
            # On physics pages ∇ is read for its dimension, an inverse length.
            operator = symbol("nabla")
            if self.peek().kind == "^":
                self.next()
                return operator ** self.script_expr() * self.factor()
            if self.is_cmd("cdot", "times"):
                self.next()
            return operator * self.factor()
        xyz = [symbol("x"), symbol("y"), symbol("z")]
        if self.peek().kind == "^":
            self.next()
            power = self.script_expr()
            if power != 2:
                raise self.fail("a power of nabla other than 2")
            f = self.resolve(self.factor())
            laplacian = lambda e: sum((sp.diff(e, v, 2) for v in xyz), sp.Integer(0))  # noqa: E731
            return f.applyfunc(laplacian) if isinstance(f, sp.MatrixBase) else laplacian(f)
        if self.is_cmd("cdot"):
            self.next()
            field = self.vector_field(self.resolve(self.factor()))
            return sum(sp.diff(field[i], xyz[i]) for i in range(3))
        if self.is_cmd("times"):
            self.next()
            F = self.vector_field(self.resolve(self.factor()))
            return sp.Matrix([
                sp.diff(F[2], xyz[1]) - sp.diff(F[1], xyz[2]),
                sp.diff(F[0], xyz[2]) - sp.diff(F[2], xyz[0]),
                sp.diff(F[1], xyz[0]) - sp.diff(F[0], xyz[1]),
            ])
        f = self.resolve(self.factor())
        return sp.Matrix([sp.diff(f, v) for v in xyz])

    def vector_field(self, value):
        if not isinstance(value, sp.MatrixBase) or value.shape != (3, 1):
            raise self.fail("a divergence or curl of something that is not a declared vector field")
        return value

    def resolve(self, value):
        return resolve_bare(value, self.ctx, default=None)

    def environment(self):
        name = self.raw_group().strip()
        if name in ("pmatrix", "bmatrix", "matrix", "vmatrix", "Bmatrix"):
            rows = self.cells_until(name)
            m = sp.Matrix(rows)
            return m.det() if name == "vmatrix" else m
        if name == "cases":
            rows = self.cases_until()
            return sp.Piecewise(*rows)
        raise self.fail(f"the environment {name}")

    def cells_until(self, name: str):
        rows, row = [], []
        while True:
            self.skip_spacing()
            if self.is_cmd("end"):
                self.next()
                self.raw_group()
                if row:
                    rows.append(row)
                return rows
            row.append(self.expression())
            self.skip_spacing()
            if self.peek().kind == "&":
                self.next()
            elif self.is_cmd("\\"):
                self.next()
                rows.append(row)
                row = []

    def cases_until(self):
        rows = []
        while True:
            self.skip_spacing()
            if self.is_cmd("end"):
                self.next()
                self.raw_group()
                return rows
            value = self.expression()
            self.skip_spacing()
            if self.is_char(",") and self.peek(1).kind == "&":
                self.next()
            cond = sp.true
            if self.peek().kind == "&":
                self.next()
                cond = self.case_condition()
            rows.append((value, cond))
            self.skip_spacing()
            if self.is_cmd("\\"):
                self.next()

    def case_condition(self):
        start = self.peek().pos
        while not (self.is_cmd("\\", "end")):
            self.next()
        src = self.src[start : self.peek().pos]
        words = re.sub(r"\\text\{\s*(if|for|when)?\s*\}", "", src).strip().rstrip(",")
        if re.fullmatch(r"\\text\{\s*(otherwise|else)\s*\}", src.strip()) or not words:
            return sp.true
        clauses = self.sub_parser(words).clauses()
        return sp.And(*[clause_predicate(c) for c in clauses])

    def function(self, name: str):
        """A named function: \\sin x, \\sin^2 x, \\sin(x + y), \\ln|x|."""
        self.skip_spacing()
        power = None
        if self.peek().kind == "^":
            self.next()
            power = self.script_expr()
            if power == -1:
                raise self.fail(f"\\{name}^{{-1}}: write the inverse function's name")
        self.skip_spacing()
        if self.is_open_paren():
            args = self.call_args()
            arg = args[0] if len(args) == 1 else _Tuple(args)
            arg = self.postfix(arg) if False else arg
        else:
            arg = self.function_argument()
        fn = _FUNCTIONS[name]
        value = _matrix_function(name, arg) if fn is None else fn(arg)
        return value ** power if power is not None else value

    def function_argument(self):
        """The argument of \\sin x: the run of factors up to +, -, a relation, a function or a
        thin space (\\cos x\\,\\mathrm{e}^{x} is cos(x) e^x)."""
        value = self.factor()
        while not self.is_cmd(",", ";", ":", " ", "quad") and not self.term_ends():
            if self.is_cmd(*_FUNCTIONS) or self.is_cmd("log", "operatorname", "frac", "sqrt",
                                                        "cdot", "times", "Gamma", "sum", "int",
                                                        "lim", "prod") or self.is_char("/"):
                break
            if self.is_cmd("mathrm") and self.peek(2).text == "d":
                break
            if self.peek().kind == "char" and self.peek().text in "(|[":
                break
            value = _mul(value, self.factor())
        return value

    def multi_function(self, name: str):
        args = self.call_args()
        return _MULTI[name](*args)

    def logarithm(self):
        if self.peek().kind != "_":
            raise self.fail("\\log without a base: write \\ln, \\lg or \\log_a")
        self.next()
        base = self.script_expr()
        self.skip_spacing()
        if self.is_open_paren():
            arg = self.call_args(1)[0]
        else:
            arg = self.function_argument()
        return sp.log(arg, base)

    # Names.
    def after_name(self, name: str, upright: bool = False, bold: bool = False):
        """A letter or Greek letter with its subscript, possibly applied to arguments."""
        if (name == "Delta" or name == "delta" and self.ctx.physics) and not upright and self.names_follow():
            # Δx, δQ: one quantity, the change of x.
            inner = self.atom()
            return symbol(f"{name}:{getattr(inner, 'name', inner)}")
        if name == "Delta" and self.ctx.physics and self.peek().kind == "_":
            # Δ_r H, Δ_f H°: a reaction quantity, a symbol of its own.
            save = self.at
            self.next()
            sub = _subscript_name(self.raw_group())
            if self.names_follow():
                inner = self.postfix(self.atom())
                name = f"Delta_{sub}:{getattr(inner, 'name', inner)}"
                if name in self.ctx.symbol_functions and self.is_open_paren():
                    self.call_args()  # Δ_r H°(T): its value at T, of its dimension
                return symbol(name)
            self.at = save
        if self.ctx.physics:
            while self.peek().kind == "'":
                self.next()
                name += "'"
        if self.peek().kind == "_":
            self.next()
            sub_src = self.raw_group()
            if name in self.ctx.functions and not self.ctx.physics:
                # A sequence: a_n is a(n).
                index = self.sub_parser(sub_src).expression()
                return self.postfix_name(sp.Function(name)(index))
            bound = self.bound[-1] if self.bound else set()
            if any(b in _index_letters(sub_src) for b in bound) and not self.ctx.physics:
                index = self.sub_parser(sub_src).expression()
                return self.postfix_name(sp.Function(name)(index))
            name = f"{name}_{_subscript_name(sub_src)}"
        if name in self.ctx.matrices:
            return self.postfix_name(self.ctx.matrices[name])
        if self.ctx.physics and self.peek().kind == "'":
            while self.peek().kind == "'":
                self.next()
                name += "'"
        if name in self.ctx.symbol_functions:
            if self.is_open_paren():
                self.call_args()
            return symbol(name)
        if name in self.ctx.functions:
            order = 0
            while self.peek().kind == "'":
                self.next()
                order += 1
            if self.is_open_paren():
                args = self.call_args()
                applied = sp.Function(name)(*args)
                if order and not isinstance(args[0], sp.Symbol):
                    u = sp.Dummy("u")
                    return sp.Subs(sp.Derivative(sp.Function(name)(u), u, order), u, args[0])
                return sp.Derivative(applied, args[0], order) if order else applied
            return _Bare(name, order)
        return self.postfix_name(symbol(name))

    def names_follow(self) -> bool:
        t = self.peek()
        return t.kind == "letter" or (t.kind == "cmd" and t.text in GREEK | {"mathrm", "boldsymbol", "mathbf"})

    def named_symbol(self, letter: str) -> sp.Symbol:
        return symbol(letter)

    def postfix_name(self, value):
        return value

    def maybe_unit(self, value):
        """A number followed by a unit (9.81\\ \\mathrm{m\\,s^{-2}}): the quantity."""
        save = self.at
        self.skip_spacing()
        times_ten = None
        if self.is_cmd("times") and self.peek(1).kind == "num" and self.peek(1).text == "10" \
                and self.peek(2).kind == "^":
            self.next()
            self.next()
            self.next()
            times_ten = self.script_expr()
            value = value * sp.Integer(10) ** times_ten
            save = self.at
            self.skip_spacing()
        unit = self.unit_ahead()
        if unit is None:
            self.at = save
            return value
        return value * unit

    def unit_ahead(self):
        from . import units  # noqa: PLC0415  (units need pint, which only physics pages use)

        start = self.at
        latex = units.read_unit_tokens(self)
        if latex is None:
            self.at = start
            return None
        name = "unit:" + latex
        self.ctx.units[name] = latex
        return symbol(name)


# --- Helpers for the parser ---------------------------------------------------------------

PM = sp.Symbol("pm_sign")


class _Tuple:
    def __init__(self, items) -> None:
        self.items = items

    def __getitem__(self, i):
        return self.items[i]


class _Bare(sp.Symbol):
    """A declared function written without its arguments (f, y', u'v)."""

    def __new__(cls, name, order=0):
        obj = sp.Symbol.__new__(cls, f"bare:{name}:{order}")
        obj.fname = name
        obj.order = order
        return obj


class _PrimeOf(sp.Symbol):
    def __new__(cls, base, order):
        obj = sp.Symbol.__new__(cls, f"prime:{sp.srepr(base)}:{order}")
        obj.base = base
        obj.order = order
        return obj


def _is_applied(value) -> bool:
    return isinstance(value, sp.core.function.AppliedUndef)


def _number(text: str):
    return sp.Rational(Fraction(text))


def _mul(a, b):
    if isinstance(a, _Tuple) or isinstance(b, _Tuple):
        raise LatexError("a pair in parentheses multiplied by something")
    return a * b


def _dot(a, b):
    if isinstance(a, sp.MatrixBase) and isinstance(b, sp.MatrixBase):
        if a.shape == b.shape and 1 in a.shape:
            return (a.T * b)[0, 0] if a.shape[1] == 1 else (a * b.T)[0, 0]
        return a * b
    return _mul(a, b)


def _cross(a, b):
    if isinstance(a, sp.MatrixBase) and isinstance(b, sp.MatrixBase):
        return a.cross(b)
    return _mul(a, b)


def _abs(value):
    if isinstance(value, sp.MatrixBase):
        if 1 in value.shape:
            return sp.sqrt(sum(x**2 for x in value))
        return value.det()
    return sp.Abs(value)


def _conjugate(value):
    if isinstance(value, sp.MatrixBase):
        return value.conjugate()
    return sp.conjugate(value)


def _derivative(target, variables):
    if isinstance(target, sp.MatrixBase):
        return target.applyfunc(lambda e: sp.Derivative(e, *variables))
    return sp.Derivative(target, *variables)


def _integral(body, var, low, high):
    if low is None:
        return sp.Integral(body, var)
    return sp.Integral(body, (var, low, high))


_MARKS = ("_std", "_star", "_ddagger", "_prime")
_ACCENTS = ("_bar", "_hat", "_tilde", "_check", "_breve", "_acute", "_grave", "_widehat",
            "_widetilde", "_underline", "_mathring", "_dot", "_ddot", "_dddot")


def _with_mark(name: str, mark: str) -> str:
    return f"{name}_{mark}"


def _plain_name(text: str) -> str:
    text = re.sub(r"\\([A-Za-z]+)", r"\1", text)
    return re.sub(r"[\s{}\\,]", "", text)


def _subscript_name(src: str) -> str:
    text = src.strip()
    text = re.sub(r"\\(?:mathrm|text|textrm|mathit|operatorname)\s*\{([^}]*)\}", r"\1", text)
    text = re.sub(r"\\([A-Za-z]+)", r"\1", text)
    return re.sub(r"[\s{}\\]|\\,", "", text)


def _index_letters(src: str) -> set[str]:
    return set(re.findall(r"(?<![\\A-Za-z])[A-Za-z](?![A-Za-z])", src))


def resolve_bare(value, ctx: Context, default):
    """Replaces declared functions written without arguments (f, y') by f(x)."""
    if isinstance(value, sp.MatrixBase):
        return value.applyfunc(lambda e: resolve_bare(e, ctx, default))
    if not hasattr(value, "atoms"):
        return value
    bares = [a for a in value.atoms(sp.Symbol) if isinstance(a, _Bare)]
    primes = [a for a in value.atoms(sp.Symbol) if isinstance(a, _PrimeOf)]
    if not bares and not primes:
        return value
    mapping = {}
    for b in bares:
        args = ctx.bare.get(b.fname) or default
        arity = ctx.functions.get(b.fname, 1)
        if args is None and arity > 1:
            args = tuple(symbol(n) for n in ("x", "y", "z", "w")[:arity])
        if args is None:
            args = _guess_arguments(value, b.fname)
        fn = sp.Function(b.fname)(*args)
        mapping[b] = fn if b.order == 0 else sp.Derivative(fn, args[0], b.order)
    for p in primes:
        args = default or _guess_arguments(value, None)
        mapping[p] = sp.Derivative(resolve_bare(p.base, ctx, default), args[0], p.order)
    return value.xreplace(mapping)


def _guess_arguments(value, fname):
    for applied in value.atoms(sp.core.function.AppliedUndef):
        if fname is None or applied.func.__name__ == fname:
            return applied.args
    for d in value.atoms(sp.Derivative):
        return tuple(v for v, _ in d.variable_count)
    for i in value.atoms(sp.Integral):
        return (i.limits[0][0],)
    names = {s.name for s in value.free_symbols}
    for guess in ("x", "t", "z", "s"):
        if guess in names:
            return (symbol(guess),)
    return (symbol("x"),)


def clause_predicate(clause: Clause):
    if clause.kind == "constraint" or clause.kind == "define":
        r = clause.relation
        return _relational(r.op, r.lhs, r.rhs)
    if clause.kind == "member":
        return sp.true
    return sp.true


def _relational(op, lhs, rhs):
    table = {"<": sp.Lt, ">": sp.Gt, "<=": sp.Le, ">=": sp.Ge, "=": sp.Eq, "!=": sp.Ne}
    if op not in table:
        raise LatexError(f"the relation {op} in a case's condition")
    return table[op](lhs, rhs)


# --- Entry points ---------------------------------------------------------------------------


def unalign(src: str) -> str:
    """A formula written as \\begin{aligned}...\\end{aligned} as one line: rows that start with a
    relation continue the row above; other rows are relations of their own (\\quad)."""
    m = re.fullmatch(r"\s*\\begin\{(aligned|align\*?|gathered)\}(.*)\\end\{\1\}\s*(.*)", src, re.S)
    if not m:
        return src
    rows = [r.replace("&", " ").strip() for r in re.split(r"\\\\", m.group(2))]
    out = ""
    for row in rows:
        if not row:
            continue
        starts_relation = re.match(r"(=|<|>|\\(?:le|ge|leq|geq|approx|ne|equiv)\b)", row)
        out += (" " if starts_relation or not out else r", \quad ") + row
    return out.strip() + (" " + m.group(3) if m.group(3) else "")


def split_outside(text: str, separator: str, brackets: str = "{}") -> list[str]:
    """The pieces of `text` between the separators that stand outside every bracket of
    `brackets` (pairs of opening and closing characters: "{}", "{}()"), stripped, the
    empty ones left out."""
    depth_change = {}
    for opening, closing in zip(brackets[::2], brackets[1::2]):
        depth_change[opening], depth_change[closing] = 1, -1
    pieces, depth, current = [], 0, ""
    for c in text:
        depth += depth_change.get(c, 0)
        if c == separator and depth == 0:
            pieces.append(current)
            current = ""
        else:
            current += c
    pieces.append(current)
    return [p.strip() for p in pieces if p.strip()]


def split_condition(src: str) -> tuple[str, str]:
    """A formula's body and its condition: what stands after the first top-level \\qquad."""
    depth = 0
    i = 0
    while i < len(src):
        c = src[i]
        if c == "\\":
            if src.startswith("\\qquad", i) and depth == 0 and not src[i + 6 : i + 7].isalpha():
                return src[:i], src[i + 6 :]
            i += 2
            continue
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
        i += 1
    return src, ""


def read_formula(src: str, ctx: Context | None = None, cells: dict[str, str] | None = None) -> Formula:
    """A formula: its condition is read first, so that what it declares holds in the body."""
    ctx = ctx or Context()
    body, condition = split_condition(unalign(src))
    clauses = read_clauses(condition, ctx, cells) if condition.strip() else []
    declare(clauses, ctx)
    parser = Parser(body, ctx, cells)
    formula = parser.formula()
    formula.condition = clauses + formula.condition
    formula.text = src
    return formula


def declare(clauses: list[Clause], ctx: Context, rng=None) -> None:
    """Enters the functions, matrices and vectors that clauses declare into `ctx`."""
    import random  # noqa: PLC0415

    rng = rng or random.Random(0)
    fresh_dims = iter([3, 2, 4, 5])
    for clause in clauses:
        if clause.kind == "function":
            arity = 1
            m = re.search(r"\\mathbb\{[RC]\}\^\{?(\d+)\}?\s*\\to", clause.value)
            if m:
                arity = int(m.group(1))
            for s in clause.symbols:
                name = getattr(s, "name", None) or getattr(s, "fname", None)
                if name is None and _is_applied(s):
                    name = s.func.__name__
                    ctx.bare[name] = s.args
                if name is None:
                    raise LatexError(f"a function declaration of {s}")
                ctx.functions[name] = arity
                if re.search(r"\\to\s*\\mathbb\{C\}", clause.value):
                    ctx.complex_functions.add(name)
        elif clause.kind == "member" and clause.shape:
            dims = []
            for d in clause.shape:
                if d.is_Integer:
                    dims.append(int(d))
                elif d in ctx.dimensions:
                    dims.append(ctx.dimensions[d])
                else:
                    ctx.dimensions[d] = next(fresh_dims)
                    dims.append(ctx.dimensions[d])
            rows, cols = (dims[0], dims[1]) if len(dims) == 2 else (dims[0], 1)
            for s in clause.symbols:
                name = getattr(s, "name", str(s))
                ctx.matrices[name] = sp.Matrix(rows, cols, lambda i, j: sp.Rational(
                    rng.randint(-9, 9), rng.randint(1, 4)) + (3 if i == j and rows == cols else 0))


def read_clauses(src: str, ctx: Context | None = None, cells: dict[str, str] | None = None) -> list[Clause]:
    ctx = ctx or Context()
    parser = Parser(src, ctx, cells)
    clauses = parser.clauses()
    return clauses


def read_expression(src: str, ctx: Context | None = None):
    ctx = ctx or Context()
    parser = Parser(src, ctx)
    value = parser.expression()
    parser.end()
    return value


def symbol_name(src: str, ctx: Context | None = None) -> str:
    """The name a legend's symbol cell gives its symbol ("v_0", "bold_F", "psi")."""
    ctx = ctx or Context(physics=True)
    m = re.fullmatch(r"\s*(.*?)\s*\((.*)\)\s*", src, re.S)
    value = read_expression(m.group(1) if m and "\\" not in m.group(2)[:1] else src, ctx) \
        if m else read_expression(src, ctx)
    if isinstance(value, sp.Symbol):
        return value.name
    raise LatexError(f"a legend symbol that is not one symbol: {src!r}")
