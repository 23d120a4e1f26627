// The web page in chromium: a run keyed in as a person does, and a run from the query that leaves
// the same profile log and screen as the program on the command line.
//
// TERVANOK_PAGE is the folder the browser build wrote (build-wasm/web), TERVANOK_PAGE_FILE the one
// file it wrote (build-wasm/tervanok.html), TERVANOK_BINARY the native program; chromium is the one on PATH unless CHROMIUM names another.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

import { chromium } from "playwright-core";

import { decodePng } from "./png.mjs";
import { serve } from "./static_server.mjs";

const PAGE = path.resolve(process.env.TERVANOK_PAGE ?? "build-wasm/web");
// The same page on a program built for this test only, which fails at its first wait for a key.
const FAULTY_PAGE = path.resolve(process.env.TERVANOK_FAULTY_PAGE ?? "build-wasm/web-faulty");
const BINARY = process.env.TERVANOK_BINARY ?? "build/src/tervanok";
// The whole page as one file, which the same build writes beside the folder.
const ONE_FILE = path.resolve(process.env.TERVANOK_PAGE_FILE ?? "build-wasm/tervanok.html");

const BLUE = 0x0000aa;
const LIGHT_GREEN = 0x55ff55;
const LIGHT_RED = 0xff5555;
const BRIGHT_WHITE = 0xffffff;
const BLACK = 0x000000;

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

// `prepare` has the page before it is opened.
async function openPage(query = "", at = origin, prepare = async () => {}) {
  const page = await browser.newPage({ acceptDownloads: true });
  page.on("pageerror", (error) => assert.fail(`the page failed: ${error}`));
  await prepare(page);
  await page.goto(`${at}/index.html${query}`);
  return page;
}

const untilState = (page, state) =>
  page.waitForFunction((wanted) => document.body.dataset.state === wanted, state);

// A fresh page, running its title, with the set-up panel's faces chosen.
async function pageWithFaces(left, right) {
  const page = await openPage();
  await untilState(page, "running");
  await page.selectOption("#left-face", left);
  await page.selectOption("#right-face", right);
  return page;
}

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

test("the page's unseen warm-up run leaves no trace, and a server that does not name WebAssembly serves it too", async () => {
  const plainServer = await serve(PAGE, { ".wasm": "application/octet-stream" });
  try {
    const keys = "f2f7" + "3".repeat(100);
    const page = await openPage(`?keys=${encodeURIComponent(keys)}&stop-after=4`, `http://127.0.0.1:${plainServer.address().port}`);
    await untilState(page, "ended");
    const native = nativeRun(keys, 4);
    const marks = await page.evaluate(() => ({
      warmUp: performance.getEntriesByName("tervanok:warm-up").map((entry) => entry.startTime + entry.duration),
      start: performance.getEntriesByName("tervanok:start").map((entry) => entry.startTime),
      rows: document.body.dataset.rows,
      bells: document.body.dataset.bells ?? "0",
    }));
    assert.equal(marks.warmUp.length, 1, "one unseen run");
    assert.equal(marks.start.length, 1, "one program the person sees");
    assert.ok(marks.warmUp[0] <= marks.start[0], "the unseen run is over before the person's starts");
    assert.equal(marks.rows, "6", "the log's rows are the person's run's alone");
    assert.equal(marks.bells, "0");
    assert.ok((await saved(page, "#save-log")).equals(native.log), "the profile log, byte for byte");
    assert.deepEqual(await canvasPicture(page), native.picture, "the screen on the canvas");
    await page.close();
  } finally {
    plainServer.close();
  }
});

test("the unseen run has its time once its program is there, and given up does not run on beside the person's", async () => {
  // When each instance of the program was made and last called out to the page, in the order they
  // were made, the unseen run's first; each of its calls out takes `slowerMs` more.
  const watchInstances = (slowerMs) => {
    const instantiate = WebAssembly.instantiate;
    window.instances = [];
    WebAssembly.instantiate = (module, imports) => {
      const instance = window.instances.push({ made: performance.now(), lastCallOut: 0 }) - 1;
      const watched = {};
      for (const [name, space] of Object.entries(imports)) {
        watched[name] = Object.fromEntries(Object.entries(space).map(([field, value]) => [field,
          typeof value !== "function" ? value : (...args) => {
            const until = performance.now() + (instance === 0 ? slowerMs : 0);
            while (performance.now() < until);
            window.instances[instance].lastCallOut = performance.now();
            return value(...args);
          }]));
      }
      return instantiate(module, watched);
    };
  };
  // Each longer than the unseen run is given: its binary comes after 2.5 s, or its some 2000
  // calls out take 2 ms each.
  const cases = [{ why: "a binary slow to come", binaryMs: 2500, slowerMs: 0 },
    { why: "a slow machine", binaryMs: 0, slowerMs: 2 }];
  for (const { why, binaryMs, slowerMs } of cases) {
    const page = await openPage(`?keys=f9i${"0".repeat(100)}&stop-after=4&pace=max`, origin, async (opened) => {
      await opened.addInitScript(watchInstances, slowerMs);
      await opened.route("**/tervanok.wasm", async (route) => {
        await new Promise((resolve) => setTimeout(resolve, binaryMs));
        await route.continue();
      });
    });
    await untilState(page, "ended");
    const seen = await page.evaluate(() => ({
      instances: window.instances,
      warmUp: performance.getEntriesByName("tervanok:warm-up").map((entry) => entry.startTime + entry.duration),
      start: performance.getEntriesByName("tervanok:start")[0].startTime,
      rows: document.body.dataset.rows,
    }));
    const [unseen] = seen.instances;
    assert.equal(seen.instances.length, 2, `${why}: the unseen instance and the person's`);
    assert.ok(seen.warmUp[0] > unseen.made,
      `${why}: the unseen run over at ${seen.warmUp[0]} ms, its program there at ${unseen.made}`);
    assert.ok(unseen.lastCallOut < seen.start,
      `${why}: the unseen run's last call out at ${unseen.lastCallOut} ms, the person's start at ${seen.start}`);
    assert.equal(seen.rows, "6", why);
    await page.close();
  }
});

