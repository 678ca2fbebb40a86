// Whether the window draws the scene on the GPU or in software, decided once at start.
#pragma once

#include <memory>
#include <string>

#include "platform/sdl/gpu_drawer.h"
#include "platform/sdl/window.h"

namespace sdl {

// `mode` "gpu": the draw list on the window's renderer whatever it is; "software": the
// software renderer's framebuffer; "auto": the GPU unless SDL could give only its software
// renderer or its GL is drawn by the CPU (the framebuffer costs less CPU there). Null means
// software; when that was not asked for, a line on stderr says so and why.
std::unique_ptr<GpuDrawer> chooseGpuDrawer(const Window& window, const std::string& mode,
                                           const std::string& assetDir);

}  // namespace sdl
