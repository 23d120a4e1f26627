// The page: runs the program, shows its screen, brings it keys (from the keyboard, the keypad and
// the profile editor) and offers what a run leaves.
//
// The query may give the program some of its command line, to run a keyed-in run again exactly:
//   index.html?keys=f9i0000...&stop-after=3&pace=200
// keys as --keys (its escapes included; write "+" and spaces percent-encoded), faces, profile,
// stop-after, pace and diffusion-number (a lesson's departure from the original) as the options
// of those names. offer= holds a set-up (as faces=...&profile=...) that the set-up panel shows
// without giving it to the program: "Start again" after a link starts clean with it. Any other
// parameter is ignored.
import { browserTurn, startProgram } from "./program_start.js";
import { keyFromEvent } from "./keys.js";
import { createProfileEditor } from "./profile_editor.js";
import { createChart } from "./chart.js";
import {
  FACE_CHOICES, ORIGINAL_DIFFUSION, diffusionSaid, facesOf, facesText, paceText, setupOf, setupQuery,
} from "./setup.js";

const canvas = document.getElementById("screen");
const frame = document.getElementById("frame");
const statusLine = document.getElementById("status");
const saveScreen = document.getElementById("save-screen");
const saveLog = document.getElementById("save-log");
const again = document.getElementById("again");
const saveKeys = document.getElementById("save-keys");
const keypad = document.getElementById("keypad");
// The held picture's R and G, for a screen without a keyboard: shown only while the picture is
// held.
const heldKeys = [...keypad.querySelectorAll(".again-key")];
const showHeldKeys = (on) => heldKeys.forEach((key) => {
  key.hidden = !on;
});
const showKeypad = document.getElementById("show-keypad");
const typeProfile = document.getElementById("type-profile");
const profileNote = document.getElementById("profile-note");
const presetButtons = document.getElementById("presets");
const context = canvas.getContext("2d");
const runStatus = document.getElementById("run-status");
const speed = document.getElementById("speed");
const pause = document.getElementById("pause");
const linkButton = document.getElementById("link");
const linkUrl = document.getElementById("link-url");
const leftFace = document.getElementById("left-face");
const rightFace = document.getElementById("right-face");
const profileSpec = document.getElementById("profile-spec");
const showSpec = document.getElementById("show-spec");
const diffusion = document.getElementById("diffusion-number");
const diffusionNote = document.getElementById("diffusion-note");
const startSetup = document.getElementById("start-setup");
const offerNote = document.getElementById("offer");
const changedNote = document.getElementById("changed");
const screenScale = document.getElementById("screen-scale");
const wallMaterial = document.getElementById("wall-material");
const wallThickness = document.getElementById("wall-thickness");
// The run's wall, as --wall gives it, for the chart's and the log's times; "" for none.
const runWall = new URLSearchParams(location.search).get("wall") ?? "";

const QUERY_OPTIONS = ["keys", "faces", "profile", "stop-after", "pace", "diffusion-number", "wall"];

// The keys waiting for the program: a character's code, or 256 plus an extended key's scan code.
const keys = [];
// The profile log lies in the program's memory as the record of the run, written out by the
// program's own writer only when the log is saved; the page counts its rows (the header's too).
let record = 0;
let logRows = 0;
let running = false;
let closed = false;
let bells = 0;
let audio = null;
let keyLog = null; // the keys that reached the program, once the run has ended
let sweptDigits = ""; // the editor's digits as the sweep took them
// Whether the editor's profile is to be typed when the sweep starts.
let armed = false;
// Where the keys that have reached the program so far lie in its memory, for a link's keys=.
let linkAt = 0;
// A pace the speed control or the pause button has asked for and the program has not yet taken:
// steps a second, 0 for as fast as they go, -1 for held; -2 for none.
const PACE_UNCHANGED = -2;
const PACE_HELD = -1;
let askedPace = PACE_UNCHANGED;
let paused = false;
// Once the editor has typed into the sweep it has nothing more to give it.
let typed = false;
let sweepNode = 1; // the node the sweep waits at
// The profile that the address gives the program, which the editor shows; null for none.
let givenProfile = null;
// The presets by name, as the program gives them: name to its 100 digits.
const presets = new Map();

