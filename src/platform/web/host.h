// The page: what the C++ side asks of the JavaScript host (site/nay_host.js). Each call is
// a thin bridge; the page owns the canvas, Web Audio and the house-ad elements.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/sample_bank.h"
#include "platform/common/house_ads.h"
#include "render/image.h"

namespace web::host {

struct ElementRect {
  double left = 0, top = 0, width = 0, height = 0;  // CSS pixels of the viewport
};

// The canvas element's box on the page.
ElementRect canvasRect();
double viewportWidth();
double viewportHeight();
bool online();
bool touchDevice();  // the browser reports touch points
void openUrl(const std::string& url);

// Puts the parts `rects` of `rgba` (width x height, straight alpha) on the canvas (the software
// renderer's way); the rest of the canvas keeps what it shows.
void present(const std::uint8_t* rgba, int width, int height,
             const std::vector<render::PixelRect>& rects);
// An animation frame is over: `steps` steps of the game ran, and the canvas was drawn on
// (`painted`) or rests. The page's own per-frame work runs here, in the game's one loop.
void frameDone(int steps, bool painted);
// Whether the page chose WebGL (else the software renderer: ?gl=0, no WebGL context, or a
// WebGL the CPU draws), with why.
bool glChosen(std::string* why);
// How the scene is drawn ("webgl" or "software"), said once on the console with `why`.
void sayRenderer(const std::string& kind, const std::string& why);
// The pictures' set the page fetched (1, 2 or 3: pictures/, pictures@2x/, pictures@3x/).
int pictureDensity();
// The canvas's device pixels per CSS pixel.
double devicePixelRatio();
// A test's capture: the scene as WebGL drew it and as the software renderer paints the same
// list, both RGBA; `gl` is null without WebGL.
void captured(const std::uint8_t* gl, int glW, int glH, const std::uint8_t* sw, int swW, int swH);
// Shows or hides the interstitial card and the banner strip.
void showAds(bool card, const common::BannerRect& banner);

// The mixer runs in the audio worklet (decided before main runs): the page posts commands
// to it; otherwise the page mixes for the ScriptProcessor fallback, or there is no sound.
bool audioInWorklet();
// The worklet's device plays, or is about to (a resume asked for on a gesture).
bool audioRunning();
// Every sound is decoded and in the bank where the mixer is (the worklet's, or the fallback's
// on this thread): touches may play. True at once where the page has no sound at all.
bool soundsReady();
// Says on the page (or stops saying) that a touch waits for the sounds to be ready.
void sayWaitingForSounds(bool waiting);
// The sounds of the site's bank (its build's list), and the name of the file that fills the
// bank's place `index` ("snd_a1" for sounds/snd_a1.ogg; "" where no file does).
int soundBankSize();
std::string soundFileName(int index);
// Posts `records` packed records (core/command_wire.h) to the worklet.
void audioPost(const std::uint32_t* records, int count);
// Moves up to `most` end notices (sound, epoch pairs) the worklet sent back into `out`;
// their count.
int audioTakeNotices(std::uint32_t* out, int most);

// Frames the audio device has played (48 kHz frames), or -1 while sound is not running.
double audioPlayed();
// How far ahead of the device the page wants the mixer to run, in frames.
int audioLead();
// Hands `frames` interleaved stereo frames to the audio callback's ring.
void audioPush(const float* samples, int frames);

// The page's workers decoded the picture file `path` (under the game's /assets): its pixels,
// as render::decodePng would give them. False when the page has no such picture.
bool decodedPicture(const std::string& path, render::Image* out);
// The game has read its pictures: the page lets the decoded ones go.
void forgetDecodedPictures();

// Start-up failed: the page says why instead of showing the scene.
void fail(const std::string& message);

}  // namespace web::host
