// Plays a script through the browser build's mixer module (nay_mixer.wasm) under node, as the
// audio worklet drives it (site/nay_worklet.js), and writes what it mixed, so that a native
// test can hold it against the native mixer sample for sample.
//
//   node mixer_probe.mjs MIXER_WASM SCRIPT OUT
//
// SCRIPT is little-endian 32-bit words: the bank (a count, then each sound's channels, frames
// and its frames * channels 16-bit samples, two to a word, the last word padded), then steps:
// 1, n, n records of six words (posted); or 2, frames (rendered, at most 256). OUT gets each
// rendered frame as two 32-bit floats, left then right.
import { readFileSync, writeFileSync } from 'node:fs';

const [wasmPath, scriptPath, outPath] = process.argv.slice(2);
const module = new WebAssembly.Module(readFileSync(wasmPath));
// As the worklet does: every import the module asks for is stood in for.
const imports = {};
for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
  if (kind !== 'function') continue;
  imports[from] ??= {};
  imports[from][name] = () => 0;
}
const x = new WebAssembly.Instance(module, imports).exports;
if (x._initialize) x._initialize();

const bytes = readFileSync(scriptPath);
const words = new Uint32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4);
let at = 0;
const sounds = words[at++];
x.nay_mix_bank(sounds);  // the voices the module makes from their recipes, made now
for (let s = 0; s < sounds; s++) {
  const channels = words[at++];
  const frames = words[at++];
  const count = channels * frames;
  const pcm = new Int16Array(bytes.buffer, bytes.byteOffset + at * 4, count);
  at += Math.ceil(count / 2);
  const to = x.nay_mix_sample(s, channels, frames);
  if (to) new Int16Array(x.memory.buffer, to, count).set(pcm);
}
x.nay_mix_start(64);

const out = [];
while (at < words.length) {
  const kind = words[at++];
  if (kind === 1) {
    const n = words[at++];
    new Uint32Array(x.memory.buffer, x.nay_mix_inbox(), n * 6).set(words.subarray(at, at + n * 6));
    at += n * 6;
    x.nay_mix_post(n);
    while (x.nay_mix_notices() > 0) { /* the page would take them */ }
  } else {
    const frames = words[at++];
    x.nay_mix_render(frames);
    const left = new Float32Array(x.memory.buffer, x.nay_mix_left(), frames);
    const right = new Float32Array(x.memory.buffer, x.nay_mix_right(), frames);
    for (let i = 0; i < frames; i++) out.push(left[i], right[i]);
  }
}
writeFileSync(outPath, Buffer.from(new Float32Array(out).buffer));
