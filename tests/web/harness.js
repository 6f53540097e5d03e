// What the browser tests share: the web build served over http, Debian's chromium driven by
// playwright-core (no browser download), a phone-sized page with touch, and console errors kept.
'use strict';
const path = require('path');
const fs = require('fs');
const { chromium } = require('playwright-core');
const { start } = require('../../tools/web_server.js');

const ROOT = path.resolve(__dirname, '../..');
const SITE = process.env.TORNADO_WEB_SITE || path.join(ROOT, 'build-web/bin');
const SHOTS = path.join(ROOT, 'build-web/test-shots');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// A phone held sideways (CSS pixels), twice as many device pixels.
const PHONE = { viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };

async function launch() {
  const server = await start(SITE, 0, '127.0.0.1');
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
                '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox'); // chromium refuses root otherwise
  const browser = await chromium.launch({ executablePath: CHROMIUM, args, timeout: 60000 });
  const base = `http://127.0.0.1:${server.address().port}/`;
  return {
    base,
    browser,
    async close() {
      await browser.close();
      await new Promise((r) => server.close(r));
    },
  };
}

/** A page that records console errors and uncaught exceptions in page.errors. */
async function openPage(context, url) {
  const page = await context.newPage();
  page.errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') page.errors.push(m.text());
    if (process.env.TORNADO_WEB_VERBOSE) console.log(`  [${m.type()}] ${m.text()}`);
  });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  await page.goto(url);
  return page;
}

async function waitReady(page, timeout = 90000) {
  await page.waitForFunction(() => window.tornado && window.tornado.ready && window.tornadoReady === true, null,
                             { timeout, polling: 200 }).catch(async () => {
    throw new Error('the game did not start: ' + JSON.stringify(page.errors));
  });
}

async function shot(page, name) {
  fs.mkdirSync(SHOTS, { recursive: true });
  const file = path.join(SHOTS, name + '.png');
  await page.screenshot({ path: file });
  return file;
}

module.exports = { ROOT, SITE, PHONE, launch, openPage, waitReady, shot };
