// Two or more builds of the page compared on one busy machine: the same run as page_run.mjs (32
// batches from a hot left face, timed from the program's start to the profile log's row of batch
// 32), but one chromium alternating the builds page by page, so that whatever else the machine
// does falls on all of them alike. Prints each build's median, fastest run and quartiles.
// Usage: node bench/page_compare.mjs RUNS WASM_BUILD_FOLDER/web WASM_BUILD_FOLDER/web...
// (playwright-core from tests/browser: npm ci there, or NODE_PATH pointing at its node_modules.)
import { launchChromium, serve, timePageRun } from "./page_timing.mjs";

const [runsText, ...folders] = process.argv.slice(2);
const runs = Number(runsText);
if (!(runs > 0) || folders.length === 0) {
  console.error("usage: node bench/page_compare.mjs RUNS PAGE_FOLDER...");
  process.exit(2);
}

const servers = await Promise.all(folders.map(serve));
const browser = await launchChromium();
const times = folders.map(() => []);
for (let i = 0; i < runs; ++i) {
  for (let f = 0; f < folders.length; ++f) times[f].push((await timePageRun(browser, servers[f])).run);
}
await browser.close();
for (const server of servers) server.close();

const at = (sorted, share) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * share))];
for (let f = 0; f < folders.length; ++f) {
  const sorted = [...times[f]].sort((a, b) => a - b);
  console.log(`${folders[f]}: median ${at(sorted, 0.5).toFixed(1)} ms, fastest ${sorted[0].toFixed(1)},` +
    ` quartiles ${at(sorted, 0.25).toFixed(1)}-${at(sorted, 0.75).toFixed(1)} (${sorted.length} runs)`);
}
