/*
 * Draws a frame's pictures and rings with WebGL as batches of textured triangles. create makes the
 * context and runs setUp; load or restore then fills one texture entry per picture through
 * uploadAll, and draw turns the list into vertices, grouped by texture and blending, that go to
 * the GPU in one buffer. The context callbacks only set flags: after a loss draw does nothing
 * until restore has rebuilt the GL objects. Calls that use GL first make this drawer's context
 * current, since GL calls act on whichever context is current.
 */
#include "platform/web/gl_drawer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "platform/common/texels.h"
#include "render/picture_sets.h"

namespace web {
namespace {

constexpr eng::Rgb kClearColour{12, 12, 18};  // as the software renderer's empty frame

// Positions in device pixels (y down) to clip space; the texel and the vertex colour are both
// premultiplied, so their product is too.
constexpr const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_rgba;
uniform vec2 u_view;
varying vec2 v_uv;
varying vec4 v_rgba;
void main() {
  gl_Position = vec4(a_pos.x * u_view.x - 1.0, 1.0 - a_pos.y * u_view.y, 0.0, 1.0);
  v_uv = a_uv;
  v_rgba = a_rgba;
})";
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_tex;
varying vec2 v_uv;
varying vec4 v_rgba;
void main() { gl_FragColor = texture2D(u_tex, v_uv) * v_rgba; })";

using common::opacity255;
using common::times;

// Returns 0 on failure, which is never a valid shader name, with the compiler's log in *why cut to
// fit the buffer.
unsigned compile(GLenum kind, const char* source, std::string* why) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    char log[512] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    *why = std::string("a shader did not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Fixed attribute locations, shared by the binding before the link and the vertex pointers after
// it.
enum Attribute : GLuint { kPos = 0, kUv = 1, kRgba = 2 };

}  // namespace

std::unique_ptr<GlDrawer> GlDrawer::create(const char* target, const eng::PictureTable& table,
                                           std::string* why) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.alpha = EM_TRUE;  // the bars beside the scene are the page's
  attrs.premultipliedAlpha = EM_TRUE;
  attrs.depth = EM_FALSE;
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_FALSE;
  attrs.majorVersion = 1;
  attrs.failIfMajorPerformanceCaveat = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(target, &attrs);
  // Valid handles are positive; zero or a negative value is an error code.
  if (ctx <= 0) {
    *why = "the browser gives no WebGL context (" + std::to_string(ctx) + ")";
    return nullptr;
  }
  // The drawer owns the context from here on, so a failed setUp destroys it through the
  // destructor.
  std::unique_ptr<GlDrawer> d(new GlDrawer(ctx, target, table));
  if (!d->setUp(why)) return nullptr;
  // The callbacks keep a raw pointer, which holds because the drawer stays at its heap address and
  // the destructor unhooks them.
  emscripten_set_webglcontextlost_callback(target, d.get(), EM_FALSE, &GlDrawer::onLost);
  emscripten_set_webglcontextrestored_callback(target, d.get(), EM_FALSE, &GlDrawer::onRestored);
  return d;
}

// Returning true keeps the browser's default from happening: for a lost context, that
// default is never giving it back.
EM_BOOL GlDrawer::onLost(int, const void*, void* self) {
  auto* d = static_cast<GlDrawer*>(self);
  d->lost_ = true;
  d->restored_ = false;
  return EM_TRUE;
}

EM_BOOL GlDrawer::onRestored(int, const void*, void* self) {
  // Only noted here; the rebuilding needs a picture bank and is done by restore.
  static_cast<GlDrawer*>(self)->restored_ = true;
  return EM_TRUE;
}

