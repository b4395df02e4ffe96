// A static server for the built site on 127.0.0.1, as any static host would serve it: the
// right types (.wasm as application/wasm), gzip where the browser accepts it, an ETag by
// content that a browser revalidates against (304), the page's policy also sent as a
// header, and nothing outside the folder.
//
//   node tools/serve.mjs DIR [--port N]
import { createHash } from "node:crypto";
import { readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize, sep } from "node:path";
import { parseArgs } from "node:util";
import { gzipSync } from "node:zlib";
import { fileURLToPath } from "node:url";

import { contentSecurityPolicy } from "../build/policy.mjs";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".wasm": "application/wasm",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".woff2": "font/woff2",
};
const compressible = new Set([".html", ".js", ".mjs", ".css", ".json", ".webmanifest", ".wasm", ".svg"]);

// Serves `root` with the app's policy, unless given another (null sends none: the
// measurements' comparison page loads its renderer as its own documentation shows).
// `rewrite(path, read)` may answer other text for a file, read() giving the file's own (the
// tests make a new version of the service worker so). `sent(path, status, bytes)` hears of
// every answer with the size of its body as sent (the measurements add them up). Resolves
// to the listening server.
// Compressed once per content: the same file is sent many times in the tests.
const compressed = new Map();
function gzipped(tag, body) {
  if (!compressed.has(tag)) compressed.set(tag, gzipSync(body));
  return compressed.get(tag);
}

export function serve(root, { port = 0, rewrite = null, policy = contentSecurityPolicy, sent = null } = {}) {
  const server = createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    let path = normalize(join(root, decodeURIComponent(url.pathname)));
    if (!path.startsWith(normalize(root) + sep) && path !== normalize(root)) {
      response.writeHead(403).end();
      return;
    }
    try {
      if (statSync(path).isDirectory()) path = join(path, "index.html");
      statSync(path);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
      return;
    }
    const ext = extname(path);
    const changed = rewrite?.(url.pathname, () => readFileSync(path, "utf8"));
    const content = changed === undefined ? readFileSync(path) : Buffer.from(changed);
    const tag = `"${createHash("sha256").update(content).digest("hex").slice(0, 20)}"`;
    const headers = {
      "Content-Type": types[ext] ?? "application/octet-stream",
      "Cache-Control": "no-cache",
      ETag: tag,
      "X-Content-Type-Options": "nosniff",
      Vary: "Accept-Encoding",
    };
    if (policy) headers["Content-Security-Policy"] = policy;
    if (request.headers["if-none-match"] === tag) {
      response.writeHead(304, headers).end();
      sent?.(url.pathname, 304, 0);
      return;
    }
    const gzip = compressible.has(ext) && /\bgzip\b/.test(request.headers["accept-encoding"] ?? "");
    if (gzip) headers["Content-Encoding"] = "gzip";
    const body = gzip ? gzipped(tag, content) : content;
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : body);
    sent?.(url.pathname, 200, request.method === "HEAD" ? 0 : body.length);
  });
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { values, positionals } = parseArgs({ allowPositionals: true, options: { port: { type: "string" } } });
  const root = positionals[0];
  if (!root) {
    console.error("usage: serve.mjs DIR [--port N]");
    process.exit(2);
  }
  const server = await serve(root, { port: Number(values.port ?? 8080) });
  console.log(`Formulary is at http://127.0.0.1:${server.address().port}/`);
}
