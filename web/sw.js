"use strict";
// The game kept on the device: every file of one build in one cache named by the build's content
// hash, so that a repeat visit starts with nothing from the network, also offline. A new build
// is fetched whole in the background and used from the next start; the files the page loads carry
// the hash in their names, and a file of another build is never answered with this one's.
const kBuild = "@BUILD@";
const kCache = "busride-" + kBuild;
const kFiles = ["busride.js", "busride.wasm", "busride.data", "manifest.webmanifest", "icon-192.png", "icon-512.png",
                "icon-maskable-512.png", "favicon.svg"].map((f) => f + "?v=" + kBuild);

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    // The page must be this build's: a server half-way through an update could send another.
    const page = await fetch("index.html", { cache: "no-cache" });
    if (!page.ok || !(await page.clone().text()).includes(kBuild))
      throw new Error("index.html is not of build " + kBuild);
    const cache = await caches.open(kCache);
    // The page has just downloaded these under the same names: the browser's cache answers.
    await cache.addAll(kFiles);
    await cache.put("index.html", page);
    // The running page has everything in memory; the next start is this build's.
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("busride-") && name !== kCache) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    event.respondWith((async () => {
      const cache = await caches.open(kCache);
      return (await cache.match("index.html")) || fetch(request);
    })());
    return;
  }
  const version = url.searchParams.get("v");
  if (version === null) return;  // not the game's: the network, as without the worker
  event.respondWith((async () => {
    const cached = await caches.match(request);
    if (cached) return cached;
    // Another build's file is gone with its cache: the server's copy would be this build's.
    if (version !== kBuild) return Response.error();
    return fetch(request);
  })());
});