test("an unstable diffusion number runs on the page as on the command line", async () => {
  // K = 0.6 grows the alternating mode until the temperatures leave the plot and a single's range.
  const keys = "f9i" + "0".repeat(100);
  const page = await openPage(`?keys=${encodeURIComponent(keys)}&stop-after=12&pace=max&diffusion-number=0.6`);
  await untilState(page, "ended");
  const native = nativeRunOf("unstable", [`--keys=${keys}`, "--stop-after=12", "--diffusion-number=0.6"]);
  const log = await saved(page, "#save-log");
  assert.ok(log.equals(native.log), "the profile log, byte for byte");
  assert.match(log.toString(), /nan/, "the temperatures have left a single's range");
  assert.deepEqual(await canvasPicture(page), native.picture, "the screen on the canvas");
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
  const cases = [
    { query: `?keys=${encodeURIComponent("\\q")}`, why: /^tervanok: .*\\q/ },
    // A NUL would cut the keys short where the program reads them.
    { query: "?keys=f9%00i", why: /^tervanok: --keys cannot hold a NUL byte .*--help/ },
    { query: "?stop-after=3%00", why: /^tervanok: --stop-after cannot hold a NUL byte/ },
  ];
  for (const { query, why } of cases) {
    const page = await openPage(query);
    await untilState(page, "failed");
    const said = await page.textContent("#status");
    assert.match(said, why, query);
    assert.ok(!said.includes("\n"), query);
    await page.close();
  }
});

test("an error the program does not expect ends the run on the page with one line", async () => {
  const page = await openPage("", faultyOrigin);
  await untilState(page, "failed");
  assert.equal(await page.textContent("#status"), "tervanok: a fault planted by the page test");
  assert.ok(await page.isVisible("#again"), "the page offers to start again");
  await page.close();
});

// Screenshots of the page as the tests leave it, to look at: TERVANOK_PAGE_SHOTS names a folder
// to keep them in.
async function keepShot(page, name) {
  const folder = process.env.TERVANOK_PAGE_SHOTS ?? scratch;
  await page.screenshot({ path: path.join(folder, `${name}.png`), fullPage: true });
}

// What the program on the command line leaves for these options, its key log included.
function nativeRunOf(name, args) {
  const screenshot = path.join(scratch, `${name}.png`);
  const log = path.join(scratch, `${name}.csv`);
  const keyLog = path.join(scratch, `${name}.keys`);
  execFileSync(BINARY, ["--ui=none", ...args, `--screenshot=${screenshot}`, `--profile-log=${log}`,
    `--key-log=${keyLog}`]);
  return { picture: decodePng(readFileSync(screenshot)), log: readFileSync(log), keys: readFileSync(keyLog) };
}

// The editor's columns: where on the page node n (from 1) at digit d lies.
async function editorPlace(page) {
  await page.locator("#profile").scrollIntoViewIfNeeded();
  const box = await page.locator("#profile").boundingBox();
  return (node, digit) => ({
    x: box.x + (node - 0.5) * (box.width / 100),
    y: box.y + (1 - (digit + 0.5) / 10) * box.height,
  });
}

// Checks that the picture fits the viewport's width and shows every pixel of the screen.
async function screenFits(page, name) {
  const { fits, devicePixels, width } = await page.evaluate(() => {
    const box = document.getElementById("screen").getBoundingClientRect();
    return {
      fits: box.left >= 0 && box.right <= document.documentElement.clientWidth + 0.5,
      devicePixels: box.width * window.devicePixelRatio,
      width: document.getElementById("screen").width,
    };
  });
  assert.ok(fits, `${name}: the screen fits across the page`);
  assert.ok(devicePixels >= width, `${name}: ${devicePixels} device pixels for ${width} columns`);
}

test("the profile editor types its profile into the sweep as --profile does", async () => {
  const page = await openPage("?stop-after=4");
  await untilState(page, "running");
  assert.ok(await page.isHidden("#keypad"), "no keypad without a touch screen");
  await page.click("button[data-preset=middle]");
  // A drag from node 5 at 900 down to node 25 at 300, across the hot middle's left edge too.
  const place = await editorPlace(page);
  await page.mouse.move(place(5, 9).x, place(5, 9).y);
  await page.mouse.down();
  await page.mouse.move(place(25, 3).x, place(25, 3).y, { steps: 3 });
  await page.mouse.move(place(40, 1).x, place(40, 1).y, { steps: 2 });
  await page.mouse.up();
  const digits = await page.evaluate(() => document.body.dataset.profile);
  assert.equal(digits.length, 100);
  assert.equal(digits[4], "9", "node 5 where the drag began");
  assert.equal(digits[39], "1", "node 40 where it ended");
  assert.equal(digits.slice(0, 4), "0000", "the preset before the drag");
  assert.equal(digits.slice(40), "9".repeat(27) + "0".repeat(33), "the preset after it");
  await page.click("#type-profile");
  // The faces from the keyboard and from the keypad, which a click shows where no finger is.
  await page.keyboard.press("f");
  await page.click("#show-keypad");
  assert.ok(await page.isVisible("#keypad"));
  await keepShot(page, "desktop-editor");
  await page.click('#keypad button[data-key="57"]');
  await page.click('#keypad button[data-key="73"]');
  await untilState(page, "ended");

  const native = nativeRunOf("editor", ["--keys=f9I", `--profile=${digits}`, "--stop-after=4"]);
  assert.ok((await saved(page, "#save-log")).equals(native.log), "the profile log, byte for byte");
  assert.ok((await saved(page, "#save-keys")).equals(native.keys), "the keys that reached it");
  assert.deepEqual(await canvasPicture(page), native.picture, "the screen");
  await keepShot(page, "desktop-ended");
  await page.close();
});

