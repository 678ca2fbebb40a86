// Keeping a take on the page: window.nay.exportTake() gives the take held now as two Blobs (a
// WAV and a MIDI file; nay_takes.js adds the take file), and a small button beside the scene,
// never over it, hands them to the phone's share sheet where the browser can share files, or
// downloads them.
'use strict';

(function () {
  const nay = window.nay || (window.nay = {});
  const WAV = '/tmp/nay-take.wav';   // as kTakeWavPath in export_api.h
  const MIDI = '/tmp/nay-take.mid';  // as kTakeMidiPath
  const SCENE_W = 614, SCENE_H = 1000;
  const BUTTON_H = 36, BUTTON_W = 120, GAP = 8;

  function takeFile(path, type) {
    const bytes = Module.FS.readFile(path);
    Module.FS.unlink(path);
    return new Blob([bytes], { type });
  }

  // {wav, midi} as Blobs, or null while no take is held.
  nay.exportTake = function () {
    if (typeof Module === 'undefined' || typeof Module._nay_export_take !== 'function') return null;
    const done = Module._nay_export_take();
    if (done === 0) return null;
    if (done !== 1) throw new Error('the take could not be written');
    return { wav: takeFile(WAV, 'audio/wav'), midi: takeFile(MIDI, 'audio/midi') };
  };

  function stamp() {
    const d = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `nay-take-${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}-` +
           `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
  }

  function download(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }

  const button = document.createElement('button');
  button.id = 'take-export';
  button.type = 'button';
  button.textContent = 'Save take';
  button.hidden = true;
  Object.assign(button.style, {
    position: 'absolute', width: `${BUTTON_W}px`, height: `${BUTTON_H}px`, border: '0',
    borderRadius: '4px', background: '#3e2818', color: '#f6eedc', font: '15px sans-serif',
    padding: '0', cursor: 'pointer', touchAction: 'manipulation',
  });
  // Below the house-ad card in the page's order, so a shown card covers it.
  const card = document.getElementById('ad-card');
  document.body.insertBefore(button, card);

  const safe = document.createElement('div');
  Object.assign(safe.style, {
    position: 'absolute', visibility: 'hidden', pointerEvents: 'none',
    paddingTop: 'env(safe-area-inset-top)', paddingRight: 'env(safe-area-inset-right)',
  });
  document.body.appendChild(safe);

  // Where the letterboxed scene leaves room: the band above it (below any notch), else the
  // band to its right. With no room outside the scene the button stays hidden.
  function place() {
    const w = window.innerWidth, h = window.innerHeight;
    const scale = Math.min(w / SCENE_W, h / SCENE_H);
    const top = (h - SCENE_H * scale) / 2, side = (w - SCENE_W * scale) / 2;
    const safeTop = parseFloat(getComputedStyle(safe).paddingTop) || 0;
    const safeRight = parseFloat(getComputedStyle(safe).paddingRight) || 0;
    if (top - safeTop >= BUTTON_H + 2 * GAP) {
      button.style.top = `${safeTop + (top - safeTop - BUTTON_H) / 2}px`;
      button.style.left = `${w - side - BUTTON_W - GAP}px`;
      button.hidden = false;
    } else if (side - safeRight >= BUTTON_W + 2 * GAP) {
      button.style.top = `${top + GAP}px`;
      button.style.left = `${w - side + (side - safeRight - BUTTON_W) / 2}px`;
      button.hidden = false;
    } else {
      button.hidden = true;
    }
  }
  window.addEventListener('resize', place);
  place();

  function say(text) {
    button.textContent = text;
    setTimeout(() => { button.textContent = 'Save take'; }, 2000);
  }

  button.addEventListener('click', () => {
    let take = null;
    try {
      take = nay.exportTake();
    } catch (e) {
      say('Not saved');
      return;
    }
    if (!take) {
      say('No take yet');
      return;
    }
    const name = stamp();
    const files = [new File([take.wav], `${name}.wav`, { type: 'audio/wav' }),
                   new File([take.midi], `${name}.mid`, { type: 'audio/midi' })];
    // The take file too (nay_takes.js): where the share sheet will not take it, it is
    // downloaded beside the two it does take.
    if (take.take) files.push(new File([take.take], `${name}.naytake`, { type: take.take.type }));
    const can = (f) => navigator.canShare && navigator.canShare({ files: f });
    const shared = can(files) ? files : can(files.slice(0, 2)) ? files.slice(0, 2) : [];
    if (shared.length > 0) navigator.share({ files: shared, title: 'Nay take' }).catch(() => {});
    for (const f of files) if (!shared.includes(f)) download(f, f.name);
  });
})();
