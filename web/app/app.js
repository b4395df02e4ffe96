// The page as one front end of the session: each input becomes one of the session's
// actions, after which the page takes the session's events (a new top screen goes into the
// browser's history; a message is shown) and draws the screen model again. The page keeps
// nothing of the app's state: what is shown is always what the session says.
import { h, piecesText } from "./dom.js";
import { AdsView } from "./ads.js";
import { BrowserHistory } from "./history.js";
import { contentOwners, drawBar, drawBody } from "./screen.js";
import { drawPieces } from "./pieces.js";

const tickMilliseconds = 1000;

export class App {
  constructor({ session, math, elements, toast }) {
    this.session = session;
    this.math = math;
    this.el = elements;
    this.toast = toast;
    this.drawnRevision = null;
    this.drawnTop = null;
    this.ads = new AdsView({
      slot: elements.bannerSlot,
      dialog: elements.interstitial,
      onClose: () => this.perform(() => this.session.closeInterstitial()),
    });
    this.history = new BrowserHistory((steps, wanted) => this.travel(steps, wanted));
    this.actions = {
      press: (id) => this.perform(() => this.session.press(id)),
      copy: (text, what) => this.copy(text, what),
      favouriteButton: (pageId, title) => this.favouriteButton(pageId, title),
    };
    elements.favourite.addEventListener("click", () => this.toggleFavourite(this.session.screen().pageId));
  }

  // Opens the page the address names, if any, by the app's own presses.
  async start() {
    const wanted = BrowserHistory.pageOfLocation();
    if (wanted) {
      const went = this.session.goTo(wanted);
      if (went === "unknown") this.toast.say("No page has that address; here is the home screen");
    }
    this.takeEvents("browser");
    this.history.start(this.session.screen().pageId);
    this.drawing = this.draw({ how: "new" });
    await this.drawing;
    setInterval(() => {
      if (this.session.tick()) this.draw({ how: "same" });
    }, tickMilliseconds);
  }

  // One action of the reader's, then the screen drawn as the session has it after.
  perform(action) {
    this.notePosition();
    const result = action();
    const moved = this.takeEvents("reader");
    this.drawing = this.draw({ how: moved ? "new" : "same" });
    return result;
  }

  // When what the last action changed is on the screen.
  drawn() {
    return this.drawing ?? Promise.resolve();
  }

  // The browser went back `steps` entries, or to an entry whose page is `wanted`.
  travel(steps, wanted) {
    this.notePosition();
    let position = null;
    for (let i = 0; i < steps && this.session.canGoBack(); i++) position = this.session.back();
    if (wanted && this.session.screen().pageId !== wanted) {
      const went = this.session.goTo(wanted);
      if (went === "unknown") this.toast.say("No page has that address");
      if (went === "unreachable") this.toast.say("That page cannot be reached from here");
      position = null;
    }
    const moved = this.takeEvents("browser");
    this.drawing = this.draw({ how: position ? "back" : moved ? "new" : "same", position });
    return this.session.screen().pageId;
  }

  back() {
    if (this.history.hasOwnEntryBefore) {
      history.back();
    } else if (this.session.canGoBack()) {
      const pageId = this.travel(1, "");
      this.history.name(pageId);
    }
  }

  goTo(pageId) {
    return this.perform(() => this.session.goTo(pageId));
  }

  // True when the top screen changed. Moves the reader made are new browser entries;
  // moves the browser asked for have theirs already.
  takeEvents(origin) {
    let moved = false;
    for (const event of this.session.takeEvents()) {
      if (event.kind === "top-screen-changed") {
        moved = true;
        if (origin === "reader") this.history.moved(event.to);
      } else {
        this.toast.say(event.message);
      }
    }
    return moved;
  }

  // Where the reader stands, for the session to give back when they return here.
  notePosition() {
    const focused = document.activeElement?.closest?.("[data-id]");
    const block = document.activeElement?.closest?.("[data-block]");
    this.session.notePosition({
      focus: focused?.dataset.id ?? "",
      block: block ? Number(block.dataset.block) : -1,
      scroll: window.scrollY,
    });
  }

