// The page's whole run against the native program's: the 32 batches of a run (118046 steps) from
// a hot left face, stopped as the last trace is drawn, timed on the page in chromium from its
// first picture to the profile log's row of batch 32 (the page then holds its picture), and as a
// whole process natively. Medians of a few runs each, and the fastest of each beside them.
// Usage: node bench/page_run.mjs WASM_BUILD_FOLDER/web NATIVE_TERVANOK [RUNS]
// (playwright-core from tests/browser: npm ci there, or NODE_PATH pointing at its node_modules.)
import { execFileSync, spawnSync } from "node:child_process";
import { readFile } from "node:fs";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

const require = createRequire(path.join(path.dirname(fileURLToPath(import.meta.url)), "../tests/browser/"));
const { chromium } = require("playwright-core");

const [pageFolder, binary, runsText] = process.argv.slice(2);
const runs = Number(runsText ?? 7);
const keys = "f9i" + "0".repeat(100);
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm" };

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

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

const native = [];
for (let i = 0; i < runs; ++i) {
  const start = process.hrtime.bigint();
  const run = spawnSync(binary, ["--ui=none", `--keys=${keys}`, "--stop-after=32", "--pace=max"], { stdio: "ignore" });
  if (run.status !== 0) throw new Error(`the native run ended with ${run.status}`);
  native.push(Number(process.hrtime.bigint() - start) / 1e6);
}

const server = await serve(pageFolder);
const browser = await chromium.launch({
  executablePath: execFileSync("which", ["chromium"], { encoding: "utf8" }).trim(),
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"],
});
const onPage = [];
for (let i = 0; i < runs; ++i) {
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
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html?keys=${keys}&stop-after=32&pace=max`);
  await page.waitForFunction(() => window.stateTimes.logged !== undefined, null, { timeout: 120000 });
  const times = await page.evaluate(() => window.stateTimes);
  onPage.push(times.logged - times.running);
  await page.close();
}
await browser.close();
server.close();
const n = median(native);
const p = median(onPage);
console.log(`native whole process ${n.toFixed(1)} ms, page run ${p.toFixed(1)} ms: ${(p / n).toFixed(2)} times` +
  ` (fastest: ${Math.min(...native).toFixed(1)} and ${Math.min(...onPage).toFixed(1)} ms)`);
