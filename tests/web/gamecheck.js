// The game's release folder as a phone's player meets it, in headless Chromium: drawn and tapped
// at a phone's size, paused when the browser stops drawing it, the back key, a download that
// fails in every way there is and then a Retry, a browser without IndexedDB, the first frame on a
// slow network, a new release taking the old one's place, and a launch with no network at all.
//
//   node gamecheck.js [--root build/web-release] [--shots build/web-test]
// Prints one line per check and exits 1 if any failed. Leaves phone.png, loading.png,
// failed-retry.png and offline.png in the shots folder.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launch, throttle } = require('./browser.js');

// The last whole frame of the trace the game is writing.
function lastFrame() {
  try {
    const FS = Module.FS; // eslint-disable-line no-undef
    const size = FS.stat('/trace.jsonl').size;
    const n = Math.min(size, 65536);
    const bytes = new Uint8Array(n);
    const stream = FS.open('/trace.jsonl', 'r');
    FS.read(stream, bytes, 0, n, size - n);
    FS.close(stream);
    const lines = new TextDecoder().decode(bytes).split('\n');
    for (let i = lines.length - 1; i >= 0; --i) {
      try {
        const f = JSON.parse(lines[i]);
        return { frame: f.frame, state: f.state, screen: f.screen, timeScale: f.timeScale };
      } catch (e) { /* a line still being written */ }
    }
  } catch (e) { /* no trace yet */ }
  return null;
}

const arg = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const root = arg('--root', 'build/web-release');
const shots = arg('--shots', 'build/web-test');
let failures = 0;
function check(what, ok, detail) {
  console.log(`   ${ok ? 'ok' : 'FAILED'}: ${what}${detail ? ' (' + detail + ')' : ''}`);
  if (!ok) failures++;
}

const frameOf = (page) => page.evaluate(`(${lastFrame.toString()})()`);
const waitFrame = (page, test, ms) => page.waitForFunction(`(() => {
  const f = (${lastFrame.toString()})(); return f !== null && (${test}); })()`, null,
{ timeout: ms, polling: 100 }).catch(() => {});
const firstFrame = (page, ms) => page.waitForFunction(() => window.sidestrikeFirstFrame !==
  undefined || window.sidestrikeEnded !== undefined, null, { timeout: ms, polling: 50 })
  .then(() => page.evaluate(() => window.sidestrikeFirstFrame ?? null), () => null);
// What the page shows over the game: the failure's text and button, or null.
const shown = (page) => page.evaluate(() => {
  const el = document.getElementById('failed');
  if (getComputedStyle(el).display === 'none') return null;
  return { text: el.querySelector('.message').textContent,
    button: el.querySelector('button').textContent };
});

