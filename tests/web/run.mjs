// The page in headless Chromium, driven through the DevTools protocol over a
// pipe (no port, nothing downloaded): a local server on 127.0.0.1 serves the
// web build, and the test plays it as a person would, reading the canvas and
// the game's probe. Screenshots go to OUT.
//
//   node tests/web/run.mjs WEBDIR OUT [CHROMIUM]
//
// Every wait has a bound and says what it waited for; the whole run is bounded.
import { spawn } from "node:child_process";
import { createServer } from "node:http";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, extname, join, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const [webdir, out, browser = "chromium"] = process.argv.slice(2).map((a, i) => (i < 2 ? resolve(a) : a));
if (!webdir || !out) {
  console.error("usage: node run.mjs WEBDIR OUT [CHROMIUM]");
  process.exit(2);
}
rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });
const deadline = setTimeout(() => fail("the whole run passed its bound of 240 s"), 240000);
const repo = resolve(dirname(fileURLToPath(import.meta.url)), "../..");

let passed = 0, failed = 0;
const errors = [];  // what the page reported: uncaught exceptions and console errors
const logs = [];    // what the game printed (console.log)
const cleanups = [];
function finish(code) {
  clearTimeout(deadline);
  for (const c of cleanups.reverse()) {
    try { c(); } catch (e) { /* already gone */ }
  }
  console.log(`web-test: ${passed} passed, ${failed} failed`);
  process.exit(code);
}
function fail(why) {
  failed++;
  console.error("web-test: FAIL: " + why);
  if (errors.length) console.error("web-test: the page said:\n" + errors.join("\n"));
  finish(1);
}
function ok(what) {
  passed++;
  console.log("web-test: ok: " + what);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The server: files of webdir only, on the loopback address.
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".gz": "application/gzip" };
const server = createServer((req, res) => {
  const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
  const file = resolve(webdir, "." + (path.endsWith("/") ? path + "index.html" : path));
  if (!file.startsWith(webdir + sep) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream",
    "Cache-Control": "no-store" });
  res.end(readFileSync(file));
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
cleanups.push(() => server.close());
const base = `http://127.0.0.1:${server.address().port}/`;

// The browser: a fresh profile, nothing of its own fetched; the sandbox off
// only where it cannot work, as root.
const profile = mkdtempSync(join(tmpdir(), "bombmaze-chromium-"));
cleanups.push(() => rmSync(profile, { recursive: true, force: true }));
const flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--disable-default-apps", "--disable-extensions", "--mute-audio",
  `--user-data-dir=${profile}`, "--window-size=1000,800", "--remote-debugging-pipe"];
