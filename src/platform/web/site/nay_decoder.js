// A web worker of the page's decoding, off its main thread (nay_decode.wasm: the game's own
// Ogg Vorbis reader and PNG codec):
//  - a sound file becomes 16-bit PCM, sent straight to where the mixer is (the audio worklet,
//    or the page without worklets) over the port the page gave this worker;
//  - a picture becomes its RGBA pixels, sent to the page, which hands them to the game.
// Buffers are handed over, never copied again. The page hears of each sound done, or of a file
// the decoder refused (its message names the file).
//
// Messages: { codec: bytes of nay_decode.wasm, bank: MessagePort }, then { index, path, bytes }
// for each sound and { picture: path, bytes } for each picture.
'use strict';

let ready = null;  // the decoder's exports, once instantiated
let bank = null;

// The module needs nothing from its host but a way to stop; each import is stood in for.
function stubImports(module) {
  const imports = {};
  for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
    if (kind !== 'function') continue;
    imports[from] ??= {};
    imports[from][name] = name === 'proc_exit' || name === 'abort'
      ? () => { throw new Error(`nay decoder: ${name}`); }
      : () => 0;
  }
  return imports;
}

function text(x, ptr) {
  const bytes = new Uint8Array(x.memory.buffer, ptr);
  let end = 0;
  while (bytes[end] !== 0) end++;
  return new TextDecoder().decode(bytes.slice(0, end));
}

// Hands the file to the decoder and runs `read` on it (nay_decode_ogg or nay_decode_png): null
// when it read, or the decoder's refusal (naming the file), the decoder let go of either way.
function run(x, path, bytes, read) {
  const named = new TextEncoder().encode(path);
  new Uint8Array(x.memory.buffer, x.nay_decode_name(named.length), named.length).set(named);
  new Uint8Array(x.memory.buffer, x.nay_decode_input(bytes.byteLength), bytes.byteLength)
    .set(bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes));
  if (read() === 1) return null;
  const error = text(x, x.nay_decode_error());
  x.nay_decode_release();
  return error;
}

async function decode({ index, path, bytes }) {
  const x = await ready;
  const error = run(x, path, bytes, x.nay_decode_ogg);
  if (error !== null) { postMessage({ failed: index, error }); return; }
  const channels = x.nay_decode_channels(), frames = x.nay_decode_frames();
  const pcm = new Int16Array(x.memory.buffer, x.nay_decode_samples(), channels * frames).slice();
  x.nay_decode_release();
  bank.postMessage({ index, channels, frames, pcm }, [pcm.buffer]);
  postMessage({ decoded: index });
}

async function picture({ picture: path, bytes }) {
  const x = await ready;
  const error = run(x, path, bytes, x.nay_decode_png);
  if (error !== null) { postMessage({ pictureFailed: path, error }); return; }
  const width = x.nay_decode_width(), height = x.nay_decode_height();
  const rgba = new Uint8Array(x.memory.buffer, x.nay_decode_pixels(), width * height * 4).slice();
  x.nay_decode_release();
  postMessage({ picture: path, width, height, rgba }, [rgba.buffer]);
}

onmessage = (e) => {
  const m = e.data;
  // A decoded picture's pixels, handed back once read: let go with this worker.
  if (m instanceof ArrayBuffer) return;
  if (m.codec) {
    bank = m.bank;
    ready = WebAssembly.compile(m.codec).then(async (module) => {
      const x = (await WebAssembly.instantiate(module, stubImports(module))).exports;
      if (x._initialize) x._initialize();
      return x;
    });
    ready.catch((err) => postMessage({ broken: String(err) }));
    return;
  }
  if (m.picture) {
    picture(m).catch((err) => postMessage({ pictureFailed: m.picture, error: `${m.picture}: ${err}` }));
    return;
  }
  decode(m).catch((err) => postMessage({ failed: m.index, error: `${m.path}: ${err}` }));
};
