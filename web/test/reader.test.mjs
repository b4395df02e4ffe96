// What a reader does besides moving: search, favourites and recent pages that outlive a
// reload, copies of a formula and of a table row, and the page's settings.
import assert from "node:assert/strict";
import { after, afterEach, before, test } from "node:test";

import { openSite, ready, tap, where } from "./support/site.mjs";

let site;
before(async () => (site = await openSite()));
after(() => site.close());
afterEach(() => assert.deepEqual(site.errors.splice(0), [], "no console error"));

test("search leads to a constant's row, in view and marked", async () => {
  const page = await site.open();
  await page.getByRole("button", { name: "Search" }).tap();
  await page.getByRole("searchbox").fill("planck constant");
  const hit = page.locator("#search-dialog .hit").filter({ hasText: "Universal constants" }).first();
  const excerpts = await page.locator("#search-dialog .hit-excerpt").allTextContents();
  assert.ok(excerpts.some((text) => text.includes("10⁻³⁴")), "formulas in excerpts are drawn as text");
  assert.ok(excerpts.every((text) => !text.includes("\\")), "no LaTeX source in the excerpts");
  await hit.tap();
  await ready(page);
  assert.equal((await where(page)).hash, "#/universal-constants");
  const row = page.locator("tr.found");
  assert.match(await row.textContent(), /Planck constant/);
  assert.ok(await row.evaluate((element) => element === document.activeElement), "the row has the focus");
  const box = await row.boundingBox();
  assert.ok(box.y >= 0 && box.y + box.height <= 844, "the row is in view");
  await page.context().close();
});

test("a favourite and the recent pages survive a reload", async () => {
  const page = await site.open("#/chemistry/gas-laws");
  const star = page.locator("#favourite");
  await star.tap();
  assert.equal(await star.getAttribute("aria-pressed"), "true");
  await tap(page, "Home", "#main");
  await page.reload();
  await ready(page);
  await page.getByRole("button", { name: "Favourites and recent pages" }).tap();
  const favourites = page.locator("[data-favourites] .hit");
  assert.deepEqual(await favourites.locator(".hit-title").allTextContents(), ["Gas laws"]);
  assert.equal(await page.locator("[data-recent] .hit-title").first().textContent(), "Formulary");
  await favourites.first().tap();
  await ready(page);
  assert.equal((await where(page)).hash, "#/chemistry/gas-laws");
  assert.equal(await star.getAttribute("aria-pressed"), "true");
  await page.context().close();
});

test("copies: a formula as its LaTeX, a table row as its cells", async () => {
  const context = await site.context({ permissions: ["clipboard-read", "clipboard-write"] });
  const page = await context.newPage();
  await page.goto(`${site.base}#/mathematics/trigonometry/laws-of-cosines-and-tangents`);
  await ready(page);
  await page.locator(".block-formula .copy").first().tap();
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), "c^2 = a^2 + b^2 - 2ab\\cos\\gamma");
  await page.goto(`${site.base}#/universal-constants`);
  await ready(page);
  await page.getByRole("button", { name: "Copy the row speed of light in vacuum" }).tap();
  const row = await page.evaluate(() => navigator.clipboard.readText());
  assert.match(row, /^speed of light in vacuum\t\$c\$\t/);
  assert.match(await page.locator("#toast").textContent(), /Copied the row/);
  await context.close();
});

test("the theme follows the system until the reader chooses; the text size is kept", async () => {
  const page = await site.open("", { colorScheme: "dark" });
  const background = () => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  assert.equal(await background(), "rgb(22, 24, 29)");
  await page.getByRole("button", { name: "Settings" }).tap();
  await page.getByLabel("Light").check();
  await page.getByLabel("Larger").check();
  await page.keyboard.press("Escape");
  assert.equal(await background(), "rgb(247, 247, 244)");
  await page.reload();
  await ready(page);
  assert.equal(await background(), "rgb(247, 247, 244)");
  assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).fontSize), "22px");
  await page.context().close();
});

test("pinch zoom is never turned off", async () => {
  const page = await site.open();
  const viewport = await page.locator('meta[name="viewport"]').getAttribute("content");
  assert.doesNotMatch(viewport, /user-scalable\s*=\s*(no|0)|maximum-scale/);
  await page.context().close();
});
