// Starts the web app: the session on the shipped scene, the page drawn from it, and the
// page's own controls (search, the reader's lists, settings) wired to the session.
import { App } from "./app.js";
import { ListsView } from "./lists.js";
import { MathStore } from "./math.js";
import { openSession } from "./native.js";
import { registerServiceWorker } from "./offline.js";
import { SearchView } from "./search.js";
import { SettingsView } from "./settings.js";
import { Toast } from "./toast.js";

const byId = (id) => document.getElementById(id);

// `?ad-delay=SECONDS` sets how long a requested full-screen advert takes to be ready, and
// `?ad-interval=SECONDS` the least time between two of them, as the terminal app's
// --ad-delay and --ad-interval do (20 seconds and three minutes by default).
function secondsOption(name, otherwise) {
  const given = Number.parseFloat(new URLSearchParams(window.location.search).get(name));
  return Number.isFinite(given) && given >= 0 ? given : otherwise;
}

async function start() {
  const toast = new Toast(byId("toast"));
  const math = new MathStore("math");
  const [session] = await Promise.all([openSession({
    adDelaySeconds: secondsOption("ad-delay", 20),
    adIntervalSeconds: secondsOption("ad-interval", 180),
  }), math.loadLabels()]);
  const app = new App({
    session,
    math,
    toast,
    elements: {
      main: byId("main"),
      title: byId("title"),
      path: byId("path"),
      bar: byId("bar"),
      favourite: byId("favourite"),
      bannerSlot: byId("banner-slot"),
      interstitial: byId("interstitial"),
    },
  });
  const search = new SearchView({ dialog: byId("search-dialog"), session, app });
  const lists = new ListsView({ dialog: byId("lists-dialog"), session, app });
  const settings = new SettingsView({ dialog: byId("settings-dialog"), toast });
  byId("open-search").addEventListener("click", () => search.open());
  byId("open-lists").addEventListener("click", () => lists.open());
  byId("open-settings").addEventListener("click", () => settings.open());
  document.addEventListener("keydown", (event) => {
    const typing = event.target.closest?.("input, textarea, dialog");
    if (event.key === "/" && !typing && !app.ads.interstitialOpen) {
      event.preventDefault();
      search.open();
    }
  });
  await app.start();
  document.documentElement.dataset.ready = "true";
  window.formulary = app; // for the tests and the measurements
}

// The service worker is registered once the first screen is drawn, so that caching the
// whole app never competes with what that screen needs.
start().then(registerServiceWorker, (error) => {
  console.error(error);
  const main = byId("main");
  main.replaceChildren(document.createTextNode(`Formulary could not start: ${error.message}`));
});
