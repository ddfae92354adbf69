// The screens a player meets, in headless Chromium on the browser build, each
// at 16:9 (1280x720) and 19.5:9 (1560x720), in English and French, with the
// colour-blind cues off and on: the first screen, settings and the device
// page, the menu, the garage (and a refused purchase), the level list, the
// level list's ad or the loading screen, level 0's opening, the card after
// SKIP, a few seconds on the pedal, the pause panel and the quit question,
// written as NAME_ASPECT_LANG_cCUES.png for looking at. Passes or fails on
// nothing: what could not be reached is listed in log.txt beside them.
//   node tests/browser/screens.mjs [FOLDER]    (default build/web/screens/)
import path from 'node:path';
import { mkdir, writeFile } from 'node:fs/promises';
import * as h from './harness.mjs';

const out = process.argv[2] || path.join(h.buildDir, 'screens');
await mkdir(out, { recursive: true });
const site = await h.serve();
const chromium = await h.launch();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const sizes = [['169', 1280, 720], ['195', 1560, 720]];
const log = [];
try {
  for (const [aspect, width, height] of sizes) {
    for (const lang of ['en', 'fr']) {
      for (const cues of [false, true]) {
        const tag = `${aspect}_${lang}_c${cues ? 1 : 0}`;
        const { page, errors } = await h.openGame(chromium.browser, `${site.url}/convoy.html?fresh`, { width, height });
        const shot = async (name) => {
          await sleep(300);
          await page.screenshot({ path: path.join(out, `${name}_${tag}.png`) });
        };
        try {
          await h.firstFrame(page);
          await sleep(1500);
          await shot('first');
          const press = (word) => h.pressPastAds(page, word, 20000);
          await press('OPENSETTINGS');
          if (lang === 'fr') await press('LANGUAGE');
          if (cues) await press('CUES');
          await shot('settings');
          await press('OPENDEVICE');
          await shot('device');
          await press('CLOSEDEVICE');
          await press('CLOSESETTINGS');
          await sleep(500);
          await shot('menu');
          await press('START');
          await shot('garage');
          await press('RIGHTBUTTON');
          await press('BUYCARS');
          await shot('garage_short');
          await press('LIFTBUTTON');
          await press('SELECTIONBUTTON');
          await shot('levels');
          await press('0');
          await sleep(200);
          await shot('loading_or_ad');
          const stop = h.keepClosingAds(page);
          await sleep(5000);
          await shot('opening');
          await press('SkipButton');
          await sleep(800);
          await shot('card');
          const gas = await h.where(page, 'TRUCK_CONTROLER.gas');
          if (gas) {
            await page.touchscreen.touchStart(gas.x, gas.y);
            await sleep(3000);
            await page.touchscreen.touchEnd();
          }
          await shot('driving');
          stop();
          await press('PAUSEGAME');
          await sleep(500);
          const close = await h.where(page, 'close-ad');
          if (close) await h.tap(page, close);
          await shot('pause');
          await press('MAINMENU');
          const stop2 = h.keepClosingAds(page);
          await sleep(3000);
          stop2();
          await press('EXITGAME');
          await sleep(800);
          const close2 = await h.where(page, 'close-ad');
          if (close2) await h.tap(page, close2);
          await shot('quit');
        } catch (e) {
          log.push(`${tag}: ${e.message}`);
          await page.screenshot({ path: path.join(out, `failed_${tag}.png`) });
        }
        if (errors.length) log.push(`${tag}: page errors: ${errors.join(' | ')}`);
        await page.close();
      }
    }
  }
} finally {
  await chromium.close?.();
  await chromium.browser?.close?.();
  site.server.close();
}
await writeFile(path.join(out, 'log.txt'), log.join('\n') + '\n');
console.log(log.join('\n') || 'all screens taken');