// 844x390 CSS pixels at a pixel ratio of 3: a phone held sideways, its notch on the left (and
// the same room kept on the right). The game is drawn at the screen's pixels inside the safe
// area, PLAY is tapped where the player sees it, the back key is the game's, and the minimised
// window pauses the fight.
const NOTCH = 47;
async function phone() {
  const run = await launch({ root, width: 844, height: 390, scale: 3, touch: true });
  try {
    const { page, url, context } = run;
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: NOTCH,
      leftMax: NOTCH, right: NOTCH, rightMax: NOTCH, top: 0, topMax: 0, bottom: 0, bottomMax: 0 } });
    await page.goto(url + 'index.html?prefs&trace', { waitUntil: 'load' });
    await waitFrame(page, 'f.screen === "MainScreen" && f.frame > 60', 30000);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { width: c.width, height: c.height, left: r.left, right: r.right };
    });
    const wide = 844 - 2 * NOTCH;
    check('the phone\'s screen is drawn at its own pixels, out of the notch',
      canvas.width === wide * 3 && canvas.height === 1170 && canvas.left === NOTCH &&
      canvas.right === 844 - NOTCH,
    `${canvas.width}x${canvas.height} from x ${canvas.left} to ${canvas.right}`);
    await page.screenshot({ path: path.join(shots, 'phone.png') });

    // The back key: the page keeps a history entry of its own from the first touch on, and
    // going back from it is the game's back. On the main screen that asks whether to leave; back
    // again puts the question away.
    await page.touchscreen.tap(422, 20);
    await page.goBack({ timeout: 2000 }).catch(() => {});
    await waitFrame(page, 'f.screen === "ExitPopup"', 5000);
    const asked = await frameOf(page);
    check('the back key on the main screen asks whether to leave, on the page',
      asked && asked.screen === 'ExitPopup' && page.url().includes('index.html'),
      asked && `${asked.screen}, at ${page.url()}`);
    // (once its open clip has played: a screen still opening takes no back key)
    await page.waitForTimeout(1500);
    await page.goBack({ timeout: 2000 }).catch(() => {});
    await waitFrame(page, 'f.screen === "MainScreen"', 5000);
    const again = await frameOf(page);
    check('the back key again puts the question away', again && again.screen === 'MainScreen' &&
      page.url().includes('index.html'), again && `${again.screen}, at ${page.url()}`);

    // PLAY's middle in the 1280x720 layout, (640, 380), on a screen scaled by 390/720 and
    // centred across the safe area (whose middle is the screen's).
    const scale = 390 / 720;
    await page.touchscreen.tap(422 + (640 - 640) * scale, 380 * scale);
    await waitFrame(page, 'f.state === "playing" && f.screen === "GameScreen"', 20000);
    const playing = await frameOf(page);
    check('a tap on PLAY at the phone\'s size starts a fight',
      playing && playing.state === 'playing', playing && `${playing.state} on ${playing.screen}`);

    // The browser stops drawing a minimised window: no frame runs until it is seen again, and
    // the fight is found paused.
    const { windowId } = await cdp.send('Browser.getWindowForTarget');
    await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'minimized' } });
    await page.waitForTimeout(300);
    const before = await page.evaluate(() => window.sidestrikeFrames.count);
    await page.waitForTimeout(1500);
    const during = await page.evaluate(() => window.sidestrikeFrames.count);
    await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'normal' } });
    await waitFrame(page, 'f.screen === "PauseScreen"', 5000);
    const hidden = await frameOf(page);
    // Shown, the page runs 60 frames a second; minimised, a stray one a second at the most.
    check('a window the browser stops drawing pauses the fight', during - before < 10 &&
      hidden && hidden.screen === 'PauseScreen' && hidden.timeScale < 0.001,
    hidden && `${during - before} frames while minimised; ${hidden.screen}, ` +
      `time scale ${hidden.timeScale}`);


    // RESUME (under PAUSED, in the middle) goes on with the fight; then the back key pauses it.
    // The pause came as the window was shown again: its screen takes a moment to open, and a
    // loaded machine draws that moment slowly.
    await page.waitForTimeout(1000);
    await page.touchscreen.tap(422, 102);
    await waitFrame(page, 'f.screen === "GameScreen" && f.timeScale > 0.5', 10000);
    const resumed = await frameOf(page);
    await page.goBack({ timeout: 2000 }).catch(() => {});
    await waitFrame(page, 'f.screen === "PauseScreen"', 5000);
    const back = await frameOf(page);
    check('the back key in a fight pauses it, on the page', resumed &&
      resumed.screen === 'GameScreen' && back && back.screen === 'PauseScreen' &&
      page.url().includes('index.html'),
    `${resumed && resumed.screen} then ${back && back.screen}, at ${page.url()}`);
  } finally {
    await run.close();
  }
}

// Every way a download can fail, one load each, with the service worker kept out (it would
// otherwise answer from its cache); then Retry with the network mended.
const FAULTS = [
  ['the wasm not found', 'index.wasm', (route) => route.fulfill({ status: 404, body: 'no' })],
  ['the data not found', 'index.data', (route) => route.fulfill({ status: 404, body: 'no' })],
  ['the game\'s script not found', 'index.js', (route) => route.fulfill({ status: 404 })],
  ['the page\'s script not found', 'page.js', (route) => route.fulfill({ status: 404 })],
  ['the data\'s connection reset', 'index.data', (route) => route.abort('connectionreset')],
  ['the data cut short', 'index.data', async (route) => {
    const r = await route.fetch();
    const body = await r.body();
    await route.fulfill({ response: r, body: body.subarray(0, body.length >> 1) });
  }],
  ['the wasm changed in one byte', 'index.wasm', async (route) => {
    const r = await route.fetch();
    const body = Buffer.from(await r.body());
    body[body.length >> 1] ^= 0x55;
    await route.fulfill({ response: r, body });
  }],
  ['a server error on the wasm', 'index.wasm', (route) => route.fulfill({ status: 503 })],
];

async function failures_() {
  const run = await launch({ root, width: 1280, height: 720, serviceWorkers: 'block' });
  try {
    const { page, url } = run;
    let first = true;
    for (const [what, file, fault] of FAULTS) {
      const pattern = '**/' + file;
      await page.route(pattern, fault);
      await page.goto(url + 'index.html?prefs', { waitUntil: 'load' });
      await page.waitForFunction(() => getComputedStyle(document.getElementById('failed'))
        .display !== 'none', null, { timeout: 20000 }).catch(() => {});
      const note = await shown(page);
      const plain = note && /could not be downloaded/.test(note.text) &&
        !/wasm|index|status|Abort|Error|bytes/i.test(note.text) && note.button === 'Retry';
      check(`${what}: a plain message with Retry`, plain, note && `"${note.text}" [${note.button}]`);
      if (first && note) await page.screenshot({ path: path.join(shots, 'failed-retry.png') });
      first = false;
      await page.unroute(pattern);
      if (note) await page.click('#failed button');
      const at = await firstFrame(page, 30000);
      check(`${what}: Retry plays`, at !== null);
    }

    // No IndexedDB at all: the game plays on a save in memory and says so once.
    const bare = await run.context.newPage();
    await bare.addInitScript(() => {
      Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
    });
    await bare.goto(url + 'index.html?trace', { waitUntil: 'load' });
    const at = await firstFrame(bare, 30000);
    await waitFrame(bare, 'f.screen === "MainScreen" && f.frame > 30', 10000);
    const said = await bare.evaluate(() => {
      const el = document.getElementById('memory');
      return getComputedStyle(el).display !== 'none' && el.textContent.trim();
    });
    const menu = await frameOf(bare);
    check('without IndexedDB the game plays and says progress will not be kept',
      at !== null && menu && menu.screen === 'MainScreen' && /will not be kept/.test(said || ''),
      `${menu && menu.screen}; "${said}"`);
  } finally {
    await run.close();
  }
}

