"""Checks the page titles of every sheet: each sheet reads, each sheet the screens show holds
the number of pages its screen has, and titles are short and never repeat across the app."""

import pathlib
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import sheets  # noqa: E402

CONTENT = ROOT / "content"
MAX_TITLE = 40

# Pages per sheet, as the app's screens are laid out: a sheet with more or fewer pages
# leaves a screen empty or a page unreachable.
PAGE_COUNTS = {
    "home": 1,
    "mathematics/quick-reference": 12,
    "mathematics/algebra": 20,
    "mathematics/geometry": 15,
    "mathematics/trigonometry": 19,
    "mathematics/differential-calculus": 10,
    "mathematics/integral-calculus": 10,
    "mathematics/multivariable-calculus": 15,
    "mathematics/probability-statistics": 19,
    "mathematics/linear-algebra": 22,
    "mathematics/differential-equations": 9,
    "mathematics/fourier-series": 17,
    "mathematics/discrete-mathematics": 9,
    "mathematics/beta-gamma": 2,
    "physics/quick-reference": 7,
    "physics/mechanics": 14,
    "physics/waves": 8,
    "physics/thermodynamics": 7,
    "physics/electromagnetism": 16,
    "physics/optics": 6,
    "physics/fluid-mechanics": 11,
    "physics/modern-physics": 5,
    "chemistry/pages": 7,
    "chemistry/electrochemistry": 2,
    "chemistry/solutions": 4,
    "chemistry/stoichiometry": 3,
    "universal-constants": 1,
    "greek-alphabet": 1,
    "measurement-units": 1,
    "unit-conversion": 1,
    "si-prefixes": 1,
}


def read_all(root: pathlib.Path) -> tuple[dict[str, list[sheets.Page]], dict[str, str]]:
    """Every sheet under `root`, by its name without '.sheet', and the ones that do not read."""
    pages, errors = {}, {}
    for path in sorted(root.rglob("*.sheet")):
        name = path.relative_to(root).with_suffix("").as_posix()
        try:
            pages[name] = sheets.read(path)
        except (sheets.SheetError, UnicodeDecodeError) as error:
            errors[name] = str(error)
    return pages, errors


def repeated_titles(pages: dict[str, list[sheets.Page]]) -> dict[str, list[str]]:
    """Titles used by more than one page, each with where its pages are ('algebra:3').

    Titles that differ only in case or spacing count as the same: a reader cannot tell
    them apart in a menu.
    """
    places: dict[str, list[str]] = {}
    for name, sheet in pages.items():
        for page in sheet:
            key = " ".join(page.title.split()).casefold()
            places.setdefault(key, []).append(f"{name}:{page.line}")
    return {title: where for title, where in places.items() if len(where) > 1}


class SheetTitlesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pages, cls.errors = read_all(CONTENT)

    def test_every_sheet_reads(self):
        self.assertEqual(self.errors, {})

    def test_page_counts(self):
        for name, count in PAGE_COUNTS.items():
            with self.subTest(sheet=name):
                self.assertIn(name, self.pages, "sheet missing or unreadable")
                self.assertEqual(len(self.pages[name]), count)

    def test_titles_are_short(self):
        for name, sheet in self.pages.items():
            for page in sheet:
                with self.subTest(sheet=name, line=page.line):
                    self.assertTrue(page.title, "empty title")
                    self.assertLessEqual(len(page.title), MAX_TITLE, page.title)

    def test_no_title_repeats(self):
        self.assertEqual(repeated_titles(self.pages), {})

    def test_repeats_are_found_across_sheets_and_case(self):
        fixture = {
            "physics/waves.sheet": "= Beats\n= Doppler effect\n",
            "mathematics/algebra.sheet": "% a comment\n= Doppler  Effect\n= Laws of exponents\n",
        }
        with tempfile.TemporaryDirectory() as tmp:
            for name, text in fixture.items():
                path = pathlib.Path(tmp, name)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text, encoding="utf-8")
            pages, errors = read_all(pathlib.Path(tmp))
        self.assertEqual(errors, {})
        self.assertEqual(
            repeated_titles(pages),
            {"doppler effect": ["mathematics/algebra:2", "physics/waves:2"]},
        )


if __name__ == "__main__":
    unittest.main()