  // Draws the model when it changed. `how`: "new" a screen reached by moving on (read from
  // its top), "back" a screen gone back to (its position restored), "same" the same screen.
  async draw({ how, position = null }) {
    const model = this.session.screen();
    const owners = contentOwners(model);
    if (!this.math.has(owners)) {
      await this.math.load(owners);
      if (this.session.screen() !== model) return; // a later draw has taken over
    }
    if (model.revision === this.drawnRevision && model.top === this.drawnTop && how === "same") {
      this.ads.draw(model.ads);
      return;
    }
    this.drawnRevision = model.revision;
    const topChanged = model.top !== this.drawnTop;
    this.drawnTop = model.top;
    const keepScroll = window.scrollY;
    const focusedId = document.activeElement?.dataset?.id;

    this.drawHeader(model);
    this.el.main.replaceChildren(drawBody(model, {
      content: (id) => this.session.content(id),
      math: this.math,
      actions: this.actions,
    }));
    this.el.bar.replaceChildren(...drawBar(model, this.actions));
    this.el.bar.hidden = model.bars.length === 0;
    this.ads.draw(model.ads);
    // After the paint, so that measuring the scrollers adds nothing to a tap's response.
    requestAnimationFrame(() => setTimeout(() => markOverflow(this.el.main)));

    if (how === "back" && position) {
      window.scrollTo(0, position.scroll);
      focusElement(this.el.main, position.focus) || this.el.title.focus({ preventScroll: true });
    } else if (topChanged || how === "new") {
      window.scrollTo(0, 0);
      this.el.title.focus({ preventScroll: true });
      this.el.bar.querySelector(".current")?.scrollIntoView({ block: "nearest", inline: "center" });
    } else {
      window.scrollTo(0, keepScroll);
      focusElement(document, focusedId);
    }
    document.dispatchEvent(new CustomEvent("formulary:drawn", { detail: { pageId: model.pageId } }));
  }

  drawHeader(model) {
    this.el.title.replaceChildren(drawPieces(model.title, this.math, null));
    document.title = model.pageId === "home" ? "Formulary" : `${piecesText(model.title)} · Formulary`;
    const crumbs = model.path.slice(0, -1);
    this.el.path.replaceChildren(...crumbs.map((crumb) => h("li", {}, drawPieces(crumb.title, this.math, null))));
    this.el.path.parentElement.hidden = crumbs.length === 0;
    this.showFavourite(this.el.favourite, model.pageId, piecesText(model.title));
  }

  favouriteButton(pageId, title) {
    const button = h("button", {
      type: "button",
      class: "icon favourite",
      onclick: () => this.toggleFavourite(pageId),
    });
    this.showFavourite(button, pageId, title);
    return button;
  }

  showFavourite(button, pageId, title) {
    const on = this.session.isFavourite(pageId);
    button.dataset.page = pageId;
    button.setAttribute("aria-pressed", String(on));
    button.setAttribute("aria-label", `Favourite: ${title}`);
    button.textContent = on ? "★" : "☆";
  }

  toggleFavourite(pageId) {
    const on = !this.session.isFavourite(pageId);
    if (!this.session.setFavourite(pageId, on)) return;
    this.takeEvents("reader");
    for (const button of document.querySelectorAll(`button[data-page]`)) {
      if (button.dataset.page === pageId) {
        this.showFavourite(button, pageId, button.getAttribute("aria-label").replace(/^Favourite: /, ""));
      }
    }
    this.toast.say(on ? "Added to favourites" : "Removed from favourites");
  }

  async copy(text, what) {
    try {
      await navigator.clipboard.writeText(text);
      this.toast.say(what === "row" ? "Copied the row" : "Copied the LaTeX");
    } catch {
      this.toast.say("Could not copy to the clipboard");
    }
  }

  // After a search or a list: the block (or row) that matched brought into view and focused.
  reveal(owner, block, row) {
    const selector = row >= 0 ? `tr[data-row="${row}"]` : "";
    for (const element of this.el.main.querySelectorAll(`[data-owner][data-block="${block}"]`)) {
      if (element.dataset.owner !== owner) continue;
      const target = (selector && element.querySelector(selector)) || element;
      target.classList.add("found");
      target.setAttribute("tabindex", "-1");
      target.scrollIntoView({ block: "center" });
      target.focus({ preventScroll: true });
      return true;
    }
    return false;
  }
}

// Scrollers are a tab stop only where they scroll, so that a keyboard can move them.
export function markOverflow(root) {
  for (const scroller of root.querySelectorAll(".scroll-x")) {
    if (scroller.scrollWidth > scroller.clientWidth + 1) scroller.setAttribute("tabindex", "0");
    else scroller.removeAttribute("tabindex");
  }
}

function focusElement(root, id) {
  if (!id) return false;
  for (const element of root.querySelectorAll("[data-id]")) {
    if (element.dataset.id === id) {
      element.focus({ preventScroll: true });
      return true;
    }
  }
  return false;
}