const editor = createProfileEditor(document.getElementById("profile"), () => {
  document.body.dataset.profile = editor.digits();
});
document.body.dataset.profile = editor.digits();

// Every key goes to the program the same way, from the keyboard or from the keypad: a
// character's code, or 256 plus an extended key's scan code.
function sendKey(key) {
  keys.push(key);
}

// Where the sweep is: before (the editor's profile will be typed when it starts), during (the
// editor types the nodes still to come, as keys), after.
function sweepIs(state) {
  document.body.dataset.sweep = state;
  typeProfile.disabled = state === "after" || typed || !running || givenProfile !== null;
  if (state === "during" && !typed && givenProfile === null) {
    typeProfile.textContent = "Type the rest into the sweep";
    profileNote.textContent = `The sweep is at node ${sweepNode}.`;
  }
  if (state === "after") profileNote.textContent = "The profile is in.";
}

function arm(on) {
  armed = on;
  typeProfile.setAttribute("aria-pressed", String(on));
  profileNote.textContent = on ? "It will be typed when the sweep starts." : "or key the digits yourself";
}

// The options that the query gives, or the one line that says why the program cannot take them.
// A NUL byte would end its argument inside the program and silently cut the keys short; no shell
// can pass one either, and --keys has \x00 for it.
function commandLine(search) {
  const query = new URLSearchParams(search);
  const args = [];
  for (const name of QUERY_OPTIONS.filter((option) => query.has(option))) {
    const value = query.get(name);
    if (value.includes("\0")) {
      const instead = name === "keys" ? "; write \\x00 for it" : "";
      const why = `--${name} cannot hold a NUL byte (%00)${instead}`;
      return { error: `tervanok: ${why} (see 'tervanok --help')` };
    }
    args.push(`--${name}=${value}`);
  }
  return { args };
}

function say(text) {
  statusLine.textContent = text;
}

// A browser lets a page make sound only once the person has pressed something on it.
function wakeAudio() {
  if (!audio && typeof AudioContext === "function") audio = new AudioContext();
  if (audio && audio.state === "suspended") audio.resume();
}

// The console's beep: a square wave at 800 Hz for a quarter of a second.
function soundBell() {
  bells += 1;
  document.body.dataset.bells = String(bells);
  if (!audio || audio.state !== "running") return;
  const tone = audio.createOscillator();
  const volume = audio.createGain();
  tone.type = "square";
  tone.frequency.value = 800;
  volume.gain.value = 0.08;
  tone.connect(volume).connect(audio.destination);
  tone.start();
  tone.stop(audio.currentTime + 0.25);
}

function logRowsAre(count) {
  logRows = count;
  onceProgramYields("rows", () => {
    document.body.dataset.rows = String(logRows);
  });
  // For the page's benchmark and the browser's own performance panel: when each row was kept.
  performance.mark("tervanok:rows", { detail: logRows });
  // The row after the header is the entered profile. The batches start from it, and a run at full
  // speed is over before the chart's first drawing, which is then drawn once at its end.
  if (logRows === 2) {
    sweepIs("after");
    chartDrawnAt = performance.now();
  }
}

// The profile log as --profile-log writes it, by the program from its record. It does not wait,
// so it may be called while the program sleeps.
function logText() {
  return takenText(withText(runWall, (wall) => program._tervanok_page_profile_log(record, wall)), "the profile log");
}

// The keys so far as a link's keys=, by the program. It does not wait either.
function linkKeys() {
  return linkAt ? takenText(program._tervanok_page_link_keys(linkAt), "the link") : "";
}

// The text the program wrote at `at` for the page to free, which it does; `what` names it where
// there was no room for it (at 0).
function takenText(at, what) {
  if (!at) throw new Error(`no room to write ${what}`);
  try {
    return program.UTF8ToString(at);
  } finally {
    program._free(at);
  }
}

