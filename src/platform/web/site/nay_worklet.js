// The audio thread's side of the browser build: the game's mixer (nay_mixer.wasm, compiled on
// the page and handed over in the processor's options) with the sample bank, the one copy of
// the sounds there is: the page's decoding workers send each sound here as it is decoded,
// over ports of their own, and the mixer starts once every sound is in. The page posts each
// frame's sound commands (from then on); this mixes every render quantum here, so a busy
// main thread never silences what is playing, and rests while nothing sounds (a quantum of
// silence after silence is not mixed again). process() allocates nothing and never waits:
// messages (the bank once, then the frames' commands) are taken between callbacks, and the
// end notices go back to the page in answer to them.
'use strict';

// The module needs nothing from its host but a way to stop; each import is stood in for.
function mixerImports(module) {
  const imports = {};
  for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
    if (kind !== 'function') continue;
    imports[from] ??= {};
    imports[from][name] = name === 'proc_exit' || name === 'abort'
      ? () => { throw new Error(`nay mixer: ${name}`); }
      : () => 0;
  }
  return imports;
}

const RECORD_WORDS = 6;  // as kRecordWords in core/command_wire.h
const STATS_EVERY = 30;  // batches between reports of the level
const MOST_FRAMES = 256; // the longest quantum the module mixes in one call

class NayMixer extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const given = options.processorOptions.module;
    const module = given instanceof WebAssembly.Module ? given : new WebAssembly.Module(given);
    this.x = new WebAssembly.Instance(module, mixerImports(module)).exports;
    if (this.x._initialize) this.x._initialize();
    // The page waits for this before it sends its sound here rather than to the fallback.
    this.port.postMessage({ hello: true });
    this.ready = false;
    this.blocks = 0;   // render quanta played
    this.mixed = 0;    // of which the mixer rendered (the others were silence it had made)
    this.batches = 0;  // frames of commands taken
    // The mixer is quiet: quanta are silence without asking it, and the frames they held are
    // handed to it (rested) before the next commands, so its clock is as if it had mixed them.
    this.quiet = false;
    this.rested = 0;
    this.saidQuiet = null;  // as last told to the page
    this.heap = null;
    this.views(128);
    this.port.onmessage = (e) => this.take(e.data);
    this.sounds = 0;  // the bank's size, once the page has said it
    this.arrived = new Set();
  }

  // A decoded sound from a worker: { index, channels, frames, pcm }, copied into the bank.
  // Its buffer then goes back where it came from (`back`: the worker's port, which keeps it
  // until the worker goes, and frees it then): left to this thread's collector, which runs
  // seldom here, tens of MB of them would stay.
  addSound(m, back) {
    const x = this.x;
    const giveBack = () => { try { back?.postMessage(m.pcm.buffer, [m.pcm.buffer]); } catch { /* kept */ } };
    if (this.ready || this.arrived.has(m.index)) { giveBack(); return; }
    const at = x.nay_mix_sample(m.index, m.channels, m.frames);
    if (!at) { giveBack(); return; }
    new Int16Array(x.memory.buffer, at, m.channels * m.frames).set(m.pcm);
    giveBack();
    this.arrived.add(m.index);
    if (this.arrived.size === this.sounds) this.start();
  }

  // Every sound is in: the mixer is made, and the page told.
  start() {
    this.x.nay_mix_start(64);
    this.views(this.frames);
    this.ready = true;
    this.port.postMessage({ ready: this.sounds });
  }

  // Views on the module's memory; made again only if it grew (at load) or the quantum changed.
  views(frames) {
    const x = this.x;
    this.heap = x.memory.buffer;
    this.frames = frames;
    this.left = new Float32Array(this.heap, x.nay_mix_left(), frames);
    this.right = new Float32Array(this.heap, x.nay_mix_right(), frames);
    this.inboxRecords = x.nay_mix_inbox_commands();
    this.inbox = new Uint32Array(this.heap, x.nay_mix_inbox(), this.inboxRecords * RECORD_WORDS);
  }

  take(msg) {
    const x = this.x;
    if (msg.bank) {
      // How many sounds the bank holds, how many of them come decoded (each to its place in the
      // bank), and the ports the decoders send them over.
      this.sounds = msg.expect ?? msg.bank;
      x.nay_mix_bank(msg.bank);  // the voices the mixer plays from their recipes are made here
      for (const port of msg.ports || []) port.onmessage = (e) => this.addSound(e.data, port);
      if (this.sounds === 0) this.start();
      return;
    }
    if (msg.sound) {  // a sound relayed by the page, where its ports cannot come here
      this.addSound(msg.sound);
      return;
    }
    if (msg.report) {  // the page asks how the audio thread does (tests, benchmarks)
      this.port.postMessage({ report: this.stats() });
      return;
    }
    if (!msg.records) return;
    if (this.heap !== x.memory.buffer) this.views(this.frames);
    const records = msg.records;
    const total = records.length / RECORD_WORDS;
    if (total > 0 && this.rested > 0) {
      x.nay_mix_advance(this.rested);
      this.rested = 0;
    }
    if (total > 0) this.quiet = false;
    for (let done = 0; done < total; done += this.inboxRecords) {
      const n = Math.min(this.inboxRecords, total - done);
      this.inbox.set(records.subarray(done * RECORD_WORDS, (done + n) * RECORD_WORDS));
      x.nay_mix_post(n);
    }
    const notices = x.nay_mix_notices();
    // The page sends nothing while the mixer is quiet and it has nothing new for it: going
    // quiet is said with the figures so far, so that the page has the last of them.
    const quiet = this.quiet && total === 0;
    const report = ++this.batches % STATS_EVERY === 0 || quiet !== this.saidQuiet;
    if (notices === 0 && !report) return;
    this.saidQuiet = quiet;
    const answer = { quiet };
    if (notices > 0) {
      answer.notices = new Uint32Array(x.memory.buffer, x.nay_mix_notice_words(), notices * 2).slice();
    }
    if (report) {
      answer.stats = this.stats();
    }
    this.port.postMessage(answer, answer.notices ? [answer.notices.buffer] : []);
  }

  stats() {
    const x = this.x;
    return { peak: x.nay_mix_take_peak(), blocks: this.blocks, mixed: this.mixed,
             lost: x.nay_mix_lost_commands(), memory: x.memory.buffer.byteLength };
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const frames = out[0].length;
    if (frames > MOST_FRAMES) return true;  // no engine has such quanta; silence, not garbage
    this.blocks++;
    if (this.quiet) {
      // Silence again: not mixed. (Outputs come zeroed, but not in every engine.)
      this.rested += frames;
      for (const channel of out) channel.fill(0);
      return true;
    }
    if (this.heap !== this.x.memory.buffer || frames !== this.frames) this.views(frames);
    this.quiet = this.x.nay_mix_render(frames) === 1;
    this.mixed++;
    out[0].set(this.left);
    if (out.length > 1) out[1].set(this.right);
    return true;
  }
}

registerProcessor('nay-mixer', NayMixer);
