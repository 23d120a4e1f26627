// The live chart beside the screen: the chart's data as the program makes it for --chart (handed
// over as JSON, the same numbers), drawn as plain SVG: the profiles across the wall, the
// temperature against time at some nodes, or the space-time map, with numbered axes and a legend,
// and beside the run what was asked (the exact solution, the steady state, the implicit scheme),
// each in its trace's colour and told apart by its dashes. No chart library: the data comes ready
// to draw, colours and legend included, and a few paths and rectangles are all it takes, in the
// one file too.

const SVG = "http://www.w3.org/2000/svg";
export const WIDTH = 720;
export const HEIGHT = 460;
// The plot's area inside the picture, in its units.
export const PLOT = { left: 64, right: 548, top: 58, bottom: 400 };
const LEGEND_LEFT = 560;
const LEGEND_LINE = 11.5;

// The dashes of each style of line, as the native charts draw them.
const DASHES = { solid: null, dashed: "6 3", "short-dashed": "2 2", "dash-dot": "7 3 1.5 3" };

// From near black through purple and red to pale yellow: a scale that reads in greyscale too.
const MAP_STOPS = [[0, 0, 4], [59, 15, 112], [140, 41, 129], [222, 73, 104], [252, 253, 191]];

function element(name, attributes = {}, parent = null) {
  const made = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) made.setAttribute(key, String(value));
  if (parent) parent.append(made);
  return made;
}

function text(parent, x, y, words, attributes = {}) {
  const made = element("text", { x, y, ...attributes }, parent);
  made.textContent = words;
  return made;
}

// Round steps of 1, 2 or 5 times a power of ten, about `count` of them; the axis's end is a tick
// of its own where it is none of them (node 101), in place of a tick too near it.
export function linearTicks(min, max, count = 10) {
  const raw = (max - min) / count;
  const power = 10 ** Math.floor(Math.log10(raw));
  const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= raw);
  const ticks = [];
  for (let t = Math.ceil(min / step) * step; t <= max + step * 1e-9; t += step) ticks.push(Number(t.toPrecision(12)));
  if (Math.abs(ticks.at(-1) - max) > step * 1e-9) {
    if (max - ticks.at(-1) < step / 2) ticks.pop();
    ticks.push(max);
  }
  return ticks;
}

// The powers of ten that a log axis spans.
export function logTicks(min, max) {
  const ticks = [];
  for (let p = Math.ceil(Math.log10(min)); p <= Math.floor(Math.log10(max)); ++p) ticks.push(10 ** p);
  return ticks;
}

const tickText = (value) => (Math.abs(value) >= 1e4 || (value !== 0 && Math.abs(value) < 1e-3)
  ? value.toExponential(0) : String(Number(value.toPrecision(6))));

function mapColour(value, low, high) {
  const at = Math.min(1, Math.max(0, (value - low) / (high - low))) * (MAP_STOPS.length - 1);
  const i = Math.min(Math.floor(at), MAP_STOPS.length - 2);
  const f = at - i;
  const mix = MAP_STOPS[i].map((c, k) => Math.round(c + (MAP_STOPS[i + 1][k] - c) * f));
  return `rgb(${mix.join(",")})`;
}

