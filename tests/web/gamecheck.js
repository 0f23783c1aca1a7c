// The game on the page as a phone's player meets it, in headless Chromium with a touch screen: a
// tap on PLAY starts a fight, and hiding the tab pauses it.
//
//   node gamecheck.js [--root build/web] [--shot build/web-test/hidden-paused.png]
// Prints one line per check and exits 1 if any failed.
'use strict';

const { launch } = require('./browser.js');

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

async function main() {
  const arg = (name, fallback) => {
    const at = process.argv.indexOf(name);
    return at > 0 ? process.argv[at + 1] : fallback;
  };
  const root = arg('--root', 'build/web');
  const shot = arg('--shot', null);
  let failures = 0;
  const check = (what, ok, detail) => {
    console.log(`   ${ok ? 'ok' : 'FAILED'}: ${what}${detail ? ' (' + detail + ')' : ''}`);
    if (!ok) failures++;
  };
  const run = await launch({ root, width: 1280, height: 720, touch: true });
  try {
    const { page, url } = run;
    const frame = () => page.evaluate(`(${lastFrame.toString()})()`);
    const waitFor = (test, ms) => page.waitForFunction(`(() => { const f = (${lastFrame.toString()})();
      return f !== null && (${test}); })()`, null, { timeout: ms, polling: 100 }).catch(() => {});
    await page.goto(url + 'index.html?prefs&trace', { waitUntil: 'load' });
    await waitFor('f.screen === "MainScreen" && f.frame > 60', 30000);
    // PLAY, in the middle of the main screen.
    await page.touchscreen.tap(640, 380);
    await waitFor('f.state === "playing" && f.screen === "GameScreen"', 20000);
    const playing = await frame();
    check('a tap on PLAY starts a fight', playing && playing.state === 'playing',
      playing && `${playing.state} on ${playing.screen} at frame ${playing.frame}`);

    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await waitFor('f.screen === "PauseScreen"', 5000);
    const hidden = await frame();
    check('a hidden tab pauses the fight', hidden && hidden.screen === 'PauseScreen' &&
      hidden.timeScale < 0.001, hidden && `${hidden.screen}, time scale ${hidden.timeScale}`);
    if (shot) await page.screenshot({ path: shot });
  } catch (e) {
    check('the game check ran', false, String(e.message || e));
  } finally {
    await run.close();
  }
  process.exitCode = failures ? 1 : 0;
}

main();
