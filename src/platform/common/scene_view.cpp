/*
 * Paints the game's draw list into a scene-sized framebuffer and keeps a copy of the list last
 * painted, so that the next paint can be limited to the rectangles where the two differ.
 */
#include "platform/common/scene_view.h"

#include "assets/catalog.h"
#include "shell/game.h"

namespace common {

SceneView::SceneView(const render::PictureBank& pictures)
    : renderer_(pictures, game::pictureTable()),
      damage_(game::pictureTable(), game::pictureTable().find(assets::kFontPicture)),
      whole_{render::PixelRect{0, 0, assets::kSceneWidth, assets::kSceneHeight}} {
  renderer_.setBackground(game::pictureTable().find(assets::kBackgroundPicture));
  renderer_.setFont(game::pictureTable().find(assets::kFontPicture));
  framebuffer_.assign(assets::kSceneWidth, assets::kSceneHeight, 0, 0, 0, 255);
}

void SceneView::paint() {
  renderer_.render(drawList_, framebuffer_);
  painted_ = drawList_;
  fresh_ = false;
}

const std::vector<render::PixelRect>& SceneView::paintChanges() {
  // The background is set on the renderer and is no command in the list, so comparing with the
  // still empty painted_ could not account for it; the first call paints everything.
  if (fresh_) {
    paint();
    return whole_;
  }
  const std::vector<render::PixelRect>& rects =
      damage_.between(painted_, drawList_, framebuffer_.width, framebuffer_.height);
  for (const render::PixelRect& r : rects) renderer_.render(drawList_, framebuffer_, &r);
  // Copied only after the comparison, which needs the old list.
  painted_ = drawList_;
  return rects;
}

}  // namespace common
