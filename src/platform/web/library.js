// The page's side of the web platform: the canvas, the keys and downloads.
// platform.cpp declares each function with its meaning.
//
// The canvas is #screen in #game; when the page has no #screen one is made.
// The frame is drawn 320 x 200 into a canvas of its own, enlarged from there by
// whole multiples without smoothing into #screen, whose CSS size is the
// largest 4:3 rectangle #game holds: the browser stretches the rest of the way
// smoothly, as the desktop window does.
mergeInto(LibraryManager.library, {
  // SDL's audio calls these from its own JavaScript; the first starts the
  // sound on the page's first key or click, as browsers require.
  web_open__deps: ["$autoResumeAudioContext", "$dynCall"],
  web_open: function () {
    var box = document.getElementById("game");
    if (!box) return 0;
    var cv = document.getElementById("screen");
    if (!cv) {
      cv = document.createElement("canvas");
      cv.id = "screen";
      box.appendChild(cv);
    }
    var off = document.createElement("canvas");
    off.width = 320;
    off.height = 200;
    var W = {
      box: box, cv: cv, ctx: cv.getContext("2d"), off: off, offctx: off.getContext("2d"),
      img: new ImageData(320, 200), keys: [], names: new Map(), stale: true, dx: 0, grab: false,
    };
    if (!W.ctx || !W.offctx) return 0;
    Module.web = W;

    function fit() {
      var bw = box.clientWidth, bh = box.clientHeight, w, h;
      if (bw * 3 >= bh * 4) {
        h = bh;
        w = Math.floor(bh * 4 / 3);
      } else {
        w = bw;
        h = Math.floor(bw * 3 / 4);
      }
      w = Math.max(w, 1);
      h = Math.max(h, 1);
      cv.style.width = w + "px";
      cv.style.height = h + "px";
      var dpr = window.devicePixelRatio || 1;
      var sx = Math.max(1, Math.floor(w * dpr / 320)), sy = Math.max(1, Math.floor(h * dpr / 200));
      if (cv.width != 320 * sx || cv.height != 200 * sy) {
        cv.width = 320 * sx;
        cv.height = 200 * sy;
      }
      W.stale = true;
    }
    new ResizeObserver(fit).observe(box);
    window.addEventListener("resize", fit);
    fit();

    W.fullscreen = function () {
      if (document.fullscreenElement) document.exitFullscreen();
      else if (box.requestFullscreen) box.requestFullscreen().catch(function () {});
    };
    var btn = document.getElementById("fullscreen");
    if (btn) btn.addEventListener("click", function () { W.fullscreen(); btn.blur(); });

    // The keys the game reads are kept from the browser, but function keys
    // other than F11 and F12, and anything with Ctrl, Alt or Meta, stay the
    // browser's (F5, Ctrl+W, Alt+Left...). F11 is the page's own: full screen
    // can be asked for only while the page handles a key or a click.
    function key(e, down) {
      if (W !== Module.web) return;
      if (e.code == "F11") {
        e.preventDefault();
        if (down && !e.repeat) W.fullscreen();
        return;
      }
      var sc = W.names.get(e.code);
      if (sc === undefined) return;
      var fkey = /^F([1-9]|10)$/.test(e.code);
      if (!fkey && !e.ctrlKey && !e.altKey && !e.metaKey) e.preventDefault();
      if (down && e.repeat) return;
      W.keys.push(down ? sc : sc | 0x10000);
      if (Module.onkey) Module.onkey();
    }
    window.addEventListener("keydown", function (e) { key(e, 1); });
    window.addEventListener("keyup", function (e) { key(e, 0); });
    // The page in the background (another tab or window has the focus): the
    // game lets every key go and its clock stands still until it is back.
    window.addEventListener("blur", function () { W.keys.push(-1); });
    window.addEventListener("focus", function () { W.keys.push(-2); });
    document.addEventListener("visibilitychange", function () {
      W.stale = true;
      W.keys.push(document.hidden ? -1 : -2);
    });

    // The mouse, while play holds it: a click on the canvas locks the
    // pointer (browsers allow it only then), motion turns, the left button
    // lays a bomb; Escape or play's end lets it go.
    cv.addEventListener("mousedown", function (e) {
      if (W !== Module.web || e.button != 0) return;
      if (document.pointerLockElement === cv) W.keys.push(-4);
      else if (W.grab && cv.requestPointerLock) cv.requestPointerLock();
    });
    window.addEventListener("mouseup", function (e) {
      if (W === Module.web && e.button == 0 && document.pointerLockElement === cv) W.keys.push(-5);
    });
    document.addEventListener("mousemove", function (e) {
      if (W === Module.web && document.pointerLockElement === cv) W.dx += e.movementX || 0;
    });
    return 1;
  },

  web_keyname: function (code, sc) {
    Module.web.names.set(UTF8ToString(code), sc);
  },

  // A scancode, | 0x10000 when the key went up; -1 the page went to the
  // background, -2 it came back; -4 and -5 the left button down and up while
  // the pointer is locked; -3 none left.
  web_takekey: function () {
    var W = Module.web;
    if (!W || W.keys.length == 0) return -3;
    return W.keys.shift();
  },

  web_takemotion: function () {
    var W = Module.web, dx = Math.round(W.dx);
    W.dx -= dx;
    return dx;
  },

  web_grab: function (on) {
    var W = Module.web;
    W.grab = !!on;
    if (!on && document.pointerLockElement === W.cv) document.exitPointerLock();
  },

  web_stale: function () {
    var W = Module.web, s = W.stale;
    W.stale = false;
    return s ? 1 : 0;
  },

  web_draw: function (rgba) {
    var W = Module.web;
    W.img.data.set(HEAPU8.subarray(rgba, rgba + 256000));
    W.offctx.putImageData(W.img, 0, 0);
    W.ctx.imageSmoothingEnabled = false;
    W.ctx.drawImage(W.off, 0, 0, W.cv.width, W.cv.height);
  },

  web_close: function () {
    var W = Module.web;
    if (!W) return;
    W.ctx.fillStyle = "#000";
    W.ctx.fillRect(0, 0, W.cv.width, W.cv.height);
    Module.web = null;
    if (Module.onclose) Module.onclose();
  },

  web_download: function (path) {
    var p = UTF8ToString(path);
    var a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([FS.readFile(p)], { type: "image/png" }));
    a.download = p.substring(p.lastIndexOf("/") + 1);
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
  },
});
