// Elements made from values. Text always goes in as text (a text node), never as markup:
// scene text is data, and only the build's own KaTeX output is ever parsed as HTML (math.js).
export function h(tag, props = {}, ...children) {
  const element = document.createElement(tag);
  for (const [name, value] of Object.entries(props)) {
    if (value === undefined || value === null || value === false) continue;
    if (name === "class") element.className = value;
    else if (name.startsWith("on")) element.addEventListener(name.slice(2), value);
    else element.setAttribute(name, value === true ? "" : String(value));
  }
  append(element, children);
  return element;
}

export function append(parent, children) {
  for (const child of children.flat()) {
    if (child === undefined || child === null || child === false) continue;
    parent.append(typeof child === "string" ? document.createTextNode(child) : child);
  }
  return parent;
}

// The plain text of pieces (["t", text] or ["m", latex]), for labels and copies.
export function piecesText(pieces) {
  return pieces.map(([, text]) => text).join("");
}