function download(blob, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// What `call` returns, given `text` in the program's memory for the moment of the call; 0 where
// there is no room for it.
function withText(text, call) {
  const size = program.lengthBytesUTF8(text) + 1;
  const at = program._malloc(size);
  if (!at) return 0;
  try {
    program.stringToUTF8(text, at, size);
    return call(at);
  } finally {
    program._free(at);
  }
}

// What the program tells the page while it runs on, without giving the browser the thread, is
// seen only once it does: the page's own parts are drawn then, each once, from the last word of
// its kind. A microtask runs as soon as the program's call returns to the browser, a turn or a
// sleep included, and before anything else is drawn or heard.
const dueParts = new Map();
function onceProgramYields(kind, draw) {
  if (dueParts.size === 0) {
    queueMicrotask(() => {
      const draws = [...dueParts.values()];
      dueParts.clear();
      for (const due of draws) due();
    });
  }
  dueParts.set(kind, draw);
}

// The scales and the faces' labels around the plot, from the program's words ("T row label",
// "N column label", "t unit", "n unit", "L face", "R face"), each at the pixel row or column of
// the 320 x 200 plot it belongs to; none while the screen is text.
function showAround(text) {
  const temperatures = document.getElementById("temperatures");
  const nodes = document.getElementById("nodes");
  const mark = (pixel, size, label) => {
    const span = document.createElement("span");
    span.textContent = label;
    span.dataset.pixel = pixel;
    span.style.setProperty(size === 200 ? "top" : "left", `${((Number(pixel) + 0.5) / size) * 100}%`);
    return span;
  };
  const marks = { T: [], N: [] };
  const words = {};
  for (const line of text.split("\n").filter(Boolean)) {
    const [kind, ...rest] = line.split(" ");
    if (kind === "T" || kind === "N") marks[kind].push(mark(rest[0], kind === "T" ? 200 : 320, rest.slice(1).join(" ")));
    else words[kind] = rest.join(" ");
  }
  temperatures.replaceChildren(...marks.T);
  nodes.replaceChildren(...marks.N);
  temperatures.title = words.t ?? "";
  nodes.title = words.n ?? "";
  document.getElementById("left-face-label").textContent = words.L ? `left: ${words.L}` : "";
  document.getElementById("right-face-label").textContent = words.R ? `right: ${words.R}` : "";
  const shown = text !== "";
  for (const part of [temperatures, nodes, document.getElementById("faces")]) part.hidden = !shown;
  if (shown) document.body.dataset.around = "shown";
  else delete document.body.dataset.around;
}

// What the program calls (browser_frontend.cpp and src/app/page/page_main.cpp).
const page = {
  turn() {
    const begun = performance.now();
    return browserTurn().then(() => {
      // How long the browser had the thread, as the page's benchmark counts it.
      performance.measure("tervanok:turn", { start: begun });
    });
  },
  show(rgba, width, height, borderRgb) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    // rgba lies in the program's memory: putImageData copies it before the program runs on.
    context.putImageData(new ImageData(rgba, width, height), 0, 0);
    frame.style.backgroundColor = `#${borderRgb.toString(16).padStart(6, "0")}`;
    if (document.body.dataset.state === "loading") {
      document.body.dataset.state = "running";
      say(keypad.hidden ? "Type on the keyboard: the program takes every key."
        : "Tap the keypad, or type: the program takes every key.");
    }
  },
  presets(text) {
    const named = text.split("\n").filter(Boolean).map((line) => line.split("="));
    for (const [name, digits] of named) presets.set(name, digits);
    onceProgramYields("presets", () => {
      presetButtons.replaceChildren(...named.map(([name, digits]) => {
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = name;
        button.dataset.preset = name;
        button.addEventListener("click", afterClick(() => editor.setDigits(digits)));
        return button;
      }));
    });
  },
  // As the sweep starts: the editor's 100 digits when it is armed, typed ahead of any key waiting.
  sweepProfile() {
    if (armed) {
      arm(false);
      typed = true;
      sweptDigits = editor.digits();
      profileNote.textContent = "Typed into the sweep.";
    }
    sweepIs("during");
    return typed ? sweptDigits.length : 0;
  },
  sweepNode(node) {
    sweepNode = node;
    onceProgramYields("sweep", () => {
      document.body.dataset.sweepNode = String(sweepNode);
      // A sweep over by now has said so, and its note stands.
      if (document.body.dataset.sweep === "after") return;
      if (document.body.dataset.sweep === "before") sweepIs("during");
      if (!typed) profileNote.textContent = `The sweep is at node ${sweepNode}.`;
    });
  },
  sweepDigit(node) {
    return Number(sweptDigits[node - 1]);
  },
  keys(text) {
    keyLog = text;
    saveKeys.disabled = false;
    saveKeys.removeAttribute("title");
  },
  takeKey() {
    return keys.length > 0 ? keys.shift() : -1;
  },
  inputClosed() {
    return closed;
  },
  bell: soundBell,
  record(at) {
    record = at;
    logRowsAre(1);
  },
  traced() {
    logRowsAre(logRows + 1);
    chartSoon();
  },
  // Where the run is, or how it ended while its picture is held (then R runs it again).
  status(line, held) {
    runStatus.textContent = line;
    runStatus.dataset.held = String(held);
  },
  // The scales and the faces' labels around the plot.
  around(text) {
    onceProgramYields("around", () => showAround(text));
  },
  // The materials a wall may be of, "name=description" lines, for the set-up's choice.
  materials(text) {
    onceProgramYields("materials", () => {
      const wanted = wallMaterial.dataset.wanted ?? "";
      for (const line of text.split("\n").filter(Boolean)) {
        const [name, description] = line.split("=");
        wallMaterial.add(new Option(`${name}: ${description}`, name));
      }
      if (wanted) wallMaterial.value = wanted;
    });
  },
  // The profile of the address: the editor shows it, and the program types it into the sweep.
  givenProfile(digits) {
    givenProfile = digits;
    editor.setDigits(digits);
    typeProfile.setAttribute("aria-pressed", "true");
    typeProfile.disabled = true;
    profileNote.textContent = "The address gives it: it is typed when the sweep starts.";
  },
  runsAgain(goesOn) {
    // The run again starts at the program's own pace; it keeps the one the controls show.
    askPace();
    document.body.dataset.runsAgain = String(Number(document.body.dataset.runsAgain ?? 0) + 1);
    showHeldKeys(false);
    document.body.dataset.state = "running";
    delete document.body.dataset.reason;
    again.hidden = true;
    say(goesOn ? "The same set-up again, without the stop key." : "The same keys again.");
  },
  askedPace() {
    const pace = askedPace;
    askedPace = PACE_UNCHANGED;
    return pace;
  },
  link(at) {
    linkAt = at;
  },
  // The program has ended; its picture stays, and keys still reach the page for R.
  ended(reason, status) {
    drawChart();
    typeProfile.disabled = true;
    document.body.dataset.state = "ended";
    document.body.dataset.reason = reason;
    document.body.dataset.status = String(status);
    say(`The program has ended: R runs the same keys again, G goes on past the stop${keypad.hidden ? ", Tab goes to the controls" : ""}.`);
    again.hidden = false;
    showHeldKeys(true);
  },
  // The person has left the held picture: no key goes anywhere any more.
  left() {
    drawChart();
    running = false;
    showHeldKeys(false);
    say("The program has ended.");
    again.focus();
  },
  failed(message) {
    running = false;
    typeProfile.disabled = true;
    document.body.dataset.state = "failed";
    say(message);
    again.hidden = false;
  },
};

