// A browser under test gets a display and a sound device of its own, started here and gone
// with the test: an X server (Xvfb) for a browser that has no headless mode, and a PulseAudio
// server whose one sink is a null sink, for a browser that would otherwise find no sound device
// and leave its AudioContext suspended. Neither touches the machine's own display or sound.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// The first of `names` on the PATH, or null.
export function onPath(...names) {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of names) if (dir && existsSync(join(dir, name))) return join(dir, name);
  }
  return null;
}

// Ends a child started with `detached` (its own process group) and all it started.
function endGroup(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  try { process.kill(-child.pid, 'SIGTERM'); } catch { /* gone already */ }
}

// Children still running when the test's process exits are ended with it.
const running = new Set();
process.on('exit', () => { for (const c of running) endGroup(c); });
function track(child) {
  running.add(child);
  child.on('exit', () => running.delete(child));
  return child;
}

// Stops `child` and waits (at most `ms`) for it to be gone.
export async function stop(child, ms = 5000) {
  if (!child) return;
  if (child.exitCode === null && child.signalCode === null) {
    const gone = new Promise((ok) => child.once('exit', ok));
    endGroup(child);
    await Promise.race([gone, sleep(ms)]);
    if (child.exitCode === null && child.signalCode === null) {
      try { process.kill(-child.pid, 'SIGKILL'); } catch { /* gone */ }
    }
  }
  running.delete(child);
}

// Starts `cmd args` in a process group of its own, for stop().
export function startChild(cmd, args, options = {}) {
  return track(spawn(cmd, args, { detached: true, stdio: ['ignore', 'ignore', 'pipe'], ...options }));
}

// An X server on a free display: { display: ':N', stop() }, or { missing }.
export async function startXvfb({ width = 1280, height = 1024 } = {}) {
  if (!onPath('Xvfb')) return { missing: 'Xvfb is not installed (Debian package: xvfb)' };
  const child = startChild('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`,
    '-nolisten', 'tcp', '-noreset'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let said = '', err = '';
  child.stderr.on('data', (d) => { err += d; });
  const display = await new Promise((ok) => {
    child.stdio[3].on('data', (d) => {
      said += d;
      if (said.includes('\n')) ok(`:${said.trim()}`);
    });
    child.once('exit', () => ok(null));
    setTimeout(() => ok(null), 10000);
  });
  if (!display) {
    await stop(child);
    return { missing: `Xvfb did not start: ${err.trim().split('\n').slice(-2).join(' ')}` };
  }
  return { display, stop: () => stop(child) };
}

// A PulseAudio server of the test's own, with a null sink as its default:
// { env: { PULSE_SERVER, ... } to give the browser, stop() }, or { missing }.
export async function startNullSink() {
  if (!onPath('pulseaudio')) return { missing: 'pulseaudio is not installed (Debian package: pulseaudio)' };
  const dir = mkdtempSync(join(tmpdir(), 'nay-pulse-'));
  const socket = join(dir, 'native');
  // Its state, cookie and runtime files stay in `dir`; it never exits for being idle.
  const env = { ...process.env, HOME: dir, PULSE_RUNTIME_PATH: dir, PULSE_STATE_PATH: dir,
                XDG_CONFIG_HOME: dir, XDG_RUNTIME_DIR: dir };
  delete env.PULSE_SERVER;
  const child = startChild('pulseaudio', ['--daemonize=no', '-n', '--exit-idle-time=-1',
    '--use-pid-file=no', '--log-target=stderr', '--log-level=error', '--disallow-module-loading',
    '-L', 'module-null-sink sink_name=nay_null',
    '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`], { env });
  let err = '';
  child.stderr.on('data', (d) => { err += d; });
  const done = () => { rmSync(dir, { recursive: true, force: true }); };
  for (let i = 0; i < 100 && !existsSync(socket) && child.exitCode === null; i++) await sleep(50);
  if (!existsSync(socket)) {
    await stop(child);
    done();
    return { missing: `pulseaudio did not start: ${err.trim().split('\n').slice(-2).join(' ')}` };
  }
  return {
    env: { PULSE_SERVER: `unix:${socket}` },
    // What is playing into the null sink now (one line per stream), for a test's report.
    streams() {
      const r = spawnSync('pactl', ['list', 'short', 'sink-inputs'],
        { env: { ...process.env, PULSE_SERVER: `unix:${socket}` }, encoding: 'utf8' });
      return r.status === 0 ? r.stdout.trim().split('\n').filter(Boolean) : null;
    },
    async stop() { await stop(child); done(); },
  };
}
