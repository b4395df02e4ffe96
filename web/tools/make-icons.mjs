// Draws the app's PNG icons from icons/icon.svg with chromium: run again when the icon
// changes, and commit what it writes. The maskable icon keeps the mark inside the middle
// 80 %, the safe zone that a launcher's mask never cuts.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { launch } from "../test/support/browser.mjs";

const icons = join(dirname(fileURLToPath(import.meta.url)), "../icons");
const svg = readFileSync(join(icons, "icon.svg"), "utf8");
const maskable = svg
  .replace('<rect width="512" height="512" rx="96"', '<rect width="512" height="512"')
  .replace("<path ", '<path transform="translate(51.2 51.2) scale(0.8)" ');

const browser = await launch();
for (const [name, source, size] of [
  ["icon-192.png", svg, 192],
  ["icon-512.png", svg, 512],
  ["icon-maskable-512.png", maskable, 512],
]) {
  const page = await browser.newPage({ viewport: { width: size, height: size } });
  const data = Buffer.from(source).toString("base64");
  await page.setContent(`<style>html,body{margin:0;background:transparent}</style><img src="data:image/svg+xml;base64,${data}" width="${size}" height="${size}">`);
  await page.screenshot({ path: join(icons, name), omitBackground: true });
  await page.close();
}
await browser.close();
