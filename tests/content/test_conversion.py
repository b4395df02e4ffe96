"""Checks every conversion factor and temperature formula of the unit conversion page
against GNU units."""

import itertools
import pathlib
import re
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import sheetmath as sm  # noqa: E402

PAGE = "unit-conversion.sheet"

# Each section's table gives its units in this SI unit (bytes for data), as the sheet writes it.
SECTION_UNITS = {
    "Length": r"\mathrm{m}",
    "Area": r"\mathrm{m^2}",
    "Volume": r"\mathrm{m^3}",
    "Mass": r"\mathrm{kg}",
    "Time": r"\mathrm{s}",
    "Speed": r"\mathrm{m\,s^{-1}}",
    "Force": r"\mathrm{N}",
    "Pressure": r"\mathrm{Pa}",
    "Energy": r"\mathrm{J}",
    "Power": r"\mathrm{W}",
    "Angle": r"\mathrm{rad}",
    "Temperature": r"\mathrm{K}",
    "Data": r"\mathrm{B}",
}

# GNU units names for the symbols it spells differently or reads as another unit; any other
# symbol $\mathrm{...}$ is passed to it as written.
GNU_NAMES = {
    "Length": {r"$\text{\AA}$": "angstrom", r"$\mathrm{pt}$": "computerpoint",
               r"$\mathrm{ftm}$": "fathom"},
    "Area": {r"$\mathrm{b}$": "barn", r"$\mathrm{ac}$": "acre", r"$\mathrm{ha}$": "hectare"},
    "Volume": {
        r"$\mathrm{fl\,oz}$ (US)": "usfloz", r"$\mathrm{fl\,oz}$ (imp.)": "brfloz",
        r"$\mathrm{pt}$ (US)": "uspint", r"$\mathrm{pt}$ (imp.)": "brpint",
        r"$\mathrm{qt}$ (US)": "usquart", r"$\mathrm{gal}$ (US)": "usgallon",
        r"$\mathrm{gal}$ (imp.)": "brgallon", r"$\mathrm{bbl}$": "petroleumbarrel",
    },
    "Mass": {
        r"$\mathrm{gr}$": "grain", r"$\mathrm{ct}$": "metriccarat", r"$\mathrm{oz}$": "ounce",
        r"$\mathrm{oz\,t}$": "troyounce", r"$\mathrm{st}$": "stone",
        r"$\mathrm{ton}$ (US)": "shortton", r"$\mathrm{ton}$ (imp.)": "longton",
    },
    "Time": {r"$\mathrm{wk}$": "week", r"$\mathrm{a}$": "julianyear"},
    "Speed": {r"$\mathrm{kn}$": "knot"},
    "Force": {r"$\mathrm{dyn}$": "dyne", r"$\mathrm{pdl}$": "poundal"},
    "Pressure": {r"$\mathrm{mmH_2O}$": "mmH2O", r"$\mathrm{Torr}$": "torr"},
    "Energy": {
        r"$E_{\mathrm{h}}$": "hartree", r"$\mathrm{cal_{th}}$": "calorie_th",
        r"$\mathrm{cal_{IT}}$": "calorie_IT", r"$\mathrm{Btu_{IT}}$": "btu_IT",
        r"$\mathrm{kcal_{th}}$": "kilocalorie_th", r"$\mathrm{thm}$ (US)": "UStherm",
    },
    "Power": {
        r"$\mathrm{Btu_{IT}/h}$": "btu_IT/hour", r"$\mathrm{hp}$": "horsepower",
        r"$\mathrm{PS}$": "metrichorsepower", r"$\mathrm{hp_E}$": "electrichorsepower",
        r"$\mathrm{TR}$": "tonrefrigeration",
    },
    "Angle": {r"$''$": "arcsec", r"$'$": "arcmin", r"$^\circ$": "degree", r"$\mathrm{tr}$": "turn"},
    "Temperature": {r"$^\circ\mathrm{C}$": "degC", r"$^\circ\mathrm{F}$": "degF",
                    r"$^\circ\mathrm{R}$": "degR"},
}

# How GNU units reads a temperature x on each scale, and names the scale as a target.
GNU_TEMPERATURE = {
    "K": (lambda x: f"{x} K", "K"),
    "C": (lambda x: f"tempC({x})", "tempC"),
    "F": (lambda x: f"tempF({x})", "tempF"),
    "R": (lambda x: f"{x} tempR", "tempR"),
}
SCALE_HEADERS = {r"$\mathrm{K}$": "K", r"$^\circ\mathrm{C}$": "C", r"$^\circ\mathrm{F}$": "F",
                 r"$^\circ\mathrm{R}$": "R"}
# Readings on each scale from absolute zero up, through negative ones and -40.
SAMPLES = {
    "K": [0, 1, 233.15, 273.15, 373.15, 5000],
    "C": [-273.15, -100, -40, -17.5, 0, 37, 100, 1000],
    "F": [-459.67, -100, -40, 0, 32, 98.6, 212],
    "R": [0, 1, 419.67, 491.67, 1000],
}
# Temperatures should agree to well below the 0.01 of the sheet's offsets; GNU units rounds
# near zero in absolute terms.
TEMPERATURE_SLACK = 1e-9


def gnu_temperature(value: float, source: str, target: str) -> float:
    # Through kelvins: GNU units puts tempF(-459.67) a hair below 0 K, then refuses it as
    # out of range for tempC and tempF, so a reading at absolute zero is set back to 0 K.
    kelvins = sm.gnu_units(GNU_TEMPERATURE[source][0](value), "K")
    if abs(kelvins) < TEMPERATURE_SLACK:
        kelvins = 0
    return sm.gnu_units(GNU_TEMPERATURE["K"][0](kelvins), GNU_TEMPERATURE[target][1])


