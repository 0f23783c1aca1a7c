// The page's own logic, without a browser: a link's query string as flags, and the audio contexts it
// resumes on the first touch.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { flagsFromQuery, trackAudioContexts } = require('../../web/page.js');

test('a link gives only the flags of play', () => {
  const cases = [
    ['?bot&seed=1&runs=1', ['--bot', '--seed', '1', '--runs', '1']],
    ['', []],
    ['?', []],
    ['?bot-purchases&seed=%31%32', ['--bot-purchases', '--seed', '12']],
    // the two files a test asks for go to fixed places, whatever value the link gives
    ['?trace', ['--trace', '/trace.jsonl']],
    ['?trace=/saves/prefs.sqlite&prefs=/saves/x', ['--trace', '/trace.jsonl', '--prefs', '/tmp/prefs.sqlite']],
  ];
  for (const [query, flags] of cases) {
    assert.deepStrictEqual(flagsFromQuery(query), { args: flags }, query);
  }
});

test('any other link is refused, naming what it asked for', () => {
  const cases = [
    ['?headless', 'headless'],
    ['?frames=1', 'frames'],
    ['?bot&screenshot=/saves/prefs.sqlite', 'screenshot'],
    ['?setup-url=http://elsewhere/', 'setup-url'],
    ['?--help', '--help'],
    ['?bot=yes', 'bot'],
    ['?seed=-1', 'seed'],
    ['?seed=1e9', 'seed'],
    ['?runs=', 'runs'],
    ['?seed=1%20--content%20x', 'seed'],
    ['?constructor', 'constructor'],
  ];
  for (const [query, named] of cases) {
    const r = flagsFromQuery(query);
    assert.strictEqual(r.args, undefined, query);
    assert.ok(r.refused.includes(`“${named}”`), `${query}: ${r.refused}`);
  }
});

test('every audio context made is kept, whichever name made it', () => {
  class FakeContext { constructor(options) { this.options = options; this.state = 'suspended'; } }
  const win = { AudioContext: FakeContext, webkitAudioContext: FakeContext };
  const kept = trackAudioContexts(win);
  const a = new win.AudioContext({ latencyHint: 'game' });
  const b = new win.webkitAudioContext();
  assert.deepStrictEqual(kept, [a, b]);
  assert.ok(a instanceof FakeContext);
  assert.deepStrictEqual(a.options, { latencyHint: 'game' });
  assert.deepStrictEqual(trackAudioContexts({}), []);
});
