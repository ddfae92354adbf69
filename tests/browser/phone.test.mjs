// The browser build as a phone app, in Debian's headless Chromium: installable
// (the manifest as Chromium reads it, the icons at their sizes), offline after
// the first visit (the DevTools protocol's offline mode, the server gone too),
// a new build taken whole at the next start, the save code out and back in,
// persistent storage asked, tilt steering from an emulated orientation, the
// buzzes of a won level, the "turn" screen in portrait, a finger's reach, and
// the page's own texts in the player's language.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { cp, mkdtemp, rm, appendFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import path from 'node:path';
import * as h from './harness.mjs';

let chromium;
const cleanups = [];

before(async () => {
  chromium = await h.launch();
});

after(async () => {
  await chromium?.close();
  for (const c of cleanups) await c();
});

// Each of these gets its own address: a service worker belongs to one, and stays.
async function site(folder) {
  const s = await h.serve(folder);
  cleanups.push(() => s.server.close());
  return s;
}

const device = '/Canvas/SettingsPanel/DevicePanel';

// A copy of the build with a change, stamped as the build stamps itself: a new build.
async function newBuild(from) {
  const folder = await mkdtemp(path.join(tmpdir(), 'convoy-build-'));
  cleanups.push(() => rm(folder, { recursive: true, force: true }));
  await cp(from, folder, { recursive: true,
    filter: (f) => !/\.(a|ninja)$|CMakeFiles|CMakeCache|\/src$|browser-tests/.test(f) });
  return folder;
}
function stamp(folder) {
  const out = execFileSync('python3', [path.join(h.root, 'src/app/web/stamp.py'), folder,
    path.join(h.root, 'src/app/web')], { encoding: 'utf8' });
  return /build ([0-9a-f]+)/.exec(out)[1];
}

// The build the settings show, once the menu with them is up.
async function shownVersion(page, expected) {
  const where = `${device}/VersionText`;
  await h.eventually(async () => (await h.text(page, where)) !== '', 30000, 'the settings show a version');
  assert.equal(await h.text(page, where), expected);
}

function pngSize(buffer) {
  assert.equal(buffer.readUInt32BE(0), 0x89504e47, 'not a PNG');
  return [buffer.readUInt32BE(16), buffer.readUInt32BE(20)];
}

test('the manifest is served, Chromium reads it without a fault, and the icons are the sizes it names', async () => {
  const s = await site();
  const { page, errors } = await h.openGame(chromium.browser, `${s.url}/convoy.html?fresh`);
  await h.firstFrame(page);
  const cdp = await page.createCDPSession();
  const manifest = await cdp.send('Page.getAppManifest');
  assert.match(manifest.url, /convoy\.webmanifest$/);
  assert.deepEqual(manifest.errors, [], JSON.stringify(manifest.errors));
  const parsed = JSON.parse(manifest.data);
  assert.equal(parsed.display, 'fullscreen');
  assert.equal(parsed.orientation, 'landscape');
  assert.equal(parsed.name, 'Convoy');
  assert.match(parsed.theme_color, /^#[0-9a-f]{6}$/);
  const sizes = new Set();
  for (const icon of parsed.icons) {
    const response = await fetch(new URL(icon.src, manifest.url));
    assert.equal(response.status, 200, icon.src);
    assert.equal(response.headers.get('content-type'), 'image/png');
    const [w, hgt] = pngSize(Buffer.from(await response.arrayBuffer()));
    assert.equal(`${w}x${hgt}`, icon.sizes, icon.src);
    sizes.add(`${icon.sizes} ${icon.purpose}`);
  }
  for (const needed of ['192x192 any', '512x512 any', '512x512 maskable']) assert.ok(sizes.has(needed), needed);
  // Once the offline copy runs the page, Chromium finds nothing that stops an install.
  await h.offlineCopyReady(page);
  const installable = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installable.installabilityErrors, [], JSON.stringify(installable.installabilityErrors));
  assert.deepEqual(errors, []);
  await page.close();
});

