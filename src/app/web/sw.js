// The game's offline copy. Each build is one cache, named after the build's
// version, filled whole on install (a file that fails, or a set of files that
// do not make the build the version names, fails the install and keeps the
// old copy). A new build waits until the page's next start takes it, so a
// running game never mixes the files of two builds.
'use strict';
const VERSION = '@CONVOY_VERSION@';
const CACHE = 'convoy-' + VERSION;
const FILES = ['convoy.html', 'convoy.js', 'convoy.wasm', 'convoy.data', 'convoy.webmanifest',
  'icons/icon-192.png', 'icons/icon-512.png', 'icons/icon-maskable-512.png', 'icons/apple-touch-icon.png'];
const PLACEHOLDER = '@CONVOY_' + 'VERSION@';

// The version is the build's own hash (stamp.py): the same digest over what came.
async function versionOf(bodies) {
  const html = new TextDecoder().decode(bodies['convoy.html'])
    .replace(/var convoyVersion = '[^']*';/, "var convoyVersion = '" + PLACEHOLDER + "';");
  const parts = [bodies['convoy.js'], bodies['convoy.wasm'], bodies['convoy.data'], new TextEncoder().encode(html)];
  const all = new Uint8Array(parts.reduce((n, p) => n + p.byteLength, 0));
  let at = 0;
  for (const p of parts) {
    all.set(new Uint8Array(p), at);
    at += p.byteLength;
  }
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', all));
  return Array.from(digest.slice(0, 6), (b) => b.toString(16).padStart(2, '0')).join('');
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    // Each body read as it comes: a response left unread holds its connection,
    // and the browser's few per address would run out before the last file.
    const fetched = await Promise.all(FILES.map(async (file) => {
      const response = await fetch(new Request(file, { cache: 'reload' }));
      if (!response.ok) throw new Error(`${file}: ${response.status}`);
      return [file, await response.arrayBuffer(), new Headers(response.headers)];
    }));
    const bodies = Object.fromEntries(fetched.map(([file, body]) => [file, body]));
    const found = await versionOf(bodies);
    if (found !== VERSION) throw new Error(`the files served make build ${found}, not ${VERSION}: a build half copied`);
    const cache = await caches.open(CACHE);
    await Promise.all(fetched.map(([file, body, headers]) => cache.put(file, new Response(body, { headers }))));
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith('convoy-') && key !== CACHE) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

// The page asks for this at its start when a new build is waiting.
self.addEventListener('message', (event) => {
  if (event.data === 'take-new-version') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page with its query (?fresh, ?scenario=...) is still the page.
    const hit = await cache.match(event.request, { ignoreSearch: true });
    return hit || fetch(event.request);
  })());
});
