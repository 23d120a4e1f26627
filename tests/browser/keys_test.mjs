// The page's keyboard table: KeyboardEvents as the console's keys.
import { test } from "node:test";
import assert from "node:assert/strict";

import { character, extended, keyFromEvent } from "../../src/console/browser/page/keys.js";

// A keydown event with only what the table looks at.
function keydown(key, code, modifiers = {}) {
  const { shift = false, ctrl = false, alt = false, meta = false, altGraph = false } = modifiers;
  return {
    key,
    code,
    shiftKey: shift,
    ctrlKey: ctrl,
    altKey: alt,
    metaKey: meta,
    isComposing: false,
    getModifierState: (name) => name === "AltGraph" && altGraph,
  };
}

test("every key of the console's table", () => {
  const cases = [
    ["a digit", keydown("7", "Digit7"), character(55)],
    ["a letter with Shift", keydown("F", "KeyF", { shift: true }), character(70)],
    ["the space", keydown(" ", "Space"), character(32)],
    ["a keypad operator", keydown("+", "NumpadAdd"), character(43)],
    ["Enter", keydown("Enter", "Enter"), character(13)],
    ["Ctrl+Enter", keydown("Enter", "Enter", { ctrl: true }), character(10)],
    ["Escape", keydown("Escape", "Escape"), character(27)],
    ["Backspace", keydown("Backspace", "Backspace"), character(8)],
    ["Tab", keydown("Tab", "Tab"), character(9)],
    ["Shift+Tab", keydown("Tab", "Tab", { shift: true }), extended(15)],
    ["Up", keydown("ArrowUp", "ArrowUp"), extended(72)],
    ["Down", keydown("ArrowDown", "ArrowDown"), extended(80)],
    ["Left", keydown("ArrowLeft", "ArrowLeft"), extended(75)],
    ["Right", keydown("ArrowRight", "ArrowRight"), extended(77)],
    ["Ctrl+Left", keydown("ArrowLeft", "ArrowLeft", { ctrl: true }), extended(115)],
    ["Home", keydown("Home", "Home"), extended(71)],
    ["Ctrl+Home", keydown("Home", "Home", { ctrl: true }), extended(119)],
    ["End", keydown("End", "End"), extended(79)],
    ["PgUp", keydown("PageUp", "PageUp"), extended(73)],
    ["PgDn", keydown("PageDown", "PageDown"), extended(81)],
    ["Ins", keydown("Insert", "Insert"), extended(82)],
    ["Del", keydown("Delete", "Delete"), extended(83)],
    ["the keypad's 8 without Num Lock", keydown("ArrowUp", "Numpad8"), extended(72)],
    ["F1", keydown("F1", "F1"), extended(59)],
    ["F10", keydown("F10", "F10"), extended(68)],
    ["Shift+F1", keydown("F1", "F1", { shift: true }), extended(84)],
    ["Alt+F10", keydown("F10", "F10", { alt: true }), extended(113)],
    ["F11", keydown("F11", "F11"), extended(133)],
    ["F12", keydown("F12", "F12"), extended(134)],
    ["Ctrl+A", keydown("a", "KeyA", { ctrl: true }), character(1)],
    ["Ctrl+C", keydown("c", "KeyC", { ctrl: true }), character(3)],
    ["Ctrl+Z with Shift", keydown("Z", "KeyZ", { ctrl: true, shift: true }), character(26)],
    ["Ctrl+[", keydown("[", "BracketLeft", { ctrl: true }), character(27)],
    ["Alt+Q", keydown("q", "KeyQ", { alt: true }), extended(16)],
    ["Alt+P", keydown("p", "KeyP", { alt: true }), extended(25)],
    ["Alt+A", keydown("a", "KeyA", { alt: true }), extended(30)],
    ["Alt+L", keydown("l", "KeyL", { alt: true }), extended(38)],
    ["Alt+Z", keydown("z", "KeyZ", { alt: true }), extended(44)],
    ["Alt+M", keydown("m", "KeyM", { alt: true }), extended(50)],
    ["Alt+M that typed another character", keydown("µ", "KeyM", { alt: true }), extended(50)],
    ["Alt+1", keydown("1", "Digit1", { alt: true }), extended(120)],
    ["Alt+0", keydown("0", "Digit0", { alt: true }), extended(129)],
    ["a character typed with AltGr", keydown("@", "KeyQ", { ctrl: true, alt: true, altGraph: true }), character(64)],
    ["Ctrl and Alt together", keydown("x", "KeyX", { ctrl: true, alt: true }), null],
    ["a character the old keyboard had no name for", keydown("é", "Digit2"), extended(0)],
    ["a key the console has no name for", keydown("ContextMenu", "ContextMenu"), extended(0)],
    ["Shift alone", keydown("Shift", "ShiftLeft", { shift: true }), null],
    ["Caps Lock", keydown("CapsLock", "CapsLock"), null],
    ["Pause", keydown("Pause", "Pause"), null],
    ["Ctrl+Break", keydown("Cancel", "Pause", { ctrl: true }), null],
    ["a dead key, before its character", keydown("Dead", "BracketLeft"), null],
    ["the system's own shortcut", keydown("r", "KeyR", { meta: true }), null],
  ];
  for (const [name, event, key] of cases) assert.deepEqual(keyFromEvent(event), key, name);
});

test("a key held down repeats as the same key", () => {
  const held = { ...keydown("5", "Digit5"), repeat: true };
  assert.deepEqual(keyFromEvent(held), character(53));
});

test("a character being composed gives nothing until it is done", () => {
  assert.equal(keyFromEvent({ ...keydown("a", "KeyA"), isComposing: true }), null);
});
