// The page's timed run, shared by page_run.mjs and page_compare.mjs: the 32 batches of a run
// (118046 steps) from a hot left face, stopped as the last trace is drawn, timed on the page in
// chromium from its first picture to the profile log's row of batch 32 (the page then holds its
// picture). playwright-core and the page's file server come from tests/browser (npm ci there).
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

// One run of the page that `server` serves, in a fresh tab: its time in milliseconds, and how long
// after the navigation began the page first showed the screen, ready for a key.
export async function timePageRunAndStart(browser, server) {
  const page = await browser.newPage();
  // The moments the page first shows the screen and logs the last batch (the header, the entered
  // profile and 32 batches make 34 rows). The picture is timed as it is put on the canvas: an
  // observer of the page's state would hear of it only when the program next lets the browser
  // run, which may be well into the batches.
  await page.addInitScript(() => {
    window.stateTimes = {};
    const putImageData = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      window.stateTimes.running ??= performance.now();
      return putImageData.apply(this, args);
    };
    new MutationObserver(() => {
      if (document.body.dataset.rows === "34") window.stateTimes.logged ??= performance.now();
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ["data-rows"] });
  });
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html?keys=${KEYS}&stop-after=32&pace=max`);
  await page.waitForFunction(() => window.stateTimes.logged !== undefined, null, { timeout: 120000 });
  const times = await page.evaluate(() => window.stateTimes);
  await page.close();
  // The page's clock starts at the navigation.
  return { run: times.logged - times.running, ready: times.running };
}

export async function timePageRun(browser, server) {
  return (await timePageRunAndStart(browser, server)).run;
}

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