test("once the sweep has begun, the editor types the nodes still to come as keys", async () => {
  const page = await openPage("?stop-after=3");
  await untilState(page, "running");
  for (const key of ["f", "9", "i"]) await page.keyboard.press(key);
  for (let node = 1; node <= 10; ++node) await page.keyboard.press("5");
  await page.waitForFunction(() => document.body.dataset.sweepNode === "11");
  await page.click("button[data-preset=ramp]");
  await page.click("#type-profile");
  await untilState(page, "ended");
  const ramp = Array.from({ length: 100 }, (_, i) => String(Math.floor(i / 10))).join("");
  const native = nativeRunOf("rest", [`--keys=f9i${"5".repeat(10)}${ramp.slice(10)}`, "--stop-after=3"]);
  assert.ok((await saved(page, "#save-log")).equals(native.log), "the profile log, byte for byte");
  assert.ok((await saved(page, "#save-keys")).equals(native.keys), "the keys that reached it");
  await page.close();
});

test("a sweep typed ahead whole, before the browser has the thread again, leaves its last node shown", async () => {
  const page = await openPage(`?keys=f9i${"0".repeat(100)}&stop-after=1`);
  await untilState(page, "ended");
  assert.deepEqual(await page.evaluate(() => [document.body.dataset.sweepNode, document.getElementById("profile-note").textContent]),
    ["100", "The profile is in."]);
  await page.close();
});

// A finger's drag across the editor, as the touch screen reports it. The finger rests at the end
// before it lifts, as a person's does; lifted at full speed, the drag would fling, and the next tap
// would only stop the fling.
async function touchDrag(page, points) {
  const cdp = await page.context().newCDPSession(page);
  const pause = () => new Promise((resolve) => setTimeout(resolve, 150));
  const [first, ...rest] = points;
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [first] });
  for (const point of rest) await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [point] });
  await pause();
  await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [points.at(-1)] });
  await pause();
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}

async function openPhone(width, height, query) {
  const context = await browser.newContext({
    viewport: { width, height }, deviceScaleFactor: 3, isMobile: true, hasTouch: true, acceptDownloads: true,
  });
  const page = await context.newPage();
  page.on("pageerror", (error) => assert.fail(`the page failed: ${error}`));
  await page.goto(`${origin}/index.html${query}`);
  return page;
}

test("on a phone held upright, a finger on the editor and the keypad run what the keys say", async () => {
  // Paced, so that the batches are still running when the stop is tapped.
  const page = await openPhone(390, 844, "?pace=400");
  await untilState(page, "running");
  assert.ok(await page.isVisible("#keypad"), "the keypad shows on a touch screen");
  await screenFits(page, "the title upright");
  await page.tap("button[data-preset=spike]");
  const place = await editorPlace(page);
  await touchDrag(page, [place(60, 2), place(70, 6), place(80, 6), place(90, 0)]);
  const digits = await page.evaluate(() => document.body.dataset.profile);
  assert.equal(digits.slice(48, 52), "0990", "the spike");
  assert.equal(digits[59], "2", "node 60 where the finger came down");
  assert.equal(digits[74], "6", "node 75 on the way");
  await page.tap("#type-profile");
  await keepShot(page, "phone-upright-title");
  // A bell first, as a wrong key on the keyboard rings it.
  for (const key of ["9", "I", "F", "5"]) await page.tap(`#keypad button[data-key="${key.charCodeAt(0)}"]`);
  await page.waitForFunction(() => document.body.dataset.bells === "1");
  await page.waitForFunction(() => Number(document.body.dataset.rows) >= 4);
  await screenFits(page, "the plot upright");
  await page.tap("#keypad .stop");
  await untilState(page, "ended");
  assert.equal(await page.evaluate(() => document.body.dataset.reason), "stopped");

  const keys = await saved(page, "#save-keys");
  const keyFile = path.join(scratch, "phone.keys");
  writeFileSync(keyFile, keys);
  assert.ok(keys.toString().startsWith(`9IF5${digits}\n\\{`), keys.toString());
  const native = nativeRunOf("phone", [`--keys=@${keyFile}`]);
  assert.ok((await saved(page, "#save-log")).equals(native.log), "the profile log, byte for byte");
  assert.deepEqual(await canvasPicture(page), native.picture, "the screen");
  await keepShot(page, "phone-upright-ended");
  await page.context().close();
});

