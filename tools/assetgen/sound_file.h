// Writes mono samples as a 48 kHz 16-bit WAV file, scaled to a peak level, and the same
// samples as an Ogg Vorbis file beside it (name.ogg) for the browser, where size counts.
#pragma once

#include <string>
#include <vector>

#include "recipes.h"

namespace assetgen {

// Full scale of 16-bit PCM; nothing written reaches above -1 dBFS of it.
inline constexpr double kMaxPeakDb = -1.0;

// Vorbis quality (0 to 1) of the compressed copies, by kind of sound: what keeps each clean
// on a phone's speaker. The shouts and cues, short and varied, and the title tune (heard
// alone) take 0.4: a tone's decoded spectrum then stays within about 0.6 dB of the WAV's,
// third-octave band by band up to 10 kHz (0.8 dB at 0.2; 1.0 to 1.3 dB at 0, where it starts
// to give). The backing sits 6 LU under the playing and takes 0.3. (The pads have no files:
// the mixer plays them from their recipes.)
double oggQuality(Loudness level);
// Frames the compressed copy carries before and after the sound: for a looping sound its own
// end before it and its start after it, as heard when it wraps; for any other, silence. The
// reader drops them again; the codec's blocks then never meet the sound's edges.
inline constexpr int kOggPadFrames = 4800;
// Frames at a looping sound's end that the reader blends into the decoded padding before its
// start (ogg_reader.h): 20 ms, long enough that the blend itself is smooth.
inline constexpr int kOggJoinFrames = 960;

// How the compressed copy of a sound is made.
struct OggCopy {
  bool loops = false;  // padded with its own ends (see kOggPadFrames)
  double quality = 0.4;
};

// Scales `samples` so that the loudest one sits at `peakDb` dBFS (which must be at most
// kMaxPeakDb) and writes them to `path` (a .wav name) and to the same name with .ogg, as `ogg`
// says. Refuses empty, silent or non-finite input, with a message.
bool writeSound(const Samples& samples, double peakDb, const std::string& path, const OggCopy& ogg,
                std::string* error);

// The frames an Ogg copy holds: `pcm` with kOggPadFrames of padding each side, as described
// above (a loop shorter than the padding wraps round more than once).
std::vector<short> paddedForOgg(const std::vector<short>& pcm, bool loops);

}  // namespace assetgen
