/*
 * Looks up the background and the font in the game's picture table and sizes the framebuffer to
 * the scene, so paint() can follow construction directly.
 */
#include "platform/common/scene_view.h"

#include "assets/catalog.h"
#include "shell/game.h"

namespace common {

SceneView::SceneView(const render::PictureBank& pictures)
    : renderer_(pictures, game::pictureTable()) {
  renderer_.setBackground(game::pictureTable().find(assets::kBackgroundPicture));
  renderer_.setFont(game::pictureTable().find(assets::kFontPicture));
  framebuffer_.assign(assets::kSceneWidth, assets::kSceneHeight, 0, 0, 0, 255);
}

}  // namespace common
