// Runs inside the compiled game's script, before main: the data folder on IndexedDB.
//
// /data is mounted on IDBFS and filled from IndexedDB before main starts. The game asks for
// Module.thPersist() after every completed write; it copies /data back to IndexedDB, one copy
// at a time: a request while one runs marks the folder dirty and one more copy follows.
// Module.thPersisted() resolves once no copy runs and none is waiting (the tests wait on it).
//
// A copy makes IndexedDB hold what /data holds, removing what /data lacks. So when the saved data
// could not be read in the first place (storage refused, a broken database), nothing is copied
// back for the rest of the visit: the game plays from a fresh start, and what IndexedDB holds is
// left as it was rather than replaced by it.
var thDataLoaded = false;
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("th-data");
  FS.syncfs(true, function (error) {
    if (error) {
      console.error("[error] the saved data could not be read from IndexedDB (" + error +
                    "); playing without saving this time");
    } else {
      thDataLoaded = true;
    }
    removeRunDependency("th-data");
  });
});

(function () {
  var running = false;
  var again = false;
  var waiters = [];
  function copy() {
    running = true;
    again = false;
    FS.syncfs(false, function (error) {
      if (error) console.error("[error] the saved data could not be written to IndexedDB: " + error);
      if (again) return copy();
      running = false;
      var done = waiters;
      waiters = [];
      done.forEach(function (resolve) { resolve(!error); });
    });
  }
  Module.thPersist = function () {
    if (!thDataLoaded) return;
    if (running) again = true;
    else copy();
  };
  Module.thPersisted = function () {
    if (!running) return Promise.resolve(true);
    return new Promise(function (resolve) { waiters.push(resolve); });
  };
})();

// Browsers start an AudioContext suspended until the page gets a gesture. SDL's Web Audio output
// hands its context here (this emscripten does not define the function itself): it is resumed
// on the first touch, click or key, which is how a phone unlocks the sound.
function autoResumeAudioContext(context) {
  var events = ["touchstart", "touchend", "mousedown", "keydown", "pointerup"];
  function resume() {
    if (context.state === "running" || context.state === "closed") return stop();
    context.resume().then(function () { if (context.state === "running") stop(); }, function () {});
  }
  function stop() {
    events.forEach(function (e) { document.removeEventListener(e, resume, true); });
  }
  events.forEach(function (e) { document.addEventListener(e, resume, true); });
}
