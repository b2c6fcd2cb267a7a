// Runs the web edition's module under node, headless, on an issue folder
// with a key script: the in-process chain without a browser. Text screen
// dumps of the script's dump: points land in OUT-DIR.
// Usage: node --no-experimental-fetch node_run.js SITE-DIR ISSUE-DIR KEYS OUT-DIR [NAME=VALUE | /SWITCH ...]
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const [site, issue, keys, out, ...settings] = process.argv.slice(2);
const copyIn = (FS, from, to) => {
  FS.mkdir(to);
  for (const name of fs.readdirSync(from)) {
    const p = path.join(from, name);
    if (fs.statSync(p).isDirectory()) copyIn(FS, p, to + '/' + name);
    else {
      // The file's own time, as the launcher's drive shows it on Linux.
      FS.writeFile(to + '/' + name, fs.readFileSync(p));
      const t = fs.statSync(p).mtimeMs;
      FS.utime(to + '/' + name, t, t);
    }
  }
};
const copyOut = (FS, from, to) => {
  fs.mkdirSync(to, {recursive: true});
  for (const name of FS.readdir(from)) {
    if (name === '.' || name === '..') continue;
    const p = from + '/' + name;
    if (FS.isDir(FS.stat(p).mode)) copyOut(FS, p, path.join(to, name));
    else fs.writeFileSync(path.join(to, name), FS.readFile(p));
  }
};

globalThis.__dirname = path.resolve(site);
globalThis.require = require;
globalThis.Module = {
  arguments: settings.filter((s) => s.startsWith('/')),
  preRun: [() => {
    const FS = Module.FS, ENV = Module.ENV;
    copyIn(FS, path.resolve(issue), '/a');
    FS.mkdir('/c');
    FS.mkdir('/dump');
    ENV.PELLAVON_WEB_ISSUE = '/a';
    ENV.PELLAVON_WEB_C = '/c';
    ENV.PELLAVON_VIDEO = 'headless';
    ENV.PELLAVON_KEYS = keys;
    ENV.PELLAVON_TICKS = '0';
    ENV.PELLAVON_DUMP = '/dump';
    for (const s of settings.filter((s) => !s.startsWith('/'))) {
      const eq = s.indexOf('=');
      ENV[s.slice(0, eq)] = s.slice(eq + 1);
    }
  }],
};
// The chain's end (the page would say so) or the launcher's own: the dumps
// and drive A are taken out.
let taken = false;
const takeOut = () => {
  if (taken || !Module.FS) return;
  taken = true;
  copyOut(Module.FS, '/dump', out);
  copyOut(Module.FS, '/a', path.join(out, 'A'));
};
Module.pv = {onEnded: (code) => { takeOut(); process.exit(code); }};
process.on('exit', takeOut);
// The launcher's own end (exit() in the module): the process ends with it.
Module.quit = (status) => { takeOut(); process.exit(status); };
vm.runInThisContext(fs.readFileSync(path.join(site, 'pellavon.js'), 'utf8'), {filename: 'pellavon.js'});
