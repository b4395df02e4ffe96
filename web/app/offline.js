// The service worker: everything cached on the first visit, served with the network off. A
// new version installs beside the running one and waits; the reader is offered a reload,
// which lets it take over, and the old cache goes when it does.
import { offerIn } from "./toast.js";

export function registerServiceWorker() {
  if (!("serviceWorker" in navigator)) return;
  let reloading = false;
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (reloading) window.location.reload();
  });
  navigator.serviceWorker.register("sw.js").then((registration) => {
    const offer = (worker) => {
      if (!navigator.serviceWorker.controller) return; // the first install: nothing to replace
      offerIn(document.getElementById("update"), "A new version is ready.", "Reload", () => {
        reloading = true;
        worker.postMessage("take-over");
      });
    };
    if (registration.waiting) offer(registration.waiting);
    registration.addEventListener("updatefound", () => {
      const worker = registration.installing;
      worker?.addEventListener("statechange", () => {
        if (worker.state === "installed") offer(worker);
      });
    });
  }, (error) => console.warn("The app will not work offline:", error.message));
}
