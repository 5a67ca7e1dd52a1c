// Files of one folder on a free loopback port, for a page a bench or test builds itself.
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.woff2': 'font/woff2',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.tif': 'image/tiff',
  '.glb': 'model/gltf-binary',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
};

/** Resolves `asked` inside `root`, or null when it would leave it. */
export function insideRoot(root, asked) {
  const file = path.resolve(root, `.${path.posix.normalize(`/${asked}`)}`);
  return file === root || file.startsWith(root + path.sep) ? file : null;
}

/**
 * Serves `root` (index.html for "/"); each entry of `mounts` ("/prefix/" → folder) serves another
 * folder. With `isolated` the page is cross-origin isolated, so its clock reads 5 µs steps;
 * `headers` go on every answer (a page of another origin fetching these files needs CORS).
 * `routes` ("/path" → handler(req, res, url)) answer paths that are not files, such as a stand-in's.
 */
export async function serveStatic(root, { mounts = {}, isolated = false, headers = {}, routes = {} } = {}) {
  const server = createServer(async (req, res) => {
    const address = new URL(req.url, 'http://x');
    if (Object.hasOwn(routes, address.pathname)) return routes[address.pathname](req, res, address);
    const asked = decodeURIComponent(address.pathname);
    const prefix = Object.keys(mounts).find((p) => asked.startsWith(p));
    const file = prefix ? insideRoot(mounts[prefix], asked.slice(prefix.length)) : insideRoot(root, asked === '/' ? 'index.html' : asked);
    const body = file && (await readFile(file).catch(() => null));
    if (!body) {
      res.writeHead(404).end();
      return;
    }
    const isolation = isolated ? { 'cross-origin-opener-policy': 'same-origin', 'cross-origin-embedder-policy': 'require-corp' } : {};
    res.writeHead(200, { 'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream', ...isolation, ...headers }).end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) };
}
