#!/usr/bin/env node
// A small static server for the browser build: GET and HEAD of the files inside one folder, nothing else (no
// listings, no path that leaves the folder, no symbolic link out of it).
//
//   node scripts/serve-web.js DIR [--host ADDR] [--port N]   (defaults: 127.0.0.1, 8080; port 0 picks a free one)
//
// It binds 127.0.0.1 unless another address is asked for explicitly (a phone on the same network: --host 0.0.0.0).
// Also used by the browser tests as a module: serve(dir, host, port) -> Promise<http.Server>.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

function serve(dir, host = '127.0.0.1', port = 8080) {
  const root = fs.realpathSync(dir);
  const server = http.createServer((req, res) => {
    const reply = (code, text) => {
      res.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' });
      res.end(req.method === 'HEAD' ? undefined : text + '\n');
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return reply(405, 'method not allowed');
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch (e) {
      return reply(400, 'bad path');
    }
    if (name.includes('\0')) return reply(400, 'bad path');
    if (name.endsWith('/')) name += 'index.html';
    // Resolved against the folder, links followed, and refused unless the file is still inside it.
    let file;
    try {
      file = fs.realpathSync(path.join(root, path.normalize(name)));
    } catch (e) {
      return reply(404, 'not found');
    }
    if (file !== root && !file.startsWith(root + path.sep)) return reply(404, 'not found');
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) return reply(404, 'not found');
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': 'no-cache',
        'X-Content-Type-Options': 'nosniff',
      });
      if (req.method === 'HEAD') return res.end();
      fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (require.main === module) {
  const args = process.argv.slice(2);
  let dir = null, host = '127.0.0.1', port = 8080;
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--host' && i + 1 < args.length) host = args[++i];
    else if (args[i] === '--port' && i + 1 < args.length) port = Number(args[++i]);
    else if (!args[i].startsWith('--') && dir === null) dir = args[i];
    else {
      console.error(`serve-web: unexpected argument '${args[i]}' (usage: serve-web.js DIR [--host ADDR] [--port N])`);
      process.exit(2);
    }
  }
  if (dir === null || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('serve-web: usage: serve-web.js DIR [--host ADDR] [--port N]');
    process.exit(2);
  }
  serve(dir, host, port).then((server) => {
    const a = server.address();
    const shown = a.family === 'IPv6' ? `[${a.address}]` : a.address;
    console.log(`serve-web: serving ${path.resolve(dir)} at http://${shown}:${a.port}/ (Ctrl+C stops)`);
    if (host !== '127.0.0.1' && host !== 'localhost' && host !== '::1')
      console.log('serve-web: reachable from other machines on this network; open the address of this machine there');
  }, (e) => {
    console.error(`serve-web: cannot listen on ${host}:${port}: ${e.message}`);
    process.exit(1);
  });
}

module.exports = { serve };
