// The page around the browser build: it hands the game its flags, its saves and a screen, and
// makes a phone's browser behave like a phone's game (fullscreen, sound, touch, pausing).
'use strict';

// Where the game writes what the page hands on: the trace a test reads, and a save file that
// lives only as long as the page (the player's own is on IndexedDB under /saves).
const TRACE_FILE = '/trace.jsonl';
const THROWAWAY_PREFS = '/tmp/prefs.sqlite';

// Flags that name a file, a folder or a server are not taken from a link: a link someone else
// made could otherwise point the game at another save, overwrite one, or send it elsewhere.
// The two the tests need have fixed, harmless places instead.
const FIXED_FLAGS = { trace: TRACE_FILE, prefs: THROWAWAY_PREFS };
const REFUSED_FLAGS = new Set(['content', 'input', 'screenshot', 'setup-url']);

// The query string as the game's command line: `?bot&seed=1&runs=1` gives
// `--bot --seed 1 --runs 1`. A bare key is a switch and key=value is `--key value`; a key of
// anything but letters, digits and '-' is dropped, and so is a refused one.
function flagsFromQuery(search) {
  const args = [];
  for (const [key, value] of new URLSearchParams(search)) {
    if (!/^[A-Za-z0-9][A-Za-z0-9-]*$/.test(key) || REFUSED_FLAGS.has(key)) continue;
    if (key in FIXED_FLAGS) {
      args.push('--' + key, FIXED_FLAGS[key]);
    } else if (value === '') {
      args.push('--' + key);
    } else {
      args.push('--' + key, value);
    }
  }
  return args;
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

function startPage(win) {
  const doc = win.document;
  const canvas = doc.getElementById('canvas');
  const contexts = trackAudioContexts(win);
  const note = (id, text) => {
    const el = doc.getElementById(id);
    if (text !== undefined) el.textContent = text;
    el.style.display = 'flex';
  };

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

  // The game's first complaints, shown if it stops before its runs are done: a refused flag
  // says why first and the list of flags after.
  const complaints = [];
  const Module = {
    canvas,
    audioContexts: contexts,
    arguments: flagsFromQuery(win.location.search),
    print: (text) => console.log(text),
    printErr: (text) => {
      console.warn(text);
      if (complaints.length < 2) complaints.push(text);
    },
    // The saves live on IndexedDB: the game starts only once the saved file is back in /saves.
    preRun: [() => {
      const FS = Module.FS;
      FS.mkdir('/saves');
      FS.mount(FS.filesystems.IDBFS, {}, '/saves');
      Module.addRunDependency('saves');
      FS.syncfs(true, (err) => {
        if (err) console.warn('The saved game could not be read: ' + err);
        Module.removeRunDependency('saves');
      });
    }],
    // main() has returned: with the game's loop running that is at once and with 0; with
    // anything else the game stopped before it began (refused flags, say) without saying so.
    postRun: [() => {
      const code = typeof win.EXITSTATUS === 'number' ? win.EXITSTATUS : 0;
      if (code !== 0 && win.sidestrikeEnded === undefined) Module.onGameEnd(code);
    }],
    onFirstFrame: () => {
      win.sidestrikeFirstFrame = win.performance.now();
      doc.getElementById('loading').style.display = 'none';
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
        note('failed', 'The game stopped. ' + complaints.join(' ') +
          ' (the browser\'s console has the rest)');
      }
    },
    onAbort: (what) => {
      win.sidestrikeEnded = 'abort';
      win.sidestrikeError = String(what);
      note('failed', 'The game stopped: ' + what);
    },
  };
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    note('failed', 'The graphics were lost: reload the page to go on.');
  });
  return Module;
}

if (typeof module !== 'undefined' && module.exports) {
  module.exports = { flagsFromQuery, trackAudioContexts };
} else {
  // The name emscripten's generated script looks for.
  var Module = startPage(window); // eslint-disable-line no-var
}
