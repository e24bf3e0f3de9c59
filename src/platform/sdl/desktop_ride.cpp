/*
 * Turns the command line into one run of the windowed game. The desktop's options are taken out
 * first, the rest are read as a script or ride options, and the content and the save are opened
 * before RunDesktop makes a window, so bad input ends with a message and a nonzero code. The
 * lambdas given to RunDesktop share this function's locals by reference: setUp fills in the
 * autopilot and status, run sets the script host, and beforeFrame looks at both on each frame.
 */
#include "platform/sdl/desktop_ride.h"

#include <memory>
#include <optional>
#include <stdexcept>

#include "ads/test_ad_views.h"
#include "core/content_file.h"
#include "core/sqlite_store.h"
#include "platform/sdl/desktop_app.h"
#include "platform/sdl/desktop_device.h"
#include "platform/sdl/desktop_script_host.h"
#include "platform/sdl/ride_bindings.h"
#include "play/autopilot.h"
#include "play/ride_choices.h"
#include "play/script_file.h"
#include "play/script_player.h"
#include "scenes/game_scenes.h"

namespace ls::desktop {

int LaunchDesktop(std::vector<std::string>& args, const std::filesystem::path& dataDir,
                  std::ostream& out, std::ostream& err) {
    DesktopOptions desktop;
    std::string error;
    if (!TakeDesktopOptions(args, desktop, error)) {
        err << "lanesplit: " << error << "\n";
        return 2;
    }
    play::RideOptions ride;
    bool rideAsked = false;  // without ride options the game starts at the start screen
    bool reportAsked = false;
    std::optional<std::vector<play::ScriptCommand>> script;
    std::string scriptName;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string option = args[i];
        // Only noted here: the option still goes on to ParseRideOption, and the flag later decides
        // whether the script's report is written.
        reportAsked = reportAsked || option == "--report";
        if (option == "--script") {
            if (i + 1 >= args.size()) {
                err << "lanesplit: --script needs a file\n";
                return 2;
            }
            scriptName = args[++i];
            // A later --script replaces an earlier one. A file that cannot be loaded ends with the
            // script player's own code.
            script = play::LoadScript(scriptName, error);
            if (!script) {
                err << "lanesplit: " << error << "\n";
                return play::kScriptBad;
            }
            continue;
        }
        // An option the parser knows but whose value is bad leaves text in error, and so falls
        // through to the message below. ChoosesRide gets the copy made above, which still names
        // the option if the parser moves i on to its value.
        if (play::ParseRideOption(args, i, ride, error) && error.empty()) {
            rideAsked = rideAsked || play::ChoosesRide(option);
            continue;
        }
        err << "lanesplit: " << (error.empty() ? "unknown option '" + args[i] + "'" : error) << "\n";
        return 2;
    }
    // Options that do not pick the ride, such as the autopilot and the frame rate, may still go
    // with a script.
    if (script && (ride.env || ride.mode || ride.stage || ride.bike)) {
        err << "lanesplit: --script plays from the start screen; choose the ride in the script\n";
        return 2;
    }
    desktop.scripted = desktop.scripted || script.has_value();
    ride.dataDir = dataDir;
    desktop.verbose = desktop.verbose || ride.verbose;

    std::shared_ptr<const scenes::SceneContent> content;
    try {
        content = std::make_shared<const scenes::SceneContent>(play::LoadContent(ride));
    } catch (const ContentError& e) {
        err << "lanesplit: bad content: " << e.what() << "\n";
        return 1;
    }

    Log storeLog;  // the store's open-time messages, before the game's log exists
    auto storeErrors = std::make_shared<StderrSink>(false);
    storeLog.AddSink(storeErrors);
    GameOptions gameOptions;
    gameOptions.seed = ride.seed;
    auto store = SqliteStore::Open(dataDir, storeLog);
    // Tested before the store is moved into the options and before any window opens.
    if (store->InUse()) {
        err << "lanesplit: the save in " << dataDir.string() << " is in use by another game\n";
        return 2;
    }
    // A save of a newer game is left as it is; the game runs without saving (the store says so).
    gameOptions.store = std::move(store);
    gameOptions.dataDir = dataDir;

    // Lives out here because setUp creates it and beforeFrame uses it long after setUp has
    // returned.
    std::unique_ptr<play::Autopilot> autopilot;
    int status = 0;
    auto setUp = [&](Game& game) {
        try {
            InstallTestAdServices(game, play::TestAdSettingsFor(ride, *content));
            // The cast gives null for another kind of device, which then keeps its own network
            // state.
            if (auto* device = dynamic_cast<DesktopDevice*>(&game.device())) device->offline = ride.ads.offline;
            scenes::RegisterGameScenes(game, content);
            // Scenes are registered before either branch loads one. A script takes the start
            // screen even when ride options were given.
            if (rideAsked && !script) {
                const play::RideStart start = play::ApplyRideChoices(game.store(), ride, *content);
                game.LoadSceneNow(scenes::RideScene(start.env));
            } else {
                play::StoreViewChoices(game.store(), ride);
                game.LoadSceneNow(scenes::kStartScreenScene);
            }
            // With a script the player is told about the autopilot instead, so the two never both
            // drive.
            if (ride.autopilot && !script) autopilot = std::make_unique<play::Autopilot>(game);
        } catch (const std::invalid_argument& e) {
            // An invalid choice cannot be returned from here, so it is kept in status and the
            // device is asked to quit; the last line then returns 2 whatever code the run gave.
            err << "lanesplit: " << e.what() << "\n";
            status = 2;
            game.device().Quit();
        }
    };
    DesktopScriptHost* scriptHost = nullptr;
    RideBindings bindings = GameRideBindings();
    bindings.beforeFrame = [&](Game& game) {
        // Both pointers are read anew each frame, since they are still null when the bindings are
        // handed over.
        if (autopilot) autopilot->BeforeFrame();
        if (scriptHost) scriptHost->BeforeFrame(game);
    };
    std::function<int(DesktopApp&)> run;
    if (script) {
        run = [&](DesktopApp& app) {
            // The host lives on this lambda's stack, so scriptHost points to it only while the
            // player runs and is cleared before the report is written.
            DesktopScriptHost host(app);
            scriptHost = &host;
            // The commands are moved out, so run can play the script only once.
            play::ScriptPlayer player(host, std::move(*script), ride.fps);
            player.SetAutopilot(ride.autopilot);
            const play::ScriptOutcome outcome = player.Run();
            scriptHost = nullptr;
            if (outcome.code != play::kScriptDone) err << "lanesplit: " << scriptName << ": " << outcome.message << "\n";
            std::string problem;
            // The report is written for a failed script too. If writing fails as well, the
            // script's code wins over the plain 1.
            if (reportAsked && !play::WriteReport(player.ReportJson(), ride.report, out, problem)) {
                err << "lanesplit: " << problem << "\n";
                return outcome.code != play::kScriptDone ? outcome.code : 1;
            }
            return outcome.code;
        };
    }
    // Without a script run is empty, which selects the interactive loop.
    const int code = RunDesktop(desktop, std::move(gameOptions), setUp, std::move(bindings), run);
    return status != 0 ? status : code;
}

}  // namespace ls::desktop
