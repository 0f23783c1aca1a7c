// The page around the browser build: it downloads the game with a progress bar, checks what came,
// hands the game its flags, its saves and a screen, and makes a phone's browser behave like a
// phone's game (fullscreen, sound, touch, pausing, the back key).
'use strict';

// Where the game writes what the page hands on: the trace a test reads, and a save file that
// lives only as long as the page (the player's own is on IndexedDB under /saves).
const TRACE_FILE = '/trace.jsonl';
const THROWAWAY_PREFS = '/tmp/prefs.sqlite';

// The flags a link may give: how the game plays, never where it reads or writes. The two that
// name files get fixed, harmless places; a number must be digits alone and a switch bare.
const LINK_FLAGS = {
  bot: 'switch',
  'bot-purchases': 'switch',
  seed: 'number',
  runs: 'number',
  trace: TRACE_FILE,
  prefs: THROWAWAY_PREFS,
};

// The query string as the game's command line: `?bot&seed=1&runs=1` gives
// `--bot --seed 1 --runs 1`. Anything else refuses the whole link, with the reason a player
// is shown: a link someone else made must not start a game other than the one it says.
function flagsFromQuery(search) {
  const args = [];
  for (const [key, value] of new URLSearchParams(search)) {
    const kind = Object.prototype.hasOwnProperty.call(LINK_FLAGS, key) ? LINK_FLAGS[key] : null;
    if (kind === null) {
      return { refused: `This link asks for “${key}”, which the game does not take from a link.` };
    }
    if (kind === 'switch') {
      if (value !== '') return { refused: `This link gives “${key}” a value; it takes none.` };
      args.push('--' + key);
    } else if (kind === 'number') {
      if (!/^[0-9]{1,18}$/.test(value)) {
        return { refused: `This link's “${key}” is not a whole number.` };
      }
      args.push('--' + key, value);
    } else {
      args.push('--' + key, kind);
    }
  }
  return { args };
}

// Browsers start every AudioContext suspended until the player touches the page. Emscripten's
// OpenAL makes its own, so each one made is kept here and resumed on the first touch, click or
// key (and on any later one, should the browser have suspended it again).
function trackAudioContexts(win) {
  const contexts = [];
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Original = win[name];
    if (typeof Original !== 'function') continue;
    win[name] = class extends Original {
      constructor(...args) {
        super(...args);
        contexts.push(this);
      }
    };
  }
  return contexts;
}

function resumeAll(contexts) {
  for (const c of contexts) {
    if (c.state === 'suspended') c.resume().catch(() => {});
  }
}

// What a player is told when a download fails, whatever the cause: the cause is for the console.
const DOWNLOAD_FAILED = 'The game could not be downloaded. Check your connection and try again.';
const GAME_STOPPED = 'Something went wrong and the game stopped. Try again.';
const NO_STORAGE = 'This browser keeps no storage for the game: you can play, but your progress ' +
  'will not be kept.';

class DownloadError extends Error {}

// Longer than any frame the game takes, shorter than a look at another app.
const STALLED_MS = 1000;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// One file of the game, read as it arrives so that the bar can move; checked against the sizes
// and checksums the release was made with. A status other than 200, a connection that breaks, a
// file of another size or other bytes all throw.
//
// The wasm is compiled while it comes (onStream is handed a copy of the stream); it is run only
// once its checksum is found right.
async function download(win, name, expected, onBytes, onStream) {
  let response;
  try {
    response = await win.fetch(name);
  } catch (e) {
    throw new DownloadError(`${name}: ${e.message || e}`);
  }
  if (!response.ok) throw new DownloadError(`${name}: status ${response.status}`);
  const parts = [];
  let received = 0;
  try {
    let body = response.body;
    if (onStream) {
      const [mine, theirs] = body.tee();
      body = mine;
      onStream(theirs);
    }
    const reader = body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      received += value.length;
      onBytes(value.length);
    }
  } catch (e) {
    throw new DownloadError(`${name}: broken off after ${received} bytes (${e.message || e})`);
  }
  const bytes = new Uint8Array(received);
  let at = 0;
  for (const p of parts) {
    bytes.set(p, at);
    at += p.length;
  }
  if (expected) {
    if (received !== expected.size) {
      throw new DownloadError(`${name}: ${received} bytes, not ${expected.size}`);
    }
    // crypto.subtle exists only on secure pages (https, or this machine): elsewhere the size is
    // all that can be checked.
    if (win.crypto && win.crypto.subtle && expected.sha256) {
      const sum = hex(await win.crypto.subtle.digest('SHA-256', bytes));
      if (sum !== expected.sha256) throw new DownloadError(`${name}: checksum ${sum}`);
    }
  }
  return bytes;
}

