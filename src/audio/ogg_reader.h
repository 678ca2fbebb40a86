// Ogg Vorbis sound files, as the browser build ships them (assetgen writes one beside each
// WAV file). A file may carry the comment "nay-pad=P frames=N": its sound is then the N frames
// after the first P (the padding around it only helps the codec at the sound's edges) and
// must decode to exactly P + N + P frames. Without it the whole stream is the sound.
// A looping sound's comment goes on " join=J": its padding before holds its own end, and its
// last J frames are blended into that decoded lead-in, which the codec rendered as running
// straight on into the first frame. Its end and start were coded far apart, so their coding
// errors differ; the blend makes the wrap as continuous as any other step of the stream.
//
// Before decoding, the container is checked page by page (ogg_pages.h): a file cut short or
// damaged is refused with a message naming it, never decoded into noise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/ogg_layout.h"
#include "audio/wav.h"

namespace audio {

// Decodes a whole file already in memory into 48 kHz int16 frames (mono or stereo); `name`
// labels messages; `layout`, if given, gets what the file's comment said. On failure returns
// false, leaves `out` untouched and says why in `error`.
bool parseOgg(const std::vector<std::uint8_t>& bytes, const std::string& name, Sample* out,
              std::string* error, OggLayout* layout = nullptr);

// Reads and decodes `path`, as parseOgg.
bool readOgg(const std::string& path, Sample* out, std::string* error, OggLayout* layout = nullptr);

}  // namespace audio
