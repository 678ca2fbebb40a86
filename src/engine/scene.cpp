/*
 * Owns the instances and runs each phase of a frame over them. create() files dynamic instances in
 * dynamic_ and byType_ in creation order, and strip instances in byType_ sorted by x, with a copy
 * of each x at the same index in stripXs_; a strip instance's x must therefore not change later.
 * destroy() only marks and queues an instance, so lists and pointers in use by a running phase
 * stay valid until reclaim() unlinks and deletes it.
 */
#include "engine/scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/trace.h"

namespace eng {

Scene::Scene(Engine& engine, const TypeRegistry& types, const PictureTable& pictures, Trace& trace)
    : engine_(engine), types_(types), pictures_(pictures), trace_(trace) {
  // The tables are sized once, so every type must be registered before the scene is made.
  const size_t n = static_cast<size_t>(types.size());
  byType_.resize(n);
  stripXs_.resize(n);
  stripHints_.resize(n);
  live_.assign(n, 0);
  dirtyType_.assign(n, 0);
  stripLeft_.assign(n, 0);
  stripRight_.assign(n, 0);
  for (size_t t = 0; t < n; ++t) {
    const ObjectType& ot = types.at(static_cast<TypeId>(t));
    if (ot.kind != ObjectType::Kind::Strip || ot.picture == kNoPicture) continue;
    const PictureInfo& p = pictures.get(ot.picture);
    // Offsets of the box edges from an instance's x, for the type's own picture at scale 1.
    stripLeft_[t] = p.bbox.l - p.originX;
    stripRight_[t] = p.bbox.r - p.originX;
  }
}

Scene::~Scene() {
  clear();
  reclaim();
}

// The fields are set and the instance is filed before onCreate() runs, so that handler may use the
// engine, override the type's defaults or even destroy the instance. The scene keeps ownership,
// and the pointer returned is good only until the reclaim() that follows its destruction.
Instance* Scene::create(TypeId type, double x, double y, double xscale, double yscale) {
  const ObjectType& ot = types_.at(type);
  std::unique_ptr<Instance> made = ot.make ? ot.make() : std::make_unique<Instance>();
  Instance* inst = made.release();
  inst->engine_ = &engine_;
  inst->type_ = type;
  inst->serial_ = nextSerial_++;
  inst->strip_ = ot.kind == ObjectType::Kind::Strip;
  inst->x = x;
  inst->y = y;
  inst->xscale = xscale;
  inst->yscale = yscale;
  inst->picture = ot.picture;
  inst->layer = ot.layer;
  inst->visible = ot.visible;
  if (inst->strip_) {
    insertStrip(inst);
  } else {
    dynamic_.push_back(inst);
    byType_[type].push_back(inst);
  }
  ++live_[type];
  ++liveTotal_;
  if (trace_.on()) trace_.event("create").str("obj", ot.name).num("x", x).num("y", y);
  inst->onCreate();
  return inst;
}

void Scene::insertStrip(Instance* inst) {
  std::vector<Instance*>& list = byType_[inst->type_];
  std::vector<double>& xs = stripXs_[inst->type_];
  stripHints_[inst->type_].valid = false;
  // Dots are made left to right, so this is nearly always an append.
  if (xs.empty() || xs.back() <= inst->x) {
    list.push_back(inst);
    xs.push_back(inst->x);
    return;
  }
  // Lands after equal values, as the append does, so ties stay in creation order: 5 into 3, 5, 5,
  // 9 goes to index 3. The list is filled first because inserting into xs invalidates `at`.
  const auto at = std::upper_bound(xs.begin(), xs.end(), inst->x);
  list.insert(list.begin() + (at - xs.begin()), inst);
  xs.insert(at, inst->x);
}

Instance* Scene::first(TypeId type) const {
  for (Instance* i : byType_[type])
    if (i->alive()) return i;
  return nullptr;
}

void Scene::destroy(Instance& inst) {
  // A second call would lower the counts twice and queue the pointer for two deletes.
  if (!inst.alive_) return;
  inst.alive_ = false;
  --live_[inst.type_];
  --liveTotal_;
  dirtyType_[inst.type_] = 1;
  dead_.push_back(&inst);
  if (trace_.on()) trace_.event("destroy").str("obj", types_.at(inst.type_).name);
}

void Scene::destroyAll(TypeId type) {
  each(type, [this](Instance& i) { destroy(i); });
}

template <class F>
void Scene::eachDynamic(F&& f) {
  // The count is fixed on entry, so an instance made by a handler waits for the next phase.
  // Indexing is needed because create() may move the vector's storage.
  const size_t n = dynamic_.size();
  for (size_t i = 0; i < n; ++i) {
    Instance* inst = dynamic_[i];
    if (inst->alive_) f(*inst);
  }
}

void Scene::broadcastGameStart() {
  eachDynamic([](Instance& i) { i.onGameStart(); });
}

void Scene::broadcastSceneStart() {
  eachDynamic([](Instance& i) { i.onSceneStart(); });
}

void Scene::runTimers(std::int64_t frame) {
  eachDynamic([frame](Instance& inst) {
    if (inst.due_ == nullptr) return;  // never armed
    // Collect first, then fire: a timer armed by another timer's handler in this frame
    // counts from this frame.
    std::uint16_t due = 0;
    std::array<std::int64_t, kTimers>& dueFrames = *inst.due_;
    // The match is exact, so a timer fires only if this runs for the very frame it is due in.
    for (int k = 0; k < kTimers; ++k) {
      if (dueFrames[static_cast<size_t>(k)] == frame) {
        due = static_cast<std::uint16_t>(due | (1u << k));
        // Disarmed before its handler runs, so that the handler can arm the same timer again.
        dueFrames[static_cast<size_t>(k)] = -1;
      }
    }
    for (int k = 0; k < kTimers && due != 0 && inst.alive_; ++k) {
      if ((due & (1u << k)) != 0) inst.onTimer(k);
    }
  });
}

void Scene::runKeys(const InputFrame& in) {
  const Key keys[] = {Key::Back, Key::Up, Key::Down};
  const bool released[] = {in.backReleased, in.upReleased, in.downReleased};
  for (int k = 0; k < 3; ++k) {
    if (!released[k]) continue;
    eachDynamic([&](Instance& i) { i.onKeyRelease(keys[k]); });
  }
}

void Scene::runPointerPress(const InputFrame& in) {
  if (!in.pointerPressed()) return;
  // Every matching instance under the point gets the press, in creation order, whatever its layer
  // or visibility.
  const double px = in.touch[0].x, py = in.touch[0].y;
  eachDynamic([&](Instance& i) {
    if (types_.at(i.type_).pointerPress && i.bbox().contains(px, py)) i.onPointerPress();
  });
}

void Scene::runStep() {
  eachDynamic([](Instance& i) { i.onStep(); });
}

void Scene::runMotion() {
  eachDynamic([](Instance& i) {
    i.x += i.hspeed;
    i.y += i.vspeed;
  });
}

void Scene::overlapWith(Instance& self, TypeId target) {
  // Taken once per target type: if a handler moves self, the rest of this type is still tested
  // against the old box.
  const Box box = self.bbox();
  // A box from 100 to 120 and strip edges of -12 and 12 narrow the search to x between 88 and 132;
  // the full box test then decides.
  if (types_.at(target).kind == ObjectType::Kind::Strip) {
    // x + left < box.r and x + right > box.l
    eachInXRange(target, box.l - stripRight_[target], box.r - stripLeft_[target],
                 [&](Instance& other) {
                   if (self.alive_ && &other != &self && box.overlaps(other.bbox()))
                     self.onOverlap(other);
                 });
    return;
  }
  each(target, [&](Instance& other) {
    if (self.alive_ && &other != &self && box.overlaps(other.bbox())) self.onOverlap(other);
  });
}

// Only self's handler is called for a hit. The other instance answers on its own turn, if its type
// lists self's type.
void Scene::runOverlaps() {
  eachDynamic([this](Instance& self) {
    for (const TypeId target : types_.at(self.type_).overlaps) {
      if (!self.alive_) return;
      overlapWith(self, target);
    }
  });
}

void Scene::draw(Canvas& canvas) {
  drawOrder_.clear();
  for (Instance* i : dynamic_)
    if (i->alive_ && i->visible) drawOrder_.push_back(i);
  // Stable, so instances of one layer are drawn in creation order, later ones on top.
  std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                   [](const Instance* a, const Instance* b) { return a->layer < b->layer; });
  for (Instance* i : drawOrder_) i->onDraw(canvas);
}