export function createChart(container, onPick) {
  let shown = null; // the data drawn last
  const svg = element("svg", {
    xmlns: SVG, viewBox: `0 0 ${WIDTH} ${HEIGHT}`, width: WIDTH, height: HEIGHT,
    "font-family": "DejaVu Sans, Verdana, sans-serif", "font-size": 11,
  });
  container.replaceChildren(svg);

  // Where on the axes a data point lies, in the picture's units.
  function scales(data) {
    const [x0, x1] = data.x;
    const [y0, y1] = data.y;
    const fx = data.logX
      ? (x) => PLOT.left + ((Math.log10(x) - Math.log10(x0)) / (Math.log10(x1) - Math.log10(x0))) * (PLOT.right - PLOT.left)
      : (x) => PLOT.left + ((x - x0) / (x1 - x0)) * (PLOT.right - PLOT.left);
    const fy = (y) => PLOT.bottom - ((y - y0) / (y1 - y0)) * (PLOT.bottom - PLOT.top);
    const backX = (px) => (data.logX
      ? 10 ** (Math.log10(x0) + ((px - PLOT.left) / (PLOT.right - PLOT.left)) * (Math.log10(x1) - Math.log10(x0)))
      : x0 + ((px - PLOT.left) / (PLOT.right - PLOT.left)) * (x1 - x0));
    const backY = (py) => y0 + ((PLOT.bottom - py) / (PLOT.bottom - PLOT.top)) * (y1 - y0);
    return { fx, fy, backX, backY };
  }

  // A line as one path; a point that is no number breaks it there. Far points are held a long
  // way off the plot, which its clip hides, so that a run that blows up still draws.
  function pathOf(xs, ys, { fx, fy }) {
    const far = (v) => Math.max(-1e5, Math.min(1e5, v));
    let d = "";
    let pen = false;
    for (let i = 0; i < xs.length; ++i) {
      if (xs[i] === null || ys[i] === null) {
        pen = false;
        continue;
      }
      d += `${pen ? "L" : "M"}${far(fx(xs[i])).toFixed(3)} ${far(fy(ys[i])).toFixed(3)}`;
      pen = true;
    }
    return d;
  }

  function axes(data, { fx, fy }, group) {
    element("rect", {
      x: PLOT.left, y: PLOT.top, width: PLOT.right - PLOT.left, height: PLOT.bottom - PLOT.top,
      fill: "none", stroke: "#000",
    }, group);
    const xTicks = data.logX ? logTicks(data.x[0], data.x[1]) : linearTicks(data.x[0], data.x[1]);
    for (const t of xTicks) {
      const x = fx(t);
      element("line", { x1: x, x2: x, y1: PLOT.bottom, y2: PLOT.bottom + 5, stroke: "#000" }, group);
      element("line", { x1: x, x2: x, y1: PLOT.top, y2: PLOT.bottom, stroke: "#ddd" }, group);
      text(group, x, PLOT.bottom + 17, tickText(t), { "text-anchor": "middle" });
    }
    for (const t of linearTicks(data.y[0], data.y[1])) {
      const y = fy(t);
      element("line", { x1: PLOT.left - 5, x2: PLOT.left, y1: y, y2: y, stroke: "#000" }, group);
      element("line", { x1: PLOT.left, x2: PLOT.right, y1: y, y2: y, stroke: "#ddd" }, group);
      text(group, PLOT.left - 8, y + 4, tickText(t), { "text-anchor": "end" });
    }
    text(group, (PLOT.left + PLOT.right) / 2, PLOT.bottom + 36, data.xLabel, { "text-anchor": "middle" });
    text(group, 16, (PLOT.top + PLOT.bottom) / 2, data.yLabel, {
      "text-anchor": "middle", transform: `rotate(-90 16 ${(PLOT.top + PLOT.bottom) / 2})`,
    });
    text(group, WIDTH / 2, 20, data.title, { "text-anchor": "middle", "font-size": 13, "font-weight": "bold" });
    text(group, WIDTH / 2, 38, data.subtitle, { "text-anchor": "middle" });
  }

  // The program's legend: its labelled lines, what each style stands for, and how many lines
  // it had no room for.
  function legend(entries, more, group) {
    entries.forEach((entry, i) => {
      const y = PLOT.top + 4 + i * LEGEND_LINE;
      element("line", {
        x1: LEGEND_LEFT, x2: LEGEND_LEFT + 22, y1: y, y2: y, stroke: entry.colour, "stroke-width": entry.width,
        ...(entry.dash ? { "stroke-dasharray": entry.dash } : {}),
      }, group);
      text(group, LEGEND_LEFT + 27, y + 4, entry.label, { "font-size": 10 });
    });
    if (more) text(group, LEGEND_LEFT, PLOT.top + 8 + entries.length * LEGEND_LINE, more, { "font-size": 10 });
  }

  // The cells under the plot's clip, and the colour scale beside it.
  function map(data, cells, { fx, fy }, group, beside) {
    cells.columns.forEach((column, c) => {
      const left = fx(cells.xEdges[c]);
      const right = fx(cells.xEdges[c + 1]);
      column.forEach((value, r) => {
        if (value === null) return;
        const top = fy(cells.yEdges[r + 1]);
        element("rect", {
          x: left.toFixed(2), y: top.toFixed(2), width: (right - left).toFixed(2),
          height: (fy(cells.yEdges[r]) - top).toFixed(2), fill: mapColour(value, cells.low, cells.high),
        }, group);
      });
    });
    const steps = 30;
    for (let s = 0; s < steps; ++s) {
      const value = cells.low + ((s + 0.5) / steps) * (cells.high - cells.low);
      const y = PLOT.bottom - ((s + 1) / steps) * (PLOT.bottom - PLOT.top);
      element("rect", {
        x: LEGEND_LEFT, y: y.toFixed(2), width: 18, "shape-rendering": "crispEdges", height: ((PLOT.bottom - PLOT.top) / steps + 0.5).toFixed(2),
        fill: mapColour(value, cells.low, cells.high),
      }, beside);
    }
    for (const t of linearTicks(cells.low, cells.high, 9)) {
      const y = PLOT.bottom - ((t - cells.low) / (cells.high - cells.low)) * (PLOT.bottom - PLOT.top);
      text(beside, LEGEND_LEFT + 24, y + 4, tickText(t), { "font-size": 10 });
    }
    text(beside, LEGEND_LEFT, PLOT.top - 6, cells.scaleLabel, { "font-size": 10 });
  }

  function draw(data, kind) {
    shown = { data, kind };
    svg.replaceChildren();
    element("rect", { width: WIDTH, height: HEIGHT, fill: "#fff" }, svg);
    const scale = scales(data);
    const clip = element("clipPath", { id: "plot-area" }, element("defs", {}, svg));
    element("rect", { x: PLOT.left, y: PLOT.top, width: PLOT.right - PLOT.left, height: PLOT.bottom - PLOT.top }, clip);
    const under = element("g", {}, svg);
    const plotted = element("g", { "clip-path": "url(#plot-area)" }, svg);
    const cellGroup = element("g", { "shape-rendering": "crispEdges" }, plotted);
    for (const cells of data.maps) map(data, cells, scale, cellGroup, under);
    axes(data, scale, under);
    const entries = [];
    data.lines.forEach((line, index) => {
      const dash = DASHES[line.style];
      const path = element("path", {
        d: pathOf(line.x, line.y, scale), fill: "none", stroke: line.colour, "stroke-width": line.width,
        "stroke-linejoin": "round", "data-line": index, "data-style": line.style,
        ...(dash ? { "stroke-dasharray": dash } : {}),
      }, plotted);
      if (line.label) {
        path.dataset.label = line.label;
        entries.push({ label: line.label, colour: line.colour, width: Math.max(1.5, line.width) });
      }
      if (line.marks) {
        line.x.forEach((x, i) => {
          if (x === null || line.y[i] === null) return;
          element("circle", { cx: scale.fx(x).toFixed(2), cy: scale.fy(line.y[i]).toFixed(2), r: 2.2, fill: line.colour }, plotted);
        });
      }
    });
    for (const key of data.keys) entries.push({ label: key.label, colour: "#000", width: 1.5, dash: DASHES[key.style] });
    legend(entries, data.legendMore, under);
  }

  // A click on the plot: the node under it, across the wall (the profiles) or up it (the map).
  svg.addEventListener("click", (event) => {
    if (!shown || shown.kind === "history") return;
    const box = svg.getBoundingClientRect();
    const px = ((event.clientX - box.left) / box.width) * WIDTH;
    const py = ((event.clientY - box.top) / box.height) * HEIGHT;
    if (px < PLOT.left || px > PLOT.right || py < PLOT.top || py > PLOT.bottom) return;
    const { backX, backY } = scales(shown.data);
    const node = Math.round(shown.kind === "map" ? backY(py) : backX(px));
    onPick(Math.min(101, Math.max(0, node)));
  });

  return {
    draw,
    svgText: () => new XMLSerializer().serializeToString(svg),
    // The chart as a PNG at twice its size, drawn from its SVG.
    png(done) {
      const picture = new Image();
      picture.onload = () => {
        const canvas = document.createElement("canvas");
        canvas.width = WIDTH * 2;
        canvas.height = HEIGHT * 2;
        canvas.getContext("2d").drawImage(picture, 0, 0, canvas.width, canvas.height);
        canvas.toBlob(done, "image/png");
      };
      picture.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(new XMLSerializer().serializeToString(svg))}`;
    },
  };
}
