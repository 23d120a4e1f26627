// The page's whole run against the native program's: the timed run of page_timing.mjs on the page,
// and the same keys as a whole process natively. Medians of a few runs each, and the fastest of
// each beside them; the page's run is given whole and without the browser's turns, and the page's
// readiness for a first key apart, from a load with no keys.
// Usage: node bench/page_run.mjs WASM_BUILD_FOLDER/web NATIVE_TERVANOK [RUNS]
// (playwright-core from tests/browser: npm ci there, or NODE_PATH pointing at its node_modules.)
import { spawnSync } from "node:child_process";

import { KEYS, launchChromium, median, serve, timePageReady, timePageRun } from "./page_timing.mjs";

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
const whole = [];
const own = [];
const ready = [];
const warmUp = [];
for (let i = 0; i < runs; ++i) {
  const times = await timePageRun(browser, server);
  whole.push(times.run);
  own.push(times.run - times.turns);
  warmUp.push(times.warmUp);
  ready.push(await timePageReady(browser, server));
}
await browser.close();
server.close();
const n = median(native);
const w = median(whole);
const o = median(own);
console.log(`native whole process ${n.toFixed(1)} ms (fastest ${Math.min(...native).toFixed(1)});` +
  ` page whole run ${w.toFixed(1)} ms, ${(w / n).toFixed(2)} times (fastest ${Math.min(...whole).toFixed(1)});` +
  ` without the browser's turns ${o.toFixed(1)} ms, ${(o / n).toFixed(2)} times;` +
  ` the page showed its screen, ready for a key, ${median(ready).toFixed(1)} ms after the navigation began` +
  ` (fastest ${Math.min(...ready).toFixed(1)} ms), its unseen run, from its asking for the module (whose fetch and compile the page needs anyway) to its end, ${median(warmUp).toFixed(1)} ms`);
