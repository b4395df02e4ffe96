"""Reads sheet files (docs/sheet-format.md) into pages of blocks.

Content checks use this reader; the scene build has its own reader in C++ that follows the
same document, and the tests compare the two on the shipped sheets.
"""

from __future__ import annotations

import dataclasses
import pathlib


@dataclasses.dataclass
class Block:
    kind: str  # heading, text, formula, table, legend, note
    text: str = ""
    rows: list[list[str]] = dataclasses.field(default_factory=list)
    line: int = 0


@dataclasses.dataclass
class Page:
    title: str
    line: int
    blocks: list[Block] = dataclasses.field(default_factory=list)

    def tables(self) -> list[Block]:
        return [b for b in self.blocks if b.kind == "table"]


class SheetError(ValueError):
    pass


def split_cells(row: str) -> list[str]:
    """Splits a table or legend row at '|' outside $...$ math."""
    body = row.strip()
    if body.startswith("|"):
        body = body[1:]
    if body.endswith("|") and not body.endswith("\\|"):
        body = body[:-1]
    cells, current, in_math, i = [], [], False, 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            current.append(body[i : i + 2])
            i += 2
            continue
        if c == "$":
            in_math = not in_math
        if c == "|" and not in_math:
            cells.append("".join(current).strip())
            current = []
        else:
            current.append(c)
        i += 1
    cells.append("".join(current).strip())
    return cells


def _is_rule(cells: list[str]) -> bool:
    return all(c and set(c) <= set("-: ") for c in cells)


def read(path: str | pathlib.Path) -> list[Page]:
    path = pathlib.Path(path)
    pages: list[Page] = []
    block: Block | None = None
    formula_lines: list[str] | None = None
    formula_start = 0

    def where(n: int) -> str:
        return f"{path}:{n}"

    def page() -> Page:
        if not pages:
            raise SheetError(f"{where(number)}: content before the first '= ' page title")
        return pages[-1]

    def close() -> None:
        nonlocal block
        block = None

    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        line = raw.rstrip()
        if formula_lines is not None:
            if line.strip() == "$$":
                page().blocks.append(Block("formula", "\n".join(formula_lines), line=formula_start))
                formula_lines = None
            else:
                formula_lines.append(line)
            continue
        if line.startswith("%"):
            continue
        if not line.strip():
            close()
            continue
        if line.startswith("== "):
            close()
            page().blocks.append(Block("heading", line[3:].strip(), line=number))
        elif line.startswith("= "):
            close()
            pages.append(Page(line[2:].strip(), number))
        elif line.strip() == "$$":
            close()
            formula_lines, formula_start = [], number
        elif line.startswith("$$ "):
            close()
            page().blocks.append(Block("formula", line[3:].strip(), line=number))
        elif line.startswith("|"):
            cells = split_cells(line)
            if block is None or block.kind != "table":
                block = Block("table", line=number)
                page().blocks.append(block)
            elif len(block.rows) == 1 and _is_rule(cells):
                continue
            if block.rows and len(cells) != len(block.rows[0]):
                raise SheetError(
                    f"{where(number)}: row has {len(cells)} cells, header has {len(block.rows[0])}"
                )
            block.rows.append(cells)
        elif line.startswith(":: "):
            cells = split_cells(line[3:])
            if len(cells) != 3:
                raise SheetError(f"{where(number)}: a legend row needs 3 cells, not {len(cells)}")
            if block is None or block.kind != "legend":
                block = Block("legend", line=number)
                page().blocks.append(block)
            block.rows.append(cells)
        elif line.startswith("> "):
            close()
            page().blocks.append(Block("note", line[2:].strip(), line=number))
        else:
            if block is None or block.kind != "text":
                block = Block("text", line=number)
                page().blocks.append(block)
                block.text = line.strip()
            else:
                block.text += " " + line.strip()
    if formula_lines is not None:
        raise SheetError(f"{where(formula_start)}: formula opened with '$$' is never closed")
    return pages
