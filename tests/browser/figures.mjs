// The browser build's figures for docs/WEB-NOTES.md: sizes (raw and
// gzipped), time to the first frame, and the frame rate on level 0 in
// headless Chromium on SwiftShader; writes a screenshot of level 0 to the
// path given (default build/web/browser-tests/level0.png). Measures only:
// nothing here passes or fails on a number.
//   node tests/browser/figures.mjs [SCREENSHOT]

import { readFile, stat, mkdir } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import * as h from './harness.mjs';

const shotPath = process.argv[2] || path.join(h.buildDir, 'browser-tests', 'level0.png');
const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;

for (const name of ['convoy.wasm', 'convoy.data', 'convoy.js', 'convoy.html']) {
  const file = path.join(h.buildDir, name);
  const body = await readFile(file);
  console.log(`${name}: ${kb((await stat(file)).size)} raw, ${kb(gzipSync(body, { level: 9 }).length)} gzipped`);
}

const site = await h.serve();
const chromium = await h.launch();
const renderer = async (page) => page.evaluate(() => {
  const gl = document.createElement('canvas').getContext('webgl2');
  return gl ? gl.getParameter(gl.VERSION) : 'no WebGL 2';
});
const fps = async (page, seconds) => {
  const count = () => page.evaluate(() => Module.ccall('convoy_frames', 'number', [], []));
  const a = await count();
  const t = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  return ((await count()) - a) / ((Date.now() - t) / 1000);
};
try {
  const firsts = [];
  for (let i = 0; i < 3; i++) {
    const { page } = await h.openGame(chromium.browser, `${site.url}/convoy.html?fresh`);
    await h.firstFrame(page);
    firsts.push(await page.evaluate(() => Module.convoyFirstFrameAt));
    if (i === 0) console.log(`WebGL: ${await renderer(page)}`);
    await page.close();
  }
  console.log(`first frame after navigation: ${firsts.map((t) => t.toFixed(0)).join(', ')} ms`);

  const { page } = await h.openGame(chromium.browser, `${site.url}/convoy.html?fresh`);
  await h.firstFrame(page);
  console.log(`menu: ${(await fps(page, 5)).toFixed(1)} frames/s`);
  const press = (word) => h.pressPastAds(page, word);
  await press('START');
  await new Promise((r) => setTimeout(r, 500));
  await press('SELECTIONBUTTON');
  await new Promise((r) => setTimeout(r, 500));
  await press('0');
  // Ads that come up during the level are closed as they may be.
  const stopClosing = h.keepClosingAds(page);
  // The gameplay scene is up once the autopilot finds a truck to drive.
  const end = Date.now() + 30000;
  await page.waitForFunction(() => Module.ccall('convoy_pref', 'number', ['string'], ['LEVEL_NO']) === 0,
    { timeout: 30000 });
  await new Promise((r) => setTimeout(r, 3000));
  console.log(`level 0, opening cut scene: ${(await fps(page, 10)).toFixed(1)} frames/s`);
  // The card comes away with its OK, as a player sends it; the autopilot then drives once the
  // opening hands over, and the figure is taken on the road, above 30 km/h.
  const ok = '/Canvas/Instructions/Instruction0/Hint0/OkButton';
  if (await h.where(page, ok)) await press(ok);
  let why = 'not tried';
  while (Date.now() < end + 30000) {
    why = await page.evaluate(() => Module.ccall('convoy_autopilot', 'string', [], []));
    if (why === '') break;
    await new Promise((r) => setTimeout(r, 500));
  }
  if (why !== '') console.log(`the autopilot did not start: ${why}`);
  // A build without the speed probe (an older one, measured side by side) reports none.
  const speed = () => page.evaluate(() => {
    try { return Module.ccall('convoy_speed', 'number', [], []); } catch (e) { return NaN; }
  });
  // Counted only over whole seconds the truck spends above 30 km/h (the camp, the barriers and
  // the checkpoints stop it), up to ten of them, within two minutes of play.
  const frames = () => page.evaluate(() => Module.ccall('convoy_frames', 'number', [], []));
  let counted = 0, seconds = 0, slices = 0;
  const stop = Date.now() + 120000;
  if (Number.isNaN(await speed())) {
    await new Promise((r) => setTimeout(r, 20000));  // past the opening, on the road
    counted = await fps(page, 10) * 10;
    seconds = 10;
  }
  while (seconds < 10 && Date.now() < stop) {
    if ((await speed()) < 30) {
      await new Promise((r) => setTimeout(r, 100));
      continue;
    }
    const a = await frames(), t = Date.now();
    await new Promise((r) => setTimeout(r, 1000));
    const n = (await frames()) - a, dt = (Date.now() - t) / 1000;
    if ((await speed()) < 30) continue;
    counted += n;
    seconds += dt;
    ++slices;
  }
  const card = await h.where(page, ok);
  console.log(`level 0, driving on autopilot (card ${card ? 'still open' : 'dismissed'}, ` +
    `${slices ? `${slices} whole seconds above 30 km/h` : 'speed not known: 10 s from 20 s on the road'}): ` +
    `${seconds ? (counted / seconds).toFixed(1) : 'no'} frames/s`);
  await mkdir(path.dirname(shotPath), { recursive: true });
  await page.screenshot({ path: shotPath });
  console.log(`screenshot: ${shotPath}`);
  stopClosing();
} finally {
  await chromium.close();
  site.server.close();
}
