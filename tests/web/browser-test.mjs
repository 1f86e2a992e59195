// The browser build played as a phone plays it: Debian's chromium, headless, driven by
// puppeteer-core, on a static server on 127.0.0.1, emulating a touch phone in portrait at pixel
// ratio 2. Where the page's layout matters, the native binary's scene dump of the same screen
// size (720 x 1280 pixels) says where the controls are, so no position is written down twice.
//
//   node browser-test.mjs --web build/web --native build/default/bluetide
//        [--screenshots DIR] [--chromium /usr/bin/chromium]
//
// --screenshots docs/screenshots writes the README's pictures of the page (web-portrait.png in
// play, web-landscape.png in a 1280 x 720 browser).
//
// Prints one line per step and the figures it saw (first frame, frames per second, the bot's
// run time); exits 1 naming the first step that failed.
import { spawnSync } from "node:child_process";
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { commandLine, framesPerSecond, launch, open as openPage, sleep, until as waitIn } from "./chromium.mjs";
import { StaticServer } from "./static-server.mjs";

const args = commandLine();
const webDir = args.web || "build/web";
const native = args.native || "build/default/bluetide";
const chromium = args.chromium || "/usr/bin/chromium";
const screenshots = args.screenshots || null;
for (const [what, file] of [["the browser build", path.join(webDir, "bluetide.wasm")], ["the native game", native], ["chromium", chromium]])
  if (!existsSync(file)) fail("setup", `${what} is missing: ${file}`);

const scratch = mkdtempSync(path.join(tmpdir(), "bluetide-web-"));
const figures = {};

function fail(step, why) {
  console.error(`FAIL ${step}: ${why}`);
  process.exitCode = 1;
  throw new Error(`${step}: ${why}`);
}
function check(step, ok, why) {
  if (!ok) fail(step, why);
}

// --- the native game: where the controls are, what a run stores, the bot's report ---------------
function runNative(name, extra) {
  const dir = path.join(scratch, name);
  mkdirSync(dir, { recursive: true });
  const r = spawnSync(native, ["--headless", "--data-dir", path.join(dir, "data"), ...extra], { encoding: "utf8" });
  if (r.status !== 0) fail("native " + name, `exit ${r.status}: ${(r.stderr || "").slice(-400)}`);
  return dir;
}
function uiRect(dumpFile, objectPath) {
  const dump = JSON.parse(readFileSync(dumpFile, "utf8"));
  const o = dump.objects.find((x) => x.path === objectPath && x.activeInHierarchy);
  const rect = o && o.ui && o.ui.RectTransform && o.ui.RectTransform.screenRect;
  if (!rect) fail("native dump", `${objectPath} is not shown in ${dumpFile}`);
  return rect;
}
// A rectangle of the 720 x 1280 screen (pixels, origin bottom-left) as the page's CSS point at
// its centre: the phone below is 360 x 640 at pixel ratio 2.
const toPage = ([x, y, w, h]) => ({ x: (x + w / 2) / 2, y: (1280 - (y + h / 2)) / 2 });
function inputScript(name, lines) {
  const file = path.join(scratch, name + ".jsonl");
  writeFileSync(file, lines.map((l) => JSON.stringify(l)).join("\n") + "\n");
  return file;
}
let reads = 0;
function stored(dataDir) { // what the native game reads from a data folder
  const report = path.join(scratch, `read-${++reads}.json`);
  const r = spawnSync(native, ["--headless", "--frames", "60", "--data-dir", dataDir, "--report", report], { encoding: "utf8" });
  if (r.status !== 0) fail("reading a data folder natively", `exit ${r.status}: ${(r.stderr || "").slice(-400)}`);
  return JSON.parse(readFileSync(report, "utf8"));
}

