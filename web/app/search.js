// The search dialog: the session's search at every keystroke, its hits as buttons (title,
// where it is, what matched), and a chosen hit opened by the session's go-to, what matched
// brought into view.
import { h, piecesText } from "./dom.js";

const shownHits = 30;

export class SearchView {
  constructor({ dialog, session, app }) {
    this.dialog = dialog;
    this.session = session;
    this.app = app;
    this.input = dialog.querySelector("input");
    this.results = dialog.querySelector("[data-results]");
    this.summary = dialog.querySelector("[data-summary]");
    this.input.addEventListener("input", () => this.find());
    dialog.querySelector("form").addEventListener("submit", (event) => {
      event.preventDefault();
      if (!this.prepared) this.find();
      this.results.querySelector("button")?.click();
    });
    dialog.querySelector("[data-close]").addEventListener("click", () => dialog.close());
    // A search field's own Esc only empties it; here Esc closes the search at once.
    this.input.addEventListener("keydown", (event) => {
      if (event.key === "Escape") {
        event.preventDefault();
        dialog.close();
      }
    });
  }

  // The dialog shows at once; the session builds its index (the first time, a long task)
  // after that paint, or at the first keystroke if that comes sooner, so that the tap that
  // opens the search is answered at once.
  open() {
    this.dialog.showModal();
    this.input.select();
    if (this.prepared) {
      this.find();
    } else {
      this.summary.textContent = "Getting the search ready…";
      requestAnimationFrame(() => setTimeout(() => this.find()));
    }
  }

  find() {
    if (!this.prepared) {
      this.session.prepareSearch();
      this.prepared = true;
      this.summary.textContent = "";
    }
    const query = this.input.value.trim();
    if (!query) {
      this.results.replaceChildren();
      this.summary.textContent = "";
      return;
    }
    const found = this.session.search(query, shownHits);
    this.summary.textContent = found.total === 0 ? "Nothing found"
      : found.total === 1 ? "1 match" : `${found.total} matches`;
    this.results.replaceChildren(...found.hits.map((hit) => h("li", {}, h("button", {
      type: "button",
      class: "hit",
      onclick: () => this.choose(hit),
    },
    h("span", { class: "hit-title" }, piecesText(hit.title)),
    h("span", { class: "hit-where" }, hit.breadcrumb.slice(1).join(" › ")),
    hit.field === "title" ? null : h("span", { class: "hit-excerpt" },
      hit.excerpt.map(([kind, text, drawn]) => (kind === "m" ? h("span", { class: "hit-math" }, drawn) : text)))))));
  }

  async choose(hit) {
    this.dialog.close();
    const went = this.app.goTo(hit.pageId);
    if (went === "unreachable" || went === "unknown") {
      this.app.toast.say("That page cannot be reached from here");
      return;
    }
    await this.app.drawn();
    if (hit.block >= 0) this.app.reveal(hit.owner, hit.block, hit.row);
  }
}
