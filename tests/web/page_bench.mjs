// The page's figures in Debian's headless Chromium (WebGL 2 on SwiftShader), for bench/README.md:
// the time from navigation to the first drawn frame, the drawing's frame times of the menu and of
// each chapter (the page's ?scene=...&chapter=...&bench=FRAMES, as the desktop's --bench-render),
// and the wasm heap's size at the end of each.
//
//   node tests/web/page_bench.mjs [BUILD_FOLDER] [FRAMES] [WIDTHxHEIGHT]

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import puppeteer from 'puppeteer-core';

import {serveFolder} from './serve.mjs';

const [folder = 'build/web', framesArg = '300', sizeArg = '1280x720'] = process.argv.slice(2);
const [width, height] = sizeArg.split('x').map(Number);
const runs = [
    {name: 'menu', query: 'scene=MainMenu'},
    {name: 'chapter 0', query: 'scene=MainGame'},
    ...[1, 2, 3, 4, 5].map((chapter) => ({name: `chapter ${chapter}`,
                                           query: `scene=MainGame%201&chapter=${chapter}`})),
];

async function measure(browser, url, query) {
    const page = await browser.newPage();
    await page.setViewport({width, height});
    const lines = [];
    const done = new Promise((resolve) => page.on('console', (message) => {
        lines.push(message.text());
        if (/page: render /.test(message.text())) resolve();
    }));
    await page.goto(`${url}?${query}&bench=${framesArg}`);
    await Promise.race([done, new Promise((_, reject) => setTimeout(
        () => reject(new Error(`no figures for ${query} within 300 s`)), 300000))]);
    const heap = await page.evaluate(() => Module.HEAPU8.length);
    await page.close();
    const first = lines.find((line) => /first frame drawn/.test(line));
    return {first, render: lines.find((line) => /page: render /.test(line)), heap};
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gravelight-chromium-'));
const server = await serveFolder(folder);
const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-first-run', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--disable-quic', '--use-angle=swiftshader',
           '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
});
try {
    for (const run of runs) {
        const figures = await measure(browser, server.url, run.query);
        console.log(`${run.name}: ${figures.render}; ${figures.first}; ` +
                    `wasm heap ${(figures.heap / 1048576).toFixed(0)} MB`);
    }
} finally {
    await browser.close();
    await server.close();
    fs.rmSync(profile, {recursive: true, force: true});
}
