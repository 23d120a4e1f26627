// Writes the page as one file, and the served folder's service worker: run by the build once the
// program is linked.
//   node one_file.mjs FOLDER SERVICE_WORKER_TEMPLATE OUT.html
// The one file holds everything the page needs: the styles, the scripts as one module, and the
// program's WebAssembly as base64, handed to the module as its binary, so that it runs opened from
// a disk, a USB stick or a learning platform's upload, where a page can fetch nothing, not even a
// module beside it. The page's scripts are ES modules of a few plain forms (named imports from
// "./file.js", a default import of the program, `export function` and `export const`), which this
// joins in their order of import; any other form of import or export is refused, not guessed at.
import { createHash } from "node:crypto";
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import path from "node:path";

const [folder, workerTemplate, out] = process.argv.slice(2);
if (!out) {
  console.error("usage: node one_file.mjs FOLDER SERVICE_WORKER_TEMPLATE OUT.html");
  process.exit(2);
}
const read = (name) => readFileSync(path.join(folder, name), "utf8");
const fail = (why) => {
  console.error(`one_file.mjs: ${why}`);
  process.exit(1);
};

const IMPORT = /^import\s+(?:\{([^}]*)\}|(\w+))\s+from\s+"\.\/([\w.-]+\.js)";[ \t]*$/gm;
const moduleName = (file) => `module_${file.replace(/\W/g, "_")}`;

// Each module becomes a function's body that returns its exports, after the modules it imports.
const order = [];
const bodies = new Map();
function join(file) {
  if (bodies.has(file)) return;
  bodies.set(file, null);
  let text = read(file);
  const exported = [];
  text = text.replace(IMPORT, (_, names, single, from) => {
    join(from);
    if (single) return `const ${single} = ${moduleName(from)}.default;`;
    return `const {${names.replace(/\s+as\s+/g, ": ")}} = ${moduleName(from)};`;
  });
  text = text.replace(/^export\s+default\s+(\w+);[ \t]*$/gm, (_, name) => {
    exported.push(`default: ${name}`);
    return "";
  });
  text = text.replace(/^export\s+((?:async\s+)?function\*?|const|let|class)\s+(\w+)/gm, (_, kind, name) => {
    exported.push(name);
    return `${kind} ${name}`;
  });
  text = text.replace(/^export\s+const\s+\{/gm, () => fail(`${file}: a destructured export`));
  const stray = text.match(/^\s*(import|export)\b.*$/m);
  if (stray) fail(`${file}: "${stray[0].trim()}" is no form of import or export this joins`);
  bodies.set(file, `${text}\nreturn { ${exported.join(", ")} };`);
  order.push(file);
}

const html = read("index.html");
const entry = html.match(/<script type="module" src="([\w.-]+\.js)"><\/script>/);
if (!entry) fail("index.html loads no module script");
join(entry[1]);

// The program's binary goes to it in place of the file it would fetch.
const wasm = readFileSync(path.join(folder, "tervanok.wasm")).toString("base64");
let script = `const TERVANOK_WASM = Uint8Array.from(atob("${wasm}"), (c) => c.charCodeAt(0));\n`;
for (const file of order) {
  let body = bodies.get(file);
  if (file === "tervanok.js") {
    body = body.replace(/return \{ default: (\w+) \};$/,
      (_, name) => `return { default: (module) => ${name}(Object.assign(module, { wasmBinary: TERVANOK_WASM })) };`);
  }
  script += `const ${moduleName(file)} = (() => {\n${body}\n})();\n`;
}
if (/<\/script/i.test(script)) fail("a script holds </script, which would end it inside the page");

const css = read("page.css");
const icon = Buffer.from(read("icon.svg")).toString("base64");
let page = html
  .replace(/^\s*<link rel="manifest"[^>]*>\n/m, "")
  .replace(/<link rel="icon" href="icon.svg"/, `<link rel="icon" href="data:image/svg+xml;base64,${icon}"`)
  .replace(/<link rel="stylesheet" href="page.css">/, () => `<style>\n${css}</style>`)
  .replace(entry[0], () => `<script type="module">\n${script}</script>`);
if (/\b(src|href)="(?!data:)[^"#]/.test(page)) fail(`the one file still names a file: ${page.match(/\b(src|href)="(?!data:)[^"#][^"]*"/)[0]}`);
writeFileSync(out, page);

// The service worker keeps every file of the served folder, under a version of their contents.
const files = readdirSync(folder).filter((name) => name !== "service_worker.js" && name !== "package.json").sort();
const version = createHash("sha256");
for (const name of files) version.update(name).update(readFileSync(path.join(folder, name)));
const worker = readFileSync(workerTemplate, "utf8")
  .replace("@VERSION@", version.digest("hex").slice(0, 16))
  .replace('"@FILES@"', ["./", ...files.map((name) => `./${name}`)].map((name) => JSON.stringify(name)).join(", "));
writeFileSync(path.join(folder, "service_worker.js"), worker);
