// The native side: the app, engine and session compiled to WebAssembly, loaded with the
// scene, and its answers read from JSON.
import createFormulary from "../native/formulary.mjs";

export async function openSession({ adDelaySeconds, adIntervalSeconds }) {
  const [module, scene] = await Promise.all([
    createFormulary(),
    fetch("scene.json").then((response) => {
      if (!response.ok) throw new Error(`scene.json: ${response.status}`);
      return response.text();
    }),
  ]);
  const native = new module.WebSession(adDelaySeconds, adIntervalSeconds);
  const problems = native.load(scene);
  if (problems) throw new Error(`The scene was refused:\n${problems}`);
  return new Session(native);
}

// The session's actions with their answers as values.
class Session {
  constructor(native) {
    this.native = native;
    this.model = null;
    this.contentCache = new Map();
  }

  screen() {
    if (this.model === null) {
      this.model = JSON.parse(this.native.screen());
      if (this.model.generation !== this.generation) {
        this.generation = this.model.generation;
        this.contentCache.clear();
      }
    }
    return this.model;
  }

  content(id) {
    if (!this.contentCache.has(id)) this.contentCache.set(id, JSON.parse(this.native.content(id)));
    return this.contentCache.get(id);
  }

  changed() {
    this.model = null;
  }

  press(id) {
    this.changed();
    return this.native.press(id, this.generation);
  }

  goTo(id) {
    this.changed();
    return this.native.goTo(id);
  }

  back() {
    this.changed();
    return JSON.parse(this.native.back());
  }

  canGoBack() {
    return this.native.canGoBack();
  }

  notePosition({ focus = "", block = -1, scroll = 0 }) {
    this.native.notePosition(focus, block, Math.round(scroll));
  }

  prepareSearch() {
    this.native.prepareSearch();
  }

  search(query, limit) {
    return JSON.parse(this.native.search(query, limit));
  }

  tick() {
    const changed = this.native.tick();
    if (changed) this.changed();
    return changed;
  }

  closeInterstitial() {
    this.changed();
    this.native.closeInterstitial();
  }

  isFavourite(id) {
    return this.native.isFavourite(id);
  }

  setFavourite(id, favourite) {
    return this.native.setFavourite(id, favourite);
  }

  favourites() {
    return JSON.parse(this.native.favourites());
  }

  recent() {
    return JSON.parse(this.native.recent());
  }

  takeEvents() {
    return JSON.parse(this.native.takeEvents());
  }
}
