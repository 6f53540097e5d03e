// Figures of the browser build (not a test): download size, time to the first frame, and the frame
// times of a match in headless chromium (software WebGL, 1280 x 720), to set beside the desktop's
// BM_MatchWindowed benchmark on the same machine.
//
//   node tests/web/figures.js [SECONDS]      (after tools/web.sh build)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const h = require('./harness.js');

const seconds = Number(process.argv[2] || 60);

function percentile(list, p) {
  if (!list.length) return 0;
  const s = [...list].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor((s.length * p) / 100))];
}

(async () => {
  let raw = 0, br = 0;
  for (const f of ['index.html', 'page.js', 'page.css', 'manifest.webmanifest', 'tornado.js', 'tornado.wasm', 'tornado.data']) {
    const body = fs.readFileSync(path.join(h.SITE, f));
    const packed = zlib.brotliCompressSync(body, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9 } }).length;
    raw += body.length;
    br += packed;
    console.log(`${f.padEnd(22)} ${(body.length / 1024).toFixed(0).padStart(6)} KiB  brotli ${(packed / 1024).toFixed(0).padStart(6)} KiB`);
  }
  console.log(`first load             ${(raw / 1048576).toFixed(2)} MiB  brotli ${(br / 1048576).toFixed(2)} MiB`);

  const env = await h.launch();
  try {
    const context = await env.browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
    const page = await h.openPage(context, env.base + 'index.html?seed=7&scene=MainScene');
    await h.waitReady(page);
    console.log(`first frame            ${Math.round(await page.evaluate(() => tornado.firstFrameMs))} ms after the page started`);
    await page.waitForTimeout(1000);
    await page.evaluate(() => tornado.frameTimes()); // the first second: uploads and warm-up
    await page.evaluate(() => tornado.driver({ op: 'set', path: 'Player', component: 'Player_Control', field: 'isInvincible', value: true }));
    for (let i = 0; i < seconds; i++) {
      await page.evaluate((a) => tornado.driver({ op: 'stick', x: Math.cos(a), y: Math.sin(a) }), i * 0.7);
      await page.waitForTimeout(1000);
    }
    const t = await page.evaluate(() => tornado.frameTimes());
    const fields = await page.evaluate(() => tornado.driver({ op: 'get', path: 'Player', component: 'Player_Control' }).fields);
    console.log(`match, ${t.work.length} frames in ${seconds} s (player level ${fields.windLevel})`);
    console.log(`  frame work           median ${percentile(t.work, 50).toFixed(2)} ms  p99 ${percentile(t.work, 99).toFixed(2)} ms`);
    console.log(`  frame to frame       median ${percentile(t.gap, 50).toFixed(2)} ms  p99 ${percentile(t.gap, 99).toFixed(2)} ms`);
    if (page.errors.length) console.log('console errors: ' + page.errors.join(' | '));
  } finally {
    await env.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