// The module: emscripten fills this object in with the program's runtime and exports.
let ready = false;
const asked = commandLine(location.search);
const program = {
  page,
  arguments: asked.args,
  onRuntimeInitialized() {
    // The program's main runs next: its run starts here, as the page's benchmark times it.
    performance.mark("tervanok:start");
    ready = true;
    // An offered profile is read as soon as the program's reader is there.
    if (offered?.profile !== undefined) showTypedProfile();
  },
};

// The program reads every keydown event by its own key table, once its runtime is up; until then
// (the first moments of loading) nothing reaches it.
// The call is made by hand: ccall would wait for the program's own sleep to end.
function tableKey(key, code, flags) {
  const keySize = program.lengthBytesUTF8(key) + 1;
  const codeSize = program.lengthBytesUTF8(code) + 1;
  const at = program._malloc(keySize + codeSize);
  if (!at) return -1;
  try {
    program.stringToUTF8(key, at, keySize);
    program.stringToUTF8(code, at + keySize, codeSize);
    return program._tervanok_page_key(at, at + keySize, flags);
  } finally {
    program._free(at);
  }
}

// Keys go to the program while its screen has the focus, or nothing has; a control that has it
// keeps its own keys, and Tab and Shift+Tab then move between the controls. Once the program has
// ended and only its picture is held, the keys are the page's: Tab and Shift+Tab leave the screen
// for the controls there too, and the picture stays held.
function keysForProgram(event) {
  const focused = document.activeElement;
  if (event.key === "Tab" && document.body.dataset.state === "ended") return false;
  if (focused === canvas) return true;
  if (focused && focused !== document.body) return false;
  return event.key !== "Tab";
}

