// Times the web page's first frame: serves a built web/ folder with
// scripts/serve_web.py on 127.0.0.1 and loads it RUNS times in Debian's
// headless Chromium (a fresh browser context each time: a first visit, as the
// browser test makes it), printing each time from navigation to the first frame
// the game draws (window.ehFirstFrameMs), the page's own start-up line, and the
// median.
//   node tests/web/first_frame.mjs <web dir> [runs (5)]
import {spawn} from "node:child_process";
import {existsSync} from "node:fs";
import {join} from "node:path";

const CHROMIUM = process.env.EH_CHROMIUM || "/usr/bin/chromium";
const webDir = process.argv[2];
const runs = Number(process.argv[3] || 5);
if (!webDir || !existsSync(join(webDir, "index.html")) || !(runs > 0)) {
  console.error("usage: node first_frame.mjs <web dir with index.html> [runs]");
  process.exit(1);
}
const {chromium} = await import("playwright-core");

const server = spawn("python3", [new URL("../../scripts/serve_web.py", import.meta.url).pathname, webDir,
                                 "--port", "0", "--bind", "127.0.0.1"], {stdio: ["ignore", "pipe", "ignore"]});
const port = await new Promise((resolve, reject) => {
  let out = "";
  server.stdout.on("data", (d) => {
    out += d;
    const m = /port (\d+)/.exec(out);
    if (m) resolve(Number(m[1]));
  });
  server.on("exit", (code) => reject(new Error(`serve_web.py exited (${code}): ${out}`)));
});
const browser = await chromium.launch({
  executablePath: CHROMIUM, headless: true,
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"],
});
const times = [];
try {
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext({
      viewport: {width: 390, height: 844}, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
    });
    const page = await context.newPage();
    const lines = [];
    page.on("console", (m) => lines.push(m.text()));
    await page.goto(`http://127.0.0.1:${port}/?log`);
    await page.waitForFunction(() => window.ehReady === true || window.ehError, null, {timeout: 60000});
    const ms = await page.evaluate(() => window.ehFirstFrameMs);
    times.push(ms);
    console.log(`load ${i + 1}: first frame ${ms.toFixed(0)} ms  (${lines.find((l) => l.startsWith("web: main()")) || ""})`);
    await context.close();
  }
} finally {
  await browser.close();
  server.kill();
}
times.sort((a, b) => a - b);
console.log(`median of ${runs}: ${times[Math.floor(times.length / 2)].toFixed(0)} ms`);
