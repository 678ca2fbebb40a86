/*
 * Matches catalogue entries to recipes by name and turns each match into deferred jobs; rendering
 * and writing happen only when a job is run. The recipes are gathered into maps first, then the
 * sounds, pictures and icons are planned against them. Names that resolve are noted on the way, so
 * the requested names can be checked at the end. Mismatches are collected as text and planning
 * carries on, so one run reports them together.
 */
#include "plan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "assets/catalog.h"
#include "assets/looping_sounds.h"
#include "dsp.h"
#include "loudness.h"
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

  // Works once per Planner, since the result is moved out. Recipes must be collected first because
  // the planning steps look them up, and the check of requested names must come last because those
  // steps fill planned_.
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
        // The first recipe of a name is kept. The key is a copy, so r.name is still whole for the
        // message even though the painter has been moved.
        if (!pictures_.emplace(r.name, PictureEntry{g.name, std::move(r.paint)}).second) {
          plan_.problems.push_back(r.name + ": painted by two recipes");
        }
      }
    }
    for (SoundGroup& g : allSoundGroups()) {
      for (SoundRecipe& r : g.recipes) {
        // Copied before the move below, which takes the recipe's own name with it.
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
      // Marked as planned although it yields no job, so asking for a voice by name is not reported
      // as unknown. Its old files are listed whatever names were requested.
      if (assets::soundIsVoice(i)) {
        // The mixer plays it from its recipe: nothing to make. A recipe of its own here would
        // make a file nobody reads.
        planned_.insert(name);
        if (sounds_.contains(name)) plan_.problems.push_back(name + ": a voice with a recipe here");
        for (const char* ext : {".wav", ".ogg"})
          plan_.stale.push_back(outDir_ + "/sounds/" + name + ext);
        continue;
      }
      const auto it = sounds_.find(name);
      if (it == sounds_.end()) {
        plan_.problems.push_back(name + ": a catalogue sound without a recipe");
        continue;
      }
      planned_.insert(name);
      // The filter comes after the recipe check, so a missing recipe is a problem even when other
      // names were requested.
      if (!wanted(name)) continue;
      // The job holds copies, because the planner and its maps are gone by the time it can run.
      const SoundRecipe recipe = it->second.recipe;
      const std::string path = outDir_ + "/sounds/" + name + ".wav";
      const bool loops = assets::isLoopingSound(name);
      plan_.jobs.push_back(
          {"sounds/" + it->second.group, name, [recipe, path, loops](std::string* e) {
             // Looping sounds are kept whole across their join.
             const Samples s =
                 loudness::normalised(recipe.render(), loudness::targetLufs(recipe.level), loops);
             // The peak is passed in decibels: 0.5 becomes about -6.
             return writeSound(s, 20.0 * std::log10(dsp::peakOf(s)), path,
                               {loops, oggQuality(recipe.level)}, e);
           }});
    }
    // The reverse check. A leftover recipe only warns, as no catalogue entry depends on it.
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
      // Every picture in each set the displays choose from (render/picture_sets.h).
      for (int density = 1; density <= kDensities; ++density) {
        // Density 1 has the plain folder name; 2 gives "pictures@2x".
        const std::string set =
            density == 1 ? "pictures" : "pictures@" + std::to_string(density) + "x";
        // The size stays the catalogue's at each density, and the painter is copied since several
        // jobs share it.
        addPicture("pictures/" + it->second.group, name, {spec.width, spec.height, spec.frames},
                   it->second.paint, outDir_ + "/" + set + "/" + name + ".png", density);
      }
    }
    for (const auto& [name, entry] : pictures_) {
      if (!listed.contains(name)) {
        plan_.warnings.push_back(name + ": recipe for no catalogue picture");
      }
    }
  }

  void planIcon() {
    // The icons have no catalogue entry, so without this a request for them would count as
    // unknown.
    planned_.insert(kIconName);
    if (!wanted(kIconName)) return;
    for (const AppIcon& icon : kAppIcons) {
      const bool maskable = icon.maskable;
      addPicture(
          "pictures/icon", icon.file, {icon.size, icon.size, 1},
          [maskable](cairo_t* cr, const Frame& f) { paintAppIcon(cr, f, maskable); },
          outDir_ + "/" + icon.file);
    }
  }

  void addPicture(const std::string& group, const std::string& name, StripSize size, Painter paint,
                  std::string path, int density = 1) {
    plan_.jobs.push_back(
        {group, name,
         [size, paint = std::move(paint), path = std::move(path), density](std::string* e) {
           return writePicture(size, paint, path, e, density);
         }});
  }

  std::string outDir_;
  std::set<std::string> only_;
  std::map<std::string, PictureEntry> pictures_;
  std::map<std::string, SoundEntry> sounds_;
  // Names that resolved, whether or not they were requested or gave a job.
  std::set<std::string> planned_;
  Plan plan_;
};

}  // namespace

Plan makePlan(const std::string& outDir, const std::vector<std::string>& only) {
  return Planner(outDir, only).plan();
}

}  // namespace assetgen
