// The web edition end to end, in Debian's chromium (headless) against the
// site served on 127.0.0.1: real key and pointer events take the sample
// issue from the title through the menu to an article, run vexum and come
// back, reload and resume, show glyfall's title and leave it, open an entry
// with clicks and quit. At each named point the canvas, read at the PC's
// own size, must equal the native headless dump of the same key script.
// Usage: node e2e.js SITE-DIR NATIVE-BIN-DIR WORK-DIR
// (the native runs read the site's own copy of the issue, so both show the
// same files)
// Exit 0 passed, 1 failed, 2 no browser could start (said loudly).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {spawn, spawnSync} = require('child_process');

const [site, bin, work] = process.argv.slice(2).map((p) => path.resolve(p));
const issue = path.join(site, 'issue', 'disk');
const CHROMIUM = process.env.PELLAVON_CHROMIUM || '/usr/bin/chromium';

// Each step: the keys (browser names) or clicks (PC pixels), and the
// screen it ends on. The native script is made from the same list.
const SCRIPT_KEY = {Enter: 'Enter', ArrowDown: 'Down', Escape: 'Esc', r: 'r', q: 'q', y: 'y', p: 'p', c: 'c'};
const FIRST = [
  {dump: 'title'},
  {keys: ['Enter'], dump: 'menu'},
  {keys: ['ArrowDown', 'ArrowDown', 'Enter'], dump: 'entry'},
  {keys: ['Enter'], dump: 'article'},
  // Printed on a continuous printer: the stream and the PDF are downloaded.
  {keys: ['p', 'Enter', 'c'], dump: 'printed', prints: true},
  {keys: ['r'], text: 'vexum'},           // vexum's report, a text screen
  {keys: ['Enter', 'Enter'], dump: 'back'},
];
// After a reload: the shell starts where the reader left it.
const SECOND = [
  {dump: 'resumed'},
  {keys: ['ArrowDown', 'Enter'], dump: 'gentry'},
  {keys: ['Enter', 'r'], dump: 'game'},
  {keys: ['Escape'], dump: 'back2'},
  // A click selects the entry, a touch tap on it then opens it.
  {clicks: [[540, 224]], taps: [[540, 224]], dump: 'clicked'},
  {keys: ['Escape', 'q'], dump: 'quit'},
  {keys: ['y'], text: 'closing'},         // videzo's closing screen
  {keys: ['Enter'], ended: true},         // the chain has ended: the page says so
];

function nativeScript(steps) {
  const t = [];
  for (const s of steps) {
    for (const k of s.keys || []) t.push(SCRIPT_KEY[k], 'wait:20');
    for (const [x, y] of (s.clicks || []).concat(s.taps || [])) t.push(`click:${x},${y}`, 'wait:20');
    t.push('wait:60');
    if (s.dump) t.push('dump:' + s.dump);
  }
  return t.join(' ');
}

function nativeRefs(refs) {
  const disk = path.join(work, 'native-issue');
  fs.rmSync(disk, {recursive: true, force: true});
  fs.cpSync(issue, disk, {recursive: true});
  fs.rmSync(path.join(work, 'native-lpt1.prn'), {force: true});   // the printer appends
  for (const steps of [FIRST, SECOND]) {
    const r = spawnSync(path.join(bin, 'pellavon'), [disk], {
      env: {...process.env, PELLAVON_VIDEO: 'headless', PELLAVON_TICKS: '0', PELLAVON_DUMP: refs,
            PELLAVON_KEYS: nativeScript(steps), XDG_DATA_HOME: path.join(work, 'xdg'),
            PELLAVON_PRINTER: path.join(work, 'native-lpt1.prn'), PELLAVON_PRINTOUT: 'off'},
      encoding: 'utf8', timeout: 60000});
    if (r.status !== (steps === FIRST ? 124 : 0)) throw new Error('the native run ended with ' + r.status + ': ' + r.stderr);
  }
}

function serve(dir) {
  return new Promise((resolve, reject) => {
    const p = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', dir, '0'],
                    {stdio: ['ignore', 'pipe', 'pipe']});
    p.stdout.on('data', (d) => {
      const m = /port (\d+)/.exec(String(d));
      if (m) resolve({proc: p, url: `http://127.0.0.1:${m[1]}/`});
    });
    p.on('exit', (c) => reject(new Error('the web server ended: ' + c)));
  });
}