// Loads every picture or changes nothing: new textures gather in a separate list and are released
// on failure, leaving the old ones in use. Pictures are added in id order, so a picture's id is
// also its index in textures_. The storage image is shared between pictures, so a strip pointing
// into it is valid only until the next get.
template <class GetStrip>
bool GlDrawer::uploadAll(int density, std::string* error, const GetStrip& get) {
  std::vector<Texture> loaded;
  loaded.reserve(static_cast<std::size_t>(table_.size()));
  render::Image storage;
  for (eng::PictureId id = 0; id < table_.size(); ++id) {
    const eng::PictureInfo& info = table_.get(id);
    Strip strip;
    if (!get(id, info, &storage, &strip, error) || !upload(info, strip, &loaded, error)) {
      release(loaded);
      return false;
    }
  }
  // GL keeps an error until it is asked for, so one check after the loop covers the uploads of all
  // the pictures.
  if (glGetError() != GL_NO_ERROR) {
    *error = "WebGL refused a picture's texture";
    release(loaded);
    return false;
  }
  // The old set goes only once the new one is complete, so both take up GPU memory for a moment.
  release(textures_);
  textures_ = std::move(loaded);
  density_ = density;
  return true;
}

bool GlDrawer::restore(const render::PictureBank& bank, std::string* why) {
  // Lowered first, so after a failed attempt it stays down until onRestored raises it again.
  restored_ = false;
  // The lost context's names mean nothing now; the new one starts empty.
  textures_.clear();
  program_ = buffer_ = white_ = 0;
  // Forces the next draw to set the viewport and u_view again, which the new context and program
  // do not have.
  canvasW_ = canvasH_ = 0;
  if (!setUp(why)) return false;
  const bool ok =
      uploadAll(1, why,
                [&](eng::PictureId id, const eng::PictureInfo& info, render::Image*, Strip* strip,
                    std::string* error) {
                  const render::BankPicture* p = bank.find(id);
                  if (p == nullptr) {
                    *error = info.name + ": not in the picture bank";
                    return false;
                  }
                  *strip = {p->premultiplied.data(), p->frameWidth, p->frameHeight, p->opaque};
                  return true;
                });
  // Cleared last, so draw stays idle while the textures are missing or incomplete.
  if (ok) lost_ = false;
  return ok;
}

bool GlDrawer::setUp(std::string* why) {
  emscripten_webgl_make_context_current(context_);
  const unsigned vs = compile(GL_VERTEX_SHADER, kVertexShader, why);
  const unsigned fs = vs != 0 ? compile(GL_FRAGMENT_SHADER, kFragmentShader, why) : 0;
  if (fs == 0) return false;
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  // Locations take effect at link time, so they are bound before glLinkProgram.
  glBindAttribLocation(program_, kPos, "a_pos");
  glBindAttribLocation(program_, kUv, "a_uv");
  glBindAttribLocation(program_, kRgba, "a_rgba");
  glLinkProgram(program_);
  // The program keeps attached shaders alive; deleting them now lets them go together with it.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    *why = "the shaders did not link";
    return false;
  }
  glUseProgram(program_);
  viewLoc_ = glGetUniformLocation(program_, "u_view");
  glUniform1i(glGetUniformLocation(program_, "u_tex"), 0);

  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glEnableVertexAttribArray(kPos);
  glEnableVertexAttribArray(kUv);
  glEnableVertexAttribArray(kRgba);
  // Each pointer remembers the buffer bound at this moment. draw refills that same buffer, so the
  // layout need not be set again.
  glVertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, u)));
  // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(kRgba, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, rgba)));

  // One white texel lets rings use the picture shader: white times the vertex colour is the vertex
  // colour.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  // The default minifying filter expects mipmaps, and without them the texture would sample as
  // black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // source-over for premultiplied colour
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The comma expression fills in *why and yields false when GL reports an error.
  return glGetError() == GL_NO_ERROR || (*why = "WebGL refused the set-up", false);
}

GlDrawer::~GlDrawer() {
  // Unhooked first, so no event can reach a drawer that is being destroyed.
  emscripten_set_webglcontextlost_callback(target_.c_str(), nullptr, EM_FALSE, nullptr);
  emscripten_set_webglcontextrestored_callback(target_.c_str(), nullptr, EM_FALSE, nullptr);
  release(textures_);
  emscripten_webgl_destroy_context(context_);
}

