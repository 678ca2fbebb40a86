// The page's side of the browser build: the loader and its progress bar, the canvas, Web Audio
// (AudioWorklet, or a ScriptProcessor where worklets are not available), the house-ad
// elements, store links, the service worker, and window.nay for tests (the trace and timings).
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const byId = (id) => document.getElementById(id);
  const canvas = byId('canvas');
  const loader = byId('loader');
  const barFill = byId('bar-fill');
  const statusLine = byId('status');

  // ---- window.nay: what a test (or a curious player) can ask the page.
  const traceEvents = [];
  const nay = {
    firstFrameMs: null,  // performance.now() when the first frame was on the canvas
    loadedMs: null,      // performance.now() when every picture and sound was in hand
    frames: 0,           // frames put on the canvas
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
    cardShown() { return !byId('ad-card').hidden; },
  };
  window.nay = nay;

  // ---- Canvas.
  const ctx2d = canvas.getContext('2d', { alpha: false });
  let image = null;  // an ImageData over the framebuffer in the wasm heap

  function present(heap, ptr, w, h) {
    if (!image || image.data.buffer !== heap || image.data.byteOffset !== ptr || image.width !== w) {
      // Made again only when the heap grows (its buffer changes) or the framebuffer moves.
      image = new ImageData(new Uint8ClampedArray(heap, ptr, w * h * 4), w, h);
    }
    ctx2d.putImageData(image, 0, 0);
    nay.frames++;
    if (nay.firstFrameMs === null) {
      nay.firstFrameMs = performance.now();
      loader.hidden = true;
    }
  }

  // ---- Sound. The mixer runs on this thread into a ring the audio callback reads.
  const RING_FRAMES = 16384;      // as kRingFrames in web_app.cpp
  const WORKLET_LEAD = 2560;      // frames mixed ahead of the device
  const PROCESSOR_FRAMES = 1024;  // the fallback's buffer
  const audio = {
    ctx: null,
    node: null,
    ring: null,  // the fallback's ring, on this thread
    mode: 'off',
    error: null,
    stats: { underruns: 0, peak: 0 },  // the callback's, as last reported

    // Frames the device has played, in 48 kHz frames; -1 until sound runs.
    played() {
      if (!this.node || this.ctx.state !== 'running') return -1;
      return Math.floor(this.ctx.currentTime * 48000);
    },
    lead() { return this.mode === 'worklet' ? WORKLET_LEAD : 4 * PROCESSOR_FRAMES; },
    push(samples) {
      if (this.mode === 'worklet') {
        const chunk = samples.slice();  // off the wasm heap, handed over without a copy
        this.node.port.postMessage(chunk, [chunk.buffer]);
      } else if (this.ring) {
        this.ring.push(samples);
      }
    },
    describe() {
      if (this.ring) this.stats = this.ring.takeStats();
      const out = { mode: this.mode, state: this.ctx ? this.ctx.state : 'none',
                    sampleRate: this.ctx ? this.ctx.sampleRate : 0, error: this.error,
                    underruns: this.stats.underruns, peak: this.stats.peak };
      this.stats.peak = 0;
      return out;
    },

    // Called from the first touchend, click or key: browsers let sound start only then.
    start() {
      if (this.ctx) {
        // iOS may also leave it 'interrupted' after a call or another app's sound.
        if (this.ctx.state !== 'running' && this.ctx.state !== 'closed' && !document.hidden) {
          this.ctx.resume();
        }
        return;
      }
      const Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) { this.error = 'no Web Audio'; return; }
      try {
        this.ctx = new Ctx({ sampleRate: 48000, latencyHint: 'interactive' });
      } catch (e) {
        this.ctx = new Ctx();  // older engines take no options; the ring resamples
      }
      this.ctx.resume();
      this.connect().catch((e) => { this.error = String(e); });
    },

    async connect() {
      const ctx = this.ctx;
      // ?audio=processor tries the fallback where worklets would work.
      const worklets = ctx.audioWorklet && typeof AudioWorkletNode === 'function' &&
                       params.get('audio') !== 'processor';
      if (worklets) {
        try {
          await ctx.audioWorklet.addModule('nay_ring.js');
          await ctx.audioWorklet.addModule('nay_worklet.js');
          this.node = new AudioWorkletNode(ctx, 'nay-feed', {
            numberOfInputs: 0, outputChannelCount: [2],
            processorOptions: { ringFrames: RING_FRAMES },
          });
          this.node.port.onmessage = (e) => {
            this.stats = { underruns: e.data.underruns, peak: Math.max(this.stats.peak, e.data.peak) };
          };
          this.node.connect(ctx.destination);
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
  };

  function startAudio() { audio.start(); }
  for (const type of ['touchend', 'click', 'keyup']) {
    window.addEventListener(type, startAudio, { capture: true, passive: true });
  }

  document.addEventListener('visibilitychange', () => {
    if (typeof Module._nay_set_hidden === 'function') Module._nay_set_hidden(document.hidden ? 1 : 0);
    if (!audio.ctx) return;
    if (document.hidden) audio.ctx.suspend(); else audio.ctx.resume();
  });

  // ---- House ads: the card over the page and the banner strip.
  const card = byId('ad-card');
  const banner = byId('ad-banner');
  byId('ad-close').addEventListener('click', () => Module._nay_close_card());
  // A finger on the card must not reach the canvas below, nor make up a click elsewhere.
  card.addEventListener('touchend', (e) => {
    if (e.target === byId('ad-close')) { e.preventDefault(); Module._nay_close_card(); }
  });
  const ads = {
    show(cardShown, bannerShown, x, y, w, h) {
      card.hidden = !cardShown;
      banner.hidden = !bannerShown;
      if (bannerShown) {
        Object.assign(banner.style, { left: x + 'px', top: y + 'px', width: w + 'px', height: h + 'px' });
      }
    },
  };

  // ---- Loading, failure and the emscripten module.
  function progress(text) {
    const m = /\((\d+)\/(\d+)\)/.exec(text || '');
    if (m && Number(m[2]) > 0) {
      const share = Number(m[1]) / Number(m[2]);
      barFill.style.width = (100 * share).toFixed(1) + '%';
      statusLine.textContent = 'Loading ' + Math.round(100 * share) + '%';
    } else if (text) {
      statusLine.textContent = text.replace(/\.\.\.$/, '\u2026');
    }
  }

  function showLoading(text, share) {
    if (nay.failed) return;  // the reason stays on the loader
    barFill.style.width = (100 * share).toFixed(1) + '%';
    statusLine.textContent = text;
  }

  // The game's script and wasm start as soon as they are in hand, while the pictures and
  // sounds still come; main waits for those (a run dependency), which go under /assets.
  function startGame(script, wasm, assets) {
    Module.wasmBinary = wasm;
    Module.preRun = [() => {
      Module.addRunDependency('nay-assets');
      assets.then((files) => {
        for (const [path, bytes] of files) {
          if (!/^(pictures|sounds)\//.test(path)) continue;
          Module.FS.mkdirTree('/assets/' + path.slice(0, path.lastIndexOf('/')));
          Module.FS.writeFile('/assets/' + path, bytes, { canOwn: true });
        }
        files.clear();
        nay.loadedMs = performance.now();
        Module.removeRunDependency('nay-assets');
      }, () => {});  // said by the loader's failure
    }];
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

  window.nayHost = { present, audio, ads, openUrl, fail };
  window.Module = {
    arguments: args,
    canvas,
    setStatus: progress,
    printErr: (text) => console.warn(text),
    onAbort: (what) => fail('Nay stopped: ' + what),
  };

  // The game starts once the loader has every file; the worker that keeps the site offline is
  // registered after that, so that it finds them in the cache rather than fetching them again.
  const loading = window.NayLoader.load(window.NAY_BUILD, showLoading);
  Promise.all([loading.file('app.js'), loading.file('app.wasm')])
    .then(([script, wasm]) => startGame(script, wasm, loading.all), () => {});
  loading.all.catch((e) => fail('Nay could not start: ' + (e.message || e)));
  loading.kept.then(() => {
    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('service worker:', e));
    }
  }, () => {});
})();
