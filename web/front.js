// The page's side of the browser front-end (put in front of the module's
// own JavaScript): the canvas, the keys and the pointer, the speaker, the
// reader's files in the browser's storage and the print jobs handed over
// as downloads. The C++ side (src/pc/front/web) calls Module.pv.
'use strict';

var pv = (Module.pv = Module.pv || {});

// KeyboardEvent.code to the USB HID usage the PC keyboard map takes.
pv.HID = (function () {
  var t = {Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46,
    BracketLeft: 47, BracketRight: 48, Backslash: 49, IntlHash: 50, Semicolon: 51, Quote: 52,
    Backquote: 53, Comma: 54, Period: 55, Slash: 56, CapsLock: 57, PrintScreen: 70,
    ScrollLock: 71, Pause: 72, Insert: 73, Home: 74, PageUp: 75, Delete: 76, End: 77,
    PageDown: 78, ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81, ArrowUp: 82, NumLock: 83,
    NumpadDivide: 84, NumpadMultiply: 85, NumpadSubtract: 86, NumpadAdd: 87, NumpadEnter: 88,
    Numpad0: 98, NumpadDecimal: 99, IntlBackslash: 100, ControlLeft: 224, ShiftLeft: 225,
    AltLeft: 226, MetaLeft: 227, ControlRight: 228, ShiftRight: 229, AltRight: 230, MetaRight: 231};
  var i;
  for (i = 0; i < 26; i++) t['Key' + String.fromCharCode(65 + i)] = 4 + i;
  for (i = 1; i <= 9; i++) t['Digit' + i] = 29 + i;
  t.Digit0 = 39;
  for (i = 1; i <= 12; i++) t['F' + i] = 57 + i;
  for (i = 1; i <= 9; i++) t['Numpad' + i] = 88 + i;
  return t;
})();

pv.events = [];
pv.waiter = null;
pv.shift = 0;      // left and right Shift as the PC keeps them apart
pv.buttons = 0;

pv.push = function (ev) {
  pv.events.push(ev);
  if (pv.waiter) { var w = pv.waiter; pv.waiter = null; w(); }
};

// Writes the next event in the layout of web_page.h; 0 when none.
pv.nextEvent = function (out) {
  var ev = pv.events.shift();
  if (!ev) return 0;
  var p = out >> 2;
  HEAP32[p] = ev.type; HEAP32[p + 1] = ev.code || 0; HEAP32[p + 2] = ev.mods || 0;
  HEAP32[p + 3] = ev.repeat ? 1 : 0; HEAP32[p + 4] = ev.altGraph ? 1 : 0; HEAP32[p + 5] = ev.lower || 0;
  HEAP32[p + 6] = ev.x || 0; HEAP32[p + 7] = ev.y || 0; HEAP32[p + 8] = ev.buttons || 0;
  stringToUTF8(ev.text || '', out + 36, 8);
  return 1;
};

var zeroDelay = new MessageChannel();
zeroDelay.port1.onmessage = function () { var w = pv.zeroWaiter; pv.zeroWaiter = null; if (w) w(); };

// The program waits: the page has the thread until an input or ms.
pv.wait = function (ms) {
  pv.chores();
  if (pv.events.length) return Promise.resolve();
  return new Promise(function (resolve) {
    var done = false;
    var finish = function () { if (!done) { done = true; pv.waiter = null; clearTimeout(timer); resolve(); } };
    var timer = 0;
    pv.waiter = finish;
    if (ms <= 0) { pv.zeroWaiter = finish; zeroDelay.port2.postMessage(0); }
    else timer = setTimeout(finish, ms);
  });
};

// --- The picture ---

// The last frames' main-thread times (ms), drawing and showing.
pv.frameMs = [];
pv.renderMs = [];

