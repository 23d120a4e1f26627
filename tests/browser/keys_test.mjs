// The page's keyboard plumbing: what a KeyboardEvent says reaches the program's key table, and
// what the table gives reaches the queue. The table itself is C++ and tested with the terminal's
// and the window's (tests/console/key_table_test.cpp).
import { test } from "node:test";
import assert from "node:assert/strict";

import { ALT, ALT_GRAPH, COMPOSING, CTRL, META, REPEAT, SHIFT, keyFromEvent } from
  "../../src/console/browser/page/keys.js";

function keydown(key, code, modifiers = {}) {
  const { shift = false, ctrl = false, alt = false, meta = false, altGraph = false,
    composing = false, repeat = false } = modifiers;
  return {
    key,
    code,
    shiftKey: shift,
    ctrlKey: ctrl,
    altKey: alt,
    metaKey: meta,
    isComposing: composing,
    repeat,
    getModifierState: (name) => name === "AltGraph" && altGraph,
  };
}

// A stand-in for the program's table that records what it was asked.
function recorder(answer) {
  const calls = [];
  const table = (key, code, flags) => {
    calls.push([key, code, flags]);
    return answer;
  };
  return { calls, table };
}

test("the event's key, code and every flag reach the table", () => {
  const cases = [
    ["no modifier", keydown("a", "KeyA"), 0],
    ["Shift", keydown("A", "KeyA", { shift: true }), SHIFT],
    ["Ctrl", keydown("[", "BracketLeft", { ctrl: true }), CTRL],
    ["Alt", keydown(",", "Comma", { alt: true }), ALT],
    ["Meta", keydown("r", "KeyR", { meta: true }), META],
    ["AltGr as Ctrl and Alt", keydown("@", "KeyQ", { ctrl: true, alt: true, altGraph: true }),
      CTRL | ALT | ALT_GRAPH],
    ["composing", keydown("a", "KeyA", { composing: true }), COMPOSING],
    ["auto-repeat", keydown("5", "Digit5", { repeat: true }), REPEAT],
  ];
  for (const [name, event, flags] of cases) {
    const { calls, table } = recorder(65);
    keyFromEvent(event, table);
    assert.deepEqual(calls, [[event.key, event.code, flags]], name);
  }
});

test("what the table gives is the queue's key; nothing is null", () => {
  assert.equal(keyFromEvent(keydown("a", "KeyA"), recorder(97).table), 97);
  assert.equal(keyFromEvent(keydown("ArrowUp", "ArrowUp"), recorder(256 + 72).table), 256 + 72);
  assert.equal(keyFromEvent(keydown("Shift", "ShiftLeft"), recorder(-1).table), null);
});

test("an event without a key or a code is handed over as empty strings", () => {
  const { calls, table } = recorder(-1);
  keyFromEvent({ shiftKey: false, ctrlKey: false, altKey: false, metaKey: false }, table);
  assert.deepEqual(calls, [["", "", 0]]);
});