document.addEventListener("keydown", (event) => {
  if (!running || !ready || !keysForProgram(event)) return;
  wakeAudio();
  const key = keyFromEvent(event, tableKey);
  if (key === null) return;
  event.preventDefault();
  sendKey(key);
});

// The keyboard belongs to the program again once a button clicked or tapped has done its work; a
// button worked from the keyboard keeps the focus, so that Tab goes on from it.
function afterClick(action) {
  return (event) => {
    action(event);
    if (event.detail === 0) return;
    event.currentTarget.blur();
    canvas.focus();
  };
}

// The screen as --screenshot-scale=N saves it: N times as wide, at the old display's 4:3 shape,
// each pixel of the picture taken whole (the native program's scale_to_display).
function scaledScreen(n) {
  if (n <= 1) return canvas;
  const width = canvas.width * n;
  const height = (width * 3) / 4;
  const from = context.getImageData(0, 0, canvas.width, canvas.height).data;
  const to = new ImageData(width, height);
  for (let y = 0; y < height; ++y) {
    const row = Math.floor((y * canvas.height) / height) * canvas.width;
    for (let x = 0; x < width; ++x) {
      const source = (row + Math.floor(x / n)) * 4;
      to.data.set(from.subarray(source, source + 4), (y * width + x) * 4);
    }
  }
  const scaled = document.createElement("canvas");
  scaled.width = width;
  scaled.height = height;
  scaled.getContext("2d").putImageData(to, 0, 0);
  return scaled;
}
saveScreen.addEventListener("click", afterClick(() => {
  scaledScreen(Number(screenScale.value)).toBlob((blob) => download(blob, "tervanok-screen.png"), "image/png");
}));
saveLog.addEventListener("click", afterClick(() => {
  download(new Blob([record ? logText() : ""], { type: "text/csv" }), "tervanok-profile.csv");
}));
saveKeys.addEventListener("click", afterClick(() => {
  if (keyLog !== null) download(new Blob([keyLog], { type: "text/plain" }), "tervanok-keys.txt");
}));
// A clean start: the program as it is, with no keys and no options. The set-up of the run before
// is offered in the set-up panel, not given.
again.addEventListener("click", () => {
  const offer = setupQuery(runSetup());
  offer.delete("pace");
  location.assign(`${pageAddress()}${[...offer].length > 0 ? `?offer=${encodeURIComponent(offer)}` : ""}`);
});