void Scene::advanceAnimation() {
  eachDynamic([this](Instance& i) {
    if (i.animSpeed == 0 || i.picture == kNoPicture) return;
    const double frames = pictures_.get(i.picture).frames;
    i.frame += i.animSpeed;
    // With 8 frames, 8.5 wraps to 0.5 and -0.5 to 7.5.
    if (i.frame >= frames || i.frame < 0) i.frame -= std::floor(i.frame / frames) * frames;
  });
}

// Must not run inside a loop over instances. The lists are purged before the deletes, since isDead
// reads through the pointers.
void Scene::reclaim() {
  if (dead_.empty()) return;
  const auto isDead = [](const Instance* i) { return !i->alive_; };
  dynamic_.erase(std::remove_if(dynamic_.begin(), dynamic_.end(), isDead), dynamic_.end());
  for (size_t t = 0; t < byType_.size(); ++t) {
    if (dirtyType_[t] == 0) continue;
    dirtyType_[t] = 0;
    if (types_.at(static_cast<TypeId>(t)).kind == ObjectType::Kind::Strip) {
      compactStrip(static_cast<TypeId>(t));
    } else {
      byType_[t].erase(std::remove_if(byType_[t].begin(), byType_[t].end(), isDead),
                       byType_[t].end());
    }
  }
  for (Instance* i : dead_) delete i;
  dead_.clear();
}

