// Two or more builds of the page compared on one busy machine: the same run as page_run.mjs (32
// batches from a hot left face, timed from the first picture to the profile log's row of batch
// 32), but one chromium alternating the builds page by page, so that whatever else the machine
// does falls on all of them alike. Prints each build's median, fastest run and quartiles.
// Usage: node bench/page_compare.mjs RUNS WASM_BUILD_FOLDER/web WASM_BUILD_FOLDER/web...
// (playwright-core from tests/browser: npm ci there, or NODE_PATH pointing at its node_modules.)
import { execFileSync } from "node:child_process";
import { readFile } from "node:fs";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

const require = createRequire(path.join(path.dirname(fileURLToPath(import.meta.url)), "../tests/browser/"));
const { chromium } = require("playwright-core");

const [runsText, ...folders] = process.argv.slice(2);
const runs = Number(runsText);
if (!(runs > 0) || folders.length === 0) {
  console.error("usage: node bench/page_compare.mjs RUNS PAGE_FOLDER...");
  process.exit(2);
}
const keys = "f9i" + "0".repeat(100);
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm" };

function serve(folder) {
  const root = path.resolve(folder);
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const file = path.join(root, path.normalize(name === "/" ? "/index.html" : name));
    readFile(file, (error, data) => {
      if (error || !file.startsWith(root)) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { "content-type": TYPES[path.extname(file)] ?? "application/octet-stream" });
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

async function timeRun(browser, server) {
  const page = await browser.newPage();
  // As in page_run.mjs: the first picture as it is put on the canvas, the last row as it is logged.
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
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html?keys=${keys}&stop-after=32&pace=max`);
  await page.waitForFunction(() => window.stateTimes.logged !== undefined, null, { timeout: 120000 });
  const times = await page.evaluate(() => window.stateTimes);
  await page.close();
  return times.logged - times.running;
}

const servers = await Promise.all(folders.map(serve));
const browser = await chromium.launch({
  executablePath: execFileSync("which", ["chromium"], { encoding: "utf8" }).trim(),
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"],
});
const times = folders.map(() => []);
for (let i = 0; i < runs; ++i) {
  for (let f = 0; f < folders.length; ++f) times[f].push(await timeRun(browser, servers[f]));
}
await browser.close();
for (const server of servers) server.close();

const at = (sorted, share) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * share))];
for (let f = 0; f < folders.length; ++f) {
  const sorted = [...times[f]].sort((a, b) => a - b);
  console.log(`${folders[f]}: median ${at(sorted, 0.5).toFixed(1)} ms, fastest ${sorted[0].toFixed(1)},` +
    ` quartiles ${at(sorted, 0.25).toFixed(1)}-${at(sorted, 0.75).toFixed(1)} (${sorted.length} runs)`);
}
