// The game on a phone-sized page in headless chromium with touch: it starts, plays by touch with
// two fingers, keeps its save across a reload, and the page is the host of rewarded advertisements.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness.js');

const SEED = 4242;

function driver(page, request) {
  return page.evaluate((r) => tornado.driver(r), request);
}
async function scene(page) {
  return (await driver(page, { op: 'scene' })).scene;
}
async function waitScene(page, name, timeout = 90000) {
  await page.waitForFunction((n) => tornado.driver({ op: 'scene' }).scene === n, name, { timeout, polling: 250 });
}
// A finger's tap on a UI element: its canvas position (1920 x 1080 reference, y up) on the page.
async function tap(page, cdp, path) {
  // Panels slide in: wait until the element stands still.
  let g = await driver(page, { op: 'get', path });
  assert.ok(g.ok, JSON.stringify(g));
  for (let i = 0; i < 40; i++) {
    await page.waitForTimeout(250);
    const again = await driver(page, { op: 'get', path });
    const still = JSON.stringify(again.position) === JSON.stringify(g.position);
    g = again;
    if (still) break;
  }
  const { width, height } = h.PHONE.viewport;
  const scale = Math.min(width / 1920, height / 1080);
  const x = g.position[0] * scale, y = height - g.position[1] * scale;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 9 }] });
  await page.waitForTimeout(150);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.waitForTimeout(300);
}
async function playerFields(page) {
  const a = await driver(page, { op: 'get', path: 'Player', component: 'Player_Control' });
  assert.ok(a.ok, JSON.stringify(a));
  return a.fields;
}

