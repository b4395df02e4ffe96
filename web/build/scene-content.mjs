// The shipped scene as the web app ships it, and every formula in it: the scene's text
// without what only the checks read (each block's "source" and "check"), and, node by node,
// the LaTeX that the page will draw, display formulas apart from inline math.

// The scene the web app loads: the same tree, less what the app never draws.
export function sceneForTheWeb(scene) {
  walk(scene.root, (node) => {
    for (const block of node.content ?? []) {
      delete block.source;
      delete block.check;
    }
  });
  return scene;
}

// For each node with content: its id, its display formulas and its inline formulas. Titles
// and button labels go under `labels`. `pieces(text)` is the native side's reading of
// inline math (["t", text] or ["m", latex] pieces).
export function formulasByNode(scene, pieces) {
  const nodes = [];
  const labels = new Set();
  const inlineOf = (text, into) => {
    for (const [kind, latex] of pieces(text)) if (kind === "m" && latex) into.add(latex);
  };
  walk(scene.root, (node) => {
    if (node.title) inlineOf(node.title, labels);
    if (node.button?.label) inlineOf(node.button.label, labels);
    if (!node.content?.length) return;
    const display = new Set();
    const inline = new Set();
    for (const block of node.content) {
      if (typeof block.formula === "string") display.add(block.formula);
      for (const key of ["text", "heading", "note"]) {
        if (typeof block[key] === "string") inlineOf(block[key], inline);
      }
      for (const row of block.table ?? block.legend ?? []) {
        for (const cell of row) inlineOf(cell, inline);
      }
    }
    nodes.push({ id: node.id, display: [...display], inline: [...inline] });
  });
  return { nodes, labels: [...labels] };
}

function walk(node, visit) {
  visit(node);
  for (const child of node.children ?? []) walk(child, visit);
}
