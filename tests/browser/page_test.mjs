// The web page in chromium: a run keyed in as a person does, and a run from the query that leaves
// the same profile log and screen as the program on the command line.
//
// TERVANOK_PAGE is the folder the browser build wrote (build-wasm/web), TERVANOK_BINARY the native
// program; chromium is the one on PATH unless CHROMIUM names another.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFile, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import path from "node:path";

import { chromium } from "playwright-core";

import { decodePng } from "./png.mjs";

const PAGE = path.resolve(process.env.TERVANOK_PAGE ?? "build-wasm/web");
// The same page on a program built for this test only, which fails at its first wait for a key.
const FAULTY_PAGE = path.resolve(process.env.TERVANOK_FAULTY_PAGE ?? "build-wasm/web-faulty");
const BINARY = process.env.TERVANOK_BINARY ?? "build/src/tervanok";

const BLUE = 0x0000aa;
const LIGHT_GREEN = 0x55ff55;
const LIGHT_RED = 0xff5555;
const BRIGHT_WHITE = 0xffffff;
const BLACK = 0x000000;

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm" };

// Any static file server will do; this one is small enough to live here.
function serve(folder) {
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const file = path.join(folder, path.normalize(name === "/" ? "/index.html" : name));
    readFile(file, (error, data) => {
      if (error || !file.startsWith(folder)) {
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

let server;
let faultyServer;
let browser;
let origin;
let faultyOrigin;
let scratch;

before(async () => {
  scratch = mkdtempSync(path.join(tmpdir(), "tervanok-page-"));
  server = await serve(PAGE);
  origin = `http://127.0.0.1:${server.address().port}`;
  faultyServer = await serve(FAULTY_PAGE);
  faultyOrigin = `http://127.0.0.1:${faultyServer.address().port}`;
  const executablePath = process.env.CHROMIUM ?? execFileSync("which", ["chromium"], { encoding: "utf8" }).trim();
  // Without the background services chromium keeps calling out of this closed network.
  browser = await chromium.launch({
    executablePath,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
  faultyServer?.close();
  rmSync(scratch, { recursive: true, force: true });
});

async function openPage(query = "", at = origin) {
  const page = await browser.newPage({ acceptDownloads: true });
  page.on("pageerror", (error) => assert.fail(`the page failed: ${error}`));
  await page.goto(`${at}/index.html${query}`);
  return page;
}

const untilState = (page, state) =>
  page.waitForFunction((wanted) => document.body.dataset.state === wanted, state);

// The canvas as the page drew it, in 0xRRGGBB pixels.
function canvasPicture(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const { data } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    const rgb = new Array(canvas.width * canvas.height);
    for (let i = 0; i < rgb.length; ++i) rgb[i] = (data[4 * i] << 16) | (data[4 * i + 1] << 8) | data[4 * i + 2];
    return { width: canvas.width, height: canvas.height, rgb };
  });
}

const at = (picture, x, y) => picture.rgb[y * picture.width + x];

function rowsHold(picture, top, bottom, colour) {
  for (let y = top; y <= bottom; ++y) {
    for (let x = 0; x < picture.width; ++x) if (at(picture, x, y) === colour) return true;
  }
  return false;
}

async function saved(page, button) {
  const [download] = await Promise.all([page.waitForEvent("download"), page.click(button)]);
  return readFileSync(await download.path());
}

// What the program on the command line leaves for the same keys and stop.
function nativeRun(keys, stopAfter) {
  const screenshot = path.join(scratch, `native-${stopAfter}.png`);
  const log = path.join(scratch, `native-${stopAfter}.csv`);
  execFileSync(BINARY, ["--ui=none", `--keys=${keys}`, `--stop-after=${stopAfter}`,
    `--screenshot=${screenshot}`, `--profile-log=${log}`]);
  return { picture: decodePng(readFileSync(screenshot)), log: readFileSync(log) };
}

test("a run keyed in on the page: title, questions, bell, profile, traces, stop", async () => {
  // Paced, so that the batches are still running, however busy the machine, when the stop key comes.
  const page = await openPage("?pace=200");
  await untilState(page, "running");
  const title = await canvasPicture(page);
  assert.deepEqual([title.width, title.height], [640, 200], "80 columns of text");
  assert.equal(at(title, 0, 0), BLUE, "the title screen's background");
  assert.ok(rowsHold(title, 16, 23, BRIGHT_WHITE), "the banner on row 3");
  assert.ok(!rowsHold(title, 8, 15, BRIGHT_WHITE), "nothing on row 2");

  await page.keyboard.press("x");
  await page.waitForFunction(() => document.body.dataset.bells === "1");
  for (const key of ["f", "9", "i"]) await page.keyboard.press(key);
  await page.waitForFunction(() => document.getElementById("screen").width === 320);
  for (let node = 1; node <= 100; ++node) await page.keyboard.press("0");
  // The header, the entered profile, the first batch.
  await page.waitForFunction(() => Number(document.body.dataset.rows) >= 3);
  await page.keyboard.press("q");
  await untilState(page, "ended");
  assert.equal(await page.evaluate(() => document.body.dataset.reason), "stopped");
  assert.ok(await page.isVisible("#again"), "the page offers to start again");

  const plot = await canvasPicture(page);
  for (const x of [0, 3, 316, 319]) assert.equal(at(plot, x, 100), LIGHT_GREEN, `the wall at x ${x}`);
  assert.equal(at(plot, 200, 44), BLUE, "the grid line of 700 degrees");
  assert.equal(at(plot, 253, 150), BLUE, "the grid line of node 80");
  assert.equal(at(plot, 6, 110), LIGHT_RED, "the first batch's trace near the left face");
  assert.equal(at(plot, 160, 100), BLACK, "the background");
  assert.equal(await page.evaluate(() => document.body.dataset.bells), "1", "no bell for good keys");

  await Promise.all([page.waitForEvent("load"), page.click("#again")]);
  await untilState(page, "running");
  assert.equal((await canvasPicture(page)).width, 640, "a new run, at its title screen");
  await page.close();
});

test("a run from the query leaves what the program on the command line does", async () => {
  // The left face insulated, the right one fixed at 500, a profile of every digit.
  const keys = "if5" + "0918273645".repeat(10);
  const page = await openPage(`?keys=${encodeURIComponent(keys)}&stop-after=5`);
  await untilState(page, "ended");
  const native = nativeRun(keys, 5);

  assert.ok((await saved(page, "#save-log")).equals(native.log), "the profile log, byte for byte");
  assert.deepEqual(await canvasPicture(page), native.picture, "the screen on the canvas");
  assert.deepEqual(decodePng(await saved(page, "#save-screen")), native.picture, "the saved screen");
  await page.close();
});

test("the Overflow report waits on the page for a key after its pause", async () => {
  const keys = "f9i" + "0".repeat(100);
  const page = await openPage(`?keys=${keys}&pace=max`);
  // The report's key: keys pressed during its pause are thrown away, so press until one is taken.
  await page.waitForFunction(() => document.body.dataset.rows === "34"); // the last batch before it
  while ((await page.evaluate(() => document.body.dataset.state)) !== "ended") {
    await page.keyboard.press("a");
    await page.waitForTimeout(200);
  }
  assert.equal(await page.evaluate(() => document.body.dataset.reason), "overflow");
  // The command line's run ends at the report's key too: its keys have run out there.
  const screenshot = path.join(scratch, "native-overflow.png");
  execFileSync(BINARY, ["--ui=none", `--keys=${keys}`, `--screenshot=${screenshot}`], { stdio: "ignore" });
  assert.deepEqual(await canvasPicture(page), decodePng(readFileSync(screenshot)));
  await page.close();
});

test("a query the program cannot take says why", async () => {
  const page = await openPage(`?keys=${encodeURIComponent("\\q")}`);
  await untilState(page, "failed");
  assert.match(await page.textContent("#status"), /^tervanok: .*\\q/);
  await page.close();
});

test("an error the program does not expect ends the run on the page with one line", async () => {
  const page = await openPage("", faultyOrigin);
  await untilState(page, "failed");
  assert.equal(await page.textContent("#status"), "tervanok: a fault planted by the page test");
  assert.ok(await page.isVisible("#again"), "the page offers to start again");
  await page.close();
});