if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
const chrome = spawn(browser, [...flags, "about:blank"], { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
let chromeErr = "";
chrome.stderr.on("data", (d) => { chromeErr = (chromeErr + d).slice(-4000); });
chrome.on("error", (e) => fail(`${browser} did not start: ${e.message}`));
chrome.on("exit", (code) => { if (!done) fail(`${browser} ended (status ${code}):\n${chromeErr}`); });
cleanups.push(() => chrome.kill("SIGKILL"));
let done = false;

// The protocol: JSON messages ended by a NUL byte, commands on fd 3, answers and events on fd 4.
let nextid = 1, inbuf = "";
const waiting = new Map();
const listeners = [];
chrome.stdio[4].on("data", (d) => {
  inbuf += d.toString("utf8");
  let i;
  while ((i = inbuf.indexOf("\0")) >= 0) {
    const msg = JSON.parse(inbuf.slice(0, i));
    inbuf = inbuf.slice(i + 1);
    if (msg.id && waiting.has(msg.id)) {
      const { ok: res, no } = waiting.get(msg.id);
      waiting.delete(msg.id);
      msg.error ? no(new Error(msg.error.message)) : res(msg.result);
    } else if (msg.method) {
      for (const l of listeners) l(msg);
    }
  }
});
let session;
function send(method, params = {}, sid = session) {
  const id = nextid++;
  const msg = { id, method, params };
  if (sid) msg.sessionId = sid;
  return new Promise((res, no) => {
    waiting.set(id, { ok: res, no });
    chrome.stdio[3].write(JSON.stringify(msg) + "\0");
    setTimeout(() => {
      if (waiting.delete(id)) no(new Error(`no answer to ${method} within 30 s`));
    }, 30000);
  });
}
async function evaluate(expr) {
  const r = await send("Runtime.evaluate", { expression: expr, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(`${expr}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
  return r.result.value;
}
async function waitfor(what, ms, test) {
  const until = Date.now() + ms;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > until) fail(`waited ${ms} ms for ${what}`);
    await sleep(20);
  }
}

// Keys as the page sees them: KeyboardEvent.code with its key and key code.
const keys = {
  Enter: ["Enter", 13], Escape: ["Escape", 27], ArrowUp: ["ArrowUp", 38], ArrowDown: ["ArrowDown", 40],
  ArrowLeft: ["ArrowLeft", 37], ArrowRight: ["ArrowRight", 39], F11: ["F11", 122], F12: ["F12", 123],
};
async function key(code, type) {
  const [k, vk] = keys[code];
  await send("Input.dispatchKeyEvent", { type, code, key: k, windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk });
}
async function tap(code, hold = 80) {
  await key(code, "keyDown");
  await sleep(hold);
  await key(code, "keyUp");
  await sleep(120);
}
// Holds a key until the probe's test holds (or the bound passes).
async function holduntil(code, what, ms, test) {
  await key(code, "keyDown");
  try {
    await waitfor(what, ms, test);
  } finally {
    await key(code, "keyUp");
  }
  await sleep(100);
}

// The frame: the 320 x 200 picture the platform drew, its colours counted,
// a digest of it, and the PNG.
async function frame(name) {
  const f = await evaluate(`(() => {
    const W = Module.web, d = W.offctx.getImageData(0, 0, 320, 200).data;
    const seen = new Set();
    let h = 2166136261;
    for (let i = 0; i < d.length; i += 4) {
      const c = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
      seen.add(c);
      h = Math.imul(h ^ c, 16777619) >>> 0;
    }
    return { colours: seen.size, hash: h, png: W.off.toDataURL("image/png") };
  })()`);
  if (name) writeFileSync(join(out, name + ".png"), Buffer.from(f.png.split(",")[1], "base64"));
  return f;
}
const probe = (what) => evaluate(`Module._bombmaze_probe(${what})`);
const cell = (v) => v >> 16;
const frames = () => evaluate("Module._bombmaze_frames()");
// Waits until the picture has stayed the same for ms.
async function steady(what, ms, bound) {
  let last = await frame(), since = Date.now();
  await waitfor(what, bound, async () => {
    const f = await frame();
    if (f.hash !== last.hash) { last = f; since = Date.now(); }
    return Date.now() - since >= ms;
  });
  return last;
}
// Waits until the player has stopped (the walk coasts on after the key is let go).
async function still(what) {
  let last = "", same = 0;
  await waitfor(what, 3000, async () => {
    const p = [await probe(0), await probe(1), await probe(2)].join();
    same = p === last ? same + 1 : 0;
    last = p;
    return same >= 3;
  });
}
async function open(url) {
  await send("Page.navigate", { url });
  await waitfor("the game to open its canvas", 30000, () => evaluate("!!(window.Module && Module.web)"));
}

try {
  const { targetInfos } = await send("Target.getTargets");
  const page = targetInfos.find((t) => t.type === "page");
  if (!page) fail("the browser has no page");
  ({ sessionId: session } = await send("Target.attachToTarget", { targetId: page.targetId, flatten: true }, null));
  const downloads = join(out, "downloads");
  mkdirSync(downloads);
  await send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads }, null);
  await send("Page.enable");
  await send("Runtime.enable");
  listeners.push((m) => {
    if (m.method === "Runtime.exceptionThrown") errors.push(m.params.exceptionDetails.exception?.description);
    if (m.method === "Runtime.consoleAPICalled" && m.params.type === "error")
      errors.push(m.params.args.map((a) => a.value).join(" "));
    if (m.method === "Runtime.consoleAPICalled" && m.params.type === "log")
      logs.push(m.params.args.map((a) => a.value).join(" "));
  });

  await open(base);
  // The intro fades in from black.
  const intro = await waitfor("the intro to show (a frame of more than one colour)", 10000, async () => {
    const f = await frame();
    return f.colours > 1 && f;
  });
  // A key is read only once the intro is in full colour.
  await steady("the intro to fade in", 300, 5000);
  await frame("01-intro");
  const shot = await send("Page.captureScreenshot", { format: "png" });
  writeFileSync(join(out, "00-page.png"), Buffer.from(shot.data, "base64"));
  ok(`the intro shows (${intro.colours} colours)`);

  await tap("Enter");
  const menu = await steady("the menu to settle", 600, 8000);
  await frame("02-menu");
  if (menu.colours < 2 || menu.hash === intro.hash) fail("Enter did not bring the menu");
  ok("Enter brings the menu");
  const audio = "(window.Module && Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : 'none'";
  const sound = await waitfor("the sound to run after the first key", 3000, async () => {
    const st = await evaluate(audio);
    return st === "running" && st;
  });
  ok(`the sound runs after the first key (${sound})`);

  // Left alone, the menu plays a stored demo in a world of its own: the probe
  // reads that world, holding a game where the menu holds none. A key ends it
  // and brings the menu back as it was, the key not acting on it (Down would
  // move the pointer off New game).
  if ((await probe(5)) !== 0) fail("the menu holds a game before any was started");
  const idle = Date.now();
  await waitfor("the attract mode to play a demo (after 30 s with no key in the menu)", 45000,
    async () => (await probe(5)) === 1);
  const idled = Date.now() - idle;
  const start = [await probe(0), await probe(1), await probe(2)].join();
  await waitfor("the demo's player to move", 10000,
    async () => [await probe(0), await probe(1), await probe(2)].join() !== start);
  const shown = await frame("02-menu-attract");
  if (shown.colours < 8 || shown.hash === menu.hash) fail(`the attract mode shows no 3D view (${shown.colours} colours)`);
  ok(`the menu left alone plays level ${await probe(6)}'s demo (after ${(idled / 1000).toFixed(1)} s), its player moving`);
  await tap("ArrowDown");
  await waitfor("a key to end the attract mode, back to the menu as it was", 5000,
    async () => (await probe(5)) === 0 && (await frame()).hash === menu.hash);
  ok("a key ends the attract mode and brings back the menu, the key not acting on it");

  // New game (the pointer starts on it).
  await tap("Enter");
  await waitfor("a game to be held", 5000, async () => (await probe(5)) === 1);
  const view = await steady("the first view of the level", 400, 8000);
  await frame("03-newgame");
  if (view.colours < 8 || view.hash === menu.hash) fail(`New game shows no 3D view (${view.colours} colours)`);
  ok(`New game shows the 3D view (${view.colours} colours)`);

  // Up: one cell forward, from the start cell's middle to the next cell.
  const x0 = await probe(0), y0 = await probe(1);
  await holduntil("ArrowUp", "Up to walk into the next cell", 3000, async () => cell(await probe(0)) > cell(x0));
  const moved = await steady("the view after walking", 300, 5000);
  await frame("04-up");
  if (moved.hash === view.hash) fail("Up did not change the view");
  ok(`Up moves the view (x ${(x0 / 65536).toFixed(2)} -> ${((await probe(0)) / 65536).toFixed(2)})`);

  // Enter lays a bomb under the player; then on into the next cell, a
  // quarter turn right and one cell on, out of the cross the flames will
  // burn, and a half turn back to watch them.
  const deg = (d) => Math.round((0x1680000 * d) / 360);
  const heading = async (lo, hi) => { const a = await probe(2); return a > deg(lo) && a < deg(hi); };
  await tap("Enter", 60);
  const laid = Date.now();
  const bx = cell(await probe(0)), by = cell(await probe(1));
  await holduntil("ArrowUp", "Up to walk on past the bomb", 3000, async () => cell(await probe(0)) > bx);
  await still("the walk past the bomb to end");
  await holduntil("ArrowRight", "Right to turn a quarter", 3000, () => heading(180, 271));
  await still("the turn to end");
  await holduntil("ArrowUp", "Up to walk out of the bomb's row", 3000, async () => cell(await probe(1)) < by);
  await still("the walk out of the row to end");
  await holduntil("ArrowLeft", "Left to turn back", 3000, () => heading(80, 135));
  const before = await frame("05-bomb");
  await waitfor("the flames (3 s after the bomb)", 6000, async () => (await probe(4)) > 0);
  const flames = Date.now() - laid;
  await sleep(100);
  const burning = await frame("06-flames");
  if (burning.hash === before.hash) fail("the flames burn but the frame did not change");
  if ((await probe(3)) !== 0) fail("the player stood in the flames");
  ok(`the flames show ${(flames / 1000).toFixed(1)} s after the bomb`);

  // When the flames are out and the view is still: Escape, then Save.
  await waitfor("the flames to go out", 8000, async () => (await probe(4)) === 0);
  const kept = await steady("a still view before saving", 500, 8000);
  await frame("07-before-save");
  const state = [await probe(0), await probe(1), await probe(2)];

  // F12 in the game: the frame as a 320 x 200 PNG, offered as a download.
  await tap("F12");
  const png = await waitfor("the F12 screenshot's download", 5000, () => {
    const f = join(downloads, "bombmaze-0001.png");
    return statSync(f, { throwIfNoEntry: false })?.size > 0 && readFileSync(f);
  });
  if (png.toString("latin1", 1, 4) !== "PNG" || png.readUInt32BE(16) !== 320 || png.readUInt32BE(20) !== 200)
    fail("the F12 download is no 320 x 200 PNG");
  if ((await frame()).hash !== kept.hash) fail("F12 changed the picture");
  ok("F12 downloads the frame as a PNG");
  await tap("Escape");
  await steady("the menu after Escape", 400, 5000);
  await tap("ArrowDown");
  await tap("ArrowDown");
  const pointed = await frame("08-save-pointed");
  await tap("Enter", 60);
  const saved = await waitfor("the Game saved box", 3000, async () => {
    const f = await frame();
    return f.hash !== pointed.hash && f;
  });
  await frame("09-saved");
  ok(`Save shows its box (${saved.colours} colours)`);
  // The box stays until a key or 3 s; the store has the save by then.
  await sleep(3300);

  // Reload: the game starts anew; Load brings the saved game back.
  await open(base);
  await waitfor("the intro after the reload", 10000, async () => (await frame()).colours > 1);
  await steady("the intro to fade in", 300, 5000);
  await tap("Enter");
  await steady("the menu after the reload", 600, 8000);
  await tap("ArrowDown");
  await tap("Enter");
  await waitfor("Load to bring a game back", 5000, async () => (await probe(5)) === 1);
  await steady("the view after Load", 400, 8000);
  await frame("10-loaded");
  const now = [await probe(0), await probe(1), await probe(2)];
  if (now.join() !== state.join()) fail(`Load put the player at ${now} instead of ${state}`);
  // The level's name shows over the view for a while when play resumes.
  await waitfor("the view after Load to be the one before the reload (see 07, 10 and 11)", 10000,
    async () => (await frame()).hash === kept.hash);
  await frame("11-loaded-later");
  ok("Load after the reload brings back the same player and the same view");

  // Frames while turning, from the game's own count, over 10 s.
  // The main thread's busy time beside it: what the game costs the page.
  await send("Performance.enable");
  const busy = async () => (await send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  await key("ArrowLeft", "keyDown");
  const f0 = await frames(), t0 = Date.now(), b0 = await busy();
  await sleep(10000);
  const f1 = await frames(), t1 = Date.now(), b1 = await busy();
  await key("ArrowLeft", "keyUp");
  const fps = ((f1 - f0) * 1000) / (t1 - t0);
  const load = (100 * (b1 - b0) * 1000) / (t1 - t0);
  writeFileSync(join(out, "fps.txt"), `${fps.toFixed(1)} frames a second while turning, over ${((t1 - t0) / 1000).toFixed(1)} s; ` +
    `the page's main thread busy ${load.toFixed(0)}% of the time\n`);
  await frame("12-turning");
  // A measurement, said and kept, never a verdict: it depends on the machine.
  if (f1 <= f0) fail("no frame counted in 10 s of turning");
  console.log(`web-test: ${fps.toFixed(1)} frames a second while turning (the game's count over 10 s), ` +
    `main thread busy ${load.toFixed(0)}%`);

  // The URL's options: a level of the sequence after the intro, the classic look, no sound.
  await open(base + "?level=3&classic=1&mute=1");
  await waitfor("the intro with options", 10000, async () => (await frame()).colours > 1);
  await steady("the intro to fade in", 300, 5000);
  await tap("Enter");
  await waitfor("level 3 to start after the intro", 5000, async () => (await probe(5)) === 1 && (await probe(6)) === 3);
  if ((await probe(7)) !== 1 || (await probe(8)) !== 1) fail("?classic=1&mute=1 did not reach the game");
  if ((await evaluate(audio)) !== "none") fail("?mute=1 opened the sound");
  await steady("the view of level 3", 400, 8000);
  await frame("13-level3");
  ok("?level=3&classic=1&mute=1 start level 3 in the classic look, muted");

  // A pad, as the browser's Gamepad API shows one: its D-pad up walks.
  await evaluate(`(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    const pad = { id: "test pad", index: 0, connected: true, mapping: "standard", timestamp: 1,
      axes: [0, 0, 0, 0], buttons };
    window.testpad = pad;
    navigator.getGamepads = () => [pad, null, null, null];
    const e = new Event("gamepadconnected");
    e.gamepad = pad;
    window.dispatchEvent(e);
  })()`);
  // SDL opens the pad at a later pump and takes a button held then as its
  // first state, so the press is made again until it walks (a bounded number of times).
  const p0 = [await probe(0), await probe(1)].join();
  const dpad = (on) => evaluate(`(() => { const b = testpad.buttons[12]; b.pressed = ${on}; b.value = ${on ? 1 : 0};
    testpad.timestamp++; })()`);
  let walked = false;
  for (let i = 0; i < 10 && !walked; i++) {
    await dpad(true);
    const until = Date.now() + 300;
    while (!walked && Date.now() < until) {
      walked = [await probe(0), await probe(1)].join() !== p0;
      await sleep(20);
    }
    await dpad(false);
    await sleep(100);
  }
  if (!walked) fail("the pad's D-pad up did not walk in ten presses");
  ok("a pad's D-pad walks, read through the Gamepad API");

  // The mouse: a click on the canvas locks the pointer, motion to the right turns right.
  const mid = await evaluate(`(() => { const r = document.getElementById("screen").getBoundingClientRect();
    return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) }; })()`);
  for (const type of ["mousePressed", "mouseReleased"])
    await send("Input.dispatchMouseEvent", { type, x: mid.x, y: mid.y, button: "left", clickCount: 1 });
  await waitfor("the pointer to be locked by the canvas", 3000,
    () => evaluate(`document.pointerLockElement === document.getElementById("screen")`));
  const a0 = await probe(2);
  for (let i = 1; i <= 10; i++)
    await send("Input.dispatchMouseEvent", { type: "mouseMoved", x: mid.x + 10 * i, y: mid.y });
  await waitfor("the mouse to turn the player right", 3000, async () => {
    const d = ((a0 - (await probe(2))) % 0x1680000 + 0x1680000) % 0x1680000;
    return d > 0 && d < 0x1680000 / 2;
  });
  await tap("Escape");
  await waitfor("Escape to let the pointer go", 3000,
    () => evaluate(`document.pointerLockElement === null`));
  ok("the mouse turns the player once the canvas holds it; Escape lets it go");

  // Full screen: the page's button, then F11 back; the canvas stays 4:3 in either.
  const canvas = `(() => { const c = document.getElementById("screen"), r = c.getBoundingClientRect();
    return { full: document.fullscreenElement ? document.fullscreenElement.id : "", w: r.width, h: r.height,
      bw: c.width, bh: c.height, vw: innerWidth, vh: innerHeight }; })()`;
  const b = await evaluate(`(() => { const r = document.getElementById("fullscreen").getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
  for (const type of ["mousePressed", "mouseReleased"])
    await send("Input.dispatchMouseEvent", { type, x: b.x, y: b.y, button: "left", clickCount: 1 });
  const full = await waitfor("the button to put the game in full screen", 5000, async () => {
    const c = await evaluate(canvas);
    const fits = c.w <= c.vw + 1 && c.h <= c.vh + 1 && (c.w >= c.vw - 1 || c.h >= c.vh - 1);
    return c.full === "game" && c.h > 0 && Math.abs(c.w * 3 - c.h * 4) <= 4 && fits && c;
  });
  await tap("F11");
  const back = await waitfor("F11 to leave full screen", 5000, async () => {
    const c = await evaluate(canvas);
    return c.full === "" && Math.abs(c.w * 3 - c.h * 4) <= 4 && c;
  });
  if (full.bw % 320 || full.bh % 200) fail(`the canvas is drawn at ${full.bw} x ${full.bh}, not whole multiples of the frame`);
  ok(`the button and F11 toggle full screen (${Math.round(full.w)} x ${Math.round(full.h)}, ` +
    `drawn at ${full.bw} x ${full.bh}; back to ${Math.round(back.w)} x ${Math.round(back.h)})`);

  // The browser keeps its own keys; the game keeps those it reads, and F11 and F12.
  const kept_ = await evaluate(`(() => {
    const r = {};
    for (const [name, init] of [["F5", { code: "F5" }], ["Ctrl+W", { code: "KeyW", ctrlKey: true }],
        ["Ctrl+R", { code: "KeyR", ctrlKey: true }], ["Alt+Left", { code: "ArrowLeft", altKey: true }],
        ["ArrowUp", { code: "ArrowUp" }], ["Escape", { code: "Escape" }], ["Enter", { code: "Enter" }],
        ["F11", { code: "F11" }], ["F12", { code: "F12" }]]) {
      const down = new KeyboardEvent("keydown", { ...init, bubbles: true, cancelable: true, repeat: true });
      r[name] = !window.dispatchEvent(down);
      window.dispatchEvent(new KeyboardEvent("keyup", { ...init, bubbles: true, cancelable: true }));
    }
    return r;
  })()`);
  const want = { F5: false, "Ctrl+W": false, "Ctrl+R": false, "Alt+Left": false, ArrowUp: true, Escape: true,
    Enter: true, F11: true, F12: true };
  for (const k of Object.keys(want))
    if (kept_[k] !== want[k]) fail(`${k} ${want[k] ? "reaches the browser" : "is kept from the browser"}`);
  ok("F5, Ctrl+W, Ctrl+R and Alt+Left stay the browser's; the game's keys, F11 and F12 are the game's");

  // Each committed demo replays headless in the page to the final line the
  // native game printed for it (web-build writes those to demo-digests.txt).
  const digests = readFileSync(join(webdir, "demo-digests.txt"), "utf8");
  const native = new Map(digests.split("\n").filter((l) => l).map((l) => l.split("\t")));
  const demos = readdirSync(join(repo, "tests", "demos")).filter((f) => f.endsWith(".dem")).sort();
  if (demos.length === 0) fail("no demo in tests/demos");
  for (const name of demos) {
    const want = native.get(name);
    if (!want) fail(`demo-digests.txt has no native digest for ${name}: make web writes it`);
    logs.length = 0;
    const before = errors.length;
    await send("Page.navigate", { url: `${base}?replay=${basename(name, ".dem")}&headless=1` });
    const got = await waitfor(`the page's headless replay of ${name} to print its final digest`, 30000, () => {
      if (errors.length > before) fail(`the page could not replay ${name}: ${errors.slice(before).join("\n")}`);
      return logs.find((l) => l.startsWith("final digest"));
    });
    if (got !== want) fail(`${name} replays in the page to "${got}", natively to "${want}"`);
  }
  ok(`every committed demo (${demos.join(", ")}) replays headless in the page to the native final digest`);

  if (errors.length) fail("the page reported errors:\n" + errors.join("\n"));
  ok("no errors on the page");
  done = true;
  finish(0);
} catch (e) {
  fail(e.stack || String(e));
}
