// The comparison pages: the same content as one topic page (and its subject's menu), as
// plain HTML whose formulas MathJax 4 renders in the browser, loaded the way its
// documentation shows (a deferred script in the head):
//   topic.html  the topic page, typeset as MathJax starts, as most formula sites serve one;
//   menu.html   the subject's menu, where tapping the topic shows it and has MathJax
//               typeset it then, as a page that renders on demand does.
import { cpSync, mkdirSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";

const require = createRequire(import.meta.url);

const escape = (text) => text.replace(/[&<>"]/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" })[c]);

// Inline pieces as MathJax reads them: math between \( and \), text escaped.
function inline(pieces) {
  return pieces.map(([kind, text]) => (kind === "m" ? `\\(${escape(text)}\\)` : escape(text))).join("");
}

function blockHtml(block, pieces) {
  if (block.heading !== undefined) return `<h2>${inline(pieces(block.heading))}</h2>`;
  if (block.text !== undefined) return `<p>${inline(pieces(block.text))}</p>`;
  if (block.note !== undefined) return `<p class="note">${inline(pieces(block.note))}</p>`;
  if (block.formula !== undefined) return `<div class="formula">\\[${escape(block.formula)}\\]</div>`;
  const rows = block.table ?? block.legend;
  const cells = (row, tag) => `<tr>${row.map((cell) => `<${tag}>${inline(pieces(cell))}</${tag}>`).join("")}</tr>`;
  const [head, ...body] = block.table ? rows : [null, ...rows];
  return `<div class="table"><table>${head ? `<thead>${cells(head, "th")}</thead>` : ""}<tbody>${body.map((row) => cells(row, "td")).join("")}</tbody></table></div>`;
}

// Writes the page for `topic` (a scene node with content) under the subject `subject`
// (its title and topic titles) into `out`, with MathJax and its fonts beside it.
export function writeMathJaxPage({ out, subject, topic, pieces }) {
  mkdirSync(out, { recursive: true });
  const mathjax = dirname(require.resolve("mathjax/package.json"));
  const fonts = dirname(require.resolve("@mathjax/mathjax-newcm-font/package.json"));
  cpSync(mathjax, join(out, "mathjax"), { recursive: true });
  cpSync(fonts, join(out, "fonts/mathjax-newcm-font"), { recursive: true });
  writeFileSync(join(out, "mathjax-config.js"), `window.MathJax = {
  loader: { paths: { fonts: new URL("fonts", document.baseURI).href } },
  startup: {
    typeset: !document.documentElement.dataset.onDemand,
    pageReady() {
      return MathJax.startup.defaultPageReady().then(() =>
        requestAnimationFrame(() => document.dispatchEvent(new Event("typeset"))));
    },
  },
};
window.addEventListener("DOMContentLoaded", () => {
  document.getElementById("open-topic")?.addEventListener("click", () => {
    const topic = document.getElementById("topic");
    document.getElementById("menu").hidden = true;
    topic.hidden = false;
    MathJax.typesetPromise([topic]).then(() =>
      requestAnimationFrame(() => document.dispatchEvent(new Event("typeset"))));
  });
});
`);
  const menuItems = subject.topics.map((title) => title === topic.title
    ? `<li><button id="open-topic" type="button">${escape(title)}</button></li>`
    : `<li><button type="button">${escape(title)}</button></li>`).join("\n");
  const page = (onDemand) => `<!doctype html>
<html lang="en"${onDemand ? " data-on-demand=\"true\"" : ""}>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escape(topic.title)}</title>
<script src="mathjax-config.js"></script>
<script defer src="mathjax/tex-chtml.js"></script>
<style>
body { font-family: system-ui, sans-serif; line-height: 1.5; margin: 0 auto; max-width: 48rem; padding: 0 12px; }
button { font: inherit; min-height: 48px; width: 100%; text-align: start; margin: 4px 0; }
ul { list-style: none; padding: 0; }
.formula, .table { overflow-x: auto; }
.note { color: #555; }
td, th { padding: 4px 8px; text-align: start; white-space: nowrap; }
</style>
</head>
<body>
${onDemand ? `<section id="menu">
<h1>${escape(subject.title)}</h1>
<ul>
${menuItems}
</ul>
</section>` : ""}
<section id="topic"${onDemand ? " hidden" : ""}>
<h1>${escape(topic.title)}</h1>
${topic.content.map((block) => blockHtml(block, pieces)).join("\n")}
</section>
</body>
</html>
`;
  writeFileSync(join(out, "topic.html"), page(false));
  writeFileSync(join(out, "menu.html"), page(true));
}