// The index of the first instance of a strip type with x >= `x`. Keeps the last answer when it
// still holds, steps on from it when the answer is near and searches by halves otherwise.
size_t Scene::firstAtOrAfter(TypeId type, double x) {
  StripHint& hint = stripHints_[type];
  // below and at are the x values on either side of the index. With 10, 20, 30 and index 1, any x
  // above 10 and up to 20 has the same answer.
  if (hint.valid && hint.below < x && x <= hint.at) return hint.index;
  constexpr size_t kNearSteps = 8;
  const std::vector<double>& xs = stripXs_[type];
  // Even an invalid hint serves as a starting guess, once clamped to the present size.
  size_t a = std::min(hint.index, xs.size());
  size_t b = xs.size();
  // The answer lies before the guess, so only the part up to it is searched. Otherwise everything
  // before the guess is below x and the walk goes forward.
  if (a > 0 && xs[a - 1] >= x) {
    b = a;
    a = 0;
  } else {
    for (size_t k = 0; k < kNearSteps && a < b && xs[a] < x; ++k) ++a;
  }
  while (a < b) {
    const size_t mid = a + (b - a) / 2;
    if (xs[mid] < x) {
      a = mid + 1;
    } else {
      b = mid;
    }
  }
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // The infinities let the hint also answer for an x before the first entry or past the last.
  hint = {a, a > 0 ? xs[a - 1] : -kInf, a < xs.size() ? xs[a] : kInf, true};
  return a;
}

// Drops the dead of a strip type from its list and its x values alike.
void Scene::compactStrip(TypeId type) {
  std::vector<Instance*>& list = byType_[type];
  std::vector<double>& xs = stripXs_[type];
  stripHints_[type].valid = false;
  // Survivors slide down in place, which keeps both arrays sorted and in step.
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i]->alive_) continue;
    list[kept] = list[i];
    xs[kept] = xs[i];
    ++kept;
  }
  list.resize(kept);
  xs.resize(kept);
}

// Marks everything dead without destroy events; reclaim() must follow to empty the lists.
// Instances already dead are skipped because dead_ holds them.
void Scene::clear() {
  for (auto& list : byType_) {
    for (Instance* i : list) {
      if (!i->alive_) continue;
      i->alive_ = false;
      dead_.push_back(i);
    }
  }
  std::fill(live_.begin(), live_.end(), 0);
  std::fill(dirtyType_.begin(), dirtyType_.end(), 1);
  liveTotal_ = 0;
}

}  // namespace eng
