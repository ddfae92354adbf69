// What the browser tests and the figures share: the build folder served on
// 127.0.0.1, Debian's Chromium started headless on SwiftShader's WebGL, a page
// with its console kept, finger taps, and a PNG reader for screenshots.

import { createServer } from 'node:http';
import { readFile, mkdtemp, rm, access } from 'node:fs/promises';
import { constants as fsConstants } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

export const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
export const buildDir = process.env.CONVOY_WEB_BUILD || path.join(root, 'build/web');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };

// The folder on 127.0.0.1. `site.folder` may change (a new build is served at the
// same address), and `site.down` answers every request with 503, as a network that is gone.
export async function serve(folder = buildDir) {
  const site = { folder, down: false, requests: [] };
  const server = createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    site.requests.push(name);
    if (site.down) {
      res.writeHead(503);
      res.end();
      return;
    }
    const file = path.join(site.folder, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store' });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  site.server = server;
  site.url = `http://127.0.0.1:${server.address().port}`;
  return site;
}

async function executable(file) {
  try {
    await access(file, fsConstants.X_OK);
    return true;
  } catch {
    return false;
  }
}

export async function findChromium() {
  if (process.env.CONVOY_CHROMIUM) {
    if (await executable(process.env.CONVOY_CHROMIUM)) return process.env.CONVOY_CHROMIUM;
    throw new Error(`CONVOY_CHROMIUM=${process.env.CONVOY_CHROMIUM} is not an executable`);
  }
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      if (dir && (await executable(path.join(dir, name)))) return path.join(dir, name);
    }
  }
  throw new Error('no chromium on PATH (scripts/setup web installs it; CONVOY_CHROMIUM names another)');
}

export async function launch() {
  const profile = await mkdtemp(path.join(tmpdir(), 'convoy-chromium-'));
  const args = ['--headless', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--window-size=1280,720',
    // As a phone's browser: no sound before the player touches the page.
    '--autoplay-policy=user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: await findChromium(), headless: true, args,
    ignoreDefaultArgs: ['--user-data-dir'], defaultViewport: null });
  return {
    browser,
    async close() {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// A page of the game in a landscape phone-sized view with touch, whose
// console lines are kept: `errors` has every console error and page fault.
// `beforeLoad` runs in the page before any of its scripts (a spy on a browser call).
export async function openGame(browser, url, { width = 960, height = 540, beforeLoad } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, hasTouch: true, isMobile: true, isLandscape: width > height,
    deviceScaleFactor: 1 });
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  const lines = [];
  const errors = [];
  page.on('console', (m) => {
    lines.push(m.text());
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('requestfailed', (r) => errors.push(`request failed: ${r.url()}`));
  await page.goto(url);
  return { page, lines, errors };
}

export async function waitForLine(lines, pattern, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const line = lines.find((l) => pattern.test(l));
    if (line) return line;
    if (Date.now() > end) throw new Error(`no console line matching ${pattern} in ${timeoutMs} ms`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

export async function firstFrame(page, timeoutMs = 60000) {
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.convoyFirstFrameAt !== undefined,
    { timeout: timeoutMs });
}

// Where the game draws the button a scenario would call `word`, or null.
// The game answers in the canvas's own pixels; the canvas sits inside the page's safe area.
export async function where(page, word) {
  const at = await page.evaluate((w) => {
    const answer = Module.ccall('convoy_where', 'string', ['string'], [w]);
    const box = Module.canvas.getBoundingClientRect();
    return answer ? { answer, left: box.left, top: box.top, scale: box.width / Module.canvas.width } : null;
  }, word);
  if (!at) return null;
  const [x, y] = at.answer.split(',').map(Number);
  return { x: at.left + x * at.scale, y: at.top + y * at.scale };
}

// Polls `probe` until it gives a true value, through the page's own reloads.
export async function eventually(probe, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    try {
      const value = await probe();
      if (value) return value;
    } catch {
      // The page went while it was asked (a reload of its own): ask again.
    }
    if (Date.now() > end) throw new Error(`${what}: not within ${timeoutMs} ms`);
    await new Promise((r) => setTimeout(r, 150));
  }
}

export async function waitForButton(page, word, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const at = await where(page, word);
    if (at) return at;
    if (Date.now() > end) throw new Error(`no pressable "${word}" on screen in ${timeoutMs} ms`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// A finger down and up at `at`, as a phone sends it.
export async function tap(page, at) {
  await page.touchscreen.touchStart(at.x, at.y);
  await new Promise((r) => setTimeout(r, 80));
  await page.touchscreen.touchEnd();
}

export async function pref(page, key) {
  return page.evaluate((k) => Module.ccall('convoy_pref', 'number', ['string'], [k]), key);
}

// PNG (8-bit RGB or RGBA, not interlaced, as Chromium writes them) to pixels.
export function decodePng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('ascii', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6))
        throw new Error(`PNG kind not read here (depth ${depth}, colour ${colour}, interlace ${interlace})`);
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = v & 0xff;
    }
  }
  return { width, height, channels, pixels };
}

// How much of a picture is drawn: distinct colours (quantised) and the share of non-black pixels.
export function pictureStats(png) {
  const colours = new Set();
  let lit = 0;
  const { width, height, channels, pixels } = png;
  for (let i = 0; i < width * height; i++) {
    const r = pixels[i * channels], g = pixels[i * channels + 1], b = pixels[i * channels + 2];
    colours.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
    if (r + g + b > 30) lit++;
  }
  return { colours: colours.size, litShare: lit / (width * height) };
}

// Taps the control `word` as a player would: a full-screen ad in the way is closed first.
export async function pressPastAds(page, word, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    const close = await where(page, 'close-ad');
    if (close) await tap(page, close);
    const at = await where(page, word);
    if (at && !close) return tap(page, at);
    await new Promise((r) => setTimeout(r, 200));
  }
  throw new Error(`no "${word}" to press in ${timeoutMs} ms`);
}

// Closes every full-screen ad as soon as it may be closed, until stopped.
export function keepClosingAds(page) {
  let busy = false;
  const timer = setInterval(async () => {
    if (busy) return;
    busy = true;
    try {
      const close = await where(page, 'close-ad');
      if (close) await tap(page, close);
    } catch {
      // The page went: the next tick stops with it.
    }
    busy = false;
  }, 300);
  return () => clearInterval(timer);
}

export async function driving(page) {
  const text = await page.evaluate(() => Module.ccall('convoy_driving', 'string', [], []));
  const [throttle, brake, steer] = text.split(',').map(Number);
  return { throttle, brake, steer };
}

export async function setPref(page, key, value) {
  await page.evaluate((k, v) => Module.ccall('convoy_set_pref', null, ['string', 'number'], [k, v]), key, value);
}

// The text a label at a scene path shows (its English text).
export async function text(page, scenePath) {
  return page.evaluate((p) => Module.ccall('convoy_text', 'string', ['string'], [p]), scenePath);
}

// Waits until the page is run by its service worker (the offline copy is complete).
export async function offlineCopyReady(page, timeoutMs = 60000) {
  await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return !!(registration && registration.active && registration.active.state === 'activated' &&
      navigator.serviceWorker.controller);
  }, { timeout: timeoutMs, polling: 200 });
}