test('the game on a phone', { timeout: 600000 }, async (t) => {
  const env = await h.launch();
  t.after(() => env.close());
  const context = await env.browser.newContext(h.PHONE);
  const url = env.base + `index.html?seed=${SEED}&today=2026-03-01`;
  const page = await h.openPage(context, url);
  await h.waitReady(page);
  const firstFrameMs = await page.evaluate(() => tornado.firstFrameMs);
  console.log(`# first frame ${Math.round(firstFrameMs)} ms after the page started`);
  const cdp = await context.newCDPSession(page);
  // A nickname with a character outside the game's font (drawn as a box, kept whole).
  const nickname = '风暴龘A';

  await t.test('the start screen appears; a nickname is typed on the phone keyboard; a map is chosen', async () => {
    assert.strictEqual(await scene(page), 'StartPanel');
    await page.waitForTimeout(1000);
    await h.shot(page, 'phone-start');
    const turnHint = () => getComputedStyle(document.getElementById('turn')).display !== 'none';
    assert.strictEqual(await page.evaluate(turnHint), false, 'the turn-your-phone hint in landscape');
    await page.setViewportSize({ width: h.PHONE.viewport.height, height: h.PHONE.viewport.width });
    assert.strictEqual(await page.evaluate(turnHint), true, 'no turn-your-phone hint in portrait');
    await h.shot(page, 'phone-portrait');
    await page.setViewportSize(h.PHONE.viewport);
    await page.waitForTimeout(500);
    await tap(page, cdp, 'Canvas/MainPanel/NameBox');
    assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'text-entry', 'no keyboard for the name');
    await page.keyboard.type('xy');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.keyboard.type(nickname);
    const nameText = () => tornado.driver({ op: 'get', path: 'Canvas/MainPanel/NameBox/Text' }).text;
    await page.waitForFunction(nameText, null, { timeout: 10000, polling: 200 }).catch(() => {});
    await page.waitForTimeout(1000);
    assert.strictEqual(await page.evaluate(nameText), nickname);
    await h.shot(page, 'phone-nickname');
    await tap(page, cdp, 'Canvas/MainPanel/StartGameButton');
    assert.notStrictEqual(await page.evaluate(() => document.activeElement.id), 'text-entry', 'the keyboard stayed');
    assert.strictEqual((await driver(page, { op: 'state' })).state.playerName, nickname);
    const select = await driver(page, { op: 'find', name: 'SelectButton' });
    assert.ok(select.paths.length > 0, 'no map selection');
    await page.waitForTimeout(800);
    await h.shot(page, 'phone-maps');
    await tap(page, cdp, select.paths[0]);
    await waitScene(page, 'MainScene');
    assert.strictEqual((await driver(page, { op: 'state' })).state.mapId, 1);
  });


  const setInvincible = async (on) => {
    const r = await driver(page, { op: 'set', path: 'Player', component: 'Player_Control', field: 'isInvincible', value: on });
    assert.ok(r.ok, JSON.stringify(r));
  };

  await t.test('a match played by touch for 30 s scores points', async () => {
    await setInvincible(true); // a rival eating the player would take the points away again
    await page.waitForTimeout(1000);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const vw = h.PHONE.viewport.width, vh = h.PHONE.viewport.height;
    const centre = { x: vw * 0.3, y: vh * 0.6 };
    const boost = { x: vw * 0.915, y: vh * 0.81 };
    await touch('touchStart', [{ x: centre.x, y: centre.y, id: 1 }]);
    const steps = 30 * 10;
    let boostDown = false;
    for (let i = 0; i < steps; i++) {
      // The steering finger circles slowly; a second finger presses boost now and then.
      const a = i * 0.05;
      const steer = { x: centre.x + 60 * Math.cos(a), y: centre.y + 60 * Math.sin(a), id: 1 };
      if (i % 50 === 10) {
        await touch('touchStart', [steer, { ...boost, id: 2 }]);
        boostDown = true;
      } else if (boostDown && i % 50 === 13) {
        await touch('touchEnd', [steer]);
        boostDown = false;
      } else {
        await touch('touchMove', boostDown ? [steer, { ...boost, id: 2 }] : [steer]);
      }
      await page.waitForTimeout(100);
      if (i === 150) await h.shot(page, 'phone-match');
    }
    await touch('touchEnd', []);
    const f = await playerFields(page);
    assert.ok(f.minute > 0 || f.currentExp > 0, `no points after 30 s of play: ${JSON.stringify(f)}`);
    const pos = await driver(page, { op: 'get', path: 'Player' });
    assert.notDeepStrictEqual(pos.position, [-12, 0, -42], 'the player never moved');
  });

  await t.test('a rewarded advertisement is shown and granted by the page', async () => {
    const events = [];
    await page.exposeFunction('recordHostEvent', (d) => events.push(d));
    await page.evaluate(() => window.addEventListener('tornado-host', (e) => window.recordHostEvent(e.detail)));
    // A larger rival on top of the player eats it.
    await setInvincible(false);
    const player = await driver(page, { op: 'get', path: 'Player' });
    const rival = 'map/EnemyList/Enemy1';
    let r = await driver(page, { op: 'set', path: rival, component: 'Enemy_Control', field: 'windLevel', value: 5 });
    assert.ok(r.ok, JSON.stringify(r));
    for (let i = 0; i < 20 && !(await playerFields(page)).isDie; i++) {
      await driver(page, { op: 'set', path: rival, component: 'Transform', field: 'position', value: player.position });
      await page.waitForTimeout(100);
    }
    assert.ok((await playerFields(page)).isDie, 'the player was not eaten');
    const found = await driver(page, { op: 'find', name: 'AdRsurgenceButton' });
    assert.ok(found.paths.length > 0, JSON.stringify(found));
    await page.waitForTimeout(500);
    r = await driver(page, { op: 'click', path: found.paths[0] });
    assert.ok(r.ok, JSON.stringify(r));
    await page.waitForSelector('#ad:not(.hidden)', { timeout: 5000 });
    await h.shot(page, 'phone-advertisement');
    await page.waitForSelector('#ad.hidden', { state: 'attached', timeout: 10000 });
    await page.waitForTimeout(500);
    assert.strictEqual((await playerFields(page)).isDie, false, 'the reward did not revive the player');
    assert.ok(events.some((e) => e.kind === 'reward' && e.text === 'RewardOnAdRsurgenceButton'), JSON.stringify(events));
    assert.ok(events.some((e) => e.kind === 'open' && e.name === 'GameOverPanel'), JSON.stringify(events));
  });

  await t.test('gold sent by the host and the nickname are saved and still there after a reload', async () => {
    const before = (await driver(page, { op: 'state' })).state.playerGold;
    await page.evaluate(() => tornado.host('AddGold500'));
    await page.waitForFunction((g) => tornado.driver({ op: 'state' }).state.playerGold === g + 500, before,
                               { timeout: 5000 });
    await page.evaluate(() => new Promise((done) => Module.tornadoSyncSaves(done))); // stored in IndexedDB
    await page.reload();
    await h.waitReady(page);
    const after = (await driver(page, { op: 'state' })).state;
    assert.strictEqual(after.playerGold, before + 500);
    assert.strictEqual(after.playerName, nickname);
  });

  await t.test('a second tab waits instead of playing on the same save', async () => {
    const second = await h.openPage(context, url);
    await second.waitForSelector('#other-tab:not(.hidden)', { timeout: 20000 });
    assert.strictEqual(await second.evaluate(() => window.tornadoReady === true), false);
    await page.close(); // the first tab goes: the second one starts
    await h.waitReady(second);
    assert.deepStrictEqual(second.errors, []);
    await second.close();
  });

  assert.deepStrictEqual(page.errors, [], 'console errors');
});

test('after the first visit the game starts without a network', { timeout: 300000 }, async (t) => {
  const env = await h.launch();
  t.after(() => env.close());
  const context = await env.browser.newContext(h.PHONE);
  const page = await h.openPage(context, env.base + 'index.html?seed=1');
  await h.waitReady(page);
  // The service worker has stored every file of the game (it fails to install if one is missing).
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  await page.reload();
  await h.waitReady(page);
  assert.strictEqual((await page.evaluate(() => tornado.driver({ op: 'scene' }))).scene, 'StartPanel');
  assert.deepStrictEqual(page.errors, []);
});
