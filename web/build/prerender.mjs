// Formulas rendered once, at build time, with KaTeX: HTML for the eye and MathML beside it
// for screen readers, so that the page ships no formula-rendering code at all.
import katex from "katex";

export function renderFormulas({ display, inline }) {
  const out = { d: {}, i: {} };
  for (const latex of display) out.d[latex] = render(latex, true);
  for (const latex of inline) out.i[latex] = render(latex, false);
  return out;
}

function render(latex, displayMode) {
  // The scene's checks hold every formula to what KaTeX renders; should one slip through,
  // KaTeX shows its source in the error colour rather than failing the build.
  return katex.renderToString(latex, {
    displayMode,
    output: "htmlAndMathml",
    throwOnError: false,
    strict: "ignore",
  });
}