def scale(latex: str) -> str:
    """The scale letter of a temperature variable, 'K' for T_{\\mathrm{K}}."""
    name = sm.variable(latex)
    if not name.startswith("T_") or name[2:] not in GNU_TEMPERATURE:
        raise ValueError(f"not a temperature variable: {latex!r}")
    return name[2:]


def is_conversion_table(block) -> bool:
    return block.kind == "table" and block.rows[0][0] == "Unit" and block.rows[0][-1] == "Exact?"


class ConversionTablesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.page = sm.load_page(PAGE)
        cls.sections = sm.sections(cls.page)

    def test_page_has_one_conversion_table_per_quantity(self):
        self.assertEqual(self.page.title, "Unit conversion")
        self.assertEqual(list(self.sections), list(SECTION_UNITS))
        for name, blocks in self.sections.items():
            tables = [b for b in blocks if is_conversion_table(b)]
            self.assertEqual(len(tables), 1, name)
            self.assertEqual(tables[0].rows[0][:2], ["Unit", "Symbol"], name)
            self.assertGreater(len(tables[0].rows), 2, name)

    def test_every_row_matches_gnu_units(self):
        for section, blocks in self.sections.items():
            reference_unit = SECTION_UNITS[section]
            (table,) = [b for b in blocks if is_conversion_table(b)]
            symbols = [row[1] for row in table.rows[1:]]
            self.assertEqual(len(set(symbols)), len(symbols), f"{section}: repeated symbol")
            for unit, symbol, value, exact in table.rows[1:]:
                with self.subTest(section=section, unit=unit):
                    self.assertIn(exact, ("yes", "no"))
                    gnu_name = GNU_NAMES.get(section, {}).get(symbol)
                    if gnu_name is None:
                        (written_symbol,) = sm.math_spans(symbol)
                        gnu_name = sm.gnu_unit(written_symbol)
                    expected = sm.gnu_units(f"1 {gnu_name}", sm.gnu_unit(reference_unit))
                    (span,) = sm.math_spans(value)
                    for approx, term in sm.relations(span):
                        number, written_unit = sm.quantity(term)
                        self.assertEqual(written_unit, reference_unit, term)
                        rounded = approx or exact == "no"
                        sm.assert_value(self, number, rounded, expected, f"1 {gnu_name}")


class TemperatureTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        blocks = sm.sections(sm.load_page(PAGE))["Temperature"]
        formulas = [b.text for b in blocks if b.kind == "formula"]
        cls.worked = [f for f in formulas if r"\Rightarrow" in f]
        cls.formulas = {}
        for formula in formulas:
            if formula in cls.worked:
                continue
            for equation in formula.split(r"\qquad"):
                target, expression = equation.split("=")
                sources = {scale(v) for v in re.findall(r"T_\{\\mathrm\{[A-Z]\}\}", expression)}
                (source,) = sources
                cls.formulas[(source, scale(target))] = expression
        cls.points = next(b for b in blocks if b.kind == "table" and b.rows[0][0] == "Point")

    def test_formulas_convert_between_every_pair_of_scales(self):
        pairs = set(itertools.permutations(GNU_TEMPERATURE, 2))
        self.assertEqual(set(self.formulas), pairs)

    def test_formulas_match_gnu_units(self):
        for (source, target), expression in self.formulas.items():
            for reading in SAMPLES[source]:
                with self.subTest(source=source, target=target, reading=reading):
                    got = sm.evaluate(expression, **{f"T_{source}": reading})
                    want = gnu_temperature(reading, source, target)
                    self.assertAlmostEqual(got, want, delta=TEMPERATURE_SLACK)

    def test_worked_lines_show_minus_forty_on_both_scales(self):
        shown = set()
        for line in self.worked:
            given, steps = line.split(r"\Rightarrow")
            given_variable, given_value = given.replace(r"\quad", "").split("=")
            source, reading = scale(given_variable), sm.evaluate(given_value)
            target_variable, *results = steps.replace(r"\quad", "").split("=")
            target = scale(target_variable)
            want = gnu_temperature(reading, source, target)
            for step in results:
                self.assertAlmostEqual(sm.evaluate(step), want, delta=TEMPERATURE_SLACK, msg=line)
            shown.add((source, target, reading, sm.evaluate(results[-1])))
        self.assertIn(("C", "F", -40, -40), shown)
        self.assertIn(("F", "C", -40, -40), shown)

    def test_reference_points_agree_on_all_scales(self):
        scales = [SCALE_HEADERS[h] for h in self.points.rows[0][1:]]
        self.assertEqual(sorted(scales), sorted(GNU_TEMPERATURE))
        for name, *cells in self.points.rows[1:]:
            readings = []
            for cell in cells:
                (span,) = sm.math_spans(cell)
                approx = span.startswith(r"\approx")
                readings.append((approx, span.removeprefix(r"\approx").strip()))
            # The first reading that is not rounded fixes the temperature for the others.
            anchor = next(i for i, (approx, _) in enumerate(readings) if not approx)
            value = sm.evaluate(readings[anchor][1])
            for i, (approx, written) in enumerate(readings):
                with self.subTest(point=name, scale=scales[i]):
                    want = gnu_temperature(value, scales[anchor], scales[i])
                    sm.assert_value(self, written, approx, want, name, TEMPERATURE_SLACK)


if __name__ == "__main__":
    unittest.main()
