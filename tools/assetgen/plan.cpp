#include "plan.h"

#include <algorithm>
#include <map>
#include <set>

#include "assets/catalog.h"
#include "assets/looping_sounds.h"
#include "picture_file.h"
#include "recipes.h"
#include "sound_file.h"

namespace assetgen {
namespace {

struct PictureEntry {
  std::string group;
  Painter paint;
};

struct SoundEntry {
  std::string group;
  SoundRecipe recipe;
};

class Planner {
 public:
  Planner(std::string outDir, const std::vector<std::string>& only)
      : outDir_(std::move(outDir)), only_(only.begin(), only.end()) {}

  Plan plan() {
    collectRecipes();
    planSounds();
    planPictures();
    planIcon();
    for (const std::string& name : only_) {
      if (!planned_.contains(name)) plan_.problems.push_back(name + ": not in the catalogue");
    }
    return std::move(plan_);
  }

 private:
  bool wanted(const std::string& name) const { return only_.empty() || only_.contains(name); }

  void collectRecipes() {
    for (PictureGroup& g : allPictureGroups()) {
      for (PictureRecipe& r : g.recipes) {
        if (!pictures_.emplace(r.name, PictureEntry{g.name, std::move(r.paint)}).second) {
          plan_.problems.push_back(r.name + ": painted by two recipes");
        }
      }
    }
    for (SoundGroup& g : allSoundGroups()) {
      for (SoundRecipe& r : g.recipes) {
        const std::string name = r.name;
        if (!sounds_.emplace(name, SoundEntry{g.name, std::move(r)}).second) {
          plan_.problems.push_back(name + ": rendered by two recipes");
        }
      }
    }
  }

  void planSounds() {
    int count = 0;
    const char* const* names = assets::soundNames(&count);
    std::set<std::string> listed;
    for (int i = 0; i < count; ++i) {
      const std::string name = names[i];
      listed.insert(name);
      const auto it = sounds_.find(name);
      if (it == sounds_.end()) {
        plan_.problems.push_back(name + ": a catalogue sound without a recipe");
        continue;
      }
      planned_.insert(name);
      if (!wanted(name)) continue;
      const SoundRecipe recipe = it->second.recipe;
      const std::string path = outDir_ + "/sounds/" + name + ".wav";
      const bool loops = assets::isLoopingSound(name);
      plan_.jobs.push_back(
          {"sounds/" + it->second.group, name, [recipe, path, loops](std::string* e) {
             return writeSound(recipe.render(), recipe.peakDb, path, loops, e);
           }});
    }
    for (const auto& [name, entry] : sounds_) {
      if (!listed.contains(name))
        plan_.warnings.push_back(name + ": recipe for no catalogue sound");
    }
  }

  void planPictures() {
    int count = 0;
    const assets::PictureSpec* specs = assets::pictureSpecs(&count);
    std::set<std::string> listed;
    for (int i = 0; i < count; ++i) {
      const assets::PictureSpec& spec = specs[i];
      const std::string name = spec.name;
      listed.insert(name);
      const auto it = pictures_.find(name);
      if (it == pictures_.end()) {
        plan_.problems.push_back(name + ": a catalogue picture without a recipe");
        continue;
      }
      planned_.insert(name);
      if (!wanted(name)) continue;
      addPicture("pictures/" + it->second.group, name, {spec.width, spec.height, spec.frames},
                 it->second.paint, outDir_ + "/pictures/" + name + ".png");
    }
    for (const auto& [name, entry] : pictures_) {
      if (!listed.contains(name)) {
        plan_.warnings.push_back(name + ": recipe for no catalogue picture");
      }
    }
  }

  void planIcon() {
    planned_.insert(kIconName);
    if (!wanted(kIconName)) return;
    addPicture("pictures/icon", kIconName, {kIconSize, kIconSize, 1}, paintAppIcon,
               outDir_ + "/icon.png");
  }

  void addPicture(const std::string& group, const std::string& name, StripSize size, Painter paint,
                  std::string path) {
    plan_.jobs.push_back(
        {group, name, [size, paint = std::move(paint), path = std::move(path)](std::string* e) {
           return writePicture(size, paint, path, e);
         }});
  }

  std::string outDir_;
  std::set<std::string> only_;
  std::map<std::string, PictureEntry> pictures_;
  std::map<std::string, SoundEntry> sounds_;
  std::set<std::string> planned_;
  Plan plan_;
};

}  // namespace

Plan makePlan(const std::string& outDir, const std::vector<std::string>& only) {
  return Planner(outDir, only).plan();
}

}  // namespace assetgen
