// Makes the README's pictures of the page: the worked example's wall, held after 12 batches with
// the exact solution on the chart, as a desktop (1280 x 800), a phone held upright (390 x 844)
// and a projector (1024 x 768) show it, each as much as fits without scrolling.
// Usage: node docs/page_screenshots.mjs WASM_BUILD_FOLDER/web OUTPUT_FOLDER
// (playwright-core from tests/browser: npm ci there; chromium on PATH.)
import { execFileSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

const browserTests = path.join(path.dirname(fileURLToPath(import.meta.url)), "../tests/browser/");
const { chromium } = createRequire(browserTests)("playwright-core");
const { serve } = await import(new URL("static_server.mjs", `file://${browserTests}`));

const [folder, out] = process.argv.slice(2);
if (!out) {
  console.error("usage: node docs/page_screenshots.mjs PAGE_FOLDER OUTPUT_FOLDER");
  process.exit(2);
}
mkdirSync(out, { recursive: true });
const server = await serve(folder);
const browser = await chromium.launch({
  executablePath: execFileSync("which", ["chromium"], { encoding: "utf8" }).trim(),
  args: ["--disable-gpu", "--no-first-run", "--disable-background-networking"],
});
const query = "?faces=F9,F0&profile=0x33,5x34,0x33&stop-after=12&pace=max";
const shots = [
  { name: "page-desktop", width: 1280, height: 800 },
  { name: "page-phone", width: 390, height: 844, phone: true },
  { name: "page-projector", width: 1024, height: 768 },
];
for (const { name, width, height, phone } of shots) {
  const context = await browser.newContext({
    viewport: { width, height }, deviceScaleFactor: phone ? 2 : 1, isMobile: phone ?? false, hasTouch: phone ?? false,
  });
  const page = await context.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html${query}`);
  await page.waitForFunction(() => document.body.dataset.state === "ended");
  await page.check("#chart-exact");
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.screenshot({ path: path.join(out, `${name}.png`) });
  await context.close();
}
await browser.close();
server.close();
