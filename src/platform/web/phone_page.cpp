/*
 * Asks the page for the size of its interface layer and hands it the backdrop's colours, through
 * nayPhone.
 */
#include "platform/web/phone_page.h"

#include <emscripten/emscripten.h>

namespace web::phone {
namespace {

// clang-format off
EM_JS(void, jsInterfaceLayer, (double* out), {
  const layer = nayPhone.layer();
  HEAPF64[out >> 3] = layer.width;
  HEAPF64[(out >> 3) + 1] = layer.height;
});
// Six plain numbers cross the bridge and are grouped here into two colours, top first, then
// bottom.
EM_JS(void, jsSetBackdrop, (int tr, int tg, int tb, int br, int bg, int bb), {
  nayPhone.setBackdrop([tr, tg, tb], [br, bg, bb]);
});
// clang-format on

}  // namespace

common::LayerSize interfaceLayer() {
  double size[2] = {0, 0};
  jsInterfaceLayer(size);
  return {size[0], size[1]};
}

void setBackdrop(const Backdrop& b) {
  jsSetBackdrop(b.top.r, b.top.g, b.top.b, b.bottom.r, b.bottom.g, b.bottom.b);
}

}  // namespace web::phone
