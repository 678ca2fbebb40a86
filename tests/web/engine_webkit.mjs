// WebKitGTK behind the engines' interface (browser.mjs): Debian's WebKitWebDriver driving its
// MiniBrowser (from libwebkit2gtk-4.1-0) in classic WebDriver, under an X server and with a
// PulseAudio null sink of the test's own.
//
// WebKitGTK's driver has no touch input: a "touch" pointer in its actions arrives as a mouse.
// So touch() makes TouchEvents in the page (document.createTouch, the one way WebKit gives to
// build a Touch) and dispatches them to the element under each finger, where the page's own
// touch handlers take them as from a touch screen; and tap() presses the mouse (one finger,
// and the trusted gesture that lets the page start its sound) until the page has seen a
// finger, and a made-up finger after that: a page that has seen touch ignores the mouse, as
// it must ignore the mouse events a browser makes up from a tap. click() on a button is the
// mouse. What is not tested here is WebKit's turning of a real touch screen's contacts into
// touch events.
import { readdirSync, existsSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { onPath, startChild, startNullSink, startXvfb, stop } from './private_devices.mjs';
import { freePort, newSession, waitForDriver } from './webdriver.mjs';

// MiniBrowser lies beside the WebKitGTK library, under the machine's multiarch folder.
function findMiniBrowser() {
  for (const arch of existsSync('/usr/lib') ? readdirSync('/usr/lib') : []) {
    for (const api of ['webkit2gtk-4.1', 'webkit2gtk-4.0']) {
      const p = join('/usr/lib', arch, api, 'MiniBrowser');
      if (existsSync(p)) return p;
    }
  }
  return null;
}

// In the page: TouchEvents for fingers `ps` going `type` ('touchstart', 'touchmove',
// 'touchend'), sent to the element under each finger where it first came down, with the
// fingers still held (window.nayTouchHeld) as the event's other touches.
function sendTouches([type, ps]) {
  const held = (window.nayTouchHeld ??= new Map());
  const touchOf = (p, target) => document.createTouch(window, target, p.id, p.x, p.y, p.x, p.y);
  const changed = ps.map((p) => {
    const target = held.get(p.id)?.target ?? document.elementFromPoint(p.x, p.y) ?? document.body;
    return { id: p.id, target, touch: touchOf(p, target) };
  });
  for (const c of changed) {
    if (type === 'touchend') held.delete(c.id);
    else held.set(c.id, { target: c.target, touch: c.touch });
  }
  const list = (ts) => document.createTouchList(...ts);
  const all = [...held.values()];
  for (const target of new Set(changed.map((c) => c.target))) {
    const e = new TouchEvent(type, {
      touches: list(all.map((h) => h.touch)),
      targetTouches: list(all.filter((h) => h.target === target).map((h) => h.touch)),
      changedTouches: list(changed.filter((c) => c.target === target).map((c) => c.touch)),
      bubbles: true, cancelable: true, composed: true,
    });
    target.dispatchEvent(e);
  }
}

// In the page: errors raised from now on, kept for errors().
function watchErrors() {
  if (window.nayTestErrors) return;
  window.nayTestErrors = [];
  window.addEventListener('error', (e) => window.nayTestErrors.push(String(e.message || e)));
  window.addEventListener('unhandledrejection', (e) => window.nayTestErrors.push(String(e.reason)));
}

export async function launch({ viewport }) {
  const driver = onPath('WebKitWebDriver');
  if (!driver) return { missing: 'WebKitWebDriver is not installed (Debian package: webkit2gtk-driver)' };
  const binary = findMiniBrowser();
  if (!binary) return { missing: 'MiniBrowser is not installed (Debian package: libwebkit2gtk-4.1-0)' };
  const parts = [];
  const end = async () => {
    for (const p of parts.reverse()) await p();
    parts.length = 0;
  };
  try {
    const x = await startXvfb();
    if (x.missing) return { missing: x.missing };
    parts.push(x.stop);
    const sound = await startNullSink();
    if (sound.missing) { await end(); return { missing: sound.missing }; }
    parts.push(sound.stop);
    const port = await freePort();
    const child = startChild(driver, [`--port=${port}`], {
      // No session bus here: WebKit would try to start one for every web process.
      env: { ...process.env, ...sound.env, DISPLAY: x.display, DBUS_SESSION_BUS_ADDRESS: 'disabled:' },
    });
    parts.push(() => stop(child));
    let said = '';
    child.stderr.on('data', (d) => { said = (said + d).slice(-4000); });
    await waitForDriver(port);
    const session = await newSession(port, {
      'webkitgtk:browserOptions': { binary, args: ['--automation'] },
    });
    parts.push(() => session.close().catch(() => {}));
    // The window's size is its outer size, with the browser's bar above the page; made again
    // so that the page gets the viewport asked for. (MiniBrowser's window is at least 447 px
    // wide, its bar's width.)
    await session.goto('about:blank');
    await session.setWindowRect({ x: 0, y: 0, ...viewport });
    // A window not yet laid out may say an outer size of 0 (on a loaded machine): asked again
    // until the bar's size makes sense.
    let bar = null;
    for (let i = 0; i < 40 && !bar; i++) {
      const [w, h] = await session.execute('return [outerWidth - innerWidth, outerHeight - innerHeight]');
      if (w >= 0 && h >= 0) bar = { w, h };
      else await new Promise((ok) => setTimeout(ok, 50));
    }
    if (!bar) throw new Error('webkit: the window never said its outer size');
    await session.setWindowRect({ x: 0, y: 0, width: Math.round(viewport.width + bar.w),
                                  height: Math.round(viewport.height + bar.h) });
    const run = async (fn, arg) => session.execute(`return (${fn}).apply(null, arguments)`, [arg]);
    const mouse = (steps) => session.actions([{ type: 'pointer', id: 'mouse',
      parameters: { pointerType: 'mouse' }, actions: steps }]);
    let touched = false;  // since the page was loaded
    const tab = {
      eval: run,
      touch(type, ps) {
        touched = true;
        return run(sendTouches, [{ start: 'touchstart', move: 'touchmove', end: 'touchend' }[type],
          ps.map((p) => ({ id: p.id, x: p.x, y: p.y }))]);
      },
      async tap(px, py, hold) {
        if (touched) {
          await tab.touch('start', [{ id: 90, x: px, y: py }]);
          await hold?.();
          await tab.touch('end', [{ id: 90, x: px, y: py }]);
          return;
        }
        await mouse([{ type: 'pointerMove', x: Math.round(px), y: Math.round(py), origin: 'viewport' },
          { type: 'pointerDown', button: 0 }]);
        await hold?.();
        await mouse([{ type: 'pointerUp', button: 0 }]);
      },
      // A button takes the mouse whatever the scene has seen; made-up touches make no click.
      click: (px, py) => mouse([{ type: 'pointerMove', x: Math.round(px), y: Math.round(py), origin: 'viewport' },
        { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 50 }, { type: 'pointerUp', button: 0 }]),
      async goto(url) { await session.goto(url); touched = false; await run(watchErrors); },
      async reload() { await session.reload(); touched = false; await run(watchErrors); },
      async screenshot(path) { writeFileSync(path, await session.screenshot()); },
      errors: () => run(() => window.nayTestErrors ?? []),
      downloads: null,
    };
    return {
      name: 'webkit', version: session.capabilities.browserVersion, touch: 'script', tapBy: 'mouse',
      streams: () => sound.streams(),
      async open(url) { await tab.goto(url); return tab; },
      close: end,
      driverLog: () => said,
    };
  } catch (e) {
    await end();
    throw e;
  }
}
