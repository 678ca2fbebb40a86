// How a compressed sound file's frames map onto the sound, as its "nay-pad=..." comment says
// (ogg_reader.h describes the words). The reader decodes the whole stream, then hands the
// frames to cutSound, which drops the padding and builds the sound, a loop's wrap blended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio {

struct OggLayout {
  bool given = false;  // false: the whole stream is the sound
  long pad = 0;        // frames of padding before and after the sound
  long frames = 0;     // the sound's frames
  long join = 0;       // frames blended where a loop wraps
};

// Reads the layout from one comment (libsndfile files it as COMMENT=...). A comment without
// "nay-pad=" leaves `layout` as it is and succeeds; one that has it but does not add up (a
// blend longer than what it blends, an unknown word) fails.
bool readLayout(const char* comment, OggLayout* layout);

// Builds the sound from `decoded` (interleaved, `channels` wide) as `layout` says, into `out`.
// Fails with the reason in `why` when the stream's length is not what the layout expects.
bool cutSound(std::vector<std::int16_t> decoded, int channels, const OggLayout& layout,
              std::vector<std::int16_t>* out, std::string* why);

}  // namespace audio