pv.show = function (rgba, w, h, border, renderMs) {
  var t0 = performance.now();
  var c = pv.canvas;
  if (c.width !== w || c.height !== h) { c.width = w; c.height = h; pv.image = null; pv.layout(); }
  if (!pv.image) pv.image = pv.ctx.createImageData(w, h);
  pv.image.data.set(HEAPU8.subarray(rgba, rgba + w * h * 4));
  pv.ctx.putImageData(pv.image, 0, 0);
  var b = '#' + ('00000' + (border & 0xFFFFFF).toString(16)).slice(-6);
  if (pv.border !== b) { pv.border = b; pv.stage.style.background = b; }
  pv.frames = (pv.frames || 0) + 1;
  pv.frameMs.push(renderMs + performance.now() - t0);
  pv.renderMs.push(renderMs);
  if (pv.frameMs.length > 200) { pv.frameMs.shift(); pv.renderMs.shift(); }
  if (pv.frames === 1) {
    pv.firstFrameAt = performance.now();   // from the page's navigation
    if (pv.onFirstFrame) pv.onFirstFrame();
  }
};

// The picture at a PC monitor's 4:3 shape, its width the largest whole
// multiple of the PC's that the stage holds (in device pixels), drawn with
// the nearest pixel, never smoothed -- except on a stage smaller than the
// PC's picture, which gets the largest 4:3 fit, smoothed, where the
// nearest pixel would drop whole columns and rows of every letter.
pv.layout = function () {
  var c = pv.canvas, s = pv.stage;
  if (!c.width) return;
  var dpr = window.devicePixelRatio || 1;
  var aw = s.clientWidth * dpr, ah = s.clientHeight * dpr;
  var W = Math.min(aw, ah * 4 / 3);
  var k = Math.floor(W / c.width);
  if (k >= 1) W = k * c.width;
  W = Math.max(1, Math.floor(W));
  var H = Math.round(W * 3 / 4);
  c.style.width = W / dpr + 'px';
  c.style.height = H / dpr + 'px';
  c.style.imageRendering = W < c.width ? 'auto' : '';
};

// --- The speaker ---

pv.audio = null;
pv.hz = 0;
pv.muted = false;
pv.startAudio = function () {
  if (pv.audio || typeof AudioContext === 'undefined') return;
  var a = new AudioContext();
  var osc = a.createOscillator(), gain = a.createGain();
  osc.type = 'square';
  gain.gain.value = 0;
  osc.connect(gain); gain.connect(a.destination);
  osc.start();
  pv.audio = {ctx: a, osc: osc, gain: gain};
  pv.tone(pv.hz);
};
pv.tone = function (hz) {
  pv.hz = hz;
  var a = pv.audio;
  if (!a) return;
  var t = a.ctx.currentTime, on = hz > 0 && !pv.muted;
  clearTimeout(pv.quietTimer);
  if (on && a.ctx.state === 'suspended') a.ctx.resume();
  if (hz > 0) a.osc.frequency.setValueAtTime(hz, t);
  // A few milliseconds of fade, so a tone starts and stops without a click.
  a.gain.gain.setTargetAtTime(on ? 0.12 : 0, t, 0.002);
  // A silent speaker costs nothing: the sound stops after the fade.
  if (!on) pv.quietTimer = setTimeout(function () { if (a.ctx.state === 'running') a.ctx.suspend(); }, 100);
};
pv.mute = function (m) { pv.muted = !!m; pv.tone(pv.hz); };

// --- Keys and pointer ---

pv.mods = function (e) {
  var m = pv.shift;
  if (e.ctrlKey) m |= 4;
  if (e.altKey) m |= 8;
  if (e.getModifierState('ScrollLock')) m |= 0x10;
  if (e.getModifierState('NumLock')) m |= 0x20;
  if (e.getModifierState('CapsLock')) m |= 0x40;
  return m;
};

pv.onKey = function (e) {
  var down = e.type === 'keydown';
  pv.startAudio();
  if (e.code === 'ShiftLeft') pv.shift = down ? pv.shift | 2 : pv.shift & ~2;
  if (e.code === 'ShiftRight') pv.shift = down ? pv.shift | 1 : pv.shift & ~1;
  if (!e.shiftKey) pv.shift = 0;
  if (down && e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
    e.preventDefault();
    if (!e.repeat) pv.fullScreen();
    return;
  }
  var code = pv.HID[e.code];
  if (!code) return;
  e.preventDefault();
  var key = e.key || '';
  var single = Array.from(key).length === 1;
  var altGraph = e.getModifierState('AltGraph');
  pv.push({type: down ? 1 : 2, code: code, mods: pv.mods(e), repeat: e.repeat, altGraph: altGraph,
           lower: single ? key.toLowerCase().codePointAt(0) : 0, text: single && down ? key : ''});
};

