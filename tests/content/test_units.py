"""Checks the measurement units page: the SI base units and their defining constants, the
derived units with special names, and the non-SI units accepted for use with the SI."""

import pathlib
import sys
import unittest

import scipy.constants

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import sheetmath as sm  # noqa: E402

PAGE = "measurement-units.sheet"

# unit: (quantity, symbol, scipy.constants name of the defining constant, its symbol)
BASE_UNITS = {
    "second": ("time", r"$\mathrm{s}$", "hyperfine transition frequency of Cs-133",
               r"\Delta\nu_{\mathrm{Cs}}"),
    "metre": ("length", r"$\mathrm{m}$", "speed of light in vacuum", "c"),
    "kilogram": ("mass", r"$\mathrm{kg}$", "Planck constant", "h"),
    "ampere": ("electric current", r"$\mathrm{A}$", "elementary charge", "e"),
    "kelvin": ("thermodynamic temperature", r"$\mathrm{K}$", "Boltzmann constant", "k"),
    "mole": ("amount of substance", r"$\mathrm{mol}$", "Avogadro constant", r"N_{\mathrm{A}}"),
    "candela": ("luminous intensity", r"$\mathrm{cd}$", "luminous efficacy", r"K_{\mathrm{cd}}"),
}

DERIVED_UNITS = {
    "radian": r"$\mathrm{rad}$", "steradian": r"$\mathrm{sr}$", "hertz": r"$\mathrm{Hz}$",
    "newton": r"$\mathrm{N}$", "pascal": r"$\mathrm{Pa}$", "joule": r"$\mathrm{J}$",
    "watt": r"$\mathrm{W}$", "coulomb": r"$\mathrm{C}$", "volt": r"$\mathrm{V}$",
    "farad": r"$\mathrm{F}$", "ohm": r"$\Omega$", "siemens": r"$\mathrm{S}$",
    "weber": r"$\mathrm{Wb}$", "tesla": r"$\mathrm{T}$", "henry": r"$\mathrm{H}$",
    "degree Celsius": r"$^\circ\mathrm{C}$", "lumen": r"$\mathrm{lm}$", "lux": r"$\mathrm{lx}$",
    "becquerel": r"$\mathrm{Bq}$", "gray": r"$\mathrm{Gy}$", "sievert": r"$\mathrm{Sv}$",
    "katal": r"$\mathrm{kat}$",
}
GNU_DERIVED = {"degree Celsius": "degC"}

# unit: (symbol, GNU units name)
ACCEPTED_UNITS = {
    "minute": (r"$\mathrm{min}$", "minute"),
    "hour": (r"$\mathrm{h}$", "hour"),
    "day": (r"$\mathrm{d}$", "day"),
    "astronomical unit": (r"$\mathrm{au}$", "astronomicalunit"),
    "degree": (r"$^\circ$", "degree"),
    "minute (arcminute)": (r"$'$", "arcmin"),
    "second (arcsecond)": (r"$''$", "arcsec"),
    "hectare": (r"$\mathrm{ha}$", "hectare"),
    "litre": (r"$\mathrm{l}$, $\mathrm{L}$", "liter"),
    "tonne": (r"$\mathrm{t}$", "tonne"),
    "dalton": (r"$\mathrm{Da}$", "dalton"),
    "electronvolt": (r"$\mathrm{eV}$", "electronvolt"),
    "neper": (r"$\mathrm{Np}$", None),
    "bel": (r"$\mathrm{B}$", None),
    "decibel": (r"$\mathrm{dB}$", None),
}
# The field (F/F_0) and power (P/P_0) ratios that a level of one unit stands for, as GNU
# units computes them from its logarithmic units.
GNU_RATIOS = {
    "neper": {"F": "neper(1)", "P": "Np_power(1)"},
    "bel": {"F": "dB_amplitude(10)", "P": "bel(1)"},
    "decibel": {"F": "dB_amplitude(1)", "P": "decibel(1)"},
}


def table(blocks, first_header):
    return next(b for b in blocks if b.kind == "table" and b.rows[0][0] == first_header)


def rows_by(block, column):
    return {row[column]: row for row in block.rows[1:]}


class MeasurementUnitsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        page = sm.load_page(PAGE)
        cls.title = page.title
        cls.sections = sm.sections(page)

    def test_page_title(self):
        self.assertEqual(self.title, "Measurement units")

    def test_base_units_and_defining_constants(self):
        rows = rows_by(table(self.sections["Base units"], "Quantity"), 1)
        self.assertEqual(set(rows), set(BASE_UNITS))
        for unit, (quantity, symbol, constant, constant_symbol) in BASE_UNITS.items():
            with self.subTest(unit=unit):
                self.assertEqual(rows[unit][0], quantity)
                self.assertEqual(rows[unit][2], symbol)
                (span,) = sm.math_spans(rows[unit][4])
                written_symbol, written_value = (s.strip() for s in span.split("="))
                self.assertEqual(written_symbol, constant_symbol)
                number, written_unit = sm.quantity(written_value)
                value, scipy_unit, uncertainty = scipy.constants.physical_constants[constant]
                self.assertEqual(uncertainty, 0, f"{constant} is not exact in scipy")
                sm.assert_value(self, number, False, value, constant)
                self.assertEqual(
                    sm.gnu_units(f"1 {scipy_unit}", sm.gnu_unit(written_unit)), 1, written_unit
                )

    def test_definitions_state_the_constant_and_its_value(self):
        paragraphs = [b.text for b in self.sections["Definitions"] if b.kind == "text"]
        rows = rows_by(table(self.sections["Base units"], "Quantity"), 1)
        for unit, (_, symbol, _, constant_symbol) in BASE_UNITS.items():
            with self.subTest(unit=unit):
                opening = f"The {unit}, symbol {symbol}, is the SI unit of {rows[unit][0]}"
                (definition,) = [p for p in paragraphs if p.startswith(opening)]
                (span,) = sm.math_spans(rows[unit][4])
                number, _ = sm.quantity(span.split("=")[1])
                self.assertIn(f"${number.strip()}$", definition)
                self.assertIn(f"${constant_symbol}$", definition)

    def test_derived_units_equal_their_expressions(self):
        rows = rows_by(table(self.sections["Derived units with special names"], "Quantity"), 1)
        self.assertEqual(set(rows), set(DERIVED_UNITS))
        for unit, symbol in DERIVED_UNITS.items():
            _, _, written_symbol, in_other_units, in_base_units = rows[unit]
            with self.subTest(unit=unit):
                self.assertEqual(written_symbol, symbol)
                self.assertNotEqual(in_base_units, "—")
                for expression in (in_other_units, in_base_units):
                    if expression != "—":
                        (span,) = sm.math_spans(expression)
                        gnu_name = GNU_DERIVED.get(unit, unit)
                        self.assertEqual(sm.gnu_units(gnu_name, sm.gnu_unit(span)), 1, span)

    def test_accepted_units_match_gnu_units(self):
        block = table(self.sections["Non-SI units accepted for use with the SI"], "Quantity")
        rows = rows_by(block, 1)
        self.assertEqual(set(rows), set(ACCEPTED_UNITS))
        for unit, (symbol, gnu_name) in ACCEPTED_UNITS.items():
            _, _, written_symbol, value, exact = rows[unit]
            with self.subTest(unit=unit):
                self.assertEqual(written_symbol, symbol)
                self.assertIn(exact, ("yes", "no"))
                if gnu_name is None:
                    self.check_ratios(unit, value, exact)
                    continue
                (span,) = sm.math_spans(value)
                for approx, term in sm.relations(span):
                    number, written_unit = sm.quantity(term)
                    expected = sm.gnu_units(f"1 {gnu_name}", sm.gnu_unit(written_unit))
                    sm.assert_value(self, number, approx or exact == "no", expected, term)

    def check_ratios(self, unit, value, exact):
        self.assertEqual(exact, "yes")
        written = {}
        for span in sm.math_spans(value):
            ratio, number = (s.strip() for s in span.split("="))
            written[ratio] = number
        self.assertEqual(set(written), {"F/F_0", "P/P_0"})
        for kind, number in written.items():
            expected = sm.gnu_units(GNU_RATIOS[unit][kind[0]])
            sm.assert_value(self, number, False, expected, f"{unit} {kind}")

    def test_bel_and_decibel_in_nepers(self):
        nepers = {
            r"\mathrm{Np}": 1.0,
            r"\mathrm{B}": sm.gnu_units("bel(1)", "Np_power"),
            r"\mathrm{dB}": sm.gnu_units("decibel(1)", "Np_power"),
        }
        formulas = [b.text for b in self.sections["Logarithmic ratio units"] if b.kind == "formula"]
        self.assertEqual(len(formulas), 2)
        for formula in formulas:
            (_, first), *others = sm.relations(formula)
            number, unit = sm.quantity(first)
            level = sm.evaluate(number) * nepers[unit]
            for approx, term in others:
                with self.subTest(term=term):
                    number, unit = sm.quantity(term)
                    sm.assert_value(self, number, approx, level / nepers[unit], formula)


if __name__ == "__main__":
    unittest.main()
