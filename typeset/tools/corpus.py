#!/usr/bin/python3
"""Gathers formulas that nobody here wrote, for the typesetter's corpus test.

Reads the expected LaTeX of sympy's LaTeX printing tests and the math of matplotlib's
mathtext tests, as Debian installs them, keeps the formulas that KaTeX parses (what a page
could hold), and writes them one a line: ORIGIN<TAB>LATEX. A test file that is not installed
is left out; with no KaTeX at hand nothing is written, so that the test skips rather than
judging formulas that no page could hold.

    corpus.py OUT KATEX_CHECKER
"""

import ast
import json
import os
import subprocess
import sys
import tempfile

SYMPY = "/usr/lib/python3/dist-packages/sympy/printing/tests/test_latex.py"
MATPLOTLIB = "/usr/lib/python3/dist-packages/matplotlib/tests/test_mathtext.py"


def strings(node):
    return [n for n in ast.walk(node) if isinstance(n, ast.Constant) and isinstance(n.value, str)]


def sympy_formulas(path):
    """The right-hand sides of `latex(...) == "..."`."""
    tree = ast.parse(open(path, encoding="utf-8").read())
    for node in ast.walk(tree):
        if not isinstance(node, ast.Compare) or not isinstance(node.left, ast.Call):
            continue
        func = node.left.func
        name = func.id if isinstance(func, ast.Name) else getattr(func, "attr", "")
        if name != "latex":
            continue
        for op, right in zip(node.ops, node.comparators):
            if isinstance(op, ast.Eq) and isinstance(right, ast.Constant) and isinstance(right.value, str):
                yield f"sympy:{right.lineno}", right.value


def math_segments(text):
    """The parts of a mathtext string between unescaped dollar signs."""
    out, current, inside, i = [], "", False, 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            if inside:
                current += text[i : i + 2]
            i += 2
            continue
        if text[i] == "$":
            if inside and current.strip():
                out.append(current)
            current, inside = "", not inside
        elif inside:
            current += text[i]
        i += 1
    return out


def matplotlib_formulas(path):
    """The math of every string in the module's lists of test strings."""
    tree = ast.parse(open(path, encoding="utf-8").read())
    for node in tree.body:
        if isinstance(node, ast.Assign) and isinstance(node.value, ast.List):
            for constant in strings(node.value):
                for math in math_segments(constant.value):
                    yield f"matplotlib:{constant.lineno}", math


def katex_rejects(formulas, checker):
    """Indices of the formulas that KaTeX cannot parse, or None without KaTeX."""
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as file:
        json.dump(formulas, file)
    try:
        run = subprocess.run(["node", checker, file.name], capture_output=True, text=True)
    except OSError:
        return None
    finally:
        os.unlink(file.name)
    if run.returncode != 0:
        return None
    return {int(line.split("\t", 1)[0]) for line in run.stdout.splitlines() if "\t" in line}


def main(out, checker):
    found, seen = [], set()
    sources = [(SYMPY, sympy_formulas), (MATPLOTLIB, matplotlib_formulas)]
    for path, reader in sources:
        if not os.path.exists(path):
            print(f"corpus: {path} is not installed; left out", file=sys.stderr)
            continue
        for origin, latex in reader(path):
            latex = " ".join(latex.split())  # one line; LaTeX reads a newline as a space
            if latex and "%" not in latex.replace("\\%", "") and latex not in seen:
                seen.add(latex)
                found.append((origin, latex))
    rejects = katex_rejects([latex for _, latex in found], checker)
    with open(out, "w", encoding="utf-8") as file:
        if rejects is None:
            print("corpus: KaTeX did not run; the corpus is empty", file=sys.stderr)
            return
        for index, (origin, latex) in enumerate(found):
            if index not in rejects:
                file.write(f"{origin}\t{latex}\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
