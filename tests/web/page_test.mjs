// The game's page in Debian's headless Chromium (WebGL 2 on SwiftShader), played by touch over
// the DevTools protocol as a phone's player plays it: the privacy prompt accepted, the menu, the
// music volume set with a drag of its slider, the page hidden (the game goes to the background
// and its store is written to IndexedDB), a reload that finds the volume kept, the prologue
// started, a walk on the stick while a second finger looks round, the phone turned on its side,
// the pause by the Escape key and the resume by a mouse click, and pictures that are not blank. The page is served from a loopback server of the test's own; the page's console is the
// test's view of the game, which it waits on line by line (with a time limit, never a sleep).
//
//   node tests/web/page_test.mjs [BUILD_FOLDER] [--pictures FOLDER]
//
// BUILD_FOLDER is the web build (build/web); --pictures keeps the screenshots there.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import puppeteer from 'puppeteer-core';

import {serveFolder} from './serve.mjs';
import {PageDriver} from './driver.mjs';

const args = process.argv.slice(2);
const picturesAt = args.indexOf('--pictures');
const pictures = picturesAt >= 0 ? args.splice(picturesAt, 2)[1] : null;
const buildFolder = path.resolve(args[0] || 'build/web');

const kPhone = {width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true};
const kChapter = '/Chapters/Chapter 0';

async function playThePage(driver) {
    const {game} = driver;
    await driver.open();
    await game.waitForLine(/page: scene Splash shown/);
    await driver.tap('/Canvas/PrivacyPanel/AcceptButton');
    await driver.tap('/Canvas/StartButton');
    await game.waitForLine(/page: scene MainMenu shown/);
    await driver.picture('menu');

    // The music slider from its left end to 60% along, by a finger's drag.
    await driver.tap('/Canvas/MainPanel/SettingsButton');
    const slider = await driver.reachable('/Canvas/SettingPanel/MusicSlider');
    const [left, top, width, height] = slider.rect;
    await driver.drag([left + 2, top + height / 2], [left + width * 0.6, top + height / 2], 20);
    const set = (await driver.probe('/Canvas/SettingPanel/MusicSlider')).value;
    if (!(set > 0.4 && set < 0.8)) throw new Error(`the drag set the music slider to ${set}`);
    console.log(`the music slider is at ${set.toFixed(3)}`);

    // Another tab in front hides the page: the game holds, flushes its store, and the page
    // writes it to IndexedDB.
    const saved = game.lines.length;
    await driver.hide();
    await game.waitForLine(/page: the store is saved in IndexedDB/, {from: saved});
    await driver.show();

    const reloaded = game.lines.length;
    await driver.reload();
    await game.waitForLine(/page: scene Splash shown/, {from: reloaded});
    // The prompt comes at every start, as it does on the desktop.
    await driver.tap('/Canvas/PrivacyPanel/AcceptButton');
    await driver.tap('/Canvas/StartButton');
    await game.waitForLine(/page: scene MainMenu shown/, {from: reloaded});
    await driver.tap('/Canvas/MainPanel/SettingsButton');
    const kept = (await driver.reachable('/Canvas/SettingPanel/MusicSlider')).value;
    if (Math.abs(kept - set) > 1e-3)
        throw new Error(`after the reload the music slider is at ${kept}, not ${set}`);
    console.log(`after the reload the music slider is still at ${kept.toFixed(3)}`);
    await driver.tap('/Canvas/SettingPanel/CloseButton');

    // The prologue, after its interstitial and its opening cut-scene.
    await driver.tap('/Canvas/MainPanel/StartButton');
    await driver.tap('/Canvas/ChapterSelectionPanel/Chapter 0');
    await game.waitForLine(/page: scene MainGame shown/, {from: reloaded, seconds: 30});
    await driver.waitForProbe(kChapter, (found) => found.active, 30);
    await driver.waitForProbe('/AdsSdkCover', (found) => !found.active, 30);
    await driver.picture('prologue');

    // The stick forward under the left thumb while the right one drags across the look area.
    const before = await driver.probe('@Player');
    const stick = centre((await driver.reachable(`${kChapter}/Player/Canvas/Joystick`)).rect);
    const look = [kPhone.width * 0.75, kPhone.height * 0.45];
    await driver.touches([{id: 1, at: stick}, {id: 2, at: look}], 'touchStart');
    for (let step = 1; step <= 60; ++step) {
        await driver.touches([{id: 1, at: [stick[0], stick[1] - Math.min(step, 10) * 5]},
                              {id: 2, at: [look[0] + step, look[1]]}],
                             'touchMove');
    }
    await driver.touches([], 'touchEnd');
    const after = await driver.probe('@Player');
    const walked = distance(before.position, after.position);
    const turned = angleBetween(before.forward, after.forward);
    console.log(`the player walked ${walked.toFixed(2)} m and turned ${turned.toFixed(1)} degrees`);
    if (walked < 0.5) throw new Error(`the stick walked the player only ${walked} m`);
    if (turned < 5) throw new Error(`the second finger turned the player only ${turned} degrees`);
    await driver.picture('walked');

    // The phone turned on its side: the canvas follows the page, and the controls keep to the
    // new screen's corners.
    await driver.turn({...kPhone, width: kPhone.height, height: kPhone.width});
    const sideways = await driver.waitForProbe(`${kChapter}/Player/Canvas/Joystick`, (found) =>
        found.rect[1] + found.rect[3] <= kPhone.width && found.rect[0] < kPhone.height / 2);
    console.log(`sideways the stick is at ${sideways.rect.map((v) => v.toFixed(0)).join(', ')}`);
    await driver.picture('sideways');

    // A computer's browser: the Escape key pauses, the mouse's click on RESUME goes on.
    await driver.key('Escape');
    await driver.waitForProbe('/PauseCanvas/PausePanel', (found) => found.active);
    await driver.click('/PauseCanvas/PausePanel/ResumeButton');
    await driver.waitForProbe('/PauseCanvas/PausePanel', (found) => !found.active);
}

function centre([left, top, width, height]) {
    return [left + width / 2, top + height / 2];
}

function distance(a, b) {
    return Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

function angleBetween(a, b) {
    const dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    return Math.acos(Math.max(-1, Math.min(1, dot / (Math.hypot(...a) * Math.hypot(...b))))) *
           180 / Math.PI;
}

async function main() {
    if (!fs.existsSync(path.join(buildFolder, 'index.html')))
        throw new Error(`no page in ${buildFolder}: build it with scripts/dev.sh web first`);
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gravelight-chromium-'));
    const server = await serveFolder(buildFolder);
    let browser = null;
    try {
        browser = await puppeteer.launch({
            executablePath: '/usr/bin/chromium',
            headless: true,
            userDataDir: profile,
            args: [
                '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--disable-quic', '--use-angle=swiftshader',
                '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
                ...(process.getuid() === 0 ? ['--no-sandbox'] : []),
            ],
        });
        const driver = new PageDriver(browser, server.url, kPhone, pictures);
        await playThePage(driver);
        console.log('the page played by touch as a phone plays it');
    } finally {
        if (browser) await browser.close();
        await server.close();
        fs.rmSync(profile, {recursive: true, force: true});
    }
}

main().catch((error) => {
    console.error(`page test failed: ${error.message}`);
    process.exit(1);
});
