// The set-up a run starts with, as the options of the command line that give it (faces, profile,
// diffusion-number, pace): read from an address, written into one, and said in words.

// The parameters of an address that the set-up gives; keys and stop-after are the run's own.
export const SETUP_OPTIONS = ["faces", "profile", "diffusion-number", "wall", "pace"];

export const ORIGINAL_DIFFUSION = "0.4";

// A face's choices, as --faces writes each side: none (the question asks it), I, or F and a digit.
export const FACE_CHOICES = [
  ["", "asked at the question"],
  ["I", "insulated"],
  ...Array.from({ length: 10 }, (_, digit) => [`F${digit}`, `fixed at ${digit * 100}°`]),
];

// The two faces of --faces=LEFT[,RIGHT] as the choices above; what is not given is "".
export function facesOf(text) {
  const [left = "", right = ""] = (text ?? "").toUpperCase().split(",");
  const known = (side) => (FACE_CHOICES.some(([value]) => value === side) ? side : "");
  const l = known(left.trim());
  return [l, l ? known(right.trim()) : ""];
}

// --faces for the two choices; the right face can be given only after the left one.
export function facesText(left, right) {
  if (!left) return "";
  return right ? `${left},${right}` : left;
}

// What the page says of a diffusion number typed in: the original one, another one, one that
// makes the scheme unstable, or one that the program does not take (0 < K <= 1, as the option).
export function diffusionSaid(text) {
  const k = Number(text);
  if (text.trim() === "" || !Number.isFinite(k) || k <= 0 || k > 1) {
    return { kind: "refused", text: "K must be above 0 and at most 1." };
  }
  if (k === Number(ORIGINAL_DIFFUSION)) return { kind: "original", text: "0.4: the original program." };
  if (k > 0.5) {
    return {
      kind: "unstable",
      text: `Not the original program, and unstable: above 0.5 a wiggle from node to node grows` +
        ` ${Math.abs(1 - 4 * k).toFixed(2)} times at every step, and the traces swing off the plot.`,
    };
  }
  return { kind: "changed", text: `Not the original program, which ran with K = 0.4.` };
}

// The --pace of the speed control's value: steps a second, 0 for as fast as it goes.
export function paceText(value) {
  return Number(value) === 0 ? "max" : String(value);
}

// The address's query for a set-up, in the order a person reads it; empty values are left out.
export function setupQuery(setup) {
  const query = new URLSearchParams();
  for (const name of SETUP_OPTIONS) {
    const value = setup[name];
    if (value !== undefined && value !== null && value !== "") query.set(name, value);
  }
  return query;
}

// The set-up that an address gives, by the names of SETUP_OPTIONS.
export function setupOf(query) {
  const setup = {};
  for (const name of SETUP_OPTIONS) if (query.has(name)) setup[name] = query.get(name);
  return setup;
}
