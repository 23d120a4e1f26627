// How the page starts its program: the WebAssembly compiled once for every instance made of it,
// an unseen run through the program's common paths before the one the person sees, and the turn
// of the browser's event loop that both take.
//
// A browser compiles each WebAssembly function only when it is first called, quickly, and again,
// well, only once it has run a while; the quick code of the step is several times slower. Without
// the unseen run the person's run pays for both, at its start: a scripted run of 32 batches took
// about 33 ms where the same run, warm, took 18.5. The unseen run waits for the module's compile,
// which the page needs anyway, and then takes a few milliseconds of the load. The compiled code
// lives with the module, so the person's instance, made after it from the same module, finds it
// compiled; the unseen instance is dropped once its program has ended.
import createTervanok from "./tervanok.js";

// The unseen run: the title, the faces' questions, a profile typed into the sweep and 16 batches
// (1747 steps, enough for the browser to compile the step well), at full speed, with no hold.
const WARM_UP_ARGUMENTS = ["--keys=f9i" + "0".repeat(100), "--stop-after=16", "--pace=max"];
// A page whose unseen program has not ended so long after it started gives it up and starts the
// person's. The time runs from the program's start, not the page's: a binary slow to come is as
// slow for the person's.
const WARM_UP_MOST_MS = 2000;

let compiled = null;

// The module, compiled once: from the binary that the one file hands over, or from the file beside
// the page (by its bytes where the server does not say it is WebAssembly).
function compiledModule(binary) {
  compiled ??= (async () => {
    if (binary) return WebAssembly.compile(binary);
    const file = new URL("tervanok.wasm", import.meta.url);
    try {
      return await WebAssembly.compileStreaming(fetch(file));
    } catch {
      const response = await fetch(file);
      if (!response.ok) throw new Error(`tervanok.wasm could not be read (${response.status})`);
      return WebAssembly.compile(await response.arrayBuffer());
    }
  })();
  return compiled;
}

// emscripten's hook for the instance, on the module object as `this`; `failed` hears why there is
// none.
function instantiateFrom(failed) {
  return function instantiateWasm(imports, receive) {
    compiledModule(this.wasmBinary)
      .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
      .catch(failed);
    return {};
  };
}

// A turn of the event loop for a program that has not waited for a while: a message the page
// posts to itself comes back after whatever was waiting (keys, a frame that is due), with no
// timer's delay.
const turns = new MessageChannel();
const afterTurn = [];
turns.port1.onmessage = () => afterTurn.shift()();
export function browserTurn() {
  return new Promise((resolve) => {
    afterTurn.push(resolve);
    turns.port2.postMessage(null);
  });
}

// The page that the unseen run talks to: it shows nothing, gives no key, has its input closed (so
// that the program leaves its held picture at once) and keeps its pace; its turn is the page's,
// and never comes back once the run is no longer `going`; every other call is heard and
// forgotten (but `then`: the page is no promise).
function quietPage(paceUnchanged, going, done) {
  const said = {
    turn: () => browserTurn().then(() => (going() ? undefined : new Promise(() => {}))),
    takeKey: () => -1,
    inputClosed: () => true,
    askedPace: () => paceUnchanged,
    left: done,
    failed: done,
  };
  return new Proxy(said, { get: (page, name) => page[name] ?? (name === "then" ? undefined : () => {}) });
}

// The unseen run, over once its program has ended or failed, or at the most time it is given: a
// run given up then stops at its next turn, so that it does not run on beside the person's.
function warmUp(paceUnchanged) {
  const begun = performance.now();
  let over = false;
  const going = () => !over;
  let timer;
  return new Promise((resolve) => {
    const done = () => {
      over = true;
      clearTimeout(timer);
      resolve();
    };
    createTervanok({
      page: quietPage(paceUnchanged, going, done),
      arguments: WARM_UP_ARGUMENTS,
      instantiateWasm: instantiateFrom(done),
      onRuntimeInitialized: () => {
        timer = setTimeout(done, WARM_UP_MOST_MS);
      },
      print: () => {},
      printErr: () => {},
    }).catch(done);
  }).then(() => performance.measure("tervanok:warm-up", { start: begun }));
}

// The person's program, from the module object `program`, once the unseen run has ended;
// `failed` hears why it could not start. `paceUnchanged` is what the front end's ask for a pace
// says when nothing was asked.
export function startProgram(program, paceUnchanged, failed) {
  const report = (error) => failed(`The program could not start here: ${error}`);
  warmUp(paceUnchanged)
    .then(() => createTervanok(Object.assign(program, { instantiateWasm: instantiateFrom(report) })))
    .catch(report);
}
