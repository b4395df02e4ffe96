// Installable and offline: everything cached on the first visit and served with the network
// off; a new version installs beside the old one and replaces it when the reader reloads.
import assert from "node:assert/strict";
import { after, afterEach, before, test } from "node:test";

import { openSite, ready, tap, where } from "./support/site.mjs";

let site;
let newVersion = false;
before(async () => {
  site = await openSite({
    rewrite: (path, read) => (newVersion && path === "/sw.js"
      ? read().replace(/const version = "([^"]+)"/, 'const version = "$1-next"') : undefined),
  });
});
after(() => site.close());
afterEach(() => assert.deepEqual(site.errors.splice(0), [], "no console error"));

const controlled = (page) => page.waitForFunction(() => navigator.serviceWorker.controller?.state === "activated");

test("the manifest makes it installable", async () => {
  const page = await site.open();
  const manifest = await page.evaluate(async () => (await fetch("manifest.webmanifest")).json());
  assert.equal(manifest.display, "standalone");
  for (const size of ["192x192", "512x512"]) {
    const icon = manifest.icons.find((each) => each.sizes === size && each.type === "image/png");
    assert.ok(icon, size);
    assert.equal(await page.evaluate(async (src) => (await fetch(src)).status, icon.src), 200);
  }
  await page.context().close();
});

test("with the network off, a reload opens the app and every page draws", async () => {
  const page = await site.open("#/physics");
  await controlled(page);
  await page.context().setOffline(true);
  await page.reload();
  await ready(page);
  assert.equal((await where(page)).hash, "#/physics");
  await tap(page, "Home", "#main");
  for (const name of ["Mathematics", "Integral calculus", "Indefinite integrals"]) await tap(page, name);
  assert.ok((await page.locator("#main .katex").count()) > 10, "formulas never fetched before come from the cache");
  await page.context().close();
});

test("a new version waits, is offered, and replaces the old one's cache", async () => {
  const page = await site.open();
  await controlled(page);
  const oldCaches = await page.evaluate(() => caches.keys());
  newVersion = true;
  try {
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    const offer = page.locator("#update").getByRole("button", { name: "Reload" });
    await offer.waitFor();
    await Promise.all([page.waitForEvent("load"), offer.tap()]);
    await ready(page);
    const caches = await page.evaluate(() => caches.keys());
    assert.equal(caches.length, 1);
    assert.match(caches[0], /-next$/);
    assert.notDeepEqual(caches, oldCaches);
  } finally {
    newVersion = false;
  }
  await page.context().close();
});
