// The bridge to web/front.js. Each function only hands its numbers over;
// what the page does with them is there.
#include "pc/front/web/web_page.h"

#include <emscripten.h>

#include <cstddef>

namespace {

EM_JS(int, pv_page_there, (), { return Module.pv && Module.pv.canvas ? 1 : 0; });
EM_JS(double, pv_now, (), { return performance.now(); });
EM_JS(int, pv_next_event, (int32_t * out), { return Module.pv.nextEvent(out); });
EM_ASYNC_JS(void, pv_wait, (int ms), { await Module.pv.wait(ms); });
EM_JS(void, pv_show, (const uint32_t* rgba, int w, int h, uint32_t border, double ms),
      { Module.pv.show(rgba, w, h, border, ms); });
EM_JS(void, pv_tone, (unsigned hz), { if (Module.pv) Module.pv.tone(hz); });
EM_JS(void, pv_mute, (int muted), { if (Module.pv) Module.pv.mute(muted); });

// front.js writes the event as nine int32s followed by the text's bytes.
static_assert(offsetof(pc::web::PageEvent, text) == 9 * sizeof(int32_t), "front.js writes this layout");

}  // namespace

namespace pc::web {

bool pageThere() { return pv_page_there() != 0; }
double now() { return pv_now(); }
bool nextEvent(PageEvent& e) {
    e = PageEvent{};
    return pv_next_event(&e.type) != 0;
}
void wait(int ms) { pv_wait(ms); }
void show(const uint32_t* rgba, int width, int height, uint32_t border, double renderMs) {
    pv_show(rgba, width, height, border, renderMs);
}
void tone(unsigned hz) { pv_tone(hz); }
void mute(bool muted) { pv_mute(muted ? 1 : 0); }

}  // namespace pc::web