void GlDrawer::release(std::vector<Texture>& textures) {
  for (Texture& t : textures) {
    glDeleteTextures(static_cast<GLsizei>(t.pages.size()), t.pages.data());
  }
  textures.clear();
}

bool GlDrawer::load(const std::string& dir, int density, std::string* error) {
  emscripten_webgl_make_context_current(context_);
  return uploadAll(
      density, error,
      [&](eng::PictureId, const eng::PictureInfo& info, render::Image* storage, Strip* strip,
          std::string* why) {
        bool opaque = false;
        if (!common::readTexels(dir, density, info, true, storage, &opaque, why)) {
          return false;
        }
        *strip = {storage->rgba.data(), info.width * density, info.height * density, opaque};
        return true;
      });
}

// Turns one strip, its frames side by side, into one or more textures and appends them as one
// entry. Sizes are in texels, so they already include the density.
bool GlDrawer::upload(const eng::PictureInfo& info, const Strip& s, std::vector<Texture>* into,
                      std::string* error) {
  const int most = maxTexture_, fw = s.fw, fh = s.fh;
  const std::uint8_t* strip = s.rgba;
  if (fw > most || fh > most) {
    *error = info.name + ": a frame is larger than the GPU's largest texture";
    return false;
  }
  Texture tex;
  tex.frames = info.frames;
  // Ten frames 1000 wide with a limit of 4096 give 4 per page, so pages of 4, 4 and 2 frames.
  tex.perPage = std::max(1, std::min(info.frames, most / std::max(1, fw)));
  tex.opaque = s.opaque;
  const std::size_t rowIn = static_cast<std::size_t>(fw) * info.frames * 4;
  for (int first = 0; first < info.frames; first += tex.perPage) {
    const int n = std::min(tex.perPage, info.frames - first);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // WebGL 1 samples a texture whose sides are not powers of two only with clamped edges and no
    // mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The strip's rows are then exactly the texture's rows, so it uploads without a copy.
    if (n == info.frames) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, fw * n, fh, 0, GL_RGBA, GL_UNSIGNED_BYTE, strip);
    } else {
      // A page of a strip too wide for one texture: its rows copied out.
      std::vector<std::uint8_t> page(static_cast<std::size_t>(fw) * n * fh * 4);
      const std::size_t rowOut = static_cast<std::size_t>(fw) * n * 4;
      for (int y = 0; y < fh; ++y) {
        // WebGL 1 has no setting for a source row longer than the upload, so each row's part is
        // copied out, starting `first` frames in.
        std::copy_n(strip + y * rowIn + static_cast<std::size_t>(first) * fw * 4, rowOut,
                    page.data() + y * rowOut);
      }
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, fw * n, fh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   page.data());
    }
    tex.pages.push_back(name);
  }
  into->push_back(std::move(tex));
  return true;
}

void GlDrawer::push(unsigned texture, bool blend, const Vertex* vs, int n) {
  const int at = static_cast<int>(verts_.size());
  verts_.insert(verts_.end(), vs, vs + n);
  // Only the last batch may grow. Joining an earlier one would move these triangles beneath
  // whatever was drawn in between.
  if (!batches_.empty() && batches_.back().texture == texture && batches_.back().blend == blend) {
    batches_.back().count += n;
  } else {
    batches_.push_back({texture, blend, at, n});
  }
}

