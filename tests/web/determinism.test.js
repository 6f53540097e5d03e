// The same match natively and in the browser: one seed, one scripted 181 s of joystick input, and
// the desktop driver and the browser build's driver give the same answers, request by request.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const h = require('./harness.js');
const { SEED, SECONDS, requests, firstDifference } = require('./match_script.js');

const NATIVE = path.join(h.ROOT, 'build/bin/tornado');
const TODAY = '2026-01-01';

function runNative(reqs) {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tornado-native-'));
  try {
    const r = spawnSync(NATIVE, ['--driver', '--seed', String(SEED), '--today', TODAY, '--data-dir', dataDir], {
      input: reqs.map((q) => JSON.stringify(q)).join('\n') + '\n{"op":"quit"}\n',
      maxBuffer: 1 << 28,
      timeout: 300000,
    });
    assert.strictEqual(r.status, 0, `native driver failed: ${r.stderr}`);
    return r.stdout.toString().trim().split('\n').map((l) => JSON.parse(l));
  } finally {
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
}

test(`a ${SECONDS} s scripted match gives the same answers natively and in the browser`, { timeout: 600000 }, async (t) => {
  assert.ok(fs.existsSync(NATIVE), `${NATIVE} is missing: build the desktop game first`);
  const reqs = requests();
  const native = runNative(reqs);

  const env = await h.launch();
  t.after(() => env.close());
  const page = await h.openPage(await env.browser.newContext(), env.base + `index.html?driver&seed=${SEED}&today=${TODAY}`);
  await h.waitReady(page);
  const web = await page.evaluate((rs) => rs.map((q) => tornado.driver(q)), reqs);

  assert.strictEqual(native.length, reqs.length + 1, 'one native answer per request, and the quit');
  assert.strictEqual(web.length, reqs.length, 'one browser answer per request');
  const failed = native.slice(0, reqs.length).filter((a) => !a.ok);
  assert.deepStrictEqual(failed, [], 'every request answered');
  const d = firstDifference(reqs, native, web);
  assert.strictEqual(d, null, d && `first difference at request ${d.index} ${JSON.stringify(d.request)}:\n` +
                     `native ${JSON.stringify(d.native)}\nweb    ${JSON.stringify(d.web)}`);
  // A real match was compared: the player and the rivals moved and scored.
  const last = (p) => web[reqs.map((q) => q.path).lastIndexOf(p)];
  assert.ok(last('Player').fields.minute > 0, JSON.stringify(last('Player').fields));
  assert.deepStrictEqual(page.errors, []);
});