test("on a phone held across, the screen fits and the keypad is beside it", async () => {
  const page = await openPhone(844, 390, "?stop-after=2");
  await untilState(page, "running");
  await screenFits(page, "the title across");
  const screen = await page.locator("#screen").boundingBox();
  assert.ok(screen.y + screen.height <= 390, "the whole screen shows without scrolling");
  for (const key of ["F", "9", "I"]) await page.tap(`#keypad button[data-key="${key.charCodeAt(0)}"]`);
  for (let node = 1; node <= 100; ++node) await page.tap('#keypad button[data-key="55"]');
  await untilState(page, "ended");
  const native = nativeRunOf("across", [`--keys=F9I${"7".repeat(100)}`, "--stop-after=2"]);
  assert.ok((await saved(page, "#save-log")).equals(native.log), "the profile log, byte for byte");
  assert.ok((await saved(page, "#save-keys")).equals(native.keys), "the keys that reached it");
  await keepShot(page, "phone-across-ended");
  // The held picture's R is on the keypad too: the same keys run again, to the same picture;
  // tapped once the moment that lets a held key go by is over, as a key is.
  await page.waitForTimeout(700);
  await page.tap(`#keypad .again-key[data-key="82"]`);
  await page.waitForFunction(() => document.body.dataset.state === "running");
  assert.ok(await page.isHidden(`#keypad .again-key[data-key="82"]`));
  await untilState(page, "ended");
  assert.deepEqual(await canvasPicture(page), native.picture, "the screen of the run again");
  await page.context().close();
});

test("a link that names a file for its keys or profile is refused, not read", async () => {
  for (const query of ["?keys=@/dev/random", "?profile=@/dev/zero"]) {
    const page = await openPage(query);
    await untilState(page, "failed");
    assert.match(await page.textContent("#status"), /^tervanok: --(keys|profile): this page reads no files/);
    await page.close();
  }
});

const rows = (page) => page.evaluate(() => Number(document.body.dataset.rows));
const runStatus = (page) => page.textContent("#run-status");

test("the speed control and the pause change when the traces come, and never the temperatures", async () => {
  const keys = "f9i" + "0".repeat(100);
  const page = await openPage(`?keys=${keys}`);
  // The header, the entered profile, the first batch: then the old PC's speed, 342 steps for ten.
  await page.waitForFunction(() => Number(document.body.dataset.rows) >= 3);
  await page.waitForTimeout(1500);
  assert.ok((await rows(page)) < 12, "ten batches take the old PC more than a second and a half");
  assert.match(await runStatus(page), /^batch \d+ · \d+ steps · Fo = [\d.]+$/);

  // Held: no trace comes, however long the class talks.
  await page.click("#pause");
  await page.waitForTimeout(300);
  const held = await rows(page);
  await page.waitForTimeout(2000);
  assert.equal(await rows(page), held, "no batch while paused");

  // As fast as it goes, going on: all 32 batches, then the report and its key.
  await page.selectOption("#speed", "0");
  await page.click("#pause");
  await page.waitForFunction(() => document.body.dataset.rows === "34", null, { timeout: 60000 });
  while ((await page.evaluate(() => document.body.dataset.state)) !== "ended") {
    await page.keyboard.press("a");
    await page.waitForTimeout(200);
  }
  assert.equal(await page.evaluate(() => document.body.dataset.reason), "overflow");
  assert.equal(await runStatus(page),
    "Ended with Overflow after batch 32 (118046 steps) · R: again · other keys: leave");
  const log = path.join(scratch, "native-paced.csv");
  execFileSync(BINARY, ["--ui=none", `--keys=${keys}`, `--profile-log=${log}`], { stdio: "ignore" });
  assert.ok((await saved(page, "#save-log")).equals(readFileSync(log)), "the profile log, byte for byte");
  await page.close();
});

test("a held picture runs again with R, and the link to the run replays it", async () => {
  const page = await openPage();
  await untilState(page, "running");
  for (const key of ["f", "9", "i"]) await page.keyboard.press(key);
  await page.waitForFunction(() => document.getElementById("screen").width === 320);
  for (let node = 1; node <= 37; ++node) await page.keyboard.press("5");
  await page.waitForFunction(() => document.getElementById("run-status").textContent === "node 38 of 100");
  for (let node = 38; node <= 100; ++node) await page.keyboard.press("0");
  await page.waitForFunction(() => Number(document.body.dataset.rows) >= 6);
  await page.keyboard.press("q");
  await untilState(page, "ended");
  const endLine = await runStatus(page);
  assert.match(endLine, /^Stopped after batch \d+ \(\d+ steps\) · R: again · G: go on · other keys: leave$/);
  const picture = await canvasPicture(page);
  const log = await saved(page, "#save-log");
  await page.click("#link");
  const link = await page.inputValue("#link-url");
  assert.ok(link.startsWith(`${origin}/index.html?keys=`), link);
  await keepShot(page, "held");

  // R, once the moment that lets a held key go by is over: the same keys, the same end.
  await page.waitForTimeout(700);
  await page.keyboard.press("r");
  await untilState(page, "running");
  await untilState(page, "ended");
  assert.equal(await runStatus(page), endLine);
  assert.deepEqual(await canvasPicture(page), picture, "the same traces again");
  await page.waitForTimeout(700);
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => document.getElementById("status").textContent === "The program has ended.");
  // Its rows are written out when the log is saved: the last run's, which the same keys made the
  // same as the first's, once the program is over.
  assert.ok((await saved(page, "#save-log")).equals(log), "the last run's profile log, after the end");
  await page.close();

  // The link: the same keys at the same places, the stop key at its own poll.
  const replay = await browser.newPage({ acceptDownloads: true });
  replay.on("pageerror", (error) => assert.fail(`the page failed: ${error}`));
  await replay.goto(link);
  await untilState(replay, "ended");
  assert.equal(await runStatus(replay), endLine);
  assert.ok((await saved(replay, "#save-log")).equals(log), "the profile log, byte for byte");
  assert.deepEqual(await canvasPicture(replay), picture, "the screen");
  await replay.close();
});

