// Runs before the game's main: the query becomes its arguments, the saved
// folder is mounted and read back from IndexedDB, and the first touch or key
// starts the page's audio (browsers keep it silent until then).
(function () {
  var query = new URLSearchParams(window.location.search);
  var args = [];
  if (query.has('scenario')) args.push('--scenario', '/scenarios/' + query.get('scenario'));
  if (query.has('memory')) args.push('--memory', query.get('memory'));
  if (query.has('fresh')) args.push('--fresh');
  if (query.has('keep')) args.push('--keep');
  Module["arguments"] = args;

  Module.convoyStore = { busy: false, again: false, flushes: 0, failures: 0, loaded: false };
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('convoy-store');
    FS.syncfs(true, function (err) {
      if (err) console.warn('convoy: the saved game could not be read: ' + err);
      Module.convoyStore.loaded = true;
      removeRunDependency('convoy-store');
    });
  });

  function resumeAudio() {
    var sdl = Module['SDL2'];
    if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') sdl.audioContext.resume();
  }
  ['touchend', 'pointerup', 'keydown', 'click'].forEach(function (type) {
    document.addEventListener(type, resumeAudio, { capture: true, passive: true });
  });
})();
