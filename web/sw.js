// Keeps one release of the game for playing with no network. tools/web/release.py writes the
// release's name and its files' checksums in below: a new release is a new worker, which fills a
// cache of its own and, once that is whole, takes over and drops every older one in one step.
'use strict';

const RELEASE = { version: 'unreleased', files: {} };
const CACHE = 'sidestrike-' + RELEASE.version;
const FILES = ['./', ...Object.keys(RELEASE.files)];

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// Every file as the server has it now (the browser's cache spares the download when it holds
// the same), checked against the release before any is kept: a cache with one bad file would
// fail every launch.
async function fill() {
  const responses = await Promise.all(FILES.map(async (name) => {
    const response = await fetch(new Request(name, { cache: 'no-cache' }));
    if (!response.ok) throw new Error(`${name}: status ${response.status}`);
    const expected = RELEASE.files[name];
    if (expected) {
      const bytes = await response.clone().arrayBuffer();
      if (bytes.byteLength !== expected.size ||
          hex(await crypto.subtle.digest('SHA-256', bytes)) !== expected.sha256) {
        throw new Error(`${name}: not the file of release ${RELEASE.version}`);
      }
    }
    return [name, response];
  }));
  const cache = await caches.open(CACHE);
  await Promise.all(responses.map(([name, response]) => cache.put(name, response)));
}

self.addEventListener('install', (event) => {
  event.waitUntil(fill().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('sidestrike-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The release's own files come from its cache; the page whatever its query (the query is the
// game's flags). Everything else, and anything missing, goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const page = request.mode === 'navigate';
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(page ? './' : request, { ignoreSearch: page }))
    .then((kept) => kept || fetch(request)));
});
