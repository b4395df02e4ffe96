// Text with inline math as the session split it: text as text nodes, each formula as the
// build rendered it, or as its LaTeX in a code element where the build has none.
import { h } from "./dom.js";

export function drawPieces(pieces, math, owner) {
  const out = document.createDocumentFragment();
  let last = null; // the formula just placed, with its LaTeX
  for (const [kind, text] of pieces) {
    if (kind === "t") {
      // A formula's boxes end where the line may break, which would leave the comma or full
      // stop after it alone at the start of the next line: the two are kept on one line,
      // unless the formula is long enough that it may itself need breaking.
      const [punctuation] = last && last.latex.length <= gluedLatexLength ? /^[.,;:!?)\]]*/.exec(text) : [""];
      if (punctuation) out.append(h("span", { class: "math-glue" }, last.element, punctuation));
      if (text.length > punctuation.length) out.append(document.createTextNode(text.slice(punctuation.length)));
      last = null;
    } else {
      const element = formulaElement(math.html(owner, text, false), text, "span", "math-inline");
      out.append(element);
      last = { element, latex: text };
    }
  }
  return out;
}

const gluedLatexLength = 40;

// A formula's element: the build's KaTeX output, trusted as the only HTML the page parses.
export function formulaElement(html, latex, tag, className) {
  if (html === undefined) return h("code", { class: `${className} latex` }, latex);
  const element = h(tag, { class: className });
  element.innerHTML = html;
  return element;
}
