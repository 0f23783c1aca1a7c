// The page's own logic, without a browser: the query string as flags, and the audio contexts it
// resumes on the first touch.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { flagsFromQuery, trackAudioContexts } = require('../../web/page.js');

test('the query string becomes the game flags', () => {
  const cases = [
    ['?bot&seed=1&runs=1', ['--bot', '--seed', '1', '--runs', '1']],
    ['', []],
    ['?', []],
    // the two files a test asks for go to fixed places, whatever value the link gives
    ['?trace', ['--trace', '/trace.jsonl']],
    ['?trace=/saves/prefs.sqlite&prefs=/saves/x', ['--trace', '/trace.jsonl', '--prefs', '/tmp/prefs.sqlite']],
    // flags that name files or servers are not taken from a link
    ['?screenshot=/saves/prefs.sqlite&content=/x&input=/y&setup-url=http://elsewhere/&bot', ['--bot']],
    // only keys of letters, digits and '-' pass; a leading '-' would make a flag of its own
    ['?a%20b=1&x;y&--help&-v&bot-purchases&frame-time=0.02', ['--bot-purchases', '--frame-time', '0.02']],
    // values are decoded and stay one argument each, spaces and all
    ['?seed=%31%32&title=a+b%26c', ['--seed', '12', '--title', 'a b&c']],
    ['?bot=&seed=7', ['--bot', '--seed', '7']],
  ];
  for (const [query, flags] of cases) {
    assert.deepStrictEqual(flagsFromQuery(query), flags, query);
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