test('after one visit the game starts with no network, and level 0 plays to its win', async () => {
  const s = await site();
  const first = await h.openGame(chromium.browser, `${s.url}/convoy.html?fresh`);
  await h.firstFrame(first.page);
  await h.offlineCopyReady(first.page);
  await first.page.close();

  const { page, lines, errors } = await h.openGame(chromium.browser, 'about:blank');
  await page.setOfflineMode(true);
  s.down = true;
  const asked = s.requests.length;
  await page.goto(`${s.url}/convoy.html?fresh`);
  await h.firstFrame(page);
  await h.waitForButton(page, 'START');
  await page.goto(`${s.url}/convoy.html?fresh&scenario=level0_troop_pickup.scn`);
  const verdict = await h.waitForLine(lines, /^\d+ passed, \d+ failed$/, 180000);
  assert.equal(verdict, '1 passed, 0 failed', lines.join('\n'));
  // Only the browser's own look for a newer service worker may knock (and find nobody).
  const fetched = s.requests.slice(asked).filter((r) => r !== '/sw.js');
  assert.deepEqual(fetched, [], 'the game fetched from the network');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a new build is taken whole at the next start, and a half-copied one never', async () => {
  const a = await newBuild(h.buildDir);
  const versionA = stamp(a);
  const s = await site(a);
  const { page, errors } = await h.openGame(chromium.browser, `${s.url}/convoy.html?fresh`);
  await h.firstFrame(page);
  await h.offlineCopyReady(page);
  await shownVersion(page, versionA);

  const b = await newBuild(a);
  await appendFile(path.join(b, 'convoy.html'), '\n<!-- the next build -->\n');
  const versionB = stamp(b);
  assert.notEqual(versionB, versionA);
  s.folder = b;
  // This start still runs the build it began with; the new one is fetched behind it.
  await page.reload();
  await h.firstFrame(page);
  await shownVersion(page, versionA);
  assert.equal(await page.evaluate(() => convoyVersion), versionA);
  await page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration())?.waiting,
    { timeout: 60000, polling: 200 });
  // The next start takes it: page, script, wasm and data of build B, and only B kept.
  await page.reload();
  await h.eventually(() => page.evaluate((v) => typeof Module !== 'undefined' && convoyVersion === v &&
    Module.convoyFirstFrameAt !== undefined, versionB), 60000, `build ${versionB} running`);
  await shownVersion(page, versionB);
  const caches = await page.evaluate(() => caches.keys());
  assert.deepEqual(caches, [`convoy-${versionB}`]);

  // A server caught mid-copy: its wasm is not the build its page names. The copy refuses it.
  const c = await newBuild(b);
  await appendFile(path.join(c, 'convoy.html'), '\n<!-- a build half copied -->\n');
  stamp(c);
  await cp(path.join(a, 'convoy.data'), path.join(c, 'convoy.data'));
  await appendFile(path.join(c, 'convoy.data'), 'x');
  s.folder = c;
  await page.reload();
  await h.firstFrame(page);
  const registration = await page.evaluate(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    await r.update().catch(() => {});
    const w = r.installing;
    if (w) {
      await new Promise((done) => {
        const settled = () => w.state === 'redundant' || w.state === 'installed' || w.state === 'activated';
        if (settled()) done();
        w.addEventListener('statechange', () => settled() && done());
      });
    }
    return { waiting: !!r.waiting, refused: w ? w.state : 'checked' };
  });
  assert.equal(registration.waiting, false, `a half-copied build was kept (${registration.refused})`);
  await page.reload();
  await h.firstFrame(page);
  await shownVersion(page, versionB);
  assert.deepEqual(errors, []);
  await page.close();
});

async function openDevicePage(page) {
  await h.pressPastAds(page, 'OPENSETTINGS');
  await h.tap(page, await h.waitForButton(page, 'OPENDEVICE'));
}

async function importCode(page, code) {
  await h.tap(page, await h.waitForButton(page, 'IMPORTSAVE'));
  await page.waitForSelector('#code:not([hidden])');
  await page.type('#code-text', code);
  await page.click('#code-ok');
}

test('a save code goes out and comes back in on another store; a bad or foreign one changes nothing', async () => {
  const s = await site();
  const played = await h.openGame(chromium.browser, `${s.url}/convoy.html?fresh`);
  await h.firstFrame(played.page);
  await h.waitForButton(played.page, 'START');
  await h.setPref(played.page, 'score', 1234);
  await h.setPref(played.page, 'LevelsUnlockeds1', 3);
  await openDevicePage(played.page);
  await h.tap(played.page, await h.waitForButton(played.page, 'EXPORTSAVE'));
  await played.page.waitForSelector('#code:not([hidden])');
  const code = await played.page.$eval('#code-text', (t) => t.value);
  assert.match(code, /^CONVOY1-[A-Za-z0-9_-]+$/);
  assert.equal(await h.text(played.page, `${device}/SaveText`), 'THE CODE IS SHOWN OVER THE GAME');
  await played.page.click('#code-ok');
  assert.deepEqual(played.errors, []);
  await played.page.close();

  const other = await h.openGame(chromium.browser, `${s.url}/convoy.html?fresh`);
  const { page } = other;
  await h.firstFrame(page);
  await h.waitForButton(page, 'START');
  assert.equal(await h.pref(page, 'score'), 0);
  await openDevicePage(page);
  for (const [bad, message] of [['hello, my save', 'THIS IS NOT A CONVOY SAVE CODE'],
    [code.slice(0, -4), 'THIS CODE IS DAMAGED OR INCOMPLETE']]) {
    await importCode(page, bad);
    await page.waitForFunction((p, m) => Module.ccall('convoy_text', 'string', ['string'], [p]) === m,
      { timeout: 5000 }, `${device}/SaveText`, message);
    assert.equal(await h.pref(page, 'score'), 0, bad);
  }
  await importCode(page, code);
  // The menu starts again on the progress that came in.
  await page.waitForFunction(() => Module.ccall('convoy_pref', 'number', ['string'], ['score']) === 1234,
    { timeout: 5000 });
  assert.equal(await h.pref(page, 'LevelsUnlockeds1'), 3);
  await h.waitForButton(page, 'START');
  assert.deepEqual(other.errors, []);
  await page.close();
});

