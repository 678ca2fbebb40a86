// The few calls of classic WebDriver (HTTP and JSON) that the browser tests make of a driver
// such as WebKitWebDriver: a session, navigation, scripts, pointer actions, the window's size
// and a screenshot.
import { createServer } from 'node:net';

// A free port on the loopback address (asked of the system, then let go for the driver).
export function freePort() {
  return new Promise((ok, fail) => {
    const s = createServer();
    s.once('error', fail);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => ok(port));
    });
  });
}

export class WebDriverError extends Error {}

async function call(base, method, path, body) {
  const r = await fetch(base + path, {
    method, headers: { 'content-type': 'application/json; charset=utf-8' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await r.text();
  let value = null;
  try { value = JSON.parse(text).value; } catch { value = text; }
  if (!r.ok) {
    const what = value?.message || value?.error || text;
    throw new WebDriverError(`${method} ${path}: ${r.status} ${what}`);
  }
  return value;
}

// Waits until the driver at `port` answers /status (at most `ms`).
export async function waitForDriver(port, ms = 15000) {
  const base = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + ms;
  for (;;) {
    try {
      await call(base, 'GET', '/status');
      return;
    } catch (e) {
      if (Date.now() > deadline) throw new WebDriverError(`no WebDriver on port ${port}: ${e.message}`);
      await new Promise((ok) => setTimeout(ok, 100));
    }
  }
}

// A session on the driver at `port` with these capabilities (alwaysMatch).
export async function newSession(port, capabilities) {
  const base = `http://127.0.0.1:${port}`;
  const made = await call(base, 'POST', '/session', { capabilities: { alwaysMatch: capabilities } });
  const at = `/session/${made.sessionId}`;
  const s = (method, path, body) => call(base, method, at + path, body);
  return {
    capabilities: made.capabilities,
    goto: (url) => s('POST', '/url', { url }),
    reload: () => s('POST', '/refresh', {}),
    // The script's body runs as a function of `args`; a promise it returns is waited for.
    execute: (script, args = []) => s('POST', '/execute/sync', { script, args }),
    actions: (actions) => s('POST', '/actions', { actions }),
    releaseActions: () => s('DELETE', '/actions'),
    setWindowRect: (rect) => s('POST', '/window/rect', rect),
    screenshot: async () => Buffer.from(await s('GET', '/screenshot'), 'base64'),
    timeouts: (t) => s('POST', '/timeouts', t),
    close: () => s('DELETE', ''),
  };
}