// Differences between the canvas and a reference PNG; the mouse pointer,
// which the dumps leave out, may differ inside one box of its size
// (11 x 17).
async function compare(page, name) {
  return page.evaluate(async (name) => {
    const blob = await (await fetch('refs/' + name + '.png')).blob();
    const img = await createImageBitmap(blob, {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const c = document.getElementById('screen');
    if (c.width !== img.width || c.height !== img.height)
      return {ok: false, why: `canvas ${c.width}x${c.height}, dump ${img.width}x${img.height}`};
    const oc = new OffscreenCanvas(img.width, img.height);
    const ox = oc.getContext('2d');
    ox.drawImage(img, 0, 0);
    const ref = ox.getImageData(0, 0, img.width, img.height).data;
    const got = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let n = 0, x0 = 1e9, y0 = 1e9, x1 = -1, y1 = -1;
    for (let i = 0; i < ref.length; i += 4) {
      if (ref[i] === got[i] && ref[i + 1] === got[i + 1] && ref[i + 2] === got[i + 2]) continue;
      const p = i / 4, x = p % img.width, y = (p / img.width) | 0;
      n++; x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
    }
    const ok = n === 0 || (x1 - x0 < 11 && y1 - y0 < 17);
    return {ok, why: `${n} pixels differ in ${x0},${y0}..${x1},${y1}`};
  }, name);
}

async function waitFor(page, step) {
  const until = Date.now() + 15000;
  let last = {why: 'nothing shown'};
  while (Date.now() < until) {
    if (step.ended) {
      const t = await page.evaluate(() => document.getElementById('message').textContent);
      if (/has ended/.test(t)) return;
      last = {why: 'the page says "' + t + '"'};
    } else if (step.text) {
      // A text mode shows at 720 x 400 (the PC's text screen).
      const w = await page.evaluate(() => document.getElementById('screen').width);
      if (w === 720) return;
      last = {why: 'width ' + w};
    } else {
      last = await compare(page, step.dump);
      if (last.ok) return;
    }
    await page.waitForTimeout(100);
  }
  // The canvas as it stood, beside the reference, for whoever looks.
  const png = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
  const shot = path.join(work, `${step.dump || step.text || 'end'}-canvas.png`);
  fs.writeFileSync(shot, Buffer.from(png.split(',')[1], 'base64'));
  throw new Error(`${step.dump || step.text || 'the end'}: ${last.why} (the canvas: ${shot})`);
}

// The print job's downloads: the printer stream as the native chain's
// printer file has it, and a PDF.
async function checkPrints(downloads) {
  const until = Date.now() + 15000;
  while (Date.now() < until && downloads.length < 2) await new Promise((r) => setTimeout(r, 100));
  const byName = {};
  for (const d of downloads) byName[d.suggestedFilename().endsWith('.pdf') ? 'pdf' : d.suggestedFilename()] = d;
  if (!byName['lpt1.prn'] || !byName.pdf)
    throw new Error('print: downloads ' + JSON.stringify(downloads.map((d) => d.suggestedFilename())));
  const stream = fs.readFileSync(await byName['lpt1.prn'].path());
  const native = fs.readFileSync(path.join(work, 'native-lpt1.prn'));
  if (!stream.equals(native)) throw new Error(`print: the stream (${stream.length} bytes) is not the native one (${native.length})`);
  const pdf = fs.readFileSync(await byName.pdf.path());
  if (pdf.subarray(0, 5).toString() !== '%PDF-') throw new Error('print: the printout is no PDF');
}

async function play(page, steps, downloads) {
  for (const s of steps) {
    for (const k of s.keys || []) {
      await page.keyboard.press(k);
      await page.waitForTimeout(150);
    }
    const at = async (x, y) => {
      const box = await page.locator('#screen').boundingBox();
      const size = await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
      return [box.x + (x + 0.5) * box.width / size[0], box.y + (y + 0.5) * box.height / size[1]];
    };
    for (const [x, y] of s.clicks || []) {
      await page.mouse.click(...(await at(x, y)));
      await page.waitForTimeout(300);
    }
    for (const [x, y] of s.taps || []) {
      await page.touchscreen.tap(...(await at(x, y)));
      await page.waitForTimeout(300);
    }
    await waitFor(page, s);
    if (s.prints) await checkPrints(downloads);
    console.log('  ok ' + (s.dump || s.text || 'ended'));
  }
}

// The sample on two 360 KB disks, as mkissue --web writes its site: the
// shell asks for disk 2, Ctrl+F4 puts it in, and vexum runs from it (a
// text screen; without the swap the shell would ask again).
async function twoDisks(context, errors) {
  const two = path.join(work, 'two-disks');
  fs.rmSync(two, {recursive: true, force: true});
  const r = spawnSync(path.join(bin, 'mkissue'), ['--web', two, '--web-engine', path.join(site, '..', 'engine'),
                                                   path.join(bin, '..', 'issue', '360k')], {encoding: 'utf8'});
  if (r.status !== 0) throw new Error('mkissue --web: ' + r.stderr);
  const server = await serve(two);
  try {
    const page = await context.newPage();
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(server.url + '?ticks=0');
    await page.waitForFunction(() => Module.pv && Module.pv.frames > 0, null, {timeout: 15000});
    await page.locator('#screen').focus();
    for (const k of ['Enter', 'ArrowDown', 'ArrowDown', 'Enter', 'Enter', 'r']) {
      await page.waitForTimeout(700);
      await page.keyboard.press(k);
    }
    await page.waitForTimeout(1500);
    await page.keyboard.press('Control+F4');
    await page.waitForTimeout(300);
    await page.keyboard.press('Enter');
    await waitFor(page, {text: 'vexum-from-disk-2'});
    console.log('  ok two disks: Ctrl+F4 at the prompt, vexum from disk 2');
    await page.close();
  } finally {
    server.proc.kill();
  }
}

async function main() {
  fs.mkdirSync(work, {recursive: true});
  const root = path.join(work, 'serve');
  fs.rmSync(root, {recursive: true, force: true});
  fs.cpSync(site, root, {recursive: true});
  nativeRefs(path.join(root, 'refs'));
  const {chromium} = require('playwright-core');
  let browser;
  try {
    // Chromium keeps a socket in a folder of its own under TMPDIR, and a
    // socket's path holds at most 107 bytes: under a long TMPDIR it would
    // end at once, so it gets /tmp instead.
    const env = {...process.env};
    if (os.tmpdir().length > 60) env.TMPDIR = '/tmp';
    browser = await chromium.launch({executablePath: CHROMIUM, env,
                                     args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required']});
  } catch (e) {
    console.error('web test: NO BROWSER COULD START (' + CHROMIUM + '): ' + e.message);
    return 2;
  }
  const server = await serve(root);
  try {
    const context = await browser.newContext({viewport: {width: 1280, height: 800}, hasTouch: true, acceptDownloads: true});
    const page = await context.newPage();
    const errors = [], downloads = [];
    page.on('download', (d) => downloads.push(d));
    page.on('pageerror', (e) => errors.push(String(e)));
    // Opened as a file, the page says it needs a web server.
    await page.goto('file://' + path.join(root, 'index.html'));
    await page.waitForFunction(() => /needs a web server/.test(document.getElementById('message').textContent),
                               null, {timeout: 5000});
    console.log('  ok file:// says it needs a web server');
    await page.goto(server.url + '?ticks=0');
    await page.locator('#screen').focus();
    // Alt+Enter puts the picture's stage in full screen and takes it out.
    await page.waitForFunction(() => Module.pv && Module.pv.frames > 0, null, {timeout: 15000});
    for (const want of ['stage', null]) {
      await page.keyboard.press('Alt+Enter');
      await page.waitForFunction((w) => (document.fullscreenElement ? document.fullscreenElement.id : null) === w,
                                 want, {timeout: 5000});
    }
    console.log('  ok Alt+Enter in and out of full screen');
    await play(page, FIRST, downloads);
    // The page's own periodic sync puts what the programs wrote into the
    // storage while the shell waits: the reload comes after one has run.
    const now = await page.evaluate(() => performance.now());
    await page.waitForFunction((t) => Module.pv.lastSync > t && !Module.pv.syncing, now, {timeout: 10000});
    await page.reload();
    await page.locator('#screen').focus();
    await play(page, SECOND, downloads);
    // Ctrl+F9 ends the whole run, as in the window.
    await page.reload();
    await page.waitForFunction(() => Module.pv && Module.pv.frames > 0, null, {timeout: 15000});
    await page.locator('#screen').focus();
    await page.keyboard.press('Control+F9');
    await waitFor(page, {ended: true});
    console.log('  ok Ctrl+F9 ended the run');
    await twoDisks(context, errors);
    if (errors.length) throw new Error('page errors: ' + errors.join('; '));
    console.log('web test: passed');
    return 0;
  } finally {
    server.proc.kill();
    await browser.close();
  }
}

main().then((code) => process.exit(code), (e) => {
  console.error('web test: FAILED: ' + e.message);
  process.exit(1);
});
