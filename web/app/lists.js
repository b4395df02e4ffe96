// The reader's lists from the session: favourites in the order they were added, recent
// pages the latest first; each entry opens its page by the session's go-to.
import { h, piecesText } from "./dom.js";

export class ListsView {
  constructor({ dialog, session, app }) {
    this.dialog = dialog;
    this.session = session;
    this.app = app;
    this.favourites = dialog.querySelector("[data-favourites]");
    this.recent = dialog.querySelector("[data-recent]");
    dialog.querySelector("[data-close]").addEventListener("click", () => dialog.close());
  }

  open() {
    this.fill(this.favourites, this.session.favourites(), "No favourites yet: a star marks a page as one");
    this.fill(this.recent, this.session.recent(), "No pages read yet");
    this.dialog.showModal();
  }

  fill(list, entries, empty) {
    list.replaceChildren(...(entries.length === 0 ? [h("li", { class: "empty" }, empty)]
      : entries.map((entry) => h("li", {}, h("button", {
        type: "button",
        class: "hit",
        "data-page": entry.pageId,
        onclick: () => {
          this.dialog.close();
          this.app.goTo(entry.pageId);
        },
      },
      h("span", { class: "hit-title" }, piecesText(entry.title)),
      h("span", { class: "hit-where" }, entry.breadcrumb.slice(1, -1).join(" › ")))))));
  }
}
