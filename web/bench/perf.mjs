// First contentful paint and tap-to-next-paint of a heavy topic page, side by side in one
// run of headless chromium: the web app against the same content as a page that renders
// its formulas in the browser with MathJax 4; and the transfer size of the app's first visit.
//
//   node bench/perf.mjs [--site DIR] [--native DIR] [--runs N] [--profile machine|phone]
//
// Each load is cold: a new browser context, so no cache and no service worker. Two
// profiles: as the machine is, and a phone (CPU 4 times slower, and Lighthouse's slow 4G:
// 1.6 Mbit/s down, 750 kbit/s up, 150 ms round trips). Figures are medians of the runs.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { parseArgs } from "node:util";

import { serve } from "../tools/serve.mjs";
import { launch, phone } from "../test/support/browser.mjs";
import { writeMathJaxPage } from "./mathjax-page.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const { values } = parseArgs({
  options: { site: { type: "string" }, native: { type: "string" }, runs: { type: "string" }, profile: { type: "string" } },
});
const site = resolve(values.site ?? join(here, "../../build/web/site"));
const nativeFolder = resolve(values.native ?? join(here, "../../build/web/web"));
const runs = Number(values.runs ?? 5);
const mathjaxFolder = resolve(join(site, "../bench-mathjax"));

// The native side under node, for the inline math of the comparison page and the menu.
globalThis.require ??= createRequire(import.meta.url);
globalThis.__dirname ??= nativeFolder;
globalThis.localStorage ??= { getItem: () => null, setItem: () => {} };
const { default: createFormulary } = await import(pathToFileURL(join(nativeFolder, "formulary.mjs")).href);
const native = await createFormulary({ wasmBinary: readFileSync(join(nativeFolder, "formulary.wasm")) });
const pieces = (text) => JSON.parse(native.inlinePieces(text));

// The heaviest topic page of mathematics by its number of display formulas.
const scene = JSON.parse(readFileSync(join(site, "scene.json"), "utf8"));
const pages = [];
(function walk(node) {
  if (node.kind === "page" && /^mathematics\/[^/]+\/[^/]+$/.test(node.page ?? "")) pages.push(node);
  for (const child of node.children ?? []) walk(child);
})(scene.root);
const count = (node) => node.content.filter((block) => block.formula !== undefined).length;
const topic = pages.reduce((best, node) => (count(node) > count(best) ? node : best));
const subjectId = topic.page.split("/").slice(0, 2).join("/");
const session = new native.WebSession(20, 180);
session.load(readFileSync(join(site, "scene.json"), "utf8"));
session.goTo(subjectId);
const menu = JSON.parse(session.screen());
const topicButton = menu.body.find((item) => item.kind === "button" && item.label.map(([, t]) => t).join("") === topic.title);
writeMathJaxPage({
  out: mathjaxFolder,
  subject: {
    title: menu.title.map(([, t]) => t).join(""),
    topics: menu.body.filter((item) => item.kind === "button").map((item) => item.label.map(([, t]) => t).join(""))
      .filter((label) => label !== "Back" && label !== "Home"),
  },
  topic,
  pieces,
});

const profiles = {
  "as the machine is": null,
  "phone (CPU ×4, slow 4G)": { cpu: 4, network: { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 } },
};

// Stamps what is measured: paints, interactions, and when the page's formulas are drawn.
function instrument() {
  const perf = { fcp: null, lcp: null, drawn: null, tapped: null, events: [] };
  window.__perf = perf;
  const afterPaint = () => requestAnimationFrame(() => setTimeout(() => (perf.drawn = performance.now())));
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) if (entry.name === "first-contentful-paint") perf.fcp = entry.startTime;
  }).observe({ type: "paint", buffered: true });
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) perf.lcp = entry.startTime;
  }).observe({ type: "largest-contentful-paint", buffered: true });
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) if (entry.interactionId) perf.events.push(entry.duration);
  }).observe({ type: "event", durationThreshold: 16, buffered: true });
  addEventListener("pointerdown", (event) => (perf.tapped = event.timeStamp), true);
  document.addEventListener("formulary:drawn", (event) => {
    if (event.detail.pageId === window.__wanted) afterPaint();
  });
  document.addEventListener("typeset", () => setTimeout(() => (perf.drawn = performance.now())));
}

const [app, comparison] = await Promise.all([serve(site), serve(mathjaxFolder, { policy: null })]);
const appBase = `http://127.0.0.1:${app.address().port}/`;
const mathjaxBase = `http://127.0.0.1:${comparison.address().port}/`;
const browser = await launch();

