// The scene: every live instance, reached by object type, and the phases of a frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/input.h"
#include "engine/instance.h"
#include "engine/object_type.h"
#include "engine/picture_info.h"

namespace eng {

class Canvas;
class Engine;
class Trace;

class Scene {
 public:
  Scene(Engine& engine, const TypeRegistry& types, const PictureTable& pictures, Trace& trace);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // ---- by object type -----------------------------------------------------------------------
  // Creates an instance and runs its creation handler at once.
  Instance* create(TypeId type, double x, double y, double xscale = 1, double yscale = 1);
  bool exists(TypeId type) const { return live_[type] > 0; }
  int count(TypeId type) const { return live_[type]; }
  Instance* first(TypeId type) const;
  // Calls f(T&) for every live instance of the type, in creation order (strip types: by x).
  // Instances made during the loop are not visited; instances destroyed during it are skipped.
  template <class T = Instance, class F>
  void each(TypeId type, F&& f) {
    const std::vector<Instance*>& list = byType_[type];
    const size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
      Instance* inst = list[i];
      if (inst->alive()) f(static_cast<T&>(*inst));
    }
  }
  void destroyAll(TypeId type);
  void destroy(Instance& inst);

  // Calls f(Instance&) for every live instance of a strip type whose x lies in [lo, hi).
  template <class F>
  void eachInXRange(TypeId type, double lo, double hi, F&& f);

  // ---- phases of a frame (run by the engine) ------------------------------------------------
  void broadcastGameStart();
  void broadcastSceneStart();
  void runTimers(std::int64_t frame);
  void runKeys(const InputFrame& in);
  void runPointerPress(const InputFrame& in);
  void runStep();
  void runMotion();
  void runOverlaps();
  void draw(Canvas& canvas);
  void advanceAnimation();
  void reclaim();  // end of frame: frees the destroyed
  void clear();    // destroys everything at once, untraced (restart)

  // ---- inspection ---------------------------------------------------------------------------
  int liveCount() const { return liveTotal_; }
  const TypeRegistry& types() const { return types_; }
  template <class F>
  void eachLive(F&& f) const {
    for (Instance* i : dynamic_)
      if (i->alive()) f(*i);
    for (size_t t = 0; t < byType_.size(); ++t) {
      if (types_.at(static_cast<TypeId>(t)).kind != ObjectType::Kind::Strip) continue;
      for (Instance* i : byType_[t])
        if (i->alive()) f(*i);
    }
  }

 private:
  template <class F>
  void eachDynamic(F&& f);
  void insertStrip(Instance* inst);
  void compactStrip(TypeId type);
  size_t firstAtOrAfter(TypeId type, double x);
  void overlapWith(Instance& self, TypeId target);

  Engine& engine_;
  const TypeRegistry& types_;
  const PictureTable& pictures_;
  Trace& trace_;
  std::vector<Instance*> dynamic_;              // creation order
  std::vector<std::vector<Instance*>> byType_;  // creation order; strip types sorted by x
  // A strip type's x values beside byType_, so a search by x reads one contiguous array
  // instead of one instance per step (a long take has 100,000 dots).
  std::vector<std::vector<double>> stripXs_;
  // Where the last search by x of each strip type ended, with the x values on either side of
  // it. A reading stick asks for the next pixel every frame, so the answer nearly always stands
  // and is checked here without reaching into the type's own arrays.
  struct StripHint {
    size_t index = 0;
    double below = 0;  // x of the instance before `index`; -inf at the start
    double at = 0;     // x of the instance at `index`; +inf at the end
    bool valid = false;
  };
  std::vector<StripHint> stripHints_;
  std::vector<int> live_;
  std::vector<double> stripLeft_, stripRight_;  // a strip type's box, relative to x
  std::vector<Instance*> dead_;
  std::vector<std::uint8_t> dirtyType_;
  std::vector<Instance*> drawOrder_;
  std::uint64_t nextSerial_ = 1;
  int liveTotal_ = 0;
};

template <class F>
void Scene::eachInXRange(TypeId type, double lo, double hi, F&& f) {
  const std::vector<Instance*>& list = byType_[type];
  const size_t a = firstAtOrAfter(type, lo);
  if (!(stripHints_[type].at < hi)) return;
  const std::vector<double>& xs = stripXs_[type];
  for (size_t i = a; i < list.size() && xs[i] < hi; ++i) {
    if (list[i]->alive()) f(*list[i]);
  }
}

}  // namespace eng
