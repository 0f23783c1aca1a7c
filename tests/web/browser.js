// Loads a browser build in headless Chromium, as a player's browser would from 127.0.0.1, and
// reports what the page did: when its first frame was shown, how it ended, its trace, and
// screenshots. Used by the browser test (run-test) and the measurements (measure).
//
//   node browser.js --root build/web-release --query '?bot&seed=1&runs=1&trace&prefs'
//        [--width 1280 --height 720] [--scale 1] [--shot-fight F.png]
//        [--shot-first F.png [--shot-delay MS]] [--network loopback|slow4g|3g]
//        [--trace-out F] [--timeout 600] [--no-end] [--touch] [--reload-check]
// Prints one JSON line: {firstFrameMs, ended, error, traceBytes, shots, frames, reload}.
// --reload-check: once the runs are done and saved, the page is loaded again with ?trace and
// reload is {before, after}, the souls at the end of the runs and on the new page.
'use strict';

const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

function options(argv) {
  const o = { root: 'build/web-release', query: '', network: 'loopback', width: 1280, height: 720, scale: 1, timeout: 600,
    end: true };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const next = () => argv[++i];
    if (a === '--root') o.root = next();
    else if (a === '--query') o.query = next();
    else if (a === '--width') o.width = Number(next());
    else if (a === '--height') o.height = Number(next());
    else if (a === '--scale') o.scale = Number(next());
    else if (a === '--shot-fight') o.shotFight = next();
    else if (a === '--shot-first') o.shotFirst = next();
    else if (a === '--shot-delay') o.shotDelay = Number(next());
    else if (a === '--trace-out') o.traceOut = next();
    else if (a === '--timeout') o.timeout = Number(next());
    else if (a === '--no-end') o.end = false;
    else if (a === '--touch') o.touch = true;
    else if (a === '--network') o.network = next();
    else if (a === '--reload-check') o.reloadCheck = true;
    else throw new Error('unknown option ' + a);
  }
  return o;
}

// Users' browsers are not always Debian's: the one on PATH, or CHROMIUM.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' }).trim();
    } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to one)');
}

// Phone networks as Chromium's network emulation plays them (bytes a second, and the round
// trip's milliseconds): slow 4G as 1.6 Mbit/s down with 150 ms, 3G as 400 kbit/s with 400 ms.
const NETWORKS = {
  loopback: null,
  slow4g: { download: 1.6e6 / 8, upload: 750e3 / 8, latency: 150 },
  '3g': { download: 400e3 / 8, upload: 400e3 / 8, latency: 400 },
};

// Every request of the page (service worker's included) through the network named.
async function throttle(context, page, network) {
  const n = NETWORKS[network];
  if (n === undefined) throw new Error('unknown network ' + network);
  if (!n) return;
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: n.latency,
    downloadThroughput: n.download, uploadThroughput: n.upload });
}

// The server, on a free port of the loopback address; resolves to its address.
function serve(root) {
  const server = spawn('/usr/bin/python3',
    [path.join(__dirname, '../../tools/webserve.py'), '--root', root, '--port', '0', '--quiet'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    server.on('exit', (code) => reject(new Error('the server stopped (' + code + ')')));
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /serving (http:\/\/127\.0\.0\.1:\d+\/)/.exec(out);
      if (m) resolve({ server, url: m[1] });
    });
  });
}

// The last part of the trace the game is writing, read from the page's file system.
function traceTail() {
  try {
    const FS = Module.FS; // eslint-disable-line no-undef
    const size = FS.stat('/trace.jsonl').size;
    const n = Math.min(size, 32768);
    const bytes = new Uint8Array(n);
    const stream = FS.open('/trace.jsonl', 'r');
    FS.read(stream, bytes, 0, n, size - n);
    FS.close(stream);
    return new TextDecoder().decode(bytes);
  } catch (e) {
    return '';
  }
}