function startPage(win) {
  const doc = win.document;
  const canvas = doc.getElementById('canvas');
  const contexts = trackAudioContexts(win);
  const loading = doc.getElementById('loading');
  const failed = doc.getElementById('failed');
  const release = JSON.parse(doc.getElementById('release').textContent || '{}');
  const files = release.files || {};

  // One message at a time over the game, with a button when there is something to do.
  const fail = (text, button, action) => {
    loading.style.display = 'none';
    failed.querySelector('.message').textContent = text;
    const b = failed.querySelector('button');
    b.textContent = button;
    b.onclick = action;
    failed.style.display = 'flex';
  };
  // A page that starts over gets every file anew: what came before may be what was wrong.
  const retry = () => win.location.reload();

  const link = flagsFromQuery(win.location.search);
  if (link.refused) {
    fail(link.refused, 'Play', () => win.location.assign(win.location.pathname));
    return null;
  }

  // A touch is the game's once: SDL turns the touch events into fingers, so the browser must
  // neither scroll or zoom with them nor make mouse events of them that would count again.
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
    canvas.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  }
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // The first touch asks for the whole screen, held sideways where the browser allows it.
  let askedFullscreen = false;
  const gesture = (e) => {
    resumeAll(contexts);
    if (!backEntry && win.sidestrikeFirstFrame !== undefined) keepBackEntry();
    canvas.focus({ preventScroll: true });
    if (askedFullscreen || e.type !== 'touchend') return;
    askedFullscreen = true;
    const el = doc.documentElement;
    const ask = el.requestFullscreen || el.webkitRequestFullscreen;
    if (!ask || doc.fullscreenElement) return;
    Promise.resolve(ask.call(el, { navigationUI: 'hide' }))
      .then(() => win.screen.orientation && win.screen.orientation.lock('landscape'))
      .catch(() => {});
  };
  for (const type of ['touchend', 'mousedown', 'keydown']) {
    win.addEventListener(type, gesture, { capture: true, passive: true });
  }

  // The game pauses when it loses focus. SDL reports a hidden tab only as hidden, which the game
  // does not read, and a phone's browser going to the background need not blur the page: so a
  // hidden page that still has focus is told it lost it, and given it back when seen again.
  let hasFocus = doc.hasFocus();
  let blurredForHiding = false;
  win.addEventListener('blur', () => { hasFocus = false; });
  win.addEventListener('focus', () => { hasFocus = true; });
  doc.addEventListener('visibilitychange', () => {
    if (doc.visibilityState === 'hidden' && hasFocus) {
      blurredForHiding = true;
      win.dispatchEvent(new win.FocusEvent('blur'));
    } else if (doc.visibilityState === 'visible' && blurredForHiding) {
      blurredForHiding = false;
      win.dispatchEvent(new win.FocusEvent('focus'));
    }
  });

  // A phone's back key goes back in the page's history: one entry of the game's own is kept on
  // top, and going back from it is the game's back key (SDL reads Escape as back) and puts the
  // entry back, so the page is left only by leaving it. The entry is first made on a touch:
  // browsers skip entries a page made without one.
  const pressBack = () => {
    for (const type of ['keydown', 'keyup']) {
      const e = new win.KeyboardEvent(type, { key: 'Escape', code: 'Escape', bubbles: true });
      Object.defineProperty(e, 'keyCode', { get: () => 27 });
      Object.defineProperty(e, 'which', { get: () => 27 });
      win.dispatchEvent(e);
    }
  };
  let backEntry = false;
  const keepBackEntry = () => {
    backEntry = true;
    win.history.pushState({ sidestrike: true }, '');
  };
  win.addEventListener('popstate', () => {
    if (!backEntry) return;
    keepBackEntry();
    pressBack();
  });

  // The saves live on IndexedDB; a browser without it (or that refuses it) plays on a save kept
  // in memory, and says so once.
  let savesInMemory = false;
  const tellSavesInMemory = () => {
    if (savesInMemory) return;
    savesInMemory = true;
    const note = doc.getElementById('memory');
    note.querySelector('span').textContent = NO_STORAGE;
    note.style.display = 'block';
    win.setTimeout(() => { note.style.display = 'none'; }, 8000);
  };

  // The game's first complaint, for the console, should it stop before its runs are done.
  const complaints = [];
  const downloads = {};
  let compiled = null;
  const Module = {
    canvas,
    audioContexts: contexts,
    arguments: link.args,
    print: (text) => console.log(text),
    printErr: (text) => {
      console.warn(text);
      if (complaints.length < 2) complaints.push(text);
    },
    // The wasm and the data are the ones downloaded and checked above.
    instantiateWasm: (imports, done) => {
      compiled.then((module) => win.WebAssembly.instantiate(module, imports)
        .then((instance) => done(instance, module)))
        .catch((e) => Module.onAbort(e));
      return {};
    },
    getPreloadedPackage: (name) => {
      const bytes = downloads[name.replace(/^.*\//, '')];
      return bytes ? bytes.buffer : null;
    },
    preRun: [() => {
      const FS = Module.FS;
      FS.mkdir('/saves');
      if (!win.indexedDB) {
        tellSavesInMemory();
        return;
      }
      FS.mount(FS.filesystems.IDBFS, {}, '/saves');
      Module.addRunDependency('saves');
      FS.syncfs(true, (err) => {
        if (err) {
          console.warn('The saved game could not be read: ' + err);
          FS.unmount('/saves');
          tellSavesInMemory();
        }
        Module.removeRunDependency('saves');
      });
    }],
    // main() has returned: with the game's loop running that is at once and with 0; with
    // anything else the game stopped before it began without saying so.
    postRun: [() => {
      const code = typeof win.EXITSTATUS === 'number' ? win.EXITSTATUS : 0;
      if (code !== 0 && win.sidestrikeEnded === undefined) Module.onGameEnd(code);
    }],
    // A browser that stops drawing a page it does not show (a minimised window, a phone's
    // browser sent to the background) need not say the page is hidden: a frame that comes long
    // after the last one tells the game it lost the focus in between, so that a fight is found
    // paused. And the time each frame takes, for the measurements.
    preMainLoop: () => {
      frameStart = win.performance.now();
      if (frameEnd > 0 && frameStart - frameEnd > STALLED_MS && hasFocus && !blurredForHiding) {
        win.dispatchEvent(new win.FocusEvent('blur'));
        win.dispatchEvent(new win.FocusEvent('focus'));
      }
    },
    postMainLoop: () => {
      frameEnd = win.performance.now();
      const ms = frameEnd - frameStart;
      const s = win.sidestrikeFrames;
      s.count += 1;
      s.totalMs += ms;
      s.maxMs = Math.max(s.maxMs, ms);
    },
    // The installed page starts with no network: the service worker keeps this release's
    // files. It starts once the game shows, so as not to share a slow network with the game's
    // own downloads, and takes them from the browser's cache.
    onFirstFrame: () => {
      win.sidestrikeFirstFrame = win.performance.now();
      loading.style.display = 'none';
      if (release.version && win.navigator.serviceWorker) {
        win.navigator.serviceWorker.register('sw.js').catch((e) => {
          console.warn('The game cannot be kept for playing offline: ' + e);
        });
      }
    },
    // The game's runs are done: the trace, if one was asked for, is handed to whoever reads the
    // page (the browser test).
    onGameEnd: (exitCode) => {
      try {
        win.sidestrikeTrace = Module.FS.readFile(TRACE_FILE, { encoding: 'utf8' });
      } catch (e) {
        win.sidestrikeTrace = null;
      }
      win.sidestrikeEnded = exitCode;
      if (exitCode !== 0) {
        console.warn('The game stopped with ' + exitCode + ': ' + complaints.join(' '));
        fail(GAME_STOPPED, 'Retry', retry);
      }
    },
    onAbort: (what) => {
      if (win.sidestrikeEnded !== undefined) return;
      win.sidestrikeEnded = 'abort';
      win.sidestrikeError = String(what);
      console.warn('The game stopped: ' + what);
      fail(GAME_STOPPED, 'Retry', retry);
    },
  };
  let frameStart = 0;
  let frameEnd = 0;
  win.sidestrikeFrames = { count: 0, totalMs: 0, maxMs: 0 };
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    fail('The graphics were lost. Start again to go on.', 'Retry', retry);
  });

  // The three downloads side by side, on one bar; the game's script runs once all are in.
  const names = ['index.js', 'index.wasm', 'index.data'];
  const total = names.reduce((sum, n) => sum + (files[n] ? files[n].size : 0), 0);
  const fill = loading.querySelector('.fill');
  const amount = loading.querySelector('.amount');
  let received = 0;
  const megabytes = (n) => (n / 1048576).toFixed(1);
  const progress = (n) => {
    received += n;
    if (total > 0) {
      fill.style.width = Math.min(100, (100 * received) / total).toFixed(1) + '%';
      amount.textContent = `Loading… ${megabytes(received)} of ${megabytes(total)} MB`;
    } else {
      amount.textContent = `Loading… ${megabytes(received)} MB`;
    }
  };
  let compiling = null;
  const compileWhileComing = win.WebAssembly.compileStreaming ? (stream) => {
    compiling = win.WebAssembly.compileStreaming(new win.Response(stream,
      { headers: { 'Content-Type': 'application/wasm' } }));
    compiling.catch(() => {});
  } : null;
  Promise.all(names.map((n) => download(win, n, files[n], progress,
    n === 'index.wasm' ? compileWhileComing : null).then((b) => {
    downloads[n] = b;
  }))).then(() => {
    compiled = compiling ? compiling.catch(() => win.WebAssembly.compile(downloads['index.wasm']))
      : win.WebAssembly.compile(downloads['index.wasm']);
    const script = doc.createElement('script');
    script.src = win.URL.createObjectURL(new win.Blob([downloads['index.js']],
      { type: 'text/javascript' }));
    doc.body.appendChild(script);
  }, (e) => {
    console.warn('The game could not be downloaded: ' + e.message);
    win.sidestrikeEnded = 'download';
    win.sidestrikeError = e.message;
    fail(DOWNLOAD_FAILED, 'Retry', retry);
  });

  return Module;
}

if (typeof module !== 'undefined' && module.exports) {
  module.exports = { flagsFromQuery, trackAudioContexts };
} else {
  // The name emscripten's generated script looks for.
  var Module = startPage(window); // eslint-disable-line no-var
}
