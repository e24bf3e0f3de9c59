// Frames per second and draw calls of the desktop renderer on the stand-in ride, at
// 1280 × 720, with and without multisampling. Under no display it starts its own Xvfb
// (llvmpipe then renders, on the CPU).
#include <cstdlib>
#include <iostream>
#include <string>

#include "core/render_components.h"
#include "desktop/xvfb_display.h"
#include "platform/sdl/demo_scene.h"
#include "platform/sdl/desktop_app.h"

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    ls::test::XvfbDisplay display;
    if (!std::getenv("DISPLAY")) {
        std::string error;
        if (!display.Start(error)) {
            std::cerr << "desktop_fps_bench: " << error << "\n";
            return 1;
        }
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    struct Config {
        const char* name;
        int msaa, shadowMap;
    };
    for (const Config& c :
         {Config{"plain", 0, 0}, Config{"shadows", 0, 2048}, Config{"shadows+msaa4", 4, 2048}}) {
        ls::desktop::DesktopOptions options;
        options.msaa = c.msaa;
        options.shadowMapSize = c.shadowMap;
        options.audio = false;
        options.vsync = false;
        ls::desktop::DesktopApp app(options);
        std::string error;
        if (!app.Open({}, error)) {
            std::cerr << "desktop_fps_bench: " << error << "\n";
            return 1;
        }
        ls::desktop::BuildDemoScene(app.game(),
                                    {.roadSegments = 30, .cars = 10, .ui = true, .sound = false});
        std::vector<ls::MeshRenderer*> meshes;
        app.game().FindObjectsOfType(meshes);
        const ls::desktop::BenchResult r = app.Bench(seconds);
        std::cout << "{\"config\":\"" << c.name << "\",\"mesh_renderers\":" << meshes.size()
                  << ",\"fps\":" << r.framesPerSecond
                  << ",\"draw_calls_per_frame\":" << r.drawCallsPerFrame
                  << ",\"instances_per_frame\":" << r.instancesPerFrame << ",\"width\":" << r.width
                  << ",\"height\":" << r.height << ",\"renderer\":\"" << r.renderer << "\"}"
                  << std::endl;
    }
    return 0;
}
