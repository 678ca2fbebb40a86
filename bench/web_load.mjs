// The browser build's first visit, measured for bench/run: headless Chromium as a phone opens
// the site (served as `scripts/web --serve` serves it) through a proxy that shapes every
// request, the service worker's included, to a link of the given rate and round trip. Prints
// one line of JSON: the median first frame (ms after navigation) and bytes on the wire.
//
//   node bench/web_load.mjs --site DIR --mbps 9 --rtt 40 [--runs N] [--query ?gl=1]
//
// --query is added to the page's address (?gl=1: WebGL draws, as on a phone with a GPU, so the
// page takes the picture set the screen needs rather than the software renderer's 1x).
//
// Exits 77 when Chromium or playwright-core is missing.
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromiumArgs, findBrowser } from '../tests/web/browser.mjs';
import { measureFirstVisit } from '../tests/web/e2e_loading.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const args = process.argv.slice(2);
const opt = { site: join(repo, 'build', 'web'), mbps: 9, rtt: 40, runs: 1, query: '' };
for (let i = 0; i < args.length; i++) {
  const v = args[i + 1];
  if (args[i] === '--site' && v) opt.site = resolve(v);
  else if (args[i] === '--mbps' && v) opt.mbps = Number(v);
  else if (args[i] === '--rtt' && v) opt.rtt = Number(v);
  else if (args[i] === '--runs' && v) opt.runs = Number(v);
  else if (args[i] === '--query' && v) opt.query = v;
  else { console.error(`web_load: unknown option ${args[i]}`); process.exit(2); }
  i++;
}

const { chromium, executablePath, missing } = await findBrowser();
if (missing) { console.log(`SKIP: ${missing}`); process.exit(77); }

const launch = { executablePath, headless: true, args: chromiumArgs() };
const frames = [], bytes = [];
for (let r = 0; r < opt.runs; r++) {
  const m = await measureFirstVisit(chromium, launch, opt.site, { mbps: opt.mbps, rttMs: opt.rtt, query: opt.query });
  if (m.failed) { console.error(`web_load: the page did not start: ${m.failed}`); process.exit(1); }
  frames.push(m.firstFrameMs);
  bytes.push(m.bytes);
}
const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor((v.length - 1) / 2)];
console.log(JSON.stringify({ firstFrameMs: median(frames), bytes: median(bytes), runs: opt.runs,
                             frames, mbps: opt.mbps, rttMs: opt.rtt }));