// The first visit on slow 4G: the loading screen moves, and the game shows. How soon it shows
// (the budget is 6 s) is measured by tests/web/measure beside the build before, not here: a
// shared machine's load would make a timed check fail at random.
async function slowNetwork() {
  const run = await launch({ root, width: 1280, height: 720 });
  try {
    const { page, url, context } = run;
    await throttle(context, page, 'slow4g');
    await page.goto(url + 'index.html?prefs', { waitUntil: 'commit' });
    await page.waitForTimeout(1500);
    const bar = await page.evaluate(() => ({
      fill: document.querySelector('#loading .fill').style.width,
      text: document.querySelector('#loading .amount').textContent,
    }));
    await page.screenshot({ path: path.join(shots, 'loading.png') });
    check('the loading screen shows how much has come', /MB/.test(bar.text) &&
      parseFloat(bar.fill) > 0 && parseFloat(bar.fill) < 100, `${bar.fill}: ${bar.text}`);
    const at = await firstFrame(page, 30000);
    check('the first frame comes on slow 4G', at !== null,
      at === null ? 'none in 30 s' : `${Math.round(at)} ms`);
  } finally {
    await run.close();
  }
}

// A launch, a new release (its worker's name changed) that takes the old one's place, then the
// server gone: the next launch comes from the service worker's cache. Played on a copy of the
// release, since the new one is written over it.
async function offline() {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'sidestrike-release-'));
  fs.cpSync(root, copy, { recursive: true });
  const run = await launch({ root: copy, width: 1280, height: 720 });
  try {
    const { page, url, server } = run;
    const cached = () => page.evaluate(async () => {
      const keys = await caches.keys();
      const files = keys.length ? (await (await caches.open(keys[0])).keys())
        .map((r) => new URL(r.url).pathname) : [];
      return { keys, files };
    });
    await page.goto(url + 'index.html?prefs&trace', { waitUntil: 'load' });
    await firstFrame(page, 30000);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const kept = await cached();
    const needed = ['/', '/page.js', '/index.js', '/index.wasm', '/index.data',
      '/manifest.webmanifest', '/icon-192.png', '/icon-512.png', '/icon.svg'];
    check('one cache holds the release', kept.keys.length === 1 &&
      needed.every((n) => kept.files.includes(n)),
    `${kept.keys.join(', ')}: ${kept.files.join(' ')}`);

    const worker = path.join(copy, 'sw.js');
    const next = fs.readFileSync(worker, 'utf8').replace(/"version": "([0-9a-f]+)"/, '"version": "$1next"');
    fs.writeFileSync(worker, next);
    for (const ext of ['.gz', '.br']) fs.rmSync(worker + ext, { force: true });
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    let replaced = await cached();
    for (let waited = 0; waited < 20000 && !(replaced.keys.length === 1 &&
      replaced.keys[0].endsWith('next')); waited += 200) {
      await page.waitForTimeout(200);
      replaced = await cached();
    }
    check('a new release\'s cache takes the old one\'s place', replaced.keys.length === 1 &&
      replaced.keys[0] === kept.keys[0] + 'next' && needed.every((n) => replaced.files.includes(n)),
    replaced.keys.join(', '));

    server.kill();
    await new Promise((resolve) => server.once('exit', resolve));
    await page.reload({ waitUntil: 'load' });
    const at = await firstFrame(page, 30000);
    await waitFrame(page, 'f.screen === "MainScreen" && f.frame > 60', 10000);
    const menu = await frameOf(page);
    await page.screenshot({ path: path.join(shots, 'offline.png') });
    check('the next launch plays with no network', at !== null && menu &&
      menu.screen === 'MainScreen', menu && `${menu.screen} at frame ${menu.frame}`);
  } finally {
    await run.close();
    fs.rmSync(copy, { recursive: true, force: true });
  }
}

async function main() {
  for (const part of [phone, failures_, slowNetwork, offline]) {
    try {
      await part();
    } catch (e) {
      check(`${part.name.replace(/_$/, '')} ran`, false, String(e.message || e));
    }
  }
  process.exitCode = failures ? 1 : 0;
}

main();
