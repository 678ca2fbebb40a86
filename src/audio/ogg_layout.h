// How a compressed sound file's frames map onto the sound, as its "nay-pad=..." comment says
// (ogg_reader.h describes the words). The reader decodes the whole stream, then hands the
// frames to cutSound, which drops the padding and builds the sound: a loop's wrap blended, a
// held stretch repeated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio {

struct OggLayout {
  bool given = false;  // false: the whole stream is the sound
  long pad = 0;        // frames of padding before and after what the file carries
  long frames = 0;     // the sound's frames, every repeat of a held stretch counted
  long join = 0;       // frames blended where a loop wraps or a held stretch repeats
  long hold = 0;       // a held stretch: its first period starts at this frame...
  long period = 0;     // ...and is this long (0: nothing repeats)...
  long repeats = 0;    // ...and follows itself this many more times

  // Frames the file carries between its paddings.
  long carried() const { return frames - repeats * period; }
};

// Reads the layout from one comment (libsndfile files it as COMMENT=...). A comment without
// "nay-pad=" leaves `layout` as it is and succeeds; one that has it but does not add up (a
// stretch outside the sound, a blend longer than what it blends, an unknown word) fails.
bool readLayout(const char* comment, OggLayout* layout);

// Builds the sound from `decoded` (interleaved, `channels` wide) as `layout` says, into `out`.
// Fails with the reason in `why` when the stream's length is not what the layout expects.
bool cutSound(std::vector<std::int16_t> decoded, int channels, const OggLayout& layout,
              std::vector<std::int16_t>* out, std::string* why);

}  // namespace audio