void GlDrawer::draw(const eng::DrawList& list, int canvasW, int canvasH,
                    const common::Letterbox& scene, int sceneW) {
  if (lost_ || canvasW <= 0 || canvasH <= 0 || sceneW <= 0) return;
  emscripten_webgl_make_context_current(context_);
  if (canvasW != canvasW_ || canvasH != canvasH_) {
    canvasW_ = canvasW;
    canvasH_ = canvasH;
    glViewport(0, 0, canvasW, canvasH);
    // Two over the size maps pixels to a span of 2: on a canvas 800 wide, x 400 becomes 400 *
    // 0.0025 - 1 = 0, the middle.
    glUniform2f(viewLoc_, 2.0f / static_cast<float>(canvasW), 2.0f / static_cast<float>(canvasH));
  }
  // Clearing obeys the scissor, so last frame's box must be off for the bars to be wiped to
  // transparent as well.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  // Nothing drawn outside the scene: the scissor's box is the scene's, in whole pixels.
  const common::PixelRect px = scene.pixels();
  glEnable(GL_SCISSOR_TEST);
  // GL counts y from the bottom: a box at y 50, 800 high on a canvas of 1000, starts at 150.
  glScissor(px.x, canvasH - px.y - px.h, px.w, px.h);
  // An opaque background as large as the scene hides whatever was there.
  const bool covered = background_ >= 0 &&
                       background_ < static_cast<eng::PictureId>(textures_.size()) &&
                       textures_[static_cast<std::size_t>(background_)].opaque &&
                       table_.get(background_).width >= sceneW &&
                       table_.get(background_).height * scene.scale >= scene.h;
  // Otherwise the scene gets an opaque base colour; the scissor keeps this clear off the bars.
  if (!covered) {
    glClearColor(kClearColour.r / 255.0f, kClearColour.g / 255.0f, kClearColour.b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // clear keeps the vectors' memory, so later frames seldom need to allocate.
  verts_.clear();
  batches_.clear();
  const View v{scene.x, scene.y, scene.scale};
  // Batches keep the order in which the walk calls back, so later items are painted over earlier
  // ones.
  common::walkList(
      list, table_, background_, font_,
      [&](const common::Placed& p) {
        quad(p.id, p.frame, p.x, p.y, p.xscale, p.yscale, p.angle, p.alpha, p.tint, v);
      },
      [&](const eng::DrawCmd& cmd) { ring(cmd, v); });
  if (verts_.empty()) return;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vertex)),
               verts_.data(), GL_STREAM_DRAW);
  // No texture has the name 0, so the first batch always binds its own.
  unsigned bound = 0;
  bool blending = true;
  // The last frame may have ended with blending off; this makes the GL state agree with
  // `blending`.
  glEnable(GL_BLEND);
  for (const Batch& b : batches_) {
    if (b.texture != bound) {
      glBindTexture(GL_TEXTURE_2D, b.texture);
      bound = b.texture;
    }
    if (b.blend != blending) {
      if (b.blend)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
      blending = b.blend;
    }
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
  }
}

