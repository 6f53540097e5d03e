// Runs inside the game's script before main(): the save folder /save lives in IndexedDB.
// It is read in before the game starts, and written back after every save the game makes
// (Module.tornadoSyncSaves, called by the game); writes that arrive while one is under way are
// gathered into one more.
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('tornado-saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('saves: could not read the stored saves (' + err + '); starting without them');
    removeRunDependency('tornado-saves');
  });
});

(function () {
  var busy = false, again = false, waiters = [];
  function run() {
    busy = true;
    again = false;
    var done = waiters;
    waiters = [];
    FS.syncfs(false, function (err) {
      if (err) console.warn('saves: could not store the save (' + err + ')');
      busy = false;
      done.forEach(function (f) { f(err || null); });
      if (again) run();
    });
  }
  /** Copies /save to IndexedDB; `done` (optional) is called once this save is stored. */
  Module['tornadoSyncSaves'] = function (done) {
    if (done) waiters.push(done);
    if (busy) { again = true; return; }
    run();
  };
})();
