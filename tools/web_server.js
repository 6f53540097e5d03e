#!/usr/bin/env node
// Serves the browser build's folder over http (the game cannot load from file://), compressed
// with brotli or gzip when the browser accepts it, as a real web server would.
//
//   node tools/web_server.js [FOLDER] [PORT] [ADDRESS]     (defaults: build-web/bin 8080 0.0.0.0)
//
// Also used by the browser tests (require: start(folder, port, address) -> Promise<server>).
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};

function start(folder, port, address) {
  const root = path.resolve(folder);
  const packed = new Map(); // path + encoding -> { mtime, body }
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      const accept = String(req.headers['accept-encoding'] || '');
      const encoding = /\bbr\b/.test(accept) ? 'br' : /\bgzip\b/.test(accept) ? 'gzip' : '';
      const headers = {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      };
      fs.readFile(file, (err2, body) => {
        if (err2) {
          res.writeHead(500).end();
          return;
        }
        if (encoding) {
          const key = file + ' ' + encoding;
          let hit = packed.get(key);
          if (!hit || hit.mtime !== st.mtimeMs) {
            const z = encoding === 'br'
              ? zlib.brotliCompressSync(body, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9 } })
              : zlib.gzipSync(body, { level: 9 });
            hit = { mtime: st.mtimeMs, body: z };
            packed.set(key, hit);
          }
          headers['Content-Encoding'] = encoding;
          body = hit.body;
        }
        headers['Content-Length'] = body.length;
        res.writeHead(200, headers);
        res.end(req.method === 'HEAD' ? undefined : body);
      });
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, address, () => resolve(server));
  });
}

module.exports = { start };

if (require.main === module) {
  const [folder = 'build-web/bin', port = '8080', address = '0.0.0.0'] = process.argv.slice(2);
  start(folder, Number(port), address).then((s) => {
    console.log(`serving ${path.resolve(folder)} at http://${address}:${s.address().port}/`);
  }, (e) => {
    console.error(`web_server: ${e.message}`);
    process.exit(1);
  });
}