void GlDrawer::quad(eng::PictureId id, int frame, double x, double y, double xscale, double yscale,
                    double angle, double alpha, eng::Rgb tint, const View& v) {
  // Before the first load textures_ is empty, so pictures are skipped rather than read out of
  // range.
  if (id < 0 || id >= static_cast<eng::PictureId>(textures_.size())) return;
  const Texture& tex = textures_[static_cast<std::size_t>(id)];
  const std::uint8_t o = opacity255(alpha);
  // A picture with no frames has no pages, so this also keeps the modulo below from dividing by
  // zero.
  if (o == 0 || tex.pages.empty()) return;
  common::Corner corners[4];
  if (!common::pictureCorners(table_.get(id), x, y, xscale, yscale, angle, v, corners)) return;
  // Wraps negative frames too: -1 of 4 gives (-1 + 4) % 4 = 3.
  const int f = ((frame % tex.frames) + tex.frames) % tex.frames;
  const int page = f / tex.perPage;
  // The last page may be narrower. Frame 9 of 10 at 4 per page is on page 2, which holds 2 frames,
  // so u runs from 0.5 to 1.
  const int inPage = std::min(tex.perPage, tex.frames - page * tex.perPage);
  const double u0 = static_cast<double>(f % tex.perPage) / inPage;
  const double du = 1.0 / inPage;
  // Multiplying the tint by the opacity premultiplies it, as the blend function expects.
  const std::uint8_t rgba[4] = {times(tint.r, o), times(tint.g, o), times(tint.b, o), o};
  Vertex q[4];
  for (int i = 0; i < 4; ++i) {
    const common::Corner& c = corners[i];
    q[i] = Vertex{static_cast<float>(c.x),
                  static_cast<float>(c.y),
                  static_cast<float>(u0 + c.u * du),
                  static_cast<float>(c.v),
                  {rgba[0], rgba[1], rgba[2], rgba[3]}};
  }
  // Separate triangles, not a strip, so that neighbouring quads can be joined in one draw call.
  const Vertex tri[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
  // Blending is skipped only where both the picture and its opacity are full; then the result is
  // the same without it.
  push(tex.pages[static_cast<std::size_t>(page)], !(tex.opaque && o == 255), tri, 6);
}

// Builds a ring from three bands between four radii: colour fades in across the first, is full
// across the second and fades out across the third, which softens both edges.
void GlDrawer::ring(const eng::DrawCmd& cmd, const View& v) {
  common::RingBands band;
  if (!common::ringBands(cmd, v, &band)) return;
  const std::uint8_t a = band.alpha;
  const std::uint8_t edge[4] = {times(cmd.rgb.r, a), times(cmd.rgb.g, a), times(cmd.rgb.b, a), a};
  // Each piece of the circle as two triangles per band, the inner and outer circles clear.
  const auto at = [&](double dx, double dy, int k) {
    // The texture coordinates point at the middle of the white texel.
    Vertex p{static_cast<float>(band.cx + dx * band.radii[k]),
             static_cast<float>(band.cy + dy * band.radii[k]),
             0.5f,
             0.5f,
             {0, 0, 0, 0}};
    if (k == 1 || k == 2) std::copy_n(edge, 4, p.rgba);
    return p;
  };
  // Starts at angle 0, where the last segment also ends, so the circle closes. With 4 segments
  // each step is a quarter turn.
  double px = 1, py = 0;
  for (int s = 1; s <= band.segments; ++s) {
    const double t = 2 * std::numbers::pi * s / band.segments;
    const double dx = std::cos(t), dy = std::sin(t);
    for (int k = 0; k < 3; ++k) {
      const Vertex tri[6] = {at(px, py, k), at(px, py, k + 1), at(dx, dy, k + 1),
                             at(px, py, k), at(dx, dy, k + 1), at(dx, dy, k)};
      // Blended even at full alpha, because the outer and inner bands fade to nothing.
      push(white_, true, tri, 6);
    }
    px = dx;
    py = dy;
  }
}

// Copies the scene's pixels back from the canvas. The context does not preserve its drawing
// buffer, so this has to follow draw before the browser shows the frame.
bool GlDrawer::readScene(const common::Letterbox& scene, render::Image* out) const {
  if (lost_) return false;
  emscripten_webgl_make_context_current(context_);
  const common::PixelRect px = scene.pixels();
  if (px.w <= 0 || px.h <= 0) return false;
  std::vector<std::uint8_t> up(static_cast<std::size_t>(px.w) * px.h * 4);
  glDisable(GL_SCISSOR_TEST);
  // canvasH_ is the height of the last draw, so the box is flipped just as the scissor was.
  glReadPixels(px.x, canvasH_ - px.y - px.h, px.w, px.h, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
  out->assign(px.w, px.h, 0, 0, 0, 255);
  // GL's rows run bottom up.
  const std::size_t row = static_cast<std::size_t>(px.w) * 4;
  for (int y = 0; y < px.h; ++y) {
    std::copy_n(up.data() + static_cast<std::size_t>(px.h - 1 - y) * row, row,
                out->rgba.data() + static_cast<std::size_t>(y) * row);
  }
  return glGetError() == GL_NO_ERROR;
}

}  // namespace web
