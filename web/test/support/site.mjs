// The built site served on 127.0.0.1 and opened in chromium at a phone's size, with every
// console error and uncaught exception of every page kept, so that a test can require none.
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { serve } from "../../tools/serve.mjs";
import { launch, phone } from "./browser.mjs";

const webRoot = join(dirname(fileURLToPath(import.meta.url)), "../..");
export const siteFolder = resolve(process.env.FORMULARY_WEB_SITE ?? join(webRoot, "../build/web/site"));

export async function openSite({ folder = siteFolder, rewrite = null } = {}) {
  const server = await serve(folder, { rewrite });
  const browser = await launch();
  const base = `http://127.0.0.1:${server.address().port}/`;
  const errors = [];
  const site = {
    base,
    browser,
    errors,
    // A context of its own (storage, service worker), at 390 px unless told otherwise.
    async context(options = {}) {
      const context = await browser.newContext({ ...phone, ...options });
      context.on("page", (page) => watch(page, errors));
      return context;
    },
    // A page of a fresh context, opened at `path` (e.g. "#/chemistry") and drawn.
    async open(path = "", options = {}) {
      const context = await site.context(options);
      const page = await context.newPage();
      await page.goto(base + path);
      await ready(page);
      return page;
    },
    async close() {
      await browser.close();
      await new Promise((done) => server.close(done));
    },
  };
  return site;
}

function watch(page, errors) {
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(`${page.url()}: ${message.text()}`);
  });
  page.on("pageerror", (error) => errors.push(`${page.url()}: ${error.message}`));
}

// Waits until the app has started and drawn what the last action changed.
export async function ready(page) {
  await page.waitForSelector("html[data-ready]");
  await page.evaluate(() => window.formulary.drawn());
}

// Taps a button by its text, as a finger would, and waits for the screen it leads to.
export async function tap(page, name, within = "body") {
  await page.locator(within).getByRole("button", { name, exact: true }).first().tap();
  await ready(page);
}

// What the reader sees: the page id in the address, the heading, the bar's current category.
export async function where(page) {
  return page.evaluate(() => ({
    hash: decodeURIComponent(window.location.hash),
    title: document.getElementById("title").textContent,
    current: document.querySelector("#bar .current")?.textContent ?? null,
  }));
}
