// Debian's chromium, headless, as the browser tests drive it: a fresh profile, software WebGL,
// no background traffic; and pages opened as a touch phone in portrait at pixel ratio 2.
import puppeteer from "puppeteer-core";

export const phone = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: false };
const phoneAgent = "Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36";

export async function launch(executablePath, userDataDir) {
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--enable-unsafe-swiftshader"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox"); // chromium's sandbox refuses root
  return puppeteer.launch({ executablePath, headless: true, args, userDataDir, protocolTimeout: 240000 });
}

// A new page at `address`, its console kept in page.lines.
export async function open(browser, address, viewport = phone) {
  const page = await browser.newPage();
  page.lines = [];
  page.on("console", (m) => page.lines.push(m.text()));
  page.on("pageerror", (e) => page.lines.push("page error: " + e.message));
  await page.emulate({ viewport, userAgent: viewport.isMobile ? phoneAgent : "" });
  await page.goto(address);
  return page;
}

// Waits for predicate(arg) in the page; throws with the page's last console lines.
export async function until(page, what, predicate, timeoutMs, arg) {
  try {
    await page.waitForFunction(predicate, { timeout: timeoutMs, polling: 100 }, arg);
  } catch (e) {
    throw new Error(`${what}: ${e.message}; the page's last lines:\n  ${(page.lines || []).slice(-12).join("\n  ")}`);
  }
}

export const firstFrame = (page, what) => until(page, what, () => window.blueTide && window.blueTide.firstFrameMs !== null, 60000);
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function framesPerSecond(page, ms) {
  const before = await page.evaluate(() => blueTide.frames);
  await sleep(ms);
  return ((await page.evaluate(() => blueTide.frames)) - before) / (ms / 1000);
}

// The scripts' options: "--name value" pairs of the command line as an object.
export function commandLine(argv = process.argv.slice(2)) {
  return Object.fromEntries(argv.reduce((pairs, a, i, all) => {
    if (a.startsWith("--")) pairs.push([a.slice(2), all[i + 1]]);
    return pairs;
  }, []));
}
