// The browser build in Debian's chromium (headless, WebGL2 in software): the page draws the
// island at the phone's pixel ratio and follows a turn, touches and keys steer the player,
// progress survives a reload through IndexedDB, a damaged save there is moved aside, an
// unreadable IndexedDB is left untouched, and the service worker's copy opens without the
// server. Each test has a browser with a fresh profile of its own.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import * as h from "./harness.mjs";

let server;
before(async () => { server = await h.serve(); });
after(async () => { await server.close(); });

async function withBrowser(body) {
  const b = await h.launch();
  try {
    await body(b.browser);
  } finally {
    await b.close();
  }
}

const near = (a, b, tolerance) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);

// Hides the page as a phone does when the player leaves the tab, then waits until what the pause
// saved is in IndexedDB.
async function hideAndPersist(page) {
  await page.evaluate(() => {
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    Object.defineProperty(document, "hidden", { value: true, configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  assert.equal((await h.state(page)).paused, true, "hiding the page pauses the game");
  assert.equal(await page.evaluate(() => window.timberhaven.persisted()), true);
}

// Mean absolute difference of two pictures over rows [top, bottom), sampled every 4th pixel.
function difference(a, b, top, bottom) {
  let sum = 0, n = 0;
  for (let y = top; y < bottom; y += 4)
    for (let x = 0; x < a.width; x += 4) {
      const p = a.at(x, y), q = b.at(x, y);
      sum += Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]);
      n++;
    }
  return sum / n;
}

test("the page loads without a console error and draws the sea and the ground at the phone's pixel ratio", async () => {
  await withBrowser(async (browser) => {
    const page = await h.openGame(browser, server.url);
    const firstFrame = await page.evaluate(() => window.timberhaven.gameplayFrameMs);
    const size = h.downloadSize();
    const mb = (n) => (n / 1e6).toFixed(2);
    console.log(`first gameplay frame ${firstFrame.toFixed(0)} ms after navigation; download ` +
                `${mb(size.wasm + size.data)} MB (wasm ${mb(size.wasm)} + data ${mb(size.data)}, script ${mb(size.js)})`);
    assert.ok(size.wasm + size.data < 15e6, "the download stays under 15 MB");
    const bar = await page.evaluate(() => ({ fill: document.getElementById("fill").style.width,
                                             hidden: getComputedStyle(document.getElementById("loading")).display }));
    assert.deepEqual(bar, { fill: "100%", hidden: "none" }, "the loading bar ran full, then went");

    // Near the north shore, so the top of the view looks out to sea.
    assert.equal(await page.evaluate(() => window.timberhaven.placePlayer(-15, 12)), 1, "the player is placed");
    await h.frames(page, 90);
    const s = await h.state(page);
    assert.equal(s.scene, 1, "in the gameplay scene");
    assert.equal(s.sound, true, "SDL's audio plays through Web Audio");
    assert.deepEqual(s.drawable, [h.phone.width * 2, h.phone.height * 2], "drawn at the device pixel ratio");
    const shot = await h.screenshot(page);
    assert.deepEqual([shot.width, shot.height], s.drawable);

    // Open sea at the top of the view: the water's blue, drawn (not the clear colour).
    const [w, ht] = s.drawable;
    const sea = [w / 2, ht - 10];
    assert.equal(await page.evaluate((x, y) => window.timberhaven.probe(x, y), ...sea), "",
                 "the test expects open sea at the top of the view");
    const clear = s.clearColour.map((c) => Math.round(c * 255));
    const water = shot.at(sea[0], ht - 1 - sea[1]);
    assert.ok(water[2] > water[0] + 60 && water[2] >= water[1], `sea colour ${water}`);
    assert.ok(!near(water, clear, 8), `sea ${water} vs the clear colour ${clear}`);

    // The ground: green and lit, wherever the camera sees it in the lower half.
    let ground = null;
    for (let y = ht * 0.1; y < ht * 0.45 && !ground; y += ht * 0.05)
      for (let x = w * 0.1; x < w * 0.9 && !ground; x += w * 0.1)
        if (await page.evaluate((x, y) => window.timberhaven.probe(x, y), x, y) === "Ground") ground = [x, y];
    assert.ok(ground, "the camera sees the ground in the lower half");
    const [r, g, b] = shot.at(ground[0], ht - 1 - ground[1]);
    assert.ok(g > r + 30 && g > b + 30, `ground colour ${[r, g, b]}`);

    assert.deepEqual(h.errors(page), [], h.lines(page));
  });
});

test("a touch drag on the lower half walks the player, and a second finger does not break it", async () => {
  await withBrowser(async (browser) => {
    const page = await h.openGame(browser, server.url);
    await h.frames(page, 20);
    const still = await h.screenshot(page);
    await h.frames(page, 30);
    const stillAgain = await h.screenshot(page);
    const start = (await h.state(page)).player;

    // Press on the lower half and drag down the screen, beyond the stick's reach: towards the
    // camera, where the beach is open (the first trees stand ahead of the player).
    await h.touch(page, "touchStart", [{ x: 270, y: 620, id: 0 }]);
    for (let y = 640; y <= 780; y += 20) await h.touch(page, "touchMove", [{ x: 270, y, id: 0 }]);
    await h.frames(page, 30);
    const mid = (await h.state(page)).player;
    assert.ok(start[2] - mid[2] > 0.5, `walking down the screen goes to -z: ${start} -> ${mid}`);

    // A second finger comes and goes on the upper half while the first one holds.
    await h.touch(page, "touchStart", [{ x: 270, y: 780, id: 0 }, { x: 100, y: 300, id: 1 }]);
    await h.touch(page, "touchMove", [{ x: 270, y: 780, id: 0 }, { x: 160, y: 340, id: 1 }]);
    await h.frames(page, 5);
    await h.touch(page, "touchEnd", [{ x: 270, y: 780, id: 0 }]);
    await h.frames(page, 30);
    const walked = await h.screenshot(page);
    const later = (await h.state(page)).player;
    assert.ok(mid[2] - later[2] > 0.5, `the first finger still steers: ${mid} -> ${later}`);
    assert.ok(Math.abs(later[0] - start[0]) < 1.0, `and straight: ${start} -> ${later}`);

    await h.touch(page, "touchEnd", []);
    await h.frames(page, 10);
    const stopped = (await h.state(page)).player;
    await h.frames(page, 20);
    assert.ok(distance((await h.state(page)).player, stopped) < 0.05, "lifting the finger stops the player");

    // The pixels: the island scrolled past while walking, far more than it changes standing still.
    const [top, bottom] = [0, still.height];
    const idle = difference(still, stillAgain, top, bottom);
    const moved = difference(still, walked, top, bottom);
    assert.ok(moved > 4 * idle + 5, `picture change walking ${moved.toFixed(1)}, standing ${idle.toFixed(1)}`);
    assert.deepEqual(h.errors(page), [], h.lines(page));
  });
});

test("turning the phone sideways lays the page out again at the new size", async () => {
  await withBrowser(async (browser) => {
    const page = await h.openGame(browser, server.url);
    await page.setViewport({ ...h.phone, width: h.phone.height, height: h.phone.width });
    await h.frames(page, 10);
    const s = await h.state(page);
    assert.deepEqual(s.drawable, [h.phone.height * 2, h.phone.width * 2]);
    const shot = await h.screenshot(page);
    assert.deepEqual([shot.width, shot.height], s.drawable, "the canvas fills the landscape screen");
    assert.equal(s.scene, 1);
    assert.deepEqual(h.errors(page), [], h.lines(page));
  });
});

test("keys steer the player in a desktop browser", async () => {
  await withBrowser(async (browser) => {
    const page = await h.openGame(browser, server.url, { viewport: { width: 800, height: 600, deviceScaleFactor: 1 } });
    await h.frames(page, 10);
    const start = (await h.state(page)).player;
    await page.keyboard.down("d");
    await h.frames(page, 40);
    await page.keyboard.up("d");
    await h.frames(page, 5);
    const moved = (await h.state(page)).player;
    assert.ok(moved[0] - start[0] > 1.0, `D walks right: ${start} -> ${moved}`);
    assert.ok(Math.abs(moved[2] - start[2]) < 0.5, `and only right: ${start} -> ${moved}`);
    assert.deepEqual(h.errors(page), [], h.lines(page));
  });
});

test("the wallet and the unlocks come back from IndexedDB after a reload", async () => {
  await withBrowser(async (browser) => {
    const page = await browser.newPage();
    // The phone's vibration, counted: paying and building pulse it.
    await page.evaluateOnNewDocument(() => {
      window.vibrations = [];
      navigator.vibrate = (pattern) => { window.vibrations.push(pattern); return true; };
    });
    await h.openGame(browser, server.url, { page });
    const fresh = await h.state(page);
    // The bot plays until something unlocks (the first unlock comes within 90 s of game time).
    for (let played = 0; played < 240; played += 20) {
      await page.evaluate(() => window.timberhaven.autoplay(20));
      if ((await h.state(page)).unlocked.length > fresh.unlocked.length) break;
    }
    await hideAndPersist(page);
    const saved = await h.state(page);
    assert.ok(saved.unlocked.length > fresh.unlocked.length, "the bot unlocked something");
    assert.notDeepEqual(saved.wallet, fresh.wallet, "and the wallet changed");
    assert.ok((await page.evaluate(() => window.vibrations.length)) > 0, "the game vibrated on the way");

    await h.openGame(browser, server.url, { page });
    const restored = await h.state(page);
    assert.deepEqual(restored.unlocked, saved.unlocked);
    assert.deepEqual(restored.wallet, saved.wallet);
    assert.deepEqual(h.errors(page), [], h.lines(page));
  });
});

test("a damaged save in IndexedDB is moved aside with one error line, and the game starts", async () => {
  await withBrowser(async (browser) => {
    const page = await h.openGame(browser, server.url);
    await page.evaluate(() => window.timberhaven.autoplay(10));  // something worth saving
    await hideAndPersist(page);
    assert.ok((await h.idbKeys(page)).includes("/data/SaveData"));

    // Away from the game (a page of the same origin), the stored save is overwritten with junk.
    await page.goto(server.url + "away", { waitUntil: "load" });
    const { mode } = await h.idbGet(page, "/data/SaveData");
    await h.idbPut(page, "/data/SaveData", { mode, text: '{"gameData": {"resourceData": tr' });

    const before = page.messages.length;
    await h.openGame(browser, server.url, { page });
    await h.frames(page, 10);
    assert.equal((await h.state(page)).scene, 1, "the game starts");
    const errors = page.messages.slice(before).filter((m) => m.type === "error" || m.type === "pageerror");
    assert.equal(errors.length, 1, h.lines(page));
    assert.match(errors[0].text, /SaveData/);
    assert.match(errors[0].text, /SaveData\.corrupt/);
    assert.equal(await page.evaluate(() => window.timberhaven.persisted()), true);
    const keys = await h.idbKeys(page);
    assert.ok(keys.includes("/data/SaveData.corrupt"), `kept aside in IndexedDB: ${keys}`);
  });
});

test("the service worker keeps the build, so the page opens again with the server gone", async () => {
  const own = await h.serve();
  try {
    await withBrowser(async (browser) => {
      const page = await h.openGame(browser, own.url);
      const cached = await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        for (let i = 0; i < 200; i++) {
          const names = await caches.keys();
          if (names.length) {
            const keys = await (await caches.open(names[0])).keys();
            if (keys.length >= 8 && navigator.serviceWorker.controller) return keys.map((r) => new URL(r.url).pathname);
          }
          await new Promise((r) => setTimeout(r, 50));
        }
        return [];
      });
      for (const f of ["/timberhaven.wasm", "/timberhaven.data", "/timberhaven.js", "/index.html"])
        assert.ok(cached.includes(f), `${f} cached: ${cached}`);
      const manifest = await page.evaluate(() => fetch("manifest.webmanifest").then((r) => r.json()));
      assert.ok(manifest.icons.some((i) => i.sizes === "512x512"), "an icon big enough to install");

      await own.close();
      const before = page.messages.length;
      await h.openGame(browser, own.url, { page });
      assert.equal((await h.state(page)).scene, 1, "the game runs from the offline copy");
      const errors = page.messages.slice(before).filter((m) => m.type === "error" || m.type === "pageerror");
      assert.deepEqual(errors, []);
    });
  } finally {
    await own.close();
  }
});