test("R after a run at full speed runs again at full speed, and the link carries the speed", async () => {
  // 20 batches, 5041 steps: two minutes at the old PC's speed, a moment at full speed.
  const keys = "f9i" + "0".repeat(100);
  const page = await openPage(`?keys=${keys}&stop-after=20`);
  await untilState(page, "running");
  await page.selectOption("#speed", "0");
  await untilState(page, "ended");
  const endLine = await runStatus(page);
  await page.click("#link");
  const link = new URL(await page.inputValue("#link-url"));
  assert.equal(link.searchParams.get("pace"), "max", link.href);
  await page.waitForTimeout(700);
  await page.keyboard.press("r");
  await page.waitForFunction(() => document.body.dataset.runsAgain === "1");
  // At 40 steps a second this would take the test's whole time.
  await page.waitForFunction(() => document.body.dataset.state === "ended", null, { timeout: 30000 });
  assert.equal(await runStatus(page), endLine);
  assert.equal(await page.inputValue("#speed"), "0", "the control still says as fast as it goes");
  await page.close();

  const replay = await openPage(link.search);
  assert.equal(await replay.inputValue("#speed"), "0", "the link's speed");
  await replay.waitForFunction(() => document.body.dataset.state === "ended", null, { timeout: 30000 });
  assert.equal(await runStatus(replay), endLine);
  await replay.close();
});

test("the set-up panel starts a run as --faces and --profile do; its link names them, and Start again starts clean", async () => {
  const page = await pageWithFaces("F5", "I");
  await page.click("button[data-preset=sine]");
  await page.click("#type-profile");
  await page.fill("#diffusion-number", "0.7");
  assert.match(await page.textContent("#diffusion-note"), /^Not the original program, and unstable/);
  await page.fill("#diffusion-number", "0.3");
  assert.match(await page.textContent("#diffusion-note"), /^Not the original program/);
  await Promise.all([page.waitForEvent("load"), page.click("#start-setup")]);
  const asked = new URL(page.url()).searchParams;
  assert.deepEqual([asked.get("faces"), asked.get("profile"), asked.get("diffusion-number")], ["F5,I", "sine", "0.3"]);
  assert.match(await page.textContent("#changed"), /K = 0\.3: Not the original program/);
  // The editor shows the profile the address gives.
  await page.waitForFunction(() => document.body.dataset.sweep === "after");
  await page.keyboard.press("q");
  await untilState(page, "ended");
  // The stop key, where it came, is the page's own; the rest is the options'.
  const keyLog = await saved(page, "#save-keys");
  const stop = keyLog.toString().split("\n")[1];
  const native = nativeRunOf("setup", ["--faces=F5,I", "--profile=sine", "--diffusion-number=0.3", `--keys=${stop}`]);
  assert.ok(keyLog.equals(native.keys), "the keys that reached it");
  assert.ok((await saved(page, "#save-log")).equals(native.log), "the profile log, byte for byte");

  await page.click("#link");
  const link = new URL(await page.inputValue("#link-url"));
  assert.deepEqual([link.searchParams.get("faces"), link.searchParams.get("profile")], ["F5,I", "sine"]);
  assert.equal(link.searchParams.get("diffusion-number"), "0.3");
  assert.match(link.searchParams.get("keys"), /^\\\{\d+\}q$/, "the keys beside the set-up: the stop key alone");
  await page.close();

  const replay = await openPage(link.search);
  await untilState(replay, "ended");
  assert.ok((await saved(replay, "#save-keys")).equals(native.keys), "the link's run: the same keys");
  assert.ok((await saved(replay, "#save-log")).equals(native.log), "the link's run: the same log");
  const sine = "0x1,1x4,2x4,3x3,4x4,5x5,6x4,7x6,8x8,9x22,8x8,7x6,6x4,5x5,4x4,3x3,2x4,1x4,0x1"
    .split(",").map((run) => run[0].repeat(Number(run.slice(2)))).join("");
  assert.equal(await replay.evaluate(() => document.body.dataset.profile), sine, "the editor shows the link's profile");

  // Start again: the program with no keys and no options, the set-up only offered.
  await Promise.all([replay.waitForEvent("load"), replay.click("#again")]);
  await untilState(replay, "running");
  assert.deepEqual([...new URL(replay.url()).searchParams.keys()], ["offer"]);
  assert.ok(await replay.isVisible("#offer"));
  assert.deepEqual([await replay.inputValue("#left-face"), await replay.inputValue("#right-face"),
    await replay.inputValue("#diffusion-number")], ["F5", "I", "0.3"]);
  for (const key of ["i", "i"]) await replay.keyboard.press(key);
  await replay.waitForFunction(() => document.body.dataset.sweepNode === "1");
  await replay.close();
});

