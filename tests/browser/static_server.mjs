// A static file server for a built page folder, on a free port of the loopback address: any such
// server will do, and this one is small enough to live here. Nothing outside the folder is served.
import { readFile } from "node:fs";
import { createServer } from "node:http";
import path from "node:path";

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm" };

// `types` may name other content types for some extensions, as a server that knows less would.
export function serve(folder, types = {}) {
  const root = path.resolve(folder);
  const typeOf = { ...TYPES, ...types };
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const file = path.join(root, path.normalize(name === "/" ? "/index.html" : name));
    readFile(file, (error, data) => {
      if (error || !file.startsWith(root)) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { "content-type": typeOf[path.extname(file)] ?? "application/octet-stream" });
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}
