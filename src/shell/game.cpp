/*
 * Builds the game's engine from the static asset tables. Pictures come first, because the object
 * types and the scene background look their pictures up by name in that table. The type registry
 * is filled with plain data and then given its behaviour by the bind functions. Game joins these
 * with the caller's services, creates the engine and finally hands it the context that actors
 * reach through it.
 */
#include "shell/game.h"

#include "ads/gate.h"
#include "shell/bind.h"

namespace game {
namespace {

eng::PictureTable makePictureTable() {
  eng::PictureTable table;
  int n = 0;
  const assets::PictureSpec* specs = assets::pictureSpecs(&n);
  for (int i = 0; i < n; ++i) {
    const assets::PictureSpec& s = specs[i];
    eng::PictureInfo info;
    info.name = s.name;
    info.width = s.width;
    info.height = s.height;
    info.frames = s.frames;
    info.originX = s.originX;
    info.originY = s.originY;
    // The bounding box covers the whole frame, from its top-left corner.
    info.bbox = {0, 0, static_cast<double>(s.width), static_cast<double>(s.height)};
    table.add(std::move(info));
  }
  return table;
}

eng::TypeRegistry makeTypeRegistry() {
  const eng::PictureTable& pictures = pictureTable();
  eng::TypeRegistry types;
  for (int i = 0; i < assets::kObjectCount; ++i) {
    const assets::ObjectInfo& info = assets::objectInfo(static_cast<assets::Obj>(i));
    eng::ObjectType t;
    t.name = info.name;
    // An empty picture name marks an object type that has no picture.
    t.picture = info.picture[0] != '\0' ? pictures.find(info.picture) : eng::kNoPicture;
    t.layer = info.layer;
    t.visible = info.visible;
    t.kind = info.kind == assets::ObjKind::Strip ? eng::ObjectType::Kind::Strip
                                                 : eng::ObjectType::Kind::Dynamic;
    t.pointerPress = info.kind == assets::ObjKind::Link;
    types.add(std::move(t));
  }
  // The bind functions set the maker on entries they fetch by id, so they must run after the loop
  // has added the types.
  bindShell(types);
  bindPads(types);
  bindAds(types);
  bindRecorder(types);
  bindEraseQuestion(types);
  bindShouts(types);
  bindLoops(types);
  bindPromo(types);
  return types;
}

eng::SceneSpec makeSceneSpec() {
  eng::SceneSpec spec;
  spec.name = assets::kSceneName;
  spec.width = assets::kSceneWidth;
  spec.height = assets::kSceneHeight;
  spec.background = pictureTable().find(assets::kBackgroundPicture);
  int n = 0;
  const assets::Placement* placed = assets::placements(&n);
  for (int i = 0; i < n; ++i) {
    const assets::Placement& p = placed[i];
    spec.placed.push_back({assets::id(p.type), p.x, p.y, p.xscale, p.yscale});
  }
  return spec;
}

}  // namespace

const eng::PictureTable& pictureTable() {
  // Built on the first call and then shared, so the reference stays valid until the program's
  // static objects are destroyed.
  static const eng::PictureTable table = makePictureTable();
  return table;
}

const eng::TypeRegistry& typeRegistry() {
  static const eng::TypeRegistry types = makeTypeRegistry();
  return types;
}

std::vector<std::string> soundNameList() {
  int n = 0;
  const char* const* names = assets::soundNames(&n);
  return std::vector<std::string>(names, names + n);
}

Game::Game(const GameServices& services) {
  eng::Services s;
  s.audio = services.audio;
  s.soundNames = soundNameList();
  s.ads = services.ads;
  s.platform = services.platform;
  s.trace = services.trace;
  s.seed = services.seed;
  eng::SceneSpec spec = makeSceneSpec();
  // Both tables are the shared statics, while the scene description is made afresh for each Game
  // and moved in.
  engine_ = std::make_unique<eng::Engine>(typeRegistry(), pictureTable(), std::move(spec), s);
  eng::Engine* e = engine_.get();
  // The scene's creation step needs the engine, which exists only now.
  engine_->setCreationStep([e] { adSceneCreationStep(*e); });
  // context() in actor.h casts this pointer straight back to Context, so it must point to exactly
  // that type. context_ is declared before engine_ and is therefore destroyed after it.
  engine_->setUser(&context_);
  engine_->setGlobals(&context_.globals);
}

}  // namespace game
