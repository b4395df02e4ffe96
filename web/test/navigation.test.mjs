// Moving through the app as a reader does: by taps on the app's own buttons, the browser's
// back, and addresses of pages.
import assert from "node:assert/strict";
import { after, afterEach, before, describe, test } from "node:test";

import { openSite, ready, tap, where } from "./support/site.mjs";

const topic = "mathematics/trigonometry/laws-of-cosines-and-tangents";
let site;
before(async () => (site = await openSite()));
after(() => site.close());
afterEach(() => assert.deepEqual(site.errors.splice(0), [], "no console error"));

describe("a typical visit", () => {
  test("home, a category, a subject, a topic page, back, home, the bar", async () => {
    const page = await site.open();
    assert.deepEqual(await where(page), { hash: "#/home", title: "Formulary", current: null });

    await tap(page, "Mathematics");
    assert.deepEqual(await where(page), { hash: "#/mathematics", title: "Mathematics", current: "Mathematics" });

    await tap(page, "Trigonometry");
    assert.equal((await where(page)).hash, "#/mathematics/trigonometry");

    await tap(page, "Laws of cosines and tangents");
    assert.equal((await where(page)).hash, `#/${topic}`);
    // Formulas come pre-rendered, with MathML for screen readers beside the HTML.
    assert.ok((await page.locator("#main .katex-display").count()) > 3);
    assert.ok((await page.locator("#main .katex-mathml math").count()) > 3);

    await page.goBack();
    await ready(page);
    assert.equal((await where(page)).hash, "#/mathematics/trigonometry");
    assert.equal(await page.evaluate(() => document.activeElement.textContent), "Laws of cosines and tangents",
      "back returns the focus to the button that led on");

    await tap(page, "Home");
    assert.equal((await where(page)).hash, "#/home");

    await tap(page, "Physics");
    await tap(page, "Chemistry", "#bar");
    assert.deepEqual(await where(page), { hash: "#/chemistry", title: "Chemistry", current: "Chemistry" });
    await page.context().close();
  });

  test("the browser's back walks the session's history to home, and forward again", async () => {
    const page = await site.open();
    for (const name of ["Physics", "Mechanics"]) await tap(page, name);
    const trail = [];
    for (let i = 0; i < 2; i++) {
      await page.goBack();
      await ready(page);
      trail.push((await where(page)).hash);
    }
    assert.deepEqual(trail, ["#/physics", "#/home"]);
    await page.goForward();
    await ready(page);
    assert.equal((await where(page)).hash, "#/physics");
    await page.context().close();
  });
});

// From every level, the level's own Back goes one up and Home goes home.
const levels = [
  { at: "mathematics", back: null },
  { at: "mathematics/trigonometry", back: "mathematics" },
  { at: topic, back: "mathematics/trigonometry" },
  { at: "physics/mechanics", back: "physics" },
  { at: "chemistry/gas-laws", back: "chemistry" },
  { at: "chemistry/electrochemistry/cell-potentials-and-nernst-equation", back: "chemistry" },
  { at: "universal-constants", back: null },
  { at: "si-prefixes", back: null },
];

describe("back and home from every level", () => {
  for (const { at, back } of levels) {
    test(at, async () => {
      const page = await site.open(`#/${at}`);
      assert.equal((await where(page)).hash, `#/${at}`, "the address opens its page");
      if (back) {
        await tap(page, "Back", "#main");
        assert.equal((await where(page)).hash, `#/${back}`);
        await page.goBack();
        await ready(page);
        assert.equal((await where(page)).hash, `#/${at}`);
      } else {
        assert.equal(await page.locator("#main").getByRole("button", { name: "Back", exact: true }).count(), 0);
      }
      await tap(page, "Home", "#main");
      assert.deepEqual(await where(page), { hash: "#/home", title: "Formulary", current: null });
      await page.context().close();
    });
  }
});

describe("addresses", () => {
  test("a deep link opens its page by the app's presses, with the path to it", async () => {
    const page = await site.open(`#/${topic}`);
    const seen = await where(page);
    assert.equal(seen.title, "Laws of cosines and tangents");
    assert.deepEqual(await page.locator("#path li").allTextContents(), ["Formulary", "Mathematics", "Trigonometry"]);
    await tap(page, "Back", "#main");
    assert.equal((await where(page)).hash, "#/mathematics/trigonometry");
    await page.context().close();
  });

  test("an address followed while reading opens its page; an unknown one says so", async () => {
    const page = await site.open("#/physics");
    await page.evaluate(() => (window.location.hash = "#/greek-alphabet"));
    await page.waitForFunction(() => document.getElementById("title").textContent === "Greek alphabet");
    await page.evaluate(() => (window.location.hash = "#/no/such/page"));
    await page.waitForFunction(() => /No page has that address/.test(document.getElementById("toast").textContent));
    assert.equal((await where(page)).hash, "#/greek-alphabet", "the reader stays where they were");
    await page.context().close();

    const opened = await site.open("#/no/such/page");
    assert.equal((await where(opened)).hash, "#/home");
    assert.match(await opened.locator("#toast").textContent(), /No page has that address/);
    await opened.context().close();
  });
});