test("each layout shows the screen, every key of the keypad and the status line without scrolling", async () => {
  const keys = "f9i" + "0".repeat(100);
  const inView = (box, width, height) =>
    box !== null && box.x >= 0 && box.y >= 0 && box.x + box.width <= width + 0.5 && box.y + box.height <= height + 0.5;
  for (const [width, height] of [[360, 640], [390, 844], [844, 390]]) {
    const name = `${width} x ${height}`;
    // At the held picture, where the keypad has its R too.
    const page = await openPhone(width, height, `?keys=${keys}&stop-after=3&pace=max`);
    await untilState(page, "ended");
    const screen = await page.locator("#screen").boundingBox();
    assert.ok(inView(screen, width, height), `${name}: the screen`);
    await screenFits(page, name);
    assert.ok(inView(await page.locator("#run-status").boundingBox(), width, height), `${name}: the status line`);
    assert.match(await runStatus(page), /^Stopped after batch 3 /);
    // I, F, Stop, the ten digits, and the held picture's R and G.
    const buttons = page.locator("#keypad button");
    assert.equal(await buttons.count(), 15);
    for (let i = 0; i < 15; ++i) {
      const button = buttons.nth(i);
      assert.ok(inView(await button.boundingBox(), width, height), `${name}: the key ${await button.textContent()}`);
    }
    if (width > height) {
      const pad = await page.locator("#keypad").boundingBox();
      assert.ok(pad.x >= screen.x + screen.width, `${name}: the keypad beside the screen`);
    }
    await keepShot(page, `layout-${width}x${height}`);
    await page.context().close();
  }
  // A projector: the screen as large as the lines and controls under it leave, and they are at
  // least 2.5 % of the height, to be read from the back of the room.
  for (const [width, height] of [[1024, 768], [1920, 1080]]) {
    const name = `${width} x ${height}`;
    const context = await browser.newContext({ viewport: { width, height } });
    const page = await context.newPage();
    await page.goto(`${origin}/index.html?keys=${keys}&stop-after=3&pace=max`);
    await untilState(page, "ended");
    const screen = await page.locator("#screen").boundingBox();
    assert.ok(inView(screen, width, height), `${name}: the screen`);
    const controls = await page.locator(".controls").boundingBox();
    assert.ok(inView(controls, width, height), `${name}: the controls`);
    assert.ok(screen.height >= 0.6 * height || screen.width >= 0.9 * width, `${name}: a screen of ${screen.width} x ${screen.height}`);
    const sizes = await page.evaluate(() => [...document.querySelectorAll("#run-status, #status, .controls button, .controls select")]
      .map((element) => [element.id || element.textContent, parseFloat(getComputedStyle(element).fontSize)]));
    for (const [what, size] of sizes) assert.ok(size >= 0.025 * height, `${name}: ${what} at ${size} px`);
    await context.close();
  }
});

test("keys go to the program while its screen has the focus; Tab moves between the controls when it has not", async () => {
  const page = await openPage();
  await untilState(page, "running");
  // The screen has the focus from the start: Tab is a key of the program's, a bell at its question.
  await page.keyboard.press("Tab");
  await page.waitForFunction(() => document.body.dataset.bells === "1");
  await page.focus("#speed");
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.id), "pause");
  const ring = await page.evaluate(() => {
    const style = getComputedStyle(document.activeElement);
    return [style.outlineStyle, parseFloat(style.outlineWidth)];
  });
  assert.notEqual(ring[0], "none", "a focus ring");
  assert.ok(ring[1] >= 2, `a ring ${ring[1]} px wide`);
  await page.keyboard.press("Shift+Tab");
  assert.equal(await page.evaluate(() => document.activeElement.id), "speed");
  // Worked from the keyboard, a button keeps the focus, and no key reaches the program.
  await page.focus("#show-keypad");
  await page.keyboard.press("Enter");
  assert.ok(await page.isVisible("#keypad"));
  assert.equal(await page.evaluate(() => document.activeElement.id), "show-keypad");
  await page.keyboard.press("x");
  await page.waitForTimeout(200);
  assert.equal(await page.evaluate(() => document.body.dataset.bells), "1", "no key for the program");
  await page.click("#screen");
  await page.keyboard.press("x");
  await page.waitForFunction(() => document.body.dataset.bells === "2");

  // Every control says what it does, in its text or its label.
  const unnamed = await page.evaluate(() => [...document.querySelectorAll("button, select, input, canvas")]
    .filter((control) => {
      const labelled = control.getAttribute("aria-labelledby");
      const names = [control.getAttribute("aria-label"), control.labels?.[0]?.textContent,
        labelled && document.getElementById(labelled)?.textContent,
        control instanceof HTMLButtonElement ? control.textContent : ""];
      return !names.some((name) => name && name.trim() !== "");
    }).map((control) => control.outerHTML));
  assert.deepEqual(unnamed, []);
  await page.close();

  // Once the program has ended, Tab is the page's: it leaves the held picture's screen for the
  // controls, and the picture stays held for R.
  const held = await openPage(`?keys=f9i${"0".repeat(100)}&stop-after=1`);
  await untilState(held, "ended");
  // Past the moment that lets a held key go by, so that a key reaching the hold would leave it.
  await held.waitForTimeout(700);
  await held.focus("#screen");
  await held.keyboard.press("Tab");
  assert.notEqual(await held.evaluate(() => document.activeElement.id), "screen");
  await held.waitForTimeout(200);
  assert.equal(await held.evaluate(() => document.body.dataset.state), "ended", "the picture still held");
  await held.focus("#screen");
  await held.keyboard.press("r");
  await held.waitForFunction(() => document.body.dataset.runsAgain === "1");
  await held.close();
});

test("the screen is saved at the scales of --screenshot-scale", async () => {
  const keys = "f9f3" + "0918273645".repeat(10);
  const page = await openPage(`?keys=${keys}&stop-after=4`);
  await untilState(page, "ended");
  for (const scale of ["2", "3"]) {
    const native = nativeRunOf(`scaled-${scale}`, [`--keys=${keys}`, "--stop-after=4", `--screenshot-scale=${scale}`]);
    await page.selectOption("#screen-scale", scale);
    assert.deepEqual(decodePng(await saved(page, "#save-screen")), native.picture, `scale ${scale}`);
  }
  await page.close();
});

