// The page's side of the browser build: the loader and its progress bar, the canvas, Web Audio
// (AudioWorklet, or a ScriptProcessor where worklets are not available), the house-ad
// elements, store links, the service worker, and window.nay for tests (the trace and timings).
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const byId = (id) => document.getElementById(id);
  const canvas = byId('canvas');
  const loader = byId('loader');
  const bar = byId('bar');
  const barFill = byId('bar-fill');
  const statusLine = byId('status');

  // ---- window.nay: what a test (or a curious player) can ask the page.
  const traceEvents = [];
  const nay = {
    firstFrameMs: null,  // performance.now() when the first frame was on the canvas
    loadedMs: null,      // performance.now() when every picture and sound was in hand
    frames: 0,           // frames the game has run (it steps every frame, drawn or not)
    painted: 0,          // animation frames that drew on the canvas (it rests when nothing moves)
    paintedPixels: 0,    // scene pixels the software renderer put on the canvas so far
    failed: null,        // the start-up error, if any
    // Every trace event so far (with ?trace=1), each as an object.
    trace() {
      if (typeof Module._nay_trace_take === 'function') {
        const text = Module.UTF8ToString(Module._nay_trace_take());
        for (const line of text.split('\n')) if (line) traceEvents.push(JSON.parse(line));
      }
      return traceEvents.slice();
    },
    // Asks for a dump (every instance and the globals, as "inst" and "globals" events) after
    // the next step; it shows in trace() from then on.
    dump() { Module._nay_dump_next(); },
    // Holds the game still (no steps; the sound goes on) until called with false. The browser
    // hands fingers that land together over one event each, and a step may fall between
    // them; a test holds the steps to land them all before the next one.
    holdSteps(on) { Module._nay_hold_steps(on ? 1 : 0); },
    audio() { return audio.describe(); },
    audioReport() { return audio.report(); },
    // The frame loop rests on its timer: nothing has been touched for a while.
    resting() { return typeof Module?._nay_loop_resting === 'function' && Module._nay_loop_resting() === 1; },
    cardShown() { return !byId('ad-card').hidden; },
    renderer: null,  // 'webgl' or 'software', once the game runs
    rendererWhy: null,  // and why
  };
  window.nay = nay;
  // When each step of the start was done (performance.now()), for the benchmarks.
  nay.marks = { scripts: performance.now() };
  const mark = (name) => { nay.marks[name] ??= performance.now(); };

  // ---- Canvas. WebGL draws the scene where the browser has it (the C++ side holds that
  // context and sizes the canvas to its device pixels); else the software renderer's 614 x 1000
  // framebuffer goes on it with putImageData. A canvas takes one kind of context only, so the
  // 2-D one is asked for only when the software renderer draws.
  let ctx2d = null;
  let image = null;  // an ImageData over the framebuffer in the wasm heap
  // The game handles a lost WebGL context (it draws nothing until the browser gives it back,
  // then fills it again); said here so that a blank spell is explained.
  nay.contextLost = 0;
  canvas.addEventListener('webglcontextlost', () => {
    nay.contextLost++;
    console.warn('nay: the WebGL context was lost; the scene comes back when the browser returns it');
  });
  canvas.addEventListener('webglcontextrestored', () => console.info('nay: the WebGL context is back'));

  // The end of each of the game's animation frames: the one frame loop of the page.
  function frameDone(steps, painted) {
    nay.frames += steps;
    if (painted) {
      nay.painted++;
      if (nay.firstFrameMs === null) {
        nay.firstFrameMs = performance.now();
        mark('firstFrame');
        loader.hidden = true;
        sounds.gameRuns();
      }
    }
    window.nayPhone.frame();
    if (updates.pending) switchBuild();
  }

  // The framebuffer's changed rectangles (x0, y0, x1, y1 each) onto the canvas.
  function present(heap, ptr, w, h, rects) {
    ctx2d ??= canvas.getContext('2d', { alpha: false, desynchronized: true });
    if (!image || image.data.buffer !== heap || image.data.byteOffset !== ptr || image.width !== w) {
      // Made again only when the heap grows (its buffer changes) or the framebuffer moves.
      image = new ImageData(new Uint8ClampedArray(heap, ptr, w * h * 4), w, h);
    }
    for (let i = 0; i + 3 < rects.length; i += 4) {
      const x = rects[i], y = rects[i + 1], rw = rects[i + 2] - x, rh = rects[i + 3] - y;
      ctx2d.putImageData(image, 0, 0, x, y, rw, rh);
      nay.paintedPixels += rw * rh;
    }
  }

  // Said once, as the game starts: how the scene is drawn, and why.
  function renderer(kind, why) {
    nay.renderer = kind;
    nay.rendererWhy = why;
    const line = `nay: the scene is drawn with ${kind === 'webgl' ? 'WebGL' : 'the software renderer'} (${why})`;
    if (kind === 'webgl') console.info(line); else console.warn(line);
  }

  // window.nay.capture(): the next frame as drawn and as the software renderer paints the
  // same draw list (RGBA rows; gl is null when the software renderer draws).
  let captureWaiters = [];
  function captured(gl, gw, gh, sw, sww, swh) {
    const shot = { gl: gl && { rgba: gl, width: gw, height: gh },
                   sw: { rgba: sw, width: sww, height: swh } };
    const waiters = captureWaiters;
    captureWaiters = [];
    for (const ok of waiters) ok(shot);
  }
  nay.capture = () => new Promise((ok) => {
    captureWaiters.push(ok);
    Module._nay_capture_next();
  });

  // ---- Sound. The mixer runs in the AudioWorklet (nay_worklet.js, with its own wasm module
  // and the sample bank): this thread only posts each frame's commands to it. Where worklets
  // are not available, a ScriptProcessor plays a ring that this thread mixes into. Both are
  // made as the page loads, before any gesture, and resumed on the first one.
  const RING_FRAMES = 16384;      // as kRingFrames in web_app.cpp
  const PROCESSOR_FRAMES = 1024;  // the fallback's buffer
  // A resume asked for counts as running for this long: what the game sends meanwhile waits in
  // the mixer for the device rather than being moved past unheard (Firefox may take two seconds
  // to open its sound device; the tap that asked, Play, must still be heard).
  const RESUME_GRACE_MS = 4000;
  const WORKLET_HELLO_MS = 1500;  // the longest wait for the worklet's mixer to say it runs
  const AUDIO_WARM_MOST_MS = 300;  // the longest wait for the sound service (see connect)
  const audio = {
    ctx: null,
    node: null,
    ring: null,  // the fallback's ring, on this thread
    mode: 'off',
    error: null,
    // The callback's, as last reported (notices: end notices the worklet sent back so far).
    stats: { underruns: 0, peak: 0, blocks: 0, mixed: 0, lost: 0, notices: 0 },
    resumeAskedMs: null,  // when a gesture (or a show) asked the device to run
    notices: [],          // end notices from the worklet, not yet taken (Uint32Arrays)
    noticeAt: 0,          // words of notices[0] already taken
    ready: null,          // the promise prepare() made

    // The device plays, or was just asked to on a gesture: commands go to it as they are.
    // Otherwise the game's time moves the worklet's mixer on, so sounds end as heard.
    running() {
      if (!this.ctx || this.ctx.state === 'closed') return false;
      if (this.ctx.state === 'running') return true;
      return this.resumeAskedMs !== null && performance.now() - this.resumeAskedMs < RESUME_GRACE_MS;
    },
    // The fallback's clock: frames the device has played, in 48 kHz frames; -1 until it runs.
    played() {
      if (!this.node || this.ctx.state !== 'running') return -1;
      return Math.floor(this.ctx.currentTime * 48000);
    },
    lead() { return 4 * PROCESSOR_FRAMES; },
    push(samples) { if (this.ring) this.ring.push(samples); },

    workletQuiet: false,  // the worklet's mixer is quiet and has been told everything
    reports: [],          // answers awaited from the worklet
    // The audio thread's counts now (quanta played and mixed, its memory), or null without
    // the worklet.
    report() {
      if (this.mode !== 'worklet') return Promise.resolve(null);
      return new Promise((ok) => {
        this.reports.push(ok);
        this.node.port.postMessage({ report: true });
      });
    },
    post(records) {
      if (this.mode !== 'worklet') return;
      // A quiet mixer with nothing new needs no message (and sends no notices).
      if (records.length === 0 && this.workletQuiet) return;
      if (records.length > 0) this.workletQuiet = false;
      this.node.port.postMessage({ records }, [records.buffer]);
    },
    // Copies up to `most` notices (two words each) into heap[at...]; their count.
    takeNotices(heap, at, most) {
      let n = 0;
      while (n < most && this.notices.length > 0) {
        const words = this.notices[0];
        const take = Math.min(most - n, (words.length - this.noticeAt) >> 1);
        heap.set(words.subarray(this.noticeAt, this.noticeAt + 2 * take), at + 2 * n);
        n += take;
        this.noticeAt += 2 * take;
        if (this.noticeAt >= words.length) { this.notices.shift(); this.noticeAt = 0; }
      }
      return n;
    },
    describe() {
      if (this.ring) this.stats = { ...this.stats, ...this.ring.takeStats() };
      const out = { mode: this.mode, state: this.ctx ? this.ctx.state : 'none',
                    sampleRate: this.ctx ? this.ctx.sampleRate : 0, error: this.error,
                    underruns: this.stats.underruns, peak: this.stats.peak,
                    blocks: this.stats.blocks, mixed: this.stats.mixed, lost: this.stats.lost,
                    notices: this.stats.notices, quiet: this.workletQuiet };
      this.stats.peak = 0;
      return out;
    },

    // As the page loads: the context (suspended until a gesture) and its node. Settles once
    // the mode is known; the game starts only then (a run dependency), so that it sends its
    // sound the right way from its first frame.
    prepare() {
      this.ready ??= this.connect().catch((e) => { this.error = String(e); this.mode = 'off'; });
      return this.ready;
    },

    async connect() {
      const Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) { this.error = 'no Web Audio'; return; }
      // The browser's first context holds this thread while the browser brings up its sound
      // service (50-60 ms in Chromium here, four times that on a slow phone). Asked for the
      // devices first, it brings it up off this thread, and the context is then made in a few
      // milliseconds. An engine slow to answer is not waited for long.
      if (navigator.mediaDevices?.enumerateDevices) {
        const warm = (async () => {
          try { await navigator.mediaDevices.enumerateDevices(); } catch { /* only a warm-up */ }
        })();
        await Promise.race([warm, new Promise((ok) => setTimeout(ok, AUDIO_WARM_MOST_MS))]);
      }
      try {
        // The shortest buffer the device takes (0: as short as it goes; Chromium's
        // 'interactive' is 10 ms here, against one 128-frame quantum): the mixer's quantum
        // costs a few microseconds and the main thread no longer feeds it, so nothing is
        // gained by a longer one but delay.
        this.ctx = new Ctx({ sampleRate: 48000, latencyHint: 0 });
      } catch (e) {
        this.ctx = new Ctx();  // older engines take no options; the fallback's ring resamples
      }
      const ctx = this.ctx;
      ctx.addEventListener('statechange', () => {
        if (ctx.state === 'running') this.resumeAskedMs = null;
      });
      // Made a moment later than the page (after the warm-up), a context may be let run at
      // once where the browser allows sound before a gesture; it waits for one all the same,
      // as it always has: the sound starts on the first touch.
      if (!gestured && ctx.state !== 'closed') ctx.suspend().catch(() => {});
      // ?audio=processor tries the fallback where worklets would work. The worklet's mixer
      // runs at 48 kHz only; a device the context could not be set to takes the fallback.
      const worklets = ctx.audioWorklet && typeof AudioWorkletNode === 'function' &&
                       ctx.sampleRate === 48000 && params.get('audio') !== 'processor';
      if (worklets) {
        try {
          const [module] = await Promise.all([
            fetch('nay_mixer.wasm').then((r) => {
              if (!r.ok) throw new Error(`nay_mixer.wasm: HTTP ${r.status}`);
              return r.arrayBuffer();
            }).then((bytes) => WebAssembly.compile(bytes)),
            ctx.audioWorklet.addModule('nay_worklet.js'),
          ]);
          const node = new AudioWorkletNode(ctx, 'nay-mixer', {
            numberOfInputs: 0, outputChannelCount: [2], processorOptions: { module },
          });
          // The processor says hello once its module runs, or fails (a browser that cannot
          // hand a compiled module to the audio thread): then the fallback takes over.
          // Silence for a while is taken as hello, for an engine that makes processors late.
          let failed = null;
          const alive = new Promise((ok) => {
            node.port.onmessage = (e) => {
              const m = e.data;
              if (m.hello) ok();
              if (m.ready) sounds.bankReady();
              if ('quiet' in m) this.workletQuiet = m.quiet;
              if (m.notices) {
                this.notices.push(m.notices);
                this.stats.notices += m.notices.length >> 1;
              }
              if (m.report) this.reports.shift()?.(m.report);
              if (m.stats) {
                this.stats = { ...this.stats, ...m.stats, peak: Math.max(this.stats.peak, m.stats.peak) };
              }
            };
            node.onprocessorerror = () => {
              failed = 'the mixer did not start';
              this.error = 'worklet: the mixer stopped';
              ok();
            };
            setTimeout(ok, WORKLET_HELLO_MS);
          });
          await alive;
          if (failed) throw new Error(failed);
          node.connect(ctx.destination);
          this.node = node;
          this.mode = 'worklet';
          return;
        } catch (e) {
          this.error = 'worklet: ' + e;  // fall through to the ScriptProcessor
        }
      }
      this.ring = new NayRing(RING_FRAMES, ctx.sampleRate);
      const node = ctx.createScriptProcessor(PROCESSOR_FRAMES, 0, 2);
      node.onaudioprocess = (e) => {
        const out = e.outputBuffer;
        this.ring.pull(out.getChannelData(0), out.getChannelData(1));
      };
      node.connect(ctx.destination);
      this.node = node;
      this.mode = 'processor';
    },

    // A gesture (browsers let sound start only on one) or the page shown again.
    resume() {
      const ctx = this.ctx;
      // iOS may also leave it 'interrupted' after a call or another app's sound.
      if (!ctx || ctx.state === 'running' || ctx.state === 'closed' || document.hidden) return;
      this.resumeAskedMs = performance.now();
      ctx.resume().catch((e) => { this.error = String(e); });
    },
    suspend() {
      this.resumeAskedMs = null;
      if (this.ctx && this.ctx.state !== 'closed') this.ctx.suspend();
    },
  };
  // In a task of its own: making the AudioContext can still hold the thread for a while in an
  // engine that starts its sound service only then.
  const audioPrepared = new Promise((ok) => setTimeout(() => ok(audio.prepare()), 0));

  // ---- The sounds: decoded off this thread by web workers (nay_decoder.js, the game's own Ogg
  // reader), each as its file arrives, several at once where there are cores, and sent by the
  // workers straight to where the mixer is: the bank lives there alone. This thread keeps only
  // the Ogg files, in the game's file system, for an export to decode again what it needs.
  // The game does not wait for them (the title is drawn without them), but holds touches back
  // until every sound is in, so that Play and the pads never answer with silence.
  const DECODERS_MOST = 4;
  const sounds = {
    files: [],      // the sound files, each with its place in the bank (nay_files.js)
    bank: 0,        // the sounds the bank holds
    names: [],      // by place in the bank, the names of the sounds that files fill
    decoded: 0,
    ready: false,   // every sound is in the bank, where the mixer is
    readyMs: null,  // performance.now() then
    decoders: [],   // { worker, queued: bytes given and not yet done, sizes, jobs }
    made: 0,        // workers made
    ports: [],      // the bank's ends of their channels (they outlive the workers)
    kept: new Map(),  // Ogg files for the file system, until the game has one
    pendingBank: [],  // decoded sounds for this thread's bank (the fallback), until the game runs
    bankFilled: 0,
    notice: byId('notice'),
    waiting: false,

    // `script` and `codec`: promises of nay_decoder.js and nay_decode.wasm, from the loader
    // (so that they are checked and kept like the game, and fetched once for all workers).
    setUp(files, bank, script, codec) {
      this.files = files;
      this.bank = bank;
      // The game's name of each place in the bank that a file fills.
      this.names = [];
      for (const f of files) this.names[f.index] = f.path.slice('sounds/'.length, -'.ogg'.length);
      const cores = navigator.hardwareConcurrency || 2;
      const count = Math.max(1, Math.min(DECODERS_MOST, cores - 1, files.length));
      this.made = count;
      const url = script.then((bytes) => URL.createObjectURL(new Blob([bytes], { type: 'text/javascript' })));
      for (let i = 0; i < count; i++) {
        const d = { worker: null, queued: 0, sizes: new Map(), jobs: [] };
        this.decoders.push(d);
        const channel = new MessageChannel();
        this.ports.push(channel.port2);
        Promise.all([url, codec]).then(([src, bytes]) => {
          const worker = new Worker(src);
          worker.onmessage = (e) => this.heard(d, e.data);
          worker.onerror = (e) => fail('Nay could not start: the sound decoder failed (' +
                                       (e.message || 'no message') + ')');
          worker.postMessage({ codec: bytes, bank: channel.port1 }, [channel.port1]);
          d.worker = worker;
          for (const job of d.jobs) worker.postMessage(job);
          d.jobs = null;
        }, () => {});  // said by the loader's failure
      }
    },

    // A job to the decoder with the least work.
    give(job, size, key) {
      const d = this.decoders.reduce((a, b) => (b.queued < a.queued ? b : a));
      d.queued += size;
      d.sizes.set(key, size);
      if (d.worker) d.worker.postMessage(job); else d.jobs.push(job);
    },
    // A sound file arrived: decoded, and kept for exports.
    decode(file, bytes) {
      this.give({ index: file.index, path: file.path, bytes }, bytes.length, file.index);
      this.keep(file.path, bytes);
    },
    // A picture file arrived: a promise of its decoding, done (true) or left to the game (false).
    decodePicture(path, bytes) {
      return new Promise((done) => {
        this.pictureWaits.set(path, done);
        this.give({ picture: path, bytes }, bytes.length, path);
      });
    },
    pictureWaits: new Map(),
    pictures: new Map(),  // path: { width, height, rgba, from }, until the game has read them
    // The game has read the pictures: each buffer goes back to its worker, which frees it when
    // it goes (left to this thread's collector, megabytes of them would stay a long while).
    forgetPictures() {
      for (const p of this.pictures.values()) {
        try { p.from.worker.postMessage(p.rgba.buffer, [p.rgba.buffer]); } catch { /* kept */ }
      }
      this.pictures.clear();
      this.retire();
    },

    keep(path, bytes) {
      if (window.Module?.FS && this.kept === null) {
        Module.FS.writeFile('/assets/' + path, bytes, { canOwn: true });
      } else {
        this.kept.set(path, bytes);
      }
    },
    // The game's file system is there: what came so far goes in, and what comes later at once.
    fileSystemReady() {
      Module.FS.mkdirTree('/assets/sounds');
      for (const [path, bytes] of this.kept) Module.FS.writeFile('/assets/' + path, bytes, { canOwn: true });
      this.kept = null;
    },

    heard(d, m) {
      const key = m.decoded ?? m.picture ?? m.pictureFailed;
      if (key !== undefined) {
        d.queued -= d.sizes.get(key) || 0;
        d.sizes.delete(key);
      }
      if (m.decoded !== undefined) {
        this.decoded++;
        this.sayWaiting(this.waiting);
      } else if (m.picture !== undefined || m.pictureFailed !== undefined) {
        // A picture the decoder refused is read by the game itself, which says why.
        if (m.picture !== undefined) this.pictures.set(m.picture, { ...m, from: d });
        this.pictureWaits.get(key)?.(m.picture !== undefined);
        this.pictureWaits.delete(key);
      }
      this.retire();
      if (m.failed !== undefined) {
        fail('Nay could not start: ' + m.error);
      } else if (m.broken) {
        fail('Nay could not start: the sound decoder did not load (' + m.broken + ')');
      }
    },

    // Every sound decoded and no picture waiting: the workers go, and their memory with them
    // (an export decodes on this thread).
    retire() {
      if (this.decoded < this.files.length || this.pictureWaits.size > 0 || this.pictures.size > 0) {
        return;
      }
      if (this.decoders.some((d) => d.sizes.size > 0 || !d.worker)) return;
      for (const d of this.decoders) d.worker.terminate();
      this.decoders = [];
    },

    // Where the bank goes, once the sound's way is known.
    connect() {
      const ports = this.ports;
      if (audio.mode === 'worklet') {
        try {
          audio.node.port.postMessage({ bank: this.bank, expect: this.files.length, ports }, ports);
        } catch {
          // An engine that cannot hand ports to the audio thread: the sounds go through here.
          audio.node.port.postMessage({ bank: this.bank, expect: this.files.length });
          for (const port of ports) {
            port.onmessage = (e) => audio.node.port.postMessage({ sound: e.data }, [e.data.pcm.buffer]);
          }
        }
      } else if (audio.mode === 'processor') {
        for (const port of ports) port.onmessage = (e) => this.toThisBank(e.data, port);
      } else {
        this.bankReady();  // no sound at all: nothing to wait for
      }
    },
    // The fallback's bank is this thread's, in the game's memory (nay_bank_sample).
    toThisBank(m, back) {
      if (typeof Module._nay_bank_sample !== 'function' || nay.firstFrameMs === null) {
        this.pendingBank.push([m, back]);
        return;
      }
      const at = Module._nay_bank_sample(m.index, m.channels, m.frames);
      if (at) Module.HEAP16.set(m.pcm, at >> 1);
      // Back to the worker, which frees it when it goes (as the worklet does: see there).
      try { back.postMessage(m.pcm.buffer, [m.pcm.buffer]); } catch { /* kept */ }
      if (!at) return;
      if (++this.bankFilled === this.files.length) this.bankReady();
    },
    gameRuns() {
      const pending = this.pendingBank;
      this.pendingBank = [];
      for (const [m, back] of pending) this.toThisBank(m, back);
    },
    bankReady() {
      if (this.ready) return;
      this.ready = true;
      this.readyMs = performance.now();
      mark('sounds');
      nay.soundsReadyMs = this.readyMs;
      this.sayWaiting(false);
    },

    // A touch waits for the sounds: said over the scene until they are in.
    sayWaiting(on) {
      this.waiting = on && !this.ready;
      this.notice.hidden = !this.waiting;
      if (this.waiting) {
        this.notice.textContent = `Getting the sounds ready\u2026 ${this.decoded} of ${this.files.length}`;
      }
    },
  };
  nay.sounds = () => ({ ready: sounds.ready, decoded: sounds.decoded, total: sounds.files.length,
                        decoders: sounds.made, working: sounds.decoders.length,
                        waiting: sounds.waiting });

  let gestured = false;  // sound may start: a gesture came
  function onGesture() {
    gestured = true;
    audio.resume();
  }
  for (const type of ['touchend', 'click', 'keyup']) {
    window.addEventListener(type, onGesture, { capture: true, passive: true });
  }

  document.addEventListener('visibilitychange', () => {
    if (typeof Module._nay_set_hidden === 'function') Module._nay_set_hidden(document.hidden ? 1 : 0);
    if (document.hidden) audio.suspend(); else if (gestured) audio.resume();
  });

  // ---- House ads: the card over the page and the banner strip.
  const card = byId('ad-card');
  byId('ad-close').addEventListener('click', () => Module._nay_close_card());
  // A finger on the card must not reach the canvas below, nor make up a click elsewhere.
  card.addEventListener('touchend', (e) => {
    if (e.target === byId('ad-close')) { e.preventDefault(); Module._nay_close_card(); }
  });
  const ads = {
    show(cardShown, bannerShown, x, y, w, h) {
      card.hidden = !cardShown;
      window.nayPhone.placeBanner(bannerShown, x, y, w, h);  // in the safe area, clear of the scene
    },
  };

  // ---- Loading, failure and the emscripten module.
  function progress(text) {
    const m = /\((\d+)\/(\d+)\)/.exec(text || '');
    if (m && Number(m[2]) > 0) {
      const share = Number(m[1]) / Number(m[2]);
      barFill.style.transform = `scaleX(${share.toFixed(3)})`;
      statusLine.textContent = 'Loading ' + Math.round(100 * share) + '%';
    } else if (text) {
      statusLine.textContent = text.replace(/\.\.\.$/, '\u2026');
    }
  }

  // The loader's bar and line, at most ten times a second (each change is a layout of the
  // page while the game is being started); the bar moves by a transform, which needs none.
  let shownAt = -Infinity, lastText = '';
  function showLoading(text, share) {
    if (nay.failed) return;  // the reason stays on the loader
    const now = performance.now();
    if (now - shownAt < 100 && share < 1 && !text.startsWith('Connection')) return;
    shownAt = now;
    barFill.style.transform = `scaleX(${Math.min(1, share).toFixed(3)})`;
    bar.setAttribute('aria-valuenow', String(Math.round(100 * share)));
    if (text !== lastText) statusLine.textContent = lastText = text;
  }

  // The game's script and wasm start as soon as they are in hand, while the pictures and
  // sounds still come; main waits for the pictures (a run dependency), which go under /assets.
  // It does not wait for the sounds (see `sounds`).
  function startGame(script, wasm, pictures) {
    Module.wasmBinary = wasm;
    // Beside the sound's own run dependency (see window.Module below).
    mark('game');
    Module.preRun = (Module.preRun || []).concat([() => {
      mark('runtime');
      sounds.fileSystemReady();
      Module.addRunDependency('nay-pictures');
      pictures.then((files) => {
        // Only a picture the workers could not decode is read from its file by the game.
        for (const [path, bytes, decoded] of files) {
          if (decoded) continue;
          Module.FS.mkdirTree('/assets/' + path.slice(0, path.lastIndexOf('/')));
          Module.FS.writeFile('/assets/' + path, bytes, { canOwn: true });
        }
        mark('pictures');
        Module.removeRunDependency('nay-pictures');
      }, () => {});  // said by the loader's failure
    }]);
    const tag = document.createElement('script');
    // From the bytes in hand: the script is not fetched again.
    tag.src = URL.createObjectURL(new Blob([script], { type: 'text/javascript' }));
    document.body.appendChild(tag);
  }

  function fail(message) {
    nay.failed = message;
    loader.hidden = false;
    loader.classList.add('failed');
    statusLine.textContent = message;
    console.error(message);
  }

  // Anything that goes wrong before the first frame (a file that did not come, a browser
  // without WebAssembly) is said on the loader rather than leaving it spinning.
  window.addEventListener('error', (e) => {
    if (nay.firstFrameMs === null && !nay.failed) fail('Nay could not start: ' + (e.message || e.type));
  });
  window.addEventListener('unhandledrejection', (e) => {
    if (nay.firstFrameMs === null && !nay.failed) fail('Nay could not start: ' + e.reason);
  });

  function openUrl(url) { window.open(url, '_blank', 'noopener'); }

  const args = [];
  if (params.get('trace') === '1') args.push('--trace');
  if (params.has('seed')) args.push('--seed', params.get('seed'));
  for (const f of (params.get('dump') || '').split(',').filter(Boolean)) args.push('--dump', f);

  window.nayHost = { present, frameDone, renderer, captured, audio, sounds, ads, openUrl, fail,
                     density: 1 };
  window.Module = {
    arguments: args,
    // The game starts once the sound's way is known (see audio.prepare).
    preRun: [() => {
      Module.addRunDependency('nay-audio');
      audio.prepare().then(() => Module.removeRunDependency('nay-audio'));
    }],
    canvas,
    setStatus: progress,
    printErr: (text) => console.warn(text),
    onAbort: (what) => fail('Nay stopped: ' + what),
  };

  // Which drawer: WebGL only where a GPU draws it, as the window chooses. A GL the CPU
  // rasterises (SwiftShader in a headless Chromium, Mesa's llvmpipe) costs the main thread more
  // than the software renderer's framebuffer and delays the answer to a touch. ?gl=1 takes WebGL
  // whatever draws it, ?gl=0 the software renderer.
  const CPU_GL = /swiftshader|llvmpipe|softpipe|swrast|software/i;
  function glChoice() {
    const asked = params.get('gl');
    if (asked === '0') return { webgl: false, why: 'the page asked for it (?gl=0)' };
    let probe = null;
    try {
      probe = document.createElement('canvas').getContext('webgl');
    } catch (e) {
      return { webgl: false, why: 'WebGL failed: ' + (e.message || e) };
    }
    if (!probe) return { webgl: false, why: 'the browser gives no WebGL context' };
    const info = probe.getExtension('WEBGL_debug_renderer_info');
    const name = info ? String(probe.getParameter(info.UNMASKED_RENDERER_WEBGL) || '') : '';
    probe.getExtension('WEBGL_lose_context')?.loseContext();  // the game makes its own
    if (asked === '1') return { webgl: true, why: 'the page asked for it (?gl=1)' };
    if (CPU_GL.test(name)) return { webgl: false, why: `WebGL is drawn by the CPU: ${name}` };
    return { webgl: true, why: name ? `drawn by ${name}` : 'the browser does not name its GPU' };
  }
  const gl = glChoice();
  nay.glChoice = gl;
  window.nayHost.glChoice = gl;

  // The game starts once the loader has every file; the worker that keeps the site offline is
  // registered after that, so that it finds them in the cache rather than fetching them again.
  // Only the picture set the screen needs is fetched: the smallest at least as fine as the
  // device pixels the scene may cover (the whole viewport, letterboxed), by the rule of
  // render::pickDensity (the game's nay_pick_density, which a test holds this to). The
  // software renderer draws at the scene's own pixels, so without WebGL the 1x set serves.
  function sceneDensity() {
    const scale = Math.min(window.innerWidth / 614, window.innerHeight / 1000) *
                  (window.devicePixelRatio || 1);
    nay.devicePerScene = scale;
    if (!gl.webgl) return 1;
    const slack = 1 / 256;  // as pickDensity's
    return !(scale > 1 + slack) ? 1 : scale <= 2 + slack ? 2 : 3;
  }
  const density = sceneDensity();
  nay.density = density;
  window.nayHost.density = density;
  const build = window.NAY_BUILD;
  const files = build.files.filter((f) => f.kind !== 'pictures' || (f.density || 1) === density);
  const loading = window.NayLoader.load({ ...build, files }, showLoading);
  // The pictures the first frame needs, each as it is in hand and decoded (by the workers).
  const pictures = Promise.all(files.filter((f) => f.kind === 'pictures')
    .map((f) => loading.file(f.path).then((bytes) => sounds.decodePicture(f.path, bytes)
      .then((decoded) => [f.path, bytes, decoded]))));
  Promise.all([loading.file('app.js'), loading.file('app.wasm')])
    .then(([script, wasm]) => startGame(script, wasm, pictures), () => {});
  const soundFiles = build.files.filter((f) => f.kind === 'sounds');
  sounds.setUp(soundFiles, build.bank, loading.file('nay_decoder.js'), loading.file('nay_decode.wasm'));
  for (const f of soundFiles) loading.file(f.path).then((bytes) => sounds.decode(f, bytes), () => {});
  audioPrepared.then(() => { mark('audio'); sounds.connect(); });
  loading.all.then((all) => {
    nay.loadedMs = performance.now();
    mark('loaded');
    all.clear();  // what is kept is kept elsewhere (the game's files, the workers)
  }, (e) => fail('Nay could not start: ' + (e.message || e)));
  loading.kept.then(() => {
    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('service worker:', e));
    }
  }, () => {});

  // ---- A new build. The browser looks for a new worker whenever the page is opened; a new
  // build's worker fetches what changed, takes over (controllerchange) and this page, still the
  // old build, goes over to the new one as soon as nothing is lost by it: at once while the
  // game has not started or could not, else once the title screen is up with no finger on the
  // screen. Never while playing: a take lives in the scene until a restart.
  const updates = { pending: false, fingers: 0, reloading: false };
  nay.update = () => ({ pending: updates.pending, build: build.id });
  if ('serviceWorker' in navigator) {
    let controlled = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      // A first visit's worker taking over is no new build; one taking over from it is.
      if (controlled) updates.pending = true;
      controlled = true;
      switchBuild();
    });
  }
  for (const type of ['touchstart', 'touchend', 'touchcancel']) {
    window.addEventListener(type, (e) => { updates.fingers = e.touches.length; }, { capture: true, passive: true });
  }
  function switchBuild() {
    if (!updates.pending || updates.reloading) return;
    const running = nay.firstFrameMs !== null && !nay.failed;
    if (running && !(Module._nay_title_up() === 1 && updates.fingers === 0)) return;
    updates.reloading = true;
    console.info('nay: a new build is in; going over to it');
    location.reload();
  }
  nayHost.switchBuild = switchBuild;
})();
