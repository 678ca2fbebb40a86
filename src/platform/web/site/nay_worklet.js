// The audio callback: an AudioWorklet that plays what the main thread mixed into its ring.
// It never allocates, locks or waits: chunks arrive as messages between callbacks.
'use strict';

class NayFeed extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.ring = new NayRing(options.processorOptions.ringFrames, sampleRate);
    this.port.onmessage = (e) => this.ring.push(e.data);
  }

  process(inputs, outputs) {
    const out = outputs[0];
    this.ring.pull(out[0], out.length > 1 ? out[1] : out[0]);
    return true;
  }
}

registerProcessor('nay-feed', NayFeed);
