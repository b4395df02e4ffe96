// What the page lets in: scene text only ever as text, the policy broken by nothing the app
// does, and inline styles only inside KaTeX's own output.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { after, afterEach, before, test } from "node:test";

import { openSite, tap } from "./support/site.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const nativeFolder = resolve(process.env.FORMULARY_WEB_NATIVE ?? join(here, "../../build/web/web"));

let site;
let markupSite;
let markupFolder;
before(async () => {
  site = await openSite();
  markupFolder = mkdtempSync(join(tmpdir(), "formulary-markup-"));
  execFileSync(process.execPath, [join(here, "../build/build-site.mjs"), "--scene", join(here, "fixtures/markup-scene.json"),
    "--native", nativeFolder, "--out", markupFolder]);
  markupSite = await openSite({ folder: markupFolder });
});
after(async () => {
  await site.close();
  await markupSite.close();
  rmSync(markupFolder, { recursive: true, force: true });
});
afterEach(() => assert.deepEqual([...site.errors.splice(0), ...markupSite.errors.splice(0)], [], "no console error"));

test("scene text that looks like markup is shown as the text it is", async () => {
  const page = await markupSite.open();
  assert.equal(await page.locator("[data-injected]").count(), 0, "no element made from scene text");
  assert.equal(await page.evaluate(() => window.injected), undefined);
  assert.equal(await page.locator("#title").textContent(), "<img src=x data-injected=title>Home");
  const text = await page.locator("#main").textContent();
  for (const shown of ["Plain <b data-injected=text>bold</b> and", "<u>Name</u>", "<button data-injected=label>Press</button>"]) {
    assert.ok(text.includes(shown), shown);
  }
  assert.equal(await page.locator("#main .katex").count(), 3, "its formulas still rendered");
  await page.context().close();
});

test("a visit breaks no rule of the policy, and only KaTeX's output has inline styles", async () => {
  const context = await site.context();
  await context.addInitScript(() => {
    window.violations = [];
    document.addEventListener("securitypolicyviolation", (event) =>
      window.violations.push(`${event.violatedDirective} ${event.blockedURI}`));
  });
  const page = await context.newPage();
  await page.goto(`${site.base}#/mathematics/beta-gamma/gamma-function`);
  await page.waitForSelector("html[data-ready]");
  await tap(page, "Home", "#main");
  await tap(page, "Universal constants");
  await tap(page, "Home", "#main");
  assert.deepEqual(await page.evaluate(() => window.violations), []);
  const policy = await page.locator('meta[http-equiv="Content-Security-Policy"]').getAttribute("content");
  assert.equal(policy, "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src-attr 'unsafe-inline'");
  assert.equal(await page.locator("script:not([src])").count(), 0, "no inline script");
  await page.goto(`${site.base}#/mathematics/beta-gamma/gamma-function`);
  await page.waitForSelector("html[data-ready]");
  const styled = await page.evaluate(() =>
    [...document.querySelectorAll("[style]")].filter((element) => !element.closest(".katex")).map((element) => element.outerHTML.slice(0, 80)));
  assert.deepEqual(styled, []);
  await context.close();
});