test("the one file, opened from a disk with every request refused, runs a keyed run as the program does", async () => {
  // The file alone in a folder of its own, as a teacher hands it out.
  const file = path.join(mkdtempSync(path.join(scratch, "one-file-")), "tervanok.html");
  copyFileSync(ONE_FILE, file);
  const context = await browser.newContext({ acceptDownloads: true, offline: true });
  const refused = [];
  await context.route((url) => url.protocol !== "file:", (route) => {
    refused.push(route.request().url());
    return route.abort();
  });
  const page = await context.newPage();
  page.on("pageerror", (error) => assert.fail(`the page failed: ${error}`));
  const asked = [];
  page.on("request", (request) => asked.push(request.url()));
  const keys = "f7f2" + "0".repeat(20) + "9".repeat(30) + "3".repeat(50);
  const address = `${pathToFileURL(file)}?keys=${keys}&stop-after=7&pace=max`;
  await page.goto(address);
  await untilState(page, "ended");
  const native = nativeRunOf("one-file", [`--keys=${keys}`, "--stop-after=7"]);
  assert.ok((await saved(page, "#save-log")).equals(native.log), "the profile log, byte for byte");
  assert.ok((await saved(page, "#save-keys")).equals(native.keys), "the keys that reached it");
  assert.deepEqual(await canvasPicture(page), native.picture, "the screen");
  assert.deepEqual(refused, [], "nothing asked of the network");
  assert.deepEqual(asked.filter((url) => !url.startsWith("blob:")), [address], "nothing fetched but the file");
  await context.close();
});

test("the served page keeps its files and runs offline once opened", async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  page.on("pageerror", (error) => assert.fail(`the page failed: ${error}`));
  await page.goto(`${origin}/index.html`);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const manifest = await (await page.request.get(`${origin}/manifest.webmanifest`)).json();
  assert.equal(manifest.start_url, "./index.html");
  await context.setOffline(true);
  const keys = "f9i" + "0".repeat(100);
  await page.goto(`${origin}/index.html?keys=${keys}&stop-after=5&pace=max`);
  await untilState(page, "ended");
  assert.ok((await saved(page, "#save-log")).equals(nativeRun(keys, 5).log), "the profile log, offline");
  await context.close();
});

// A CSV's rows as objects by its header's names, each value as written.
function csvRows(text) {
  const [header, ...rows] = text.trim().split("\n").map((line) => line.split(","));
  return rows.map((row) => Object.fromEntries(header.map((name, i) => [name, row[i]])));
}

// The page's comparison log against the native one: the run's columns as the native one writes
// them, the exact solution the same to the nine digits both write but for the last place of a
// series summed by another libm.
function sameCompareLogs(page, native) {
  assert.equal(page.length, native.length);
  page.forEach((row, r) => {
    assert.deepEqual(Object.keys(row), Object.keys(native[r]), "the same columns");
    for (const [name, value] of Object.entries(native[r])) {
      if (/^(exact\d+|max_difference)$/.test(name)) {
        assert.ok(Math.abs(Number(row[name]) - Number(value)) <= 1e-6 * Math.max(1, Math.abs(Number(value))),
          `row ${r} ${name}: ${row[name]} and ${value}`);
      } else {
        assert.equal(row[name], value, `row ${r} ${name}`);
      }
    }
  });
}

// A chart path's points, in the chart's own units.
const pathPoints = (d) => [...d.matchAll(/[ML](-?[\d.]+) (-?[\d.]+)/g)].map((m) => [Number(m[1]), Number(m[2])]);

test("the live chart draws the numbers of the native comparison log, and saves that log", async () => {
  const { PLOT, WIDTH } = await import("../../src/console/browser/page/chart.js");
  const degreesAt = (py) => ((PLOT.bottom - py) / (PLOT.bottom - PLOT.top)) * 900;
  const keys = "f9f0" + "0".repeat(33) + "5".repeat(34) + "0".repeat(33);
  const page = await openPage(`?keys=${keys}&stop-after=12&pace=max`);
  await untilState(page, "ended");
  await page.locator("#chart").scrollIntoViewIfNeeded();
  await page.check("#chart-exact");
  const compareLog = path.join(scratch, "compare.csv");
  execFileSync(BINARY, ["--ui=none", `--keys=${keys}`, "--stop-after=12", "--compare=analytic",
    `--compare-log=${compareLog}`]);
  const native = csvRows(readFileSync(compareLog, "utf8"));
  assert.equal(native.length, 13, "the keyed-in profile and 12 batches");

  sameCompareLogs(csvRows((await saved(page, "#save-compare")).toString()), native);

  // Each trace and its exact solution (dashed, after the traces, batch by batch), node by node,
  // and the legend's batch and Fourier number.
  const paths = await page.evaluate(() => [...document.querySelectorAll("#chart path[data-line]")]
    .map((p) => ({ d: p.getAttribute("d"), label: p.dataset.label ?? null, style: p.dataset.style })));
  const traces = paths.filter((p) => p.label !== null);
  const exacts = paths.filter((p) => p.style === "dashed");
  assert.deepEqual([traces.length, exacts.length], [13, 12]);
  traces.forEach((trace, r) => {
    const row = native[r];
    const points = pathPoints(trace.d);
    assert.equal(points.length, 102, `row ${r}: a point a node`);
    points.forEach(([, py], j) => assert.ok(Math.abs(degreesAt(py) - Number(row[`t${j}`])) < 0.002, `row ${r} node ${j}`));
    if (r === 0) {
      assert.equal(trace.label, "keyed in");
      return;
    }
    assert.equal(trace.label, `${row.batch}: Fo ${Number(Number(row.fourier).toPrecision(3))}`);
    pathPoints(exacts[r - 1].d).forEach(([, py], j) =>
      assert.ok(Math.abs(degreesAt(py) - Number(row[`exact${j}`])) < 0.002, `row ${r} exact ${j}`));
  });

  // A click at node 50 of the profiles gives its history: one point a trace, the same numbers.
  const box = await page.locator("#chart svg").boundingBox();
  const nodeX = PLOT.left + (50 / 101) * (PLOT.right - PLOT.left);
  await page.locator("#chart svg").click({ position: { x: (nodeX / WIDTH) * box.width, y: box.height / 2 } });
  assert.equal(await page.inputValue("#chart-kind"), "history");
  const history = await page.evaluate(() => document.querySelector('#chart path[data-label="node 50"]')?.getAttribute("d"));
  assert.ok(history, "the history of node 50");
  pathPoints(history).forEach(([, py], r) => assert.ok(Math.abs(degreesAt(py) - Number(native[r].t50)) < 0.002, `node 50 at row ${r}`));
  // A click on the screen while the chart shows the history adds the node under it (pixel
  // column 63 of the plot is node 20).
  const screen = await page.locator("#screen").boundingBox();
  await page.locator("#screen").click({ position: { x: (63.5 / 320) * screen.width, y: screen.height / 2 } });
  assert.equal(await page.inputValue("#chart-nodes"), "1,50,100,20");
  assert.ok(await page.evaluate(() => document.querySelector('#chart path[data-label="node 20"]') !== null));

  // The steady state between faces at 900 and 0: the straight line.
  await page.selectOption("#chart-kind", "profiles");
  await page.check("#chart-steady");
  const steady = await page.evaluate(() => document.querySelector('#chart path[data-style="dash-dot"]').getAttribute("d"));
  pathPoints(steady).forEach(([, py], j) => assert.ok(Math.abs(degreesAt(py) - 900 * (1 - j / 101)) < 0.002, `steady ${j}`));
  const svg = (await saved(page, "#save-svg")).toString();
  assert.match(svg, /^<svg [^>]*xmlns="http:\/\/www.w3.org\/2000\/svg"/);
  assert.equal([...svg.matchAll(/data-style="dash-dot"/g)].length, 1, "the saved chart is the one shown");
  const png = decodePng(await saved(page, "#save-png"));
  assert.deepEqual([png.width, png.height], [1440, 920]);
  await page.close();
});