const start = "Main/UI/Game/Start", noThanks = "Main/UI/GoldRanPanel/Box/NoThanks";
let dir = runNative("menu", ["--frames", "120", "--dump", path.join(scratch, "menu.json")]);
const startAt = toPage(uiRect(path.join(scratch, "menu.json"), start));
const won = inputScript("won", [{ frame: 130, type: "click", target: start }]);
runNative("win-panel", ["--frames", "2700", "--input", won, "--dump", path.join(scratch, "win.json")]);
const noThanksAt = toPage(uiRect(path.join(scratch, "win.json"), noThanks));
const thanked = inputScript("thanked", [{ frame: 130, type: "click", target: start }, { frame: 2700, type: "click", target: noThanks }]);
dir = runNative("thanked", ["--frames", "3000", "--input", thanked]);
const expected = stored(path.join(dir, "data"));
check("native", expected.progress.levelObject === "Level2" && expected.progress.gold > 0,
  `a won level 1 should store level 2 and gold: ${JSON.stringify(expected.progress)}`);
dir = runNative("bot", ["--autoplay", "1", "--seed", "1", "--report", path.join(scratch, "bot.json")]);
const nativeBot = JSON.parse(readFileSync(path.join(scratch, "bot.json"), "utf8"));
console.log(`ok   native: Start at ${JSON.stringify(startAt)}, No thanks at ${JSON.stringify(noThanksAt)}, ` +
  `a won level 1 stores ${JSON.stringify(expected.stored)}`);

// --- the browser -----------------------------------------------------------------------------------
const server = new StaticServer(webDir);
const url = await server.start();
const browser = await launch(chromium, path.join(scratch, "profile"));
async function until(page, step, predicate, timeoutMs, arg) {
  try {
    await waitIn(page, step, predicate, timeoutMs, arg);
  } catch (e) {
    fail(step, e.message);
  }
}
const firstFrame = (page, step) => until(page, step, () => window.blueTide && window.blueTide.firstFrameMs !== null, 60000);
const saw = (page, text) => page.lines.some((l) => l.includes(text));
const open = (address, viewport) => openPage(browser, address, viewport);
// The data folder as IndexedDB holds it (what survives the page), read from a page of the same
// origin that does not run the game.
async function savedFolder(step) {
  const page = await browser.newPage();
  await page.goto(url + "manifest.webmanifest");
  const files = await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open("/data");
    open.onerror = () => reject(String(open.error));
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains("FILE_DATA")) return resolve({});
      const all = db.transaction("FILE_DATA").objectStore("FILE_DATA").openCursor();
      const out = {};
      all.onsuccess = () => {
        const c = all.result;
        if (!c) return resolve(out);
        if (c.value.contents) {
          let text = "";
          const bytes = new Uint8Array(c.value.contents);
          for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
          out[c.key] = btoa(text);
        }
        c.continue();
      };
    };
  }));
  await page.close();
  const folder = path.join(scratch, step.replace(/\W+/g, "-"));
  mkdirSync(folder, { recursive: true });
  for (const [name, data] of Object.entries(files)) {
    if (path.dirname(name) !== "/data") continue;
    writeFileSync(path.join(folder, path.basename(name)), Buffer.from(data, "base64"));
  }
  return folder;
}
function analyticsLines(folder) {
  const file = path.join(folder, "analytics.jsonl");
  return existsSync(file) ? readFileSync(file, "utf8").split("\n").filter((l) => l !== "") : [];
}