pv.pointerAt = function (e) {
  var c = pv.canvas, r = c.getBoundingClientRect();
  return {x: Math.floor((e.clientX - r.left) * c.width / r.width),
          y: Math.floor((e.clientY - r.top) * c.height / r.height)};
};

pv.onPointer = function (e) {
  if (!pv.canvas.width) return;
  var p = pv.pointerAt(e);
  if (e.type === 'pointerdown') { pv.canvas.focus(); pv.startAudio(); pv.canvas.setPointerCapture(e.pointerId); }
  // A touch is the left button; a pen or mouse has its own.
  var b = e.pointerType === 'touch' ? (e.type === 'pointerup' || e.type === 'pointercancel' ? 0 : 1) : e.buttons & 3;
  if (e.type === 'pointermove' && b === pv.buttons) {
    pv.push({type: 3, x: p.x, y: p.y, buttons: b});
  } else if (b !== pv.buttons) {
    pv.buttons = b;
    pv.push({type: 4, x: p.x, y: p.y, buttons: b});
  }
  e.preventDefault();
};

pv.fullScreen = function () {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (pv.stage.requestFullscreen) pv.stage.requestFullscreen();
};

// The page's buttons for what the hotkeys do (code: the F-key's usage).
pv.command = function (hid) { pv.startAudio(); pv.push({type: 6, code: hid}); pv.canvas.focus(); };

// --- The reader's files ---
//
// Drive A is a copy of the issue in /save/a, drive C is /save/c; /save is
// kept in the browser's storage (IndexedDB), so what the programs wrote is
// there again after a reload. A new issue at the same address starts from
// its own files.

pv.SAVE = '/save';
pv.PRINT = '/print/LPT1.PRN';
pv.PRINTOUTS = '/print/Pellavon';   // the printouts' folder under XDG_DOCUMENTS_DIR
pv.syncing = false;
pv.lastSync = 0;

pv.sync = function () {
  if (pv.syncing || !pv.storage) return;
  pv.syncing = true;
  pv.lastSync = performance.now();
  FS.syncfs(false, function () { pv.syncing = false; });
};

// Work done while the program waits, now and then.
pv.chores = function () {
  var now = performance.now();
  if (now - (pv.lastChores || 0) < 1000) return;
  pv.lastChores = now;
  pv.takePrintJob();
  if (now - pv.lastSync > 2000) pv.sync();
};

// A print job becomes files the browser downloads: the printer's stream
// once it has had nothing new for a moment, and each PDF printout.
pv.download = function (bytes, name, type) {
  var a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([bytes], {type: type}));
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
};

pv.takePrintJob = function () {
  var size = 0;
  try { size = FS.stat(pv.PRINT).size; } catch (e) { size = 0; }
  if (size > 0 && size === pv.printSize) {
    var bytes = FS.readFile(pv.PRINT);
    FS.truncate(pv.PRINT, 0);
    size = 0;
    pv.download(bytes, 'lpt1.prn', 'application/octet-stream');
  }
  pv.printSize = size;
  var dir = pv.PRINTOUTS;
  var names = [];
  try { names = FS.readdir(dir); } catch (e) {}
  names.forEach(function (n) {
    if (!/\.pdf$/.test(n)) return;
    var path = dir + '/' + n;
    pv.download(FS.readFile(path), n, 'application/pdf');
    FS.unlink(path);
  });
};

pv.mkdirs = function (path) {
  var at = '';
  path.split('/').forEach(function (part) {
    if (!part) return;
    at += '/' + part;
    try { FS.mkdir(at); } catch (e) {}
  });
};

pv.removeTree = function (path) {
  var st;
  try { st = FS.stat(path); } catch (e) { return; }
  if (FS.isDir(st.mode)) {
    FS.readdir(path).forEach(function (n) { if (n !== '.' && n !== '..') pv.removeTree(path + '/' + n); });
    FS.rmdir(path);
  } else {
    FS.unlink(path);
  }
};

