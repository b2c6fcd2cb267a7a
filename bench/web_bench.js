// The web edition's figures in headless chromium, each beside a reference
// of the same run: navigation to the title screen's first frame (median of
// runs, against a blank page of the same server), the main-thread time of
// a graphics frame (the module's drawing beside the page's showing), and
// the browser's CPU while the menu waits (its processes' ticks; the
// native window's figure comes from bench/web_bench.sh).
// Usage: node bench/web_bench.js SITE-DIR [RUNS]
'use strict';
const fs = require('fs');
const path = require('path');
const {spawn} = require('child_process');
const {chromium} = require(path.resolve(__dirname, '../tests/web/node_modules/playwright-core'));

const site = path.resolve(process.argv[2] || 'build/web/site');
const runs = Number(process.argv[3] || 9);
const CHROMIUM = process.env.PELLAVON_CHROMIUM || '/usr/bin/chromium';
const median = (v) => v.slice().sort((a, b) => a - b)[(v.length - 1) >> 1];

function serve(dir) {
  return new Promise((resolve) => {
    const p = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', dir, '0'],
                    {stdio: ['ignore', 'pipe', 'ignore']});
    p.stdout.on('data', (d) => {
      const m = /port (\d+)/.exec(String(d));
      if (m) resolve({proc: p, url: `http://127.0.0.1:${m[1]}/`});
    });
  });
}

// CPU clock ticks of the processes of the browser started on a profile
// folder (each names it on its command line: the renderer, GPU and browser).
function profileTicks(profile) {
  let t = 0;
  for (const p of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      if (!fs.readFileSync(`/proc/${p}/cmdline`, 'utf8').includes(profile)) continue;
      const f = fs.readFileSync(`/proc/${p}/stat`, 'utf8').split(') ')[1].split(' ');
      t += Number(f[11]) + Number(f[12]);
    } catch (e) {}
  }
  return t;
}

async function main() {
  const root = fs.mkdtempSync('/tmp/pellavon-webbench-');
  fs.cpSync(site, root, {recursive: true});
  fs.writeFileSync(path.join(root, 'blank.html'), '<!DOCTYPE html><title>blank</title><canvas id="c"></canvas>');
  const server = await serve(root);
  const browser = await chromium.launch({executablePath: CHROMIUM, args: ['--no-sandbox']});
  try {
    const first = [], blank = [];
    for (let i = 0; i < runs; i++) {
      const ctx = await browser.newContext();   // nothing kept: a first visit every time
      const page = await ctx.newPage();
      await page.goto(server.url + 'blank.html');
      blank.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
      await page.goto(server.url + '?ticks=0');
      await page.waitForFunction(() => Module.pv && Module.pv.frames > 0, null, {timeout: 20000});
      // The first frame's moment: the page counts from its navigation.
      first.push(await page.evaluate(() => Module.pv.firstFrameAt));
      await ctx.close();
    }
    console.log(`first frame of the title: median ${median(first).toFixed(0)} ms of ${runs} first visits ` +
                `(a blank page of the same server: median ${median(blank).toFixed(0)} ms to its load event)`);

    const ctx = await browser.newContext();
    const page = await ctx.newPage();
    await page.goto(server.url + '?ticks=0');
    await page.waitForFunction(() => Module.pv && Module.pv.frames > 0);
    await page.locator('#screen').focus();
    // The title animates: the frames it draws while it does.
    await page.waitForTimeout(3000);
    const frames = await page.evaluate(() => Module.pv.frameMs.slice());
    const draws = await page.evaluate(() => Module.pv.renderMs.slice());
    console.log(`a frame's main-thread time: median ${median(frames).toFixed(2)} ms, max ` +
                `${Math.max(...frames).toFixed(2)} ms over ${frames.length} frames of the title ` +
                `(the module's drawing alone: median ${median(draws).toFixed(2)} ms)`);

    await ctx.close();

    // The browser of its own, whose processes are told by their profile.
    const profile = fs.mkdtempSync('/tmp/pellavon-webbench-profile-');
    const own = await chromium.launchPersistentContext(profile, {executablePath: CHROMIUM, args: ['--no-sandbox']});
    const p2 = own.pages()[0] || await own.newPage();
    await p2.goto(server.url + '?ticks=0');
    await p2.waitForFunction(() => Module.pv && Module.pv.frames > 0);
    await p2.locator('#screen').focus();
    await p2.waitForTimeout(2000);
    await p2.keyboard.press('Enter');   // to the menu, which waits for the reader
    await p2.waitForTimeout(3000);
    const hz = 100;   // CLK_TCK on Linux
    const seconds = 10;
    const before = profileTicks(profile);
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const used = profileTicks(profile) - before;
    console.log(`the menu waiting: the browser used ${(100 * used / hz / seconds).toFixed(2)}% of one core ` +
                `over ${seconds} s (${used} ticks, all its processes)`);
    await own.close();
    fs.rmSync(profile, {recursive: true, force: true});
  } finally {
    server.proc.kill();
    await browser.close();
    fs.rmSync(root, {recursive: true, force: true});
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
