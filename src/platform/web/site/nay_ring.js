// The sound ring between the mixer (the page's main thread) and the audio callback of the
// ScriptProcessor fallback (with worklets, the mixer runs in the worklet and needs no ring). Positions count 48 kHz frames
// from the start of the sound; the reader follows the device's clock, resampling linearly
// when the device does not run at 48 kHz. Nothing here allocates after construction.
'use strict';

globalThis.NayRing = class NayRing {
  // `frames`: capacity; `outputRate`: the device's sample rate.
  constructor(frames, outputRate) {
    this.frames = frames;
    this.data = new Float32Array(frames * 2);
    this.step = 48000 / outputRate;  // source frames per device frame
    this.readPos = 0;   // fractional source frame the device is at
    this.writePos = 0;  // source frames written
    this.underruns = 0;  // device buffers that found the ring short
    this.peak = 0;       // the loudest sample played since the page last asked
  }

  // Interleaved stereo frames from the mixer.
  push(samples) {
    const n = samples.length >> 1;
    // After an underrun the device's clock is past the end of the sound: the mixer starts
    // again from now, and so does the ring.
    const now = Math.floor(this.readPos);
    if (this.writePos < now) this.writePos = now;
    let w = this.writePos % this.frames;
    for (let i = 0; i < n; i++) {
      this.data[w * 2] = samples[i * 2];
      this.data[w * 2 + 1] = samples[i * 2 + 1];
      if (++w === this.frames) w = 0;
    }
    this.writePos += n;
    // More than the ring holds: the oldest unread frames are lost.
    if (this.writePos - now > this.frames) this.readPos = this.writePos - this.frames;
  }

  // Fills one buffer of the device (two channels); silence where nothing was mixed.
  pull(left, right) {
    const len = left.length;
    const cap = this.frames;
    let missing = false;
    let peak = this.peak;
    for (let i = 0; i < len; i++) {
      const p = this.readPos;
      const f = Math.floor(p);
      if (f + 1 < this.writePos || (this.step === 1 && f < this.writePos)) {
        const t = p - f;
        const a = (f % cap) * 2;
        const b = ((f + 1) % cap) * 2;
        left[i] = this.data[a] + (this.data[b] - this.data[a]) * t;
        right[i] = this.data[a + 1] + (this.data[b + 1] - this.data[a + 1]) * t;
        peak = Math.max(peak, Math.abs(left[i]), Math.abs(right[i]));
      } else {
        left[i] = 0;
        right[i] = 0;
        missing = true;
      }
      this.readPos = p + this.step;
    }
    this.peak = peak;
    if (missing) this.underruns++;
  }

  // What the page shows of the sound: underruns so far and the peak since the last call.
  takeStats() {
    const stats = { underruns: this.underruns, peak: this.peak };
    this.peak = 0;
    return stats;
  }
};
