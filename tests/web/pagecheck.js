// What the page does for a phone, checked in headless Chromium with the probe program (scripts/web
// --probe) on the same page: a tap is one finger and no mouse press, the first tap starts the
// sound and asks for fullscreen, a hidden tab tells the program it lost the focus, and a link
// with a flag the page does not take starts nothing and says why.
//
//   node pagecheck.js [--root build/web-probe]
// Prints one line per check and exits 1 if any failed.
'use strict';

const { launch } = require('./browser.js');

async function main() {
  const rootAt = process.argv.indexOf('--root');
  const root = rootAt > 0 ? process.argv[rootAt + 1] : 'build/web-probe';
  let failures = 0;
  const check = (what, ok, detail) => {
    console.log(`   ${ok ? 'ok' : 'FAILED'}: ${what}${detail ? ' (' + detail + ')' : ''}`);
    if (!ok) failures++;
  };
  const run = await launch({ root, width: 1280, height: 720, touch: true, autoplay: false });
  try {
    const { page, url } = run;
    await page.goto(url + 'index.html', { waitUntil: 'load' });
    await page.waitForFunction(() => window.probe && window.probe.frame > 2, null,
      { timeout: 60000 });
    // Headless Chromium lets a page play without a gesture, so the contexts are put where a
    // phone's browser starts them: suspended.
    const before = await page.evaluate(async () => {
      await Promise.all(Module.audioContexts.map((c) => c.suspend()));
      return Module.audioContexts.map((c) => c.state);
    });
    check('the page keeps the sound\'s context', before.length > 0 &&
      before.every((s) => s === 'suspended'), before.join(', ') || 'no context made');

    await page.touchscreen.tap(900, 360);
    await page.waitForFunction(() => window.probe.fingers > 0, null, { timeout: 5000 })
      .catch(() => {});
    await page.waitForTimeout(300);
    const tapped = await page.evaluate(() => ({ ...window.probe,
      audio: Module.audioContexts.map((c) => c.state),
      fullscreen: document.fullscreenElement !== null }));
    check('a tap is one finger', tapped.fingers === 1, `${tapped.fingers} fingers`);
    check('a tap makes no mouse press of its own', tapped.clicks === 0, `${tapped.clicks} presses`);
    check('the first tap starts the sound', tapped.audio.every((s) => s === 'running'),
      tapped.audio.join(', '));
    check('the first tap asks for fullscreen', tapped.fullscreen);

    // The tab goes to the background and comes back.
    const visibility = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'visibilityState', { configurable: true,
        get: () => (h ? 'hidden' : 'visible') });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const focusBefore = tapped.focusLost;
    await visibility(true);
    await page.waitForTimeout(300);
    const hidden = await page.evaluate(() => window.probe);
    check('a hidden tab is a lost focus', hidden.focusLost === focusBefore + 1,
      `${hidden.focusLost - focusBefore} losses`);
    await visibility(false);
    await page.waitForTimeout(300);
    const shown = await page.evaluate(() => window.probe);
    check('the tab seen again has the focus back', shown.focusGained > hidden.focusGained,
      `${shown.focusGained - hidden.focusGained} gains`);

    // Flags that are not for play are refused, with the page's reason and a way to play.
    for (const query of ['?frames=1', '?headless', '?seed=1;rm', '?bot=yes']) {
      await page.goto(url + 'index.html' + query, { waitUntil: 'load' });
      await page.waitForTimeout(300);
      const refused = await page.evaluate(() => ({ started: window.probe !== undefined,
        shown: getComputedStyle(document.getElementById('failed')).display !== 'none',
        text: document.getElementById('failed').textContent.trim() }));
      check(`the link ${query} is refused with its reason`, !refused.started && refused.shown &&
        /This link/.test(refused.text) && /Play$/.test(refused.text), refused.text);
    }
  } catch (e) {
    check('the page check ran', false, String(e.message || e));
  } finally {
    await run.close();
  }
  process.exitCode = failures ? 1 : 0;
}

main();
