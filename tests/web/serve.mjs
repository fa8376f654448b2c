// A loopback web server for a folder, on a port the system picks, for as long as a test runs.

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const kTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.ttf': 'font/ttf',
    '.png': 'image/png',
    '.json': 'application/json',
};

export function serveFolder(folder, host = '127.0.0.1', port = 0) {
    const root = path.resolve(folder);
    const server = http.createServer((request, response) => {
        const wanted = decodeURIComponent(new URL(request.url, 'http://page').pathname);
        const file = path.join(root, wanted === '/' ? 'index.html' : wanted);
        if (!file.startsWith(root + path.sep) || !fs.existsSync(file) ||
            !fs.statSync(file).isFile()) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, {
            'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
            'Cache-Control': 'no-cache',
        });
        fs.createReadStream(file).pipe(response);
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, host, () => {
            const {port: chosen} = server.address();
            resolve({
                url: `http://${host}:${chosen}/`,
                close: () => new Promise((done) => server.close(done)),
            });
        });
    });
}

// Run as a program, it serves until stopped, and says where:
//   node tests/web/serve.mjs FOLDER [HOST] [PORT]
// (scripts/dev.sh web serves build/web on 127.0.0.1:8080 this way; HOST 0.0.0.0 lets a phone on
// the same network open the machine's address).
if (import.meta.url === `file://${process.argv[1]}`) {
    const [folder = 'build/web', host = '127.0.0.1', port = '8080'] = process.argv.slice(2);
    serveFolder(folder, host, Number(port)).then(({url}) => {
        console.log(`the game's page is served on ${url} (Ctrl-C stops it)`);
    }, (error) => {
        console.error(`cannot serve ${folder} on ${host}:${port}: ${error.message}`);
        process.exit(1);
    });
}
