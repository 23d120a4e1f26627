// The page's whole run against the native program's: the timed run of page_timing.mjs on the page,
// and the same keys as a whole process natively. Medians of a few runs each, and the fastest of
// each beside them.
// Usage: node bench/page_run.mjs WASM_BUILD_FOLDER/web NATIVE_TERVANOK [RUNS]
// (playwright-core from tests/browser: npm ci there, or NODE_PATH pointing at its node_modules.)
import { spawnSync } from "node:child_process";

import { KEYS, launchChromium, median, serve, timePageRunAndStart } from "./page_timing.mjs";

const [pageFolder, binary, runsText] = process.argv.slice(2);
const runs = Number(runsText ?? 7);

const native = [];
for (let i = 0; i < runs; ++i) {
  const start = process.hrtime.bigint();
  const run = spawnSync(binary, ["--ui=none", `--keys=${KEYS}`, "--stop-after=32", "--pace=max"], { stdio: "ignore" });
  if (run.status !== 0) throw new Error(`the native run ended with ${run.status}`);
  native.push(Number(process.hrtime.bigint() - start) / 1e6);
}

const server = await serve(pageFolder);
const browser = await launchChromium();
const onPage = [];
const ready = [];
for (let i = 0; i < runs; ++i) {
  const times = await timePageRunAndStart(browser, server);
  onPage.push(times.run);
  ready.push(times.ready);
}
await browser.close();
server.close();
const n = median(native);
const p = median(onPage);
console.log(`native whole process ${n.toFixed(1)} ms, page run ${p.toFixed(1)} ms: ${(p / n).toFixed(2)} times` +
  ` (fastest: ${Math.min(...native).toFixed(1)} and ${Math.min(...onPage).toFixed(1)} ms);` +
  ` the page showed its screen, ready for a key, ${median(ready).toFixed(1)} ms after the navigation began` +
  ` (fastest ${Math.min(...ready).toFixed(1)} ms)`);
