// The adverts as the plug-in shows them: the banner in its own slot, the full-screen advert
// as a modal dialog that keeps the focus and closes by its button or Esc.
import assert from "node:assert/strict";
import { after, afterEach, before, test } from "node:test";

import { openSite, ready, tap } from "./support/site.mjs";

let site;
before(async () => (site = await openSite()));
after(() => site.close());
afterEach(() => assert.deepEqual(site.errors.splice(0), [], "no console error"));

// The interstitial is offered on the way home from a category; with no delay it is ready,
// and with no interval the next one may show at once.
async function interstitial(page, category) {
  await tap(page, category);
  await page.locator("#main").getByRole("button", { name: "Home", exact: true }).tap();
  const dialog = page.getByRole("dialog", { name: "Advertisement" });
  await dialog.waitFor();
  return dialog;
}

test("the interstitial closes by its button and by Esc, the focus kept inside", async () => {
  const page = await site.open("?ad-delay=0&ad-interval=0");
  let dialog = await interstitial(page, "Mathematics");
  const close = dialog.getByRole("button", { name: "Close advertisement" });
  assert.ok(await close.evaluate((button) => button === document.activeElement));
  for (const key of ["Tab", "Shift+Tab", "Tab"]) {
    await page.keyboard.press(key);
    assert.ok(await close.evaluate((button) => button === document.activeElement), `focus stays after ${key}`);
  }
  await close.tap();
  await dialog.waitFor({ state: "hidden" });
  assert.equal(await page.locator("#title").textContent(), "Formulary");

  dialog = await interstitial(page, "Physics");
  await page.keyboard.press("Escape");
  await dialog.waitFor({ state: "hidden" });
  await tap(page, "Chemistry");
  assert.equal(await page.locator("#title").textContent(), "Chemistry", "the app goes on after the advert");
  await page.context().close();
});

test("at 320 px the banner covers no button, and its coming moves nothing", async () => {
  const page = await site.open("", { viewport: { width: 320, height: 640 } });
  const headerTop = () => page.locator(".topbar").evaluate((header) => header.getBoundingClientRect().top);
  const before = await headerTop();
  await tap(page, "Mathematics");
  assert.equal(await headerTop(), before, "the slot had the banner's height already");
  for (const path of ["#/mathematics", "#/mathematics/algebra", "#/chemistry/gas-laws", "#/universal-constants"]) {
    await page.goto(`${site.base}${path}`);
    await ready(page);
    const overlaps = await page.evaluate(() => {
      const banner = document.querySelector("#banner-slot .banner").getBoundingClientRect();
      return [...document.querySelectorAll("button")].filter((button) => {
        if (!button.checkVisibility()) return false;
        const box = button.getBoundingClientRect();
        return box.left < banner.right && box.right > banner.left && box.top < banner.bottom && box.bottom > banner.top;
      }).map((button) => button.textContent);
    });
    assert.deepEqual(overlaps, [], path);
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 320, `${path}: the page never scrolls sideways`);
  }
  await page.context().close();
});