test('persistent storage is asked for, and SETTINGS says what the browser answered', async () => {
  const s = await site();
  const { page, errors } = await h.openGame(chromium.browser, `${s.url}/convoy.html?fresh`, {
    beforeLoad: () => {
      window.convoyPersistAsked = 0;
      const persist = navigator.storage.persist.bind(navigator.storage);
      navigator.storage.persist = () => {
        window.convoyPersistAsked++;
        return persist();
      };
    },
  });
  await h.firstFrame(page);
  await page.waitForFunction(() => Module.convoyStorageState >= 2, { timeout: 10000 });
  assert.equal(await page.evaluate(() => window.convoyPersistAsked), 1);
  const granted = await page.evaluate(() => navigator.storage.persisted());
  const said = granted ? 'KEPT: ONLY YOU CAN CLEAR IT' : 'NOT GRANTED: THE BROWSER MAY CLEAR IT';
  // The settings pick the answer up at their next frame.
  await h.eventually(async () => (await h.text(page, `${device}/StorageText`)) === said, 5000, said);
  assert.deepEqual(errors, []);
  await page.close();
});

test('tilt steers level 0 from the way the phone was held when driving began', async () => {
  const s = await site();
  const { page, errors } = await h.openGame(chromium.browser, `${s.url}/convoy.html?fresh`);
  const cdp = await page.createCDPSession();
  const hold = (beta) => cdp.send('DeviceOrientation.setDeviceOrientationOverride', { alpha: 0, beta, gamma: 0 });
  await h.firstFrame(page);
  await h.waitForButton(page, 'START');
  // Landscape with its top to the left, as a phone is mostly turned: the screen's
  // horizontal is the device's long side, so a turn of the phone is its beta.
  assert.equal(await page.evaluate(() => screen.orientation.angle), 90);
  // The page's reading, for a phone held up in front of the player and turned 20 degrees
  // clockwise, either way round in landscape, and for one lying flat with its right edge dipped.
  const readings = await page.evaluate(() => [Module.convoyTiltDegrees(20, -90, 90),
    Module.convoyTiltDegrees(-20, 90, 270), Module.convoyTiltDegrees(20, 0, 90),
    Module.convoyTiltDegrees(0, 0, 90), Module.convoyTiltDegrees(0, -90, 90)]);
  for (const [i, expected] of [20, 20, 20, 0, 0].entries())
    assert.ok(Math.abs(readings[i] - expected) < 1e-9, `reading ${i}: ${readings[i]}, not ${expected}`);
  await h.setPref(page, 'TRUCK_CONTROL', 2);
  await hold(12);  // held a little turned
  await h.pressPastAds(page, 'START');
  await h.pressPastAds(page, 'SELECTIONBUTTON');
  await h.pressPastAds(page, '0');
  const stopClosing = h.keepClosingAds(page);
  try {
    await h.waitForButton(page, '/Canvas/Controls/Gas', 60000);
    assert.equal(await h.where(page, '/Canvas/Controls/Left'), null, 'tilt mode shows the steering buttons');
    await new Promise((r) => setTimeout(r, 300));
    assert.equal((await h.driving(page)).steer, 0, 'the held position is not straight ahead');
    // 16 degrees further clockwise: 2 of dead zone, then 14 of the 28 to full steer.
    await hold(28);
    await new Promise((r) => setTimeout(r, 300));
    const right = await h.driving(page);
    assert.ok(Math.abs(right.steer - 0.5) < 0.01, `steer ${right.steer} turned 16 degrees right`);
    await hold(-40);
    await new Promise((r) => setTimeout(r, 300));
    assert.equal((await h.driving(page)).steer, -1);
    // The pedals still drive beside it.
    const gasAt = await h.where(page, '/Canvas/Controls/Gas');
    const gas = await page.touchscreen.touchStart(gasAt.x, gasAt.y);
    await new Promise((r) => setTimeout(r, 300));
    assert.deepEqual(await h.driving(page), { throttle: 1, brake: 0, steer: -1 });
    await gas.end();
  } finally {
    stopClosing();
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('a won level buzzes for each checkpoint and for the win', async () => {
  const s = await site();
  const { page, lines, errors } = await h.openGame(chromium.browser,
    `${s.url}/convoy.html?fresh&scenario=level0_troop_pickup.scn`, {
      beforeLoad: () => {
        // As after the player's first touch (a scenario plays before anyone could touch).
        Object.defineProperty(navigator, 'userActivation', { get: () => ({ hasBeenActive: true, isActive: true }) });
        window.convoyBuzzes = [];
        navigator.vibrate = (pattern) => {
          window.convoyBuzzes.push(Array.isArray(pattern) ? pattern.join(',') : String(pattern));
          return true;
        };
      },
    });
  const verdict = await h.waitForLine(lines, /^\d+ passed, \d+ failed$/, 180000);
  assert.equal(verdict, '1 passed, 0 failed', lines.join('\n'));
  const buzzes = await page.evaluate(() => window.convoyBuzzes);
  // Level 0 pays three checkpoints (10, 20, 30) on the way to its win.
  assert.deepEqual(buzzes, ['30,60,30', '30,60,30', '30,60,30', '120,80,120,80,240']);
  assert.deepEqual(errors, []);
  await page.close();
});

test('held upright, a phone shows the turn screen and the game waits behind it', async () => {
  const s = await site();
  const { page, errors } = await h.openGame(chromium.browser, `${s.url}/convoy.html?fresh`,
    { width: 540, height: 960 });
  await h.firstFrame(page);
  const turnShown = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
  const ticks = () => page.evaluate(() => Module.ccall('convoy_frames', 'number', [], []));
  const paused = () => page.evaluate(() => Module.ccall('convoy_paused', 'number', [], []));
  assert.equal(await turnShown(), true);
  const text = await page.$eval('#turn', (t) => t.textContent);
  assert.match(text, /Turn the phone/);
  assert.equal(await paused(), 1, 'the scripts were not told the game is away');
  const held = await ticks();
  await new Promise((r) => setTimeout(r, 400));
  assert.equal(await ticks(), held, 'frames ran behind the turn screen');
  await page.setViewport({ width: 960, height: 540, hasTouch: true, isMobile: true, isLandscape: true,
    deviceScaleFactor: 1 });
  await page.waitForFunction(() => Module.ccall('convoy_paused', 'number', [], []) === 0, { timeout: 5000 });
  assert.equal(await turnShown(), false);
  await new Promise((r) => setTimeout(r, 300));
  assert.ok((await ticks()) > held, 'the game did not come back in landscape');
  await h.waitForButton(page, 'START');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the game stays inside the safe area of a phone with a notch', async (t) => {
  const s = await site();
  const { page, errors } = await h.openGame(chromium.browser, `${s.url}/convoy.html?fresh`);
  const cdp = await page.createCDPSession();
  try {
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, left: 48, bottom: 20, right: 32 } });
  } catch (e) {
    t.skip(`this Chromium cannot emulate a notch: ${e.message}`);
    await page.close();
    return;
  }
  await h.firstFrame(page);
  const box = await page.$eval('#canvas', (c) => c.getBoundingClientRect().toJSON());
  assert.deepEqual([box.left, box.top, box.width, box.height], [48, 0, 960 - 48 - 32, 540 - 20]);
  const start = await h.waitForButton(page, 'START');
  assert.ok(start.x > 48 && start.x < 960 - 32 && start.y < 520, JSON.stringify(start));
  await h.tap(page, start);
  await h.waitForButton(page, 'SELECTIONBUTTON', 10000);
  assert.deepEqual(errors, []);
  await page.close();
});

