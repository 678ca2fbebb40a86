// Takes on the page: the last take kept in the browser's storage (IndexedDB) and put back at
// the next start, a take shared as a link that carries the take file in the address's fragment
// (which never reaches a server), and a take file opened from a control or dropped on the page.
// The game reads and checks every take file itself (take_api.cpp, docs/take-file.md); this
// side holds the storage, the link's encoding and the controls.
//
// The link's encoding also runs under node (bench/take_link.mjs): there only it is exported.
'use strict';

(function () {
  const MAX_FILE = 16 * 1024 * 1024;  // kTakeFileMaxBytes: no take comes near it
  // Characters of a link's fragment: an hour of dense playing takes some 130,000.
  const MAX_FRAGMENT = 512 * 1024;
  const PREFIX = '#take=';

  // ---- The link: '#take=', a letter for the encoding, then the take file in base64url.
  // 'z': compressed with raw DEFLATE (the browser's CompressionStream); 'p': as it is, from a
  // browser without one. Any other letter comes from a newer version.
  function toBase64Url(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
    const plain = atob(text.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - text.length % 4) % 4));
    const bytes = new Uint8Array(plain.length);
    for (let i = 0; i < plain.length; i++) bytes[i] = plain.charCodeAt(i);
    return bytes;
  }

  // The bytes through a compression stream, refused past `limit` bytes of output (a few
  // bytes of DEFLATE can claim gigabytes).
  async function through(stream, bytes, limit) {
    const reader = new Blob([bytes]).stream().pipeThrough(stream).getReader();
    const parts = [];
    let total = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.length;
      if (total > limit) {
        reader.cancel().catch(() => {});
        throw new RangeError('too large');
      }
      parts.push(value);
    }
    const out = new Uint8Array(total);
    let at = 0;
    for (const p of parts) {
      out.set(p, at);
      at += p.length;
    }
    return out;
  }

  function canDeflateRaw(kind) {
    try {
      return typeof kind === 'function' && !!new kind('deflate-raw');
    } catch (e) {
      return false;
    }
  }

  const LINK_NAME = 'the take in this link';
  const linkCodec = {
    // The fragment ('#take=...') for a take file.
    async encode(file) {
      if (canDeflateRaw(globalThis.CompressionStream)) {
        return PREFIX + 'z' + toBase64Url(await through(new CompressionStream('deflate-raw'), file, Infinity));
      }
      return PREFIX + 'p' + toBase64Url(file);
    },
    // The take file a fragment carries; throws an Error saying what is wrong with the link.
    async decode(fragment) {
      const fault = (why) => new Error(`${LINK_NAME}: ${why}`);
      if (!fragment.startsWith(PREFIX)) throw fault('not a take link');
      if (fragment.length > MAX_FRAGMENT) throw fault('too long to be a take');
      const kind = fragment.charAt(PREFIX.length);
      const bytes = fromBase64Url(fragment.slice(PREFIX.length + 1));
      if (kind !== 'z' && kind !== 'p') throw fault('made by a newer version of Nay');
      if (bytes === null) throw fault('damaged (it holds characters a take link never has)');
      if (kind === 'p') return bytes;
      if (!canDeflateRaw(globalThis.DecompressionStream)) {
        throw fault('this browser cannot open compressed links');
      }
      try {
        return await through(new DecompressionStream('deflate-raw'), bytes, MAX_FILE);
      } catch (e) {
        throw fault(e instanceof RangeError ? 'too large to be a take' : 'damaged or cut short');
      }
    },
  };

  if (typeof document === 'undefined') {
    if (typeof module === 'object') module.exports = linkCodec;
    return;
  }

  // ---- On the page.
  const nay = window.nay || (window.nay = {});
  const params = new URLSearchParams(location.search);
  const FROM = { kept: 0, shared: 1, opened: 2 };
  const KEPT_NAME = 'the take kept from last time';

  // What the page said about takes, for a test to read; shown for a few seconds.
  nay.takeNotices = [];
  const note = document.createElement('div');
  note.id = 'take-note';
  note.setAttribute('role', 'status');
  note.hidden = true;
  Object.assign(note.style, {
    position: 'absolute', left: '50%', transform: 'translateX(-50%)', maxWidth: 'min(90vw, 520px)',
    top: 'calc(env(safe-area-inset-top) + 8px)', padding: '8px 12px', borderRadius: '4px',
    background: 'rgba(20, 12, 6, 0.92)', color: '#f6eedc', font: '14px sans-serif',
    textAlign: 'center', pointerEvents: 'none', zIndex: '5',
  });
  document.body.appendChild(note);
  let noteTimer = 0;
  function say(text) {
    nay.takeNotices.push(text);
    console.info('nay: ' + text);
    note.textContent = text.charAt(0).toUpperCase() + text.slice(1);
    note.hidden = false;
    clearTimeout(noteTimer);
    noteTimer = setTimeout(() => { note.hidden = true; }, 6000);
  }

  // ---- The browser's storage: the last take under 'take'; one that cannot be read is moved
  // to a key of its own and never deleted.
  const store = (() => {
    let opened = null;
    const db = () => opened ??= new Promise((ok, no) => {
      const req = indexedDB.open('nay', 1);
      req.onupgradeneeded = () => req.result.createObjectStore('takes');
      req.onsuccess = () => ok(req.result);
      req.onerror = () => no(req.error);
    });
    const run = (mode, act) => db().then((d) => new Promise((ok, no) => {
      const tx = d.transaction('takes', mode);
      const req = act(tx.objectStore('takes'));
      tx.oncomplete = () => ok(req.result);
      tx.onerror = () => no(tx.error);
      tx.onabort = () => no(tx.error);
    }));
    return {
      get: (key) => run('readonly', (s) => s.get(key)),
      put: (key, value) => run('readwrite', (s) => s.put(value, key)),
      remove: (key) => run('readwrite', (s) => s.delete(key)),
    };
  })();
  const warn = (what) => (e) => console.warn(`nay: ${what}:`, e);

  // ---- The game's side (take_api.cpp).
  // The game has started once main has run (postRun), or at the latest once its first frame
  // is on the canvas, whichever the page's start-up shows first.
  let started;
  const gameStarted = new Promise((ok) => { started = ok; });
  if (window.Module) (window.Module.postRun ||= []).push(() => started());
  const watch = setInterval(() => {
    if (nay.firstFrameMs != null && typeof Module._nay_load_take === 'function') started();
  }, 100);
  gameStarted.then(() => clearInterval(watch));

  // The link stays in the address until the player makes a take of their own or erases the
  // link's; a reload until then opens the link's take again.
  function forgetLink() {
    if (location.hash.startsWith(PREFIX)) {
      history.replaceState(history.state, '', location.pathname + location.search);
    }
  }

  window.nayTakes = {
    incoming: null,  // {bytes, name}: the file nay_load_take reads
    outgoing: null,  // the file nay_take_file wrote
    keep(file) {
      forgetLink();
      // Said on the page: the take is still held, and Save take can still write it out.
      store.put('take', file).catch((e) => say(`the take could not be kept in this browser (${e && e.name || e})`));
    },
    erased(wasKept) {
      forgetLink();
      if (wasKept) store.remove('take').catch(warn('the erased take is still kept'));
    },
  };

  // Puts a take file back; {code, why}: 0 now, 1 after the title's Play, -1 the game cannot
  // take it now, -2 the file cannot be read.
  function load(bytes, name, from) {
    window.nayTakes.incoming = { bytes, name };
    const code = Module._nay_load_take(from);
    window.nayTakes.incoming = null;
    return { code, why: code < 0 ? Module.UTF8ToString(Module._nay_take_why()) : '' };
  }

  // The take held now as a take file, or null.
  function heldFile() {
    if (typeof Module === 'undefined' || typeof Module._nay_take_file !== 'function') return null;
    if (Module._nay_take_file() !== 1) return null;
    const file = window.nayTakes.outgoing;
    window.nayTakes.outgoing = null;
    return file;
  }

  // window.nay.takeFile(): the take held now as a take file (a Blob), or null.
  nay.takeFile = () => {
    const file = heldFile();
    return file ? new Blob([file], { type: 'application/octet-stream' }) : null;
  };
  // "Save take" writes the take file beside the WAV and the MIDI file.
  const plainExport = nay.exportTake;
  if (typeof plainExport === 'function') {
    nay.exportTake = function () {
      const files = plainExport();
      if (files) files.take = nay.takeFile();
      return files;
    };
  }

  // window.nay.takeLink(): a promise of this page's address with the take held now in its
  // fragment, or of null with no take.
  nay.takeLink = async () => {
    const file = heldFile();
    if (!file) return null;
    return location.href.split(/[?#]/)[0] + await linkCodec.encode(file);
  };

  // window.nay.loadTake(blob): a take file put back; a promise of true, or rejected with the
  // reason. Before the game runs it waits for it; while the title is up the take waits for
  // its Play.
  nay.loadTake = async (blob) => {
    const name = blob && blob.name ? blob.name : 'the take file';
    if (!(blob instanceof Blob)) throw new Error(`${name}: not a file`);
    if (blob.size > MAX_FILE) throw new Error(`${name}: too large to be a take (${blob.size} bytes)`);
    const bytes = new Uint8Array(await blob.arrayBuffer());
    await gameStarted;
    const r = load(bytes, name, FROM.opened);
    if (r.code < 0) throw new Error(r.why);
    return true;
  };

  // ---- At start: the link's take, else the one kept from last time (not with ?fresh=1).
  const fresh = params.get('fresh') === '1';
  const kept = fresh ? Promise.resolve(null) : store.get('take').catch((e) => {
    warn('the kept take could not be read')(e);
    return null;
  });
  // The take of a link's fragment put back; throws an Error saying what is wrong.
  async function fromLink(fragment, from) {
    const file = await linkCodec.decode(fragment);
    await gameStarted;
    const r = load(file, LINK_NAME, from);
    if (r.code === -2) throw new Error(r.why);
    if (r.code < 0) throw new Error(`${LINK_NAME} could not be opened: ${r.why}`);
  }
  async function openLink(from) {
    try {
      await fromLink(location.hash, from);
      return true;
    } catch (e) {
      say(e.message);
      return false;
    }
  }
  // window.nay.openTakeLink(link): the take of a take link put back, as opening it would, but
  // without a new start: a promise of true, or rejected with what is wrong with the link.
  nay.openTakeLink = async (link) => {
    const at = String(link).indexOf('#');
    await fromLink(at >= 0 ? String(link).slice(at) : '', FROM.opened);
    return true;
  };
  (async () => {
    if (location.hash.startsWith(PREFIX) && await openLink(FROM.shared)) return;
    const file = await kept;
    if (!file) return;
    await gameStarted;
    const r = load(file, KEPT_NAME, FROM.kept);
    if (r.code !== -2) return;
    const aside = 'take-unreadable-' + new Date().toISOString();
    try {
      await store.put(aside, file);
      await store.remove('take');
      say(`${r.why}; it was set aside`);
    } catch (e) {
      say(`${r.why}; starting without it`);
    }
  })();
  // A take link opened while the page is open: the player asked for it.
  window.addEventListener('hashchange', () => {
    if (location.hash.startsWith(PREFIX)) openLink(FROM.opened);
  });

  // ---- The controls beside "Save take": "Share take" and "Open take" (a take file). A take
  // file dropped on the page is opened as well.
  function open(file) {
    nay.loadTake(file).then(() => say(`opened ${file.name || 'the take'}`), (e) => say(e.message));
  }
  const picker = document.createElement('input');
  picker.type = 'file';
  picker.accept = '.naytake';
  picker.hidden = true;
  picker.id = 'take-file';
  picker.addEventListener('change', () => {
    if (picker.files && picker.files[0]) open(picker.files[0]);
    picker.value = '';
  });
  document.body.appendChild(picker);
  window.addEventListener('dragover', (e) => {
    if (e.dataTransfer && Array.from(e.dataTransfer.types || []).includes('Files')) e.preventDefault();
  });
  window.addEventListener('drop', (e) => {
    const file = e.dataTransfer && e.dataTransfer.files && e.dataTransfer.files[0];
    if (!file) return;
    e.preventDefault();
    open(file);
  });

  const save = document.getElementById('take-export');
  const share = document.createElement('button');
  const opener = document.createElement('button');
  share.id = 'take-share';
  share.textContent = 'Share take';
  opener.id = 'take-open';
  opener.textContent = 'Open take';
  for (const b of [share, opener]) {
    b.type = 'button';
    b.hidden = true;
    if (save) document.body.insertBefore(b, save);  // below the ad card as Save take is
  }
  share.addEventListener('click', async () => {
    const url = await nay.takeLink().catch(() => null);
    if (!url) {
      say('no take yet');
      return;
    }
    if (navigator.share && (!navigator.canShare || navigator.canShare({ url }))) {
      navigator.share({ url, title: 'Nay take' }).catch(() => {});
      return;
    }
    try {
      await navigator.clipboard.writeText(url);
      say('the link to the take is copied');
    } catch (e) {
      say('the link could not be copied');
    }
  });
  opener.addEventListener('click', () => picker.click());

  // In a row to the left of "Save take" in the band above the scene, or below it in the band
  // to its right; each only where it fits beside the scene.
  const GAP = 8;
  function place() {
    if (!save || save.hidden) {
      share.hidden = opener.hidden = true;
      return;
    }
    const r = save.getBoundingClientRect();
    const c = document.getElementById('canvas').getBoundingClientRect();
    const scale = Math.min(c.width / 614, c.height / 1000);
    const sceneTop = c.top + (c.height - 1000 * scale) / 2;
    const sceneLeft = c.left + (c.width - 614 * scale) / 2;
    const above = r.bottom <= sceneTop + 0.5;
    [share, opener].forEach((b, i) => {
      b.style.cssText = save.style.cssText;
      const left = above ? r.left - (i + 1) * (r.width + GAP) : r.left;
      const top = above ? r.top : r.top + (i + 1) * (r.height + GAP);
      b.style.left = `${left}px`;
      b.style.top = `${top}px`;
      b.hidden = above ? left < Math.max(sceneLeft, 0) : top + r.height > window.innerHeight;
    });
  }
  window.addEventListener('resize', place);
  place();
})();
