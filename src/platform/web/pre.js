// Runs inside the module before the game starts: the save directory on the
// browser's store (IndexedDB), read back before the game's main() so that Load
// finds the last save. Module.savedir is set by the page. The game's own
// fsync of the save and of its directory copies the directory to the store
// (emscripten does so under asyncify) and fails when the store does, so the
// save's rules hold: "Game saved" only once the store has it, and until then
// the store keeps the old save.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dir = Module.savedir;
  if (!dir) return;
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency("savedir");
  FS.syncfs(true, function (err) {
    if (err) {
      // No store (a private window may refuse one): saves last this visit only.
      console.warn("bombmaze: the browser's store could not be read, saves last this visit only: " + err);
      FS.unmount(dir);
    }
    removeRunDependency("savedir");
  });
});