let page;
try {
  // A phone opens the game: the canvas fills the screen at the phone's pixel ratio.
  page = await open(url + "?record=1");
  await firstFrame(page, "first frame");
  figures.firstFrameMs = Math.round(await page.evaluate(() => blueTide.firstFrameMs));
  const canvas = await page.evaluate(() => ({ w: canvas.width, h: canvas.height }));
  check("canvas", canvas.w === 720 && canvas.h === 1280, `the canvas is ${canvas.w} x ${canvas.h}, not 720 x 1280`);
  figures.menuFps = await framesPerSecond(page, 3000);
  console.log(`ok   a phone opens the page: first frame after ${figures.firstFrameMs} ms, canvas 720 x 1280`);

  // Hidden behind another tab the page draws nothing and its sound is suspended; back, both go on.
  const cover = await browser.newPage();
  await cover.goto(url + "manifest.webmanifest");
  await cover.bringToFront();
  await sleep(1000);
  const hidden = await page.evaluate(() => ({ hidden: document.hidden, frames: blueTide.frames, sound: Module.SDL2.audioContext.state }));
  await sleep(1500);
  const stillHidden = await page.evaluate(() => blueTide.frames);
  await page.bringToFront();
  await cover.close();
  await sleep(1000);
  const back = await page.evaluate(() => ({ hidden: document.hidden, frames: blueTide.frames, sound: Module.SDL2.audioContext.state }));
  check("hidden page", hidden.hidden && hidden.sound === "suspended" && stillHidden === hidden.frames,
    `behind another tab: ${JSON.stringify(hidden)}, ${stillHidden - hidden.frames} frames drawn while hidden`);
  check("hidden page", !back.hidden && back.sound === "running" && back.frames > hidden.frames, `back in front: ${JSON.stringify(back)}`);
  console.log("ok   behind another tab: no frames, sound suspended; back in front: both go on");

  // Tap Start, drag to steer, play level 1 to its win panel.
  await page.touchscreen.tap(startAt.x, startAt.y);
  await sleep(1500);
  check("tap Start", saw(page, "analytics: 开始第1关"), "level 1 did not start from the tap");
  await page.touchscreen.touchStart(180, 420);
  for (let i = 1; i <= 6; i++) { await page.touchscreen.touchMove(180 - 6 * i, 420); await sleep(30); }
  for (let i = 1; i <= 6; i++) { await page.touchscreen.touchMove(144 + 6 * i, 420); await sleep(30); }
  await page.touchscreen.touchEnd();
  figures.playFps = await framesPerSecond(page, 5000);
  if (screenshots) await page.screenshot({ path: path.join(screenshots, "web-portrait.png") });
  const recorded = (await page.evaluate(() => FS.readFile("/tmp/input.jsonl", { encoding: "utf8" })))
    .split("\n").filter((l) => l).map((l) => JSON.parse(l));
  const press = recorded.find((e) => e.type === "down");
  const startPixels = { x: startAt.x * 2, y: 1280 - startAt.y * 2 };
  check("touch coordinates", press && Math.abs(press.x - startPixels.x) <= 2 && Math.abs(press.y - startPixels.y) <= 2,
    `the game took the tap at ${JSON.stringify(press)}, not at ${JSON.stringify(startPixels)}`);
  const moves = recorded.filter((e) => e.type === "move");
  check("drag", moves.length >= 6 && Math.min(...moves.map((m) => m.x)) <= 300,
    `the drag reached the game as ${moves.length} moves: ${JSON.stringify(moves.slice(0, 4))}`);
  console.log(`ok   Start tapped where the game's button is, the drag taken as ${moves.length} moves`);
  const wonBy = Date.now() + 150000;
  while (!saw(page, "analytics: 第1关成功") && Date.now() < wonBy) await sleep(500);
  check("win", saw(page, "analytics: 第1关成功"), "level 1 was not won within 150 s");
  await sleep(2500); // the win panel comes up and its bar starts
  const syncsBefore = await page.evaluate(() => blueTide.syncs);
  await page.touchscreen.tap(noThanksAt.x, noThanksAt.y);
  await until(page, "No thanks", (n) => blueTide.syncs > n && !blueTide.syncRunning, 20000, syncsBefore);
  await sleep(3000); // the coins fly, the next level is built
  console.log("ok   level 1 won and \"No thanks\" taken");

  // Reload: level 2 and the gold are there.
  await page.reload();
  await firstFrame(page, "reload");
  let folder = await savedFolder("after reload");
  let now = stored(folder);
  check("reload", now.progress.levelObject === "Level2" && now.progress.gold === expected.progress.gold,
    `after a reload the page holds ${JSON.stringify({ level: now.progress.levelObject, gold: now.progress.gold })}, ` +
    `not Level2 and ${expected.progress.gold} gold`);
  console.log(`ok   after a reload: ${now.progress.levelObject}, ${now.progress.gold} gold`);

  // A second tab of the game is refused while the first runs.
  const second = await open(url);
  await until(second, "second tab", () => window.blueTide && window.blueTide.refused, 20000);
  await sleep(1000);
  const secondState = await second.evaluate(() => ({ started: blueTide.started, text: document.getElementById("notice").textContent }));
  check("second tab", !secondState.started && secondState.text.includes("already open"), JSON.stringify(secondState));
  await page.close();
  await firstFrame(second, "second tab once the first is closed");
  page = second;
  console.log("ok   a second tab says the game is already open, and starts once the first is closed");

  // Close the page in the middle of a write, open it again: nothing is lost.
  await page.bringToFront();
  const linesBefore = analyticsLines(folder).length;
  const started = await page.evaluate(() => blueTide.syncsStarted);
  await page.touchscreen.tap(startAt.x, startAt.y); // level 2 starts: its analytics line and stored counters
  await page.waitForFunction((n) => blueTide.syncsStarted > n, { timeout: 20000, polling: "raf" }, started);
  figures.closedWhileCopying = await page.evaluate(() => blueTide.syncRunning);
  await page.close();
  page = await open(url);
  await firstFrame(page, "reopen");
  folder = await savedFolder("after closing mid-write");
  now = stored(folder);
  const lines = analyticsLines(folder);
  check("closed mid-write", now.progress.levelObject === "Level2" && now.progress.gold === expected.progress.gold &&
    (now.errors || []).length === 0, `after closing mid-write: ${JSON.stringify({ level: now.progress.levelObject, gold: now.progress.gold, errors: now.errors })}`);
  check("closed mid-write", lines.length >= linesBefore && lines.every((l) => { try { JSON.parse(l); return true; } catch { return false; } }),
    `analytics.jsonl lost lines or holds a torn one (${linesBefore} before, now ${JSON.stringify(lines)})`);
  console.log(`ok   closed mid-write and reopened: ${now.progress.levelObject}, ${now.progress.gold} gold, ${lines.length} analytics lines whole`);

  // Offline after the first visit: the service worker starts the game without the server.
  await until(page, "offline copy", () => navigator.serviceWorker.controller !== null, 30000);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.close();
  await server.stop();
  page = await open(url);
  await firstFrame(page, "offline");
  await page.close();
  console.log("ok   offline after the first visit, the game still starts");

  // A landscape browser shows the 9:16 column.
  if (screenshots) {
    page = await open(url, { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false, isLandscape: true });
    await firstFrame(page, "landscape");
    await sleep(2500);
    await page.screenshot({ path: path.join(screenshots, "web-landscape.png") });
    await page.close();
  }

  // A bot run in the page gives the native binary's report for the same seed.
  page = await open(url + "?autoplay=1&seed=1");
  await until(page, "bot run", () => window.blueTide && window.blueTide.report !== null, 240000);
  const pageBot = await page.evaluate(() => blueTide.report);
  figures.botRunMs = Math.round(await page.evaluate(() => blueTide.runMs));
  const same = (k) => JSON.stringify(pageBot[k]) === JSON.stringify(nativeBot[k]);
  const differ = Object.keys(nativeBot).filter((k) => !same(k));
  check("bot run", differ.length === 0 && Object.keys(pageBot).length === Object.keys(nativeBot).length,
    `the page's report differs from the native one in ${differ.join(", ")}: ` +
    differ.slice(0, 2).map((k) => `${k}: page ${JSON.stringify(pageBot[k]).slice(0, 300)} native ${JSON.stringify(nativeBot[k]).slice(0, 300)}`).join("; "));
  await page.close();
  const played = nativeBot.autoplay.levels.map((l) => `${l.template} ${l.outcome} in ${l.frames} frames`).join(", ");
  console.log(`ok   a bot run in the page reports as the native binary does (${played})`);
} finally {
  await browser.close();
  await server.stop();
  console.log("figures: " + JSON.stringify(figures));
  if (process.exitCode !== 1) rmSync(scratch, { recursive: true, force: true });
  else console.log("kept " + scratch);
}