test("when IndexedDB cannot be read back, the game plays on and leaves what it holds untouched", async () => {
  await withBrowser(async (browser) => {
    const page = await h.openGame(browser, server.url);
    await page.evaluate(() => window.timberhaven.autoplay(10));
    await hideAndPersist(page);
    await page.goto(server.url + "away", { waitUntil: "load" });
    const stored = await h.idbGet(page, "/data/SaveData");
    assert.ok(stored && stored.text.length > 0);
    // An entry the file system cannot take back (a socket) makes reading the folder fail.
    await h.idbPut(page, "/data/broken", { mode: 0o140644, text: null });

    const before = page.messages.length;
    await h.openGame(browser, server.url, { page });
    assert.equal((await h.state(page)).scene, 1, "the game starts");
    await page.evaluate(() => window.timberhaven.autoplay(10));
    await hideAndPersist(page);
    const errors = page.messages.slice(before).filter((m) => m.type === "error" || m.type === "pageerror");
    assert.equal(errors.length, 1, h.lines(page));
    assert.match(errors[0].text, /could not be read from IndexedDB/);

    await page.goto(server.url + "away", { waitUntil: "load" });
    assert.deepEqual(await h.idbGet(page, "/data/SaveData"), stored, "the stored save is as it was");
    assert.notEqual(await h.idbGet(page, "/data/broken"), null);
  });
});
