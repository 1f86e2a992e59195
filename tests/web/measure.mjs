// Figures of the browser build, measured (not part of make test; timings here swing with the
// machine's load, so each is the median of several runs with its range):
//   - what a first visit downloads, raw and compressed (gzip -9 and brotli)
//   - the first frame after opening the page, each time with a fresh profile (a first visit)
//   - frames per second drawn on the menu and in play (the phone of the browser test)
//   - the simulation's speed: the bot's level 1 (--autoplay 1 --seed 1) less a load-only run
//     (--frames 1), in the page and in the native binary
//
//   node measure.mjs --web build/web --native build/default/bluetide [--runs 5]
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";
import { commandLine, firstFrame, framesPerSecond, launch, open, sleep, until } from "./chromium.mjs";
import { StaticServer } from "./static-server.mjs";

const args = commandLine();
const webDir = args.web || "build/web";
const native = args.native || "build/default/bluetide";
const chromium = args.chromium || "/usr/bin/chromium";
const runs = Number(args.runs || 5);
const scratch = mkdtempSync(path.join(tmpdir(), "bluetide-measure-"));

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const summary = (xs, unit, digits = 0) =>
  `median ${median(xs).toFixed(digits)} ${unit} (range ${Math.min(...xs).toFixed(digits)} - ${Math.max(...xs).toFixed(digits)}, ${xs.length} runs)`;

// What a first visit downloads: every file the service worker caches.
const sw = readFileSync(path.join(webDir, "sw.js"), "utf8");
const files = JSON.parse(sw.match(/const FILES = (\[.*\]);/)[1]).map((f) => (f === "./" ? "index.html" : f)).concat(["sw.js"]);
let raw = 0, gz = 0, br = 0;
for (const f of files) {
  const data = readFileSync(path.join(webDir, f));
  raw += data.length;
  gz += gzipSync(data, { level: 9 }).length;
  br += brotliCompressSync(data, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
}
const mb = (n) => (n / 1e6).toFixed(2) + " MB";
console.log(`first visit: ${files.length} files, ${mb(raw)} raw, ${mb(gz)} gzip -9, ${mb(br)} brotli 11`);
for (const f of ["bluetide.wasm", "bluetide.data", "bluetide.js"]) {
  const data = readFileSync(path.join(webDir, f));
  console.log(`  ${f}: ${mb(statSync(path.join(webDir, f)).size)} raw, ${mb(gzipSync(data, { level: 9 }).length)} gzip`);
}

// Where Start is on the phone's screen (360 x 640 CSS pixels), from the native game's dump.
const menuDump = path.join(scratch, "menu.json");
spawnSync(native, ["--headless", "--frames", "120", "--data-dir", path.join(scratch, "menu"), "--dump", menuDump]);
const [sx, sy, sw2, sh] = JSON.parse(readFileSync(menuDump, "utf8")).objects.find((o) => o.path === "Main/UI/Game/Start").ui.RectTransform.screenRect;
const startAt = { x: (sx + sw2 / 2) / 2, y: (1280 - (sy + sh / 2)) / 2 };

const server = new StaticServer(webDir);
const url = await server.start();
const firstFrames = [], menuFps = [], playFps = [], pageBot = [], pageLoad = [];
for (let i = 0; i < runs; i++) {
  const browser = await launch(chromium, path.join(scratch, "profile-" + i));
  try {
    const page = await open(browser, url);
    await firstFrame(page, "first frame");
    firstFrames.push(await page.evaluate(() => blueTide.firstFrameMs));
    await sleep(1000);
    menuFps.push(await framesPerSecond(page, 4000));
    await page.touchscreen.tap(startAt.x, startAt.y);
    await sleep(1500);
    playFps.push(await framesPerSecond(page, 8000));
    await page.close();
    for (const [query, list] of [["?autoplay=1&seed=1", pageBot], ["?frames=1&seed=1", pageLoad]]) {
      const bot = await open(browser, url + query);
      await until(bot, "bot run", () => window.blueTide && window.blueTide.report !== null, 240000);
      list.push(await bot.evaluate(() => blueTide.runMs));
      await bot.close();
    }
  } finally {
    await browser.close();
  }
}
await server.stop();

function nativeMs(extra) {
  const dir = mkdtempSync(path.join(scratch, "native-"));
  const t = process.hrtime.bigint();
  const r = spawnSync(native, ["--headless", "--seed", "1", "--data-dir", dir, ...extra]);
  if (r.status !== 0) throw new Error(`native run failed: ${r.stderr}`);
  return Number(process.hrtime.bigint() - t) / 1e6;
}
const nativeBot = [], nativeLoad = [];
for (let i = 0; i < runs; i++) {
  nativeBot.push(nativeMs(["--autoplay", "1"]));
  nativeLoad.push(nativeMs(["--frames", "1"]));
}
rmSync(scratch, { recursive: true, force: true });

const simPage = pageBot.map((b, i) => b - pageLoad[i]);
const simNative = nativeBot.map((b, i) => b - nativeLoad[i]);
console.log(`first frame (fresh profile, local server): ${summary(firstFrames, "ms")}`);
console.log(`frames per second, menu: ${summary(menuFps, "fps", 1)}; in play: ${summary(playFps, "fps", 1)}`);
console.log(`bot's level 1 in the page: ${summary(pageBot, "ms")}, loading alone ${summary(pageLoad, "ms")}`);
console.log(`bot's level 1 native: ${summary(nativeBot, "ms")}, loading alone ${summary(nativeLoad, "ms")}`);
console.log(`simulation of level 1 without loading: page ${summary(simPage, "ms")}, native ${summary(simNative, "ms")}, ` +
  `page / native = ${(median(simPage) / median(simNative)).toFixed(2)}`);
