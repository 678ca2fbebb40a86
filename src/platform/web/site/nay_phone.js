// A phone's habits on the page: the scene laid out inside the safe area and clear of the
// banner, the bars beside it in the scene's backdrop, a hint to turn the phone upright where
// landscape would shrink this portrait instrument, and a screen wake lock while playing.
// window.nayPhone is what the C++ side (phone_page.cpp) and nay_host.js call; window.nay gets
// phone() for tests.
'use strict';

(function () {
  const SCENE_W = 614, SCENE_H = 1000;
  // Turning the phone upright must make the scene at least this much bigger for the hint.
  const TURN_GAIN = 1.25;
  const canvas = document.getElementById('canvas');
  const bannerEl = document.getElementById('ad-banner');

  // The safe-area insets, read through an element that CSS pads with them.
  const probe = document.createElement('div');
  probe.id = 'phone-safe-area';
  document.body.appendChild(probe);

  const hint = document.createElement('div');
  hint.id = 'phone-turn';
  hint.hidden = true;
  hint.setAttribute('role', 'alert');
  hint.innerHTML = '<div class="phone"></div><p>Turn your phone upright to play</p>';
  document.body.appendChild(hint);
  // The hint takes every touch: none reaches the scene under it, nor turns into a click.
  for (const type of ['touchstart', 'touchmove', 'touchend', 'mousedown', 'click']) {
    hint.addEventListener(type, (e) => { e.preventDefault(); e.stopPropagation(); },
      { passive: false });
  }
  // So does the banner: it lies over the page, never over a control, but a touch on it is
  // the banner's, not the scene's.
  for (const type of ['touchstart', 'touchend']) {
    bannerEl.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  }

  const state = {
    layer: { left: 0, top: 0, width: 0, height: 0 },
    scene: { left: 0, top: 0, width: 0, height: 0 },
    banner: null,  // { left, top, width, height } on the page while shown
    backdrop: null,
    hint: false,
  };

  // The game has drawn its first frame and has not failed.
  function running() {
    return Boolean(window.nay && window.nay.firstFrameMs != null && !window.nay.failed);
  }

  // The scene's box when fitted into `box`, centred (as the canvas's object-fit: contain).
  function fit(box) {
    const scale = Math.max(0, Math.min(box.width / SCENE_W, box.height / SCENE_H));
    const w = SCENE_W * scale, h = SCENE_H * scale;
    return { left: box.left + (box.width - w) / 2, top: box.top + (box.height - h) / 2,
             width: w, height: h, scale };
  }

  function overlaps(a, b) {
    return a.left < b.left + b.width && b.left < a.left + a.width &&
           a.top < b.top + b.height && b.top < a.top + a.height;
  }

  function measureLayer() {
    const s = getComputedStyle(probe);
    const inset = (side) => parseFloat(s['padding' + side]) || 0;
    const left = inset('Left'), top = inset('Top');
    const width = Math.max(0, window.innerWidth - left - inset('Right'));
    const height = Math.max(0, window.innerHeight - top - inset('Bottom'));
    return { left, top, width, height };
  }

  function colour(c) { return `rgb(${c[0]}, ${c[1]}, ${c[2]})`; }

  function layout() {
    const layer = measureLayer();
    state.layer = layer;
    // The canvas takes the safe area; where the banner would lie over the scene, the part of
    // the area above or below the banner that holds the larger scene.
    let box = layer;
    const b = state.banner;
    if (b && overlaps(fit(layer), b)) {
      const above = { ...layer, height: Math.max(0, b.top - layer.top) };
      const belowTop = b.top + b.height;
      const below = { ...layer, top: belowTop,
                      height: Math.max(0, layer.top + layer.height - belowTop) };
      box = fit(above).scale >= fit(below).scale ? above : below;
    }
    Object.assign(canvas.style, { left: box.left + 'px', top: box.top + 'px', right: 'auto',
      bottom: 'auto', width: box.width + 'px', height: box.height + 'px' });
    const scene = fit(box);
    state.scene = { left: scene.left, top: scene.top, width: scene.width, height: scene.height };

    // The bars: the backdrop's top colour above the scene, its bottom colour below, blended
    // beside it.
    if (state.backdrop) {
      const [top, bottom] = state.backdrop.map(colour);
      document.body.style.background = `linear-gradient(to bottom, ${top} 0px, ${top} ` +
        `${scene.top}px, ${bottom} ${scene.top + scene.height}px, ${bottom} 100%)`;
    }

    // Landscape on a phone: the scene would be far smaller than upright, and the banner would
    // crowd it. A wide window on a computer (fine pointer) or a tablet that gains little from
    // turning plays as it is.
    // Only over the running game: the loader's progress and any failure stay readable.
    const coarse = window.matchMedia('(pointer: coarse)').matches && running();
    const upright = fit({ left: 0, top: 0, width: layer.height, height: layer.width });
    state.hint = coarse && layer.width > layer.height &&
                 upright.scale >= TURN_GAIN * fit(layer).scale;
    hint.hidden = !state.hint;
  }

  // The banner as the C++ side places it, in the interface layer's coordinates.
  function placeBanner(shown, x, y, w, h) {
    bannerEl.hidden = !shown;
    state.banner = null;
    if (shown) {
      state.banner = { left: state.layer.left + x, top: state.layer.top + y, width: w, height: h };
      Object.assign(bannerEl.style, { left: state.banner.left + 'px', top: state.banner.top + 'px',
        width: w + 'px', height: h + 'px' });
    }
    layout();
  }

  // ---- The screen wake lock: held while the playing screen is up and the page shows. The
  // browser lets it go by itself when the page hides; it is asked for again on show.
  const lock = { sentinel: null, pending: false, error: null, wanted: false, requests: 0 };

  // -1 until the game has drawn its first frame (its exports are not callable before).
  function titleUp() {
    return running() ? window.Module._nay_title_up() : -1;
  }

  function updateWakeLock() {
    const title = titleUp();
    const wanted = title === 0 && !document.hidden;
    // A refusal (power saving, no permission) is not asked again until the wish changes.
    if (wanted !== lock.wanted) lock.error = null;
    lock.wanted = wanted;
    if (!navigator.wakeLock) { lock.error = lock.error || 'no wake lock in this browser'; return; }
    if (!wanted && lock.sentinel) {
      const s = lock.sentinel;
      lock.sentinel = null;
      s.release().catch(() => {});
    } else if (wanted && !lock.sentinel && !lock.pending && !lock.error) {
      lock.pending = true;
      lock.requests++;
      navigator.wakeLock.request('screen').then((s) => {
        lock.pending = false;
        lock.sentinel = s;
        s.addEventListener('release', () => { if (lock.sentinel === s) lock.sentinel = null; });
        updateWakeLock();  // the wish may have changed while it was asked for
      }, (e) => {
        lock.pending = false;
        lock.error = String(e);
      });
    }
  }

  // The insets may change without a resize (after a turn has been laid out, or as browser
  // bars come and go): they are looked at every few frames of the game's loop (the page has no
  // loop of its own; reading a computed style each frame costs a still screen its rest), and
  // the game's start in every frame.
  const INSETS_EVERY = 8;  // frames, about 130 ms
  let insetsWere = '', runningWas = false, sinceInsets = INSETS_EVERY;
  function frame() {
    let changed = running() !== runningWas;
    if (++sinceInsets >= INSETS_EVERY || changed) {
      sinceInsets = 0;
      const s = getComputedStyle(probe);
      const insets = `${s.paddingTop} ${s.paddingRight} ${s.paddingBottom} ${s.paddingLeft}`;
      changed ||= insets !== insetsWere;
      insetsWere = insets;
    }
    if (changed) {
      runningWas = running();
      layout();
    }
    updateWakeLock();
  }
  document.addEventListener('visibilitychange', updateWakeLock);

  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  layout();

  window.nayPhone = {
    frame,
    layer: () => state.layer,
    setBackdrop(top, bottom) { state.backdrop = [top, bottom]; layout(); },
    placeBanner,
  };
  if (window.nay) {
    window.nay.phone = () => ({
      layer: { ...state.layer }, scene: { ...state.scene },
      banner: state.banner && { ...state.banner }, hint: state.hint,
      backdrop: state.backdrop,
      wakeLock: { held: lock.sentinel !== null && !lock.sentinel.released,
                  requests: lock.requests, error: lock.error },
    });
  }
})();
