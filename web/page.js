// The page around the game: loading, the canvas, the phone's keyboard, and the page as the host of
// the game's host bridge.
//
// Host bridge, for a host page or a wrapper app embedding this page:
//
//   window.addEventListener('tornado-host', e => { ... })
//       Every text the game sends to its host. e.detail = { text, kind, name }:
//         kind 'open'    text "Open<Name>"    a screen or panel was opened   (name = "<Name>")
//         kind 'close'   text "Close<Name>"   ... or closed
//         kind 'reward'  text "Reward<Type>"  please show a rewarded advertisement; grant it with
//                                             tornado.grant(e.detail.text)
//       The event is cancelable: a host that shows its own advertisement calls e.preventDefault();
//       otherwise the page's stand-in advertisement plays for 5 s and then grants the reward
//       (closing it early grants nothing).
//
//   tornado.grant(key)      the reward registered under key ("RewardOnAdRsurgenceButton") is granted
//   tornado.host(op, arg)   a host message to the game: tornado.host('AddGold500'),
//                           tornado.host('ReissuePropCall', '3')
//   tornado.frameTimes()    { work: [ms...], gap: [ms...] } of the frames since the last call
//   tornado.ready           a promise, resolved when the game's first frame is drawn
//                           (with ?driver: when the driver is ready)
//   tornado.driver(request) one automation request (an object, as the desktop driver reads them);
//                           returns the answer object. With ?driver in the address the game runs
//                           headless and only through these
//
// Address options: ?seed=N  ?today=YYYY-MM-DD  ?scene=NAME  ?render-scale=S  ?driver
'use strict';

