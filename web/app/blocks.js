// A node's content blocks as elements: headings, paragraphs, display formulas with a copy
// button, tables that scroll sideways inside themselves with a copy button per row, symbol
// legends and notes. `owner` is the node id whose pre-rendered formulas hold the math.
import { h, piecesText } from "./dom.js";
import { drawPieces, formulaElement } from "./pieces.js";

export function drawBlocks(blocks, owner, math, actions, headingLevel = 2) {
  return blocks.map((block, index) => {
    const element = drawBlock(block, owner, index, math, actions, headingLevel);
    element.dataset.owner = owner;
    element.dataset.block = String(index);
    return element;
  });
}

function drawBlock(block, owner, index, math, actions, headingLevel) {
  const text = (pieces) => drawPieces(pieces, math, owner);
  switch (block.type) {
    case "heading":
      return h(`h${Math.min(headingLevel + 1, 6)}`, { class: "block-heading" }, text(block.pieces));
    case "text":
      return h("p", { class: "block-text" }, text(block.pieces));
    case "note":
      return h("p", { class: "block-note" }, text(block.pieces));
    case "formula":
      return h(
        "div",
        { class: "block-formula" },
        h("div", { class: "scroll-x" },
          formulaElement(math.html(owner, block.latex, true), block.latex, "div", "math-display")),
        h("button", {
          class: "copy",
          type: "button",
          "aria-label": "Copy the formula's LaTeX",
          onclick: () => actions.copy(block.latex, "LaTeX"),
        }, "Copy"),
      );
    case "table":
      return drawTable(block.rows, owner, index, text, actions, false);
    case "legend":
      return drawTable(block.rows, owner, index, text, actions, true);
    default:
      return h("p", {}, "");
  }
}

// A table's first row is its header; a legend has none (symbol, meaning, unit).
function drawTable(rows, owner, index, text, actions, legend) {
  const [header, ...body] = legend ? [null, ...rows] : rows;
  const caption = legend ? "Symbols" : header.map((cell) => piecesText(cell.pieces)).join(", ");
  const table = h("table", { class: legend ? "legend" : "data" });
  if (header) {
    table.append(h("thead", {}, h("tr", {},
      header.map((cell) => h("th", { scope: "col" }, text(cell.pieces))),
      h("th", { scope: "col", class: "copy-column" }, h("span", { class: "visually-hidden" }, "Copy")))));
  }
  for (const cell of table.querySelectorAll("th")) nameMathOnlyHeader(cell);
  const tbody = h("tbody");
  body.forEach((row, i) => {
    const rowNumber = legend ? i : i + 1;
    const tr = h("tr", { "data-owner": owner, "data-block": index, "data-row": rowNumber },
      row.map((cell, c) => (c === 0 && !legend
        ? h("th", { scope: "row" }, text(cell.pieces))
        : h("td", {}, text(cell.pieces)))));
    if (!legend) {
      const name = piecesText(row[0].pieces);
      tr.append(h("td", { class: "copy-column" }, h("button", {
        class: "copy",
        type: "button",
        "aria-label": `Copy the row ${name}`,
        onclick: () => actions.copy(row.map((cell) => cell.source).join("\t"), "row"),
      }, "Copy")));
    }
    tbody.append(tr);
  });
  table.append(tbody);
  for (const cell of tbody.querySelectorAll("th")) nameMathOnlyHeader(cell);
  return h("div", { class: "scroll-x table-scroll", role: "group", "aria-label": legend ? "Symbols" : `Table: ${caption}` }, table);
}

// A header made only of math is named by its formula's text (from the MathML, as a reader
// would hear it: "Γ(z)"), since some assistive software and checkers give a header no name
// from MathML alone.
function nameMathOnlyHeader(cell) {
  const formulas = cell.querySelectorAll(".math-inline");
  if (formulas.length !== 1 || cell.textContent.trim() !== formulas[0].textContent.trim()) return;
  const math = formulas[0].querySelector("math");
  if (!math) return;
  const spoken = math.cloneNode(true);
  spoken.querySelector("annotation")?.remove();
  formulas[0].setAttribute("role", "math");
  formulas[0].setAttribute("aria-label", spoken.textContent.trim());
}
