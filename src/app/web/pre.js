// Runs before the game's main: the query becomes its arguments, the saved
// folder is mounted and read back from IndexedDB, and the first touch or key
// starts the page's audio (browsers keep it silent until then). Also what the
// game asks of the page: keeping the saves, the tilt sensor, the save code's
// box, and the "turn the phone" screen.
(function () {
  var query = new URLSearchParams(window.location.search);
  var args = [];
  if (query.has('scenario')) args.push('--scenario', '/scenarios/' + query.get('scenario'));
  if (query.has('memory')) args.push('--memory', query.get('memory'));
  if (query.has('fresh')) args.push('--fresh');
  if (query.has('keep')) args.push('--keep');
  if (typeof convoyVersion === 'string' && !/^@/.test(convoyVersion)) args.push('--build-version', convoyVersion);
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

  // Whether the browser keeps the saves when the device runs short of space:
  // the game's StorageKeeping (0 not asked, 1 asking, 2 kept, 3 may be cleared, 4 cannot ask).
  Module.convoyStorageState = 0;
  Module.convoyKeepSaves = function () {
    var storage = navigator.storage;
    if (!storage || !storage.persist || !storage.persisted) {
      Module.convoyStorageState = 4;
      return;
    }
    Module.convoyStorageState = 1;
    storage.persisted().then(function (kept) {
      return kept || storage.persist();
    }).then(function (kept) {
      Module.convoyStorageState = kept ? 2 : 3;
    }, function () {
      Module.convoyStorageState = 3;
    });
  };

  // Tilt: how far the phone is turned clockwise in the plane of its screen, as
  // the player holds it. The sensor gives the device's angles in its own
  // portrait frame; "up" seen from the device, taken along the screen's
  // horizontal for the way the screen is turned now, is the tilt.
  // access: the game's TiltSensor::Access (0 not asked, 1 asking, 2 allowed, 3 refused, 4 none).
  var tilt = Module.convoyTilt = { access: 0, readings: 0, degrees: 0, listening: false };
  function screenAngle() {
    if (screen.orientation && typeof screen.orientation.angle === 'number') return screen.orientation.angle;
    return typeof window.orientation === 'number' ? window.orientation : 0;
  }
  Module.convoyTiltDegrees = function (beta, gamma, angle) {
    var b = beta * Math.PI / 180, g = gamma * Math.PI / 180, a = angle * Math.PI / 180;
    var upX = -Math.sin(g) * Math.cos(b), upY = Math.sin(b);
    var along = upX * Math.cos(a) - upY * Math.sin(a);
    return -Math.asin(Math.max(-1, Math.min(1, along))) * 180 / Math.PI;
  };
  function onOrientation(e) {
    if (e.beta === null || e.gamma === null) return;
    tilt.degrees = Module.convoyTiltDegrees(e.beta, e.gamma, screenAngle());
    tilt.readings++;
    tilt.access = 2;
  }
  function listen() {
    if (tilt.listening) return;
    tilt.listening = true;
    window.addEventListener('deviceorientation', onOrientation);
  }
  // A browser that asks the player (iOS) takes the question only inside a touch:
  // asked at once, and again at the next touch if that was too late.
  function ask() {
    tilt.access = 1;
    DeviceOrientationEvent.requestPermission().then(function (answer) {
      if (answer === 'granted') { tilt.access = 2; listen(); } else tilt.access = 3;
    }, function () {
      document.addEventListener('touchend', function again() {
        document.removeEventListener('touchend', again, true);
        ask();
      }, true);
    });
  }
  Module.convoyTiltWant = function () {
    if (typeof DeviceOrientationEvent === 'undefined') { tilt.access = 4; return; }
    if (typeof DeviceOrientationEvent.requestPermission === 'function') ask();
    else { tilt.access = 2; listen(); }
  };

  // The save code's box over the game: shown to copy (and put on the clipboard
  // where the browser lets it), or empty to take a code typed or pasted in.
  function codeBox(title, code, onOk) {
    var box = document.getElementById('code');
    var text = document.getElementById('code-text');
    if (!box || !text) return false;
    document.getElementById('code-title').textContent = title;
    text.value = code;
    text.readOnly = code !== '';
    box.hidden = false;
    function close() { box.hidden = true; ok.onclick = cancel.onclick = null; canvas.focus(); }
    var ok = document.getElementById('code-ok'), cancel = document.getElementById('code-cancel');
    cancel.hidden = code !== '';
    ok.onclick = function () { var value = text.value; close(); if (onOk) onOk(value); };
    cancel.onclick = close;
    if (code) text.select(); else text.focus();
    return true;
  }
  Module.convoyShowCode = function (code) {
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(code).catch(function () {});
    return codeBox(convoyText('Your saved game. Keep this code, or enter it on another device:'), code, null);
  };
  Module.convoyAskCode = function () {
    return codeBox(convoyText('Paste or type a saved game\'s code:'), '', function (value) {
      Module.ccall('convoy_give_save_code', null, ['string'], [value]);
    });
  };

  // A phone held upright shows the "turn" screen (shell.html) and holds the game as in the background.
  Module.convoyWatchTurn = function () {
    var upright = window.matchMedia('(orientation: portrait) and (pointer: coarse)');
    function tell() { Module.ccall('convoy_set_turned', null, ['number'], [upright.matches ? 1 : 0]); }
    if (upright.addEventListener) upright.addEventListener('change', tell); else upright.addListener(tell);
    tell();
  };
})();
