// Prints the length of the link the page makes for a take file on a site at ADDRESS: the
// page's own encoding (site/nay_takes.js, raw DEFLATE through node's CompressionStream as
// through the browser's), not a copy of it.
//
//   node bench/take_link.mjs TAKE_FILE [ADDRESS]
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const codec = require('../src/platform/web/site/nay_takes.js');
const [file, address = 'https://example.org/nay/'] = process.argv.slice(2);
const fragment = await codec.encode(new Uint8Array(readFileSync(file)));
console.log((address + fragment).length);
