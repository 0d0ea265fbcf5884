// A static web server over the published sites on a loopback address and a
// port of the system's choosing: pages read over HTTP as a web server
// gives them, so the pages' policy loads the style sheet as on the web.
// 127.0.0.2, since the Nu Html Checker refuses to read from 127.0.0.1 and
// localhost by those names.
import { readdir, readFile } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';

const host = '127.0.0.2';
const types = { '.html': 'text/html; charset=utf-8', '.css': 'text/css; charset=utf-8' };

export async function serveFolder(root) {
  const server = http.createServer(async (request, response) => {
    const name = path.join(root, decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (!name.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(name);
      response.writeHead(200, { 'Content-Type': types[path.extname(name)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, host, resolve));
  const base = `http://${host}:${server.address().port}`;
  return { base, close: () => new Promise((resolve) => server.close(resolve)) };
}

// The pages of a published site, index first.
export async function sitePages(folder) {
  const names = (await readdir(folder)).filter((name) => name.endsWith('.html'));
  return names.sort((a, b) => (a === 'index.html' ? -1 : b === 'index.html' ? 1 : a.localeCompare(b)));
}