// Headless Chromium on a fresh profile, showing the build served from root; close() ends both.
async function launch({ root, width, height, scale = 1, touch = false, autoplay = true,
  serviceWorkers = 'allow' }) {
  const { chromium } = require('playwright-core');
  const { server, url } = await serve(root);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sidestrike-chromium-'));
  // The flags that keep Chromium from reaching out of this machine; WebGL through SwiftShader,
  // since a headless machine has no GPU.
  const args = ['--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader'];
  if (autoplay) args.push('--autoplay-policy=no-user-gesture-required');
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: findChromium(), headless: true, args,
      viewport: { width, height }, deviceScaleFactor: scale, hasTouch: touch, isMobile: touch,
      serviceWorkers,
    });
  } catch (e) {
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
    throw e;
  }
  const page = context.pages()[0] || await context.newPage();
  return {
    page, url, context, server,
    close: async () => {
      await context.close().catch(() => {});
      server.kill();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The souls of the last frame of a trace.
function soulsOf(trace) {
  const lines = (trace || '').trim().split('\n');
  for (let i = lines.length - 1; i >= 0; --i) {
    try {
      return JSON.parse(lines[i]).souls;
    } catch (e) { /* a line cut short */ }
  }
  return null;
}

// The page again, once the saves are in IndexedDB: the souls it starts with.
async function reloaded(page, url, trace) {
  await page.waitForFunction(() => !Module.savesSync || // eslint-disable-line no-undef
    (!Module.savesSync.running && !Module.savesSync.queued), null, // eslint-disable-line no-undef
  { timeout: 10000, polling: 100 });
  await page.goto(url + 'index.html?trace', { waitUntil: 'load' });
  await page.waitForFunction(`(${traceTail.toString()})().split('\\n').length > 5`, null,
    { timeout: 30000, polling: 100 });
  const after = soulsOf(await page.evaluate(`(${traceTail.toString()})()`));
  return { before: soulsOf(trace), after };
}

async function main() {
  const o = options(process.argv.slice(2));
  const result = { firstFrameMs: null, ended: null, error: null, traceBytes: null, shots: [],
    console: [] };
  let run;
  try {
    run = await launch({ root: o.root, width: o.width, height: o.height, scale: o.scale,
      touch: o.touch });
    const { page, url } = run;
    page.on('console', (m) => result.console.push(m.type() + ': ' + m.text()));
    page.on('pageerror', (e) => { result.error = result.error || String(e); });
    await throttle(run.context, page, o.network);
    const deadline = o.timeout * 1000;
    const started = Date.now();
    await page.goto(url + 'index.html' + o.query, { waitUntil: 'load' });
    // From the start of navigation to the first frame presented, as the page's clock tells it.
    await page.waitForFunction(() => window.sidestrikeFirstFrame !== undefined ||
      window.sidestrikeEnded !== undefined, null, { timeout: deadline, polling: 50 });
    result.firstFrameMs = await page.evaluate(() => window.sidestrikeFirstFrame ?? null);
    if (result.firstFrameMs === null) {
      result.error = await page.evaluate(() => String(window.sidestrikeError));
    }
    if (o.shotFirst) {
      if (o.shotDelay) await page.waitForTimeout(o.shotDelay);
      await page.screenshot({ path: o.shotFirst });
      result.shots.push(o.shotFirst);
    }
    if (o.shotFight) {
      // The fight is well on once the trace shows the first kill.
      await page.waitForFunction(`(() => { const t = (${traceTail.toString()})();
        return window.sidestrikeEnded !== undefined ||
          /"state":"playing".*"minionsKilled":[1-9]/.test(t); })()`,
      null, { timeout: deadline - (Date.now() - started), polling: 250 });
      await page.screenshot({ path: o.shotFight });
      result.shots.push(o.shotFight);
    }
    if (o.end) {
      await page.waitForFunction(() => window.sidestrikeEnded !== undefined, null,
        { timeout: Math.max(1000, deadline - (Date.now() - started)), polling: 250 });
      const end = await page.evaluate(() => ({ ended: window.sidestrikeEnded,
        frames: window.sidestrikeFrames,
        error: window.sidestrikeError ?? null, trace: window.sidestrikeTrace ?? null }));
      result.ended = end.ended;
      result.frames = end.frames;
      result.error = result.error || end.error;
      if (end.trace !== null) {
        result.traceBytes = Buffer.byteLength(end.trace);
        if (o.traceOut) fs.writeFileSync(o.traceOut, end.trace);
      }
      if (o.reloadCheck) result.reload = await reloaded(page, url, end.trace);
    }
  } catch (e) {
    result.error = result.error || String(e.message || e);
  } finally {
    if (run) await run.close();
  }
  result.console = result.console.slice(-40);
  console.log(JSON.stringify(result));
  process.exitCode = result.error ? 1 : 0;
}

module.exports = { launch, throttle };
if (require.main === module) main();
