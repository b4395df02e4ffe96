// The browser's history kept in step with the session's: every screen the reader moves to
// is a new entry with its page id in the fragment (#/mathematics/trigonometry), and the
// browser's back (button or gesture) goes back through the session. Each entry carries its
// place in our stack, so that a pop tells back from forward; a fragment typed or followed
// opens its page by the app's own presses.
export class BrowserHistory {
  // `travel(steps, wanted)` moves the session `steps` back (0 for none) and then to the page
  // `wanted` if it is not there; it answers the page id the session shows after.
  constructor(travel) {
    this.travel = travel;
    this.index = 0;
    window.addEventListener("popstate", (event) => this.popped(event));
  }

  static pageOfLocation() {
    const hash = window.location.hash;
    if (!hash.startsWith("#/") || hash.length <= 2) return "";
    try {
      return decodeURIComponent(hash.slice(2));
    } catch {
      return "";
    }
  }

  static urlOf(pageId) {
    return `#/${pageId.split("/").map(encodeURIComponent).join("/")}`;
  }

  // The entry the page was opened with becomes ours, naming the screen shown.
  start(pageId) {
    const state = history.state;
    this.index = state && Number.isInteger(state.formulary) ? state.formulary : 0;
    this.name(pageId);
  }

  // The reader moved to `pageId` by an action in the page.
  moved(pageId) {
    this.index += 1;
    history.pushState({ formulary: this.index }, "", BrowserHistory.urlOf(pageId));
  }

  // Whether the entry before this one is ours, so that history.back() stays in the app.
  get hasOwnEntryBefore() {
    return this.index > 0;
  }

  popped(event) {
    const to = event.state && Number.isInteger(event.state.formulary) ? event.state.formulary : null;
    const steps = to !== null && to < this.index ? this.index - to : 0;
    this.index = to === null ? this.index + 1 : to;
    this.name(this.travel(steps, BrowserHistory.pageOfLocation()));
  }

  name(pageId) {
    history.replaceState({ formulary: this.index }, "", BrowserHistory.urlOf(pageId));
  }
}
