// pellavon-render-probe: makes the renderer a window would get on this
// display and prints what it is, on one line: SDL's name for it, 1 if SDL
// calls it software (or there is none but software), and GL_RENDERER
// (empty for a renderer that is not GL), tab-separated. The window runs
// it (pc/front/card_probe.h) so that a GL driver loaded only to find out
// that the CPU draws leaves with this process.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    if (!w) return 1;
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo info;
    if (!r || SDL_GetRendererInfo(r, &info) != 0) {
        std::printf("none\t1\t\n");
    } else {
        const char* gl = "";
        if (strncmp(info.name, "opengl", 6) == 0 && SDL_GL_GetCurrentContext()) {
            using GetString = const unsigned char* (*)(unsigned);
            auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            const unsigned char* s = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
            if (s) gl = reinterpret_cast<const char*>(s);
        }
        std::printf("%s\t%d\t%s\n", info.name, (info.flags & SDL_RENDERER_SOFTWARE) ? 1 : 0, gl);
    }
    std::fflush(stdout);
    // Nothing to tidy for the window's sake; taking the driver down costs
    // more than leaving.
    _exit(0);
}
