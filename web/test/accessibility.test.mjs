// axe-core on every kind of screen, in both themes, and the whole app driven from the
// keyboard alone.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { after, afterEach, before, describe, test } from "node:test";

import { openSite, ready, where } from "./support/site.mjs";

const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

// Each kind of screen, and the page's dialogs over one.
const screens = [
  { name: "home", path: "" },
  { name: "category with its quick-reference card", path: "#/mathematics" },
  { name: "subject", path: "#/mathematics/trigonometry" },
  { name: "topic page", path: "#/mathematics/beta-gamma/gamma-function" },
  { name: "chemistry's subject list", path: "#/chemistry" },
  { name: "chemistry page", path: "#/chemistry/gas-laws" },
  { name: "reference page of tables", path: "#/universal-constants" },
  { name: "search with hits", path: "#/physics", open: async (page) => {
    await page.keyboard.press("/");
    await page.keyboard.type("ideal gas");
    await page.locator("#search-dialog .hit").first().waitFor();
  } },
  { name: "favourites and recent pages", path: "#/physics", open: (page) => page.locator("#open-lists").click() },
  { name: "settings", path: "", open: (page) => page.locator("#open-settings").click() },
  { name: "interstitial", path: "?ad-delay=0#/physics", open: async (page) => {
    await page.locator("#main").getByRole("button", { name: "Home", exact: true }).click();
    await page.getByRole("dialog", { name: "Advertisement" }).waitFor();
  } },
];

let site;
before(async () => (site = await openSite()));
after(() => site.close());
afterEach(() => assert.deepEqual(site.errors.splice(0), [], "no console error"));

async function violations(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const found = await window.axe.run(document, { resultTypes: ["violations"] });
    return found.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.slice(0, 3).map((n) => n.target.join(" ")).join(", ")}`);
  });
}

for (const colorScheme of ["light", "dark"]) {
  describe(`axe finds no violation, ${colorScheme}`, () => {
    for (const screen of screens) {
      test(screen.name, async () => {
        const page = await site.open(screen.path, { colorScheme });
        await screen.open?.(page);
        await page.waitForTimeout(50); // the scrollers' tab stops are set after the paint
        assert.deepEqual(await violations(page), []);
        await page.context().close();
      });
    }
  });
}

describe("from the keyboard alone", () => {
  // Moves the focus with Tab until it rests on the control whose name starts with `name`,
  // then presses `key` on it.
  async function tabTo(page, name, key = "Enter") {
    for (let i = 0; i < 80; i++) {
      await page.keyboard.press("Tab");
      const focused = await page.evaluate(() => document.activeElement?.getAttribute("aria-label") || document.activeElement?.textContent?.trim());
      if (focused?.startsWith(name)) {
        await page.keyboard.press(key);
        await ready(page);
        return;
      }
    }
    throw new Error(`Tab never reached "${name}"`);
  }

  test("moving, favourites, search, lists, settings and back", async () => {
    const page = await site.open();
    await tabTo(page, "Mathematics");
    await tabTo(page, "Linear algebra");
    await tabTo(page, "Matrix operations", " ");
    assert.equal((await where(page)).hash, "#/mathematics/linear-algebra/matrix-operations");
    await tabTo(page, "Favourite: Matrix operations");
    assert.equal(await page.locator("#favourite").getAttribute("aria-pressed"), "true");
    const table = page.locator("#main .table-scroll[tabindex='0']").first();
    if (await table.count()) {
      await table.focus();
      await page.keyboard.press("ArrowRight");
    }

    await page.keyboard.press("/");
    await page.keyboard.type("gamma");
    await page.keyboard.press("Escape");
    assert.equal(await page.locator("dialog[open]").count(), 0, "one Esc closes the search, typed text and all");
    await page.keyboard.press("/");
    await page.keyboard.type("law of cosines");
    await page.keyboard.press("Enter");
    await ready(page);
    assert.equal((await where(page)).hash, "#/mathematics/trigonometry/laws-of-cosines-and-tangents");

    await tabTo(page, "Favourites and recent pages");
    await page.locator("#lists-dialog [data-favourites] .hit").first().waitFor();
    await tabTo(page, "Matrix operations");
    assert.equal((await where(page)).hash, "#/mathematics/linear-algebra/matrix-operations");

    await tabTo(page, "Settings");
    while (!(await page.evaluate(() => document.activeElement.name === "theme"))) await page.keyboard.press("Tab");
    await page.keyboard.press("ArrowDown"); // from "As the system" to "Light"
    await page.keyboard.press("Escape");
    assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), "light");
    assert.equal(await page.locator("dialog[open]").count(), 0, "Esc closes the dialog");

    await tabTo(page, "Back");
    assert.equal((await where(page)).hash, "#/mathematics/linear-algebra");
    await page.context().close();
  });
});
