// Runs inside the module before the game starts: the run directory as the
// current directory, the save directory on the browser's store (IndexedDB),
// read back before the game's main() so that Load finds the last save.
// Module.savedir is set by the page; the platform syncs it after each save.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdirTree("/data");
  FS.chdir("/data");
  var dir = Module.savedir;
  if (!dir) return;
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency("savedir");
  FS.syncfs(true, function (err) {
    if (err) {
      // No store (a private window may refuse one): play on, saves last the visit only.
      console.error("bombmaze: the browser's store could not be read: " + err);
      Module.savedir = null;
    }
    removeRunDependency("savedir");
  });
});
