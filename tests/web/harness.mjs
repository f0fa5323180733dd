// What the browser tests share: a static server for build/web on 127.0.0.1, Debian's chromium
// started through puppeteer-core with a fresh profile, the game's page opened in it with its
// console collected, touches sent through the DevTools protocol, and pixels read from
// screenshots.
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, normalize, sep } from "node:path";
import puppeteer from "puppeteer-core";

export const webDir = process.env.TIMBERHAVEN_WEB_DIR || new URL("../../build/web", import.meta.url).pathname;
const chromium = process.env.TIMBERHAVEN_CHROMIUM || "/usr/bin/chromium";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".webmanifest": "application/manifest+json", ".png": "image/png",
};

// Serves webDir on an ephemeral port of 127.0.0.1, and /away: a blank page of the same origin.
export async function serve() {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    if (path === "/away") {  // a page of the same origin without the game
      res.writeHead(200, { "Content-Type": "text/html" });
      res.end('<!doctype html><link rel="icon" href="data:,"><title>away</title>');
      return;
    }
    const file = normalize(join(webDir, path.endsWith("/") ? path + "index.html" : path));
    let body;
    try {
      if (!file.startsWith(webDir + sep) || !statSync(file).isFile()) throw new Error("not here");
      body = readFileSync(file);
    } catch {
      res.writeHead(404, { "Content-Type": "text/html" });
      res.end("<!doctype html><title>not found</title>");
      return;
    }
    res.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream",
                         "Content-Length": body.length, "Cache-Control": "no-cache" });
    res.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); }),
  };
}

// Chromium, headless, drawing WebGL2 in software; a profile of its own, removed on close.
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), "th-chromium-"));
  const args = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--no-first-run", `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile,
                                           protocolTimeout: 120_000 });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A phone's portrait screen unless told otherwise.
export const phone = { width: 540, height: 960, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// Opens the game and waits for its first gameplay frame. `page.messages` collects every console
// line and page error as {type, text}.
export async function openGame(browser, url, { viewport = phone, page = null } = {}) {
  page = page || await browser.newPage();
  if (!page.messages) {
    page.messages = [];
    page.on("console", (m) => page.messages.push({ type: m.type(), text: m.text() }));
    page.on("pageerror", (e) => page.messages.push({ type: "pageerror", text: String(e) }));
    await page.setViewport(viewport);
  }
  await page.goto(url, { waitUntil: "load" });
  await waitForGameplay(page);
  return page;
}

export async function waitForGameplay(page, timeout = 60_000) {
  await page.waitForFunction(() => window.timberhaven && (window.timberhaven.gameplayFrameMs !== null ||
                                                          window.timberhaven.failure !== null),
                             { timeout, polling: 50 });
  const failure = await page.evaluate(() => window.timberhaven.failure);
  if (failure) throw new Error(`the game did not start: ${failure}\n${lines(page)}`);
}

export const state = (page) => page.evaluate(() => window.timberhaven.state());
export const errors = (page) => page.messages.filter((m) => m.type === "error" || m.type === "pageerror");
export const lines = (page) => page.messages.map((m) => `${m.type}: ${m.text}`).join("\n");

// Lets the page draw `n` more frames.
export const frames = (page, n) => page.evaluate((n) => new Promise((resolve) => {
  const step = () => (n-- <= 0 ? resolve() : requestAnimationFrame(step));
  requestAnimationFrame(step);
}), n);

// Touches through the DevTools protocol, in CSS pixels of the page. `points`: [{x, y, id}].
export async function touch(page, type, points) {
  const cdp = page._thCdp || (page._thCdp = await page.createCDPSession());
  await cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 1, radiusY: 1, force: 1 })),
  });
}

// The page as drawn: {width, height, at(x, y) -> [r, g, b]} in device pixels, top-left origin.
export async function screenshot(page) {
  const png = await page.screenshot({ encoding: "base64", type: "png" });
  const rgba = await page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const ctx = canvas.getContext("2d");
    ctx.drawImage(image, 0, 0);
    const data = ctx.getImageData(0, 0, image.width, image.height).data;
    return { width: image.width, height: image.height, data: Array.from(data) };
  }, png);
  return {
    width: rgba.width, height: rgba.height, png,
    at(x, y) {
      const i = (Math.round(y) * rgba.width + Math.round(x)) * 4;
      return [rgba.data[i], rgba.data[i + 1], rgba.data[i + 2]];
    },
  };
}

// The page's files the game downloads, in bytes.
export function downloadSize() {
  const size = (f) => statSync(join(webDir, f)).size;
  return { wasm: size("timberhaven.wasm"), data: size("timberhaven.data"), js: size("timberhaven.js") };
}

// IndexedDB of the data folder, from a page of the same origin: what the game's IDBFS holds.
export const idbKeys = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open("/data");
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    const keys = db.transaction("FILE_DATA").objectStore("FILE_DATA").getAllKeys();
    keys.onsuccess = () => { db.close(); resolve(keys.result); };
    keys.onerror = () => reject(keys.error);
  };
}));

// One entry of that IndexedDB: {mode, text} (text: a file's content as UTF-8), null when absent.
export const idbGet = (page, path) => page.evaluate((path) => new Promise((resolve, reject) => {
  const open = indexedDB.open("/data");
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    const get = db.transaction("FILE_DATA").objectStore("FILE_DATA").get(path);
    get.onsuccess = () => {
      db.close();
      const e = get.result;
      resolve(e ? { mode: e.mode, text: e.contents ? new TextDecoder().decode(e.contents) : null } : null);
    };
    get.onerror = () => reject(get.error);
  };
}), path);

// Writes an entry as the game's file system stores one: {mode, text}, stamped now.
export const idbPut = (page, path, { mode, text }) => page.evaluate((path, mode, text) => new Promise((resolve, reject) => {
  const open = indexedDB.open("/data");
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    const entry = { timestamp: new Date(), mode };
    if (text !== null) entry.contents = new TextEncoder().encode(text);
    const put = db.transaction("FILE_DATA", "readwrite").objectStore("FILE_DATA").put(entry, path);
    put.onsuccess = () => { db.close(); resolve(); };
    put.onerror = () => reject(put.error);
  };
}), path, mode, text);