// The speed control and the pause button hold the batches or change their pace, and never give
// the program a key.
function askPace() {
  askedPace = paused ? PACE_HELD : Number(speed.value);
}
function speedFromQuery(search) {
  const pace = new URLSearchParams(search).get("pace");
  if (pace === null) return;
  const value = pace === "max" ? "0" : pace;
  if (!Array.from(speed.options).some((option) => option.value === value) && Number(value) > 0) {
    speed.add(new Option(`${value} steps a second`, value));
  }
  speed.value = value;
}
speedFromQuery(location.search);
speed.addEventListener("change", () => {
  askPace();
  speed.blur();
  canvas.focus();
});
pause.addEventListener("click", afterClick(() => {
  paused = !paused;
  pause.setAttribute("aria-pressed", String(paused));
  pause.textContent = paused ? "Go on" : "Pause";
  document.body.dataset.paused = String(paused);
  askPace();
}));

// The page's own address, without its query: on a file too, whose origin is no address.
const pageAddress = () => location.href.replace(/[?#].*$/, "");

// A profile's name in a link: the preset's where it is one, else its 100 digits.
function profileName(digits) {
  for (const [name, preset] of presets) if (preset === digits) return name;
  return digits;
}

// The set-up of this run, as the options that gave it: the address's faces and diffusion number,
// the profile of the address or of the editor once it was typed whole, and the speed now.
function runSetup() {
  const given = setupOf(new URLSearchParams(location.search));
  if (given.profile === undefined && typed && sweptDigits.length === 100) given.profile = profileName(sweptDigits);
  given.pace = paceText(speed.value);
  return given;
}

// The link runs the keys typed so far again, each where it came: the same run, bit for bit. Its
// faces and profile are options, as they came, and its keys= holds the keys beside them.
function runLink() {
  const query = setupQuery(runSetup());
  const link = new URLSearchParams();
  link.set("keys", linkKeys());
  for (const [name, value] of query) link.set(name, value);
  return `${pageAddress()}?${link}`;
}
linkButton.addEventListener("click", afterClick(() => {
  linkUrl.value = runLink();
  linkUrl.hidden = false;
  linkUrl.select();
  if (navigator.clipboard) navigator.clipboard.writeText(linkUrl.value).catch(() => {});
}));

// The keypad sends its keys exactly as the keyboard does. It shows by itself where the screen is
// touched, and at a click anywhere else.
for (const button of keypad.querySelectorAll("button[data-key]")) {
  button.addEventListener("click", afterClick(() => {
    if (!running) return;
    wakeAudio();
    sendKey(Number(button.dataset.key));
  }));
}
function keypadShown(on) {
  keypad.hidden = !on;
  showKeypad.setAttribute("aria-pressed", String(on));
}
showKeypad.addEventListener("click", afterClick(() => keypadShown(keypad.hidden)));
keypadShown(window.matchMedia("(pointer: coarse)").matches || navigator.maxTouchPoints > 0);

// The set-up panel: the faces, the profile and the diffusion number that a run starts with,
// given to the program as the options of those names by a new start, and the speed. It shows the
// set-up of the address, or the one offered by the run before.
for (const select of [leftFace, rightFace]) {
  for (const [value, words] of FACE_CHOICES) select.add(new Option(words, value));
}
function facesShown() {
  rightFace.disabled = leftFace.value === "";
  if (rightFace.disabled) rightFace.value = "";
}
leftFace.addEventListener("change", facesShown);
function diffusionShown() {
  const said = diffusionSaid(diffusion.value);
  diffusionNote.textContent = said.text;
  diffusionNote.dataset.kind = said.kind;
  startSetup.disabled = said.kind === "refused";
}
diffusion.addEventListener("input", diffusionShown);

// The typed profile, read by the program's own reader of --profile, into the editor.
function readSpec(spec) {
  const room = 4096;
  const size = program.lengthBytesUTF8(spec) + 1;
  const at = program._malloc(size + room);
  if (!at) return { error: "no room to read the profile" };
  try {
    program.stringToUTF8(spec, at, size);
    const out = at + size;
    const length = program._tervanok_page_profile(at, out, room);
    const text = program.UTF8ToString(out, Math.abs(length));
    return length > 0 ? { digits: text } : { error: text || "the profile could not be read" };
  } finally {
    program._free(at);
  }
}
function showTypedProfile() {
  if (!ready || profileSpec.value.trim() === "") return;
  const read = readSpec(profileSpec.value);
  if (read.digits) {
    editor.setDigits(read.digits);
    profileNote.textContent = "In the editor.";
  } else {
    profileNote.textContent = read.error;
  }
}
showSpec.addEventListener("click", afterClick(showTypedProfile));
profileSpec.addEventListener("keydown", (event) => {
  if (event.key === "Enter") showTypedProfile();
});

function setupShown(setup) {
  [leftFace.value, rightFace.value] = facesOf(setup.faces);
  facesShown();
  diffusion.value = setup["diffusion-number"] ?? ORIGINAL_DIFFUSION;
  diffusionShown();
  if (setup.profile !== undefined) profileSpec.value = setup.profile;
  // The wall's material is chosen once the program has said which it knows.
  const [material = "", thickness = ""] = (setup.wall ?? "").split(",");
  wallMaterial.dataset.wanted = material.trim().toLowerCase();
  wallThickness.value = thickness.trim();
}
function setupAsked() {
  return {
    faces: facesText(leftFace.value, rightFace.value),
    profile: armed || givenProfile !== null || typed ? profileName(editor.digits()) : "",
    "diffusion-number": diffusion.value.trim() === ORIGINAL_DIFFUSION ? "" : diffusion.value.trim(),
    wall: wallMaterial.value && wallThickness.value.trim() ? `${wallMaterial.value},${wallThickness.value.trim()}` : "",
    pace: paceText(speed.value),
  };
}
startSetup.addEventListener("click", () => {
  location.assign(`${pageAddress()}?${setupQuery(setupAsked())}`);
});
const query = new URLSearchParams(location.search);
const offered = query.has("offer") ? setupOf(new URLSearchParams(query.get("offer"))) : null;
setupShown(offered ?? setupOf(query));
if (offered) {
  offerNote.hidden = false;
  offerNote.textContent = "The set-up of the run before is filled in below: this run starts clean, and " +
    "\u201cStart a run with this set-up\u201d starts one with it.";
}
const runDiffusion = query.get("diffusion-number");
if (runDiffusion !== null && diffusionSaid(runDiffusion).kind !== "original") {
  changedNote.hidden = false;
  changedNote.textContent = `K = ${runDiffusion}: ${diffusionSaid(runDiffusion).text}`;
}

// The live chart: the program's own chart data of the record (as --chart draws it), drawn as the
// batches are traced. A drawing takes the page's one thread from the program, so while the
// batches run it follows them a few times a second, and at once when they stop.
const chartKind = document.getElementById("chart-kind");
const chartExact = document.getElementById("chart-exact");
const chartSteady = document.getElementById("chart-steady");
const chartImplicit = document.getElementById("chart-implicit");
const chartNodes = document.getElementById("chart-nodes");
const chartNote = document.getElementById("chart-nodes-note");
const CHART_KINDS = { profiles: 0, history: 1, map: 2 };
const CHART_INTERVAL_MS = 250;
const MOST_NODES = 8;
let chartDue = null;
let chartDrawnAt = -Infinity;

// The nodes of the history, as typed: whole numbers 0 to 101, each once, at most eight.
function nodesAsked() {
  const nodes = [];
  for (const word of chartNodes.value.split(/[\s,]+/).filter(Boolean)) {
    const node = Number(word);
    if (Number.isInteger(node) && node >= 0 && node <= 101 && !nodes.includes(node)) nodes.push(node);
  }
  return nodes.slice(0, MOST_NODES);
}

function chartOfRecord() {
  const nodes = nodesAsked();
  const wallSize = program.lengthBytesUTF8(runWall) + 1;
  const at = program._malloc(4 * Math.max(1, nodes.length) + wallSize);
  if (!at) return null;
  const wallAt = at + 4 * Math.max(1, nodes.length);
  program.stringToUTF8(runWall, wallAt, wallSize);
  try {
    program.HEAP32.set(nodes, at >> 2);
    const beside = (chartExact.checked ? 1 : 0) | (chartSteady.checked ? 2 : 0) | (chartImplicit.checked ? 4 : 0);
    const text = program._tervanok_page_chart(record, CHART_KINDS[chartKind.value], beside, at, nodes.length, wallAt);
    return text ? JSON.parse(takenText(text, "the chart")) : null;
  } finally {
    program._free(at);
  }
}

function drawChart() {
  clearTimeout(chartDue);
  chartDue = null;
  // The entered profile is the first row after the header.
  if (!ready || !record || logRows < 2) return;
  const data = chartOfRecord();
  if (data) chart.draw(data, chartKind.value);
  document.getElementById("chart-empty").hidden = true;
  document.body.dataset.chartRows = String(logRows);
  chartDrawnAt = performance.now();
}
function chartSoon() {
  if (chartDue === null) chartDue = setTimeout(drawChart, Math.max(0, chartDrawnAt + CHART_INTERVAL_MS - performance.now()));
}

// A node picked on the chart or the screen joins the history, which the chart then shows.
function pickNode(node) {
  const nodes = nodesAsked();
  if (!nodes.includes(node)) nodes.push(node);
  chartNodes.value = nodes.slice(-MOST_NODES).join(",");
  chartKind.value = "history";
  chartNote.textContent = `Node ${node} added.`;
  drawChart();
}
const chart = createChart(document.getElementById("chart"), pickNode);
for (const control of [chartKind, chartExact, chartSteady, chartImplicit]) control.addEventListener("change", drawChart);
chartNodes.addEventListener("change", drawChart);
// The plot's x runs from node 0 at the screen's left edge to node 101 at its right.
canvas.addEventListener("click", (event) => {
  if (chartKind.value !== "history" || canvas.width !== 320) return;
  const box = canvas.getBoundingClientRect();
  const pixel = Math.floor(((event.clientX - box.left) / box.width) * canvas.width);
  pickNode(Math.round((Math.min(319, Math.max(0, pixel)) * 101) / 319));
});
document.getElementById("save-svg").addEventListener("click", afterClick(() => {
  download(new Blob([chart.svgText()], { type: "image/svg+xml" }), "tervanok-chart.svg");
}));
document.getElementById("save-png").addEventListener("click", afterClick(() => {
  chart.png((blob) => download(blob, "tervanok-chart.png"));
}));
// The comparison log as --compare-log writes it, by the program from its record.
document.getElementById("save-compare").addEventListener("click", afterClick(() => {
  if (!record) return;
  const at = withText(runWall, (wall) => program._tervanok_page_compare_log(record, wall));
  if (!at) return;
  download(new Blob([takenText(at, "the comparison log")], { type: "text/csv" }), "tervanok-compare.csv");
}));

// Before the sweep the button arms the editor; during it, it types the nodes still to come as keys,
// from the node the sweep waits at, as a person keying them would.
typeProfile.addEventListener("click", afterClick(() => {
  if (document.body.dataset.sweep === "before") {
    arm(!armed);
    return;
  }
  if (typed || !running) return;
  typed = true;
  for (const digit of editor.digits().slice(sweepNode - 1)) sendKey(digit.charCodeAt(0));
  typeProfile.disabled = true;
  profileNote.textContent = `Typed into the sweep from node ${sweepNode}.`;
}));
canvas.addEventListener("pointerdown", wakeAudio);
window.addEventListener("pagehide", () => {
  closed = true;
});

// A page served over http keeps its files for offline use and can be installed; the one file
// needs neither. Asked once the page is up, so that the files are not fetched twice while it loads.
if ("serviceWorker" in navigator && location.protocol.startsWith("http") &&
    document.querySelector('link[rel="manifest"]')) {
  window.addEventListener("load", () => {
    navigator.serviceWorker.register("service_worker.js").catch(() => {});
  });
}

running = true;
canvas.focus();
if (asked.error) {
  page.failed(asked.error);
} else {
  startProgram(program, PACE_UNCHANGED, page.failed);
}
