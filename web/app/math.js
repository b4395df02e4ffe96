// Formulas as the site's build rendered them with KaTeX (HTML with MathML beside it), one
// file per node of content, fetched when a screen first shows that node. Nothing renders
// formulas here: the page only places what the build made.
import { nodeKey } from "./node-key.js";

export class MathStore {
  constructor(base) {
    this.base = base;
    this.loaded = new Map(); // node id -> {d, i}, or a promise of it
    this.labels = { d: {}, i: {} };
  }

  async loadLabels() {
    this.labels = await fetchJson(`${this.base}/labels.json`);
  }

  // Ready when the formulas of every id have come (or failed: they are then drawn as LaTeX).
  async load(ids) {
    const waiting = [];
    for (const id of ids) {
      if (!this.loaded.has(id)) {
        const promise = fetchJson(`${this.base}/${nodeKey(id)}.json`).then(
          (found) => this.loaded.set(id, found),
          () => this.loaded.set(id, { d: {}, i: {} }),
        );
        this.loaded.set(id, promise);
      }
      const entry = this.loaded.get(id);
      if (entry instanceof Promise) waiting.push(entry);
    }
    await Promise.all(waiting);
  }

  has(ids) {
    return ids.every((id) => this.loaded.has(id) && !(this.loaded.get(id) instanceof Promise));
  }

  // The build's HTML for a formula of node `id` (`display` or inline), or undefined.
  html(id, latex, display) {
    const entry = id === null ? this.labels : this.loaded.get(id);
    if (!entry || entry instanceof Promise) return undefined;
    return (display ? entry.d : entry.i)[latex];
  }
}

async function fetchJson(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status}`);
  return response.json();
}