test("the scales and the faces stand around the plot, each beside its line, and the screen stays the program's", async () => {
  const keys = "f9i" + "0".repeat(100);
  const page = await openPage(`?keys=${keys}&stop-after=3&pace=max`);
  await untilState(page, "ended");
  const around = await page.evaluate(() => {
    const canvas = document.getElementById("screen").getBoundingClientRect();
    const marks = (id) => [...document.querySelectorAll(`#${id} span`)].map((span) => {
      const box = span.getBoundingClientRect();
      return { label: span.textContent, pixel: Number(span.dataset.pixel), x: (box.left + box.right) / 2, y: (box.top + box.bottom) / 2, right: box.right };
    });
    return {
      canvas: { left: canvas.left, top: canvas.top, width: canvas.width, height: canvas.height },
      temperatures: marks("temperatures"), nodes: marks("nodes"),
      faces: [document.getElementById("left-face-label").textContent, document.getElementById("right-face-label").textContent],
    };
  });
  const { canvas } = around;
  assert.deepEqual(around.temperatures.map((m) => m.label), ["900", "800", "700", "600", "500", "400", "300", "200", "100", "0"]);
  for (const mark of around.temperatures) {
    assert.ok(Math.abs(mark.y - (canvas.top + ((mark.pixel + 0.5) / 200) * canvas.height)) < 1, `${mark.label} at its grid line`);
    assert.ok(mark.right <= canvas.left, `${mark.label} beside the picture, not over it`);
  }
  assert.deepEqual([around.nodes[0].label, around.nodes.at(-1).label], ["0", "101"]);
  for (const mark of around.nodes) {
    assert.ok(Math.abs(mark.x - (canvas.left + ((mark.pixel + 0.5) / 320) * canvas.width)) < 1, `node ${mark.label} at its line`);
    assert.ok(mark.y > canvas.top + canvas.height, `node ${mark.label} below the picture`);
  }
  assert.deepEqual(around.faces, ["left: fixed at 900°", "right: insulated"]);
  assert.deepEqual(await canvasPicture(page), nativeRun(keys, 3).picture, "the program's own screen");
  await page.close();

  // The title screen has none.
  const title = await openPage();
  await untilState(title, "running");
  assert.ok(await title.isHidden("#temperatures"));
  assert.ok(await title.isHidden("#faces"));
  await title.close();
});

test("a real wall from the set-up gives the times in its units, as --wall does", async () => {
  const page = await pageWithFaces("F9", "I");
  await page.selectOption("#wall-material", "brick");
  await page.fill("#wall-thickness", "30cm");
  await Promise.all([page.waitForEvent("load"), page.click("#start-setup")]);
  assert.equal(new URL(page.url()).searchParams.get("wall"), "brick,30cm");
  await untilState(page, "running");
  for (let node = 1; node <= 100; ++node) await page.keyboard.press("0");
  await page.waitForFunction(() => Number(document.body.dataset.rows) >= 4);
  assert.match(await runStatus(page), /\b(s|min|h|days)\b/, "the status line in the wall's time");
  await page.keyboard.press("q");
  await untilState(page, "ended");
  const stop = (await saved(page, "#save-keys")).toString().split("\n")[1];
  const log = path.join(scratch, "wall.csv");
  const profileLog = path.join(scratch, "wall-profile.csv");
  execFileSync(BINARY, ["--ui=none", "--faces=F9,I", `--keys=${"0".repeat(100)}${stop}`, "--wall=brick,30cm",
    "--compare=analytic", `--compare-log=${log}`, `--profile-log=${profileLog}`]);
  sameCompareLogs(csvRows((await saved(page, "#save-compare")).toString()), csvRows(readFileSync(log, "utf8")));
  assert.ok((await saved(page, "#save-log")).equals(readFileSync(profileLog)), "the profile log with the wall's column");
  await page.close();
});
