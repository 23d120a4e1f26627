// The page's keyboard: a KeyboardEvent turned into the console's key, as the PC's keyboard gave it.

// A key is one character (extended: false, its code) or an extended key (extended: true, its scan
// code); null means the event gives the program nothing.
export const character = (code) => ({ extended: false, code });
export const extended = (code) => ({ extended: true, code });

// Keys that name themselves, alone (or with Shift where that changes nothing), with Shift, with
// Ctrl and with Alt.
const nav = (plain, ctrl, alt) => [extended(plain), extended(plain), extended(ctrl), extended(alt)];
const fn = (plain, shift, ctrl, alt) => [extended(plain), extended(shift), extended(ctrl), extended(alt)];
const NAMED_KEYS = new Map([
  ["Enter", [character(13), character(13), character(10), extended(28)]],
  ["Escape", [character(27), character(27), character(27), extended(1)]],
  ["Backspace", [character(8), character(8), character(127), extended(14)]],
  ["Tab", [character(9), extended(15), extended(148), extended(165)]],
  ["ArrowUp", nav(72, 141, 152)],
  ["ArrowDown", nav(80, 145, 160)],
  ["ArrowLeft", nav(75, 115, 155)],
  ["ArrowRight", nav(77, 116, 157)],
  ["Home", nav(71, 119, 151)],
  ["End", nav(79, 117, 159)],
  ["PageUp", nav(73, 132, 153)],
  ["PageDown", nav(81, 118, 161)],
  ["Insert", nav(82, 146, 162)],
  ["Delete", nav(83, 147, 163)],
  ...Array.from({ length: 10 }, (_, i) => [`F${i + 1}`, fn(59 + i, 84 + i, 94 + i, 104 + i)]),
  ["F11", fn(133, 135, 137, 139)],
  ["F12", fn(134, 136, 138, 140)],
]);

// Keys that give the console nothing: the modifiers and locks themselves, Pause and Ctrl+Break
// (which does nothing), Print Screen, and the steps of composing a character, which arrives as
// a key of its own when it is done.
const SILENT_KEYS = new Set([
  "Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "Super", "Hyper", "Fn", "FnLock",
  "CapsLock", "NumLock", "ScrollLock", "Symbol", "SymbolLock", "Pause", "Cancel", "PrintScreen",
  "Dead", "Process", "Compose", "Unidentified",
]);

// Alt with a letter: the scan code of the letter's key on the PC's keyboard, a to z.
const ALT_LETTER_SCAN = [30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19,
  31, 20, 22, 47, 17, 45, 21, 44];

// The letter a key stands for with Ctrl or Alt: what it types if that is a letter (the layout
// has its say), else the key's place (Alt on some systems types another character).
function letterOf(event) {
  if (/^[a-zA-Z]$/.test(event.key)) return event.key.toLowerCase();
  const place = /^Key([A-Z])$/.exec(event.code ?? "");
  return place ? place[1].toLowerCase() : null;
}

function withCtrl(event) {
  const letter = letterOf(event);
  if (letter) return character(letter.charCodeAt(0) - 96);
  switch (event.code) {
    case "BracketLeft": return character(27);
    case "Backslash": return character(28);
    case "BracketRight": return character(29);
    case "Digit6": return character(30);
    case "Minus": return character(31);
    case "Digit2": return extended(3); // Ctrl+@, the NUL character, came as an extended key
    case "Space": return character(32);
    default: return null;
  }
}

function withAlt(event) {
  const letter = letterOf(event);
  if (letter) return extended(ALT_LETTER_SCAN[letter.charCodeAt(0) - 97]);
  const digit = /^Digit([0-9])$/.exec(event.code ?? "");
  if (digit) return extended(digit[1] === "0" ? 129 : 119 + Number(digit[1]));
  switch (event.code) {
    case "Minus": return extended(130);
    case "Equal": return extended(131);
    case "Space": return character(32);
    default: return null;
  }
}

// The console's key for a keydown event, auto-repeated ones included, or null.
export function keyFromEvent(event) {
  if (event.isComposing || event.metaKey) return null; // the composer's and the system's keys
  const name = event.key ?? "";
  if (SILENT_KEYS.has(name)) return null;
  const altGraph = typeof event.getModifierState === "function" && event.getModifierState("AltGraph");
  const ctrl = event.ctrlKey && !altGraph;
  const alt = event.altKey && !altGraph;

  const named = NAMED_KEYS.get(name);
  if (named) return named[alt ? 3 : ctrl ? 2 : event.shiftKey ? 1 : 0];

  const characters = [...name];
  if (characters.length === 1) {
    // With both Ctrl and Alt (and not AltGr) the PC gave nothing.
    if (ctrl && alt) return null;
    if (ctrl) return withCtrl(event);
    if (alt) return withAlt(event);
    const code = characters[0].codePointAt(0);
    // The old keyboard could not name any other character either.
    return code >= 0x20 && code < 0x7f ? character(code) : extended(0);
  }
  return extended(0);
}
