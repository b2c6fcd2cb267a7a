// Whether the window draws with the graphics card (SDL's renderer) or on
// the CPU (our own scaler), decided without loading a GL driver into the
// window's process. A GL driver that turns out to run on the CPU
// (llvmpipe and the like) costs some 40 MB of code and a thread a core
// that stay to the end, for frames our own scaler draws cheaper; so where
// the display may have a card, a short-lived helper process
// (pellavon-render-probe, beside the programs) makes the renderer, says
// what it got and exits, taking the driver with it. Its answer is kept in
// the cache folder for the display, the boot and the settings that steer
// the GL driver, so only the first window on a display after a boot
// waits for it.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace pc::cardprobe {

enum class Path { Cpu, Gpu };
enum class Card { Real, Software, Unknown };

// The choice. `asked` is PELLAVON_SDL_RENDER: "cpu" and "gpu" decide by
// themselves, "ask" asks the card even on a display that offers no direct
// rendering, anything else leaves the choice to the display.
// `directRendering`: whether the display offers it (1), does not (0), or
// cannot say (-1, not X11: then `renderNode`, whether the machine has a
// render device, stands in). `askCard` is called only when the answer
// matters; an unknown answer draws on the CPU, which always works.
Path choose(const char* asked, int directRendering, bool renderNode, const std::function<Card()>& askCard);

// The probe's line: the renderer's name, 1 when SDL calls it software,
// the GL_RENDERER string (empty for a renderer that is not GL), separated
// by tabs. A GL renderer the CPU draws counts as software.
Card readAnswer(const std::string& line);

// Runs argv (argv[0] a path: no search, no shell) with env as its whole
// environment, standard input and error on /dev/null and none of our other
// files open, and reads its answer from its standard output. Unknown when
// it cannot start, fails, or has not answered and exited within timeoutMs
// (then it is killed). Always waits for the child.
Card ask(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeoutMs);

// What an answer depends on besides the program: the video driver, the
// boot (a new card, a new driver come with one) and the variables that
// pick a display or steer the GL driver. `variable` is getenv in use.
std::string cacheKey(const char* videoDriver, const std::string& bootId, const char* (*variable)(const char*));

// The answer kept for `key` in `file` (lines "card KEY" / "software KEY"),
// Unknown when there is none. remember() puts it first, keeps a few
// others (several displays) and replaces the file whole; an Unknown
// answer is not kept (a probe cut short on a busy machine says nothing
// about the card).
// An empty key (no boot to tie it to) is never looked up or kept.
Card cached(const std::string& file, const std::string& key);
void remember(const std::string& file, const std::string& key, Card answer);

// Whether the machine has a device to render with (DRM, NVIDIA's).
bool renderDevice();

// The whole question, as the window asks it for its video driver: the
// answer kept for this display and boot, else the probe's (run with
// SDL_VIDEODRIVER set to the window's, so it asks the same display),
// kept for next time.
Card askCard(const char* videoDriver);

}  // namespace pc::cardprobe
