// The profile editor: 100 columns, one a node of the sweep, each snapped to one of the ten digits
// that the sweep takes, drawn by dragging across it with the mouse or a finger.

export const NODES = 100;
const LEVELS = 10;

// The plot's own colours: the profile light red on black, a blue line every 100 degrees.
const PROFILE = "#ff5555";
const FILL = "#552222";
const GRID = "#0000aa";

export function createProfileEditor(canvas, onChange) {
  const context = canvas.getContext("2d");
  const digits = new Array(NODES).fill(0);
  let last = null; // the column and digit the drag was at, while it goes on

  function draw() {
    const { width, height } = canvas;
    const column = width / NODES;
    const level = height / LEVELS;
    context.fillStyle = "#000000";
    context.fillRect(0, 0, width, height);
    context.fillStyle = GRID;
    for (let d = 1; d < LEVELS; ++d) context.fillRect(0, Math.round(height - d * level), width, 1);
    digits.forEach((digit, node) => {
      const top = Math.round(height - (digit + 1) * level);
      const left = Math.round(node * column);
      const right = Math.round((node + 1) * column);
      context.fillStyle = FILL;
      context.fillRect(left, top, right - left, height - top);
      context.fillStyle = PROFILE;
      context.fillRect(left, top, right - left, 3);
    });
  }

  // The column and the digit under the pointer, held inside the editor when a drag leaves it.
  function placeOf(event) {
    const box = canvas.getBoundingClientRect();
    const x = (event.clientX - box.left) / box.width;
    const y = (event.clientY - box.top) / box.height;
    const clamp = (value, top) => Math.min(top, Math.max(0, Math.floor(value)));
    return { node: clamp(x * NODES, NODES - 1), digit: clamp((1 - y) * LEVELS, LEVELS - 1) };
  }

  // A quick drag skips columns between two events; they take the digits on the line between.
  function paint(event) {
    const here = placeOf(event);
    const from = last ?? here;
    const span = Math.abs(here.node - from.node);
    for (let step = 0; step <= span; ++step) {
      const node = from.node + Math.sign(here.node - from.node) * step;
      const share = span === 0 ? 1 : step / span;
      digits[node] = Math.round(from.digit + (here.digit - from.digit) * share);
    }
    last = here;
    draw();
    onChange();
  }

  canvas.addEventListener("pointerdown", (event) => {
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    last = null;
    paint(event);
  });
  canvas.addEventListener("pointermove", (event) => {
    if (last) paint(event);
  });
  for (const end of ["pointerup", "pointercancel", "lostpointercapture"]) {
    canvas.addEventListener(end, () => {
      last = null;
    });
  }

  draw();
  return {
    // The 100 digits, node 1 first, as --profile takes them.
    digits: () => digits.join(""),
    setDigits(text) {
      [...text].slice(0, NODES).forEach((c, node) => {
        digits[node] = Number(c);
      });
      draw();
      onChange();
    },
  };
}