test('on a 5-inch phone a finger reaches a button from beside it, 56 CSS pixels and no further', async () => {
  const s = await site();
  // A 5-inch phone's page: 640x360 CSS pixels, so the design is drawn at half size.
  const { page, errors } = await h.openGame(chromium.browser, `${s.url}/convoy.html?fresh`,
    { width: 640, height: 360 });
  await h.firstFrame(page);
  await h.waitForButton(page, 'START');
  // Tapped again should the first tap come as the menu loads (a scene load lets go of a press).
  const plus = await h.eventually(async () => {
    const open = await h.where(page, '/Canvas/SettingsPanel/MasterUp');
    if (!open) await h.pressPastAds(page, 'OPENSETTINGS');
    return open;
  }, 20000, 'the settings open');
  // 104x96 design pixels, 52x48 here; a finger is given 56 (9.7 mm): 4 above its top, and
  // nothing else is above it.
  const top = plus.y - 24;
  await h.tap(page, { x: plus.x, y: top - 9 });
  await new Promise((r) => setTimeout(r, 200));
  assert.equal(await h.pref(page, 'settings.volume.master'), 0, 'a touch beyond the reach pressed it');
  await h.tap(page, { x: plus.x, y: top - 2 });
  await h.eventually(async () => (await h.pref(page, 'settings.volume.master')) === 90, 3000, 'MASTER VOLUME +');
  assert.deepEqual(errors, []);
  await page.close();
});

