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
  let why = 'not tried';
  while (Date.now() < end + 30000) {
    why = await page.evaluate(() => Module.ccall('convoy_autopilot', 'string', [], []));
    if (why === '') break;
    await new Promise((r) => setTimeout(r, 500));
  }
  if (why !== '') console.log(`the autopilot did not start: ${why}`);
  await new Promise((r) => setTimeout(r, 20000));  // past the opening, on the road
  console.log(`level 0, driving on autopilot: ${(await fps(page, 10)).toFixed(1)} frames/s`);
  await mkdir(path.dirname(shotPath), { recursive: true });
  await page.screenshot({ path: shotPath });
  console.log(`screenshot: ${shotPath}`);
  stopClosing();
} finally {
  await chromium.close();
  site.server.close();
}
