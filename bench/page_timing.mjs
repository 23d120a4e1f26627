// The page's timed run, shared by page_run.mjs and page_compare.mjs: the 32 batches of a run
// (118046 steps) from a hot left face, stopped as the last trace is drawn, timed on the page in
// chromium from the program's start to the profile log's row of batch 32. playwright-core and the
// page's file server come from tests/browser (npm ci there).
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

const browserTests = path.join(path.dirname(fileURLToPath(import.meta.url)), "../tests/browser/");
const { chromium } = createRequire(browserTests)("playwright-core");
export const { serve } = await import(new URL("static_server.mjs", `file://${browserTests}`));

// The keys of the timed run: a hot left face and a cold wall.
export const KEYS = "f9i" + "0".repeat(100);

export function launchChromium() {
  return chromium.launch({
    executablePath: execFileSync("which", ["chromium"], { encoding: "utf8" }).trim(),
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
}

// One run of the page that `server` serves, in a fresh tab, from the page's own marks: the whole
// run, from the moment the program's main starts to the profile log's row of batch 32 (the
// header, the entered profile and 32 batches make 34 rows; the page then holds its picture), and
// the part of it that the browser had the thread for, painting and hearing keys, in the program's
// turns, and the unseen run before it, while the page loaded, its module's compile included. All
// in milliseconds.
export async function timePageRun(browser, server) {
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html?keys=${KEYS}&stop-after=32&pace=max`);
  // Nothing of playwright's in the page while the run may still go on: its first look at a page
  // parses and compiles its own script there, some 15 ms of the page's thread, which would fall
  // into one of the program's turns.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  await page.waitForFunction(() => document.body.dataset.rows === "34", null, { timeout: 120000 });
  const times = await page.evaluate(() => {
    const start = performance.getEntriesByName("tervanok:start")[0].startTime;
    const end = performance.getEntriesByName("tervanok:rows").find((mark) => mark.detail === 34).startTime;
    const turns = performance.getEntriesByName("tervanok:turn")
      .filter((turn) => turn.startTime >= start && turn.startTime < end)
      .reduce((sum, turn) => sum + turn.duration, 0);
    // The unseen run that warms the program up while the page loads, before the start: from the
    // page's asking for the module, whose fetch and compile it waits for, to its end.
    const warmUp = performance.getEntriesByName("tervanok:warm-up")[0]?.duration ?? 0;
    return { run: end - start, turns, warmUp };
  });
  await page.close();
  return times;
}

// How long after the navigation began the page, in a fresh tab with no keys given, first showed
// the screen, ready for a key, in milliseconds. The picture is timed as it is put on the canvas.
export async function timePageReady(browser, server) {
  const page = await browser.newPage();
  await page.addInitScript(() => {
    const putImageData = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      window.firstPicture ??= performance.now();
      return putImageData.apply(this, args);
    };
  });
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  await page.waitForFunction(() => window.firstPicture !== undefined, null, { timeout: 120000 });
  const ready = await page.evaluate(() => window.firstPicture);
  await page.close();
  // The page's clock starts at the navigation.
  return ready;
}

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
