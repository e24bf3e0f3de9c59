/*
 * Plays a script of commands on the game from its start screen and returns the script's outcome as
 * the exit code. The script is read first, so a bad one ends the run before a save is opened. Then
 * come the store, the game, its content and the start screen, and the player drives the game
 * through a host until the script ends.
 */
#include "app/headless_script.h"

#include <memory>

#include "ads/test_ad_views.h"
#include "core/content_file.h"
#include "core/game.h"
#include "core/sqlite_store.h"
#include "play/headless_script_host.h"
#include "play/script_file.h"
#include "scenes/game_scenes.h"

namespace ls::app {

int RunHeadlessScript(const std::filesystem::path& script, const play::RideOptions& options, bool reportAsked,
                      std::ostream& out, std::ostream& err) {
    std::string error;
    auto commands = play::LoadScript(script, error);
    if (!commands) {
        err << "lanesplit: " << error << '\n';
        return play::kScriptBad;
    }
    Log storeLog;  // outlives the store that writes to it
    storeLog.AddSink(std::make_shared<StderrSink>(false));
    GameOptions gameOptions;
    gameOptions.seed = options.seed;
    if (options.dataDir) {
        auto store = SqliteStore::Open(*options.dataDir, storeLog);
        // Checked while the store is still held here, before a game can write to it.
        if (store->InUse()) {
            err << "lanesplit: the save in " << options.dataDir->string() << " is in use by another game\n";
            return 2;
        }
        if (store->NeedsNewerGame()) {
            err << "lanesplit: the save in " << options.dataDir->string() << " needs a newer version of the game\n";
            return 1;
        }
        gameOptions.store = std::move(store);
        gameOptions.dataDir = *options.dataDir;
    }
    Game game(std::move(gameOptions));
    game.log().AddSink(std::make_shared<StderrSink>(options.verbose));
    try {
        auto content = std::make_shared<const scenes::SceneContent>(play::LoadContent(options));
        // The ad settings depend on the loaded content as well as the options, so the content is
        // read first.
        InstallTestAdServices(game, play::TestAdSettingsFor(options, *content));
        scenes::RegisterGameScenes(game, content);
    } catch (const ContentError& e) {
        err << "lanesplit: " << e.what() << '\n';
        return 1;
    }
    game.LoadSceneNow(scenes::kStartScreenScene);

    play::HeadlessScriptHost host(game);
    play::ScriptPlayer player(host, std::move(*commands), options.fps);
    // Sets how the script starts; its own "autopilot on|off" commands can change it later.
    player.SetAutopilot(options.autopilot);
    const play::ScriptOutcome outcome = player.Run();
    if (outcome.code != play::kScriptDone) err << "lanesplit: " << script.string() << ": " << outcome.message << '\n';
    // The report is written after a failed script too. The script's own code wins over a failed
    // report: a tap that ended in 3 still returns 3, and only a script that was done returns 1.
    if (reportAsked && !play::WriteReport(player.ReportJson(), options.report, out, error)) {
        err << "lanesplit: " << error << '\n';
        return outcome.code != play::kScriptDone ? outcome.code : 1;
    }
    return outcome.code;
}

}  // namespace ls::app
