// The browser build's start and frame rate in Debian's chromium (headless, software WebGL2):
// time from navigation to the first gameplay frame, over several cold starts (a fresh browser
// profile each, so no cached wasm), the frame interval once playing at a phone's portrait size,
// and the download size. Goals: the first gameplay frame within 3 s, wasm + data under 15 MB.
//
//   node bench/web_page_bench.mjs [--runs N] [--out FILE.json]
//
// Needs the page (scripts/web) and the browser tests' node modules (tests/web/node_modules).
import { writeFileSync } from "node:fs";
import * as h from "../tests/web/harness.mjs";

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const runs = Number(arg("--runs", 5));
const out = arg("--out", null);

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const server = await h.serve();
const firstFrame = [];
const frameMs = [];
try {
  for (let i = 0; i < runs; i++) {
    const b = await h.launch();
    try {
      const page = await h.openGame(b.browser, server.url);
      firstFrame.push(await page.evaluate(() => window.timberhaven.gameplayFrameMs));
      // 120 frames once the first second of play is behind.
      await h.frames(page, 60);
      frameMs.push(await page.evaluate(() => new Promise((resolve) => {
        const start = performance.now();
        let n = 0;
        const step = () => (++n >= 120 ? resolve((performance.now() - start) / n) : requestAnimationFrame(step));
        requestAnimationFrame(step);
      })));
      const errors = h.errors(page);
      if (errors.length) throw new Error(`console errors:\n${h.lines(page)}`);
    } finally {
      await b.close();
    }
  }
} finally {
  await server.close();
}

const size = h.downloadSize();
const result = {
  runs,
  first_gameplay_frame_ms: { median: median(firstFrame), max: Math.max(...firstFrame), all: firstFrame },
  frame_ms_at_1080x1920: { median: median(frameMs), max: Math.max(...frameMs) },
  download_bytes: { wasm: size.wasm, data: size.data, js: size.js, wasm_and_data: size.wasm + size.data },
  goals: {
    first_gameplay_frame_within_3s: Math.max(...firstFrame) <= 3000,
    download_under_15MB: size.wasm + size.data < 15e6,
  },
};
console.log(`first gameplay frame: median ${result.first_gameplay_frame_ms.median.toFixed(0)} ms, ` +
            `max ${result.first_gameplay_frame_ms.max.toFixed(0)} ms over ${runs} cold starts`);
console.log(`frame interval at 1080x1920: median ${result.frame_ms_at_1080x1920.median.toFixed(1)} ms`);
console.log(`download: ${(result.download_bytes.wasm_and_data / 1e6).toFixed(2)} MB of wasm and data ` +
            `(+ ${(size.js / 1e6).toFixed(2)} MB of script)`);
console.log(`goals: ${JSON.stringify(result.goals)}`);
if (out) writeFileSync(out, JSON.stringify(result, null, 2) + "\n");
