// The service worker: caches every file of this version of the app on install and serves
// them from the cache, so that the app works with the network off. A new version installs
// into a cache of its own and waits until the page lets it take over; the old cache is
// deleted when it does, so that one page never mixes files of two versions.
const version = "VERSION";
const files = ["FILES"];
const cacheName = `formulary-${version}`;

// Each file revalidated with the server: what the page has just loaded comes back as "not
// modified" instead of a second download, and nothing of an older version can enter.
self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) =>
    cache.addAll(files.map((file) => new Request(file, { cache: "no-cache" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith("formulary-") && name !== cacheName) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    const found = await cache.match(request, { ignoreSearch: true }) ??
      (request.mode === "navigate" ? await cache.match("./") : undefined);
    return found ?? fetch(request);
  })());
});
