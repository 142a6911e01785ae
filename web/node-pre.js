// Put before the game's script. Under node (the headless runner) the game reads and writes the
// host's files at the same paths as the native binary, and finds its data file beside the
// script wherever it is started from. In a browser this does nothing.
var Module = typeof Module != 'undefined' ? Module : {};
if (typeof process == 'object' && typeof process.versions == 'object' && typeof process.versions.node == 'string') {
  Module['locateFile'] = function (file) {
    return require('path').join(__dirname, file);
  };
  // Every top-level host folder is mounted at its own name, except those the data file fills
  // (/assets, and /usr for the fonts) and the system's; the current folder is the host's, so
  // relative paths resolve alike.
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    var fs = require('fs');
    var skip = { assets: 1, usr: 1, dev: 1, proc: 1, sys: 1 };
    fs.readdirSync('/').forEach(function (name) {
      var host = '/' + name;
      if (skip[name]) return;
      try {
        if (!fs.statSync(host).isDirectory()) return;
      } catch (e) {
        return;  // a dangling link or a folder we may not read
      }
      try {
        FS.mkdir(host);
      } catch (e) {
        // there already (/tmp, /home)
      }
      FS.mount(NODEFS, { root: host }, host);
    });
    try {
      FS.chdir(process.cwd());
    } catch (e) {
      // a folder under one that is not mounted: relative paths then start at /
    }
  });
  // A data file that cannot be read leaves node with nothing to do: the game never started,
  // which must not look like a successful run.
  process.on('exit', function (code) {
    if (code === 0 && !Module['calledRun']) {
      console.error('busride: the game did not start (its data file busride.data could not be loaded)');
      process.exitCode = 1;
    }
  });
}
