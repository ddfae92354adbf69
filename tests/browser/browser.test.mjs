// The browser build played in Debian's headless Chromium: the page loads
// clean, the menu is drawn, a finger on START reaches the garage, level 0 is
// won by its scenario inside the page, and a reload keeps what that play
// saved. Run through tests/browser/run (scripts/test runs it), which builds
// build/web/ first.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFile, mkdir } from 'node:fs/promises';
import path from 'node:path';
import * as h from './harness.mjs';

let site;
let chromium;

before(async () => {
  site = await h.serve();
  chromium = await h.launch();
});

after(async () => {
  await chromium?.close();
  site?.server.close();
});

test('the menu loads without a console error and is drawn', async () => {
  const { page, errors } = await h.openGame(chromium.browser, `${site.url}/convoy.html?fresh`);
  await h.firstFrame(page);
  await h.waitForButton(page, 'START');
  await new Promise((r) => setTimeout(r, 500));  // a few frames past the first
  const shot = await page.screenshot();
  await mkdir(path.join(h.buildDir, 'browser-tests'), { recursive: true });
  await writeFile(path.join(h.buildDir, 'browser-tests', 'menu.png'), shot);
  const stats = h.pictureStats(h.decodePng(shot));
  // The menu is a green field with panels, buttons and an ad banner: many colours, nothing black.
  assert.ok(stats.colours >= 8, `only ${stats.colours} colours on the page`);
  assert.ok(stats.litShare > 0.9, `only ${(stats.litShare * 100).toFixed(1)}% of the page is drawn`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a tap on START reaches the garage, and the touch starts the audio', async () => {
  const { page, errors } = await h.openGame(chromium.browser, `${site.url}/convoy.html?fresh`);
  await h.firstFrame(page);
  const start = await h.waitForButton(page, 'START');
  assert.equal(await h.where(page, 'SELECTIONBUTTON'), null, 'the garage is up before the tap');
  await h.tap(page, start);
  const select = await h.waitForButton(page, 'SELECTIONBUTTON', 10000);
  assert.ok(select.x > 0 && select.y > 0);
  assert.equal(await h.where(page, 'START'), null, 'the menu is still up after the tap');
  const audio = await page.evaluate(() => Module.SDL2?.audioContext?.state ?? 'none');
  assert.equal(audio, 'running');
  await page.screenshot({ path: path.join(h.buildDir, 'browser-tests', 'garage.png') });
  assert.deepEqual(errors, []);
  await page.close();
});

test('the page plays level 0 to its win from a scenario, and a reload keeps the cash', async () => {
  const played = await h.openGame(chromium.browser,
    `${site.url}/convoy.html?fresh&keep&scenario=level0_troop_pickup.scn`);
  const verdict = await h.waitForLine(played.lines, /^\d+ passed, \d+ failed$/, 180000);
  assert.equal(verdict, '1 passed, 0 failed', played.lines.join('\n'));
  // Saved once the page's mirror has caught up with the store's last write.
  await played.page.waitForFunction(() => Module.convoyStore.flushes > 0 && !Module.convoyStore.busy &&
    !Module.convoyStore.again, { timeout: 10000 });
  assert.deepEqual(played.errors, []);
  await played.page.close();

  const reloaded = await h.openGame(chromium.browser, `${site.url}/convoy.html`);
  await h.firstFrame(reloaded.page);
  assert.equal(await h.pref(reloaded.page, 'score'), 60, 'the three checkpoints paid 10, 20 and 30');
  assert.equal(await h.pref(reloaded.page, 'LevelsUnlockeds1'), 1, 'level 1 is open');

  // And what the running game saves survives the page's own reload.
  await reloaded.page.reload();
  await h.firstFrame(reloaded.page);
  assert.equal(await h.pref(reloaded.page, 'score'), 60);
  assert.deepEqual(reloaded.errors, []);
  await reloaded.page.close();
});

test('a hidden page pauses the game and stops its frames', async () => {
  const { page, errors } = await h.openGame(chromium.browser, `${site.url}/convoy.html?fresh`);
  await h.firstFrame(page);
  await h.waitForButton(page, 'START');
  const ticks = () => page.evaluate(() => Module.ccall('convoy_frames', 'number', [], []));
  const paused = () => page.evaluate(() => Module.ccall('convoy_paused', 'number', [], []));
  assert.equal(await paused(), 0);
  // The page as a phone leaves it when the player switches apps (headless
  // Chromium never hides a page of its own accord).
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  assert.equal(await paused(), 1, 'the scripts were not told of the pause');
  const before = await ticks();
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(await ticks(), before, 'frames ran while the page was hidden');
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  assert.equal(await paused(), 0);
  await new Promise((r) => setTimeout(r, 300));
  assert.ok((await ticks()) > before, 'frames did not come back');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a link opens in a new tab', async () => {
  const { page, errors } = await h.openGame(chromium.browser, `${site.url}/convoy.html?fresh`);
  await h.firstFrame(page);
  const opened = chromium.browser.waitForTarget(
    (t) => t.type() === 'page' && t.url().endsWith('/privacy'), { timeout: 10000 });
  await h.tap(page, await h.waitForButton(page, 'PRIVACY'));
  const tab = await opened;
  assert.equal(tab.opener()?.url(), page.url(), 'the game page is not what opened the tab');
  await (await tab.page())?.close();
  assert.deepEqual(errors, []);
  await page.close();
});

test('quitting goes back to the page start screen', async () => {
  const { page, errors } = await h.openGame(chromium.browser, `${site.url}/convoy.html?fresh`);
  await h.firstFrame(page);
  assert.equal(await page.evaluate(() => document.getElementById('start').hidden), true);
  await h.tap(page, await h.waitForButton(page, 'EXITGAME'));
  // The exit question comes with an interstitial once one has loaded: closed as a player would.
  const end = Date.now() + 10000;
  for (;;) {
    const close = await h.where(page, 'close-ad');
    const yes = await h.where(page, 'YES');
    if (close) await h.tap(page, close);
    else if (yes) break;
    assert.ok(Date.now() < end, 'no exit question');
    await new Promise((r) => setTimeout(r, 100));
  }
  await h.tap(page, await h.waitForButton(page, 'YES'));
  await page.waitForFunction(() => !document.getElementById('start').hidden, { timeout: 10000 });
  const frames = await page.evaluate(() => Module.ccall('convoy_frames', 'number', [], []));
  assert.equal(frames, 0, 'the game still runs behind the start screen');
  assert.deepEqual(errors, []);
  await page.close();
});

test('two thumbs drive at once: gas with one, steering with the other', async () => {
  const { page, errors } = await h.openGame(chromium.browser, `${site.url}/convoy.html?fresh`);
  await h.firstFrame(page);
  await h.pressPastAds(page, 'START');
  await h.pressPastAds(page, 'SELECTIONBUTTON');
  await h.pressPastAds(page, '0');
  const stopClosing = h.keepClosingAds(page);
  try {
    // The driving controls come once level 0's opening (25 s) is over.
    const gasAt = await h.waitForButton(page, '/Canvas/Controls/Gas', 60000);
    const leftAt = await h.waitForButton(page, '/Canvas/Controls/Left', 5000);
    const gas = await page.touchscreen.touchStart(gasAt.x, gasAt.y);
    const left = await page.touchscreen.touchStart(leftAt.x, leftAt.y);
    await new Promise((r) => setTimeout(r, 300));
    const both = await h.driving(page);
    assert.equal(both.throttle, 1, JSON.stringify(both));
    assert.ok(both.steer < 0, `steering ${both.steer} with a thumb on LEFT`);
    await left.end();
    await new Promise((r) => setTimeout(r, 300));
    const gasOnly = await h.driving(page);
    assert.equal(gasOnly.throttle, 1, 'lifting the steering thumb let go of the gas');
    assert.equal(gasOnly.steer, 0);
    await gas.end();
    await new Promise((r) => setTimeout(r, 300));
    assert.equal((await h.driving(page)).throttle, 0);
  } finally {
    stopClosing();
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('in wheel mode a finger turns the on-screen wheel, and it springs back when let go', async () => {
  const { page, errors } = await h.openGame(chromium.browser, `${site.url}/convoy.html?fresh`);
  await h.firstFrame(page);
  await h.pressPastAds(page, 'OPENSETTINGS');
  await h.pressPastAds(page, 'CONTROLMODE');
  // The press lands in the game's next frame.
  for (let i = 0; i < 20 && (await h.pref(page, 'TRUCK_CONTROL')) !== 1; ++i)
    await new Promise((res) => setTimeout(res, 100));
  assert.equal(await h.pref(page, 'TRUCK_CONTROL'), 1, 'the settings did not choose the wheel');
  await h.pressPastAds(page, 'CLOSESETTINGS');
  await h.pressPastAds(page, 'START');
  await h.pressPastAds(page, 'SELECTIONBUTTON');
  await h.pressPastAds(page, '0');
  const stopClosing = h.keepClosingAds(page);
  try {
    // The wheel comes with the driving controls once level 0's opening is over; LEFT never does.
    const centre = await h.waitForButton(page, '/Canvas/Controls/Wheel', 60000);
    assert.equal(await h.where(page, '/Canvas/Controls/Left'), null, 'LEFT is on screen in wheel mode');
    // A quarter turn clockwise, the finger sweeping from the wheel's top to its right along the rim.
    const r = 50;
    const finger = await page.touchscreen.touchStart(centre.x, centre.y - r);
    for (let i = 1; i <= 9; ++i) {
      const a = (i / 9) * (Math.PI / 2);
      await finger.move(centre.x + r * Math.sin(a), centre.y - r * Math.cos(a));
      await new Promise((res) => setTimeout(res, 30));
    }
    await new Promise((res) => setTimeout(res, 300));
    const held = await h.driving(page);
    // 90 degrees of the wheel's 135 to full lock: two thirds of full right.
    assert.ok(held.steer > 0.5 && held.steer < 0.8, `steering ${held.steer} with the wheel a quarter turned`);
    await finger.end();
    await new Promise((res) => setTimeout(res, 600));
    assert.equal((await h.driving(page)).steer, 0, 'the wheel did not spring back within half a second');
  } finally {
    stopClosing();
  }
  assert.deepEqual(errors, []);
  await page.close();
});
