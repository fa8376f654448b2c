// The test's hands and eyes on the game's page: touches sent through the DevTools protocol at
// the places the game's probe reports for its controls, the page's console lines, animation
// frames to wait on, and screenshots checked for something drawn.

import fs from 'node:fs';
import path from 'node:path';

// The page's console as the game writes it, with waits for a line to come.
class GameLog {
    constructor() {
        this.lines = [];
        this.waiters = [];
    }

    add(line) {
        this.lines.push(line);
        console.log(`  page| ${line}`);
        this.waiters = this.waiters.filter((waiter) => !waiter.check());
    }

    // The first line from `from` on that matches, within `seconds`.
    waitForLine(pattern, {from = 0, seconds = 20} = {}) {
        return new Promise((resolve, reject) => {
            const waiter = {
                check: () => {
                    const index = this.lines.findIndex((line, i) => i >= from && pattern.test(line));
                    if (index < 0) return false;
                    clearTimeout(waiter.timer);
                    resolve(this.lines[index]);
                    return true;
                },
            };
            if (waiter.check()) return;
            waiter.timer = setTimeout(() => {
                this.waiters = this.waiters.filter((other) => other !== waiter);
                reject(new Error(`no line ${pattern} from the page within ${seconds} s`));
            }, seconds * 1000);
            this.waiters.push(waiter);
        });
    }
}

export class PageDriver {
    constructor(browser, url, viewport, picturesFolder) {
        this.browser = browser;
        this.url = url;
        this.viewport = viewport;
        this.picturesFolder = picturesFolder;
        this.game = new GameLog();
        this.pictureCount = 0;
    }

    async open() {
        this.page = await this.browser.newPage();
        this.page.on('console', (message) => this.game.add(message.text()));
        this.page.on('pageerror', (error) => this.game.add(`[page error] ${error.message}`));
        await this.page.emulate({viewport: this.viewport, userAgent: await this.browser.userAgent()});
        this.touch = await this.page.createCDPSession();
        await this.page.goto(this.url);
    }

    async reload() {
        await this.page.reload();
    }

    // Another tab in front: the page is hidden, as when a phone's player switches apps.
    async hide() {
        this.cover = await this.browser.newPage();
        await this.cover.bringToFront();
    }

    async show() {
        await this.page.bringToFront();
        await this.cover.close();
        this.cover = null;
    }

    // The page's viewport changed, as a phone turned round changes it.
    async turn(viewport) {
        this.viewport = viewport;
        await this.page.setViewport(viewport);
        await this.frames(3);
    }

    // What the game says of the object at `objectPath` (app/web/PageProbe.h).
    async probe(objectPath) {
        const answer = await this.page.evaluate(
            (wanted) => typeof Module !== 'undefined' && Module.calledRun
                ? Module.ccall('gravelight_probe', 'string', ['string'], [wanted])
                : '{"found": false, "why": "the game is loading"}',
            objectPath);
        return JSON.parse(answer);
    }

    // The probe's answer once `holds` is true of it, checked every animation frame.
    async waitForProbe(objectPath, holds, seconds = 20) {
        const limit = Date.now() + seconds * 1000;
        let last = null;
        while (Date.now() < limit) {
            last = await this.probe(objectPath);
            if (last.found && holds(last)) return last;
            await this.frames(1);
        }
        // What may stand over it: the prompts and the ads' covers.
        const over = [];
        for (const cover of ['/Canvas/PrivacyPanel', '/AdsSdkCover', '/AdsManager/LoadingAdPanel']) {
            const found = await this.probe(cover);
            if (found.found && found.active) over.push(cover);
        }
        throw new Error(`${objectPath} did not come as waited for within ${seconds} s: ` +
                        `${JSON.stringify(last)}; shown over it: ${over.join(', ') || 'nothing known'}`);
    }

    reachable(objectPath) {
        return this.waitForProbe(objectPath, (found) => found.reachable);
    }

    // `count` of the page's animation frames, each one the game's main loop runs in.
    frames(count) {
        return this.page.evaluate((left) => new Promise((done) => {
            const next = () => (--left <= 0 ? done() : requestAnimationFrame(next));
            requestAnimationFrame(next);
        }), count);
    }

    // The fingers on the screen after this change (all of them, as the protocol wants), each
    // {id, at: [x, y]} in CSS pixels; then the frames the game takes to see it.
    async touches(fingers, type, framesAfter = 2) {
        await this.touch.send('Input.dispatchTouchEvent', {
            type,
            touchPoints: fingers.map(({id, at}) => ({x: at[0], y: at[1], id, radiusX: 4, radiusY: 4})),
        });
        await this.frames(framesAfter);
    }

    // A finger down on the control's centre, held a few frames, and up.
    async tap(objectPath) {
        const {rect} = await this.reachable(objectPath);
        const at = [rect[0] + rect[2] / 2, rect[1] + rect[3] / 2];
        await this.touches([{id: 1, at}], 'touchStart', 3);
        await this.touches([], 'touchEnd', 3);
    }

    // A key pressed and let go, by its place on the keyboard ("Escape", "KeyW").
    async key(code) {
        await this.page.keyboard.down(code);
        await this.frames(3);
        await this.page.keyboard.up(code);
        await this.frames(3);
    }

    // The mouse's left button down on the control's centre and up again.
    async click(objectPath) {
        const {rect} = await this.reachable(objectPath);
        await this.page.mouse.move(rect[0] + rect[2] / 2, rect[1] + rect[3] / 2);
        await this.page.mouse.down();
        await this.frames(3);
        await this.page.mouse.up();
        await this.frames(3);
    }

    async drag(from, to, steps) {
        await this.touches([{id: 1, at: from}], 'touchStart', 3);
        for (let step = 1; step <= steps; ++step) {
            const along = step / steps;
            const at = [from[0] + (to[0] - from[0]) * along, from[1] + (to[1] - from[1]) * along];
            await this.touches([{id: 1, at}], 'touchMove', 1);
        }
        await this.touches([], 'touchEnd', 3);
    }

    // A screenshot of the page, which must show something: colours enough and light and dark.
    async picture(name) {
        const png = await this.page.screenshot({encoding: 'base64'});
        const look = await this.page.evaluate(async (data) => {
            const image = new Image();
            image.src = `data:image/png;base64,${data}`;
            await image.decode();
            const canvas = document.createElement('canvas');
            canvas.width = image.width;
            canvas.height = image.height;
            const context = canvas.getContext('2d');
            context.drawImage(image, 0, 0);
            const pixels = context.getImageData(0, 0, image.width, image.height).data;
            const colours = new Set();
            let sum = 0;
            let squares = 0;
            for (let i = 0; i < pixels.length; i += 4) {
                const light = (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3;
                sum += light;
                squares += light * light;
                colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
            }
            const count = pixels.length / 4;
            const mean = sum / count;
            return {colours: colours.size, spread: Math.sqrt(squares / count - mean * mean)};
        }, png);
        console.log(`picture ${name}: ${look.colours} colours, spread ${look.spread.toFixed(1)}`);
        if (look.colours < 50 || look.spread < 3)
            throw new Error(`the picture "${name}" is blank: ${JSON.stringify(look)}`);
        if (this.picturesFolder) {
            fs.mkdirSync(this.picturesFolder, {recursive: true});
            const file = path.join(this.picturesFolder, `page_${name}.png`);
            fs.writeFileSync(file, Buffer.from(png, 'base64'));
        }
    }
}
