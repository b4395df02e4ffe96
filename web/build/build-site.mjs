// Builds the web app into a folder of static files that any static host can serve:
//
//   node build/build-site.mjs --scene SCENE.json --native DIR --out DIR
//
// SCENE.json is the shipped scene; DIR holds the native side (formulary.mjs and .wasm, the
// web preset's build). The folder gets the page and its modules, the scene, the formulas of
// every node pre-rendered under math/, KaTeX's styles and fonts, the manifest and icons,
// and a service worker that caches every one of these files (sw.js, versioned by their
// contents).
import { createHash } from "node:crypto";
import { copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { parseArgs } from "node:util";

import { nodeKey } from "../app/node-key.js";
import { contentSecurityPolicy } from "./policy.mjs";
import { renderFormulas } from "./prerender.mjs";
import { formulasByNode, sceneForTheWeb } from "./scene-content.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const webRoot = join(here, "..");
const require = createRequire(import.meta.url);

const { values } = parseArgs({
  options: { scene: { type: "string" }, native: { type: "string" }, out: { type: "string" } },
});
if (!values.scene || !values.native || !values.out) {
  console.error("usage: build-site.mjs --scene SCENE.json --native DIR --out DIR");
  process.exit(2);
}

const out = resolve(values.out);
rmSync(out, { recursive: true, force: true });
const write = (path, text) => {
  mkdirSync(dirname(join(out, path)), { recursive: true });
  writeFileSync(join(out, path), text);
};
const copy = (from, path) => {
  mkdirSync(dirname(join(out, path)), { recursive: true });
  copyFileSync(from, join(out, path));
};

// The native side, under node, for its reading of inline math.
async function loadNative(folder) {
  globalThis.require ??= createRequire(import.meta.url);
  globalThis.__dirname ??= resolve(folder);
  const { default: createFormulary } = await import(pathToFileURL(join(folder, "formulary.mjs")).href);
  return createFormulary({ wasmBinary: readFileSync(join(folder, "formulary.wasm")) });
}

const native = await loadNative(values.native);
const scene = sceneForTheWeb(JSON.parse(readFileSync(values.scene, "utf8")));
write("scene.json", JSON.stringify(scene));

const { nodes, labels } = formulasByNode(scene, (text) => JSON.parse(native.inlinePieces(text)));
const keys = new Map();
for (const node of nodes) {
  const key = nodeKey(node.id);
  if (keys.has(key)) throw new Error(`nodes "${keys.get(key)}" and "${node.id}" share the file math/${key}.json`);
  keys.set(key, node.id);
  write(`math/${key}.json`, JSON.stringify(renderFormulas(node)));
}
write("math/labels.json", JSON.stringify(renderFormulas({ display: [], inline: labels })));

// The page and its modules; the policy goes into the page itself, so that it holds on any host.
for (const name of readdirSync(join(webRoot, "app"))) {
  if (name === "index.html" || name === "sw.js" || name === "manifest.webmanifest") continue;
  copy(join(webRoot, "app", name), `app/${name}`);
}
write("index.html", readFileSync(join(webRoot, "app/index.html"), "utf8").replace('content="CSP"', `content="${contentSecurityPolicy}"`));
copy(join(webRoot, "app/manifest.webmanifest"), "manifest.webmanifest");
for (const name of readdirSync(join(webRoot, "icons"))) copy(join(webRoot, "icons", name), `icons/${name}`);
copy(join(values.native, "formulary.mjs"), "native/formulary.mjs");
copy(join(values.native, "formulary.wasm"), "native/formulary.wasm");

// KaTeX's styles with only the WOFF2 fonts, which every browser that runs the app reads.
const katexDist = join(dirname(require.resolve("katex/package.json")), "dist");
const css = readFileSync(join(katexDist, "katex.min.css"), "utf8")
  .replace(/,url\([^)]*\.woff\) format\("woff"\)/g, "")
  .replace(/,url\([^)]*\.ttf\) format\("truetype"\)/g, "");
write("vendor/katex/katex.min.css", css);
for (const name of readdirSync(join(katexDist, "fonts"))) {
  if (name.endsWith(".woff2")) copy(join(katexDist, "fonts", name), `vendor/katex/fonts/${name}`);
}

// The service worker last: it lists every file, and its version is their contents' hash.
const files = listFiles(out).sort();
const hash = createHash("sha256");
for (const file of files) hash.update(file).update(readFileSync(join(out, file)));
const version = hash.digest("hex").slice(0, 16);
const worker = readFileSync(join(webRoot, "app/sw.js"), "utf8")
  .replace('"VERSION"', JSON.stringify(version))
  .replace('["FILES"]', JSON.stringify(["./", ...files], null, 0));
write("sw.js", worker);
const bytes = files.reduce((sum, file) => sum + statSync(join(out, file)).size, 0);
console.log(`${out}: ${files.length} files, ${(bytes / 1e6).toFixed(1)} MB, version ${version}, ${nodes.length} nodes of formulas`);

function listFiles(folder) {
  const found = [];
  for (const name of readdirSync(folder)) {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) found.push(...listFiles(path));
    else found.push(relative(out, path));
  }
  return found;
}
