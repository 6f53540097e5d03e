// A scripted 181 s match for the automation driver: the player cannot be eaten (so it plays the
// whole match), the joystick turns to a new direction every 1.5 s (a fixed pattern, no
// randomness), and every 5 s the answers record where the player and every rival stand and what
// they have. The same requests go to the desktop driver and to the
// browser build's; their answers must be identical.
'use strict';

const SEED = 20260101;
const SECONDS = 181;
const STEP = 1.5;

function requests() {
  const out = [];
  const rivals = [];
  for (let i = 1; i <= 9; i++) rivals.push(`map/EnemyList/Enemy${i}`);
  let t = 0, k = 0, nextLook = 5;
  out.push({ op: 'load', scene: 'MainScene' });
  out.push({ op: 'set', path: 'Player', component: 'Player_Control', field: 'isInvincible', value: true });
  while (t < SECONDS) {
    const a = k * 2.39996; // the golden angle: directions that never repeat
    out.push({ op: 'stick', x: Number(Math.cos(a).toFixed(3)), y: Number(Math.sin(a).toFixed(3)) });
    const s = Math.min(STEP, SECONDS - t);
    out.push({ op: 'seconds', s });
    t += s;
    k++;
    if (t >= nextLook || t >= SECONDS) {
      nextLook += 5;
      out.push({ op: 'get', path: 'Player', component: 'Player_Control' });
      for (const r of rivals) out.push({ op: 'get', path: r, component: 'Enemy_Control' });
    }
  }
  out.push({ op: 'state' });
  return out;
}

/** The first request whose answers differ, or null. */
function firstDifference(reqs, a, b) {
  for (let i = 0; i < reqs.length; i++) {
    if (JSON.stringify(a[i]) !== JSON.stringify(b[i])) return { index: i, request: reqs[i], native: a[i], web: b[i] };
  }
  return null;
}

module.exports = { SEED, SECONDS, requests, firstDifference };