(function () {
  var $ = function (id) { return document.getElementById(id); };
  var params = new URLSearchParams(location.search);
  var started = performance.now();

  // --- the command line, from the address ------------------------------------------------------
  var args = [];
  ['seed', 'today', 'scene', 'render-scale'].forEach(function (name) {
    var v = params.get(name);
    if (v !== null && v !== '') args.push('--' + name, v);
  });
  var driverMode = params.has('driver');
  if (driverMode) args.push('--driver');

  var readyResolve;
  var tornado = window.tornado = {
    ready: new Promise(function (resolve) { readyResolve = resolve; }),
    firstFrameMs: null, // milliseconds from the page's start to the first frame
    grant: function (key) { Module.ccall('tornado_grant', null, ['string'], [String(key)]); },
    host: function (op, arg) {
      Module.ccall('tornado_host', null, ['string', 'string'], [String(op), arg == null ? '' : String(arg)]);
    },
    /** Frame times since the last call (ms): work = the game's frame, gap = start to start. */
    frameTimes: function () { return JSON.parse(Module.ccall('tornado_frame_times', 'string', [], [])); },
    driver: function (request) {
      var line = typeof request === 'string' ? request : JSON.stringify(request);
      return JSON.parse(Module.ccall('tornado_driver', 'string', ['string'], [line]));
    },
  };

  // --- loading ---------------------------------------------------------------------------------
  function fail(text) {
    $('loading').classList.add('hidden');
    $('failed').classList.remove('hidden');
    $('failed-text').textContent = text;
  }
  function setStatus(text) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
    if (m && Number(m[2]) > 0) {
      var part = Number(m[1]) / Number(m[2]);
      $('loading-fill').style.width = Math.round(part * 100) + '%';
      $('loading-text').textContent = '正在加载… ' + Math.round(part * 100) + '%';
    } else if (text) {
      $('loading-text').textContent = '正在加载…';
    }
  }

  var Module = window.Module = {
    arguments: args,
    canvas: $('canvas'),
    setStatus: setStatus,
    print: function (text) { console.log(text); },
    printErr: function (text) {
      // The game's log lines go to standard error; only its errors are reported as errors.
      if (/^error: |^Aborted|exception/i.test(text)) console.error(text);
      else if (/^warning: /.test(text)) console.warn(text);
      else console.log(text);
    },
    onAbort: function (what) { fail('The game stopped: ' + what); },
  };
  window.addEventListener('error', function (e) {
    if (e.message) fail(e.message);
  });

  // --- what the game calls ---------------------------------------------------------------------
  var textEntry = $('text-entry');
  var keyboardWanted = false;
  window.tornadoPage = {
    firstFrame: function () {
      tornado.firstFrameMs = performance.now() - started;
      $('loading').classList.add('hidden');
      window.tornadoReady = true;
      readyResolve();
    },
    driverReady: function () {
      $('loading').classList.add('hidden');
      window.tornadoReady = true;
      readyResolve();
    },
    fromGame: function (text) {
      var kind = 'other', name = text;
      [['Open', 'open'], ['Close', 'close'], ['Reward', 'reward']].some(function (p) {
        if (text.indexOf(p[0]) === 0) { kind = p[1]; name = text.slice(p[0].length); return true; }
        return false;
      });
      var e = new CustomEvent('tornado-host', { detail: { text: text, kind: kind, name: name }, cancelable: true });
      window.dispatchEvent(e);
      if (kind === 'reward' && !e.defaultPrevented) standInAd(text);
    },
    fail: fail,
    showKeyboard: function (on) {
      keyboardWanted = !!on;
      if (on) focusTextEntry(); else textEntry.blur();
    },
  };

  // --- the stand-in advertisement --------------------------------------------------------------
  var adTimer = null;
  function closeAd() {
    clearInterval(adTimer);
    adTimer = null;
    $('ad').classList.add('hidden');
  }
  function standInAd(key) {
    closeAd();
    var left = 5;
    $('ad-count').textContent = left;
    $('ad').classList.remove('hidden');
    adTimer = setInterval(function () {
      left -= 1;
      $('ad-count').textContent = left;
      if (left <= 0) {
        closeAd();
        tornado.grant(key);
      }
    }, 1000);
  }
  $('ad-close').addEventListener('click', closeAd);

  // --- the phone's on-screen keyboard ----------------------------------------------------------
  // A zero-width space stays in the field so that the keyboard's delete key always has something
  // to delete (and so reports itself); typed text goes to the game and the field is reset.
  var KEEP = '\u200b';
  function resetTextEntry() {
    textEntry.value = KEEP;
    textEntry.setSelectionRange(1, 1);
  }
  function focusTextEntry() {
    resetTextEntry();
    textEntry.focus({ preventScroll: true });
  }
  function typeText(text) {
    text = text.replace(/\u200b/g, '');
    if (text) Module.ccall('tornado_page_text', null, ['string'], [text]);
  }
  // Desktop keys: printable characters arrive through the field's input events, not as SDL's own
  // key-press text (which would type them twice); Return and the arrows reach SDL as keys.
  textEntry.addEventListener('keypress', function (e) { e.stopPropagation(); });
  // Backspace goes in line with the typed text (the game takes them in order, one per frame).
  textEntry.addEventListener('keydown', function (e) {
    if (e.key !== 'Backspace') return;
    e.stopPropagation();
    e.preventDefault();
    Module.ccall('tornado_page_backspace', null, [], []);
  });
  textEntry.addEventListener('input', function (e) {
    if (e.isComposing) return; // an input method is still composing: wait for compositionend
    if (e.inputType && e.inputType.indexOf('delete') === 0) Module.ccall('tornado_page_backspace', null, [], []);
    else typeText(e.data != null ? e.data : textEntry.value);
    resetTextEntry();
  });
  textEntry.addEventListener('compositionend', function (e) {
    typeText(e.data || '');
    resetTextEntry();
  });
  // A phone shows its keyboard only for a focus that follows a touch: focus again on the next one.
  document.addEventListener('touchend', function () {
    if (keyboardWanted && document.activeElement !== textEntry) focusTextEntry();
  }, true);

  // --- full screen, landscape, at the first touch -----------------------------------------------
  document.addEventListener('touchend', function once() {
    document.removeEventListener('touchend', once, true);
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request || document.fullscreenElement) return;
    Promise.resolve(request.call(root, { navigationUI: 'hide' })).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(function () { /* not allowed here (an installed app or a desktop): nothing lost */ });
  }, true);

  // --- offline ---------------------------------------------------------------------------------
  if ('serviceWorker' in navigator && window.isSecureContext && !driverMode) {
    navigator.serviceWorker.register('sw.js').catch(function (e) { console.log('offline cache: ' + e); });
  }

  // --- one game per browser: a second tab waits until the first is closed ----------------------
  function start() {
    var s = document.createElement('script');
    s.src = 'tornado.js';
    s.onerror = function () { fail('tornado.js could not be loaded'); };
    document.body.appendChild(s);
  }
  // Without Web Locks (a page served over plain http to another machine) tabs ask each other.
  function byChannel() {
    var channel = new BroadcastChannel('tornado-game');
    var playing = false, alone = true;
    function play() { playing = true; start(); }
    channel.onmessage = function (e) {
      if (e.data === 'who' && playing) channel.postMessage('here');
      else if (e.data === 'here' && !playing) { alone = false; $('other-tab').classList.remove('hidden'); }
      else if (e.data === 'bye' && !playing && !alone) { $('other-tab').classList.add('hidden'); play(); }
    };
    window.addEventListener('pagehide', function () { if (playing) channel.postMessage('bye'); });
    channel.postMessage('who');
    setTimeout(function () { if (alone) play(); }, 300);
  }
  if (driverMode) {
    start();
  } else if (!navigator.locks) {
    if (window.BroadcastChannel) byChannel(); else start();
  } else {
    navigator.locks.request('tornado-game', { ifAvailable: true }, function (lock) {
      if (lock) { start(); return new Promise(function () {}); } // held while the page lives
      $('other-tab').classList.remove('hidden');
      return navigator.locks.request('tornado-game', function () {
        $('other-tab').classList.add('hidden');
        start();
        return new Promise(function () {});
      });
    });
  }
})();