// A browser whose first language is French, before any of the page's scripts run.
function frenchBrowser() {
  Object.defineProperty(navigator, 'languages', { get: () => ['fr-FR', 'fr', 'en'] });
  Object.defineProperty(navigator, 'language', { get: () => 'fr-FR' });
}

const pageTexts = (page) => page.evaluate(() => ({
  lang: document.documentElement.lang,
  loading: document.getElementById('loading').textContent,
  play: document.getElementById('play').textContent,
  turn: document.querySelector('#turn [data-text]').textContent,
  cancel: document.getElementById('code-cancel').textContent,
  reload: document.getElementById('reload').textContent,
}));

test('a French browser gets the page in French before the game has a language, and its box too', async () => {
  const s = await site();
  const { page, errors } = await h.openGame(chromium.browser, `${s.url}/convoy.html?fresh`,
    { width: 540, height: 960, beforeLoad: frenchBrowser });
  // At once, before the game's script has run.
  assert.deepEqual(await pageTexts(page), { lang: 'fr', loading: 'Chargement de Convoy…', play: 'JOUER',
    turn: 'Tournez le téléphone pour jouer', cancel: 'ANNULER', reload: 'RECHARGER' });
  await h.firstFrame(page);
  // The game has no language of its own yet (its own texts are English): the browser's stays.
  assert.equal((await pageTexts(page)).turn, 'Tournez le téléphone pour jouer');
  await page.setViewport({ width: 960, height: 540, hasTouch: true, isMobile: true, isLandscape: true,
    deviceScaleFactor: 1 });
  await h.waitForButton(page, 'START');
  await openDevicePage(page);
  await h.tap(page, await h.waitForButton(page, 'IMPORTSAVE'));
  await page.waitForSelector('#code:not([hidden])');
  assert.equal(await page.$eval('#code-title', (t) => t.textContent), 'Collez ou saisissez le code d\'une partie :');
  await page.click('#code-cancel');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the page follows the language chosen in SETTINGS, and keeps it for the next start', async () => {
  const s = await site();
  const first = await h.openGame(chromium.browser, `${s.url}/convoy.html?fresh`);
  assert.equal((await pageTexts(first.page)).loading, 'Loading Convoy…');
  await h.firstFrame(first.page);
  await h.pressPastAds(first.page, 'OPENSETTINGS');
  await h.tap(first.page, await h.waitForButton(first.page, 'LANGUAGE'));
  await h.eventually(async () => (await pageTexts(first.page)).play === 'JOUER', 5000, 'the page in French');
  assert.equal((await pageTexts(first.page)).lang, 'fr');
  // The choice reaches IndexedDB before the page goes.
  await first.page.waitForFunction(() => !Module.convoyStore.busy && !Module.convoyStore.again,
    { timeout: 5000 });
  assert.deepEqual(first.errors, []);
  await first.page.close();

  // The store keeps the game's choice, and the page the same: French from its first moment.
  const again = await h.openGame(chromium.browser, `${s.url}/convoy.html`);
  assert.equal((await pageTexts(again.page)).loading, 'Chargement de Convoy…');
  await h.firstFrame(again.page);
  assert.equal((await pageTexts(again.page)).play, 'JOUER');
  assert.deepEqual(again.errors, []);
  await again.page.close();

  // A fresh store has no choice: once the game says so, the browser's language is back.
  const fresh = await h.openGame(chromium.browser, `${s.url}/convoy.html?fresh`);
  await h.firstFrame(fresh.page);
  await h.eventually(async () => (await pageTexts(fresh.page)).play === 'PLAY', 5000, 'the page in English');
  assert.deepEqual(fresh.errors, []);
  await fresh.page.close();
});
