// The browser build in real headless Chromium (the system's, over the DevTools protocol), served from build-web/site
// on 127.0.0.1 by scripts/serve-web.js:
//   1. the autoplay bot wins two levels, and the stored progress reads 3 after a reload and after a browser restart;
//   2. a damaged stored value reads its default, set aside with one error line;
//   3. one shot by touch (press on the launcher, drag sideways, release) fires a ball;
//   4. a screenshot shows the tray, the balls with their numbers and the HUD (colour regions; the PNG is kept);
//   5. nothing else is written to the console at error level, and no page error happens, in any of them;
// and the server answers for the site folder only.
// With --figures it also prints the time to the first frame and the download's compressed size.
//
//   node tests/web/browser_test.js --site DIR --artifacts DIR [--figures]   (puppeteer-core on NODE_PATH)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const { serve } = require('../../scripts/serve-web.js');
const { decodePng } = require('./png.js');

const args = process.argv.slice(2);
const opt = (name, def) => { const i = args.indexOf(name); return i >= 0 && i + 1 < args.length ? args[i + 1] : def; };
const site = path.resolve(opt('--site', 'build-web/site'));
const artifacts = path.resolve(opt('--artifacts', 'build-web/artifacts'));
const figures = args.includes('--figures');

function findChromium() {
  if (process.env.SM_CHROMIUM) return process.env.SM_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try { fs.accessSync(p, fs.constants.X_OK); return p; } catch (e) { /* next */ }
    }
  }
  throw new Error('no chromium on PATH (scripts/deps-web.sh installs it)');
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// One browser on a given profile folder; every console message and page error of its pages is collected.
async function launch(profile) {
  const flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--no-default-browser-check', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');  // Chromium's sandbox refuses root
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args: flags,
    protocolTimeout: 120000 });
  browser.problems = [];
  return browser;
}