async function measure(kind, what, profile) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.addInitScript(instrument);
  await page.addInitScript((wanted) => (window.__wanted = wanted), topic.page);
  const cdp = await context.newCDPSession(page);
  if (profile) {
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: profile.cpu });
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", profile.network);
  }
  const result = {};
  if (kind === "app") {
    await page.goto(appBase + (what === "load" ? `#/${topic.page}` : `#/${subjectId}`));
    await page.waitForSelector("html[data-ready]", { timeout: 120000 });
  } else {
    await page.goto(mathjaxBase + (what === "load" ? "topic.html" : "menu.html"));
    await page.waitForFunction(() => window.MathJax?.startup?.promise, null, { timeout: 120000 });
    await page.evaluate(() => MathJax.startup.promise);
  }
  if (what === "load") {
    await page.waitForFunction(() => window.__perf.drawn !== null && window.__perf.lcp !== null, null, { timeout: 120000 });
    Object.assign(result, await page.evaluate(() => ({ fcp: __perf.fcp, lcp: __perf.lcp, drawn: __perf.drawn })));
  } else {
    if (kind === "app") {
      // A reader taps after the app has settled: its service worker has cached the app.
      await page.evaluate(() => navigator.serviceWorker.ready);
    }
    await page.waitForTimeout(500);
    await page.evaluate(() => (window.__perf.drawn = null));
    await page.locator(kind === "app" ? `[data-id="${topicButton.id}"]` : "#open-topic").tap();
    await page.waitForFunction(() => window.__perf.drawn !== null, null, { timeout: 120000 });
    await page.waitForTimeout(100); // event timing entries arrive after the paint
    Object.assign(result, await page.evaluate(() => ({
      tapToDrawn: __perf.drawn - __perf.tapped,
      inp: __perf.events.length ? Math.max(...__perf.events) : 0,
    })));
  }
  await context.close();
  return result;
}

const median = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const ms = (value) => `${Math.round(value)} ms`;

console.log(`Heavy topic page: ${topic.page} (${count(topic)} display formulas, ${topic.content.length} blocks)`);
console.log(`${runs} cold runs each, medians. INP is the longest event duration of the tap (0: under 16 ms, which chromium does not report).\n`);
const chosen = { machine: "as the machine is", phone: "phone (CPU ×4, slow 4G)" }[values.profile];
for (const [name, profile] of Object.entries(profiles).filter(([name]) => !chosen || name === chosen)) {
  const figures = { app: { load: [], tap: [] }, mathjax: { load: [], tap: [] } };
  for (let run = 0; run < runs; run++) {
    for (const kind of run % 2 ? ["mathjax", "app"] : ["app", "mathjax"]) {
      figures[kind].load.push(await measure(kind, "load", profile));
      figures[kind].tap.push(await measure(kind, "tap", profile));
    }
  }
  console.log(`## ${name}`);
  console.log("| | first contentful paint | largest contentful paint | formulas drawn | tap to formulas drawn | INP of the tap |");
  console.log("|---|---|---|---|---|---|");
  for (const kind of ["app", "mathjax"]) {
    const f = figures[kind];
    console.log(`| ${kind === "app" ? "web app (KaTeX at build time)" : "MathJax 4 in the browser"} | ${ms(median(f.load.map((r) => r.fcp)))} | ${ms(median(f.load.map((r) => r.lcp)))} | ${ms(median(f.load.map((r) => r.drawn)))} | ${ms(median(f.tap.map((r) => r.tapToDrawn)))} | ${ms(median(f.tap.map((r) => r.inp)))} |`);
  }
  const ratio = median(figures.app.load.map((r) => r.fcp)) / median(figures.mathjax.load.map((r) => r.fcp));
  console.log(`\nfirst contentful paint, app / MathJax: ${ratio.toFixed(2)}\n`);
}

// The first visit's transfer, as the server sent it (gzip, response bodies): what the topic
// page needs before it is drawn, and all of the first visit, the service worker's caching
// of the whole app included. Fonts apart.
const sent = [];
const counting = await serve(site, { sent: (path, status, bytes) => sent.push({ path, status, bytes }) });
const visit = await browser.newContext(phone);
const visitPage = await visit.newPage();
await visitPage.goto(`http://127.0.0.1:${counting.address().port}/#/${topic.page}`);
await visitPage.waitForSelector("html[data-ready]");
await visitPage.evaluate(() => window.formulary.drawn());
// What the page itself fetched to be drawn: each file's first answer.
const pageFiles = new Set(await visitPage.evaluate(() =>
  ["/", ...performance.getEntriesByType("resource").map((entry) => new URL(entry.name).pathname)]));
await visitPage.evaluate(() => navigator.serviceWorker.ready);
await visit.close();
counting.close();
const forPage = [...pageFiles].map((path) => sent.find((entry) => entry.path === path)).filter(Boolean);
const total = (list) => list.reduce((sum, entry) => sum + entry.bytes, 0);
const isFont = (entry) => entry.path.endsWith(".woff2");
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;
const summary = (list) => `${kb(total(list.filter((e) => !isFont(e))))} without fonts (${list.filter((e) => !isFont(e)).length} responses, ${list.filter((e) => e.status === 304).length} of them "not modified"), fonts ${kb(total(list.filter(isFont)))}`;
console.log("## first visit, gzip as sent");
console.log(`to draw the topic page: ${summary(forPage)}`);
for (const file of ["/native/formulary.wasm", "/scene.json", "/native/formulary.mjs"]) {
  console.log(`  of which ${file.slice(1)}: ${kb(total(forPage.filter((e) => e.path === file)))}`);
}
console.log(`the whole first visit, the service worker's caching included: ${summary(sent)}`);
console.log(`  of which the pre-rendered formulas, math/: ${kb(total(sent.filter((e) => e.path.startsWith("/math/"))))}`);

await browser.close();
app.close();
comparison.close();
