// The page's keyboard: what a keydown event says, handed to the program's own key table (its C++
// side, browser_keys.cpp, which the terminal and the window read keys by too).

// The bits of the flags word, as browser_keys.hpp reads them.
export const SHIFT = 1;
export const CTRL = 2;
export const ALT = 4;
export const META = 8;
export const ALT_GRAPH = 16;
export const COMPOSING = 32;
export const REPEAT = 64;

export function eventFlags(event) {
  const altGraph = typeof event.getModifierState === "function" && event.getModifierState("AltGraph");
  return (event.shiftKey ? SHIFT : 0) | (event.ctrlKey ? CTRL : 0) | (event.altKey ? ALT : 0) |
    (event.metaKey ? META : 0) | (altGraph ? ALT_GRAPH : 0) | (event.isComposing ? COMPOSING : 0) |
    (event.repeat ? REPEAT : 0);
}

// The console's key for a keydown event, as the page's queue holds it (a character's code, or
// 256 plus an extended key's scan code), or null when the event gives the program nothing.
// `table(key, code, flags)` is the program's exported tervanok_page_key.
export function keyFromEvent(event, table) {
  const key = table(event.key ?? "", event.code ?? "", eventFlags(event));
  return key >= 0 ? key : null;
}