// A phone-shaped page (touch, device-pixel ratio) on `url`, its console errors and page errors collected.
// `errors`, when given, takes the page's console errors instead (a check that expects some).
async function open(browser, url, { width = 360, height = 640, scale = 1, errors = null } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
  page.on('console', (m) => {
    if (m.type() !== 'error') return;
    if (errors) errors.push(m.text());
    else browser.problems.push(`console error on ${url}: ${m.text()}`);
  });
  page.on('pageerror', (e) => browser.problems.push(`page error on ${url}: ${e.message}`));
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

const status = (page) => page.evaluate(() => (window.Module && Module.softmergeStatus ? Module.softmergeStatus() : null));

async function until(page, what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  let s = null;
  while (Date.now() < end) {
    s = await status(page);
    if (s && test(s)) return s;
    await sleep(100);
  }
  throw new Error(`${what}: not within ${seconds} s (last status ${JSON.stringify(s)})`);
}

const results = [];
async function check(name, body) {
  const t0 = Date.now();
  try {
    await body();
    results.push([name, null]);
    console.log(`web: ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push([name, e]);
    console.log(`web: FAIL ${name}: ${e.stack || e}`);
  }
}
function expect(cond, why) { if (!cond) throw new Error(why); }

// Where the launcher is on the page (CSS pixels), from the game's own view of it in drawable pixels.
async function launcherOnPage(page) {
  const s = await until(page, 'a launcher on screen', (x) => x.started && x.launcher[0] >= 0 && x.frames > 20, 30);
  return page.evaluate((lx, ly) => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { x: r.left + lx * r.width / c.width, y: r.top + ly * r.height / c.height, width: r.width };
  }, s.launcher[0], s.launcher[1]);
}

// One gesture through the DevTools touch events, a step per animation frame or so.
async function touchDrag(page, from, to, steps) {
  const cdp = await page.target().createCDPSession();
  const point = (p) => [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  await sleep(120);
  for (let i = 1; i <= steps; i++) {
    const p = { x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(p) });
    await sleep(50);
  }
  await sleep(200);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

async function main() {
  for (const f of ['index.html', 'softmerge.js', 'softmerge.wasm', 'softmerge.data'])
    if (!fs.existsSync(path.join(site, f))) throw new Error(`${site}/${f} is missing: build the web target first`);
  fs.mkdirSync(artifacts, { recursive: true });
  const server = await serve(site, '127.0.0.1', 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'softmerge-web-'));
  let browser = null;
  try {
    browser = await launch(profile);

    await check('autoplay wins two levels; the stored progress reads 3 after a reload and a browser restart', async () => {
      const page = await open(browser, `${base}?autoplay=1&levels=2&seed=7`, { width: 270, height: 480 });
      const s = await until(page, 'two levels won', (x) => x.started && !x.running, 240);
      expect(s.exitCode === 0, `the run ended with exit status ${s.exitCode} (${s.failure})`);
      expect(s.wins >= 2 && s.winsLeft >= 2, `wins ${s.wins}, left ${s.winsLeft}`);
      expect(s.storedLevel === 3, `progress ${s.storedLevel} at the end of the run`);
      await page.goto(base, { waitUntil: 'load' });
      const r = await until(page, 'the game after a reload', (x) => x.started && x.frames > 0, 30);
      expect(r.storedLevel === 3, `progress ${r.storedLevel} after a reload`);
      expect(r.level === 3, `the reloaded game opened level ${r.level}`);
      const raw = await page.evaluate(() => localStorage.getItem('softmerge/LevelProgress'));
      expect(raw === 'i:3', `localStorage holds ${JSON.stringify(raw)}`);
      await page.close();
      // The same profile in a new browser process: what the first one stored is on disk.
      const problems = browser.problems;
      await browser.close();
      browser = await launch(profile);
      browser.problems = problems;
      const again = await open(browser, base, { width: 270, height: 480 });
      const t = await until(again, 'the game after a browser restart', (x) => x.started && x.frames > 0, 30);
      expect(t.storedLevel === 3, `progress ${t.storedLevel} after a browser restart`);
      await again.close();
    });

    await check('a damaged stored value reads its default and is kept aside, with one error line', async () => {
      const errors = [];
      const page = await open(browser, `${base}?frames=2`, { width: 270, height: 480, errors });
      await until(page, 'the first frames', (x) => x.started && !x.running, 30);
      await page.evaluate(() => localStorage.setItem('softmerge/LevelProgress', 'i:3x'));
      await page.goto(base, { waitUntil: 'load' });
      const s = await until(page, 'the game on a damaged value', (x) => x.started && x.frames > 0, 30);
      expect(s.storedLevel === 1 && s.level === 1, `progress ${s.storedLevel}, level ${s.level} on a damaged value`);
      const aside = await page.evaluate(() => localStorage.getItem('softmerge.damaged/LevelProgress'));
      expect(aside === 'i:3x', `set aside: ${JSON.stringify(aside)}`);
      expect(errors.length === 1 && /LevelProgress.*unreadable/.test(errors[0]), `errors: ${JSON.stringify(errors)}`);
      await page.evaluate(() => localStorage.clear());
      await page.close();
    });

    let play = null;
    await check('a touch on the launcher, dragged sideways and released, fires a ball', async () => {
      // Level 1 again: the progress stored above is cleared first.
      play = await open(browser, `${base}?seed=7`, { width: 360, height: 640, scale: 2 });
      await play.evaluate(() => localStorage.clear());
      await play.goto(`${base}?seed=7`, { waitUntil: 'load' });
      const at = await launcherOnPage(play);
      const before = await until(play, 'the first preview ball', (x) => x.frames > 60, 30);
      await touchDrag(play, at, { x: at.x + at.width * 0.15, y: at.y }, 6);
      const after = await until(play, 'a shot', (x) => x.totalShots > before.totalShots, 20);
      expect(after.totalShots === before.totalShots + 1, `${after.totalShots - before.totalShots} shots from one gesture`);
    });

    await check('the screenshot shows the tray, the balls with their numbers and the HUD', async () => {
      expect(play, 'no page from the touch check');
      await sleep(1500);  // the shot lands
      const file = path.join(artifacts, 'web_play.png');
      await play.screenshot({ path: file });
      const img = decodePng(fs.readFileSync(file));
      const { width: w, height: h } = img;
      const px = (x, y) => img.pixel(Math.round(x), Math.round(y));
      const near = (p, r, g, b, tol) => Math.abs(p[0] - r) <= tol && Math.abs(p[1] - g) <= tol && Math.abs(p[2] - b) <= tol;
      const colours = new Set();
      let dark = 0, sky = 0, glass = 0;
      for (let y = 0; y < h; y++) {
        for (let x = 0; x < w; x++) {
          const p = px(x, y);
          colours.add((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
          if (p[0] + p[1] + p[2] < 3 * 110) dark++;
          if (near(p, 0x4f, 0xc3, 0xf7, 40)) sky++;  // the colour of a 2
          // The tray's glass walls: bright and bluish over the warm background, in the lower half.
          if (y > h / 2 && p[2] > p[0] + 4 && p[0] > 200) glass++;
        }
      }
      expect(colours.size > 200, `${colours.size} colours: no rendered scene`);
      expect(dark > w * h / 1000, `${dark} dark pixels: no outlined numbers or HUD text`);
      expect(sky > w * h / 400, `${sky} pixels of a 2's colour: no ball of 2`);
      expect(glass > w * h / 200, `${glass} glass pixels: no tray`);
      // The number on a ball: dark outline pixels inside the ball-coloured blob around the preview.
      let digits = 0, blob = 0;
      const at = await launcherOnPage(play);
      const scale = w / (await play.evaluate(() => window.innerWidth));
      for (let y = at.y * scale - 40 * scale; y < at.y * scale + 40 * scale; y++)
        for (let x = at.x * scale - 40 * scale; x < at.x * scale + 40 * scale; x++) {
          const p = px(Math.min(Math.max(x, 0), w - 1), Math.min(Math.max(y, 0), h - 1));
          if (p[0] + p[1] + p[2] < 3 * 140) digits++;
          else if (Math.max(...p) - Math.min(...p) > 60) blob++;
        }
      expect(blob > 200 && digits > 20, `around the launcher: ${blob} ball pixels, ${digits} digit pixels`);
      // The HUD: the level pill at the top left is near white over the pastel background.
      const pill = px(w * 28 / 540, h * 46 / 960);
      expect(near(pill, 255, 255, 255, 24), `level pill pixel ${pill.slice(0, 3)}`);
    });

    if (figures) {
      await check('figures: first frame and download size', async () => {
        const times = [];
        for (let i = 0; i < 3; i++) {
          const page = await open(browser, `${base}?seed=7`, { width: 360, height: 640, scale: 2 });
          const s = await until(page, 'the first frame', (x) => x.started && x.frames > 0 && x.firstFrameAt, 30);
          times.push(s.firstFrameAt);
          await page.close();
        }
        let gz = 0, raw = 0;
        for (const f of ['index.html', 'softmerge.js', 'softmerge.wasm', 'softmerge.data']) {
          const bytes = fs.readFileSync(path.join(site, f));
          raw += bytes.length;
          gz += zlib.gzipSync(bytes, { level: 9 }).length;
        }
        times.sort((a, b) => a - b);
        const line = `web figures: download ${(gz / 1e6).toFixed(2)} MB gzip (${(raw / 1e6).toFixed(2)} MB raw: ` +
          `wasm + js + content + page); first frame drawn ${times[1].toFixed(0)} ms after navigation ` +
          `(median of 3, fastest ${times[0].toFixed(0)} ms; headless Chromium, SwiftShader)`;
        console.log(line);
        fs.writeFileSync(path.join(artifacts, 'figures.txt'), line + '\n');
      });
    }

    await check('the server shows the site folder only', async () => {
      const http = require('http');
      const get = (p) => new Promise((resolve, reject) => {
        http.get({ host: '127.0.0.1', port: server.address().port, path: p }, (res) => {
          res.resume();
          resolve(res.statusCode);
        }).on('error', reject);
      });
      expect(await get('/softmerge.wasm') === 200, 'the wasm is not served');
      for (const p of ['/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt', '/..%2fCMakeCache.txt', '/%2e%2e%2f%2e%2e/run',
        '/nothing.js', '/index.html%00.js'])
        expect(await get(p) >= 400, `${p} answered ${await get(p)}`);
    });

    await check('nothing at console error level, no page errors', async () => {
      expect(browser.problems.length === 0, browser.problems.join('\n'));
    });
  } finally {
    if (browser) await browser.close().catch(() => {});
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().then(() => {
  const failed = results.filter((r) => r[1]).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}, (e) => {
  console.log(`web: ${e.stack || e}`);
  console.log(`0 passed, 1 failed`);
  process.exit(1);
});