// Fetches the issue's files (named by the page, issue.disks) into drive A
// unless the copy kept in the storage is of this very issue.
pv.prepareFiles = async function () {
  var issue = pv.issue;
  if (typeof IDBFS !== 'undefined' && typeof indexedDB !== 'undefined' && !pv.noStorage) {
    try {
      pv.mkdirs(pv.SAVE);
      FS.mount(IDBFS, {}, pv.SAVE);
      await new Promise(function (ok, fail) { FS.syncfs(true, function (e) { e ? fail(e) : ok(); }); });
      pv.storage = true;
    } catch (e) {
      pv.storage = false;
    }
  }
  var stampPath = pv.SAVE + '/stamp';
  var kept = '';
  try { kept = FS.readFile(stampPath, {encoding: 'utf8'}); } catch (e) {}
  if (kept !== issue.stamp) {
    // Every file is fetched before the kept copy is replaced; a file that
    // cannot be fetched is missing on the disk too, and the stamp is not
    // written, so the next visit fetches again.
    var failed = 0;
    var got = await Promise.all(issue.disks.map(function (disk) {
      return Promise.all(disk.files.map(function (name, i) {
        return fetch(issue.base + disk.dir + '/' + name).then(function (r) {
          if (!r.ok) throw new Error(name + ': ' + r.status);
          return r.arrayBuffer();
        }).then(function (b) {
          return {dir: disk.dir, name: name, bytes: new Uint8Array(b), time: (disk.times || [])[i]};
        }, function () { failed++; return null; });
      }));
    }));
    pv.removeTree(pv.SAVE + '/a');
    issue.disks.forEach(function (disk) { pv.mkdirs(pv.SAVE + '/a/' + disk.dir); });
    got.forEach(function (files) {
      files.forEach(function (f) {
        if (!f) return;
        var path = pv.SAVE + '/a/' + f.dir + '/' + f.name;
        FS.writeFile(path, f.bytes);
        // The file's own time, as the drive shows it on Linux.
        if (f.time) FS.utime(path, f.time, f.time);
      });
    });
    if (!failed) FS.writeFile(stampPath, issue.stamp);
  }
  pv.mkdirs(pv.SAVE + '/c');
  pv.mkdirs('/print');
  ENV.PELLAVON_WEB_ISSUE = pv.SAVE + '/a' + (issue.disks.length === 1 ? '/' + issue.disks[0].dir : '');
  ENV.PELLAVON_WEB_C = pv.SAVE + '/c';
  ENV.PELLAVON_PRINTER = pv.PRINT;
  ENV.XDG_DOCUMENTS_DIR = '/print';
  var q = new URLSearchParams(location.search);
  ['machine', 'mouse'].forEach(function (k) { if (q.get(k)) ENV['PELLAVON_' + k.toUpperCase()] = q.get(k); });
  if (q.get('keys')) ENV.PELLAVON_KEYS = q.get('keys');
  if (q.get('ticks')) ENV.PELLAVON_TICKS = q.get('ticks');
  if (pv.storage) pv.sync();
};

// Forgets the reader's place: the storage is emptied and the page loaded again.
pv.clearStorage = function () {
  var req = indexedDB.deleteDatabase(pv.SAVE);
  req.onsuccess = req.onerror = req.onblocked = function () { location.reload(); };
};

pv.ended = function (code) {
  pv.sync();
  if (pv.onEnded) pv.onEnded(code);
};

// --- Start ---

pv.attach = function () {
  var c = (pv.canvas = document.getElementById('screen'));
  pv.stage = document.getElementById('stage');
  pv.ctx = c.getContext('2d', {alpha: false});
  c.addEventListener('keydown', pv.onKey);
  c.addEventListener('keyup', pv.onKey);
  c.addEventListener('blur', function () { pv.shift = 0; pv.push({type: 5}); });
  ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(function (t) {
    c.addEventListener(t, pv.onPointer);
  });
  c.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  window.addEventListener('resize', pv.layout);
  document.addEventListener('fullscreenchange', pv.layout);
  document.addEventListener('visibilitychange', function () { if (document.hidden) pv.sync(); });
  window.addEventListener('pagehide', pv.sync);
  c.focus();
};

if (typeof document !== 'undefined' && document.getElementById('screen')) {
  pv.attach();
  pv.issue = Module.issue;
  Module.preRun = (Module.preRun || []).concat([function () {
    addRunDependency('issue-files');
    pv.prepareFiles().then(function () { removeRunDependency('issue-files'); }, function (e) {
      if (pv.onError) pv.onError(String(e));
    });
  }]);
}
