// The audio callback: an AudioWorklet that plays what the main thread mixed into its ring.
// It never allocates, locks or waits: chunks arrive as messages between callbacks.
'use strict';

class NayFeed extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.ring = new NayRing(options.processorOptions.ringFrames, sampleRate);
    this.chunks = 0;
    // Between callbacks: the mixed chunk goes into the ring, and about twice a second the
    // page hears how the sound is going.
    this.port.onmessage = (e) => {
      this.ring.push(e.data);
      if (++this.chunks % 30 === 0) this.port.postMessage(this.ring.takeStats());
    };
  }

  process(inputs, outputs) {
    const out = outputs[0];
    this.ring.pull(out[0], out.length > 1 ? out[1] : out[0]);
    return true;
  }
}

registerProcessor('nay-feed', NayFeed);
